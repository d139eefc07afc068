#pragma once
// What the start-up object and the desktop platform object set before the persistent controller
// of the generated game reads it: the save folder's user (-1 on the desktop), not a console, the
// language (English) and an empty localisation table (one row, nine languages). Tests that run the
// generated game's first room set these where those objects are not part of the game code yet;
// once they are, the objects' own values replace these when the room starts.
#include <string>

#include "testkit/GameHarness.h"

namespace xyl::test {

inline void SetStartUpGlobals(GameHarness& game) {
  game.SetGlobal("UserId", -1);
  game.SetGlobal("Is_Console", 0);
  game.SetGlobal("language_index", 0);
  game.SetGlobal("local_csv", game.Call("ds_grid_create", {9, 1}));
  game.SetGlobal("local_csv_width", 8);
  game.SetGlobal("local_csv_height", 0);
}

// The display manager's Create marks the three language font families as not added (-1) before
// the persistent controller is made, whose Clean Up reads them. Tests of the controller in a game
// without the display manager set these.
inline void SetNoLanguageFonts(GameHarness& game) {
  for (const char* family : {"simp", "trad", "jp"}) {
    for (const char* size : {"16", "18", "20", "22", "24", "30", "34", "60", "80"}) {
      game.SetGlobal(std::string("fnt_") + size + "_" + family, -1);
    }
  }
}

}  // namespace xyl::test
