#include "engine/exact_cut_stream.h"

namespace quandle::exact {

namespace {

// Bits of an H.264 RBSP: the NAL unit's payload with its emulation-prevention bytes removed.
class BitReader {
 public:
  explicit BitReader(std::string_view nal) {
    // Skips the one-byte NAL header; 00 00 03 loses its 03.
    int zeros = 0;
    for (size_t i = 1; i < nal.size(); ++i) {
      const auto byte = static_cast<uint8_t>(nal[i]);
      if (zeros >= 2 && byte == 3) {
        zeros = 0;
        continue;
      }
      zeros = byte == 0 ? zeros + 1 : 0;
      bytes_.push_back(byte);
    }
  }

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
    int zeros = 0;
    uint32_t bit = 0;
    while (Bits(1, bit) && bit == 0) {
      if (++zeros > 31) return false;
    }
    if (bit != 1) return false;
    uint32_t rest = 0;
    if (!Bits(zeros, rest)) return false;
    value = (1u << zeros) - 1 + rest;
    return true;
  }

 private:
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
};

int ReadId(std::string_view nal, int type, int skipBits, uint32_t most) {
  if (NalType(nal) != type) return -1;
  BitReader bits(nal);
  uint32_t skipped = 0, id = 0;
  for (int left = skipBits; left > 0; left -= 16) {
    if (!bits.Bits(left < 16 ? left : 16, skipped)) return -1;
  }
  if (!bits.Golomb(id) || id > most) return -1;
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

}  // namespace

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
  if (!readSets(data[at++] & 0x1F, config.sps)) return std::nullopt;
  if (at >= size) return std::nullopt;
  if (!readSets(data[at++], config.pps)) return std::nullopt;
  config.extension.assign(reinterpret_cast<const char*>(data + at), static_cast<size_t>(size - at));
  return config;
}

std::string WriteAvcConfig(const AvcConfig& config) {
  std::string out;
  out.push_back(1);
  out.push_back(static_cast<char>(config.profile));
  out.push_back(static_cast<char>(config.compatibility));
  out.push_back(static_cast<char>(config.level));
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
int PpsId(std::string_view nal) { return ReadId(nal, kNalPps, 0, 255); }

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
  if (start >= 0 && start < size) nals.emplace_back(bytes + start, static_cast<size_t>(size - start));
  return nals;
}

std::optional<std::vector<std::string_view>> SplitLengthPrefixed(const uint8_t* data, int size, int lengthSize) {
  std::vector<std::string_view> nals;
  int at = 0;
  while (at < size) {
    if (at + lengthSize > size) return std::nullopt;
    const auto length = static_cast<int64_t>(BigEndian(data + at, lengthSize));
    at += lengthSize;
    if (length > size - at) return std::nullopt;
    if (length > 0) nals.emplace_back(reinterpret_cast<const char*>(data + at), static_cast<size_t>(length));
    at += static_cast<int>(length);
  }
  return nals;
}

std::string LengthPrefixed(const std::vector<std::string_view>& nals, int lengthSize) {
  std::string out;
  for (std::string_view nal : nals) {
    PutBigEndian(out, static_cast<uint32_t>(nal.size()), lengthSize);
    out.append(nal.data(), nal.size());
  }
  return out;
}

KeyStart H264KeyStart(const uint8_t* data, int size, int lengthSize) {
  std::vector<std::string_view> nals;
  if (lengthSize == 0) {
    nals = SplitAnnexB(data, size);
  } else if (auto split = SplitLengthPrefixed(data, size, lengthSize)) {
    nals = std::move(*split);
  } else {
    return KeyStart::Unreadable;
  }
  for (std::string_view nal : nals) {
    const int type = NalType(nal);
    if (type == 5) return KeyStart::Closed;  // IDR slice
    if (type >= 1 && type <= 4) return KeyStart::Open;  // a key picture that is not an IDR picture
  }
  return KeyStart::Unreadable;
}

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
      picture.closedGop = (data[i + 7] >> 6) & 1;
      picture.brokenLink = (data[i + 7] >> 5) & 1;
    } else if (code == 0x00) {
      // 10 bits of temporal reference, then picture_coding_type (1 = I).
      picture.picture = true;
      picture.temporalReference = (data[i + 4] << 2) | (data[i + 5] >> 6);
      picture.intra = ((data[i + 5] >> 3) & 7) == 1;
      return picture;
    }
    i += 3;
  }
  return picture;
}

}  // namespace quandle::exact
