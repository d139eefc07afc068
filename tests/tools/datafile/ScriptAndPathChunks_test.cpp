#include <gtest/gtest.h>

#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/PathChunk.h"
#include "tools/datafile/ScriptChunks.h"
#include "tools/datafile/TestFileReader.h"

namespace datafile {
namespace {

using datafile_test::TestFileReader;
using datafile_test::Words;

std::vector<uint8_t> Payload(const DataFile& f, const char* tag) {
  const ChunkInfo* c = f.layout.Find(tag);
  if (!c) return {};
  return std::vector<uint8_t>(f.bytes.begin() + c->payloadOffset,
                              f.bytes.begin() + c->payloadOffset + c->size);
}

TEST(DatafileScriptChunks, ScriptSlotsGlobalInitAndGameEnd) {
  DataFileWriter w;
  w.Strings().Intern("scr_a");  // fixes the string order: scr_a, scr_b, src text
  AddScriptChunk(w, {ScriptDef{"scr_a", 4, std::nullopt}, std::nullopt,
                     ScriptDef{"scr_b", 9, std::nullopt}, ScriptDef{"scr_c", -1, "return 1;"}});
  AddGlobalInitChunk(w, {2, 5});
  AddGameEndChunk(w, {});
  w.AddStringChunk();
  DataFile f = w.Finish();
  ASSERT_TRUE(f.ok()) << f.error;
  const uint32_t p = f.layout.Find("SCPT")->payloadOffset;  // 16
  const uint32_t a = *f.layout.StringOffset("scr_a"), b = *f.layout.StringOffset("scr_b"),
                 c = *f.layout.StringOffset("scr_c"), t = *f.layout.StringOffset("return 1;");
  EXPECT_EQ(Payload(f, "SCPT"),
            Words({4, p + 20, 0, p + 28, p + 36, a, 4, b, 9, c, t}));
  EXPECT_EQ(f.layout.Name("SCPT/2"), p + 28);
  EXPECT_FALSE(f.layout.Name("SCPT/1").has_value());
  EXPECT_EQ(Payload(f, "GLOB"), Words({2, 2, 5}));
  EXPECT_EQ(Payload(f, "GMEN"), Words({0}));
  EXPECT_EQ(TestFileReader(f.bytes).String(a), "scr_a");
}

TEST(DatafilePathChunk, RecordsWithControlPoints) {
  DataFileWriter w;
  AddPathChunk(w, {std::nullopt, PathDef{"pth_loop", 1, true, 8, {{1, 2, 100}, {-3, 4.5f, 50}}},
                   PathDef{"pth_empty", 0, false, 4, {}}});
  w.AddStringChunk();
  DataFile f = w.Finish();
  ASSERT_TRUE(f.ok()) << f.error;
  const uint32_t p = f.layout.Find("PATH")->payloadOffset;
  const uint32_t loop = *f.layout.StringOffset("pth_loop"), empty = *f.layout.StringOffset("pth_empty");
  EXPECT_EQ(Payload(f, "PATH"),
            Words({3, 0, p + 16, p + 60, loop, 1, 1, 8, 2, 0x3F800000u, 0x40000000u, 0x42C80000u,
                   0xC0400000u, 0x40900000u, 0x42480000u, empty, 0, 0, 4, 0}));
  EXPECT_EQ(f.layout.Name("PATH/1"), p + 16);
}

}  // namespace
}  // namespace datafile
