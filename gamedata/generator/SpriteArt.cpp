#include "gamedata/generator/SpriteArt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace gamedata {
namespace {

uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }
uint32_t WithAlpha(uint32_t c, uint32_t a) { return (c & 0x00FFFFFFu) | (a << 24); }
uint32_t Darker(uint32_t c) {
  return Rgba((c & 0xFF) / 2, ((c >> 8) & 0xFF) / 2, ((c >> 16) & 0xFF) / 2, c >> 24);
}

// A stable colour per role: the hue comes from a hash of the role's text.
uint32_t RoleColour(const SpriteEntry& s) {
  static const struct {
    const char* name;
    uint32_t rgb;
  } kNamed[] = {{"red", 0xD03030}, {"white", 0xF0F0F0}, {"green", 0x30B040}, {"blue", 0x3060D0}, {"yellow", 0xE0C020},
               {"black", 0x000000}};
  for (const auto& n : kNamed)
    if (s.colour == n.name) return Rgba(n.rgb >> 16, (n.rgb >> 8) & 0xFF, n.rgb & 0xFF, 255);
  uint32_t h = 2166136261u;
  for (unsigned char ch : s.role.empty() ? s.name : s.role) h = (h ^ ch) * 16777619u;
  // Hue on the colour wheel at fixed saturation and value, so every role is mid-bright.
  const double hue = (h % 360) / 60.0;
  const double x = 1.0 - std::fabs(std::fmod(hue, 2.0) - 1.0);
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue)) {
    case 0: r = 1, g = x; break;
    case 1: r = x, g = 1; break;
    case 2: g = 1, b = x; break;
    case 3: g = x, b = 1; break;
    case 4: r = x, b = 1; break;
    default: r = 1, b = x; break;
  }
  auto channel = [](double v) { return static_cast<uint32_t>(std::lround(60 + v * 150)); };
  return Rgba(channel(r), channel(g), channel(b), 255);
}

// 3 x 5 glyphs, one row per 3 bits (bit 2 leftmost).
const uint8_t* Glyph(char c) {
  static const uint8_t kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
                                         {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};
  static const uint8_t kLetters[26][5] = {
      {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6}, {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7}, {7, 4, 6, 4, 4}, {3, 4, 5, 5, 3},
      {5, 5, 7, 5, 5}, {7, 2, 2, 2, 7}, {1, 1, 1, 5, 2}, {5, 5, 6, 5, 5}, {4, 4, 4, 4, 7}, {5, 7, 7, 5, 5}, {6, 5, 5, 5, 5},
      {2, 5, 5, 5, 2}, {6, 5, 6, 4, 4}, {2, 5, 5, 7, 3}, {6, 5, 6, 5, 5}, {3, 4, 2, 1, 6}, {7, 2, 2, 2, 2}, {5, 5, 5, 5, 7},
      {5, 5, 5, 5, 2}, {5, 5, 7, 7, 5}, {5, 5, 2, 5, 5}, {5, 5, 2, 2, 2}, {7, 1, 2, 4, 7}};
  if (c >= '0' && c <= '9') return kDigits[c - '0'];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return kLetters[c - 'A'];
  return nullptr;  // a blank
}

class Painter {
 public:
  explicit Painter(const Canvas& c) : c_(c) {}
  void Put(int32_t x, int32_t y, uint32_t colour) const {
    if (x >= 0 && y >= 0 && x < c_.width && y < c_.height) c_.pixels[static_cast<size_t>(y) * c_.stride + x] = colour;
  }
  void Fill(int32_t x0, int32_t y0, int32_t w, int32_t h, uint32_t colour) const {
    for (int32_t y = y0; y < y0 + h; ++y)
      for (int32_t x = x0; x < x0 + w; ++x) Put(x, y, colour);
  }
  void Outline(int32_t thickness, uint32_t colour) const {
    Fill(0, 0, c_.width, thickness, colour);
    Fill(0, c_.height - thickness, c_.width, thickness, colour);
    Fill(0, 0, thickness, c_.height, colour);
    Fill(c_.width - thickness, 0, thickness, c_.height, colour);
  }
  // The text centred on (cx, cy), as large as fits in maxWidth x maxHeight (at least scale 1).
  void Text(const std::string& text, int32_t cx, int32_t cy, int32_t maxWidth, int32_t maxHeight, uint32_t colour) const {
    if (text.empty()) return;
    const auto n = static_cast<int32_t>(text.size());
    const int32_t scale = std::max(1, std::min(maxWidth / (4 * n - 1), maxHeight / 5));
    const int32_t w = (4 * n - 1) * scale, h = 5 * scale;
    const int32_t x0 = cx - w / 2, y0 = cy - h / 2;
    for (int32_t i = 0; i < n; ++i) {
      const uint8_t* g = Glyph(text[static_cast<size_t>(i)]);
      if (g == nullptr) continue;
      for (int32_t row = 0; row < 5; ++row)
        for (int32_t col = 0; col < 3; ++col)
          if ((g[row] >> (2 - col)) & 1) Fill(x0 + (4 * i + col) * scale, y0 + row * scale, scale, scale, colour);
    }
  }

 private:
  Canvas c_;
};

uint32_t InkFor(uint32_t c) {
  const uint32_t luma = (c & 0xFF) * 3 + ((c >> 8) & 0xFF) * 6 + ((c >> 16) & 0xFF);
  return luma > 1400 ? Rgba(0, 0, 0, 255) : Rgba(255, 255, 255, 255);
}

}  // namespace

void PaintSpriteFrame(const SpriteEntry& s, int32_t frame, const Canvas& canvas) {
  if (s.inset > 0) {
    Painter(canvas).Fill(0, 0, canvas.width, canvas.height, 0);
    SpriteEntry inner = s;
    inner.inset = 0;
    const int32_t in = std::min(s.inset, (std::min(canvas.width, canvas.height) - 1) / 2);
    PaintSpriteFrame(inner, frame,
                     Canvas{canvas.pixels + static_cast<size_t>(in) * canvas.stride + in, canvas.stride,
                            canvas.width - 2 * in, canvas.height - 2 * in});
    return;
  }
  const Painter p(canvas);
  const int32_t w = canvas.width, h = canvas.height;
  const uint32_t colour = RoleColour(s);
  p.Fill(0, 0, w, h, 0);
  const std::string number = std::to_string(s.index);
  if (s.shape == "blank") return;
  // Tinted by the code, so white: the tint shows exactly.
  if (s.shape == "plain") {
    p.Fill(0, 0, w, h, Rgba(255, 255, 255, 255));
    return;
  }
  if (s.shape == "radial") {
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0, r = std::min(w, h) / 2.0;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const double t = std::max(0.0, 1.0 - std::hypot(x - cx, y - cy) / r);
        p.Put(x, y, WithAlpha(colour, static_cast<uint32_t>(std::lround(255 * t * t))));
      }
    return;
  }
  // A puff of smoke: the radial glow growing from half the frame to all of it and fading as it
  // goes, so a puff played through its frames swells and thins out.
  if (s.shape == "puff") {
    const double t = s.frames > 1 ? static_cast<double>(frame) / (s.frames - 1) : 0.0;
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0, r = std::min(w, h) / 2.0 * (0.5 + 0.5 * t);
    const double peak = 255 * (1.0 - 0.75 * t);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const double d = std::max(0.0, 1.0 - std::hypot(x - cx, y - cy) / r);
        p.Put(x, y, WithAlpha(colour, static_cast<uint32_t>(std::lround(peak * d * d))));
      }
    return;
  }
  // A cloud that holds while it loops through its frames: the radial glow with a billowing rim whose
  // lobes turn a little each frame, its reach and its dense middle the same on every frame.
  if (s.shape == "cloud") {
    constexpr int32_t kLobes = 5;
    constexpr double kPi = 3.14159265358979323846;
    const double turn = s.frames > 1 ? 2 * kPi * frame / s.frames : 0.0;
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0, r = std::min(w, h) / 2.0;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const double rim = r * (0.9 + 0.1 * std::cos(kLobes * std::atan2(y - cy, x - cx) + turn));
        const double d = std::max(0.0, 1.0 - std::hypot(x - cx, y - cy) / rim);
        p.Put(x, y, WithAlpha(colour, static_cast<uint32_t>(std::lround(255 * d * d))));
      }
    return;
  }
  if (s.shape == "grid") {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        if (x % 8 == 0 || y % 8 == 0 || x == w - 1 || y == h - 1) p.Put(x, y, WithAlpha(colour, 128));
    return;
  }
  if (s.shape == "crosshair") {
    const int32_t t = std::max(1, std::min(w, h) / 16);
    p.Fill(w / 2 - t, 0, 2 * t, h, colour);
    p.Fill(0, h / 2 - t, w, 2 * t, colour);
    p.Outline(t, Darker(colour));
    return;
  }
  // An outline of several frames blinks as it loops: full on its first frame, dimmer on each after.
  if (s.shape == "outline") {
    const uint32_t alpha =
        s.frames > 1 ? static_cast<uint32_t>(std::lround(255.0 * (s.frames - frame) / s.frames)) : 255;
    p.Outline(std::max(1, std::min(w, h) / 32), WithAlpha(colour, alpha));
    p.Text(number, w / 2, h / 2, w - 4, h / 3, WithAlpha(colour, alpha));
    return;
  }
  if (s.shape == "frame") {
    // A vignette: opaque at the edges, fading to nothing a band's width in.
    const double band = std::min(w, h) / 6.0;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const double edge = std::min({x, y, w - 1 - x, h - 1 - y});
        const double t = std::max(0.0, 1.0 - edge / band);
        if (t > 0) p.Put(x, y, WithAlpha(Darker(colour), static_cast<uint32_t>(std::lround(255 * t))));
      }
    p.Text(number, static_cast<int32_t>(band), static_cast<int32_t>(band / 3), static_cast<int32_t>(band),
           static_cast<int32_t>(band / 3), InkFor(colour));
    return;
  }
  // "box": the shape filled, a darker rim, the number (and label) in the middle.
  p.Fill(0, 0, w, h, colour);
  if (w > 2 && h > 2) p.Outline(1, Darker(colour));
  const uint32_t ink = InkFor(colour);
  if (s.label.empty()) {
    p.Text(number, w / 2, h / 2, w - 2, h / 2, ink);
  } else {
    p.Text(number, w / 2, h / 4, w - 2, h / 4, ink);
    p.Text(s.label, w / 2, h * 5 / 8, w - 4, h / 3, ink);
  }
  // Frames of an animation differ by a mark that walks along the bottom edge; with more frames
  // than the edge has places, it goes on a row higher.
  if (s.frames > 1) {
    const int32_t places = std::max(1, w - 2), markW = std::max(1, places / s.frames), markH = std::max(1, h / 16);
    const int32_t step = s.frames <= places ? frame * places / s.frames : frame % places;
    const int32_t row = s.frames <= places ? 0 : frame / places;
    p.Fill(1 + step, h - 1 - markH * (row + 1), markW, markH, ink);
  }
}

}  // namespace gamedata
