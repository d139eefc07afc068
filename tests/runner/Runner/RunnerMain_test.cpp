#include "runner/Runner/Runner_Main.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/window/EventPump.h"
#include "runner/Code/Error.h"
#include "runner/Graphics/Window.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Runner/FrameLoop.h"
#include "runner/Runner/LoadGame.h"
#include "runner/Runner/RunnerTestState.h"
#include "runner/Runner/StartUp.h"
#include "runner/Support/Paths.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ScratchDir.h"

namespace runner_main_test {

using ::testing::ElementsAre;

class RunnerMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ErrorDialog_Seams().showMessageBox = [](const char*, const char* text) { RecordCall(std::string("Box ") + text); };
    for (const char* name : {"one.win", "two.win"}) {
      FILE* file = std::fopen((dir_ / name).c_str(), "wb");
      std::fputs("FORM", file);
      std::fclose(file);
    }
    frames_ = 0;
    LoadedPaths().clear();
  }
  void TearDown() override {
    LoadGame_FreeAll();
    Paths_SetDataFilePath(nullptr);
    Runner_SetText(&g_RunnerState.commandLine, nullptr);
    Runner_SetArguments({});
    // The running game wired the window to its rooms.
    Window_ResetSeams();
  }

  // A game that loads, starts running and records the pass's steps. The data file is read by the
  // runner's own loader (a file that holds "FORM" reads as an image); the game data pass succeeds.
  static void InstallRunningGame() {
    ReplaceStep(RunnerPhase::kStartUp, "LoadGameFile", [] {
      const char* path = g_RunnerState.dataFilePath != nullptr ? g_RunnerState.dataFilePath : "";
      LoadedPaths().emplace_back(path);
      RecordCall("Load " + std::filesystem::path(path).filename().string());
      return Runner_LoadGameFile();
    });
    ReplaceStep(RunnerPhase::kLoadGame, "LoadGameData", [] { return true; });
    ReplaceStep(RunnerPhase::kPrepareGame, "RunStart", [] {
      RecordCall("RunStart");
      g_RunnerState.running = true;
      return true;
    });
    RecordStep(RunnerPhase::kFramesBegin, "FocusGameWindow", "Focus");
    RecordStep(RunnerPhase::kFrame, "InputSnapshotCopy", "Snapshot");
    RecordStep(RunnerPhase::kFramesEnd, "GameFinish");
    RecordStep(RunnerPhase::kShutDown, "InputShutDown");
    RecordStep(RunnerPhase::kFreeAll, "Gestures", "FreeAll");
    RecordStep(RunnerPhase::kFreeGlobals, "ReleaseGlobalObject", "FreeGlobals");
  }
  static std::vector<std::string>& LoadedPaths() {
    static std::vector<std::string> paths;
    return paths;
  }

  void SetCommandLine(const std::string& line) { Runner_SetText(&g_RunnerState.commandLine, line.c_str()); }
  std::string Game(const char* name) const { return (dir_ / name).string(); }

  static inline int frames_ = 0;
  RunnerStateGuard guard_;
  ConsoleCapture console_;
  testkit::ScratchDir scratch_{"runner_main"};
  const std::filesystem::path& dir_ = scratch_.path();
};

TEST_F(RunnerMainTest, QuitEndsTheLoopAfterTheFrameAndTheGameStillFinishes) {
  InstallRunningGame();
  ReplaceStep(RunnerPhase::kFrame, "RunFrame", [] {
    RecordCall("Frame " + std::to_string(++frames_));
    if (frames_ == 2) Win32_PostQuit();
    return true;
  });
  SetCommandLine("kestrune -game \"" + Game("one.win") + "\"");

  EXPECT_FALSE(Runner_RunPass());
  EXPECT_THAT(HookCalls(), ElementsAre("Load one.win", "RunStart", "Focus", "Snapshot", "Frame 1", "Snapshot",
                                       "Frame 2", "GameFinish", "InputShutDown", "FreeAll", "FreeGlobals"));
  EXPECT_TRUE(g_RunnerState.quitRequested || !g_RunnerState.running);
  EXPECT_FALSE(g_RunnerState.firstPass);
  EXPECT_EQ(g_RunnerState.exitCode, 0);
  EXPECT_EQ(g_RunnerState.dataFilePath, nullptr);
}

TEST_F(RunnerMainTest, TheWindowsQuitMessageEndsTheLoop) {
  InstallRunningGame();
  // The third frame's pump finds the window's quit message.
  ReplaceStep(RunnerPhase::kFrame, "RunFrame", [] {
    if (++frames_ == 3) host::window::PostQuitMessage();
    return true;
  });
  SetCommandLine("k -game " + Game("one.win"));
  EXPECT_EQ(Runner_RunPasses(), 0);
  EXPECT_EQ(frames_, 3);
}

TEST_F(RunnerMainTest, AGameChangeRunsAnotherPassWithTheRebuiltCommandLine) {
  InstallRunningGame();
  static std::string next;
  static std::vector<bool> firstPassSeen;
  next = Game("two.win");
  firstPassSeen.clear();
  ReplaceStep(RunnerPhase::kFrame, "RunFrame", [] {
    firstPassSeen.push_back(g_RunnerState.firstPass);
    if (g_RunnerState.firstPass) {
      Runner_SetPendingGameChange(next.c_str(), nullptr, nullptr);
    }
    g_RunnerState.running = false;
    return true;
  });
  SetCommandLine("k -noaudio -game " + Game("one.win"));
  g_CommandLine.noAudio = false;

  EXPECT_EQ(Runner_RunPasses(), 0);
  EXPECT_THAT(firstPassSeen, ElementsAre(true, false));
  EXPECT_TRUE(g_RunnerState.launchedByGameChange);
  // The second pass parsed the rebuilt line from scratch.
  EXPECT_FALSE(g_CommandLine.noAudio);
  std::vector<std::string> loads;
  for (const std::string& call : HookCalls()) {
    if (call.rfind("Load ", 0) == 0) loads.push_back(call);
  }
  EXPECT_THAT(loads, ElementsAre("Load one.win", "Load two.win"));
}

// The game a game change starts runs with Steam support on (its external calls locked out), and
// the switch stays on, as "-steam" does, for the game it returns to. The launching game's save
// area is open to the launched game only.
TEST_F(RunnerMainTest, WhatAGameChangeGivesTheLaunchedGameAndTheGameItReturnsTo) {
  InstallRunningGame();
  static std::string next;
  static std::string home;
  static std::string parentFile;
  static std::vector<bool> steamSeen;
  static std::vector<std::string> parentFileSeen;
  testkit::ScratchDir parent{"runner_main_parent"};
  next = Game("two.win");
  home = Game("one.win");
  parentFile = (parent.path() / "shared.json").string();
  steamSeen.clear();
  parentFileSeen.clear();
  ReplaceStep(RunnerPhase::kFrame, "RunFrame", [] {
    steamSeen.push_back(g_CommandLine.steam);
    parentFileSeen.push_back(File_SavePath(parentFile.c_str()));
    if (g_RunnerState.firstPass) {
      Runner_SetPendingGameChange(next.c_str(), home.c_str(), nullptr);
      File_SetParentSaveDirectory(std::filesystem::path(parentFile).parent_path().c_str());
    }
    g_RunnerState.running = false;
    return true;
  });
  SetCommandLine("k -game " + home);

  EXPECT_EQ(Runner_RunPasses(), 0);
  EXPECT_THAT(steamSeen, ElementsAre(false, true, true));
  EXPECT_THAT(parentFileSeen, ElementsAre("", parentFile, ""));
  File_SetParentSaveDirectory(nullptr);
}

// A game that ended by an error leaves nothing of it to the next game the process runs: that one
// would otherwise drop every report of its own and read the old error as its last.
TEST_F(RunnerMainTest, TheNextGameStartsWithoutTheErrorOfTheOneBefore) {
  InstallRunningGame();
  ReplaceStep(RunnerPhase::kFrame, "RunFrame", [] {
    Error_Show("boom", true);
    g_RunnerState.running = false;
    return true;
  });
  g_ErrorState.headless = true;
  SetCommandLine("k -game " + Game("one.win"));
  EXPECT_FALSE(Runner_RunPass());
  EXPECT_NE(console_.Main().find("ERROR!!! :: boom\n"), std::string::npos) << console_.Main();
  EXPECT_FALSE(g_ErrorState.endingByError);
  EXPECT_FALSE(g_ErrorState.shown);
  EXPECT_STREQ(Error_GetLast(), "");
}

// The first game ends with game_end(3) and "-exit" runs the second: the process ends with the code
// the second gives, 0 included, and with 1 when that one ends by a fatal report; a second game that
// gives none leaves the first one's.
TEST_F(RunnerMainTest, TheGameThatEndsTheProcessGivesItsExitCode) {
  enum class End { kCodeZero, kFatalReport, kNoCode };
  struct Case {
    const char* name;
    End end;
    int expected;
  };
  const Case cases[] = {
      {"game_end(0)", End::kCodeZero, 0},
      {"fatal report", End::kFatalReport, 1},
      {"game_end()", End::kNoCode, 3},
  };
  static End secondEnd;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetRunnerState();
    RunRequests_Reset();
    InstallRunningGame();
    secondEnd = c.end;
    ReplaceStep(RunnerPhase::kFrame, "RunFrame", [] {
      if (g_RunnerState.firstPass) {
        Game_EndWithCode(true, 3);
      } else if (secondEnd == End::kCodeZero) {
        Game_EndWithCode(true, 0);
      } else if (secondEnd == End::kFatalReport) {
        Error_Show("boom", true);
      } else {
        Game_EndWithCode(false, 0);
      }
      FrameLoop_ApplyRoomRequest();
      g_RunnerState.running = false;
      return true;
    });
    g_ErrorState.headless = true;
    SetCommandLine("k -game " + Game("one.win") + " -exit " + Game("two.win"));
    EXPECT_EQ(Runner_RunPasses(), c.expected);
    EXPECT_EQ(LoadedPaths().size(), 2u);
    LoadedPaths().clear();
  }
  RunRequests_Reset();
}

TEST_F(RunnerMainTest, AFailedStartEndsWithExitCodeOne) {
  // The game file exists but the loader cannot read it. The device is not what is tested here.
  ReplaceStep(RunnerPhase::kGraphics, "GraphicsDeviceInit", [] { return true; });
  SetCommandLine("k -game " + Game("one.win"));
  EXPECT_EQ(Runner_RunPasses(), 1);
  EXPECT_THAT(console_.Debug(), ::testing::EndsWith("Failed to load the game\n"));
}

TEST_F(RunnerMainTest, AMissingGameEndsTheProcessEvenWithAReturnGame) {
  InstallRunningGame();
  static int passes = 0;
  passes = 0;
  ReplaceStep(RunnerPhase::kEarlyInit, "EmbeddedImagesInit", [] {
    ++passes;
    return true;
  });
  SetCommandLine("k -game " + Game("absent.win") + " -exit " + Game("one.win"));
  EXPECT_EQ(Runner_RunPasses(), 1);
  EXPECT_EQ(passes, 1);
  // The game end still runs: the store layer reports it had nothing to shut down.
  EXPECT_EQ(console_.Main(), "Unable to find game!!: " + Game("absent.win") +
                                 "\nNot shutting down steam as it is not initialised\n");
}

// A game change to a missing game ends only that game: the launching game runs again, and when it
// ends well so does the process.
TEST_F(RunnerMainTest, AGameChangeToAMissingGameReturnsAndTheProcessStillEndsWell) {
  InstallRunningGame();
  static std::string absent;
  absent = Game("absent.win");
  ReplaceStep(RunnerPhase::kFrame, "RunFrame", [] {
    if (g_RunnerState.firstPass) Runner_SetPendingGameChange(absent.c_str(), g_RunnerState.dataFilePath, nullptr);
    g_RunnerState.running = false;
    return true;
  });
  SetCommandLine("k -game " + Game("one.win"));
  EXPECT_EQ(Runner_RunPasses(), 0);
  EXPECT_THAT(LoadedPaths(), ElementsAre(Game("one.win"), absent, Game("one.win")));
  EXPECT_NE(console_.Main().find("Unable to find game!!: " + absent + "\n"), std::string::npos) << console_.Main();
}

TEST_F(RunnerMainTest, TheDataFilePathBecomesAbsolute) {
  InstallRunningGame();
  ReplaceStep(RunnerPhase::kFrame, "RunFrame", [] {
    g_RunnerState.running = false;
    return true;
  });
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  SetCommandLine("k -game ./sub/../one.win");
  Runner_RunPass();
  std::filesystem::current_path(saved);
  ASSERT_EQ(LoadedPaths().size(), 1u);
  EXPECT_EQ(LoadedPaths()[0], Game("one.win"));
}

// Run from the folder of the game to return to, where the game it started lies below under the
// same file name: the return loads its own file, not the one of that name in the folder of the
// game that ran last.
TEST_F(RunnerMainTest, TheReturnGameIsFoundWhereItIsNotInTheFolderOfTheGameBefore) {
  InstallRunningGame();
  static std::vector<std::string> folders;
  folders.clear();
  ReplaceStep(RunnerPhase::kStartUp, "LoadGameFile", [] {
    const bool loaded = Runner_LoadGameFile();
    folders.emplace_back(GetGameDirectory());
    return loaded;
  });
  ReplaceStep(RunnerPhase::kFrame, "RunFrame", [] {
    g_RunnerState.running = false;
    return true;
  });
  std::filesystem::create_directories(dir_ / "sub");
  for (const std::filesystem::path& file : {dir_ / "data.win", dir_ / "sub" / "data.win"}) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    std::fputs("FORM", f);
    std::fclose(f);
  }
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  SetCommandLine("k -game " + (dir_ / "sub" / "data.win").string() + " -exit " + Game("data.win"));
  EXPECT_EQ(Runner_RunPasses(), 0);
  std::filesystem::current_path(saved);
  EXPECT_THAT(folders, ElementsAre((dir_ / "sub").string() + "/", dir_.string() + "/"));
}

TEST_F(RunnerMainTest, PumpingOffTheMainThreadDoesNothing) {
  g_RunnerState.running = true;
  Win32_PostQuit();
  std::thread([] { Win32_PumpMessages(); }).join();
  EXPECT_TRUE(g_RunnerState.running);
  Win32_PumpMessages();
  EXPECT_FALSE(g_RunnerState.running);
  EXPECT_TRUE(g_RunnerState.quitRequested);
}

// The process's arguments reach the parser one by one: a file name cannot smuggle in options.
TEST_F(RunnerMainTest, AnArgumentHoldingQuotesStaysOneFileName) {
  const std::string written = Game("written.txt");
  const std::string name = "x\" -debugoutput " + written + " \"y";
  char a0[] = "kestrune";
  char a1[] = "-headless";
  char a2[] = "-game";
  std::string a3 = Game(name.c_str());
  char* argv[] = {a0, a1, a2, a3.data()};
  EXPECT_EQ(Runner_Main(4, argv), 1);
  EXPECT_FALSE(std::filesystem::exists(written));
  // The whole name is the one file not found (the shut-down's own lines follow).
  EXPECT_EQ(console_.Main().rfind("Unable to find game!!: " + a3 + "\n", 0), 0u) << console_.Main();
}

// Files named with at signs are moved in the folder of the game's data file only.
TEST_F(RunnerMainTest, AtNamedFilesMoveInTheGamesFolderOnly) {
  InstallRunningGame();
  ReplaceStep(RunnerPhase::kFrame, "RunFrame", [] {
    g_RunnerState.running = false;
    return true;
  });
  testkit::ScratchDir launchedFrom{"runner_main_cwd"};
  for (const std::filesystem::path& folder : {dir_, launchedFrom.path()}) {
    std::FILE* file = std::fopen((folder / "me@example.com").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(launchedFrom.path());
  Runner_SetArguments({"k", "-game", Game("one.win")});
  Runner_RunPasses();
  // A start with a game that does not exist moves nothing.
  std::FILE* again = std::fopen((dir_ / "you@example.com").c_str(), "wb");
  std::fclose(again);
  Runner_SetArguments({"k", "-game", Game("absent.win")});
  g_RunnerState.firstPass = true;
  Runner_RunPasses();
  std::filesystem::current_path(saved);

  EXPECT_TRUE(std::filesystem::exists(launchedFrom.path() / "me@example.com"));
  EXPECT_FALSE(std::filesystem::exists(launchedFrom.path() / "me"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "me@example.com"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "me" / "example.com"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "you@example.com"));
}

// The game's own data file and its debug data stay where the command line named them, whatever
// their names hold: moved first, the game would not be found.
TEST_F(RunnerMainTest, TheGamesOwnFilesStayWhereTheyAreNamed) {
  InstallRunningGame();
  ReplaceStep(RunnerPhase::kFrame, "RunFrame", [] {
    g_RunnerState.running = false;
    return true;
  });
  for (const char* name : {"disc@two.win", "disc@two.tbdebug", "disc@notes.txt"}) {
    std::FILE* file = std::fopen((dir_ / name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("FORM", file);
    std::fclose(file);
  }
  Runner_SetArguments({"k", "-game", Game("disc@two.win")});
  EXPECT_EQ(Runner_RunPasses(), 0);
  EXPECT_EQ(LoadedPaths(), (std::vector<std::string>{Game("disc@two.win")}));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "disc@two.win"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "disc@two.tbdebug"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "disc" / "two.win"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "disc" / "notes.txt"));
}

}  // namespace runner_main_test
