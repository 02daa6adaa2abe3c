#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <random>
#include <system_error>

#include "engine/engine_state.h"
#include "engine/local_file.h"

namespace quandle {

namespace {

// The temporary file's name beside the final one: hidden, ".quandle-XXXXXX.part"
// (output_leftovers.h recognises it).
constexpr const char kTemporaryName[] = ".quandle-XXXXXX.part";
// Every this many packets the file is looked for at its path: a deleted output folder is noticed
// while the job runs, not after it.
constexpr int64_t kPacketsBetweenPathChecks = 64;

// Creates a new, empty file named like kTemporaryName in `folder` (O_EXCL: never one that
// exists) with the permissions the user's umask gives new files, as the final file should have;
// returns its descriptor and sets `path`, or an AVERROR.
int CreateTemporaryFile(const std::string& folder, std::string& path) {
  constexpr int kAttempts = 100;
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  const std::string name = kTemporaryName;
  const size_t letters = name.find('X');
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string candidate = name;
    for (size_t i = letters; i < letters + 6; ++i) candidate[i] = kLetters[random() % (sizeof kLetters - 1)];
    path = folder + "/" + candidate;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return AVERROR(errno);
  }
  return AVERROR(EEXIST);
}

// Renames `from` to `to` unless `to` exists: atomically where the file system can, else by a
// hard link, else (file systems without either, such as FAT) by a check and a rename.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return AVERROR(errno);
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  if (errno == EEXIST) return AVERROR(EEXIST);
  struct stat existing {};
  if (::lstat(to.c_str(), &existing) == 0) return AVERROR(EEXIST);
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : AVERROR(errno);
}

}  // namespace

OutputFile::~OutputFile() {
  close();
  if (!published_ && !tempPath_.empty() && at(tempPath_)) ::unlink(tempPath_.c_str());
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
  const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  std::string name;
  const int fd = CreateTemporaryFile((folder.empty() ? std::filesystem::path(".") : folder).string(), name);
  if (fd < 0) return fd;
  struct stat made {};
  ::fstat(fd, &made);
  ::close(fd);
  tempPath_ = name;
  device_ = made.st_dev;
  inode_ = made.st_ino;
  // The muxer sees the temporary file as its own (some reopen their file by name to finish it).
  const std::string url = LocalFileUrl(tempPath_);
  av_freep(&context_->url);
  context_->url = av_strdup(url.c_str());
  const int result = avio_open(&context_->pb, url.c_str(), AVIO_FLAG_WRITE);
  fileOpened_ = result >= 0;
  return result;
}

bool OutputFile::at(const std::string& path) const {
  struct stat now {};
  return inode_ != 0 && ::stat(path.c_str(), &now) == 0 && now.st_dev == device_ && now.st_ino == inode_;
}

int OutputFile::writeHeader() {
  const int result = avformat_write_header(context_, nullptr);
  headerWritten_ = result >= 0;
  extents_.assign(context_->nb_streams, engine::WrittenStream{});
  for (unsigned i = 0; i < context_->nb_streams; ++i) {
    extents_[i].index = static_cast<int>(i);
    extents_[i].audio = context_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    extents_[i].firstSeconds = NAN;
  }
  return result;
}

int OutputFile::writePacket(AVPacket* packet) {
  const int index = packet->stream_index;
  double pts = NAN, duration = 0;
  if (index >= 0 && index < static_cast<int>(context_->nb_streams) && packet->pts != AV_NOPTS_VALUE) {
    const AVRational timeBase = context_->streams[index]->time_base;
    pts = packet->pts * av_q2d(timeBase);
    duration = std::max<int64_t>(0, packet->duration) * av_q2d(timeBase);
  }
  const int result = av_interleaved_write_frame(context_, packet);
  if (result < 0) return result;
  ++packetsWritten_;
  if (!std::isnan(pts) && index < static_cast<int>(extents_.size())) {
    engine::WrittenStream& extent = extents_[static_cast<size_t>(index)];
    extent.firstSeconds = std::isnan(extent.firstSeconds) ? pts : std::min(extent.firstSeconds, pts);
    extent.endSeconds = std::max(extent.endSeconds, pts + duration);
    extent.packetSeconds = std::max(extent.packetSeconds, duration);
  }
  if (fileOpened_ && packetsWritten_ % kPacketsBetweenPathChecks == 0 && !at(tempPath_)) return AVERROR(ENOENT);
  return result;
}

std::vector<engine::WrittenStream> OutputFile::writtenStreams() const {
  std::vector<engine::WrittenStream> written;
  for (const engine::WrittenStream& extent : extents_) {
    if (!std::isnan(extent.firstSeconds)) written.push_back(extent);
  }
  return written;
}

int OutputFile::complete() {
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
  if (hadFile && !at(tempPath_)) return AVERROR(ENOENT);
  return 0;
}

int OutputFile::publish() {
  if (published_ || tempPath_.empty()) return 0;
  if (!at(tempPath_)) return AVERROR(ENOENT);
  const int renamed = RenameNoReplace(tempPath_, path_);
  if (renamed < 0) return renamed;
  published_ = true;
  return at(path_) ? 0 : AVERROR(ENOENT);
}

int OutputFile::finish() {
  const int completed = complete();
  if (completed < 0) return completed;
  return publish();
}

void OutputFile::discard() {
  close();
  // Only the file this object made; whatever took its name since is someone else's.
  if (published_ || tempPath_.empty() || !at(tempPath_)) return;
  ::unlink(tempPath_.c_str());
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
