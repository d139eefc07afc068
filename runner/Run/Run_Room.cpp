#include "runner/Run/Run_Room.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runner/Base/Random.h"
#include "runner/Code/CCode.h"
#include "runner/Code/Console.h"
#include "runner/Code/RValue.h"
#include "runner/Function/CollisionTree.h"
#include "runner/Function/Function_Collision.h"
#include "runner/IO/IO_Input.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/LayerUpdate.h"
#include "runner/Room/RoomInstances.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Runner/FrameLoop.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"
#include "runner/Variable/Variable_Global.h"
#include "runner/Variable/Variable_Registry.h"

namespace {

RunRoomSeams g_Seams;
bool g_RoomStarted = false;

// Copies of the persistent instances of the room being left, with their layers' names.
struct CarryOver {
  std::vector<CInstance*> copies;
  std::vector<std::string> layerNames;  // empty: the layer was made at run time
  std::vector<bool> hasLayerName;
  void Reset() {
    copies.clear();
    layerNames.clear();
    hasLayerName.clear();
    copies.reserve(10);
    layerNames.reserve(10);
    hasLayerName.reserve(10);
  }
};
CarryOver g_Carry;

bool Headless() { return g_Seams.headless != nullptr ? g_Seams.headless() : g_CommandLine.headless; }

void ExitProcess(int32_t code) {
  if (g_Seams.processExit != nullptr) {
    g_Seams.processExit(code);
    return;
  }
  // The process ends in the middle of a room start: nothing is unwound or freed, and the
  // output written so far is all that must survive.
  std::fflush(nullptr);
  std::_Exit(code);
}

void RemoveDead(CRoomClass* room) {
  if (room != nullptr) room->RemoveDeadInstances();
}

void RunCode(CCode* code, CInstance* self) {
  if (code == nullptr) return;
  RValue result{};
  Code_ExecuteWithReport(code, self, self, &result);
  RValue_Free(&result);
}

void DeleteRunningRoom(CRoomClass* room) {
  if (room == nullptr) return;
  room->Clear();
  delete room;
}

void NoteSwitch(int32_t from, int32_t to) {
  if (Room_SecondGeneration() && g_GameFile.header.debuggerDisabled == 0 && g_Seams.debugQueueMessage != nullptr) {
    const std::string text = std::string("Room switch from ") + Room_GetName(from) + " to " + Room_GetName(to);
    g_Seams.debugQueueMessage(text.c_str());
  }
  if (g_Seams.inputRecordNote != nullptr) {
    const std::string text = std::string("SwitchRoom to ") + Room_GetName(to);
    g_Seams.inputRecordNote(text.c_str());
  }
}

// The layer of a carried instance in the room being entered: found by name, else a new one at
// the instance's depth.
CLayer* LayerForCarried(CRoomClass* room, CInstance* copy, size_t i) {
  if (!Room_SecondGeneration()) return nullptr;
  const char* name = g_Carry.hasLayerName[i] ? g_Carry.layerNames[i].c_str() : nullptr;
  CLayer* layer = name != nullptr ? RoomLayers_FindLayerByName(room, name) : nullptr;
  if (layer == nullptr) layer = RoomLayers_CreateLayer(room, static_cast<int32_t>(copy->depth), name);
  return layer;
}

void PlaceOnLayer(CRoomClass* room, CLayer* layer, CInstance* instance) {
  if (layer == nullptr) return;
  instance->layer = layer->id;
  RoomLayers_AddInstanceToLayer(room, layer, instance);
}

void BringCarriedInstances(CRoomClass* room) {
  for (size_t i = 0; i < g_Carry.copies.size(); ++i) {
    CInstance* copy = g_Carry.copies[i];
    CLayer* layer = LayerForCarried(room, copy, i);
    CInstance* existing = InstanceIdMap_Find(copy->id);
    if (existing != nullptr) {
      if (Room_SecondGeneration()) {
        existing->depth = copy->depth;
        RoomLayers_RemoveInstance(room, existing);
      }
      existing->CopyFrom(copy, true);
      existing->RebuildPhysicsBody(room);
      existing->instanceFlags |= INSTANCE_CARRIED_OVER;
      existing->instanceFlags &= ~INSTANCE_ON_LAYER;
      PlaceOnLayer(room, layer, existing);
      existing->instanceFlags &= ~INSTANCE_IN_COLLISION_TREE;
    } else {
      auto* instance = new CInstance(copy->x, copy->y, copy->id, copy->object_index, false);
      instance->CopyFrom(copy, true);
      instance->RebuildPhysicsBody(room);
      room->active.InsertByDepth(instance);
      InstanceIdMap_Insert(instance->id, instance);
      instance->instanceFlags &= ~INSTANCE_ON_LAYER;
      PlaceOnLayer(room, layer, instance);
      instance->instanceFlags |= INSTANCE_CARRIED_OVER;
      instance->instanceFlags &= ~INSTANCE_IN_COLLISION_TREE;
      if (instance->object != nullptr && (instance->object->flags & OBJECT_IN_COLLISION_PAIR) != 0) {
        instance->object->MarkInCollisionTree();
      }
      CollisionTree_Insert(instance);
    }
    delete copy;
  }
  g_Carry.copies.clear();
  g_Carry.layerNames.clear();
  g_Carry.hasLayerName.clear();
  g_Carry.copies.shrink_to_fit();
  g_Carry.layerNames.shrink_to_fit();
  g_Carry.hasLayerName.shrink_to_fit();
}

void CarryPersistentInstances(CRoomClass* room) {
  g_Carry.Reset();
  for (CInstance* instance = room->active.first; instance != nullptr; instance = instance->next) {
    if (!instance->HasFlag(INSTANCE_PERSISTENT) || !instance->Alive()) continue;
    auto* copy = new CInstance(instance->x, instance->y, instance->id, instance->object_index, false);
    copy->CopyFrom(instance, false);
    // Only layers of the room's definition have a name the next room can look for.
    CLayer* layer = Room_SecondGeneration() ? RoomLayers_FindLayerById(room, instance->layer) : nullptr;
    const bool named = layer != nullptr && layer->name != nullptr && !layer->automatic && layer->id <= LayerHighestLoadedId;
    g_Carry.copies.push_back(copy);
    g_Carry.layerNames.push_back(named ? layer->name : "");
    g_Carry.hasLayerName.push_back(named);
    instance->instanceFlags |= INSTANCE_DEAD;
    ++PendingRemovalCount;
  }
}

void RunCreationOrder(CRoomClass* room) {
  std::vector<int32_t> order;
  order.swap(room->createdIds);
  for (int32_t id : order) {
    CInstance* instance = InstanceIdMap_Find(id);
    if (instance == nullptr) continue;
    if (instance->HasFlag(INSTANCE_CARRIED_OVER)) {
      instance->instanceFlags &= ~INSTANCE_CARRIED_OVER;
      continue;
    }
    if (instance->HasFlag(INSTANCE_DEAD)) continue;
    PerformEventForInstance(instance, instance, EVENT_PRECREATE, 0);
    RunCode(instance->preCreationCode, instance);
    PerformEventForInstance(instance, instance, EVENT_CREATE, 0);
    RunCode(instance->creationCode, instance);
    instance->instanceFlags |= INSTANCE_CREATED;
  }
}

void RunRoomCreationCode(CRoomClass* room) {
  const EventDispatchState saved = g_EventState;
  g_EventState.type = -1;
  g_EventState.number = -2;
  g_EventState.object = -1;
  if (g_GameFile.objectModel) {
    CInstance* global = Variable_ObjectInstance(Variable_Global_Instance());
    RunCode(room->creationCode, global);
  } else {
    auto* temporary = new CInstance(0, 0, 0, 0, false);
    RunCode(room->creationCode, temporary);
    delete temporary;
  }
  if (Headless()) {
    Game_PublishExitCode();
    ExitProcess(g_RunnerState.exitCode);
  }
  g_EventState.type = saved.type;
  g_EventState.number = saved.number;
  g_EventState.object = saved.object;
}

void ResumePersistentRoom(CRoomClass* room) {
  for (CInstance* instance = room->active.first; instance != nullptr; instance = instance->next) {
    if (instance->object != nullptr) instance->object->AddInstance(instance);
    InstanceIdMap_Insert(instance->id, instance);
    instance->instanceFlags &= ~INSTANCE_IN_COLLISION_TREE;
    CollisionTree_Insert(instance);
  }
  for (CInstance* instance = room->deactivated.first; instance != nullptr; instance = instance->next) {
    instance->instanceFlags &= ~INSTANCE_IN_COLLISION_TREE;
  }
  CollisionTree_Rebuild(false);
}

// A persistent room keeps its instances while the game is elsewhere, out of every lookup.
void ParkPersistentRoom(CRoomClass* room) {
  for (CInstance* instance = room->active.first; instance != nullptr; instance = instance->next) {
    if (instance->HasFlag(INSTANCE_DEAD | INSTANCE_DEACTIVATED | INSTANCE_PERSISTENT)) continue;
    if (instance->object != nullptr) instance->object->RemoveInstance(instance);
    const int32_t layer = instance->layer;
    RoomLayers_RemoveInstance(room, instance);
    instance->layer = layer;
    InstanceIdMap_Remove(instance->id);
  }
  RoomLayers_TearDownRoom(room);
  CollisionTree_Reset();
}

// Game clock and rooms' collision-tree seams.
bool TreeEnabled() { return Instance_Seams().collisionTreeOn != nullptr && Instance_Seams().collisionTreeOn(); }
void TreeRebuild(bool holdAll) {
  CollisionTree_Rebuild(false);
  if (holdAll) CollisionTreeHoldsAll = true;
}
void TreeClearHoldAll() { CollisionTreeHoldsAll = false; }
double ClockSpeed() {
  const double speed = g_GameClock.GetSpeed();
  return speed > 0 ? speed : 30.0;
}

}  // namespace

RunRoomSeams& RunRoom_Seams() { return g_Seams; }

void RunRoom_Reset() {
  PersistentCopies_Free();
  g_RoomStarted = false;
}

void RunRoom_FreeAll() {
  PersistentCopies_Free();
  Room_ShutDown();
  g_RoomStarted = false;
}

bool Room_Started() { return g_RoomStarted; }

int32_t PersistentCopies_Count() { return static_cast<int32_t>(g_Carry.copies.size()); }

void PersistentCopies_Free() {
  for (CInstance* copy : g_Carry.copies) delete copy;
  g_Carry.copies.clear();
  g_Carry.layerNames.clear();
  g_Carry.hasLayerName.clear();
}

void Game_PublishExitCode() {
  if (GameExitCode != 0) g_RunnerState.exitCode = GameExitCode;
}

void Run_Start() {
  if (!g_RunnerState.running) {
    g_RunnerState.running = true;
    Game_Start();
  }
  g_RunnerState.running = true;
  g_RunnerGlobals.debuggerPaused = false;
  MainLoop_Enter();
  if (g_Seams.debuggerWaits != nullptr && g_Seams.debuggerWaits()) {
    g_RunnerGlobals.debuggerPaused = true;
    MainConsole->Output("...Waiting for debugger to connect...\n");
  }
}

void Game_Start() {
  if (Room_SecondGeneration()) g_GameClock.SetSpeed(g_GameFile.header.gameSpeed);
  if (g_Seams.applyStartOptions != nullptr) g_Seams.applyStartOptions();
  Random_SetSeed(0);
  Object_BuildEventLists();
  g_RunnerGlobals.score = 0;
  g_RunnerGlobals.lives = -1;
  g_RunnerGlobals.cursorSprite = -1;
  g_RunnerGlobals.stepCounter = 0;
  RoomStepCount = 0;
  g_RunnerGlobals.transitionKind = 0;
  TransitionKind = 0;
  if (g_Seams.extensionsInit != nullptr && !g_Seams.extensionsInit()) return;

  const int32_t count = Room_Count();
  for (int32_t i = 0; i < count; ++i) {
    CRoomClass* running = Room_GetRunning(i);
    if (running != nullptr && running != CurrentRoom) DeleteRunningRoom(running);
    Room_SetRunning(i, nullptr);
  }
  PersistentCopies_Free();
  g_Carry.Reset();

  if (g_Seams.debuggerWaits == nullptr || !g_Seams.debuggerWaits()) {
    const int32_t first = Room_First();
    NewRoomRequest = first;
    if (first >= 0 && Room_Get(first) != nullptr) {
      Room_Start(first, true);
      if (NewRoomRequest >= 0 && Room_Get(NewRoomRequest) != nullptr) {
        const int32_t next = NewRoomRequest;
        NoteSwitch(first, next);
        Room_End(false);
        Room_Start(next, false);
      }
    } else if (Headless()) {
      // Without a room nothing could ever end a headless game: end it after the first frame.
      NewRoomRequest = ROOM_REQUEST_END_GAME;
    } else {
      NewRoomRequest = ROOM_REQUEST_NONE;
    }
  }
  if (g_Seams.memoryTotals != nullptr) g_Seams.memoryTotals();
}

void Room_Switch(int32_t index) {
  NoteSwitch(CurrentRoomIndex, index);
  Room_End(false);
  Room_Start(index, false);
}

void Room_End(bool gameEnd) {
  CRoomClass* room = CurrentRoom;
  if (room == nullptr) return;
  if (g_Seams.camerasRoomEnd != nullptr) g_Seams.camerasRoomEnd(room);

  RemoveDead(room);
  const int32_t request = NewRoomRequest;
  NewRoomRequest = ROOM_REQUEST_NONE;
  PerformEventForAll(EVENT_OTHER, 5);
  RemoveDead(room);
  if (gameEnd) {
    room->CleanUpPersistentInstances();
    PerformEventForAll(EVENT_OTHER, 3);
    RemoveDead(room);
  }
  NewRoomRequest = request;

  if (g_Seams.particlesRoomEnd != nullptr) g_Seams.particlesRoomEnd();
  if (g_Seams.inputRoomEnd != nullptr) g_Seams.inputRoomEnd();

  CarryPersistentInstances(room);
  RemoveDead(room);

  if (room->persistent) {
    ParkPersistentRoom(room);
  } else {
    RoomLayers_TearDownRoom(room);
    if (Room_GetRunning(CurrentRoomIndex) == room) Room_SetRunning(CurrentRoomIndex, nullptr);
    DeleteRunningRoom(room);
    Room_SetCurrent(CurrentRoomIndex, nullptr);
  }
  Collision_ResetPhaseState();
  InstanceActivationList.Clear();
  g_RoomStarted = false;
}

void Room_Start(int32_t index, bool gameStart) {
  NewRoomRequest = ROOM_REQUEST_NONE;
  if (gameStart) {
    if (g_Seams.clearInput != nullptr) {
      g_Seams.clearInput();
    } else {
      IO_Clear();
    }
  }
  if (g_Seams.clearEffectParticles != nullptr) g_Seams.clearEffectParticles();

  CRoomClass* room = Room_GetRunning(index);
  const bool resumed = room != nullptr;
  if (resumed) {
    Room_SetCurrent(index, room);
    ResumePersistentRoom(room);
  } else {
    room = new CRoomClass();
    Room_SetRunning(index, room);
    Room_SetCurrent(index, room);
    if (CRoomClass* definition = Room_Get(index)) room->CopyFrom(definition, false, true);
  }
  if (room->speed <= 0) room->speed = 1;

  if (CollisionTree == nullptr) CollisionTree_Rebuild(false);
  if (Room_SecondGeneration() && g_Seams.cameraPrepareRoom != nullptr) g_Seams.cameraPrepareRoom(room);
  RoomLayers_BuildRoom(room);
  if (g_Seams.particlesRoomStart != nullptr) g_Seams.particlesRoomStart();
  if (g_Seams.drawingRoomStart != nullptr) g_Seams.drawingRoomStart();

  BringCarriedInstances(room);
  if (!resumed) RunCreationOrder(room);

  RemoveDead(room);
  if (gameStart) {
    PerformEventForAll(EVENT_OTHER, 2);
    RemoveDead(room);
  }
  if (!resumed && room->creationCode != nullptr) RunRoomCreationCode(room);
  PerformEventForAll(EVENT_OTHER, 4);
  RemoveDead(room);
  g_RoomStarted = true;
}

void Game_Finish() {
  Room_End(true);
  const int32_t count = Room_Count();
  for (int32_t i = 0; i < count; ++i) {
    CRoomClass* running = Room_GetRunning(i);
    Room_SetRunning(i, nullptr);
    DeleteRunningRoom(running);
  }
  Room_SetCurrent(-1, nullptr);
  if (g_Seams.extensionsFinal != nullptr && !g_Seams.extensionsFinal()) return;
  if (g_Seams.restoreDefaults != nullptr) g_Seams.restoreDefaults();
  CollisionTree_Reset();
  if (g_Seams.collectAll != nullptr) g_Seams.collectAll();
}

void Game_LoadPending() {
  NewRoomRequest = ROOM_REQUEST_NONE;
  if (g_Seams.clearInput != nullptr) {
    g_Seams.clearInput();
  } else {
    IO_Clear();
  }
  if (g_Seams.loadSavedGame != nullptr) g_Seams.loadSavedGame();
}

void UpdateActiveLists() {
  CRoomClass* room = CurrentRoom;
  if (InstanceActivationList.count > 0 && room != nullptr) room->ApplyActivation();
  InstanceActivationList.Clear();
  for (int32_t i = 0; i < InstanceReRegistrationList.count; ++i) InstanceReRegistrationList.items[i]->ReRegister();
  InstanceReRegistrationList.Clear();
  if (room != nullptr) {
    const bool second = Room_SecondGeneration();
    for (int32_t i = 0; i < InstanceDepthChangeList.count; ++i) {
      CInstance* instance = InstanceDepthChangeList.items[i];
      if (second) {
        RoomLayers_ApplyDepthChange(room, instance);
      } else if (!instance->HasFlag(INSTANCE_DEACTIVATED)) {
        room->active.Unlink(instance);
        room->active.InsertByDepth(instance);
      }
    }
  }
  InstanceDepthChangeList.Clear();
  if (g_Seams.moveParticleSystems != nullptr) g_Seams.moveParticleSystems();
}

void PendingLists_RemoveInstance(CInstance* instance) {
  InstanceActivationList.Remove(instance);
  InstanceDepthChangeList.Remove(instance);
  InstanceReRegistrationList.Remove(instance);
}

void RunRoom_Install() {
  RoomSeams& rooms = Room_Seams();
  rooms.collisionTreeEnabled = TreeEnabled;
  rooms.collisionTreeInsert = CollisionTree_Insert;
  rooms.collisionTreeDelete = CollisionTree_Delete;
  rooms.collisionTreeRebuild = TreeRebuild;
  rooms.collisionTreeClearHoldAll = TreeClearHoldAll;
  if (LayerUpdate_Seams().gameSpeed == nullptr) LayerUpdate_Seams().gameSpeed = ClockSpeed;
}
