#include "runner/Networking/NetFraming.h"

#include <cstring>

uint32_t Net_ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void Net_WriteU32(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  p[2] = static_cast<uint8_t>(value >> 16);
  p[3] = static_cast<uint8_t>(value >> 24);
}

void Net_WritePacketHeader(uint8_t* out, uint32_t length) {
  Net_WriteU32(out, kNet_PacketMagic);
  Net_WriteU32(out + 4, static_cast<uint32_t>(kNet_PacketHeaderSize));
  Net_WriteU32(out + 8, length);
}

bool Net_HasPacketHeader(const uint8_t* data, int32_t length) {
  return length >= kNet_PacketHeaderSize && Net_ReadU32(data) == kNet_PacketMagic &&
         Net_ReadU32(data + 4) == static_cast<uint32_t>(kNet_PacketHeaderSize);
}

bool Net_HasDebugHeader(const uint8_t* data, int32_t length) {
  return length >= 12 && Net_ReadU32(data) == kNet_DebugMagic &&
         Net_ReadU32(data + 4) == static_cast<uint32_t>(kNet_DebugHeaderSize);
}

namespace {

// True when the first `length` (< 12) bytes agree with the start of a header of either kind.
bool CouldBeHeader(const uint8_t* data, int32_t length) {
  uint8_t engine[8], debug[8];
  Net_WriteU32(engine, kNet_PacketMagic);
  Net_WriteU32(engine + 4, static_cast<uint32_t>(kNet_PacketHeaderSize));
  Net_WriteU32(debug, kNet_DebugMagic);
  Net_WriteU32(debug + 4, static_cast<uint32_t>(kNet_DebugHeaderSize));
  const size_t n = static_cast<size_t>(length < 8 ? length : 8);
  return std::memcmp(data, engine, n) == 0 || std::memcmp(data, debug, n) == 0;
}

}  // namespace

NetSplitResult Net_SplitPackets(NetAccumulator* accumulator, const uint8_t* data, int32_t length,
                                NetPacketSink* sink, bool messageEnds) {
  if (length < 0) length = 0;
  std::vector<uint8_t> work;
  const uint8_t* buffer = data;
  int32_t size = length;
  if (!accumulator->bytes.empty()) {
    work.swap(accumulator->bytes);
    if (length > 0) work.insert(work.end(), data, data + length);
    buffer = work.data();
    size = static_cast<int32_t>(work.size());
  }
  accumulator->clear();
  int32_t pos = 0;
  while (pos < size) {
    const uint8_t* p = buffer + pos;
    const int32_t left = size - pos;
    if (left < kNet_PacketHeaderSize) {
      if (!messageEnds && CouldBeHeader(p, left)) {
        accumulator->bytes.assign(p, p + left);
      } else {
        sink->OnPacket(p, left);
      }
      return eNetSplit_Ok;
    }
    int64_t total = 0;
    if (Net_HasPacketHeader(p, left)) {
      total = int64_t{kNet_PacketHeaderSize} + Net_ReadU32(p + 8);
    } else if (Net_HasDebugHeader(p, left)) {
      total = Net_ReadU32(p + 8);
      if (total < kNet_DebugFrameMinimum) return eNetSplit_Malformed;
    } else {
      sink->OnPacket(p, left);
      return eNetSplit_Ok;
    }
    if (total > kNet_MaxPacket) return eNetSplit_Oversized;
    if (total > left) {
      accumulator->bytes.assign(p, p + left);
      return eNetSplit_Ok;
    }
    sink->OnPacket(p, static_cast<int32_t>(total));
    pos += static_cast<int32_t>(total);
  }
  return eNetSplit_Ok;
}
