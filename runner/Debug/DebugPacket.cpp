/*
 * Decodes packet fields through a bounded cursor and encodes reply fields into a buffer at its
 * current position. The reads go through Take and the writes through DebugReply_Raw, so each bound
 * is checked in one place. Failure sticks on both sides: a caller can chain several calls and test
 * the outcome once at the end. DebugReply_Begin has to come first for a reply, because it clears
 * the refusal left by an earlier one.
 */
#include "runner/Debug/DebugPacket.h"

#include <cstring>
#include <vector>

#include "runner/Buffer/IBuffer.h"

// The clamps keep length_ - position_ from going negative. A start of 12 in an 8-byte packet is
// moved to 8 and the reader begins failed.
DebugPacketReader::DebugPacketReader(const uint8_t* data, int32_t length, int32_t position)
    : data_(data), length_(length < 0 ? 0 : length), position_(position < 0 ? 0 : position) {
  if (position_ > length_) {
    position_ = length_;
    failed_ = true;
  }
}

bool DebugPacketReader::Take(int64_t n, const uint8_t** out) {
  // n is 64 bits wide so that a u32 length of 0xFFFFFFFF arrives as 4294967295 and is refused for
  // its size.
  if (failed_ || n < 0 || n > static_cast<int64_t>(length_ - position_)) {
    failed_ = true;
    return false;
  }
  *out = data_ + position_;
  position_ += static_cast<int32_t>(n);
  return true;
}

uint8_t DebugPacketReader::U8() {
  const uint8_t* p = nullptr;
  return Take(1, &p) ? p[0] : 0;
}

uint32_t DebugPacketReader::U32() {
  const uint8_t* p = nullptr;
  if (!Take(4, &p)) return 0;
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint64_t DebugPacketReader::U64() {
  // Two statements fix the order of the reads; within one expression the compiler could fetch the
  // high half first.
  const uint64_t low = U32();
  const uint64_t high = U32();
  return low | high << 32;
}

double DebugPacketReader::F64() {
  const uint64_t bits = U64();
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool DebugPacketReader::Text(std::string* out) {
  const uint32_t n = U32();
  const uint8_t* p = nullptr;
  if (!Take(n, &p)) return false;
  // Trailing NULs are stripped however many there are: "ab" followed by two NULs, length 4,
  // becomes "ab".
  int32_t size = static_cast<int32_t>(n);
  while (size > 0 && p[size - 1] == 0) --size;
  out->assign(reinterpret_cast<const char*>(p), static_cast<size_t>(size));
  return true;
}

bool DebugPacketReader::Bytes(int64_t n, const uint8_t** out) { return Take(n, out); }

namespace {
// The reply one of whose writes was dropped (one link, served by one thread at a time).
const IBuffer* g_refusedReply = nullptr;
}  // namespace

void DebugReply_Begin(IBuffer* reply) {
  reply->m_Position = 0;
  reply->m_UsedSize = 0;
  if (g_refusedReply == reply) g_refusedReply = nullptr;
}

bool DebugReply_Refused(const IBuffer* reply) { return reply != nullptr && g_refusedReply == reply; }

void DebugReply_Raw(IBuffer* reply, const void* data, int32_t length) {
  if (length <= 0) return;
  // The sum is taken in 64 bits so it cannot wrap. A small write may still fit after a large one
  // was dropped, so the mark stays until DebugReply_Begin.
  if (int64_t{reply->m_Position} + length > kDebugReplyLimit ||
      reply->WriteRaw(eBuffer_U8, static_cast<const uint8_t*>(data), length) != 0) {
    g_refusedReply = reply;
  }
}

void DebugReply_U8(IBuffer* reply, uint8_t value) { DebugReply_Raw(reply, &value, 1); }

void DebugReply_U16(IBuffer* reply, uint16_t value) {
  const uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  DebugReply_Raw(reply, b, 2);
}

void DebugReply_U32(IBuffer* reply, uint32_t value) {
  const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  DebugReply_Raw(reply, b, 4);
}

void DebugReply_U64(IBuffer* reply, uint64_t value) {
  DebugReply_U32(reply, static_cast<uint32_t>(value));
  DebugReply_U32(reply, static_cast<uint32_t>(value >> 32));
}

void DebugReply_F32(IBuffer* reply, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  DebugReply_U32(reply, bits);
}

void DebugReply_F64(IBuffer* reply, double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  DebugReply_U64(reply, bits);
}

int32_t DebugReply_Tell(IBuffer* reply) { return reply->m_Position; }

void DebugReply_PatchU32(IBuffer* reply, int32_t at, uint32_t value) {
  const int32_t end = reply->m_Position;
  // The patch uses the ordinary write path, so the position is moved back for it and restored
  // afterwards.
  reply->m_Position = at;
  DebugReply_U32(reply, value);
  reply->m_Position = end;
}

void Buffer_WriteCountedString(IBuffer* reply, const char* text) {
  if (text == nullptr) text = "<null>";
  const size_t n = std::strlen(text);
  DebugReply_U32(reply, static_cast<uint32_t>(n + 1));
  DebugReply_Raw(reply, text, static_cast<int32_t>(n + 1));
}

void DebugGameData_WriteBytes(IBuffer* reply, const uint8_t* bytes, int32_t length) {
  if (bytes == nullptr || length < 0) length = 0;
  DebugReply_U32(reply, static_cast<uint32_t>(length));
  DebugReply_Raw(reply, bytes, length);
  static const uint8_t kZero[4] = {};
  // Length 5 gets 3 zero bytes; length 8 gets none, since the outer mask turns 4 into 0.
  DebugReply_Raw(reply, kZero, (4 - (length & 3)) & 3);
}

namespace {
constexpr int32_t kSentLimit = 99999;
std::vector<uint8_t> g_sent;
bool g_sentMade = false;
}  // namespace

bool DebugGameData_MarkSent(int32_t index) {
  if (index > kSentLimit || index < 0 || !g_sentMade) return true;
  // Growing keeps the marks already made; index 10 with no slots yet makes 74.
  if (static_cast<size_t>(index) >= g_sent.size()) g_sent.resize(static_cast<size_t>(index) + 64, 0);
  if (g_sent[static_cast<size_t>(index)] != 0) return false;
  g_sent[static_cast<size_t>(index)] = 1;
  return true;
}

void DebugGameData_ResetSent(int32_t count) {
  g_sent.assign(static_cast<size_t>(count < 0 ? 0 : count), 0);
  g_sentMade = true;
}

void DebugGameData_FreeSent() {
  g_sent.clear();
  g_sent.shrink_to_fit();
  g_sentMade = false;
}
