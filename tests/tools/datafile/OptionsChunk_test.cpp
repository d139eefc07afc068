/*
 * Writes the options chunk in its two layouts and checks every word. The new layout starts with a
 * negative marker and a version and keeps the options together as bits; the old one spreads them
 * over separate words with other fields in between. Both end with a count and the name and value
 * pairs of the constants. Write supplies the string chunk and the payload offset through which the
 * tests read.
 */
#include "tools/datafile/OptionsChunk.h"

#include <gtest/gtest.h>

#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/TestFileReader.h"

namespace datafile {
namespace options_chunk_test {

using datafile_test::TestFileReader;

// The payload offset stays 0 if the file was refused.
struct Written {
  DataFile file;
  uint32_t p = 0;
};

Written Write(const OptionsDef& d) {
  DataFileWriter w;
  AddOptionsChunk(w, d);
  w.AddStringChunk();
  Written out{w.Finish(), 0};
  if (out.file.ok()) out.p = out.file.layout.Find("OPTN")->payloadOffset;
  return out;
}

OptionsDef SampleOptions(OptionsDef::Layout layout) {
  OptionsDef d;
  d.layout = layout;
  // With all bits set, a word that stays zero in the old layout is one that no option bit reaches.
  d.bits = 0xFFFFFFFFu;
  d.optionNumber16 = 101;
  d.windowColour = 0x123456;
  d.colourDepth = 2;
  d.resolution = 5;
  d.refresh = 3;
  d.optionNumber36 = 36;
  d.optionNumber40 = 40;
  d.stringField = "opt";
  d.optionValue = 1;
  d.constants = {{"@@SleepMargin", "10"}, {"VersionMajor", "1"}};
  return d;
}

// Thirteen words fill 0 to 51, then come the string, the option value and the count. Two constants
// of 8 bytes each follow at 64, so the payload is 64 + 16 = 80 bytes.
TEST(DatafileOptionsChunk, NewLayout) {
  OptionsDef d = SampleOptions(OptionsDef::Layout::New);
  d.bits = 0x0C000211u;
  Written w = Write(d);
  ASSERT_TRUE(w.file.ok()) << w.file.error;
  TestFileReader r(w.file.bytes);
  const uint32_t p = w.p;
  const uint32_t words[] = {0x80000000u, 2, 0x0C000211u, 0, 101, 0x123456, 2, 5, 3, 36, 40, 0, 0};
  for (uint32_t i = 0; i < 13; ++i) EXPECT_EQ(r.U32(p + 4 * i), words[i]) << "word " << i;
  EXPECT_EQ(r.String(r.U32(p + 52)), "opt");
  EXPECT_EQ(r.U32(p + 56), 1u);
  EXPECT_EQ(r.U32(p + 60), 2u);
  EXPECT_EQ(r.String(r.U32(p + 64)), "@@SleepMargin");
  EXPECT_EQ(r.String(r.U32(p + 68)), "10");
  EXPECT_EQ(r.String(r.U32(p + 72)), "VersionMajor");
  EXPECT_EQ(r.String(r.U32(p + 76)), "1");
  EXPECT_EQ(w.file.layout.Find("OPTN")->size, 80u);
}

// Sets one bit at a time and checks the words of all listed bits, which catches an option in the
// wrong word as well as two options sharing one. For example, bit 5 must set the word at 24 alone,
// because the word at 20 holds a number and not an option.
TEST(DatafileOptionsChunk, OldLayoutPutsEachOptionInItsWord) {
  struct Case {
    int bit;
    uint32_t offset;
  };
  const Case cases[] = {{0, 0},    {1, 4},    {2, 8},    {3, 12},   {4, 16},   {5, 24},
                        {6, 28},   {7, 36},   {8, 52},   {9, 60},   {10, 64},  {11, 68},
                        {12, 72},  {13, 76},  {14, 80},  {15, 88},  {16, 92},  {17, 108},
                        {18, 116}, {20, 124}, {21, 128}, {22, 132}, {23, 136}};
  for (const auto& c : cases) {
    OptionsDef d = SampleOptions(OptionsDef::Layout::Old);
    d.bits = 1u << c.bit;
    Written w = Write(d);
    ASSERT_TRUE(w.file.ok());
    TestFileReader r(w.file.bytes);
    for (const auto& other : cases)
      EXPECT_EQ(r.U32(w.p + other.offset), other.bit == c.bit ? 1u : 0u)
          << "bit " << c.bit << " word " << other.offset;
  }
  // The second half checks the words between the options, with all bits set so that a stray option
  // would overwrite a neighbour.
  Written w = Write(SampleOptions(OptionsDef::Layout::Old));
  TestFileReader r(w.file.bytes);
  const uint32_t p = w.p;
  EXPECT_EQ(r.U32(p + 20), 101u);
  EXPECT_EQ(r.U32(p + 32), 0x123456u);
  EXPECT_EQ(r.U32(p + 40), 2u);
  EXPECT_EQ(r.U32(p + 44), 5u);
  EXPECT_EQ(r.U32(p + 48), 3u);
  EXPECT_EQ(r.U32(p + 56), 36u);
  EXPECT_EQ(r.U32(p + 84), 40u);
  EXPECT_EQ(r.U32(p + 96), 0u);
  EXPECT_EQ(r.U32(p + 100), 0u);
  EXPECT_EQ(r.String(r.U32(p + 104)), "opt");
  EXPECT_EQ(r.U32(p + 112), 1u);
  // Bit 19 is set here but has no word in the table; this word between bits 18 and 20 stays zero.
  EXPECT_EQ(r.U32(p + 120), 0u);
  EXPECT_EQ(r.U32(p + 140), 2u);
  EXPECT_EQ(r.String(r.U32(p + 144)), "@@SleepMargin");
  EXPECT_EQ(r.String(r.U32(p + 156)), "1");
  // The count at 140 ends the fixed part at 144, and two constants add 16.
  EXPECT_EQ(w.file.layout.Find("OPTN")->size, 160u);
}

// The layout version is written as given, so a file with an unusual one can be produced. The
// marker is checked instead: it must be negative as a signed word, so 0 is refused too.
TEST(DatafileOptionsChunk, RefusedLayoutVersionCanBeWrittenButNotAPositiveMarker) {
  OptionsDef d;
  d.layoutVersion = 1;
  Written w = Write(d);
  ASSERT_TRUE(w.file.ok());
  EXPECT_EQ(TestFileReader(w.file.bytes).U32(w.p + 4), 1u);
  d.newMarker = 0;
  EXPECT_EQ(Write(d).file.error, "OPTN: the new options layout needs a negative first word");
}

}  // namespace options_chunk_test
}  // namespace datafile
