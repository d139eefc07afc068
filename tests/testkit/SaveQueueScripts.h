#pragma once
// The save stores and their queue as the game ships them: the five queue scripts, started by the
// game's extension package at game start. Tests whose game saves, loads or reads settings add them.
#include "testkit/GameHarness.h"

namespace xyl::test {

inline void AddSaveQueueScripts(GameHarness& game) {
  for (const char* script :
       {"buffer_async_ini", "buffer_async_save", "buffer_async_load", "buffer_async_queue", "buffer_async_process"}) {
    game.AddScript(script);
  }
  game.AddExtensionInit("buffer_async_ini");
}

}  // namespace xyl::test
