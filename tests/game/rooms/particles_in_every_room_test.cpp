// Every room of the generated game entered in turn: the rain and dust systems hold the emitters of
// the room's own controllers and none left from the rooms before, and every particle system of the
// particle controller and the effects is drawn through exactly one element of the room's layers.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/rooms/GeneratedRoomsGame.h"
#include "runner/Particle/Particle.h"
#include "runner/Particle/ParticleRecords.h"
#include "runner/Room/RoomLayers.h"

namespace xyl::test {
namespace particles_in_every_room_test {

int EmittersInUse(int32_t system) {
  const ParticleSystem* s = ParticleSystem_Get(system);
  int live = 0;
  for (int32_t k = 0; s != nullptr && k < s->emitterCount; ++k) live += s->emitters[k] != nullptr && s->emitters[k]->inUse;
  return live;
}

// The particle-system elements of the current room's layers, by the system they draw.
std::map<int32_t, int> ElementsBySystem() {
  std::map<int32_t, int> out;
  if (CurrentRoom == nullptr || CurrentRoom->layers == nullptr) return out;
  for (CLayer* l = CurrentRoom->layers->first; l != nullptr; l = l->next) {
    for (CLayerElementBase* e = l->elements.first; e != nullptr; e = e->next) {
      if (e->kind == eLayerElement_ParticleSystem) ++out[static_cast<CLayerParticleElement*>(e)->systemId];
    }
  }
  return out;
}

TEST_F(EveryGeneratedRoom, RainAndDustHoldOnlyTheRoomsOwnEmittersAndEverySystemHasOneElement) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  int withEmitters = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (room.index == 0) continue;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    game.Step(kStepsPerRoom - 1);
    const int32_t rain = game.Global("rain_system").int32(), dust = game.Global("dust_system").int32();
    // Each controller that has set itself up holds one emitter of its system.
    int rainControllers = 0, dustControllers = 0;
    for (CInstance* i : game.Instances("obj_rain_controller")) {
      rainControllers += ParticleEmitter_Exists(rain, game.Get(i, "rain_emit").int32()) ? 1 : 0;
    }
    for (const char* kind : {"obj_dust_controller", "obj_dust_controller_room", "obj_dust_controller_full_1"}) {
      for (CInstance* i : game.Instances(kind)) {
        const Value e = game.Get(i, "dust_emit");
        dustControllers += e.is_number() && ParticleEmitter_Exists(dust, e.int32()) ? 1 : 0;
      }
    }
    withEmitters += rainControllers + dustControllers > 0 ? 1 : 0;
    if (EmittersInUse(rain) != rainControllers || EmittersInUse(dust) != dustControllers) {
      failures_ += room.name + ": rain " + std::to_string(EmittersInUse(rain)) + " emitters for " +
                   std::to_string(rainControllers) + " controllers, dust " + std::to_string(EmittersInUse(dust)) +
                   " for " + std::to_string(dustControllers) + "\n";
    }
    const std::map<int32_t, int> elements = ElementsBySystem();
    for (int32_t s = 0; s < ParticleSystem_SlotCount(); ++s) {
      const auto found = elements.find(s);
      const int n = found == elements.end() ? 0 : found->second;
      if (ParticleSystem_Exists(s) != (n == 1)) {
        failures_ += room.name + ": system " + std::to_string(s) + " has " + std::to_string(n) + " elements\n";
      }
    }
    for (const auto& [s, n] : elements) {
      if (!ParticleSystem_Exists(s)) failures_ += room.name + ": an element draws the missing system " + std::to_string(s) + "\n";
    }
    Collect(room.name);
  }
  EXPECT_GT(withEmitters, 5) << "the rooms' rain and dust controllers were not reached";
  EXPECT_EQ(failures_, "");
}

}  // namespace particles_in_every_room_test
}  // namespace xyl::test
