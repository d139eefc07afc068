// Reading vector sprite data. Every count is checked against the bytes left before anything is
// allocated for it, so a damaged count gives a clear error rather than a huge allocation or a
// read past the data.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "runner/Code/RealTruncate.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Sprite/SpriteMask.h"
#include "runner/Sprite/VectorSprite.h"

namespace {

// A forward-only cursor over the caller's bytes, which it neither copies nor owns. Failure is
// sticky: after the first failed check Left() is 0 and further reads give 0, so callers can read a
// run of fields and test ok() once at the end.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool ok() const { return ok_; }
  size_t Left() const { return ok_ ? size_ - at_ : 0; }
  uint32_t U32() {
    if (!Need(4)) return 0;
    uint32_t v;
    std::memcpy(&v, data_ + at_, 4);
    at_ += 4;
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  // NaN and infinity become 0, so bounds, matrices and points built from these reads hold only
  // finite numbers.
  float F32() {
    const uint32_t bits = U32();
    float f;
    std::memcpy(&f, &bits, 4);
    return std::isfinite(f) ? f : 0.0f;
  }
  // A block of n bytes padded to 4; null when it does not fit.
  const uint8_t* Block(size_t n) {
    // Five bytes take eight from the stream. If just six remain, the cursor stops at the end
    // instead of failing, so the last block may lack its padding. The test for padded < n catches
    // a size that wraps when rounded up. A size beyond Left() returns null without recording an
    // error; that is left to the caller.
    const size_t padded = (n + 3) & ~size_t{3};
    if (n > Left() || !Need(padded < n ? n : std::min(padded, Left()))) return nullptr;
    const uint8_t* p = data_ + at_;
    at_ += std::min(padded, size_ - at_);
    return p;
  }
  // A count of elements of `words` words each that must fit in what is left.
  bool Count(int64_t n, size_t words, const char* what) {
    // `words` is the smallest size of an element, so passing bounds the allocation but does not
    // promise that longer elements fit; their own reads check that. Three elements of 2 words need
    // 24 bytes. A zero count passes even after a failure, so callers still have to test ok().
    if (n < 0 || static_cast<uint64_t>(n) * words * 4 > Left()) return Fail(what);
    return true;
  }
  bool Fail(const char* what) {
    // The first message is kept, because later failures are usually consequences of it.
    if (ok_) error_ = what;
    ok_ = false;
    return false;
  }
  const std::string& error() const { return error_; }

 private:
  bool Need(size_t n) {
    // at_ never passes size_, so the subtraction cannot wrap; comparing at_ + n with size_ could.
    if (!ok_ || n > size_ - at_) return Fail("vector data ends early");
    return true;
  }
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  bool ok_ = true;
  std::string error_;
};

// The stream holds nine floats. The last three are dropped but must still be read to keep the
// cursor in step.
void Matrix(Reader& r, float out[6]) {
  for (int i = 0; i < 9; ++i) {
    const float v = r.F32();
    if (i < 6) out[i] = v;
  }
}

// Each value takes a full 4-byte word in the stream, whatever T is; a non-float target keeps the
// low 16 bits. The count is in elements, so 4 triangles at 3 per element give 12 values.
template <typename T>
bool Words(Reader& r, int64_t count, size_t perElement, std::vector<T>* out, const char* what) {
  if (!r.Count(count, perElement, what)) return false;
  out->resize(static_cast<size_t>(count) * perElement);
  for (T& v : *out) {
    if constexpr (std::is_same_v<T, float>)
      v = r.F32();
    else
      v = static_cast<T>(r.U32() & 0xFFFFu);
  }
  return r.ok();
}

bool Subshape(Reader& r, int32_t version, VectorSubshape* s) {
  r.U32();  // kept
  s->fill = r.I32();
  s->line = r.I32();
  // All the counts come before all the arrays, and the arrays below follow in the same order.
  // Versions that lack the fringe counts leave them at 0, which reads as empty arrays.
  const int64_t points = r.I32(), pairs = r.I32(), triangles = r.I32(), linePoints = r.I32(), lineTriangles = r.I32();
  int64_t fringeEdges = 0, fringeOffsets = 0, lineEdges = 0, lineOffsets = 0;
  if (version >= 5) {
    fringeEdges = r.I32();
    fringeOffsets = r.I32();
  }
  if (version >= 6) {
    lineEdges = r.I32();
    lineOffsets = r.I32();
  }
  // The pairs are read only to move past them; the arrays after them would otherwise start at the
  // wrong place.
  std::vector<uint16_t> kept;
  return Words(r, points, 2, &s->points, "vector point count runs past the data") &&
         Words(r, pairs, 2, &kept, "vector pair count runs past the data") &&
         Words(r, triangles, 3, &s->triangles, "vector triangle count runs past the data") &&
         Words(r, linePoints, 2, &s->linePoints, "vector line point count runs past the data") &&
         Words(r, lineTriangles, 3, &s->lineTriangles, "vector line triangle count runs past the data") &&
         Words(r, fringeEdges, 2, &s->fringeEdges, "vector fringe edge count runs past the data") &&
         Words(r, fringeOffsets, 2, &s->fringeOffsets, "vector fringe offset count runs past the data") &&
         Words(r, lineEdges, 2, &s->lineFringeEdges, "vector line fringe count runs past the data") &&
         Words(r, lineOffsets, 2, &s->lineFringeOffsets, "vector line fringe offset count runs past the data");
}

bool FillStyle(Reader& r, int32_t version, VectorFillStyle* f) {
  f->kind = r.I32();
  if (f->kind == 1) {
    f->colour = r.U32();
  } else if (f->kind == 2) {
    f->gradientKind = r.I32();
    if (version >= 8) f->pageItem = r.I32();
    Matrix(r, f->matrix);
    const int64_t stops = r.I32();
    if (!r.Count(stops, 2, "vector gradient stop count runs past the data")) return false;
    for (int64_t i = 0; i < stops; ++i) {
      // Ratios and colours grow together, so equal indices belong to the same stop.
      // Vector_GradientColour relies on this.
      f->ratios.push_back(static_cast<uint8_t>(r.U32()));
      f->stopColours.push_back(r.U32());
    }
  } else if (f->kind == 3) {
    f->bitmapKind = r.I32();
    f->bitmapId = r.I32();
    Matrix(r, f->matrix);
  } else {
    // An unknown kind is not an error: it becomes 0 and nothing beyond the kind word is consumed.
    f->kind = 0;
  }
  return r.ok();
}

// A view of the shared JPEG tables inside the input; it stays empty when the file has none.
struct Tables {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

bool Shape(Reader& r, int32_t version, const Tables& tables, VectorData* out, VectorShape* s) {
  s->type = r.I32();
  s->id = r.I32();
  if (s->type == 1) {
    for (int i = 0; i < 4; ++i) r.U32();  // kept
    const int64_t groups = r.I32();
    if (!r.Count(groups, 3, "vector style group count runs past the data")) return false;
    s->groups.resize(static_cast<size_t>(groups));
    for (VectorStyleGroup& g : s->groups) {
      // The minimum sizes are one word for a fill (its kind), one for a line colour, and eight for
      // a subshape: a skipped word, fill, line and five counts.
      const int64_t fills = r.I32(), lines = r.I32(), subshapes = r.I32();
      if (!r.Count(fills, 1, "vector fill style count runs past the data") ||
          !r.Count(lines, 1, "vector line style count runs past the data") ||
          !r.Count(subshapes, 8, "vector subshape count runs past the data"))
        return false;
      g.fills.resize(static_cast<size_t>(fills));
      for (VectorFillStyle& f : g.fills) {
        if (!FillStyle(r, version, &f)) return false;
        if (f.kind == 3) {
          // The bitmap shape must come earlier in the list.
          for (size_t k = 0; k < out->shapes.size(); ++k)
            if (out->shapes[k].id == f.bitmapId && f.bitmapShape < 0) f.bitmapShape = static_cast<int32_t>(k);
        }
      }
      // The fills read since the check may have used up the bytes. The loop is still bounded by
      // that check, and missing colours read as 0 with the reader marked failed.
      for (int64_t i = 0; i < lines; ++i) g.lineColours.push_back(r.U32());
      g.subshapes.resize(static_cast<size_t>(subshapes));
      for (VectorSubshape& sub : g.subshapes)
        if (!Subshape(r, version, &sub)) return false;
    }
    return r.ok();
  }
  if (s->type == 2) {
    const int32_t format = r.I32();
    s->width = r.I32();
    s->height = r.I32();
    if (version >= 8) {
      s->pageItem = r.I32();
      return r.ok();
    }
    const uint32_t a = r.U32(), b = r.U32(), z = r.U32();
    // The sum is taken in 64 bits because three 32-bit sizes can overflow 32. The parts lie back
    // to back and are padded only as a whole: 10, 3 and 4 bytes make one 17-byte block.
    if (uint64_t{a} + b + z > r.Left()) return r.Fail("vector bitmap runs past the data");
    const uint8_t* bytes = r.Block(uint64_t{a} + b + z);
    if (bytes == nullptr) return false;
    VectorBitmapSource src;
    src.format = format;
    src.width = s->width;
    src.height = s->height;
    src.tables = tables.data;
    src.tablesSize = tables.size;
    src.image = bytes;
    src.imageSize = a;
    src.second = bytes + a;
    src.secondSize = b;
    src.third = bytes + a + b;
    src.thirdSize = z;
    DecodedImage image;
    std::string why;
    // An undecodable bitmap leaves the shape without texture: its fills are not drawn.
    if (Vector_DecodeBitmap(src, &image, &why) && image.width > 0 && image.height > 0)
      s->texture = Texture_CreateFromPixels(image.width, image.height, reinterpret_cast<const uint8_t*>(image.pixels.data()),
                                            image.width * image.height * 4);
    return r.ok();
  }
  s->type = 0;
  return r.ok();
}

}  // namespace

namespace {

// The shapes own their bitmap and gradient textures: they go before the shapes do.
void FreeShapeTextures(std::vector<VectorShape>& shapes) {
  // Handle 0 counts as a real texture; negative means none. Resetting to -1 keeps a second pass
  // from freeing a handle twice.
  for (VectorShape& s : shapes) {
    if (s.texture >= 0) Texture_Free(s.texture);
    s.texture = -1;
    for (VectorStyleGroup& g : s.groups)
      for (VectorFillStyle& f : g.fills) {
        if (f.texture >= 0) Texture_Free(f.texture);
        f.texture = -1;
      }
  }
}

}  // namespace

VectorData::~VectorData() { FreeShapeTextures(shapes); }

// The middle two bounds change places: 10, 50, 20, 80 become 10, 20, 50, 80 before truncation.
CollisionRect Vector_Box(const VectorData& data) {
  return {Real_TruncateSaturating<int32_t>(data.bounds[0]), Real_TruncateSaturating<int32_t>(data.bounds[2]),
          Real_TruncateSaturating<int32_t>(data.bounds[1]), Real_TruncateSaturating<int32_t>(data.bounds[3])};
}

// Blends the two stops around t, which is clamped to 0..255; outside the stops the end colour
// holds, and no stops gives 0.
uint32_t Vector_GradientColour(const VectorFillStyle& f, float t) {
  if (f.ratios.empty()) return 0;
  t = t < 0 ? 0 : t > 255 ? 255 : t;
  if (t < f.ratios.front()) return f.stopColours.front();
  if (t > f.ratios.back()) return f.stopColours.back();
  size_t k = 0;
  while (k < f.ratios.size() && f.ratios[k] < t) ++k;
  if (k == 0) return f.stopColours.front();
  if (k >= f.ratios.size()) return f.stopColours.back();
  const int32_t span = f.ratios[k] - f.ratios[k - 1];
  // Here ratios[k - 1] < t <= ratios[k], so e runs up to 256, which yields the upper stop exactly.
  // With ratios 0 and 200, t = 50 gives e = 64.
  const uint32_t e = span == 0 ? 0 : static_cast<uint32_t>((t - static_cast<float>(f.ratios[k - 1])) * 256.0f / static_cast<float>(span));
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t a = (f.stopColours[k - 1] >> shift) & 255, b = (f.stopColours[k] >> shift) & 255;
    // At e = 64, channels 100 and 200 give 50 + 75 = 125. Each half rounds down separately, so two
    // equal channels of 255 give 254.
    const uint32_t v = ((e * b) >> 8) + ((a * (256 - e)) >> 8);
    out |= (v > 255 ? 255 : v) << shift;
  }
  return out;
}

bool Vector_Parse(const uint8_t* data, size_t size, VectorData* out, std::string* error) {
  Reader r(data, size);
  const int32_t w = r.I32();
  int64_t tables = w;
  out->version = 4;
  // The top bit marks a header with a version word, and the low 31 bits are the table size:
  // 0x80000010 means 16 bytes of tables, then the version. Without the bit the version is 4.
  if (w < 0) {
    tables = w & 0x7FFFFFFF;
    out->version = r.I32();
  }
  Tables jpegTables;
  if (static_cast<uint64_t>(tables) > r.Left()) {
    r.Fail("vector JPEG tables run past the data");
  } else if (tables > 0) {
    jpegTables.data = r.Block(static_cast<size_t>(tables));
    jpegTables.size = static_cast<size_t>(tables);
  }
  const int64_t shapes = r.I32();
  if (r.Count(shapes, 2, "vector shape count runs past the data")) {
    out->shapes.reserve(static_cast<size_t>(shapes));
    for (int64_t i = 0; i < shapes && r.ok(); ++i) {
      // The shape joins the list before it is parsed, so a texture created just before a failure
      // is still found by the cleanup below.
      out->shapes.emplace_back();
      Shape(r, out->version, jpegTables, out, &out->shapes.back());
    }
  }
  if (r.ok()) {
    r.U32();  // kept
    const int64_t frames = r.I32();
    for (int i = 0; i < 4; ++i) out->bounds[i] = r.F32() * kVectorScale;
    // The mask count is read here, but the masks themselves follow the frames.
    const int64_t masks = r.I32();
    out->maskWidth = r.I32();
    out->maskHeight = r.I32();
    if (r.Count(frames, 5, "vector frame count runs past the data")) {
      out->frames.resize(static_cast<size_t>(frames));
      for (VectorFrame& f : out->frames) {
        const int64_t records = r.I32();
        for (float& b : f.bounds) b = r.F32() * kVectorScale;
        if (!r.Count(records, 25, "vector record count runs past the data")) break;
        f.records.resize(static_cast<size_t>(records));
        for (VectorRecord& rec : f.records) {
          r.U32();  // kept
          // Taken as stored for now; once everything has parsed, an index outside the list becomes
          // -1. With 3 shapes, both 3 and -7 do.
          rec.shape = r.I32();
          rec.depth = r.I32();
          rec.clipDepth = r.I32();
          // Stored blue, green, red, alpha.
          float m[4], o[4];
          for (float& v : m) v = static_cast<float>(r.I32());
          for (float& v : o) v = static_cast<float>(r.I32());
          // Stored offsets 5, 6, 7, 8 become 7, 6, 5, 8. The fringe offset is the same with its
          // first channel, red, set to 0.
          const int order[4] = {2, 1, 0, 3};
          for (int k = 0; k < 4; ++k) {
            rec.multiply[k] = m[order[k]];
            rec.offset[k] = o[order[k]];
            rec.fringeOffset[k] = k == 0 ? 0 : o[order[k]];
          }
          for (float& b : rec.bounds) b = r.F32() * kVectorScale;
          for (float& v : rec.matrix) v = r.F32();
          // Unused, but consumed so that the next record starts in the right place.
          r.U32();
          r.U32();
          r.U32();
        }
      }
    }
    if (r.ok() && r.Count(masks, 1, "vector mask count runs past the data")) {
      for (int64_t i = 0; i < masks && r.ok(); ++i) {
        const uint32_t n = r.U32();
        // Block gives null without a message for an oversized mask, so the failure is recorded
        // here. If the length word itself was missing, the earlier message stays.
        const uint8_t* bytes = n <= r.Left() ? r.Block(n) : nullptr;
        if (bytes == nullptr) {
          r.Fail("vector mask runs past the data");
          break;
        }
        out->masks.emplace_back(bytes, bytes + n);
      }
    }
  }
  // Textures are released before clear() discards their handles. The lists end up empty, while
  // version, bounds and mask size keep whatever had been read.
  if (!r.ok()) {
    *error = r.error();
    FreeShapeTextures(out->shapes);
    out->shapes.clear();
    out->frames.clear();
    out->masks.clear();
    return false;
  }
  // Record shapes must name a shape of the list.
  for (VectorFrame& f : out->frames)
    for (VectorRecord& rec : f.records)
      if (rec.shape < 0 || static_cast<size_t>(rec.shape) >= out->shapes.size()) rec.shape = -1;
  return true;
}
