/*
 * Damages a small finished file in one place at a time and checks what a container reader still
 * accepts. The first test applies patches that must take effect; the second aims outside the
 * buffer or passes unusable values, and expects the bytes untouched. Both look up chunks through
 * the layout that comes with the finished bytes.
 */
#include "tools/datafile/BrokenFile.h"

#include <gtest/gtest.h>

#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/ScriptChunks.h"
#include "tools/datafile/TestFileReader.h"

namespace datafile {
namespace {

using datafile_test::TestFileReader;

DataFile SampleFile() {
  DataFileWriter w;
  AddScriptChunk(w, {ScriptDef{"scr_one", 0, std::nullopt}});
  w.AddStringChunk();
  return w.Finish();
}

TEST(DatafileBrokenFile, PatchesThatBreakTheFile) {
  struct Case {
    const char* name;
    std::function<bool(DataFile&)> patch;
    // True where the sizes still add up: an unknown tag or a bad offset inside a payload passes
    // ValidContainer, a wrong size or a cut end does not.
    bool containerStaysValid;
  };
  const Case cases[] = {
      {"form size", [](DataFile& f) { return PatchFormSize(f.bytes, 4); }, false},
      {"chunk size past the end",
       [](DataFile& f) { return PatchChunkSize(f.bytes, *f.layout.Find("SCPT"), 0x10000); }, false},
      {"unknown tag",
       [](DataFile& f) { return PatchChunkTag(f.bytes, *f.layout.Find("SCPT"), "ZZZZ"); }, true},
      {"string reference out of range",
       [](DataFile& f) { return PatchU32(f.bytes, *f.layout.Name("SCPT/0"), 0x7FFFFFF0u); }, true},
      {"record offset out of range",
       [](DataFile& f) {
         return PatchU32(f.bytes, f.layout.Find("SCPT")->payloadOffset + 4, 0xFFFFFFFFu);
       },
       true},
      {"truncated",
       [](DataFile& f) {
         TruncateFile(f.bytes, f.bytes.size() - 2);
         return true;
       },
       false},
  };
  for (const auto& c : cases) {
    // A fresh file for each case, so that damage does not add up.
    DataFile f = SampleFile();
    ASSERT_TRUE(f.ok());
    std::vector<uint8_t> before = f.bytes;
    EXPECT_TRUE(c.patch(f)) << c.name;
    EXPECT_NE(f.bytes, before) << c.name;
    EXPECT_EQ(TestFileReader(f.bytes).ValidContainer(), c.containerStaysValid) << c.name;
  }
}

TEST(DatafileBrokenFile, PatchesOutsideTheFileChangeNothing) {
  DataFile f = SampleFile();
  std::vector<uint8_t> before = f.bytes;
  // Four bytes from size - 3 would end one past the buffer. From SIZE_MAX the end wraps round to
  // 3, which a plain offset + 4 <= size test would accept.
  EXPECT_FALSE(PatchU32(f.bytes, f.bytes.size() - 3, 1));
  EXPECT_FALSE(PatchU32(f.bytes, SIZE_MAX, 1));
  ChunkInfo far;
  far.offset = 0xFFFFFFF0u;
  EXPECT_FALSE(PatchChunkTag(f.bytes, far, "ABCD"));
  EXPECT_FALSE(PatchChunkSize(f.bytes, far, 1));
  EXPECT_FALSE(PatchChunkTag(f.bytes, *f.layout.Find("SCPT"), "ABC"));
  TruncateFile(f.bytes, f.bytes.size() + 10);
  EXPECT_EQ(f.bytes, before);
  std::vector<uint8_t> tiny = {1, 2};
  EXPECT_FALSE(PatchFormSize(tiny, 0));
}

}  // namespace
}  // namespace datafile
