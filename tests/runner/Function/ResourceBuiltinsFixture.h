#pragma once
// Registers the resource built-ins once for a newer-format data file (the form this game's data
// file has) and calls them by index as compiled code does.
#include "runner/Code/Function.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Function/BuiltinTestSupport.h"

// Runs a resource family's registration as for a newer-format data file, whatever file (if any) an
// earlier test loaded: some rows exist only there.
inline void RegisterForNewerDataFiles(void (*registration)()) {
  const int32_t saved = g_GameFile.header.majorVersion;
  g_GameFile.header.majorVersion = 2;
  registration();
  g_GameFile.header.majorVersion = saved;
}

class ResourceBuiltinTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    int index = -1;
    // Probed by a name of the newer data files only: a table registered for an older one holds
    // the rest of the family without it.
    if (!Code_Function_Find("sprite_get_speed_type", &index)) RegisterForNewerDataFiles(Resource_RegisterBuiltins);
  }
  // The runtime errors reported so far, in order, without the report's heading.
  bool Reported(const char* text) const { return SawError(text); }
};
