/*
 * Builds small data files with DataFileWriter and compares them with images worked out by hand, so
 * the expected arrays pin the container format: a FORM header, then tagged chunks with their
 * sizes. A test adds chunks and settings to the writer, calls Finish once, and reads the error,
 * the bytes and the layout from the returned DataFile. Bad definitions show up in that result, not
 * at the call that added them. ValidContainer gives a second opinion on the structure, and the
 * last test takes the bytes to disk and back.
 */
#include "tools/datafile/DataFileWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "tools/datafile/ChunkWriter.h"
#include "tools/datafile/TestFileReader.h"

namespace datafile {
namespace {

using datafile_test::TestFileReader;
using datafile_test::Words;

// Joins the parts with nothing between them, so padding in an expected image has to be spelled
// out.
std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Takes exactly four characters and drops the terminating zero; a shorter literal would be read
// past its end.
std::vector<uint8_t> Tag(const char* t) { return std::vector<uint8_t>(t, t + 4); }

// The FORM size counts what follows its own eight-byte header, so a file without chunks declares
// 0.
TEST(DatafileWriter, EmptyFileIsABareContainer) {
  DataFileWriter w;
  DataFile f = w.Finish();
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f.bytes, Cat({Tag("FORM"), Words({0})}));
  EXPECT_TRUE(TestFileReader(f.bytes).ValidContainer());
}

// References hold absolute file positions. The label gives the payload of BBBB, 39 + 8 = 47. The
// string reference gives 71, the first character of "hi", while the entry in STRG holds 67, the
// length word before it. The file is 75 bytes long, so FORM declares 75 - 8 = 67.
TEST(DatafileWriter, ChunksInAddedOrderWithFormSizeAndCrossReferences) {
  DataFileWriter w;
  w.AddChunk("AAAA", [](ChunkWriter& c) {
    c.Out().U32(7);
    // The label is used before BBBB binds it, so its value can be known only once the later chunks
    // are placed.
    c.Ref(Target::Label(c.Relocs().Named("b-start")));
    c.StringRef("hi");
  });
  // A raw payload keeps its exact length: three bytes put BBBB at the odd offset 39.
  w.AddRawChunk("ZZZ1", {1, 2, 3});
  w.AddChunk("BBBB", [](ChunkWriter& c) {
    c.Name("b-start");
    c.Out().U8(5);  // padded to four
  });
  w.AddStringChunk();
  DataFile f = w.Finish();
  ASSERT_TRUE(f.ok()) << f.error;
  // AAAA @8 (payload 16..28), ZZZ1 @28 (36..39), BBBB @39 (47..51), STRG @51 (59..)
  std::vector<uint8_t> expected =
      Cat({Tag("FORM"), Words({67}), Tag("AAAA"), Words({12, 7, 47, 71}), Tag("ZZZ1"),
           Words({3}), {1, 2, 3}, Tag("BBBB"), Words({4}), {5, 0, 0, 0}, Tag("STRG"),
           Words({16, 1, 67, 2}), {'h', 'i', 0, 0}});
  EXPECT_EQ(f.bytes, expected);
  ASSERT_EQ(f.layout.chunks.size(), 4u);
  EXPECT_EQ(f.layout.Find("BBBB")->offset, 39u);
  EXPECT_EQ(f.layout.Find("BBBB")->payloadOffset, 47u);
  EXPECT_EQ(f.layout.Find("ZZZ1")->size, 3u);
  EXPECT_EQ(f.layout.Find("NONE"), nullptr);
  EXPECT_EQ(f.layout.Name("b-start"), 47u);
  EXPECT_FALSE(f.layout.Name("nothing").has_value());
  EXPECT_TRUE(TestFileReader(f.bytes).ValidContainer());
}

TEST(DatafileWriter, ZeroSizeChunkIsKept) {
  DataFileWriter w;
  w.AddChunk("EMPT", [](ChunkWriter&) {});
  DataFile f = w.Finish();
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f.bytes, Cat({Tag("FORM"), Words({8}), Tag("EMPT"), Words({0})}));
}

// A refused file carries a message and no bytes. A message raised inside a builder is prefixed
// with the tag of its chunk.
TEST(DatafileWriter, RefusesBadDefinitions) {
  struct Case {
    const char* name;
    std::function<void(DataFileWriter&)> build;
    const char* error;
  };
  const Case cases[] = {
      {"tag too short", [](DataFileWriter& w) { w.AddRawChunk("AB", {}); },
       "chunk tag \"AB\" is not four characters"},
      {"two string chunks",
       [](DataFileWriter& w) {
         w.AddStringChunk();
         w.AddStringChunk();
       },
       "more than one string chunk"},
      {"strings without a string chunk",
       [](DataFileWriter& w) { w.AddChunk("SCPT", [](ChunkWriter& c) { c.StringRef("x"); }); },
       "string 0 is used but the file has no string chunk"},
      {"builder failure carries the tag",
       [](DataFileWriter& w) { w.AddChunk("OBJT", [](ChunkWriter& c) { c.Fail("bad object"); }); },
       "OBJT: bad object"},
      {"reference to a place never written",
       [](DataFileWriter& w) {
         // Named creates the label, but nothing binds it with Name, so the reference has no
         // position to take.
         w.AddChunk("ROOM", [](ChunkWriter& c) { c.Ref(Target::Label(c.Relocs().Named("CODE/3"))); });
       },
       "unbound label CODE/3"},
  };
  for (const auto& c : cases) {
    DataFileWriter w;
    c.build(w);
    DataFile f = w.Finish();
    EXPECT_FALSE(f.ok()) << c.name;
    EXPECT_EQ(f.error, c.error) << c.name;
    EXPECT_TRUE(f.bytes.empty()) << c.name;
  }
}

TEST(DatafileWriter, FinishesOnce) {
  DataFileWriter w;
  EXPECT_TRUE(w.Finish().ok());
  DataFile again = w.Finish();
  EXPECT_EQ(again.error, "the file was already finished");
}

// Requested damage is not an error, so ok() holds even when no bytes are left. The intact file has
// 20 bytes and a FORM size of 12. SetDeclaredSize alters the size word but not the payload or the
// FORM size. Cutting 3 bytes leaves 17, the last being the low byte of 9, and a cut longer than
// the file gives an empty one.
TEST(DatafileWriter, CorruptionsBreakTheContainerOnPurpose) {
  struct Case {
    const char* name;
    std::function<void(DataFileWriter&, uint32_t chunk)> corrupt;
    std::vector<uint8_t> expected;
  };
  const Case cases[] = {
      {"wrong FORM size",
       [](DataFileWriter& w, uint32_t) { w.SetCorruption({.formSize = 100}); },
       Cat({Tag("FORM"), Words({100}), Tag("DATA"), Words({4, 9})})},
      {"chunk size past the end",
       [](DataFileWriter& w, uint32_t chunk) { w.SetDeclaredSize(chunk, 64); },
       Cat({Tag("FORM"), Words({12}), Tag("DATA"), Words({64, 9})})},
      {"truncated",
       [](DataFileWriter& w, uint32_t) { w.SetCorruption({.formSize = std::nullopt, .truncateBy = 3}); },
       Cat({Tag("FORM"), Words({12}), Tag("DATA"), Words({4}), {9}})},
      {"truncated to nothing",
       [](DataFileWriter& w, uint32_t) { w.SetCorruption({.formSize = std::nullopt, .truncateBy = 1000}); }, {}},
  };
  for (const auto& c : cases) {
    DataFileWriter w;
    uint32_t chunk = w.AddChunk("DATA", [](ChunkWriter& cw) { cw.Out().U32(9); });
    c.corrupt(w, chunk);
    DataFile f = w.Finish();
    ASSERT_TRUE(f.ok()) << c.name;
    EXPECT_EQ(f.bytes, c.expected) << c.name;
    EXPECT_FALSE(TestFileReader(f.bytes).ValidContainer()) << c.name;
  }
}

TEST(DatafileWriter, FormatVersionReachesBuildersWhateverTheCallOrder) {
  DataFileWriter w;
  uint32_t seen = 0;
  // The builder must not run until SetFormatVersion has been called, or it would see another
  // version. It writes to seen by reference, so seen has to outlive Finish.
  w.AddChunk("VERS", [&](ChunkWriter& c) { seen = c.FormatVersion(); });
  w.SetFormatVersion(9);
  ASSERT_TRUE(w.Finish().ok());
  EXPECT_EQ(seen, 9u);
}

TEST(DatafileWriter, WritesToAFile) {
  DataFileWriter w;
  w.AddRawChunk("DATA", {1, 2, 3, 4});
  DataFile f = w.Finish();
  ASSERT_TRUE(f.ok());
  std::string path = ::testing::TempDir() + "datafile_writer_test.win";
  std::string error;
  ASSERT_TRUE(WriteFile(path, f.bytes, &error)) << error;
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this line from being parsed as a function
  // declaration.
  std::vector<uint8_t> back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(back, f.bytes);
  std::remove(path.c_str());

  EXPECT_FALSE(WriteFile(::testing::TempDir() + "no/such/dir/data.win", f.bytes, &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace datafile
