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

namespace sprite_collision_test {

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
  // A geometry built-in of numbers called as self; its result as a number.
  double Query(CInstance* self, const char* name, const std::vector<double>& args) {
    int index = -1;
    EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
    std::vector<RValue> values(args.size());
    std::vector<RValue*> pointers;
    for (size_t i = 0; i < args.size(); ++i) {
      RValue_InitUnset(&values[i]);
      RValue_SetReal(&values[i], args[i]);
      pointers.push_back(&values[i]);
    }
    RValue result;
    RValue_InitUnset(&result);
    CallBuiltinByIndex(self, nullptr, &result, static_cast<int>(args.size()), index, pointers.data());
    return result.val;
  }
  double PlaceMeeting(CInstance* self, double x, double y, double object) {
    return Query(self, "place_meeting", {x, y, object});
  }
  // Sprite 0: a 4 x 4 precise sprite whose only solid pixels are its anti-diagonal (3, 0) .. (0, 3),
  // read from a file the fixture keeps (the sprite's packed masks stay in it).
  void LoadDiagonal() {
    sprfix::SpriteFile& f = file_;
    datafile::SpriteDef diagonal = sprfix::Strip("spr_diagonal", 4, 4, -1, 0);
    diagonal.frames = {-1};
    diagonal.collisionKind = 1;
    diagonal.masks = datafile::PackSpriteMask(4, 4, {0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0});
    diagonal.maskCount = 1;
    f.sprites = {diagonal};
    ASSERT_TRUE(f.Build());
    ASSERT_TRUE(f.LoadSprites());
  }
  sprfix::SpriteFile file_;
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

// A box set far beyond the frame (sprite_set_bbox in the manual mode) keeps the answers of the
// frame's own pixels: nothing outside the frame is solid, and the tests look only where the frame
// can reach (a scan of the whole box, two billion pixels across, never ended).
TEST_F(SpriteCollisionTest, AFarReachingBoxMeetsOnlyThroughTheFramesPixels) {
  LoadDiagonal();
  CSprite* s = Sprite_Data(0);
  s->SetBBoxMode(2);
  s->SetBBox(-1000000000, -1000000000, 1000000000, 1000000000);
  LoadAndBuild({Obj("player"), Obj("wall")});
  CInstance* player = Make(0, 0, 0, 0);
  CInstance* wall = Make(1, 10, 10, 0);
  // The wall's solid pixels: (13, 10), (12, 11), (11, 12), (10, 13).
  struct Case {
    double x, y, hit;
  };
  for (const Case& c : {Case{9, 9, 0}, Case{10, 10, 1}, Case{11, 9, 1}, Case{10, 11, 0}, Case{500, -400, 0}}) {
    EXPECT_EQ(PlaceMeeting(player, c.x, c.y, 1), c.hit) << c.x << ", " << c.y;
  }
  // Turned and scaled, through the other mappings: the wall's pixels at a quarter turn and twice the size.
  wall->image_angle = 90;
  wall->image_xscale = wall->image_yscale = 2;
  wall->MarkBoundsStale();
  player->image_xscale = 3;
  player->MarkBoundsStale();
  EXPECT_EQ(PlaceMeeting(player, 1000, 1000, 1), 0);
  wall->image_angle = 0;
  wall->image_xscale = wall->image_yscale = 1;
  wall->MarkBoundsStale();
  player->image_xscale = 1;
  player->MarkBoundsStale();
  struct ShapeCase {
    const char* name;
    std::vector<double> area;
    double hit;
  };
  const std::vector<ShapeCase> shapes = {
      {"collision_rectangle", {-2e9, -2e9, 2e9, 2e9}, 1},
      {"collision_rectangle", {14, 14, 2e9, 2e9}, 0},
      {"collision_ellipse", {-2e9, -2e9, 2e9, 2e9}, 1},
      {"collision_ellipse", {14, 14, 2e9, 2e9}, 0},
      {"collision_line", {11, -2e9, 13, 2e9}, 1},
      {"collision_line", {100, -2e9, 102, 2e9}, 0},
      {"collision_line", {-2e9, 11, 2e9, 13}, 1},
      {"collision_line", {-2e9, 100, 2e9, 102}, 0},
  };
  for (const ShapeCase& c : shapes) {
    std::vector<double> args = c.area;
    args.insert(args.end(), {1, 1, 1});  // the wall's object, precise, not self
    EXPECT_EQ(Query(player, c.name, args) >= 0, c.hit == 1) << c.name << " " << c.area[0];
  }
}

}  // namespace sprite_collision_test
