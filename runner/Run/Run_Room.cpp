#include "runner/Run/Run_Room.h"

#include <string>
#include <utility>
#include <vector>

#include "runner/Base/Random.h"
#include "runner/Code/CCode.h"
#include "runner/Code/Console.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/GC.h"
#include "runner/Code/RValue.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Extension/Extension.h"
#include "runner/Graphics/Camera.h"
#include "runner/Networking/Networking.h"
#include "runner/IO/IO_Input.h"
#include "runner/IO/IO_VirtualButtons.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Particle/Particle.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Code/ProfilerScope.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/CollisionPhase.h"
#include "runner/Room/CollisionTree.h"
#include "runner/Room/LayerScripts.h"
#include "runner/Room/RoomInstances.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Room/RoomRenderSize.h"
#include "runner/Run/RunSeams.h"
#include "runner/Run/Run_Instance.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"

namespace {

bool g_RoomStarted = false;

// The extension init or final functions run with a temporary instance, not in any list, as self
// and other.
bool RunExtensionHooks(bool initialising) {
  auto* temporary = new CInstance(0, 0, 0, 0, false);
  const bool ok = initialising ? Extension_Initialise(temporary) : Extension_Finalise(temporary);
  Instance_Delete(temporary);
  return ok;
}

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

void RemoveDead(CRoomClass* room) {
  if (room != nullptr) room->RemoveDeadInstances();
}

// Room End and Game End reach every instance of the room being left: a room change one of them
// asks for is dropped at once (the request that ends the room stands), so it holds none of the
// others back; so is one left by the persistent instances' Clean Up at the game's end. The walk
// is the one of PerformEventForAll.
void PerformEndEvent(CRoomClass* room, int32_t subtype) {
  NewRoomRequest = ROOM_REQUEST_NONE;
  for (CInstance* instance = room->active.first; instance != nullptr;) {
    CInstance* following = instance->next;
    if (instance->Alive()) {
      PerformEventForInstance(instance, instance, EVENT_OTHER, subtype);
      NewRoomRequest = ROOM_REQUEST_NONE;
    }
    instance = following;
  }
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
  if (GameFile_TellsDebugger()) {
    const std::string text = std::string("Room switch from ") + Room_GetName(from) + " to " + Room_GetName(to);
    Run_Seams().debugNoteRoomSwitch(text.c_str());
  }
}

// The layer of a carried instance in the room being entered: found by name, else a new one at
// the instance's depth.
CLayer* LayerForCarried(CRoomClass* room, CInstance* copy, size_t i) {
  if (!Room_SecondGeneration()) return nullptr;
  const char* name = g_Carry.hasLayerName[i] ? g_Carry.layerNames[i].c_str() : nullptr;
  CLayer* layer = name != nullptr ? RoomLayers_FindLayerByName(room, name) : nullptr;
  // The whole depth as placing an instance takes it: saturated, and 0 for no number.
  if (layer == nullptr) layer = RoomLayers_CreateLayer(room, Real_TruncateSaturating<int32_t>(copy->depth), name);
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
      // Left deactivated in this persistent room: the carried instance it becomes is active.
      const bool parkedDeactivated = existing->HasFlag(INSTANCE_DEACTIVATED);
      const float placedDepth = existing->depth;
      if (Room_SecondGeneration()) {
        existing->depth = copy->depth;
        RoomLayers_RemoveInstance(room, existing);
      }
      // Its tree entry is at the box it had before taking the carried position: left there, it
      // would outlive the instance.
      CollisionTree_Remove(existing);
      existing->CopyFrom(copy, true);
      existing->RebuildPhysicsBody(room);
      existing->instanceFlags |= INSTANCE_CARRIED_OVER;
      existing->instanceFlags &= ~INSTANCE_ON_LAYER;
      PlaceOnLayer(room, layer, existing);
      // It comes with the depth it had in the last room (or its layer's here), and one left
      // deactivated here is active again: its place in the room's active list is found by depth.
      if (parkedDeactivated || !(existing->depth == placedDepth)) {
        room->UnlinkInstance(existing);
        room->active.InsertByDepth(existing);
        ActiveListStale = true;
        if (parkedDeactivated) DeactivatedListStale = true;
      }
      existing->instanceFlags &= ~INSTANCE_IN_COLLISION_TREE;
      CollisionTree_Insert(existing);
    } else {
      auto* instance = new CInstance(copy->x, copy->y, copy->id, copy->object_index, false);
      instance->CopyFrom(copy, true);
      instance->RebuildPhysicsBody(room);
      InstanceIdMap_Insert(instance->id, instance);
      instance->instanceFlags &= ~INSTANCE_ON_LAYER;
      PlaceOnLayer(room, layer, instance);
      // Sorted in once its layer here has given it its depth.
      room->active.InsertByDepth(instance);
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
    // An earlier instance's Create may have asked for another room.
    PerformEvent_NoteCreateGate(instance);
    PerformEventForInstance(instance, instance, EVENT_PRECREATE, 0);
    RunCode(instance->preCreationCode, instance);
    PerformEventForInstance(instance, instance, EVENT_CREATE, 0);
    RunCode(instance->creationCode, instance);
    instance->instanceFlags |= INSTANCE_CREATED;
  }
}

void RunRoomCreationCode(CRoomClass* room) {
  const EventDispatchState saved = g_EventState;
  // Type -2 is what the error report names room creation code by.
  g_EventState.type = -2;
  g_EventState.number = -1;
  g_EventState.object = -1;
  if (g_GameFile.objectModel) {
    CInstance* global = Variable_ObjectInstance(Variable_Global_Instance());
    RunCode(room->creationCode, global);
  } else {
    auto* temporary = new CInstance(0, 0, 0, 0, false);
    RunCode(room->creationCode, temporary);
    delete temporary;
  }
  if (g_CommandLine.headless) {
    // The process ends in the middle of a room start.
    Game_PublishExitCode();
    Run_Seams().processExit(g_RunnerState.exitCode);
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
    if (InstanceIdMap_Find(instance->id) == nullptr) InstanceIdMap_Insert(instance->id, instance);
    instance->instanceFlags &= ~INSTANCE_IN_COLLISION_TREE;
  }
  CollisionTree_Rebuild(false);
  // Its layers keep their scripts: the instance those run as comes back with them, as it does
  // with a room copied from its definition. Without it, the draw events would take the shortcut
  // for rooms whose layers have no scripts.
  if (room->layers != nullptr) {
    for (const CLayer* l = room->layers->first; l != nullptr; l = l->next) {
      if (l->HasScripts()) {
        LayerScript_Instance();
        break;
      }
    }
  }
}

// A persistent room keeps its instances while the game is elsewhere, out of every lookup. Their
// elements stay where they are on the room's layers: the teardown only lets go of the instances,
// and the next visit attaches them again, so the layers come back with the same elements, ids and
// order (taken off and placed again, a layer's instances would come back reversed, and an
// automatic layer under a new id).
void ParkPersistentRoom(CRoomClass* room) {
  std::vector<std::pair<CInstance*, int32_t>> layerIds;
  for (CInstance* instance = room->active.first; instance != nullptr; instance = instance->next) {
    if (instance->HasFlag(INSTANCE_DEAD | INSTANCE_DEACTIVATED | INSTANCE_PERSISTENT)) continue;
    if (instance->object != nullptr) instance->object->RemoveInstance(instance);
    layerIds.emplace_back(instance, instance->layer);
    InstanceIdMap_Remove(instance->id);
  }
  // Deactivated ones too: reached by id from another room, an activation would land in lists
  // that are not the running room's.
  for (CInstance* instance = room->deactivated.first; instance != nullptr; instance = instance->next) {
    if (InstanceIdMap_Find(instance->id) == instance) InstanceIdMap_Remove(instance->id);
  }
  RoomLayers_TearDownRoom(room);
  // A save made while the room is parked writes each instance's layer id.
  for (const auto& [instance, layer] : layerIds) instance->layer = layer;
  CollisionTree_Reset();
}

}  // namespace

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
  if (GameExitCode != 0) {
    g_RunnerState.exitCode = GameExitCode;
  } else if (g_ErrorState.endingByError) {
    // A game stopped by a fatal error report did not end well, whichever report stopped it.
    g_RunnerState.exitCode = 1;
  }
}

void Run_Start() {
  if (!g_RunnerState.running) {
    g_RunnerState.running = true;
    Game_Start();
  }
  g_RunnerState.running = true;
  g_RunnerGlobals.debuggerPaused = false;
  Run_Seams().mainLoopEnter();
  if (Run_Seams().debuggerWaits()) {
    g_RunnerGlobals.debuggerPaused = true;
    MainConsole->Output("...Waiting for debugger to connect...\n");
  }
}

void Game_Start() {
  if (Room_SecondGeneration()) {
    Run_Seams().applyStartDrawColour();
    Run_Seams().setGameSpeed(g_GameFile.header.gameSpeed);
  }
  Random_SetSeed(0);
  Object_BuildEventLists();
  g_RunnerGlobals.score = 0;
  g_RunnerGlobals.lives = -1;
  g_RunnerGlobals.cursorSprite = -1;
  g_RunnerGlobals.stepCounter = 0;
  RoomStepCount = 0;
  g_RunnerGlobals.transitionKind = 0;
  TransitionKind = 0;
  if (!RunExtensionHooks(true)) return;
  Run_Seams().applyStartOptions();

  const int32_t count = Room_Count();
  for (int32_t i = 0; i < count; ++i) {
    CRoomClass* running = Room_GetRunning(i);
    if (running != nullptr && running != CurrentRoom) DeleteRunningRoom(running);
    Room_SetRunning(i, nullptr);
  }
  PersistentCopies_Free();
  g_Carry.Reset();

  if (!Run_Seams().debuggerWaits()) {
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
    } else if (g_CommandLine.headless) {
      // Without a room nothing could ever end a headless game: end it after the first frame.
      NewRoomRequest = ROOM_REQUEST_END_GAME;
    } else {
      NewRoomRequest = ROOM_REQUEST_NONE;
    }
  }
  MemoryManager_DumpTotal();
}

void Room_Switch(int32_t index) {
  NoteSwitch(CurrentRoomIndex, index);
  Room_End(false);
  Room_Start(index, false);
}

void Room_End(bool gameEnd) {
  CRoomClass* room = CurrentRoom;
  if (room == nullptr) return;
  Camera_RoomEnd(room);

  RemoveDead(room);
  const int32_t request = NewRoomRequest;
  NewRoomRequest = ROOM_REQUEST_NONE;
  PerformEndEvent(room, 5);
  RemoveDead(room);
  if (gameEnd) {
    room->CleanUpPersistentInstances();
    PerformEndEvent(room, 3);
    RemoveDead(room);
  }
  NewRoomRequest = request;

  ParticleSystem_RoomEnd();
  IO_ClearVirtualButtons();

  // What the Room End events changed belongs to this room's lists; left pending, it would be
  // made in the next room's.
  Instance_UpdateActiveLists(room);
  CarryPersistentInstances(room);
  RemoveDead(room);

  if (room->persistent) {
    ParkPersistentRoom(room);
  } else {
    RoomLayers_TearDownRoom(room);
    // The slot is emptied only after the Clean Up events of the clear: one that saves the game
    // must find the room it runs in among the running rooms, or the save names an empty slot.
    room->Clear();
    if (Room_GetRunning(CurrentRoomIndex) == room) Room_SetRunning(CurrentRoomIndex, nullptr);
    delete room;
    Room_SetCurrent(CurrentRoomIndex, nullptr);
  }
  Collision_ResetPhaseState();
  InstanceActivationList.Clear();
  g_RoomStarted = false;
}

void Room_Start(int32_t index, bool gameStart) {
  NewRoomRequest = ROOM_REQUEST_NONE;
  if (gameStart) IO_Clear();
  Particle_ClearEffects();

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
  if (Room_SecondGeneration()) Camera_PrepareRoom(room);
  RoomLayers_BuildRoom(room);
  ParticleSystem_RoomStart();
  Room_SetRenderSizeFromViews(room);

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
  // The frame loop passed the exit code on when the game ended; a game_end with a code in Room
  // End, Clean Up or Game End comes after that.
  Game_PublishExitCode();
  if (!RunExtensionHooks(false)) return;
  Network_ShutdownAll();
  Run_Seams().restoreDefaults();
  CollisionTree_Reset();
  GC_CollectAll();
}

void Game_LoadPending() {
  NewRoomRequest = ROOM_REQUEST_NONE;
  IO_Clear();
  Run_Seams().loadSavedGame();
}

void UpdateActiveLists() {
  const ProfilerScope profiled(kPhase_UpdateActiveLists);
  Instance_UpdateActiveLists(CurrentRoom);
  Particle_MoveSystems();
}

void PendingLists_Clear() {
  InstanceActivationList.Clear();
  InstanceDepthChangeList.Clear();
}

void PendingLists_RemoveInstance(CInstance* instance) {
  InstanceActivationList.Remove(instance);
  InstanceDepthChangeList.Remove(instance);
  InstanceReRegistrationList.Remove(instance);
}
