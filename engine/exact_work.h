// What an exact cut keeps between packets (one in EngineState; exact_cut.cpp is its only user).
// Conversion thread only.
//
// The cut reads its input once from the key picture at or before its start. Times are kept in
// the input stream's own time base until a packet is written.
#pragma once

#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/ffmpeg_ptr.h"
#include "engine/output_check.h"

namespace quandle {

// The encoding an exact cut falls back to (the indirect cut), chosen from the source and the
// output's container when the cut is set up.
struct ExactFallback {
  int32_t videoCodecId = 0;  // AVCodecID
  int32_t audioCodecId = 0;
  int32_t audioBitRate = 0;  // bits per second
  int32_t sampleRate = 0;    // Hz
};

struct ExactWork {
  enum class Phase {
    kHead,     // pictures from the start to the first key picture after it are decoded and re-encoded
    kCopy,     // packets are copied
    kClosing,  // a picture at or past the end was read: the rest of its group is read to find
               // the pictures before the end that come after it in decoding order
    kDone
  };

  // ---- Set up once ----
  int videoStream = -1;     // input
  int outputVideo = -1;
  AVRational timeBase{0, 1};  // the input video stream's
  bool h264 = false;
  int nalLengthSize = 0;    // H.264 or HEVC with an avcC or hvcC record: bytes of a NAL unit's length; 0: Annex B
  int parameterSetId = 0;   // H.264: SPS and PPS id of the re-encoded pictures
  std::string parameterSets;  // H.264 with avcC: the encoder's SPS and PPS (Annex B), as the output's record has them
  // HEVC: every part carries the parameter sets it is decoded with in band (the re-encoded ones
  // use the same ids as the source's). The source's VPS, SPS and PPS from its hvcC record, as NAL
  // units and as length-prefixed data put before each copied key picture.
  bool hevc = false;
  std::vector<std::string> sourceParameterSets;
  std::string sourceParameterSetData;
  bool vp8 = false;  // its quantisers are read from the packets (the decoder exports none)
  bool reordered = false;   // the source codes pictures out of presentation order
  bool mpeg12 = false;      // MPEG-1/2 pictures (a program stream leaves some without a time)
  int64_t frameTs = 0;      // one picture, input time base
  int64_t groupOriginPts = INT64_MIN;  // MPEG-1/2: presentation time of temporal reference 0 in the current group
  ExactFallback fallback;

  // ---- The range, input video time base ----
  int64_t startTs = 0;
  int64_t endTs = 0;

  Phase phase = Phase::kHead;
  bool sawKey = false;  // the head has met its first key picture
  // The demuxer's seek landed after the start's key picture (a program stream's seek is not
  // exact): the input is sought again, earlier, this many times so far.
  bool seekEarlier = false;
  int earlierSeeks = 0;
  int64_t headFirstPts = INT64_MIN;  // the first re-encoded picture of the head

  // ---- Re-encoding (head, then tail) ----
  ff::CodecContextPtr decoder;  // the source's pictures, decoded without a break from the first key
  ff::CodecContextPtr encoder;
  std::deque<ff::FramePtr> waiting;  // pictures for the encoder before it opens
  double quantiserSum = 0;           // of the pictures decoded so far
  int quantiserCount = 0;
  std::vector<ff::PacketPtr> encoded;  // what the encoder gave, input time base, not yet written
  std::map<int64_t, int64_t> durations;  // presentation time -> duration of the pictures sent

  // ---- Copy ----
  std::deque<ff::PacketPtr> copyQueue;  // copied packets read before the head was finished
  int64_t firstCopiedPts = INT64_MAX;
  int64_t lastWrittenDts = INT64_MIN;
  int64_t maxWrittenPts = INT64_MIN;
  std::vector<ff::PacketPtr> group;     // packets since the last key picture (the tail decodes them)
  std::vector<int64_t> groupWritten;    // presentation times of the group's packets written
  int hashesLeft = 0;                   // first copied pictures still to be hashed
  std::vector<std::pair<int64_t, std::string>> copiedHashes;  // presentation time, PictureHash

  // ---- Sound, per input stream ----
  struct Sound {
    bool started = false;
    bool ended = false;
    ff::PacketPtr previous;  // the last packet before the start: its decoder primes on it
  };
  std::vector<Sound> sound;
  std::deque<ff::PacketPtr> heldSound;  // sound read while the head is not written yet

  // ---- For the read-back: output seconds of the seams, and the copied pictures it must find ----
  std::vector<double> seams;
  double headSeam = NAN;  // where the head's re-encoded pictures meet the copied ones (read from the start)
  std::vector<engine::ExpectedPicture> expected;
};

}  // namespace quandle
