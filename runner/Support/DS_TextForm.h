#pragma once
// The byte stream behind the ds text form: little-endian records spelled as upper-case hexadecimal.
#include <cstddef>
#include <cstdint>

struct CountedArray;
struct RValue;

// Version numbers of the records; the reader of each kind also takes the one below.
constexpr int32_t DS_VERSION_STACK = 102;
constexpr int32_t DS_VERSION_QUEUE = 202;
constexpr int32_t DS_VERSION_LIST = 302;
constexpr int32_t DS_VERSION_MAP = 402;
constexpr int32_t DS_VERSION_PRIORITY = 502;
constexpr int32_t DS_VERSION_GRID = 602;

// Value decoding modes.
enum DsReadMode : int32_t { DS_READ_CURRENT = 0, DS_READ_LEGACY = 1, DS_READ_EARLIER = 2 };

// Arrays nested deeper than this are cut when written and refused when read.
constexpr int32_t DS_MAX_ARRAY_DEPTH = 64;

class DsStream {
 public:
  DsStream() = default;
  ~DsStream();
  DsStream(const DsStream&) = delete;
  DsStream& operator=(const DsStream&) = delete;

  // ---- writing ----
  void WriteInt32(int32_t v);
  void WriteInt64(int64_t v);
  void WriteDouble(double v);
  void WriteText(const char* text, int32_t length);
  void WriteValue(const RValue* value);
  // The whole contents as a new tracked upper-case hexadecimal text (empty text for no bytes).
  char* ToHex() const;

  // ---- reading ----
  // Replaces the contents by the bytes that the text spells, up to the first pair that is not two
  // hexadecimal digits; position 0.
  void FromHex(const char* text);
  // Reads past the end give 0.
  int32_t ReadInt32();
  int64_t ReadInt64();
  double ReadDouble();
  // A counted text as a new tracked text (its length in *length); a count beyond the bytes left takes
  // what is left; a negative count marks the stream corrupt and gives null.
  char* ReadText(int32_t* length);
  // Releases the value and decodes one; false when the bytes are corrupt (the value is then undefined
  // or partly read, but always a valid value).
  bool ReadValue(RValue* value, DsReadMode mode);
  size_t Remaining() const { return size_ - position_; }
  // True when n values (at least 4 bytes each) can still be present beside those the arrays being
  // read have announced.
  bool CanHold(int64_t n) const { return n >= 0 && n <= static_cast<int64_t>(Remaining() / 4) - announced_; }

  bool corrupt = false;

 private:
  void Reserve(size_t extra);
  void WriteBytes(const void* data, size_t n);
  bool ReadBytes(void* out, size_t n);
  void WriteValueAt(const RValue* value, int32_t depth);
  bool ReadValueAt(RValue* value, DsReadMode mode, int32_t depth);
  bool ReadArray(RValue* value, DsReadMode mode, int32_t depth);

  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  size_t position_ = 0;
  // Row lengths and elements that the arrays being read have announced and not yet read: a nested
  // array may not ask for those bytes again.
  int64_t announced_ = 0;
  // The arrays being written, outermost first: path_[d] encloses what is written at depth d + 1.
  const CountedArray* path_[DS_MAX_ARRAY_DEPTH] = {};
};
