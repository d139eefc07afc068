/*
 * Drives the tile records of a room through adding, lookup, layer changes, sorting and deletion,
 * and checks the array after each step. Ids come from the global counter LastTileId, which the
 * fixture resets before each test, so expected ids depend on how many tiles the test has added so
 * far. Indices are plain array positions and shift when an earlier tile goes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "runner/Room/CRoom.h"
#include "runner/Room/RoomTiles.h"

namespace room_tiles_test {

class RoomTilesTest : public ::testing::Test {
 protected:
  // The counter is raised before use, so the first tile of a test gets id 501.
  void SetUp() override { LastTileId = 500; }
  void TearDown() override { room.Clear(); }

  // Returns the index of the new record, not its id; the id is read back through TileIds().
  int32_t Add(float x, float y, float depth, int32_t w = 32, int32_t h = 32, float xscale = 1, float yscale = 1) {
    RoomTile t;
    t.x = x;
    t.y = y;
    t.depth = depth;
    t.width = w;
    t.height = h;
    t.xscale = xscale;
    t.yscale = yscale;
    return room.AddTileRecord(t);
  }
  std::vector<float> Depths() const {
    std::vector<float> d;
    for (int32_t i = 0; i < room.tileCount; ++i) d.push_back(room.tiles[i].depth);
    return d;
  }
  std::vector<int32_t> TileIds() const {
    std::vector<int32_t> d;
    for (int32_t i = 0; i < room.tileCount; ++i) d.push_back(room.tiles[i].id);
    return d;
  }

  CRoomClass room;
};

TEST_F(RoomTilesTest, AddingGivesIdsIndicesAndGrowsByTen) {
  EXPECT_EQ(Add(0, 0, 0), 0);
  EXPECT_EQ(Add(0, 0, 0), 1);
  EXPECT_EQ(Add(0, 0, 0), 2);
  EXPECT_EQ(TileIds(), (std::vector<int32_t>{501, 502, 503}));
  EXPECT_EQ(room.tileCapacity, 10);
  EXPECT_EQ(room.tileCache, 2);
  for (int i = 3; i < 10; ++i) Add(0, 0, 0);
  EXPECT_EQ(room.tileCapacity, 10);
  // The eleventh tile is the first that does not fit in ten slots.
  Add(0, 0, 0);
  EXPECT_EQ(room.tileCapacity, 20);
}

// A counter at the end of the int range starts over above the base, where the room's tiles and tile
// records still hold ids: a tile given one of them could not be found by its id, as the first tile
// with an id is the one found.
TEST_F(RoomTilesTest, IdsStartingOverPassTheIdsTheRoomHolds) {
  LastTileId = 10000000;
  Add(0, 0, 0);
  Add(0, 0, 0);
  EXPECT_EQ(room.AddTile(0, 0, 0, 8, 8, 0, 0, 0, 1, 1, 0), 10000003);
  room.DeleteTileAt(0);
  // One id is left before the end of the range. The next tile takes INT32_MAX, the second
  // 10000001, freed by the deletion above. The third passes 10000002, held by a record, and
  // 10000003, held by the AddTile tile, which is not in room.tiles, and gets 10000004.
  LastTileId = INT32_MAX - 1;
  Add(0, 0, 0);
  Add(0, 0, 0);
  Add(0, 0, 0);
  EXPECT_EQ(TileIds(), (std::vector<int32_t>{10000002, INT32_MAX, 10000001, 10000004}));
  for (int32_t i = 0; i < room.tileCount; ++i) EXPECT_EQ(room.FindTileIndex(room.tiles[i].id), i) << i;
  EXPECT_EQ(room.AddTile(0, 0, 0, 8, 8, 0, 0, 0, 1, 1, 0), 10000005);
}

TEST_F(RoomTilesTest, DeletingTheOnlyTileFreesTheArray) {
  Add(0, 0, 0);
  // Indices outside the array, on either side, leave it as it was.
  room.DeleteTileAt(5);
  room.DeleteTileAt(-1);
  EXPECT_EQ(room.tileCount, 1);
  room.DeleteTileAt(0);
  EXPECT_EQ(room.tileCount, 0);
  EXPECT_EQ(room.tileCapacity, 0);
  EXPECT_EQ(room.tiles, nullptr);
  Add(0, 0, 0);
  EXPECT_EQ(room.tileCapacity, 10);
}

TEST_F(RoomTilesTest, FindByIdSurvivesAStaleCache) {
  Add(0, 0, 0);
  Add(0, 0, 0);
  Add(0, 0, 0);
  EXPECT_EQ(room.FindTileIndex(503), 2);
  // Tile 503 moves from index 2 to 1, so the cached index 2 now lies past the end; the lookup must
  // still find the tile and store its new index.
  room.DeleteTileAt(0);
  EXPECT_EQ(room.FindTileIndex(503), 1);
  EXPECT_EQ(room.tileCache, 1);
  EXPECT_EQ(room.FindTileIndex(501), -1);
}

TEST_F(RoomTilesTest, NegativeScaleMirrorsTheBox) {
  // A width of 32 at scale -1 spans 68 to 100. The left edge belongs to the box and the right edge
  // does not, as without mirroring.
  Add(100, 0, 5, 32, 32, -1, 1);
  EXPECT_EQ(room.FindTileAtPoint(5, 99.9f, 10), 0);
  EXPECT_EQ(room.FindTileAtPoint(5, 68, 10), 0);
  EXPECT_EQ(room.FindTileAtPoint(5, 100, 10), -1);
  EXPECT_EQ(room.FindTileAtPoint(5, 67.9f, 10), -1);
  EXPECT_EQ(room.FindTileAtPoint(6, 80, 10), -1);
}

TEST_F(RoomTilesTest, FindAtPointTakesTheNearestCentreAndTheLowerIndexOnATie) {
  Add(0, 0, 1, 100, 100);   // centre 50,50
  Add(10, 10, 1, 40, 40);   // centre 30,30
  Add(20, 20, 2, 10, 10);   // another depth
  // Both boxes hold the point; centre 30,30 is nearer than 50,50. At 60,60 tile 1, which ends at
  // 50, is out.
  EXPECT_EQ(room.FindTileAtPoint(1, 25, 25), 1);
  EXPECT_EQ(room.FindTileAtPoint(1, 60, 60), 0);
  Add(10, 10, 1, 40, 40);   // the same box as tile 1
  EXPECT_EQ(room.FindTileAtPoint(1, 25, 25), 1);
}

TEST_F(RoomTilesTest, LayerOperationsTouchOnlyTheirDepth) {
  Add(0, 0, 10);
  Add(50, 0, 20);
  Add(0, 0, 10, 8, 8);
  room.ShiftTileLayer(10, 4, -2);
  EXPECT_EQ(room.tiles[0].x, 4.0f);
  EXPECT_EQ(room.tiles[0].y, -2.0f);
  EXPECT_EQ(room.tiles[1].x, 50.0f);
  room.HideTileLayer(10);
  EXPECT_FALSE(room.tiles[0].visible);
  EXPECT_TRUE(room.tiles[1].visible);
  room.ShowTileLayer(10);
  EXPECT_TRUE(room.tiles[2].visible);
  room.SetTileDepth(20, 30);
  EXPECT_EQ(Depths(), (std::vector<float>{10, 30, 10}));
  room.DeleteTilesAtPoint(10, 6, 5);  // hits tiles 0 (4..36, -2..30) and 2 (4..12, -2..6)
  EXPECT_EQ(TileIds(), (std::vector<int32_t>{502}));
  Add(0, 0, 30);
  // Takes both tile 502, moved here from depth 20, and the new one, so the emptied array is freed.
  room.DeleteTileLayer(30);
  EXPECT_EQ(room.tileCount, 0);
  EXPECT_EQ(room.tiles, nullptr);
}

TEST_F(RoomTilesTest, SortPutsTheDeepestFirstAndKeepsEqualDepthsInOrder) {
  Add(0, 0, 0);
  Add(0, 0, 10);
  Add(0, 0, 5);
  room.SortTilesByDepth();
  EXPECT_EQ(Depths(), (std::vector<float>{10, 5, 0}));
  // Emptying the array does not reset the id counter: the next four tiles get 504 to 507.
  room.TileArray_SetLength(0);
  Add(0, 0, 10);
  Add(0, 0, 10);
  Add(0, 0, 5);
  Add(0, 0, 20);
  room.SortTilesByDepth();
  EXPECT_EQ(Depths(), (std::vector<float>{20, 10, 10, 5}));
  EXPECT_EQ(TileIds(), (std::vector<int32_t>{507, 504, 505, 506}));
}

}  // namespace room_tiles_test
