#pragma once
// The shooting animations' tests: the attack animations' test game (game/items/AnimGame.h) with
// the gamepad global set, readers of every sprite drawn in the last Draw, and the aim's inputs.
#include <utility>
#include <vector>

#include "game/items/AnimGame.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/IO/IO_Input.h"

namespace xyl::test {

struct SpriteDraw {
  double sprite, frame, x, y, angle, colour, alpha;
};

class ShootGameTest : public AnimGameTest {
 protected:
  void SetUp() override {
    LoadAnimGame();
    game.SetGlobal("controller", 0);
  }
  // A player of that member aiming along `angle` with the stick (gamepad mode, stick attacking).
  CInstance* Shooter(AnimScript script, double angle = 0) {
    CInstance* p = Player(script);
    Aim(p, angle);
    return p;
  }
  void Aim(CInstance* p, double angle) {
    game.SetGlobal("controller", 1);
    game.Set(p, "stick_attack", 1);
    game.Set(p, "stick_angle", angle);
  }
  // Every sprite drawn in the last Draw, in order.
  std::vector<SpriteDraw> Sprites() const {
    std::vector<SpriteDraw> out;
    for (const StandInCall& c : Recorded("draw_sprite_ext")) {
      const std::vector<Value>& a = c.arguments;
      EXPECT_EQ(a.size(), 9u);
      EXPECT_EQ(a[4].real(), 1) << "x scale";
      EXPECT_EQ(a[5].real(), 1) << "y scale";
      out.push_back({a[0].real(), a[1].real(), a[2].real(), a[3].real(), a[6].real(), a[7].real(), a[8].real()});
    }
    return out;
  }
  // Where the runner puts the mouse in the room, for a window position.
  static std::pair<double, double> MouseAt(int wx, int wy) {
    IO_PostMouseMove(wx, wy);
    IO_UpdateStep();
    int x = 0, y = 0;
    Window_GetMouseRoomPos(0, &x, &y);
    return {x, y};
  }
  double Angle(CInstance* p) { return Var(p, "attack_angle"); }
};

}  // namespace xyl::test
