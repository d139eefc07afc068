#pragma once
// Byte encoding of values (saved games, script buffers): little-endian typed fields.
#include <cstddef>
#include <cstdint>

struct RValue;

// The typed field access the encoding needs; script buffers adapt to it, ValueMemoryStream is a plain one.
class IValueStream {
 public:
  virtual ~IValueStream() = default;
  virtual void WriteS32(int32_t n) = 0;
  virtual void WriteF64(double d) = 0;
  virtual void WriteS64(int64_t n) = 0;
  // The bytes and one NUL; a missing text is written as the stream writes one.
  virtual void WriteString(const char* text) = 0;
  // Reads fail (false) past the end of the data.
  virtual bool ReadS32(int32_t* n) = 0;
  virtual bool ReadF64(double* d) = 0;
  virtual bool ReadS64(int64_t* n) = 0;
  // The text stays valid until the next read.
  virtual bool ReadString(const char** text) = 0;
  // Bytes left to read: bounds every count read from the data.
  virtual size_t Remaining() const = 0;

  // Why the last value read failed, or null.
  const char* failure = nullptr;
};

// A growable memory block written and read in order, with bounds-checked reads.
class ValueMemoryStream final : public IValueStream {
 public:
  ValueMemoryStream() = default;
  // Reads from a copy of the given bytes.
  ValueMemoryStream(const uint8_t* data, size_t size);
  ~ValueMemoryStream() override;
  ValueMemoryStream(const ValueMemoryStream&) = delete;
  ValueMemoryStream& operator=(const ValueMemoryStream&) = delete;

  void WriteS32(int32_t n) override;
  void WriteF64(double d) override;
  void WriteS64(int64_t n) override;
  void WriteString(const char* text) override;
  bool ReadS32(int32_t* n) override;
  bool ReadF64(double* d) override;
  bool ReadS64(int64_t* n) override;
  bool ReadString(const char** text) override;
  size_t Remaining() const override { return size_ - readPos_; }

  const uint8_t* Data() const { return data_; }
  size_t Size() const { return size_; }
  void Rewind() { readPos_ = 0; }

 private:
  void Append(const void* bytes, size_t count);
  bool Take(void* bytes, size_t count);
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  size_t readPos_ = 0;
};

// Arrays nest at most this deep (the outermost value is at depth 0): the reader refuses an array at
// this depth, and the writer writes one there as undefined, which also ends every cycle.
constexpr int VALUE_ARRAY_NESTING_LIMIT = 512;

void RValue_WriteToBuffer(const RValue* v, IValueStream* stream);
// Reads one value into v, which holds nothing (it is overwritten, not released). False on bad or
// truncated data (stream->failure tells why); v is then a valid value holding what was read so far.
// A pointer value never comes back as a live pointer: it reads as a null pointer.
bool RValue_ReadFromBuffer(RValue* v, IValueStream* stream);
