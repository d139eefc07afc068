// The particle system table and each system's place on the room layers of layer-based games:
// its particle-system element follows depth changes, layer changes and room changes.
#include <algorithm>
#include <string>
#include <cstddef>
#include <vector>

#include "runner/Particle/Particle.h"
#include "runner/Particle/ParticleInternal.h"
#include "runner/Particle/ParticleRecords.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Support/GameFile.h"

int32_t g_ParticleEmitterLiveCount = 0;

namespace {

std::vector<ParticleSystem*> g_Systems;
// Systems whose depth changed since the last active-list update, without duplicates.
std::vector<int32_t> g_PendingDepth;
// Per system slot, the name of the layer it left at the last room end ("" none).
std::vector<std::string> g_SavedLayerNames;
std::vector<bool> g_HasSavedLayerName;

bool LayerBased() { return g_GameFile.secondGeneration; }

// The system's element in the current room, removed; the id becomes -1.
void DetachElement(ParticleSystem* s) {
  if (s->layerElement == -1) return;
  if (CurrentRoom != nullptr) RoomLayers_DestroyElement(CurrentRoom, s->layerElement, true);
  s->layerElement = -1;
}

// A new element for the system, added at its depth in the current room (a layer is made when
// none fits). False without a current room.
bool AttachAtDepth(int32_t index, ParticleSystem* s) {
  if (CurrentRoom == nullptr) return false;
  CLayerParticleElement* e = RoomLayers_NewParticleElement();
  e->systemId = index;
  const int32_t id = RoomLayers_AddElementAtDepth(CurrentRoom, Particle_Truncate(s->depth), e, true, true);
  s->layerElement = id;
  return id != -1;
}

// A new element for the system on the given layer of the current room.
bool AttachToLayer(int32_t index, ParticleSystem* s, CLayer* layer) {
  if (CurrentRoom == nullptr || layer == nullptr) return false;
  CLayerParticleElement* e = RoomLayers_NewParticleElement();
  e->systemId = index;
  const int32_t id = RoomLayers_AddElement(CurrentRoom, layer, e, true);
  if (id == -1) return false;
  s->layerElement = id;
  return true;
}

void ResetFields(ParticleSystem* s) {
  s->oldToNew = 1;
  s->depth = 0;
  s->x = s->y = 0;
  s->automaticUpdate = s->automaticDraw = 1;
}

}  // namespace

ParticleSystem* ParticleSystem_Get(int32_t system) {
  if (system < 0 || system >= static_cast<int32_t>(g_Systems.size())) return nullptr;
  return g_Systems[static_cast<size_t>(system)];
}

int32_t ParticleSystem_SlotCount() { return static_cast<int32_t>(g_Systems.size()); }
bool ParticleSystem_Exists(int32_t system) { return ParticleSystem_Get(system) != nullptr; }
int32_t ParticleEmitter_LiveCount() { return g_ParticleEmitterLiveCount; }

int32_t ParticleSystem_Count() {
  int32_t n = 0;
  for (const ParticleSystem* s : g_Systems) n += s != nullptr ? 1 : 0;
  return n;
}

int32_t ParticleSystem_Create(int32_t layerId, bool persistent) {
  CLayer* layer = nullptr;
  CLayer* named = nullptr;
  if (LayerBased() && layerId != -1) {
    CRoomClass* target = RoomLayers_GetTargetRoom();
    if (target == nullptr) return -1;
    named = RoomLayers_FindLayerById(target, layerId);
    if (named == nullptr) return -1;
    // A layer of another room than the running one: the element starts at depth 0 here, but the
    // system still takes the layer's depth, where the next room start attaches it.
    if (target == CurrentRoom) layer = named;
  }
  size_t slot = 0;
  while (slot < g_Systems.size() && g_Systems[slot] != nullptr) ++slot;
  auto* s = new ParticleSystem{};
  s->layerElement = -1;
  ResetFields(s);
  const auto index = static_cast<int32_t>(slot);
  if (LayerBased()) {
    bool added = true;
    if (layer != nullptr) {
      added = AttachToLayer(index, s, layer);
    } else if (CurrentRoom != nullptr) {
      const float depth = s->depth;
      s->depth = 0;
      added = AttachAtDepth(index, s);
      s->depth = depth;
    }
    if (!added) {
      delete s;
      return -1;
    }
    s->destroyAtRoomEnd = persistent ? 0 : 1;
    if (named != nullptr) s->depth = static_cast<float>(named->depth);
  }
  if (slot == g_Systems.size()) g_Systems.push_back(nullptr);
  g_Systems[slot] = s;
  return index;
}

void ParticleSystem_Clear(int32_t system) {
  ParticleSystem* s = ParticleSystem_Get(system);
  if (s == nullptr) return;
  Particle_FreeParticles(s);
  ParticleEmitter_FreeAll(s);
  ResetFields(s);
  if (LayerBased()) {
    DetachElement(s);
    s->destroyAtRoomEnd = 0;
  }
}

void ParticleSystem_Destroy(int32_t system) {
  ParticleSystem* s = ParticleSystem_Get(system);
  if (s == nullptr) return;
  ParticleSystem_Clear(system);
  delete s;
  const auto slot = static_cast<size_t>(system);
  g_Systems[slot] = nullptr;
  // A depth change still pending and a layer name kept from the last room end are this system's:
  // a later system in the slot must not move, nor start the next room on that layer.
  std::erase(g_PendingDepth, system);
  if (slot < g_HasSavedLayerName.size()) g_HasSavedLayerName[slot] = false;
  Effect_ForgetSystem(system);
}

void ParticleSystem_DestroyAll() {
  for (int32_t i = 0; i < static_cast<int32_t>(g_Systems.size()); ++i) ParticleSystem_Destroy(i);
  g_Systems.clear();
  g_Systems.shrink_to_fit();
  g_PendingDepth.clear();
  g_SavedLayerNames.clear();
  g_HasSavedLayerName.clear();
}

void ParticleSystem_SetDepth(int32_t system, float depth) {
  ParticleSystem* s = ParticleSystem_Get(system);
  if (s == nullptr) return;
  s->depth = depth;
  if (std::find(g_PendingDepth.begin(), g_PendingDepth.end(), system) == g_PendingDepth.end())
    g_PendingDepth.push_back(system);
}

void ParticleSystem_ApplyDepthChange(int32_t system) {
  ParticleSystem* s = ParticleSystem_Get(system);
  if (s == nullptr || !LayerBased()) return;
  DetachElement(s);
  AttachAtDepth(system, s);
}

void Particle_MoveSystems() {
  // Applying may not add to the list, but take a copy so it cannot change under the loop.
  std::vector<int32_t> pending;
  pending.swap(g_PendingDepth);
  for (int32_t system : pending) ParticleSystem_ApplyDepthChange(system);
}

void ParticleSystem_SetLayer(int32_t system, int32_t layerId) {
  ParticleSystem* s = ParticleSystem_Get(system);
  if (s == nullptr || !LayerBased()) return;
  CRoomClass* target = RoomLayers_GetTargetRoom();
  // The old element leaves the room; the id is kept until a new element replaces it. An automatic
  // layer it leaves empty goes too, unless that is the layer the system moves to.
  if (s->layerElement != -1 && CurrentRoom != nullptr) {
    CLayer* holder = nullptr;
    RoomLayers_FindElement(CurrentRoom, s->layerElement, &holder);
    const bool movesToHolder = holder != nullptr && target == CurrentRoom && holder->id == layerId;
    RoomLayers_DestroyElement(CurrentRoom, s->layerElement, !movesToHolder);
  }
  if (target == nullptr || target != CurrentRoom) return;
  CLayer* layer = RoomLayers_FindLayerById(target, layerId);
  const int32_t before = s->layerElement;
  if (layer != nullptr && AttachToLayer(system, s, layer)) {
    s->depth = static_cast<float>(layer->depth);
    return;
  }
  s->layerElement = before;
  if (s->layerElement == -1) AttachAtDepth(system, s);
}

int32_t ParticleSystem_GetLayer(int32_t system) {
  ParticleSystem* s = ParticleSystem_Get(system);
  if (s == nullptr || s->layerElement == -1 || CurrentRoom == nullptr) return -1;
  CLayer* layer = nullptr;
  if (RoomLayers_FindElement(CurrentRoom, s->layerElement, &layer) == nullptr || layer == nullptr) return -1;
  return layer->id;
}

void ParticleSystem_SetPosition(int32_t system, float x, float y) {
  if (ParticleSystem* s = ParticleSystem_Get(system)) {
    s->x = x;
    s->y = y;
  }
}

void ParticleSystem_SetDrawOrder(int32_t system, bool oldToNew) {
  if (ParticleSystem* s = ParticleSystem_Get(system)) s->oldToNew = oldToNew ? 1 : 0;
}

void ParticleSystem_SetAutomaticUpdate(int32_t system, bool on) {
  if (ParticleSystem* s = ParticleSystem_Get(system)) s->automaticUpdate = on ? 1 : 0;
}

void ParticleSystem_SetAutomaticDraw(int32_t system, bool on) {
  if (ParticleSystem* s = ParticleSystem_Get(system)) s->automaticDraw = on ? 1 : 0;
}

void ParticleSystem_RoomEnd() {
  if (!LayerBased()) return;
  g_SavedLayerNames.assign(g_Systems.size(), std::string());
  g_HasSavedLayerName.assign(g_Systems.size(), false);
  for (size_t i = 0; i < g_Systems.size(); ++i) {
    ParticleSystem* s = g_Systems[i];
    if (s == nullptr) continue;
    CLayer* layer = nullptr;
    if (s->layerElement != -1 && CurrentRoom != nullptr) {
      if (RoomLayers_FindElement(CurrentRoom, s->layerElement, &layer) != nullptr && layer != nullptr) {
        // Only a layer that came with the room and has a name can be found again in the next one.
        if (layer->id <= LayerHighestLoadedId && layer->name != nullptr && layer->name[0] != '\0') {
          g_SavedLayerNames[i] = layer->name;
          g_HasSavedLayerName[i] = true;
        }
      }
      RoomLayers_DestroyElement(CurrentRoom, s->layerElement, true);
    }
    s->layerElement = -1;
    if (s->destroyAtRoomEnd) ParticleSystem_Destroy(static_cast<int32_t>(i));
  }
}

void ParticleSystem_RoomStart() {
  if (!LayerBased()) return;
  for (size_t i = 0; i < g_Systems.size(); ++i) {
    ParticleSystem* s = g_Systems[i];
    if (s == nullptr) continue;
    // Made after the last room's end hook, while that room was torn down (a Clean Up event): its
    // element went with that room.
    if (s->layerElement != -1 && RoomLayers_FindElement(CurrentRoom, s->layerElement, nullptr) == nullptr)
      s->layerElement = -1;
    if (s->layerElement != -1) continue;
    const auto index = static_cast<int32_t>(i);
    bool attached = false;
    if (i < g_HasSavedLayerName.size() && g_HasSavedLayerName[i] && CurrentRoom != nullptr) {
      const char* name = g_SavedLayerNames[i].c_str();
      CLayer* layer = RoomLayers_FindLayerByName(CurrentRoom, name);
      if (layer == nullptr) layer = RoomLayers_CreateLayer(CurrentRoom, Particle_Truncate(s->depth), name);
      attached = AttachToLayer(index, s, layer);
    }
    if (!attached) AttachAtDepth(index, s);
  }
  g_SavedLayerNames.clear();
  g_HasSavedLayerName.clear();
}
