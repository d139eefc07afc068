/*
 * Writes small data files in memory, loads them through the load-game fixture and checks what the
 * header pass publishes: the game file's header, the room order, the last instance id, the game
 * clock, the command line and the window's configuration. Header gives one full set of values; a
 * test changes the few it is about, adds the header chunk and a string chunk, and calls Load. What
 * the loads publish is global, so TearDown puts much of it back, and the tests that load in a loop
 * clear the room state between rounds. The room-order offsets are checked without loading
 * anything.
 */
#include "runner/Runner/GameHeader.h"

#include <gmock/gmock.h>

#include "runner/Graphics/Window.h"
#include "runner/Object/CInstance.h"
#include "runner/Room/CRoom.h"
#include "runner/Runner/FrameLoop.h"
#include "runner/Runner/LoadGameFixture.h"
#include "runner/Steam/Steam.h"
#include "runner/Support/Paths.h"

namespace game_header_test {

class GameHeaderTest : public LoadGameFixture {
 protected:
  void TearDown() override {
    Room_ResetGlobals();
    Room_LoadOrder(nullptr, 0);
    LastInstanceId = 0;
    FrameLoop_Reset();
    Steam_ResetForTests();  // the headers here carry a store app id
    g_WindowGameConfig = WindowGameConfig{};
    LoadGameFixture::TearDown();
  }
  static std::vector<int32_t> RoomOrder() {
    std::vector<int32_t> order;
    for (int32_t i = 0; i < Room_OrderCount(); ++i) order.push_back(Room_OrderAt(i));
    return order;
  }
};

// The values differ from what a file too old to hold them leaves behind (1280 against 800, port
// 7000 against 6502), so a field that was skipped or read from the wrong place shows up in the
// comparison.
datafile::HeaderDef Header(uint8_t version) {
  datafile::HeaderDef h;
  h.formatVersion = version;
  h.fileName = "kestrune";
  h.gameName = "Kestrune";
  h.displayName = "Kestrune!";
  h.windowWidth = 1280;
  h.windowHeight = 720;
  h.optionFlags = 0x8001;
  h.value64 = 77;
  h.optionMask = 0x4;
  h.steamAppId = 4242;
  h.debuggerPort = 7000;
  h.roomOrder = {3, 1, 2};
  h.gameSpeed = 30.0f;
  h.lastInstanceId = 100123;
  h.lastTileId = 10000456;
  h.gameId = 99;
  return h;
}

TEST_F(GameHeaderTest, EveryVersionReadsItsFields) {
  for (uint8_t v : {6, 7, 8, 9, 10, 11, 12, 13, 14, 17}) {
    Reset();
    LastInstanceId = 0;
    Room_LoadOrder(nullptr, 0);
    // A speed no header here carries: files below version 14 have no game speed, and finding -1
    // still there proves the load left the clock alone.
    g_GameClock.speed = -1.0;
    datafile::DataFileWriter w;
    datafile::AddHeaderChunk(w, Header(v));
    w.AddStringChunk();
    ASSERT_TRUE(Load(Finish(w).bytes)) << int(v) << console_.Main();
    const GameHeader& h = g_GameFile.header;
    SCOPED_TRACE(int(v));
    EXPECT_EQ(h.formatVersion, v);
    EXPECT_EQ(h.fileName, "kestrune");
    EXPECT_EQ(h.gameId, 99);
    EXPECT_EQ(LastInstanceId, 100123);
    EXPECT_EQ(RoomOrder(), (std::vector<int32_t>{3, 1, 2}));
    EXPECT_EQ(h.gameName, v >= 8 ? "Kestrune" : "");
    EXPECT_EQ(h.windowWidth, v >= 8 ? 1280 : 800);
    EXPECT_EQ(h.windowHeight, v >= 8 ? 720 : 480);
    EXPECT_EQ(g_GameFile.objectModel, v >= 8);
    EXPECT_EQ(g_GameFile.secondGeneration, v >= 8);
    EXPECT_EQ(h.displayName, v >= 10 ? "Kestrune!" : "Made with Loamwright: Studio");
    // The window is made from what the header pass published.
    EXPECT_EQ(g_WindowGameConfig.displayName, h.displayName);
    EXPECT_EQ(g_WindowGameConfig.headerFlags, v >= 8 ? 0x8001u : 0u);
    EXPECT_EQ(h.value64, v >= 11 ? 77u : 0u);
    // A file without the mask reads as all bits set, unlike the other absent numbers around it,
    // which read as 0. Version 11 thus gives ~0, version 12 the written 0x4.
    EXPECT_EQ(h.optionMask, v >= 12 ? 0x4u : ~uint64_t{0});
    EXPECT_EQ(h.steamAppId, v >= 13 ? 4242u : 0u);
    EXPECT_EQ(h.debuggerPort, v >= 14 ? 7000 : 6502);
    EXPECT_EQ(h.hasGameSpeed, v >= 14);
    EXPECT_EQ(g_GameClock.speed, v >= 14 ? 30.0 : -1.0);
    EXPECT_EQ(g_GameFile.newCodeFormat, v >= 15);
  }
}

TEST_F(GameHeaderTest, MajorVersionOneIsFirstGenerationWithoutGameSpeed) {
  datafile::DataFileWriter w;
  datafile::HeaderDef h = Header(17);
  // The format version alone would make this file second generation, as version 17 does in the
  // test above; the major version overrules it, and also hides the game speed that version 14 and
  // later carry.
  h.majorVersion = 1;
  datafile::AddHeaderChunk(w, h);
  w.AddStringChunk();
  ASSERT_TRUE(Load(Finish(w).bytes));
  EXPECT_FALSE(g_GameFile.secondGeneration);
  EXPECT_FALSE(g_GameFile.header.hasGameSpeed);
}

// The window's pointer mapping goes through the cameras from the second generation on; it reads
// the generation from the header as the rest of the runner does.
TEST_F(GameHeaderTest, TheWindowMappingLearnsTheGeneration) {
  for (const int32_t major : {1, 2}) {
    datafile::DataFileWriter w;
    datafile::HeaderDef h = Header(17);
    h.majorVersion = major;
    datafile::AddHeaderChunk(w, h);
    w.AddStringChunk();
    ASSERT_TRUE(Load(Finish(w).bytes));
    EXPECT_EQ(g_WindowGameConfig.headerMajorVersion, major);
    EXPECT_EQ(g_GameFile.secondGeneration, major >= 2);
    Room_ResetGlobals();
    Room_LoadOrder(nullptr, 0);
  }
  g_WindowGameConfig = WindowGameConfig{};
}

TEST_F(GameHeaderTest, InAWindowClearsTheFullScreenBit) {
  g_CommandLine.inAWindow = true;
  datafile::DataFileWriter w;
  datafile::AddHeaderChunk(w, Header(17));
  w.AddStringChunk();
  ASSERT_TRUE(Load(Finish(w).bytes));
  // Header writes 0x8001; only bit 0 is cleared, so the other flag has to survive as 0x8000.
  EXPECT_EQ(g_GameFile.header.optionFlags, 0x8000u);
  EXPECT_EQ(g_WindowGameConfig.headerFlags, 0x8000u) << "the window starts in a window too";
}

TEST_F(GameHeaderTest, SteamFlagTurnsSteamOn) {
  datafile::DataFileWriter w;
  datafile::HeaderDef h = Header(17);
  // Replaces the flags from Header, so this bit alone must switch Steam on.
  h.optionFlags = 0x1000;
  datafile::AddHeaderChunk(w, h);
  w.AddStringChunk();
  ASSERT_TRUE(Load(Finish(w).bytes));
  EXPECT_TRUE(g_CommandLine.steam);
}

TEST_F(GameHeaderTest, RoomOrderPastTheChunkIsDamage) {
  datafile::DataFileWriter w;
  datafile::AddHeaderChunk(w, Header(17));
  w.AddStringChunk();
  datafile::DataFile file = Finish(w);
  // The patched word is the room count. At four bytes a room, 0x40000000 rooms take 2^32 bytes,
  // which is 0 in 32-bit arithmetic, so the bounds check has to hold for a size that does not fit
  // 32 bits.
  datafile::PatchU32(file.bytes, *file.layout.Name("header/roomorder"), 0x40000000u);
  EXPECT_FALSE(Load(file.bytes));
  EXPECT_THAT(console_.Main(), ::testing::HasSubstr("GEN8: room order of 1073741824 rooms lies past its chunk"));
}

TEST(GameHeaderOffsets, RoomOrderPositionByVersion) {
  // The order moves back as fields are put before it: 4 bytes at version 10, 8 at 11, 8 at 12, 4
  // at 13 and 4 at 14. Neighbouring versions are paired so that each step is pinned on both sides.
  const std::pair<uint32_t, uint32_t> cases[] = {{0, 36},   {7, 36},   {8, 100},  {9, 100},  {10, 104},
                                                 {11, 112}, {12, 120}, {13, 124}, {14, 128}, {17, 128}};
  for (auto [v, offset] : cases) EXPECT_EQ(GameHeader_RoomOrderOffset(v), offset) << v;
}

}  // namespace game_header_test
