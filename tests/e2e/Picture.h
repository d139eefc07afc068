#pragma once
// Pictures of the game's window on a virtual X screen, for end-to-end checks: the window 240 pixels
// wide, compared with small reference pictures kept beside the tests, or looked at by area.
//
// When a change of the game or the runner changes a picture on purpose, look at the new pictures
// and write them again by running the test with KW_WRITE_PICTURES=1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/E2ESupport.h"
#include "e2e/VirtualScreen.h"
#include "runner/Graphics/ScreenCapture.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Graphics_API/PngCache.h"

namespace e2e {

// Pixels as bytes R, G, B, A in memory (the PNG writer's form).
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;

  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
  // The count of pixels in [x0, x1) x [y0, y1) for which `keep` holds of the 0xRRGGBB colour.
  template <typename Keep>
  int Count(int x0, int y0, int x1, int y1, Keep keep) const {
    int n = 0;
    for (int y = y0 < 0 ? 0 : y0; y < y1 && y < height; ++y)
      for (int x = x0 < 0 ? 0 : x0; x < x1 && x < width; ++x) n += keep(Rgb(At(x, y))) ? 1 : 0;
    return n;
  }
  // The share of the picture's pixels that are not black.
  double Lit() const {
    const int lit = Count(0, 0, width, height, [](uint32_t rgb) { return rgb != 0; });
    return pixels.empty() ? 0 : static_cast<double>(lit) / static_cast<double>(pixels.size());
  }
  static uint32_t Rgb(uint32_t px) { return (px & 0xFF) << 16 | (px & 0xFF00) | (px >> 16 & 0xFF); }
};

// The window on the screen as a picture 240 pixels wide (every fourth pixel of a 960-wide
// window), so that checks keep their places whatever the window's size.
inline constexpr int kPictureWidth = 240;
inline Picture Small(const ScreenImage& screen, const VirtualScreen::Rect& window) {
  Picture p;
  if (window.width <= 0 || window.height <= 0) return p;
  // Whole numbers throughout: 1280 / (1280 / 240.0) in doubles comes out just under 240.
  const auto scaled = [&](int n) { return static_cast<int>(static_cast<int64_t>(n) * kPictureWidth / window.width); };
  const auto sampled = [&](int n) { return static_cast<int>(static_cast<int64_t>(n) * window.width / kPictureWidth); };
  // Only what the screen shows of the window.
  const int x0 = std::max(window.x, 0), y0 = std::max(window.y, 0);
  const int shownW = std::max(0, std::min(window.x + window.width, screen.width) - x0);
  const int shownH = std::max(0, std::min(window.y + window.height, screen.height) - y0);
  p.width = scaled(shownW);
  p.height = scaled(shownH);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const uint32_t rgb = screen.At(x0 + sampled(x), y0 + sampled(y));
      p.pixels.push_back((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16 | 0xFF000000u);
    }
  }
  return p;
}

inline Picture ReadPicture(const std::filesystem::path& file) {
  const std::string bytes = ReadText(file);
  DecodedImage image;
  Picture p;
  if (bytes.empty() || !ImageDecode_PNG(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &image, nullptr))
    return p;
  p.width = image.width;
  p.height = image.height;
  p.pixels = image.pixels;
  return p;
}

// Test pictures go where the test says, outside any game's save area.
inline bool WritePicture(const Picture& p, const std::filesystem::path& file) {
  std::vector<uint8_t> png;
  if (!PNG_EncodeRGBA(reinterpret_cast<const uint8_t*>(p.pixels.data()), p.width, p.height, &png)) return false;
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(out);
}

// `got` against "<references>/<name>.png", pixel for pixel; the picture taken is written into
// `scratch` for a look when it fails.
inline void ExpectPicture(const Picture& got, const std::filesystem::path& references, const std::string& name,
                          const std::filesystem::path& scratch) {
  const std::filesystem::path reference = references / (name + ".png");
  if (std::getenv("KW_WRITE_PICTURES") != nullptr) {
    std::filesystem::create_directories(references);
    ASSERT_TRUE(WritePicture(got, reference)) << reference;
    return;
  }
  WritePicture(got, scratch / (name + ".png"));
  const Picture want = ReadPicture(reference);
  ASSERT_EQ(want.width, got.width) << reference;
  ASSERT_EQ(want.height, got.height) << reference;
  int wrong = 0;
  for (size_t i = 0; i < got.pixels.size(); ++i) wrong += (got.pixels[i] | 0xFF000000u) != (want.pixels[i] | 0xFF000000u);
  EXPECT_EQ(wrong, 0) << name << ": " << wrong << " of " << got.pixels.size() << " pixels differ (the picture taken is "
                      << (scratch / (name + ".png")) << ")";
}

}  // namespace e2e
