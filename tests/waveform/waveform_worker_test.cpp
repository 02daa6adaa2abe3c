// The waveform worker: a file met again unchanged comes from the cache, a changed one is scanned
// again; damaged entries and a cache folder that cannot be written cost only the cache; a cancel
// or a newer file stops a scan under way early; stretches are decoded on request.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>

#include "tests/support/temp_dir.h"
#include "tests/waveform/waveform_fixtures.h"
#include "waveform/peak_cache.h"
#include "waveform/waveform_worker.h"

namespace quandle::test {
namespace {

using waveform::Peak;
using waveform::WaveformWorker;
using State = WaveformWorker::State;
using Snapshot = WaveformWorker::Snapshot;

// A worker and a way to wait for its news.
class WorkerWatch {
 public:
  // The worker's news callback may come from its own threads. It bumps a counter under the mutex
  // and wakes every waiter; WaitFor only compares the counter, so several news between two looks
  // count as one change.
  explicit WorkerWatch(const std::string& cacheFolder)
      : worker(cacheFolder, [this] {
          {
            std::lock_guard<std::mutex> lock(mutex_);
            ++calls_;
          }
          news_.notify_all();
        }) {}

  // Takes snapshots as news come until `done` holds for one; returns it.
  Snapshot WaitFor(const std::function<bool(const Snapshot&)>& done) {
    for (;;) {
      int seen;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // The count is read before Take, so news that arrives between Take and the wait changes
        // calls_ and the wait returns at once instead of missing it.
        seen = calls_;
      }
      Snapshot snapshot = worker.Take();
      if (done(snapshot)) return snapshot;
      std::unique_lock<std::mutex> lock(mutex_);
      // The predicate filters spurious wakes; once woken, the loop takes a fresh snapshot, because
      // the news carries none.
      news_.wait(lock, [&] { return calls_ != seen; });
    }
  }
  Snapshot WaitForEnd() {
    // Returns the first snapshot whose state has left Computing, whatever state it ended in.
    return WaitFor([](const Snapshot& s) { return s.state != State::Computing; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable news_;
  int calls_ = 0;

 public:
  WaveformWorker worker;  // last: its threads stop first
};

// Every bucket of every channel, interleaved as Buckets returns them, so that two tables can be
// compared whole.
std::vector<Peak> AllBuckets(const Snapshot& s) { return s.table->Buckets(0, s.table->BucketCount()); }

void CopyFile(const std::string& from, const std::string& to) { WriteFile(to, ReadFile(from)); }

void SetModified(const std::string& path, time_t seconds) {
  // Sets both the access time and the modification time to `seconds` exactly, with zero
  // nanoseconds.
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(WaveformCache, AnUnchangedFileComesFromTheCacheAChangedOneIsScannedAgain) {
  TempDir dir;
  const std::string cache = dir.file("cache/quandle");
  const std::string song = dir.file("song.flac");
  const std::string mono = MakeMedia("tone-silence-click.flac", ToneSilenceClick() + Args{"-c:a", "flac"});
  const std::string stereo = MakeMedia("changing.flac", ChangingStereo() + Args{"-c:a", "flac"});
  CopyFile(mono, song);
  WorkerWatch watch(cache);

  watch.worker.Open(song);
  const Snapshot first = watch.WaitForEnd();
  ASSERT_EQ(first.state, State::Complete);
  EXPECT_FALSE(first.fromCache);
  // The first scan must already have written the entry at the path CacheEntryPath gives for `song`
  // under `cache`.
  EXPECT_TRUE(std::filesystem::is_regular_file(waveform::CacheEntryPath(cache, song)));

  watch.worker.Open(song);
  const Snapshot again = watch.WaitForEnd();
  ASSERT_EQ(again.state, State::Complete);
  EXPECT_TRUE(again.fromCache);
  EXPECT_EQ(again.table->LengthSamples(), first.table->LengthSamples());
  EXPECT_EQ(AllBuckets(again), AllBuckets(first));

  // Other content under the same name.
  CopyFile(stereo, song);
  watch.worker.Open(song);
  const Snapshot changed = watch.WaitForEnd();
  ASSERT_EQ(changed.state, State::Complete);
  EXPECT_FALSE(changed.fromCache);
  EXPECT_EQ(changed.table->Channels(), 2);
  EXPECT_EQ(changed.table->LengthSamples(), 6 * 44100);

  // The same bytes, touched: its time alone makes it another version.
  SetModified(song, 1000000000);
  watch.worker.Open(song);
  const Snapshot touched = watch.WaitForEnd();
  EXPECT_FALSE(touched.fromCache);
  // A second Open after the rescan must hit the cache, which shows the rescanned table was stored
  // again under the new time.
  watch.worker.Open(song);
  const Snapshot kept = watch.WaitForEnd();
  EXPECT_TRUE(kept.fromCache);
  EXPECT_EQ(AllBuckets(kept), AllBuckets(changed));
}

TEST(WaveformCache, ADamagedEntryIsScannedAgainAndReplaced) {
  TempDir dir;
  const std::string cache = dir.file("cache");
  const std::string song = MakeMedia("tone-silence-click.flac", ToneSilenceClick() + Args{"-c:a", "flac"});
  const std::string entry = waveform::CacheEntryPath(cache, song);
  WorkerWatch watch(cache);
  watch.worker.Open(song);
  const Snapshot scanned = watch.WaitForEnd();
  ASSERT_EQ(scanned.state, State::Complete);
  const std::string whole = ReadFile(entry);
  ASSERT_FALSE(whole.empty());

  std::string flipped = whole;
  // Flips bits of one byte near the end, leaving the size unchanged.
  flipped[flipped.size() - 10] ^= 0x55;
  // Four damages: the first half of the bytes, one changed byte, an empty file, and a file holding
  // only the line QPEAKS. Each must be rejected, rescanned to the same buckets, and replaced by an
  // entry equal to the first one.
  const std::string damages[] = {whole.substr(0, whole.size() / 2), flipped, "", "QPEAKS\n"};
  for (const std::string& damage : damages) {
    WriteFile(entry, damage);
    watch.worker.Open(song);
    const Snapshot s = watch.WaitForEnd();
    ASSERT_EQ(s.state, State::Complete);
    EXPECT_FALSE(s.fromCache) << "an entry of " << damage.size() << " bytes was taken";
    EXPECT_EQ(AllBuckets(s), AllBuckets(scanned));
    EXPECT_EQ(ReadFile(entry), whole) << "the entry is written again";
  }
}

TEST(WaveformCache, AFolderThatCannotBeWrittenOnlyCostsTheCache) {
  TempDir dir;
  WriteFile(dir.file("plain-file"), "x");
  const std::string song = MakeMedia("tone-silence-click.flac", ToneSilenceClick() + Args{"-c:a", "flac"});
  // A cache folder under a plain file cannot be created, and an empty path names no folder. In
  // both cases, both rounds must complete and never report a cache hit.
  for (const std::string& cache : {dir.file("plain-file/quandle"), std::string()}) {
    WorkerWatch watch(cache);
    for (int round = 0; round < 2; ++round) {
      watch.worker.Open(song);
      const Snapshot s = watch.WaitForEnd();
      EXPECT_EQ(s.state, State::Complete);
      EXPECT_FALSE(s.fromCache);
    }
  }
}

int64_t FilledBuckets(const Snapshot& s) {
  const std::vector<Peak> buckets = AllBuckets(s);
  int64_t filled = 0;
  // Steps by the channel count so each bucket is counted once, by its first channel.
  for (size_t i = 0; i < buckets.size(); i += s.table->Channels()) filled += buckets[i].Empty() ? 0 : 1;
  return filled;
}

TEST(WaveformWorker, ACancelStopsTheScanEarlyAndItCanStartAgain) {
  TempDir dir;
  const std::string cache = dir.file("cache");
  // Ten minutes: the whole scan takes far longer than handing a cancel over.
  const std::string longTone =
      MakeMedia("long-tone.flac", Args{"-f", "lavfi", "-i", "sine=f=440:d=600:r=44100", "-c:a", "flac"});
  WorkerWatch watch(cache);
  const uint64_t job = watch.worker.Open(longTone);
  // Waits until a table exists, so the cancel lands while the scan is under way.
  watch.WaitFor([](const Snapshot& s) { return s.table != nullptr; });
  watch.worker.Cancel();
  const Snapshot cancelled = watch.WaitForEnd();
  EXPECT_EQ(cancelled.job, job);
  ASSERT_EQ(cancelled.state, State::Cancelled);
  const int64_t buckets = cancelled.table->BucketCount();
  // Ten minutes at 441 samples a bucket give 60000 buckets; the cancelled table already has at
  // least that many, so it is sized for the whole file before it is filled.
  EXPECT_GE(buckets, 60000);
  // Fewer than half of the buckets filled means the scan stopped soon after the cancel.
  EXPECT_LT(FilledBuckets(cancelled), buckets / 2) << "the scan went on after the cancel";
  // A cancelled scan leaves no cache entry behind.
  EXPECT_FALSE(std::filesystem::exists(waveform::CacheEntryPath(cache, longTone)));

  // A newer file ends the scan of the one before as well.
  const std::string shortSong = MakeMedia("tone-silence-click.flac", ToneSilenceClick() + Args{"-c:a", "flac"});
  watch.worker.Open(longTone);
  // This Open comes before the long scan can finish. The final snapshot must belong to the newer
  // job, and the interrupted scan must not write an entry.
  const uint64_t newer = watch.worker.Open(shortSong);
  const Snapshot s = watch.WaitForEnd();
  EXPECT_EQ(s.job, newer);
  EXPECT_EQ(s.state, State::Complete);
  EXPECT_EQ(s.table->LengthSamples(), 3 * 44100);
  EXPECT_FALSE(std::filesystem::exists(waveform::CacheEntryPath(cache, longTone)));
}

TEST(WaveformWorker, DecodesStretchesOnRequestAndForgetsAClosedFile) {
  TempDir dir;
  const std::string song = MakeMedia("tone-silence-click.flac", ToneSilenceClick() + Args{"-c:a", "flac"});
  WorkerWatch watch(dir.file("cache"));
  // Before any Open there is nothing to decode, and the request must not disturb the Open that
  // follows.
  watch.worker.RequestStretch(0, 100);  // no file: nothing to do
  watch.worker.Open(song);
  watch.worker.RequestStretch(99000, 99400);
  // The stretch and the scan finish independently, so this waits until both have arrived.
  const Snapshot s = watch.WaitFor([](const Snapshot& s) { return s.stretch != nullptr && s.state == State::Complete; });
  EXPECT_EQ(s.stretch->first, 99000);
  ASSERT_EQ(s.stretch->Count(), 400);
  // Index 225 is sample 99225, the click's first sample; index 224 is the silence just before it.
  EXPECT_EQ(s.stretch->values[224], 0);
  EXPECT_EQ(s.stretch->values[225], 114);

  watch.worker.Close();
  // Take comes straight after Close, with no wait, so Close must already have reset the snapshot
  // to Idle with job 0 and no table or stretch.
  const Snapshot closed = watch.worker.Take();
  EXPECT_EQ(closed.job, 0u);
  EXPECT_EQ(closed.state, State::Idle);
  EXPECT_FALSE(closed.table);
  EXPECT_FALSE(closed.stretch);
}

}  // namespace
}  // namespace quandle::test
