/*
 * Writes a script list and its strings into a data file in memory, notes where the SCPT payload
 * lies and hands that range to Script_Load; a test may alter the bytes in between. The fixture
 * resets the shared state before and after each test, and LinkCompiled has to come after that
 * reset. Script records point into the image, so it must stay alive and keep its size while they
 * are in use.
 */
#pragma once
// Builds SCPT / GLOB chunks with the data-file writer and resets the script, code and compiled-code
// state around each test.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "runner/Code/CCode.h"
#include "runner/Code/CodeSeams.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Script/Script.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/ScriptChunks.h"

struct ScriptImage {
  datafile::DataFile file;
  uint32_t payload = 0;
  uint32_t size = 0;

  explicit ScriptImage(std::vector<std::optional<datafile::ScriptDef>> scripts) {
    datafile::DataFileWriter w;
    datafile::AddScriptChunk(w, std::move(scripts));
    w.AddStringChunk();
    file = w.Finish();
    const datafile::ChunkInfo* chunk = file.layout.Find("SCPT");
    payload = chunk->payloadOffset;
    size = chunk->size;
  }
  const uint8_t* Image() const { return file.bytes.data(); }
  const uint8_t* End() const { return file.bytes.data() + file.bytes.size(); }
  // Stores the value little-endian: 1000 (0x3E8) becomes E8 03 00 00. The offset counts from the
  // start of the image, not from the payload.
  void PutU32(uint32_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) file.bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  }
  bool Load(const char** error = nullptr) const {
    return Script_Load(Image() + payload, size, Image(), End(), error);
  }
};

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    Script_Free();
    Code_Main_Free();
    CompiledCode_Free();
    CompiledCode_ClearRegistry();
    Code_ResetSeams();
    Script_ResetSeams();
    Script_SetArgumentStateStorage(nullptr);
    *Script_ArgumentState() = ScriptArgumentState{nullptr, 0};
  }
  // Compiled-code mode with a function table bound from these code names.
  void LinkCompiled(std::vector<const char*> codeNames) {
    CompiledCode_Install(&link_);
    CompiledCode_BindTable(codeNames.data(), static_cast<int>(codeNames.size()));
  }
  CompiledCodeLink link_{nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
};
