// Room start and end order, the game start, persistent rooms and instances, and room switches.
#include "runner/Run/Run_Room.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "runner/Base/Random.h"
#include "runner/Code/Error.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/ValueBytes.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/ViewArea.h"
#include "runner/IO/IO_Input.h"
#include "runner/IO/IO_VirtualButtons.h"
#include "runner/Option/Options.h"
#include "runner/Particle/Particle.h"
#include "runner/Room/CollisionBBox.h"
#include "runner/Room/CollisionPhase.h"
#include "runner/Room/CollisionTree.h"
#include "runner/Room/LayerScripts.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Room/RoomWorld.h"
#include "runner/Runner/Subsystems.h"
#include "runner/Run/RunSeams.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Run/SaveGame.h"
#include "runner/Runner/FrameLoop.h"
#include "runner/Runner/Step.h"
#include "runner/Sprite/SpriteMask.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"
#include "tests/runner/Animation/SkeletonFixture.h"
#include "tools/datafile/DataFileWriter.h"

using ::testing::ElementsAre;

namespace run_room_test {

// Code indices.
enum {
  kPreCreate = 0, kCreate, kGameStart, kRoomStart, kRoomEnd, kGameEnd, kCleanUp,
  kInstPre = 10, kInstCreate = 11, kRoomCode = 12,
};

datafile::InstanceDef RoomInstance(int32_t object, int32_t id, int32_t creation = -1, int32_t preCreation = -1) {
  datafile::InstanceDef d;
  d.object = object;
  d.id = id;
  d.creationCode = creation;
  d.preCreationCode = preCreation;
  return d;
}

datafile::RoomDef RoomDef(const std::string& name, std::vector<datafile::InstanceDef> instances, int32_t code = -1,
                          bool persistent = false) {
  datafile::RoomDef r;
  r.name = name;
  r.formatLevel = 0;
  r.creationCode = code;
  r.persistent = persistent;
  r.instances = std::move(instances);
  return r;
}

datafile::EventDef E(int type, int subtype, int code) { return {type, subtype, {code}}; }

class RunRoomTest : public RoomWorldTest {
 public:
  std::vector<std::string> seq;
  std::vector<int32_t> exits;
  static inline RunRoomTest* self = nullptr;

 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    self = this;
    RunRoom_Reset();
    Run_ResetSeams();
    savedHeadless_ = g_CommandLine.headless;
    g_CommandLine.headless = false;
    Room_SetCurrent(-1, nullptr);
    for (int code : {kPreCreate, kCreate, kGameStart, kRoomStart, kRoomEnd, kGameEnd, kCleanUp, kInstPre, kInstCreate,
                     kRoomCode}) {
      actions[code] = [this, code](CInstance* s, CInstance*) {
        static const char* names[] = {"PreCreate", "Create", "GameStart", "RoomStart", "RoomEnd", "GameEnd", "CleanUp"};
        const std::string what = code < 7 ? names[code] : code == kInstPre ? "PreCode" : code == kInstCreate ? "CreateCode" : "RoomCode";
        seq.push_back(what + ":" + std::to_string(s != nullptr ? s->id : -1));
      };
    }
  }
  void TearDown() override {
    RunRoom_FreeAll();
    Run_ResetSeams();
    g_CommandLine.headless = savedHeadless_;
    RunRoom_Reset();
    self = nullptr;
    Room_SetCurrent(0, room);
    RoomWorldTest::TearDown();
  }
  // Objects: 0 obj_a (all logged events), 1 obj_p (persistent, logged Create), 2 obj_plain (with the
  // events given).
  void LoadGame(std::vector<std::optional<datafile::RoomDef>> rooms, std::vector<datafile::EventDef> plainEvents = {}) {
    datafile::ObjectDef a = Obj("obj_a", -1,
                                {E(14, 0, kPreCreate), E(0, 0, kCreate), E(7, 2, kGameStart), E(7, 4, kRoomStart),
                                 E(7, 5, kRoomEnd), E(7, 3, kGameEnd), E(12, 0, kCleanUp)});
    datafile::ObjectDef p = Obj("obj_p", -1, {E(0, 0, kCreate), E(12, 0, kCleanUp)});
    p.persistent = true;
    LoadAndBuild({a, p, Obj("obj_plain", -1, std::move(plainEvents))});
    datafile::DataFileWriter w;
    w.SetFormatVersion(17);
    w.AddStringChunk();
    const size_t count = rooms.size();
    datafile::AddRoomChunk(w, std::move(rooms));
    file_ = w.Finish();
    ASSERT_TRUE(file_.ok()) << file_.error;
    const datafile::ChunkInfo* chunk = file_.layout.Find("ROOM");
    ASSERT_TRUE(Room_LoadChunk(file_.bytes.data() + chunk->payloadOffset, chunk->size, file_.bytes.data(),
                               file_.bytes.data() + file_.bytes.size()))
        << Room_LoadError();
    std::vector<int32_t> order;
    for (size_t i = 0; i < count; ++i) order.push_back(static_cast<int32_t>(i));
    Room_LoadOrder(order.data(), order.size());
    Room_SetLastInstanceId(200000);
  }
  datafile::DataFile file_;

 private:
  bool savedHeadless_ = false;
};

TEST_F(RunRoomTest, AnErrorInRoomCreationCodeIsReportedAsRoomCreationCode) {
  Runner_InstallWorldIntoCode();
  g_ErrorState.headless = true;
  std::string header;
  actions[kRoomCode] = [&](CInstance*, CInstance*) {
    Error_ReportRuntime("boom", false);
    header = Error_GetLast() != nullptr ? Error_GetLast() : "";
  };
  LoadGame({RoomDef("rm_0", {RoomInstance(0, 100001)}, kRoomCode)});
  Game_Start();
  EXPECT_NE(header.find("FATAL ERROR in Room Creation Code for room rm_0\n\n\nboom"), std::string::npos) << header;
}

// The report names the room whose creation code runs, not the first one.
TEST_F(RunRoomTest, AnErrorInRoomCreationCodeNamesTheRoomThatRunsIt) {
  Runner_InstallWorldIntoCode();
  g_ErrorState.headless = true;
  std::string header;
  actions[kRoomCode] = [&](CInstance*, CInstance*) {
    Error_ReportRuntime("boom", false);
    header = Error_GetLast() != nullptr ? Error_GetLast() : "";
  };
  LoadGame({RoomDef("rm_0", {RoomInstance(0, 100001)}), RoomDef("rm_1", {RoomInstance(0, 100002)}, kRoomCode)});
  Game_Start();
  EXPECT_EQ(header, "");
  Room_Switch(1);
  EXPECT_NE(header.find("FATAL ERROR in Room Creation Code for room rm_1\n\n\nboom"), std::string::npos) << header;
}

TEST_F(RunRoomTest, GameStartRunsTheRoomStartInOrder) {
  LoadGame({RoomDef("rm_0", {RoomInstance(0, 100001, kInstCreate, kInstPre), RoomInstance(0, 100002)}, kRoomCode),
            RoomDef("rm_1", {RoomInstance(0, 100003)})});
  Game_Start();
  EXPECT_EQ(CurrentRoomIndex, 0);
  EXPECT_TRUE(Room_Started());
  EXPECT_THAT(seq, ElementsAre("PreCreate:100001", "PreCode:100001", "Create:100001", "CreateCode:100001",
                               "PreCreate:100002", "Create:100002", "GameStart:100001", "GameStart:100002",
                               "RoomCode:0", "RoomStart:100001", "RoomStart:100002"));
  // The room creation code runs outside any event.
  bool sawRoomCode = false;
  for (const EventRecord& r : log) {
    if (r.self == 0) {
      sawRoomCode = true;
      EXPECT_EQ(r.type, -2);
      EXPECT_EQ(r.number, -1);
      EXPECT_EQ(r.object, -1);
    }
  }
  EXPECT_TRUE(sawRoomCode);
  for (CInstance* i = CurrentRoom->active.first; i != nullptr; i = i->next) EXPECT_TRUE(i->HasFlag(INSTANCE_CREATED));

  seq.clear();
  Room_Switch(1);
  EXPECT_EQ(CurrentRoomIndex, 1);
  // Game Start belongs to the first room only.
  EXPECT_THAT(seq, ElementsAre("RoomEnd:100001", "RoomEnd:100002", "PreCreate:100003", "Create:100003",
                               "RoomStart:100003"));
  EXPECT_EQ(InstanceIdMap_Find(100001), nullptr);
  EXPECT_EQ(Room_GetRunning(0), nullptr) << "a room that is not persistent is deleted";
}

TEST_F(RunRoomTest, HeadlessEndsAfterTheFirstRoomCreationCode) {
  LoadGame({RoomDef("rm_0", {RoomInstance(0, 100001)}, kRoomCode)});
  g_CommandLine.headless = true;
  Run_Seams().processExit = [](int32_t code) {
    self->exits.push_back(code);
    self->seq.push_back("exit");
  };
  GameExitCode = 4;
  Game_Start();
  EXPECT_THAT(exits, ElementsAre(4));
  ASSERT_GE(seq.size(), 2u);
  EXPECT_EQ(seq[seq.size() - 2], "exit");
  EXPECT_EQ(seq[seq.size() - 3], "RoomCode:0");
  g_RunnerState.exitCode = 0;
}

TEST_F(RunRoomTest, StartEventsAskingForAnotherRoomSwitchInsideGameStart) {
  LoadGame({RoomDef("rm_0", {RoomInstance(0, 100001)}), RoomDef("rm_1", {RoomInstance(2, 100002)})});
  actions[kCreate] = [](CInstance*, CInstance*) { NewRoomRequest = 1; };
  Game_Start();
  EXPECT_EQ(CurrentRoomIndex, 1);
  EXPECT_EQ(NewRoomRequest, ROOM_REQUEST_NONE);
  EXPECT_NE(InstanceIdMap_Find(100002), nullptr);
}

// The room-change gate lets no Create run for an instance made once a room change is pending, so
// that instance runs no Clean Up either when it goes; one made before the request still does.
TEST_F(RunRoomTest, AnInstanceMadeWhileARoomChangeIsPendingRunsNoCleanUp) {
  LoadGame({RoomDef("rm_0", {}), RoomDef("rm_1", {})});
  Game_Start();
  seq.clear();
  CInstance* before = Instance_Create(0, 0, 0);
  NewRoomRequest = 1;
  CInstance* during = Instance_Create(0, 0, 0);
  ASSERT_NE(before, nullptr);
  ASSERT_NE(during, nullptr);
  const std::string beforeId = std::to_string(before->id);
  EXPECT_THAT(seq, ElementsAre("PreCreate:" + beforeId, "Create:" + beforeId));
  seq.clear();
  Instance_Destroy(during);
  Instance_Destroy(before);
  EXPECT_THAT(seq, ElementsAre("CleanUp:" + beforeId));
  NewRoomRequest = ROOM_REQUEST_NONE;
}

// The same for the room's own instances after one whose Create asks for another room.
TEST_F(RunRoomTest, PlacedInstancesAfterARoomChangeRequestRunNoCleanUp) {
  g_GameFile.secondGeneration = true;  // rooms of this generation clean up as they end
  LoadGame({RoomDef("rm_0", {RoomInstance(0, 100001), RoomInstance(0, 100002)}), RoomDef("rm_1", {})});
  actions[kCreate] = [this](CInstance* s, CInstance*) {
    seq.push_back("Create:" + std::to_string(s->id));
    if (s->id == 100001) NewRoomRequest = 1;
  };
  Game_Start();
  EXPECT_EQ(CurrentRoomIndex, 1);
  std::vector<std::string> cleanUps;
  for (const std::string& s : seq)
    if (s.rfind("CleanUp:", 0) == 0) cleanUps.push_back(s);
  EXPECT_THAT(cleanUps, ElementsAre("CleanUp:100001"));
  EXPECT_THAT(seq, ::testing::Not(::testing::Contains("Create:100002")));
  g_GameFile.secondGeneration = false;
}

// A save made by a Clean Up event while the room ends holds that room as the current one, so it
// loads back into it (with the room change still asked for).
TEST_F(RunRoomTest, ASaveMadeInACleanUpAsTheRoomEndsLoadsBackIntoThatRoom) {
  g_GameFile.secondGeneration = true;
  LoadGame({RoomDef("rm_0", {RoomInstance(0, 100001)}), RoomDef("rm_1", {})});
  Game_Start();
  ASSERT_EQ(CurrentRoomIndex, 0);
  ValueMemoryStream saved;
  actions[kCleanUp] = [&saved](CInstance*, CInstance*) {
    if (CurrentRoomIndex == 0) Game_SaveToStream(&saved);
  };
  NewRoomRequest = 1;
  Room_Switch(1);
  ASSERT_EQ(CurrentRoomIndex, 1);
  ASSERT_GT(saved.Size(), 0u);
  ValueMemoryStream in(saved.Data(), saved.Size());
  const char* error = nullptr;
  EXPECT_TRUE(Game_LoadFromStream(&in, &error)) << error;
  EXPECT_EQ(CurrentRoomIndex, 0);
  EXPECT_NE(InstanceIdMap_Find(100001), nullptr);
  EXPECT_EQ(NewRoomRequest, 1);
  NewRoomRequest = ROOM_REQUEST_NONE;
  g_GameFile.secondGeneration = false;
}

TEST_F(RunRoomTest, PersistentInstancesTravelWithoutANewCreate) {
  LoadGame({RoomDef("rm_0", {RoomInstance(1, 100001), RoomInstance(2, 100002)}),
            RoomDef("rm_1", {RoomInstance(2, 100003)})});
  Game_Start();
  CInstance* p = InstanceIdMap_Find(100001);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->HasFlag(INSTANCE_PERSISTENT));
  p->x = 77;
  seq.clear();
  Room_Switch(1);
  CInstance* carried = InstanceIdMap_Find(100001);
  ASSERT_NE(carried, nullptr);
  EXPECT_FLOAT_EQ(carried->x, 77);
  EXPECT_TRUE(carried->HasFlag(INSTANCE_CARRIED_OVER));
  EXPECT_TRUE(seq.empty()) << "no Create for a carried instance";
  EXPECT_THAT(Ids(CurrentRoom->active), ::testing::UnorderedElementsAre(100001, 100003));
  EXPECT_EQ(Object_FindByIndex(1)->ownInstances.count, 1);
  EXPECT_EQ(PersistentCopies_Count(), 0);
}

// A persistent instance whose object shows a skeleton, switched to a bitmap sprite, comes into the
// next room without a skeleton: the carrying copies kept the one made for the object's sprite.
TEST_F(RunRoomTest, APersistentInstanceCarriesNoSkeletonOfItsObjectsSprite) {
  LoadGame({RoomDef("rm_0", {RoomInstance(1, 100001)}), RoomDef("rm_1", {})});
  sprfix::SpriteFile sprites;
  Sprite_FreeTable();
  ASSERT_TRUE(skelfix::LoadSkeletonAndBlock(sprites));  // sprite 0 the skeleton, 1 a bitmap
  Object_FindByIndex(1)->sprite = 0;
  Game_Start();
  CInstance* p = InstanceIdMap_Find(100001);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->skeleton, nullptr);
  p->SetSpriteIndex(1);
  Room_Switch(1);
  CInstance* carried = InstanceIdMap_Find(100001);
  ASSERT_NE(carried, nullptr);
  EXPECT_EQ(carried->sprite_index, 1);
  EXPECT_EQ(carried->skeleton, nullptr);
  RunRoom_FreeAll();
  Sprite_FreeAll();
}

TEST_F(RunRoomTest, PersistentRoomKeepsItsInstancesBetweenVisits) {
  LoadGame({RoomDef("rm_0", {RoomInstance(0, 100001)}, -1, true), RoomDef("rm_1", {RoomInstance(2, 100002)})});
  Game_Start();
  CInstance* a = InstanceIdMap_Find(100001);
  a->x = 33;
  Room_Switch(1);
  EXPECT_NE(Room_GetRunning(0), nullptr);
  EXPECT_EQ(InstanceIdMap_Find(100001), nullptr) << "parked instances leave the id map";
  EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 0);
  seq.clear();
  Room_Switch(0);
  EXPECT_EQ(InstanceIdMap_Find(100001), a);
  EXPECT_FLOAT_EQ(a->x, 33);
  EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 1);
  EXPECT_THAT(seq, ElementsAre("RoomStart:100001")) << "no Create on a second visit";
}

// Depth, object and activation changes asked for in a persistent room's Room End are made in that
// room's own lists before it is parked: the next room's lists and the object lists stay right
// while the game is elsewhere, and the room comes back with each instance listed once.
TEST_F(RunRoomTest, ChangesMadeInAPersistentRoomsRoomEndStayWithThatRoom) {
  struct Case {
    const char* name;
    bool deactivatedBefore;  // 100002 deactivated in an earlier step
    std::function<void(CInstance*)> roomEnd;  // what 100001 (obj_a) does in its Room End
    std::vector<int32_t> active, deactivated;  // rm_0's lists, parked and again on resume
    int32_t ownA, ownPlain;  // obj_a's and obj_plain's own lists on resume
  };
  const Case cases[] = {
      {"depth change", false,
       [](CInstance* s) {
         s->depth = 50;
         InstanceDepthChangeList.AppendOnce(s);
       },
       {100002, 100003, 100001}, {}, 1, 2},
      {"object change", false, [](CInstance* s) { Instance_ChangeObject(s, 2, false); },
       {100002, 100003, 100001}, {}, 0, 3},
      {"deactivation", false, [](CInstance* s) { Instance_SetActive(s, false); }, {100002, 100003}, {100001}, 0, 2},
      {"deactivated before the room end", true, [](CInstance*) {}, {100001, 100003}, {100002}, 1, 1},
      {"reactivation", true, [](CInstance*) { Instance_SetActive(InstanceIdMap_Find(100002), true); },
       {100001, 100003, 100002}, {}, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadGame({RoomDef("rm_0", {RoomInstance(0, 100001), RoomInstance(2, 100002), RoomInstance(2, 100003)}, -1, true),
              RoomDef("rm_1", {RoomInstance(2, 100004)})});
    Game_Start();
    CRoomClass* r0 = CurrentRoom;
    if (c.deactivatedBefore) {
      Instance_SetActive(InstanceIdMap_Find(100002), false);
      UpdateActiveLists();
    }
    actions[kRoomEnd] = [&c](CInstance* s, CInstance*) { c.roomEnd(s); };
    Room_Switch(1);
    actions[kRoomEnd] = nullptr;
    UpdateActiveLists();  // the first list update in rm_1
    EXPECT_THAT(Ids(CurrentRoom->active), ElementsAre(100004));
    EXPECT_EQ(CurrentRoom->active.count, 1);
    EXPECT_EQ(Ids(r0->active), c.active);
    EXPECT_EQ(r0->active.count, static_cast<int32_t>(c.active.size()));
    EXPECT_EQ(Ids(r0->deactivated), c.deactivated);
    EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 0) << "parked instances are in no object list";
    EXPECT_EQ(Object_FindByIndex(2)->ownInstances.count, 1) << "only rm_1's own instance";
    for (int32_t id : {100001, 100002, 100003}) EXPECT_EQ(InstanceIdMap_Find(id), nullptr) << id;

    Room_Switch(0);
    ASSERT_EQ(CurrentRoom, r0);
    EXPECT_EQ(Ids(r0->active), c.active);
    EXPECT_EQ(Ids(r0->deactivated), c.deactivated);
    EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, c.ownA);
    EXPECT_EQ(Object_FindByIndex(2)->ownInstances.count, c.ownPlain);
    for (int32_t id : {100001, 100002, 100003}) {
      CInstance* i = InstanceIdMap_Find(id);
      ASSERT_NE(i, nullptr) << id;
      Instance_SetActive(i, true);
    }
    UpdateActiveLists();
    // Once everything is active again, each instance is in its object's list exactly once.
    EXPECT_EQ(r0->active.count, 3);
    EXPECT_EQ(r0->deactivated.count, 0);
    EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count + Object_FindByIndex(2)->ownInstances.count, 3);
    Game_Finish();
  }
}

TEST_F(RunRoomTest, RoomEndRunsWithTheRequestClearedAndKeepsTheEarlierOne) {
  LoadGame({RoomDef("rm_0", {RoomInstance(0, 100001), RoomInstance(0, 100002)}), RoomDef("rm_1", {})});
  Game_Start();
  int32_t requestSeen = 99;
  actions[kRoomEnd] = [&](CInstance* s, CInstance*) {
    self->seq.push_back("RoomEnd:" + std::to_string(s->id));
    requestSeen = NewRoomRequest;
  };
  seq.clear();
  IO_AllocVirtualButtons();
  IO_GetVirtualButton(0)->flags = kVirtualButtonInUse | kVirtualButtonVisible;
  NewRoomRequest = 1;
  Room_End(false);
  // A pending request does not stop the Room End events, which see none; it stands afterwards.
  EXPECT_THAT(seq, ElementsAre("RoomEnd:100001", "RoomEnd:100002"));
  EXPECT_EQ(requestSeen, ROOM_REQUEST_NONE);
  EXPECT_EQ(NewRoomRequest, 1);
  EXPECT_EQ(CurrentRoom, nullptr);
  // The room's virtual keys go with it.
  EXPECT_EQ(IO_FindFreeVirtualButton(), 0);
  EXPECT_EQ(IO_GetVirtualButton(0)->flags, 0u);
  Room_End(false);  // no current room: nothing
  Room_Start(1, false);
}

// A room change asked for inside a Room End event holds none of the other instances' Room End (or,
// at the game's end, Game End) events back; the request that ends the room stands afterwards.
TEST_F(RunRoomTest, ARoomChangeAskedForInRoomEndHoldsNoOtherEndEventBack) {
  LoadGame({RoomDef("rm_0", {RoomInstance(0, 100001), RoomInstance(0, 100002)}), RoomDef("rm_1", {}),
            RoomDef("rm_2", {})});
  actions[kRoomEnd] = [](CInstance* s, CInstance*) {
    self->seq.push_back("RoomEnd:" + std::to_string(s->id));
    NewRoomRequest = 2;
  };
  for (const bool gameEnd : {false, true}) {
    SCOPED_TRACE(gameEnd);
    Game_Start();
    seq.clear();
    const int32_t request = gameEnd ? ROOM_REQUEST_END_GAME : 1;
    NewRoomRequest = request;
    Room_End(gameEnd);
    if (gameEnd) {
      EXPECT_THAT(seq, ElementsAre("RoomEnd:100001", "RoomEnd:100002", "GameEnd:100001", "GameEnd:100002"));
    } else {
      EXPECT_THAT(seq, ElementsAre("RoomEnd:100001", "RoomEnd:100002"));
    }
    EXPECT_EQ(NewRoomRequest, request);
    NewRoomRequest = ROOM_REQUEST_NONE;
    Game_Finish();
  }
}

// A request made by the Clean Up of a persistent instance as the game ends (a room change, a
// restart, a second game_end) holds back no instance's Game End either.
TEST_F(RunRoomTest, ARequestAskedForInAGameEndCleanUpHoldsNoGameEndBack) {
  LoadGame({RoomDef("rm_0", {RoomInstance(0, 100001), RoomInstance(1, 100002)}), RoomDef("rm_1", {})});
  for (const int32_t asked : {1, ROOM_REQUEST_RESTART_GAME, ROOM_REQUEST_END_GAME}) {
    SCOPED_TRACE(asked);
    Game_Start();
    actions[kCleanUp] = [asked](CInstance* s, CInstance*) {
      self->seq.push_back("CleanUp:" + std::to_string(s->id));
      if (s->id == 100002) NewRoomRequest = asked;
    };
    seq.clear();
    NewRoomRequest = ROOM_REQUEST_END_GAME;
    Room_End(true);
    EXPECT_THAT(seq, ElementsAre("RoomEnd:100001", "CleanUp:100002", "GameEnd:100001"));
    EXPECT_EQ(NewRoomRequest, ROOM_REQUEST_END_GAME);
    actions[kCleanUp] = nullptr;
    RunRequests_Reset();
    Game_Finish();
  }
}

// game_end with a code in one of the events of the game's own end still gives the process its exit
// code, though the frame loop passed the code on before those events ran.
TEST_F(RunRoomTest, GameEndWithACodeInTheLastEventsSetsTheExitCode) {
  LoadGame({RoomDef("rm_0", {RoomInstance(0, 100001), RoomInstance(1, 100002)})});
  for (const int event : {kRoomEnd, kCleanUp, kGameEnd}) {
    SCOPED_TRACE(event);
    Game_Start();
    actions[event] = [](CInstance*, CInstance*) { Game_EndWithCode(true, 9); };
    g_RunnerState.exitCode = 0;
    RunRequests_Reset();
    Game_Finish();
    EXPECT_EQ(g_RunnerState.exitCode, 9);
    actions[event] = nullptr;
  }
  g_RunnerState.exitCode = 0;
  RunRequests_Reset();
}

TEST_F(RunRoomTest, GameFinishEndsTheRoomWithGameEndAndCleanUp) {
  LoadGame({RoomDef("rm_0", {RoomInstance(0, 100001), RoomInstance(1, 100002)})});
  Game_Start();
  seq.clear();
  Game_Finish();
  EXPECT_THAT(seq, ElementsAre("RoomEnd:100001", "CleanUp:100002", "GameEnd:100001"));
  EXPECT_EQ(CurrentRoom, nullptr);
  EXPECT_EQ(Room_GetRunning(0), nullptr);
  // A restart enters the first room again with Game Start.
  seq.clear();
  Game_Start();
  EXPECT_THAT(seq, ElementsAre("PreCreate:100001", "Create:100001", "Create:100002", "GameStart:100001",
                               "RoomStart:100001"));
}

// A game that never reseeds sees the same draws on every start: the placed instances' Create
// events take the words of seed 0 in room order, whatever the game before the restart drew.
TEST_F(RunRoomTest, EveryGameStartReseedsTheGeneratorWithZero) {
  LoadGame({RoomDef("rm_0", {RoomInstance(0, 100001), RoomInstance(0, 100002)})});
  std::vector<uint32_t> drawn;
  actions[kCreate] = [&drawn](CInstance*, CInstance*) { drawn.push_back(Random_Next()); };
  const std::vector<uint32_t> seedZero = {3451936207u, 4135062255u};
  for (int32_t seed : {77, 0}) {
    SCOPED_TRACE(seed);
    Random_SetSeed(seed);
    for (int i = 0; i < 5; ++i) Random_Next();
    drawn.clear();
    Game_Start();
    EXPECT_EQ(drawn, seedZero);
    EXPECT_EQ(Random_GetSeed(), 0);
    Game_Finish();
  }
}

// The start options: the draw colour first of all (second-generation games only), the cursor and
// the texture interpolation once the extensions are initialised; the defaults come back once the
// game end has run, for a restart to begin from.
TEST_F(RunRoomTest, StartOptionsAndGameEndDefaultsTakeTheirPlaces) {
  LoadGame({RoomDef("rm_0", {RoomInstance(0, 100001)})});
  RunSeams& run = Run_Seams();
  run.applyStartDrawColour = [] { self->seq.push_back("drawColour"); };
  run.setGameSpeed = [](double) { self->seq.push_back("gameSpeed"); };
  run.applyStartOptions = [] { self->seq.push_back("startOptions"); };
  run.restoreDefaults = [] { self->seq.push_back("defaults"); };
  for (const bool secondGeneration : {false, true}) {
    SCOPED_TRACE(secondGeneration);
    g_GameFile.secondGeneration = secondGeneration;
    seq.clear();
    Game_Start();
    std::vector<std::string> expected;
    if (secondGeneration) expected = {"drawColour", "gameSpeed"};
    for (const char* s : {"startOptions", "PreCreate:100001", "Create:100001", "GameStart:100001", "RoomStart:100001"}) {
      expected.push_back(s);
    }
    EXPECT_EQ(seq, expected);
    seq.clear();
    Game_Finish();
    ASSERT_FALSE(seq.empty());
    EXPECT_EQ(seq.back(), "defaults");
    EXPECT_EQ(std::count(seq.begin(), seq.end(), "defaults"), 1);
    EXPECT_LT(std::find(seq.begin(), seq.end(), "GameEnd:100001"), seq.end() - 1) << "after the game end";
  }
  g_GameFile.secondGeneration = false;
}

TEST_F(RunRoomTest, HeadlessGameWithoutRoomsEndsInsteadOfRunningForever) {
  LoadGame({});
  g_CommandLine.headless = true;
  Game_Start();
  EXPECT_EQ(CurrentRoom, nullptr);
  EXPECT_EQ(NewRoomRequest, ROOM_REQUEST_END_GAME);
  g_CommandLine.headless = false;
  Game_Start();
  EXPECT_EQ(NewRoomRequest, ROOM_REQUEST_NONE);
}

// The render size a room asks for: its visible view ports, else its own size, within the screen.
TEST_F(RunRoomTest, RoomStartSetsTheRenderSizeFromItsViews) {
  struct Case {
    const char* name;
    int32_t roomW, roomH;
    bool viewsEnabled;
    std::vector<datafile::ViewDef> views;
    int32_t screenW, screenH;
    int32_t wantW, wantH;
  };
  auto Port = [](bool visible, int32_t x, int32_t y, int32_t w, int32_t h) {
    datafile::ViewDef v;
    v.visible = visible;
    v.portX = x, v.portY = y, v.portWidth = w, v.portHeight = h;
    return v;
  };
  const Case cases[] = {
      {"no views: the room's size", 800, 600, false, {}, 0, 0, 800, 600},
      {"views switched off are ignored", 800, 600, false, {Port(true, 0, 0, 320, 240)}, 0, 0, 800, 600},
      {"the ports' far corners", 800, 600, true,
       {Port(true, 0, 0, 320, 240), Port(true, 320, 100, 320, 240), Port(false, 0, 0, 1000, 1000)}, 0, 0, 640, 340},
      {"no visible view: the room's size", 700, 500, true, {Port(false, 0, 0, 320, 240)}, 0, 0, 700, 500},
      {"at least 8 x 8", 800, 600, true, {Port(true, 0, 0, 4, 2)}, 0, 0, 8, 8},
      {"limited to the screen", 3000, 2000, false, {}, 1024, 768, 1024, 768},
  };
  const DisplayDevice saved = g_Display;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Display.windowWidth = 4096;
    g_Display.windowHeight = 4096;
    g_Display.outputWidth = c.screenW;
    g_Display.outputHeight = c.screenH;
    datafile::RoomDef r = RoomDef("rm_0", {});
    r.width = c.roomW;
    r.height = c.roomH;
    r.viewsEnabled = c.viewsEnabled;
    r.views = c.views;
    LoadGame({r});
    Game_Start();
    int32_t w = 0, h = 0;
    GR_GetRenderSize(&w, &h);
    EXPECT_EQ(w, c.wantW);
    EXPECT_EQ(h, c.wantH);
    Game_Finish();
  }
  g_Display = saved;
}

// The cached instance lists belong to the running room: after a switch away from a persistent
// room they hold none of its parked instances, even when the new room makes no instance.
TEST_F(RunRoomTest, InstanceCachesFollowARoomSwitch) {
  LoadGame({RoomDef("rm_0", {RoomInstance(0, 100001)}, -1, true), RoomDef("rm_1", {})});
  Game_Start();
  ASSERT_EQ(ActiveInstanceCache_Get()->count, 1);
  ASSERT_EQ(DeactivatedInstanceCache_Get()->count, 0);
  Room_Switch(1);
  EXPECT_EQ(ActiveInstanceCache_Get()->count, 0);
  EXPECT_EQ(DeactivatedInstanceCache_Get()->count, 0);
}

bool RunRoomCollectHit(CInstance* instance, void* user) {
  static_cast<std::vector<CInstance*>*>(user)->push_back(instance);
  return true;
}
std::vector<CInstance*> RunRoomTreeHits(CollisionRect r) {
  std::vector<CInstance*> out;
  if (CollisionTree != nullptr) CollisionTree->Search(r, &RunRoomCollectHit, &out);
  return out;
}

// Sprite 0 as an 8 x 8 rectangle, so that instances of objects showing it enter the tree.
void RunRoomUseBlockSprite() {
  static SpriteCollisionData block;
  block.width = block.height = 8;
  block.bbox = {0, 0, 7, 7};
  block.frameCount = 1;
  block.collisionKind = kSpriteCollision_Rectangle;
  Sprite_SetCollisionLookup([](int32_t i) -> SpriteCollisionData* { return i == 0 ? &block : nullptr; });
}

// A carried persistent instance that merges into the new room's instance of the same id takes
// that instance's tree entry along to its own position: no entry is left at the placed box, to
// outlive the instance once it goes.
TEST_F(RunRoomTest, ACarriedInstanceMergedIntoAPlacedOneKeepsOneTreeEntry) {
  RunRoomUseBlockSprite();
  const uint32_t bits = g_Options.bits;
  datafile::InstanceDef placed = RoomInstance(1, 100001);
  placed.x = 100;
  LoadGame({RoomDef("rm_0", {RoomInstance(1, 100001)}), RoomDef("rm_1", {placed})});
  Object_FindByIndex(1)->sprite = 0;
  // A collision partner: its instances are in the tree in every room.
  Object_FindByIndex(1)->flags |= OBJECT_IN_COLLISION_PAIR;
  g_Options.bits |= kOption_CollisionTree;
  Game_Start();
  Room_Switch(1);
  CInstance* p = InstanceIdMap_Find(100001);
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->x, 0);
  EXPECT_TRUE(RunRoomTreeHits({100, 0, 107, 7}).empty()) << "nothing left at the placed box";
  EXPECT_THAT(RunRoomTreeHits({0, 0, 7, 7}), ElementsAre(p));
  p->SetPosition(50, 0);
  Compute_BoundingBox(p, true);
  EXPECT_THAT(RunRoomTreeHits({-1000, -1000, 1000, 1000}), ElementsAre(p));
  Instance_Destroy(p);
  CurrentRoom->RemoveDeadInstances();
  EXPECT_TRUE(RunRoomTreeHits({-1000, -1000, 1000, 1000}).empty()) << "no entry outlives the instance";
  Game_Finish();
  PersistentCopies_Free();
  CollisionTree_Delete();
  g_Options.bits = bits;
  Sprite_SetCollisionLookup(nullptr);
}

// Saving writes every running room. An instance of a parked persistent room whose box went stale
// before the room was left gets a fresh box in the save, but stays out of the running room's
// collision tree: nothing there may meet an instance of a room the game is not in.
TEST_F(RunRoomTest, SavingAParkedRoomLeavesItsInstancesOutOfTheRunningTree) {
  RunRoomUseBlockSprite();
  const uint32_t bits = g_Options.bits;
  LoadGame({RoomDef("rm_0", {RoomInstance(2, 100001)}, -1, true), RoomDef("rm_1", {})});
  Object_FindByIndex(2)->sprite = 0;
  // A collision partner: its instances are in the tree in every room they run in.
  Object_FindByIndex(2)->flags |= OBJECT_IN_COLLISION_PAIR;
  g_Options.bits |= kOption_CollisionTree;
  Game_Start();
  CInstance* parked = InstanceIdMap_Find(100001);
  ASSERT_NE(parked, nullptr);
  parked->SetPosition(40, 0);  // moved after the step's last box update
  Room_Switch(1);
  ASSERT_TRUE(parked->HasFlag(INSTANCE_BBOX_STALE));
  ValueMemoryStream saved;
  Game_SaveToStream(&saved);
  EXPECT_EQ(parked->bbox_left, 40) << "the save holds the box at the instance's position";
  EXPECT_TRUE(RunRoomTreeHits({-1000, -1000, 1000, 1000}).empty()) << "no entry for a parked instance";
  Room_Switch(0);
  EXPECT_THAT(RunRoomTreeHits({-1000, -1000, 1000, 1000}), ElementsAre(parked)) << "one entry once it is back";
  Game_Finish();
  PersistentCopies_Free();
  CollisionTree_Delete();
  g_Options.bits = bits;
  Sprite_SetCollisionLookup(nullptr);
}

// Loading a game restores every running room, but only the instances of the room it runs in take
// part in its collisions. An instance of a parked persistent room, read without its object lists,
// id and layer, was queued for the collision tree all the same; one that had left its room before
// it ever entered the tree (it became a collider in the step that asked for the other room) was
// then entered by the next collision pass, and met the instances of the room being played.
TEST_F(RunRoomTest, LoadingAGameLeavesAParkedRoomsInstancesOutOfTheCollisions) {
  RunRoomUseBlockSprite();
  const uint32_t bits = g_Options.bits;
  constexpr int kCollide = 13;
  actions[kCollide] = [this](CInstance* s, CInstance* o) {
    seq.push_back("Collision:" + std::to_string(s->id) + "/" + std::to_string(o->id));
  };
  // One instance in each room, both at (0, 0); obj_plain collides with itself.
  LoadGame({RoomDef("rm_0", {RoomInstance(0, 100001)}, -1, true), RoomDef("rm_1", {RoomInstance(2, 100002)})},
           {E(EVENT_COLLISION, 2, kCollide)});
  Object_FindByIndex(0)->sprite = 0;
  Object_FindByIndex(2)->sprite = 0;
  g_Options.bits |= kOption_CollisionTree;
  Game_Start();
  CInstance* parked = InstanceIdMap_Find(100001);
  ASSERT_NE(parked, nullptr);
  Instance_ChangeObject(parked, 2, false);
  UpdateActiveLists();
  Room_Switch(1);
  ValueMemoryStream saved;
  Game_SaveToStream(&saved);
  ValueMemoryStream stream(saved.Data(), saved.Size());
  const char* error = nullptr;
  ASSERT_TRUE(Game_LoadFromStream(&stream, &error)) << error;
  CInstance* here = InstanceIdMap_Find(100002);
  ASSERT_NE(here, nullptr);
  seq.clear();
  HandleCollision();
  EXPECT_TRUE(seq.empty()) << seq.front();
  EXPECT_THAT(RunRoomTreeHits({-1000, -1000, 1000, 1000}), ElementsAre(here));
  Room_Switch(0);
  CInstance* back = InstanceIdMap_Find(100001);
  ASSERT_NE(back, nullptr);
  EXPECT_THAT(RunRoomTreeHits({-1000, -1000, 1000, 1000}), ElementsAre(back)) << "one entry once it is back";
  Game_Finish();
  PersistentCopies_Free();
  CollisionTree_Delete();
  g_Options.bits = bits;
  Sprite_SetCollisionLookup(nullptr);
}

// Back in a persistent room, an instance that has stood still since the room's first step still
// carries the stamp of that step's collision phase; the first phase after the return must not take
// it for one already searched, or the instance moving onto it meets nothing.
TEST_F(RunRoomTest, BackInAPersistentRoomAnInstanceStillSinceItsFirstStepIsMet) {
  RunRoomUseBlockSprite();
  const uint32_t bits = g_Options.bits;
  constexpr int kCollide = 13;
  actions[kCollide] = [this](CInstance* s, CInstance* o) {
    seq.push_back("Collision:" + std::to_string(s->id) + "/" + std::to_string(o->id));
  };
  datafile::InstanceDef still = RoomInstance(2, 100002);
  still.x = 50;
  LoadGame({RoomDef("rm_0", {RoomInstance(2, 100001), still}, -1, true), RoomDef("rm_1", {})},
           {E(EVENT_COLLISION, 2, kCollide)});
  Object_FindByIndex(2)->sprite = 0;
  g_Options.bits |= kOption_CollisionTree;
  Game_Start();
  HandleCollision();  // the room's first step: both search, apart
  Room_Switch(1);
  HandleCollision();
  Room_Switch(0);
  CInstance* mover = InstanceIdMap_Find(100001);
  ASSERT_NE(mover, nullptr);
  mover->SetPosition(45, 0);
  seq.clear();
  HandleCollision();
  std::sort(seq.begin(), seq.end());
  EXPECT_THAT(seq, ElementsAre("Collision:100001/100002", "Collision:100002/100001"));
  Game_Finish();
  PersistentCopies_Free();
  CollisionTree_Delete();
  g_Options.bits = bits;
  Sprite_SetCollisionLookup(nullptr);
}

// An instance deactivated in an earlier step that a Room End or Room Start event activates and
// destroys is removed with the other dead instances and leaves its object's lists and the id map.
// It was still in the deactivated list when the removal walked the active one; the list update
// then put it back into the active list and its object's lists, dead and no longer counted, and a
// persistent room that came back listed it there twice.
TEST_F(RunRoomTest, AnInstanceActivatedAndDestroyedInRoomEndOrRoomStartIsRemoved) {
  for (const int32_t eventCode : {static_cast<int32_t>(kRoomEnd), static_cast<int32_t>(kRoomStart)}) {
    SCOPED_TRACE(eventCode == kRoomEnd ? "Room End" : "Room Start");
    LoadGame({RoomDef("rm_0", {RoomInstance(0, 100001), RoomInstance(2, 100002)}, -1, true),
              RoomDef("rm_1", {RoomInstance(2, 100003)})});
    Game_Start();
    CRoomClass* r0 = CurrentRoom;
    Instance_SetActive(InstanceIdMap_Find(100002), false);
    UpdateActiveLists();
    ASSERT_THAT(Ids(r0->deactivated), ElementsAre(100002));
    actions[eventCode] = [](CInstance* s, CInstance*) {
      CInstance* parked = InstanceIdMap_Find(100002);
      if (s->id != 100001 || parked == nullptr) return;
      Instance_SetActive(parked, true);
      Instance_DestroyTargets(s, s, 100002, true);
    };
    Room_Switch(1);
    if (eventCode == kRoomStart) {
      Room_Switch(0);
      // The next step's first list update, then the removal before drawing.
      UpdateActiveLists();
      CurrentRoom->RemoveDeadInstances();
    }
    actions[eventCode] = nullptr;
    EXPECT_EQ(InstanceIdMap_Find(100002), nullptr);
    EXPECT_EQ(Object_FindByIndex(2)->ownInstances.count, eventCode == kRoomEnd ? 1 : 0);
    EXPECT_EQ(Object_FindByIndex(2)->allInstances.count, eventCode == kRoomEnd ? 1 : 0);
    if (eventCode == kRoomEnd) Room_Switch(0);
    ASSERT_EQ(CurrentRoom, r0);
    EXPECT_THAT(Ids(r0->active), ElementsAre(100001));
    EXPECT_TRUE(Ids(r0->deactivated).empty());
    EXPECT_EQ(Object_FindByIndex(2)->ownInstances.count, 0) << "no instance of rm_0 is left listed";
    Game_Finish();
  }
}

// A persistent instance carried into a persistent room that still holds a deactivated instance of
// the same id (left there deactivated, then made again by a room that places it) merges into that
// instance and is active there: it was left in the deactivated list while its bit said active and
// its object listed it, and the next activation update listed it a second time.
TEST_F(RunRoomTest, ACarriedInstanceMergedIntoADeactivatedOneIsActive) {
  LoadGame({RoomDef("rm_0", {RoomInstance(1, 100002)}), RoomDef("rm_1", {RoomInstance(2, 100003)}, -1, true)});
  Game_Start();
  Room_Switch(1);
  CRoomClass* r1 = CurrentRoom;
  Instance_SetActive(InstanceIdMap_Find(100002), false);
  UpdateActiveLists();
  ASSERT_THAT(Ids(r1->deactivated), ElementsAre(100002));
  Room_Switch(0);  // rm_0 places 100002 again
  ASSERT_NE(InstanceIdMap_Find(100002), nullptr);
  Room_Switch(1);
  ASSERT_EQ(CurrentRoom, r1);
  EXPECT_THAT(Ids(r1->active), ::testing::UnorderedElementsAre(100002, 100003));
  EXPECT_TRUE(Ids(r1->deactivated).empty());
  EXPECT_EQ(Object_FindByIndex(1)->ownInstances.count, 1);
  EXPECT_EQ(DeactivatedInstanceCache_Get()->count, 0);
  // An activation change of another instance runs the update over the room's lists.
  Instance_SetActive(InstanceIdMap_Find(100003), false);
  UpdateActiveLists();
  EXPECT_EQ(Object_FindByIndex(1)->ownInstances.count, 1) << "listed once";
  EXPECT_THAT(Ids(r1->active), ElementsAre(100002));
  Game_Finish();
  PersistentCopies_Free();
}

// A room of format level 2 whose instances all stand on its one loaded layer, "Instances" (id 1).
datafile::RoomDef RunRoomLayeredDef(const std::string& name, std::vector<datafile::InstanceDef> instances) {
  datafile::RoomDef r = RoomDef(name, instances);
  r.formatLevel = 2;
  datafile::LayerDef layer;
  layer.name = "Instances";
  layer.id = 1;
  layer.kind = datafile::LayerDef::Instances;
  for (const datafile::InstanceDef& i : instances) layer.instances.push_back(i.id);
  r.layers.push_back(layer);
  return r;
}

// A particle system made by a Clean Up event while the room being left is torn down (after the
// particle systems' own room end) goes on a layer of the next room at its depth: its element went
// with the old room, and the next room start, which attaches only systems without an element,
// left it on no layer, undrawn for the whole visit.
TEST_F(RunRoomTest, ASystemMadeWhileTheRoomIsTornDownIsOnALayerOfTheNextRoom) {
  g_GameFile.secondGeneration = true;
  LoadGame({RunRoomLayeredDef("rm_0", {RoomInstance(0, 100001)}), RunRoomLayeredDef("rm_1", {RoomInstance(2, 100002)})});
  int32_t made = -1;
  actions[kCleanUp] = [&made](CInstance*, CInstance*) {
    if (made == -1) made = ParticleSystem_Create(-1, true);
  };
  Game_Start();
  Room_Switch(1);
  actions[kCleanUp] = nullptr;
  ASSERT_NE(made, -1);
  CLayer* layer = RoomLayers_FindLayerById(CurrentRoom, ParticleSystem_GetLayer(made));
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->depth, 0);
  Game_Finish();
  Particle_InitModule();
  g_GameFile.secondGeneration = false;
}

// Rooms made, duplicated or assigned at run time start from their own records: the placed
// instances, size and tiles they were given, while the room they came from starts as before.
TEST_F(RunRoomTest, RoomsMadeAtRunTimeStartFromTheirOwnRecords) {
  datafile::RoomDef first = RoomDef("rm_0", {RoomInstance(0, 100001), RoomInstance(2, 100005)});
  datafile::TileDef tile;
  tile.width = tile.height = 8;
  tile.id = 10000001;
  first.tiles = {tile};
  LoadGame({first, RoomDef("rm_1", {RoomInstance(2, 100002)})});
  Game_Start();

  const int32_t added = Room_AddNew();
  CRoomClass* made = Room_Get(added);
  const int32_t placed = made->AddInstanceRecord(10.7f, -3.5f, 2);
  made->width = 300;
  const int32_t copy = Room_Duplicate(0);
  CRoomClass* copied = Room_Get(copy);
  const int32_t extra = copied->AddInstanceRecord(1, 1, 2);
  copied->ClearTiles();
  copied->width = 111;
  ASSERT_TRUE(Room_Assign(1, copy));

  const struct {
    int32_t room;
    std::vector<int32_t> ids;
    int32_t width;
    int32_t tiles;
  } rows[] = {
      {added, {placed}, 300, 0},
      {copy, {100001, 100005, extra}, 111, 0},
      {0, {100001, 100005}, 640, 1},
      {1, {100001, 100005, extra}, 111, 0},
  };
  for (const auto& row : rows) {
    Room_Switch(row.room);
    ASSERT_EQ(CurrentRoomIndex, row.room);
    EXPECT_THAT(Ids(CurrentRoom->active), ::testing::UnorderedElementsAreArray(row.ids)) << row.room;
    EXPECT_EQ(CurrentRoom->width, row.width) << row.room;
    EXPECT_EQ(CurrentRoom->tileCount, row.tiles) << row.room;
  }
  Room_Switch(added);
  ASSERT_NE(InstanceIdMap_Find(placed), nullptr);
  EXPECT_EQ(InstanceIdMap_Find(placed)->x, 10.0f) << "record positions are whole numbers";
  EXPECT_EQ(InstanceIdMap_Find(placed)->y, -3.0f);
  EXPECT_STREQ(Room_GetName(1), "rm_1") << "an assigned room keeps its name";
}

// A persistent instance on a layer made at run time goes to a new layer at its depth in the next
// room; a depth beyond the range of layer depths, or one that is no number, gives the layer depth
// an instance placed at that depth gets.
TEST_F(RunRoomTest, ACarriedInstanceOfAnyDepthGetsALayerAtItsWholeDepth) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float depth;
    int32_t layerDepth;
  } cases[] = {
      {12.75f, 12}, {-40.5f, -40}, {3e9f, INT32_MAX}, {-3e9f, INT32_MIN}, {nan, 0},
  };
  g_GameFile.secondGeneration = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    LoadGame({RunRoomLayeredDef("rm_0", {RoomInstance(0, 100001)}),
              RunRoomLayeredDef("rm_1", {RoomInstance(2, 100002)})});
    Game_Start();
    CInstance* p = Instance_CreateDepth(1, 0, 0, 7);
    ASSERT_NE(p, nullptr);
    const int32_t id = p->id;
    p->depth = c.depth;
    InstanceDepthChangeList.AppendOnce(p);
    UpdateActiveLists();
    Room_Switch(1);
    CInstance* carried = InstanceIdMap_Find(id);
    ASSERT_NE(carried, nullptr);
    CLayer* layer = RoomLayers_FindLayerById(CurrentRoom, carried->layer);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->depth, c.layerDepth);
    Game_Finish();
    RunRoom_Reset();
  }
  g_GameFile.secondGeneration = false;
}

// A persistent instance coming back to the room that places it merges into the instance placed
// there and takes its own depth with it (in games with layers, the depth of the layer it goes on
// there); the room's active list keeps ascending depth, so the instance is drawn, and reached by
// the walks over the room, where its depth puts it.
TEST_F(RunRoomTest, ACarriedInstanceMergedIntoAPlacedOneTakesItsPlaceByDepth) {
  const struct {
    const char* name;
    bool second;
    float depth;                // given to the persistent instance in the room it starts in
    int32_t otherLayerDepth;    // of the other room's "Instances" layer
    float depthBack;
    std::vector<int32_t> order;  // of the first room's active list once back
    // Then with an instance made just behind the persistent one (0 stands for it).
    std::vector<int32_t> orderWithMade;
  } cases[] = {
      {"older game, depth changed", false, -100, 0, -100, {100002, 100001, 100003}, {100002, 0, 100001, 100003}},
      {"layers, on a layer of its own depth", true, -100, 0, -100, {100002, 100001, 100003},
       {100002, 0, 100001, 100003}},
      {"layers, back on the named layer it was placed on", true, 0, 100, 0, {100001, 100002, 100003},
       {100001, 100002, 100003, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_GameFile.secondGeneration = c.second;
    std::vector<datafile::InstanceDef> placed = {RoomInstance(0, 100001), RoomInstance(1, 100002),
                                                 RoomInstance(0, 100003)};
    datafile::RoomDef other = RoomDef("rm_1", {RoomInstance(2, 100004)});
    if (c.second) {
      other = RunRoomLayeredDef("rm_1", {RoomInstance(2, 100004)});
      other.layers[0].depth = c.otherLayerDepth;
    }
    LoadGame({c.second ? RunRoomLayeredDef("rm_0", placed) : RoomDef("rm_0", placed), other});
    Game_Start();
    CInstance* p = InstanceIdMap_Find(100002);
    ASSERT_NE(p, nullptr);
    if (c.depth != p->depth) {
      p->depth = c.depth;
      InstanceDepthChangeList.AppendOnce(p);
      UpdateActiveLists();
    }
    Room_Switch(1);
    Room_Switch(0);
    CInstance* back = InstanceIdMap_Find(100002);
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->depth, c.depthBack);
    EXPECT_EQ(Ids(CurrentRoom->active), c.order);
    CInstance* made = Instance_CreateDepth(2, 0, 0, static_cast<int32_t>(c.depthBack) + 1);
    ASSERT_NE(made, nullptr);
    std::vector<int32_t> withMade = c.orderWithMade;
    std::replace(withMade.begin(), withMade.end(), 0, made->id);
    EXPECT_EQ(Ids(CurrentRoom->active), withMade);
    Game_Finish();
    RunRoom_Reset();
  }
  g_GameFile.secondGeneration = false;
}

// A persistent instance carried into a room with layers takes the depth of the layer it goes on
// there, the one of its name: the room's active list puts it by that depth, also when it merges
// into the instance of its id that it left deactivated there.
TEST_F(RunRoomTest, ACarriedInstanceIsSortedByTheDepthOfItsLayerInTheNextRoom) {
  g_GameFile.secondGeneration = true;
  datafile::RoomDef next = RunRoomLayeredDef("rm_1", {RoomInstance(2, 100004), RoomInstance(2, 100005)});
  next.persistent = true;
  next.layers[0].depth = 100;
  next.layers[0].instances = {100004};
  datafile::LayerDef front;
  front.name = "Front";
  front.id = 2;
  front.depth = 50;
  front.instances = {100005};
  next.layers.push_back(front);
  LoadGame({RunRoomLayeredDef("rm_0", {RoomInstance(0, 100001), RoomInstance(1, 100002)}), next});
  Game_Start();
  Room_Switch(1);
  CInstance* carried = InstanceIdMap_Find(100002);
  ASSERT_NE(carried, nullptr);
  EXPECT_FLOAT_EQ(carried->depth, 100);
  EXPECT_THAT(Ids(CurrentRoom->active), ElementsAre(100005, 100004, 100002));
  CInstance* made = Instance_CreateDepth(2, 0, 0, 75);
  ASSERT_NE(made, nullptr);
  EXPECT_THAT(Ids(CurrentRoom->active), ElementsAre(100005, made->id, 100004, 100002));
  // Left deactivated there; the first room places it again, and it goes back.
  Instance_SetActive(carried, false);
  UpdateActiveLists();
  Room_Switch(0);
  Room_Switch(1);
  EXPECT_EQ(InstanceIdMap_Find(100002), carried);
  EXPECT_FLOAT_EQ(carried->depth, 100);
  EXPECT_THAT(Ids(CurrentRoom->active), ElementsAre(100005, made->id, 100004, 100002));
  EXPECT_TRUE(Ids(CurrentRoom->deactivated).empty());
  Game_Finish();
  g_GameFile.secondGeneration = false;
}

// A depth change re-sorts the instance into the room's active list in games with layers too, as
// moving it to a layer of its new depth does not: with-blocks over all, instance_id and the step
// phases walk that list. Also after layer_depth, which leaves the instances on their layer.
TEST_F(RunRoomTest, DepthChangesKeepTheActiveListInDepthOrderOnLayers) {
  g_GameFile.secondGeneration = true;
  LoadGame({RunRoomLayeredDef("rm_0", {RoomInstance(2, 100001), RoomInstance(2, 100002), RoomInstance(2, 100003)})});
  Game_Start();
  ASSERT_THAT(Ids(CurrentRoom->active), ElementsAre(100001, 100002, 100003));
  const struct {
    int32_t id;
    float depth;
    std::vector<int32_t> order;
  } steps[] = {
      {100003, -10, {100003, 100001, 100002}},  // onto a new automatic layer in front
      {100001, 40, {100003, 100002, 100001}},   // to the back
      {100003, 5, {100002, 100003, 100001}},    // its own automatic layer moves with it
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.id);
    CInstance* i = InstanceIdMap_Find(step.id);
    i->depth = step.depth;
    InstanceDepthChangeList.AppendOnce(i);
    UpdateActiveLists();
    EXPECT_EQ(Ids(CurrentRoom->active), step.order);
  }
  // The layer of 100002 goes behind the others with its instance on it.
  CInstance* i = InstanceIdMap_Find(100002);
  const int32_t layerId = i->layer;
  RoomLayers_SetLayerDepth(CurrentRoom, RoomLayers_FindLayerById(CurrentRoom, layerId), 100, false);
  i->depth = 100;
  InstanceDepthChangeList.AppendOnce(i);
  UpdateActiveLists();
  EXPECT_EQ(i->layer, layerId);
  EXPECT_THAT(Ids(CurrentRoom->active), ElementsAre(100003, 100001, 100002));
  // The instance layer scripts run as is in no list: a depth it is given sorts nothing.
  CInstance* scripts = LayerScript_Instance();
  scripts->depth = -50;
  InstanceDepthChangeList.AppendOnce(scripts);
  UpdateActiveLists();
  EXPECT_THAT(Ids(CurrentRoom->active), ElementsAre(100003, 100001, 100002));
  Game_Finish();
  g_GameFile.secondGeneration = false;
}

// A persistent room comes back with its layers as it left them: the elements of the room's
// instances in their order and under their ids, and an automatic layer under its id, each
// instance on its layer again.
TEST_F(RunRoomTest, APersistentRoomKeepsItsLayersAndElementsBetweenVisits) {
  g_GameFile.secondGeneration = true;
  datafile::RoomDef kept =
      RunRoomLayeredDef("rm_0", {RoomInstance(0, 100001), RoomInstance(0, 100002), RoomInstance(0, 100003)});
  kept.persistent = true;
  LoadGame({kept, RunRoomLayeredDef("rm_1", {RoomInstance(2, 100009)})});
  Game_Start();
  CInstance* made = Instance_CreateDepth(2, 0, 0, 7);
  ASSERT_NE(made, nullptr);
  // Each layer: id, depth, automatic flag, then element id and instance id per element.
  auto layers = [] {
    std::vector<std::vector<int32_t>> out;
    for (CLayer* l = RoomLayers_State(CurrentRoom)->first; l != nullptr; l = l->next) {
      std::vector<int32_t> row = {l->id, l->depth, l->automatic ? 1 : 0};
      for (CLayerElementBase* e = l->elements.first; e != nullptr; e = e->next) {
        row.push_back(e->id);
        row.push_back(e->kind == eLayerElement_Instance ? static_cast<CLayerInstanceElement*>(e)->instanceId : -1);
      }
      out.push_back(row);
    }
    return out;
  };
  const auto before = layers();
  ASSERT_EQ(before.size(), 2u);
  const int32_t automaticId = made->layer;
  for (int visit = 1; visit <= 2; ++visit) {
    Room_Switch(1);
    Room_Switch(0);
    EXPECT_EQ(layers(), before) << "visit " << visit;
  }
  for (int32_t id : {100001, 100002, 100003}) {
    CInstance* i = InstanceIdMap_Find(id);
    ASSERT_NE(i, nullptr) << id;
    EXPECT_TRUE(i->HasFlag(INSTANCE_ON_LAYER)) << id;
    EXPECT_EQ(i->layer, 1) << id;
  }
  EXPECT_TRUE(made->HasFlag(INSTANCE_ON_LAYER));
  EXPECT_EQ(made->layer, automaticId);
  Game_Finish();
  g_GameFile.secondGeneration = false;
}

// A persistent room whose layers were given scripts comes back with the instance those scripts
// run as, which the room end deleted: the draw events take their one-instance shortcut only
// while no layer has a script.
TEST_F(RunRoomTest, APersistentRoomWithLayerScriptsComesBackWithTheScriptInstance) {
  struct Case {
    int32_t begin, end;
    bool made;
  };
  g_GameFile.secondGeneration = true;
  for (const Case c : {Case{3, -1, true}, Case{-1, 4, true}, Case{-1, -1, false}}) {
    SCOPED_TRACE(c.begin * 10 + c.end);
    datafile::RoomDef kept = RunRoomLayeredDef("rm_0", {RoomInstance(0, 100001)});
    kept.persistent = true;
    LoadGame({kept, RunRoomLayeredDef("rm_1", {RoomInstance(2, 100009)})});
    Game_Start();
    CLayer* layer = RoomLayers_FindLayerById(CurrentRoom, 1);
    ASSERT_NE(layer, nullptr);
    layer->beginScript = c.begin;
    layer->endScript = c.end;
    Room_Switch(1);
    ASSERT_EQ(LayerScriptInstance, nullptr);
    Room_Switch(0);
    EXPECT_EQ(LayerScriptInstance != nullptr, c.made);
    // Taken off before the game ends: the scripts are not in the fixture's code.
    layer = RoomLayers_FindLayerById(CurrentRoom, 1);
    ASSERT_NE(layer, nullptr);
    layer->beginScript = layer->endScript = -1;
    Game_Finish();
    RunRoom_Reset();
  }
  g_GameFile.secondGeneration = false;
}

// A restart from a room entered after a persistent one: the game ends there (its Clean Up for the
// persistent instance, Game End), every running room goes, and the game starts over from the room
// definitions: each placed instance is created once more, none is carried or kept from before.
TEST_F(RunRoomTest, ARestartRebuildsEveryRoomFromItsDefinition) {
  LoadGame({RoomDef("rm_0", {RoomInstance(0, 100001), RoomInstance(1, 100002)}, -1, true),
            RoomDef("rm_1", {RoomInstance(0, 100003)})});
  Game_Start();
  Room_Switch(1);
  ASSERT_NE(Room_GetRunning(0), nullptr);
  InstanceIdMap_Find(100002)->x = 55;
  seq.clear();
  Game_Finish();
  EXPECT_EQ(CurrentRoom, nullptr);
  EXPECT_EQ(Room_GetRunning(0), nullptr);
  Game_Start();
  EXPECT_EQ(CurrentRoomIndex, 0);
  EXPECT_THAT(Ids(CurrentRoom->active), ::testing::UnorderedElementsAre(100001, 100002));
  EXPECT_EQ(InstanceIdMap_Find(100003), nullptr);
  EXPECT_FLOAT_EQ(InstanceIdMap_Find(100002)->x, 0) << "made from its record, not carried";
  EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 1);
  EXPECT_EQ(Object_FindByIndex(1)->ownInstances.count, 1);
  EXPECT_EQ(PersistentCopies_Count(), 0);
  EXPECT_THAT(seq, ElementsAre("RoomEnd:100003", "CleanUp:100002", "GameEnd:100003", "PreCreate:100001",
                               "Create:100001", "Create:100002", "GameStart:100001", "RoomStart:100001"));
}

// Ids that start over pass over the ids a parked persistent room holds, active or deactivated, also
// after a save made while it was parked is loaded: they are out of the id lookup while the game is
// elsewhere, but come back with the room. Handed out again, a persistent instance made elsewhere
// merged on its way back into the parked instance of its id, which became an instance of its object.
TEST_F(RunRoomTest, IdsThatStartOverPassOverTheInstancesOfAParkedRoom) {
  for (const bool loaded : {false, true}) {
    SCOPED_TRACE(loaded ? "after a load" : "in the same run");
    LoadGame({RoomDef("rm_0", {RoomInstance(0, 100001), RoomInstance(2, 100002)}, -1, true), RoomDef("rm_1", {})});
    Game_Start();
    Instance_SetActive(InstanceIdMap_Find(100002), false);
    UpdateActiveLists();
    Room_Switch(1);
    Room_SetLastInstanceId(std::numeric_limits<int32_t>::max());
    if (loaded) {
      ValueMemoryStream saved;
      Game_SaveToStream(&saved);
      ValueMemoryStream stream(saved.Data(), saved.Size());
      const char* error = nullptr;
      ASSERT_TRUE(Game_LoadFromStream(&stream, &error)) << error;
    }
    const int32_t first = CurrentRoom->CreateInstance(0, 0, 1)->id;  // obj_p: persistent
    const int32_t second = CurrentRoom->CreateInstance(0, 0, 1)->id;
    EXPECT_EQ(first, 100003);
    EXPECT_EQ(second, 100004);
    Room_Switch(0);
    ASSERT_NE(InstanceIdMap_Find(100001), nullptr);
    EXPECT_EQ(InstanceIdMap_Find(100001)->object_index, 0);
    ASSERT_NE(InstanceIdMap_Find(100002), nullptr);
    EXPECT_EQ(InstanceIdMap_Find(100002)->object_index, 2);
    EXPECT_THAT(Ids(CurrentRoom->active), ::testing::UnorderedElementsAre(100001, 100003, 100004));
    EXPECT_THAT(Ids(CurrentRoom->deactivated), ElementsAre(100002));
    EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 1);
    EXPECT_EQ(Object_FindByIndex(1)->ownInstances.count, 2);
    Game_Finish();
    PersistentCopies_Free();
  }
}

// Frames whose events go to other rooms, restart and end the game, make, copy, destroy, change,
// (de)activate and re-depth instances and switch persistence on and off, in seeded random
// sequences: between frames, with no list change pending, every live active instance is found by
// its id and listed once by its object, every instance an object lists is in the running room,
// and the deactivated list holds only deactivated instances.
TEST_F(RunRoomTest, RandomFramesOfRoomChangesKeepTheInstanceListsWhole) {
  enum { kBeginStep = 20, kStep, kEndStep, kAlarm };
  const int codes[] = {kPreCreate, kCreate, kGameStart, kRoomStart, kRoomEnd, kGameEnd, kCleanUp,
                       kBeginStep, kStep, kEndStep, kAlarm};
  std::mt19937 random;
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto act = [&pick](CInstance* self, CInstance*) {
    if (!Variable_IsInstance(self) || CurrentRoom == nullptr) return;
    int32_t population = 0;
    for (CInstance* i = CurrentRoom->active.first; i != nullptr; i = i->next) ++population;
    const int roll = pick(100);
    if (roll < 6) Room_RequestGoto(pick(3));
    else if (roll < 7) Game_RequestRestart();
    else if (roll < 8) Game_EndWithCode(false, 0);
    else if (roll < 10) Room_RequestRestart();
    else if (roll < 18 && population < 60) Instance_Create(pick(3), static_cast<float>(pick(50)), 0);
    else if (roll < 21 && population < 60) Instance_Copy(self, pick(2) == 0);
    else if (roll < 24) Instance_Destroy(self);
    else if (roll < 28 && CurrentRoom->active.first != nullptr) Instance_SetActive(CurrentRoom->active.first, false);
    else if (roll < 32 && CurrentRoom->deactivated.first != nullptr) {
      Instance_SetActive(CurrentRoom->deactivated.first, true);
    }
    else if (roll < 35) self->instanceFlags ^= INSTANCE_PERSISTENT;
    else if (roll < 37) CurrentRoom->persistent = !CurrentRoom->persistent;
    else if (roll < 40) Instance_ChangeObject(self, pick(3), pick(2) == 0);
    else if (roll < 43) self->alarm[0] = 1 + pick(3);
    else if (roll < 46) {
      self->depth = static_cast<float>(pick(5) * 10 - 20);
      InstanceDepthChangeList.AppendOnce(self);
    }
  };
  // The checks between frames; list changes events asked for in a room's start wait for the next
  // step's first list update.
  auto whole = [](int32_t frame) {
    CRoomClass* r = CurrentRoom;
    if (r == nullptr || InstanceActivationList.count > 0 || InstanceReRegistrationList.count > 0 ||
        InstanceDepthChangeList.count > 0) {
      return;
    }
    for (CInstance* i = r->active.first; i != nullptr; i = i->next) {
      if (!i->Alive()) continue;
      EXPECT_EQ(InstanceIdMap_Find(i->id), i) << "frame " << frame << ", instance " << i->id;
      int32_t listed = 0;
      for (ObjectInstanceNode* n = i->object->ownInstances.first; n != nullptr; n = n->next) listed += n->instance == i;
      EXPECT_EQ(listed, 1) << "frame " << frame << ", instance " << i->id;
    }
    for (CInstance* i = r->deactivated.first; i != nullptr; i = i->next) {
      EXPECT_TRUE(i->HasFlag(INSTANCE_DEACTIVATED)) << "frame " << frame << ", instance " << i->id;
    }
    for (int32_t o = 0; o < 3; ++o) {
      for (ObjectInstanceNode* n = Object_FindByIndex(o)->ownInstances.first; n != nullptr; n = n->next) {
        bool inRoom = false;
        for (CInstance* i = r->active.first; i != nullptr && !inRoom; i = i->next) inRoom = i == n->instance;
        EXPECT_TRUE(inRoom) << "frame " << frame << ", instance " << n->instance->id << " of object " << o;
      }
    }
  };
  // No window: no key is held and the cursor is nowhere.
  IO_ResetAll();
  IO_Seams().keyHeld = [](int) { return false; };
  IO_Seams().cursorScreen = [](int*, int*) { return false; };
  Step_Reset();
  g_RunnerGlobals.automaticDraw = false;
  for (const bool layered : {false, true}) {
    for (unsigned seed = 1; seed <= 40 && !HasFailure(); ++seed) {
      SCOPED_TRACE(std::string(layered ? "layers, seed " : "seed ") + std::to_string(seed));
      g_GameFile.secondGeneration = layered;
      auto def = [layered](const char* name, std::vector<datafile::InstanceDef> instances, bool persistent) {
        datafile::RoomDef r = layered ? RunRoomLayeredDef(name, instances) : RoomDef(name, instances);
        r.persistent = persistent;
        return r;
      };
      LoadGame({def("rm_0", {RoomInstance(0, 100001), RoomInstance(1, 100002)}, false),
                def("rm_1", {RoomInstance(0, 100003), RoomInstance(2, 100004), RoomInstance(1, 100006)}, true),
                def("rm_2", {RoomInstance(2, 100005), RoomInstance(0, 100007)}, false)},
               {E(3, 1, kBeginStep), E(3, 0, kStep), E(3, 2, kEndStep), E(2, 0, kAlarm), E(12, 0, kCleanUp)});
      random.seed(seed);
      for (int code : codes) actions[code] = act;
      g_RunnerState.running = true;
      Game_Start();
      for (int32_t frame = 0; frame < 120 && !HasFailure(); ++frame) {
        DoAStep();
        if (!FrameLoop_ApplyRoomRequest()) {
          Game_Finish();
          g_RunnerState.running = true;
          Game_Start();
        }
        whole(frame);
      }
      Game_Finish();
      for (int code : codes) actions[code] = nullptr;
      RunRoom_FreeAll();
    }
  }
  g_GameFile.secondGeneration = false;
  g_RunnerState.running = false;
  g_RunnerGlobals.automaticDraw = true;
  IO_ResetAll();
  IO_ResetSeams();
}

}  // namespace run_room_test
