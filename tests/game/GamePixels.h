#pragma once
// What the game's pixel tests share: the side of the square offscreen surface they draw into, and
// a pixel read back from it, split into its channels.
namespace xyl::test {

inline constexpr int kScreen = 128;

struct Pixel {
  int r, g, b;
};

}  // namespace xyl::test
