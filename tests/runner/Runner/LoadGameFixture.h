#pragma once
// Start state for tests of the data-file loader: captured consoles and errors, empty tables, and
// a helper that loads a file written by the datafile writer through both chunk passes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runner/Code/CompiledCode.h"
#include "runner/Code/Function.h"
#include "runner/Graphics/Window.h"
#include "runner/Option/Options.h"
#include "runner/Room/CRoom.h"
#include "runner/Platform/ScriptObjectTestSupport.h"
#include "runner/Runner/CodeChunks.h"
#include "runner/Runner/GameHeader.h"
#include "runner/Runner/LoadGame.h"
#include "runner/Runner/RunnerTestState.h"
#include "runner/Script/Script.h"
#include "runner/Support/Timing.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"
#include "tools/datafile/DataFile.h"

class LoadGameFixture : public ScriptObjectTest {
 protected:
  void SetUp() override {
    ScriptObjectTest::SetUp();
    ResetRunnerState();
    Reset();
    errorCapture_ = std::make_unique<ErrorCapture>();
    ErrorDialog_Seams().showMessageBox = [](const char*, const char* text) { Boxes().emplace_back(text); };
  }
  void TearDown() override {
    errorCapture_.reset();
    Reset();
    ResetRunnerState();
    ScriptObjectTest::TearDown();
  }
  static void Reset() {
    LoadGame_FreeAll();
    // The room table outlives the loader's own tables; a loaded file's rooms go with it.
    Room_FreeAll();
    CompiledCode_RegisterLinkSource(nullptr);
    Options_Free();
    Script_Free();
    Code_Function_Free();
    Timing_SleepMargin = 10;
    // The header and options chunks publish what the window is made from.
    g_WindowGameConfig = WindowGameConfig{};
    Boxes().clear();
  }
  static std::vector<std::string>& Boxes() {
    static std::vector<std::string> boxes;
    return boxes;
  }

  // Header pass then second pass over the file's bytes.
  bool Load(const std::vector<uint8_t>& bytes) {
    LoadGame_SetImage(bytes.data(), bytes.size());
    ScanGameHeaderChunks();
    return ProcessGameChunks();
  }
  static datafile::DataFile Finish(datafile::DataFileWriter& w) {
    datafile::DataFile file = w.Finish();
    EXPECT_TRUE(file.ok()) << file.error;
    return file;
  }
  // A header (format 17 unless given) and the string table.
  static datafile::DataFileWriter MinimalWriter(uint8_t version = 17) {
    datafile::DataFileWriter w;
    datafile::HeaderDef h;
    h.formatVersion = version;
    h.gameName = "Kestrune";
    datafile::AddHeaderChunk(w, h);
    w.AddStringChunk();
    return w;
  }

  ConsoleCapture console_;
  std::unique_ptr<ErrorCapture> errorCapture_;
  const ErrorCapture& errors() const { return *errorCapture_; }
};
