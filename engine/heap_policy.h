// How the C library's heap serves the engine's large, growing blocks. Each program calls
// UseSteadyHeap once at the start of main(), before it starts any thread.
#pragma once

#include <cstddef>

namespace quandle {

// Blocks from this size up get mappings of their own. glibc otherwise raises its threshold each
// time such a block is freed (the probe's demuxer closing), after which the demuxer's and the
// muxer's sample tables, which double as a long file is read and written, are carved out of the
// heap, which fragments and never gives memory back: a packet copy of a 2-hour MP4 peaked at
// 140 MiB with the moving threshold and at 91 MiB with this one (a 1-minute file: 48 MiB either
// way), with no measurable change in time.
inline constexpr std::size_t kOwnMappingBytes = 256 * 1024;

// Fixes the threshold above (mallopt M_MMAP_THRESHOLD). Harmless where the C library has no
// such setting.
void UseSteadyHeap();

}  // namespace quandle
