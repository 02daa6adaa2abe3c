/*
 * Maps the codec names of the settings to FFmpeg codec IDs through two fixed tables, one for video
 * and one for audio, matched without regard to letter case. The same tables give the usage lists
 * and the display names for messages. They also decide whether a re-encoded video gets an MP4 or a
 * Matroska container.
 */
#include "engine/video_codec_names.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cctype>
#include <span>

namespace quandle::video {

namespace {

struct NamedCodec {
  const char* name;
  AVCodecID id;
};

// Table order is the order of VideoCodecNameList; each ID appears once in the two tables, so
// CodecDisplayName finds a single name for it.
constexpr NamedCodec kVideo[] = {
    {"MPEG4", AV_CODEC_ID_MPEG4},       {"H.264", AV_CODEC_ID_H264},
    {"H.263", AV_CODEC_ID_H263},        {"DivX", AV_CODEC_ID_MSMPEG4V3},
    {"FLV", AV_CODEC_ID_FLV1},          {"WMV1", AV_CODEC_ID_WMV1},
    {"WMV2", AV_CODEC_ID_WMV2},         {"MPEG1VIDEO", AV_CODEC_ID_MPEG1VIDEO},
    {"MPEG2VIDEO", AV_CODEC_ID_MPEG2VIDEO},
};

constexpr NamedCodec kAudio[] = {
    {"AAC", AV_CODEC_ID_AAC},       {"AC3", AV_CODEC_ID_AC3},   {"MP3", AV_CODEC_ID_MP3},
    {"MP2", AV_CODEC_ID_MP2},       {"VORBIS", AV_CODEC_ID_VORBIS},
    {"WMA7", AV_CODEC_ID_WMAV1},    {"WMA8", AV_CODEC_ID_WMAV2},
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // Lengths are compared first, so std::equal never reads past the end of b; each char goes
  // through unsigned char because std::tolower of a negative char is undefined.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Linear scan that returns the first matching entry; an empty or unknown name gives nullopt.
std::optional<AVCodecID> Find(std::span<const NamedCodec> table, std::string_view name) {
  for (const NamedCodec& c : table) {
    if (SameIgnoringCase(c.name, name)) return c.id;
  }
  return std::nullopt;
}

std::string List(std::span<const NamedCodec> table) {
  std::string text;
  for (const NamedCodec& c : table) {
    // A separator goes before every entry but the first, giving "AAC, AC3, MP3" and so on.
    if (!text.empty()) text += ", ";
    text += c.name;
  }
  return text;
}

}  // namespace

std::optional<AVCodecID> VideoCodecByName(std::string_view name) { return Find(kVideo, name); }
std::optional<AVCodecID> AudioCodecByName(std::string_view name) { return Find(kAudio, name); }
std::string VideoCodecNameList() { return List(kVideo); }
std::string AudioCodecNameList() { return List(kAudio); }

const char* VideoOutputExtension(std::string_view videoCodec, std::string_view audioCodec) {
  // An unknown name becomes AV_CODEC_ID_NONE, which fails both tests below, so it always yields
  // ".mkv"; "H.264" with "WMA8" also gives ".mkv", since WMA8 is not among the MP4 sound codecs.
  const AVCodecID video = VideoCodecByName(videoCodec).value_or(AV_CODEC_ID_NONE);
  const AVCodecID audio = AudioCodecByName(audioCodec).value_or(AV_CODEC_ID_NONE);
  const bool mp4Video = video == AV_CODEC_ID_H264 || video == AV_CODEC_ID_MPEG4 ||
                        video == AV_CODEC_ID_MPEG2VIDEO || video == AV_CODEC_ID_MPEG1VIDEO;
  const bool mp4Audio = audio == AV_CODEC_ID_AAC || audio == AV_CODEC_ID_AC3 || audio == AV_CODEC_ID_MP3 ||
                        audio == AV_CODEC_ID_MP2 || audio == AV_CODEC_ID_VORBIS;
  return mp4Video && mp4Audio ? ".mp4" : ".mkv";
}

std::string CodecDisplayName(AVCodecID id) {
  // The video table is searched before the audio table.
  for (std::span<const NamedCodec> table : {std::span<const NamedCodec>(kVideo),
                                             std::span<const NamedCodec>(kAudio)}) {
    for (const NamedCodec& c : table) {
      if (c.id == id) return c.name;
    }
  }
  // Codecs in neither table fall back to FFmpeg's short codec name.
  return avcodec_get_name(id);
}

}  // namespace quandle::video
