// Layers drawn on the GL back end (SDL's offscreen driver), read back pixel by pixel against a
// small model: background elements placed, tiled, scaled, stretched and blended, sprite elements
// about their origin, the order of layers by depth and creation, and layers scrolled by steps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "runner/Graphics/Camera.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/GuiDisplay.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Room/LayerUpdate.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Runner/RoomDraw.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Support/GameFile.h"
#include "tests/host/gpu/GpuTestSupport.h"
#include "tests/runner/Room/RoomGlScreen.h"
#include "tests/runner/Sprite/SpriteFixture.h"

namespace layer_pixels_gl_test {

constexpr int kScreen = 32;
constexpr uint32_t kBlack = 0xFF000000u;

class LayerPixelsGlTest : public RoomGlScreenTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    OpenScreen(kScreen);
    if (IsSkipped()) return;
    LoadAndBuild({});
    // Sprite 0: a 4 x 2 frame at (1, 1) of the page, origin (1, 1). Sprite 1: a 3 x 3 frame at
    // (8, 8), origin (0, 0).
    page_ = texfix::Numbered(16, 16);
    file_.pages = {{0, 0, datafile::RawImage(16, 16, page_)}};
    file_.items = {{1, 1, 4, 2, 0, 0, 4, 2, 4, 2, 0}, {8, 8, 3, 3, 0, 0, 3, 3, 3, 3, 0},
                   {0, 12, 2, 2, 0, 0, 2, 2, 2, 2, 0}, {4, 12, 2, 2, 0, 0, 2, 2, 2, 2, 0},
                   {8, 12, 2, 2, 0, 0, 2, 2, 2, 2, 0}};
    file_.sprites = {sprfix::Strip("spr_block", 4, 2, 0, 1, 1, 1), sprfix::Strip("spr_square", 3, 3, 1, 1),
                     sprfix::Strip("spr_frames", 2, 2, 2, 3)};
    ASSERT_TRUE(file_.Build());
    ASSERT_TRUE(file_.Load());
    g_GameFile.secondGeneration = true;
    room->width = 32;
    room->height = 32;
    room->viewsEnabled = false;
    room->showBackgroundColour = false;
    Camera_Init();
    const float rect[4] = {0, 0, 640, 480};
    CameraManager_CreateFromView(rect, -1, -1, 0, 0, -1);
    Camera_PrepareRoom(room);
  }

  uint32_t Block(int32_t u, int32_t v) const { return page_[static_cast<size_t>((1 + v) * 16 + 1 + u)]; }
  uint32_t Square(int32_t u, int32_t v) const { return page_[static_cast<size_t>((8 + v) * 16 + 8 + u)]; }

  CLayerBackgroundProperties* Background(CLayer* layer, int32_t sprite) {
    auto* e = static_cast<CLayerBackgroundElement*>(RoomLayers_NewElement(eLayerElement_Background));
    auto* p = static_cast<CLayerBackgroundProperties*>(MemAlloc(sizeof(CLayerBackgroundProperties)));
    *p = CLayerBackgroundProperties{};
    p->visible = true;
    p->sprite = sprite;
    p->xscale = p->yscale = 1;
    p->blend = 0xFFFFFFFFu;
    p->alpha = 1;
    p->imageSpeed = 1;
    e->properties = p;
    RoomLayers_AddElement(room, layer, e, true);
    return p;
  }
  CLayerSpriteElement* SpriteAt(CLayer* layer, int32_t sprite, float x, float y) {
    auto* e = static_cast<CLayerSpriteElement*>(RoomLayers_NewElement(eLayerElement_Sprite));
    e->sprite = sprite;
    e->x = x;
    e->y = y;
    RoomLayers_AddElement(room, layer, e, true);
    return e;
  }

  std::vector<uint8_t> Draw() {
    screen_.Clear(kBlack);
    DrawRoom();
    FlushVertexBatch();
    return screen_.Pixels();
  }
  // Every pixel against the model; `slack` per channel.
  void Expect(const std::function<uint32_t(int32_t, int32_t)>& want, int slack = 0) {
    const std::vector<uint8_t> px = Draw();
    ASSERT_EQ(px.size(), static_cast<size_t>(kScreen * kScreen * 4));
    int differ = 0;
    std::string first;
    for (int32_t y = 0; y < kScreen; ++y) {
      for (int32_t x = 0; x < kScreen; ++x) {
        const uint32_t got = gputest::Pixel(px, kScreen, static_cast<uint32_t>(x), static_cast<uint32_t>(y)) & 0xFFFFFFu;
        const uint32_t w = want(x, y) & 0xFFFFFFu;
        bool same = true;
        for (int c = 0; c < 24; c += 8) {
          if (std::abs(static_cast<int>((got >> c) & 0xFF) - static_cast<int>((w >> c) & 0xFF)) > slack) same = false;
        }
        if (!same && differ++ == 0) {
          char text[96];
          std::snprintf(text, sizeof text, "first at %d,%d got %06x want %06x", x, y, got, w);
          first = text;
        }
      }
    }
    EXPECT_EQ(differ, 0) << first;
  }

  sprfix::SpriteFile file_;
  std::vector<uint32_t> page_;
};

int32_t Mod(int32_t a, int32_t m) { return ((a % m) + m) % m; }

// One background element placed, tiled, mirrored, stretched, blended and hidden; then sprite
// elements on layers of equal and changed depths, and a layer scrolled by its speeds.
TEST_F(LayerPixelsGlTest, BackgroundAndSpriteElementsInLayerOrder) {
  CLayer* back = RoomLayers_CreateLayer(room, 100, "Back");
  CLayerBackgroundProperties* p = Background(back, 0);
  back->x = 5, back->y = 3;
  {
    SCOPED_TRACE("placed, origin ignored");
    Expect([&](int32_t x, int32_t y) { return x >= 5 && x < 9 && y >= 3 && y < 5 ? Block(x - 5, y - 3) : kBlack; });
  }
  p->htiled = true;
  {
    SCOPED_TRACE("htiled");
    Expect([&](int32_t x, int32_t y) { return y >= 3 && y < 5 ? Block(Mod(x - 5, 4), y - 3) : kBlack; });
  }
  p->vtiled = true;
  p->xscale = 2;
  {
    SCOPED_TRACE("both tiled, xscale 2");
    Expect([&](int32_t x, int32_t y) { return Block(Mod(x - 5, 8) / 2, Mod(y - 3, 2)); });
  }
  back->x = -3, back->y = -7;
  p->xscale = -1;
  {
    SCOPED_TRACE("both tiled, mirrored, negative offset");
    Expect([&](int32_t x, int32_t y) { return Block(3 - Mod(x + 3, 4), Mod(y + 7, 2)); });
  }
  p->htiled = p->vtiled = false;
  p->xscale = 1;
  p->stretch = true;
  back->x = 0, back->y = 0;
  {
    SCOPED_TRACE("stretched over the room");
    Expect([&](int32_t x, int32_t y) { return Block(x / 8, y / 16); });
  }
  p->stretch = false;
  p->blend = 0xFF00FF00u;
  p->alpha = 1;
  back->x = 5, back->y = 3;
  {
    SCOPED_TRACE("blend keeps green");
    Expect([&](int32_t x, int32_t y) {
      return x >= 5 && x < 9 && y >= 3 && y < 5 ? (Block(x - 5, y - 3) & 0x00FF00u) : kBlack;
    });
  }
  p->blend = 0xFFFFFFFFu;
  p->alpha = 0.5f;
  {
    SCOPED_TRACE("half alpha over black");
    Expect(
        [&](int32_t x, int32_t y) {
          if (!(x >= 5 && x < 9 && y >= 3 && y < 5)) return kBlack;
          const uint32_t c = Block(x - 5, y - 3);
          uint32_t out = 0;
          for (int k = 0; k < 24; k += 8) out |= (((c >> k) & 0xFF) * 128 / 255) << k;
          return out;
        },
        2);
  }
  p->alpha = 1;
  p->visible = false;
  {
    SCOPED_TRACE("invisible background");
    Expect([&](int32_t, int32_t) { return kBlack; });
  }
  // Sprite elements: origin counts, plus the layer offset.
  CLayer* front = RoomLayers_CreateLayer(room, 0, "Front");
  SpriteAt(front, 0, 10, 10);
  front->x = 2;
  {
    SCOPED_TRACE("sprite element about its origin");
    Expect([&](int32_t x, int32_t y) { return x >= 11 && x < 15 && y >= 9 && y < 11 ? Block(x - 11, y - 9) : kBlack; });
  }
  // Two layers of equal depth: the one made first is drawn over the other.
  CLayer* same = RoomLayers_CreateLayer(room, 0, "Same");
  SpriteAt(same, 1, 11, 9);
  {
    SCOPED_TRACE("equal depths");
    Expect([&](int32_t x, int32_t y) {
      if (x >= 11 && x < 15 && y >= 9 && y < 11) return Block(x - 11, y - 9);
      if (x >= 11 && x < 14 && y >= 9 && y < 12) return Square(x - 11, y - 9);
      return kBlack;
    });
  }
  front->visible = false;
  {
    SCOPED_TRACE("invisible front");
    Expect([&](int32_t x, int32_t y) { return x >= 11 && x < 14 && y >= 9 && y < 12 ? Square(x - 11, y - 9) : kBlack; });
  }
  front->visible = true;
  RoomLayers_SetLayerDepth(room, front, 10, false);
  {
    SCOPED_TRACE("front moved behind");
    Expect([&](int32_t x, int32_t y) {
      if (x >= 11 && x < 14 && y >= 9 && y < 12) return Square(x - 11, y - 9);
      if (x >= 11 && x < 15 && y >= 9 && y < 11) return Block(x - 11, y - 9);
      return kBlack;
    });
  }
  RoomLayers_DestroyLayer(room, same->id, true);
  front->hspeed = 2;
  front->vspeed = -1;
  for (int k = 0; k < 3; ++k) RoomLayers_UpdateLayers(room);
  {
    SCOPED_TRACE("scrolled three steps");
    Expect([&](int32_t x, int32_t y) { return x >= 17 && x < 21 && y >= 6 && y < 8 ? Block(x - 17, y - 6) : kBlack; });
  }
}

// A background element shows the frame of its image index, wrapped, and animates by steps; a
// sprite element turns about its origin and mirrors.
TEST_F(LayerPixelsGlTest, BackgroundFramesAndTurnedSprites) {
  CLayer* back = RoomLayers_CreateLayer(room, 100, "Back");
  CLayerBackgroundProperties* p = Background(back, 2);
  const auto frame = [&](int32_t f, int32_t u, int32_t v) { return page_[static_cast<size_t>((12 + v) * 16 + 4 * f + u)]; };
  for (float index : {0.0f, 1.5f, 2.99f, 4.0f, -1.0f}) {
    SCOPED_TRACE(index);
    p->imageIndex = index;
    const int32_t f = index == 4.0f ? 1 : index < 0 ? 2 : static_cast<int32_t>(index);
    Expect([&](int32_t x, int32_t y) { return x < 2 && y < 2 ? frame(f, x, y) : kBlack; });
  }
  p->imageIndex = 0;
  p->speedType = 1;
  p->imageSpeed = 1;
  RoomLayers_UpdateLayers(room);
  RoomLayers_UpdateLayers(room);
  {
    SCOPED_TRACE("two steps on");
    Expect([&](int32_t x, int32_t y) { return x < 2 && y < 2 ? frame(2, x, y) : kBlack; });
  }
  RoomLayers_UpdateLayers(room);
  {
    SCOPED_TRACE("wrapped");
    Expect([&](int32_t x, int32_t y) { return x < 2 && y < 2 ? frame(0, x, y) : kBlack; });
  }
  CLayer* front = RoomLayers_CreateLayer(room, 0, "Front");
  // A sprite element turned and blended, then mirrored and scaled.
  CLayerSpriteElement* s = SpriteAt(front, 1, 10, 10);
  s->angle = 90;
  s->blend = 0xFF00FF00u;
  {
    SCOPED_TRACE("sprite turned 90");
    // Turned anticlockwise on screen about (10, 10): frame pixel (u, v) lands at (10 + v, 10 - u - 1).
    Expect([&](int32_t x, int32_t y) {
      if (x < 2 && y < 2) return frame(0, x, y);
      if (x >= 10 && x < 13 && y >= 7 && y < 10) return Square(9 - y, x - 10) & 0x00FF00u;
      return kBlack;
    });
  }
  s->angle = 0;
  s->xscale = -2;
  s->blend = 0xFFFFFFFFu;
  {
    SCOPED_TRACE("sprite mirrored, scaled");
    Expect([&](int32_t x, int32_t y) {
      if (x < 2 && y < 2) return frame(0, x, y);
      if (x >= 4 && x < 10 && y >= 10 && y < 13) return Square((9 - x) / 2, y - 10);
      return kBlack;
    });
  }
}

// A turned view shows room beyond its own rectangle in the corners of its port: an instance's
// sprite there is drawn, not culled against the unturned rectangle.
TEST_F(LayerPixelsGlTest, ATurnedViewDrawsWhatItsCornersShow) {
  g_GameFile.secondGeneration = false;
  room->viewsEnabled = true;
  RoomView& v = room->views[0];
  v.visible = true;
  v.width = v.height = 32;
  v.portWidth = v.portHeight = kScreen;
  CInstance* block = room->CreateInstanceAtDepth(0, 0, 0, -1);
  block->sprite_index = 0;
  block->instanceFlags |= INSTANCE_VISIBLE;
  const struct {
    const char* what;
    float angle, x, y;
    bool drawn;
  } cases[] = {{"unturned, inside", 0, 16, 16, true},
               {"unturned, above the view", 0, 16, -5, false},
               {"turned, above the rectangle in a corner", 45, 16, -5, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    v.angle = k.angle;
    block->SetPosition(k.x, k.y);
    const std::vector<uint8_t> px = Draw();
    int lit = 0;
    for (uint32_t y = 0; y < kScreen; ++y)
      for (uint32_t x = 0; x < kScreen; ++x) lit += (gputest::Pixel(px, kScreen, x, y) & 0xFFFFFFu) != 0 ? 1 : 0;
    EXPECT_EQ(lit > 0, k.drawn) << lit;
  }
}

// An instance deactivated while the room draws (from a draw event) keeps its element's place at
// the front of its layer until the lists are next updated: the instances after it are not drawn,
// and the layer's other elements still are.
TEST_F(LayerPixelsGlTest, AnInstanceDeactivatedInPlaceLeavesTheLayersOtherElementsDrawn) {
  CLayer* front = RoomLayers_CreateLayer(room, 0, "Front");
  SpriteAt(front, 1, 20, 20);
  CInstance* behind = room->CreateInstanceOnLayer(10, 10, front->id, -1);
  CInstance* first = room->CreateInstanceOnLayer(0, 0, front->id, -1);
  ASSERT_NE(behind, nullptr);
  ASSERT_NE(first, nullptr);
  behind->sprite_index = 0;
  behind->instanceFlags |= INSTANCE_VISIBLE;
  ASSERT_EQ(front->elements.first, room->layers->instanceElementMap.FindEntry(first->id)->value);
  const auto square = [&](int32_t x, int32_t y) {
    return x >= 20 && x < 23 && y >= 20 && y < 23 ? Square(x - 20, y - 20) : kBlack;
  };
  {
    SCOPED_TRACE("all active");
    Expect([&](int32_t x, int32_t y) {
      return x >= 9 && x < 13 && y >= 9 && y < 11 ? Block(x - 9, y - 9) : square(x, y);
    });
  }
  first->SetDeactivated(true);
  {
    SCOPED_TRACE("the first deactivated in place");
    Expect(square);
  }
  first->SetDeactivated(false);
}

// A view's camera moved away from where the view's record puts it (camera_set_view_pos moves the
// camera only) shows its own part of the room whole: the tiled background covers it and a sprite
// there is drawn, as in a view whose camera and record agree.
TEST_F(LayerPixelsGlTest, AViewShowsWhatItsCameraSeesWhereverItsRecordLies) {
  room->width = room->height = 128;
  room->viewsEnabled = true;
  RoomView& v = room->views[0];
  v.visible = true;
  v.width = v.height = 32;
  v.portWidth = v.portHeight = kScreen;
  CCamera* c = CameraManager_Create();
  c->viewWidth = c->viewHeight = 32;
  v.camera = c->id;
  CLayer* back = RoomLayers_CreateLayer(room, 100, "Back");
  CLayerBackgroundProperties* p = Background(back, 1);
  p->htiled = p->vtiled = true;
  CLayer* front = RoomLayers_CreateLayer(room, 0, "Front");
  CLayerSpriteElement* block = SpriteAt(front, 0, 0, 0);
  const struct {
    const char* what;
    float viewX, viewY, cameraX, cameraY;
  } cases[] = {{"camera and record agree", 64, 40, 64, 40},
               {"camera right of its record", 0, 0, 64, 40},
               {"camera left of its record", 90, 90, 5, 0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    v.x = k.viewX, v.y = k.viewY;
    c->viewX = k.cameraX, c->viewY = k.cameraY;
    Camera_Rebuild(c);
    Camera_PrepareRoom(room);
    // The block's top-left (origin (1, 1)) at (20, 12) of the view.
    block->x = k.cameraX + 21, block->y = k.cameraY + 13;
    const auto roomX = [&](int32_t x) { return static_cast<int32_t>(k.cameraX) + x; };
    const auto roomY = [&](int32_t y) { return static_cast<int32_t>(k.cameraY) + y; };
    Expect([&](int32_t x, int32_t y) {
      if (x >= 20 && x < 24 && y >= 12 && y < 14) return Block(x - 20, y - 12);
      return Square(Mod(roomX(x), 3), Mod(roomY(y), 3));
    });
    Camera_RoomEnd(room);
  }
}

}  // namespace layer_pixels_gl_test
