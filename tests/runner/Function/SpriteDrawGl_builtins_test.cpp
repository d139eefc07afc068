// The sprite, background and surface drawing built-ins on the GL back end (SDL's offscreen
// driver): the sub-image rule, the refusals and missing-image reports, culling against the view
// of an applied camera and of a GUI resized while it draws, the direct entries' stop, and the
// partial screen save's clipping.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "runner/Background/Background.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Function/Function_Camera.h"
#include "runner/Function/Function_Draw.h"
#include "runner/Function/Function_SpriteDraw.h"
#include "runner/Function/Function_Tamble.h"
#include "runner/Function/Function_Surface.h"
#include "runner/Graphics/Camera.h"
#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/GuiDisplay.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics_API/ViewArea.h"
#include "runner/Object/CInstance.h"
#include "runner/Platform/TBObjectBase.h"
#include "runner/Room/CRoom.h"
#include "runner/Sprite/CSprite.h"
#include "tests/host/gpu/GpuTestSupport.h"
#include "tests/runner/Function/BuiltinTestSupport.h"
#include "tests/runner/Graphics/TexturePageFixture.h"
#include "tests/runner/Graphics_API/GlDrawingScreen.h"
#include "tests/runner/Sprite/SpriteFixture.h"
#include "runner/Support/Paths.h"
#include "testkit/PythonRaster.h"
#include "testkit/PythonReference.h"
#include "testkit/ScratchDir.h"

namespace sprite_draw_gl_builtins_test {

constexpr int kSize = 32;
constexpr uint32_t kBlack = 0xFF000000u;

class SpriteDrawBuiltinsGlTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    std::string why;
    if (!screen_.Open(kSize, &why)) GTEST_SKIP() << why;
    int index = -1;
    if (!Code_Function_Find("draw_sprite", &index)) SpriteDraw_RegisterBuiltins();
    if (!Code_Function_Find("surface_create", &index)) Surface_RegisterBuiltins();
    Surface_Init();
    page_ = texfix::Numbered(16, 16);
    // Sprite 0: four 1 x 1 frames at (0..3, 8) of the page. Sprite 1: a 4 x 2 block at (1, 1).
    file_.pages = {{0, 0, datafile::RawImage(16, 16, page_)}};
    file_.items = {{0, 8, 1, 1, 0, 0, 1, 1, 1, 1, 0},
                   {1, 8, 1, 1, 0, 0, 1, 1, 1, 1, 0},
                   {2, 8, 1, 1, 0, 0, 1, 1, 1, 1, 0},
                   {3, 8, 1, 1, 0, 0, 1, 1, 1, 1, 0},
                   {1, 1, 4, 2, 0, 0, 4, 2, 4, 2, 0}};
    file_.sprites = {sprfix::Strip("spr_frames", 1, 1, 0, 4), sprfix::Strip("spr_block", 4, 2, 4, 1)};
    ASSERT_TRUE(file_.Build());
    ASSERT_TRUE(file_.Load());
    self_ = new CInstance(0, 0, 100001, 0, false);
    savedHandle_ = g_WindowState.handle;
    g_WindowState.handle = screen_.Window();
    Clear();
  }
  void TearDown() override {
    if (screen_.IsOpen()) {
      delete self_;
      g_WindowState.handle = savedHandle_;
      FlushVertexBatch();
      Surface_FreeAll();
      screen_.Close();
    }
    BuiltinTest::TearDown();
  }

  void Clear() { screen_.Clear(kBlack); }
  uint32_t At(int x, int y) { return screen_.At(x, y); }
  int Drawn() {
    const std::vector<uint8_t> px = screen_.Pixels();
    int n = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (gputest::Pixel(px, kSize, static_cast<uint32_t>(x), static_cast<uint32_t>(y)) != kBlack) ++n;
    return n;
  }
  uint32_t Frame(int f) const { return page_[static_cast<size_t>(8 * 16 + f)]; }
  uint32_t Block(int u, int v) const { return page_[static_cast<size_t>((1 + v) * 16 + 1 + u)]; }
  RValue* CallSelf(const char* name, std::vector<RValue*> args) {
    RValue* result = NewValue();
    CallBuiltinByIndex(self_, self_, result, static_cast<int>(args.size()), IndexOf(name), args.data());
    return result;
  }

  disptest::GlDrawingScreen screen_;
  WindowHandle savedHandle_ = nullptr;
  CInstance* self_ = nullptr;
  sprfix::SpriteFile file_;
  std::vector<uint32_t> page_;
};

TEST_F(SpriteDrawBuiltinsGlTest, NegativeSubImageTakesTheFloorOfTheInstancesImageIndex) {
  self_->image_index = 2.7f;
  CallSelf("draw_sprite", {Real(0), Real(-1), Real(5), Real(6)});
  EXPECT_EQ(At(5, 6), Frame(2));
  CallSelf("draw_sprite", {Real(0), Real(1), Real(8), Real(6)});
  EXPECT_EQ(At(8, 6), Frame(1));
  EXPECT_EQ(Errors(), "");
}

TEST_F(SpriteDrawBuiltinsGlTest, MissingImagesAreReportedAndDrawNothing) {
  struct Case {
    const char* name;
    std::vector<double> args;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"draw_sprite", {7, 0, 1, 1}, "Trying to draw non-existing sprite."},
      {"draw_sprite_ext", {-3, 0, 1, 1, 1, 1, 0, 0xFFFFFF, 1}, "Trying to draw non-existing sprite."},
      {"draw_sprite_pos", {9, 0, 0, 0, 4, 0, 4, 4, 0, 4, 1}, "Trying to draw non-existing sprite."},
      {"draw_sprite_tiled", {9, 0, 0, 0}, "Trying to draw non-existing sprite."},
      {"draw_shape", {9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Trying to draw non-existing sprite."},
      {"draw_background", {9, 0, 0}, "Trying to draw non-existing background."},
      {"draw_background_tiled", {9, 0, 0}, "Trying to draw non-existing background."},
      {"draw_surface", {-1, 0, 0}, "Trying to use non-existing surface."},
      {"draw_surface_ext", {3, 0, 0, 1, 1, 0, 0xFFFFFF, 1}, "Trying to use non-existing surface."},
      {"draw_surface_general", {3, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1}, "Trying to use non-existing surface."},
      {"draw_surface_tiled", {3, 0, 0}, "Trying to use non-existing surface."},
      {"background_get_texture", {4}, "Trying to get texture from non-existing background."},
  };
  for (const Case& c : cases) {
    ClearErrors();
    std::vector<RValue*> args;
    for (double d : c.args) args.push_back(Real(d));
    CallSelf(c.name, args);
    EXPECT_TRUE(SawError(c.error)) << c.name << ": " << Errors();
    EXPECT_EQ(Fatals(), 0) << c.name;
  }
  EXPECT_EQ(Drawn(), 0);
  // The part draw tests the surface itself and reports once.
  ClearErrors();
  CallSelf("draw_surface_part", {Real(5), Real(0), Real(0), Real(1), Real(1), Real(0), Real(0)});
  const std::string text = "Trying to use non-existing surface.";
  const std::string& errors = Errors();
  ASSERT_NE(errors.find(text), std::string::npos);
  EXPECT_EQ(errors.find(text, errors.find(text) + 1), std::string::npos);
  // collision_shape answers false for a missing sprite.
  RValue* r = CallSelf("collision_shape", {Real(9), Real(0), Real(0), Real(0), Real(0), Real(0), Real(0), Real(0), Real(0)});
  EXPECT_EQ(r->kind, VALUE_BOOL);
  EXPECT_EQ(r->val, 0.0);
}

TEST_F(SpriteDrawBuiltinsGlTest, PartGeneralAndPosRefuseVectorAndSkeletonSprites) {
  const char* names[] = {"draw_sprite_part", "draw_sprite_part_ext", "draw_sprite_general", "draw_sprite_pos"};
  const int counts[] = {8, 12, 16, 11};
  for (int32_t kind : {kSpriteKind_Vector, kSpriteKind_Skeleton}) {
    Sprite_Data(1)->kind = kind;
    for (int i = 0; i < 4; ++i) {
      ClearErrors();
      std::vector<RValue*> args = {Real(1), Real(0)};
      while (static_cast<int>(args.size()) < counts[i]) args.push_back(Real(1));
      CallSelf(names[i], args);
      const std::string want = std::string(names[i]) +
                               (kind == kSpriteKind_Vector ? ": not supported for vector sprites"
                                                           : ": not supported for skeleton based sprites");
      EXPECT_TRUE(SawError(want)) << Errors();
    }
  }
  EXPECT_EQ(Drawn(), 0);
}

TEST_F(SpriteDrawBuiltinsGlTest, PartAndGeneralDrawTheirRectangle) {
  // Pixels (1..2, 0..1) of the block at (10, 10).
  CallSelf("draw_sprite_part", {Real(1), Real(0), Real(1), Real(0), Real(2), Real(2), Real(10), Real(10)});
  EXPECT_EQ(At(10, 10), Block(1, 0));
  EXPECT_EQ(At(11, 11), Block(2, 1));
  EXPECT_EQ(At(12, 10), kBlack);
  EXPECT_EQ(At(9, 10), kBlack);
  Clear();
  // The whole block at (4, 4) scaled by 2, white corners: every block pixel covers 2 x 2.
  CallSelf("draw_sprite_general", {Real(1), Real(0), Real(0), Real(0), Real(4), Real(2), Real(4), Real(4), Real(2),
                                   Real(2), Real(0), Real(0xFFFFFF), Real(0xFFFFFF), Real(0xFFFFFF), Real(0xFFFFFF),
                                   Real(1)});
  EXPECT_EQ(Drawn(), 8 * 4);
  EXPECT_EQ(At(4, 4), Block(0, 0));
  EXPECT_EQ(At(11, 7), Block(3, 1));
}

// Sprites of one texture share a batch; one that is tinted or faded keeps its colour wherever it
// stands in the batch, and an all-white batch draws its texels as they are.
TEST_F(SpriteDrawBuiltinsGlTest, TintedAndFadedSpritesKeepTheirColourInAWhiteBatch) {
  const auto ext = [&](double x, double y, double colour, double alpha) {
    CallSelf("draw_sprite_ext", {Real(1), Real(0), Real(x), Real(y), Real(1), Real(1), Real(0), Real(colour), Real(alpha)});
  };
  const uint32_t texel = Block(0, 0);
  const uint32_t red = texel & 0xFF0000FFu;  // c_red keeps the red channel and the alpha
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> colours;  // (colour, alpha) per sprite, one row each
    std::vector<uint32_t> expected;                    // at the first pixel of each row
  };
  const Case cases[] = {
      {"all white", {{0xFFFFFF, 1}, {0xFFFFFF, 1}}, {texel, texel}},
      {"white then red", {{0xFFFFFF, 1}, {0x0000FF, 1}}, {texel, red}},
      {"red then white", {{0x0000FF, 1}, {0xFFFFFF, 1}}, {red, texel}},
  };
  for (const Case& c : cases) {
    Clear();
    for (size_t i = 0; i < c.colours.size(); ++i) ext(4, 4 + 8.0 * static_cast<double>(i), c.colours[i].first, c.colours[i].second);
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(At(4, 4 + 8 * static_cast<int>(i)), c.expected[i]) << c.name << " row " << i;
  }
  // A white sprite at half alpha over black after an opaque one: half of each channel.
  Clear();
  ext(4, 4, 0xFFFFFF, 1);
  ext(4, 12, 0xFFFFFF, 0.5);
  EXPECT_EQ(At(4, 4), texel);
  const uint32_t faded = At(4, 12);
  for (int shift = 0; shift < 24; shift += 8) {
    const int want = static_cast<int>((texel >> shift) & 0xFF) / 2, got = static_cast<int>((faded >> shift) & 0xFF);
    EXPECT_NEAR(got, want, 1) << "channel at bit " << shift;
  }
}

TEST_F(SpriteDrawBuiltinsGlTest, TiledFillsTheViewFromTheStartPosition) {
  GR_SetCullBounds(0, 0, kSize, kSize);
  CallSelf("draw_sprite_tiled", {Real(1), Real(0), Real(1), Real(1)});
  // The 4 x 2 block repeats every 4 across and every 2 down, lined up on (1, 1).
  EXPECT_EQ(Drawn(), kSize * kSize);
  for (int y = 0; y < kSize; y += 5)
    for (int x = 0; x < kSize; x += 3) EXPECT_EQ(At(x, y), Block(((x - 1) % 4 + 4) % 4, ((y - 1) % 2 + 2) % 2)) << x << "," << y;
}

// A camera applied by a script culls against what it shows, not against the view the room
// drawing set up before: a sprite in its rectangle is drawn.
TEST_F(SpriteDrawBuiltinsGlTest, AnAppliedCameraCullsAgainstItsOwnView) {
  int index = -1;
  if (!Code_Function_Find("camera_apply", &index)) Camera_RegisterBuiltins();
  Camera_Init();
  GR_SetCullBounds(0, 0, kSize, kSize);
  const double camera = CallReal("camera_create_view", {Real(100), Real(200), Real(kSize), Real(kSize)});
  Call("camera_apply", {Real(camera)});
  CallSelf("draw_sprite", {Real(1), Real(0), Real(104), Real(206)});
  FlushVertexBatch();
  EXPECT_EQ(Drawn(), 4 * 2);
  EXPECT_EQ(At(4, 6), Block(0, 0));
  EXPECT_EQ(At(7, 7), Block(3, 1));
  EXPECT_EQ(Errors(), "");
  Camera_Init();
  GR_ResetCullBounds();
  GR_SetViewArea(0, 0, kSize, kSize, 0);
}

// A GUI resized while the GUI events draw culls against the new GUI bounds: the GUI of 16 x 16
// units over the 32 x 32 window grows to 32 x 32, and a sprite past the old edge is drawn.
TEST_F(SpriteDrawBuiltinsGlTest, AGuiResizedWhileItDrawsCullsAgainstItsNewBounds) {
  int index = -1;
  if (!Code_Function_Find("display_set_gui_size", &index)) Tamble_RegisterBuiltins();
  Display_InitGuiDefaults();
  WindowGeometry_Reset();
  g_WindowDisplay.dispW = g_WindowDisplay.dispH = kSize;
  g_WindowDisplay.appSurfaceInUse = false;
  g_GuiSettings.drawingGui = true;
  Call("display_set_gui_size", {Real(kSize / 2), Real(kSize / 2)});
  // What room drawing does before the GUI events: cull to the GUI bounds.
  float bounds[4];  // left, right, top, bottom
  Display_GetGuiBounds(bounds);
  GR_SetCullBounds(static_cast<int32_t>(bounds[0]), static_cast<int32_t>(bounds[2]), static_cast<int32_t>(bounds[1]),
                   static_cast<int32_t>(bounds[3]));
  Call("display_set_gui_size", {Real(kSize), Real(kSize)});
  CallSelf("draw_sprite", {Real(1), Real(0), Real(26), Real(27)});
  FlushVertexBatch();
  EXPECT_EQ(Drawn(), 4 * 2);
  EXPECT_EQ(At(26, 27), Block(0, 0));
  EXPECT_EQ(At(29, 28), Block(3, 1));
  EXPECT_EQ(Errors(), "");
  Display_InitGuiDefaults();
  WindowGeometry_Reset();
  GR_ResetCullBounds();
  GR_SetViewArea(0, 0, kSize, kSize, 0);
}

TEST_F(SpriteDrawBuiltinsGlTest, DirectEntryStopsOnAMissingSprite) {
  Direct_draw_sprite(self_, 12, 0, 1, 1);
  EXPECT_TRUE(SawError("Unable to render sprite 12")) << Errors();
  EXPECT_EQ(Fatals(), 1);
  ClearErrors();
  self_->image_index = 3.2f;
  Direct_draw_sprite(self_, 0, -1, 2, 3);
  EXPECT_EQ(At(2, 3), Frame(3));
  EXPECT_EQ(Fatals(), 0);
}

// Room creation code and the game-end scripts may draw with the global object as self, and with
// may make a plain object self: neither is an instance, so a negative sub-image is frame 0, as
// without one, rather than an image_index read past the object's end.
TEST_F(SpriteDrawBuiltinsGlTest, ANegativeSubImageOfASelfThatIsNoInstanceIsFrameZero) {
  self_->image_index = 3.2f;
  TBObjectBase* global = TBObjectBase_Alloc(8, VALUE_UNSET, true);
  auto plain = std::make_unique<TBObjectBase>(0, kInstanceDefaultKindUnset);
  for (CInstance* self : {Variable_ObjectInstance(global), reinterpret_cast<CInstance*>(plain.get())}) {
    Clear();
    Direct_draw_sprite(self, 0, -1, 2, 3);
    EXPECT_EQ(At(2, 3), Frame(0));
    Clear();
    Direct_draw_sprite_ext(self, 0, -1, 2, 3, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(At(2, 3), Frame(0));
    Clear();
    std::vector<RValue*> args = {Real(0), Real(-1), Real(2), Real(3)};
    CallBuiltinByIndex(self, self, NewValue(), 4, IndexOf("draw_sprite"), args.data());
    EXPECT_EQ(At(2, 3), Frame(0));
  }
  EXPECT_EQ(Fatals(), 0);
  EXPECT_EQ(global->objectKind, OBJECT_KIND_PLAIN);
  delete global;
}

// Files are written into the save area, here a scratch folder.
struct SaveArea {
  explicit SaveArea(const std::string& folder) { Paths_SetSavePrePend((folder + "/").c_str()); }
  ~SaveArea() { Paths_SetSavePrePend(nullptr); }
};

TEST_F(SpriteDrawBuiltinsGlTest, ScreenSavePartClipsToTheWindow) {
  testkit::ScratchDir dir("screen_save");
  const SaveArea area(dir.path().string());
  CallSelf("draw_sprite", {Real(1), Real(0), Real(1), Real(1)});
  FlushVertexBatch();
  const std::string file = dir.path().string() + "/part.png";
  CallSelf("screen_save_part", {Str(file.c_str()), Real(-10), Real(-10), Real(50), Real(50)});
  FILE* f = std::fopen(file.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char header[24] = {};
  ASSERT_EQ(std::fread(header, 1, 24, f), 24u);
  std::fclose(f);
  // The IHDR width and height: 40 x 40 asked, cut to the 32 x 32 window from its top-left corner.
  const auto be = [&](int at) { return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]; };
  EXPECT_EQ(be(16), kSize);
  EXPECT_EQ(be(20), kSize);
  const std::string small = dir.path().string() + "/small.png";
  CallSelf("screen_save_part", {Str(small.c_str()), Real(-10), Real(-10), Real(20), Real(15)});
  f = std::fopen(small.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fread(header, 1, 24, f), 24u);
  std::fclose(f);
  EXPECT_EQ(be(16), 10);
  EXPECT_EQ(be(20), 5);
  // Nothing is left once the offsets eat the size.
  const std::string none = dir.path().string() + "/none.png";
  CallSelf("screen_save_part", {Str(none.c_str()), Real(-10), Real(0), Real(10), Real(15)});
  EXPECT_EQ(std::fopen(none.c_str(), "rb"), nullptr);
  // A relative name lands in the save area, its missing folders made.
  CallSelf("screen_save_part", {Str("shots/rel.png"), Real(0), Real(0), Real(4), Real(3)});
  f = std::fopen((dir.path() / "shots" / "rel.png").string().c_str(), "rb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fread(header, 1, 24, f), 24u);
  std::fclose(f);
  EXPECT_EQ(be(16), 4);
  EXPECT_EQ(be(20), 3);
}

// The file holds the screen's own pixels, row by row from the corner asked for, made opaque.
TEST_F(SpriteDrawBuiltinsGlTest, ScreenSavePartWritesTheScreenPixelsOpaque) {
  testkit::ScratchDir dir("screen_save_pixels");
  const SaveArea area(dir.path().string());
  screen_.Clear(0x00302010u);
  CallSelf("draw_sprite", {Real(1), Real(0), Real(3), Real(2)});
  FlushVertexBatch();
  const std::string file = dir.path().string() + "/pixels.png";
  CallSelf("screen_save_part", {Str(file.c_str()), Real(2), Real(1), Real(6), Real(4)});
  FILE* f = std::fopen(file.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> bytes(1 << 16);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  // The ground is cleared transparent: the file must still be opaque.
  const uint32_t ground = At(0, 0);
  EXPECT_EQ(ground >> 24, 0u);
  DecodedImage image;
  ASSERT_TRUE(ImageDecode_PNG(bytes.data(), bytes.size(), &image, nullptr));
  ASSERT_EQ(image.width, 6);
  ASSERT_EQ(image.height, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      const bool block = x >= 1 && x < 5 && y >= 1 && y < 3;
      const uint32_t want = (block ? Block(x - 1, y - 1) : ground) | 0xFF000000u;
      EXPECT_EQ(At(2 + x, 1 + y) | 0xFF000000u, want) << x << ", " << y;
      EXPECT_EQ(image.pixels[static_cast<size_t>(y * 6 + x)], want) << x << ", " << y;
    }
  }
}

}  // namespace sprite_draw_gl_builtins_test

namespace sprite_draw_gl_builtins_test {

class BackgroundSurfaceBuiltinsGlTest : public SpriteDrawBuiltinsGlTest {
 protected:
  void SetUp() override {
    SpriteDrawBuiltinsGlTest::SetUp();
    if (!screen_.IsOpen()) return;
    kept_ = CurrentRoom;
    room_.width = kSize;
    room_.height = kSize;
    CurrentRoom = &room_;
    // Surface targets save and restore the viewport and view area.
    GR_SetViewport(0, 0, kSize, kSize);
    GR_SetViewArea(0, 0, kSize, kSize, 0);
  }
  void TearDown() override {
    if (screen_.IsOpen()) {
      CurrentRoom = kept_;
      Background_FreeAll();
      GR_ResetCullBounds();
      // The view area's matrices outlive the device: later tests start from the identity.
      const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
      GR_SetMatrices(identity, identity, identity);
    }
    SpriteDrawBuiltinsGlTest::TearDown();
  }
  // A w x h surface holding opaque white.
  int32_t WhiteSurface(int32_t w, int32_t h) {
    const std::vector<uint32_t> px(static_cast<size_t>(w * h), 0xFFFFFFFFu);
    const int32_t tex = Texture_CreateFromPixels(w, h, reinterpret_cast<const uint8_t*>(px.data()), w * h * 4);
    const int32_t id = Surface_Create(w, h, -1);
    EXPECT_TRUE(Surface_SetTarget(0, id));
    EXPECT_TRUE(GR_DrawTexture(tex, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
    EXPECT_TRUE(Surface_ResetTarget());
    return id;
  }

  CRoomClass room_;
  CRoomClass* kept_ = nullptr;
};

TEST_F(BackgroundSurfaceBuiltinsGlTest, NewerFormatBackgroundsAreSpritesDrawnAtFrameZero) {
  g_GameFile.secondGeneration = true;
  self_->image_index = 3;  // not used: the background forms always draw frame 0
  CallSelf("draw_background", {Real(0), Real(7), Real(9)});
  EXPECT_EQ(At(7, 9), Frame(0));
  EXPECT_EQ(Drawn(), 1);
  // No kind check on the sprite forms.
  Sprite_Data(1)->kind = kSpriteKind_Bitmap;
  CallSelf("draw_background_part", {Real(1), Real(0), Real(0), Real(2), Real(1), Real(20), Real(20)});
  EXPECT_EQ(At(20, 20), Block(0, 0));
  EXPECT_EQ(At(21, 20), Block(1, 0));
  ClearErrors();
  CallSelf("draw_background", {Real(5), Real(0), Real(0)});
  EXPECT_TRUE(SawError("Trying to draw non-existing background.")) << Errors();
}

TEST_F(BackgroundSurfaceBuiltinsGlTest, OlderFormatBackgroundsAndTheirOwnTexture) {
  g_GameFile.secondGeneration = false;
  const int32_t b = Background_AddEmpty();
  Background_Data(b)->CreateColour(3, 2, 0xFFFFFFFFu, true);
  CallSelf("draw_background", {Real(b), Real(4), Real(4)});
  EXPECT_EQ(Drawn(), 6);
  Clear();
  CallSelf("draw_background_stretched", {Real(b), Real(0), Real(0), Real(6), Real(6)});
  EXPECT_EQ(Drawn(), 36);
  Clear();
  // Its own page item tiles over the view's bounds.
  GR_SetCullBounds(0, 0, kSize, kSize);
  CallSelf("draw_background_tiled", {Real(b), Real(1), Real(1)});
  EXPECT_EQ(Drawn(), kSize * kSize);
  // Its image is its own texture, padded to 4 x 2: the image's part of it.
  const TexturePageEntry* page = Texture_GetPage(Background_Data(b)->texture);
  ASSERT_NE(page, nullptr);
  RValue* uvs = CallSelf("background_get_uvs", {Real(b), Real(0)});
  const double own[8] = {0, 0, 3 * page->texelWidth, 2 * page->texelHeight, 0, 0, 1, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Element(uvs, 0, i), own[i]) << i;
  RValue* texture = CallSelf("background_get_texture", {Real(b)});
  EXPECT_EQ(texture->kind, VALUE_PTR);
  EXPECT_EQ(Errors(), "");
}

// A background made at run time sits on a texture padded to a power of two: its coordinates end
// where its image does, so a primitive drawn with them shows the image evenly, as its sprite
// counterpart does. An image of power-of-two size covers its whole texture.
TEST_F(BackgroundSurfaceBuiltinsGlTest, RunTimeBackgroundCoordinatesEndWithTheImage) {
  g_GameFile.secondGeneration = false;
  int index = -1;
  if (!Code_Function_Find("draw_primitive_begin_texture", &index)) DrawShapes_RegisterBuiltins();
  const uint32_t red = 0xFF0000FFu, green = 0xFF00FF00u, blue = 0xFFFF0000u;
  const uint32_t columns[6] = {red, green, blue, red, green, blue};
  const int32_t b = Background_AddEmpty();
  Background_Data(b)->CreateFromPixels(columns, 3, 2, false, false, true, true);
  RValue* uvs = CallSelf("background_get_uvs", {Real(b), Real(0)});
  const double u = Element(uvs, 0, 2), v = Element(uvs, 0, 3);
  EXPECT_EQ(u, 0.75);
  EXPECT_EQ(v, 1.0);
  RValue* texture = CallSelf("background_get_texture", {Real(b)});
  CallSelf("draw_primitive_begin_texture", {Real(kPrimTriangleStrip), texture});
  const double corners[4][4] = {{0, 0, 0, 0}, {12, 0, u, 0}, {0, 8, 0, v}, {12, 8, u, v}};
  for (const auto& c : corners)
    CallSelf("draw_vertex_texture_colour", {Real(c[0]), Real(c[1]), Real(c[2]), Real(c[3]), Real(0xFFFFFF), Real(1)});
  CallSelf("draw_primitive_end", {});
  for (int x = 0; x < 12; ++x) EXPECT_EQ(At(x, 3), columns[x / 4]) << "pixel " << x;
  const int32_t square = Background_AddEmpty();
  Background_Data(square)->CreateColour(4, 2, 0xFFFFFFFFu, true);
  uvs = CallSelf("background_get_uvs", {Real(square), Real(0)});
  const double whole[8] = {0, 0, 1, 1, 0, 0, 1, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Element(uvs, 0, i), whole[i]) << i;
  EXPECT_EQ(Errors(), "");
}

TEST_F(BackgroundSurfaceBuiltinsGlTest, OlderFormatTiledBackgroundsFillTheViewWhateverTheRoomSize) {
  g_GameFile.secondGeneration = false;
  GR_SetCullBounds(0, 0, kSize, kSize);
  const int32_t b = Background_AddEmpty();
  Background_Data(b)->CreateColour(3, 2, 0xFFFFFFFFu, true);
  // The background repeats over the view, as a sprite does, not over the room.
  const struct {
    int32_t roomWidth, roomHeight;
    double xscale, yscale;
    int want;
  } cases[] = {
      {8, 8, 1, 1, kSize * kSize},            // a room smaller than the view
      {20000, 20000, 1, 1, kSize * kSize},    // a room of many more tiles than the view shows
      {kSize, kSize, 1, 1, kSize * kSize},
      {kSize, kSize, 2, 3, kSize * kSize},    // scaled tiles
      {kSize, kSize, 0.001, 0.001, 0},        // too many tiles for the shared bound: nothing
  };
  for (const auto& c : cases) {
    room_.width = c.roomWidth;
    room_.height = c.roomHeight;
    Clear();
    CallSelf("draw_background_tiled_ext",
             {Real(b), Real(1), Real(1), Real(c.xscale), Real(c.yscale), Real(0xFFFFFF), Real(1)});
    EXPECT_EQ(Drawn(), c.want) << c.roomWidth << "x" << c.roomHeight << " scale " << c.xscale;
  }
  // The sprite form under the same bounds, for comparison.
  room_.width = 8;
  room_.height = 8;
  Clear();
  CallSelf("draw_sprite_tiled", {Real(1), Real(0), Real(1), Real(1)});
  EXPECT_EQ(Drawn(), kSize * kSize);
  EXPECT_EQ(Errors(), "");
}

TEST_F(BackgroundSurfaceBuiltinsGlTest, SurfacesDrawnGeneralAndTiled) {
  const int32_t id = WhiteSurface(4, 4);
  Clear();
  CallSelf("draw_surface", {Real(id), Real(2), Real(2)});
  EXPECT_EQ(Drawn(), 16);
  Clear();
  // Pixels (1..2, 1..2) of the surface, scaled by 3, in red (0xBBGGRR) at every corner.
  CallSelf("draw_surface_general", {Real(id), Real(1), Real(1), Real(2), Real(2), Real(10), Real(10), Real(3), Real(3),
                                    Real(0), Real(0x0000FF), Real(0x0000FF), Real(0x0000FF), Real(0x0000FF), Real(1)});
  EXPECT_EQ(Drawn(), 36);
  EXPECT_EQ(At(10, 10), 0xFF0000FFu);
  EXPECT_EQ(At(15, 15), 0xFF0000FFu);
  EXPECT_EQ(At(16, 16), kBlack);
  Clear();
  // Tiled over the room from (1, 1): the whole room is covered.
  CallSelf("draw_surface_tiled", {Real(id), Real(1), Real(1)});
  EXPECT_EQ(Drawn(), kSize * kSize);
  Clear();
  // A scale that makes a tile less than a pixel wide draws nothing.
  CallSelf("draw_surface_tiled_ext", {Real(id), Real(0), Real(0), Real(0.1), Real(1), Real(0xFFFFFF), Real(1)});
  EXPECT_EQ(Drawn(), 0);
  EXPECT_EQ(Errors(), "");
}

// A 5 x 3 surface, a size no texture rounding hides: every draw of the family shows exactly the
// surface pixels its arguments name, and tiles repeat at the surface's own size.
TEST_F(BackgroundSurfaceBuiltinsGlTest, OddSizedSurfacesDrawThePixelsTheirArgumentsName) {
  constexpr int kW = 5, kH = 3;
  const std::vector<uint32_t> px = texfix::Numbered(kW, kH);
  const int32_t tex = Texture_CreateFromPixels(kW, kH, reinterpret_cast<const uint8_t*>(px.data()), kW * kH * 4);
  const int32_t id = Surface_Create(kW, kH, -1);
  ASSERT_TRUE(Surface_SetTarget(0, id));
  ASSERT_TRUE(GR_DrawTexture(tex, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
  ASSERT_TRUE(Surface_ResetTarget());
  const auto wrap = [](int v, int n) { return ((v % n) + n) % n; };
  struct Case {
    const char* name;
    std::vector<double> args;  // after the surface id
    int x, y, w, h;            // the screen rectangle checked; black outside it
    std::function<int(int, int)> sx, sy;  // the surface pixel at a screen pixel of the rectangle
  };
  const Case cases[] = {
      {"draw_surface", {2, 2}, 2, 2, kW, kH, [](int x, int) { return x - 2; }, [](int, int y) { return y - 2; }},
      {"draw_surface_part", {1, 1, 3, 2, 10, 10}, 10, 10, 3, 2, [](int x, int) { return x - 9; },
       [](int, int y) { return y - 9; }},
      {"draw_surface_part_ext", {2, 0, 3, 3, 4, 4, 2, 2, 0xFFFFFF, 1}, 4, 4, 6, 6,
       [](int x, int) { return 2 + (x - 4) / 2; }, [](int, int y) { return (y - 4) / 2; }},
      {"draw_surface_stretched", {0, 0, 10, 6}, 0, 0, 10, 6, [](int x, int) { return x / 2; },
       [](int, int y) { return y / 2; }},
      {"draw_surface_ext", {10, 10, -1, 1, 0, 0xFFFFFF, 1}, 5, 10, kW, kH, [](int x, int) { return 9 - x; },
       [](int, int y) { return y - 10; }},
      // A quarter turn counter-clockwise about (10, 10): the surface's top row runs up the screen.
      {"draw_surface_ext", {10, 10, 1, 1, 90, 0xFFFFFF, 1}, 10, 5, kH, kW, [](int, int y) { return 9 - y; },
       [](int x, int) { return x - 10; }},
      {"draw_surface_general", {1, 0, 4, 3, 3, 3, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1}, 3, 3, 4, 3,
       [](int x, int) { return x - 2; }, [](int, int y) { return y - 3; }},
      {"draw_surface_tiled", {1, 1}, 0, 0, kSize, kSize, [&](int x, int) { return wrap(x - 1, kW); },
       [&](int, int y) { return wrap(y - 1, kH); }},
      {"draw_surface_tiled_ext", {0, 0, 2, 1, 0xFFFFFF, 1}, 0, 0, kSize, kSize,
       [&](int x, int) { return (x / 2) % kW; }, [&](int, int y) { return y % kH; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    std::vector<RValue*> args = {Real(id)};
    for (double a : c.args) args.push_back(Real(a));
    CallSelf(c.name, args);
    const std::vector<uint8_t> screen = screen_.Pixels();
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
        const uint32_t want = inside ? px[static_cast<size_t>(c.sy(x, y) * kW + c.sx(x, y))] : kBlack;
        ASSERT_EQ(gputest::Pixel(screen, kSize, static_cast<uint32_t>(x), static_cast<uint32_t>(y)), want)
            << x << ", " << y;
      }
    }
  }
  EXPECT_EQ(Errors(), "");
}

// The sprite, background and surface draws against a reading of their quad rules written in
// Python: random positions, scales, angles, parts (reaching past the image on every side), corner
// colours and alphas, stretched and tiled forms, on sprite 1 (a 4 x 2 item of the page), an older
// format background of 3 x 2 on its own padded texture, and a 5 x 3 surface. Python samples the
// texel under every covered pixel centre, tints and blends it over black; every pixel must agree
// but those whose centre lies on an edge or on a texel boundary.
const char* const kImageDrawModel = R"PY(
import math, random, struct, sys
mode, docs_path, ours_path = sys.argv[1], sys.argv[2], sys.argv[3]
S = 32
rng = random.Random(20270105)

def f32(x): return struct.unpack('f', struct.pack('f', x))[0]
def numbered(w, h): return [0xFF000000 | (((i + 1) * 0x010305) & 0xFFFFFF) for i in range(w * h)]
# Sprite 1: a 4 x 2 item at (1, 1) of a 16 x 16 page. The surface: 5 x 3. The background: a 3 x 2
# image on its own texture, padded to 4 x 2.
PAGE = numbered(16, 16)
SURFACE = numbered(5, 3)
_image = numbered(3, 2)
BACKGROUND = _image[0:3] + [0] + _image[3:6] + [0]

def coord():
    k = rng.random()
    if k < 0.4: return float(rng.randint(-6, 34))
    if k < 0.5: return rng.randint(-6, 34) + 0.5
    return f32(rng.uniform(-6, 34))
def scale(): return rng.choice([1.0, 2.0, 3.0, -1.0, -2.0, 0.5, f32(rng.uniform(-4, 4))])
def tile_scale(): return rng.choice([1.0, 2.0, 0.5, 3.0, f32(rng.uniform(0.3, 3))])
def colour(): return float(rng.choice([0xFFFFFF, 0xFFFFFF, 0x0000FF, 0x808080, rng.randrange(1 << 24)]))
def alpha(): return rng.choice([1.0, 1.0, 0.5, 1.5, -0.5, f32(rng.random())])
def angle(): return rng.choice([0.0, 0.0, 90.0, 180.0, -90.0, 270.0, 45.0, f32(rng.uniform(-360, 360))])
def part(): return [float(rng.randint(-3, 6)), float(rng.randint(-3, 4)), float(rng.randint(-1, 7)), float(rng.randint(-1, 5))]

def make_case():
    family = rng.choice(['sprite', 'surface', 'background'])
    form = rng.choice(['', '_ext', '_stretched', '_stretched_ext', '_part', '_part_ext', '_general'] +
                      ([] if family == 'surface' else ['_tiled', '_tiled_ext']))
    x, y = coord(), coord()
    a = {'': [x, y],
         '_ext': [x, y, scale(), scale(), angle(), colour(), alpha()],
         '_stretched': [x, y, coord(), coord()],
         '_stretched_ext': [x, y, coord(), coord(), colour(), alpha()],
         '_part': part() + [x, y],
         '_part_ext': part() + [x, y, scale(), scale(), colour(), alpha()],
         '_general': part() + [x, y, scale(), scale(), angle(), colour(), colour(), colour(), colour(), alpha()],
         '_tiled': [x, y],
         '_tiled_ext': [x, y, tile_scale(), tile_scale(), colour(), alpha()]}[form]
    # The image argument (and a sprite's frame) is filled in by the test.
    return 'draw_' + family + form, alpha(), a

def alpha_byte(al):
    v = al * 255.0
    return 0 if not v > 0 else 255 if v >= 255 else int(f32(v))
def turn(dx, dy, a, tiny):
    if abs(a) < tiny: return dx, dy
    return dx * math.cos(a) + dy * math.sin(a), -dx * math.sin(a) + dy * math.cos(a)

# The quads a draw writes: four corners (x, y, u, v, packed colour) from the top-left clockwise,
# and the texture they sample (texels, width, height).
def quads(name, draw_alpha, a):
    out = []
    if name.startswith('draw_sprite'): tex, (IW, IH, SX, SY, PW, PH) = (PAGE, 16, 16), (4, 2, 1, 1, 16, 16)
    elif name.startswith('draw_background'): tex, (IW, IH, SX, SY, PW, PH) = (BACKGROUND, 4, 2), (3, 2, 0, 0, 4, 2)
    else: tex = (SURFACE, 5, 3)
    form = name.split('_', 2)[2] if name.count('_') > 1 else ''
    def quad(x, y, offsets, uvs, colours):
        out.append(([(x + o[0], y + o[1], t[0], t[1], c) for o, t, c in zip(offsets, uvs, colours)], tex))
    def one(col, al): return (int(col) & 0xFFFFFF) | (alpha_byte(al) << 24)
    def box(u0, v0, u1, v1): return [(u0, v0), (u1, v0), (u1, v1), (u0, v1)]
    def whole(x, y, xs, ys, ang, col, al, w, h, uv):
        W, H = w * xs, h * ys
        quad(x, y, [turn(0, 0, ang, 0.001), turn(W, 0, ang, 0.001), turn(W, H, ang, 0.001), turn(0, H, ang, 0.001)],
             uv, [one(col, al)] * 4)
    if tex[0] is SURFACE:
        uv = box(0, 0, 1, 1)
        if form == '': whole(a[0], a[1], 1, 1, 0, 0xFFFFFF, draw_alpha, 5, 3, uv)
        elif form == 'ext': whole(a[0], a[1], a[2], a[3], f32(a[4] * f32(0.017453292)), a[5], a[6], 5, 3, uv)
        elif form.startswith('stretched'):
            col, al = (a[4], a[5]) if form.endswith('ext') else (0xFFFFFF, draw_alpha)
            if a[2] > 0 and a[3] > 0: whole(a[0], a[1], f32(a[2] / 5), f32(a[3] / 3), 0, col, al, 5, 3, uv)
        else:
            l, t, w, h, x, y = a[:6]
            if form == 'part': xs, ys, ang, cs, al = 1.0, 1.0, 0.0, [0xFFFFFF] * 4, draw_alpha
            elif form == 'part_ext': xs, ys, ang, cs, al = a[6], a[7], 0.0, [a[8]] * 4, a[9]
            else: xs, ys, ang, cs, al = a[6], a[7], f32(a[8] * f32(0.017453292)), a[9:13], a[13]
            tiny = 0.0001 if form == 'general' else 0.001
            W, H = w * xs, h * ys
            quad(x, y, [turn(0, 0, ang, tiny), turn(W, 0, ang, tiny), turn(W, H, ang, tiny), turn(0, H, ang, tiny)],
                 box(l / 5, t / 3, (l + w) / 5, (t + h) / 3), [one(c, al) for c in cs])
        return out
    uv = box(SX / PW, SY / PH, (SX + IW) / PW, (SY + IH) / PH)
    if form == '': whole(a[0], a[1], 1, 1, 0, 0xFFFFFF, draw_alpha, IW, IH, uv)
    elif form == 'ext': whole(a[0], a[1], a[2], a[3], f32(a[4] * f32(3.1415927 / 180)), a[5], a[6], IW, IH, uv)
    elif form.startswith('stretched'):
        col, al = (a[4], a[5]) if form.endswith('ext') else (0xFFFFFF, draw_alpha)
        if a[2] > 0 and a[3] > 0: whole(a[0], a[1], f32(a[2] / IW), f32(a[3] / IH), 0, col, al, IW, IH, uv)
    elif form.startswith('tiled'):
        # Over the view (0, 0)-(32, 32), from one tile before it.
        xs, ys, col, al = (a[2], a[3], a[4], a[5]) if form.endswith('ext') else (1.0, 1.0, 0xFFFFFF, draw_alpha)
        A, B = f32(IW * xs), f32(IH * ys)
        x0, y0 = f32(f32(math.fmod(a[0], A)) - A), f32(f32(math.fmod(a[1], B)) - B)
        columns, rows = math.trunc(f32(f32(f32(S + A) - 1) / A) + 2), math.trunc(f32(f32(f32(S + B) - 1) / B) + 2)
        for r in range(rows):
            for k in range(columns):
                quad(x0 + k * A, y0 + r * B, [(0, 0), (A, 0), (A, B), (0, B)], uv, [one(col, al)] * 4)
    else:
        l, t, w, h, x, y = a[:6]
        if form == 'part': xs, ys, ang, cs, al = 1.0, 1.0, 0.0, [0xFFFFFF] * 4, draw_alpha
        elif form == 'part_ext': xs, ys, ang, cs, al = a[6], a[7], 0.0, [a[8]] * 4, a[9]
        else: xs, ys, ang, cs, al = a[6], a[7], f32(a[8] * f32(3.1415927 / 180)), a[9:13], a[13]
        co, si = f32(math.cos(ang)), f32(math.sin(ang))
        # The part left of or above the image is dropped, moving the start by whole pixels.
        if l < 0:
            w += l; x += math.trunc(f32(f32(-l * co) * xs)); y -= math.trunc(f32(f32(-l * si) * ys)); l = 0
        if t < 0:
            h += t; x += math.trunc(f32(f32(-t * si) * xs)); y += math.trunc(f32(f32(-t * co) * ys)); t = 0
        w, h = min(w, IW - l), min(h, IH - t)
        if w <= 0 or h <= 0: return out
        W, H = w * xs, h * ys
        if form != 'general' or abs(ang) < 0.0001: offsets = [(0, 0), (W, 0), (W, H), (0, H)]
        else: offsets = [(0, 0), (W * co, -W * si), (W * co + H * si, -W * si + H * co), (H * si, H * co)]
        quad(x, y, offsets, box((SX + l) / PW, (SY + t) / PH, (SX + l + w) / PW, (SY + t + h) / PH),
             [one(c, al) for c in cs])
    return out

# Point sampling of the texel under each covered pixel centre, modulated by the vertex colour and
# blended over black; pixel centres within EDGE of an edge or of a texel boundary are left out.
EDGE = 0.03
def render(qs):
    img = [[(0.0, 0.0, 0.0)] * S for _ in range(S)]
    unknown = [[False] * S for _ in range(S)]
    shaded = [[False] * S for _ in range(S)]
    for corners, (texels, TW, TH) in qs:
        for p0, p1, p2 in ((corners[0], corners[1], corners[2]), (corners[2], corners[3], corners[0])):
            for px, py, w in triangle_pixels(p0, p1, p2, S, EDGE):
                if w is None:
                    unknown[py][px] = True
                    continue
                fu = sum(p[2] * wk for p, wk in zip((p0, p1, p2), w)) * TW
                fv = sum(p[3] * wk for p, wk in zip((p0, p1, p2), w)) * TH
                if abs(fu - round(fu)) < 0.02 or abs(fv - round(fv)) < 0.02: unknown[py][px] = True; continue
                texel = texels[min(TH - 1, max(0, math.floor(fv))) * TW + min(TW - 1, max(0, math.floor(fu)))]
                shaded[py][px] = shaded[py][px] or len({p0[4], p1[4], p2[4]}) > 1
                vc = [sum(((p[4] >> s) & 255) * wk for p, wk in zip((p0, p1, p2), w)) for s in (0, 8, 16, 24)]
                al = ((texel >> 24) & 255) * vc[3] / 255.0 / 255.0
                old = img[py][px]
                img[py][px] = tuple(((texel >> s) & 255) * vc[k] / 255.0 * al + old[k] * (1 - al)
                                    for k, s in enumerate((0, 8, 16)))
    return img, unknown, shaded

if mode == 'write':
    with open(docs_path, 'w') as out:
        for _ in range(900):
            name, draw_alpha, a = make_case()
            out.write('%s;%r;%s\n' % (name, float(draw_alpha), ','.join(repr(float(v)) for v in a)))
    sys.exit(0)
bad = 0
for line, got in zip(open(docs_path).read().splitlines(), open(ours_path).read().splitlines()):
    name, draw_alpha, args = line.split(';')
    img, unknown, shaded = render(quads(name, float(draw_alpha), [float(v) for v in args.split(',')]))
    wrong = wrong_pixels(img, unknown, shaded, got, S)
    if wrong:
        bad += 1
        if bad <= 5: print('wrong pixels', line, len(wrong), wrong[:4])
print('image draws', bad, 'wrong')
sys.exit(1 if bad else 0)
)PY";

TEST_F(BackgroundSurfaceBuiltinsGlTest, RandomImageDrawsShowTheTexelsAPythonReadingOfTheirQuadsGives) {
  g_GameFile.secondGeneration = false;
  GR_SetCullBounds(0, 0, kSize, kSize);
  const std::vector<uint32_t> surfacePixels = texfix::Numbered(5, 3);
  const int32_t tex =
      Texture_CreateFromPixels(5, 3, reinterpret_cast<const uint8_t*>(surfacePixels.data()), 5 * 3 * 4);
  const int32_t surface = Surface_Create(5, 3, -1);
  ASSERT_TRUE(Surface_SetTarget(0, surface));
  ASSERT_TRUE(GR_DrawTexture(tex, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
  ASSERT_TRUE(Surface_ResetTarget());
  const std::vector<uint32_t> backgroundPixels = texfix::Numbered(3, 2);
  const int32_t background = Background_AddEmpty();
  Background_Data(background)->CreateFromPixels(backgroundPixels.data(), 3, 2, false, false, true, true);
  testkit::ScratchDir scratch("image_draws_against_python");
  const int cases = testkit::CheckAgainstPython(scratch, std::string(testkit::kPythonRaster) + kImageDrawModel, [&](const std::string& line) {
    std::vector<std::string> parts;
    std::stringstream fields(line);
    for (std::string p; std::getline(fields, p, ';');) parts.push_back(p);
    std::vector<RValue*> args;
    const std::string& name = parts[0];
    if (name.rfind("draw_sprite", 0) == 0) {
      args = {Real(1), Real(0)};
    } else {
      args = {Real(name.rfind("draw_surface", 0) == 0 ? surface : background)};
    }
    std::stringstream numbers(parts[2]);
    for (std::string p; std::getline(numbers, p, ',');) args.push_back(Real(std::strtod(p.c_str(), nullptr)));
    Clear();
    GR_SetDrawAlpha(static_cast<float>(std::strtod(parts[1].c_str(), nullptr)));
    CallSelf(name.c_str(), args);
    GR_SetDrawAlpha(1);
    std::string hex;
    char byte[3];
    for (uint8_t b : screen_.Pixels()) {
      std::snprintf(byte, sizeof byte, "%02x", b);
      hex += byte;
    }
    return hex;
  });
  EXPECT_EQ(cases, 900);
  EXPECT_EQ(Errors(), "");
}

}  // namespace sprite_draw_gl_builtins_test
