#pragma once
// The generated game with the world as its levels find it: the start-up globals, the play-state
// globals the game sets before its levels, and the light layer that the start-up room lacks.
#include <gtest/gtest.h>

#include "game/data/GeneratedGame.h"
#include "testkit/GameHarness.h"
#include "testkit/StartUpGlobals.h"
#include "testkit/SurfaceStandIns.h"

namespace xyl::test {

class GeneratedEnemiesGame : public GameTest {
 protected:
  void StartLevelPlay(testkit::ScratchDir& scratch) {
    ASSERT_NO_FATAL_FAILURE(LoadGeneratedGame(game, scratch.File("data.win")));
    SetStartUpGlobals(game);
    StandInSurfaces(game);  // the muzzle flashes are lights, and lights keep surfaces
    game.Start();
    game.SetGlobal("sound_volume", 1);
    game.SetGlobal("targetting", 0);
    game.SetGlobal("pause", 0);
    game.Call("layer_create", {-420, "lights_point"});
  }
};

}  // namespace xyl::test
