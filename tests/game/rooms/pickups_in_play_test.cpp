// Pickups, lore pages and checkpoints as the played characters meet them on the generated floors:
// each character restocks to its own caps, a page read with the interact key holds the reader
// and lets go, and a checkpoint restart brings back just the drops it recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace pickups_in_play_test {

constexpr int kSpaceKey = 32;  // the interact binding of a fresh game
constexpr int kMoveState = 0;
constexpr int kDialogueState = 8;

struct Floor {
  const char* room;
  const char* character;
  const char* ammoDefault;  // the global holding the character's spare-bullet default
};
constexpr Floor kFloors[] = {{"rm_1_1", "obj_dodor", "dodor_ammo_capacity_def"},
                             {"rm_3_1", "obj_ziv", "ziv_ammo_capacity_def"},
                             {"rm_8_1", "obj_spider", "spider_ammo_capacity_def"}};

class PickupsInPlay : public EveryGeneratedRoom {
 protected:
  // The floor with its guards gone and the character out of its entrance, free to act.
  CInstance* EnterAndStand(const char* room) {
    EnterEmptied(room);
    if (HasFatalFailure()) return nullptr;
    CInstance* p = Player();
    for (int i = 0; p != nullptr && i < 400 && Num(p, "state") != kMoveState; ++i) game.Step();
    return p;
  }
  double Num(CInstance* i, const char* name) { return game.Get(i, name).real(); }
  bool Exists(int id) { return game.Call("instance_exists", {id}).real() == 1; }
  int Make(const char* object, double x, double y, bool dropped = false) {
    CInstance* made = game.Create(object, static_cast<float>(x), static_cast<float>(y));
    if (dropped) game.Set(made, "dropped", 1);
    return made->id;
  }
  std::vector<std::string> PopUps() {
    std::vector<std::string> out;
    for (CInstance* d : game.Instances("obj_dmg_number")) {
      const Value text = game.Get(d, "damage");
      out.push_back(text.is_string() ? text.text() : "");
    }
    return out;
  }
};

TEST_F(PickupsInPlay, EachCharacterRestocksUpToItsOwnCapsAndLeavesWhatItCannotUse) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  for (const Floor& f : kFloors) {
    SCOPED_TRACE(f.room);
    CInstance* p = EnterAndStand(f.room);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(game.Instances(f.character).size(), 1u);
    const double cap = 2 * game.Global(f.ammoDefault).real();
    for (CInstance* d : game.Instances("obj_dmg_number")) game.Call("instance_destroy", {d->id});

    // One short of the cap: the pickup is taken whole, the reserve cut to the cap.
    game.Set(p, "ammo_capacity", cap - 1);
    const int ammo = Make("obj_ammo", p->x, p->y);
    const double held = Num(game.Instances("obj_ammo")[0], "ammo");
    game.Step(2);
    EXPECT_FALSE(Exists(ammo));
    EXPECT_EQ(Num(p, "ammo_capacity"), cap);
    // At the cap it stays, until the reserve drops.
    const int kept = Make("obj_ammo", p->x, p->y);
    game.Step(2);
    EXPECT_TRUE(Exists(kept));
    game.Set(p, "ammo_capacity", 0);
    game.Step(2);
    EXPECT_FALSE(Exists(kept));
    EXPECT_GT(Num(p, "ammo_capacity"), 0);

    // Energy one short: taken; full: left lying.
    game.Set(p, "energy", Num(p, "energy_max") - 1);
    const int energy = Make("obj_energy", p->x, p->y);
    game.Step(2);
    EXPECT_FALSE(Exists(energy));
    EXPECT_EQ(Num(p, "energy"), Num(p, "energy_max"));
    const int spare = Make("obj_energy", p->x, p->y);
    game.Step(2);
    EXPECT_TRUE(Exists(spare));
    game.Call("instance_destroy", {spare});

    // Two health pickups on one step four short of full: the first fills, the second stays.
    game.Set(p, "hp", Num(p, "max_hp") - 4);
    Make("obj_health", p->x, p->y);
    Make("obj_health", p->x, p->y);
    game.Step(2);
    EXPECT_EQ(Num(p, "hp"), Num(p, "max_hp"));
    EXPECT_EQ(game.Instances("obj_health").size(), 1u);
    for (CInstance* h : game.Instances("obj_health")) game.Call("instance_destroy", {h->id});

    const std::vector<std::string> shown = PopUps();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "+" + std::to_string(static_cast<int>(held)) + " Ammo!"),
              shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "+1 Energy!"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "+10 Health!"), shown.end());
    Collect(f.room);
  }
  EXPECT_EQ(failures_, "");
}

TEST_F(PickupsInPlay, APageReadWithTheInteractKeyHoldsTheReaderAndLetsGoWhenClosed) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  CInstance* p = EnterAndStand("rm_1_2");
  ASSERT_NE(p, nullptr);
  const std::vector<CInstance*> pages = game.Instances("obj_lore");
  ASSERT_EQ(pages.size(), 1u);
  const int page = pages[0]->id;
  const int light = game.Get(pages[0], "_light").int32();
  const double read = game.Global("lore_count_temp").real();
  p->SetPosition(pages[0]->x, pages[0]->y + 10);
  game.Step(2);

  Tap(kSpaceKey);
  ASSERT_EQ(Num(pages[0], "picked_up"), 1);
  game.Step(2);
  EXPECT_EQ(Num(p, "state"), kDialogueState);
  EXPECT_EQ(game.Global("pause").real(), 1);
  // Walking is held while the page is open.
  const int right = game.Global("right_keyboard").int32();
  const double x = p->x;
  IO_PostKeyDown(right, false);
  game.Step(20);
  IO_PostKeyUp(right);
  EXPECT_EQ(p->x, x);

  Tap(kSpaceKey);
  for (int i = 0; i < 120 && Exists(page); ++i) game.Step();
  EXPECT_FALSE(Exists(page));
  EXPECT_FALSE(Exists(light));
  EXPECT_EQ(Num(p, "state"), kMoveState);
  EXPECT_EQ(game.Global("pause").real(), 0);
  EXPECT_EQ(game.Global("lore_count_temp").real(), read + 1);

  // The reader acts again: the next item in reach is taken with the key.
  const int kit = Make("obj_upgrade_kit", p->x + 10, p->y);
  game.Step(2);
  Tap(kSpaceKey);
  game.Step(2);
  EXPECT_FALSE(Exists(kit));
  Collect("rm_1_2");
  EXPECT_EQ(failures_, "");
}

TEST_F(PickupsInPlay, ACheckpointRestartBringsBackTheDropsItRecordedAndNoOthers) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  CInstance* p = EnterAndStand("rm_3_1");
  ASSERT_NE(p, nullptr);
  const std::vector<CInstance*> nodes = game.Instances("obj_checkpoint");
  ASSERT_EQ(nodes.size(), 1u);
  CInstance* node = nodes[0];
  const double nx = node->x, ny = node->y;
  const int taken = Make("obj_energy", nx + 60, ny, true);
  Make("obj_ammo", nx + 80, ny, true);
  Make("obj_health", nx + 100, ny);  // made by the level, not dropped: nothing brings it back
  game.Step(60);                     // landed
  p->SetPosition(static_cast<float>(nx), static_cast<float>(ny));
  for (int i = 0; i < 400 && Num(node, "activated") != 1; ++i) game.Step();
  ASSERT_EQ(Num(node, "activated"), 1);

  // After the capture: one recorded drop taken, one new drop made.
  CInstance* energy = nullptr;
  for (CInstance* e : game.Instances("obj_energy")) energy = e->id == taken ? e : energy;
  ASSERT_NE(energy, nullptr);
  const double ex = energy->x;
  game.Set(p, "energy", 0);
  p->SetPosition(energy->x, energy->y);
  game.Step(2);
  ASSERT_FALSE(Exists(taken));
  Make("obj_energy", nx - 60, ny, true);

  game.RunScript("scr_reset_checkpoint", {}, p);
  const int room = CurrentRoomIndex;
  game.Step(2);
  for (int i = 0; i < 120 && CurrentRoomIndex != room; ++i) game.Step();
  ASSERT_EQ(CurrentRoomIndex, room);
  game.Step(20);  // the persistent controller's restore has run
  const std::vector<CInstance*> energies = game.Instances("obj_energy");
  ASSERT_EQ(energies.size(), 1u);
  EXPECT_EQ(energies[0]->x, ex);
  EXPECT_EQ(Num(energies[0], "dropped"), 1);
  EXPECT_EQ(game.Instances("obj_ammo").size(), 1u);
  EXPECT_TRUE(game.Instances("obj_health").empty());
  Collect("rm_3_1");
  EXPECT_EQ(failures_, "");
}

}  // namespace pickups_in_play_test
}  // namespace xyl::test
