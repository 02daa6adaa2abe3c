#include <filesystem>
#include <system_error>

#include "engine/engine_state.h"
#include "engine/local_file.h"

namespace quandle {

OutputFile::~OutputFile() {
  close();
  avformat_free_context(context_);
}

int OutputFile::create(const std::string& path, const std::string& muxer) {
  const AVOutputFormat* format = nullptr;
  if (!muxer.empty()) {
    format = av_guess_format(muxer.c_str(), nullptr, nullptr);
    if (!format) return AVERROR_MUXER_NOT_FOUND;
  }
  path_ = path;
  const std::string url = LocalFileUrl(path);
  return avformat_alloc_output_context2(&context_, format, nullptr, url.c_str());
}

int OutputFile::open() {
  if (context_->oformat->flags & AVFMT_NOFILE) return 0;
  std::error_code ec;
  fileWasNew_ = !std::filesystem::exists(std::filesystem::symlink_status(path_, ec));
  const std::string url = LocalFileUrl(path_);
  const int result = avio_open(&context_->pb, url.c_str(), AVIO_FLAG_WRITE);
  fileOpened_ = result >= 0;
  return result;
}

int OutputFile::writeHeader() {
  const int result = avformat_write_header(context_, nullptr);
  headerWritten_ = result >= 0;
  return result;
}

int OutputFile::writePacket(AVPacket* packet) {
  const int result = av_interleaved_write_frame(context_, packet);
  if (result >= 0) ++packetsWritten_;
  return result;
}

int OutputFile::finish() {
  int result = 0;
  if (headerWritten_ && !trailerWritten_) {
    trailerWritten_ = true;
    result = av_write_trailer(context_);
  }
  const int closed = close();
  return result < 0 ? result : closed;
}

void OutputFile::discard() {
  const bool remove = fileOpened_ && fileWasNew_;
  close();
  if (!remove) return;
  std::error_code ec;
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path_, ec))) {
    std::filesystem::remove(path_, ec);
  }
}

bool OutputFile::finishCancelled() {
  if (packetsWritten_ == 0) {
    discard();
    return false;
  }
  finish();
  return true;
}

int OutputFile::close() {
  if (!fileOpened_) return 0;
  fileOpened_ = false;
  return avio_closep(&context_->pb);
}

}  // namespace quandle
