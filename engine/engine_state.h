// The engine's working state for one running job: the open input with one StreamSlot per
// stream, the output file, the positions and the join counters.
//
// Owned by the conversion thread (runConversion makes one per job; nothing else touches it while
// the job runs). Engine-side header: includes FFmpeg.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ffmpeg_ptr.h"
#include "engine/video_work.h"

namespace quandle {

// Positions and first-packet times start here: "not set yet".
inline constexpr double kUnsetSeconds = 9'000'000'000'000.0;
// Packet timestamps outside (kTimestampFloor, kTimestampCeiling) are treated as missing.
inline constexpr int64_t kTimestampFloor = -9'000'000'000'000LL;
inline constexpr int64_t kTimestampCeiling = 1'000'000'000'000LL;

// Most channels (planes) the audio path handles.
inline constexpr int kMaxAudioPlanes = 64;

inline bool TimestampInRange(int64_t ts) { return ts >= kTimestampFloor && ts <= kTimestampCeiling; }

// One per stream of the current input.
struct StreamSlot {
  ff::CodecContextPtr decoder;  // null when the stream is skipped
  ff::CodecContextPtr encoder;  // re-encoding only
  ff::AudioFifoPtr fifo;        // audio being re-encoded: samples waiting for a whole frame
  // Samples sent to the encoder during this input, in 1/sample rate: the frames' pts.
  int64_t sampleCounter = 0;
  // Samples the FIFO may still take in a cut (the range's length at the output rate); -1: no limit.
  int64_t samplesLeft = -1;
  int outputIndex = -1;  // copy mode: output stream carrying this stream, -1 when dropped
};

// The output file of the job: context, the file behind it, header and trailer.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // closes the file and frees the context (no trailer)
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Allocates the context. The container is `muxer` when not empty, else guessed from `path`.
  int create(const std::string& path, const std::string& muxer);
  // Opens the file for writing (unless the muxer needs none).
  int open();
  int writeHeader();
  // av_interleaved_write_frame; counts the packets the muxer took.
  int writePacket(AVPacket* packet);
  // Writes the trailer once (when the header was written) and closes the file. Fails with
  // ENOENT when the file is no longer at its path (removed, or its folder deleted, meanwhile).
  int finish();
  // Closes the file and removes it when this object created it: what a failed job leaves.
  void discard();
  // What a cancelled job leaves: the file completed (trailer written) when it holds packets, and
  // true (false when it is no longer at its path); otherwise, a header without streams' data being of no use, the file removed as
  // discard() does, and false.
  bool finishCancelled();

  // Packets the muxer took since create().
  int64_t packetsWritten() const { return packetsWritten_; }

  AVFormatContext* get() const { return context_; }
  bool created() const { return context_ != nullptr; }
  bool headerWritten() const { return headerWritten_; }

 private:
  int close();
  // True while path_ names the file open() made.
  bool atPath() const;

  AVFormatContext* context_ = nullptr;
  std::string path_;
  bool fileOpened_ = false;
  bool fileWasNew_ = false;  // nothing was at path_ before open()
  // The opened file's identity, to tell it from whatever holds its path later (0: unknown).
  dev_t device_ = 0;
  ino_t inode_ = 0;
  bool headerWritten_ = false;
  bool trailerWritten_ = false;
  int64_t packetsWritten_ = 0;
};

// Timestamp state of a re-encoding join.
struct JoinCounters {
  // Next audio timestamp, counted in the audio encoders' time base (1 / sample rate) so that a
  // container with a coarse time base (Matroska: 1/1000) does not accumulate rounding.
  int64_t nextAudioTs = 0;
  AVRational audioCountBase{0, 1};
  int64_t nextVideoTs = 0;  // output video time base
  int64_t audioOffset = 0;  // output audio time base
  int64_t videoOffset = 0;  // output video time base
  bool firstAudioPacket = true;  // set again when each input starts
  bool firstVideoPacket = true;
};

// Timestamp base of a direct cut of audio alone, per input (with video: VideoWork::cutClock).
struct CutBases {
  bool audioSet = false;
  int64_t audioBase = 0;  // output audio time base
};

struct EngineState {
  // ---- Current input (reset for every input) ----
  ff::InputFormatPtr input;
  std::vector<StreamSlot> slots;  // one per input stream
  int inputVideoStream = -1;      // last decodable video stream
  int inputAudioStream = -1;      // first decodable audio stream
  int rotation = 0;               // "rotate" tag of the video stream, degrees
  double inputStartSeconds = 0;  // container start time, seconds (0 when it has none)
  int currentStream = -1;        // input stream of the packet being decoded

  ff::PacketPtr packet;         // read from the input
  ff::PacketPtr encodedPacket;  // received from an encoder

  // Re-encoding working objects of the current input.
  ff::FramePtr decodedFrame;
  ff::FramePtr encoderFrame; // audio: one encoder frame taken from the FIFO
  ff::SwrPtr resampler;      // null while the decoded audio matches the encoder
  // Input side the resampler was made for.
  int resamplerRate = 0;
  int resamplerFormat = -1;
  int resamplerChannels = 0;
  ff::AvMemoryPtr<uint8_t> convertBuffer;  // resampled audio before the FIFO
  int convertCapacity = 0;                 // samples convertBuffer holds
  std::array<uint8_t*, kMaxAudioPlanes> convertPlanes{};
  int32_t packetCounter = 0;                // video program: encoded packets of this input
  VideoWork video;                          // video program: pictures, pacing, copy clocks

  // ---- Output (from the first input to the last) ----
  OutputFile output;
  int outputVideoStream = -1;
  int outputAudioStream = -1;
  // Copy mode: output stream of each input stream of the first input, -1 when none.
  std::vector<int> audioOutputOf;
  std::vector<int> videoOutputOf;
  int videoCodecId = 0;  // the job's videoCodecId, taken at the first input
  // The first input's cover picture (output stream index set), written once the header is.
  ff::PacketPtr coverPacket;
  // Direct cut into a FLAC file: the output stream and its STREAMINFO with the samples so far
  // (1/sample rate).
  int flacStream = -1;
  std::array<uint8_t, 34> flacStreamInfo{};
  int64_t flacSamples = 0;
  int64_t flacFrames = 0;  // frames written, the next frame's number
  // Copy into an MP3 file: the output stream, and the samples its LAME header tells players to
  // skip at the start (encoder plus decoder delay, 1/sample rate), taken from the first packet
  // written; -1 before it.
  int mp3Stream = -1;
  int64_t mp3StartSkip = -1;

  // ---- Positions, seconds of output time of the last packet written ----
  // Three of each for the video program's first three audio / video streams; slot 0 otherwise.
  std::array<double, 3> audioPosSeconds{};
  std::array<double, 3> videoPosSeconds{};
  double firstAudioSeconds = kUnsetSeconds;  // this input's first audio packet (join)
  double firstVideoSeconds = kUnsetSeconds;
  AVRational audioTimeBase{0, 1};  // output audio stream, refreshed per packet
  AVRational videoTimeBase{0, 1};

  JoinCounters join;
  CutBases cut;

  // Releases everything of the current input (decoders, encoders, FIFOs, resampler, frames,
  // buffers, the input itself). The output stays.
  void releaseInput();
};

}  // namespace quandle
