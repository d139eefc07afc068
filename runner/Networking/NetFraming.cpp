/*
 * Cuts a byte stream into packets by reading the length in each header, and holds an incomplete
 * tail in the connection's NetAccumulator until the next call. Net_SplitPackets does the cutting
 * with the header tests and word readers here; whole packets go to the sink in stream order.
 * Packets delivered before an error stay delivered.
 */
#include "runner/Networking/NetFraming.h"

#include <cstddef>
#include <cstring>

// Built byte by byte, so it works at any alignment and on any host byte order: 0C 00 00 00 gives
// 12.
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

// Twelve bytes are enough to read the three words, although the header states a size of 44.
bool Net_HasDebugHeader(const uint8_t* data, int32_t length) {
  return length >= 12 && Net_ReadU32(data) == kNet_DebugMagic &&
         Net_ReadU32(data + 4) == static_cast<uint32_t>(kNet_DebugHeaderSize);
}

void NetAccumulator::clear() {
  if (bytes.capacity() > kNet_KeptCapacity) {
    // A plain clear would keep the capacity; swapping with an empty vector releases it.
    std::vector<uint8_t>().swap(bytes);
  } else {
    bytes.clear();
  }
}

void NetAccumulator::Consume(size_t n) {
  if (n >= bytes.size()) {
    clear();
  } else if (n > 0) {
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
  }
}

namespace {

// True when the first `length` (< 12) bytes agree with the start of a header of either kind.
bool CouldBeHeader(const uint8_t* data, int32_t length) {
  // Only the first 8 bytes are fixed; the length after them may be anything. DE C0 fits both
  // kinds, and a third byte of AD or 11 tells them apart.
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
  // Held bytes take the new ones where they lie, so a packet arriving in many reads is not copied
  // again on each; without held bytes the new ones are cut where they are.
  const bool held = !accumulator->bytes.empty();
  // Inserted before data() is taken below, as growing the vector may move its bytes.
  if (held && length > 0) accumulator->bytes.insert(accumulator->bytes.end(), data, data + length);
  const uint8_t* buffer = held ? accumulator->bytes.data() : data;
  const int32_t size = held ? accumulator->length() : length;
  // Keeps the bytes from `from` on for the next call (none when from is size).
  const auto keep = [&](int32_t from) {
    if (held) {
      accumulator->Consume(static_cast<size_t>(from));
    } else if (from < size) {
      accumulator->bytes.assign(buffer + from, buffer + size);
    }
  };
  int32_t pos = 0;
  while (pos < size) {
    const uint8_t* p = buffer + pos;
    const int32_t left = size - pos;
    if (left < kNet_PacketHeaderSize) {
      if (!messageEnds && CouldBeHeader(p, left)) {
        keep(pos);
      } else {
        sink->OnPacket(p, left);
        keep(size);
      }
      return eNetSplit_Ok;
    }
    int64_t total = 0;
    if (Net_HasPacketHeader(p, left)) {
      // Here the stated length excludes the header, while the debugger's total includes it. In 64
      // bits the sum cannot wrap.
      total = int64_t{kNet_PacketHeaderSize} + Net_ReadU32(p + 8);
    } else if (Net_HasDebugHeader(p, left)) {
      total = Net_ReadU32(p + 8);
      // Also ensures that pos moves on: a total of 0 would loop forever.
      if (total < kNet_DebugFrameMinimum) {
        accumulator->clear();
        return eNetSplit_Malformed;
      }
    } else {
      sink->OnPacket(p, left);
      keep(size);
      return eNetSplit_Ok;
    }
    // Tested before the wait for more bytes, or an oversized claim would be buffered first.
    if (total > kNet_MaxPacket) {
      accumulator->clear();
      return eNetSplit_Oversized;
    }
    if (total > left) {
      keep(pos);
      return eNetSplit_Ok;
    }
    // The pointer leads into the accumulator or the caller's data, so the sink must copy what it
    // keeps and leave the accumulator alone.
    sink->OnPacket(p, static_cast<int32_t>(total));
    pos += static_cast<int32_t>(total);
  }
  keep(size);
  return eNetSplit_Ok;
}
