// Each character in a mission room of the generated game under random held keys and pointer moves,
// on the runner's own input and the characters' own events: every step ends without a runtime
// error, in a state of the state table, never in the one-step swing, never aiming with the world
// running, never in the shot for long once the trigger is let go, and never inside a wall it
// stood clear of when the step began.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/data/GeneratedFlat.h"
#include "runner/IO/IO_Input.h"
#include "runner/Object/CInstance.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/CollisionQuery.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace generated_input_road {

constexpr int kSwingState = 4;
constexpr int kShootState = 5;
constexpr int kAimState = 6;
constexpr int kSpaceKey = 32;  // moves conversations on

class GeneratedInputRoadTest : public GameTest {
 protected:
  // Into `room` as the character `character` (54 Dodor, 55 Ziv, 56 Vudodu), every e and q upgrade
  // bought.
  void StartIn(int character, const char* room) {
    ASSERT_NO_FATAL_FAILURE(StartInDodorsFlat(game, scratch.File("data.win"), {"audio_play_sound_on"}));
    for (CInstance* s : game.Instances("obj_steam")) game.Call("instance_destroy", {s->id});
    game.SetGlobal("character", character);
    for (const char* upgrade : {"dodor_e1_flag", "dodor_e2_flag", "ziv_e1_flag", "ziv_e2_flag", "spider_e1_flag",
                                "spider_e2_flag"}) {
      game.SetGlobal(upgrade, 1);
    }
    const int index = game.Call("asset_get_index", {room}).int32();
    game.Call("room_goto", {index});
    game.Step();
    for (CInstance* m : game.Instances("obj_menu_parent")) game.Call("instance_destroy", {m->id});
    game.Step();
    ASSERT_EQ(CurrentRoomIndex, index);
    ASSERT_EQ(game.LastError(), "");
  }

  // A binding's key or mouse button (codes 1 to 7 are mouse buttons) down or up.
  void Post(int code, bool down) {
    if (code >= 1 && code <= 7) {
      down ? IO_PostMouseDown(code, mouseX, mouseY) : IO_PostMouseUp(code, mouseX, mouseY);
    } else {
      down ? IO_PostKeyDown(code, false) : IO_PostKeyUp(code);
    }
  }

  void Road(const char* object, unsigned seed, int steps) {
    std::vector<int> codes;
    for (const char* binding : {"right_keyboard", "left_keyboard", "down_keyboard", "up_keyboard", "shoot_keyboard",
                                "melee_keyboard", "e_ability_keyboard", "q_ability_keyboard", "f_ability_keyboard",
                                "interact_keyboard", "stealth_keyboard", "reload_keyboard"}) {
      codes.push_back(game.Global(binding).int32());
    }
    const size_t shoot = 4;
    codes.push_back(kSpaceKey);
    std::vector<bool> held(codes.size(), false);
    const std::set<int> states = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 177, 178};
    std::mt19937 rng(seed);
    std::set<int> seen;
    int releasedInShot = 0;
    for (int s = 0; s < steps; ++s) {
      SCOPED_TRACE("step " + std::to_string(s));
      for (size_t b = 0; b < codes.size(); ++b) {
        // Directions are held longer, so the character crosses the room.
        if (std::uniform_int_distribution<int>(0, b < 4 ? 29 : 12)(rng) == 0) {
          held[b] = !held[b];
          Post(codes[b], held[b]);
        }
      }
      if (rng() % 20 == 0) {
        mouseX = static_cast<int>(rng() % 1280);
        mouseY = static_cast<int>(rng() % 720);
        IO_PostMouseMove(mouseX, mouseY);
      }
      const std::vector<CInstance*> before = game.Instances(object);
      const bool clear = !before.empty() && Instance_PlaceFree(before[0], before[0]->x, before[0]->y);
      const int room = CurrentRoomIndex;
      game.Step();
      ASSERT_EQ(game.LastError(), "");
      const std::vector<CInstance*> now = game.Instances(object);
      if (now.empty()) continue;
      CInstance* c = now[0];
      const int state = static_cast<int>(Var(c, "state"));
      seen.insert(state);
      ASSERT_TRUE(states.count(state)) << state;
      EXPECT_NE(state, kSwingState) << "the swing hands back in its own step";
      if (state == kAimState) {
        EXPECT_EQ(G("targetting"), 1) << "aiming while the world runs";
      }
      releasedInShot = state == kShootState && !held[shoot] ? releasedInShot + 1 : 0;
      ASSERT_LE(releasedInShot, 2) << "still shooting with the trigger let go";
      if (clear && before[0] == c && room == CurrentRoomIndex) {
        ASSERT_TRUE(Instance_PlaceFree(c, c->x, c->y)) << "in a wall at " << c->x << ", " << c->y;
      }
    }
    for (size_t b = 0; b < codes.size(); ++b) {
      if (held[b]) Post(codes[b], false);
    }
    // The road went through the states it is about, not only the walk.
    for (int state : {0, 3, kShootState}) EXPECT_TRUE(seen.count(state)) << state;
  }

  testkit::ScratchDir scratch{"generated_input_road"};
  int mouseX = 300;
  int mouseY = 200;
};

TEST_F(GeneratedInputRoadTest, DodorAimsShootsSwingsAndHealsUnderRandomInput) {
  ASSERT_NO_FATAL_FAILURE(StartIn(54, "rm_2_1"));
  ASSERT_NO_FATAL_FAILURE(Road("obj_dodor", 4000, 900));
}

TEST_F(GeneratedInputRoadTest, ZivChargesAndShootsUnderRandomInput) {
  ASSERT_NO_FATAL_FAILURE(StartIn(55, "rm_5_1"));
  ASSERT_NO_FATAL_FAILURE(Road("obj_ziv", 4000, 900));
}

TEST_F(GeneratedInputRoadTest, VudoduCloaksAndShootsUnderRandomInput) {
  ASSERT_NO_FATAL_FAILURE(StartIn(56, "rm_4_1"));
  ASSERT_NO_FATAL_FAILURE(Road("obj_spider", 4000, 900));
}

}  // namespace generated_input_road
}  // namespace xyl::test
