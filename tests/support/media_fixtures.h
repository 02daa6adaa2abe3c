// Small real media files for tests, written by the ffmpeg command line.
//
// A test describes each fixture it needs as a row: the file name to create and the ffmpeg
// arguments that make it (inputs and encoder options, without "ffmpeg", "-y" or the output path).
// MakeMedia runs ffmpeg without a shell and returns the path of the new file, or fails the test.
// Fixtures are cached per test process under build/test-tmp/fixtures/<pid>/ by file name, so a
// table of cases that names the same fixture twice makes it once. Keep them short (1-3 s) and
// small (test patterns at 160x120 or 320x240, sine tones) so a whole suite makes its media in
// seconds.
//
// Ready-made argument lists for the common shapes are below; write others inline, e.g.
//   MakeMedia("tone.ogg", Tone(2.0, 440, 44100, 2) + Args{"-c:a", "libvorbis"});
#pragma once

#include <string>
#include <vector>

namespace quandle::test {

using Args = std::vector<std::string>;
Args operator+(Args a, const Args& b);

// A sine tone: lavfi sine source resampled to `rate` Hz with `channels` channels.
Args Tone(double seconds, int frequencyHz = 440, int rate = 44100, int channels = 2);
// A moving test pattern (testsrc2) of w x h at fps frames per second.
Args Pattern(double seconds, int w = 320, int h = 240, double fps = 25);
// A test pattern plus a tone: the common video-with-sound input (two inputs for ffmpeg).
Args PatternWithTone(double seconds, int w = 320, int h = 240, double fps = 25);

// Makes (or reuses) the fixture `fileName` from `ffmpegArgs`; returns its absolute path.
// A failed ffmpeg run fails the calling test (ADD_FAILURE) and returns "".
std::string MakeMedia(const std::string& fileName, const Args& ffmpegArgs);

// A copy of the MP4 `source` (beside it, named `fileName`) whose index no longer marks the first
// picture as a key frame: the first entry of its sync-sample table repeats the second. A seek to
// a time before the second key frame finds none and fails, as with files whose index is broken.
// A malformed source fails the calling test and gives "".
std::string WithBrokenIndex(const std::string& source, const std::string& fileName);

// Runs a program without a shell; returns its exit status (or -1). Captures stdout into *out
// when given. Used for ffmpeg and ffprobe.
int RunProgram(const std::vector<std::string>& argv, std::string* out = nullptr);

// ffprobe -v error [-select_streams <streams>] -show_entries <entries> -of default=nw=1:nk=1 file,
// e.g. ProbeValue(path, "format=duration") -> "3.000000". Empty on failure. With several
// lines, they are returned joined by '\n'.
std::string ProbeValue(const std::string& path, const std::string& entries,
                       const std::string& selectStreams = "");
// Duration of the container in seconds (format=duration), or -1.
double ProbeDuration(const std::string& path);

}  // namespace quandle::test
