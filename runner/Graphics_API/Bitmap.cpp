/*
 * Holds bitmaps in two forms and converts between them. TBitmap owns one memory block laid out
 * like a BMP file without its two signature bytes, a 52-byte header and then the pixels, and its
 * size, format and pitch fields describe that block. CBitmap32 owns a plain array of 32-bit pixels
 * with alpha in the top byte, on which the background, edge, alpha and resize operations work.
 * Image data enters through LoadFromStream, AttachBlock or BitmapLoader, goes to CBitmap32 through
 * the From functions or Build, and returns through ToTBitmap. Rows are unpadded and top-down in
 * the blocks that are built here, and the factory functions hand ownership of their result to the
 * caller.
 */
#include "runner/Graphics_API/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runner/Graphics_API/ImageDecode.h"

namespace {

// Assembles the value byte by byte, lowest first, so it works at unaligned addresses and whatever
// the byte order of the machine.
uint32_t U32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
void PutU32(uint8_t* p, uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(v >> (8 * k));
}
void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// The reverse of Bitmap_FormatFromBits for formats 1 to 6. Everything else counts as 32 bits, as
// it does there, so a header written with this count parses back to the same format.
int32_t BitsOfFormat(int32_t format) {
  switch (format) {
    case 1: return 1;
    case 2: return 4;
    case 3: return 8;
    case 4: return 15;
    case 5: return 16;
    case 6: return 24;
    default: return 32;
  }
}

// A block built in memory: the 52-byte header (pixel offset 52) and room for the pixels.
uint8_t* NewBlock(int32_t width, int32_t height, int32_t bits, size_t pixelBytes, size_t* size) {
  *size = kBitmapHeaderSize + pixelBytes;
  // The empty parentheses zero the block. Header fields not written below therefore read as 0, a
  // fresh bitmap starts with zero pixels, and LoadFromStream relies on it for palette indexes that
  // have no entry.
  auto* b = new uint8_t[*size]();
  // The size field counts the two signature bytes that the block leaves out, hence the 2. The
  // pixel offset after it is counted from the start of the block instead.
  PutU32(b + 0, static_cast<uint32_t>(*size + 2));
  PutU32(b + 8, kBitmapHeaderSize);
  PutU32(b + 12, 40);
  PutU32(b + 16, static_cast<uint32_t>(width));
  PutU32(b + 20, static_cast<uint32_t>(height));
  PutU16(b + 24, 1);
  PutU16(b + 26, static_cast<uint16_t>(bits));
  return b;
}

// Header fields are read as signed before they get here, so a stored side of 0x80000000 or more
// arrives negative and is refused along with zero.
bool SideOk(int64_t v) { return v > 0 && v <= kImageDecodeMaxSide; }

}  // namespace

int32_t Bitmap_FormatFromBits(int32_t bits) {
  switch (bits) {
    case 1: return 1;
    case 4: return 2;
    case 8: return 3;
    case 15: return 4;
    case 16: return 5;
    case 24: return 6;
    default: return 7;
  }
}

// Bytes per row without padding. The division rounds down: a 1-bit row of 20 pixels gives 2, and
// one of fewer than 8 pixels gives 0, which LoadFromStream turns away.
int32_t Bitmap_Pitch(int32_t format, int32_t width) {
  switch (format) {
    case 1: return width / 8;
    case 2: return width / 2;
    case 3: return width;
    case 4:
    case 5: return width * 2;
    case 6: return width * 3;
    default: return width * 4;
  }
}

// ---- TBitmap ----------------------------------------------------------------------------------

TBitmap::~TBitmap() { delete[] block; }

void TBitmap::UpdatePitch() { pitch = Bitmap_Pitch(format, width); }

// Like the other two setters, this changes only the fields and the pitch, not an existing block.
// Set size and format before the first Lock, which sizes the block from them.
void TBitmap::SetWidth(int32_t w) {
  width = w;
  ++changeCounter;
  UpdatePitch();
}

void TBitmap::SetHeight(int32_t h) {
  height = h;
  ++changeCounter;
  UpdatePitch();
}

void TBitmap::SetFormat(int32_t f) {
  format = f;
  ++changeCounter;
  UpdatePitch();
}

// Creates the zeroed block on first use and hands out the same one until it is freed or replaced.
// The result is the start of the pixels, or null for negative dimensions or an attached block that
// was refused.
uint8_t* TBitmap::Lock(int32_t row, uint8_t** rowPointer, int32_t* outPitch) {
  if (block == nullptr) {
    if (width < 0 || height < 0 || pitch < 0) return nullptr;
    block = NewBlock(width, height, BitsOfFormat(format), static_cast<size_t>(pitch) * static_cast<size_t>(height),
                     &blockSize);
    pixels = block + kBitmapHeaderSize;
  }
  // A row outside the image sets the caller's row pointer to null, while the return value still
  // points to the first row.
  if (rowPointer != nullptr) *rowPointer = row >= 0 && row < height ? pixels + static_cast<size_t>(row) * pitch : nullptr;
  if (outPitch != nullptr) *outPitch = pitch;
  return pixels;
}

// Width, height, format and pitch stay as they are, so a later Lock builds a blank block of the
// same shape.
void TBitmap::FreePixels() {
  delete[] block;
  block = nullptr;
  pixels = nullptr;
  blockSize = 0;
  ++changeCounter;
}

// Takes ownership of b, which must come from new[], and frees the block held before. The pixels
// are taken as 32-bit whatever bit count the header gives. A block that fails the checks is still
// owned and freed later, but the bitmap then reads as 0 by 0 with null pixels.
void TBitmap::AttachBlock(uint8_t* b, size_t size) {
  delete[] block;
  block = b;
  blockSize = size;
  pixels = nullptr;
  width = height = pitch = 0;
  format = 7;
  if (b == nullptr || size < static_cast<size_t>(kBitmapHeaderSize)) return;
  const uint32_t offset = U32(b + 8);
  const int32_t w = static_cast<int32_t>(U32(b + 16)), h = static_cast<int32_t>(U32(b + 20));
  // The size is summed in 64 bits so that large sides cannot wrap round and pass the comparison.
  if (!SideOk(w) || !SideOk(h) || offset > size || uint64_t{offset} + uint64_t{4} * w * h > size) return;
  pixels = b + offset;
  width = w;
  height = h;
  pitch = w * 4;
}

// Derives all fields from the header of the block already held. They are assigned only after every
// check has passed, so a false result leaves them unchanged.
bool TBitmap::ParseHeader(bool fromFile) {
  // Everything is checked against the block: width, height, bits and the pixel offset.
  if (block == nullptr || blockSize < static_cast<size_t>(kBitmapHeaderSize)) return false;
  const uint32_t offset = U32(block + 8);
  const int32_t w = static_cast<int32_t>(U32(block + 16)), h = static_cast<int32_t>(U32(block + 20));
  const int32_t bits = block[26] | (block[27] << 8);
  if (!SideOk(w) || !SideOk(h)) return false;
  // A file's pixel offset counts the two signature bytes and the block does not hold them: 54 in a
  // file is 52 here. An offset below 2 would wrap in the subtraction, and the next line refuses
  // it.
  const uint64_t start = fromFile ? uint64_t{offset} - 2 : uint64_t{offset};
  if (offset < (fromFile ? 2u : 0u) || start > blockSize) return false;
  const int32_t f = Bitmap_FormatFromBits(bits);
  const uint64_t rowBytes = static_cast<uint64_t>(Bitmap_Pitch(f, w));
  if (start + rowBytes * static_cast<uint64_t>(h) > blockSize) return false;
  format = f;
  width = w;
  height = h;
  pitch = static_cast<int32_t>(rowBytes);
  pixels = block + start;
  return true;
}

// Reads a BMP file, signature included, into a new block. The old pixels go first, so any early
// return leaves the bitmap without a block but with its former size and format. The caller keeps
// ownership of bytes.
void TBitmap::LoadFromStream(const uint8_t* bytes, size_t size) {
  FreePixels();
  if (bytes == nullptr || size < 2) return;
  if (bytes[0] != 'B' || bytes[1] != 'M') return;
  const size_t fileBlock = size - 2;
  if (fileBlock < static_cast<size_t>(kBitmapHeaderSize)) return;
  const uint8_t* h = bytes + 2;
  const uint32_t offset = U32(h + 8);
  const int32_t w = static_cast<int32_t>(U32(h + 16)), ht = static_cast<int32_t>(U32(h + 20));
  const int32_t bits = h[26] | (h[27] << 8);
  // An offset of at least 54 keeps the pixels behind both headers and lets the later subtractions
  // of 2 and of the header size stay above zero. A negative height, which BMP uses for top-down
  // rows, is refused by SideOk.
  if (!SideOk(w) || !SideOk(ht) || offset < 2 + kBitmapHeaderSize || offset - 2 > fileBlock) return;
  const int32_t f = Bitmap_FormatFromBits(bits);
  const uint64_t tight = static_cast<uint64_t>(Bitmap_Pitch(f, w));
  // Files pad rows to 4 bytes; the block keeps rows unpadded. A file too short for padded rows
  // is read with unpadded ones.
  // Bit counts without a format of their own read as 32-bit rows: never fewer bytes than that.
  const uint64_t padded =
      std::max(tight, (static_cast<uint64_t>(w) * static_cast<uint64_t>(bits) + 31) / 32 * 4);
  const uint64_t avail = fileBlock - (offset - 2);
  uint64_t filePitch = padded;
  if (padded * static_cast<uint64_t>(ht) > avail) filePitch = tight;
  if (tight == 0 || filePitch * static_cast<uint64_t>(ht) > avail) return;
  const uint8_t* src = h + (offset - 2);
  // 8-bit images are expanded to 32-bit, so no palette has to be kept. Other bit counts go into
  // the new header unchanged, and ParseHeader maps them to the same format again when the block is
  // copied.
  const int32_t outBits = f == 3 ? 32 : bits;
  const uint64_t outPitch = f == 3 ? uint64_t{4} * w : tight;
  size_t newSize = 0;
  uint8_t* b = NewBlock(w, ht, outBits, outPitch * static_cast<uint64_t>(ht), &newSize);
  // The file's rows are bottom-up: the block's are top-down.
  for (int32_t y = 0; y < ht; ++y) {
    const uint8_t* row = src + static_cast<uint64_t>(ht - 1 - y) * filePitch;
    uint8_t* dst = b + kBitmapHeaderSize + static_cast<uint64_t>(y) * outPitch;
    if (f != 3) {
      std::memcpy(dst, row, tight);
      continue;
    }
    // 8-bit: each index through the palette after the information header, as blue, green, red, 255.
    const uint64_t paletteEntries = (offset - 2 - kBitmapHeaderSize) / 4;
    const uint8_t* palette = h + kBitmapHeaderSize;
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t index = row[x];
      uint8_t* p = dst + 4 * x;
      if (index < paletteEntries) {
        p[0] = palette[4 * index];
        p[1] = palette[4 * index + 1];
        p[2] = palette[4 * index + 2];
      }
      p[3] = 255;
    }
  }
  block = b;
  blockSize = newSize;
  format = f == 3 ? 7 : f;
  width = w;
  height = ht;
  pitch = static_cast<int32_t>(outPitch);
  pixels = b + kBitmapHeaderSize;
  ++changeCounter;
}

// Makes a deep copy of the block and reads the fields back from its header. If other is not a
// TBitmap or has no block, just its width and height are taken over.
void TBitmap::CopyFrom(const IBitmap& other) {
  FreePixels();
  const auto* o = dynamic_cast<const TBitmap*>(&other);
  width = other.GetWidth();
  height = other.GetHeight();
  if (o == nullptr || o->block == nullptr) return;
  block = new uint8_t[o->blockSize];
  std::memcpy(block, o->block, o->blockSize);
  blockSize = o->blockSize;
  // False because the copied block counts its pixel offset from its own start. A block whose
  // header does not fit its size is dropped again, leaving no pixels.
  if (!ParseHeader(false)) {
    delete[] block;
    block = nullptr;
    blockSize = 0;
    pixels = nullptr;
  }
  ++changeCounter;
}

// ---- BitmapLoader -----------------------------------------------------------------------------

BitmapLoader::BitmapLoader(const uint8_t* px, int32_t width, int32_t height) {
  if (px == nullptr || !SideOk(width) || !SideOk(height)) return;
  const size_t bytes = size_t{4} * static_cast<size_t>(width) * static_cast<size_t>(height);
  block = NewBlock(width, height, 32, bytes, &blockSize);
  std::memcpy(block + kBitmapHeaderSize, px, bytes);
  frameCount = 1;
}

BitmapLoader::~BitmapLoader() { delete[] block; }

// Each call gives a new TBitmap with its own copy of the block, so the bitmaps can outlive the
// loader and be changed independently. The caller deletes the result; a frame out of range gives
// null.
TBitmap* BitmapLoader::CreateBitmap(int32_t frame) const {
  if (frame < 0 || frame >= frameCount || block == nullptr) return nullptr;
  auto* copy = new uint8_t[blockSize];
  std::memcpy(copy, block, blockSize);
  auto* bitmap = new TBitmap();
  bitmap->AttachBlock(copy, blockSize);
  return bitmap;
}

// ---- CBitmap32 --------------------------------------------------------------------------------

CBitmap32::~CBitmap32() { delete[] pixels; }

// Sides below 1 are raised to 1, so there is always at least one pixel. The pixels start as zero,
// which is transparent black.
void CBitmap32::Allocate(int32_t w, int32_t h) {
  delete[] pixels;
  width = std::max(1, w);
  height = std::max(1, h);
  byteSize = width * height * 4;
  pixels = new uint32_t[static_cast<size_t>(width) * static_cast<size_t>(height)]();
  valid = true;
}

// Takes over the other's buffer without copying and leaves the other empty, so that its destructor
// has nothing to free. The two must be different objects, since this one's buffer is freed first.
void CBitmap32::MoveFrom(CBitmap32& other) {
  delete[] pixels;
  valid = other.valid;
  width = other.width;
  height = other.height;
  byteSize = other.byteSize;
  pixels = other.pixels;
  other.pixels = nullptr;
  other.valid = false;
  other.width = other.height = other.byteSize = 0;
}

CBitmap32::CBitmap32(int32_t w, int32_t h, uint32_t colour) {
  // The upper limit is applied here and the lower one in Allocate. The top byte of colour is
  // ignored, and every pixel becomes fully opaque.
  Allocate(std::min(w, kImageDecodeMaxSide), std::min(h, kImageDecodeMaxSide));
  // Red in the low byte: the bytes are red, green, blue, alpha, as textures made from them take them.
  const uint32_t v = 0xFF000000u | (colour & 0xFFFFFFu);
  std::fill_n(pixels, static_cast<size_t>(width) * height, v);
}

// Blends from c1 to c2: kind 0 runs left to right, 1 top to bottom, 2 from all four edges inwards,
// 3 in ellipses, 4 from the left and right edges to the middle, 5 from the top and bottom. Any
// other kind gives plain c1.
CBitmap32* CBitmap32::CreateGradient(int32_t w, int32_t h, uint32_t c1, uint32_t c2, int32_t kind) {
  auto* out = new CBitmap32(w, h, c1);
  const int32_t W = out->width, H = out->height;
  auto merge = [&](double t) {
    uint32_t r = 0;
    for (int k = 0; k < 3; ++k) {
      const double a = (c1 >> (8 * k)) & 255, b = (c2 >> (8 * k)) & 255;
      // Each channel is blended separately and cut down to a whole number: from 0 to 255 at t =
      // 0.5 gives 127.
      r |= static_cast<uint32_t>(a * (1 - t) + b * t) << (8 * k);
    }
    return 0xFF000000u | r;  // red low, as the colour constructor stores it
  };
  const double half = std::min(W, H) * 0.5;
  if (kind == 3) {
    // Rings k = 0, 1, ... are ever smaller ellipses inset by k, each drawn over the last: a pixel
    // takes the colour of the last ring that holds it. A ring holds a pixel only if every earlier
    // one does (the rounded test only grows with k), so that ring is found per pixel rather than
    // by painting every ring over the whole image.
    std::vector<uint32_t> ring;
    // For 5 by 5 pixels half is 2.5, which gives rings 0, 1 and 2 with t = 0, 0.4 and 0.8. Since k
    // stays below half, W - 2k and H - 2k stay positive and the radii in the test below are never
    // zero.
    for (int32_t k = 0; k < half; ++k) ring.push_back(merge(k / half));
    const auto rings = static_cast<int32_t>(ring.size());
    const double cx = (W - 1) * 0.5, cy = (H - 1) * 0.5;
    auto holds = [&](int32_t k, int32_t x, int32_t y) {
      if (x < k || x >= W - k || y < k || y >= H - k) return false;
      const double rx = (W - 2 * k) * 0.5, ry = (H - 2 * k) * 0.5;
      const double dx = (x - cx) / rx, dy = (y - cy) / ry;
      return dx * dx + dy * dy <= 1.0;
    };
    for (int32_t y = 0; y < H; ++y) {
      // Towards the centre of the row the last ring only grows; x and W - 1 - x share it.
      int32_t last = -1;
      for (int32_t x = 0; x <= (W - 1) / 2; ++x) {
        while (last + 1 < rings && holds(last + 1, x, y)) ++last;
        // Pixels outside even the largest ellipse, such as the corners, keep the c1 that the
        // constructor filled in.
        if (last < 0) continue;
        out->pixels[static_cast<size_t>(y) * W + x] = ring[static_cast<size_t>(last)];
        out->pixels[static_cast<size_t>(y) * W + (W - 1 - x)] = ring[static_cast<size_t>(last)];
      }
    }
    return out;
  }
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      double t = 0;
      switch (kind) {
        // t starts at 0 and stops short of 1, so c2 itself is not reached: a width of 4 gives 0,
        // 0.25, 0.5 and 0.75.
        case 0: t = static_cast<double>(x) / W; break;
        case 1: t = static_cast<double>(y) / H; break;
        case 2: t = std::min({x, W - 1 - x, y, H - 1 - y}) / half; break;
        case 4: t = std::min(x, W - 1 - x) / (W * 0.5); break;
        case 5: t = std::min(y, H - 1 - y) / (H * 0.5); break;
        default: t = 0; break;
      }
      out->pixels[static_cast<size_t>(y) * W + x] = merge(t);
    }
  }
  return out;
}

// Takes 24-bit and 32-bit bitmaps; for others the result is returned without pixels having been
// allocated, not as null. Bytes keep their order, and alpha is set to 255 even where the source
// has a fourth byte.
CBitmap32* CBitmap32::FromTBitmap(const TBitmap& b, bool removeBackground, bool smoothEdges) {
  auto* out = new CBitmap32();
  if ((b.format != 6 && b.format != 7) || b.pixels == nullptr || !SideOk(b.width) || !SideOk(b.height)) return out;
  out->Allocate(b.width, b.height);
  const int32_t step = b.format == 6 ? 3 : 4;
  for (int32_t y = 0; y < b.height; ++y) {
    const uint8_t* row = b.pixels + static_cast<size_t>(y) * b.pitch;
    for (int32_t x = 0; x < b.width; ++x) {
      const uint8_t* p = row + x * step;
      out->pixels[static_cast<size_t>(y) * b.width + x] =
          uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | 0xFF000000u;
    }
  }
  if (removeBackground) {
    out->RemoveBackground();
    if (smoothEdges) out->SmoothEdges();
  }
  return out;
}

// Unlike FromTBitmap, this copies 32-bit pixels whole, so the source's own alpha byte survives. No
// other format is taken.
CBitmap32* CBitmap32::FromTBitmapRaw(const TBitmap& b, bool removeBackground, bool smoothEdges) {
  auto* out = new CBitmap32();
  if (b.format != 7 || b.pixels == nullptr || !SideOk(b.width) || !SideOk(b.height)) return out;
  out->Allocate(b.width, b.height);
  for (int32_t y = 0; y < b.height; ++y)
    std::memcpy(out->pixels + static_cast<size_t>(y) * b.width, b.pixels + static_cast<size_t>(y) * b.pitch,
                static_cast<size_t>(b.width) * 4);
  if (removeBackground) {
    out->RemoveBackground();
    if (smoothEdges) out->SmoothEdges();
  }
  return out;
}

CBitmap32* CBitmap32::FromTBitmapAnyFormat(const TBitmap& b, bool removeBackground, bool smoothEdges) {
  if (b.format == 6 || b.format == 7) return FromTBitmap(b, removeBackground, smoothEdges);
  TBitmap copy;
  copy.CopyFrom(b);
  return FromTBitmap(copy, removeBackground, smoothEdges);
}

void CBitmap32::Build(const TBitmap& b, bool removeBackground, bool smoothEdges, bool raw) {
  CBitmap32* made = raw ? FromTBitmapRaw(b, removeBackground, smoothEdges)
                        : FromTBitmapAnyFormat(b, removeBackground, smoothEdges);
  // The buffer moves into this object, so the delete that follows frees just the emptied shell.
  MoveFrom(*made);
  delete made;
}

// Makes every pixel of the background colour transparent, wherever it lies, comparing colour
// without alpha. The background is the colour of the bottom-left pixel, since rows are top-down.
void CBitmap32::RemoveBackground() {
  if (!valid) return;
  const uint32_t background = pixels[static_cast<size_t>(height - 1) * width] & 0xFFFFFFu;
  const size_t n = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < n; ++i)
    if ((pixels[i] & 0xFFFFFFu) == background) pixels[i] &= 0xFFFFFFu;
  // Transparent pixels next to a visible one take its colour but keep alpha 0, so filtering across
  // the edge blends in the image's colour and not the background's. Left, right, up and down are
  // tried in that order. A recoloured pixel still counts as transparent, so colour spreads by one
  // pixel only.
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint32_t& p = pixels[static_cast<size_t>(y) * width + x];
      if (p >= 0x01000000u) continue;
      const int32_t nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
      for (int k = 0; k < 4; ++k) {
        if (nx[k] < 0 || nx[k] >= width || ny[k] < 0 || ny[k] >= height) continue;
        const uint32_t q = pixels[static_cast<size_t>(ny[k]) * width + nx[k]];
        if (q >= 0x01000000u) {
          p = q & 0xFFFFFFu;
          break;
        }
      }
    }
  }
}

// Each transparent pixel takes 32 from the alpha of every pixel in the 3 by 3 square around it. An
// opaque pixel along a straight edge touches three of them and goes from 255 to 159.
void CBitmap32::SmoothEdges() {
  if (!valid) return;
  std::vector<uint8_t> transparent(static_cast<size_t>(width) * height);
  // The mask is fixed before any alpha changes. Otherwise a pixel lowered to 0 during the pass
  // would count as transparent itself and wear the edge down further.
  for (size_t i = 0; i < transparent.size(); ++i) transparent[i] = pixels[i] < 0x01000000u;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (transparent[static_cast<size_t>(y) * width + x] == 0) continue;
      for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
          const int32_t px = x + dx, py = y + dy;
          if (px < 0 || px >= width || py < 0 || py >= height) continue;
          uint32_t& p = pixels[static_cast<size_t>(py) * width + px];
          // Alpha below 32 is left alone, so the subtraction cannot borrow past zero, and the
          // colour bits are untouched. A lone opaque pixel stops at 31 after seven steps.
          if (p > 0x1FFFFFFFu) p -= 0x20000000u;
        }
      }
    }
  }
}

// Uses the other image's brightness as a mask that can lower alpha but not raise it. A mask colour
// of 30, 60, 90 averages 60: alpha 255 becomes 60 and alpha 40 stays. Pixels beyond the shared
// top-left area keep theirs.
void CBitmap32::SetAlphaFrom(const CBitmap32& other) {
  if (!valid || !other.valid) return;
  const int32_t w = std::min(width, other.width), h = std::min(height, other.height);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint32_t& p = pixels[static_cast<size_t>(y) * width + x];
      const uint32_t q = other.pixels[static_cast<size_t>(y) * other.width + x];
      const uint32_t grey = ((q & 255) + ((q >> 8) & 255) + ((q >> 16) & 255)) / 3;
      const uint32_t alpha = std::min(p >> 24, grey);
      p = (p & 0xFFFFFFu) | (alpha << 24);
    }
  }
}

CBitmap32* CBitmap32::Copy(const CBitmap32& other) {
  auto* out = new CBitmap32();
  out->Assign(other);
  return out;
}

// The rectangle must lie wholly inside the source; it is not clipped. Otherwise the returned
// bitmap has had no pixels allocated. The sums use 64 bits so that a large x + w cannot overflow.
CBitmap32* CBitmap32::CopyRect(const CBitmap32& other, int32_t x, int32_t y, int32_t w, int32_t h) {
  auto* out = new CBitmap32();
  if (!other.valid || x < 0 || y < 0 || w <= 0 || h <= 0 || int64_t{x} + w > other.width ||
      int64_t{y} + h > other.height)
    return out;
  out->Allocate(w, h);
  for (int32_t r = 0; r < h; ++r)
    std::memcpy(out->pixels + static_cast<size_t>(r) * w, other.pixels + static_cast<size_t>(y + r) * other.width + x,
                static_cast<size_t>(w) * 4);
  return out;
}

// Self-assignment has to leave first, because the buffer is freed before the source is read. An
// invalid source leaves this bitmap empty and invalid.
void CBitmap32::Assign(const CBitmap32& other) {
  if (&other == this) return;
  delete[] pixels;
  pixels = nullptr;
  valid = false;
  width = height = byteSize = 0;
  if (!other.valid) return;
  Allocate(other.width, other.height);
  std::memcpy(pixels, other.pixels, static_cast<size_t>(byteSize));
}

// Any alpha above 0 counts, and right and bottom are inclusive. The search starts from an inverted
// rectangle, which is what comes back when nothing is visible: 8 by 4 gives 7, 3, 0, 0. The caller
// deletes the result.
BitmapRect* CBitmap32::GetOpaqueBounds() const {
  if (!valid) return new BitmapRect{0, 0, 0, 0};
  auto* r = new BitmapRect{width - 1, height - 1, 0, 0};
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (pixels[static_cast<size_t>(y) * width + x] <= 0xFFFFFFu) continue;
      r->left = std::min(r->left, x);
      r->top = std::min(r->top, y);
      r->right = std::max(r->right, x);
      r->bottom = std::max(r->bottom, y);
    }
  }
  return r;
}

// Picks one source pixel for each new one, rounding down, without blending: going from 4 wide to 2
// takes columns 0 and 2. Sizes out of range are ignored. The old buffer is the source, so it is
// freed only after the loop.
void CBitmap32::Resize(int32_t w, int32_t h) {
  if (!valid || (w == width && h == height) || w <= 0 || h <= 0 || w > kImageDecodeMaxSide || h > kImageDecodeMaxSide)
    return;
  auto* next = new uint32_t[static_cast<size_t>(w) * static_cast<size_t>(h)];
  for (int32_t y = 0; y < h; ++y) {
    const int64_t sy = int64_t{y} * height / h;
    for (int32_t x = 0; x < w; ++x) {
      const int64_t sx = int64_t{x} * width / w;
      next[static_cast<size_t>(y) * w + x] = pixels[sy * width + sx];
    }
  }
  delete[] pixels;
  pixels = next;
  width = w;
  height = h;
  byteSize = w * h * 4;
}

// Copies the pixels unchanged, alpha included, into a 32-bit block that AttachBlock then takes
// over, so it must not be freed here. The caller owns the new bitmap; an invalid source gives
// null.
TBitmap* CBitmap32::ToTBitmap() const {
  if (!valid) return nullptr;
  size_t size = 0;
  uint8_t* b = NewBlock(width, height, 32, static_cast<size_t>(byteSize), &size);
  std::memcpy(b + kBitmapHeaderSize, pixels, static_cast<size_t>(byteSize));
  auto* out = new TBitmap();
  out->AttachBlock(b, size);
  return out;
}
