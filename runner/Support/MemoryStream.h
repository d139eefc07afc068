#pragma once
// The runner's growable little-endian byte stream, and zlib inflation of streams.
#include <cstdint>

class MemoryStream {
 public:
  // A block of initialSize bytes (not cleared) unless it is 0.
  explicit MemoryStream(int64_t initialSize = 0);
  ~MemoryStream();
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  // Frees an owned block; a borrowed stream keeps everything.
  void FreeData();
  // Frees an owned block and the stream.
  void Delete();
  uint8_t* Data() const { return m_pData; }
  uint32_t Size() const { return static_cast<uint32_t>(m_Size); }
  uint32_t Position() const { return static_cast<uint32_t>(m_Position); }
  int64_t FullSize() const { return m_Size; }
  int64_t FullPosition() const { return m_Position; }
  bool Borrowed() const { return m_Borrowed; }
  void SetBorrowed(bool borrowed) { m_Borrowed = borrowed; }

  // Looks at the block with the given size, position 0 (the borrowed flag stays as it was).
  void Attach(uint8_t* data, int64_t size);
  void SetPosition(int64_t position) { m_Position = position; }
  // Origins 0 start, 1 current, 2 end; others change nothing. The low 32 bits of the position.
  uint32_t Seek(int16_t origin, int32_t offset);
  // min(count, size - position) bytes; 0 when nothing is left or dest is missing.
  int64_t Read(void* dest, int64_t count);
  // Appends at the position, growing to max(2 * size, position + count); count, or 0.
  int64_t Write(const void* source, int64_t count);
  void WriteInt32(int32_t value);
  void WriteInt64(uint32_t low, uint32_t high);
  void WriteReal(uint32_t low, uint32_t high);
  // 32-bit length (0 for a missing text) and the bytes without terminator.
  void WriteString(const char* text);
  // 0 and no move when fewer bytes remain than needed.
  int32_t ReadInt32();
  int64_t ReadInt64();
  double ReadReal();
  // A new zero-terminated tracked block, or null for a length of 0 or too few bytes for the length.
  char* ReadString();
  // Replaces the contents with the bytes the leading hexadecimal pairs spell.
  void LoadHex(const char* text);
  // Upper-case hexadecimal of the bytes written so far (0 .. position); null when none.
  char* ToHex() const;
  void ReadSubStream(MemoryStream* source, int64_t count, bool share);
  // Replaces the contents with a file's bytes from the offset (save area, else bundle).
  void LoadFile(const char* name, int64_t offset);
  // Maps the bytes of [start, start + count) through the inverse permutation for the seed
  // (count 0 or less: to the end).
  void Unscramble(uint32_t seed, int64_t start, int64_t count);

 private:
  // The value of sizeof(T) bytes at the position, moving past it; 0 and no move when fewer remain.
  template <typename T>
  T ReadFixed();
  // A borrowed view becomes an owned copy of the bytes it looks at.
  void TakeOwnership();

  bool m_Borrowed = false;
  int64_t m_Size = 0;
  int64_t m_Position = 0;
  uint8_t* m_pData = nullptr;
};

// The 256-entry byte permutation that scrambles data for the seed; Unscramble applies its inverse.
void MemoryStream_ScramblePermutation(uint32_t seed, uint8_t permutation[256]);

// Reads a 32-bit length L at the source's position (0 when none is left) and inflates the next L
// bytes, or the whole source when L is 0. A new stream positioned at 0, or null. Its size is its
// capacity; `inflated`, when given, receives the number of bytes inflated.
MemoryStream* ZDecompressStream(MemoryStream* source, int64_t* inflated = nullptr);
// Inflates from the source's position into the destination; 0 at the stream end, else a zlib code.
int ZInflateStream(MemoryStream* source, MemoryStream* dest);
