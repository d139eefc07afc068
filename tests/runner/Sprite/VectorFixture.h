#pragma once
// Vector sprite data written word by word: a solid square shape with fringes, optional shapes
// before it, frames of display records and run-length mask streams.
#include <cstdint>
#include <cstring>
#include <vector>

namespace vecfix {

struct Words {
  std::vector<uint32_t> w;
  void U(uint32_t v) { w.push_back(v); }
  void I(int32_t v) { w.push_back(static_cast<uint32_t>(v)); }
  void F(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    w.push_back(b);
  }
  // n bytes, padded to a multiple of 4.
  void Bytes(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> padded = bytes;
    padded.resize((bytes.size() + 3) / 4 * 4, 0);
    for (size_t i = 0; i < padded.size(); i += 4) {
      uint32_t v;
      std::memcpy(&v, padded.data() + i, 4);
      w.push_back(v);
    }
  }
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out(w.size() * 4);
    std::memcpy(out.data(), w.data(), out.size());
    return out;
  }
};

struct Square {
  int32_t points = 4;             // points of the subshape (all on the square's corners after the first 4)
  int32_t claimedPoints = -1;     // a count to write in place of the real one
  uint32_t colour = 0xFF0000FFu;  // red, opaque
  int32_t id = 7;
  // When set, the fill is a bitmap fill of this kind naming the bitmap shape id `bitmapId`.
  bool bitmapFill = false;
  int32_t bitmapKind = 0;
  int32_t bitmapId = 3;
  // When set (and no bitmap fill), a gradient of this kind from black to red, with a pre-rendered
  // page item from version 8 on.
  bool gradientFill = false;
  int32_t gradientKind = 0;
  int32_t gradientPageItem = -1;
};

// One shape: a square 0..400 twips (20 pixels) with fringes on its four edges.
inline void ShapeWords(Words& d, const Square& s, int32_t version) {
  d.I(1);
  d.I(s.id);
  for (int i = 0; i < 4; ++i) d.U(0);
  d.I(1);                  // style groups
  d.I(1), d.I(0), d.I(1);  // fills, lines, subshapes
  if (s.bitmapFill) {
    // Identity matrix (nine floats, six used): bitmap pixels map to twips one to one.
    d.I(3), d.I(s.bitmapKind), d.I(s.bitmapId);
    const float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (float v : m) d.F(v);
  } else if (s.gradientFill) {
    d.I(2), d.I(s.gradientKind);
    if (version >= 8) d.I(s.gradientPageItem);
    const float m[9] = {2, 0, 10, 0, 3, 20, 0, 0, 1};
    for (float v : m) d.F(v);
    d.I(2), d.U(0), d.U(0xFF000000u), d.U(255), d.U(0xFF0000FFu);  // stops: ratio, colour
  } else {
    d.I(1), d.U(s.colour);  // solid fill
  }
  d.U(0), d.I(0), d.I(-1);
  d.I(s.claimedPoints >= 0 ? s.claimedPoints : s.points), d.I(0), d.I(2), d.I(0), d.I(0), d.I(4), d.I(s.points), d.I(0),
      d.I(0);
  const float corners[8] = {0, 0, 400, 0, 400, 400, 0, 400};
  for (int32_t i = 0; i < s.points; ++i) d.F(corners[2 * (i % 4)]), d.F(corners[2 * (i % 4) + 1]);
  d.U(0), d.U(1), d.U(2), d.U(0), d.U(2), d.U(3);
  d.U(0), d.U(1), d.U(1), d.U(2), d.U(2), d.U(3), d.U(3), d.U(0);
  for (int32_t i = 0; i < s.points; ++i) d.F(i % 4 == 0 || i % 4 == 3 ? -1.0f : 1.0f), d.F(i % 4 < 2 ? -1.0f : 1.0f);
}

struct Rec {
  int32_t depth, clip;
  float dx;
};

// What else goes into the data: shapes written before the square (counted in `shapesBefore`),
// JPEG tables, and mask streams with their size.
struct Extra {
  Words before;
  int32_t shapesBefore = 0;
  std::vector<uint8_t> tables;
  std::vector<std::vector<uint8_t>> masks;
  int32_t maskWidth = 0, maskHeight = 0;
  int32_t version = 6;
};

inline std::vector<uint8_t> Data(const Square& s, const std::vector<Rec>& records = {{1, 0, 0}},
                                 const Extra& extra = Extra{}) {
  Words d;
  d.I(static_cast<int32_t>(0x80000000u | static_cast<uint32_t>(extra.tables.size())));  // tables length, version follows
  d.I(extra.version);
  d.Bytes(extra.tables);
  d.I(1 + extra.shapesBefore);
  d.w.insert(d.w.end(), extra.before.w.begin(), extra.before.w.end());
  ShapeWords(d, s, extra.version);
  d.U(0), d.I(1), d.F(0), d.F(400), d.F(0), d.F(400), d.I(static_cast<int32_t>(extra.masks.size())),
      d.I(extra.maskWidth), d.I(extra.maskHeight);
  d.I(static_cast<int32_t>(records.size())), d.F(0), d.F(400), d.F(0), d.F(400);
  for (const Rec& r : records) {
    d.U(0), d.I(extra.shapesBefore), d.I(r.depth), d.I(r.clip);
    for (int i = 0; i < 4; ++i) d.I(256);
    for (int i = 0; i < 4; ++i) d.I(0);
    d.F(0), d.F(400), d.F(0), d.F(400);
    d.F(1), d.F(0), d.F(r.dx), d.F(0), d.F(1), d.F(0);
    d.U(0), d.U(0), d.U(0);
  }
  for (const std::vector<uint8_t>& m : extra.masks) {
    d.I(static_cast<int32_t>(m.size()));
    d.Bytes(m);
  }
  return d.Bytes();
}

}  // namespace vecfix
