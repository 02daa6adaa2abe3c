// ProbeBatch: the probes a main window has asked of its worker for the files being opened,
// dropped or listed, and not yet taken. Several are asked ahead so that a batch of results
// arrives together and the join list takes them in one layout; results come back in the order
// asked, numbered by the worker. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/media_probe.h"

namespace quandle {

// One file as a probe worker found it.
struct ProbedFile {
  uint64_t request = 0;  // the number the worker gave the probe
  std::string path;
  MediaProbeResult probe;
  uint64_t bytes = 0;    // size when probed (taken on the worker, so the window never stats it)
};

class ProbeBatch {
 public:
  // Probes asked ahead of the results: enough that a large drop is listed in batches (one list
  // layout per batch, not per file), few enough that a refused file or Remove All wastes little.
  static constexpr uint64_t kAhead = 64;

  bool Idle() const { return last_ == 0; }
  // True while another probe may be asked.
  bool Room() const { return Idle() || last_ - oldest_ + 1 < kAhead; }
  // Records the probe the worker numbered `request`.
  void Asked(uint64_t request) {
    if (Idle()) oldest_ = request;
    last_ = request;
  }
  // Takes the result numbered `request`: false for one nobody waits for any more (asked before
  // a Clear), which the window drops.
  bool Take(uint64_t request) {
    if (Idle() || request < oldest_ || request > last_) return false;
    if (request == last_) {
      last_ = 0;
    } else {
      oldest_ = request + 1;
    }
    return true;
  }
  // Forgets every outstanding probe; their results will be dropped.
  void Clear() { last_ = 0; }

 private:
  uint64_t oldest_ = 0;  // oldest probe not yet taken
  uint64_t last_ = 0;    // newest probe asked; 0: none outstanding
};

}  // namespace quandle
