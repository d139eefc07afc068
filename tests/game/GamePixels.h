#pragma once
// What the game's pixel tests share: the side of the square offscreen surface they draw into, the
// one-pixel sprite, and a pixel read back from a surface, split into its channels.
#include <algorithm>

#include "runner/Graphics_API/VertexBatch.h"
#include "testkit/GameHarness.h"

namespace xyl::test {

inline constexpr int kScreen = 128;

struct Pixel {
  int r, g, b;
};

// The game's one-pixel sprite, which the lighting and the rectangle scripts stretch and tint.
inline constexpr int kPixelSprite = 957;

// Sprite kPixelSprite (already in the harness's sprite table) becomes one opaque white pixel with
// its origin at its top-left corner (GL only).
inline void MakePixelSprite(GameHarness& game) {
  const Value pixel = game.Call("surface_create", {1, 1});
  game.Call("surface_set_target", {pixel});
  game.Call("draw_clear_alpha", {16777215, 1});
  game.Call("surface_reset_target");
  const Value made = game.Call("sprite_create_from_surface", {pixel, 0, 0, 1, 1, false, false, 0, 0});
  game.Call("sprite_assign", {kPixelSprite, made});
  game.Call("surface_free", {pixel});
}

// The pixel of `surface` at (x, y), what is batched drawn first.
inline Pixel PixelAt(GameHarness& game, const Value& surface, double x, double y) {
  FlushVertexBatch();
  const int c = static_cast<int>(game.Call("surface_getpixel", {surface, x, y}).real());
  return {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF};
}

// The smallest box holding every pixel of `surface` inside [x0, x1] x [y0, y1] that is not black;
// with none, left > right and top > bottom.
struct LitBox {
  int left, right, top, bottom;
};
inline LitBox LitIn(GameHarness& game, const Value& surface, int x0, int y0, int x1, int y1) {
  FlushVertexBatch();
  LitBox b{x1 + 1, x0 - 1, y1 + 1, y0 - 1};
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if ((static_cast<unsigned>(game.Call("surface_getpixel", {surface, x, y}).real()) & 0xFFFFFF) == 0) continue;
      b.left = std::min(b.left, x);
      b.right = std::max(b.right, x);
      b.top = std::min(b.top, y);
      b.bottom = std::max(b.bottom, y);
    }
  }
  return b;
}

}  // namespace xyl::test
