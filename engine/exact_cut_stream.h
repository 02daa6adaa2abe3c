// What the exact cut reads in a compressed picture stream without decoding it: the H.264
// parameter sets of an avcC record, the HEVC ones of an hvcC record and the NAL units of a
// packet, whether a key packet starts a closed group of pictures (an H.264 or HEVC IDR picture,
// an MPEG-1/2 I picture with its sequence header and a closed GOP, a VP8 or VP9 key frame), the
// quantiser of a VP8 frame, the quantiser of an HEVC IDR
// picture, and the avcC record that holds the source's parameter sets beside those of the
// re-encoded pictures. Pure functions on bytes; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quandle::exact {

// An H.264 decoder configuration record (ISO/IEC 14496-15 avcC), as MP4, MOV, Matroska and FLV
// keep it.
struct AvcConfig {
  int nalLengthSize = 4;  // bytes of each NAL unit's length in the samples (1, 2 or 4)
  uint8_t profile = 0;
  uint8_t compatibility = 0;
  uint8_t level = 0;
  std::vector<std::string> sps;  // NAL units, header byte included
  std::vector<std::string> pps;
  std::string extension;  // the bytes after the PPS list (high profiles: chroma format, bit depths)
};

// Nothing when `data` is not an avcC record (an Annex B extradata starts with a start code).
std::optional<AvcConfig> ParseAvcConfig(const uint8_t* data, int size);
std::string WriteAvcConfig(const AvcConfig& config);

// The id an SPS or PPS NAL unit declares (seq_parameter_set_id, pic_parameter_set_id); -1 when
// the unit is too short or of another type.
int SpsId(std::string_view nal);
int PpsId(std::string_view nal);

// The NAL units of Annex B data (start codes of three or four bytes).
std::vector<std::string_view> SplitAnnexB(const uint8_t* data, int size);
// The NAL units of length-prefixed data; nothing when a length runs past the end.
std::optional<std::vector<std::string_view>> SplitLengthPrefixed(const uint8_t* data, int size, int lengthSize);
// `nals` as length-prefixed data.
std::string LengthPrefixed(const std::vector<std::string_view>& nals, int lengthSize);

constexpr int kNalSps = 7;
constexpr int kNalPps = 8;
inline int NalType(std::string_view nal) { return nal.empty() ? -1 : static_cast<uint8_t>(nal[0]) & 0x1F; }

// How a key packet begins its pictures.
enum class KeyStart {
  Closed,     // decoding may start here: every picture from here on decodes as in the source
  Open,       // a key frame that refers past itself (H.264 recovery point, MPEG-2 open GOP)
  Unreadable  // the packet could not be read
};

// An H.264 key packet: Closed when its first picture is an IDR picture. `lengthSize` 0 for Annex
// B data.
KeyStart H264KeyStart(const uint8_t* data, int size, int lengthSize);

// A VP9 key packet (a frame, or a superframe of several): Closed when its first frame is a key
// frame, which every later frame's references start from.
KeyStart Vp9KeyStart(const uint8_t* data, int size);

// What a VP8 frame's header says, as far as the exact cut needs it.
struct Vp8Frame {
  bool readable = false;
  bool key = false;
  // Segmentation is on and the frame takes over parts of it from the frames before (its map or
  // its features): a key frame that does so does not start a closed group.
  bool keepsSegmentation = false;
  int quantiserIndex = -1;  // y_ac_qi, 0-127
};
Vp8Frame ReadVp8Frame(const uint8_t* data, int size);
// A VP8 key packet: Closed when it is a key frame that takes nothing from the frames before it.
KeyStart Vp8KeyStart(const uint8_t* data, int size);

// What an MPEG-1/2 video packet starts with.
struct Mpeg12Picture {
  bool sequenceHeader = false;  // a sequence header (the packet carries its own headers)
  bool gopHeader = false;
  bool closedGop = false;       // the GOP header says its B pictures refer to nothing before it
  bool brokenLink = false;
  bool picture = false;         // a picture header was found
  int temporalReference = 0;    // the picture's place in its group's presentation order
  bool intra = false;           // the first picture is an I picture
};
Mpeg12Picture ReadMpeg12Picture(const uint8_t* data, int size);

// An HEVC decoder configuration record (ISO/IEC 14496-15 hvcC), as MP4, MOV and Matroska keep it.
struct HevcConfig {
  int nalLengthSize = 4;  // bytes of each NAL unit's length in the samples (1, 2 or 4)
  std::string header;     // the record's fixed fields before its arrays (profile, level, formats)
  struct Array {
    bool complete = false;  // every NAL unit of the type is here and none is in the samples
    int type = 0;           // NAL unit type
    std::vector<std::string> nals;  // header bytes included
  };
  std::vector<Array> arrays;
};
// Nothing when `data` is not an hvcC record.
std::optional<HevcConfig> ParseHevcConfig(const uint8_t* data, int size);
std::string WriteHevcConfig(const HevcConfig& config);

constexpr int kHevcNalVps = 32;
constexpr int kHevcNalSps = 33;
constexpr int kHevcNalPps = 34;
constexpr int kHevcNalAud = 35;
inline int HevcNalType(std::string_view nal) { return nal.empty() ? -1 : (static_cast<uint8_t>(nal[0]) >> 1) & 0x3F; }

// An HEVC key packet: Closed when its first picture is an IDR picture; Open for the other key
// pictures (CRA, BLA: their leading pictures may refer to pictures before them).
KeyStart HevcKeyStart(const uint8_t* data, int size, int lengthSize);

// The quantiser (SliceQpY) the first slice of an HEVC IDR picture was coded with, read from the
// slice's header with the PPS and SPS it names among `parameterSets` (NAL units); NaN when the
// packet holds no IDR slice or a header cannot be read.
double HevcIdrQuantiser(const std::vector<std::string_view>& nals, const std::vector<std::string_view>& parameterSets);

}  // namespace quandle::exact
