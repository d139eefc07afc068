/*
 * Checks the global path table by writing a small data file in memory, loading its PATH chunk and
 * querying the table through the Path_ functions. Tests that need file data call Write, may patch
 * the stored bytes, and then call ReadBack; the others fill the table with Path_AddNew. The damage
 * cases patch one 32-bit field each and expect the load to fail with an exact message and an empty
 * table. The table outlives a single test, so the fixture resets it before each one and frees it
 * afterwards.
 */
#include "runner/Path/PathTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "runner/Path/Path.h"
#include "runner/Path/PathClass.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/PathChunk.h"

namespace path_table_test {

datafile::PathDef PathOf(const std::string& name, int32_t kind, bool closed, int32_t precision,
                         std::vector<datafile::PathPointDef> points) {
  datafile::PathDef d;
  d.name = name;
  d.kind = kind;
  d.closed = closed;
  d.precision = precision;
  d.points = std::move(points);
  return d;
}

class PathTableTest : public ::testing::Test {
 protected:
  void SetUp() override { Path_ResetTable(); }
  void TearDown() override { Path_FreeAll(); }

  bool Write(std::vector<std::optional<datafile::PathDef>> paths) {
    datafile::DataFileWriter w;
    w.AddStringChunk();
    datafile::AddPathChunk(w, std::move(paths));
    file = w.Finish();
    // ASSERT macros need a function returning void, so the error is recorded here and the returned
    // flag lets the caller's ASSERT_TRUE stop the test.
    EXPECT_TRUE(file.ok()) << file.error;
    return file.ok();
  }
  // Call this only after a successful Write, because the chunk lookup is used without a null
  // check. The loader gets the payload and its size, plus the bounds of the whole file, against
  // which record and name positions are checked.
  bool ReadBack() {
    const datafile::ChunkInfo* chunk = file.layout.Find("PATH");
    return Path_LoadChunk(file.bytes.data() + chunk->payloadOffset, chunk->size, file.bytes.data(),
                          file.bytes.data() + file.bytes.size());
  }

 public:
  // Public because the damage lambdas run outside the fixture. The payload starts with the slot
  // count, followed by one 4-byte record offset per slot, so slot 1's offset sits at +8.
  uint32_t Payload() const { return file.layout.Find("PATH")->payloadOffset; }
  uint32_t Record(int slot) const { return *file.layout.Name("PATH/" + std::to_string(slot)); }
  void PutU32(uint32_t at, uint32_t value) { std::memcpy(file.bytes.data() + at, &value, 4); }

  datafile::DataFile file;
  ConsoleCapture console;
  ErrorCapture errors;
};

TEST_F(PathTableTest, ChunkBuildsTheTableWithEmptySlotsAndNames) {
  ASSERT_TRUE(Write({PathOf("pth_patrol", 0, false, 4, {{0, 0, 100}, {100, 0, 50}}), std::nullopt,
                     PathOf("pth_loop", 1, true, 1, {{0, 0, 100}, {800, 0, 100}, {800, 800, 100}})}));
  ASSERT_TRUE(ReadBack()) << Path_LoadError();
  EXPECT_STREQ(Path_LoadError(), "");
  EXPECT_EQ(Path_Count(), 3);
  EXPECT_FALSE(Path_Exists(1));
  EXPECT_STREQ(Path_GetName(0), "pth_patrol");
  EXPECT_STREQ(Path_GetName(1), "<undefined>");
  EXPECT_EQ(Path_FindByName("pth_loop"), 2);
  EXPECT_EQ(Path_FindByName("PTH_LOOP"), -1);
  const CPathClass* patrol = Path_Get(0);
  EXPECT_FALSE(patrol->GetClosed());
  EXPECT_EQ(patrol->GetLength(), 100);
  // Speeds of 100 and 50 average 75, and 100 / 75 * 100 gives 133.33.
  EXPECT_FLOAT_EQ(patrol->GetTime(), 133.33333f);
  const CPathClass* loop = Path_Get(2);
  EXPECT_EQ(loop->GetKind(), 1);
  EXPECT_EQ(loop->GetComputedCount(), 4);
  // The curve round the corner (800, 800) runs from (800, 400) to (400, 400), the midpoints of its
  // two sides. Its middle is (800 + 2 * 800 + 400) / 4 = 700 by (400 + 2 * 800 + 400) / 4 = 600.
  EXPECT_EQ(loop->ComputedPoints()[1].x, 700);
  EXPECT_EQ(loop->ComputedPoints()[1].y, 600);
}

TEST_F(PathTableTest, KindAndPrecisionAreStoredAsGiven) {
  ASSERT_TRUE(Write({PathOf("odd", 7, true, 11, {{0, 0, 100}, {10, 0, 100}})}));
  ASSERT_TRUE(ReadBack());
  EXPECT_EQ(Path_Get(0)->GetKind(), 7);  // read as straight
  EXPECT_EQ(Path_Get(0)->GetPrecision(), 11);
  // Closed, so the way back counts too: 10 + 10.
  EXPECT_EQ(Path_Get(0)->GetLength(), 20);
}

struct DamageCase {
  const char* name;
  // A plain function pointer, so the lambdas can't capture and get the fixture as an argument.
  void (*damage)(PathTableTest* t);
  const char* error;
};

class PathChunkDamageTest : public PathTableTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PathChunkDamageTest, FailsWithItsReasonAndLeavesNoTable) {
  // With two paths, damage to slot 1 shows that a failure after a good slot 0 still leaves nothing
  // in the table.
  ASSERT_TRUE(Write({PathOf("a", 0, false, 4, {{0, 0, 100}, {5, 0, 100}}), PathOf("b", 0, false, 4, {{1, 1, 100}})}));
  GetParam().damage(this);
  EXPECT_FALSE(ReadBack());
  EXPECT_EQ(std::string(Path_LoadError()), GetParam().error);
  EXPECT_EQ(Path_Count(), 0);
  EXPECT_EQ(Path_Get(0), nullptr);
}

// The 88 bytes are 4 for the count, 8 for two offsets, 20 + 2 * 12 for path a and 20 + 12 for path
// b. In a record the name offset comes first and the point count is at +16. The count 0x40000000
// times 12 bytes is a multiple of 2^32, so a size check in 32 bits would see 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathChunkDamageTest,
    ::testing::Values(
        DamageCase{"SlotCountPastChunk", [](PathTableTest* t) { t->PutU32(t->Payload(), 1000000); },
                   "PATH: 1000000 slots do not fit in a chunk of 88 bytes"},
        DamageCase{"RecordOutsideFile", [](PathTableTest* t) { t->PutU32(t->Payload() + 8, 0xFFFFFF00u); },
                   "PATH: path 1 lies outside the file"},
        DamageCase{"NameOutsideFile", [](PathTableTest* t) { t->PutU32(t->Record(0), 0x7FFFFFFFu); },
                   "PATH: the name of path 0 lies outside the file"},
        DamageCase{"PointCountPastFile", [](PathTableTest* t) { t->PutU32(t->Record(1) + 16, 0x40000000u); },
                   "PATH: the 1073741824 points of path 1 run past the end of the file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PathTableTest, ChunkTooShortForItsCount) {
  const uint8_t bytes[8] = {0};
  // Eight bytes are readable but the chunk claims two, so the stated size has to cause the
  // refusal.
  EXPECT_FALSE(Path_LoadChunk(bytes, 2, bytes, bytes + sizeof bytes));
  EXPECT_STREQ(Path_LoadError(), "PATH: the chunk holds no slot count");
}

TEST_F(PathTableTest, AddNewNamesBySlotAndGrowsPastTheLoadedTable) {
  ASSERT_TRUE(Write({PathOf("a", 0, false, 4, {}), std::nullopt}));
  ASSERT_TRUE(ReadBack());
  // The new path goes after the last slot and leaves the empty slot 1 alone.
  EXPECT_EQ(Path_AddNew(), 2);
  EXPECT_STREQ(Path_GetName(2), "__newpath2");
  for (int i = 3; i < 40; ++i) ASSERT_EQ(Path_AddNew(), i);
  EXPECT_STREQ(Path_GetName(39), "__newpath39");
  EXPECT_TRUE(Path_Get(39)->GetClosed());
}

TEST_F(PathTableTest, DuplicateDeleteAndFindByName) {
  for (int i = 0; i < 5; ++i) Path_AddNew();
  Path_Get(2)->AddPoint(1, 2, 100);
  EXPECT_EQ(Path_Duplicate(2), 5);
  EXPECT_STREQ(Path_GetName(5), "__newpath5");
  EXPECT_EQ(Path_Get(5)->GetPoint(0).y, 2);
  EXPECT_EQ(Path_Duplicate(9), -1);

  EXPECT_TRUE(Path_Delete(1));
  EXPECT_FALSE(Path_Delete(1));
  EXPECT_FALSE(Path_Exists(1));
  // The count is of slots, deleted ones included.
  EXPECT_EQ(Path_Count(), 6);
  EXPECT_EQ(Path_FindByName("__newpath1"), -1);  // deleted slots are skipped
  EXPECT_EQ(Path_AddNew(), 6);                     // and never reused
}

TEST_F(PathTableTest, FindByNameGivesTheLowerOfTwoEqualNames) {
  ASSERT_TRUE(Write({PathOf("twin", 0, false, 4, {}), PathOf("other", 0, false, 4, {}), PathOf("twin", 0, false, 4, {})}));
  ASSERT_TRUE(ReadBack());
  EXPECT_EQ(Path_FindByName("twin"), 0);
  Path_Delete(0);
  EXPECT_EQ(Path_FindByName("twin"), 2);
}

TEST_F(PathTableTest, AssignCopiesIntoAnEmptySlotAndRefusesItself) {
  Path_AddNew();
  Path_AddNew();
  // An open path keeps the length at 7; closed, it would be 14.
  Path_Get(0)->SetClosed(false);
  Path_Get(0)->AddPoint(0, 0, 100);
  Path_Get(0)->AddPoint(0, 7, 100);
  Path_Delete(1);
  EXPECT_TRUE(Path_Assign(1, 0));
  EXPECT_EQ(Path_Get(1)->GetLength(), 7);
  EXPECT_STREQ(Path_GetName(1), "<undefined>");  // the refilled slot has no name
  EXPECT_FALSE(Path_Assign(5, 0));
  EXPECT_FALSE(Path_Assign(0, 5));
  // Indices out of range fail without a message; assigning a path to itself prints one.
  EXPECT_EQ(console.Main(), "");
  EXPECT_FALSE(Path_Assign(0, 0));
  EXPECT_NE(console.Main().find("ERROR: Can not assign a path to itself!"), std::string::npos) << console.Main();
  EXPECT_EQ(Path_Get(0)->GetPointCount(), 2);
}

}  // namespace path_table_test
