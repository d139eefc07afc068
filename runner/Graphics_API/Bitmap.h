#pragma once
// Bitmaps: TBitmap holds a block laid out like a BMP file without its "BM" (what images are
// loaded into), BitmapLoader hands out 32-bit frames as TBitmaps, and CBitmap32 is the runner's
// own 32-bit bitmap that sprite frames and backgrounds are built from.
#include <cstddef>
#include <cstdint>

// The block header: 52 bytes after the "BM" of a BMP file.
constexpr int32_t kBitmapHeaderSize = 52;

class IBitmap {
 public:
  virtual ~IBitmap() = default;
  // Reads a BMP file's bytes; a stream that is empty or does not begin with "BM" leaves no pixels.
  virtual void LoadFromStream(const uint8_t* bytes, size_t size) = 0;
  virtual void SetWidth(int32_t width) = 0;
  virtual int32_t GetWidth() const = 0;
  virtual void SetHeight(int32_t height) = 0;
  virtual int32_t GetHeight() const = 0;
  virtual void SetFormat(int32_t format) = 0;
  virtual int32_t GetFormat() const = 0;
  virtual uint8_t* Lock(int32_t row, uint8_t** rowPointer, int32_t* pitch) = 0;
  virtual void Unlock(uint8_t* pixels) = 0;
  virtual void CopyFrom(const IBitmap& other) = 0;
  virtual void FreePixels() = 0;
  virtual int32_t Status() const = 0;
  virtual void AttachBlock(uint8_t* block, size_t size) = 0;
};

class TBitmap final : public IBitmap {
 public:
  ~TBitmap() override;
  void LoadFromStream(const uint8_t* bytes, size_t size) override;
  void SetWidth(int32_t width) override;
  int32_t GetWidth() const override { return width; }
  void SetHeight(int32_t height) override;
  int32_t GetHeight() const override { return height; }
  void SetFormat(int32_t format) override;
  int32_t GetFormat() const override { return format; }
  uint8_t* Lock(int32_t row, uint8_t** rowPointer, int32_t* pitch) override;
  void Unlock(uint8_t*) override {}
  void CopyFrom(const IBitmap& other) override;
  void FreePixels() override;
  int32_t Status() const override { return status; }
  void AttachBlock(uint8_t* block, size_t size) override;

  uint8_t* block = nullptr;
  int32_t status = 0;
  uint8_t* pixels = nullptr;
  size_t blockSize = 0;
  int32_t format = 7;
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;
  int32_t changeCounter = -1;

 private:
  void UpdatePitch();
  bool ParseHeader(bool fromFile);
};

// Format from bits per pixel, and the unpadded row pitch of a format.
int32_t Bitmap_FormatFromBits(int32_t bits);
int32_t Bitmap_Pitch(int32_t format, int32_t width);

class IBitmapLoader {
 public:
  virtual ~IBitmapLoader() = default;
  virtual bool Query() const { return false; }
  virtual int32_t GetFrameCount() const = 0;
  virtual TBitmap* CreateBitmap(int32_t frame) const = 0;
};

class BitmapLoader final : public IBitmapLoader {
 public:
  BitmapLoader(const uint8_t* pixels, int32_t width, int32_t height);
  ~BitmapLoader() override;
  int32_t GetFrameCount() const override { return frameCount; }
  TBitmap* CreateBitmap(int32_t frame) const override;

  uint8_t* block = nullptr;
  size_t blockSize = 0;
  int32_t frameCount = 0;
  int32_t word = 1;
};

struct BitmapRect {
  int32_t left, top, right, bottom;
};

class CBitmap32 {
 public:
  CBitmap32() = default;
  CBitmap32(int32_t width, int32_t height, uint32_t colour);
  virtual ~CBitmap32();
  CBitmap32(const CBitmap32&) = delete;
  CBitmap32& operator=(const CBitmap32&) = delete;

  static CBitmap32* CreateGradient(int32_t width, int32_t height, uint32_t c1, uint32_t c2, int32_t kind);
  static CBitmap32* FromTBitmap(const TBitmap& bitmap, bool removeBackground, bool smoothEdges);
  static CBitmap32* FromTBitmapRaw(const TBitmap& bitmap, bool removeBackground, bool smoothEdges);
  static CBitmap32* FromTBitmapAnyFormat(const TBitmap& bitmap, bool removeBackground, bool smoothEdges);
  void Build(const TBitmap& bitmap, bool removeBackground, bool smoothEdges, bool raw);

  void RemoveBackground();
  void SmoothEdges();
  void SetAlphaFrom(const CBitmap32& other);
  static CBitmap32* Copy(const CBitmap32& other);
  static CBitmap32* CopyRect(const CBitmap32& other, int32_t x, int32_t y, int32_t width, int32_t height);
  void Assign(const CBitmap32& other);
  BitmapRect* GetOpaqueBounds() const;
  void Resize(int32_t width, int32_t height);
  TBitmap* ToTBitmap() const;
  int32_t GetWidth() const { return width; }
  int32_t GetHeight() const { return height; }
  const uint32_t* GetData() const { return pixels; }

  bool valid = false;
  int32_t width = 0;
  int32_t height = 0;
  int32_t byteSize = 0;
  uint32_t* pixels = nullptr;

 private:
  void Allocate(int32_t w, int32_t h);
  void MoveFrom(CBitmap32& other);
};
