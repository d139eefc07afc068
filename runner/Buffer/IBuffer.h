#pragma once
// The script buffer: a block of raw bytes with a read/write position, read and written by the
// thirteen data types. Buffer operations raise no errors of their own: they answer 0, -1, -2 or
// -4, or do nothing; only the value conversions report wrong kinds.
#include <atomic>
#include <cstdint>

#include "runner/Code/RValue.h"

enum BufferKind : int32_t {
  eBuffer_Fixed = 0,
  eBuffer_Grow = 1,
  eBuffer_Wrap = 2,
  eBuffer_Fast = 3,
  eBuffer_VBuffer = 4,
};

enum BufferDataType : int32_t {
  eBuffer_U8 = 1,
  eBuffer_S8 = 2,
  eBuffer_U16 = 3,
  eBuffer_S16 = 4,
  eBuffer_U32 = 5,
  eBuffer_S32 = 6,
  eBuffer_F16 = 7,
  eBuffer_F32 = 8,
  eBuffer_F64 = 9,
  eBuffer_Bool = 10,
  eBuffer_String = 11,
  eBuffer_U64 = 12,
  eBuffer_Text = 13,
};

enum BufferSeekBase : int32_t {
  eBuffer_SeekStart = 0,
  eBuffer_SeekRelative = 1,
  eBuffer_SeekEnd = 2,
};

// Failures of IBuffer::GetSurface and SetSurface.
enum BufferSurfaceResult : int32_t {
  eBufferSurface_NoSurface = -1,  // unknown id, or a surface without texture
  eBufferSurface_BadPlace = -2,   // negative offset (or modulo, when reading), or an offset past the end
  eBufferSurface_TooSmall = -3,   // the rows do not fit inside the buffer
  eBufferSurface_NoPixels = -4,   // nothing could be read back or written (no device)
};

// Bytes of a fixed-size type; 0 for strings, texts and unknown types.
int32_t Buffer_TypeSize(int32_t type);
// The alignment a request gives: the smallest power of two not below its low nine bits (at least 1).
int32_t Buffer_AlignmentFor(int32_t requested);

class IBuffer {
 public:
  IBuffer(int32_t size, int32_t kind, int32_t alignment);
  // Adopts data as the buffer's bytes (unaligned); used size 0.
  IBuffer(void* data, int32_t size, int32_t kind, int32_t alignment, bool owns);
  // No block, size 0, alignment 1, kind grow, owning.
  IBuffer();
  virtual ~IBuffer();
  IBuffer(const IBuffer&) = delete;
  IBuffer& operator=(const IBuffer&) = delete;

  // 0; -1 for an unknown type or a missing text; -2 when the value does not fit.
  virtual int32_t Write(int32_t type, RValue* value);
  // 0; -4 unless the type is buffer_u8; -2 when the bytes do not fit (an exact fit counts as none).
  virtual int32_t WriteRaw(int32_t type, const uint8_t* source, int32_t count);
  // 0; -1 on failure (result -3 past the end, 0 for an unknown type).
  virtual int32_t Read(int32_t type, RValue* result);
  virtual int32_t Seek(int32_t origin, int32_t offset);
  virtual void Peek(int32_t offset, int32_t type, RValue* result);
  virtual void Poke(int32_t offset, int32_t type, RValue* value);
  // 1 written, 0 not.
  virtual int32_t SaveToFile(const char* name, int32_t offset, int32_t size);
  // 1 read, 0 not.
  virtual int32_t LoadFromFile(const char* name, int32_t sourceOffset, int32_t size, int32_t destOffset);
  virtual void Base64Encode(RValue* result, int32_t offset, int32_t size);
  // 1 decoded, 0 not.
  virtual int32_t Base64Decode(const char* text, int32_t destOffset, int32_t size);
  virtual void Md5(RValue* result, int32_t offset, int32_t size);
  virtual void Sha1(RValue* result, int32_t offset, int32_t size);
  // False (and nothing changes) for a size out of range or while a sound plays the bytes.
  virtual bool Resize(int32_t newSize);
  virtual void CopyTo(int32_t sourceOffset, int32_t size, IBuffer* dest, int32_t destOffset);
  virtual void Fill(int32_t offset, int32_t size, int32_t type, RValue* value, int32_t stride, bool zeroPadding);
  // New tracked blocks owned by the caller, or null.
  virtual uint8_t* Compress(int32_t offset, int32_t size, int32_t* outSize);
  virtual uint8_t* Decompress(int32_t* outSize);
  // The surface's pixels (4 bytes each, red first) in rows from offset, each row followed by modulo
  // bytes left as they are; the rows must fit the buffer as it is (no kind grows). One mode exists
  // (buffer_surface_copy). 0, or a BufferSurfaceResult below; on failure nothing changes.
  virtual int32_t GetSurface(int32_t surface, int32_t mode, int32_t offset, int32_t modulo);
  // The w * h * 4 bytes at offset, packed rows without gaps, written into the surface; the modulo
  // is not used.
  virtual int32_t SetSurface(int32_t surface, int32_t offset, int32_t modulo);

  // Copies into this buffer at destOffset, growing a grow buffer and wrapping a wrap buffer;
  // 1, or 0 for a missing source.
  int32_t CopyIn(const uint8_t* source, int32_t sourceLength, int32_t sourceOffset, int32_t size, int32_t destOffset);
  // Grows the size to newSize (no change when it is not larger) for writes past the end, with the
  // refusals of Resize. Unlike Resize the block keeps spare room, growing by half each time it
  // moves, so a run of small appends stays linear; the size is exactly newSize and the new bytes
  // read as zero all the same.
  bool GrowTo(int32_t newSize);
  // A new zero-initialised tracked copy of the range clipped to the used size (null when empty).
  void ExtractRange(uint8_t** out, int32_t* outSize, int32_t offset, int32_t size);
  // Frees an owned block and clears block, data, sizes.
  void Release();

  bool Wraps() const { return m_Type == eBuffer_Wrap; }
  bool Grows() const { return m_Type == eBuffer_Grow; }

  uint8_t* m_pRawData = nullptr;
  uint32_t m_RawSize = 0;
  uint8_t* m_pData = nullptr;
  int32_t m_Size = 0;
  int32_t m_Alignment = 1;
  int32_t m_Type = eBuffer_Grow;
  int32_t m_Position = 0;
  int32_t m_UsedSize = 0;
  int32_t m_WrapPhase = 0;
  RValue m_Scratch;
  bool m_OwnsData = true;
  // Holders that keep the buffer from buffer_delete: pending asynchronous loads, buffer sounds and
  // a built-in converting its arguments.
  int32_t m_UseCount = 0;
  // Sounds whose mixer buffers play the bytes where they lie: while above 0 the block may not
  // move, so the buffer cannot be resized.
  int32_t m_SoundUseCount = 0;
  // Distinct for every buffer the process makes: a slot index may name a later buffer once this
  // one is deleted, so a holder of the index checks this to know the buffer is still the one it had.
  const uint64_t m_Serial = s_LastSerial.fetch_add(1, std::memory_order_relaxed) + 1;

 protected:
  // Position = (position + phase) rounded up to the alignment, minus the phase.
  void AlignPosition();
  // Brings a wrap buffer's position below the size, carrying the phase.
  void ReducePosition();
  // Sets a wrap buffer's position (size above 0) from one at or past the size, carrying the phase.
  void ReduceFrom(int64_t position);
  void RaiseUsed(int64_t end);
  // A new owned block of capacity bytes (plus the alignment slack) holding the first newSize bytes,
  // the kept ones copied and the rest zero.
  void Reallocate(int32_t newSize, int32_t capacity);
  // The size, the position and used size brought inside it as a resize leaves them.
  void SetSize(int32_t newSize);

 private:
  // Buffers are made on loader and recorder threads too.
  inline static std::atomic<uint64_t> s_LastSerial{0};
  // Everything the inline-sized fast paths of Write and Read leave over.
  [[gnu::noinline]] int32_t WriteSlow(int32_t type, RValue* value);
  [[gnu::noinline]] int32_t ReadSlow(int32_t type, RValue* result);
};

// Kinds 0, 1, 2 and 4.
class Buffer_Standard final : public IBuffer {
 public:
  using IBuffer::IBuffer;
};

// Kind 3: single bytes only, no alignment, wrapping or growth.
class Buffer_Fast final : public IBuffer {
 public:
  using IBuffer::IBuffer;
  int32_t Write(int32_t type, RValue* value) override;
  int32_t Read(int32_t type, RValue* result) override;
  void Peek(int32_t offset, int32_t type, RValue* result) override;
  void Poke(int32_t offset, int32_t type, RValue* value) override;
};

// Range copy into a buffer with clamping and wrap-around; the destination offset after the last
// byte copied, or -1.
int32_t Buffer_CopyMemoryIn(IBuffer* dest, const uint8_t* source, int32_t sourceLength, int32_t sourceOffset,
                            int32_t size, int32_t destOffset, bool grow, bool destWraps, bool sourceWraps);
// The same between plain blocks.
int32_t Buffer_CopyMemory(uint8_t* dest, int32_t destLength, const uint8_t* source, int32_t sourceLength,
                          int32_t sourceOffset, int32_t size, int32_t destOffset, bool destWraps, bool sourceWraps);
// Stream-style copies of itemSize * count bytes at the position; the bytes copied.
int32_t Buffer_ReadBytes(IBuffer* buffer, void* dest, int32_t itemSize, int32_t count);
int32_t Buffer_WriteBytes(IBuffer* buffer, const void* source, int32_t itemSize, int32_t count);
// A new tracked copy of the buffer_string at the position, or null.
char* Buffer_ReadCString(IBuffer* buffer);
int32_t Buffer_WriteCString(IBuffer* buffer, const char* text);
