#pragma once
// The aim controllers' binding cases: the e ability and the melee bound to a key or a mouse button,
// pressed through the runner's real keyboard and mouse tables, one step each.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "runner/IO/IO_Input.h"
#include "runner/Object/CInstance.h"
#include "testkit/GameHarness.h"

namespace xyl::test {

struct AimBindingCase {
  const char* what;
  double e;
  double melee;
  bool aiming;  // an aim runs before the step
  int key;      // key pressed, 0: none
  int button;   // mouse button pressed, 0: none
  bool acts;    // the aim starts, or the running aim launches its shot
};

// Each case on the controller and its character; `shot` names what a launched aim makes.
inline void RunAimBindingCases(GameHarness& game, CInstance* controller, CInstance* character, const char* shot,
                               const std::vector<AimBindingCase>& cases, const std::function<void()>& step) {
  for (const AimBindingCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (CInstance* i : game.Instances(shot)) game.Call("instance_destroy", {i->id});
    game.SetGlobal("e_ability_keyboard", c.e);
    game.SetGlobal("melee_keyboard", c.melee);
    game.SetGlobal("targetting", c.aiming ? 1 : 0);
    controller->alarm[0] = -1;
    controller->alarm[1] = c.aiming ? 300 : -1;
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"state", c.aiming ? 6.0 : 0.0}, {"stored_state", 0}, {"can_target", 1}, {"energy", 3}}) {
      game.Set(character, name, value);
    }
    if (c.key != 0) IO_PostKeyDown(c.key, false);
    if (c.button != 0) IO_PostMouseDown(c.button, 0, 0);
    IO_UpdateStep();
    step();
    ASSERT_EQ(game.LastError(), "");
    EXPECT_EQ(game.Global("targetting").real(), c.aiming != c.acts ? 1 : 0);
    EXPECT_EQ(game.Instances(shot).size(), c.aiming && c.acts ? 1u : 0u) << "launched";
    IO_ResetAll();
    IO_UpdateStep();
  }
}

}  // namespace xyl::test
