// The game's own extension package in the generated file, read by the runner's extension reader:
// its init function starts the save queue once the game code has that script, and until then the
// package names none (an init name without its script would stop the game at start).
#include <gtest/gtest.h>

#include <algorithm>

#include "game/data/GeneratedGame.h"
#include "game/framework/EntryNames.h"
#include "gamedata/generator/GameData.h"
#include "gamedata/generator/Manifest.h"
#include "runner/Extension/Extension.h"
#include "runner/Extension/ExtensionRecords.h"
#include "tools/datafile/DataFile.h"

namespace gamedata {
namespace {

using xyl::test::GameManifest;

// The init name of the one file of the generated package "game" ("" for none).
std::string InitNameIn(const datafile::DataFile& file) {
  const datafile::ChunkInfo* chunk = file.layout.Find("EXTN");
  if (chunk == nullptr) return "(no EXTN)";
  const uint8_t* image = file.bytes.data();
  EXPECT_TRUE(Extension_LoadChunk(image + chunk->payloadOffset, chunk->size, image, image + file.bytes.size()));
  std::string init = "(no package)";
  if (Extension_PackageCount() == 1 && Extension_Package(0) != nullptr) {
    const CExtensionPackage* package = Extension_Package(0);
    EXPECT_STREQ(package->GetName(), "game");
    EXPECT_EQ(package->GetFileCount(), 1);
    const char* name = package->GetFileCount() == 1 ? package->GetFile(0)->GetInitName() : nullptr;
    init = name != nullptr ? name : "";
  }
  Extension_Free();
  return init;
}

TEST(GeneratedExtension, TheGamePackageStartsTheSaveQueueOnceTheScriptExists) {
  std::vector<std::string> code = xyl::GameCode_SortedNames();
  const bool scriptBuilt = std::count(code.begin(), code.end(), "xyl_Script_buffer_async_ini") > 0;
  BuildReport report;
  const datafile::DataFile file = BuildGameData(GameManifest(), code, &report);
  ASSERT_TRUE(file.ok()) << file.error;
  const bool slotted = std::any_of(GameManifest().scripts.begin(), GameManifest().scripts.end(),
                                   [](const ScriptEntry& s) { return s.name == "buffer_async_ini"; });
  EXPECT_EQ(InitNameIn(file), scriptBuilt && slotted ? "buffer_async_ini" : "");
  if (!slotted) {
    EXPECT_NE(std::find(report.pending.begin(), report.pending.end(),
                        "buffer_async_ini (the game extension's init function: no script slot yet)"),
              report.pending.end());
  }

  // With the script in a slot and in the code, the package runs it.
  Manifest m = GameManifest();
  if (!slotted) m.scripts.push_back({static_cast<int32_t>(m.scripts.size()), "buffer_async_ini"});
  if (!scriptBuilt) {
    code.push_back("xyl_Script_buffer_async_ini");
    std::sort(code.begin(), code.end());
  }
  const datafile::DataFile withScript = BuildGameData(m, code, &report);
  ASSERT_TRUE(withScript.ok()) << withScript.error;
  EXPECT_EQ(InitNameIn(withScript), "buffer_async_ini");
}

}  // namespace
}  // namespace gamedata
