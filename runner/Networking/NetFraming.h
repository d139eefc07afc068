#pragma once
// The engine's packet framing on byte streams: a 12-byte little-endian header (magic 0xDEADC0DE,
// header size 12, payload length) before each payload, and the debugger link's 44-byte header
// (magic 0xBE11C0DE, 44, total length). The splitter cuts a stream into packets whatever the
// boundaries of the reads that brought it; every length from the peer is bounded before use.
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint32_t kNet_PacketMagic = 0xDEADC0DEu;
constexpr int32_t kNet_PacketHeaderSize = 12;
constexpr uint32_t kNet_DebugMagic = 0xBE11C0DEu;
constexpr int32_t kNet_DebugHeaderSize = 44;
// The smallest total a debugger header may state: its own three words.
constexpr int32_t kNet_DebugFrameMinimum = 12;
// The largest packet (header included) or WebSocket message taken from a peer: a longer claim
// is refused rather than buffered.
constexpr int32_t kNet_MaxPacket = 16 * 1024 * 1024;
// An accumulator's area up to this size stays for the next packet; a larger one is given back
// once emptied, so that one large packet does not pin it for the rest of the connection.
constexpr size_t kNet_KeptCapacity = 64 * 1024;

uint32_t Net_ReadU32(const uint8_t* p);
void Net_WriteU32(uint8_t* p, uint32_t value);
// The 12-byte engine header for a payload of `length` bytes.
void Net_WritePacketHeader(uint8_t* out, uint32_t length);
// True when the bytes begin with a whole engine header (magic and header size 12).
bool Net_HasPacketHeader(const uint8_t* data, int32_t length);
bool Net_HasDebugHeader(const uint8_t* data, int32_t length);

// A partly received packet or frame kept until the rest arrives.
struct NetAccumulator {
  std::vector<uint8_t> bytes;
  int32_t length() const { return static_cast<int32_t>(bytes.size()); }
  void clear();
  // Drops the first n bytes, the rest moving to the front.
  void Consume(size_t n);
};

enum NetSplitResult : int32_t {
  eNetSplit_Ok = 0,
  eNetSplit_Oversized = 1,  // a header claimed more than kNet_MaxPacket bytes
  eNetSplit_Malformed = 2,  // a debugger header whose total is below its own header
};

// Receives each whole packet.
class NetPacketSink {
 public:
  virtual ~NetPacketSink() = default;
  virtual void OnPacket(const uint8_t* data, int32_t length) = 0;
};

// Joins the accumulator's left-over bytes with the new ones and hands every whole packet to the
// sink in order. An engine or debugger header makes a packet of its stated length (an
// incomplete one waits in the accumulator); any other start makes all remaining bytes one packet.
// A tail of 1 to 11 bytes that can still become a header waits as well, unless the bytes end a
// message (a WebSocket payload): then the tail is a packet. On an error the accumulator is emptied
// and the rest of the bytes is dropped.
NetSplitResult Net_SplitPackets(NetAccumulator* accumulator, const uint8_t* data, int32_t length,
                                NetPacketSink* sink, bool messageEnds = false);
