// The particle controller's systems and types, and the rain and dust emitters that stream into
// them, run on the runner's own particle runtime.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Particle/Particle.h"
#include "runner/Particle/ParticleRecords.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/RoomLayers.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

// Builds a small game around the particle controller, then reads what its scripts left in the
// runtime straight from the C++ particle records. Each test calls LoadParticleGame first, which
// ends by creating the controller. The controller leaves its handles in global variables, and the
// tests turn those names into records through Handle, ParticleSystem_Get and ParticleType_Get.
// Events are mostly run by hand, so a test decides exactly when a Step, Room End or Game End
// happens. The names below stand in handle order, 0 to 11, and one test counts along them, so a
// new type has to go in at its own handle's place.
const char* const kTypes[] = {"menu",  "dust",      "dust_yellow", "rain",  "black_smoke", "smoke3",
                              "smoke", "smoke2",    "smoke_old",   "muzzle", "pulse",      "flash"};

class ParticlesTest : public GameTest {
 protected:
  // The return type has to be void because ASSERT_TRUE leaves the function with a plain return.
  // That return ends only this helper, so controller is still nullptr after a failed load.
  void LoadParticleGame(int speed = 60) {
    // The dust area is measured against this display size, so the bounds expected in
    // DustControllersPickTheirTypeAndArea change with these two numbers.
    game.StandIn("display_get_width", [](const std::vector<Value>&) { return Value(1920); });
    game.StandIn("display_get_height", [](const std::vector<Value>&) { return Value(1080); });
    game.AddObject({"obj_Particle_Controller", "", true});
    game.AddObject({"obj_rain_controller"});
    game.AddObject({"obj_dust_controller"});
    game.AddObject({"obj_dust_controller_room"});
    game.AddObject({"obj_dust_controller_full_1"});
    game.AddObject({"obj_player_parent"});
    game.AddObject({"obj_test_player_stand_in", "obj_player_parent"});  // the player parent's events do not run
    TestRoom first("rm_first");
    first.speed = speed;
    game.AddRoom(first);
    TestRoom second("rm_second");
    second.speed = 30;
    game.AddRoom(second);
    // Rooms are numbered in the order they are added, making this one 2. Its only layer is
    // "Instances", which gives the layer test a room without "Controllers".
    game.AddRoom(TestRoom("rm_no_controllers", {}, {"Instances"}));
    ASSERT_TRUE(game.Load());
    game.Start();
    game.Call("game_set_speed", {speed, 0});  // what room_speed reads in this data file's mode
    // Created only after the speed is set, because the particle lives are worked out in steps when
    // the controller is created.
    controller = game.Create("obj_Particle_Controller", 0, 0, "Controllers");
  }
  double G(const std::string& name) const { return game.Global(name).real(); }
  int32_t Handle(const char* name) const { return game.Global(name).int32(); }
  // Counts the emitters in use. A system that does not exist also gives 0, so a test that must
  // tell the two apart checks ParticleSystem_Exists as well.
  static int Emitters(int32_t system) {
    const ParticleSystem* s = ParticleSystem_Get(system);
    int live = 0;
    if (s == nullptr) return 0;
    // The slot array can hold null entries and emitters no longer in use, so emitterCount alone
    // would be too high.
    for (int i = 0; i < s->emitterCount; ++i) live += s->emitters[i] != nullptr && s->emitters[i]->inUse ? 1 : 0;
    return live;
  }
  // Only the system is checked. The value must already be the index of a created emitter: a dust
  // controller still waiting for its player holds -1, which is no valid index.
  static const ParticleEmitter* Emitter(int32_t system, const Value& e) {
    const ParticleSystem* s = ParticleSystem_Get(system);
    return s == nullptr ? nullptr : s->emitters[e.int32()];
  }
  // Kept so that a test can run the controller's Room End and Game End events directly.
  CInstance* controller = nullptr;
};

TEST_F(ParticlesTest, FourSystemsAndTwelveTypesInTheirOrder) {
  LoadParticleGame();
  EXPECT_EQ(game.LastError(), "");
  int i = 0;
  for (const char* s : {"P_System", "rain_system", "dust_system", "menu_system"}) {
    // EXPECT_EQ evaluates each argument once, so the increment inside it is sound and the expected
    // handles run from 0 to 3.
    EXPECT_EQ(G(s), i++) << s;
    EXPECT_TRUE(ParticleSystem_Exists(Handle(s))) << s;
  }
  // Types are numbered separately from systems, so the count starts again at 0.
  i = 0;
  for (const char* t : kTypes) EXPECT_EQ(G(t), i++) << t;
  EXPECT_EQ(ParticleType_Count(), 12);
  EXPECT_EQ(ParticleSystem_Get(Handle("rain_system"))->depth, -15000);
  EXPECT_EQ(ParticleSystem_Get(Handle("dust_system"))->depth, -15000);
  EXPECT_EQ(ParticleSystem_Get(Handle("menu_system"))->automaticDraw, 0);
  EXPECT_NE(ParticleSystem_Get(Handle("P_System"))->depth, -15000);
  // Lives are whole steps of the creating room's speed.
  EXPECT_EQ(ParticleType_Get(Handle("menu"))->lifeMin, 240);
  // At 60 steps a second, 240 to 360 steps make a life of 4 to 6 seconds.
  EXPECT_EQ(ParticleType_Get(Handle("menu"))->lifeMax, 360);
  EXPECT_EQ(ParticleType_Get(Handle("dust"))->lifeMin, 120);
  EXPECT_EQ(ParticleType_Get(Handle("rain"))->lifeMax, 240);
  EXPECT_EQ(ParticleType_Get(Handle("smoke"))->lifeMax, 600);
  EXPECT_EQ(ParticleType_Get(Handle("muzzle"))->additive, 1);
  EXPECT_EQ(ParticleType_Get(Handle("smoke_old"))->additive, 0);
  EXPECT_EQ(ParticleType_Get(Handle("black_smoke"))->sprite, 716);
}

// Every recipe as the particle runtime holds it. Colours are 0xBBGGRR; a sprite of -1 means a shape.
struct Recipe {
  // Also the name of the global variable that holds the type's handle.
  const char* type;
  // For a sprite type animate and stretch are compared and shape is not; for a shape type it is
  // the other way round.
  int sprite, animate, stretch, shape;
  // Minimum, maximum, increase per step, wiggle; speed, direction and orientation below use the
  // same order.
  float size[4];
  // The mode is also the index of the last colour that counts: 0 uses one colour, 1 two and 2
  // three.
  int colour_mode, colours[3];
  // Start, middle and end of the particle's life.
  float alpha[3];
  int additive;
  float speed[4], direction[4], orientation[4];
  // Shortest and longest life in steps, valid for a game loaded at the default speed of 60.
  int life[2];
};

// Shifts bind tighter than |, so no brackets are needed. Each part must lie within 0 to 255 or it
// spills into its neighbour. ColourOf(254, 143, 25) gives 0x198FFE.
constexpr int ColourOf(int r, int g, int b) { return r | g << 8 | b << 16; }
constexpr int kW = 0xFFFFFF;

// Entries that a row's sprite or colour mode leaves unused are only padding: "menu" has mode 0, so
// its two kW values are never compared.
const Recipe kRecipes[] = {
    {"menu", -1, 1, 0, 0, {1, 8, 0, 0}, 0, {ColourOf(254, 143, 25), kW, kW}, {0, 0.4f, 0}, 0, {0.05f, 0.1f, 0, 0},
     {0, 359, 0, 1}, {0, 359, 0, 0}, {240, 360}},
    {"dust", -1, 1, 0, 0, {1, 1, 0, 0}, 0, {kW, kW, kW}, {0, 0.4f, 0}, 0, {0.025f, 0.05f, 0, 0}, {0, 359, 0, 1},
     {0, 359, 0, 0}, {120, 180}},
    {"dust_yellow", -1, 1, 0, 0, {1, 1, 0, 0}, 0, {ColourOf(255, 255, 0), kW, kW}, {0, 0.4f, 0}, 0,
     {0.025f, 0.05f, 0, 0}, {0, 359, 0, 1}, {0, 359, 0, 0}, {120, 180}},
    {"rain", -1, 1, 0, 3, {0.1f, 0.1f, 0, 0}, 1, {kW, kW, kW}, {0.2f, 0.2f, 0.2f}, 0, {3, 3, 0, 0},
     {290, 290, 0, 1}, {290, 290, 0, 0}, {240, 240}},
    {"black_smoke", 716, 1, 1, 0, {1, 1, 0, 0}, 0, {kW, kW, kW}, {0.8f, 0.6f, 0.4f}, 0, {0.75f, 0.75f, 0, 0},
     {90, 90, 0, 0}, {0, 0, 0, 0}, {20, 40}},
    {"smoke3", 714, 1, 1, 0, {1, 1, 0, 0}, 0, {kW, kW, kW}, {0.8f, 0.6f, 0.4f}, 0, {0.5f, 0.5f, 0, 0},
     {90, 90, 0, 0}, {0, 0, 0, 0}, {60, 80}},
    {"smoke", 711, 1, 0, 0, {1, 1, -0.0055f, 0}, 0, {kW, kW, kW}, {1, 1, 1}, 0, {0.75f, 1, 0, 0}, {0, 0, 0, 0},
     {0, 0, 0, 0}, {500, 600}},
    {"smoke2", 712, 1, 0, 0, {1.3f, 1.3f, -0.01f, 0}, 0, {kW, kW, kW}, {1, 1, 1}, 0, {0.75f, 1, 0, 0},
     {0, 0, 0, 0}, {0, 0, 0, 0}, {500, 600}},
    {"smoke_old", -1, 1, 0, 7, {1, 2, 0, 0.1f}, 2, {ColourOf(79, 79, 79), ColourOf(64, 64, 64), ColourOf(79, 79, 79)}, {1, 1, 0},
     0, {2, 5, -0.11f, 0}, {0, 360, 0, 20}, {0, 0, 0, 0}, {300, 600}},
    {"muzzle", -1, 1, 0, 1, {0.05f, 0.05f, -0.005f, 0.01f}, 2,
     {ColourOf(255, 160, 64), ColourOf(255, 160, 64), ColourOf(255, 160, 64)}, {0.75f, 0.9f, 0}, 1, {8, 8, 0, 0}, {0, 360, 0, 0},
     {0, 0, 0, 0}, {5, 10}},
    {"pulse", -1, 1, 0, 6, {0, 1.2f, 0.1f, 0}, 2, {kW, ColourOf(0, 255, 255), kW}, {0.5f, 0.75f, 0}, 1,
     {0.1f, 0.2f, 0, 0}, {0, 360, 0, 0}, {0, 0, 0, 0}, {5, 15}},
    {"flash", -1, 1, 0, 8, {0, 1.8f, 0.1f, 0}, 2, {kW, kW, kW}, {0.5f, 0.75f, 0}, 1, {0.1f, 0.2f, 0.5f, 0},
     {0, 360, 0, 0}, {0, 0, 0, 0}, {5, 15}},
};

TEST_F(ParticlesTest, EveryTypeHoldsItsRecipe) {
  LoadParticleGame();
  for (const Recipe& r : kRecipes) {
    SCOPED_TRACE(r.type);
    const ParticleType* t = ParticleType_Get(Handle(r.type));
    // A missing type ends the whole test here, since everything below reads through t.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->sprite, r.sprite);
    if (r.sprite >= 0) {
      EXPECT_EQ(t->animate, r.animate);
      EXPECT_EQ(t->stretch, r.stretch);
      EXPECT_EQ(t->randomFrame, 0);
    } else {
      EXPECT_EQ(t->shape, r.shape);
    }
    const float got_size[] = {t->sizeMin, t->sizeMax, t->sizeIncrease, t->sizeWiggle};
    const float got_speed[] = {t->speedMin, t->speedMax, t->speedIncrease, t->speedWiggle};
    const float got_dir[] = {t->directionMin, t->directionMax, t->directionIncrease, t->directionWiggle};
    const float got_or[] = {t->orientationMin, t->orientationMax, t->orientationIncrease, t->orientationWiggle};
    for (int k = 0; k < 4; ++k) {
      EXPECT_FLOAT_EQ(got_size[k], r.size[k]) << "size " << k;
      EXPECT_FLOAT_EQ(got_speed[k], r.speed[k]) << "speed " << k;
      EXPECT_FLOAT_EQ(got_dir[k], r.direction[k]) << "direction " << k;
      EXPECT_FLOAT_EQ(got_or[k], r.orientation[k]) << "orientation " << k;
    }
    // This and the gravity, step and death checks below have no column in the table because the
    // expected value is 0 for all twelve types.
    EXPECT_EQ(t->orientationRelative, 0);
    EXPECT_EQ(t->colourMode, r.colour_mode);
    for (int k = 0; k <= r.colour_mode; ++k) EXPECT_EQ(t->colour[k], r.colours[k]) << "colour " << k;
    EXPECT_FLOAT_EQ(t->alphaStart, r.alpha[0]);
    EXPECT_FLOAT_EQ(t->alphaMiddle, r.alpha[1]);
    EXPECT_FLOAT_EQ(t->alphaEnd, r.alpha[2]);
    EXPECT_EQ(t->additive, r.additive);
    EXPECT_EQ(t->lifeMin, r.life[0]);
    EXPECT_EQ(t->lifeMax, r.life[1]);
    EXPECT_FLOAT_EQ(t->gravityAmount, 0);
    EXPECT_EQ(t->stepNumber, 0);
    EXPECT_EQ(t->deathNumber, 0);
  }
}

TEST_F(ParticlesTest, RoomEndEmptiesRainAndDustAndGameEndDestroysNineTypes) {
  LoadParticleGame();
  CInstance* rain = game.Create("obj_rain_controller", 100, 10);
  EXPECT_GT(ParticleSystem_ParticleCount(Handle("rain_system")), 0) << "pre-warmed";
  EXPECT_EQ(Emitters(Handle("rain_system")), 1);
  (void)rain;
  // Other event 5 is Room End. Running it by hand leaves the current room in place, so its effect
  // is seen without that of a room change.
  game.RunEvent(controller, EVENT_OTHER, 5);
  EXPECT_EQ(ParticleSystem_ParticleCount(Handle("rain_system")), 0);
  EXPECT_EQ(Emitters(Handle("rain_system")), 0);
  EXPECT_EQ(ParticleSystem_Get(Handle("rain_system"))->depth, 0) << "drawn at 0 from the next room on";
  EXPECT_TRUE(ParticleSystem_Exists(Handle("P_System")));
  // Other event 3 is Game End.
  game.RunEvent(controller, EVENT_OTHER, 3);
  std::vector<std::string> left;
  for (const char* t : kTypes) {
    if (ParticleType_Exists(Handle(t))) left.push_back(t);
  }
  // The loop collects survivors in kTypes order, so this list must keep that order too.
  EXPECT_EQ(left, (std::vector<std::string>{"menu", "black_smoke", "smoke2"}));
  for (const char* s : {"P_System", "rain_system", "dust_system", "menu_system"}) {
    EXPECT_TRUE(ParticleSystem_Exists(Handle(s))) << s;
  }
}

// Across room changes P_System comes back on the next room's "Controllers" layer, made at its depth
// in a room without one; rain and dust, cleared at Room End, draw at depth 0 and bring no rain
// along; menu_system stays at -15000.
TEST_F(ParticlesTest, SystemsTakeTheirLayersInTheNextRooms) {
  LoadParticleGame();
  game.Create("obj_rain_controller", 100, 10);
  game.Step();
  // Looks the layer up in whatever room is current at the call, and gives null when the system's
  // layer is not there. Callers therefore assert on the result before reading it, and fetch the
  // global afresh after each room change.
  auto layerOf = [](const Value& system) {
    return RoomLayers_FindLayerById(CurrentRoom, ParticleSystem_GetLayer(system.int32()));
  };
  ASSERT_NE(layerOf(game.Global("rain_system")), nullptr);
  EXPECT_EQ(layerOf(game.Global("rain_system"))->depth, -15000);
  ASSERT_NE(layerOf(game.Global("P_System")), nullptr);
  EXPECT_STREQ(layerOf(game.Global("P_System"))->name, "Controllers");
  for (int room : {1, 2}) {
    game.Call("room_goto", {room});
    // room_goto only asks for the change; the steps carry it out.
    game.Step(2);
    // Must hold before any lookup, or layerOf would search the room being left.
    ASSERT_EQ(CurrentRoomIndex, room);
    const CLayer* own = layerOf(game.Global("P_System"));
    ASSERT_NE(own, nullptr) << room;
    EXPECT_STREQ(own->name, "Controllers") << room;
    EXPECT_EQ(own->depth, -100) << room;
    for (const char* s : {"rain_system", "dust_system"}) {
      ASSERT_NE(layerOf(game.Global(s)), nullptr) << s;
      EXPECT_EQ(layerOf(game.Global(s))->depth, 0) << s;
    }
    ASSERT_NE(layerOf(game.Global("menu_system")), nullptr);
    EXPECT_EQ(layerOf(game.Global("menu_system"))->depth, -15000);
    EXPECT_EQ(ParticleSystem_ParticleCount(Handle("rain_system")), 0) << room;
    EXPECT_EQ(Emitters(Handle("rain_system")), 0) << room;
  }
}

TEST_F(ParticlesTest, RainIsPrewarmedByThreeSecondsOfUpdates) {
  LoadParticleGame(10);
  game.Create("obj_rain_controller", 100, 10);
  // Five a step for 30 updates, none old enough (40 steps) to die yet.
  EXPECT_EQ(ParticleSystem_ParticleCount(Handle("rain_system")), 150);
}

TEST_F(ParticlesTest, DustControllersPickTheirTypeAndArea) {
  LoadParticleGame();
  CInstance* plain = game.Create("obj_dust_controller", 10, 20);
  game.Set(plain, "color", "yellow");
  // The type is chosen in the first Step, not at creation, which is why color can still be set in
  // between.
  game.RunEvent(plain, EVENT_STEP, 0);
  const ParticleEmitter* e = Emitter(Handle("dust_system"), game.Get(plain, "dust_emit"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->type, Handle("dust_yellow"));
  // A negative stream number is a chance: -60 makes one particle in 60 steps on average, about one
  // a second at this speed.
  EXPECT_EQ(e->number, -60);
  EXPECT_EQ(game.Get(plain, "first_step").real(), 0);

  CInstance* room = game.Create("obj_dust_controller_room");
  game.Set(room, "color", "yellow");
  game.RunEvent(room, EVENT_STEP, 0);
  EXPECT_EQ(game.Get(room, "dust_emit").real(), -1) << "waits for a player";
  // Found through its parent, obj_player_parent. The next Step can then create the emitter.
  game.Create("obj_test_player_stand_in", 1000, 600);
  game.RunEvent(room, EVENT_STEP, 0);
  const ParticleEmitter* r = Emitter(Handle("dust_system"), game.Get(room, "dust_emit"));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->number, 0) << "yellow makes no dust here";
  // The area is one display in size, centred on the player: 1000 - 1920 / 2 = 40 on the left, and
  // 600 + 1080 / 2 = 1140 at the bottom.
  EXPECT_EQ(r->xmin, 40);
  EXPECT_EQ(r->ymax, 1140);
}

TEST_F(ParticlesTest, TheFullDustBoxFollowsThePlayerAndStaysWhereItWasLast) {
  LoadParticleGame();
  CInstance* player = game.Create("obj_test_player_stand_in", 300, 200);
  CInstance* full = game.Create("obj_dust_controller_full_1");
  game.RunEvent(full, EVENT_STEP, 0);
  EXPECT_EQ(full->x, 300);
  // Fetched once and read again after the last Step, so the test relies on the same emitter
  // staying in use throughout.
  const ParticleEmitter* e = Emitter(Handle("dust_system"), game.Get(full, "dust_emit"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->type, Handle("dust"));
  // A positive number is a fixed amount: one particle every step.
  EXPECT_EQ(e->number, 1);
  player->x = 400;
  game.RunEvent(full, EVENT_STEP, 0);
  EXPECT_EQ(full->x, 400);
  game.Call("instance_destroy", {player->id});
  // With no player left, the Step must neither raise an error nor move the box from 400.
  game.RunEvent(full, EVENT_STEP, 0);
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(full->x, 400);
  EXPECT_EQ(e->number, 1);
}

}  // namespace
}  // namespace xyl::test
