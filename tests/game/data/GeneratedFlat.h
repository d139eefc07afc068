#pragma once
// The generated game run into Dodor's flat (room 8), the first room with the player, for tests of
// the characters and what they carry.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "game/data/GeneratedGame.h"
#include "runner/IO/IO_Input.h"
#include "testkit/GameHarness.h"
#include "testkit/StartUpGlobals.h"
#include "testkit/SurfaceStandIns.h"

namespace xyl::test {

// Writes the generated game to `path`, loads it with `standIns` recorded instead of run, and steps
// once into room 8. Surfaces are always stood in: each character's shot light makes a light
// surface, and the harness draws nothing. A failure is a fatal test failure.
inline void StartInDodorsFlat(GameHarness& game, const std::string& path, std::initializer_list<const char*> standIns) {
  ASSERT_NO_FATAL_FAILURE(WriteGeneratedGame(path));
  for (const char* name : standIns) game.StandIn(name);
  StandInSurfaces(game);
  ASSERT_TRUE(game.LoadFile(path)) << game.LastError();
  IO_ResetAll();
  game.Start();
  SetStartUpGlobals(game);
  game.Call("room_goto", {8});
  game.Step();
}

}  // namespace xyl::test
