// What the code layer asks of the shell, the world and the scripts, through the runner's own
// wiring (Runner_InstallSubsystems): a hook left at its default fails here.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Buffer/IBuffer.h"
#include "runner/Code/CCode.h"
#include "runner/Code/Console.h"
#include "runner/Code/CodeSeams.h"
#include "runner/Code/Constants.h"
#include "runner/Code/Error.h"
#include "runner/Code/ErrorReporting.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/GC.h"
#include "runner/Code/RValue.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Debug/Debugger.h"
#include "runner/IO/Gamepad_Class.h"
#include "runner/IO/Gesture.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Javascript/Javascript.h"
#include "runner/Object/ObjectSeams.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Room/RoomSeams.h"
#include "runner/Run/RunSeams.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Runner/LoadGameFixture.h"
#include "runner/Runner/Subsystems.h"
#include "runner/Script/Script.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"
#include "runner/Timeline/Timeline.h"
#include "runner/Variable/Variable_BuiltIn.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"
#include "tools/datafile/CodeChunks.h"
#include "tools/datafile/HeaderChunk.h"
#include "tools/datafile/ScriptChunks.h"

namespace code_seam_wiring_test {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Every table Runner_InstallSubsystems writes goes back to its defaults afterwards.
class Wired {
 public:
  Wired() { Runner_InstallSubsystems(); }
  ~Wired() {
    Code_ResetSeams();
    Script_ResetSeams();
    Object_ResetSeams();
    Room_ResetSeams();
    Run_ResetSeams();
    Gamepad_ResetSeams();
    Window_ResetSeams();
    Gesture_ResetSeams();
    ErrorDialog_ResetSeams();
  }
  Wired(const Wired&) = delete;
  Wired& operator=(const Wired&) = delete;
};

// A fatal runtime error ends the process (1, or -1 from a running bytecode frame), except in a
// game that a game change started: that game ends as game_end ends it, and the process goes on.
TEST(CodeSeamWiringTest, AFatalErrorEndsOnlyTheGameAfterAGameChange) {
  struct Case {
    bool byGameChange;
    bool frameError;
    std::vector<int> exits;
    int32_t request;
  } cases[] = {
      {false, false, {1}, ROOM_REQUEST_QUIT},
      {false, true, {-1}, ROOM_REQUEST_QUIT},
      {true, false, {}, ROOM_REQUEST_END_GAME},
      {true, true, {}, ROOM_REQUEST_END_GAME},
  };
  ConsoleCapture console;
  for (const Case& c : cases) {
    // The capture first: it puts the code layer's hooks back to their defaults.
    ErrorCapture errors;
    Wired wired;
    g_ErrorState.headless = true;
    RunRequests_Reset();
    g_RunnerState.launchedByGameChange = c.byGameChange;
    if (c.frameError) {
      VM_FrameError("boom %d", 7);
    } else {
      VM_Error("boom %d", 7);
    }
    EXPECT_EQ(errors.ExitCodes(), c.exits) << c.byGameChange << c.frameError;
    EXPECT_EQ(NewRoomRequest, c.request) << c.byGameChange << c.frameError;
    EXPECT_THAT(Error_GetLast(), HasSubstr("boom 7"));
  }
  g_RunnerState.launchedByGameChange = false;
  RunRequests_Reset();
  Win32_ClearPostedQuit();
}

// Console text written while a debugger is connected goes out with the next held state.
TEST(CodeSeamWiringTest, ConsoleTextReachesAConnectedDebugger) {
  // The runner's own console (a capture would take the text before the console's routing).
  Wired wired;
  Debug_SetConnected(true);
  MainConsole->Output("hp %d\n", 5);
  Buffer_Standard reply(64, eBuffer_Grow, 1);
  Debug_WriteConsoleOutput(&reply);
  Debug_SetConnected(false);
  const std::string sent(reinterpret_cast<const char*>(reply.m_pData), reply.m_Position);
  EXPECT_THAT(sent, HasSubstr("hp 5\n"));
}

// While debug_event "OutputDebugOn" holds, console text also goes to the system debug output.
TEST(CodeSeamWiringTest, ConsoleTextReachesTheSystemDebugOutputWhileSwitchedOn) {
  Wired wired;
  for (const bool on : {true, false}) {
    Console_SetOutputDebugOn(on);
    ::testing::internal::CaptureStderr();
    MainConsole->Output("mp %d\n", 3);
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(written.find("mp 3\n") != std::string::npos, on) << written;
  }
}

// The report of an error in a time line's moment names the time line.
TEST(CodeSeamWiringTest, ATimeLineErrorNamesItsTimeLine) {
  ConsoleCapture console;
  TimeLine_FreeAll();
  const int32_t timeline = TimeLine_Add();
  const EventDispatchState saved = g_EventState;
  struct Case {
    int32_t object;
    std::string name;
  } cases[] = {{timeline, "__newtimeline" + std::to_string(timeline)}, {timeline + 5, "<undefined>"}};
  for (const Case& c : cases) {
    ErrorCapture errors;
    Wired wired;
    g_ErrorState.headless = true;
    g_EventState.type = 100000;
    g_EventState.number = 30;
    g_EventState.object = c.object;
    Error_ReportRuntime("no such thing", false);
    EXPECT_THAT(Error_GetLast(), HasSubstr("ERROR in\naction number 1\nat time step30\nof time line " + c.name +
                                           ":\n\n\nno such thing"));
  }
  g_EventState = saved;
  TimeLine_FreeAll();
  RunRequests_Reset();
}

// The 501st built-in variable is refused in a message box, not only on the console.
TEST(CodeSeamWiringTest, TooManyBuiltinVariablesAreReportedInAMessageBox) {
  ConsoleCapture console;
  ErrorCapture errors;
  Wired wired;
  static std::vector<std::string> boxes;
  boxes.clear();
  ErrorDialog_Seams().showMessageBox = [](const char*, const char* text) { boxes.emplace_back(text); };
  ErrorDialog_Seams().beforeModalDialog = [] {};
  Variable_BuiltIn_RegisterAll([] {
    static std::vector<std::string> names;
    names.clear();
    for (int i = 0; i < 501; ++i) names.push_back("wired_" + std::to_string(i));
    for (const std::string& name : names) RegisterBuiltinVariable(name.c_str(), nullptr, nullptr);
  });
  EXPECT_EQ(BuiltinVariable_Count(), 500);
  EXPECT_EQ(boxes, (std::vector<std::string>{"INTERNAL ERROR: Adding too many variables"}));
  EXPECT_THAT(console.Main(), HasSubstr("INTERNAL ERROR: Adding too many variables\n"));
  // The runtime's own table again for the tests after this one.
  BuiltinVariables_RegisterAll();
}

// Code units run before the frame loop sets the run flag: the global initialisation code and the
// top-level scripts are run by the prepare steps, before Run_Start.
TEST(CodeSeamWiringTest, CodeRunsBeforeTheRunFlagIsSet) {
  Wired wired;
  g_RunnerState.running = false;
  CCode unit(-1, 0);
  unit.kind = CCODE_KIND_VALUE;
  RValue_SetReal(&unit.value, 7);
  RValue result;
  RValue_InitUnset(&result);
  EXPECT_TRUE(Code_Execute(&unit, nullptr, nullptr, &result));
  EXPECT_EQ(RValue_Kind(&result), VALUE_REAL);
  EXPECT_EQ(result.val, 7);
  RValue_Free(&result);
}

// ---- through the loader --------------------------------------------------------------------

class CodeSeamWiringLoadTest : public LoadGameFixture {
 protected:
  // A header of that major version and those option flags; the caller adds the other chunks.
  static datafile::DataFileWriter Writer(uint32_t majorVersion, uint32_t optionFlags = 0) {
    datafile::DataFileWriter w;
    datafile::HeaderDef h;
    h.formatVersion = 17;
    h.gameName = "Kestrune";
    h.majorVersion = majorVersion;
    h.optionFlags = optionFlags;
    datafile::AddHeaderChunk(w, h);
    return w;
  }
  static std::vector<uint8_t> HeaderOnly(uint32_t majorVersion, uint32_t optionFlags = 0) {
    auto w = Writer(majorVersion, optionFlags);
    w.AddStringChunk();
    return Finish(w).bytes;
  }
  // The object model's world made by an object-model load, taken down again.
  static void ReleaseObjectModel() {
    GameData_Free();
    GC_ReleaseAll();
    GC_Reset();
    GC_DrainFreePool();
    GC_SetEnabled(false);
    JS_Reset();
  }
  static int32_t CountNamed(const char* name) {
    int32_t count = 0;
    for (int32_t i = 0; i < Code_Constant_Count(); ++i) {
      if (std::string(Code_Constant_NameAt(i)) == name) ++count;
    }
    return count;
  }
  static double Constant(const char* name) {
    const RValue* value = Code_Constant_Find(name);
    return value != nullptr ? value->val : -12345;
  }
};

// A binding the runtime cannot make ends only the game when a game change started it.
TEST_F(CodeSeamWiringLoadTest, AFailedBindingAfterAGameChangeEndsTheGame) {
  Wired wired;
  RunRequests_Reset();
  g_RunnerState.launchedByGameChange = true;
  auto w = MinimalWriter();
  datafile::AddFunctionChunk(w, datafile::FunctionsDef{{{"no_such_fn", {}}}, {}});
  EXPECT_FALSE(Load(Finish(w).bytes));
  EXPECT_TRUE(errors().ExitCodes().empty());
  EXPECT_EQ(NewRoomRequest, ROOM_REQUEST_END_GAME);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Error on load\nUnable to find function no_such_fn\n"}));
  RunRequests_Reset();
}

// The built-in constants are registered before the data file is read; the constants prepare step
// makes the header-dependent ones follow the header loaded: the gesture events and the on-screen
// keyboard from the second generation on, the platform's os_psp only before it. A constant
// defined between the two (an extension's) still hides the built-in of its name.
TEST_F(CodeSeamWiringLoadTest, HeaderDependentConstantsFollowTheLoadedHeader) {
  Wired wired;
  struct Case {
    uint32_t majorVersion;
    bool secondGeneration;
  } cases[] = {{2, true}, {1, false}, {2, true}, {3, true}};
  for (const Case& c : cases) {
    // A new pass: the early registration sees whatever header the last pass left.
    Code_Constant_RegisterBuiltins();
    ASSERT_TRUE(Load(HeaderOnly(c.majorVersion))) << console_.Main();
    ASSERT_EQ(g_GameFile.secondGeneration, c.secondGeneration);
    Code_Constant_AddReal("ev_gesture_tap", 99);
    const ConstantDeclaration options[] = {{"opt_speed", "4"}};
    ASSERT_TRUE(Code_Constant_Prepare(options, 1));
    const int32_t count = Code_Constant_Count();
    ASSERT_TRUE(Code_Constant_Prepare(nullptr, 0));
    EXPECT_EQ(Code_Constant_Count(), count) << "a second prepare changes nothing";
    const double absent = -12345;
    EXPECT_EQ(Constant("ev_gesture"), c.secondGeneration ? 13 : absent) << c.majorVersion;
    EXPECT_EQ(Constant("ev_gesture_rotate_end"), c.secondGeneration ? 12 : absent) << c.majorVersion;
    EXPECT_EQ(Constant("ev_global_gesture_tap"), c.secondGeneration ? 64 : absent) << c.majorVersion;
    EXPECT_EQ(Constant("kbv_returnkey_emergency"), c.secondGeneration ? 11 : absent) << c.majorVersion;
    EXPECT_EQ(Constant("ev_gesture_tap"), 99) << c.majorVersion;
    EXPECT_EQ(Constant("opt_speed"), 4) << c.majorVersion;
    // The built-in table has os_psp for every game; the platform constants add it again only
    // before the second generation.
    EXPECT_EQ(CountNamed("os_psp"), c.secondGeneration ? 1 : 2) << c.majorVersion;
    EXPECT_EQ(Constant("os_psp"), 2) << c.majorVersion;
    // The built-ins come first, in their table order; what was defined after them follows.
    EXPECT_STREQ(Code_Constant_NameAt(0), "self");
    EXPECT_STREQ(Code_Constant_NameAt(count - 2), "ev_gesture_tap");
    EXPECT_STREQ(Code_Constant_NameAt(count - 1), "opt_speed");
    GameData_Free();
  }
  Code_Constant_Free();
}

// The object model's built-in object copies the constant table while the data file is read,
// after the header: it holds the constants that header asks for.
TEST_F(CodeSeamWiringLoadTest, TheObjectModelsBuiltinObjectHasTheHeadersConstants) {
  Wired wired;
  Code_Constant_RegisterBuiltins();
  ASSERT_EQ(Code_Constant_Find("ev_gesture"), nullptr);
  ASSERT_TRUE(Load(HeaderOnly(2, kHeader_ObjectModel))) << console_.Main();
  RValue lw;
  RValue_InitUnset(&lw);
  JS_GetProperty(JS_GlobalObject(), &lw, "lw");
  ASSERT_NE(JS_ObjectOf(&lw), nullptr);
  RValue gesture;
  RValue_InitUnset(&gesture);
  JS_GetProperty(JS_ObjectOf(&lw), &gesture, "ev_gesture");
  EXPECT_EQ(RValue_Kind(&gesture), VALUE_REAL);
  EXPECT_EQ(gesture.val, 13);
  RValue_Free(&gesture);
  RValue_Free(&lw);
  ReleaseObjectModel();
  Code_Constant_Free();
}

// ret on an empty stack: a run without a result. An add with nothing to add fails.
const std::vector<uint8_t> kReturns = {0, 0, 0, 0x9C};
const std::vector<uint8_t> kFails = {0, 0, 0, 0x0C};

// The scripts prepare step runs the global initialisation code, and in an object-reference game
// every top-level script once, all before the frame loop's run flag is set.
TEST_F(CodeSeamWiringLoadTest, PreparingTheScriptsRunsTheirCodeByTheHeader) {
  struct Case {
    const char* name;
    uint32_t optionFlags;
    std::vector<int32_t> globalInit;
    std::vector<int> exits;
    const char* lastError;
  } cases[] = {
      {"plain", 0, {}, {}, ""},
      {"object references", kHeader_ObjectModel, {}, {-1}, "In script scr_fail:\n"},
      {"global initialisation", 0, {1}, {-1}, "############"},
  };
  for (const Case& c : cases) {
    Wired wired;
    // The fixture's capture records the exits; each case starts without an error shown.
    g_ErrorState = ErrorState{};
    g_ErrorState.headless = true;
    Error_SetLastString(nullptr);
    const size_t before = errors().ExitCodes().size();
    auto w = Writer(2, c.optionFlags);
    datafile::AddCodeChunk(w, {datafile::CodeDef{"gml_Script_scr_ok", kReturns},
                               datafile::CodeDef{"gml_Script_scr_fail", kFails}});
    datafile::AddScriptChunk(w, {datafile::ScriptDef{"scr_ok", 0, std::nullopt},
                                 datafile::ScriptDef{"scr_fail", 1, std::nullopt}});
    if (!c.globalInit.empty()) datafile::AddGlobalInitChunk(w, c.globalInit);
    w.AddStringChunk();
    ASSERT_TRUE(Load(Finish(w).bytes)) << c.name << console_.Main();
    g_RunnerState.running = false;
    ASSERT_TRUE(Script_Prepare()) << c.name;
    const std::vector<int> exits(errors().ExitCodes().begin() + static_cast<std::ptrdiff_t>(before),
                                 errors().ExitCodes().end());
    EXPECT_EQ(exits, c.exits) << c.name;
    EXPECT_THAT(Error_GetLast(), StartsWith(c.lastError)) << c.name;
    if (c.optionFlags != 0) {
      ReleaseObjectModel();
    } else {
      GameData_Free();
    }
    Script_Free();
    Code_Main_Free();
  }
}

// The game-end code the data file lists is what game_end runs, with the loaded code units: a unit
// that fails reports its error from there.
TEST_F(CodeSeamWiringLoadTest, GameEndRunsTheGameEndCodeOfTheDataFile) {
  struct Case {
    const char* name;
    std::vector<int32_t> gameEnd;
    std::vector<int> exits;
    const char* lastError;
  } cases[] = {
      {"no game-end code", {}, {}, ""},
      {"code that returns", {0}, {}, ""},
      {"code that fails", {0, 1}, {-1}, "############"},
  };
  for (const Case& c : cases) {
    Wired wired;
    RunRequests_Reset();
    g_ErrorState = ErrorState{};
    g_ErrorState.headless = true;
    Error_SetLastString(nullptr);
    const size_t before = errors().ExitCodes().size();
    auto w = Writer(2);
    datafile::AddCodeChunk(w, {datafile::CodeDef{"gml_Script_scr_ok", kReturns},
                               datafile::CodeDef{"gml_Script_scr_fail", kFails}});
    datafile::AddGameEndChunk(w, c.gameEnd);
    w.AddStringChunk();
    ASSERT_TRUE(Load(Finish(w).bytes)) << c.name << console_.Main();
    EXPECT_EQ(Game_EndScriptCount(), static_cast<int32_t>(c.gameEnd.size())) << c.name;
    Game_EndWithCode(false, 0);
    const std::vector<int> exits(errors().ExitCodes().begin() + static_cast<std::ptrdiff_t>(before),
                                 errors().ExitCodes().end());
    EXPECT_EQ(exits, c.exits) << c.name;
    EXPECT_THAT(Error_GetLast(), StartsWith(c.lastError)) << c.name;
    EXPECT_EQ(Game_EndScriptCount(), -1) << c.name;
    EXPECT_EQ(NewRoomRequest, ROOM_REQUEST_END_GAME) << c.name;
    GameData_Free();
    Code_Main_Free();
    RunRequests_Reset();
  }
}

}  // namespace code_seam_wiring_test
