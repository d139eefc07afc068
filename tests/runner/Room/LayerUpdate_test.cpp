/*
 * Checks what one game step does to a room's layers: sprite and background images advance, and
 * layers and legacy backgrounds scroll. The image arithmetic is tested first on its own with given
 * frame counts, then through updates of a whole room, where sprite 1 and tile set 0 have no frames
 * behind them. Game speed reaches the update through a room seam that reads a variable shared by
 * these tests, so the fixture sets both before each test and resets the seams afterwards.
 */
#include "runner/Room/LayerUpdate.h"

#include <gtest/gtest.h>

#include "runner/Room/LayerTestSupport.h"
#include "runner/Room/RoomSeams.h"
#include "runner/Room/Tilemap.h"

namespace layer_update_test {
double g_Speed = 60.0;

class LayerUpdateTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    g_Speed = 60.0;
    // The lambda reads the variable at each call, so a test could change the speed after SetUp. At
    // 60, a per-second speed of 15 moves an image by 0.25 a step.
    Room_Seams().gameSpeed = [] { return g_Speed; };
    // Belongs to the room, which the base fixture clears in TearDown, so it is not deleted here.
    layer_ = RoomLayers_CreateLayer(room_, 0, "Assets");
  }
  void TearDown() override {
    Room_ResetSeams();
    LayerTest::TearDown();
  }
  // The returned pointer is only for checking the element after an update; the element itself is
  // linked into the layer.
  CLayerSpriteElement* AddSprite(int32_t sprite, float index, float speed, int32_t speedType) {
    auto* e = static_cast<CLayerSpriteElement*>(RoomLayers_NewElement(eLayerElement_Sprite));
    e->sprite = sprite;
    e->imageIndex = index;
    e->imageSpeed = speed;
    e->speedType = speedType;
    RoomLayers_AddElement(room_, layer_, e, true);
    return e;
  }
  CLayer* layer_ = nullptr;
};

// A sprite of 4 frames, a skeleton sprite (1 frame) and a missing sprite (no frames).
struct AnimationCase {
  const char* name;
  int32_t frames;
  float index;
  float speed;
  // 1 adds the speed as frames per step; 0 takes it as frames per second and divides it by the
  // game speed.
  int32_t speedType;
  float expected;
};

class SpriteAnimationTest : public LayerUpdateTest, public ::testing::WithParamInterface<AnimationCase> {};

TEST_P(SpriteAnimationTest, OneStep) {
  const AnimationCase& c = GetParam();
  float index = c.index;
  LayerUpdate_AnimateIndex(&index, c.speed, c.speedType, c.frames, g_Speed);
  EXPECT_FLOAT_EQ(index, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteAnimationTest,
    ::testing::Values(AnimationCase{"FramesPerStepWraps", 4, 3.5f, 1, 1, 0.5f},
                      AnimationCase{"FramesPerSecond", 4, 0, 15, 0, 0.25f},
                      AnimationCase{"OneCorrectionOnly", 4, 0, 10, 1, 6.0f},
                      AnimationCase{"NegativeWrapsOnce", 4, 0.5f, -1, 1, 3.5f},
                      AnimationCase{"SkeletonHasOneFrame", 1, 0.5f, 1, 1, 0.5f},
                      AnimationCase{"MissingSpriteHasNoFrames", 0, 0, 1, 1, 1.0f}),
    [](const ::testing::TestParamInfo<AnimationCase>& i) { return std::string(i.param.name); });

TEST_F(LayerUpdateTest, WithoutSpritesSpriteElementsNeverWrap) {
  CLayerSpriteElement* steps = AddSprite(1, 3.5f, 1, 1);
  CLayerSpriteElement* seconds = AddSprite(1, 0, 15, 0);
  CLayerSpriteElement* back = AddSprite(1, 0.5f, -1, 1);
  RoomLayers_UpdateLayers(room_);
  EXPECT_FLOAT_EQ(steps->imageIndex, 4.5f);
  EXPECT_FLOAT_EQ(seconds->imageIndex, 0.25f);
  EXPECT_FLOAT_EQ(back->imageIndex, -0.5f);
}

TEST_F(LayerUpdateTest, LayersScrollEvenWhenInvisible) {
  layer_->visible = false;
  layer_->hspeed = 2;
  layer_->vspeed = -0.5f;
  RoomLayers_UpdateLayers(room_);
  RoomLayers_UpdateLayers(room_);
  EXPECT_EQ(layer_->x, 4.0f);
  EXPECT_EQ(layer_->y, -1.0f);
}

TEST_F(LayerUpdateTest, FirstGenerationGamesDoNotUpdateLayers) {
  g_GameFile.secondGeneration = false;
  layer_->hspeed = 2;
  RoomLayers_UpdateLayers(room_);
  EXPECT_EQ(layer_->x, 0.0f);
}

TEST_F(LayerUpdateTest, BackgroundPropertiesAnimate) {
  auto* e = static_cast<CLayerBackgroundElement*>(RoomLayers_NewElement(eLayerElement_Background));
  // The properties are a separate block of raw memory, so a default value is assigned before
  // single fields are set. The speed type keeps its default, and 30 / 60 gives the expected 0.5.
  e->properties = static_cast<CLayerBackgroundProperties*>(MemAlloc(sizeof(CLayerBackgroundProperties)));
  *e->properties = CLayerBackgroundProperties{};
  e->properties->sprite = 1;
  e->properties->imageSpeed = 30;
  RoomLayers_AddElement(room_, layer_, e, true);
  RoomLayers_UpdateLayers(room_);
  EXPECT_FLOAT_EQ(e->properties->imageIndex, 0.5f);
}

TEST_F(LayerUpdateTest, WithoutTileSetsTilemapFrameTimeStays) {
  auto* map = static_cast<CLayerTilemapElement*>(RoomLayers_NewElement(eLayerElement_Tilemap));
  map->tileset = 0;
  RoomLayers_AddElement(room_, layer_, map, true);
  for (int i = 0; i < 30; ++i) RoomLayers_UpdateLayers(room_);
  EXPECT_EQ(map->frameTime, 0.0f);
}

TEST_F(LayerUpdateTest, ElementsAfterADeactivatedInstanceAreNotAnimated) {
  CLayerSpriteElement* before = AddSprite(1, 0, 1, 1);
  CInstance* off = Spawn(100001, 0, true);
  RoomLayers_AddInstanceToLayer(room_, layer_, off);
  // Linked after the trailing instance element on purpose.
  auto* after = static_cast<CLayerSpriteElement*>(RoomLayers_NewElement(eLayerElement_Sprite));
  after->sprite = 1;
  after->speedType = 1;
  // Linking directly skips AddElement, so the id is taken from the counter by hand.
  after->id = LayerElementIdCounter++;
  RoomLayers_LinkElement(room_, layer_, after, true);
  RoomLayers_UpdateLayers(room_);
  EXPECT_EQ(before->imageIndex, 1.0f);
  EXPECT_EQ(after->imageIndex, 0.0f);
}

// Two calls move slot 3 by 2 * 1.5 = 3 and 2 * -2 = -4, while slot 0, given no speed, stays put.
TEST_F(LayerUpdateTest, LegacyBackgroundsScrollEvenWhenInvisible) {
  room_->backgrounds[3].hspeed = 1.5f;
  room_->backgrounds[3].vspeed = -2;
  room_->backgrounds[3].visible = false;
  Room_ScrollBackgrounds(room_);
  Room_ScrollBackgrounds(room_);
  EXPECT_EQ(room_->backgrounds[3].x, 3.0f);
  EXPECT_EQ(room_->backgrounds[3].y, -4.0f);
  EXPECT_EQ(room_->backgrounds[0].x, 0.0f);
}

}  // namespace layer_update_test
