/*
 * Runs the runner's start-up, shut-down and restart functions with their subsystem steps swapped
 * for recorders, then compares the recorded calls, the captured console text and the global run
 * state. A test installs its recorders or seams first, sets globals such as g_RunnerState,
 * g_CommandLine or g_Options, calls one entry point and checks what it left behind. Those globals
 * are shared by the whole process, so the fixture sets up before and clears up after its tests.
 * Several table-driven tests also call ResetRunnerState for each row and then put their recorders
 * or seams in place again. The restart tests feed the command line built by Runner_PrepareRestart
 * back through Runner_ParseCommandLine, so builder and parser check each other.
 */
#include "runner/Runner/StartUp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "runner/Code/CodeSeams.h"
#include "runner/Option/Options.h"
#include "runner/Platform/MemoryManager.h"
#include "host/dialogs/Dialogs.h"
#include "runner/Runner/Dialogs.h"
#include "runner/Runner/LoadGame.h"
#include "runner/Runner/RunnerTestState.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/Paths.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"
#include "testkit/ScratchDir.h"

namespace start_up_test {

using ::testing::ElementsAre;

// Compared byte for byte as part of the expected output, so the padding round the version and the
// tab and space before the last newline all count.
const char kBanner[] =
    "\n***************************************\n*     Tamble Games Runner v1.0(999)[r32908]    *\n"
    "***************************************\t \n";

// A function-local static, so the captureless lambdas given to showMessageBox can reach the list
// without a fixture pointer. It outlives a single test, which is why SetUp empties it and table
// rows that check it clear it again.
std::vector<std::string>& ShownBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

// Gives its tests a scratch folder holding a tiny game file, a captured console and a message box
// that records its text instead of opening.
class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShownBoxes().clear();
    // Only the text is kept; the first argument is ignored, so no test here checks it.
    ErrorDialog_Seams().showMessageBox = [](const char*, const char* text) { ShownBoxes().emplace_back(text); };
    gameFile_ = (dir_ / "game.win").string();
    // Four bytes and nothing after them: enough for Runner_LoadGameFile to succeed, but not for
    // the real game loading that follows, which WithoutADataFileTheLoaderDefaultFailsToLoad
    // depends on.
    FILE* file = std::fopen(gameFile_.c_str(), "wb");
    std::fputs("FORM", file);
    std::fclose(file);
  }
  // Tests load files and change the data file path and the save prefix, which are process-wide;
  // left as they are, the next test would start with them.
  void TearDown() override {
    LoadGame_FreeAll();
    Paths_SetDataFilePath(nullptr);
    Paths_SetSavePrePend("");
  }

  // Every step of the start-up that calls a subsystem records its name, the data file's step the
  // file it would load; the runner's own steps (the banner, the start time) run as they are.
  static void RecordEveryStartUpHook() {
    RecordStep(RunnerPhase::kStartUp, "MemoryManagerStarted");
    ReplaceStep(RunnerPhase::kStartUp, "LoadGameFile", [] {
      // Reads the path at the moment the step runs, so a test must set dataFilePath before
      // Runner_StartUp. A null path would be undefined behaviour in this string concatenation.
      RecordCall(std::string("RunnerLoadGame ") + g_RunnerState.dataFilePath);
      return true;
    });
    RecordStep(RunnerPhase::kStartUp, "ScanGameHeaderChunks");
    // Overwrites the run that RecordStep has just installed, so the name is recorded once, by this
    // lambda. InitXYLFunctions is still called for real while the rest of the step is left out.
    FindStep(RunnerPhase::kStartUp, "ScanGameHeaderChunks")->run = [] {
      RecordCall("ScanGameHeaderChunks");
      InitXYLFunctions();
      return true;
    };
    RecordStep(RunnerPhase::kStartUp, "CreateGameWindow");
    RecordStep(RunnerPhase::kGraphics, "GraphicsDeviceInit");
    RecordStep(RunnerPhase::kGraphics, "BackgroundInitTextures");
    RecordStep(RunnerPhase::kGraphics, "SpriteInitTextures");
    RecordStep(RunnerPhase::kGraphics, "GraphicsInitExtra");
    RecordStep(RunnerPhase::kStartUp, "IOInit");
    // The optional third argument is the name that gets recorded, so this step shows up in
    // HookCalls() as "Pump" and not under its own name.
    RecordStep(RunnerPhase::kStartUp, "PumpMessages", "Pump");
    RecordStep(RunnerPhase::kStartUp, "ShowSplash");
    RecordStep(RunnerPhase::kStartUp, "StartFrame");
    RecordStep(RunnerPhase::kStartUp, "ParticleCreateTextures");
    RecordStep(RunnerPhase::kStartUp, "DebugInitRemoteInterface");
    RecordStep(RunnerPhase::kStartUp, "VMInit");
    // Runner_StartUp carries on into the kLoadGame and kPrepareGame phases. Their steps need
    // recorders too, or the real ones would be handed a four-byte file that holds no game.
    RecordStep(RunnerPhase::kLoadGame, "Crc32Init");
    RecordStep(RunnerPhase::kLoadGame, "LoadGameData");
    RecordStep(RunnerPhase::kPrepareGame, "VariableGlobalInitFlags");
    RecordStep(RunnerPhase::kPrepareGame, "GamePrepareSteps");
    RecordStep(RunnerPhase::kPrepareGame, "RunStart");
    RecordStep(RunnerPhase::kPrepareGame, "PostAudioSystemAvailable");
  }

  // Declared first, so it is constructed before the console capture and the scratch folder and
  // destroyed after them.
  RunnerStateGuard guard_;
  ConsoleCapture console_;
  testkit::ScratchDir scratch_{"startup"};
  // A reference initialised from scratch_, so it must stay declared after it: members are
  // initialised in declaration order.
  const std::filesystem::path& dir_ = scratch_.path();
  std::string gameFile_;
};

// Checks one complete successful start from two sides: the console text fixes the order of the
// announcements, the call list the order of the work behind them.
TEST_F(StartUpTest, AnnouncesEveryStepInOrderAndStartsTheGame) {
  RecordEveryStartUpHook();
  Runner_SetText(&g_RunnerState.dataFilePath, gameFile_.c_str());

  EXPECT_TRUE(Runner_StartUp());

  const std::string expected = std::string("Create Error Form\n") + kBanner +
                               "Get Resolution\n"
                               "HighScore..Game..Math..Graphic..Action..File..Resource..Interaction..3D..Particle.."
                               "Misc..DS..Sound..Physics..Gamepad..Buffers..Networking..Shaders..InitPushFunctions...Tamble..Fini\n"
                               "Create Window\n"
                               "Init Graphics\n"
                               "GR_D3D_Init()\n"
                               "Background_InitTextures()\n"
                               "Sprite_InitTextures()\n"
                               "IO Init\n"
                               "Process Messages\n"
                               "Splash!\n"
                               "Start Frame\n"
                               "Part Create Textures\n"
                               "Debug Init Remote Interface\n"
                               "VM Init\n"
                               "Create Score Form\n"
                               "Create Load Form\n"
                               "Do The Work\n"
                               "PrepareGame()\n"
                               "Run_Start\n";
  // Compares the whole text and not fragments, so a line that is added, dropped or moved anywhere
  // in the start-up fails here.
  EXPECT_EQ(console_.Silent(), expected);
  EXPECT_THAT(HookCalls(),
              ElementsAre("MemoryManagerStarted", "RunnerLoadGame " + gameFile_, "ScanGameHeaderChunks",
                          "CreateGameWindow", "GraphicsDeviceInit", "BackgroundInitTextures", "SpriteInitTextures",
                          "GraphicsInitExtra", "IOInit", "Pump", "ShowSplash", "StartFrame",
                          "ParticleCreateTextures", "DebugInitRemoteInterface", "VMInit", "Crc32Init", "LoadGameData",
                          "VariableGlobalInitFlags", "GamePrepareSteps", "RunStart", "PostAudioSystemAvailable"));
  EXPECT_EQ(console_.Debug(), "");
  EXPECT_EQ(g_RunnerState.exitCode, 0);
  // The start time step has no recorder and leaves no entry in the call list, so its effect is
  // checked instead.
  EXPECT_GT(g_RunnerGlobals.startTimeSeconds, 0);
}

// Announcing a step and running it are decided separately: "Splash!" is still printed directly
// before "Start Frame", yet the ShowSplash recorder is never reached.
TEST_F(StartUpTest, HeadlessSkipsTheSplashButStillAnnouncesIt) {
  RecordEveryStartUpHook();
  Runner_SetText(&g_RunnerState.dataFilePath, gameFile_.c_str());
  g_CommandLine.headless = true;
  EXPECT_TRUE(Runner_StartUp());
  EXPECT_THAT(console_.Silent(), ::testing::HasSubstr("Splash!\nStart Frame\n"));
  for (const std::string& call : HookCalls()) EXPECT_NE(call, "ShowSplash");
}

// Breaks one step in each of three phases and checks that the start returns false, announces
// nothing further and never reaches RunStart.
TEST_F(StartUpTest, FailedStepsStopTheStartWithoutRunningTheGame) {
  struct Case {
    const char* name;
    // Swaps one step for a failing version. It has to run after RecordEveryStartUpHook, which
    // would otherwise put a succeeding recorder back in its place.
    void (*breakIt)();
    // The text the silent output must end with, which is the failing step's own announcement. For
    // the graphics device that is "GR_D3D_Init()", so "Background_InitTextures()" must not follow.
    const char* lastSilent;
    // The complete debug output. Only the failed game data load reports itself there; the other
    // two rows expect it to be empty.
    const char* debugText;
  };
  const Case cases[] = {
      {"graphics device",
       [] { ReplaceStep(RunnerPhase::kGraphics, "GraphicsDeviceInit", [] { return false; }); },
       "GR_D3D_Init()\n", ""},
      {"load game data",
       [] { ReplaceStep(RunnerPhase::kLoadGame, "LoadGameData", [] { return false; }); },
       "Do The Work\n", "Failed to load the game\n"},
      {"prepare steps",
       [] { ReplaceStep(RunnerPhase::kPrepareGame, "GamePrepareSteps", [] { return false; }); },
       "PrepareGame()\n", ""},
  };
  for (const Case& c : cases) {
    // Recorded calls, console text and the previous row's failing step must not carry over, so
    // each row resets, clears and installs every recorder afresh.
    ResetRunnerState();
    console_.Clear();
    RecordEveryStartUpHook();
    c.breakIt();
    Runner_SetText(&g_RunnerState.dataFilePath, gameFile_.c_str());
    EXPECT_FALSE(Runner_StartUp()) << c.name;
    const std::string& silent = console_.Silent();
    // An ends-with check. For "PrepareGame()\n", 14 characters, it compares from 14 before the
    // end. The size test must come first: on a shorter text the subtraction would wrap round to a
    // huge position and compare would throw std::out_of_range.
    EXPECT_TRUE(silent.size() >= std::string(c.lastSilent).size() &&
                silent.compare(silent.size() - std::string(c.lastSilent).size(), std::string::npos, c.lastSilent) == 0)
        << c.name << ": " << silent;
    EXPECT_EQ(console_.Debug(), c.debugText) << c.name;
    for (const std::string& call : HookCalls()) EXPECT_NE(call, "RunStart") << c.name;
  }
}

TEST_F(StartUpTest, WithoutADataFileTheLoaderDefaultFailsToLoad) {
  // Nothing but the data file (and no device, which is not what is tested): every other hook
  // keeps its default, so the real loader meets a file that is no game.
  ReplaceStep(RunnerPhase::kGraphics, "GraphicsDeviceInit", [] { return true; });
  Runner_SetText(&g_RunnerState.dataFilePath, gameFile_.c_str());
  EXPECT_FALSE(Runner_StartUp());
  // Steps with their defaults may write debug text of their own before this, so only the ending is
  // fixed.
  EXPECT_THAT(console_.Debug(), ::testing::EndsWith("Failed to load the game\n"));
  // Ended as the runner ends a start that failed: the window and what the steps up to the game's
  // preparation started stay up otherwise, and the window state names a window nobody drives.
  Runner_ShutDownServices();
  Runner_FreeAll();
  EXPECT_EQ(g_WindowState.handle, nullptr);
}

TEST_F(StartUpTest, NoDataFileUnderHeadlessEndsTheProcessWithExitCodeOne) {
  static int asked = 0;
  // A static keeps its value when the test is repeated in one process, so it is set to zero here
  // and not only where it is defined.
  asked = 0;
  StartUp_Seams().askForGameFile = [](char*, size_t) {
    ++asked;
    return false;
  };
  // Two separate globals carry a headless flag, and both are set by hand because no command line
  // is parsed here. The test then expects neither a file question nor a message box.
  g_CommandLine.headless = true;
  g_ErrorState.headless = true;
  EXPECT_FALSE(Runner_StartUp());
  std::string beside = GetExecutablePath();
  // Builds the default path beside the executable: "/opt/run/tests" is cut after its last slash to
  // "/opt/run/" and becomes "/opt/run/data.win". Without any slash, npos + 1 wraps to 0 and plain
  // "data.win" is left.
  beside = beside.substr(0, beside.find_last_of('/') + 1) + "data.win";
  // With no message box to show, the main console is where the failure and the path that was tried
  // become visible.
  EXPECT_EQ(console_.Main(), "Unable to find game!!: " + beside + "\n");
  EXPECT_TRUE(ShownBoxes().empty());
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(g_RunnerState.exitCode, 1);
  EXPECT_TRUE(g_RunnerState.endProcess);
}

TEST_F(StartUpTest, NoDataFileAsksTheUserAndUsesTheChosenFile) {
  // Static so that the captureless lambda can read it; gameFile_ is a fixture member and out of
  // its reach.
  static std::string chosen;
  chosen = gameFile_;
  // The callback writes the path into the caller's buffer and returns whether a file was chosen.
  // snprintf keeps within size and always terminates the text.
  StartUp_Seams().askForGameFile = [](char* buffer, size_t size) {
    std::snprintf(buffer, size, "%s", chosen.c_str());
    return true;
  };
  EXPECT_TRUE(Runner_LoadGameFile());
  EXPECT_STREQ(g_RunnerState.dataFilePath, gameFile_.c_str());
  EXPECT_THAT(console_.Silent(), ::testing::StartsWith("RunnerLoadGame() - " + gameFile_ + "\n"));
}

// Without a data file the user is asked through the desktop's file chooser; cancelling it, or a
// path too long for the dialog's buffer, ends the start as a missing game.
TEST_F(StartUpTest, NoDataFileShowsTheOpenFileDialog) {
  struct Case {
    const char* name;
    // Whether the dialog was confirmed. The cancelled row still offers a path that exists, so this
    // flag alone must decide that nothing is loaded.
    bool ok;
    std::string path;
    bool loads;
  };
  // In the last row the file name alone has 2104 characters, 2100 letters and ".win", so it is too
  // long however short the scratch folder's path is.
  const Case cases[] = {
      {"chosen", true, gameFile_, true},
      {"cancelled", false, gameFile_, false},
      {"longer than the buffer", true, dir_.string() + "/" + std::string(2100, 'x') + ".win", false},
  };
  static std::vector<host::dialogs::Request> requests;
  static host::dialogs::Answer answer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetRunnerState();
    requests.clear();
    answer = host::dialogs::Answer{c.ok, c.path, ""};
    Dialog_Seams().show = [](const host::dialogs::Request& request, host::dialogs::Answer* out) {
      requests.push_back(request);
      *out = answer;
    };
    const bool loaded = Runner_LoadGameFile();
    // Put back before any check, because the ASSERT below can leave the test early and would
    // otherwise leave this dialog seam installed for later tests.
    Dialog_ResetSeams();
    EXPECT_EQ(loaded, c.loads);
    // Exactly one request: neither a cancelled dialog nor an overlong path makes the runner ask
    // again. It is an ASSERT because requests[0] is read next.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, host::dialogs::Kind::kOpenFile);
    EXPECT_EQ(requests[0].filter, "All Files (*.*)|*.*");
    if (c.loads) {
      EXPECT_STREQ(g_RunnerState.dataFilePath, c.path.c_str());
    } else {
      EXPECT_EQ(g_RunnerState.exitCode, 1);
      EXPECT_TRUE(g_RunnerState.endProcess);
    }
    // Drops the image loaded by the "chosen" row, so the rows that must fail do not start with one
    // in memory.
    LoadGame_FreeAll();
  }
}

// A path that leads to no readable image gives the same box, console line and exit code 1 in all
// rows; only whether the process ends depends on how the game was launched.
TEST_F(StartUpTest, MissingOrUnreadableGameShowsUnableToFindGame) {
  struct Case {
    const char* name;
    bool exists;
    bool loaderReads;
    bool byGameChange;
  };
  const Case cases[] = {
      {"missing file", false, true, false},
      {"loader reads no image", true, false, false},
      {"missing after a game change", false, true, true},
  };
  for (const Case& c : cases) {
    ResetRunnerState();
    ShownBoxes().clear();
    // Installed again after the reset, so a row does not depend on what ResetRunnerState does to
    // the one from SetUp.
    ErrorDialog_Seams().showMessageBox = [](const char*, const char* text) { ShownBoxes().emplace_back(text); };
    console_.Clear();
    // A directory opens for reading but cannot be read: the loader reads no image from it.
    const std::string unreadable = (dir_ / "folder.win").string();
    if (!c.loaderReads) std::filesystem::create_directories(unreadable);
    // The first and third rows name absent.win, which is never created; the second names the
    // folder made above. gameFile_ would be used only by a row that both exists and can be read.
    const std::string path = c.exists ? (c.loaderReads ? gameFile_ : unreadable) : (dir_ / "absent.win").string();
    Runner_SetText(&g_RunnerState.dataFilePath, path.c_str());
    g_RunnerState.launchedByGameChange = c.byGameChange;
    EXPECT_FALSE(Runner_LoadGameFile()) << c.name;
    EXPECT_THAT(ShownBoxes(), ElementsAre("Unable to find game!!: " + path)) << c.name;
    // The loader itself reports a file it cannot read.
    const std::string loaderLine = c.loaderReads ? ""
                                                 : "FAILED to load File " + path + "\nCannot read the game data file " +
                                                       path + ": it is not a plain file\n";
    // The loader's own report comes first and the general message after it, so the unreadable
    // folder produces both while a missing file produces only the second.
    EXPECT_EQ(console_.Main(), loaderLine + "Unable to find game!!: " + path + "\n") << c.name;
    EXPECT_EQ(g_RunnerState.exitCode, 1) << c.name;
    // After a game change the missing file still sets exit code 1, but the process is not told to
    // end.
    EXPECT_EQ(g_RunnerState.endProcess, !c.byGameChange) << c.name;
  }
}

TEST_F(StartUpTest, ARelativeDataFileIsReadFromTheBundleOrElseTheSaveArea) {
  // The save area is known before the file is read after a game change; the bundle is the game
  // folder the last data file named. The name is one the working directory does not hold.
  const std::string name = "kw_startup_" + std::to_string(getpid()) + ".win";
  // The process id also keeps test processes running side by side from using the same name.
  const std::filesystem::path save = dir_ / "save";
  const std::filesystem::path bundle = dir_ / "bundle";
  struct Case {
    const char* label;
    bool inBundle;
    bool inSave;
    const char* from;  // "bundle", "save" or nullptr when none holds it
  };
  const Case cases[] = {
      {"only in the save area", false, true, "save"},
      {"in both: the bundle wins", true, true, "bundle"},
      {"only in the bundle", true, false, "bundle"},
      {"in neither", false, false, nullptr},
  };
  for (const Case& c : cases) {
    ResetRunnerState();
    ShownBoxes().clear();
    ErrorDialog_Seams().showMessageBox = [](const char*, const char* text) { ShownBoxes().emplace_back(text); };
    // Frees the image of the previous row, so the length checked below can only come from this
    // row's file.
    LoadGame_FreeAll();
    console_.Clear();
    // Both folders are emptied for each row. Without this, the save file written for "in both"
    // would still be there for "only in the bundle".
    std::filesystem::remove_all(save);
    std::filesystem::remove_all(bundle);
    std::filesystem::create_directories(save);
    std::filesystem::create_directories(bundle);
    // Told apart by their sizes.
    const auto write = [&](const std::filesystem::path& folder, const char* bytes) {
      FILE* file = std::fopen((folder / name).string().c_str(), "wb");
      // A failed ASSERT returns from this lambda only, not from the test, and it compiles because
      // the lambda returns void.
      ASSERT_NE(file, nullptr);
      std::fputs(bytes, file);
      std::fclose(file);
    };
    if (c.inBundle) write(bundle, "FORMbundle");
    if (c.inSave) write(save, "FORMsave");
    // previous.win is never created: only its folder matters, as the place where the relative name
    // is looked up first.
    Paths_SetDataFilePath((bundle / "previous.win").string().c_str());
    Paths_SetSavePrePend((save.string() + "/").c_str());
    Runner_SetText(&g_RunnerState.dataFilePath, name.c_str());

    if (c.from == nullptr) {
      EXPECT_FALSE(Runner_LoadGameFile()) << c.label;
      // When both places fail, the message repeats the relative name as given and not a full path
      // that was tried.
      EXPECT_THAT(ShownBoxes(), ElementsAre("Unable to find game!!: " + name)) << c.label;
      EXPECT_EQ(console_.Main(), "Unable to find game!!: " + name + "\n") << c.label;
      EXPECT_EQ(g_RunnerState.exitCode, 1) << c.label;
      continue;
    }
    const bool fromSave = std::string(c.from) == "save";
    const std::string expected = ((fromSave ? save : bundle) / name).string();
    EXPECT_TRUE(Runner_LoadGameFile()) << c.label << ": " << console_.Main();
    EXPECT_TRUE(ShownBoxes().empty()) << c.label;
    // 8 bytes is "FORMsave" and 10 is "FORMbundle", so the length shows which copy was read. That
    // is what proves the order when both folders hold the file.
    EXPECT_EQ(g_GameFile.length, fromSave ? 8u : 10u) << c.label;
    EXPECT_THAT(console_.Silent(), ::testing::HasSubstr("Reading File " + expected + "\n")) << c.label;
    EXPECT_STREQ(g_RunnerState.dataFilePath, name.c_str()) << c.label << ": the name as given stays";
    EXPECT_EQ(g_RunnerState.exitCode, 0) << c.label;
  }
}

// Records the early steps and checks two things: the order they run in, and the defaults
// Runner_EarlyInit sets itself.
TEST_F(StartUpTest, EarlyInitRunsItsStepsInOrderAndSetsTheRunDefaults) {
  for (const char* step : {"EmbeddedImagesInit", "Crc32Init", "InputSnapshotClear", "DrawingDefaults",
                           "BuiltinConstants", "WindowDisplayDefaults", "ParticleInit", "SoundStart",
                           "BuiltinVariables", "PathResetNameTable", "HighScoreInit", "PendingListsClear",
                           "CameraInit"}) {
    RecordStep(RunnerPhase::kEarlyInit, step);
  }
  RecordStep(RunnerPhase::kEarlyInit, "PumpMessages", "Pump");
  // These start at values opposite to the defaults, so the checks below fail if Runner_EarlyInit
  // leaves them alone.
  g_RunnerState.running = true;
  g_RunnerState.quitRequested = true;
  g_RunnerGlobals.score = 12;

  EXPECT_TRUE(Runner_EarlyInit());
  EXPECT_THAT(HookCalls(), ElementsAre("EmbeddedImagesInit", "Crc32Init", "InputSnapshotClear", "DrawingDefaults",
                                       "BuiltinConstants", "WindowDisplayDefaults", "ParticleInit", "SoundStart",
                                       "BuiltinVariables", "PathResetNameTable", "HighScoreInit",
                                       "PendingListsClear", "CameraInit", "Pump"));
  // Only the health caption gets a text by default; the score and lives captions stay null, so
  // code that reads them must allow for that.
  EXPECT_STREQ(g_RunnerGlobals.captionHealth, "Health: ");
  EXPECT_EQ(g_RunnerGlobals.captionScore, nullptr);
  EXPECT_EQ(g_RunnerGlobals.captionLives, nullptr);
  EXPECT_FALSE(g_RunnerState.running);
  EXPECT_FALSE(g_RunnerState.quitRequested);
  EXPECT_EQ(g_RunnerGlobals.score, 0.0);
  // Lives start at -1 and not at 0, while health starts at a full 100.
  EXPECT_EQ(g_RunnerGlobals.lives, -1.0);
  EXPECT_EQ(g_RunnerGlobals.health, 100.0);
  EXPECT_TRUE(g_RunnerGlobals.showScore);
  EXPECT_EQ(g_RunnerGlobals.cursorSprite, -1);
  EXPECT_NE(MemoryManager_FailureHandler, nullptr);
  EXPECT_EQ(Code_Seams().eventName, &Error_EventName);
}

// "temp" is tried first, then "tmp", then the fixed "/tmp". A value that is too long counts as
// missing, so 300 letters in "temp" lead to "/t2" from "tmp".
TEST_F(StartUpTest, TempDirectoryComesFromTheEnvironment) {
  const char* savedTemp = getenv("temp");
  const char* savedTmp = getenv("tmp");
  // The values are copied at once, because setenv and unsetenv may invalidate what getenv
  // returned. From here on the raw pointers serve only to tell whether the variable was set.
  const std::string keepTemp = savedTemp ? savedTemp : "";
  const std::string keepTmp = savedTmp ? savedTmp : "";
  struct Case {
    const char* temp;
    const char* tmp;
    std::string expected;
  };
  const std::string tooLong(300, 'x');
  const Case cases[] = {
      {"/t1", "/t2", "/t1"},
      {nullptr, "/t2", "/t2"},
      {nullptr, nullptr, "/tmp"},
      {tooLong.c_str(), "/t2", "/t2"},
  };
  for (const Case& c : cases) {
    c.temp ? setenv("temp", c.temp, 1) : unsetenv("temp");
    c.tmp ? setenv("tmp", c.tmp, 1) : unsetenv("tmp");
    // Has to run again after each change of the environment, as the getter below takes no input of
    // its own.
    Runner_SetTempDirectory();
    EXPECT_EQ(std::string(Runner_GetTempDirectory()), c.expected);
  }
  // Restores a variable that was set and removes one that was not, so an unset variable does not
  // come back as an empty one. The checks above are EXPECTs, so a failing row still gets here.
  savedTemp ? setenv("temp", keepTemp.c_str(), 1) : unsetenv("temp");
  savedTmp ? setenv("tmp", keepTmp.c_str(), 1) : unsetenv("tmp");
}

// Uses plain TEST because the function works from its three arguments alone. Each code is
// translated independently of the others.
TEST(StartUpDisplayMode, CodesMapToModes) {
  struct Case {
    int size, refresh, depth;
    DisplayModeRequest mode;
  };
  // The row {3, 3, 0} reads as size 800 x 600, refresh 85 and depth -1. A code without an entry
  // gives -1, both below and above the known range: refresh 6, depth 0 and 3, and size 0 and 7 all
  // do.
  const Case cases[] = {
      {1, 1, 1, {320, 240, 60, 16}},     {2, 2, 2, {640, 480, 70, 32}},   {3, 3, 0, {800, 600, 85, -1}},
      {4, 4, 3, {1024, 768, 100, -1}},   {5, 5, 2, {1280, 1024, 120, 32}}, {6, 6, 1, {1600, 1200, -1, 16}},
      {0, 0, 0, {-1, -1, -1, -1}},       {7, -1, -1, {-1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    const DisplayModeRequest m = Startup_DisplayModeFromCodes(c.size, c.refresh, c.depth);
    EXPECT_EQ(m.width, c.mode.width);
    EXPECT_EQ(m.height, c.mode.height);
    EXPECT_EQ(m.refresh, c.mode.refresh);
    EXPECT_EQ(m.depth, c.mode.depth);
  }
}

TEST_F(StartUpTest, FullScreenModeIsAskedForBeforeTheDevice) {
  // The options ask for 800 x 600 at 60 Hz in 32 bits; the desktop mode cannot change on this
  // platform, so what is seen is that the graphics steps still run in their order.
  g_Options.bits |= kOption_SwitchDisplayMode;
  g_Options.resolutionCode = 3;
  g_Options.refreshCode = 1;
  g_Options.colourDepthCode = 2;
  for (const char* step : {"GraphicsDeviceInit", "BackgroundInitTextures", "SpriteInitTextures", "GraphicsInitExtra"}) {
    RecordStep(RunnerPhase::kGraphics, step);
  }
  EXPECT_TRUE(Startup_InitGraphics());
  Options_Free();
  EXPECT_THAT(HookCalls(),
              ElementsAre("GraphicsDeviceInit", "BackgroundInitTextures", "SpriteInitTextures", "GraphicsInitExtra"));
  // Four steps ran but only three lines appear: GraphicsInitExtra announces nothing, so its place
  // in the order shows only in the recorded calls.
  EXPECT_EQ(console_.Silent(), "GR_D3D_Init()\nBackground_InitTextures()\nSprite_InitTextures()\n");
}

TEST_F(StartUpTest, ShutDownRunsInItsOrder) {
  for (const char* step : {"InputShutDown", "LegacySoundShutDown", "ProfilerDump"}) {
    RecordStep(RunnerPhase::kShutDown, step);
  }
  // Takes the names from the phase table itself, so a newly added free step is recorded as well
  // and nothing is really freed in this test.
  for (const RunnerStep& free : Runner_Phase(RunnerPhase::kFreeAll)) RecordStep(RunnerPhase::kFreeAll, free.name);
  Runner_ShutDownServices();
  // ProfilerDump has a recorder too but is missing here; it runs only once profileDumpArmed is
  // set, as the second call shows.
  EXPECT_THAT(HookCalls(), ElementsAre("InputShutDown", "LegacySoundShutDown"));
  HookCalls().clear();
  g_CommandLine.profileDumpArmed = true;
  Runner_ShutDownServices();
  EXPECT_THAT(HookCalls(), ElementsAre("InputShutDown", "LegacySoundShutDown", "ProfilerDump"));

  HookCalls().clear();
  Runner_FreeAll();
  // An ASSERT, since the fixed indexes below would read past the end of a shorter list. Adding or
  // removing a free step changes this count and may shift those indexes.
  ASSERT_EQ(HookCalls().size(), 38u);
  EXPECT_EQ(HookCalls().front(), "Gestures");
  EXPECT_EQ(HookCalls()[34], "GameWindow");
  // Extensions must be freed directly before the game data, and the window only after both, at
  // index 34.
  EXPECT_EQ(HookCalls()[29], "Extensions");
  EXPECT_EQ(HookCalls()[30], "GameData");
  EXPECT_EQ(HookCalls().back(), "Buffers");
}

TEST_F(StartUpTest, FreeGlobalsReleasesTextsAndResetsRunState) {
  RecordStep(RunnerPhase::kFreeGlobals, "ReleaseGlobalObject");
  // Both texts are given through Runner_SetText and not assigned as literals, since
  // Runner_FreeGlobals is going to release them.
  Runner_SetText(&g_RunnerGlobals.captionHealth, "Health: ");
  Runner_SetText(&g_RunnerState.dataFilePath, "/x/data.win");
  g_RunnerGlobals.score = 5;
  g_RunnerState.running = true;
  Runner_FreeGlobals();
  EXPECT_EQ(g_RunnerGlobals.captionHealth, nullptr);
  EXPECT_EQ(g_RunnerState.dataFilePath, nullptr);
  EXPECT_EQ(g_RunnerGlobals.score, 0.0);
  EXPECT_FALSE(g_RunnerState.running);
  EXPECT_THAT(HookCalls(), ElementsAre("ReleaseGlobalObject"));
}

// Runs Runner_PrepareRestart against its three situations in turn: a pending game change, a game
// to return to from "-exit", and neither. restartRequested is set back to false in between, so
// each call has to raise it anew.
TEST_F(StartUpTest, PrepareRestartBuildsTheNextCommandLine) {
  // A game change with a return file.
  ASSERT_TRUE(Runner_SetPendingGameChange("/games/next.win", "/games/back.win", "/save/next/"));
  ::testing::internal::CaptureStdout();
  Runner_PrepareRestart();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "-game \"/games/next.win\" -exit \"/games/back.win\"\n");
  EXPECT_STREQ(g_RunnerState.commandLine, "-game \"/games/next.win\" -exit \"/games/back.win\"");
  EXPECT_TRUE(g_RunnerState.restartRequested);
  EXPECT_TRUE(g_RunnerState.launchedByGameChange);
  // The request is used up by the restart; if it stayed pending, the next call would start the
  // same game again.
  EXPECT_FALSE(g_PendingGameChange.pending);
  EXPECT_STREQ(GetSavePrePend(), "/save/next/");

  // A game change without one prints nothing.
  g_RunnerState.restartRequested = false;
  // A null return file leaves "-exit" out of the command line. The restart itself is built as
  // before, only without the echo to standard output.
  ASSERT_TRUE(Runner_SetPendingGameChange("/games/other.win", nullptr, nullptr));
  ::testing::internal::CaptureStdout();
  Runner_PrepareRestart();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_STREQ(g_RunnerState.commandLine, "-game \"/games/other.win\"");

  // "-exit" returns to its game.
  g_RunnerState.restartRequested = false;
  g_CommandLine.exitGameFile = "/games/back.win";
  Runner_PrepareRestart();
  EXPECT_STREQ(g_RunnerState.commandLine, "-game \"/games/back.win\"");
  EXPECT_TRUE(g_RunnerState.restartRequested);
  // Returning through "-exit" does not count as a game change: the flag the earlier calls had
  // raised goes back to false, and the save prefix is emptied too.
  EXPECT_FALSE(g_RunnerState.launchedByGameChange);
  // Emptied once used, which is why the last call below has nothing to return to.
  EXPECT_EQ(g_CommandLine.exitGameFile, "");
  EXPECT_STREQ(GetSavePrePend(), "");

  // Nothing pending: the process ends.
  g_RunnerState.restartRequested = false;
  Runner_PrepareRestart();
  EXPECT_FALSE(g_RunnerState.restartRequested);
}

TEST_F(StartUpTest, ReturnGameNamesReadBackExactlyOrTheProcessEnds) {
  g_CommandLine.exitGameFile = "/my games/back up.win";
  Runner_PrepareRestart();
  ASSERT_TRUE(g_RunnerState.restartRequested);
  // Parsing the line back checks that the name survives the trip without fixing how the builder
  // escapes it.
  Runner_ParseCommandLine(g_RunnerState.commandLine);
  EXPECT_STREQ(g_RunnerState.dataFilePath, "/my games/back up.win");

  // A quote travels too: the name reads back as itself, not as more options.
  ResetRunnerState();
  // Pasted in unescaped, this name would close its own quotes and give -game "/games/a" -output
  // "/tmp/x", naming another game and setting an output file. The outputFile check below catches
  // that.
  g_CommandLine.exitGameFile = "/games/a\" -output \"/tmp/x";
  Runner_PrepareRestart();
  ASSERT_TRUE(g_RunnerState.restartRequested);
  Runner_ParseCommandLine(g_RunnerState.commandLine);
  EXPECT_STREQ(g_RunnerState.dataFilePath, "/games/a\" -output \"/tmp/x");
  EXPECT_EQ(g_CommandLine.outputFile, "");

  // A name the line cannot hold whole ends the process instead of naming another file.
  ResetRunnerState();
  g_CommandLine.exitGameFile = "/" + std::string(5000, 'n');
  Runner_PrepareRestart();
  EXPECT_FALSE(g_RunnerState.restartRequested);
  // No shortened line is left behind: the command line stays null, the exit code becomes 1 and the
  // return name is dropped, so it is not tried again.
  EXPECT_EQ(g_RunnerState.commandLine, nullptr);
  EXPECT_EQ(g_RunnerState.exitCode, 1);
  EXPECT_EQ(g_CommandLine.exitGameFile, "");
}

TEST_F(StartUpTest, GameChangeCarriesAnyNameThatFitsTheLine) {
  // Ends in a backslash, so in the built line it stands directly before the closing quote and must
  // not be read as escaping it.
  const std::string game = "/my games/x\" -output \"/tmp/x\\";
  // Holds a backslash followed directly by a quote, so both characters have to be carried over for
  // the name to read back unchanged.
  const std::string back = "C:\\back\\\"up\".win";
  ASSERT_TRUE(Runner_SetPendingGameChange(game.c_str(), back.c_str(), nullptr));
  ::testing::internal::CaptureStdout();
  Runner_PrepareRestart();
  ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(g_RunnerState.restartRequested);
  Runner_ParseCommandLine(g_RunnerState.commandLine);
  EXPECT_STREQ(g_RunnerState.dataFilePath, game.c_str());
  EXPECT_EQ(g_CommandLine.exitGameFile, back);
  EXPECT_EQ(g_CommandLine.outputFile, "");

  const std::string longName = "/" + std::string(5000, 'n');
  // An overlong, empty or null game name is refused at the request itself and leaves nothing
  // pending, whereas an overlong "-exit" name is only found out in Runner_PrepareRestart.
  EXPECT_FALSE(Runner_SetPendingGameChange(longName.c_str(), nullptr, nullptr));
  EXPECT_FALSE(Runner_SetPendingGameChange("", nullptr, nullptr));
  EXPECT_FALSE(Runner_SetPendingGameChange(nullptr, nullptr, nullptr));
  EXPECT_FALSE(g_PendingGameChange.pending);
}

TEST_F(StartUpTest, MemoryFailuresGoToTheRuntimeErrorReport) {
  ErrorCapture errors;
  // Calls the callback directly with a sample message, so no allocation has to fail for the report
  // to be checked.
  Runner_ErrorCallback("Memory allocation failed: Attempting to allocate 5 bytes\n", 1);
  EXPECT_TRUE(g_ErrorState.reported);
}

}  // namespace start_up_test
