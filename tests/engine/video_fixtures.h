// Video media of the kinds the video program meets (each made once per test process), the job
// filling its windows do, and what the tests read back from the outputs.
#pragma once

#include <string>
#include <vector>

#include "engine/conversion_job.h"
#include "engine/job_request.h"
#include "tests/support/media_fixtures.h"

namespace quandle::test {

// 4 s, 320x240 unless the name says otherwise, 25 fps, a key frame every second, with a tone.
std::string H264AacBFrames();   // H.264 (2 B-frames) + AAC in .mp4
std::string Mpeg4Mp3Avi();      // MPEG-4 part 2 + MP3 in .avi
std::string MjpegAvi();         // Motion JPEG + PCM in .avi: two streams, the MJPEG is the video
std::string CoverMp4();         // H264AacBFrames plus a JPEG cover picture: three streams
std::string RotatedMp4(int clockwise);  // H264AacBFrames marked to turn 90 or 270 degrees
std::string NtscMp4();          // 29.97 fps (30000/1001)
std::string FastMp4();          // 120 fps
std::string StartTimeTs();      // MPEG-2 + MP2 in MPEG-TS, starting at 1.4 s
std::string PcmMp4();           // H.264 + 16-bit PCM, a MOV file named .mp4
std::string TwoAudioMp4();      // H.264 + two AAC streams
std::string OddSizeMp4();       // 321x241 H.264 4:4:4 + AAC
// H.264 + AAC in .mp4 whose sound and pictures differ in length.
std::string ShortSoundMp4();     // 3 s of pictures, 2 s of sound
std::string ShortPicturesMp4();  // 2 s of pictures, 3 s of sound
// 2 s each at 352x288 and 30 fps, in the containers a join meets besides MP4.
std::string Vp8Webm();          // VP8 + Vorbis in .webm
std::string Vp9Webm();          // VP9 + Opus in .webm (48000 Hz sound)
std::string TheoraOgg();        // Theora + Vorbis in .ogv
std::string Wmv2Asf();          // WMV8 + WMA in .asf
std::string Msmpeg4Asf();       // MS MPEG-4 v3 + WMA in .asf

// A video cut of [start, end] of `input` into `output` (direct or indirect), with the video
// settings H.264 500 kbps + AAC 128k 44100 Hz stereo, source size and rate.
JobRequest VideoCutRequest(const std::string& input, const std::string& output, double start, double end,
                           bool indirect);
// A video join of whole `inputs` (direct or indirect), settings as above.
JobRequest VideoJoinRequest(const std::vector<std::string>& inputs, const std::string& output, bool indirect);
// Fill(job, VideoCutRequest(...)) and Fill(job, VideoJoinRequest(...)).
void FillVideoCut(ConversionJob& job, const std::string& input, const std::string& output, double start,
                  double end, bool indirect);
void FillVideoJoin(ConversionJob& job, const std::vector<std::string>& inputs, const std::string& output,
                   bool indirect);

// Length of a stream ("v:0", "a:0") from its packets: the end of the last one (pts + duration)
// less the first pts, seconds; -1 when it has none.
double StreamSeconds(const std::string& path, const std::string& stream);
// ffprobe's start time of a stream, seconds; NaN when it has none.
double StreamStart(const std::string& path, const std::string& stream);
// Presentation times (seconds) and key-frame flags of a stream's packets, in file order.
struct StreamPackets {
  std::vector<double> pts;
  std::vector<double> dts;
  std::vector<bool> key;
};
StreamPackets ReadStreamPackets(const std::string& path, const std::string& stream);
// Number of video frames a decoder gets from the first video stream.
int CountFrames(const std::string& path);
// The display matrix rotation of the first video stream as ffprobe reports it
// (counter-clockwise degrees, 0 when none).
int ProbedRotation(const std::string& path);

}  // namespace quandle::test
