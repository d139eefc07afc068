// Collision reads the sprite table: place_meeting against a precise mask read from a data file.
#include <gtest/gtest.h>

#include <vector>

#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/CollisionFixture.h"
#include "runner/Function/Function_Geometry.h"
#include "runner/Graphics/Texture.h"
#include "runner/Sprite/CSprite.h"
#include "tests/runner/Sprite/SpriteFixture.h"

namespace {

class SpriteCollisionTest : public CollisionTest {
 protected:
  void SetUp() override {
    CollisionTest::SetUp();
    Sprite_SetCollisionLookup(nullptr);  // the real table
    Geometry_RegisterBuiltins();
    Sprite_FreeTable();
  }
  void TearDown() override {
    Code_Function_Free();
    CollisionTest::TearDown();
    Sprite_FreeAll();
    Texture_FreeAll();
    g_GameFile.secondGeneration = false;
  }
  double PlaceMeeting(CInstance* self, double x, double y, double object) {
    int index = -1;
    EXPECT_TRUE(Code_Function_Find("place_meeting", &index));
    RValue values[3];
    RValue* pointers[3];
    const double args[3] = {x, y, object};
    for (int i = 0; i < 3; ++i) {
      RValue_InitUnset(&values[i]);
      RValue_SetReal(&values[i], args[i]);
      pointers[i] = &values[i];
    }
    RValue result;
    RValue_InitUnset(&result);
    CallBuiltinByIndex(self, nullptr, &result, 3, index, pointers);
    return result.val;
  }
};

TEST_F(SpriteCollisionTest, PlaceMeetingUsesThePreciseMaskOfTheDataFile) {
  sprfix::SpriteFile f;
  // A 4 x 4 precise sprite whose only solid pixels are its anti-diagonal (3, 0) .. (0, 3), and a
  // plain 4 x 4 block.
  datafile::SpriteDef diagonal = sprfix::Strip("spr_diagonal", 4, 4, -1, 0);
  diagonal.frames = {-1};
  diagonal.collisionKind = 1;
  diagonal.masks = datafile::PackSpriteMask(4, 4, {0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0});
  diagonal.maskCount = 1;
  datafile::SpriteDef block = sprfix::Strip("spr_block", 4, 4, -1, 0);
  block.frames = {-1};
  f.sprites = {diagonal, block};
  ASSERT_TRUE(f.Build());
  ASSERT_TRUE(f.LoadSprites());

  datafile::ObjectDef wall = Obj("wall");
  LoadAndBuild({Obj("player"), wall});
  CInstance* player = Make(0, 0, 0, 0);
  Make(1, 10, 10, 1);
  // The wall covers (10..13, 10..13). At (7, 7) the boxes overlap in the diagonal's pixel (3, 3).
  EXPECT_EQ(PlaceMeeting(player, 7, 7, 1), 0);
  EXPECT_EQ(Sprite_Data(0)->masksBuilt, 1) << "unpacked on first use";
  // At (8, 8): pixels (2..3, 2..3), all empty.
  EXPECT_EQ(PlaceMeeting(player, 8, 8, 1), 0);
  // At (9, 9): pixels (1..3, 1..3) hold (2, 1) and (1, 2).
  EXPECT_EQ(PlaceMeeting(player, 9, 9, 1), 1);
  // At (7, 10): column 3, rows 0..3 hold (3, 0).
  EXPECT_EQ(PlaceMeeting(player, 7, 10, 1), 1);
  EXPECT_EQ(PlaceMeeting(player, 20, 20, 1), 0);
}

}  // namespace
