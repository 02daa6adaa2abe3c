// The engine's working state for one running job: the open input with one StreamSlot per
// stream, the output file with the re-encoding job's encoders, and the positions.
//
// Owned by the conversion thread (runConversion makes one per job; nothing else touches it while
// the job runs). Engine-side header: includes FFmpeg.
#pragma once

#include <sys/types.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ffmpeg_ptr.h"
#include "engine/exact_work.h"
#include "engine/output_check.h"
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
  int outputIndex = -1;  // copy mode: output stream carrying this stream, -1 when dropped
};

// The audio encoder of a re-encoding job. Opened at the first input (from its audio stream and
// the job's settings), fed from every input in turn, drained once after the last input (or when
// the job is cancelled or fails with inputs already written), so a join is one continuous stream.
struct AudioEncoding {
  ff::CodecContextPtr encoder;  // null when the job carries no sound
  ff::AudioFifoPtr fifo;        // samples in the encoder's format waiting for a whole frame
  // Samples sent to the encoder so far, in 1/sample rate: the next frame's pts.
  int64_t sampleCounter = 0;
  // Samples the FIFO may still take in a cut (the range's length at the output rate); -1: no limit.
  int64_t samplesLeft = -1;
  bool drained = false;  // the encoder has had its end-of-stream

  // Output length of the sound queued so far (sent to the encoder or waiting in the FIFO), seconds.
  double queuedSeconds() const;
};

// The output file of the job: context, the file behind it, header and trailer.
//
// The bytes go to a hidden temporary file in the output folder (".quandle-XXXXXX.part", made
// with O_EXCL, so never a user's file) that takes the final name only in publish(), once the job
// has ended with something worth keeping. A job that fails, a crash, a signal or a power cut
// never leaves a broken file under the final name; what a SIGKILL or a power cut leaves is a
// temporary file that RemoveOutputLeftovers (output_leftovers.h) clears at a later start.
class OutputFile {
 public:
  OutputFile() = default;
  // Closes the file and frees the context (no trailer); a temporary file never published is
  // removed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Allocates the context for the final name `path`. The container is `muxer` when not empty,
  // else guessed from `path`.
  int create(const std::string& path, const std::string& muxer);
  // Makes the temporary file beside the final name and opens it for writing (unless the muxer
  // needs no file).
  int open();
  int writeHeader();
  // av_interleaved_write_frame; counts the packets the muxer took and notes each stream's
  // extent. Fails with ENOENT once the file is no longer at its path (its folder deleted, say),
  // noticed within a few packets.
  int writePacket(AVPacket* packet);
  // Writes the trailer once (when the header was written) and closes the file, still under its
  // temporary name. Fails with ENOENT when the file is no longer at its path.
  int complete();
  // Gives the completed file its final name, never over a file that took that name meanwhile
  // (EEXIST). Fails with ENOENT when the file is no longer at its path.
  int publish();
  // complete() and publish().
  int finish();
  // Closes the file and removes it: what a failed job leaves.
  void discard();
  // What a cancelled job leaves: the file completed and published when it holds packets, and
  // true (false when that fails); otherwise, a header without streams' data being of no use, the
  // file removed as discard() does, and false.
  bool finishCancelled();

  // Packets the muxer took since create().
  int64_t packetsWritten() const { return packetsWritten_; }
  // Where the bytes are: the temporary file until published, then the final path.
  const std::string& writtenPath() const { return published_ ? path_ : tempPath_; }
  // The streams that got packets, with the times written.
  std::vector<engine::WrittenStream> writtenStreams() const;

  AVFormatContext* get() const { return context_; }
  bool created() const { return context_ != nullptr; }
  bool headerWritten() const { return headerWritten_; }

 private:
  int close();
  // True while `path` names the file open() made.
  bool at(const std::string& path) const;

  AVFormatContext* context_ = nullptr;
  std::string path_;      // final name
  std::string tempPath_;  // temporary name ("" before open())
  bool fileOpened_ = false;
  bool published_ = false;
  // The opened file's identity, to tell it from whatever holds its path later (0: unknown).
  dev_t device_ = 0;
  ino_t inode_ = 0;
  bool headerWritten_ = false;
  bool trailerWritten_ = false;
  int64_t packetsWritten_ = 0;
  // Per output stream: seconds of the earliest pts, the latest pts + duration, the longest
  // packet; NaN first while the stream has none.
  std::vector<engine::WrittenStream> extents_;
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
  // A cut: the input seconds shown at output time 0 (the chosen start, or the container's start
  // time for a cut from the beginning). Sound and pictures that end before it are dropped.
  double cutStartSeconds = 0;
  int currentStream = -1;        // input stream of the packet being decoded
  // Input seconds up to which the packets read of the streams the job takes reach (the latest
  // pts + duration): where the input ended when its read loop met its end.
  double inputReachedSeconds = -INFINITY;
  // Where the chosen audio stream's sound ends by its container (an MP4 edit list), input
  // seconds; +inf when the container does not say. Its decoder may give more: the source
  // encoder's padding.
  double audioEndSeconds = INFINITY;

  ff::PacketPtr packet;         // read from the input
  ff::PacketPtr encodedPacket;  // received from an encoder (whole job)

  // Re-encoding working objects of the current input: the sound's way to the job's encoder.
  ff::FramePtr decodedFrame;
  ff::FramePtr encoderFrame; // audio: one encoder frame taken from the FIFO (whole job)
  ff::SwrPtr resampler;      // null while the decoded audio matches the encoder
  // Input side the resampler was made for.
  int resamplerRate = 0;
  int resamplerFormat = -1;
  int resamplerChannels = 0;
  ff::AvMemoryPtr<uint8_t> convertBuffer;  // resampled audio before the FIFO
  int convertCapacity = 0;                 // samples convertBuffer holds
  std::array<uint8_t*, kMaxAudioPlanes> convertPlanes{};
  VideoWork video;                          // video program: encoder, pictures, pacing, copy clocks
  ExactWork exact;                          // an exact cut's parts (exact_cut.cpp)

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
  AudioEncoding audio;   // re-encoding: the one audio encoder of the job
  // Re-encoding join: output seconds where the current input starts (where sound and pictures of
  // the inputs before it both end).
  double joinInputStartSeconds = 0;
  // A join: output seconds where each input but the last ends, for the read-back check.
  std::vector<double> seamSeconds;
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

  CutBases cut;

  // Releases everything of the current input (decoders, resampler, scaler, frames, buffers, the
  // input itself). The output and the job's encoders stay.
  void releaseInput();
};

}  // namespace quandle
