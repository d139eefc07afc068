/*
 * Gives every test its own game and save folders on disk, points the runner's path settings at
 * them and undoes this afterwards. Put and Slurp use plain streams and not the built-ins, so a
 * test checks what a built-in did against the disk itself. The path settings, whitelists, built-in
 * state and current directory belong to the whole process, so a derived fixture has to call both
 * SetUp and TearDown of this class.
 */
#pragma once
// Shared fixture of the file built-in tests: root/game holds the data file and is the current
// directory (the bundle), root/save is the save area; consoles and errors are captured.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "runner/Code/ErrorState.h"
#include "runner/Function/Function_File.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Support/DS_TestSupport.h"
#include "runner/Support/OptionsRecord.h"
#include "runner/Support/Paths.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"
#include "testkit/ScratchDir.h"

class FileBuiltinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ErrorState.headless = true;
    int index = -1;
    // The registry outlives a single test, so the rows are added only if an earlier test has not
    // done so; the built-in state, in contrast, is reset each time.
    if (!Code_Function_Find("file_text_open_read", &index)) File_RegisterBuiltins();
    File_ResetBuiltinState();
    oldCwd = std::filesystem::current_path();
    for (const char* folder : {"game", "save", "elsewhere"}) std::filesystem::create_directories(dir.path() / folder);
    // Links in the scratch path are resolved here because tests compare root, as text, with folder
    // names that built-ins return.
    root = std::filesystem::weakly_canonical(dir.path()).string();
    Paths_SetDataFilePath((root + "/game/data.win").c_str());
    Paths_SetSavePrePend((root + "/save/").c_str());
    // The tests expect paths outside the two areas to be refused while this bit is clear.
    g_Options.bits &= ~kOption_FileSandbox;
    std::filesystem::current_path(root + "/game");
    console.Clear();
  }
  void TearDown() override {
    File_ResetBuiltinState();
    std::filesystem::current_path(oldCwd);
    Whitelist_Clear(&FileReadWhitelist);
    Whitelist_Clear(&FileWriteWhitelist);
    Paths_SetSavePrePend("");
    Paths_SetDataFilePath("");
  }

  std::string Game(const std::string& name) const { return root + "/game/" + name; }
  std::string Save(const std::string& name) const { return root + "/save/" + name; }
  static void Put(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file also gives an empty string; use Exists where the difference matters.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

  // Runtime error reports land on the main console.
  bool Reported(const std::string& text) const { return console.Main().find(text) != std::string::npos; }
  int Reports(const std::string& text) const {
    int n = 0;
    for (size_t at = console.Main().find(text); at != std::string::npos; at = console.Main().find(text, at + 1)) ++n;
    return n;
  }

  testkit::ScratchDir dir{"filebuiltins"};
  std::filesystem::path oldCwd;
  std::string root;
  ErrorCapture errors;
  ConsoleCapture console;
};
