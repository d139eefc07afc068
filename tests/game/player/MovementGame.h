#pragma once
// The movement test game: the players' test game with a test character that has a character's
// movement values and sprite lists (player_movement_test_objects.cpp) and whose Step ends in its
// state script, as each character's does; stand-ins of the objects the engines and checks look
// for (Dodor, Ziv's boxing timer, smoke, shadow areas) and a wall. Everything that collides wears
// one 1x1 sprite scaled to its size, so boxes are exact pixel rectangles.
#include <set>
#include <string>
#include <vector>

#include "game/player/PlayerGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {

// Entries of the test character's lists (right, up, left, down).
struct TestSpriteLists {
  static constexpr int idle[4] = {68, 70, 69, 71};
  static constexpr int idle_sneak[4] = {64, 66, 65, 67};
  static constexpr int stim[4] = {200, 201, 202, 203};
  static constexpr int walk[4] = {2, 3, 4, 5};
  static constexpr int run[4] = {60, 61, 62, 63};
  static constexpr int pickup_idle[4] = {72, 74, 73, 75};
  static constexpr int pickup_move[4] = {76, 78, 77, 79};
  static constexpr int base_sneak_melee[4] = {14, 16, 15, 17};
  static constexpr int run_melee[4] = {30, 31, 32, 33};
};

class MovementGameTest : public PlayerGameTest {
 protected:
  void LoadMovementGame() {
    game.AddSprite("spr_test_box", 1);
    // The state scripts built here at their script indices, and probes at the other codes, so
    // that whole steps run them by `state`; the players' game adds its own scripts after them.
    for (int code = 0; code <= 13; ++code) {
      if (code == 0) game.AddScript("scr_move_state");
      else if (code == 2) game.AddScript("scr_dodge_state");
      else if (code == 3) game.AddScript("scr_stealth_state");
      else game.AddScript("player_state_probe_" + std::to_string(code));
    }
    extraObjects = {TestObject("obj_movement_test", "obj_player_parent"),
                    TestObject("obj_dodor", "", false, false),
                    TestObject("obj_ziv_boxing_timer", "", false, false),
                    TestObject("obj_smoke_new", "", false, false),
                    TestObject("obj_shadow", "", false, false),
                    TestObject("obj_test_wall", "", false, false)};
    LoadPlayerGame();
    // The movement keys: D, A, S, W.
    game.SetGlobal("right_keyboard", kRight);
    game.SetGlobal("left_keyboard", kLeft);
    game.SetGlobal("down_keyboard", kDown);
    game.SetGlobal("up_keyboard", kUp);
    game.SetGlobal("in_mission", 1);
    // The keyboard as the tests hold it; every check is recorded in order.
    game.StandIn("keyboard_check", [this](const std::vector<Value>& a) { return Value(held.count(a[0].int32()) ? 1 : 0); });
    player = game.Create("obj_movement_test", 100, 100);
    Box(player, 16, 16);
  }

  // A 1x1 sprite scaled to w x h as the instance's mask, from its position rightwards and down.
  void Box(CInstance* instance, float w, float h) {
    const int sprite = 0;  // spr_test_box
    instance->SetMaskIndex(sprite);
    instance->SetImageXScale(w);
    instance->SetImageYScale(h);
  }
  CInstance* Wall(float x, float y, float w, float h) {
    CInstance* wall = game.Create("obj_test_wall", x, y);
    Box(wall, w, h);
    wall->SetSpriteIndex(0);
    // Through the variable, as a script makes it solid: that also enters it in the collision tree.
    SetBuiltin(wall, "solid", 1);
    return wall;
  }
  CInstance* Area(const char* object, float x, float y, float w, float h) {
    CInstance* area = game.Create(object, x, y);
    area->SetSpriteIndex(0);
    Box(area, w, h);
    return area;
  }

  double Run(const char* script, const std::vector<Value>& arguments = {}) {
    return game.RunScript(script, arguments, player).real();
  }
  void Hold(std::set<int> keys) { held = std::move(keys); }
  void SetSprite(int sprite) { player->SetSpriteIndex(sprite); }
  void Speeds(double h, double v) {
    SetBuiltin(player, "hspeed", h);
    SetBuiltin(player, "vspeed", v);
  }
  void Axes(double x, double y, double dir) {
    game.Set(player, "xaxis", x);
    game.Set(player, "yaxis", y);
    game.Set(player, "dir", dir);
  }
  // The key codes each keyboard check asked for, in order.
  std::vector<int> KeysChecked() const {
    std::vector<int> out;
    for (const StandInCall& c : game.Calls("keyboard_check")) out.push_back(c.arguments[0].int32());
    return out;
  }

  static constexpr int kRight = 68, kLeft = 65, kDown = 83, kUp = 87;
  std::set<int> held;
  CInstance* player = nullptr;
};

}  // namespace xyl::test
