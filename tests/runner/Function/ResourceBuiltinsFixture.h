#pragma once
// Registers the resource built-ins once for a newer-format data file (the form this game's data
// file has) and calls them by index as compiled code does.
#include "runner/Code/Function.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Function/BuiltinTestSupport.h"

class ResourceBuiltinTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    int index = -1;
    // Probed by a name of the newer data files only: a table registered for an older one holds
    // the rest of the family without it.
    if (!Code_Function_Find("sprite_get_speed_type", &index)) {
      const int32_t saved = g_GameFile.header.majorVersion;
      g_GameFile.header.majorVersion = 2;
      Resource_RegisterBuiltins();
      g_GameFile.header.majorVersion = saved;
    }
  }
  // The runtime errors reported so far, in order, without the report's heading.
  bool Reported(const char* text) const { return SawError(text); }
};
