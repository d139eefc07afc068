/*
 * Writes room chunks from one richly filled sample and follows the pointers from the room table to
 * the record, its lists and its layers. Numeric fields are compared at fixed record offsets, and
 * positions published as names in the layout are compared with the pointers in the bytes. Write
 * adds the rooms and a string chunk and returns the finished file, so refused definitions surface
 * as its error. The remaining tests cover a room with empty lists at an older format level and
 * definitions that contradict themselves.
 */
#include "tools/datafile/RoomChunk.h"

#include <gtest/gtest.h>

#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/TestFileReader.h"

namespace datafile {
namespace {

using datafile_test::TestFileReader;

// The lists are filled by position, so changing the member order of a definition struct changes
// what the values here mean. The order of the layers matters as well, since the tests refer to the
// tilemap as layer 3.
RoomDef SampleRoom() {
  RoomDef d;
  d.name = "rm_1_1";
  d.caption = "Level";
  d.width = 1024;
  d.height = 768;
  d.speed = 60;
  d.persistent = true;
  d.backgroundColour = 0x203040;
  d.creationCode = 17;
  d.viewsEnabled = true;
  d.keepDisplayBuffer = true;
  d.physicsEnabled = true;
  d.gravityX = 1.5f;
  d.backgrounds = {RoomBackgroundDef{true, false, 4, 10, 20, true, false, 1, 2, true}};
  // The numbers after the flag equal their word index, which lets the test compare them in a loop.
  d.views = {ViewDef{true, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}};
  d.instances = {InstanceDef{32, 48, 5, 100001, 20, 2, 3, 0.5f, 1, 0x80FF0000u, 90, 21}};
  d.tiles = {TileDef{1, 2, 3, 4, 5, 16, 16, 1000, 10000001, 1, 1, 0xFFFFFFFFu}};
  LayerDef bg;
  bg.name = "Background";
  bg.id = 1;
  bg.kind = LayerDef::Background;
  bg.depth = 100;
  bg.background.sprite = 6;
  bg.background.colour = 0x7F00FF00u;
  LayerDef inst;
  inst.name = "Instances";
  inst.id = 2;
  inst.kind = LayerDef::Instances;
  inst.instances = {100001, 100002};
  inst.x = 4.0f;
  LayerDef assets;
  assets.id = 3;
  assets.kind = LayerDef::Assets;
  assets.tiles = {TileDef{}};
  assets.sprites = {SpriteAssetDef{"spr_tree", 8, 5, 6, 1, 1, 0xFFFFFFFFu, 1, 1, 2.0f, 45.0f}};
  LayerDef tiles;
  tiles.name = "Tiles";
  tiles.id = 4;
  tiles.kind = LayerDef::Tiles;
  tiles.tileset = 2;
  tiles.width = 3;
  tiles.height = 2;
  // Holds width times height cells, 3 x 2 = 6, some with high bits set to show that cells are
  // stored as full words.
  tiles.cells = {1, 2, 3, 0x10000004u, 0, 0x80000001u};
  d.layers = {bg, inst, assets, tiles};
  return d;
}

DataFile Write(std::vector<std::optional<RoomDef>> rooms) {
  DataFileWriter w;
  AddRoomChunk(w, std::move(rooms));
  w.AddStringChunk();
  return w.Finish();
}

// The absent room 0 is a zero table entry and the sample stays at index 1. The record points to
// its backgrounds, views, instances and tiles from 0x28 to 0x34, and each of these is a count
// followed by pointers to entries.
TEST(DatafileRoomChunk, RoomRecordAndItsLists) {
  DataFile f = Write({std::nullopt, SampleRoom()});
  ASSERT_TRUE(f.ok()) << f.error;
  TestFileReader r(f.bytes);
  const uint32_t p = f.layout.Find("ROOM")->payloadOffset;
  EXPECT_EQ(r.U32(p), 2u);
  EXPECT_EQ(r.U32(p + 4), 0u);
  const uint32_t rec = r.U32(p + 8);
  EXPECT_EQ(f.layout.Name("ROOM/1"), rec);
  EXPECT_EQ(r.String(r.U32(rec)), "rm_1_1");
  EXPECT_EQ(r.String(r.U32(rec + 0x04)), "Level");
  // The last word combines the format level in its upper half with flags in the lower half: level
  // 2 and flag bits 0x5 give 0x00020005.
  const uint32_t words[] = {1024, 768, 60, 1, 0x203040, 1, 17, 0x00020005u};
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(r.U32(rec + 0x08 + 4 * i), words[i]) << i;
  EXPECT_EQ(r.U32(rec + 0x38), 1u);
  for (uint32_t off = 0x3C; off < 0x4C; off += 4) EXPECT_EQ(r.U32(rec + off), 0u);
  EXPECT_EQ(r.F32(rec + 0x4C), 1.5f);
  // Gravity y and the value after it were not set in the sample, so these are the defaults.
  EXPECT_EQ(r.F32(rec + 0x50), 10.0f);
  EXPECT_EQ(r.F32(rec + 0x54), 0.1f);

  const uint32_t bgs = r.U32(rec + 0x28);
  ASSERT_EQ(r.U32(bgs), 1u);
  const int32_t bgWords[] = {1, 0, 4, 10, 20, 1, 0, 1, 2, 1};
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(r.I32(r.U32(bgs + 4) + 4 * i), bgWords[i]) << i;
  const uint32_t views = r.U32(rec + 0x2C);
  ASSERT_EQ(r.U32(views), 1u);
  // The view's enabled flag is word 0 and reads 1; word i holds i after that.
  for (uint32_t i = 0; i < 14; ++i) EXPECT_EQ(r.I32(r.U32(views + 4) + 4 * i), int32_t(i == 0 ? 1 : i)) << i;
  const uint32_t insts = r.U32(rec + 0x30);
  ASSERT_EQ(r.U32(insts), 1u);
  const uint32_t inst = r.U32(insts + 4);
  EXPECT_EQ(f.layout.Name("ROOM/1/instance/0"), inst);
  EXPECT_EQ(r.I32(inst), 32);
  EXPECT_EQ(r.I32(inst + 0x08), 5);
  EXPECT_EQ(r.I32(inst + 0x0C), 100001);
  EXPECT_EQ(r.I32(inst + 0x10), 20);
  EXPECT_EQ(r.F32(inst + 0x14), 2.0f);
  EXPECT_EQ(r.F32(inst + 0x1C), 0.5f);
  EXPECT_EQ(r.U32(inst + 0x24), 0x80FF0000u);
  EXPECT_EQ(r.F32(inst + 0x28), 90.0f);
  EXPECT_EQ(r.I32(inst + 0x2C), 21);
  const uint32_t tiles = r.U32(rec + 0x34);
  const uint32_t tile = r.U32(tiles + 4);
  EXPECT_EQ(f.layout.Name("ROOM/1/tile/0"), tile);
  EXPECT_EQ(r.I32(tile + 0x1C), 1000);
  EXPECT_EQ(r.I32(tile + 0x20), 10000001);
  EXPECT_EQ(r.U32(tile + 0x2C), 0xFFFFFFFFu);
  EXPECT_FALSE(r.failed());
}

// The layers share their leading fields, and what is specific to a kind starts at 0x24. Instances
// store a count and the ids inline, assets store pointers to two lists, and a tilemap stores its
// tileset, its size and then its cells inline.
TEST(DatafileRoomChunk, LayerRecordsOfEveryKind) {
  DataFile f = Write({SampleRoom()});
  ASSERT_TRUE(f.ok()) << f.error;
  TestFileReader r(f.bytes);
  const uint32_t rec = *f.layout.Name("ROOM/0");
  const uint32_t layers = r.U32(rec + 0x58);
  ASSERT_EQ(r.U32(layers), 4u);
  const uint32_t bg = r.U32(layers + 4), inst = r.U32(layers + 8), assets = r.U32(layers + 12),
                 tiles = r.U32(layers + 16);
  EXPECT_EQ(f.layout.Name("ROOM/0/layer/3"), tiles);

  EXPECT_EQ(r.String(r.U32(bg)), "Background");
  EXPECT_EQ(r.I32(bg + 0x04), 1);
  EXPECT_EQ(r.I32(bg + 0x08), 1);
  EXPECT_EQ(r.I32(bg + 0x0C), 100);
  EXPECT_EQ(r.U32(bg + 0x20), 1u);
  EXPECT_EQ(r.U32(bg + 0x24), 1u);
  EXPECT_EQ(r.I32(bg + 0x2C), 6);
  EXPECT_EQ(r.U32(bg + 0x3C), 0x7F00FF00u);
  EXPECT_EQ(r.F32(bg + 0x44), 1.0f);

  EXPECT_EQ(r.F32(inst + 0x10), 4.0f);
  EXPECT_EQ(r.U32(inst + 0x24), 2u);
  EXPECT_EQ(r.I32(inst + 0x28), 100001);
  EXPECT_EQ(r.I32(inst + 0x2C), 100002);

  EXPECT_EQ(r.U32(assets), 0u);  // unnamed
  // The tile here is a default TileDef, whose word at 0x08 is -1 and not zero.
  const uint32_t assetTiles = r.U32(assets + 0x24), sprites = r.U32(assets + 0x28);
  EXPECT_EQ(r.U32(assetTiles), 1u);
  EXPECT_EQ(r.I32(r.U32(assetTiles + 4) + 0x08), -1);
  ASSERT_EQ(r.U32(sprites), 1u);
  const uint32_t spr = r.U32(sprites + 4);
  EXPECT_EQ(r.String(r.U32(spr)), "spr_tree");
  EXPECT_EQ(r.I32(spr + 0x04), 8);
  EXPECT_EQ(r.I32(spr + 0x08), 5);
  EXPECT_EQ(r.I32(spr + 0x20), 1);
  EXPECT_EQ(r.F32(spr + 0x24), 2.0f);
  EXPECT_EQ(r.F32(spr + 0x28), 45.0f);

  EXPECT_EQ(r.I32(tiles + 0x24), 2);
  EXPECT_EQ(r.I32(tiles + 0x28), 3);
  EXPECT_EQ(r.I32(tiles + 0x2C), 2);
  // The cells have no pointer of their own; they begin right after the height at 0x2C, and the
  // layout publishes their position by name.
  EXPECT_EQ(f.layout.Name("ROOM/0/layer/3/cells"), tiles + 0x30);
  const uint32_t cells[] = {1, 2, 3, 0x10000004u, 0, 0x80000001u};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(r.U32(tiles + 0x30 + 4 * i), cells[i]);
  // Layer records must start on a multiple of four in the file.
  EXPECT_EQ(tiles % 4, 0u);
  EXPECT_FALSE(r.failed());
}

// An empty list is still written as a count of 0 with a pointer to it, while level 1 leaves the
// layer pointer zero. The flags word then holds the level alone, 0x00010000.
TEST(DatafileRoomChunk, EmptyListsAndOldFormatLevel) {
  RoomDef d;
  d.name = "rm_empty";
  d.formatLevel = 1;
  DataFile f = Write({d});
  ASSERT_TRUE(f.ok()) << f.error;
  TestFileReader r(f.bytes);
  const uint32_t rec = *f.layout.Name("ROOM/0");
  EXPECT_EQ(r.U32(rec + 0x04), 0u);
  EXPECT_EQ(r.U32(rec + 0x24), 0x00010000u);
  for (uint32_t off = 0x28; off <= 0x34; off += 4) EXPECT_EQ(r.U32(r.U32(rec + off)), 0u);
  EXPECT_EQ(r.U32(rec + 0x58), 0u);
  // Count and one table entry, the 0x5C-byte record, and four empty lists of 4 bytes each: 8 + 92
  // + 16 = 116.
  EXPECT_EQ(f.layout.Find("ROOM")->size, 8u + 0x5Cu + 16u);
}

// Dropping a cell leaves 5 where 3 x 2 needs 6. The second room keeps the sample's layers but
// claims level 1, and its message names index 1 because the absent room before it counts.
TEST(DatafileRoomChunk, BadDefinitionsAreRefused) {
  RoomDef cells = SampleRoom();
  cells.layers[3].cells.pop_back();
  RoomDef level = SampleRoom();
  level.formatLevel = 1;
  EXPECT_EQ(Write({cells}).error, "ROOM: ROOM/0/layer/3: 5 cells for a 3 x 2 tilemap");
  EXPECT_EQ(Write({std::nullopt, level}).error, "ROOM: ROOM/1 has layers but a format level below 2");
}

}  // namespace
}  // namespace datafile
