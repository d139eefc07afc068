#pragma once
// Looking for the placeholder cards of a fixture room in a picture of the window: pixels near one
// colour, where they lie, how many separate patches they make, and how bright an area is; and
// reading two lines of the HUD: the "Keys: " line and the clip figure.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/Picture.h"

namespace e2e {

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

}  // namespace e2e
