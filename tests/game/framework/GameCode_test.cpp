// The form of game code, run inside the real runner: handlers registered under their compiled
// names, names bound at load, variables of every kind, built-in and script calls, with blocks,
// event_inherited, assets and constants, and the reports for what is missing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "runner/Code/CCode.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/Error.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/Function.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Function/Function_DS.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(fw_counter, fw_text, fw_list, fw_unset, fw_array, fw_seen_by, fw_order);
KW_INSTANCE_VARS(fw_value, fw_unset_here, fw_visits);
KW_BUILTIN_VARS(x, y, alarm, id);
KW_FUNCTIONS(ds_list_create, ds_list_add, ds_list_size, abs, max, string, fw_not_a_builtin, variable_instance_get,
             variable_instance_set, variable_instance_exists, fw_reads_three, fw_twin, instance_destroy);
KW_SCRIPTS(fw_add, fw_count_arguments, fw_read_unset, fw_missing_script, fw_third_argument, fw_set_first);
KW_OBJECTS(obj_fw_parent, obj_fw_child, obj_fw_runner, obj_fw_absent);
KW_CONSTANTS(vk_escape, gp_face1, fw_no_such_constant);
KW_FUNCTION_AS(bool_, bool);
KW_INSTANCE_VAR_AS(default_, default);
KW_GLOBAL_AS(class_, class);

namespace {
// The body the runner object's user event 0 runs, set by each test.
std::function<void()> g_Body;
}  // namespace

KW_EVENT(obj_fw_runner, Other_10) { g_Body(); }

KW_EVENT(obj_fw_parent, Create_0) {
  fw_value = 10;
  global::fw_order = global::fw_order + "parent;";
}
KW_EVENT(obj_fw_child, Create_0) {
  global::fw_order = global::fw_order + "child;";
  event_inherited();
  fw_value += 5;
}
KW_EVENT(obj_fw_parent, Alarm_0) { fw_visits += 1; }

KW_SCRIPT(fw_add) { return argument[0] + argument[1]; }
KW_SCRIPT(fw_read_unset) { return global::fw_unset; }
KW_SCRIPT(fw_third_argument) { return argument.at(2); }
KW_SCRIPT(fw_count_arguments) { return argument.count() * 100 + (argument[5].is_undefined() ? 1 : 0); }
KW_SCRIPT(fw_set_first) {
  Value changed = argument[0];
  changed.set_at(0, 9);
  return changed;
}
// A script of the game data that has the name of a runtime function too.
KW_SCRIPT(fw_twin) {
  fw_value = argument[0];
  return argument[0] * 2;
}

KW_ROOM_CREATE(rm_fw, 0) { fw_value = 77; }
KW_GLOBAL_SCRIPT(990) { global::fw_counter = 990; }

namespace test {
namespace {

using ::testing::HasSubstr;

class GameCodeTest : public GameTest {
 protected:
  void LoadGame(std::vector<PlacedInstance> placed = {}) {
    game.AddObject({"obj_fw_parent"});
    game.AddObject({"obj_fw_child", "obj_fw_parent"});
    game.AddObject({"obj_fw_runner"});
    game.AddRoom(TestRoom("rm_fw", std::move(placed)));
    Reload();
  }
  // Loads and starts the game described so far again, with a new runner instance.
  void Reload() {
    ASSERT_TRUE(game.Load());
    game.SetGlobal("fw_order", "");
    game.Start();
    runner_ = game.Create("obj_fw_runner", 3, 4);
    ASSERT_NE(runner_, nullptr);
  }
  // Runs the body as the runner's user event 0: inside a registered handler, with its self.
  void Run(std::function<void()> body) {
    g_Body = std::move(body);
    game.RunEvent(runner_, EVENT_OTHER, 10);
    g_Body = nullptr;
  }
  CInstance* runner_ = nullptr;
};

// ---- registration and binding -------------------------------------------------------------------

TEST_F(GameCodeTest, EntriesRegisterUnderTheirCompiledNames) {
  struct Case {
    const char* name;
    CompiledFunctionKind kind;
  };
  for (const Case& c : {Case{"xyl_Object_obj_fw_runner_Other_10", COMPILED_EVENT},
                        Case{"xyl_Object_obj_fw_child_Create_0", COMPILED_EVENT},
                        Case{"xyl_Script_fw_add", COMPILED_SCRIPT},
                        Case{"xyl_RoomCC_rm_fw_0_Create", COMPILED_EVENT},
                        Case{"xyl_GlobalScript_990", COMPILED_EVENT},
                        Case{"xyl_Object_obj_persist_Create_0", COMPILED_EVENT}}) {
    const CompiledFunctionEntry* entry = CompiledCode_Find(c.name);
    ASSERT_NE(entry, nullptr) << c.name;
    EXPECT_EQ(entry->kind, c.kind) << c.name;
    bool listed = false;
    for (const Registration* e = GameCode_Entries(); e != nullptr; e = e->next()) {
      listed = listed || std::strcmp(e->name(), c.name) == 0;
    }
    EXPECT_TRUE(listed) << c.name;
  }
}

// A second handler under a name would silently replace the first.
TEST(GameCodeEntries, EachNameIsRegisteredOnce) {
  std::set<std::string> seen;
  for (const Registration* e = GameCode_Entries(); e != nullptr; e = e->next()) {
    EXPECT_TRUE(seen.insert(e->name()).second) << e->name() << " is registered twice";
  }
}

TEST_F(GameCodeTest, VariableNamesTakeOneSlotEachSortedByName) {
  const CompiledCodeLink* link = GameCode_Link();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->globalSlotCount, link->instanceSlotCount);
  EXPECT_EQ(link->globalSlotCount, GameCode_SlotCount());
  int slots = 0;
  const char* previous = "";
  for (CompiledVariableRecord** r = link->variables; *r != nullptr && (*r)->id >= 0; ++r, ++slots) {
    EXPECT_EQ((*r)->id, slots);
    EXPECT_LT(std::strcmp(previous, (*r)->name), 0) << previous << " then " << (*r)->name;
    previous = (*r)->name;
  }
  EXPECT_EQ(slots, link->globalSlotCount);
  // Two files that declare one name share its slot; a global and an instance variable of the
  // same name would too.
  EXPECT_GE(global::fw_counter.slot(), 0);
  EXPECT_LT(global::fw_counter.slot(), slots);
}

// A runtime variable declared as the game's own would get a slot of its own: writes to it would
// never reach the runtime (an instance's image_alpha set in a slot while it draws with its own).
TEST_F(GameCodeTest, NoVariableOfTheGameTakesTheNameOfARuntimeVariable) {
  const CompiledCodeLink* link = GameCode_Link();
  LoadGame();  // fills the runtime's variable registry
  for (int32_t i = 0; i < GameCode_SlotCount(); ++i) {
    EXPECT_LT(BuiltinVariable_Find(link->variables[i]->name), 0)
        << link->variables[i]->name << " is a runtime variable, declared as the game's own";
  }
}

TEST_F(GameCodeTest, MissingBuiltinsAndScriptsAreReportedAtLoad) {
  LoadGame();
  EXPECT_THAT(game.console().Debug(), HasSubstr("Built-in function not found: fw_not_a_builtin\n"));
  EXPECT_THAT(game.console().Debug(), HasSubstr("Compiled code not found for xyl_Script_fw_missing_script\n"));
  EXPECT_EQ(game.console().Debug().find("xyl_Script_fw_add"), std::string::npos);
  EXPECT_EQ(game.console().Debug().find("Built-in function not found: ds_list_add"), std::string::npos);
}

TEST_F(GameCodeTest, CallingAMissingBuiltinOrScriptDoesNothing) {
  LoadGame();
  Value fromBuiltin = 1;
  Value fromScript = 1;
  Run([&] {
    fromBuiltin = fw_not_a_builtin(1, 2);
    fromScript = fw_missing_script("x");
  });
  EXPECT_TRUE(fromBuiltin.is_undefined());
  EXPECT_TRUE(fromScript == 0);
  EXPECT_EQ(game.LastError(), "");
}

// The grid accessor's read: a cell's value; outside the grid undefined, told on the console as a
// read (the built-in ds_grid_get says "writing"), and silent but still undefined with the
// accessor checks off.
class GridReadTest : public GameCodeTest {
 protected:
  void TearDown() override { DS_SelectGridAccessors(true); }
};

TEST_F(GridReadTest, ReadsACellAndNothingOutsideTheGrid) {
  LoadGame();
  const Value grid = game.Call("ds_grid_create", {2, 3});
  game.Call("ds_grid_set", {grid, 1, 2, "cell"});
  const std::string prefix = "Grid " + std::to_string(grid.int32()) + ", index out of bounds reading ";
  struct Case {
    bool checked;
    double x, y;
    const char* value;  // null: undefined
    const char* line;   // null: nothing on the console
  };
  for (const Case& c : {Case{true, 1, 2, "cell", nullptr}, Case{true, 1.9, 2.7, "cell", nullptr},
                        Case{true, 1, -1, nullptr, "[1,-1] - size is [2,3]\n"},
                        Case{true, 2, 0, nullptr, "[2,0] - size is [2,3]\n"},
                        Case{false, 1, 2, "cell", nullptr}, Case{false, 1, -1, nullptr, nullptr},
                        Case{false, 5, 9, nullptr, nullptr}}) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + (c.checked ? " checked" : " unchecked"));
    DS_SelectGridAccessors(c.checked);
    game.console().Clear();
    Value got;
    Run([&] { got = grid_read(grid, c.x, c.y); });
    if (c.value != nullptr) {
      EXPECT_EQ(got.text(), std::string(c.value));
    } else {
      EXPECT_TRUE(got.is_undefined());
    }
    EXPECT_EQ(game.console().Main(), c.line != nullptr ? prefix + c.line : std::string());
  }
  EXPECT_EQ(game.LastError(), "");
}

// ---- globals --------------------------------------------------------------------------------------

TEST_F(GameCodeTest, GlobalsAreWrittenAndReadBySlot) {
  LoadGame();
  Run([] {
    global::fw_counter = 1;
    global::fw_counter += 2;
    ++global::fw_counter;
    global::fw_text = "a";
    global::fw_text += "b";
    global::fw_seen_by = global::fw_counter * 10;
  });
  EXPECT_EQ(game.Global("fw_counter").real(), 4);
  EXPECT_STREQ(game.Global("fw_text").text(), "ab");
  EXPECT_EQ(game.Global("fw_seen_by").real(), 40);
  EXPECT_TRUE(game.GlobalExists("fw_counter"));
  EXPECT_FALSE(game.GlobalExists("fw_unset"));
}

// ++ on a variable is the runtime's x++: a text holding a number becomes the number one past it.
TEST_F(GameCodeTest, IncrementingAVariableHoldingATextGivesTheNextNumber) {
  LoadGame();
  Run([] {
    global::fw_text = "4";
    ++global::fw_text;
  });
  ASSERT_TRUE(game.Global("fw_text").is_number());
  EXPECT_EQ(game.Global("fw_text").real(), 5);
}

TEST_F(GameCodeTest, ReadingAGlobalNeverSetReportsIt) {
  LoadGame();
  Run([&] { Value v = global::fw_unset; });
  EXPECT_THAT(game.LastError(), HasSubstr("global variable name 'fw_unset' index (" +
                                          std::to_string(100000 + global::fw_unset.slot()) +
                                          ") not set before reading it."));
  EXPECT_THAT(game.LastError(), HasSubstr("for object obj_fw_runner:"));
}

TEST_F(GameCodeTest, ErrorReportsListTheCompiledEntriesWithTheLinesOfTheirCalls) {
  LoadGame();
  int line = 0;
  Run([&] {
    line = __LINE__ + 1;
    fw_read_unset();
  });
  EXPECT_THAT(game.LastError(), HasSubstr("not set before reading it."));
  EXPECT_THAT(game.LastError(), HasSubstr("called from - xyl_Script_fw_read_unset (line 0)\n"
                                          "called from - xyl_Object_obj_fw_runner_Other_10 (line " +
                                          std::to_string(line) + ")\n"));
}

TEST_F(GameCodeTest, ArrayElementsOfGlobals) {
  LoadGame();
  Value second;
  Run([&] {
    global::fw_array[0] = 1;
    global::fw_array[2] = "c";
    second = global::fw_array[2];
  });
  EXPECT_STREQ(second.text(), "c");
  EXPECT_EQ(game.Global("fw_array").kind(), VALUE_ARRAY);
  Run([] { Value v = global::fw_array[5]; });
  EXPECT_THAT(game.LastError(), HasSubstr("out of bounds"));
}

TEST_F(GameCodeTest, NamesThatAreCppKeywordsTakeAnotherNameInCode) {
  LoadGame();
  Value truth;
  Run([&] {
    default_ = 4;
    global::class_ = "c";
    truth = bool_(2);
  });
  EXPECT_EQ(game.Get(runner_, "default").real(), 4);
  EXPECT_STREQ(game.Global("class").text(), "c");
  EXPECT_TRUE(static_cast<bool>(truth));
}

// ---- instance variables ---------------------------------------------------------------------------

TEST_F(GameCodeTest, ArrayElementsOfInstanceVariables) {
  LoadGame();
  Value read;
  Run([&] {
    fw_value[1] = 8;
    fw_value[1] += 1;
    read = fw_value[1];
  });
  EXPECT_EQ(read.real(), 9);
  EXPECT_EQ(game.Get(runner_, "fw_value").kind(), VALUE_ARRAY);
}

// An index that converts to no 32-bit integer (NaN, or beyond the range) names no element: the
// write stores nothing, as one at index -1 does, and the array stays whole.
TEST_F(GameCodeTest, AnElementWriteAtAnIndexNoIntegerHoldsKeepsTheArray) {
  LoadGame();
  const Value nan = Value(0.0) / Value(0.0);
  for (const Value& index : {nan, Value(3e9), Value(-3e9), Value(-1)}) {
    SCOPED_TRACE(index.real());
    Value global, instance;
    Run([&] {
      global::fw_array = 0;
      global::fw_array[0] = 1;
      global::fw_array[1] = 2;
      fw_value = 0;
      fw_value[0] = 1;
      fw_value[1] = 2;
      global::fw_array[index] = 5;
      fw_value[index] = 5;
      global = global::fw_array;
      instance = fw_value;
    });
    for (const Value* v : {&global, &instance}) {
      ASSERT_EQ(v->kind(), VALUE_ARRAY);
      ASSERT_EQ(v->raw()->pArray->rowCount, 1);
      EXPECT_EQ(v->raw()->pArray->rows[0].length, 2);
      EXPECT_EQ(v->at(0).real(), 1);
      EXPECT_EQ(v->at(1).real(), 2);
    }
    EXPECT_EQ(game.LastError(), "");
  }
}

// A two-index read of a variable outside its array reports the row and column the code asked for,
// never a packed index turned into some other position.
TEST_F(GameCodeTest, TwoIndexReadsOfVariablesReportTheIndexThatIsOut) {
  LoadGame();
  // Each read is the first error of a game of its own: the first one ends the game.
  auto freshGame = [this] {
    Reload();
    Error_ResetForNextGame();
    Run([] {
      fw_value(1, 1) = 5;
      global::fw_array(1, 1) = 5;
    });
  };
  struct Case {
    int32_t row, column;
    const char* report;
  };
  const Case cases[] = {{-1, 0, "first index out of bounds request -1 maximum size is 2"},
                        {70000, 0, "first index out of bounds request 70000 maximum size is 2"},
                        {1, -1, "second index out of bounds request 1,-1 maximum size is 2"},
                        {1, ARRAY_INDEX_STRIDE, "second index out of bounds request 1,32000 maximum size is 2"},
                        {0, 0, "second index out of bounds request 0,0 maximum size is 0"}};
  for (const bool global : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (global ? "global " : "instance ") << c.row << "," << c.column);
      freshGame();
      Value read = 1;
      Run([&] { read = global ? global::fw_array(c.row, c.column) : fw_value(c.row, c.column); });
      EXPECT_TRUE(read.is_undefined());
      EXPECT_THAT(game.LastError(), HasSubstr(c.report));
    }
  }
  freshGame();
  Value inside;
  Run([&] { inside = fw_value(1, 1) + global::fw_array(1, 1); });
  EXPECT_EQ(inside.real(), 10);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(GameCodeTest, InstanceVariablesBelongToSelf) {
  LoadGame();
  CInstance* second = game.Create("obj_fw_runner");
  Run([] { fw_value = 5; });
  EXPECT_EQ(game.Get(runner_, "fw_value").real(), 5);
  EXPECT_TRUE(game.Get(second, "fw_value").is_undefined());
}

TEST_F(GameCodeTest, ReadingAnInstanceVariableNeverSetReportsIt) {
  LoadGame();
  Run([] { Value v = fw_unset_here; });
  EXPECT_THAT(game.LastError(), HasSubstr("Variable obj_fw_runner.fw_unset_here(" +
                                          std::to_string(100000 + fw_unset_here.slot()) +
                                          ", -2147483648) not set before reading it."));
}

// Global and game-end scripts run with the global object as self, and a data file's list of them
// may name any code unit, an object's event among them. That object is no instance: code reading
// self's variables through it finds no instance there, and a runtime variable's read reports it.
TEST_F(GameCodeTest, CodeRunWithTheGlobalObjectAsSelfFindsNoInstance) {
  LoadGame();
  struct Case {
    const char* what;
    void (*body)();
    std::string report;
  };
  const Case cases[] = {
      {"unset variable of self", [] { Value v = fw_unset_here; },
       "Variable <unknown_object>.fw_unset_here(" + std::to_string(100000 + fw_unset_here.slot()) +
           ", -2147483648) not set before reading it."},
      {"self as target", [] { Value v = x.of(-1); }, "Unable to find any instance for object index '-4'"},
      {"other as target", [] { Value v = x.of(-2); }, "Unable to find any instance for object index '-4'"},
  };
  const CompiledFunctionEntry* event = CompiledCode_Find("xyl_Object_obj_fw_runner_Other_10");
  ASSERT_NE(event, nullptr);
  for (const Case& c : cases) {
    // Each report is the first error of a game of its own: the first one ends the game.
    Reload();
    Error_ResetForNextGame();
    CInstance* global = Variable_ObjectInstance(Variable_Global_Instance());
    ASSERT_NE(global, nullptr);
    g_Body = c.body;
    event->event(global, global);
    g_Body = nullptr;
    EXPECT_THAT(game.LastError(), HasSubstr(c.report)) << c.what;
  }
}

// The runtime's own accessors reach the same cells as game code, both ways.
TEST_F(GameCodeTest, VariableBuiltinsSeeTheInstanceVariablesOfGameCode) {
  LoadGame();
  Value read, exists, missing, seen;
  Run([&] {
    fw_value = 12;
    read = variable_instance_get(id, "fw_value");
    exists = variable_instance_exists(id, "fw_value");
    missing = variable_instance_exists(id, "fw_unset_here");
    variable_instance_set(id, "fw_visits", 4);
    seen = fw_visits;
  });
  EXPECT_EQ(read.real(), 12);
  EXPECT_TRUE(static_cast<bool>(exists));
  EXPECT_FALSE(static_cast<bool>(missing));
  EXPECT_EQ(seen.real(), 4);
  EXPECT_EQ(game.Get(runner_, "fw_visits").real(), 4);
}

TEST_F(GameCodeTest, RuntimeVariablesGoThroughTheirGetterAndSetter) {
  LoadGame();
  Value position;
  Run([&] {
    position = x + y;
    x = 30;
    alarm[0] = 3.7;
    alarm[1] = -1;
  });
  EXPECT_EQ(position.real(), 7);
  EXPECT_EQ(runner_->x, 30);
  EXPECT_EQ(runner_->alarm[0], 3) << "the whole part is stored";
  EXPECT_EQ(runner_->alarm[1], -1);
}

// ---- with and the variables of other instances ----------------------------------------------------

TEST_F(GameCodeTest, WithVisitsAnObjectAndItsChildrenAsSelfWithTheCallerAsOther) {
  LoadGame({PlacedInstance("obj_fw_parent"), PlacedInstance("obj_fw_child")});
  std::vector<int> visited;
  std::vector<int> others;
  CInstance* selfAfter = nullptr;
  Run([&] {
    with (obj_fw_parent) {
      visited.push_back(id.get().int32());
      others.push_back(Other()->id);
      fw_visits = 1;
    }
    selfAfter = Self();
  });
  EXPECT_THAT(visited, ::testing::UnorderedElementsAre(100001, 100002));
  EXPECT_THAT(others, ::testing::Each(runner_->id));
  EXPECT_EQ(selfAfter, runner_);
  for (CInstance* i : game.Instances("obj_fw_parent")) EXPECT_EQ(game.Get(i, "fw_visits").real(), 1);
}

TEST_F(GameCodeTest, WithoutInstancesTheBodyDoesNotRunAndBreakLeavesTheBlock) {
  LoadGame({PlacedInstance("obj_fw_parent"), PlacedInstance("obj_fw_parent")});
  int runs = 0;
  CInstance* selfAfter = nullptr;
  Run([&] {
    with (obj_fw_child) ++runs;
    with (noone) ++runs;
    with (obj_fw_absent) ++runs;
    with (obj_fw_parent) {
      ++runs;
      break;
    }
    selfAfter = Self();
  });
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(selfAfter, runner_);
}

TEST_F(GameCodeTest, VariablesOfAnObjectAreReadFromItsFirstInstanceAndWrittenToAll) {
  LoadGame({PlacedInstance("obj_fw_parent"), PlacedInstance("obj_fw_child")});
  Value first;
  Value childX;
  Run([&] {
    fw_value.of(obj_fw_parent) = 3;
    first = fw_value.of(obj_fw_parent);
    x.of(obj_fw_child) = 12;
    childX = x.of(obj_fw_child);
  });
  EXPECT_EQ(first.real(), 3);
  EXPECT_EQ(childX.real(), 12);
  for (CInstance* i : game.Instances("obj_fw_parent")) EXPECT_EQ(game.Get(i, "fw_value").real(), 3);
  EXPECT_EQ(game.LastError(), "");
}

// With no live instance of the target, an instance variable of the game is the quiet read: the
// number 0 and no report (its write is skipped); a runtime variable's read is the runtime's error.
TEST_F(GameCodeTest, AVariableOfATargetWithoutInstancesReadsAsZeroUnlessItIsARuntimeVariable) {
  LoadGame();
  Run([] { fw_value.of(obj_fw_child) = 3; });
  EXPECT_EQ(game.LastError(), "");
  for (const int32_t target : {game.ObjectIndex("obj_fw_child"), 199999, noone}) {
    SCOPED_TRACE(target);
    Value read;
    Run([&] { read = fw_value.of(target); });
    EXPECT_TRUE(read.is_number());
    EXPECT_EQ(read.real(), 0);
    EXPECT_EQ(game.LastError(), "");
  }
  Run([] { Value v = x.of(obj_fw_child); });
  EXPECT_THAT(game.LastError(),
              HasSubstr("Unable to find any instance for object index '" +
                        std::to_string(game.ObjectIndex("obj_fw_child")) + "' name 'obj_fw_child'"));
}

// An element read outside the array of another instance's variable is an error, as one of self's
// is, never a quiet 0.
TEST_F(GameCodeTest, ReadingAnElementOfAnotherInstanceOutsideItsArrayReports) {
  LoadGame({PlacedInstance("obj_fw_parent")});
  const std::string variable = std::to_string(100000 + fw_value.slot());
  const std::string target = std::to_string(game.ObjectIndex("obj_fw_parent"));
  struct Case {
    int32_t index;
    std::string report;
  };
  const Case cases[] = {
      {3, "Variable Index [0,3] out of range [1,1] - " + target + "." + variable + "(" + variable + ",3)"},
      {ARRAY_INDEX_STRIDE, "Variable Index [1,0] out of range [1,-1] - " + target + "." + variable + "(" + variable +
                               ",32000)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // Each read is the first error of a game of its own: the first one ends the game.
    Reload();
    Error_ResetForNextGame();
    Value read = 1;
    Run([&] {
      fw_value.of(obj_fw_parent)[0] = 5;
      read = fw_value.of(obj_fw_parent)[c.index];
    });
    EXPECT_TRUE(read.is_undefined());
    EXPECT_THAT(game.LastError(), HasSubstr(c.report));
  }
  Reload();
  Error_ResetForNextGame();
  Value inside;
  Run([&] {
    fw_value.of(obj_fw_parent)[0] = 5;
    inside = fw_value.of(obj_fw_parent)[0];
  });
  EXPECT_EQ(inside.real(), 5);
  EXPECT_EQ(game.LastError(), "");
}

// An element of another instance's variable at an index that converts to no 32-bit integer is no
// element: the write keeps the array and the read is refused, as at index -1.
TEST_F(GameCodeTest, AnElementOfAnotherInstanceAtAnIndexNoIntegerHoldsIsNoElement) {
  LoadGame({PlacedInstance("obj_fw_parent")});
  const Value nan = Value(0.0) / Value(0.0);
  for (const Value& index : {nan, Value(3e9), Value(-3e9)}) {
    SCOPED_TRACE(index.real());
    // The refused read is the first error of a game of its own: the first one ends the game.
    Reload();
    Error_ResetForNextGame();
    Value kept;
    Run([&] {
      fw_value.of(obj_fw_parent)[0] = 1;
      fw_value.of(obj_fw_parent)[1] = 2;
      fw_value.of(obj_fw_parent)[index] = 5;
      kept = fw_value.of(obj_fw_parent);
    });
    ASSERT_EQ(kept.kind(), VALUE_ARRAY);
    EXPECT_EQ(kept.raw()->pArray->rows[0].length, 2);
    EXPECT_EQ(kept.at(0).real(), 1);
    EXPECT_EQ(kept.at(1).real(), 2);
    EXPECT_EQ(game.LastError(), "");
    Value read = 1;
    Run([&] { read = fw_value.of(obj_fw_parent)[index]; });
    EXPECT_TRUE(read.is_undefined());
    EXPECT_THAT(game.LastError(), HasSubstr("out of range [1,2]"));
  }
}

// Self and other as targets are the running instances themselves, as their plain variables are:
// once destroyed in the event (the other side of a collision that destroyed itself) they are still
// read and written, not looked up by id among the live ones.
TEST_F(GameCodeTest, SelfAndOtherAsTargetsStayTheRunningInstancesOnceDestroyed) {
  LoadGame({PlacedInstance("obj_fw_parent")});
  Value selfValue, selfX, otherValue, otherX, afterValue, afterX;
  Run([&] {
    with (obj_fw_parent) {
      fw_value = 42;
      x = 7;
      instance_destroy();
      selfValue = fw_value.of(-1);
      selfX = x.of(-1);
      with (-2) {
        otherValue = fw_value.of(-2);
        otherX = x.of(-2);
        fw_value.of(-2) = 5;
        x.of(-2) = 9;
      }
      afterValue = fw_value;
      afterX = x;
    }
  });
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(selfValue.real(), 42);
  EXPECT_EQ(selfX.real(), 7);
  EXPECT_EQ(otherValue.real(), 42);
  EXPECT_EQ(otherX.real(), 7);
  EXPECT_EQ(afterValue.real(), 5);
  EXPECT_EQ(afterX.real(), 9);
}

// ---- calls ---------------------------------------------------------------------------------------

TEST_F(GameCodeTest, BuiltinsAreCalledByTheirIndexWithManyArguments) {
  LoadGame();
  Value size;
  Value largest;
  Value text;
  Run([&] {
    global::fw_list = ds_list_create();
    ds_list_add(global::fw_list, 100, 19, 28, 30, 30, 15, 37, 32, 23, 48, 45, 42, 46, 64, 78, 78, 123, "x", 1, 2, 3,
                4, 5);
    size = ds_list_size(global::fw_list);
    largest = max(3, abs(-9), 4);
    text = string(24);
  });
  EXPECT_EQ(size.real(), 23);
  EXPECT_EQ(largest.real(), 9);
  EXPECT_STREQ(text.text(), "24");
}

// A built-in called with fewer arguments than it declares finds undefined where the missing ones
// would be, not what an earlier call left on the stack; the count it is given stays the call's.
std::vector<uint32_t> g_FwSeenKinds;
int g_FwSeenCount = -1;

TEST_F(GameCodeTest, MissingBuiltinArgumentsReadAsUndefined) {
  LoadGame();
  RegisterBuiltinFunction("fw_reads_three", [](RValue*, CInstance*, CInstance*, int argc, RValue* args) {
    // Reads all it declares, as built-ins that trust the count do.
    g_FwSeenCount = argc;
    g_FwSeenKinds.clear();
    for (int i = 0; i < 3; ++i) g_FwSeenKinds.push_back(RValue_Kind(&args[i]));
  }, 3);
  CompiledCode_BindNames();
  for (int given = 0; given <= 3; ++given) {
    SCOPED_TRACE(given);
    Run([&] {
      fw_reads_three("a", "b", "c");  // leaves texts where the next call's arguments go
      if (given == 0) fw_reads_three();
      if (given == 1) fw_reads_three(1);
      if (given == 2) fw_reads_three(1, 2);
      if (given == 3) fw_reads_three(1, 2, 3);
    });
    EXPECT_EQ(g_FwSeenCount, given);
    ASSERT_EQ(g_FwSeenKinds.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(g_FwSeenKinds[static_cast<size_t>(i)], i < given ? VALUE_REAL : VALUE_UNDEFINED) << "argument " << i;
    }
  }
}

// A name that is both a runtime function and a script of the game data binds to the script (every
// lookup of a name finds scripts first), and calling it from game code runs that script for self.
TEST_F(GameCodeTest, ARuntimeFunctionNameThatIsAlsoAScriptRunsTheScript) {
  game.AddScript("fw_twin");
  LoadGame();
  static bool builtinRan;
  builtinRan = false;
  RegisterBuiltinFunction("fw_twin", [](RValue*, CInstance*, CInstance*, int, RValue*) { builtinRan = true; }, 1);
  CompiledCode_BindNames();
  EXPECT_EQ(fw_twin.index(), kScriptFunctionBase);
  Value twice;
  Run([&] { twice = fw_twin(21); });
  EXPECT_EQ(twice.real(), 42);
  EXPECT_EQ(game.Get(runner_, "fw_value").real(), 21);
  EXPECT_FALSE(builtinRan);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(GameCodeTest, ScriptsTakeArgumentsAndGiveTheirResult) {
  LoadGame();
  Value sum;
  Value counted;
  Run([&] {
    sum = fw_add(2, 3);
    counted = fw_count_arguments(1, 2, 3);
  });
  EXPECT_EQ(sum.real(), 5);
  EXPECT_EQ(counted.real(), 301) << "three arguments; the sixth is undefined";
  EXPECT_EQ(game.RunScript("fw_add", {"a", "b"}).text(), std::string("ab"));
}

// A script that changes an array it was given changes its own copy: the caller's variable keeps
// its elements, and the result is the changed copy.
TEST_F(GameCodeTest, AnArrayGivenToAScriptIsCopiedWhenTheScriptWritesIt) {
  LoadGame();
  Value result;
  Value kept;
  Run([&] {
    fw_value[0] = 1;
    result = fw_set_first(fw_value);
    kept = fw_value[0];
  });
  EXPECT_EQ(kept.real(), 1);
  EXPECT_EQ(result.at(0).real(), 9);
  EXPECT_NE(result.raw()->pArray, game.Get(runner_, "fw_value").raw()->pArray);
  EXPECT_EQ(game.LastError(), "");
}

// A read by index past the arguments is a runtime error; where the error returns (errors
// suppressed), the script goes on with the first argument in place of the missing one.
class ArgumentsPastTheCount : public GameCodeTest {
 protected:
  void TearDown() override {
    g_ErrorState.suppressed = false;
    g_ErrorState.pending = false;
    GameCodeTest::TearDown();
  }
};

TEST_F(ArgumentsPastTheCount, ReportTheIndexAndGoOnWithArgumentZero) {
  LoadGame();
  Value read;
  g_ErrorState.suppressed = true;
  Run([&] { read = fw_third_argument("first"); });
  EXPECT_TRUE(g_ErrorState.pending);
  ASSERT_TRUE(read.is_string());
  EXPECT_STREQ(read.text(), "first");
  Run([&] { read = fw_third_argument(); });
  EXPECT_TRUE(read.is_undefined()) << "no arguments: nothing to stand in";
  EXPECT_EQ(game.LastError(), "");

  g_ErrorState.suppressed = false;
  Run([&] { read = fw_third_argument(7, 8); });
  EXPECT_THAT(game.LastError(), HasSubstr("referencing argument index out of range 2"));
}

TEST_F(GameCodeTest, ScriptsRunByIndexThroughTheScriptTable) {
  game.AddScript("fw_add");
  LoadGame();
  RValue result;
  result.v64 = 0;
  result.flags = 0;
  result.kind = VALUE_UNDEFINED;
  Value a = 4;
  Value b = 6;
  RValue* arguments[] = {a.raw(), b.raw()};
  ScriptExecuteByIndex(runner_, runner_, &result, 2, 0, arguments);
  EXPECT_EQ(Value::Adopt(result).real(), 10);
}

TEST_F(GameCodeTest, EventInheritedRunsTheParentHandlerForTheSameSelf) {
  LoadGame({PlacedInstance("obj_fw_child")});
  EXPECT_STREQ(game.Global("fw_order").text(), "child;parent;");
  CInstance* child = game.Instances("obj_fw_child").at(0);
  EXPECT_EQ(game.Get(child, "fw_value").real(), 15);
}

TEST_F(GameCodeTest, AssetsAndConstantsResolveByName) {
  LoadGame();
  Value child;
  Value absent;
  Value escape;
  Value face;
  Value unknown = 1;
  Run([&] {
    child = obj_fw_child;
    absent = obj_fw_absent;
    escape = vk_escape;
    face = gp_face1;
    unknown = fw_no_such_constant;
  });
  EXPECT_EQ(child.real(), game.ObjectIndex("obj_fw_child"));
  EXPECT_EQ(absent.real(), noone);
  EXPECT_EQ(escape.real(), 27);
  EXPECT_EQ(face.real(), 32769);
  EXPECT_TRUE(unknown.is_undefined());
  const std::string debug = game.console().Debug();
  EXPECT_THAT(debug, HasSubstr("Object not found: obj_fw_absent\n"));
  EXPECT_THAT(debug, HasSubstr("Constant not found: fw_no_such_constant\n"));
  Run([&] { absent = obj_fw_absent; });
  EXPECT_EQ(game.console().Debug(), debug) << "reported once per load";
}

// ---- creation code, global scripts and steps ------------------------------------------------------

TEST_F(GameCodeTest, InstanceCreationCodeAndGlobalScriptsRun) {
  game.AddGlobalScript("xyl_GlobalScript_990");
  PlacedInstance placed("obj_fw_parent");
  placed.creationCode = "xyl_RoomCC_rm_fw_0_Create";
  LoadGame({placed});
  EXPECT_EQ(game.Global("fw_counter").real(), 990) << "run by the prepare step";
  CInstance* parent = game.Instances("obj_fw_parent").at(0);
  EXPECT_EQ(game.Get(parent, "fw_value").real(), 77) << "after its Create";
}

TEST_F(GameCodeTest, AlarmsCountDownInStepsAndRunTheirEvent) {
  LoadGame({PlacedInstance("obj_fw_parent")});
  CInstance* parent = game.Instances("obj_fw_parent").at(0);
  game.Set(parent, "fw_visits", 0);
  parent->SetAlarm(0, 2);
  game.Step();
  EXPECT_EQ(game.Get(parent, "fw_visits").real(), 0);
  game.Step();
  EXPECT_EQ(game.Get(parent, "fw_visits").real(), 1);
  game.Step(3);
  EXPECT_EQ(game.Get(parent, "fw_visits").real(), 1);
}

}  // namespace
}  // namespace test
}  // namespace xyl
