#include <sys/stat.h>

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
  struct stat opened {};
  if (fileOpened_ && ::stat(path_.c_str(), &opened) == 0) {
    device_ = opened.st_dev;
    inode_ = opened.st_ino;
  }
  return result;
}

bool OutputFile::atPath() const {
  struct stat now {};
  return inode_ != 0 && ::stat(path_.c_str(), &now) == 0 && now.st_dev == device_ && now.st_ino == inode_;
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
  const bool hadFile = fileOpened_;
  int result = 0;
  if (headerWritten_ && !trailerWritten_) {
    trailerWritten_ = true;
    result = av_write_trailer(context_);
  }
  const int closed = close();
  if (result < 0) return result;
  if (closed < 0) return closed;
  // Removed or replaced while it was written (its folder deleted, say): the work is not there.
  if (hadFile && !atPath()) return AVERROR(ENOENT);
  return 0;
}

void OutputFile::discard() {
  const bool remove = fileOpened_ && fileWasNew_;
  close();
  // Only the file this object made; whatever took its name since is someone else's.
  if (!remove || !atPath()) return;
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
  return finish() >= 0;
}

int OutputFile::close() {
  if (!fileOpened_) return 0;
  fileOpened_ = false;
  return avio_closep(&context_->pb);
}

}  // namespace quandle
