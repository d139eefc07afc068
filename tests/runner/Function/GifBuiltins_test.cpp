// The GIF writer on the GL back end (SDL's offscreen driver): frames read back from surfaces,
// written by giflib and decoded again by giflib and by Python's PIL, which nobody here wrote.
#include <SDL2/SDL.h>
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Function/Function_Buffer.h"
#include "runner/Function/Function_Gif.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics_API/ViewArea.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Runner/Subsystems.h"
#include "runner/Support/Paths.h"
#include "testkit/ScratchDir.h"
#include "tests/runner/Function/BuiltinTestSupport.h"
#include "tests/runner/Function/ConversionReentrySupport.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"
#include "runner/Platform/ScriptObjectTestSupport.h"
#include "tests/runner/Javascript/JSTestSupport.h"

namespace gif_builtins_test {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// Fixed-palette colour of an index: what a quality-0 frame gives back exactly.
Rgb Palette(int index) {
  uint8_t c[3];
  Gif_FixedPaletteColour(index, c);
  return {c[0], c[1], c[2]};
}

// A decoded file: giflib's record, read from memory.
struct Decoded {
  GifFileType* gif = nullptr;
  ~Decoded() {
    int error = 0;
    if (gif != nullptr) DGifCloseFile(gif, &error);
  }
  Rgb At(int frame, int x, int y) const {
    const SavedImage& s = gif->SavedImages[frame];
    const ColorMapObject* map = s.ImageDesc.ColorMap != nullptr ? s.ImageDesc.ColorMap : gif->SColorMap;
    const GifColorType c = map->Colors[s.RasterBits[y * s.ImageDesc.Width + x]];
    return {c.Red, c.Green, c.Blue};
  }
};

struct Reader {
  const std::vector<uint8_t>* bytes;
  size_t at;
};
int ReadBytes(GifFileType* gif, GifByteType* out, int length) {
  auto* r = static_cast<Reader*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(length), r->bytes->size() - r->at);
  std::memcpy(out, r->bytes->data() + r->at, n);
  r->at += n;
  return static_cast<int>(n);
}

class GifTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    std::string why;
    window_ = disptest::OpenGlDisplay(16, 16, &why);
    if (window_ == nullptr) GTEST_SKIP() << why;
    ASSERT_TRUE(GR_D3D_Init(window_, 16, 16, 0));
    g_FramePacing.vsyncCounting = false;
    int index = -1;
    if (!Code_Function_Find("gif_open", &index)) Gif_RegisterBuiltins();
    Texture_FreeTable();
    Surface_Init();
  }
  void TearDown() override {
    if (window_ != nullptr) {
      Gif_FreeAll();
      Buffer_DeleteAll();
      FlushVertexBatch();
      Surface_FreeAll();
      Texture_FreeAll();
      disptest::CloseGlDisplay(window_);
    }
    BuiltinTest::TearDown();
  }

  // A surface of w x h whose pixel (x, y) is colour(x, y).
  template <typename F>
  int32_t SurfaceOf(int w, int h, F colour) {
    const int32_t id = Surface_Create(w, h, -1);
    EXPECT_GE(id, 0);
    std::vector<uint32_t> px(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const Rgb c = colour(x, y);
        px[static_cast<size_t>(y * w + x)] = 0xFF000000u | static_cast<uint32_t>(c.b) << 16 |
                                            static_cast<uint32_t>(c.g) << 8 | static_cast<uint32_t>(c.r);
      }
    }
    GR_Texture_WritePixels(px.data(), Texture_GetTexture(Surface_GetTexture(id)), 0, 0, w, h);
    return id;
  }

  // The finished file of a gif, through gif_save_buffer.
  std::vector<uint8_t> Finish(double gif) {
    const int32_t buffer = static_cast<int32_t>(CallReal("gif_save_buffer", {Real(gif)}));
    const IBuffer* b = Buffer_Get(buffer);
    if (b == nullptr) return {};
    std::vector<uint8_t> bytes(b->m_pData, b->m_pData + b->m_UsedSize);
    Buffer_DeleteByIndex(buffer);
    return bytes;
  }

  static void Decode(const std::vector<uint8_t>& bytes, Decoded* out) {
    Reader reader{&bytes, 0};
    int error = 0;
    out->gif = DGifOpen(&reader, ReadBytes, &error);
    ASSERT_NE(out->gif, nullptr) << error;
    ASSERT_EQ(DGifSlurp(out->gif), GIF_OK) << out->gif->Error;
    out->gif->UserData = nullptr;
  }

  // PIL's reading of a file: "format width height frames loop", then per frame "duration rgb-hex".
  static std::vector<std::string> PilLines(const std::vector<uint8_t>& bytes) {
    testkit::ScratchDir scratch("gif");
    const auto file = scratch.path() / "anim.gif";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    const auto script = scratch.path() / "read.py";
    std::ofstream(script) << "import sys\n"
                             "from PIL import Image\n"
                             "im = Image.open(sys.argv[1])\n"
                             "n = getattr(im, 'n_frames', 1)\n"
                             "print(im.format, im.size[0], im.size[1], n, im.info.get('loop', -1))\n"
                             "for i in range(n):\n"
                             "    im.seek(i)\n"
                             "    print(im.info.get('duration', -1), im.convert('RGB').tobytes().hex())\n";
    const auto output = scratch.path() / "out.txt";
    // Debian's interpreter, which python3-pil serves.
    const std::string command =
        "/usr/bin/python3 '" + script.string() + "' '" + file.string() + "' > '" + output.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(output);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  static std::string Hex(const std::vector<Rgb>& pixels) {
    std::string out;
    char part[8];
    for (const Rgb& p : pixels) {
      std::snprintf(part, sizeof part, "%02x%02x%02x", p.r, p.g, p.b);
      out += part;
    }
    return out;
  }

  SDL_Window* window_ = nullptr;
};

TEST_F(GifTest, FixedPaletteAndBackgroundIndex) {
  struct Case {
    Rgb colour;
    int index;
  };
  const Case cases[] = {{{255, 0, 0}, 224}, {{0, 0, 0}, 0}, {{255, 255, 255}, 255}, {{0, 255, 0}, 28},
                        {{0, 0, 255}, 3},   {{31, 32, 63}, 4}};
  for (const Case& c : cases) {
    EXPECT_EQ(Gif_FixedPaletteIndex(static_cast<uint8_t>(c.colour.r), static_cast<uint8_t>(c.colour.g),
                                    static_cast<uint8_t>(c.colour.b)),
              c.index);
  }
  EXPECT_EQ(Palette(224), (Rgb{239, 15, 31}));
  EXPECT_EQ(Palette(255), (Rgb{239, 239, 223}));

  const double gif = CallReal("gif_open", {Real(64), Real(64), Real(0xFF)});
  EXPECT_EQ(gif, 0);
  const std::vector<uint8_t> bytes = Finish(gif);
  ASSERT_GE(bytes.size(), 6u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF87a");  // no frames, no extensions
  // No frames: giflib's reading of the screen alone.
  Decoded d;
  Reader reader{&bytes, 0};
  int error = 0;
  d.gif = DGifOpen(&reader, ReadBytes, &error);
  ASSERT_NE(d.gif, nullptr) << error;
  EXPECT_EQ(d.gif->SWidth, 64);
  EXPECT_EQ(d.gif->SBackGroundColor, 224);
  const GifColorType c = d.gif->SColorMap->Colors[224];
  EXPECT_EQ((Rgb{c.Red, c.Green, c.Blue}), (Rgb{239, 15, 31}));
}

TEST_F(GifTest, FixedPaletteFramesDecodeToWhatWasDrawn) {
  // An 8 x 8 surface of palette colours in a 16 x 12 frame: the rest is background.
  const auto colourAt = [](int x, int y) { return Palette((x * 37 + y * 11) % 256); };
  const int32_t surface = SurfaceOf(8, 8, colourAt);
  const double gif = CallReal("gif_open", {Real(16), Real(12), Real(0xFF)});
  EXPECT_EQ(CallReal("gif_add_surface", {Real(gif), Real(surface), Real(7), Real(0), Real(0), Real(0)}), 0);
  EXPECT_EQ(CallReal("gif_add_surface", {Real(gif), Real(surface), Real(3), Real(-10), Real(2), Real(0)}), 0);
  const std::vector<uint8_t> bytes = Finish(gif);
  ASSERT_GE(bytes.size(), 6u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");

  const Rgb background = Palette(224);
  std::vector<Rgb> want[2];
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x) {
      want[0].push_back(x < 8 && y < 8 ? colourAt(x, y) : background);
      const int sx = x - 10, sy = y + 2;  // the frame's top-left is surface (-10, 2)
      want[1].push_back(sx >= 0 && sx < 8 && sy < 8 ? colourAt(sx, sy) : background);
    }
  }

  Decoded d;
  Decode(bytes, &d);
  ASSERT_EQ(d.gif->ImageCount, 2);
  for (int f = 0; f < 2; ++f) {
    std::vector<Rgb> got;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) got.push_back(d.At(f, x, y));
    EXPECT_EQ(got, want[f]) << "frame " << f;
    GraphicsControlBlock gcb;
    ASSERT_EQ(DGifSavedExtensionToGCB(d.gif, f, &gcb), GIF_OK);
    EXPECT_EQ(gcb.DelayTime, f == 0 ? 7 : 3);
    EXPECT_EQ(gcb.TransparentColor, NO_TRANSPARENT_COLOR);
    const SavedImage& s = d.gif->SavedImages[f];
    ASSERT_GE(s.ExtensionBlockCount, 3);
    EXPECT_EQ(s.ExtensionBlocks[0].Function, APPLICATION_EXT_FUNC_CODE);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.ExtensionBlocks[0].Bytes), 11), "NETSCAPE2.0");
    EXPECT_EQ(s.ExtensionBlocks[1].Bytes[0], 1);  // loop forever
  }

  const std::vector<std::string> lines = PilLines(bytes);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "GIF 16 12 2 0");
  // Whole frames as text: compared quietly, the texts are long.
  EXPECT_TRUE(lines[1] == "70 " + Hex(want[0])) << lines[1].substr(0, 80);
  EXPECT_TRUE(lines[2] == "30 " + Hex(want[1])) << lines[2].substr(0, 80);
}

// The file keeps a delay in 16 bits: one beyond them is the longest the file can hold, a negative
// one none, never the low bits of either (65536 hundredths would play as no delay at all).
TEST_F(GifTest, DelaysOutsideTheFileFieldSaturate) {
  struct Case {
    double delay;
    int stored;
  };
  const Case cases[] = {{0, 0},         {1, 1},         {65535, 65535},      {65536, 65535},
                        {100000, 65535}, {2147483647, 65535}, {-1, 0}, {-65536, 0}};
  const int32_t surface = SurfaceOf(2, 2, [](int x, int y) { return Palette(x + 2 * y); });
  const double gif = CallReal("gif_open", {Real(2), Real(2)});
  for (const Case& c : cases)
    EXPECT_EQ(CallReal("gif_add_surface", {Real(gif), Real(surface), Real(c.delay), Real(0), Real(0), Real(0)}), 0);
  Decoded d;
  Decode(Finish(gif), &d);
  ASSERT_EQ(d.gif->ImageCount, static_cast<int>(std::size(cases)));
  for (int f = 0; f < d.gif->ImageCount; ++f) {
    GraphicsControlBlock gcb;
    ASSERT_EQ(DGifSavedExtensionToGCB(d.gif, f, &gcb), GIF_OK);
    EXPECT_EQ(gcb.DelayTime, cases[f].stored) << "delay " << cases[f].delay;
  }
}

TEST_F(GifTest, QuantisedFramesKeepTheirColoursAndASortedMap) {
  // Four flat quadrants over 32 x 32 = 1024 pixels, enough to train on.
  const Rgb quadrants[4] = {{200, 30, 40}, {20, 180, 60}, {40, 60, 220}, {250, 250, 120}};
  const auto colourAt = [&](int x, int y) { return quadrants[(x / 16) + 2 * (y / 16)]; };
  const int32_t surface = SurfaceOf(32, 32, colourAt);
  const double gif = CallReal("gif_open", {Real(32), Real(32)});
  for (int quality : {1, 2, 3, 9}) {
    EXPECT_EQ(CallReal("gif_add_surface", {Real(gif), Real(surface), Real(5), Real(0), Real(0), Real(quality)}), 0);
  }
  EXPECT_EQ(Errors(), "");
  const std::vector<uint8_t> bytes = Finish(gif);
  Decoded d;
  Decode(bytes, &d);
  ASSERT_EQ(d.gif->ImageCount, 4);
  for (int f = 0; f < 4; ++f) {
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const Rgb got = d.At(f, x, y), want = colourAt(x, y);
        ASSERT_LE(std::abs(got.r - want.r) + std::abs(got.g - want.g) + std::abs(got.b - want.b), 6)
            << "frame " << f << " at " << x << "," << y << ": " << got.r << " " << got.g << " " << got.b;
      }
    }
    const ColorMapObject* map = d.gif->SavedImages[f].ImageDesc.ColorMap;
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->ColorCount, 256);
    bool black = false, white = false;
    for (int i = 0; i < 256; ++i) {
      const GifColorType& c = map->Colors[i];
      if (i > 0) {
        EXPECT_GE(c.Green, map->Colors[i - 1].Green) << "frame " << f << " entry " << i;
      }
      black = black || (c.Red == 0 && c.Green == 0 && c.Blue == 0);
      white = white || (c.Red == 255 && c.Green == 255 && c.Blue == 255);
    }
    EXPECT_TRUE(black && white) << "frame " << f;
  }

  const std::vector<std::string> lines = PilLines(bytes);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "GIF 32 32 4 0");
  for (int f = 0; f < 4; ++f) {
    std::vector<Rgb> decoded;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) decoded.push_back(d.At(f, x, y));
    EXPECT_TRUE(lines[static_cast<size_t>(f) + 1] == "50 " + Hex(decoded))
        << "frame " << f << ": " << lines[static_cast<size_t>(f) + 1].substr(0, 80);
  }
}

TEST_F(GifTest, BadArgumentsAndTooSmallFrames) {
  EXPECT_EQ(CallReal("gif_open", {Real(5)}), -1);
  EXPECT_TRUE(SawError("gif_open: must specify dimensions for gif"));
  for (const auto& [w, h] : {std::pair{0, 5}, std::pair{5, -1}, std::pair{70000, 2}, std::pair{20000, 20000}}) {
    ClearErrors();
    EXPECT_EQ(CallReal("gif_open", {Real(w), Real(h)}), -1) << w << "x" << h;
    EXPECT_TRUE(SawError("gif_open: gif dimensions out of range")) << w << "x" << h;
  }
  ClearErrors();
  const int32_t surface = SurfaceOf(20, 20, [](int x, int y) { return Rgb{x * 12, y * 12, 90}; });
  const double gif = CallReal("gif_open", {Real(20), Real(20)});
  ASSERT_GE(gif, 0);
  EXPECT_EQ(CallReal("gif_add_surface", {Real(gif + 1), Real(surface), Real(1)}), -1);
  EXPECT_EQ(CallReal("gif_add_surface", {Real(-1), Real(surface), Real(1)}), -1);
  EXPECT_EQ(CallReal("gif_add_surface", {Real(gif), Real(surface + 5), Real(1)}), -1);
  EXPECT_EQ(Errors(), "");

  // 400 pixels: reported, not fatal, and the frame is still added.
  EXPECT_EQ(CallReal("gif_add_surface", {Real(gif), Real(surface), Real(1)}), 0);
  EXPECT_TRUE(SawError("Gif too small"));
  EXPECT_EQ(Fatals(), 0);
  EXPECT_FALSE(g_ErrorState.endingByError);
  Decoded d;
  Decode(Finish(gif), &d);
  EXPECT_EQ(d.gif->ImageCount, 1);

  // The slot is empty once finished.
  EXPECT_EQ(CallReal("gif_save_buffer", {Real(gif)}), -1);
  EXPECT_EQ(CallReal("gif_save", {Real(gif), Str("x.gif")}), -1);
  EXPECT_EQ(CallReal("gif_open", {Real(4), Real(4)}), gif);
}

// A game that ends with an animation open leaves the next game neither the slot nor a record
// writing into a buffer index the next game may be given.
TEST_F(GifTest, TheGameEndDropsOpenAnimationsWithTheBuffers) {
  ASSERT_EQ(CallReal("gif_open", {Real(4), Real(4)}), 0);
  bool freed = false;
  for (const RunnerStep& step : Runner_Phase(RunnerPhase::kFreeAll)) {
    if (std::string_view(step.name) == "Buffers") step.run(), freed = true;
  }
  ASSERT_TRUE(freed);
  EXPECT_EQ(Buffer_CountLive(), 0);
  EXPECT_EQ(CallReal("gif_save_buffer", {Real(0)}), -1) << "the record is gone";
  EXPECT_EQ(CallReal("gif_open", {Real(4), Real(4)}), 0) << "the next game starts from the first slot";
}

TEST_F(GifTest, SaveWritesTheFileAndDropsTheBuffer) {
  testkit::ScratchDir area("gifsave");
  Paths_SetSavePrePend((area.path().string() + "/").c_str());
  const int32_t surface = SurfaceOf(4, 4, [](int x, int y) { return Palette(x + 4 * y); });
  const int32_t buffersBefore = Buffer_CountLive();
  const double gif = CallReal("gif_open", {Real(4), Real(4)});
  EXPECT_EQ(Buffer_CountLive(), buffersBefore + 1);
  Call("gif_add_surface", {Real(gif), Real(surface), Real(2), Real(0), Real(0), Real(0)});
  EXPECT_EQ(CallReal("gif_save", {Real(gif), Str("anim.gif")}), 0);
  Paths_SetSavePrePend(nullptr);
  EXPECT_EQ(Buffer_CountLive(), buffersBefore);
  std::ifstream in(area.path() / "anim.gif", std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GE(bytes.size(), 6u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");
  const std::vector<std::string> lines = PilLines(bytes);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "GIF 4 4 1 0");
}

// A grow buffer takes at most about 1 GiB; an animation encoding to more (a dozen 8192 x 8192
// frames of noise) had the rest refused while the finish went on as if written. Here the
// animation's buffer is made fixed, so that it refuses bytes past its 16384 at once: neither
// finish hands out the file cut short, and gif_save writes none.
TEST_F(GifTest, AnEncodingTheBufferCannotHoldIsNoFile) {
  testkit::ScratchDir area("giffull");
  Paths_SetSavePrePend((area.path().string() + "/").c_str());
  // 200 x 200 pixels of the fixed palette in no order: far more than 16384 bytes of LZW codes.
  const int32_t surface = SurfaceOf(200, 200, [](int x, int y) { return Palette((x * 97 + y * 61 + x * y) % 256); });
  for (const char* finish : {"gif_save_buffer", "gif_save"}) {
    SCOPED_TRACE(finish);
    Buffer_DeleteAll();
    const double gif = CallReal("gif_open", {Real(200), Real(200)});
    ASSERT_GE(gif, 0);
    IBuffer* held = nullptr;
    for (int32_t i = 0; i < Buffer_TableCapacity() && held == nullptr; ++i) held = Buffer_Get(i);
    ASSERT_NE(held, nullptr);
    held->m_Type = eBuffer_Fixed;
    ASSERT_EQ(CallReal("gif_add_surface", {Real(gif), Real(surface), Real(1), Real(0), Real(0), Real(0)}), 0);
    const bool toFile = std::string_view(finish) == "gif_save";
    const double result = toFile ? CallReal(finish, {Real(gif), Str("full.gif")}) : CallReal(finish, {Real(gif)});
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Buffer_CountLive(), 0) << "the cut-short encoding is dropped";
    EXPECT_FALSE(std::filesystem::exists(area.path() / "full.gif"));
    EXPECT_EQ(CallReal("gif_save_buffer", {Real(gif)}), -1) << "the animation is finished all the same";
  }
  EXPECT_EQ(Errors(), "");
  Paths_SetSavePrePend(nullptr);
}

// What an object argument's valueOf runs; it gives the number the object converts to.
std::function<double()> g_GifReentryRun;

void GifReentryValueOf(RValue* result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(result, g_GifReentryRun());
}

// The object model for one test, with an object whose valueOf runs g_GifReentryRun: argument "o"
// of a ReentryCall is that object, any other a number.
struct GifConvertingObject {
  GifConvertingObject() {
    ScriptObjectTest_ResetAll();
    ScriptObjectTest_StartStandardObjects();
    TBObjectBase* object = JS_AllocObject(0);
    JS_InitStandardObject(object);
    JS_DefineMethod(object, "valueOf", &GifReentryValueOf, 0);
    converting = jstest::Obj(object);
  }
  ~GifConvertingObject() {
    g_GifReentryRun = nullptr;
    JS_Reset();
    ScriptObjectTest_ResetAll();
  }
  GifConvertingObject(const GifConvertingObject&) = delete;
  GifConvertingObject& operator=(const GifConvertingObject&) = delete;
  auto Argument() {
    return [this](const std::string& a) { return a == "o" ? Val::Copy(&converting) : ReentryNumber(a); };
  }
  RValue converting;
};

// An animation finished by the script code an argument's conversion runs: gif_add_surface then
// finds no animation. The slot a finish empties is the one whose animation it wrote, whatever a
// second conversion of its argument would answer.
TEST_F(GifTest, FinishedDuringAConversion) {
  GifConvertingObject model;
  const auto argument = model.Argument();
  const int32_t surface = SurfaceOf(4, 4, [](int x, int y) { return Palette(x + 4 * y); });
  ASSERT_EQ(CallReal("gif_open", {Real(4), Real(4)}), 0);
  g_GifReentryRun = [&] {
    ::Call("gif_save_buffer", {0});
    return double(surface);
  };
  EXPECT_EQ(ReentryCall({"gif_add_surface", "0", "o", "1"}, argument).num(), -1);
  EXPECT_EQ(CallReal("gif_save_buffer", {Real(0)}), -1);

  ASSERT_EQ(CallReal("gif_open", {Real(4), Real(4)}), 0);
  ASSERT_EQ(CallReal("gif_open", {Real(4), Real(4)}), 1);
  int conversions = 0;
  g_GifReentryRun = [&] { return double(conversions++); };
  EXPECT_GE(ReentryCall({"gif_save_buffer", "o"}, argument).num(), 0);
  EXPECT_EQ(conversions, 1);
  EXPECT_EQ(CallReal("gif_add_surface", {Real(0), Real(surface), Real(1)}), -1);
  EXPECT_FALSE(Finish(1).empty());
}

// gif_save deletes the animation's buffer as buffer_delete does: not while something holds it. A
// buffer built-in whose argument's valueOf saves the animation goes on with that buffer, which is
// then the game's.
TEST_F(GifTest, SavedWhileItsBufferIsInUse) {
  int index = -1;
  if (!Code_Function_Find("buffer_write", &index)) Buffer_RegisterBuiltins();
  testkit::ScratchDir area("gifheld");
  Paths_SetSavePrePend((area.path().string() + "/").c_str());
  GifConvertingObject model;
  const auto argument = model.Argument();
  const int32_t surface = SurfaceOf(4, 4, [](int x, int y) { return Palette(x + 4 * y); });
  ASSERT_EQ(Buffer_CountLive(), 0);
  const double gif = CallReal("gif_open", {Real(4), Real(4)});
  ASSERT_GE(gif, 0);
  // The only buffer there is: the animation's, which the script finds by its index.
  int32_t held = -1;
  for (int32_t i = 0; i < Buffer_TableCapacity() && held < 0; ++i) {
    if (Buffer_Get(i) != nullptr) held = i;
  }
  ASSERT_GE(held, 0);
  Call("gif_add_surface", {Real(gif), Real(surface), Real(2), Real(0), Real(0), Real(0)});
  g_GifReentryRun = [&] {
    ::Call("gif_save", {gif, "held.gif"});
    return 7.0;
  };
  const std::string heldText = std::to_string(held);
  EXPECT_EQ(ReentryCall({"buffer_write", heldText.c_str(), "1", "o"}, argument).num(), 0);
  ASSERT_NE(Buffer_Get(held), nullptr);
  EXPECT_TRUE(SawError("Cannot delete buffer, it's in use by 1 others")) << Errors();
  ClearErrors();
  EXPECT_TRUE(std::filesystem::exists(area.path() / "held.gif"));
  EXPECT_EQ(CallReal("gif_save_buffer", {Real(gif)}), -1) << "the animation is finished";
  ::Call("buffer_delete", {held});
  EXPECT_EQ(Buffer_Get(held), nullptr);
  Paths_SetSavePrePend(nullptr);
}

// Random screens, surfaces, offsets, backgrounds and qualities, read back by PIL and by giflib. A
// fixed-palette pixel is its surface pixel's palette colour or the background; a quantised one is
// a colour of its frame's map nearest (by the sum of component differences) to the frame pixel,
// which is black where the frame reaches outside the surface.
TEST_F(GifTest, RandomAnimationsDecodeAlikeInPilAndGiflib) {
  uint32_t seed = 12345;
  const auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
  };
  for (int round = 0; round < 24; ++round) {
    const int w = 1 + next(40), h = 1 + next(40);
    const uint32_t backgroundColour = static_cast<uint32_t>(next(1 << 24));
    const double gif = CallReal("gif_open", {Real(w), Real(h), Real(backgroundColour)});
    ASSERT_GE(gif, 0);
    const int frames = 1 + next(3);
    struct Frame {
      int sw, sh, x, y, quality, delay;
      std::vector<Rgb> source;
    };
    std::vector<Frame> made;
    for (int f = 0; f < frames; ++f) {
      Frame fr{1 + next(40), 1 + next(40), next(91) - 45, next(91) - 45, next(5), next(300), {}};
      const int palette = 2 + next(40);
      std::vector<Rgb> colours;
      for (int i = 0; i < palette; ++i) colours.push_back({next(256), next(256), next(256)});
      for (int i = 0; i < fr.sw * fr.sh; ++i) fr.source.push_back(colours[static_cast<size_t>(next(palette))]);
      const int32_t surface =
          SurfaceOf(fr.sw, fr.sh, [&](int x, int y) { return fr.source[static_cast<size_t>(y * fr.sw + x)]; });
      EXPECT_EQ(CallReal("gif_add_surface",
                         {Real(gif), Real(surface), Real(fr.delay), Real(fr.x), Real(fr.y), Real(fr.quality)}),
                0);
      made.push_back(std::move(fr));
    }
    ClearErrors();
    const std::vector<uint8_t> bytes = Finish(gif);
    Decoded d;
    Decode(bytes, &d);
    ASSERT_EQ(d.gif->ImageCount, frames);
    const std::vector<std::string> lines = PilLines(bytes);
    ASSERT_EQ(lines.size(), static_cast<size_t>(frames) + 1);
    EXPECT_EQ(lines[0],
              "GIF " + std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(frames) + " 0");
    const auto paletteColour = [](Rgb c) {
      return Palette(Gif_FixedPaletteIndex(static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                                           static_cast<uint8_t>(c.b)));
    };
    const Rgb background = paletteColour({static_cast<int>(backgroundColour & 0xFF),
                                          static_cast<int>((backgroundColour >> 8) & 0xFF),
                                          static_cast<int>(backgroundColour >> 16)});
    for (int f = 0; f < frames; ++f) {
      const Frame& fr = made[static_cast<size_t>(f)];
      std::vector<Rgb> got;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) got.push_back(d.At(f, x, y));
      EXPECT_TRUE(lines[static_cast<size_t>(f) + 1] == std::to_string(fr.delay * 10) + " " + Hex(got))
          << "round " << round << " frame " << f << ": " << lines[static_cast<size_t>(f) + 1].substr(0, 60);
      const ColorMapObject* map = d.gif->SavedImages[f].ImageDesc.ColorMap;
      ASSERT_NE(map, nullptr);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const int sx = x + fr.x, sy = y + fr.y;
          const bool inside = sx >= 0 && sy >= 0 && sx < fr.sw && sy < fr.sh;
          const Rgb g = got[static_cast<size_t>(y * w + x)];
          if (fr.quality == 0) {
            Rgb want = background;
            if (inside) want = paletteColour(fr.source[static_cast<size_t>(sy * fr.sw + sx)]);
            ASSERT_EQ(g, want) << "round " << round << " frame " << f << " at " << x << "," << y;
          } else {
            const Rgb s = inside ? fr.source[static_cast<size_t>(sy * fr.sw + sx)] : Rgb{0, 0, 0};
            const auto distance = [&](int r, int gg, int b) {
              return std::abs(r - s.r) + std::abs(gg - s.g) + std::abs(b - s.b);
            };
            int best = 1 << 20;
            for (int i = 0; i < map->ColorCount; ++i) {
              const GifColorType& c = map->Colors[i];
              best = std::min(best, distance(c.Red, c.Green, c.Blue));
            }
            ASSERT_EQ(distance(g.r, g.g, g.b), best) << "round " << round << " frame " << f << " at " << x << "," << y;
          }
        }
      }
    }
  }
}

}  // namespace gif_builtins_test
