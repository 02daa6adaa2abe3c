// Media fixtures and job helpers shared by the engine tests.
#pragma once

#include <string>
#include <vector>

#include "engine/conversion_job.h"
#include "engine/job_request.h"
#include "tests/support/media_fixtures.h"

namespace quandle::test {

// Real media of the kinds the audio program meets (each made once per test process).
// Tones are 3 s at 44100 Hz stereo unless the name says otherwise.
std::string TaggedMp3();     // MP3 128 kbps with title/artist/album tags
std::string PngCoverMp3();   // MP3 with a PNG cover picture
std::string MjpegCoverMp3(); // MP3 with a Motion JPEG cover picture
std::string AacM4a();        // AAC in .m4a
std::string AdtsAsMp3();     // ADTS AAC saved as .mp3
std::string FlacAsMp3();     // FLAC saved as .mp3
std::string WavAsMp3();      // 16-bit WAV saved as .mp3
std::string OggVorbis();     // 2 s Vorbis in .ogg
std::string MonoMp3();       // 2 s mono 22050 Hz MP3
std::string VideoMp4();      // 2 s H.264 + AAC, 160x120 at 25 fps
std::string LongWav(double seconds);  // 16-bit 44100 Hz stereo WAV of `seconds`
std::string CorruptMp3();    // TaggedMp3 with garbage over a stretch in the middle
std::string TruncatedMp3();  // the first half of TaggedMp3
std::string TruncatedM4a();  // AacM4a cut off before its index
std::string TruncatedWav();  // the first 40 % of a 3 s WAV whose header still promises 3 s
std::string HeaderOnlyMp4(); // a 2 s MP4 with its index in front, cut off where its data starts
std::string EmptyFile();     // 0 bytes, named .mp3
std::string TextFile();      // plain text, named .mp3

// A cut of [start, end] seconds of `input` into `output` (Sound program); `reencode` adds the MP3
// settings (128 kbps, 44100 Hz, 2 channels) the fallback uses.
JobRequest CutRequest(const std::string& input, const std::string& output, double start, double end,
                      bool reencode);
// A join of whole `inputs` into `output` with those MP3 settings; the ranges come from ffprobe's
// durations.
JobRequest JoinRequest(const std::vector<std::string>& inputs, const std::string& output);
// FillJob; the test fails when it refuses the request.
void Fill(ConversionJob& job, const JobRequest& request);
// Fill(job, CutRequest(...)) and Fill(job, JoinRequest(...)).
void FillCut(ConversionJob& job, const std::string& input, const std::string& output, double start, double end,
             bool reencode);
void FillJoin(ConversionJob& job, const std::vector<std::string>& inputs, const std::string& output);

// startConversionThread, then waits (polling, up to a minute) until the thread is done.
// False when it could not start or did not end in time.
bool RunToEnd(ConversionJob& job);

// Length of the first audio stream as decoded by ffmpeg, seconds; -1 when it cannot be decoded.
double DecodedSeconds(const std::string& path);

// Cancels `job` and waits for its thread when the scope ends, so a failed assertion never leaves
// a thread working on a destroyed record.
class StopOnExit {
 public:
  explicit StopOnExit(ConversionJob& job) : job_(job) {}
  ~StopOnExit();
  StopOnExit(const StopOnExit&) = delete;
  StopOnExit& operator=(const StopOnExit&) = delete;

 private:
  ConversionJob& job_;
};

// ffprobe's packet `entries` ("pts_time,duration_time") of a stream ("a:0", "v:0"), one
// comma-separated line per packet in file order (side data gives empty lines).
std::vector<std::string> ProbePacketLines(const std::string& path, const std::string& stream,
                                          const std::string& entries);

// Packet timestamps and durations of the first audio stream, seconds.
struct PacketTimes {
  std::vector<double> pts;
  std::vector<double> duration;
};
PacketTimes ReadPacketTimes(const std::string& path);

}  // namespace quandle::test
