// A program that the toolkit ends with exit() (the display went away) while a job runs: the exit
// handler the start-up registers stops the job as the Stop button does, so its file is finished
// and kept under its name, never left broken.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/startup/velmora_converter_app.h"
#include "engine/conversion_runner.h"
#include "engine/job_request.h"
#include "tests/engine/engine_fixtures.h"
#include "tests/support/content_check.h"
#include "tests/support/temp_dir.h"

namespace quandle::test {
namespace {

namespace fs = std::filesystem;

TEST(EndJobsAtExit, AnExitDuringAJobKeepsAFinishedPartialFile) {
  const std::string input = LongWav(120);
  TempDir dir;
  const std::string out = dir.file("long.mp3");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The program: a re-encoding cut running on its runner, then exit() as the toolkit does.
    ConversionJob job;
    JobRequest request;
    request.inputs = {{input, "", 1, 119}};
    request.outputPath = out;
    request.reencode = EncodeSettings{"MP3", 128000, 44100, 2};
    if (!FillJob(request, job).empty()) _exit(3);
    ConversionRunner runner(job);
    std::atexit(EndJobsAtExit);
    if (!runner.Start()) _exit(4);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (LargestFileIn(dir.path()) <= 50000 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  ASSERT_TRUE(fs::exists(out));
  EXPECT_EQ(FilesIn(dir.path()).size(), 1u);  // no temporary file
  EXPECT_GT(ProbeDuration(out), 1.0);
  EXPECT_LT(ProbeDuration(out), 118.0);
  EXPECT_EQ(DecodeErrorLines(out), 0);
}

}  // namespace
}  // namespace quandle::test
