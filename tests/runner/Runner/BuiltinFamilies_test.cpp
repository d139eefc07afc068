// The default start-up registers the built-in families that are linked in, so compiled code can
// bind their names at load.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "runner/Code/Function.h"
#include "runner/IO/GamepadMapping.h"
#include "runner/Runner/RunnerTestState.h"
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

// Two families registering one name would leave the second body unreachable (the first row wins).
TEST(BuiltinFamilies, NoNameIsRegisteredTwice) {
  ConsoleCapture consoles;
  Runner_ResetPhases();
  Code_Function_Free();
  InitXYLFunctions();
  std::set<std::string> seen;
  std::vector<std::string> twice;
  for (int i = 0; i < Code_Function_Count(); ++i) {
    BuiltinFunctionEntry* row = nullptr;
    Code_Function_GetEntry(i, &row, nullptr, nullptr);
    ASSERT_NE(row, nullptr);
    if (!seen.insert(row->name).second) twice.emplace_back(row->name);
  }
  EXPECT_TRUE(twice.empty()) << ::testing::PrintToString(twice);
  Code_Function_Free();
}

// Every pass of the restart loop registers the families again; the end of a pass must free what
// the registration read in, or each restart of the game adds another copy.
TEST(BuiltinFamilies, EachPassEndFreesWhatTheRegistrationReadIn) {
  ConsoleCapture consoles;
  Runner_ResetPhases();
  RunnerStep* freeTables = FindStep(RunnerPhase::kFreeAll, "ConstantsFunctionsCodeVariables");
  ASSERT_NE(freeTables, nullptr);
  auto mappings = [] {
    int n = 0;
    for (const GamepadMapping* m = GamepadMapping_List(); m != nullptr; m = m->next) ++n;
    return n;
  };
  freeTables->run();
  InitXYLFunctions();
  const int firstPass = mappings();
  const int functions = Code_Function_Count();
  EXPECT_GT(firstPass, 0);
  freeTables->run();
  EXPECT_EQ(mappings(), 0);
  InitXYLFunctions();
  EXPECT_EQ(mappings(), firstPass);
  EXPECT_EQ(Code_Function_Count(), functions);
  freeTables->run();
}
