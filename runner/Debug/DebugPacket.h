#pragma once
// The debugger link's byte encodings: a bounded reader over a received packet and the
// little-endian writes of a reply (numbers, counted texts, counted bytes, back-patched counts).
#include <cstdint>
#include <string>

class IBuffer;

// Reads a packet from the peer. Every read is checked against the packet's end: a read that does
// not fit gives 0 (or nothing) and marks the reader failed, and every later read fails as well.
class DebugPacketReader {
 public:
  DebugPacketReader(const uint8_t* data, int32_t length, int32_t position);
  uint8_t U8();
  uint32_t U32();
  int32_t S32() { return static_cast<int32_t>(U32()); }
  uint64_t U64();
  double F64();
  // A text: u32 length, then that many bytes (a trailing NUL inside them is dropped).
  bool Text(std::string* out);
  // n bytes in place.
  bool Bytes(int64_t n, const uint8_t** out);
  bool Failed() const { return failed_; }
  int32_t Position() const { return position_; }
  int32_t Remaining() const { return length_ - position_; }

 private:
  bool Take(int64_t n, const uint8_t** out);
  const uint8_t* data_;
  int32_t length_;
  int32_t position_;
  bool failed_ = false;
};

// The most bytes a reply may hold. A request that asks for more (many images or buffer pages in
// one packet) is refused instead of being built past it.
constexpr int32_t kDebugReplyLimit = 256 * 1024 * 1024;

// Reply writes at the buffer's position (growing it). A write that would pass the limit, or that
// the buffer cannot take, is dropped and marks the reply refused.
void DebugReply_U8(IBuffer* reply, uint8_t value);
void DebugReply_U16(IBuffer* reply, uint16_t value);
void DebugReply_U32(IBuffer* reply, uint32_t value);
inline void DebugReply_S32(IBuffer* reply, int32_t value) { DebugReply_U32(reply, static_cast<uint32_t>(value)); }
void DebugReply_F32(IBuffer* reply, float value);
void DebugReply_F64(IBuffer* reply, double value);
void DebugReply_U64(IBuffer* reply, uint64_t value);
void DebugReply_Raw(IBuffer* reply, const void* data, int32_t length);
// Rewinds the reply to empty and clears its refusal.
void DebugReply_Begin(IBuffer* reply);
// True when a write since DebugReply_Begin was dropped: the reply is incomplete and must not go out.
bool DebugReply_Refused(const IBuffer* reply);
// The reply's position.
int32_t DebugReply_Tell(IBuffer* reply);
// Writes a u32 at an earlier position and returns to the end.
void DebugReply_PatchU32(IBuffer* reply, int32_t at, uint32_t value);

// u32 length including the NUL, the bytes and the NUL; a null text goes out as "<null>".
void Buffer_WriteCountedString(IBuffer* reply, const char* text);
// u32 n, the n bytes, then zero bytes up to a multiple of 4.
void DebugGameData_WriteBytes(IBuffer* reply, const uint8_t* bytes, int32_t length);

// The per-global-slot "sent" flags: true when the slot's name should go out now (indices above
// 99999, or no flags yet, always); marks it.
bool DebugGameData_MarkSent(int32_t index);
// Makes the flags for `count` slots, all clear.
void DebugGameData_ResetSent(int32_t count);
void DebugGameData_FreeSent();
