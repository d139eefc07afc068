#pragma once
// Fixture for layer tests: a second-generation game with a running room, instances in the id map
// that the fixture owns, captured consoles, and fresh pools and counters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Platform/IdHashMap.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Runner/GameHeader.h"
#include "testkit/ConsoleCapture.h"

class LayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Instance_ResetGlobals();
    savedSecondGeneration_ = g_GameFile.secondGeneration;
    g_GameFile.secondGeneration = true;
    RoomLayers_ShutDown();
    Room_SetCurrent(-1, nullptr);
    room_ = NewRoom();
  }
  void TearDown() override {
    for (CRoomClass* r : rooms_) {
      RoomLayers_ClearRoom(r);
      delete r;
    }
    rooms_.clear();
    for (CInstance* i : instances_) {
      InstanceIdMap_Remove(i->id);
      delete i;
    }
    instances_.clear();
    RoomLayers_ShutDown();
    g_GameFile.secondGeneration = savedSecondGeneration_;
    Instance_ResetGlobals();
  }

  CRoomClass* NewRoom() {
    auto* r = new CRoomClass();
    rooms_.push_back(r);
    return r;
  }
  // An instance in the id map (not in any room list), owned by the fixture.
  CInstance* Spawn(int32_t id, float depth = 0, bool deactivated = false) {
    auto* i = new CInstance(0, 0, id, -1, false);
    i->depth = depth;
    if (deactivated) i->instanceFlags |= INSTANCE_DEACTIVATED;
    InstanceIdMap_Insert(id, i);
    instances_.push_back(i);
    return i;
  }
  static std::vector<int32_t> Depths(CRoomClass* r) {
    std::vector<int32_t> out;
    for (CLayer* l = RoomLayers_State(r)->first; l != nullptr; l = l->next) out.push_back(l->depth);
    return out;
  }
  static std::vector<CLayer*> Layers(CRoomClass* r) {
    std::vector<CLayer*> out;
    for (CLayer* l = RoomLayers_State(r)->first; l != nullptr; l = l->next) out.push_back(l);
    return out;
  }
  // The instance ids of the layer's instance elements, in list order.
  static std::vector<int32_t> InstanceIds(const CLayer* l) {
    std::vector<int32_t> out;
    for (CLayerElementBase* e = l->elements.first; e != nullptr; e = e->next) {
      if (e->kind == eLayerElement_Instance) out.push_back(static_cast<CLayerInstanceElement*>(e)->instanceId);
    }
    return out;
  }
  static std::vector<int32_t> Kinds(const CLayer* l) {
    std::vector<int32_t> out;
    for (CLayerElementBase* e = l->elements.first; e != nullptr; e = e->next) out.push_back(e->kind);
    return out;
  }

  ConsoleCapture consoles_;
  CRoomClass* room_ = nullptr;

 private:
  bool savedSecondGeneration_ = false;
  std::vector<CRoomClass*> rooms_;
  std::vector<CInstance*> instances_;
};
