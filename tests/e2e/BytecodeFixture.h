#pragma once
// Pieces of the small bytecode games the end-to-end tests write: the FUNC entries of a code unit's
// calls and a room holding one instance of object 0.
#include <string>
#include <vector>

#include "tools/datafile/Bytecode.h"
#include "tools/datafile/CodeChunks.h"
#include "tools/datafile/RoomChunk.h"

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

}  // namespace e2e
