/*
 * Runs two background threads that share one mutex and one condition variable. The window's calls
 * (Open, Cancel, Close, RequestStretch) put pending work under the lock and wake both threads. The
 * scan thread turns a Job into a peak table, from the cache or a fresh scan, and the stretch
 * thread decodes sample stretches; each works unlocked and writes into snapshot_ only if its job
 * number is still current. Every change ends in Notify, which fires at most once until Take
 * re-arms it.
 */
#include "waveform/waveform_worker.h"

#include "waveform/peak_cache.h"

namespace quandle::waveform {

WaveformWorker::WaveformWorker(std::string cacheFolder, std::function<void()> notify, ScanOptions scanOptions)
    : cacheFolder_(std::move(cacheFolder)), notify_(std::move(notify)), scanOptions_(scanOptions),
      scanThread_([this] { RunScans(); }), stretchThread_([this] { RunStretches(); }) {}

WaveformWorker::~WaveformWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    // Setting the stop flag lets a running scan return early, so the join below does not wait for
    // the whole file.
    if (current_.stop) current_.stop->store(true);
  }
  // notify_all is needed because both threads wait on the same wake_.
  wake_.notify_all();
  scanThread_.join();
  stretchThread_.join();
}

uint64_t WaveformWorker::Open(const std::string& path) {
  // No lock is needed since jobCount_ is only touched here; the first Open gives 1, which keeps 0
  // free to mean no job.
  const uint64_t number = ++jobCount_;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Each job gets its own flag, so stopping the old scan never stops the new one.
    if (current_.stop) current_.stop->store(true);
    current_ = Job{number, path, std::make_shared<std::atomic<bool>>(false)};
    // A scan the thread has not yet taken is replaced and never runs.
    pendingScan_ = current_;
    pendingStretch_.reset();
    // Moving snapshot_.job now makes Publish and the stretch thread drop late results of the old
    // job.
    snapshot_ = Snapshot{number, State::Computing, false, nullptr, nullptr};
  }
  wake_.notify_all();
  return number;
}

void WaveformWorker::Cancel() {
  bool changed = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Nothing to stop when there is no file or the job already ended.
    if (!current_.stop || snapshot_.state != State::Computing) return;
    current_.stop->store(true);
    if (pendingScan_ && pendingScan_->number == current_.number) {
      // Not begun: it ends here. A scan under way reports its own end.
      pendingScan_.reset();
      snapshot_.state = State::Cancelled;
      changed = true;
    }
  }
  if (changed) Notify();
}

void WaveformWorker::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (current_.stop) current_.stop->store(true);
  // Job number 0 makes RequestStretch refuse, and snapshot job 0 makes Publish ignore the stopped
  // scan.
  current_ = Job{};
  pendingScan_.reset();
  pendingStretch_.reset();
  snapshot_ = Snapshot{};
}

void WaveformWorker::RequestStretch(int64_t from, int64_t to) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (current_.number == 0) return;
    pendingStretch_ = StretchRequest{current_.number, current_.path, from, to};
  }
  wake_.notify_all();
}

WaveformWorker::Snapshot WaveformWorker::Take() {
  // Re-armed before reading: news stored after this point call `notify` again.
  notified_.store(false);
  std::lock_guard<std::mutex> lock(mutex_);
  return snapshot_;
}

void WaveformWorker::Notify() {
  // For example, three Publishes before one Take give a single notify_ call.
  if (!notified_.exchange(true)) notify_();
}

void WaveformWorker::Publish(uint64_t job, State state, std::shared_ptr<const PeakTable> table, bool fromCache) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (snapshot_.job != job) return;
    snapshot_.state = state;
    snapshot_.table = std::move(table);
    snapshot_.fromCache = fromCache;
  }
  Notify();
}

void WaveformWorker::RunScans() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // The predicate covers spurious wakeups and work queued before the thread began waiting.
    wake_.wait(lock, [this] { return quit_ || pendingScan_.has_value(); });
    if (quit_) return;
    const Job job = std::move(*pendingScan_);
    pendingScan_.reset();
    lock.unlock();
    Scan(job);
    lock.lock();
  }
}

void WaveformWorker::Scan(const Job& job) {
  const std::optional<FileIdentity> identity = IdentityOf(job.path);
  if (identity) {
    if (std::shared_ptr<PeakTable> cached = LoadCachedPeaks(cacheFolder_, *identity)) {
      Publish(job.number, State::Complete, std::move(cached), true);
      return;
    }
  }
  std::shared_ptr<PeakTable> table;
  const ScanResult result = ScanPeaks(
      job.path, *job.stop,
      [&](std::shared_ptr<PeakTable> made) {
        // A copy is kept because `made` is moved into Publish, and the table is needed for the
        // cache and the final Publish.
        table = made;
        Publish(job.number, State::Computing, std::move(made), false);
      },
      [this] { Notify(); }, scanOptions_);
  const State state = result.end == ScanEnd::Complete    ? State::Complete
                      : result.end == ScanEnd::Cancelled ? State::Cancelled
                                                         : State::Failed;
  // Only a file that did not change while it was read is kept; kept before the end is told, so
  // whoever opens the file next finds it.
  if (state == State::Complete && identity && IdentityOf(job.path) == identity) {
    // The identity is read before and after the scan, so a file changed meanwhile compares unequal
    // and is not cached.
    StoreCachedPeaks(cacheFolder_, *identity, *table);
  }
  Publish(job.number, state, table, false);
}

void WaveformWorker::RunStretches() {
  // Sharing quit_ lets the destructor interrupt a long read.
  StretchReader reader(quit_);
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return quit_ || pendingStretch_.has_value(); });
    if (quit_) return;
    const StretchRequest request = std::move(*pendingStretch_);
    pendingStretch_.reset();
    lock.unlock();
    auto stretch = std::make_shared<SampleStretch>();
    const int ret = reader.Read(request.path, request.from, request.to, stretch.get());
    lock.lock();
    if (ret < 0 || snapshot_.job != request.job) continue;
    snapshot_.stretch = std::move(stretch);
    // notify_ runs without the mutex held; the lock is retaken because the wait needs it.
    lock.unlock();
    Notify();
    lock.lock();
  }
}

}  // namespace quandle::waveform
