// Local files through FFmpeg. A path handed to FFmpeg as it stands is a URL: a name such as
// "pipe:1" or "http:..." would change what is opened. Every path the engine, the probe and the
// snapshot open goes through here, as a "file:" URL, and inputs may only reach local files (a
// playlist inside a file cannot make the program fetch from the network). Any thread.
#pragma once

#include <string>

#include "engine/ffmpeg_ptr.h"

namespace quandle {

// "file:" + path.
std::string LocalFileUrl(const std::string& path);

// avformat_open_input on the local file `path`, with the demuxer `demuxer` when not null.
// Returns FFmpeg's result; on success `input` owns the context.
int OpenLocalInput(const std::string& path, const AVInputFormat* demuxer, ff::InputFormatPtr& input);

}  // namespace quandle
