// Scratch files of one fuzzing process: the mutated bytes under a name the engine reads, and the
// output paths a cut writes. Everything lives in one private folder made on first use and
// removed when the process ends normally.
//
// Used on the fuzzer's one thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quandle::fuzz {

// Writes `size` bytes to <scratch>/<name> (replacing an earlier input of that name) and returns
// its path; aborts when the folder or the file cannot be written, since no run would mean
// anything then.
std::string WriteInput(const std::string& name, const uint8_t* data, size_t size);

// A path <scratch>/<name> for an output that does not exist (an earlier one is removed first:
// the engine never overwrites a file, and each run starts clean).
std::string FreshOutput(const std::string& name);

// Quiets FFmpeg's log: a mutated file makes every demuxer and decoder complain, and the
// messages would hide what the fuzzer reports.
void QuietFfmpegLog();

}  // namespace quandle::fuzz
