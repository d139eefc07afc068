#pragma once
// Pieces of the small bytecode games the end-to-end tests write: the FUNC entries of a code unit's
// calls, a room holding one instance of object 0, a one-colour sprite, and a whole game of one such instance.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/datafile/Bytecode.h"
#include "tools/datafile/CodeChunks.h"
#include "tools/datafile/DataFile.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/HeaderChunk.h"
#include "tools/datafile/ObjectChunk.h"
#include "tools/datafile/RoomChunk.h"
#include "tools/datafile/SpriteChunk.h"
#include "tools/datafile/TextureChunks.h"

namespace e2e {

// One FUNC entry per function the unit calls, in the order of first use, with every call's offset.
inline datafile::FunctionsDef FunctionsOf(const datafile::AssembledCode& code, uint32_t unit = 0) {
  datafile::FunctionsDef functions;
  for (const auto& use : code.calls) {
    size_t i = 0;
    while (i < functions.functions.size() && functions.functions[i].name != use.name) ++i;
    if (i == functions.functions.size()) functions.functions.push_back({use.name, {}});
    functions.functions[i].occurrences.push_back({unit, use.offset});
  }
  return functions;
}

// Code units assembled in order (unit i from program i): their entries, one local each, and by name
// every call's and every variable use's unit and offset. `error` is set when one does not assemble.
struct AssembledUnits {
  std::vector<datafile::CodeDef> units;
  std::map<std::string, std::vector<datafile::CodeRef>> calls, variables;
  std::string error;
};

inline AssembledUnits AssembleUnits(const std::vector<std::pair<std::string, std::string>>& namedPrograms) {
  AssembledUnits out;
  for (uint32_t i = 0; i < namedPrograms.size(); ++i) {
    const datafile::AssembledCode code = datafile::AssembleBytecode(namedPrograms[i].second);
    if (!code.ok()) {
      out.error = code.error;
      return out;
    }
    for (const auto& use : code.calls) out.calls[use.name].push_back({i, use.offset});
    for (const auto& use : code.variables) out.variables[use.name].push_back({i, use.offset});
    datafile::CodeDef unit;
    unit.name = namedPrograms[i].first;
    unit.bytecode = code.bytes;
    unit.localCount = 1;
    out.units.push_back(unit);
  }
  return out;
}

// The FUNC entries of the units' calls, by name.
inline datafile::FunctionsDef FunctionsOf(const AssembledUnits& assembled) {
  datafile::FunctionsDef functions;
  for (const auto& [name, uses] : assembled.calls) functions.functions.push_back({name, uses});
  return functions;
}

// A room of 60 steps a second holding instance 100001 of object 0.
inline datafile::RoomDef OneInstanceRoom(const std::string& name) {
  datafile::RoomDef room;
  room.name = name;
  room.speed = 60;
  datafile::InstanceDef placed;
  placed.object = 0;
  placed.id = 100001;
  room.instances = {placed};
  return room;
}

// The header of a game of one room (room 0), instance ids up to 100010, declaring `majorVersion`.
inline void AddOneRoomHeader(datafile::DataFileWriter& w, const std::string& gameName, int32_t majorVersion = 2) {
  datafile::HeaderDef h;
  h.gameName = gameName;
  h.majorVersion = majorVersion;
  h.lastInstanceId = 100010;
  h.roomOrder = {0};
  datafile::AddHeaderChunk(w, h);
}

// Sprite 0, "spr_<name>", 4 x 4 pixels of `rgba` (its bytes red, green, blue, alpha) on the last of
// `pages` texture pages; the pages before it are black.
inline void AddOneSprite(datafile::DataFileWriter& w, const std::string& name, uint32_t rgba, int pages,
                         bool secondGeneration) {
  std::vector<datafile::TexturePageDef> defs(pages);
  for (int p = 0; p < pages; ++p)
    defs[p].data = datafile::RawImage(4, 4, std::vector<uint32_t>(16, p + 1 == pages ? rgba : 0xFF000000u));
  datafile::AddTexturePageChunk(w, defs, secondGeneration);
  datafile::TexturePageItemDef item;
  item.sourceWidth = item.targetWidth = item.boundingWidth = 4;
  item.sourceHeight = item.targetHeight = item.boundingHeight = 4;
  item.texturePage = static_cast<int16_t>(pages - 1);
  datafile::AddTexturePageItemChunk(w, {item});
  datafile::SpriteDef sprite;
  sprite.name = "spr_" + name;
  sprite.width = sprite.height = 4;
  sprite.bboxRight = sprite.bboxBottom = 3;
  sprite.frames = {0};
  datafile::AddSpriteChunk(w, {sprite}, secondGeneration);
}

// Adds chunks a game needs beyond its code, given the assembled code.
using ExtraChunks = std::function<void(datafile::DataFileWriter&, const datafile::AssembledCode&)>;

// The bytes of a game of one room, `room`, holding one instance of `object`, whose event (type,
// number 0) runs `source` as the code unit `unit`; `strings` are interned first, in order, and the
// header declares `majorVersion` (1 for a first-generation game); `extra` adds more chunks. Empty bytes and `error` set when
// the source does not assemble or the file does not build.
inline std::vector<uint8_t> OneEventGame(const std::string& gameName, const std::string& object,
                                         const std::string& room, int32_t eventType, const std::string& unit,
                                         const char* source, std::string* error,
                                         const std::vector<std::string>& strings = {}, int32_t majorVersion = 2,
                                         const ExtraChunks& extra = nullptr) {
  datafile::DataFileWriter w;
  for (const std::string& s : strings) w.Strings().Intern(s);
  AddOneRoomHeader(w, gameName, majorVersion);
  datafile::AssembledCode code = datafile::AssembleBytecode(source);
  if (!code.ok()) {
    *error = code.error;
    return {};
  }
  datafile::CodeDef def;
  def.name = unit;
  def.bytecode = code.bytes;
  def.localCount = 1;
  datafile::AddCodeChunk(w, {def});
  datafile::AddFunctionChunk(w, FunctionsOf(code));
  if (extra) extra(w, code);
  datafile::ObjectDef only;
  only.name = object;
  only.events = {{eventType, 0, {0}}};
  datafile::AddObjectChunk(w, {only});
  datafile::AddRoomChunk(w, {OneInstanceRoom(room)});
  w.AddStringChunk();
  datafile::DataFile file = w.Finish();
  if (!file.ok()) {
    *error = file.error;
    return {};
  }
  return file.bytes;
}

}  // namespace e2e
