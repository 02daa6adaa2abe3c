#include "engine/flac_frame.h"

#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/bswap.h>
#include <libavutil/crc.h>
}

namespace quandle::engine {

namespace {

constexpr int kFixedHeaderBytes = 4;  // sync and block strategy, block size and rate, channels and bits
constexpr int kCrc16Bytes = 2;
constexpr uint8_t kBlockSize8Bit = 6;    // block size code: 8-bit size follows the number
constexpr uint8_t kBlockSize16Bit = 7;   // 16-bit size follows
constexpr uint8_t kSampleRate8Bit = 12;  // sample rate code: 8-bit rate follows
constexpr uint8_t kSampleRate16BitA = 13;
constexpr uint8_t kSampleRate16BitB = 14;
constexpr int kLongestNumber = 7;  // bytes of a coded 36-bit sample number

// Length of the coded number starting with `first` (the UTF-8 scheme FLAC extends to 36 bits);
// 0 when `first` cannot start one.
int CodedNumberLength(uint8_t first) {
  if (first < 0x80) return 1;
  for (int length = 2; length <= kLongestNumber; ++length) {
    const uint8_t mask = static_cast<uint8_t>(0xFF << (7 - length));
    if ((first & mask) == static_cast<uint8_t>(mask << 1)) return length;
  }
  return 0;
}

std::vector<uint8_t> CodeNumber(uint64_t value) {
  if (value < 0x80) return {static_cast<uint8_t>(value)};
  int length = 2;
  while (length < kLongestNumber && value >= (uint64_t{1} << (5 * length + 1))) ++length;
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  for (int i = length - 1; i > 0; --i) {
    bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(0x80 | (value & 0x3F));
    value >>= 6;
  }
  const uint8_t prefix = length == kLongestNumber ? 0xFE : static_cast<uint8_t>(0xFF << (8 - length));
  bytes[0] = static_cast<uint8_t>(prefix | value);
  return bytes;
}

uint8_t Crc8(const uint8_t* data, size_t size) {
  return static_cast<uint8_t>(av_crc(av_crc_get_table(AV_CRC_8_ATM), 0, data, size));
}

uint16_t Crc16(const uint8_t* data, size_t size) {
  // FFmpeg's table runs on byte-swapped values; FLAC stores the CRC most significant byte first.
  return av_bswap16(static_cast<uint16_t>(av_crc(av_crc_get_table(AV_CRC_16_ANSI), 0, data, size)));
}

}  // namespace

bool RenumberFlacFrame(AVPacket* packet, uint64_t frameNumber, uint64_t sampleNumber) {
  const uint8_t* data = packet->data;
  const int size = packet->size;
  if (!data || size < kFixedHeaderBytes + 2 + kCrc16Bytes) return false;
  if (data[0] != 0xFF || (data[1] & 0xFE) != 0xF8) return false;
  const bool variable = data[1] & 1;
  const int numberLength = CodedNumberLength(data[kFixedHeaderBytes]);
  if (numberLength == 0) return false;
  const uint8_t blockCode = data[2] >> 4;
  const uint8_t rateCode = data[2] & 0x0F;
  const int extra = (blockCode == kBlockSize8Bit ? 1 : blockCode == kBlockSize16Bit ? 2 : 0) +
                    (rateCode == kSampleRate8Bit ? 1 : rateCode == kSampleRate16BitA || rateCode == kSampleRate16BitB ? 2 : 0);
  const int headerEnd = kFixedHeaderBytes + numberLength + extra;  // the CRC-8 byte
  if (headerEnd + 1 + kCrc16Bytes > size) return false;
  if (Crc8(data, static_cast<size_t>(headerEnd)) != data[headerEnd]) return false;
  const uint16_t stored = static_cast<uint16_t>(data[size - 2] << 8 | data[size - 1]);
  if (Crc16(data, static_cast<size_t>(size - kCrc16Bytes)) != stored) return false;

  const std::vector<uint8_t> number = CodeNumber(variable ? sampleNumber : frameNumber);
  const int newSize = size - numberLength + static_cast<int>(number.size());
  ff::PacketPtr renumbered(av_packet_alloc());
  if (!renumbered || av_new_packet(renumbered.get(), newSize) < 0) return false;
  uint8_t* out = renumbered->data;
  std::memcpy(out, data, kFixedHeaderBytes);
  std::memcpy(out + kFixedHeaderBytes, number.data(), number.size());
  const int newHeaderEnd = kFixedHeaderBytes + static_cast<int>(number.size()) + extra;
  std::memcpy(out + kFixedHeaderBytes + number.size(), data + kFixedHeaderBytes + numberLength,
              static_cast<size_t>(size - kFixedHeaderBytes - numberLength));
  out[newHeaderEnd] = Crc8(out, static_cast<size_t>(newHeaderEnd));
  const uint16_t crc = Crc16(out, static_cast<size_t>(newSize - kCrc16Bytes));
  out[newSize - 2] = static_cast<uint8_t>(crc >> 8);
  out[newSize - 1] = static_cast<uint8_t>(crc & 0xFF);

  // The new buffer replaces the old data; times, flags and side data stay.
  av_buffer_unref(&packet->buf);
  packet->buf = renumbered->buf;
  renumbered->buf = nullptr;
  packet->data = out;
  packet->size = newSize;
  return true;
}

}  // namespace quandle::engine
