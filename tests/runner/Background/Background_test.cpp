// The background table and the run-time background messages.
#include <gtest/gtest.h>

#include <string>

#include "runner/Background/Background.h"
#include "testkit/ConsoleCapture.h"

namespace {

class BackgroundTableTest : public ::testing::Test {
 protected:
  void SetUp() override { Background_FreeTable(); }
  void TearDown() override { Background_FreeTable(); }
  ConsoleCapture console_;
};

TEST_F(BackgroundTableTest, AddedBackgroundsAreNamedByTheirIndexAndDeletedSlotsStay) {
  int32_t last = -1;
  for (int k = 0; k <= 12; ++k) last = Background_AddEmpty();
  EXPECT_EQ(last, 12);
  EXPECT_STREQ(Background_Name(12), "__newbackground12");
  EXPECT_EQ(Background_Find("__newbackground12"), 12);

  EXPECT_TRUE(Background_Delete(3));
  EXPECT_FALSE(Background_Delete(3));
  EXPECT_STREQ(Background_Name(3), "<undefined>");
  EXPECT_EQ(Background_Find("__newbackground3"), -1);
  EXPECT_EQ(Background_Number(), 13);  // a delete leaves the slot
  EXPECT_FALSE(Background_Exists(3));
  const int32_t invalid[] = {-1, 13, 1 << 30};
  for (int32_t i : invalid) {
    EXPECT_FALSE(Background_Exists(i)) << i;
    EXPECT_EQ(Background_Data(i), nullptr) << i;
    EXPECT_STREQ(Background_Name(i), "<undefined>") << i;
  }
  // The next one takes the next index: slots are never reused.
  EXPECT_EQ(Background_AddEmpty(), 13);
}

TEST_F(BackgroundTableTest, UndecodableDataIsReportedAndLeavesTheBackgroundEmpty) {
  CBackground* b = Background_Data(Background_AddEmpty());
  ASSERT_NE(b, nullptr);
  const uint8_t junk[] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  EXPECT_FALSE(b->LoadFromMemory("bg.png", junk, sizeof junk, false, false, false, true));
  EXPECT_NE(console_.Debug().find("Failed to decode background data in bg.png\n"), std::string::npos)
      << console_.Debug();
  EXPECT_EQ(b->width, 0);
  EXPECT_EQ(b->Item(), nullptr);
  // A PNG signature with a damaged body is no better.
  const uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0};
  EXPECT_FALSE(b->LoadFromMemory("cut.png", png, sizeof png, false, false, false, true));
  EXPECT_NE(console_.Debug().find("Failed to decode background data in cut.png\n"), std::string::npos);
}

TEST_F(BackgroundTableTest, SizesAndTileSetsOfMissingBackgroundsAreNotAnswered) {
  int32_t w = 7, h = 7;
  EXPECT_FALSE(Background_GetSize(0, &w, &h));
  EXPECT_EQ(w, 7);
  TilesetInfo info;
  EXPECT_FALSE(Background_GetTileset(-2, &info));
}

}  // namespace
