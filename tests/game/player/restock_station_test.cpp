// The restock station (obj_heal): what it sets on each character it touches, with and without
// healing, and the placeholder obj_ammo_controller.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

using Vars = std::vector<std::pair<std::string, double>>;

// What every character carries before it reaches a station.
const Vars kCarried = {{"hp", 10},          {"max_hp", 90},        {"ammo_clip", 1},      {"ammo_clip_size", 30},
                       {"ammo_capacity", 30}, {"medkit_amount", 0}, {"stim_amount", 0},   {"grenade_amount", 0},
                       {"energy", 0},      {"energy_max", 7}};

// Each test gives characters the known values of kCarried, runs the station with its own events
// on, and compares what is read back. Comparing the full list, not only the changed names, also
// shows what the station leaves alone.
class RestockStationTest : public GameTest {
 protected:
  void SetUp() override {
    game.AddSprite("spr_restock_test", 1, 16, 16);
    for (const char* name : {"obj_dodor", "obj_ziv", "obj_spider"}) {
      // The last argument turns the characters' own events off, so the values that Character()
      // sets change only through the station, even when whole game steps run.
      TestObject o(name, "", false, false);
      o.sprite = "spr_restock_test";
      game.AddObject(o);
    }
    TestObject heal("obj_heal");
    heal.sprite = "spr_restock_test";
    game.AddObject(heal);
    game.AddObject({"obj_ammo_controller"});
    // Recorded so that the ammo controller's test can count sprite draws.
    game.StandIn("draw_self");
    game.AddRoom(TestRoom("rm_restock_test", {}, {"Instances", "controllers"}));
    ASSERT_TRUE(game.Load());
    game.Start();
  }
  CInstance* Character(const char* object, float x = 100, float y = 100) {
    CInstance* c = game.Create(object, x, y);
    for (const auto& [name, value] : kCarried) game.Set(c, name, value);
    return c;
  }
  // Returns the values in kCarried's order. Vectors of pairs compare element by element, so that
  // order is part of the equality and must match what With() builds.
  Vars Read(CInstance* c) {
    Vars out;
    for (const auto& [name, value] : kCarried) out.emplace_back(name, game.Get(c, name).real());
    return out;
  }
  // Works on a copy of base and overwrites values in place, so kCarried stays untouched and its
  // order holds. A name that base does not carry is skipped silently: a misspelt one would leave
  // the old value expected.
  static Vars With(Vars base, const Vars& changes) {
    for (const auto& [name, value] : changes) {
      for (auto& entry : base) {
        if (entry.first == name) entry.second = value;
      }
    }
    return base;
  }
};

// Healed and restocked rows differ only in hp: 10 rises to max_hp, 90, or stays 10. Names absent
// from a character's list must keep the carried value, so dodor's stim_amount and spider's medkit,
// stim and grenade amounts stay 0.
TEST_F(RestockStationTest, WhatEachCharacterIsGiven) {
  struct Case {
    const char* character;
    bool heal;
    Vars expected;
  };
  const Vars dodor = {{"ammo_clip", 6}, {"ammo_clip_size", 6}, {"ammo_capacity", 12}, {"medkit_amount", 2},
                      {"grenade_amount", 2}, {"energy", 7}};
  const Vars ziv = {{"ammo_clip", 6}, {"ammo_clip_size", 6}, {"ammo_capacity", 12}, {"stim_amount", 3},
                    {"grenade_amount", 2}, {"energy", 7}};
  const Vars spider = {{"ammo_clip", 28}, {"ammo_clip_size", 28}, {"ammo_capacity", 56}, {"energy", 7}};
  const std::vector<Case> cases = {
      {"obj_dodor", true, With(With(kCarried, dodor), {{"hp", 90}})},
      {"obj_ziv", true, With(With(kCarried, ziv), {{"hp", 90}})},
      {"obj_spider", true, With(With(kCarried, spider), {{"hp", 90}})},
      {"obj_dodor", false, With(kCarried, dodor)},
      {"obj_ziv", false, With(kCarried, ziv)},
      {"obj_spider", false, With(kCarried, spider)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.character) + (c.heal ? " healed" : " restocked only"));
    CInstance* who = Character(c.character);
    CInstance* station = game.Create("obj_heal", 104, 104);
    ASSERT_EQ(game.Get(station, "heal_health").real(), 1);
    // The healed rows run on the value that a new station starts with, which the assertion above
    // pins at 1.
    if (!c.heal) game.Set(station, "heal_health", 0);
    game.RunEvent(station, EVENT_STEP, 0);
    ASSERT_EQ(game.LastError(), "");
    EXPECT_EQ(Read(who), c.expected);
    EXPECT_TRUE(!station->Alive()) << "the station goes";
    game.Step();
    // Each row puts its character on the same spot, so this one has to go first or the next
    // station would touch both.
    game.Call("instance_destroy", {who->id});
    game.Step();
  }
}

TEST_F(RestockStationTest, ItSetsRatherThanAdds) {
  CInstance* dodor = Character("obj_dodor");
  game.Set(dodor, "ammo_capacity", 30);
  game.Set(dodor, "medkit_amount", 5);
  CInstance* station = game.Create("obj_heal", 100, 100);
  game.RunEvent(station, EVENT_STEP, 0);
  // Both values start above what the station gives: adding would leave 42 and 7, keeping the
  // larger would leave 30 and 5.
  EXPECT_EQ(game.Get(dodor, "ammo_capacity").real(), 12);
  EXPECT_EQ(game.Get(dodor, "medkit_amount").real(), 2);
}

TEST_F(RestockStationTest, UntouchedItStays) {
  CInstance* ziv = Character("obj_ziv", 100, 100);
  CInstance* station = game.Create("obj_heal", 300, 300);
  game.Step(30);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(game.Instances("obj_heal").size(), 1u);
  EXPECT_TRUE(station->Alive());
  EXPECT_EQ(Read(ziv), kCarried);
}

TEST_F(RestockStationTest, TwoCharactersInOneStepAreBothServed) {
  CInstance* dodor = Character("obj_dodor");
  CInstance* spider = Character("obj_spider");
  CInstance* station = game.Create("obj_heal", 100, 100);
  // A station that went after serving the first character found would fail here. The differing
  // capacities, 12 and 56, show that each gets its own set.
  game.RunEvent(station, EVENT_STEP, 0);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(game.Get(dodor, "ammo_capacity").real(), 12);
  EXPECT_EQ(game.Get(spider, "ammo_capacity").real(), 56) << "both touching it in one step are served";
}

TEST_F(RestockStationTest, TheAmmoControllerOnlyExists) {
  CInstance* a = game.Create("obj_ammo_controller", 0, 0, "controllers");
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(a->depth, -9999);
  // Counted just before the event, so earlier draws do not matter.
  const size_t before = game.Calls("draw_self").size();
  game.RunEvent(a, EVENT_DRAW, 0);
  EXPECT_EQ(game.Calls("draw_self").size(), before) << "no sprite shown";
}

}  // namespace
}  // namespace xyl::test
