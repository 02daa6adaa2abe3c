// ScanPeaks: decodes the first sound stream of a file once, from start to end, into a PeakTable.
//
// The calling thread reads the file's packets in order (so every packet keeps the timestamp a
// player reading the file from its start gives it) and deals them out in stretches to decoder
// threads, which decode the stretches side by side over the machine's cores. Each stretch is
// decoded after a few packets of the one before it, whose sound is thrown away: they fill the
// decoder's memory of what came before (an MP3's bit reservoir, the overlap of AAC's windows), so
// a stretch's first samples come out as they would in one long decode. Stretches are small at the
// start of the file, so its first columns are ready within a few milliseconds, and grow after.
// The peaks fill the table from left to right as stretches end; a packet that does not decode
// leaves its buckets empty (a gap), never ends the scan.
//
// Threads: runs on the caller's thread and starts and joins its decoder threads before it returns.
// `tableReady` runs on the caller's thread once, before the first peak is stored; `stored` runs
// on a decoder thread after each stretch was stored. `stop` is read before every packet and ends
// the open and any read under way; after it is set the scan returns within a packet's decode.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "waveform/peak_table.h"

namespace quandle::waveform {

enum class ScanEnd {
  Complete,   // every packet was read; the table is marked complete with the decoded length
  Cancelled,  // `stop` was set; the table holds what was stored so far
  Failed,     // the file did not open or has no sound stream (no table was made), or a read failed
};

struct ScanResult {
  ScanEnd end = ScanEnd::Failed;
  int error = 0;  // FFmpeg's code when Failed
};

struct ScanOptions {
  // Decoder threads; 0: one per core, at least two, at most four.
  int decoders = 0;
};

ScanResult ScanPeaks(const std::string& path, const std::atomic<bool>& stop,
                     const std::function<void(std::shared_ptr<PeakTable>)>& tableReady,
                     const std::function<void()>& stored, const ScanOptions& options = {});

}  // namespace quandle::waveform
