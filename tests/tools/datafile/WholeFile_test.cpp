#include <gtest/gtest.h>

#include "tools/datafile/DataFile.h"
#include "tools/datafile/TestFileReader.h"

namespace datafile {
namespace {

using datafile_test::TestFileReader;

TEST(DatafileWholeFile, EveryChunkTogetherMakesAValidAlignedContainer) {
  DataFileWriter w;
  HeaderDef h;
  h.gameName = "Kestrune";
  h.roomOrder = {0};
  AddHeaderChunk(w, h);
  AddOptionsChunk(w, OptionsDef{});
  w.AddStringChunk();
  AddCodeChunk(w, {CodeDef{"xyl_GlobalScript_0", {}, 0, 0, 0, -1, 0},
                   CodeDef{"xyl_Object_obj_a_Create_0", {}, 0, 0, 0, -1, 0}});
  AddVariableChunk(w, VariablesDef{1, 1, 0, {{"hp", -1, 0, {}}}});
  AddFunctionChunk(w, FunctionsDef{});
  AddScriptChunk(w, {ScriptDef{"scr_init", 0, std::nullopt}});
  AddGlobalInitChunk(w, {0});
  ObjectDef obj;
  obj.name = "obj_a";
  obj.events = {{0, 0, {1}}};
  AddObjectChunk(w, {obj});
  RoomDef room;
  room.name = "rm_start";
  room.instances = {InstanceDef{}};
  AddRoomChunk(w, {room});
  AddPathChunk(w, {});
  AddGameEndChunk(w, {});
  DataFile f = w.Finish();
  ASSERT_TRUE(f.ok()) << f.error;
  TestFileReader r(f.bytes);
  EXPECT_TRUE(r.ValidContainer());
  const char* order[] = {"GEN8", "OPTN", "STRG", "CODE", "VARI", "FUNC", "SCPT",
                         "GLOB", "OBJT", "ROOM", "PATH", "GMEN"};
  auto chunks = r.Chunks();
  ASSERT_EQ(chunks.size(), 12u);
  for (size_t i = 0; i < chunks.size(); ++i) {
    EXPECT_EQ(chunks[i].tag, order[i]);
    EXPECT_EQ(chunks[i].payload % 4, 0u) << order[i];
  }
  // Every string reference lands on a record of the string table.
  EXPECT_EQ(r.String(r.U32(*f.layout.Name("SCPT/0"))), "scr_init");
  EXPECT_EQ(r.String(r.U32(*f.layout.Name("OBJT/0"))), "obj_a");
  EXPECT_EQ(r.String(r.U32(*f.layout.Name("ROOM/0"))), "rm_start");
  EXPECT_EQ(r.String(r.U32(*f.layout.Name("CODE/1"))), "xyl_Object_obj_a_Create_0");
  const uint32_t strg = f.layout.Find("STRG")->payloadOffset;
  const uint32_t count = r.U32(strg);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t rec = r.U32(strg + 4 + 4 * i);
    EXPECT_NE(r.String(rec + 4), "<bad string>") << i;
  }
}

}  // namespace
}  // namespace datafile
