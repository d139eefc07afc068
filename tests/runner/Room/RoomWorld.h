#pragma once
// Fixture for room, lifecycle and target tests: the objects and logging event code of the event
// recorder, with a real running room installed as the current room and the room module wired
// into its neighbours. Collision-tree and layer seams count their calls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Code/CCode.h"
#include "runner/Code/WithIterator.h"
#include "runner/Object/EventRecorder.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/RoomInstances.h"
#include "runner/Run/Run_Instance.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Runner/GameHeader.h"
#include "runner/Runner/LoadGame.h"
#include "runner/Variable/Variable_Registry.h"
#include "tools/datafile/HeaderChunk.h"
#include "tools/datafile/RoomChunk.h"

struct TreeLog {
  int deletes = 0;
  int rebuilds = 0;
  int inserts = 0;
  bool enabled = true;
};

class RoomWorldTest : public EventRecorderTest {
 public:
  static inline RoomWorldTest* world = nullptr;
  CRoomClass* room = nullptr;
  TreeLog tree;
  bool secondGeneration = false;
  uint8_t versionByte = 17;

 protected:
  void SetUp() override {
    EventRecorderTest::SetUp();
    world = this;
    Room_ResetGlobals();
    RunInstance_Reset();
    RunRequests_Reset();
    Room_Install();
    Room_Seams() = RoomSeams{};
    Room_Seams().secondGeneration = [] { return world->secondGeneration; };
    Room_Seams().formatVersion = [] { return world->versionByte; };
    Room_Seams().collisionTreeEnabled = [] { return world->tree.enabled; };
    Room_Seams().collisionTreeDelete = [] { ++world->tree.deletes; };
    Room_Seams().collisionTreeRebuild = [](bool) { ++world->tree.rebuilds; };
    Room_Seams().collisionTreeInsert = [](CInstance*) { ++world->tree.inserts; };
    room = new CRoomClass();
    tree = TreeLog{};
    Room_SetCurrent(0, room);
  }
  void TearDown() override {
    Room_SetCurrent(-1, nullptr);
    if (room != nullptr) {
      room->Clear();
      delete room;
    }
    room = nullptr;
    Room_ResetGlobals();
    RunInstance_Reset();
    RunRequests_Reset();
    InstanceActivationList.Free();
    InstanceReRegistrationList.Free();
    InstanceDepthChangeList.Free();
    Room_Seams() = RoomSeams{};
    RunInstance_Seams() = RunInstanceSeams{};
    RunRequests_Seams() = RunRequestSeams{};
    Variable_Registry_Seams().getFromTarget = nullptr;
    Variable_Registry_Seams().setOnTarget = nullptr;
    Variable_Registry_Seams().getSlotFromTarget = nullptr;
    Variable_Registry_Seams().setSlotOnTarget = nullptr;
    Variable_Registry_Seams().targetObjectName = nullptr;
    WithIterator_Source() = WithInstanceSource{};
    Code_Main_Free();
    world = nullptr;
    EventRecorderTest::TearDown();
  }

 public:
  // An instance created in the running room (no events run).
  CInstance* Make(int32_t object, float depth = 0, float x = 0, float y = 0) {
    return room->CreateInstanceAtDepth(x, y, depth, object);
  }
  // Ids of the room's active (or deactivated) list in order.
  static std::vector<int32_t> Ids(const InstanceList& list) {
    std::vector<int32_t> ids;
    for (CInstance* i = list.first; i != nullptr; i = i->next) ids.push_back(i->id);
    return ids;
  }
};

