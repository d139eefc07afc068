/*
 * Writes a header chunk from one sample definition at different format versions and reads the
 * fields back at fixed payload offsets. Newer versions insert fields in front of the room order,
 * so the position of that list moves with the version, and the table of cases pins each step.
 * Write adds the string chunk that the header's texts need and finds the payload through the
 * layout, and TestFileReader then decodes words, strings and floats from the finished bytes.
 */
#include "tools/datafile/HeaderChunk.h"

#include <gtest/gtest.h>

#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/TestFileReader.h"

namespace datafile {
namespace {

using datafile_test::TestFileReader;

// Gives the fields distinct values, so a swapped or shifted field shows up in a comparison. Fields
// left unset are expected to be written as zero.
HeaderDef SampleHeader(uint8_t version) {
  HeaderDef h;
  h.formatVersion = version;
  h.debuggerDisabled = 0;
  h.fileName = "kestrune";
  h.configName = "Default";
  h.lastInstanceId = 100123;
  h.lastTileId = 10000456;
  h.gameId = 0xCAFE;
  for (int i = 0; i < 16; ++i) h.guid[i] = static_cast<uint8_t>(0xA0 + i);
  h.gameName = "Kestrune";
  h.majorVersion = 2;
  h.windowWidth = 1280;
  h.windowHeight = 720;
  h.optionFlags = 0x18001;
  h.displayName = "Kestrune Game";
  h.value64 = 0x1122334455667788ull;
  h.optionMask = 0x0200000000000004ull;
  h.steamAppId = 4321;
  h.debuggerPort = 6510;
  h.roomOrder = {3, 0, 7};
  h.gameSpeed = 50.0f;
  return h;
}

// The payload offset stays 0 when Finish failed, so check file.ok() before reading through it.
struct Written {
  DataFile file;
  uint32_t p = 0;  // payload offset
};

Written Write(const HeaderDef& h) {
  DataFileWriter w;
  AddHeaderChunk(w, h);
  w.AddStringChunk();
  Written out{w.Finish(), 0};
  // Looks the chunk up by the definition's own tag, since a test may replace the default GEN8.
  if (out.file.ok()) out.p = out.file.layout.Find(h.tag)->payloadOffset;
  return out;
}

// Up to version 13 the list ends the payload: a count and three rooms take 16 bytes, so version 9
// has 100 + 16 = 116. From 14 on another 44 bytes follow, 128 + 16 + 44 = 188. The offset grows by
// the width of each inserted field, such as 4 for the display name in version 10 and 8 for value64
// in version 11.
TEST(DatafileHeaderChunk, RoomOrderAndSizeFollowTheFormatVersion) {
  struct Case {
    uint8_t version;
    uint32_t order;
    uint32_t size;  // payload size with three rooms
  };
  const Case cases[] = {
      {0, 36, 52},    {7, 36, 52},    {8, 100, 116},  {9, 100, 116},  {10, 104, 120},
      {11, 112, 128}, {12, 120, 136}, {13, 124, 140}, {14, 128, 188}, {17, 128, 188},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HeaderRoomOrderOffset(c.version), c.order) << int(c.version);
    Written w = Write(SampleHeader(c.version));
    ASSERT_TRUE(w.file.ok()) << w.file.error;
    TestFileReader r(w.file.bytes);
    EXPECT_EQ(w.file.layout.Find("GEN8")->size, c.size) << int(c.version);
    EXPECT_EQ(r.U32(w.p + c.order), 3u) << int(c.version);
    EXPECT_EQ(r.I32(w.p + c.order + 4), 3) << int(c.version);
    EXPECT_EQ(r.I32(w.p + c.order + 12), 7) << int(c.version);
    EXPECT_EQ(w.file.layout.Name("header/roomorder"), w.p + c.order);
    // The version is the second payload byte, so an unaligned read from p + 1 has it in the low
    // byte.
    EXPECT_EQ(r.U32(w.p + 1) & 0xFF, c.version);
  }
}

TEST(DatafileHeaderChunk, FieldsAtTheirOffsets) {
  Written w = Write(SampleHeader(14));
  ASSERT_TRUE(w.file.ok());
  TestFileReader r(w.file.bytes);
  const uint32_t p = w.p;
  EXPECT_EQ(r.U32(p), 0x0E00u);  // debugger byte 0, version 14, two zero bytes
  EXPECT_EQ(r.String(r.U32(p + 4)), "kestrune");
  EXPECT_EQ(r.String(r.U32(p + 8)), "Default");
  EXPECT_EQ(r.U32(p + 12), 100123u);
  EXPECT_EQ(r.U32(p + 16), 10000456u);
  EXPECT_EQ(r.U32(p + 20), 0xCAFEu);
  // The identifier is stored byte by byte; A0 A1 A2 A3 reads back as a little-endian word with A0
  // lowest.
  EXPECT_EQ(r.U32(p + 24), 0xA3A2A1A0u);
  EXPECT_EQ(r.U32(p + 36), 0xAFAEADACu);
  EXPECT_EQ(r.String(r.U32(p + 40)), "Kestrune");
  EXPECT_EQ(r.U32(p + 44), 2u);
  for (uint32_t off = 48; off < 60; off += 4) EXPECT_EQ(r.U32(p + off), 0u);
  EXPECT_EQ(r.U32(p + 60), 1280u);
  EXPECT_EQ(r.U32(p + 64), 720u);
  EXPECT_EQ(r.U32(p + 68), 0x18001u);
  for (uint32_t off = 72; off < 100; off += 4) EXPECT_EQ(r.U32(p + off), 0u);
  EXPECT_EQ(r.String(r.U32(p + 100)), "Kestrune Game");
  EXPECT_EQ(r.U64(p + 104), 0x1122334455667788ull);
  EXPECT_EQ(r.U64(p + 112), 0x0200000000000004ull);
  EXPECT_EQ(r.U32(p + 120), 4321u);
  EXPECT_EQ(r.U32(p + 124), 6510u);
  for (uint32_t off = 144; off < 184; off += 4) EXPECT_EQ(r.U32(p + off), 0u);
  // With the list at R = 128 and k = 3 rooms this is 128 + 44 + 12 = 184.
  EXPECT_EQ(r.F32(p + 184), 50.0f);  // R + 44 + 4k
}

TEST(DatafileHeaderChunk, OlderVersionsLeaveOutNewerFields) {
  // Version 9: no display name; the room order count sits at 100.
  Written v9 = Write(SampleHeader(9));
  ASSERT_TRUE(v9.file.ok());
  TestFileReader r9(v9.file.bytes);
  EXPECT_EQ(r9.U32(v9.p + 100), 3u);
  // A text that no field refers to must not enter the string chunk either.
  EXPECT_FALSE(v9.file.layout.StringOffset("Kestrune Game").has_value());
  // Below 8 the order overlays the identifier tail: 12 identifier bytes only.
  Written v7 = Write(SampleHeader(7));
  ASSERT_TRUE(v7.file.ok());
  TestFileReader r7(v7.file.bytes);
  EXPECT_EQ(r7.U32(v7.p + 32), 0xABAAA9A8u);
  // The room count replaces identifier bytes AC to AF. The game name is left out as well, and the
  // lower-case file name counts as a different string.
  EXPECT_EQ(r7.U32(v7.p + 36), 3u);
  EXPECT_FALSE(v7.file.layout.StringOffset("Kestrune").has_value());
}

// An absent text is a zero reference, not a pointer to an empty string. Version 13 is new enough
// to have the display name word at 100.
TEST(DatafileHeaderChunk, AbsentTextsAreZeroAndTagsVary) {
  HeaderDef h = SampleHeader(13);
  h.tag = "GEN7";
  h.fileName.reset();
  h.displayName.reset();
  Written w = Write(h);
  ASSERT_TRUE(w.file.ok());
  TestFileReader r(w.file.bytes);
  EXPECT_EQ(r.U32(w.p + 4), 0u);
  EXPECT_EQ(r.U32(w.p + 100), 0u);
  EXPECT_NE(w.file.layout.Find("GEN7"), nullptr);
}

// The version is set as soon as the header is added, before Finish.
TEST(DatafileHeaderChunk, SetsTheFileFormatVersion) {
  DataFileWriter w;
  AddHeaderChunk(w, SampleHeader(12));
  EXPECT_EQ(w.FormatVersion(), 12u);
}

}  // namespace
}  // namespace datafile
