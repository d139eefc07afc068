// The default start-up registers the built-in families that are linked in, so compiled code can
// bind their names at load.
#include <gtest/gtest.h>

#include "runner/Code/Function.h"
#include "runner/Runner/StartUp.h"
#include "runner/Runner/Subsystems.h"
#include "testkit/ConsoleCapture.h"

TEST(BuiltinFamilies, DefaultRegistrationFindsEveryLinkedFamily) {
  ConsoleCapture consoles;
  Runner_ResetPhases();
  Code_Function_Free();
  InitXYLFunctions();
  for (const char* name : {"sqrt", "string_length", "array_length_1d", "ds_list_create", "ds_grid_get",
                           "@@NewXYLArray@@", "event_inherited", "variable_global_exists", "game_set_speed",
                           "keyboard_check", "keyboard_check_pressed", "io_clear"}) {
    int index = -1;
    EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
    EXPECT_GE(index, 0) << name;
  }
  Code_Function_Free();
}
