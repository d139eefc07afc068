#pragma once
// Looking for the placeholder cards of a fixture room in a picture of the window: pixels near one
// colour, where they lie, how many separate patches they make, and how bright an area is; and
// reading the number printed on a card and two lines of the HUD: the "Keys: " line and the clip figure.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/Picture.h"

namespace e2e {

// A picture pixel is two room pixels.
constexpr int P(int room) { return room / 2; }

// True for any colour but black.
inline bool NotBlack(uint32_t rgb) { return rgb != 0; }

// True for colours within `tolerance` of `rgb` in each channel.
struct NearColour {
  uint32_t rgb;
  int tolerance = 24;
  bool operator()(uint32_t c) const {
    for (int shift : {16, 8, 0}) {
      if (std::abs(static_cast<int>(c >> shift & 0xFF) - static_cast<int>(rgb >> shift & 0xFF)) > tolerance) return false;
    }
    return true;
  }
};

// The smallest box [x0, x1) x [y0, y1) around the matching pixels of an area; count 0 when none.
struct Bounds {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0, count = 0;
};

template <typename Keep>
Bounds BoundsOf(const Picture& p, int x0, int y0, int x1, int y1, Keep keep) {
  Bounds b;
  for (int y = y0 < 0 ? 0 : y0; y < y1 && y < p.height; ++y) {
    for (int x = x0 < 0 ? 0 : x0; x < x1 && x < p.width; ++x) {
      if (!keep(Picture::Rgb(p.At(x, y)))) continue;
      if (b.count == 0) b = {x, y, x + 1, y + 1, 0};
      if (x < b.x0) b.x0 = x;
      if (y < b.y0) b.y0 = y;
      if (x + 1 > b.x1) b.x1 = x + 1;
      if (y + 1 > b.y1) b.y1 = y + 1;
      ++b.count;
    }
  }
  return b;
}

// The separate patches (8-connected) of matching pixels in an area holding at least `least` pixels.
template <typename Keep>
int Patches(const Picture& p, int x0, int y0, int x1, int y1, Keep keep, int least) {
  x0 = x0 < 0 ? 0 : x0;
  y0 = y0 < 0 ? 0 : y0;
  x1 = x1 > p.width ? p.width : x1;
  y1 = y1 > p.height ? p.height : y1;
  if (x1 <= x0 || y1 <= y0) return 0;
  const int w = x1 - x0, h = y1 - y0;
  std::vector<char> seen(static_cast<size_t>(w * h), 0);
  int patches = 0;
  for (int start = 0; start < w * h; ++start) {
    if (seen[start] || !keep(Picture::Rgb(p.At(x0 + start % w, y0 + start / w)))) continue;
    int size = 0;
    std::vector<int> todo{start};
    seen[start] = 1;
    while (!todo.empty()) {
      const int at = todo.back();
      todo.pop_back();
      ++size;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int x = at % w + dx, y = at / w + dy;
          if (x < 0 || y < 0 || x >= w || y >= h || seen[y * w + x]) continue;
          if (!keep(Picture::Rgb(p.At(x0 + x, y0 + y)))) continue;
          seen[y * w + x] = 1;
          todo.push_back(y * w + x);
        }
      }
    }
    if (size >= least) ++patches;
  }
  return patches;
}

// A part of the screen at full size, [x0, x0 + width) x [y0, y0 + height), as a picture (for
// details finer than a pixel of the window's small picture).
inline Picture Crop(const ScreenImage& screen, int x0, int y0, int width, int height) {
  Picture p;
  p.width = width;
  p.height = height;
  for (int y = y0; y < y0 + height; ++y) {
    for (int x = x0; x < x0 + width; ++x) {
      const bool inside = x >= 0 && y >= 0 && x < screen.width && y < screen.height;
      const uint32_t rgb = inside ? screen.At(x, y) : 0;
      p.pixels.push_back((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16 | 0xFF000000u);
    }
  }
  return p;
}

// The sum of the three channels over an area (for brightness ratios between two pictures).
inline double Brightness(const Picture& p, int x0, int y0, int x1, int y1) {
  double sum = 0;
  for (int y = y0 < 0 ? 0 : y0; y < y1 && y < p.height; ++y) {
    for (int x = x0 < 0 ? 0 : x0; x < x1 && x < p.width; ++x) {
      const uint32_t c = Picture::Rgb(p.At(x, y));
      sum += (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF);
    }
  }
  return sum;
}

// The pixels that differ between two pictures in columns [x0, x1) of the HUD's "Keys: " line (rows
// 8 to 13, under the objective): its text ends at column 10, where its count starts.
inline int KeysLineDiffers(const Picture& a, const Picture& b, int x0, int x1) {
  int differ = 0;
  for (int y = 8; y < 14; ++y)
    for (int x = x0; x < x1; ++x) differ += a.At(x, y) != b.At(x, y);
  return differ;
}

// The weapon panel's clip figure in the 60-pixel font (picture x 222 to 229, y 113 to 122): "6"
// and "5" share the top and the belly's right side; only "6" has the left side of its lower half.
inline bool ClipInk(uint32_t rgb) { return (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF) > 300; }
inline bool ClipReadsSix(const Picture& p) { return p.Count(222, 117, 225, 120, ClipInk) >= 3; }
inline bool ClipReadsFive(const Picture& p) {
  return p.Count(222, 117, 225, 120, ClipInk) == 0 && p.Count(226, 117, 229, 120, ClipInk) >= 3 &&
         p.Count(222, 113, 229, 114, ClipInk) >= 4;
}

// A box of picture pixels (every fourth window pixel, two room pixels).
struct CardBox {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive
  bool Empty() const { return x1 < x0; }
  void Add(int x, int y) {
    if (Empty()) {
      x0 = x1 = x;
      y0 = y1 = y;
      return;
    }
    x0 = std::min(x0, x), x1 = std::max(x1, x);
    y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
};

inline int ColourDistance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift : {0, 8, 16}) d += std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF));
  return d;
}

// The number printed on a 48 x 64 card: 3 x 5 glyphs in black or white ink on the card's colour,
// as large as the number fits: cells of 6 room pixels (3 picture pixels) for up to two digits, 3
// room pixels (1.5 picture pixels) for four. -1 when it cannot be read.
inline int CardNumber(const Picture& p, const CardBox& card) {
  static const uint8_t kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                         {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
                                         {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};
  if (card.Empty() || card.x1 - card.x0 < 20 || card.y1 - card.y0 < 28) return -1;
  // The card's colour: the most common one in its upper band, above the number.
  std::map<uint32_t, int> colours;
  for (int y = card.y0 + 1; y < card.y0 + 7; ++y)
    for (int x = card.x0 + 1; x < card.x1; ++x) ++colours[Picture::Rgb(p.At(x, y))];
  uint32_t paper = 0;
  int most = 0;
  for (const auto& [colour, n] : colours)
    if (n > most) paper = colour, most = n;
  const auto ink = [&](int x, int y) { return ColourDistance(Picture::Rgb(p.At(x, y)), paper) > 90; };
  // The number sits in the card's upper three quarters, clear of the rim and the frame mark.
  CardBox text;
  for (int y = card.y0 + 1; y < card.y0 + 24; ++y)
    for (int x = card.x0 + 1; x < card.x1; ++x)
      if (ink(x, y)) text.Add(x, y);
  if (text.Empty()) return -1;
  // The cell from the glyphs' height (five cells), to the half picture pixel.
  const double cell = std::lround((text.y1 - text.y0 + 1) / 5.0 * 2) / 2.0;
  if (cell < 1) return -1;
  const int digits = static_cast<int>(std::lround(((text.x1 - text.x0 + 1) / cell + 1) / 4.0));
  if (digits < 1 || digits > 4) return -1;
  // Every glyph has ink in its first row and column, so the text's first lit picture pixel lies
  // less than one picture pixel past the glyphs' corner; this offset lands inside each cell.
  const auto at = [&](int cells) { return static_cast<int>(std::ceil(cells * cell + cell / 2 - 1)); };
  int number = 0;
  for (int i = 0; i < digits; ++i) {
    int found = -1;
    for (int d = 0; d < 10 && found < 0; ++d) {
      bool same = true;
      for (int row = 0; row < 5 && same; ++row)
        for (int col = 0; col < 3 && same; ++col)
          same = ink(text.x0 + at(4 * i + col), text.y0 + at(row)) == (((kDigits[d][row] >> (2 - col)) & 1) != 0);
      if (same) found = d;
    }
    if (found < 0) return -1;
    number = number * 10 + found;
  }
  return number;
}

}  // namespace e2e
