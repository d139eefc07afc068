// The particle built-ins through the registry: their order and argument counts, results, that too
// few arguments do nothing, argument type errors, and freed or invalid ids answering quietly.
#include "runner/Base/Random.h"
#include "runner/Function/Function_Particle.h"
#include "runner/Particle/Particle.h"
#include "runner/Particle/ParticleRecords.h"
#include "runner/Room/CRoom.h"
#include "runner/Runner/FrameLoop.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Function/BuiltinTestSupport.h"

namespace particle_builtins_test {

// Starts and ends each test with a fresh particle module, so ids count from 0 whichever test ran
// before, and with the second generation flag off. A test that needs a layer-based game turns the
// flag on itself and leaves it to TearDown to put back.
class ParticleBuiltinsTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    savedSecondGeneration_ = g_GameFile.secondGeneration;
    int index = -1;
    if (!Code_Function_Find("part_type_create", &index)) {
      g_GameFile.secondGeneration = true;  // registers the layer members too
      Particle_RegisterBuiltins();
    }
    g_GameFile.secondGeneration = false;
    Particle_InitModule();
    Random_SetSeed(3);
  }
  void TearDown() override {
    Particle_InitModule();
    g_GameFile.secondGeneration = savedSecondGeneration_;
    BuiltinTest::TearDown();
  }
  RValue* N(double d) { return Real(d); }

 private:
  bool savedSecondGeneration_ = false;
};

// Checks that the names lie at consecutive indices in table order, since built-ins are called by
// index. With part_type_create at index b, the 45 rows of types fill b to b+44, and
// part_particles_create follows at b+45, or at b+48 when the three layer members are registered in
// between.
TEST_F(ParticleBuiltinsTest, RegisteredInOrderWithTheirArgumentCounts) {
  struct Row {
    const char* name;
    int args;
  };
  const Row types[] = {
      {"part_type_create", 0}, {"part_type_destroy", 1}, {"part_type_exists", 1}, {"part_type_clear", 1},
      {"part_type_shape", 2}, {"part_type_sprite", 5}, {"part_type_size", 5}, {"part_type_scale", 3},
      {"part_type_life", 3}, {"part_type_step", 3}, {"part_type_death", 3}, {"part_type_speed", 5},
      {"part_type_direction", 5}, {"part_type_orientation", 6}, {"part_type_gravity", 3},
      {"part_type_color_mix", 3}, {"part_type_color_rgb", 7}, {"part_type_color_hsv", 7}, {"part_type_color1", 2},
      {"part_type_color2", 3}, {"part_type_color3", 4}, {"part_type_color", 4}, {"part_type_colour_mix", 3},
      {"part_type_colour_rgb", 7}, {"part_type_colour_hsv", 7}, {"part_type_colour1", 2},
      {"part_type_colour2", 3}, {"part_type_colour3", 4}, {"part_type_colour", 4}, {"part_type_alpha1", 2},
      {"part_type_alpha2", 3}, {"part_type_alpha3", 4}, {"part_type_alpha", 4}, {"part_type_blend", 2},
      {"part_system_create", 0}, {"part_system_destroy", 1}, {"part_system_exists", 1}, {"part_system_clear", 1},
      {"part_system_draw_order", 2}, {"part_system_depth", 2}, {"part_system_position", 3},
      {"part_system_automatic_update", 2}, {"part_system_automatic_draw", 2}, {"part_system_update", 1},
      {"part_system_drawit", 1},
  };
  const Row layers[] = {{"part_system_create_layer", -1}, {"part_system_get_layer", 1}, {"part_system_layer", 2}};
  const Row rest[] = {
      {"part_particles_create", 5}, {"part_particles_create_color", 6}, {"part_particles_create_colour", 6},
      {"part_particles_clear", 1}, {"part_particles_count", 1}, {"part_emitter_create", 1},
      {"part_emitter_destroy", 2}, {"part_emitter_destroy_all", 1}, {"part_emitter_exists", 2},
      {"part_emitter_clear", 2}, {"part_emitter_region", 8}, {"part_emitter_burst", 4}, {"part_emitter_stream", 4},
      {"effect_create_below", 5}, {"effect_create_above", 5}, {"effect_clear", 0},
  };
  int expected = IndexOf("part_type_create");
  // A missing name ends only this call of the lambda, before expected moves on, so the rows after
  // it are still compared with the index they would then have.
  auto check = [&](const Row& row) {
    int index = -1;
    ASSERT_TRUE(Code_Function_Find(row.name, &index)) << row.name;
    EXPECT_EQ(index, expected++) << row.name;
    // No row has -2, so an entry whose count is not written shows up as a mismatch instead of
    // passing by chance.
    int argCount = -2;
    Code_Function_GetEntry(index, nullptr, nullptr, &argCount);
    EXPECT_EQ(argCount, row.args) << row.name;
  };
  for (const Row& row : types) check(row);
  int index = -1;
  // The layer members exist only in layer-based games (the registration may have run for either).
  if (Code_Function_Find("part_system_create_layer", &index))
    for (const Row& row : layers) check(row);
  for (const Row& row : rest) check(row);
  // The colour spellings are one routine each.
  BuiltinRoutine a = nullptr, b = nullptr;
  Code_Function_GetEntry(IndexOf("part_type_color"), nullptr, &a, nullptr);
  Code_Function_GetEntry(IndexOf("part_type_colour3"), nullptr, &b, nullptr);
  EXPECT_EQ(a, b);
}

TEST_F(ParticleBuiltinsTest, TypesThroughTheBuiltins) {
  EXPECT_EQ(CallReal("part_type_create", {}), 0);
  EXPECT_EQ(CallReal("part_type_create", {}), 1);
  EXPECT_EQ(CallReal("part_type_exists", {N(1)}), 1);
  Call("part_type_destroy", {N(1)});
  EXPECT_EQ(CallReal("part_type_exists", {N(1)}), 0);
  // The id freed by the destroy is given out again before a new one, so this answers 1 and not 2.
  EXPECT_EQ(CallReal("part_type_create", {}), 1);
  // Numbers are truncated to integers; flags are booleans.
  Call("part_type_shape", {N(0), N(3.9)});
  Call("part_type_colour_rgb", {N(0), N(1), N(2), N(3), N(4), N(5), N(6)});
  // 0.7 tells the two conversions apart: read as a flag it is true and is stored as 1, while
  // truncation would store 0.
  Call("part_type_orientation", {N(0), N(1), N(2), N(3), N(4), N(0.7)});
  // This setter takes just a start and an end, and the middle is worked out as their mean, (1 + 0)
  // / 2 = 0.5.
  Call("part_type_alpha2", {N(0), N(1), N(0)});
  const ParticleType* t = ParticleType_Get(0);
  EXPECT_EQ(t->shape, 3);
  EXPECT_EQ(t->colourMode, 3);
  EXPECT_EQ(t->colour[5], 6);
  EXPECT_EQ(t->orientationRelative, 1);
  EXPECT_FLOAT_EQ(t->alphaMiddle, 0.5f);
  // A setter leaves the result as it was.
  EXPECT_EQ(Call("part_type_life", {N(0), N(5), N(6)})->kind, VALUE_UNDEFINED);
  EXPECT_EQ(t->lifeMax, 6);
  // Too few arguments: nothing happens.
  Call("part_type_life", {N(0), N(9)});
  // The call passed two of the three arguments, so even the 9 that was given is dropped and the
  // minimum stays at 5.
  EXPECT_EQ(t->lifeMin, 5);
  EXPECT_EQ(Call("part_type_exists", {})->kind, VALUE_UNDEFINED);
}

// Walks one system through its life: particles made directly, an update, an emitter, the settings,
// then teardown. The running count is 4 + 2 = 6 after the two create calls and 6 + 3 = 9 after the
// burst.
TEST_F(ParticleBuiltinsTest, SystemsParticlesAndEmittersThroughTheBuiltins) {
  const double type = CallReal("part_type_create", {});
  EXPECT_EQ(CallReal("part_system_create", {}), 0);
  EXPECT_EQ(CallReal("part_system_exists", {N(0)}), 1);
  Call("part_particles_create", {N(0), N(10), N(20), N(type), N(4)});
  Call("part_particles_create_colour", {N(0), N(10), N(20), N(type), N(255), N(2)});
  EXPECT_EQ(CallReal("part_particles_count", {N(0)}), 6);
  // Particles are kept in the order they were made: 0 to 3 are from the plain call, 4 and 5 from
  // the coloured one, so index 5 must hold the colour 255.
  EXPECT_EQ(ParticleSystem_Get(0)->particles[5]->colour, 255);
  Call("part_system_update", {N(0)});
  EXPECT_EQ(ParticleSystem_Get(0)->particles[0]->age, 1);
  EXPECT_EQ(CallReal("part_emitter_create", {N(0)}), 0);
  EXPECT_EQ(CallReal("part_emitter_exists", {N(0), N(0)}), 1);
  Call("part_emitter_region", {N(0), N(0), N(0), N(10), N(0), N(10), N(1), N(0)});
  Call("part_emitter_burst", {N(0), N(0), N(type), N(3)});
  EXPECT_EQ(CallReal("part_particles_count", {N(0)}), 9);
  Call("part_emitter_stream", {N(0), N(0), N(type), N(2)});
  Call("part_system_automatic_update", {N(0), N(0)});
  Call("part_system_depth", {N(0), N(-5)});
  Call("part_system_position", {N(0), N(1), N(2)});
  Call("part_system_draw_order", {N(0), N(0)});
  EXPECT_EQ(ParticleSystem_Get(0)->depth, -5.0f);
  EXPECT_EQ(ParticleSystem_Get(0)->y, 2.0f);
  EXPECT_EQ(ParticleSystem_Get(0)->oldToNew, 0);
  EXPECT_EQ(ParticleSystem_Get(0)->automaticUpdate, 0);
  Call("part_particles_clear", {N(0)});
  EXPECT_EQ(CallReal("part_particles_count", {N(0)}), 0);
  Call("part_emitter_destroy", {N(0), N(0)});
  EXPECT_EQ(CallReal("part_emitter_exists", {N(0), N(0)}), 0);
  Call("part_emitter_destroy_all", {N(0)});
  Call("part_system_destroy", {N(0)});
  EXPECT_EQ(CallReal("part_system_exists", {N(0)}), 0);
  EXPECT_EQ(DebugText(), "");
  EXPECT_EQ(Errors(), "");
}

// A freed or invalid id does nothing and reports nothing, except the three console lines.
TEST_F(ParticleBuiltinsTest, FreedAndInvalidIdsAreQuiet) {
  // Making and freeing one of each turns id 0 into a freed id, as against the -1 and 12345 below,
  // which were not given out.
  const double type = CallReal("part_type_create", {});
  CallReal("part_system_create", {});
  Call("part_system_destroy", {N(0)});
  Call("part_type_destroy", {N(type)});
  struct Quiet {
    const char* name;
    int argc;
    double result;  // -9: no result
  };
  const Quiet quiet[] = {
      {"part_type_destroy", 1, -9}, {"part_type_exists", 1, 0}, {"part_type_clear", 1, -9},
      {"part_type_shape", 2, -9}, {"part_type_sprite", 5, -9}, {"part_type_size", 5, -9},
      {"part_type_colour_rgb", 7, -9}, {"part_type_alpha", 4, -9}, {"part_type_blend", 2, -9},
      {"part_system_destroy", 1, -9}, {"part_system_exists", 1, 0}, {"part_system_clear", 1, -9},
      {"part_system_draw_order", 2, -9}, {"part_system_depth", 2, -9}, {"part_system_position", 3, -9},
      {"part_system_automatic_update", 2, -9}, {"part_system_automatic_draw", 2, -9},
      {"part_system_update", 1, -9}, {"part_system_drawit", 1, -9}, {"part_particles_clear", 1, -9},
      {"part_particles_count", 1, 0}, {"part_emitter_create", 1, -1}, {"part_emitter_destroy", 2, -9},
      {"part_emitter_destroy_all", 1, -9}, {"part_emitter_exists", 2, 0}, {"part_emitter_clear", 2, -9},
      {"part_emitter_region", 8, -9}, {"part_emitter_burst", 4, -9},
  };
  for (double id : {0.0, -1.0, 12345.0}) {
    for (const Quiet& q : quiet) {
      std::vector<RValue*> args;
      // The id fills all the arguments up to the full count, so the call gets past the check for
      // too few arguments and reaches the id lookup.
      for (int k = 0; k < q.argc; ++k) args.push_back(N(id));
      RValue* r = Call(q.name, args);
      // -9 can mark a missing result because no row expects it as an answer; part_emitter_create
      // does answer -1.
      if (q.result == -9) {
        EXPECT_EQ(r->kind, VALUE_UNDEFINED) << q.name;
      } else {
        EXPECT_EQ(r->kind, VALUE_REAL) << q.name;
        EXPECT_EQ(r->val, q.result) << q.name;
      }
    }
  }
  EXPECT_EQ(DebugText(), "");
  EXPECT_EQ(Errors(), "");
  // System 0 is still freed here, so these three calls stop at the system. The coloured call
  // reports under the plain name, which is why that line comes twice.
  Call("part_particles_create", {N(0), N(0), N(0), N(type), N(1)});
  Call("part_particles_create_color", {N(0), N(0), N(0), N(type), N(0), N(1)});
  Call("part_emitter_stream", {N(0), N(0), N(type), N(1)});
  // The new system takes id 0 again, so the next two calls pass the system check and reach the
  // later ones. Type 0 is gone in both, yet the stream call names the emitter, as emitter 3 does
  // not exist.
  CallReal("part_system_create", {});
  Call("part_particles_create", {N(0), N(0), N(0), N(type), N(1)});
  Call("part_emitter_stream", {N(0), N(3), N(type), N(1)});
  EXPECT_EQ(DebugText(),
            "part_particles_create :: particle system does not exist!\n"
            "part_particles_create :: particle system does not exist!\n"
            "part_emitter_stream :: particle system does not exist!\n"
            "part_particles_create :: particle type does not exist!\n"
            "part_emitter_stream :: specified emitter does not exist\n");
}

// The message counts arguments from 1: the text sits at index 1 of the list and is reported as
// argument 2.
TEST_F(ParticleBuiltinsTest, ArgumentTypesAreChecked) {
  CallReal("part_type_create", {});
  Call("part_type_life", {N(0), Str("many"), N(2)});
  EXPECT_TRUE(SawError("part_type_life argument 2")) << Errors();
}

// The two kinds of effect go into systems of their own, 75 particles in one and 1 in the other,
// and a single effect_clear must empty both.
TEST_F(ParticleBuiltinsTest, EffectsThroughTheBuiltins) {
  CRoomClass room;
  room.speed = 30;
  Room_SetCurrent(0, &room);
  Call("effect_create_above", {N(3), N(10), N(10), N(0), N(255)});
  EXPECT_EQ(ParticleSystem_ParticleCount(Effect_SystemAbove()), 75);
  Call("effect_create_below", {N(1), N(10), N(10), N(0), N(255)});
  EXPECT_EQ(ParticleSystem_ParticleCount(Effect_SystemBelow()), 1);
  EXPECT_EQ(Call("effect_clear", {})->kind, VALUE_UNDEFINED);
  EXPECT_EQ(ParticleSystem_ParticleCount(Effect_SystemAbove()), 0);
  EXPECT_EQ(ParticleSystem_ParticleCount(Effect_SystemBelow()), 0);
  EXPECT_EQ(Effect_CurrentSpeedFactor(), 1.0f);
  // The room is a local of this test, so it must stop being the current one before it goes out of
  // scope.
  Room_SetCurrent(-1, nullptr);
}

// Layer-based games take the clock's game speed, truncated: a speed past a billion steps per
// second is still far above 30, so the measured rate decides.
TEST_F(ParticleBuiltinsTest, EffectSpeedFactorOfLayerGamesFollowsAnyGameSpeed) {
  // The factor is 30 over the speed that counts: 30 / 60 = 0.5 and 30 / 30 = 1. The rows near and
  // past a billion expect 0.5 from the measured 60 frames, and 5e9 and 1e300 do not fit a 32-bit
  // integer, so the truncation must cope with them.
  struct Case {
    double gameSpeed;
    float factor;
  };
  const Case cases[] = {{60, 0.5f}, {30, 1.0f}, {999999999, 0.5f}, {1e9, 0.5f}, {5e9, 0.5f}, {1e300, 0.5f}};
  g_GameFile.secondGeneration = true;
  for (const Case& c : cases) {
    FrameLoop_Reset();
    g_FrameTimer.fps = 60;
    g_GameClock.SetSpeed(c.gameSpeed);
    EXPECT_EQ(Effect_CurrentSpeedFactor(), c.factor) << c.gameSpeed;
  }
  FrameLoop_Reset();
}

}  // namespace particle_builtins_test
