// Compiled-code chunks: CODE (code units), VARI (variable names) and FUNC
// (function names and the per-code local-variable tables).
//
// CODE from format version 15: u32 count, the entry offsets, then 20-byte
// entries {name, bytecode length, u16 local count, u16 argument count (low
// 13 bits) | flags << 13, i32 distance from the entry's +12 to its bytecode,
// u32 entry offset}, then the bytecode blocks (each padded to four bytes).
// A unit with `sharedWith` set points at that unit's bytecode and length;
// give it a non-zero `entryOffset`. Before 15: entries {name, length, the
// bytecode inline}. Named places: "CODE/<i>" (entry), "CODE/<i>/bytecode".
//
// Occurrences of a variable or function are instructions at byte offsets of
// some unit's bytecode; the entry holds the file offset of the first one and
// each occurrence's next word gets the distance to the following occurrence
// (0 for the last): in its low 28 bits for variables (the top 4 bits kept),
// the whole word for functions.
//
// VARI from 15: {global count, instance count, largest local count}, then
// 20-byte entries {name, scope, id, occurrence count, first occurrence};
// before 15: 12-byte entries {name, occurrence count, first occurrence}.
// FUNC from 15: u32 count, 12-byte entries, then the locals table {u32 count,
// entries {code name, local count, local names}}; before 15: the 12-byte
// entries alone (no count, no locals table).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datafile {

class DataFileWriter;

struct CodeDef {
  std::string name;
  std::vector<uint8_t> bytecode;
  uint16_t localCount = 0;
  uint16_t argumentCount = 0;  // 13 bits
  uint8_t flags = 0;           // 3 bits
  int32_t sharedWith = -1;     // code index whose bytecode this unit uses
  uint32_t entryOffset = 0;
};

struct CodeRef {
  uint32_t code = 0;    // code index
  uint32_t offset = 0;  // byte offset of the instruction in its bytecode
};

struct VariableDef {
  std::string name;
  int32_t scope = -1;
  int32_t id = 0;
  std::vector<CodeRef> occurrences;
};

struct VariablesDef {
  uint32_t globalCount = 0;
  uint32_t instanceCount = 0;
  uint32_t maxLocals = 0;
  std::vector<VariableDef> variables;
};

struct FunctionDef {
  std::string name;
  std::vector<CodeRef> occurrences;
};

struct LocalsDef {
  std::optional<std::string> codeName;
  std::vector<std::optional<std::string>> names;
};

struct FunctionsDef {
  std::vector<FunctionDef> functions;
  std::vector<LocalsDef> locals;
};

uint32_t AddCodeChunk(DataFileWriter& w, std::vector<CodeDef> units);
// One placeholder unit per name, for games whose code is compiled into the executable and bound
// by these names.
std::vector<CodeDef> CompiledCodeUnits(const std::vector<std::string>& names);
uint32_t AddVariableChunk(DataFileWriter& w, VariablesDef def);
uint32_t AddFunctionChunk(DataFileWriter& w, FunctionsDef def);

}  // namespace datafile
