#include "tests/engine/copy_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/ffmpeg_ptr.h"
#include "tests/engine/video_fixtures.h"

namespace quandle::test {

namespace {

// Sound stored ahead of the first picture: under the mov demuxer's 1 s window, so it reads
// the file in storage order.
constexpr double kSoundAheadSeconds = 0.9;

// Copies every packet of `from` into a new `to` (same container family), the sound of the first
// kSoundAheadSeconds first, the rest in reading order. False on any failure.
bool WriteSoundAhead(const std::string& from, const std::string& to) {
  ff::InputFormatPtr input;
  AVFormatContext* opened = nullptr;
  if (avformat_open_input(&opened, from.c_str(), nullptr, nullptr) < 0) return false;
  input.reset(opened);
  if (avformat_find_stream_info(input.get(), nullptr) < 0) return false;

  AVFormatContext* raw = nullptr;
  if (avformat_alloc_output_context2(&raw, nullptr, "mp4", to.c_str()) < 0) return false;
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> output(raw, [](AVFormatContext* c) {
    if (c->pb) avio_closep(&c->pb);
    avformat_free_context(c);
  });
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    AVStream* out = avformat_new_stream(output.get(), nullptr);
    if (!out || avcodec_parameters_copy(out->codecpar, input->streams[i]->codecpar) < 0) return false;
    out->codecpar->codec_tag = 0;
    out->time_base = input->streams[i]->time_base;
  }
  if (avio_open(&output->pb, to.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  if (avformat_write_header(output.get(), nullptr) < 0) return false;

  std::vector<ff::PacketPtr> ahead, rest;
  for (;;) {
    ff::PacketPtr packet(av_packet_alloc());
    if (!packet || av_read_frame(input.get(), packet.get()) < 0) break;
    const AVStream* in = input->streams[packet->stream_index];
    const bool sound = in->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    const bool early = packet->dts != AV_NOPTS_VALUE && packet->dts * av_q2d(in->time_base) < kSoundAheadSeconds;
    (sound && early ? ahead : rest).push_back(std::move(packet));
  }
  for (auto* list : {&ahead, &rest}) {
    for (ff::PacketPtr& packet : *list) {
      const AVRational from_tb = input->streams[packet->stream_index]->time_base;
      av_packet_rescale_ts(packet.get(), from_tb, output->streams[packet->stream_index]->time_base);
      packet->pos = -1;
      // Not interleaved: the muxer stores the packets in the order given.
      if (av_write_frame(output.get(), packet.get()) < 0) return false;
    }
  }
  return av_write_trailer(output.get()) >= 0;
}

}  // namespace

std::string AudioAheadMp4() {
  static const std::string path = [] {
    const std::string source = H264AacBFrames();
    const std::string made = (std::filesystem::path(source).parent_path() / "v-sound-ahead.mp4").string();
    if (!WriteSoundAhead(source, made)) {
      ADD_FAILURE() << "could not write " << made;
      return std::string();
    }
    return made;
  }();
  return path;
}

}  // namespace quandle::test
