/*
 * Writes object chunks and follows their pointers from the chunk's table to the record, the event
 * table, the event lists, the events and their actions. The record grows with the format version,
 * so the main test runs the same sample through several versions and moves its expected offsets
 * accordingly. Write sets the version, adds the objects and a string chunk, and returns the
 * finished file. Objects are optional: an absent one keeps its index but has no record.
 */
#include "tools/datafile/ObjectChunk.h"

#include <gtest/gtest.h>

#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/TestFileReader.h"

namespace datafile {
namespace object_chunk_test {

using datafile_test::TestFileReader;

ObjectDef SampleObject() {
  ObjectDef o;
  o.name = "obj_player";
  o.sprite = 12;
  o.visible = true;
  o.solid = true;
  o.depth = -100;
  o.persistent = true;
  o.parent = 3;
  o.mask = 7;
  o.usesPhysics = true;
  o.points = {{1.5f, -2.0f}};
  // An event is given as type, subtype and code ids. The two events of type 0 are deliberately
  // apart here, so the writer has to gather them into one list.
  o.events = {{0, 0, {40}}, {1, 0, {41, 99}}, {0, 5, {42}}};
  o.eventTypeCount = 2;
  return o;
}

DataFile Write(uint8_t version, std::vector<std::optional<ObjectDef>> objects) {
  DataFileWriter w;
  w.SetFormatVersion(version);
  AddObjectChunk(w, std::move(objects));
  w.AddStringChunk();
  return w.Finish();
}

// Version 5 ends its fixed fields at 32. Version 6 adds physics, with the point at 68, so the
// event table starts at 68 + 8 = 76. Version 9 puts three more words before the point, giving 80 +
// 8 = 88. A point takes 8 bytes, so the table offsets from version 6 on hold for exactly one
// point.
TEST(DatafileObjectChunk, RecordLayoutFollowsTheFormatVersion) {
  struct Case {
    uint8_t version;
    uint32_t table;  // offset of the event table in the record
  };
  const Case cases[] = {{5, 32}, {6, 76}, {8, 76}, {9, 88}, {17, 88}};
  for (const auto& c : cases) {
    ObjectDef def = SampleObject();
    // Shape points are refused below version 6, so the sample must lose them there.
    if (c.version < 6) def.points.clear();
    DataFile f = Write(c.version, {std::nullopt, def});
    ASSERT_TRUE(f.ok()) << f.error;
    TestFileReader r(f.bytes);
    const uint32_t p = f.layout.Find("OBJT")->payloadOffset;
    EXPECT_EQ(r.U32(p), 2u);
    // The absent object 0 is a zero pointer, and the sample keeps index 1.
    EXPECT_EQ(r.U32(p + 4), 0u);
    const uint32_t rec = r.U32(p + 8);
    EXPECT_EQ(f.layout.Name("OBJT/1"), rec);
    EXPECT_EQ(r.String(r.U32(rec)), "obj_player");
    EXPECT_EQ(r.I32(rec + 4), 12);
    EXPECT_EQ(r.U32(rec + 8), 1u);
    EXPECT_EQ(r.U32(rec + 12), 1u);
    EXPECT_EQ(r.I32(rec + 16), -100);
    EXPECT_EQ(r.U32(rec + 20), 1u);
    EXPECT_EQ(r.I32(rec + 24), 3);
    EXPECT_EQ(r.I32(rec + 28), 7);
    if (c.version >= 6) {
      EXPECT_EQ(r.U32(rec + 32), 1u);
      EXPECT_EQ(r.F32(rec + 44), 0.5f);
      EXPECT_EQ(r.U32(rec + 64), 1u);
      uint32_t pts = c.version >= 9 ? 80 : 68;
      EXPECT_EQ(r.F32(rec + pts), 1.5f) << int(c.version);
      EXPECT_EQ(r.F32(rec + pts + 4), -2.0f) << int(c.version);
    }
    if (c.version >= 9) {
      EXPECT_EQ(r.F32(rec + 68), 0.2f);
      EXPECT_EQ(r.U32(rec + 72), 1u);
      EXPECT_EQ(r.U32(rec + 76), 0u);
    }
    // Event table: T = 2, then the lists of types 0 and 1.
    const uint32_t t = rec + c.table;
    ASSERT_EQ(r.U32(t), 2u) << int(c.version);
    const uint32_t create = r.U32(t + 4), destroy = r.U32(t + 8);
    ASSERT_EQ(r.U32(create), 2u);
    // Events keep their given order within a type: subtype 0 comes before subtype 5.
    const uint32_t e0 = r.U32(create + 4), e5 = r.U32(create + 8);
    EXPECT_EQ(r.I32(e0), 0);
    EXPECT_EQ(r.U32(e0 + 4), 1u);
    // An action has its code id at offset 32; the words before it are zero.
    EXPECT_EQ(r.I32(r.U32(e0 + 8) + 32), 40);
    EXPECT_EQ(r.I32(e5), 5);
    EXPECT_EQ(r.I32(r.U32(e5 + 8) + 32), 42);
    ASSERT_EQ(r.U32(destroy), 1u);
    const uint32_t d0 = r.U32(destroy + 4);
    EXPECT_EQ(r.U32(d0 + 4), 2u);
    const uint32_t action = r.U32(d0 + 8);
    for (uint32_t k = 0; k < 32; k += 4) EXPECT_EQ(r.U32(action + k), 0u);
    EXPECT_EQ(r.I32(action + 32), 41);
    EXPECT_EQ(r.I32(r.U32(d0 + 12) + 32), 99);
    EXPECT_FALSE(r.failed());
  }
}

// Without an explicit count the table has 15 entries, or more if an event needs them: type 20
// gives 20 + 1 = 21. These objects have no points, so the table sits at 80 instead of 88.
TEST(DatafileObjectChunk, EventTableDefaultsToEveryEventType) {
  ObjectDef def;
  def.name = "obj_wall";
  def.events = {{8, 64, {3}}};
  ObjectDef wide;
  wide.name = "obj_wide";
  wide.events = {{20, 0, {1}}};
  DataFile f = Write(17, {def, wide});
  ASSERT_TRUE(f.ok()) << f.error;
  TestFileReader r(f.bytes);
  const uint32_t rec = *f.layout.Name("OBJT/0");
  EXPECT_EQ(r.U32(rec + 80), 15u);
  // A type without events still points to a list with count 0. A null pointer would read the FORM
  // tag at file offset 0 and fail the comparison.
  for (uint32_t t = 0; t < 15; ++t) EXPECT_EQ(r.U32(r.U32(rec + 84 + 4 * t)), t == 8 ? 1u : 0u);
  EXPECT_EQ(r.U32(*f.layout.Name("OBJT/1") + 80), 21u);
}

// An event type must lie below the table size, so type 3 does not fit a table of 2. The index in
// the message counts absent objects, hence object 1 in the last case.
TEST(DatafileObjectChunk, BadDefinitionsAreRefused) {
  ObjectDef negative;
  negative.events = {{-1, 0, {1}}};
  ObjectDef beyond;
  beyond.events = {{3, 0, {1}}};
  beyond.eventTypeCount = 2;
  ObjectDef points;
  points.points = {{0, 0}};
  EXPECT_EQ(Write(17, {negative}).error, "OBJT: object 0 has a negative event type");
  EXPECT_EQ(Write(17, {beyond}).error, "OBJT: object 0 has events beyond its event table");
  EXPECT_EQ(Write(5, {std::nullopt, points}).error,
            "OBJT: object 1 has shape points but the format has no physics");
}

}  // namespace object_chunk_test
}  // namespace datafile
