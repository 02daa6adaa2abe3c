// quandle-trim (and the engine behind it) against the files and folders users really have:
// broken, odd, hostile. Every row must end (no hang), say why it failed in one clear line or
// give a playable result, leave its input byte for byte as it was, and leave nothing behind but
// the output it reports.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "tests/cli/trim_run.h"
#include "tests/engine/engine_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace quandle::test {
namespace {

namespace fs = std::filesystem;

// Longest a row may take before it counts as a hang (seconds). Generous: the machine may be busy.
constexpr int kHangGuardSeconds = 120;

// Runs quandle-trim; a run still going after the guard is killed and reported as status -2.
// Its standard output and error go to files in `logFolder`.
TrimResult RunGuardedIn(const fs::path& logFolder, const std::vector<std::string>& args,
                        const std::function<void()>& whileRunning = {}) {
  const pid_t pid = StartTrim(args, logFolder.string());
  if (pid <= 0) return {};
  if (whileRunning) whileRunning();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kHangGuardSeconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      FinishTrim(pid, logFolder.string());
      TrimResult hung;
      hung.status = -2;
      return hung;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  TrimResult result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadFile(logFolder / "stdout.txt");
  result.err = ReadFile(logFolder / "stderr.txt");
  return result;
}

TrimResult RunGuarded(const std::vector<std::string>& args, const std::function<void()>& whileRunning = {}) {
  TempDir logs;
  return RunGuardedIn(logs.path(), args, whileRunning);
}

// Bytes of a regular file, or a marker for anything else, to compare before and after a job.
std::string Snapshot(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (!fs::is_regular_file(status)) return "<" + std::to_string(static_cast<int>(status.type())) + ">";
  return ReadFile(path);
}

void CopyInto(const std::string& from, const fs::path& to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

enum class Expect { kOutput, kRefused, kEither };

// One row: makes its input in `in` (its own folder) and returns the command line, with the
// output folder `out`.
struct HostileCase {
  const char* name;
  std::function<std::vector<std::string>(const fs::path& in, const fs::path& out)> make;
  Expect expect;
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> Cut(const fs::path& input, const fs::path& out, double start, double end,
                             bool reencode = false) {
  std::vector<std::string> args{"cut", "--start", std::to_string(start), "--end", std::to_string(end), "--out-dir",
                                out.string()};
  if (reencode) args.push_back("--reencode");
  args.push_back("--");
  args.push_back(input.string());
  return args;
}

// A copy of TaggedMp3 under `name` in `in`.
fs::path Named(const fs::path& in, const std::string& name) {
  const fs::path path = in / name;
  CopyInto(TaggedMp3(), path);
  return path;
}

const std::vector<HostileCase>& Cases() {
  static const std::vector<HostileCase> cases = {
      {"empty",
       [](const fs::path& in, const fs::path& out) {
         WriteFile(in / "empty.mp3", "");
         return Cut(in / "empty.mp3", out, 0.5, 1.0);
       },
       Expect::kRefused},
      {"truncated_mid_packet",
       [](const fs::path& in, const fs::path& out) {
         const std::string bytes = ReadFile(TaggedMp3());
         WriteFile(in / "cut-short.mp3", bytes.substr(0, bytes.size() / 2 + 137));
         return Cut(in / "cut-short.mp3", out, 0.2, 1.0);
       },
       Expect::kOutput},
      {"truncated_past_its_end",
       [](const fs::path& in, const fs::path& out) {
         const std::string bytes = ReadFile(TaggedMp3());
         WriteFile(in / "cut-short.mp3", bytes.substr(0, bytes.size() / 2 + 137));
         return Cut(in / "cut-short.mp3", out, 2.5, 2.9);
       },
       Expect::kRefused},
      {"truncated_mp4_index",
       [](const fs::path& in, const fs::path& out) {
         CopyInto(TruncatedM4a(), in / "no-index.m4a");
         return Cut(in / "no-index.m4a", out, 0.5, 1.0);
       },
       Expect::kRefused},
      {"wav_named_mp3",
       [](const fs::path& in, const fs::path& out) {
         CopyInto(WavAsMp3(), in / "really-wav.mp3");
         return Cut(in / "really-wav.mp3", out, 0.5, 1.0, true);
       },
       Expect::kOutput},
      {"m4a_named_ogg",
       [](const fs::path& in, const fs::path& out) {
         CopyInto(AacM4a(), in / "really-m4a.ogg");
         return Cut(in / "really-m4a.ogg", out, 0.5, 1.0);
       },
       Expect::kEither},
      {"directory",
       [](const fs::path& in, const fs::path& out) {
         fs::create_directory(in / "folder.mp3");
         return Cut(in / "folder.mp3", out, 0.5, 1.0);
       },
       Expect::kRefused},
      {"named_pipe",
       [](const fs::path& in, const fs::path& out) {
         mkfifo((in / "pipe.mp3").c_str(), 0644);
         return Cut(in / "pipe.mp3", out, 0.5, 1.0);
       },
       Expect::kRefused},
      {"named_pipe_probe",
       [](const fs::path& in, const fs::path&) {
         mkfifo((in / "pipe.mp3").c_str(), 0644);
         return std::vector<std::string>{"probe", "--", (in / "pipe.mp3").string()};
       },
       Expect::kRefused},
      {"zero_length_stream",
       [](const fs::path& in, const fs::path& out) {
         const std::string made =
             MakeMedia("zero-length.m4a", Args{"-f", "lavfi", "-i", "sine=d=1", "-t", "0", "-c:a", "aac"});
         CopyInto(made, in / "zero-length.m4a");
         return Cut(in / "zero-length.m4a", out, 0.0, 1.0);
       },
       Expect::kRefused},
      {"cover_picture_only",
       [](const fs::path& in, const fs::path& out) {
         // An MP3 cut off right after its ID3 tag: the cover picture and nothing to hear.
         const std::string bytes = ReadFile(PngCoverMp3());
         const auto b = [&](int i) { return static_cast<size_t>(static_cast<unsigned char>(bytes.at(i))); };
         const size_t tagSize = 10 + (b(6) << 21 | b(7) << 14 | b(8) << 7 | b(9));
         WriteFile(in / "cover-only.mp3", bytes.substr(0, tagSize));
         return Cut(in / "cover-only.mp3", out, 0.0, 1.0);
       },
       Expect::kRefused},
      {"name_with_spaces_and_quotes",
       [](const fs::path& in, const fs::path& out) {
         return Cut(Named(in, "it's a \"song\" $(x) `y`.mp3"), out, 0.5, 1.0);
       },
       Expect::kOutput},
      {"name_with_newline",
       [](const fs::path& in, const fs::path& out) { return Cut(Named(in, "two\nlines.mp3"), out, 0.5, 1.0); },
       Expect::kOutput},
      {"name_with_leading_dash",
       [](const fs::path& in, const fs::path& out) { return Cut(Named(in, "-rf.mp3"), out, 0.5, 1.0); },
       Expect::kOutput},
      {"name_not_utf8",
       [](const fs::path& in, const fs::path& out) { return Cut(Named(in, "caf\xe9\xff.mp3"), out, 0.5, 1.0); },
       Expect::kOutput},
      {"name_with_emoji",
       [](const fs::path& in, const fs::path& out) {
         return Cut(Named(in, "\xF0\x9F\x8E\xB5 song \xE6\xAD\x8C.mp3"), out, 0.5, 1.0);
       },
       Expect::kOutput},
      {"name_of_255_bytes",
       [](const fs::path& in, const fs::path& out) {
         return Cut(Named(in, std::string(251, 'n') + ".mp3"), out, 0.5, 1.0);
       },
       Expect::kOutput},
      {"output_folder_missing",
       [](const fs::path& in, const fs::path& out) { return Cut(Named(in, "song.mp3"), out / "gone", 0.5, 1.0); },
       Expect::kRefused},
      {"output_folder_is_a_file",
       [](const fs::path& in, const fs::path& out) {
         WriteFile(out / "a-file", "keep me");
         return Cut(Named(in, "song.mp3"), out / "a-file", 0.5, 1.0);
       },
       Expect::kRefused},
  };
  return cases;
}

class Hostile : public ::testing::TestWithParam<HostileCase> {};

// Checks one finished row: the status fits, the input is unchanged, the output folder holds the
// reported output alone (playable) or nothing new at all.
void CheckOutcome(const TrimResult& run, Expect expect, const fs::path& input, const std::string& inputBefore,
                  const fs::path& out, const std::vector<fs::path>& outBefore) {
  ASSERT_NE(run.status, -2) << "hung";
  EXPECT_LT(run.status, 128) << "crashed\n" << run.err;
  EXPECT_TRUE(Snapshot(input) == inputBefore) << "the input changed";
  const bool produced = run.status == 0;
  if (expect == Expect::kOutput) EXPECT_TRUE(produced) << run.err;
  if (expect == Expect::kRefused) EXPECT_EQ(run.status, 1) << run.out << run.err;
  std::vector<fs::path> added;
  for (const fs::path& p : FilesIn(out)) {
    if (std::find(outBefore.begin(), outBefore.end(), p) == outBefore.end()) added.push_back(p);
  }
  if (produced) {
    ASSERT_EQ(added.size(), 1u) << run.out;
    // The output's path is the last thing printed (a name may hold a newline).
    EXPECT_TRUE(run.out.ends_with(added[0].string() + "\n")) << run.out;
    EXPECT_GT(DecodedSeconds(added[0].string()), 0.1);
  } else {
    EXPECT_TRUE(added.empty()) << added.front();
    EXPECT_FALSE(run.err.empty());
    EXPECT_EQ(run.out, "");
  }
}

TEST_P(Hostile, EndsCleanlyAndLosesNothing) {
  const HostileCase& c = GetParam();
  TempDir in;
  TempDir out;
  const std::vector<std::string> args = c.make(in.path(), out.path());
  const fs::path input = args.back();
  const std::string before = Snapshot(input);
  const std::vector<fs::path> outBefore = FilesIn(out.path());
  const TrimResult run = RunGuarded(args);
  CheckOutcome(run, c.expect, input, before, out.path(), outBefore);
}

INSTANTIATE_TEST_SUITE_P(Cli, Hostile, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Rights and changes under the program's feet. These need a second actor: a user without rights,
// a full file system, or a file that changes while it is read.
TEST(HostileRights, UnreadableInputAndReadOnlyFolderAreRefused) {
  TempDir in;
  TempDir out;
  const fs::path song = Named(in.path(), "song.mp3");
  const fs::path locked = Named(in.path(), "locked.mp3");
  fs::permissions(in.path(), fs::perms::all);
  fs::permissions(out.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(locked, fs::perms::none);
  fs::permissions(song, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string songBefore = ReadFile(song);
  TempDir logs;
  fs::permissions(logs.path(), fs::perms::all);
  const std::optional<bool> ok = RunUnprivileged([&] {
    const TrimResult unreadable = RunGuardedIn(logs.path(), Cut(locked, in.path(), 0.5, 1.0));
    const TrimResult readOnly = RunGuardedIn(logs.path(), Cut(song, out.path(), 0.5, 1.0));
    return unreadable.status == 1 && unreadable.err.find("locked.mp3") != std::string::npos &&
           readOnly.status == 1 && readOnly.err.find(out.path().string()) != std::string::npos;
  });
  if (!ok) GTEST_SKIP() << "cannot drop rights here";
  EXPECT_TRUE(*ok);
  EXPECT_TRUE(ReadFile(song) == songBefore);
  EXPECT_TRUE(FilesIn(out.path()).empty());
  EXPECT_EQ(FilesIn(in.path()).size(), 2u);
}

// A file system that fills up during the job: a small tmpfs (needs the right to mount).
TEST(HostileRights, FullFolderFailsAndLeavesNothing) {
  TempDir out;
  const fs::path mountPoint = out.path() / "small";
  fs::create_directory(mountPoint);
  if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a tmpfs";
  TempDir in;
  const fs::path wav = in.path() / "long.wav";
  CopyInto(LongWav(20), wav);
  const std::string before = ReadFile(wav);
  const TrimResult run = RunGuarded(Cut(wav, mountPoint, 1.0, 19.0));
  const std::vector<fs::path> left = FilesIn(mountPoint);
  umount(mountPoint.c_str());
  ASSERT_NE(run.status, -2) << "hung";
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_FALSE(run.err.empty());
  EXPECT_TRUE(left.empty()) << left.front();
  EXPECT_TRUE(ReadFile(wav) == before);
}

// Files that change while they are read, and an output folder deleted during the job: the
// program may finish or refuse, but it ends, says so, and what it reports is there.
TEST(HostileMoving, ChangesDuringTheJobEndCleanly) {
  enum class Change { kGrow, kShrink, kDeleteOutputFolder };
  for (const Change change : {Change::kGrow, Change::kShrink, Change::kDeleteOutputFolder}) {
    SCOPED_TRACE(static_cast<int>(change));
    TempDir in;
    TempDir outRoot;
    const fs::path out = outRoot.path() / "out";
    fs::create_directory(out);
    const fs::path wav = in.path() / "moving.wav";
    CopyInto(LongWav(120), wav);
    const std::string original = ReadFile(wav);
    const TrimResult run = RunGuarded(Cut(wav, out, 1.0, 119.0, true), [&] {
      // Act once the job has written something.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      std::error_code ec;
      while (std::chrono::steady_clock::now() < deadline && FilesIn(out).empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (change == Change::kGrow) {
        std::FILE* f = std::fopen(wav.c_str(), "ab");
        const std::string more(1 << 20, '\x11');
        std::fwrite(more.data(), 1, more.size(), f);
        std::fclose(f);
      } else if (change == Change::kShrink) {
        truncate(wav.c_str(), static_cast<off_t>(original.size() / 3));
      } else {
        fs::remove_all(out, ec);
      }
    });
    ASSERT_NE(run.status, -2) << "hung";
    EXPECT_LT(run.status, 128) << run.err;
    if (run.status == 0) {
      EXPECT_GT(DecodedSeconds(run.lastLine()), 0.5) << run.out;
    } else {
      EXPECT_EQ(run.status, 1);
      EXPECT_FALSE(run.err.empty());
      EXPECT_EQ(run.out, "");
    }
  }
}

}  // namespace
}  // namespace quandle::test
