// The area map page's map: the cell pitch by the display, the map centred on the page, the floor
// cells at their exploration level, the player's cell, the markers the controller has listed and
// the legend. The controller here is given its grids and list by the test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/GameColours.h"
#include "game/menus/TabMenuGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const double kFloor = Rgb(254, 143, 25), kPlayer = Rgb(230, 57, 45), kItem = Rgb(26, 168, 115),
             kCheckpoint = Rgb(255, 206, 66), kDoor = Rgb(34, 139, 201), kStairs = Rgb(212, 98, 214);

class MapDrawTest : public TabMenuGameTest {
 protected:
  void SetUp() override {
    TabMenuGameTest::SetUp();
    game.StandIn("display_get_height", [h = displayHeight](const std::vector<Value>&) { return Value(*h); });
  }
  // A controller with a map of `w` x `h` cells standing for the room tiles from (x1, y1).
  CInstance* Controller(int w, int h, int x1 = 0, int y1 = 0) {
    CInstance* c = game.Create("obj_map_controller");
    floorGrid = Grid(w, h);
    playerGrid = Grid(w, h);
    list = game.Call("ds_list_create");
    for (const auto& [name, value] : std::vector<std::pair<const char*, Value>>{
             {"grid_width", w}, {"grid_height", h}, {"floor_grid", floorGrid}, {"player_grid", playerGrid},
             {"tile_size", 32}, {"x1", x1}, {"y1", y1}, {"object_list", list}}) {
      game.Set(c, name, value);
    }
    return c;
  }
  CInstance* Page() { return game.Create("obj_map_menu", 0, 0, "controllers"); }
  void Cell(int i, int j, double floor, double seen) {
    game.Call("ds_grid_set", {floorGrid, i, j, floor});
    game.Call("ds_grid_set", {playerGrid, i, j, seen});
  }
  // The squares drawn (left, top, right, bottom) with their colour and alpha, after the page's
  // own black clear rectangle if any.
  struct Square {
    std::vector<double> box;
    double colour;
    double alpha;
  };
  std::vector<Square> Squares() {
    std::vector<Square> out;
    for (const auto& d : Drawn("draw_rectangle")) {
      out.push_back({{d.arguments[0].real(), d.arguments[1].real(), d.arguments[2].real(), d.arguments[3].real()},
                     d.colour, d.alpha});
    }
    return out;
  }
  std::shared_ptr<double> displayHeight = std::make_shared<double>(1080);
  Value floorGrid, playerGrid, list;
};

TEST_F(MapDrawTest, TheCellPitchFollowsTheDisplay) {
  Controller(1, 1);
  CInstance* page = Page();
  for (const auto& [w, h, pitch] : std::vector<std::tuple<double, double, double>>{
           {2560, 1440, 8}, {2560, 1600, 6}, {1440, 900, 7}, {1367, 768, 7}, {1599, 900, 7}, {1366, 768, 6},
           {1600, 900, 6}, {1920, 1080, 6}, {3840, 2160, 6}}) {
    SCOPED_TRACE(w);
    draw->displayWidth = w;
    *displayHeight = h;
    DrawTabs();
    EXPECT_EQ(Var(page, "display_mult"), pitch);
  }
}

TEST_F(MapDrawTest, TheMapIsCentredAndEachFloorCellDrawnAtItsExploration) {
  game.SetGlobal("gui_width", 1280);
  game.SetGlobal("gui_height", 720);
  Controller(40, 30);
  Cell(0, 0, 1, 0.25);
  Cell(39, 29, 1, 1);
  Cell(5, 5, 0, 1);    // no floor: never drawn
  Cell(6, 6, 1, 0);    // unexplored: drawn invisible
  Page();
  DrawTabs();
  const auto squares = Squares();
  ASSERT_EQ(squares.size(), 3u);
  // map_x = floor(640 - 120) = 520, map_y = floor(360 - 90) = 270.
  EXPECT_THAT(squares[0].box, ElementsAre(518, 268, 522, 272));
  EXPECT_EQ(squares[0].colour, kFloor);
  EXPECT_EQ(squares[0].alpha, 0.25);
  EXPECT_THAT(squares[1].box, ElementsAre(554, 304, 558, 308));
  EXPECT_EQ(squares[1].alpha, 0);
  EXPECT_THAT(squares[2].box, ElementsAre(752, 442, 756, 446));  // centred at (754, 444)
  EXPECT_EQ(squares[2].alpha, 1);
}

TEST_F(MapDrawTest, HalfPixelSquaresAtPitchSeven) {
  game.SetGlobal("gui_width", 1280);
  draw->displayWidth = 1440;
  Controller(41, 1);
  Cell(0, 0, 1, 1);
  Page();
  DrawTabs();
  ASSERT_EQ(Squares().size(), 1u);
  EXPECT_DOUBLE_EQ(Squares()[0].box[0], 493.5);  // map_x = floor(640 - 143.5) = 496
  EXPECT_DOUBLE_EQ(Squares()[0].box[2], 498.5);
}

TEST_F(MapDrawTest, ThePlayerCellIsDrawnRedOverTheMapWhereverItFalls) {
  struct Case {
    double x, y;
    std::vector<double> box;
  };
  // 1920 x 1080, map 10 x 10 from tile (3, 2): map_x = 930, map_y = 510.
  for (const Case& c : {Case{3 * 32 + 5, 2 * 32 + 31, {928, 508, 932, 512}},
                        Case{0, 0, {910, 496, 914, 500}},            // cell (-3, -2)
                        Case{20 * 32, 2 * 32, {1030, 508, 1034, 512}}}) {  // cell (17, 0)
    SCOPED_TRACE(c.x);
    Clear();
    Controller(10, 10, 3, 2);
    CInstance* player = game.Create("obj_dodor", c.x, c.y);
    Page();
    DrawTabs();
    const auto squares = Squares();
    ASSERT_EQ(squares.size(), 1u);
    EXPECT_EQ(squares[0].box, c.box);
    EXPECT_EQ(squares[0].colour, kPlayer);
    EXPECT_EQ(squares[0].alpha, 1);
    game.Call("instance_destroy", {Value(player->id)});
  }
}

TEST_F(MapDrawTest, AnEmptyMapStillPlacesThePlayer) {
  Controller(0, 0);
  game.Create("obj_dodor", 0, 0);
  Page();
  DrawTabs();
  ASSERT_EQ(Squares().size(), 1u);
  EXPECT_THAT(Squares()[0].box, ElementsAre(958, 538, 962, 542));
}

TEST_F(MapDrawTest, MarkersByKindInListOrder) {
  Controller(20, 20);
  struct Marker {
    const char* object;
    std::vector<std::vector<double>> boxes;  // empty: not drawn
    double colour;
  };
  // Map 20 x 20 from tile (0, 0) on 1920 x 1080: map_x = 900, map_y = 480; each marker stands in
  // cell (5, 7), centred at (930, 522).
  const std::vector<Marker> markers = {
      {"obj_key", {{928, 520, 932, 524}}, kItem},
      {"obj_item_parent", {}, 0},
      {"obj_checkpoint", {{928, 520, 932, 524}}, kCheckpoint},
      {"obj_checkpoint_test_other", {}, 0},
      {"obj_door", {{928, 532, 932, 536}, {934, 532, 938, 536}}, kDoor},
      {"obj_door_test_child", {}, 0},
      {"obj_stairs_room", {{928, 526, 932, 530}, {934, 526, 938, 530}}, kStairs},
      {"obj_map_test_other", {}, 0}};
  for (const Marker& m : markers) {
    CInstance* i = game.Create(m.object, 5 * 32 + 10, 7 * 32 + 31);
    game.Call("ds_list_add", {list, Value(i->id)});
  }
  CInstance* gone = game.Create("obj_key", 0, 0);
  game.Call("ds_list_add", {list, Value(gone->id)});
  game.Call("instance_destroy", {Value(gone->id)});
  Page();
  DrawTabs();
  std::vector<Square> expected;
  for (const Marker& m : markers) {
    for (const auto& box : m.boxes) expected.push_back({box, m.colour, 1});
  }
  const auto squares = Squares();
  ASSERT_EQ(squares.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(squares[k].box, expected[k].box);
    EXPECT_EQ(squares[k].colour, expected[k].colour);
    EXPECT_EQ(squares[k].alpha, 1);
  }
  EXPECT_EQ(game.Call("ds_list_size", {list}).real(), 9);  // the gone one keeps its entry
}

TEST_F(MapDrawTest, AMarkerColumnFloorsDown) {
  Controller(4, 4, 3, 0);
  for (double x : {127.9, 128.0, -1.0}) {
    CInstance* i = game.Create("obj_key", x, 0);
    game.Call("ds_list_add", {list, Value(i->id)});
  }
  Page();
  DrawTabs();
  // map_x = floor(960 - 12) = 948: columns 0, 1 and -4.
  const auto squares = Squares();
  ASSERT_EQ(squares.size(), 3u);
  EXPECT_EQ(squares[0].box[0], 946);
  EXPECT_EQ(squares[1].box[0], 952);
  EXPECT_EQ(squares[2].box[0], 922);
}

TEST_F(MapDrawTest, TheLegend) {
  CInstance* page = Controller(0, 0);
  (void)page;
  CInstance* map = Page();
  game.SetGlobal("language_index", 0);
  game.Set(map, "door_text", "Porte");
  DrawTabs();
  // h 20: x 320, rows at 460 + 40 k, squares 20 / 3 to each side, texts 40 / 3 right of the centre.
  const auto boxes = Drawn("draw_rectangle_color");
  ASSERT_EQ(boxes.size(), 3u + 5u);
  const double colours[] = {kPlayer, kCheckpoint, kItem, kDoor, kStairs};
  const char* captions[] = {"Player", "Checkpoint", "Item", "Porte", "Stairs"};
  const auto texts = Drawn("draw_text");
  ASSERT_EQ(texts.size(), 3u + 5u);
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    const auto box = Args("draw_rectangle_color")[3 + k];
    const double y = 460 + 40 * k;
    EXPECT_DOUBLE_EQ(box[0], 320 - 20.0 / 3);
    EXPECT_DOUBLE_EQ(box[1], y - 20.0 / 3);
    EXPECT_DOUBLE_EQ(box[2], 320 + 20.0 / 3);
    EXPECT_DOUBLE_EQ(box[3], y + 20.0 / 3);
    EXPECT_EQ(box[4], colours[k]);
    EXPECT_EQ(box[8], 0);
    const auto text = Args("draw_text")[3 + k];
    EXPECT_DOUBLE_EQ(text[0], 320 + 40.0 / 3);
    EXPECT_DOUBLE_EQ(text[1], y);
    EXPECT_EQ(std::string(texts[3 + k].arguments[2].text()), captions[k]);
    EXPECT_EQ(texts[3 + k].font, 22);
    EXPECT_EQ(texts[3 + k].colour, kWhite);
  }
}

TEST_F(MapDrawTest, TheLegendTakesTheAlphaTheMapLeft) {
  Controller(2, 1);
  Cell(0, 0, 1, 0.75);
  Cell(1, 0, 1, 0.5);
  Page();
  DrawTabs();
  EXPECT_EQ(Drawn("draw_text").back().alpha, 0.5);
}

TEST_F(MapDrawTest, WithoutAControllerNothingAtAll) {
  CInstance* c = Controller(2, 2);
  Page();
  game.Call("instance_destroy", {Value(c->id)});
  DrawTabs();
  EXPECT_THAT(draw->drawn, IsEmpty());
}

// A checkpoint restore copies saved grids into the controller with their own sizes, which a
// saved game can make smaller than the map: the cells outside them are read (and reported) but
// have nothing to draw, and the game goes on.
TEST_F(MapDrawTest, CellsOutsideRestoredGridsDrawNothing) {
  struct Case {
    const char* what;
    int floor_w, floor_h, seen_w, seen_h;
  };
  for (const Case& c : {Case{"both grids 1 x 1", 1, 1, 1, 1}, Case{"both grids 0 x 0", 0, 0, 0, 0},
                        Case{"only the seen grid smaller", 3, 2, 1, 1},
                        Case{"only the floor grid smaller", 1, 1, 3, 2}}) {
    SCOPED_TRACE(c.what);
    Clear();
    Controller(3, 2);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 2; ++j) Cell(i, j, 1, 1);
    }
    game.Call("ds_grid_resize", {floorGrid, c.floor_w, c.floor_h});
    game.Call("ds_grid_resize", {playerGrid, c.seen_w, c.seen_h});
    game.console().Clear();
    Page();
    DrawTabs();
    EXPECT_EQ(game.LastError(), "");
    const size_t inside = std::min(c.floor_w, c.seen_w) > 0 && std::min(c.floor_h, c.seen_h) > 0 ? 1 : 0;
    EXPECT_EQ(Squares().size(), inside);
    EXPECT_NE(game.console().Main().find("index out of bounds"), std::string::npos);
  }
}

// A saved map snapshot may hold anything in its cells: a seen level that is no number was set as the
// draw alpha and stopped the game. Such a cell draws nothing; the cells around it draw as ever.
TEST_F(MapDrawTest, ASeenLevelThatIsNoNumberDrawsNothing) {
  for (const Value& seen : {Value("abc"), Value(""), game.Call("array_create", {1})}) {
    Clear();
    Controller(2, 1);
    Cell(1, 0, 1, 0.5);
    game.Call("ds_grid_set", {floorGrid, 0, 0, 1});
    game.Call("ds_grid_set", {playerGrid, 0, 0, seen});
    Page();
    DrawTabs();
    EXPECT_EQ(game.LastError(), "");
    const auto squares = Squares();
    ASSERT_EQ(squares.size(), 1u);
    EXPECT_EQ(squares[0].alpha, 0.5);
  }
}

// A saved game's grids come back holding whatever its text held: a cell whose floor or
// exploration is no number has nothing to draw, and the cells beside it are drawn.
TEST_F(MapDrawTest, CellsThatHoldNoNumberDrawNothing) {
  struct Case {
    const char* what;
    const char* grid;
  };
  for (const Case& c : {Case{"a text where the exploration is", "seen"}, Case{"a text where the floor is", "floor"}}) {
    SCOPED_TRACE(c.what);
    Clear();
    Controller(2, 1);
    Cell(0, 0, 1, 1);
    Cell(1, 0, 1, 1);
    game.Call("ds_grid_set", {std::string(c.grid) == "seen" ? playerGrid : floorGrid, 0, 0, "abc"});
    Page();
    DrawTabs();
    EXPECT_EQ(game.LastError(), "");
    EXPECT_EQ(Squares().size(), 1u);
  }
}

// The list a saved game gives back holds what its text held: an entry that is no number, or a
// number beyond any instance id, marks nothing, and the markers after it are drawn.
TEST_F(MapDrawTest, ListEntriesThatNameNoInstanceMarkNothing) {
  Controller(20, 20);
  Value array;
  array.set_at(0, 1);
  for (const Value& entry : {Value("abc"), array, Value(1e300), Value(-1e300), Value(std::nan(""))}) {
    game.Call("ds_list_add", {list, entry});
  }
  CInstance* key = game.Create("obj_key", 5 * 32 + 10, 7 * 32 + 31);
  game.Call("ds_list_add", {list, Value(key->id)});
  Page();
  DrawTabs();
  EXPECT_EQ(game.LastError(), "");
  const auto squares = Squares();
  ASSERT_EQ(squares.size(), 1u);
  EXPECT_EQ(squares[0].box, (std::vector<double>{928, 520, 932, 524}));
  EXPECT_EQ(squares[0].colour, kItem);
}

}  // namespace
}  // namespace xyl::test
