// quandle-trim end to end: the built program on real media, checked through its output, its
// exit status and the files it writes.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <csignal>
#include <filesystem>
#include <thread>

#include <sys/stat.h>
#include <utime.h>

#include "tests/cli/trim_run.h"
#include "tests/engine/engine_fixtures.h"
#include "tests/support/content_check.h"
#include "tests/support/temp_dir.h"

namespace quandle::test {
namespace {

namespace fs = std::filesystem;

// A named pipe nobody writes to: opening it would wait for a writer forever.
std::string Fifo() {
  const fs::path path = fs::path(TaggedMp3()).parent_path() / "pipe.mp3";
  std::error_code ec;
  if (!fs::is_fifo(path, ec) && mkfifo(path.c_str(), 0644) != 0) ADD_FAILURE() << "mkfifo " << path;
  return path.string();
}

std::vector<std::string> CutTagged(const std::string& folder, std::vector<std::string> extra) {
  std::vector<std::string> args = {"cut", TaggedMp3(), "--start", "1", "--end", "2", "--out-dir", folder};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// PCM in an ".m4a": the MP4 audio muxer does not take it, so the copy fails.
std::string PcmM4a() { return MakeMedia("pcm.m4a", Tone(2.0) + Args{"-c:a", "pcm_s16le", "-f", "mov"}); }
// An MP3 whose name has no extension.
std::string NoExtension() { return MakeMedia("tone", Tone(2.0) + Args{"-c:a", "libmp3lame", "-f", "mp3"}); }

TEST(TrimProbe, PrintsWhatTheProbeFound) {
  const TrimResult run = RunTrim({"probe", AdtsAsMp3()});
  EXPECT_EQ(run.status, 0) << run.err;
  for (const char* line : {"accepted_by=sound\n", "channels=2\n", "sample_rate=44100\n", "aac_in_mp3=1\n"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << " in\n" << run.out;
  }
}

TEST(TrimProbe, NamesTheProgramOfAVideo) {
  const TrimResult run = RunTrim({"probe", VideoMp4()});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("accepted_by=clip\nduration_us=2"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("width=160\nheight=120\nframe_rate=25/1\n"), std::string::npos) << run.out;
}

struct ConventionCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* out;  // the start of standard output ("" for none)
  const char* err;  // a part of standard error ("" for none at all)
};
void PrintTo(const ConventionCase& c, std::ostream* os) { *os << c.name; }

class TrimConventions : public ::testing::TestWithParam<ConventionCase> {};

// Help and version go to standard output with status 0; a wrong line gets the reason and the
// usage on standard error with status 2.
TEST_P(TrimConventions, AnswersAsDocumented) {
  const ConventionCase& c = GetParam();
  const TrimResult run = RunTrim(c.args);
  EXPECT_EQ(run.status, c.status) << run.err;
  if (*c.out == '\0') {
    EXPECT_EQ(run.out, "");
  } else {
    EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
  }
  if (*c.err == '\0') {
    EXPECT_EQ(run.err, "");
  } else {
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cli, TrimConventions,
    ::testing::Values(
        ConventionCase{"help", {"--help"}, 0, "usage: quandle-trim probe", ""},
        ConventionCase{"cut_help", {"cut", "--help"}, 0, "usage: quandle-trim cut FILE", ""},
        ConventionCase{"help_join", {"help", "join"}, 0, "usage: quandle-trim join FILE", ""},
        ConventionCase{"version", {"--version"}, 0, "quandle-trim ", ""},
        ConventionCase{"no_command", {}, 2, "", "Try 'quandle-trim --help'"},
        ConventionCase{"unknown_option", {"probe", "--bogus", "a.mp3"}, 2, "", "quandle-trim: unknown or incomplete"},
        ConventionCase{"missing_file", {"probe", "/nonexistent/a.mp3"}, 1, "", "/nonexistent/a.mp3"}),
    [](const auto& info) { return std::string(info.param.name); });

struct CutCase {
  const char* name;
  std::string (*input)();
  std::vector<std::string> extra;
  const char* outputName;
  const char* streams;  // ffprobe codec_name,sample_rate,channels of the output
  double seconds;       // expected decoded length, within 0.15 s
};
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class TrimCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(TrimCut, PrintsTheOutputPathLast) {
  const CutCase& c = GetParam();
  TempDir dir;
  std::vector<std::string> args = {"cut", c.input(), "--start", "00:00:00.500", "--end", "1.5", "--out-dir",
                                   dir.path().string()};
  args.insert(args.end(), c.extra.begin(), c.extra.end());
  const TrimResult run = RunTrim(args);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string out = run.lastLine();
  EXPECT_EQ(out, dir.file(c.outputName));
  EXPECT_EQ(ProbeValue(out, "stream=codec_name,sample_rate,channels"), c.streams);
  EXPECT_NEAR(DecodedSeconds(out), c.seconds, 0.15);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, TrimCut,
    ::testing::Values(
        CutCase{"copy", TaggedMp3, {}, "tagged.mp3", "mp3\n44100\n2", 1.0},
        // The content decides: AAC stays AAC, the file is not renamed, and the output is named by
        // what it holds: the user is never handed AAC or FLAC called ".mp3".
        CutCase{"aac_named_mp3", AdtsAsMp3, {}, "adts.aac", "aac\n44100\n2", 1.0},
        CutCase{"flac_named_mp3", FlacAsMp3, {}, "flac.flac", "flac\n44100\n2", 1.0},
        // The copy fails, the MP3 fallback takes over.
        CutCase{"fallback", PcmM4a, {}, "pcm.mp3", "mp3\n44100\n2", 1.0},
        CutCase{"no_extension", NoExtension, {}, "tone.mp3", "mp3\n44100\n2", 1.0},
        CutCase{"reencode_settings",
                OggVorbis,
                {"--reencode", "--audio-bitrate", "64k", "--sample-rate", "22050", "--channels", "1"},
                "tone.mp3",
                "mp3\n22050\n1",
                1.0},
        // A direct video cut starts at the key frame before the start (here the first).
        CutCase{"video_direct", VideoMp4, {}, "video.mp4", "h264\naac\n44100\n1", 1.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrimCut, NeverOverwrites) {
  TempDir dir;
  const std::vector<std::string> args = {"cut", TaggedMp3(), "--start", "1", "--end", "2", "--out-dir",
                                         dir.path().string()};
  EXPECT_EQ(RunTrim(args).lastLine(), dir.file("tagged.mp3"));
  EXPECT_EQ(RunTrim(args).lastLine(), dir.file("tagged(0).mp3"));
  EXPECT_EQ(RunTrim(args).lastLine(), dir.file("tagged(1).mp3"));
}

TEST(TrimCut, InputIsLeftAlone) {
  TempDir dir;
  const std::string input = AdtsAsMp3();
  const std::string before = ReadFile(input);
  ASSERT_EQ(RunTrim({"cut", input, "--start", "1", "--end", "2", "--out-dir", dir.path().string()}).status, 0);
  EXPECT_EQ(ReadFile(input), before);
  EXPECT_FALSE(fs::exists(fs::path(input).replace_extension(".aac")));
}

TEST(TrimJoin, JoinsIntoOneMp3NamedAfterTheFirstFile) {
  TempDir dir;
  const TrimResult run = RunTrim({"join", MonoMp3(), OggVorbis(), WavAsMp3(), "--out-dir", dir.path().string(),
                                  "--audio-bitrate", "96000"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string out = run.lastLine();
  EXPECT_EQ(out, dir.file("mono.mp3"));
  EXPECT_EQ(ProbeValue(out, "stream=codec_name,sample_rate,channels,bit_rate"), "mp3\n44100\n2\n96000");
  EXPECT_NEAR(DecodedSeconds(out), 7.0, 0.15);
}

struct FailureCase {
  const char* name;
  std::vector<std::string> (*args)(const std::string& folder);
  int status;
  const char* named;  // the file the error line names (file name only), "" for usage errors
  const char* says = nullptr;  // a part of the error line, when it matters
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class TrimFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(TrimFailure, SaysWhatAndExitsNonZero) {
  const FailureCase& c = GetParam();
  TempDir dir;
  const TrimResult run = RunTrim(c.args(dir.path().string()));
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, "");
  if (c.status == 2) {
    EXPECT_NE(run.err.find("usage: quandle-trim"), std::string::npos) << run.err;
  } else {
    ASSERT_EQ(run.errLines().size(), 1u) << run.err;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    if (c.says != nullptr) EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, TrimFailure,
    ::testing::Values(
        FailureCase{"missing_file",
                    [](const std::string& d) {
                      return std::vector<std::string>{"cut", d + "/gone.mp3", "--start", "1", "--end", "2",
                                                      "--out-dir", d};
                    },
                    1, "gone.mp3"},
        FailureCase{"not_media",
                    [](const std::string& d) {
                      return std::vector<std::string>{"cut", TextFile(), "--start", "1", "--end", "2", "--out-dir", d};
                    },
                    1, "notes.mp3"},
        FailureCase{"empty_file",
                    [](const std::string&) { return std::vector<std::string>{"probe", EmptyFile()}; },
                    1, "empty.mp3"},
        FailureCase{"missing_folder",
                    [](const std::string& d) {
                      return std::vector<std::string>{"cut", TaggedMp3(), "--start", "1", "--end", "2", "--out-dir",
                                                      d + "/nowhere"};
                    },
                    1, "nowhere"},
        FailureCase{"start_after_file",
                    [](const std::string& d) {
                      return std::vector<std::string>{"cut", TaggedMp3(), "--start", "10", "--end", "20", "--out-dir",
                                                      d};
                    },
                    1, "tagged.mp3"},
        FailureCase{"rate_mp3_lacks",
                    [](const std::string& d) {
                      return std::vector<std::string>{"cut", TaggedMp3(), "--start", "1", "--end", "2", "--out-dir",
                                                      d, "--reencode", "--sample-rate", "12345"};
                    },
                    1, "tagged.mp3"},
        FailureCase{"join_with_video",
                    [](const std::string& d) {
                      return std::vector<std::string>{"join", TaggedMp3(), VideoMp4(), "--out-dir", d};
                    },
                    1, "video.mp4"},
        FailureCase{"bad_time",
                    [](const std::string& d) {
                      return std::vector<std::string>{"cut", TaggedMp3(), "--start", "1:2", "--end", "2", "--out-dir",
                                                      d};
                    },
                    2, ""},
        FailureCase{"end_before_start",
                    [](const std::string& d) {
                      return std::vector<std::string>{"cut", TaggedMp3(), "--start", "2", "--end", "1", "--out-dir",
                                                      d};
                    },
                    2, ""},
        FailureCase{"one_file_join",
                    [](const std::string& d) {
                      return std::vector<std::string>{"join", TaggedMp3(), "--out-dir", d};
                    },
                    2, ""},
        // Not regular files are refused before anything opens them (a pipe would block).
        FailureCase{"pipe_probe", [](const std::string&) { return std::vector<std::string>{"probe", Fifo()}; }, 1,
                    "pipe.mp3", "not a regular file"},
        FailureCase{"pipe_cut",
                    [](const std::string& d) {
                      return std::vector<std::string>{"cut", Fifo(), "--start", "1", "--end", "2", "--out-dir", d};
                    },
                    1, "pipe.mp3", "not a regular file"},
        FailureCase{"pipe_snapshot",
                    [](const std::string& d) {
                      return std::vector<std::string>{"snapshot", Fifo(), "--at", "1", "--out", d + "/x.jpg"};
                    },
                    1, "pipe.mp3", "not a regular file"},
        FailureCase{"out_dir_is_a_file",
                    [](const std::string&) {
                      return std::vector<std::string>{"cut", TaggedMp3(), "--start", "1", "--end", "2", "--out-dir",
                                                      TaggedMp3()};
                    },
                    1, "tagged.mp3", "is not a folder"},
        // Settings the encoder would replace are refused, naming what it takes.
        FailureCase{"bit_rate_1", [](const std::string& d) { return CutTagged(d, {"--audio-bitrate", "1"}); }, 1,
                    "tagged.mp3", "(32k, 40k, 48k"},
        FailureCase{"mp3_rate_96000", [](const std::string& d) { return CutTagged(d, {"--sample-rate", "96000"}); },
                    1, "tagged.mp3", "(8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000 Hz)"},
        FailureCase{"mp3_six_channels", [](const std::string& d) { return CutTagged(d, {"--channels", "6"}); }, 1,
                    "tagged.mp3", "(1, 2 channels)"},
        FailureCase{"aac_rate_5000",
                    [](const std::string& d) {
                      return std::vector<std::string>{"cut", VideoMp4(), "--start", "0.5", "--end", "1", "--out-dir",
                                                      d, "--sample-rate", "5000"};
                    },
                    1, "video.mp4", "AAC takes ("},
        // Files whose index promises 2 s of pictures and sound that are not there.
        FailureCase{"join_of_empty_files_direct",
                    [](const std::string& d) {
                      return std::vector<std::string>{"join", HeaderOnlyMp4(), HeaderOnlyMp4(), "--direct",
                                                      "--out-dir", d};
                    },
                    1, "header-only", "nothing to join"},
        FailureCase{"join_of_empty_files_reencode",
                    [](const std::string& d) {
                      return std::vector<std::string>{"join", HeaderOnlyMp4(), HeaderOnlyMp4(), "--indirect",
                                                      "--out-dir", d};
                    },
                    1, "header-only", "nothing to join"},
        // The MP3's header promises 3 s (so the probe says 3 s), the data ends at 1.5 s.
        FailureCase{"nothing_in_range",
                    [](const std::string& d) {
                      return std::vector<std::string>{"cut", TruncatedMp3(), "--start", "2", "--end", "2.8",
                                                      "--out-dir", d, "--reencode"};
                    },
                    1, "truncated.mp3", "nothing to cut in that range"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SnapshotCase {
  const char* name;
  const char* out;       // file name in a fresh folder
  const char* existing;  // bytes already at `out`, nullptr for no file
  const char* at;
  int status;
  const char* codec;  // ffprobe codec_name of the picture written, or a part of the error line
};
void PrintTo(const SnapshotCase& c, std::ostream* os) { *os << c.name; }

class TrimSnapshot : public ::testing::TestWithParam<SnapshotCase> {};

// The picture has the type its name says, an existing file is never written over, and a time
// past the end is an error rather than the last picture.
TEST_P(TrimSnapshot, WritesANewPictureOfTheNamedType) {
  const SnapshotCase& c = GetParam();
  TempDir dir;
  const std::string out = dir.file(c.out);
  if (c.existing != nullptr) WriteFile(out, c.existing);
  const TrimResult run = RunTrim({"snapshot", VideoMp4(), "--at", c.at, "--out", out});
  EXPECT_EQ(run.status, c.status) << run.err;
  if (c.status == 0) {
    EXPECT_EQ(run.lastLine(), out);
    EXPECT_EQ(ProbeValue(out, "stream=codec_name,width,height"), std::string(c.codec) + "\n160\n120");
  } else {
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.codec), std::string::npos) << run.err;
    if (c.existing != nullptr) {
      EXPECT_EQ(ReadFile(out), c.existing);
    } else {
      EXPECT_FALSE(fs::exists(out));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), c.existing ? 1 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cli, TrimSnapshot,
    ::testing::Values(SnapshotCase{"jpeg", "still.jpg", nullptr, "1", 0, "mjpeg"},
                      SnapshotCase{"png", "still.png", nullptr, "00:01.000", 0, "png"},
                      SnapshotCase{"png_upper_case", "STILL.PNG", nullptr, ".5", 0, "png"},
                      SnapshotCase{"existing_file", "still.png", "keep me", "1", 1, "already exists"},
                      SnapshotCase{"past_the_end", "still.jpg", nullptr, "00:00:05", 1, "beyond the end"},
                      SnapshotCase{"unknown_type", "still.gif", nullptr, "1", 1, ".jpg, .jpeg or .png"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrimSnapshot, NeverWritesOverItsInput) {
  TempDir dir;
  const std::string input = dir.file("clip.jpg");  // a video under a picture's name
  fs::copy_file(VideoMp4(), input);
  const std::string before = ReadFile(input);
  const TrimResult run = RunTrim({"snapshot", input, "--at", "1", "--out", input});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("already exists"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(input), before);
}

// Starts quandle-trim re-encoding 118 s of a WAV into `dir` and returns once its output has grown
// past its header (the job is well under way), or after 30 s; its pid, or -1.
pid_t StartLongCut(const TempDir& dir, const TempDir& logs) {
  const pid_t pid = StartTrim({"cut", LongWav(120), "--start", "1", "--end", "119", "--out-dir",
                               dir.path().string(), "--reencode"},
                              logs.path().string());
  if (pid <= 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline && LargestFileIn(dir.path()) <= 50000) {
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return pid;
}

struct SignalCase {
  const char* name;
  int signal;
  int times;   // signals sent one after the other
  int status;  // 128 + the signal
};
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class TrimSignal : public ::testing::TestWithParam<SignalCase> {};

// A signal while re-encoding cancels the job; a second one ends the process at once. Either way
// the process ends with the signal's status (the wait has a generous limit only as a hang guard).
TEST_P(TrimSignal, EndsWithTheSignalsStatus) {
  const SignalCase& c = GetParam();
  TempDir dir;
  TempDir logs;
  const std::string out = dir.file("long-120.mp3");
  const pid_t pid = StartLongCut(dir, logs);
  ASSERT_GT(pid, 0);
  for (int n = 0; n < c.times; ++n) kill(pid, c.signal);
  const TrimResult run = FinishTrim(pid, logs.path().string());
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_EQ(run.out, "");
  if (c.times == 1) {
    EXPECT_NE(run.err.find("cancelled; the partial output is " + out), std::string::npos) << run.err;
    EXPECT_GT(DecodedSeconds(out), 2.0);
    EXPECT_EQ(FilesIn(dir.path()).size(), 1u);  // the finished partial, no temporary file
  } else if (fs::exists(out)) {
    // Ended at once: under the final name only a file the first signal finished, if any (at
    // most a temporary file besides, which a later start clears).
    EXPECT_EQ(DecodeErrorLines(out), 0);
  }
}

// SIGKILL in the middle of a job: the final name holds nothing (no broken file a user could take
// for the cut), only the hidden temporary file; a later run in the folder removes it once it is a
// day old.
TEST(TrimKill, LeavesNothingUnderTheFinalNameAndALaterRunClearsTheRest) {
  TempDir dir;
  TempDir logs;
  const std::string out = dir.file("long-120.mp3");
  const pid_t pid = StartLongCut(dir, logs);
  ASSERT_GT(pid, 0);
  kill(pid, SIGKILL);
  FinishTrim(pid, logs.path().string());
  EXPECT_FALSE(fs::exists(out));
  const std::vector<fs::path> left = FilesIn(dir.path());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].filename().string().rfind(".quandle-", 0), 0u) << left[0];

  // A day later (its time set back), the next cut into the folder removes it.
  const std::time_t dayAgo = std::time(nullptr) - 2 * 86400;
  const utimbuf times{dayAgo, dayAgo};
  ASSERT_EQ(utime(left[0].c_str(), &times), 0);
  const TrimResult next = RunTrim({"cut", LongWav(120), "--start", "1", "--end", "2", "--out-dir", dir.path().string()});
  ASSERT_EQ(next.status, 0) << next.err;
  EXPECT_FALSE(fs::exists(left[0]));
  EXPECT_EQ(FilesIn(dir.path()).size(), 1u);  // the new cut only
}

INSTANTIATE_TEST_SUITE_P(Cli, TrimSignal,
                         ::testing::Values(SignalCase{"sigint", SIGINT, 1, 130},
                                           SignalCase{"sigterm", SIGTERM, 1, 143},
                                           SignalCase{"sigterm_twice", SIGTERM, 2, 143}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrimCancel, CtrlCLeavesAPlayablePartialCut) {
  TempDir dir;
  TempDir logs;
  const std::string out = dir.file("long-120.mp3");
  const pid_t pid = StartLongCut(dir, logs);
  ASSERT_GT(pid, 0);
  kill(pid, SIGINT);
  const TrimResult run = FinishTrim(pid, logs.path().string());
  EXPECT_EQ(run.status, 130) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("cancelled"), std::string::npos) << run.err;
  const double decoded = DecodedSeconds(out);
  EXPECT_GT(decoded, 2.0);
  EXPECT_LT(decoded, 117.0);
  EXPECT_NEAR(ProbeDuration(out), decoded, 0.1);  // the trailer was written
}

}  // namespace
}  // namespace quandle::test
