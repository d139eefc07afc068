// The PATH chunk through the loader's second pass.
#include <cstring>

#include "runner/Path/PathClass.h"
#include "runner/Path/PathTable.h"
#include "runner/Runner/LoadGameFixture.h"

class PathChunkLoadTest : public LoadGameFixture {};

TEST_F(PathChunkLoadTest, PathsAreReadAndFreedWithTheGameData) {
  auto w = MinimalWriter();
  datafile::PathDef patrol;
  patrol.name = "pth_guard_1";
  patrol.points = {{32, 32, 100}, {320, 32, 100}, {320, 200, 50}};
  // The nullopt entry is an empty slot that still takes an index, hence a count of 2 with one
  // named path.
  datafile::AddPathChunk(w, {patrol, std::nullopt});
  datafile::DataFile file = Finish(w);
  ASSERT_TRUE(Load(file.bytes)) << console_.Main();
  EXPECT_EQ(Path_Count(), 2);
  EXPECT_EQ(Path_FindByName("pth_guard_1"), 0);
  // The legs are 320 - 32 = 288 and 200 - 32 = 168; a closed path would add the leg back to the
  // start.
  EXPECT_EQ(Path_Get(0)->GetLength(), 288 + 168);
  GameData_Free();
  EXPECT_EQ(Path_Count(), 0);
}

TEST_F(PathChunkLoadTest, DamagedChunkFailsTheLoadWithItsReason) {
  auto w = MinimalWriter();
  datafile::PathDef patrol;
  patrol.name = "pth_guard_1";
  patrol.points = {{0, 0, 100}, {10, 0, 100}};
  datafile::AddPathChunk(w, {patrol});
  datafile::DataFile file = Finish(w);
  const uint32_t record = *file.layout.Name("PATH/0");
  const uint32_t points = 0x10000000u;
  // Overwrites the record's point count in the finished bytes; 0x10000000 is the 268435456 of the
  // message.
  std::memcpy(file.bytes.data() + record + 16, &points, 4);
  EXPECT_FALSE(Load(file.bytes));
  EXPECT_EQ(console_.Main(),
            "Game data file is damaged: PATH: the 268435456 points of path 0 run past the end of the file\n");
  // A failed load must leave no path behind in the table.
  EXPECT_EQ(Path_Count(), 0);
}
