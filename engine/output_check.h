// Reading a finished output back before the job reports it done: the net under faults in the
// engine, the muxers and the inputs that no rule foresaw. A file that fails is not handed to the
// user as a success.
//
// What is checked, cheaply (a few seconds of decoding whatever the output's length):
//   - every stream the engine wrote is in the file, and its first and last packets as read back
//     lie where the engine wrote them (within one picture or one sound packet): a muxer that
//     stored times a reader cannot rebuild (all sound at time 0, say) fails here;
//   - the first second, the last second and one second around every seam decode without a
//     decoder error or a damaged picture, with decoding times that do not run backwards;
//   - pictures the engine copied show exactly the source's pictures at their times (their hashes
//     are given; an exact cut gives those of the first pictures copied after a re-encoded part).
//
// Conversion thread (or any thread); reads only the file it is given.
#pragma once

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

struct AVFrame;

namespace quandle::engine {

// What the engine wrote into one output stream, seconds of output time.
struct WrittenStream {
  int index = -1;  // output stream index
  bool audio = false;
  double firstSeconds = 0;  // presentation time of the earliest packet
  double endSeconds = 0;    // latest presentation time plus duration
  double packetSeconds = 0; // the longest packet's duration: the tolerance of both times
};

// A picture the file must show: the source's decoded picture (PictureHash) at an output time.
struct ExpectedPicture {
  int stream = -1;      // output stream index
  double seconds = 0;   // presentation time, output seconds
  std::string hash;
};

struct WrittenOutput {
  std::vector<WrittenStream> streams;  // streams that got packets
  // Output seconds where one input ends and the next starts, or where copied and re-encoded
  // pictures meet: each is decoded.
  std::vector<double> seams;
  std::vector<ExpectedPicture> pictures;  // each within a decoded window (a seam's)
  // A seam whose window would begin in the file's first group of pictures (after an exact cut's
  // re-encoded head, one key picture long): the first window reads on through it instead of a
  // window of its own decoding that group again. NaN: none.
  double headSeam = NAN;
};

// The MD5 of a decoded picture's visible samples, plane by plane, as hex: equal for two pictures
// of one size and pixel format exactly when their samples are.
std::string PictureHash(const AVFrame* frame);

// Reads back `path` (the finished file, trailer written). Returns "" when it holds what
// `written` says, else a short English sentence naming what is wrong ("the sound's last packet
// reads back at 0.00 s instead of 4.51 s", "3 decoding errors around 00:00:04.000").
// `stop` ends the check early (returning "") once it reads true.
std::string CheckWrittenOutput(const std::string& path, const WrittenOutput& written,
                               const std::atomic<bool>* stop);

}  // namespace quandle::engine
