// The probe on real media: what each program accepts and what it reports.
#include "engine/media_probe.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "engine/key_frame_scan.h"
#include "engine/local_file.h"
#include "tests/support/temp_dir.h"

#include "tests/engine/engine_fixtures.h"

namespace quandle::test {
namespace {

struct ProbeCase {
  const char* name;
  std::string (*input)();
  Program program;
  int32_t result;
  const char* flags;  // the mislabel flags that must be set, e.g. "aac"
  int channels;       // 0: not checked
  int sampleRate;
  double seconds;     // 0: not checked
};
void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

std::string Missing() { return "/nonexistent-quandle/song.mp3"; }

std::string SetFlags(const MediaProbeResult& job) {
  std::string flags;
  if (job.aacInMp3) flags += "aac ";
  if (job.mp2InMp3) flags += "mp2 ";
  if (job.pcmInMp3) flags += "pcm ";
  if (job.flacInMp3) flags += "flac ";
  if (job.pcmInMp4) flags += "pcm-mp4 ";
  if (!flags.empty()) flags.pop_back();
  return flags;
}

class Probe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(Probe, AcceptsAndReports) {
  const ProbeCase& c = GetParam();
  const MediaProbeResult job = MediaProbe(c.input(), c.program);
  EXPECT_EQ(job.code, c.result);
  EXPECT_EQ(SetFlags(job), c.flags);
  EXPECT_EQ(job.sourceStartUs, 0);
  if (c.channels) {
    EXPECT_EQ(job.channels, c.channels);
    EXPECT_EQ(job.sampleRate, c.sampleRate);
  }
  if (c.seconds > 0) {
    EXPECT_NEAR(job.sourceDurationUs / 1e6, c.seconds, 0.1);
    EXPECT_EQ(job.sourceLengthUs, job.sourceDurationUs);
  }
}

constexpr Program kSound = Program::Sound;
constexpr Program kClip = Program::Clip;

INSTANTIATE_TEST_SUITE_P(
    Engine, Probe,
    ::testing::Values(ProbeCase{"mp3_tags", TaggedMp3, kSound, 0, "", 2, 44100, 3.0},
                      // Cover pictures are not video to the Sound program.
                      ProbeCase{"png_cover", PngCoverMp3, kSound, 0, "", 2, 44100, 3.0},
                      ProbeCase{"mjpeg_cover", MjpegCoverMp3, kSound, 0, "", 2, 44100, 3.0},
                      ProbeCase{"m4a", AacM4a, kSound, 0, "", 2, 44100, 3.0},
                      ProbeCase{"adts_as_mp3", AdtsAsMp3, kSound, 0, "aac", 2, 44100, 0},
                      ProbeCase{"flac_as_mp3", FlacAsMp3, kSound, 0, "flac", 2, 44100, 3.0},
                      ProbeCase{"wav_as_mp3", WavAsMp3, kSound, 0, "pcm", 2, 44100, 3.0},
                      ProbeCase{"ogg", OggVorbis, kSound, 0, "", 2, 44100, 2.0},
                      ProbeCase{"mono_22050", MonoMp3, kSound, 0, "", 1, 22050, 2.0},
                      ProbeCase{"video_for_sound", VideoMp4, kSound, kProbeRefused, "", 0, 0, 0},
                      ProbeCase{"video_for_clip", VideoMp4, kClip, 0, "", 1, 44100, 2.0},
                      ProbeCase{"audio_for_clip", AacM4a, kClip, kProbeRefused, "", 0, 0, 0},
                      ProbeCase{"missing", Missing, kSound, kProbeRefused, "", 0, 0, 0},
                      ProbeCase{"empty", EmptyFile, kSound, kProbeRefused, "", 0, 0, 0},
                      ProbeCase{"text", TextFile, kSound, kProbeRefused, "", 0, 0, 0},
                      ProbeCase{"truncated_m4a", TruncatedM4a, kSound, kProbeRefused, "", 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Probe, ClipReportsTheVideo) {
  const MediaProbeResult job = MediaProbe(VideoMp4(), Program::Clip);
  ASSERT_EQ(job.code, 0);
  EXPECT_EQ(job.sourceWidth, 160);
  EXPECT_EQ(job.sourceHeight, 120);
  EXPECT_EQ(job.sourceFrameRateNum, 25);
  EXPECT_EQ(job.sourceFrameRateDen, 1);
  EXPECT_EQ(job.sourceFrameRate, 25.0);
  EXPECT_GT(job.videoBitRate, 0);
}

// The key frames the slider shows: from the index of an AVI file (2 s apart, with B pictures, so
// the index's decoding times lie before the pictures' own) or of an MP4 without B pictures; none
// where the opened file has no complete index of its own (Matroska reads its cues at the first
// seek, MPEG-TS has none, MPEG-PS lists the places of picture packets that are no key frames) or
// where the index's decoding times may not tell when a key frame shows (an MP4 with B pictures,
// where an open group's key picture waits for its leading pictures), rather than a wrong or
// partial list: those files are scanned.
TEST(Probe, ClipListsTheIndexedKeyFrames) {
  struct Case {
    const char* extension;
    Args codecs;
    std::vector<double> expected;
  };
  const Args h264 = {"-c:v", "libx264", "-bf", "2", "-g", "50", "-keyint_min", "50", "-sc_threshold", "0"};
  const Args h264NoB = {"-c:v", "libx264", "-bf", "0", "-g", "50", "-keyint_min", "50", "-sc_threshold", "0"};
  for (const Case& c : {Case{"mp4", h264NoB + Args{"-c:a", "aac"}, {0, 2, 4}}, Case{"avi", h264 + Args{"-c:a", "mp3"}, {0, 2, 4}},
                        Case{"mov", h264 + Args{"-c:a", "aac"}, {}},
                        Case{"mkv", h264 + Args{"-c:a", "aac"}, {}}, Case{"ts", h264 + Args{"-c:a", "aac"}, {}},
                        Case{"mpg", Args{"-c:v", "mpeg2video", "-g", "50", "-c:a", "mp2"}, {}}}) {
    SCOPED_TRACE(c.extension);
    const std::string path = MakeMedia(std::string("keys.") + c.extension, PatternWithTone(6, 160, 120) + c.codecs);
    const MediaProbeResult probe = MediaProbe(path, Program::Clip);
    ASSERT_EQ(probe.code, 0);
    ASSERT_EQ(probe.keyFrameSeconds.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(probe.keyFrameSeconds[i], c.expected[i], 0.03) << i;
  }
}

// The key frames of ffprobe's packet list (flag K) of the first picture stream, seconds from the
// file's start.
std::vector<double> ProbedKeyFrames(const std::string& path) {
  const double start = std::atof(ProbeValue(path, "format=start_time").c_str());
  std::vector<double> seconds;
  for (const std::string& line : ProbePacketLines(path, "v:0", "pts_time,flags")) {
    const size_t comma = line.find(',');
    if (comma == std::string::npos || line.find('K', comma) == std::string::npos) continue;
    seconds.push_back(std::atof(line.substr(0, comma).c_str()) - start);
  }
  std::sort(seconds.begin(), seconds.end());
  return seconds;
}

// The packet scan over the containers the probe finds no index in (and MP4, where it must agree
// with the index where the probe trusts that): key frames at irregular times far apart, with B
// pictures where the codec has them, found where ffprobe finds them; in an HEVC MP4 with open
// groups (as phones write), whose key pictures wait for their leading pictures, too.
TEST(KeyFrameScan, FindsTheKeyFramesFfprobeFinds) {
  struct Case {
    const char* fileName;
    Args codecs;
  };
  const Args keys = {"-force_key_frames", "0,1.4,3.2,3.6", "-g", "250"};
  const Args h264 = Args{"-c:v", "libx264", "-bf", "3", "-sc_threshold", "0"} + keys;
  for (const Case& c : {Case{"scan.mkv", h264 + Args{"-c:a", "aac"}},
                        Case{"scan.ts", h264 + Args{"-c:a", "aac"}},
                        Case{"scan.webm", Args{"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8"} + keys +
                                              Args{"-c:a", "libopus"}},
                        Case{"scan.flv", Args{"-c:v", "flv1", "-sc_threshold", "1000000000"} + keys + Args{"-c:a", "mp3", "-ar", "44100"}},
                        Case{"scan.mpg", Args{"-c:v", "mpeg2video", "-bf", "2", "-flags", "+cgop", "-sc_threshold", "1000000000"} + keys + Args{"-c:a", "mp2"}},
                        Case{"scan.mp4", h264 + Args{"-c:a", "aac"}},
                        Case{"scan_open_groups.mp4", Args{"-c:v", "libx265", "-tag:v", "hvc1", "-x265-params",
                                                          "keyint=35:min-keyint=35:scenecut=0:log-level=error", "-c:a", "aac"}}}) {
    SCOPED_TRACE(c.fileName);
    const std::string path = MakeMedia(c.fileName, PatternWithTone(4.4, 160, 120) + c.codecs);
    const std::vector<double> expected = ProbedKeyFrames(path);
    ASSERT_EQ(expected.size(), 4u) << "the fixture's key frames";
    const std::atomic<bool> stop{false};
    const KeyFrameScanResult scan = ScanKeyFrames(path, stop);
    EXPECT_EQ(scan.code, 0);
    ASSERT_EQ(scan.seconds.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(scan.seconds[i], expected[i], 0.002) << i;
    // Where the probe takes the key frames from the index, both agree.
    const MediaProbeResult probe = MediaProbe(path, Program::Clip);
    if (!probe.keyFrameSeconds.empty()) {
      ASSERT_EQ(probe.keyFrameSeconds.size(), scan.seconds.size());
      for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(probe.keyFrameSeconds[i], scan.seconds[i], 0.002) << i;
    }
  }
}

// A scan told to stop reads nothing more and keeps nothing; files it cannot read give the error
// and no key frames; a file without pictures gives none.
TEST(KeyFrameScan, StopsAndRefuses) {
  const std::string clip = MakeMedia("scan_stop.mkv", PatternWithTone(2, 160, 120) + Args{"-c:v", "libx264", "-c:a", "aac"});
  const std::atomic<bool> stop{true};
  const KeyFrameScanResult stopped = ScanKeyFrames(clip, stop);
  EXPECT_EQ(stopped.code, AVERROR_EXIT);
  EXPECT_TRUE(stopped.seconds.empty());

  const std::atomic<bool> go{false};
  for (const std::string& path : {std::string("/nonexistent-quandle/clip.mkv"), std::string("/dev/zero")}) {
    const KeyFrameScanResult failed = ScanKeyFrames(path, go);
    EXPECT_LT(failed.code, 0) << path;
    EXPECT_TRUE(failed.seconds.empty()) << path;
  }
  const KeyFrameScanResult sound = ScanKeyFrames(TaggedMp3(), go);
  EXPECT_EQ(sound.code, 0);
  EXPECT_TRUE(sound.seconds.empty());
}

TEST(Probe, FileNamesAreNotUrls) {
  // A name that FFmpeg would otherwise read as a protocol is just a (missing) file.
  EXPECT_EQ(MediaProbe("pipe:0", Program::Sound).code, kProbeRefused);
}

TEST(Probe, RefusesWhatIsNotARegularFileWithoutOpeningIt) {
  // A named pipe with no writer would block the open for ever; the others are no media.
  TempDir dir;
  const std::string fifo = dir.file("song.mp3");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = dir.file("album.mp3");
  std::filesystem::create_directory(folder);
  for (const std::string& path : {fifo, folder, std::string("/dev/zero")}) {
    const MediaProbeResult job = MediaProbe(path, Program::Sound);
    EXPECT_EQ(job.code, kProbeRefused) << path;
    EXPECT_EQ(job.lastError, kErrorNotRegularFile) << path;
  }
  // A link to a regular file is that file.
  const std::string link = dir.file("link.mp3");
  std::filesystem::create_symlink(TaggedMp3(), link);
  EXPECT_EQ(MediaProbe(link, Program::Sound).code, kProbeAccepted);
}

}  // namespace
}  // namespace quandle::test
