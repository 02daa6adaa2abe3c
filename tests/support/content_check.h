// What a person sees and hears in a media file, read back with the ffmpeg command line: white
// flashes in the pictures and beeps in the sound at known times, decoder errors, frame hashes.
// Lengths and start times can be right while the picture is frozen or the sound late; these
// checks look at the decoded content.
//
// Fixture: FlashBeepClip makes a moving test pattern that turns white for two frames at each
// event time, with a 1 kHz beep of 0.1 s at the same times over silence. A job's output then has
// its flashes and beeps where the range puts them, in step with each other.
#pragma once

#include <string>
#include <vector>

#include "tests/support/media_fixtures.h"

namespace quandle::test {

// ffmpeg inputs (two lavfi sources) for a clip of `seconds`: testsrc2 at w x h and `fps`, white
// for two frames from each time of `events`; a 1 kHz beep of 0.1 s at each event over silence,
// `sampleRate` Hz stereo. The caller adds the encoders ("-c:v", "libx264", "-g", ...).
Args FlashBeepClip(double seconds, const std::vector<double>& events, int w = 320, int h = 240, double fps = 25,
                   int sampleRate = 48000);

// Seconds from the file's start (the earliest stream's start, as ffmpeg plays it) at which a run
// of white pictures begins in the first video stream, from the decoded frames' times.
std::vector<double> FlashTimes(const std::string& path);

// Seconds at which a beep begins in the first sound stream: the count of decoded samples (mono
// mix) before it, divided by the rate, plus where that stream starts in the file. Not read from
// packet timestamps: those can agree while a seam inserts or drops sound.
std::vector<double> BeepTimes(const std::string& path);

// Decoded length of the first sound stream: its samples divided by its rate, seconds; -1 when
// it has none.
double DecodedSoundSeconds(const std::string& path);

// Lines ffmpeg prints at level "error" while decoding every stream of the file: 0 for a file that
// decodes cleanly.
int DecodeErrorLines(const std::string& path);

// The MD5 of every decoded picture of the first video stream, in presentation order, as
// `ffmpeg -f framemd5` gives it (pictures converted to `pixelFormat` first).
std::vector<std::string> FrameHashes(const std::string& path, const std::string& pixelFormat = "yuv420p");

// The same with each picture's presentation time, seconds from the file's start.
struct TimedHash {
  double seconds;
  std::string hash;
};
std::vector<TimedHash> TimedFrameHashes(const std::string& path, const std::string& pixelFormat = "yuv420p");

// The grey levels (w x h bytes, one string each) of every decoded picture of the first video
// stream, in presentation order.
std::vector<std::string> GreyPictures(const std::string& path);
// Peak signal-to-noise ratio of two grey pictures of one size, dB; +inf when they are equal.
double Psnr(const std::string& a, const std::string& b);

}  // namespace quandle::test
