/*
 * Fixes glibc's mmap threshold through mallopt where the C library has one.
 */
#include "engine/heap_policy.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace quandle {

void UseSteadyHeap() {
#ifdef M_MMAP_THRESHOLD
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingBytes));
#endif
}

}  // namespace quandle
