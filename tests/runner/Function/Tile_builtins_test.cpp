// The legacy tile built-ins on a running room with one background.
#include <gtest/gtest.h>

#include "runner/Background/Background.h"
#include "runner/Function/Function_Tile.h"
#include "runner/Room/CRoom.h"
#include "tests/runner/Function/BuiltinTestSupport.h"

namespace tile_builtins_test {

class TileBuiltinsTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("tile_add", &index)) Tile_RegisterBuiltins();
    Background_FreeTable();
    background_ = Background_AddEmpty();
    keptRoom_ = CurrentRoom;
    keptLastTileId_ = LastTileId;
    CurrentRoom = &room_;
    LastTileId = 10000000;
  }
  void TearDown() override {
    CurrentRoom = keptRoom_;
    LastTileId = keptLastTileId_;
    Background_FreeTable();
    BuiltinTest::TearDown();
  }
  double Add(double x, double y, double depth, double w = 16, double h = 16) {
    return CallReal("tile_add", {Real(background_), Real(0), Real(0), Real(w), Real(h), Real(x), Real(y), Real(depth)});
  }

  CRoomClass room_;
  CRoomClass* keptRoom_ = nullptr;
  int32_t keptLastTileId_ = 0;
  int32_t background_ = -1;
};

TEST_F(TileBuiltinsTest, AddGivesConsecutiveIdsAndDeleteKeepsTheOrder) {
  const double first = Add(0, 0, 10);
  const double second = Add(32, 0, 10);
  EXPECT_EQ(first, 10000001);
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(CallReal("tile_get_id", {Real(0)}), first);
  EXPECT_EQ(CallReal("tile_get_count", {}), 2);
  // A new tile's defaults.
  EXPECT_EQ(CallReal("tile_get_xscale", {Real(first)}), 1);
  EXPECT_EQ(CallReal("tile_get_blend", {Real(first)}), 0xFFFFFF);
  EXPECT_EQ(CallReal("tile_get_alpha", {Real(first)}), 1);
  EXPECT_EQ(CallReal("tile_get_visible", {Real(first)}), 1);

  Call("tile_delete", {Real(first)});
  EXPECT_EQ(CallReal("tile_get_id", {Real(0)}), second);
  EXPECT_EQ(CallReal("tile_get_count", {}), 1);
  EXPECT_EQ(CallReal("tile_get_id", {Real(1)}), -1);
  EXPECT_EQ(CallReal("tile_get_id", {Real(-1)}), -1);
  EXPECT_EQ(CallReal("tile_exists", {Real(first)}), 0);
  EXPECT_EQ(CallReal("tile_exists", {Real(second)}), 1);
}

TEST_F(TileBuiltinsTest, MissingTilesAndBackgroundsReportTheirErrors) {
  const double id = Add(0, 0, 0);
  Call("tile_delete", {Real(id)});
  ClearErrors();
  EXPECT_EQ(CallReal("tile_get_x", {Real(id)}), 0);
  EXPECT_TRUE(SawError("Tile does not exist.")) << Errors();
  ClearErrors();
  Call("tile_set_alpha", {Real(id), Real(0.5)});
  EXPECT_TRUE(SawError("Tile does not exist.")) << Errors();
  ClearErrors();
  EXPECT_EQ(CallReal("tile_add", {Real(99), Real(0), Real(0), Real(8), Real(8), Real(0), Real(0), Real(0)}), -1);
  EXPECT_TRUE(SawError("Background does not exist.")) << Errors();
  EXPECT_EQ(Fatals(), 0);
}

TEST_F(TileBuiltinsTest, SettersChangeOnlyTheirTile) {
  const double a = Add(0, 0, 5);
  const double b = Add(50, 0, 5);
  Call("tile_set_position", {Real(a), Real(3), Real(4)});
  Call("tile_set_region", {Real(a), Real(1), Real(2), Real(5), Real(6)});
  Call("tile_set_scale", {Real(a), Real(2), Real(-1)});
  Call("tile_set_blend", {Real(a), Real(0x123456)});
  Call("tile_set_alpha", {Real(a), Real(1.5)});  // not clamped
  Call("tile_set_visible", {Real(a), Real(0)});
  Call("tile_set_background", {Real(a), Real(42)});  // not checked
  const struct {
    const char* getter;
    double want;
  } cases[] = {
      {"tile_get_x", 3},      {"tile_get_y", 4},        {"tile_get_left", 1},         {"tile_get_top", 2},
      {"tile_get_width", 5},  {"tile_get_height", 6},   {"tile_get_xscale", 2},       {"tile_get_yscale", -1},
      {"tile_get_blend", 0x123456}, {"tile_get_alpha", 1.5}, {"tile_get_visible", 0}, {"tile_get_background", 42},
      {"tile_get_depth", 5},
  };
  for (const auto& c : cases) EXPECT_EQ(CallReal(c.getter, {Real(a)}), c.want) << c.getter;
  EXPECT_EQ(CallReal("tile_get_x", {Real(b)}), 50);
  EXPECT_EQ(CallReal("tile_get_visible", {Real(b)}), 1);
}

TEST_F(TileBuiltinsTest, SetBlendKeepsTheLow24BitsOnly) {
  const double a = Add(0, 0, 5);
  const struct {
    double colour;
    uint32_t want;
  } cases[] = {
      {-1, 0xFFFFFF},                                          // all bits set
      {static_cast<double>(0x7F123456), 0x123456},             // a high byte is dropped
      {-16777216, 0},                                          // 0xFF000000: only the high byte
      {static_cast<double>(0x123456), 0x123456},               // a 24-bit colour is kept
      {0, 0},
  };
  for (const auto& c : cases) {
    Call("tile_set_blend", {Real(a), Real(c.colour)});
    EXPECT_EQ(CallReal("tile_get_blend", {Real(a)}), c.want) << c.colour;
    // Stored masked, so a save of the room holds the same colour.
    EXPECT_EQ(room_.tiles[room_.FindTileIndex(static_cast<int32_t>(a))].blend, c.want) << c.colour;
  }
}

TEST_F(TileBuiltinsTest, SetDepthKeepsTheListOrderAndIdsAtDepthFindOnlyMatches) {
  const double a = Add(0, 0, 10);
  const double b = Add(0, 0, 20);
  const double c = Add(0, 0, 10);
  Call("tile_set_depth", {Real(a), Real(30)});
  RValue* all = Call("tile_get_ids", {});
  ASSERT_EQ(all->kind, VALUE_ARRAY);
  ASSERT_EQ(RowLength(all, 0), 3);
  EXPECT_EQ(Element(all, 0, 0), a);
  EXPECT_EQ(Element(all, 0, 1), b);
  EXPECT_EQ(Element(all, 0, 2), c);

  RValue* at10 = Call("tile_get_ids_at_depth", {Real(10)});
  ASSERT_EQ(RowLength(at10, 0), 1);
  EXPECT_EQ(Element(at10, 0, 0), c);
  RValue* none = Call("tile_get_ids_at_depth", {Real(77)});
  ASSERT_EQ(RowLength(none, 0), 1);
  EXPECT_EQ(Element(none, 0, 0), 0);

  ClearErrors();
  Call("tile_get_ids", {Real(1)});
  EXPECT_TRUE(SawError("Incorrect argument count")) << Errors();
}

TEST_F(TileBuiltinsTest, LayerFindTakesTheNearestCentreAndExcludesTheRightEdge) {
  const double wide = Add(0, 0, 7, 40, 40);   // centre (20, 20)
  const double small = Add(8, 8, 7, 8, 8);    // centre (12, 12)
  EXPECT_EQ(CallReal("tile_layer_find", {Real(7), Real(11), Real(11)}), small);
  EXPECT_EQ(CallReal("tile_layer_find", {Real(7), Real(30), Real(30)}), wide);
  EXPECT_EQ(CallReal("tile_layer_find", {Real(7), Real(40), Real(10)}), -1);  // right edge of the wide tile
  EXPECT_EQ(CallReal("tile_layer_find", {Real(8), Real(11), Real(11)}), -1);  // other depth

  Call("tile_layer_hide", {Real(7)});
  EXPECT_EQ(CallReal("tile_get_visible", {Real(wide)}), 0);
  Call("tile_layer_show", {Real(7)});
  EXPECT_EQ(CallReal("tile_get_visible", {Real(small)}), 1);
  Call("tile_layer_shift", {Real(7), Real(5), Real(-5)});
  EXPECT_EQ(CallReal("tile_get_x", {Real(small)}), 13);
  EXPECT_EQ(CallReal("tile_get_y", {Real(small)}), 3);
  Call("tile_layer_depth", {Real(7), Real(9)});
  EXPECT_EQ(CallReal("tile_get_depth", {Real(wide)}), 9);
  Call("tile_layer_delete_at", {Real(9), Real(14), Real(4)});
  EXPECT_EQ(CallReal("tile_exists", {Real(small)}), 0);
  Call("tile_layer_delete", {Real(9)});
  EXPECT_EQ(CallReal("tile_get_count", {}), 0);
}

}  // namespace tile_builtins_test
