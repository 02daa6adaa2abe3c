#include "engine/local_file.h"

namespace quandle {

std::string LocalFileUrl(const std::string& path) { return "file:" + path; }

int OpenLocalInput(const std::string& path, const AVInputFormat* demuxer, ff::InputFormatPtr& input) {
  ff::Dictionary options;
  av_dict_set(&options.value, "protocol_whitelist", "file", 0);
  AVFormatContext* raw = nullptr;
  const std::string url = LocalFileUrl(path);
  const int result = avformat_open_input(&raw, url.c_str(), demuxer, &options.value);
  if (result < 0) return result;  // FFmpeg frees the context on failure
  input.reset(raw);
  return result;
}

}  // namespace quandle
