#pragma once
// What the game's pixel tests share: the side of the square offscreen surface they draw into, and
// a pixel read back from it, split into its channels.
#include "runner/Graphics_API/VertexBatch.h"
#include "testkit/GameHarness.h"

namespace xyl::test {

inline constexpr int kScreen = 128;

struct Pixel {
  int r, g, b;
};

// The pixel of `surface` at (x, y), what is batched drawn first.
inline Pixel PixelAt(GameHarness& game, const Value& surface, double x, double y) {
  FlushVertexBatch();
  const int c = static_cast<int>(game.Call("surface_getpixel", {surface, x, y}).real());
  return {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF};
}

}  // namespace xyl::test
