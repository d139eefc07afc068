#pragma once
// Fixture for room, lifecycle and target tests: the objects and logging event code of the event
// recorder, with its running room as the current room, the header seams and the variable targets
// wired as the runner wires them, and the game file's generation and version set by the test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Code/CCode.h"
#include "runner/Code/CodeSeams.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Code/WithIterator.h"
#include "runner/Graphics/GuiDisplay.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Object/EventRecorder.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/RoomInstances.h"
#include "runner/Room/RoomSeams.h"
#include "runner/Run/RunSeams.h"
#include "runner/Run/Run_Instance.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Run/Run_Targets.h"
#include "runner/Runner/GameHeader.h"
#include "runner/Runner/LoadGame.h"
#include "runner/Runner/Subsystems.h"
#include "tools/datafile/HeaderChunk.h"
#include "tools/datafile/RoomChunk.h"

class RoomWorldTest : public EventRecorderTest {
 public:
  static inline RoomWorldTest* world = nullptr;

 protected:
  void SetUp() override {
    savedGameFile_.secondGeneration = g_GameFile.secondGeneration;
    savedGameFile_.formatVersion = g_GameFile.formatVersion;
    g_GameFile.secondGeneration = false;
    g_GameFile.formatVersion = 17;
    EventRecorderTest::SetUp();
    world = this;
    Room_ResetGlobals();
    RunInstance_Reset();
    RunRequests_Reset();
    // The window mapping as before any frame was drawn: a drawn frame keeps its sizes there.
    WindowGeometry_Reset();
    Display_InitGuiDefaults();
    // As the runner wires them at start-up.
    Runner_InstallWorldIntoCode();
    Room_SetCurrent(0, room);
  }
  void TearDown() override {
    ReleaseRoom();
    Room_ResetGlobals();
    RunInstance_Reset();
    RunRequests_Reset();
    InstanceActivationList.Free();
    InstanceReRegistrationList.Free();
    InstanceDepthChangeList.Free();
    Room_ResetSeams();
    Run_ResetSeams();
    Code_ResetSeams();
    Code_Main_Free();
    // Pages and items a test loaded: the next test's items would be mapped through these pages.
    TexturePage_FreeAll();
    world = nullptr;
    EventRecorderTest::TearDown();
    g_GameFile.secondGeneration = savedGameFile_.secondGeneration;
    g_GameFile.formatVersion = savedGameFile_.formatVersion;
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

 private:
  struct {
    bool secondGeneration = false;
    uint32_t formatVersion = 0;
  } savedGameFile_;
};

