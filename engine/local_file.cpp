#include "engine/local_file.h"

#include <sys/stat.h>

namespace quandle {

const char* NotRegularFileText(int code) {
  return code == kErrorNotRegularFile ? "not a regular file (a named pipe, socket, device or folder)" : nullptr;
}

namespace {

// FFmpeg's interrupt callback: non-zero ends the blocking call under way.
int StopRequested(void* opaque) {
  return static_cast<const std::atomic<bool>*>(opaque)->load(std::memory_order_relaxed) ? 1 : 0;
}

}  // namespace

std::string LocalFileUrl(const std::string& path) { return "file:" + path; }

int OpenLocalInput(const std::string& path, const AVInputFormat* demuxer, ff::InputFormatPtr& input,
                   const std::atomic<bool>* stop) {
  // stat() never blocks on a named pipe, where opening it would wait for a writer.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return kErrorNotRegularFile;
  ff::Dictionary options;
  av_dict_set(&options.value, "protocol_whitelist", "file", 0);
  AVFormatContext* raw = nullptr;
  if (stop != nullptr) {
    raw = avformat_alloc_context();
    if (raw == nullptr) return AVERROR(ENOMEM);
    raw->interrupt_callback.callback = StopRequested;
    raw->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(stop);
  }
  const std::string url = LocalFileUrl(path);
  const int result = avformat_open_input(&raw, url.c_str(), demuxer, &options.value);
  if (result < 0) return result;  // FFmpeg frees the context on failure
  input.reset(raw);
  return result;
}

}  // namespace quandle
