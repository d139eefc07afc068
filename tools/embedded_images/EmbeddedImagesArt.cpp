// Build step: draws the program's own embedded-image block (placeholder art) and writes it to the
// file named on the command line, laid out as the table describes (images at offsets that are
// multiples of 128). The runner links the bytes in as they are.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <vector>

#include "runner/Graphics_API/ImageDecode.h"

namespace {

// The centre of 31.5 and the radii in ShapeAlpha are written for this side, so the two must change
// together.
constexpr int kShapeSide = 64;
constexpr size_t kAlign = 128;
constexpr float kPi = 3.14159265358979f;

// Red sits in the lowest byte, so a little-endian machine stores red, green, blue, alpha. Each
// part must be 0..255, or it spills into the next channel.
uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }

uint32_t WhiteAlpha(float alpha) {
  const float a = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
  return Rgba(255, 255, 255, static_cast<uint32_t>(std::lround(a * 255.0f)));
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
// 1 inside radius, fading to 0 over one pixel.
float Edge(float distance, float radius) { return Clamp01(radius + 0.5f - distance); }

// Value noise from an integer hash, smooth between lattice points.
float Lattice(int x, int y, uint32_t seed) {
  // Unsigned arithmetic wraps by definition, so negative coordinates are fine and the same inputs
  // give the same value on every build.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}
float Noise(float x, float y, uint32_t seed) {
  const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
  // Smoothstep has zero slope at 0 and 1, so neighbouring cells join without a crease; 0.25
  // becomes 0.15625.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  const float a = Lattice(xi, yi, seed), b = Lattice(xi + 1, yi, seed);
  const float c = Lattice(xi, yi + 1, seed), d = Lattice(xi + 1, yi + 1, seed);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}
float Fractal(float x, float y, uint32_t seed) {
  // The weights add up to 1, which keeps the sum in 0..1. The layers use seeds up to seed + 2, so
  // callers space theirs further apart (10, 20, 30).
  return 0.5f * Noise(x / 16, y / 16, seed) + 0.3f * Noise(x / 8, y / 8, seed + 1) + 0.2f * Noise(x / 4, y / 4, seed + 2);
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float vx = bx - ax, vy = by - ay;
  // The nearest point on the line, clamped to the segment's ends. The ends must differ, because
  // the squared length is the divisor.
  const float t = Clamp01(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy));
  return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

bool InsideStar(float x, float y) {
  // Five outer points (radius 30) and five inner ones (radius 12), point up.
  float vx[10], vy[10];
  for (int i = 0; i < 10; ++i) {
    const float r = (i % 2 == 0) ? 30.0f : 12.0f;
    // Starts at -90 degrees, which is up because y grows downward, and steps 36 degrees per point.
    const float a = -kPi / 2 + static_cast<float>(i) * kPi / 5;
    vx[i] = r * std::cos(a);
    vy[i] = r * std::sin(a);
  }
  bool inside = false;
  // j trails i by one and starts at 9, so the first edge closes the outline.
  for (int i = 0, j = 9; i < 10; j = i++) {
    // Even-odd rule: each edge crossed to the right of the point flips the result. The first test
    // also rules out level edges, so the division never sees a zero height.
    if ((vy[i] > y) != (vy[j] > y) && x < (vx[j] - vx[i]) * (y - vy[i]) / (vy[j] - vy[i]) + vx[i]) inside = !inside;
  }
  return inside;
}

// Particle shape s (0 pixel .. 13 snow): white, the shape in the alpha channel.
float ShapeAlpha(int shape, float x, float y) {
  // The middle of a 64-pixel side lies between pixels 31 and 32.
  const float dx = x - 31.5f, dy = y - 31.5f;
  const float r = std::hypot(dx, dy);
  switch (shape) {
    // Gives a 4 x 4 dot with soft corners: the corner pixels lie 2.12 from the centre and get
    // 0.38.
    case 0: return Edge(r, 2.0f);                                                        // pixel
    case 1: return Edge(r, 28.5f);                                                       // disk
    case 2: return (std::fabs(dx) <= 29.0f && std::fabs(dy) <= 29.0f) ? 1.0f : 0.0f;     // square
    // An odd bar cannot sit on the middle of an even image: rows 26..36, half a pixel above it.
    case 3: return (std::fabs(dx) <= 28.0f && std::fabs(dy + 0.5f) <= 5.0f) ? 1.0f : 0.0f;  // line
    case 4: return InsideStar(dx, dy) ? 0.7f : 0.0f;                                     // star
    case 5: return Clamp01(1.5f - std::fabs(r - 28.0f));                                 // circle
    // Alpha rises with the square of the distance (0.25 at 15, 1 at 30), then drops straight to 0.
    case 6: return r <= 30.0f ? (r / 30.0f) * (r / 30.0f) : 0.0f;                        // ring
    case 7: return Clamp01(1.0f - r / 30.0f);                                            // sphere
    // The narrow core wins near the centre and the faint halo further out: at distance 8 they are
    // 0.14 and 0.29.
    case 8: return std::max(std::exp(-r * r / 32.0f), 0.35f * Clamp01(1.0f - r / 45.0f)); // flare
    case 9: {                                                                            // spark
      const float a = std::atan2(dy, dx);
      // The sine is zero at eight angles per turn, where the ray keeps its full length; halfway
      // between them the light is gone by distance 2.
      const float ray = std::fabs(std::sin(a * 4.0f));  // eight rays
      return Clamp01(1.0f - ray * r / 2.0f) * Clamp01(1.0f - r / 31.0f);
    }
    // The mask stays at full strength out to 8.4 pixels. Noise below about 0.19 turns negative and
    // leaves holes.
    case 10: return Clamp01((Fractal(x, y, 10) * 1.6f - 0.3f) * Clamp01(1.3f - r / 28.0f));  // explosion
    case 11: return 0.36f * Clamp01(Fractal(x, y, 20) * 1.5f - 0.2f) * Clamp01(1.0f - r / 31.0f);  // cloud
    case 12: return Clamp01(1.0f - r / 30.0f) * (0.6f + 0.4f * Fractal(x, y, 30));          // smoke
    case 13: {                                                                           // snow
      // Larger than any distance met here; the minimum over all segments joins them into one
      // shape.
      float best = 99.0f;
      for (int arm = 0; arm < 6; ++arm) {
        const float a = static_cast<float>(arm) * kPi / 3;
        const float ex = 27.0f * std::cos(a), ey = 27.0f * std::sin(a);
        best = std::min(best, SegmentDistance(dx, dy, 0, 0, ex, ey));
        for (float side : {-1.0f, 1.0f}) {  // a pair of twigs on each arm
          const float mx = 15.0f * std::cos(a), my = 15.0f * std::sin(a);
          const float ta = a + side * kPi / 4;
          best = std::min(best, SegmentDistance(dx, dy, mx, my, mx + 8.0f * std::cos(ta), my + 8.0f * std::sin(ta)));
        }
      }
      // Solid within 1 pixel of a segment, fading to nothing at 2.
      return Clamp01(2.0f - best);
    }
    default: return 0.0f;
  }
}

void AppendRaw(std::vector<uint8_t>* out, int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
  const int32_t header[4] = {0, width, height, 0};
  out->resize(kRawImageHeaderSize + pixels.size() * 4);
  std::memcpy(out->data(), header, sizeof header);
  // Must follow the header copy, whose first zero would otherwise wipe out the tag.
  std::memcpy(out->data(), "RAW ", 4);
  std::memcpy(out->data() + kRawImageHeaderSize, pixels.data(), pixels.size() * 4);
}

// Index 0 is a solid white square; index 1 to 14 map to shapes 0 to 13.
std::vector<uint8_t> ShapeImage(int index) {
  std::vector<uint32_t> px(kShapeSide * kShapeSide);
  for (int y = 0; y < kShapeSide; ++y)
    for (int x = 0; x < kShapeSide; ++x)
      px[static_cast<size_t>(y * kShapeSide + x)] =
          index == 0 ? Rgba(255, 255, 255, 255) : WhiteAlpha(ShapeAlpha(index - 1, static_cast<float>(x), static_cast<float>(y)));
  std::vector<uint8_t> out;
  AppendRaw(&out, kShapeSide, kShapeSide, px);
  return out;
}

// The debug overlay's font page: 256 cells of 8 x 16 in 32 columns, character c at
// ((c % 32) * 8, (c / 32) * 16). Placeholder glyphs: a frame with the code's bits down the middle.
std::vector<uint8_t> FontImage() {
  constexpr int kW = 256, kH = 128;
  std::vector<uint32_t> px(kW * kH, Rgba(255, 255, 255, 0));
  // Other codes, the space among them, keep fully transparent cells.
  for (int c = 33; c <= 136; ++c) {
    const int cx = (c % 32) * 8, cy = (c / 32) * 16;
    for (int y = 3; y <= 13; ++y)
      for (int x = 1; x <= 6; ++x) {
        const bool frame = x == 1 || x == 6 || y == 3 || y == 13;
        // Bits 0 to 6 run from row 5 down to row 11. Bit 7 is not shown, so 128 to 136 look like 0
        // to 8, which are not drawn.
        const bool bit = (x == 3 || x == 4) && y >= 5 && y <= 11 && ((c >> (y - 5)) & 1) != 0;
        if (frame || bit) px[static_cast<size_t>((cy + y) * kW + cx + x)] = Rgba(255, 255, 255, 255);
      }
  }
  std::vector<uint8_t> out;
  AppendRaw(&out, kW, kH, px);
  return out;
}

// An opaque picture: a dark ground, a lit disc with a ring, and a band across.
std::vector<uint8_t> PictureImage(int32_t width, int32_t height) {
  std::vector<uint32_t> px(static_cast<size_t>(width) * static_cast<size_t>(height));
  const float cx = static_cast<float>(width) / 2, cy = static_cast<float>(height) / 2;
  const float radius = static_cast<float>(std::min(width, height)) * 0.3f;
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t ground = Rgba(24, 28, static_cast<uint32_t>(40 + (y * 24) / height), 255);
    for (int32_t x = 0; x < width; ++x) {
      const float r = std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy);
      uint32_t c = ground;
      // Later tests paint over earlier ones: the disc covers the band, and so does the ring. The
      // ring spans 1.16 to 1.24 radii, clear of the disc.
      if (std::fabs(static_cast<float>(y) - cy) < radius * 0.08f) c = Rgba(200, 160, 90, 255);
      if (r < radius) c = Rgba(226, 214, 180, 255);
      if (std::fabs(r - radius * 1.2f) < radius * 0.04f) c = Rgba(200, 160, 90, 255);
      px[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = c;
    }
  }
  std::vector<uint8_t> out;
  ImageEncode_PNG(px.data(), width, height, &out);
  return out;
}

std::vector<uint8_t> BuildBlock() {
  std::vector<std::vector<uint8_t>> images;
  // The order of these pushes fixes the table index: shapes 0 to 14, the font 15, the pictures 16
  // and 17.
  for (int i = 0; i < 15; ++i) images.push_back(ShapeImage(i));
  images.push_back(FontImage());
  images.push_back(PictureImage(1024, 1024));
  images.push_back(PictureImage(1920, 1080));

  const size_t n = images.size();
  auto align = [](size_t v) { return (v + kAlign - 1) / kAlign * kAlign; };
  // Room for the count and one {size, offset} pair per image: 18 images need 148 bytes, so the
  // first image starts at 256.
  size_t offset = align(4 + 8 * n);
  std::vector<size_t> offsets;
  for (const auto& image : images) {
    offsets.push_back(offset);
    offset = align(offset + image.size());
  }
  // The last offset is the rounded-up end of the block. Zero filling gives the gaps between images
  // fixed contents.
  std::vector<uint8_t> block(offset, 0);
  const int32_t count = static_cast<int32_t>(n);
  std::memcpy(block.data(), &count, 4);
  for (size_t i = 0; i < n; ++i) {
    const int32_t size = static_cast<int32_t>(images[i].size());
    const int32_t at = static_cast<int32_t>(offsets[i]);
    std::memcpy(block.data() + 4 + 8 * i, &size, 4);
    std::memcpy(block.data() + 8 + 8 * i, &at, 4);
    // An empty vector may return a null data pointer, which memcpy must not get even for zero
    // bytes.
    if (!images[i].empty()) std::memcpy(block.data() + offsets[i], images[i].data(), images[i].size());
  }
  return block;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
    return 2;
  }
  const std::vector<uint8_t> block = BuildBlock();
  // Binary mode prevents newline translation from altering the bytes.
  FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(block.data(), 1, block.size(), out) == block.size();
  // fclose comes first so that the file is closed even after a short write, and so that an error
  // in flushing the last buffered bytes also fails the build step.
  if (std::fclose(out) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
