// The hub's character figures in the generated game: each spawner stands the figure of a character
// that is not being played, dressed for that character's conversation, and goes; a restarted hub
// stands the same figures again and nothing of the earlier ones stays behind; whoever is played
// reaches both figures and hears them out before the hub's exit is in the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace hub_figures_test {

struct Figure {
  int character;
  const char* object;
  double x, sprite;
  const char* npc;
};
// The hub's spawner entries 14 to 16, as the room places and configures them.
constexpr Figure kFigures[] = {{54, "obj_dodor_doodad", 704, 69, "Dodor"},
                               {56, "obj_spider_doodad", 752, 155, "Vudodu"},
                               {55, "obj_ziv_doodad", 800, 197, "Ziv"}};

class HubFigures : public EveryGeneratedRoom {
 protected:
  int LiveLists() {
    int n = 0;
    for (int i = 0; i < 20000; ++i) n += game.Call("ds_exists", {i, kDsTypeList}).real() == 1 ? 1 : 0;
    return n;
  }
  std::vector<CInstance*> ShadowsOf(CInstance* owner) {
    std::vector<CInstance*> out;
    for (CInstance* s : game.Instances("obj_life_shadow")) {
      if (game.Get(s, "creator").real() == owner->id) out.push_back(s);
    }
    return out;
  }
  // The hub's level started with `character` playing it, a few steps in.
  void EnterHubAs(int hub, int character) {
    ASSERT_NO_FATAL_FAILURE(StartLevelAt(hub));
    game.SetGlobal("character", character);
    game.Step(3);
    ASSERT_EQ(CurrentRoomIndex, hub);
  }
  // The figures standing for the played character `played`, checked against the placement.
  void CheckFigures(int played) {
    EXPECT_TRUE(game.Instances("obj_doodad_spawner").empty()) << "spawners gone after their step";
    for (const Figure& f : kFigures) {
      SCOPED_TRACE(f.object);
      const std::vector<CInstance*> made = game.Instances(f.object);
      if (f.character == played) {
        EXPECT_TRUE(made.empty()) << "no figure of the played character";
        continue;
      }
      ASSERT_EQ(made.size(), 1u);
      CInstance* d = made[0];
      EXPECT_EQ(d->x, f.x);
      EXPECT_EQ(d->y, 32);
      EXPECT_EQ(d->sprite_index, f.sprite);
      EXPECT_EQ(game.Get(d, "activate_trigger").real(), 1);
      EXPECT_EQ(game.Get(d, "spawn_trigger_dialogue").real(), 1);
      EXPECT_EQ(game.Get(d, "npc_name").text(), std::string(f.npc));
      EXPECT_EQ(std::string(game.Get(d, "section").text()).rfind("level16_start_", 0), 0u);
      EXPECT_EQ(ShadowsOf(d).size(), 1u);
    }
  }
};

TEST_F(HubFigures, TheHubStandsTheTwoOtherCharactersAndARestartStandsThemOnce) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const int hub = game.Call("asset_get_index", {"rm_16_0_1"}).int32();
  for (const Figure& played : kFigures) {
    SCOPED_TRACE(played.object);
    ASSERT_NO_FATAL_FAILURE(EnterHubAs(hub, played.character));
    CheckFigures(played.character);
    const int lists = LiveLists();
    const size_t shadows = game.Instances("obj_life_shadow").size();
    for (int round = 0; round < 3; ++round) {
      game.Call("room_restart");
      game.Step(3);
      CheckFigures(played.character);
    }
    EXPECT_EQ(LiveLists(), lists) << "lists left by the figures of earlier starts";
    EXPECT_EQ(game.Instances("obj_life_shadow").size(), shadows);
    Collect("rm_16_0_1");
  }
  EXPECT_EQ(failures_, "");
}

// Played as each character, the plain way to each figure keeps off the exit: along the row the
// character starts in (it starts facing along it) to below the figure, then up to it. Pressing
// Space there opens the conversation the figure carries while the hub still holds the character,
// and the exit then leads on to the train.
TEST_F(HubFigures, EachPlayedCharacterTalksToBothFiguresBeforeTakingTheExit) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const int hub = game.Call("asset_get_index", {"rm_16_0_1"}).int32();
  std::string report;
  for (const Figure& played : kFigures) {
    SCOPED_TRACE(played.object);
    ASSERT_NO_FATAL_FAILURE(EnterHubAs(hub, played.character));
    ASSERT_NE(Player(), nullptr);
    const double row = Player()->y;
    for (const Figure& f : kFigures) {
      if (f.character == played.character) continue;
      const std::vector<CInstance*> made = game.Instances(f.object);
      ASSERT_EQ(made.size(), 1u);
      const std::string section = game.Get(made[0], "section").text();
      const double x = made[0]->x, y = made[0]->y;
      std::string opened;
      bool below = false;  // the first leg, along the starting row, is done
      for (int step = 0; step < 1500 && opened.empty() && CurrentRoomIndex == hub; ++step) {
        CInstance* player = Player();
        ASSERT_NE(player, nullptr);
        if (!below) {
          below = WalkTowards(player, x, row) || std::abs(player->x - x) <= 6;
          game.Step();
          continue;
        }
        // Just below the figure, within its reach.
        if (WalkTowards(player, x, y + 24)) {
          LetGo();
          Tap(32);
        } else {
          game.Step();
        }
        for (CInstance* c : game.Instances("o_speech_parent")) {
          if (game.Get(c, "flag_active").real() == 1) opened = game.Get(c, "section").text();
        }
      }
      LetGo();
      if (CurrentRoomIndex != hub) {
        report += std::string(played.npc) + " left the hub on the way to " + f.npc + "\n";
        break;
      }
      EXPECT_EQ(opened, section) << f.npc;
      for (int step = 0; step < 600 && !game.Instances("o_speech_parent").empty(); ++step) Tap(32);
      EXPECT_TRUE(game.Instances("o_speech_parent").empty()) << f.npc << "'s conversation never ended";
    }
    if (CurrentRoomIndex != hub) continue;
    const std::vector<CInstance*> exits = game.Instances("obj_stairs_room");
    ASSERT_EQ(exits.size(), 1u);
    const double ex = exits[0]->x, ey = exits[0]->y;
    for (int step = 0; step < 1500 && CurrentRoomIndex == hub; ++step) {
      CInstance* player = Player();
      if (player != nullptr && WalkTowards(player, ex + 16, ey + 16)) LetGo();
      game.Step();
    }
    LetGo();
    EXPECT_EQ(CurrentRoomIndex, game.Call("room_next", {hub}).int32()) << "the exit never reached";
    Collect("rm_16_0_1");
  }
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

}  // namespace hub_figures_test
}  // namespace xyl::test
