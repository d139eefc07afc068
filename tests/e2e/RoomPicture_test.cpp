// The first drawn frames end to end: the fixture executable draws a room of a background colour,
// legacy tiles, sprite instances at different depths and a Draw GUI rectangle, screen_save writes
// the frame, and the PNG is compared pixel for pixel with a picture worked out from the room data
// alone. The same run on a real X server (Xvfb) must give the same pixels.
#include <gtest/gtest.h>

#include "e2e/E2ESupport.h"
#include "e2e/SteppedGame.h"
#include "e2e/VirtualScreen.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runner/Graphics_API/ImageDecode.h"
#include "tools/datafile/BackgroundChunk.h"
#include "tools/datafile/CodeChunks.h"
#include "tools/datafile/DataFile.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/HeaderChunk.h"
#include "tools/datafile/OptionsChunk.h"
#include "tools/datafile/ObjectChunk.h"
#include "tools/datafile/RoomChunk.h"
#include "tools/datafile/SpriteChunk.h"
#include "tools/datafile/TextureChunks.h"

namespace room_picture_test {

namespace fs = std::filesystem;

constexpr int32_t kW = 64, kH = 48;

// Colours as bytes R, G, B, A in memory.
constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16) | 0xFF000000u; }
constexpr uint32_t kRoom = Rgba(0x80, 0x40, 0x20);
constexpr uint32_t kRed = Rgba(0xFF, 0, 0);
constexpr uint32_t kBlue = Rgba(0, 0, 0xFF);
constexpr uint32_t kGreen = Rgba(0, 0xFF, 0);
constexpr uint32_t kYellow = Rgba(0xFF, 0xFF, 0);
constexpr uint32_t kMagenta = Rgba(0xFF, 0, 0xFF);
constexpr uint32_t kGlass = 0xFF | (0x80u << 24);  // red at alpha 128

enum Code { kGui, kStep, kCodeCount };
const char* const kCodeNames[kCodeCount] = {"xyl_Object_obj_picture_Draw_64", "xyl_Object_obj_picture_Step_0"};

// One 48 x 16 page: red 10 x 10 at (0, 0), blue 10 x 10 at (10, 0), the tile background
// (green 8 x 8 then yellow 8 x 8) at (20, 0), and half-transparent red 10 x 4 at (0, 10).
std::vector<uint8_t> Page() {
  std::vector<uint32_t> px(48 * 16, 0);
  auto fill = [&](int x0, int y0, int w, int h, uint32_t c) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) px[static_cast<size_t>(y) * 48 + x] = c;
  };
  fill(0, 0, 10, 10, kRed);
  fill(10, 0, 10, 10, kBlue);
  fill(20, 0, 8, 8, kGreen);
  fill(28, 0, 8, 8, kYellow);
  fill(0, 10, 10, 4, kGlass);
  return datafile::RawImage(48, 16, px);
}

datafile::TexturePageItemDef Item(int16_t x, int16_t w, int16_t h, int16_t y = 0) {
  datafile::TexturePageItemDef i;
  i.sourceX = x;
  i.sourceY = y;
  i.sourceWidth = i.targetWidth = i.boundingWidth = w;
  i.sourceHeight = i.targetHeight = i.boundingHeight = h;
  return i;
}

// With `glass`, an instance of the half-transparent sprite at (2, 36) too.
std::vector<uint8_t> Game(bool glass = false) {
  datafile::DataFileWriter w;
  datafile::HeaderDef h;
  h.gameName = "RoomPictureE2E";
  h.majorVersion = 1;
  h.gameSpeed = 60.0f;
  h.windowWidth = kW;
  h.windowHeight = kH;
  h.lastInstanceId = 100010;
  h.roomOrder = {0};
  datafile::AddHeaderChunk(w, h);
  // No cursor: the windowed runs read the window's pixels, and a cursor over it would be in them.
  datafile::OptionsDef options;
  options.bits &= ~(1u << 4);
  datafile::AddOptionsChunk(w, options);
  datafile::AddCodeChunk(w, datafile::CompiledCodeUnits({std::begin(kCodeNames), std::end(kCodeNames)}));
  datafile::TexturePageDef page;
  page.data = Page();
  datafile::AddTexturePageChunk(w, {page}, false);
  datafile::AddTexturePageItemChunk(w, {Item(0, 10, 10), Item(10, 10, 10), Item(20, 16, 8), Item(0, 10, 4, 10)});
  auto sprite = [](const char* name, int32_t item) {
    datafile::SpriteDef s;
    s.name = name;
    s.width = s.height = 10;
    s.bboxRight = s.bboxBottom = 9;
    s.frames = {item};
    return std::optional<datafile::SpriteDef>(s);
  };
  datafile::AddSpriteChunk(w, {sprite("spr_red", 0), sprite("spr_blue", 1), sprite("spr_glass", 3)}, false);
  datafile::BackgroundDef tiles;
  tiles.name = "bg_tiles";
  tiles.item = 2;
  datafile::AddBackgroundChunk(w, {tiles});
  auto object = [](const char* name, int32_t sprite, int32_t depth, std::vector<datafile::EventDef> events) {
    datafile::ObjectDef d;
    d.name = name;
    d.sprite = sprite;
    d.depth = depth;
    d.events = std::move(events);
    return std::optional<datafile::ObjectDef>(d);
  };
  datafile::AddObjectChunk(w, {object("obj_red", 0, 50, {}), object("obj_blue", 1, -10, {}),
                               object("obj_picture", -1, 0, {{8, 64, {kGui}}, {3, 0, {kStep}}}),
                               object("obj_glass", 2, 0, {})});
  datafile::RoomDef r;
  r.name = "rm_picture";
  r.width = kW;
  r.height = kH;
  r.speed = 60;
  r.backgroundColour = 0x204080;  // blue-green-red: red 0x80, green 0x40, blue 0x20
  auto inst = [](int32_t object, int32_t id, int32_t x, int32_t y) {
    datafile::InstanceDef i;
    i.object = object;
    i.id = id;
    i.x = x;
    i.y = y;
    return i;
  };
  // Listed shallowest first: the depth, not the order, decides.
  r.instances = {inst(1, 100001, 25, 15), inst(0, 100002, 20, 10), inst(2, 100003, 0, 0)};
  if (glass) r.instances.push_back(inst(3, 100004, 2, 36));
  auto tile = [](int32_t bg, int32_t left, int32_t x, int32_t y, int32_t depth, int32_t id) {
    datafile::TileDef t;
    t.background = bg;
    t.left = left;
    t.width = t.height = 8;
    t.x = x;
    t.y = y;
    t.depth = depth;
    t.id = id;
    return t;
  };
  // Behind the red sprite, in front of the blue one, and one cut from a background that does not exist.
  r.tiles = {tile(0, 8, 30, 20, -20, 10000001), tile(0, 0, 14, 6, 100, 10000002), tile(7, 0, 0, 0, 0, 10000003)};
  datafile::AddRoomChunk(w, {r});
  w.AddStringChunk();
  datafile::DataFile file = w.Finish();
  EXPECT_TRUE(file.ok()) << file.error;
  return file.bytes;
}

// The picture from the room data: room colour, then the items from the deepest, then the GUI.
std::vector<uint32_t> Expected() {
  std::vector<uint32_t> px(static_cast<size_t>(kW) * kH, kRoom);
  auto fill = [&](int x0, int y0, int w, int h, uint32_t c) {
    for (int y = y0; y < y0 + h && y < kH; ++y)
      for (int x = x0; x < x0 + w && x < kW; ++x) px[static_cast<size_t>(y) * kW + x] = c;
  };
  fill(14, 6, 8, 8, kGreen);    // tile, depth 100
  fill(20, 10, 10, 10, kRed);   // depth 50
  fill(25, 15, 10, 10, kBlue);  // depth -10
  fill(30, 20, 8, 8, kYellow);  // tile, depth -20
  fill(40, 30, 10, 10, kMagenta);  // Draw GUI: draw_rectangle(40, 30, 49, 39) covers both corners
  return px;
}

class RoomPictureE2ETest : public ::testing::Test {
 protected:
  // Runs the game under `prefix` and decodes the saved picture; empty when there is none.
  DecodedImage RunAndDecode(const std::string& prefix, std::string* output, bool glass = false) {
    std::string error;
    EXPECT_TRUE(datafile::WriteFile((dir_ / "game.win").string(), Game(glass), &error)) << error;
    // screen_save writes into the game's save area: kept in the test's folder.
    const fs::path saveArea = dir_ / "xdg";
    const fs::path shot = saveArea / "RoomPictureE2E" / "shot.png";
    fs::remove(shot);
    const e2e::RunResult run = e2e::RunIn(
        dir_, prefix + "env XDG_DATA_HOME='" + saveArea.string() + "' KW_FIXTURE_SHOT=shot.png '" KW_FIXTURE_EXECUTABLE
                           "' -game game.win -headless -debugoutput debug.log");
    *output = run.output + e2e::ReadText(dir_ / "debug.log");
    EXPECT_EQ(run.exitCode, 0) << *output;
    DecodedImage image;
    const std::string bytes = e2e::ReadText(shot);
    if (!bytes.empty())
      ImageDecode_PNG(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &image, nullptr);
    return image;
  }

  static void ExpectPicture(const DecodedImage& image, const std::string& context) {
    ASSERT_EQ(image.width, kW) << context;
    ASSERT_EQ(image.height, kH) << context;
    const std::vector<uint32_t> want = Expected();
    int wrong = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const uint32_t got = image.pixels[static_cast<size_t>(y) * kW + x] | 0xFF000000u;
        const uint32_t expected = want[static_cast<size_t>(y) * kW + x];
        if (got != expected && ++wrong <= 8)
          ADD_FAILURE() << "pixel (" << x << ", " << y << "): got " << std::hex << got << " want " << expected;
      }
    }
    EXPECT_EQ(wrong, 0) << context;
  }

  testkit::ScratchDir scratch_{"e2e_picture"};
  const fs::path& dir_ = scratch_.path();
};

TEST_F(RoomPictureE2ETest, HeadlessFrameMatchesThePictureOfTheRoomData) {
  std::string output;
  const DecodedImage image =
      RunAndDecode("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ", &output);
  ExpectPicture(image, output);
}

// The application surface replaces the window's pixels: a half-transparent sprite over the room
// colour shows as the half-and-half mix, not darkened again by the alpha the surface keeps there.
TEST_F(RoomPictureE2ETest, TheApplicationSurfaceIsDrawnWithoutBlending) {
  std::string output;
  const DecodedImage image =
      RunAndDecode("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ", &output, true);
  ASSERT_EQ(image.width, kW) << output;
  ASSERT_EQ(image.height, kH) << output;
  const double a = 128.0 / 255.0;
  const int want[3] = {static_cast<int>(0xFF * a + 0x80 * (1 - a) + 0.5), static_cast<int>(0x40 * (1 - a) + 0.5),
                       static_cast<int>(0x20 * (1 - a) + 0.5)};
  for (int y = 36; y < 40; ++y) {
    for (int x = 2; x < 12; ++x) {
      const uint32_t got = image.pixels[static_cast<size_t>(y) * kW + x];
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(static_cast<int>((got >> (8 * c)) & 0xFF), want[c], 1) << x << "," << y << " channel " << c;
    }
  }
  EXPECT_EQ(image.pixels[static_cast<size_t>(35) * kW + 2] | 0xFF000000u, kRoom);
}

TEST_F(RoomPictureE2ETest, XvfbGivesTheSamePixelsAsTheOffscreenDriver) {
  if (!e2e::VirtualScreen::Available()) GTEST_SKIP() << "Xvfb is not installed";
  std::string offscreenOutput, xOutput;
  const DecodedImage offscreen =
      RunAndDecode("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ",
                   &offscreenOutput);
  // A server that chose its own free display: tests running beside this one on other screens
  // cannot take it, nor can this game open its window on theirs.
  e2e::VirtualScreen screen(dir_ / "xscreen", 320, 240);
  ASSERT_FALSE(screen.Display().empty());
  // The X client libraries keep a D-Bus buffer to the end of the process; the leak checker of
  // the sanitizer build is told it is theirs.
  const fs::path suppressions = dir_ / "lsan-x11.supp";
  std::ofstream(suppressions) << "leak:libdbus-1.so\n";
  const DecodedImage onX = RunAndDecode("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy DISPLAY=" + screen.Display() +
                                            " LSAN_OPTIONS=suppressions='" + suppressions.string() + "' ",
                                        &xOutput);
  ASSERT_EQ(onX.width, offscreen.width) << xOutput;
  ASSERT_EQ(onX.height, offscreen.height) << xOutput;
  EXPECT_EQ(onX.pixels, offscreen.pixels) << xOutput;
  ExpectPicture(onX, xOutput);
}

// The window itself, not a saved picture: on a virtual X screen the game window shows the same
// frame at step 3, read from the server's frame buffer.
TEST_F(RoomPictureE2ETest, TheWindowOnAnXScreenShowsTheFrame) {
  if (!e2e::VirtualScreen::Available()) GTEST_SKIP() << "Xvfb is not installed";
  std::string error;
  ASSERT_TRUE(datafile::WriteFile((dir_ / "game.win").string(), Game(), &error)) << error;
  constexpr int kScreenW = 320, kScreenH = 240;
  e2e::VirtualScreen screen(dir_ / "screen", kScreenW, kScreenH);
  ASSERT_FALSE(screen.Display().empty());
  const fs::path suppressions = dir_ / "lsan-x11.supp";
  std::ofstream(suppressions) << "leak:libdbus-1.so\n";
  e2e::SteppedGame game(dir_, "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions='" +
                                  suppressions.string() + "' DISPLAY=" + screen.Display() + " '" KW_FIXTURE_EXECUTABLE
                                  "' -game game.win");
  ASSERT_TRUE(game.Run(3)) << game.Output();
  const e2e::ScreenImage image = screen.Read();
  ASSERT_EQ(image.width, kScreenW);
  const std::vector<uint32_t> want = Expected();
  const e2e::VirtualScreen::Rect window = screen.LargestWindow();
  ASSERT_EQ(window.width, kW);
  ASSERT_EQ(window.height, kH);
  const int left = window.x, top = window.y;
  int wrong = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const uint32_t got = image.At(left + x, top + y);
      const uint32_t rgba = want[static_cast<size_t>(y) * kW + x];
      const uint32_t expected = (rgba & 0xFF) << 16 | (rgba & 0xFF00) | (rgba >> 16 & 0xFF);
      if (got != expected && ++wrong <= 8)
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): got " << std::hex << got << " want " << expected;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(image.At(left - 1, top - 1), 0u) << "outside the window";
  game.End();
}

}  // namespace room_picture_test
