// Local files through FFmpeg. A path handed to FFmpeg as it stands is a URL: a name such as
// "pipe:1" or "http:..." would change what is opened. Every path the engine, the probe, the
// snapshot and the player open goes through here, as a "file:" URL, and inputs may only reach local files (a
// playlist inside a file cannot make the program fetch from the network). Any thread.
#pragma once

#include <atomic>
#include <string>

#include "engine/ffmpeg_ptr.h"

namespace quandle {

// FFmpeg-style error returned, before anything is opened, for a path that names no regular file:
// a named pipe or a device would block the open (or never end), a socket or a folder is no media.
inline constexpr int kErrorNotRegularFile = -static_cast<int>(('N') | ('R' << 8) | ('E' << 16) | (unsigned('G') << 24));

// A reason for kErrorNotRegularFile ("not a regular file ..."); nullptr for any other code.
const char* NotRegularFileText(int code);

// "file:" + path.
std::string LocalFileUrl(const std::string& path);

// avformat_open_input on the local file `path`, with the demuxer `demuxer` when not null.
// Returns FFmpeg's result (kErrorNotRegularFile, without opening it, for anything but a regular
// file or a link to one); on success `input` owns the context. When `stop` is given it becomes
// the context's interrupt callback for its whole life: once it reads true, the open and every
// later read of the input end with AVERROR_EXIT. `stop` must outlive the context.
int OpenLocalInput(const std::string& path, const AVInputFormat* demuxer, ff::InputFormatPtr& input,
                   const std::atomic<bool>* stop = nullptr);

}  // namespace quandle
