/*
 * Reads compressed picture streams without decoding them: it parses and rewrites avcC and hvcC
 * records, splits packets into NAL units and decides whether a key packet starts a closed group of
 * pictures for H.264, HEVC, VP8 and VP9, reads MPEG-1/2 start codes, and reads the quantiser of a
 * VP8 frame or an HEVC IDR slice. BitReader strips emulation-prevention bytes and reads
 * fixed-width and Exp-Golomb fields. ReadHevcSps and ReadHevcPps use it to collect only the fields
 * that HevcIdrQuantiser needs to walk an IDR slice header up to its QP. SplitNals chooses between
 * Annex B and length-prefixed splitting for the key-packet checks, and BoolDecoder reads the VP8
 * header for ReadVp8Frame. The functions share no state, and the views they return point into the
 * caller's bytes.
 */
#include "engine/exact_cut_stream.h"

#include <algorithm>
#include <cmath>

namespace quandle::exact {

namespace {

// Bits of an H.264 or HEVC RBSP: the NAL unit's payload with its emulation-prevention bytes
// removed.
class BitReader {
 public:
  // `headerBytes`: the NAL header's size (H.264 1, HEVC 2).
  explicit BitReader(std::string_view nal, size_t headerBytes = 1) {
    // Skips the NAL header; 00 00 03 loses its 03.
    int zeros = 0;
    // Starts after the NAL header. After two zeros a 03 byte is dropped and the zero count resets,
    // so 00 00 03 01 becomes 00 00 01 and 00 00 03 00 00 03 loses both 03 bytes.
    for (size_t i = headerBytes; i < nal.size(); ++i) {
      const auto byte = static_cast<uint8_t>(nal[i]);
      if (zeros >= 2 && byte == 3) {
        zeros = 0;
        continue;
      }
      zeros = byte == 0 ? zeros + 1 : 0;
      bytes_.push_back(byte);
    }
  }

  // Reads `count` bits, most significant first, into a 32-bit value. When the data runs out it
  // returns false, and `value` keeps only the bits already read.
  bool Bits(int count, uint32_t& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
      if (position_ >= bytes_.size() * 8) return false;
      const uint8_t byte = bytes_[position_ / 8];
      value = (value << 1) | ((byte >> (7 - position_ % 8)) & 1);
      ++position_;
    }
    return true;
  }

  // ue(v); false past the end or for a code longer than 31 bits.
  bool Golomb(uint32_t& value) {
    // Counts leading zeros, then reads that many more bits. For 00101: zeros = 2, rest = 01, value
    // = (1 << 2) - 1 + 1 = 4.
    int zeros = 0;
    uint32_t bit = 0;
    while (Bits(1, bit) && bit == 0) {
      if (++zeros > 31) return false;
    }
    // Reached with bit 0 when the read failed. Bits clears its output first, so an empty reader
    // ends here.
    if (bit != 1) return false;
    uint32_t rest = 0;
    if (!Bits(zeros, rest)) return false;
    value = (1u << zeros) - 1 + rest;
    return true;
  }

  // se(v).
  bool SignedGolomb(int32_t& value) {
    uint32_t code = 0;
    if (!Golomb(code)) return false;
    // Odd codes are positive and even codes negative: 1 → 1, 2 → -1, 3 → 2, 4 → -2.
    value = (code & 1) ? static_cast<int32_t>((code + 1) / 2) : -static_cast<int32_t>(code / 2);
    return true;
  }

  bool Skip(int count) {
    uint32_t ignored = 0;
    // Reads in chunks of at most 16 bits to stay within Bits' 32-bit result. A count of zero or
    // less reads nothing and succeeds.
    for (; count > 0; count -= 16) {
      if (!Bits(std::min(count, 16), ignored)) return false;
    }
    return true;
  }

  bool Flag(bool& value) {
    uint32_t bit = 0;
    if (!Bits(1, bit)) return false;
    value = bit != 0;
    return true;
  }

 private:
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
};

// Uses a one-byte NAL header, so it reads H.264 units only. Returns -1 for another type, for a
// short unit, or for an id above `most`.
int ReadId(std::string_view nal, int type, int skipBits, uint32_t most) {
  if (NalType(nal) != type) return -1;
  BitReader bits(nal);
  uint32_t id = 0;
  if (!bits.Skip(skipBits) || !bits.Golomb(id) || id > most) return -1;
  return static_cast<int>(id);
}

uint32_t BigEndian(const uint8_t* p, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
  return value;
}

void PutBigEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// What an IDR slice header needs of an HEVC SPS (up to sample_adaptive_offset_enabled_flag).
struct HevcSps {
  // seq_parameter_set_id, 0-15 when read.
  int id = -1;
  // chroma_format_idc (0-3). The default 1 is replaced on every successful read.
  int chromaFormat = 1;
  bool separateColourPlanes = false;
  bool sampleAdaptiveOffset = false;
};

// profile_tier_level() with its general profile, for `subLayers` sub-layers beyond the first.
bool SkipProfileTierLevel(BitReader& bits, int subLayers) {
  if (!bits.Skip(88 + 8)) return false;  // general profile (88 bits), general_level_idc
  // All the present flags come before any sub-layer's data, so they are stored first and used in a
  // second pass.
  std::vector<bool> profilePresent(subLayers), levelPresent(subLayers);
  for (int i = 0; i < subLayers; ++i) {
    bool profile = false, level = false;
    if (!bits.Flag(profile) || !bits.Flag(level)) return false;
    profilePresent[i] = profile;
    levelPresent[i] = level;
  }
  // Two reserved bits for each of the unused slots up to eight. With one sub-layer beyond the
  // first, that is 2 × 7 = 14 bits.
  if (subLayers > 0 && !bits.Skip(2 * (8 - subLayers))) return false;
  for (int i = 0; i < subLayers; ++i) {
    if (profilePresent[i] && !bits.Skip(88)) return false;
    if (levelPresent[i] && !bits.Skip(8)) return false;
  }
  return true;
}

bool SkipGolombs(BitReader& bits, int count) {
  uint32_t ignored = 0;
  for (int i = 0; i < count; ++i) {
    if (!bits.Golomb(ignored)) return false;
  }
  return true;
}

bool SkipScalingListData(BitReader& bits) {
  for (int sizeId = 0; sizeId < 4; ++sizeId) {
    // For the largest size (32×32) only matrices 0 and 3 are coded.
    for (int matrixId = 0; matrixId < 6; matrixId += sizeId == 3 ? 3 : 1) {
      bool listGiven = false;  // scaling_list_pred_mode_flag
      if (!bits.Flag(listGiven)) return false;
      // pred_mode_flag 0: the list is copied from another matrix, so only the delta is coded.
      if (!listGiven) {
        if (!SkipGolombs(bits, 1)) return false;  // scaling_list_pred_matrix_id_delta
        continue;
      }
      // 16 coefficients for 4×4 and 64 for every larger size. 1 << (4 + 2·sizeId) is capped at 64.
      const int coefficients = std::min(64, 1 << (4 + (sizeId << 1)));
      int32_t ignored = 0;
      // Only 16×16 and 32×32 lists carry a DC coefficient.
      if (sizeId > 1 && !bits.SignedGolomb(ignored)) return false;  // scaling_list_dc_coef_minus8
      for (int i = 0; i < coefficients; ++i) {
        if (!bits.SignedGolomb(ignored)) return false;
      }
    }
  }
  return true;
}

std::optional<HevcSps> ReadHevcSps(std::string_view nal) {
  BitReader bits(nal, 2);
  uint32_t value = 0;
  // The 4-bit VPS id is read into `value` and then overwritten. `subLayers` is
  // sps_max_sub_layers_minus1, 0-7.
  if (!bits.Bits(4, value) || !bits.Bits(3, value)) return std::nullopt;  // VPS id, max sub-layers - 1
  const int subLayers = static_cast<int>(value);
  HevcSps sps;
  uint32_t id = 0, chroma = 0;
  // The single skipped bit is sps_temporal_id_nesting_flag.
  if (!bits.Skip(1) || !SkipProfileTierLevel(bits, subLayers) || !bits.Golomb(id) || id > 15 || !bits.Golomb(chroma) ||
      chroma > 3) {
    return std::nullopt;
  }
  sps.id = static_cast<int>(id);
  sps.chromaFormat = static_cast<int>(chroma);
  if (chroma == 3 && !bits.Flag(sps.separateColourPlanes)) return std::nullopt;
  bool conformanceWindow = false;
  if (!SkipGolombs(bits, 2) || !bits.Flag(conformanceWindow)) return std::nullopt;  // width, height
  if (conformanceWindow && !SkipGolombs(bits, 4)) return std::nullopt;
  if (!SkipGolombs(bits, 3)) return std::nullopt;  // bit depths, log2_max_pic_order_cnt_lsb_minus4
  bool orderingForEachSubLayer = false;
  if (!bits.Flag(orderingForEachSubLayer)) return std::nullopt;
  // Three values per sub-layer (decoded picture buffer size, reorder count, latency), or one set
  // for all sub-layers.
  if (!SkipGolombs(bits, 3 * (orderingForEachSubLayer ? subLayers + 1 : 1))) return std::nullopt;
  if (!SkipGolombs(bits, 6)) return std::nullopt;  // coding and transform block sizes, hierarchy depths
  bool scalingLists = false;
  if (!bits.Flag(scalingLists)) return std::nullopt;
  if (scalingLists) {
    bool listsPresent = false;
    if (!bits.Flag(listsPresent)) return std::nullopt;
    if (listsPresent && !SkipScalingListData(bits)) return std::nullopt;
  }
  // Reading stops at the SAO flag, and nothing after it in the SPS is checked.
  if (!bits.Skip(1) || !bits.Flag(sps.sampleAdaptiveOffset)) return std::nullopt;  // amp_enabled_flag
  return sps;
}

// What an IDR slice header needs of an HEVC PPS.
struct HevcPps {
  // pps_pic_parameter_set_id, 0-63.
  int id = -1;
  int spsId = -1;
  bool dependentSlices = false;
  bool outputFlag = false;
  // num_extra_slice_header_bits (0-7): reserved bits each slice header carries before slice_type.
  int extraSliceHeaderBits = 0;
  int initQp = 26;
};

std::optional<HevcPps> ReadHevcPps(std::string_view nal) {
  BitReader bits(nal, 2);
  HevcPps pps;
  uint32_t id = 0, spsId = 0, extra = 0;
  int32_t initQpMinus26 = 0;
  // Field order: ids, dependent_slice_segments_enabled_flag, output_flag_present_flag, the
  // extra-bit count, two flags, the two default reference counts, then init_qp_minus26. Nothing
  // later is read.
  if (!bits.Golomb(id) || id > 63 || !bits.Golomb(spsId) || spsId > 15 || !bits.Flag(pps.dependentSlices) ||
      !bits.Flag(pps.outputFlag) || !bits.Bits(3, extra) || !bits.Skip(2) ||  // sign data hiding, cabac_init_present
      !SkipGolombs(bits, 2) || !bits.SignedGolomb(initQpMinus26)) {
    return std::nullopt;
  }
  pps.id = static_cast<int>(id);
  pps.spsId = static_cast<int>(spsId);
  pps.extraSliceHeaderBits = static_cast<int>(extra);
  // For example, init_qp_minus26 = -4 gives 22.
  pps.initQp = 26 + initQpMinus26;
  return pps;
}

// The boolean entropy decoder of VP8 frame headers: each bit coded with a probability (of 256) of
// being 0; literals are bits at even odds, most significant first.
class BoolDecoder {
 public:
  // value_ holds a 16-bit window of the data, and range_ starts at 255.
  BoolDecoder(const uint8_t* data, size_t size) : at_(data), end_(data + size) {
    value_ = Next() << 8;
    value_ |= Next();
  }

  int Bool(uint32_t probability) {
    // The split scales range_ by the probability of a 0. With range 255 and probability 128: 1 +
    // (254 × 128 >> 8) = 128. A window of at least 128 << 8 decodes a 1 and leaves range 127.
    const uint32_t split = 1 + (((range_ - 1) * probability) >> 8);
    const uint32_t scaledSplit = split << 8;
    int bit = 0;
    if (value_ >= scaledSplit) {
      bit = 1;
      range_ -= split;
      value_ -= scaledSplit;
    } else {
      range_ = split;
    }
    // Doubles range_ until it is at least 128. Every eighth shift moves a new byte into the
    // window's low bits.
    while (range_ < 128) {
      value_ <<= 1;
      range_ <<= 1;
      if (++shifted_ == 8) {
        shifted_ = 0;
        value_ |= Next();
      }
    }
    return bit;
  }

  uint32_t Literal(int bits) {
    uint32_t value = 0;
    while (bits-- > 0) value = (value << 1) | static_cast<uint32_t>(Bool(128));
    return value;
  }
  bool Flag() { return Bool(128) != 0; }
  // Skips a flag and, when it is set, `bits` more (a value, with a sign bit when `sign`).
  void SkipOptional(int bits, bool sign) {
    if (Flag()) Literal(bits + (sign ? 1 : 0));
  }
  bool overran() const { return overran_; }

 private:
  // Past the end it returns zeros and records the overrun, so a caller checks overran() once at
  // the end.
  uint32_t Next() {
    if (at_ < end_) return *at_++;
    overran_ = true;
    return 0;
  }
  const uint8_t* at_;
  const uint8_t* end_;
  uint32_t value_ = 0;
  uint32_t range_ = 255;
  // The number of shifts since the last byte was loaded.
  int shifted_ = 0;
  bool overran_ = false;
};

// The two HEVC NAL types that this code treats as IDR slices.
constexpr int kHevcIdrWithLeading = 19;
constexpr int kHevcIdrAlone = 20;

}  // namespace

// Layout: version 1, profile, compatibility, level, then the length size minus one in the low two
// bits (0xFF gives 4). A three-byte length size is rejected.
std::optional<AvcConfig> ParseAvcConfig(const uint8_t* data, int size) {
  if (data == nullptr || size < 7 || data[0] != 1) return std::nullopt;
  AvcConfig config;
  config.profile = data[1];
  config.compatibility = data[2];
  config.level = data[3];
  config.nalLengthSize = (data[4] & 3) + 1;
  if (config.nalLengthSize == 3) return std::nullopt;
  int at = 5;
  auto readSets = [&](int count, std::vector<std::string>& into) {
    for (int i = 0; i < count; ++i) {
      if (at + 2 > size) return false;
      const int length = static_cast<int>(BigEndian(data + at, 2));
      at += 2;
      if (length == 0 || at + length > size) return false;
      into.emplace_back(reinterpret_cast<const char*>(data + at), static_cast<size_t>(length));
      at += length;
    }
    return true;
  };
  // The SPS count is in the low five bits. A zero-length or overrunning parameter set makes the
  // whole record unreadable.
  if (!readSets(data[at++] & 0x1F, config.sps)) return std::nullopt;
  // A byte must remain for the PPS count.
  if (at >= size) return std::nullopt;
  if (!readSets(data[at++], config.pps)) return std::nullopt;
  // Whatever follows the PPS list is kept byte for byte.
  config.extension.assign(reinterpret_cast<const char*>(data + at), static_cast<size_t>(size - at));
  return config;
}

std::string WriteAvcConfig(const AvcConfig& config) {
  std::string out;
  out.push_back(1);
  out.push_back(static_cast<char>(config.profile));
  out.push_back(static_cast<char>(config.compatibility));
  out.push_back(static_cast<char>(config.level));
  // The reserved high bits are written as ones. Each set's length is written in two bytes.
  out.push_back(static_cast<char>(0xFC | (config.nalLengthSize - 1)));
  out.push_back(static_cast<char>(0xE0 | (config.sps.size() & 0x1F)));
  for (const std::string& sps : config.sps) {
    PutBigEndian(out, static_cast<uint32_t>(sps.size()), 2);
    out += sps;
  }
  out.push_back(static_cast<char>(config.pps.size() & 0xFF));
  for (const std::string& pps : config.pps) {
    PutBigEndian(out, static_cast<uint32_t>(pps.size()), 2);
    out += pps;
  }
  out += config.extension;
  return out;
}

// The SPS id follows profile_idc, the constraint flags and level_idc (24 bits).
int SpsId(std::string_view nal) { return ReadId(nal, kNalSps, 24, 31); }
// The PPS id is its first field, so nothing is skipped.
int PpsId(std::string_view nal) { return ReadId(nal, kNalPps, 0, 255); }

// Bytes before the first 00 00 01 are dropped, and data with no start code yields no units. Each
// unit ends at the next start code, less its trailing zeros: 00 00 00 01 67 AA 00 00 01 68 BB
// gives 67 AA and 68 BB.
std::vector<std::string_view> SplitAnnexB(const uint8_t* data, int size) {
  std::vector<std::string_view> nals;
  const char* bytes = reinterpret_cast<const char*>(data);
  int start = -1;
  int i = 0;
  while (i + 2 < size) {
    if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
      if (start >= 0) {
        int end = i;
        while (end > start && data[end - 1] == 0) --end;  // a four-byte start code's zero, trailing zeros
        if (end > start) nals.emplace_back(bytes + start, static_cast<size_t>(end - start));
      }
      i += 3;
      start = i;
    } else {
      ++i;
    }
  }
  // The last unit runs to the end of the data, and its trailing zeros are kept.
  if (start >= 0 && start < size) nals.emplace_back(bytes + start, static_cast<size_t>(size - start));
  return nals;
}

std::optional<std::vector<std::string_view>> SplitLengthPrefixed(const uint8_t* data, int size, int lengthSize) {
  std::vector<std::string_view> nals;
  int at = 0;
  while (at < size) {
    if (at + lengthSize > size) return std::nullopt;
    // The length is held as int64, so a four-byte length above the int range is compared with the
    // remaining bytes without wrapping. Zero-length units are skipped.
    const auto length = static_cast<int64_t>(BigEndian(data + at, lengthSize));
    at += lengthSize;
    if (length > size - at) return std::nullopt;
    if (length > 0) nals.emplace_back(reinterpret_cast<const char*>(data + at), static_cast<size_t>(length));
    at += static_cast<int>(length);
  }
  return nals;
}

// The inverse of SplitLengthPrefixed: each unit follows its size written big-endian in
// `lengthSize` bytes.
std::string LengthPrefixed(const std::vector<std::string_view>& nals, int lengthSize) {
  std::string out;
  for (std::string_view nal : nals) {
    PutBigEndian(out, static_cast<uint32_t>(nal.size()), lengthSize);
    out.append(nal.data(), nal.size());
  }
  return out;
}

namespace {

// The NAL units of a packet: Annex B when `lengthSize` is 0, else length-prefixed.
std::optional<std::vector<std::string_view>> SplitNals(const uint8_t* data, int size, int lengthSize) {
  if (lengthSize == 0) return SplitAnnexB(data, size);
  return SplitLengthPrefixed(data, size, lengthSize);
}

}  // namespace

// The first slice decides. Types 5 give Closed and types 1-4 give Open, while SEI, parameter sets
// and other units are passed over. With no slice, or when the packet cannot be split, the result
// is Unreadable.
KeyStart H264KeyStart(const uint8_t* data, int size, int lengthSize) {
  const auto nals = SplitNals(data, size, lengthSize);
  if (!nals) return KeyStart::Unreadable;
  for (std::string_view nal : *nals) {
    const int type = NalType(nal);
    if (type == 5) return KeyStart::Closed;  // IDR slice
    if (type >= 1 && type <= 4) return KeyStart::Open;  // a key picture that is not an IDR picture
  }
  return KeyStart::Unreadable;
}

// Reads only the first byte. 0x80 is profile 0 with show_existing_frame 0 and frame_type 0, so
// Closed. 0x84 sets frame_type, so Open. In profile 3 (0xB0) each field sits one bit lower.
KeyStart Vp9KeyStart(const uint8_t* data, int size) {
  if (data == nullptr || size < 1) return KeyStart::Unreadable;
  // frame_marker (2 bits, binary 10), the profile's low and high bits, a reserved bit in profile
  // 3, show_existing_frame, frame_type (0: a key frame).
  const uint8_t byte = data[0];
  if ((byte >> 6) != 2) return KeyStart::Unreadable;
  const int profile = ((byte >> 5) & 1) | (((byte >> 4) & 1) << 1);
  int bit = profile == 3 ? 2 : 3;  // of show_existing_frame, counted from the byte's low end
  if ((byte >> bit) & 1) return KeyStart::Open;  // shows an earlier frame again
  --bit;
  return ((byte >> bit) & 1) == 0 ? KeyStart::Closed : KeyStart::Open;
}

Vp8Frame ReadVp8Frame(const uint8_t* data, int size) {
  Vp8Frame frame;
  if (data == nullptr || size < 3) return frame;
  // The frame tag: key frame (0), version (3 bits), shown (1 bit), the first partition's size.
  const uint32_t tag = data[0] | (data[1] << 8) | (data[2] << 16);
  frame.key = (tag & 1) == 0;
  const int partitionSize = static_cast<int>(tag >> 5);
  int start = 3;
  if (frame.key) {
    // A start code and the frame's size (two 16-bit fields).
    if (size < 10 || data[3] != 0x9D || data[4] != 0x01 || data[5] != 0x2A) return frame;
    start = 10;
  }
  // The bool decoder gets no more than the first partition, and never more than the packet holds.
  BoolDecoder header(data + start, static_cast<size_t>(std::min(partitionSize, size - start)));
  if (frame.key) header.Literal(2);  // colour space, clamping
  if (header.Flag()) {               // segmentation
    const bool newMap = header.Flag();
    const bool newFeatures = header.Flag();
    // Either part that is not sent new is taken from earlier frames.
    frame.keepsSegmentation = !newMap || !newFeatures;
    if (newFeatures) {
      header.Literal(1);  // absolute values or changes
      for (int i = 0; i < 4; ++i) header.SkipOptional(7, true);  // quantisers
      for (int i = 0; i < 4; ++i) header.SkipOptional(6, true);  // loop filter levels
    }
    if (newMap) {
      for (int i = 0; i < 3; ++i) header.SkipOptional(8, false);  // the map's probabilities
    }
  }
  header.Literal(1 + 6 + 3);  // filter type, level, sharpness
  // The update flag is read only when loop-filter adjustments are enabled.
  if (header.Flag() && header.Flag()) {  // loop filter changes by reference and mode, updated
    for (int i = 0; i < 8; ++i) header.SkipOptional(6, true);
  }
  header.Literal(2);  // partitions
  frame.quantiserIndex = static_cast<int>(header.Literal(7));
  // A header that needed bytes past its partition reads as unreadable, even though a quantiser
  // index is set.
  frame.readable = !header.overran();
  return frame;
}

KeyStart Vp8KeyStart(const uint8_t* data, int size) {
  const Vp8Frame frame = ReadVp8Frame(data, size);
  if (!frame.readable) return KeyStart::Unreadable;
  // For example, a key frame whose segmentation sends a new map but no new features gives Open.
  return frame.key && !frame.keepsSegmentation ? KeyStart::Closed : KeyStart::Open;
}

// Scans start codes in order, noting sequence and GOP headers, and stops at the first picture
// header. A GOP header too near the end to hold its flags is ignored.
Mpeg12Picture ReadMpeg12Picture(const uint8_t* data, int size) {
  Mpeg12Picture picture;
  for (int i = 0; i + 5 < size; ++i) {
    if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1) continue;
    const uint8_t code = data[i + 3];
    if (code == 0xB3) {
      picture.sequenceHeader = true;
    } else if (code == 0xB8 && i + 7 < size) {
      // 25 bits of time code, then closed_gop and broken_link.
      picture.gopHeader = true;
      // Bytes i+4 to i+6 hold 24 bits of the time code, and the top bit of i+7 is its 25th.
      // closed_gop and broken_link are the next two bits.
      picture.closedGop = (data[i + 7] >> 6) & 1;
      picture.brokenLink = (data[i + 7] >> 5) & 1;
    } else if (code == 0x00) {
      // 10 bits of temporal reference, then picture_coding_type (1 = I).
      picture.picture = true;
      // Eight bits from byte i+4 and the top two of i+5. The coding type is the next three bits.
      picture.temporalReference = (data[i + 4] << 2) | (data[i + 5] >> 6);
      picture.intra = ((data[i + 5] >> 3) & 7) == 1;
      return picture;
    }
    // Together with the loop's increment, this skips the four bytes of the start code just read.
    i += 3;
  }
  return picture;
}

// The 22 fixed bytes are kept as they are. The length size is in the low two bits of byte 21. Each
// array gives a completeness bit, a type in six bits, a 16-bit count and 16-bit-length units.
// Bytes after the last array are ignored.
std::optional<HevcConfig> ParseHevcConfig(const uint8_t* data, int size) {
  constexpr int kHeaderBytes = 22;
  if (data == nullptr || size < kHeaderBytes + 1 || data[0] != 1) return std::nullopt;
  HevcConfig config;
  config.header.assign(reinterpret_cast<const char*>(data), kHeaderBytes);
  config.nalLengthSize = (data[21] & 3) + 1;
  if (config.nalLengthSize == 3) return std::nullopt;
  int at = kHeaderBytes;
  const int arrays = data[at++];
  for (int a = 0; a < arrays; ++a) {
    if (at + 3 > size) return std::nullopt;
    HevcConfig::Array array;
    array.complete = data[at] & 0x80;
    array.type = data[at] & 0x3F;
    const int count = static_cast<int>(BigEndian(data + at + 1, 2));
    at += 3;
    for (int i = 0; i < count; ++i) {
      if (at + 2 > size) return std::nullopt;
      const int length = static_cast<int>(BigEndian(data + at, 2));
      at += 2;
      if (length == 0 || at + length > size) return std::nullopt;
      array.nals.emplace_back(reinterpret_cast<const char*>(data + at), static_cast<size_t>(length));
      at += length;
    }
    config.arrays.push_back(std::move(array));
  }
  return config;
}

std::string WriteHevcConfig(const HevcConfig& config) {
  // nalLengthSize is not written here: the length size is whatever byte 21 of `header` holds.
  std::string out = config.header;
  out.push_back(static_cast<char>(config.arrays.size() & 0xFF));
  for (const HevcConfig::Array& array : config.arrays) {
    out.push_back(static_cast<char>((array.complete ? 0x80 : 0) | (array.type & 0x3F)));
    PutBigEndian(out, static_cast<uint32_t>(array.nals.size()), 2);
    for (const std::string& nal : array.nals) {
      PutBigEndian(out, static_cast<uint32_t>(nal.size()), 2);
      out += nal;
    }
  }
  return out;
}

// Types 19 and 20 give Closed, and any other picture type below 32 gives Open. Parameter sets, SEI
// and AUD units (32 and up) are passed over.
KeyStart HevcKeyStart(const uint8_t* data, int size, int lengthSize) {
  const auto nals = SplitNals(data, size, lengthSize);
  if (!nals) return KeyStart::Unreadable;
  for (std::string_view nal : *nals) {
    const int type = HevcNalType(nal);
    if (type == kHevcIdrWithLeading || type == kHevcIdrAlone) return KeyStart::Closed;
    if (type >= 0 && type < kHevcNalVps) return KeyStart::Open;  // another picture: BLA, CRA or none at all
  }
  return KeyStart::Unreadable;
}

// Reads the first IDR slice's header: first_slice_segment_in_pic_flag,
// no_output_of_prior_pics_flag, slice_pic_parameter_set_id, the extra bits, slice_type, the
// optional output flag and colour plane, and the SAO flags. For intra slices slice_qp_delta comes
// next. With init QP 26 and delta -4 the result is 22.
double HevcIdrQuantiser(const std::vector<std::string_view>& nals, const std::vector<std::string_view>& parameterSets) {
  std::string_view slice;
  for (std::string_view nal : nals) {
    const int type = HevcNalType(nal);
    if (type == kHevcIdrWithLeading || type == kHevcIdrAlone) {
      slice = nal;
      break;
    }
  }
  if (slice.empty()) return NAN;
  BitReader bits(slice, 2);
  bool firstSlice = false;
  uint32_t ppsId = 0;
  // Only a picture's first segment is accepted, since later segments also carry a slice address
  // and possibly dependent_slice_segment_flag.
  if (!bits.Flag(firstSlice) || !firstSlice || !bits.Skip(1) || !bits.Golomb(ppsId)) return NAN;
  // The packet's own parameter sets come after those given, and replace them.
  std::optional<HevcPps> pps;
  std::optional<HevcSps> sps;
  auto find = [&](const std::vector<std::string_view>& sets) {
    for (std::string_view nal : sets) {
      if (HevcNalType(nal) != kHevcNalPps) continue;
      // A later match overwrites an earlier one, so within each list the last PPS with the id
      // wins.
      if (auto read = ReadHevcPps(nal); read && read->id == static_cast<int>(ppsId)) pps = read;
    }
  };
  find(parameterSets);
  find(nals);
  if (!pps) return NAN;
  // The SPS is found only after the PPS, because the PPS names it. The same order applies, so the
  // packet's own sets win.
  for (const auto* sets : {&parameterSets, &nals}) {
    for (std::string_view nal : *sets) {
      if (HevcNalType(nal) != kHevcNalSps) continue;
      if (auto read = ReadHevcSps(nal); read && read->id == pps->spsId) sps = read;
    }
  }
  if (!sps) return NAN;
  uint32_t sliceType = 0;
  if (!bits.Skip(pps->extraSliceHeaderBits) || !bits.Golomb(sliceType)) return NAN;
  if (pps->outputFlag && !bits.Skip(1)) return NAN;
  if (sps->separateColourPlanes && !bits.Skip(2)) return NAN;
  // An IDR picture has no picture order count nor reference picture set in its header.
  if (sps->sampleAdaptiveOffset) {
    // The chroma SAO flag is absent for monochrome pictures and for separately coded colour
    // planes.
    const bool chroma = sps->chromaFormat != 0 && !sps->separateColourPlanes;
    if (!bits.Skip(chroma ? 2 : 1)) return NAN;
  }
  constexpr uint32_t kIntraSlice = 2;
  if (sliceType != kIntraSlice) return NAN;  // P and B slices carry more before their QP
  int32_t qpDelta = 0;
  if (!bits.SignedGolomb(qpDelta)) return NAN;
  return pps->initQp + qpDelta;
}

}  // namespace quandle::exact
