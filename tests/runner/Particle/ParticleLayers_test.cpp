// Particle systems of layer-based games: each system's particle-system element follows creation,
// clearing, depth and layer changes and room changes; random scripts against a model of it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <strings.h>
#include <vector>

#include "runner/Base/Random.h"
#include "runner/Particle/Particle.h"
#include "runner/Particle/ParticleRecords.h"
#include "tests/runner/Room/LayerTestSupport.h"

namespace particle_layers_test {

class ParticleLayersTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    Particle_InitModule();
    Room_SetCurrent(0, room_);
  }
  void TearDown() override {
    Particle_InitModule();
    LayerTargetRoomIndex = -1;
    Room_SetCurrent(-1, nullptr);
    Room_FreeAll();  // the rooms a test added to the room table
    LayerTest::TearDown();
  }

  // The systems whose elements lie on the layer, in element order.
  static std::vector<int32_t> SystemsOn(const CLayer* layer) {
    std::vector<int32_t> out;
    for (CLayerElementBase* e = layer->elements.first; e != nullptr; e = e->next)
      if (e->kind == eLayerElement_ParticleSystem) out.push_back(static_cast<CLayerParticleElement*>(e)->systemId);
    return out;
  }
  // A layer that came with the room.
  CLayer* LoadedLayer(CRoomClass* room, int32_t depth, const char* name) {
    CLayer* l = RoomLayers_CreateLayer(room, depth, name);
    LayerHighestLoadedId = l->id;
    return l;
  }
  CLayer* LayerOf(int32_t system) {
    return RoomLayers_FindLayerById(CurrentRoom, ParticleSystem_GetLayer(system));
  }
};

TEST_F(ParticleLayersTest, PlainSystemGoesOnALayerAtDepthZero) {
  const int32_t s = ParticleSystem_Create(-1, true);
  ASSERT_EQ(s, 0);
  CLayer* layer = LayerOf(s);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->depth, 0);
  EXPECT_EQ(SystemsOn(layer), std::vector<int32_t>{0});
  EXPECT_EQ(ParticleSystem_Get(s)->destroyAtRoomEnd, 0);
}

TEST_F(ParticleLayersTest, SystemOnAGivenLayerTakesItsDepth) {
  CLayer* fx = LoadedLayer(room_, 300, "Effects");
  const int32_t s = ParticleSystem_Create(fx->id, false);
  ASSERT_EQ(s, 0);
  EXPECT_EQ(ParticleSystem_GetLayer(s), fx->id);
  EXPECT_EQ(ParticleSystem_Get(s)->depth, 300.0f);
  EXPECT_EQ(ParticleSystem_Get(s)->destroyAtRoomEnd, 1);
  EXPECT_EQ(ParticleSystem_Create(fx->id + 100, true), -1);
  EXPECT_EQ(ParticleSystem_Count(), 1);
}

TEST_F(ParticleLayersTest, ClearTakesTheSystemOffItsLayerUntilADepthIsSet) {
  CLayer* fx = LoadedLayer(room_, 300, "Effects");
  const int32_t s = ParticleSystem_Create(fx->id, true);
  ParticleSystem_Clear(s);
  EXPECT_TRUE(SystemsOn(fx).empty());
  EXPECT_EQ(ParticleSystem_GetLayer(s), -1);
  ParticleSystem_SetDepth(s, 300);
  EXPECT_EQ(ParticleSystem_GetLayer(s), -1);  // moves at the next active-list update
  Particle_MoveSystems();
  // Back on a layer of its depth (an automatic one: room layers are not taken by depth).
  ASSERT_NE(LayerOf(s), nullptr);
  EXPECT_EQ(LayerOf(s)->depth, 300);
  EXPECT_TRUE(SystemsOn(fx).empty());
}

TEST_F(ParticleLayersTest, DepthChangeMovesToALayerOfThatDepth) {
  const int32_t s = ParticleSystem_Create(-1, true);
  ParticleSystem_SetDepth(s, 40.7f);
  ParticleSystem_SetDepth(s, 55.9f);
  Particle_MoveSystems();
  CLayer* layer = LayerOf(s);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->depth, 55);
  EXPECT_TRUE(layer->automatic);
  int elements = 0;
  for (CLayer* l : Layers(room_)) elements += static_cast<int>(SystemsOn(l).size());
  EXPECT_EQ(elements, 1);
}

TEST_F(ParticleLayersTest, MovingToALayer) {
  CLayer* fx = LoadedLayer(room_, -20, "Front");
  const int32_t s = ParticleSystem_Create(-1, true);
  ParticleSystem_SetLayer(s, fx->id);
  EXPECT_EQ(ParticleSystem_GetLayer(s), fx->id);
  EXPECT_EQ(ParticleSystem_Get(s)->depth, -20.0f);
  // A layer that does not exist: off every layer, keeping its old element id.
  ParticleSystem_SetLayer(s, 9999);
  EXPECT_TRUE(SystemsOn(fx).empty());
  EXPECT_EQ(ParticleSystem_GetLayer(s), -1);
}

// Moved to the automatic layer it stands on alone (part_system_layer with its own
// part_system_get_layer), a system stays there: taking its old element off first destroyed that
// emptied layer, so the move found no layer and left the system on none, undrawn.
TEST_F(ParticleLayersTest, MovingToTheAutomaticLayerItStandsOnAloneKeepsIt) {
  const int32_t s = ParticleSystem_Create(-1, true);
  CLayer* own = LayerOf(s);
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(own->automatic);
  const int32_t ownId = own->id;
  const int32_t before = ParticleSystem_Get(s)->layerElement;
  ParticleSystem_SetLayer(s, ownId);
  EXPECT_EQ(ParticleSystem_GetLayer(s), ownId);
  EXPECT_NE(ParticleSystem_Get(s)->layerElement, before) << "a new element, as for any move";
  EXPECT_EQ(SystemsOn(own), std::vector<int32_t>{s});
  // Leaving it for another layer still takes the emptied automatic layer away.
  CLayer* fx = LoadedLayer(room_, 7, "Fx");
  ParticleSystem_SetLayer(s, fx->id);
  EXPECT_EQ(ParticleSystem_GetLayer(s), fx->id);
  EXPECT_EQ(RoomLayers_FindLayerById(room_, ownId), nullptr);
}

TEST_F(ParticleLayersTest, DestroyRemovesTheElement) {
  CLayer* fx = LoadedLayer(room_, 5, "Fx");
  const int32_t s = ParticleSystem_Create(fx->id, true);
  ParticleSystem_Destroy(s);
  EXPECT_TRUE(SystemsOn(fx).empty());
  EXPECT_FALSE(ParticleSystem_Exists(s));
}

// A depth change still pending when its system goes belongs to that system alone: a new system
// in the reused slot stays on the layer it was made on.
TEST_F(ParticleLayersTest, PendingDepthOfADestroyedSystemDoesNotMoveItsSuccessor) {
  CLayer* fx = LoadedLayer(room_, 300, "Effects");
  const int32_t gone = ParticleSystem_Create(-1, true);
  ParticleSystem_SetDepth(gone, 40);
  ParticleSystem_Destroy(gone);
  const int32_t s = ParticleSystem_Create(fx->id, true);
  ASSERT_EQ(s, gone);
  Particle_MoveSystems();
  EXPECT_EQ(ParticleSystem_GetLayer(s), fx->id);
  EXPECT_EQ(SystemsOn(fx), std::vector<int32_t>{s});
}

TEST_F(ParticleLayersTest, RoomChangeKeepsPersistentSystemsOnLayersOfTheSameName) {
  CLayer* fx = LoadedLayer(room_, 300, "Effects");
  CLayer* other = LoadedLayer(room_, 10, "Other");
  const int32_t kept = ParticleSystem_Create(fx->id, true);
  const int32_t gone = ParticleSystem_Create(other->id, false);
  const int32_t missing = ParticleSystem_Create(other->id, true);
  const int32_t plain = ParticleSystem_Create(-1, true);
  ParticleSystem_SetDepth(plain, -7);
  Particle_MoveSystems();
  const int32_t t = ParticleType_Create();
  ParticleSystem_CreateParticles(kept, 0, 0, t, 3);

  ParticleSystem_RoomEnd();
  EXPECT_FALSE(ParticleSystem_Exists(gone));
  EXPECT_EQ(ParticleSystem_Get(kept)->layerElement, -1);

  CRoomClass* next = NewRoom();
  CLayer* nextFx = LoadedLayer(next, 120, "effects");
  Room_SetCurrent(1, next);
  ParticleSystem_RoomStart();
  // Found by name without regard to case; made at the system's depth when the room lacks it.
  EXPECT_EQ(ParticleSystem_GetLayer(kept), nextFx->id);
  CLayer* made = LayerOf(missing);
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->name, "Other");
  EXPECT_EQ(made->depth, 10);
  // A system on a layer made at run time comes back at its depth.
  ASSERT_NE(LayerOf(plain), nullptr);
  EXPECT_EQ(LayerOf(plain)->depth, -7);
  EXPECT_EQ(ParticleSystem_ParticleCount(kept), 3);
  // The slot of the destroyed system is free again.
  EXPECT_EQ(ParticleSystem_Create(-1, true), gone);
}

// A system destroyed while the old room is torn down (a Clean Up event) takes the layer name kept
// for it along: a new system that takes its slot before the next room starts is made at depth 0,
// not on the layer of that name.
TEST_F(ParticleLayersTest, ASystemInTheSlotOfOneDestroyedAfterRoomEndStartsAtItsOwnDepth) {
  CLayer* fx = LoadedLayer(room_, 300, "Effects");
  const int32_t old = ParticleSystem_Create(fx->id, true);
  ParticleSystem_RoomEnd();
  ParticleSystem_Destroy(old);
  const int32_t fresh = ParticleSystem_Create(-1, true);
  ASSERT_EQ(fresh, old);

  CRoomClass* next = NewRoom();
  LoadedLayer(next, 120, "Effects");
  Room_SetCurrent(1, next);
  ParticleSystem_RoomStart();
  ASSERT_NE(LayerOf(fresh), nullptr);
  EXPECT_EQ(LayerOf(fresh)->depth, 0);
}

TEST_F(ParticleLayersTest, SystemsMadeBeforeAnyRoomAttachAtRoomStart) {
  Room_SetCurrent(-1, nullptr);
  const int32_t s = ParticleSystem_Create(-1, true);
  EXPECT_EQ(ParticleSystem_Get(s)->layerElement, -1);
  Room_SetCurrent(0, room_);
  ParticleSystem_RoomStart();
  ASSERT_NE(LayerOf(s), nullptr);
  EXPECT_EQ(LayerOf(s)->depth, 0);
}

// The layer functions aim at another room than the running one: the element goes on at depth 0
// here, but the system takes the layer's depth and the next room start attaches it there.
TEST_F(ParticleLayersTest, LayerOfAnotherTargetRoomGivesItsDepth) {
  const int32_t other = Room_AddNew();
  CRoomClass* target = Room_Get(other);
  ASSERT_NE(target, nullptr);
  ASSERT_NE(target, room_);
  CLayer* fx = RoomLayers_CreateLayer(target, 300, "Effects");
  ASSERT_NE(fx, nullptr);
  LayerTargetRoomIndex = other;
  ASSERT_EQ(RoomLayers_GetTargetRoom(), target);
  const int32_t s = ParticleSystem_Create(fx->id, false);
  ASSERT_GE(s, 0);
  EXPECT_EQ(ParticleSystem_Get(s)->depth, 300.0f);
  EXPECT_EQ(ParticleSystem_Get(s)->destroyAtRoomEnd, 1);
  ASSERT_NE(LayerOf(s), nullptr);
  EXPECT_EQ(LayerOf(s)->depth, 0);
  EXPECT_TRUE(SystemsOn(fx).empty());
  // A layer id the target room lacks still makes nothing.
  EXPECT_EQ(ParticleSystem_Create(fx->id + 100, true), -1);
  EXPECT_EQ(ParticleSystem_Count(), 1);

  const int32_t kept = ParticleSystem_Create(fx->id, true);
  ParticleSystem_RoomEnd();
  LayerTargetRoomIndex = -1;
  CRoomClass* next = NewRoom();
  Room_SetCurrent(1, next);
  ParticleSystem_RoomStart();
  ASSERT_NE(LayerOf(kept), nullptr);
  EXPECT_EQ(LayerOf(kept)->depth, 300);
}

// Script depths beyond the 32-bit range saturate when the system is put on a layer of its depth;
// NaN counts as depth 0.
TEST_F(ParticleLayersTest, DepthsOutsideTheIntegerRangeSaturate) {
  struct Case {
    float depth;
    int32_t layerDepth;
  };
  const Case cases[] = {{std::nanf(""), 0},
                        {1e30f, INT32_MAX},
                        {-1e30f, INT32_MIN},
                        {std::numeric_limits<float>::infinity(), INT32_MAX},
                        {-std::numeric_limits<float>::infinity(), INT32_MIN},
                        {-40.7f, -40}};
  for (const Case& c : cases) {
    const int32_t s = ParticleSystem_Create(-1, true);
    ParticleSystem_SetDepth(s, c.depth);
    Particle_MoveSystems();
    ASSERT_NE(LayerOf(s), nullptr) << c.depth;
    EXPECT_EQ(LayerOf(s)->depth, c.layerDepth) << c.depth;
    ParticleSystem_Destroy(s);
  }
}

// A named layer missing from the next room is made at the system's depth, saturated.
TEST_F(ParticleLayersTest, LayerMadeAtRoomStartTakesASaturatedDepth) {
  struct Case {
    float depth;
    int32_t layerDepth;
  };
  const Case cases[] = {{1e30f, INT32_MAX}, {-1e30f, INT32_MIN}, {std::nanf(""), 0}, {12.9f, 12}};
  for (const Case& c : cases) {
    CRoomClass* first = NewRoom();
    Room_SetCurrent(0, first);
    CLayer* fx = LoadedLayer(first, 5, "Effects");
    const int32_t s = ParticleSystem_Create(fx->id, true);
    ParticleSystem_Get(s)->depth = c.depth;
    ParticleSystem_RoomEnd();
    CRoomClass* next = NewRoom();
    Room_SetCurrent(1, next);
    ParticleSystem_RoomStart();
    CLayer* made = LayerOf(s);
    ASSERT_NE(made, nullptr) << c.depth;
    EXPECT_STREQ(made->name, "Effects");
    EXPECT_EQ(made->depth, c.layerDepth) << c.depth;
    ParticleSystem_Destroy(s);
  }
}

// Whatever a script does to systems, their depths and layers, and whatever the room does to its
// layers, every particle-system element of the room belongs to a living system that names it, so
// no system is drawn twice or by a stale element; a system's element, when the room still has it,
// is its own.
TEST_F(ParticleLayersTest, ElementsAndSystemsStayPairedThroughRandomScripts) {
  auto check = [&](const std::string& where) {
    for (int32_t i = 0; i < ParticleSystem_SlotCount(); ++i) {
      const ParticleSystem* s = ParticleSystem_Get(i);
      if (s == nullptr || s->layerElement == -1) continue;
      // Gone with a layer the script destroyed: the system is on no layer until it moves.
      CLayerElementBase* e = RoomLayers_FindElement(CurrentRoom, s->layerElement, nullptr);
      if (e == nullptr) continue;
      ASSERT_EQ(e->kind, eLayerElement_ParticleSystem) << where;
      ASSERT_EQ(static_cast<CLayerParticleElement*>(e)->systemId, i) << where;
    }
    for (CLayer* l : Layers(CurrentRoom))
      for (CLayerElementBase* e = l->elements.first; e != nullptr; e = e->next) {
        if (e->kind != eLayerElement_ParticleSystem) continue;
        const ParticleSystem* s = ParticleSystem_Get(static_cast<CLayerParticleElement*>(e)->systemId);
        ASSERT_NE(s, nullptr) << where;
        ASSERT_EQ(s->layerElement, e->id) << where;
      }
  };
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
    CLayer* named[2] = {LoadedLayer(CurrentRoom, 100, "A"), LoadedLayer(CurrentRoom, -50, "B")};
    int32_t rooms = 1;
    for (int step = 0; step < 300; ++step) {
      const int op = pick(12);
      const int32_t sys = pick(6) - 1;
      ParticleSystem* s = ParticleSystem_Get(sys);
      switch (op) {
        case 0: ParticleSystem_Create(pick(2) ? -1 : named[pick(2)]->id, pick(2) != 0); break;
        case 1: ParticleSystem_Destroy(sys); break;
        case 2: ParticleSystem_Clear(sys); break;
        case 3: ParticleSystem_SetDepth(sys, static_cast<float>(pick(400) - 200)); break;
        case 4: Particle_MoveSystems(); break;
        case 5: ParticleSystem_SetLayer(sys, named[pick(2)]->id); break;
        case 6: Effect_Create(pick(2) != 0, 1, 0, 0, 1, 0, 1.0f); break;
        case 7: {
          const int k = pick(2);
          RoomLayers_DestroyLayer(CurrentRoom, named[k]->id, true);
          named[k] = LoadedLayer(CurrentRoom, k ? -50 : 100, k ? "B" : "A");
          break;
        }
        case 8:
          if (s != nullptr && s->layerElement != -1)
            if (CLayerElementBase* e = RoomLayers_FindElement(CurrentRoom, s->layerElement, nullptr))
              RoomLayers_MoveElement(CurrentRoom, e, named[pick(2)]);
          break;
        case 9:
          if (s != nullptr && s->layerElement != -1) RoomLayers_DestroyElement(CurrentRoom, s->layerElement, true);
          break;
        default: {
          ParticleSystem_RoomEnd();
          CRoomClass* next = NewRoom();
          named[0] = LoadedLayer(next, pick(3) * 100, pick(2) ? "a" : "C");
          named[1] = LoadedLayer(next, -50, "B");
          Room_SetCurrent(rooms++, next);
          ParticleSystem_RoomStart();
          break;
        }
      }
      check("seed " + std::to_string(seed) + " step " + std::to_string(step) + " op " + std::to_string(op));
      if (HasFatalFailure()) return;
    }
    Particle_InitModule();
  }
}

// Random scripts against a model of where each system should be: on a room layer by name (made
// with it, moved to it, or found or made again by that name at a room start), on a layer of its
// own depth (after a depth change, or at a room start without a kept name), or on none (cleared);
// and at which depth. Only a layer loaded with the room passes its name on to the next room.
TEST_F(ParticleLayersTest, EverySystemIsWhereItsScriptPutIt) {
  struct Expected {
    bool persistent;
    float depth;
    enum { kNone, kNamed, kOwnDepth } where;
    std::string name;  // kNamed
    bool loaded;       // kNamed: a layer that came with the room
    std::string kept;  // between room end and room start
    int32_t ownDepth = 0;  // kOwnDepth: the depth when it moved there
  };
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
    CLayer* named[2] = {LoadedLayer(CurrentRoom, 100, "A"), LoadedLayer(CurrentRoom, -50, "B")};
    int32_t rooms = 1;
    std::map<int32_t, Expected> model;
    std::vector<int32_t> pending;
    for (int step = 0; step < 200; ++step) {
      const int op = pick(9);
      const int32_t sys = pick(6) - 1;
      const bool known = model.count(sys) != 0;
      const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " op " +
                                std::to_string(op) + " system " + std::to_string(sys);
      switch (op) {
        case 0: {
          const bool persistent = pick(2) != 0;
          CLayer* layer = pick(2) ? nullptr : named[pick(2)];
          int32_t slot = 0;
          while (model.count(slot) != 0) ++slot;
          ASSERT_EQ(ParticleSystem_Create(layer ? layer->id : -1, persistent), slot) << where;
          model[slot] = layer ? Expected{persistent, static_cast<float>(layer->depth), Expected::kNamed, layer->name, true, ""}
                              : Expected{persistent, 0, Expected::kOwnDepth, "", false, ""};
          break;
        }
        case 1:
          ParticleSystem_Destroy(sys);
          model.erase(sys);
          std::erase(pending, sys);
          break;
        case 2:
          ParticleSystem_Clear(sys);
          if (known) model[sys] = Expected{true, 0, Expected::kNone, "", false, ""};
          break;
        case 3: {
          const float depth = static_cast<float>(pick(400) - 200) + (pick(2) ? 0.5f : 0.0f);
          ParticleSystem_SetDepth(sys, depth);
          if (known) {
            model[sys].depth = depth;
            if (std::find(pending.begin(), pending.end(), sys) == pending.end()) pending.push_back(sys);
          }
          break;
        }
        case 4:
          Particle_MoveSystems();
          for (int32_t p : pending)
            if (model.count(p) != 0) {
              model[p].where = Expected::kOwnDepth;
              model[p].ownDepth = static_cast<int32_t>(std::trunc(model[p].depth));
            }
          pending.clear();
          break;
        case 5: {
          CLayer* layer = named[pick(2)];
          ParticleSystem_SetLayer(sys, layer->id);
          if (known) {
            Expected& e = model[sys];
            e.where = Expected::kNamed;
            e.name = layer->name;
            e.loaded = true;
            e.depth = static_cast<float>(layer->depth);
          }
          break;
        }
        default: {
          ParticleSystem_RoomEnd();
          for (auto it = model.begin(); it != model.end();) {
            Expected& e = it->second;
            e.kept = e.where == Expected::kNamed && e.loaded ? e.name : "";
            e.where = Expected::kNone;
            if (e.persistent) {
              ++it;
            } else {
              std::erase(pending, it->first);
              it = model.erase(it);
            }
          }
          CRoomClass* next = NewRoom();
          const char* first = pick(2) ? "a" : "C";
          named[0] = LoadedLayer(next, pick(3) * 100, first);
          named[1] = LoadedLayer(next, -50, "B");
          Room_SetCurrent(rooms++, next);
          ParticleSystem_RoomStart();
          for (auto& [slot, e] : model) {
            if (e.kept.empty()) {
              e.where = Expected::kOwnDepth;
              e.ownDepth = static_cast<int32_t>(std::trunc(e.depth));
              continue;
            }
            e.where = Expected::kNamed;
            const bool found = strcasecmp(e.kept.c_str(), first) == 0 || e.kept == "B";
            e.name = strcasecmp(e.kept.c_str(), first) == 0 ? first : e.kept;
            e.loaded = found;
          }
          break;
        }
      }
      for (int32_t i = 0; i < ParticleSystem_SlotCount(); ++i) {
        ASSERT_EQ(ParticleSystem_Exists(i), model.count(i) == 1) << where << ", slot " << i;
        if (model.count(i) == 0) continue;
        const Expected& e = model[i];
        EXPECT_EQ(ParticleSystem_Get(i)->depth, e.depth) << where << ", slot " << i;
        CLayer* layer = LayerOf(i);
        if (e.where == Expected::kNone) {
          EXPECT_EQ(layer, nullptr) << where << ", slot " << i;
          continue;
        }
        ASSERT_NE(layer, nullptr) << where << ", slot " << i;
        if (e.where == Expected::kNamed) {
          EXPECT_TRUE(layer->name != nullptr && e.name == layer->name) << where << ", slot " << i << " not on " << e.name;
        } else {
          EXPECT_EQ(layer->depth, e.ownDepth) << where << ", slot " << i;
          EXPECT_GT(layer->id, LayerHighestLoadedId) << where << ", slot " << i << " on a room layer";
        }
      }
      if (HasFailure()) return;
    }
    Particle_InitModule();
  }
}

}  // namespace particle_layers_test
