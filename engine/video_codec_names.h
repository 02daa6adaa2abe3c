// The encoder names the video program's settings and `quandle-trim` use, and the FFmpeg codec
// each one selects. Pure lookups; any thread.
#pragma once

#include <cstdint>

extern "C" {
#include <libavcodec/codec_id.h>
}

#include <optional>
#include <string>
#include <string_view>

namespace quandle::video {

// "MPEG4", "H.264", "H.263", "DivX", "FLV", "WMV1", "WMV2", "MPEG1VIDEO", "MPEG2VIDEO", in any
// letter case; nothing for other names.
std::optional<AVCodecID> VideoCodecByName(std::string_view name);
// "AAC", "AC3", "MP3", "MP2", "VORBIS", "WMA7", "WMA8", in any letter case.
std::optional<AVCodecID> AudioCodecByName(std::string_view name);
// The name above for a codec, for messages; FFmpeg's codec name for any other.
std::string CodecDisplayName(AVCodecID id);
// The container a re-encoded video gets, for two names above: ".mp4" when MP4 carries both codecs
// (H.264, MPEG4, MPEG2VIDEO, MPEG1VIDEO with AAC, AC3, MP3, MP2, VORBIS), ".mkv" for the others.
const char* VideoOutputExtension(std::string_view videoCodec, std::string_view audioCodec);

// Every name, comma separated, for usage texts.
std::string VideoCodecNameList();
std::string AudioCodecNameList();

}  // namespace quandle::video
