// quandle-fuzz-seeds <folder>: copies the engine tests' media fixtures (made by ffmpeg through
// the tests' fixture generator) into <folder> as the fuzzers' seed corpus, one file per fixture,
// named after it. Small files only: every mutation of a seed is probed and cut once.
// Exit status 0 when every fixture was made and copied.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/engine_fixtures.h"
#include "tests/engine/video_fixtures.h"

namespace fs = std::filesystem;
using namespace quandle::test;

// Seeds larger than this are left out, bytes: a larger file makes each fuzzing run slower
// without reaching other code.
constexpr std::uintmax_t kMaxSeedBytes = 256 * 1024;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quandle-fuzz-seeds <folder>\n");
    return 2;
  }
  const fs::path folder = argv[1];
  fs::create_directories(folder);
  const std::vector<std::function<std::string()>> fixtures = {
      TaggedMp3,    PngCoverMp3,  MjpegCoverMp3, AacM4a,     AdtsAsMp3,    FlacAsMp3,
      WavAsMp3,     OggVorbis,    MonoMp3,       VideoMp4,   CorruptMp3,   TruncatedMp3,
      TruncatedM4a, H264AacBFrames, Mpeg4Mp3Avi, StartTimeTs, PcmMp4,      TwoAudioMp4};
  int failures = 0;
  for (const auto& make : fixtures) {
    const std::string path = make();
    std::error_code error;
    if (path.empty() || !fs::is_regular_file(path, error)) {
      ++failures;
      continue;
    }
    if (fs::file_size(path, error) > kMaxSeedBytes) {
      std::printf("skipped (too large): %s\n", fs::path(path).filename().c_str());
      continue;
    }
    fs::copy_file(path, folder / fs::path(path).filename(), fs::copy_options::overwrite_existing, error);
    if (error) {
      std::fprintf(stderr, "cannot copy %s: %s\n", path.c_str(), error.message().c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
