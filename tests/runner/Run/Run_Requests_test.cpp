/*
 * Checks how requests to change room, restart or end the game are recorded. The tests call a
 * request function directly and then read what it left behind: NewRoomRequest, TransitionKind, the
 * last error text, or what a replaced hook saw. The fixture builds three rooms in a shuffled
 * order, which next and previous must follow.
 */
#include <string>

#include "runner/Code/ErrorState.h"
#include "runner/Room/RoomWorld.h"
#include "runner/Run/RunSeams.h"

using ::testing::HasSubstr;

class RunRequestsTest : public RoomWorldTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    for (int i = 0; i < 3; ++i) Room_AddNew();
    const int32_t order[] = {2, 0, 1};
    Room_LoadOrder(order, 3);
    // Starts from a nonzero value, so a later 0 shows that the request itself reset it.
    TransitionKind = 5;
  }
};

TEST_F(RunRequestsTest, GotoAnExistingRoomOnlyRecordsTheRequest) {
  Room_RequestGoto(1);
  EXPECT_EQ(NewRoomRequest, 1);
  EXPECT_EQ(TransitionKind, 0);
  EXPECT_FALSE(g_ErrorState.reported);
  Room_SetCurrent(0, room);
  // A restart asks for the current room, so 0 replaces the pending 1.
  Room_RequestRestart();
  EXPECT_EQ(NewRoomRequest, 0);
}

TEST_F(RunRequestsTest, GotoAMissingRoomIsFatalAndQuits) {
  Room_RequestGoto(9);
  EXPECT_THAT(Error_GetLast(), HasSubstr("Unexisting room number: 9"));
  EXPECT_EQ(NewRoomRequest, ROOM_REQUEST_QUIT);
  EXPECT_THAT(Error_GetLast(), HasSubstr("FATAL"));
}

TEST_F(RunRequestsTest, NextAndPreviousFollowTheOrder) {
  // With the order 2, 0, 1, the room after 2 is 0, though no index follows 2.
  Room_SetCurrent(2, room);
  Room_GotoNext();
  EXPECT_EQ(NewRoomRequest, 0);
  Room_SetCurrent(1, room);
  Room_GotoPrevious();
  EXPECT_EQ(NewRoomRequest, 0);
}

TEST_F(RunRequestsTest, NextAfterTheLastRoomIsFatal) {
  // Room 1 stands last in the order, although index 2 is higher.
  Room_SetCurrent(1, room);
  Room_GotoNext();
  EXPECT_THAT(Error_GetLast(), HasSubstr("Moving to next room after the last room."));
  EXPECT_EQ(NewRoomRequest, ROOM_REQUEST_QUIT);
}

TEST_F(RunRequestsTest, PreviousBeforeTheFirstRoomIsFatal) {
  Room_SetCurrent(2, room);
  Room_GotoPrevious();
  EXPECT_THAT(Error_GetLast(), HasSubstr("Moving to previous room before the first room."));
  EXPECT_EQ(NewRoomRequest, ROOM_REQUEST_QUIT);
}

TEST_F(RunRequestsTest, GameEndRunsTheEndCodeOnce) {
  static int runs = 0;
  runs = 0;
  actions[9] = [](CInstance*, CInstance*) {
    ++runs;
    // game_end from inside the end code only sets the exit code.
    Game_EndWithCode(true, 3);
  };
  // One pass over this list gives two runs; if the nested call started the list again, the count
  // would go higher.
  const int32_t codes[] = {9, 9};
  Game_SetEndScripts(codes, 2);
  Game_EndWithCode(false, 0);
  EXPECT_EQ(runs, 2);
  // The 3 from the nested call replaces the 0 passed by the outer one.
  EXPECT_EQ(GameExitCode, 3);
  EXPECT_EQ(Game_EndScriptCount(), -1);
  EXPECT_FALSE(GameEndRunning);
  EXPECT_EQ(NewRoomRequest, ROOM_REQUEST_END_GAME);
  Game_End();
  EXPECT_EQ(runs, 2);
}

TEST_F(RunRequestsTest, GameEndWaitsForADebuggerRestart) {
  Run_Seams().debuggerRestartInProgress = [] { return true; };
  Game_End();
  EXPECT_EQ(NewRoomRequest, ROOM_REQUEST_NONE);
}

TEST_F(RunRequestsTest, RestartRequestsAndTellsTheDebugger) {
  static std::string message;
  static int kind = 0;
  message.clear();
  Run_Seams().debugQueueMessage = [](const char* text, int32_t k) {
    message = text;
    kind = k;
  };
  // Second-generation data whose header lets the debugger in.
  struct Restore {
    // Reads the flag as the object is constructed, so it must be declared before the header is
    // changed.
    uint8_t debuggerDisabled = g_GameFile.header.debuggerDisabled;
    ~Restore() { g_GameFile.header.debuggerDisabled = debuggerDisabled; }
  } restore;
  g_GameFile.secondGeneration = true;
  g_GameFile.header.debuggerDisabled = 0;
  Game_RequestRestart();
  EXPECT_EQ(NewRoomRequest, ROOM_REQUEST_RESTART_GAME);
  EXPECT_EQ(TransitionKind, 0);
  EXPECT_EQ(message, "Game restarted");
  EXPECT_EQ(kind, 2);
  message.clear();
  g_GameFile.header.debuggerDisabled = 1;
  Game_RequestRestart();
  EXPECT_EQ(message, "");
}

TEST_F(RunRequestsTest, PendingRequestGatesEvents) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(EVENT_CREATE, 0, 1), Ev(EVENT_STEP, 0, 2)})});
  // Must precede the creation: the instance is still made, but its Create event is not logged.
  Room_RequestGoto(1);
  CInstance* i = Instance_Create(0, 0, 0);
  ASSERT_NE(i, nullptr);
  EXPECT_TRUE(log.empty());
}
