#include "tools/datafile/SampleGame.h"

#include "tools/datafile/CodeChunks.h"
#include "tools/datafile/HeaderChunk.h"
#include "tools/datafile/ObjectChunk.h"
#include "tools/datafile/OptionsChunk.h"
#include "tools/datafile/PathChunk.h"
#include "tools/datafile/RoomChunk.h"
#include "tools/datafile/ScriptChunks.h"

namespace datafile {

// The room's one placed instance. The header's id counter holds it, as a compiled game's holds its
// highest placed id: new instances are numbered from the counter on and must not take it.
constexpr uint32_t kPlacedInstanceId = 100001;

DataFile SampleGame(uint32_t optionFlags, uint8_t formatVersion, uint32_t majorVersion,
                    OptionsDef::Layout optionsLayout) {
  DataFileWriter w;
  HeaderDef header;
  header.formatVersion = formatVersion;
  header.majorVersion = majorVersion;
  header.lastInstanceId = kPlacedInstanceId;
  header.gameName = "Sample";
  header.optionFlags = optionFlags;
  header.roomOrder = {0};
  AddHeaderChunk(w, header);
  OptionsDef options;
  options.layout = optionsLayout;
  AddOptionsChunk(w, options);
  // Two units of two instruction pairs each; the operand words keep their top nibble.
  std::vector<uint8_t> code(16, 0);
  code[7] = code[15] = 0xA0;
  AddCodeChunk(w, {CodeDef{"gml_Script_scr_a", code}, CodeDef{"gml_Script_scr_b", code}});
  VariablesDef vars;
  vars.globalCount = 2;
  vars.instanceCount = 2;
  vars.maxLocals = 1;
  vars.variables = {{"score", -5, 0, {{0, 0}, {1, 0}}}, {"hp", -1, 1, {{0, 8}}}};
  AddVariableChunk(w, vars);
  FunctionsDef funcs;
  funcs.functions = {{"abs", {{1, 8}}}};
  funcs.locals = {{std::string("gml_Script_scr_a"), {std::string("i")}}};
  AddFunctionChunk(w, funcs);
  AddScriptChunk(w, {ScriptDef{"scr_a", 0, std::nullopt}, ScriptDef{"scr_b", 1, std::nullopt}});
  AddGlobalInitChunk(w, {});
  AddGameEndChunk(w, {});
  PathDef path;
  path.name = "pth_walk";
  path.points = {{0, 0, 100}, {10, 20, 100}};
  AddPathChunk(w, {path});
  ObjectDef object;
  object.name = "obj_sample";
  AddObjectChunk(w, {object});
  RoomDef room;
  room.name = "rm_sample";
  InstanceDef instance;
  instance.object = 0;
  instance.id = static_cast<int32_t>(kPlacedInstanceId);
  room.instances = {instance};
  AddRoomChunk(w, {room});
  w.AddStringChunk();
  return w.Finish();
}

}  // namespace datafile
