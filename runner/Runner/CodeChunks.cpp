/*
 * Loads the code table, then ties the names used by the bytecode to runtime numbers by rewriting
 * the bytecode inside g_GameFile's image. The variable and function loaders share one pattern:
 * resolve the entry's name, look up or register its number, and let PatchChain write that number
 * into each occurrence. Damaged data marks the image corrupt and makes the loader return false,
 * while a name that cannot be bound goes through BindFailure. Old and new formats differ in entry
 * size and layout, so each loader branches on the format first.
 */
#include "runner/Runner/CodeChunks.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "runner/Code/CompiledCode.h"
#include "runner/Code/Console.h"
#include "runner/Code/Error.h"
#include "runner/Code/ErrorReporting.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/Function.h"
#include "runner/Code/VMInternal.h"
#include "runner/Code/VariableNames.h"
#include "runner/Runner/GameStrings.h"
#include "runner/Runner/Runner_Main.h"
#include "runner/Support/DataView.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"

VariableCounts g_VariableCounts;

namespace {

// The same 28 bits hold the distance to the next occurrence until PatchChain puts the variable's
// number there.
constexpr uint32_t kVariableIndexMask = 0x0FFFFFFFu;
// Far above what a game uses (thousands) and small enough that the name lists and the global
// object a damaged count sizes stay a few megabytes.
constexpr int32_t kMaxVariableSlots = 1 << 20;

bool SlotCountInRange(int32_t count) { return count >= 0 && count <= kMaxVariableSlots; }

// Writes byte by byte in little-endian order, so offset needs no alignment. It does no bounds
// check: the caller must have tested the range.
void PutU32(uint64_t offset, uint32_t value) {
  uint8_t* p = g_GameFile.image + offset;
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  p[2] = static_cast<uint8_t>(value >> 16);
  p[3] = static_cast<uint8_t>(value >> 24);
}

// Returns false so that a loader can mark the image and leave in one statement.
bool Corrupt(const char* tag, const std::string& what) {
  GameFile_MarkCorrupt(std::string(tag) + ": " + what);
  return false;
}

// A name that compiled code needs and the runtime does not know ends the process; after a game
// change only the running game ends.
void BindFailure(const char* format, const char* name, bool runtimeReport) {
  char text[1024];
  std::snprintf(text, sizeof text, format, name);
  if (runtimeReport) {
    Error_ReportRuntime(text, true);
  } else {
    ShowErrorMessageBox(text);
  }
  if (g_RunnerState.launchedByGameChange) {
    // Only this game ends; the code 1 is the process's when no game runs after it.
    if (!Runner_ReturnsAfterThisGame()) g_RunnerState.exitCode = 1;
    // Control can come back to the loader on this path, which is why each call of BindFailure is
    // followed by a return of false.
    Error_EndGame();
    return;
  }
  g_RunnerState.exitCode = 1;
  Error_ExitProcess(1);
}

// Walks an occurrence chain from `first`, writing `index` into each occurrence's next word: the
// low 28 bits for variables (top 4 kept), the whole word for functions. Every occurrence is an
// instruction of at least two words, so all the chains of a chunk together hold at most one
// occurrence per eight bytes of the file: `budget` starts there and each chain spends from it,
// which keeps chains that loop over the same words from costing more than one pass of the file.
bool PatchChain(DataView& view, uint32_t first, uint32_t count, uint32_t index, bool variable, const char* tag,
                const char* name, uint64_t* budget) {
  if (count == 0) return true;
  // Tested before the subtraction, so the unsigned budget cannot wrap around.
  if (count > *budget) return Corrupt(tag, std::string("occurrence count of ") + name + " is too large");
  *budget -= count;
  uint64_t at = first;
  for (uint32_t k = 0; k < count; ++k) {
    // Eight bytes cover the instruction word at the occurrence and the operand word after it,
    // which is the one rewritten.
    if (!view.Contains(at, 8)) return Corrupt(tag, std::string("occurrence of ") + name + " lies outside the file");
    // The old word has to be read before PutU32 replaces it, because it holds the link to the next
    // occurrence.
    const uint32_t word = view.U32(at + 4);
    int64_t distance;
    if (variable) {
      // Shifting up by 4 and back down as a signed number extends the sign of the 28-bit distance:
      // 0x0FFFFFF0 becomes 0xFFFFFF00 and then -16. A chain can therefore run backwards too.
      distance = static_cast<int32_t>((word & kVariableIndexMask) << 4) >> 4;
      PutU32(at + 4, (word & ~kVariableIndexMask) | (index & kVariableIndexMask));
    } else {
      distance = static_cast<int32_t>(word);
      PutU32(at + 4, index);
    }
    // The link in the last occurrence is not followed, so its value does not matter.
    if (k + 1 < count) {
      // Distances count from the instruction word, not from the operand word that stores them. A
      // negative sum is refused before the cast would turn it into a huge offset.
      const int64_t next = static_cast<int64_t>(at) + distance;
      if (next < 0) return Corrupt(tag, std::string("occurrence of ") + name + " lies outside the file");
      at = static_cast<uint64_t>(next);
    }
  }
  return true;
}

}  // namespace

// The opcode sits in bits 24 to 28, and the three bits above it are kept. Opcodes 0 and 31 stay, 1
// to 16 move up by 4, 17 to 22 all become 21, and 23 to 30 move down by 1. A tail shorter than one
// word is left alone.
void Code_ConvertOldOpcodes(uint8_t* bytecode, size_t bytes) {
  size_t at = 0;
  while (at + 4 <= bytes) {
    uint32_t w;
    std::memcpy(&w, bytecode + at, 4);
    const uint32_t o = (w >> 24) & 0x1F;
    uint32_t n;
    if (o == 0) {
      n = 0;
    } else if (o <= 16) {
      n = o + 4;
    } else if (o <= 22) {
      n = 21;
    } else if (o <= 30) {
      n = o - 1;
    } else {
      n = 31;
    }
    uint32_t converted = (w & 0xE0FFFFFFu) | (n << 24);
    // Six old opcodes share 21, so bits 8 to 15 record which one it was, as 1 to 6. For example
    // 0x12000000 holds opcode 18 and becomes 0x15000200.
    if (n == 21) converted = (converted & 0xFFFF00FFu) | ((o - 16) << 8);
    std::memcpy(bytecode + at, &converted, 4);
    // Stepping over the operand keeps its bytes from being converted as if they were an
    // instruction.
    at += 4 + VM_OperandSize(w);
  }
}

// Fills codeOffsets and codeNames side by side, so that one index fits both; Code_DescribeUnit
// relies on this. After a failure they hold just the entries before the damaged one.
bool Code_LoadChunk(uint32_t payload, uint32_t size) {
  GameFileState& g = g_GameFile;
  DataView view = GameFile_View();
  g.codeOffsets.clear();
  g.codeNames.clear();
  if (size < 4) return Corrupt("CODE", "chunk too short for its count");
  const uint32_t count = view.U32(payload);
  // Dividing the size instead of multiplying count avoids a 32-bit overflow. A 12-byte chunk has
  // room for (12 - 4) / 4 = 2 offsets.
  if (count > (size - 4) / 4) return Corrupt("CODE", "entry count runs past the chunk");
  const bool newFormat = g.formatVersion >= 15;
  uint64_t names = GameFile_NameBudget(view.Size());
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t entry = view.U32(uint64_t{payload} + 4 + uint64_t{i} * 4);
    // An old entry is an 8-byte header with its bytecode right behind it. From format 15 on it is
    // a 20-byte record that points to bytecode elsewhere.
    const uint32_t entrySize = newFormat ? 20 : 8;
    if (!view.Contains(entry, entrySize)) return Corrupt("CODE", "entry " + std::to_string(i) + " lies outside the file");
    const uint32_t nameRef = view.U32(entry);
    const char* name = GameStrings_Ref(view, nameRef);
    // A reference of 0 is accepted even when it gives no name, so codeNames may hold null. Any
    // other reference that cannot be resolved counts as damage.
    if (nameRef != 0 && name == nullptr) return Corrupt("CODE", "name of entry " + std::to_string(i) + " lies outside the file");
    if (name != nullptr && !GameFile_SpendOnName("CODE", name, &names)) return false;
    const uint32_t length = view.U32(uint64_t{entry} + 4);
    uint64_t start;
    bool shared = false;
    if (newFormat) {
      // The stored offset is signed and relative to its own field: -512 in an entry at 4096 gives
      // 4096 + 12 - 512 = 3596.
      start = static_cast<uint64_t>(static_cast<int64_t>(entry) + 12 + view.I32(uint64_t{entry} + 12));
      shared = view.U32(uint64_t{entry} + 16) != 0;
    } else {
      start = uint64_t{entry} + 8;
    }
    if (!view.Contains(start, length)) return Corrupt("CODE", "bytecode of entry " + std::to_string(i) + " lies outside the file");
    // Conversion happens in place and must run once per piece of code: opcode 1 becomes 5, and a
    // second pass would make it 9.
    if (!newFormat && !shared) Code_ConvertOldOpcodes(g.image + start, length);
    g.codeOffsets.push_back(entry);
    g.codeNames.push_back(name);
  }
  // Done after the loop, when codeNames is complete and no later push_back can move the array
  // being passed.
  if (CompiledCode_IsLinked()) CompiledCode_BindTable(g.codeNames.data(), static_cast<int>(g.codeNames.size()));
  return true;
}

bool Vari_LoadChunk(uint32_t payload, uint32_t size) {
  GameFileState& g = g_GameFile;
  DataView view = GameFile_View();
  if (!view.Contains(payload, size)) return Corrupt("VARI", "chunk lies outside the file");
  uint64_t budget = view.Size() / 8;
  uint64_t names = GameFile_NameBudget(view.Size());
  // An old entry is 12 bytes: name reference, occurrence count, offset of the first occurrence. It
  // carries no scope or slot, so the name alone decides the id.
  if (!g.newCodeFormat) {
    for (uint64_t at = payload; at + 12 <= uint64_t{payload} + size; at += 12) {
      const uint32_t nameRef = view.U32(at);
      const char* name = GameStrings_Ref(view, nameRef);
      if (name == nullptr) return Corrupt("VARI", "variable name lies outside the file");
      if (!GameFile_SpendOnName("VARI", name, &names)) return false;
      const int32_t id = Code_Variable_FindOrAdd(name);
      if (id < 0) {
        BindFailure("Error on load\nUnable to find variable %s\n", name, false);
        return false;
      }
      if (!PatchChain(view, view.U32(at + 8), view.U32(at + 4), static_cast<uint32_t>(id), true, "VARI", name,
                      &budget))
        return false;
    }
    return true;
  }
  // 32 bytes are the three counts (12) and one entry (20). A shorter chunk has nothing to bind and
  // is accepted.
  if (size < 32) return true;
  VariableCounts counts;
  counts.globals = view.I32(payload);
  counts.instances = view.I32(uint64_t{payload} + 4);
  if (counts.instances == 0) counts.instances = 2;
  counts.locals = view.I32(uint64_t{payload} + 8);
  // The counts size the name lists and the global object.
  if (!SlotCountInRange(counts.globals) || !SlotCountInRange(counts.instances) || !SlotCountInRange(counts.locals)) {
    return Corrupt("VARI", "variable counts " + std::to_string(counts.globals) + ", " + std::to_string(counts.instances) +
                               ", " + std::to_string(counts.locals) + " are out of range");
  }
  // Stored after the range check, so a refused chunk leaves the earlier counts in place.
  g_VariableCounts = counts;
  // Has to come before the registrations below, which add names to what it sets up.
  Code_Variable_Init(counts.globals, counts.instances);
  SilentConsole->Output("got %d global variables\n", counts.globals);
  SilentConsole->Output("got %d instance variables\n", counts.instances);
  SilentConsole->Output("got %d local variables\n", counts.locals);
  // Gives "arguments" its fixed id even when the chunk does not list that name.
  if (g.objectModel) Code_Variable_Register("arguments", VARIABLE_SCOPE_SELF, kArgumentsVariableId);
  const uint64_t end = uint64_t{payload} + size;
  for (uint64_t at = uint64_t{payload} + 12; at + 20 <= end; at += 20) {
    const uint32_t nameRef = view.U32(at);
    // A zero name reference ends the list early, before the end of the chunk.
    if (nameRef == 0) break;
    const char* name = GameStrings_Ref(view, nameRef);
    if (name == nullptr) return Corrupt("VARI", "variable name lies outside the file");
    if (!GameFile_SpendOnName("VARI", name, &names)) return false;
    int32_t scope = view.I32(at + 4);
    int32_t id = view.I32(at + 8);
    // The lookup value in the id field overrides whatever scope the entry stores. With the object
    // model, "arguments" is taken out of this case and gets the fixed id registered above.
    if (id == VARIABLE_SCOPE_LOOKUP) {
      scope = VARIABLE_SCOPE_LOOKUP;
      if (g.objectModel && std::strcmp(name, "arguments") == 0) {
        scope = VARIABLE_SCOPE_SELF;
        id = kArgumentsVariableId;
      }
    }
    // Every id but a lookup's is a slot, bound as 100000 + slot; the name lists grow to take a global
    // or instance one. Only the instance variable "arguments" lies above them.
    const bool arguments = scope == VARIABLE_SCOPE_SELF && id == kArgumentsVariableId;
    if (scope != VARIABLE_SCOPE_LOOKUP && !arguments && (id < 0 || id >= kMaxVariableSlots)) {
      return Corrupt("VARI", "slot " + std::to_string(id) + " of " + name + " is out of range");
    }
    const int32_t bound = Code_Variable_Register(name, scope, id);
    if (bound < 0) {
      BindFailure("Error on load\nUnable to find variable %s\n", name, true);
      return false;
    }
    // The bytecode receives the number that registration returned, not the slot read from the
    // chunk.
    if (!PatchChain(view, view.U32(at + 16), view.U32(at + 12), static_cast<uint32_t>(bound), true, "VARI", name,
                    &budget))
      return false;
  }
  return true;
}

bool Func_LoadChunk(uint32_t payload, uint32_t size) {
  GameFileState& g = g_GameFile;
  DataView view = GameFile_View();
  if (!view.Contains(payload, size)) return Corrupt("FUNC", "chunk lies outside the file");
  const uint64_t end = uint64_t{payload} + size;
  uint64_t at = payload;
  // Old entries fill the whole chunk. In the new format code locals follow the functions, so the
  // loop must stop at the end of the counted list: with 3 functions that is 4 + 36 = 40 bytes into
  // the chunk.
  uint64_t listEnd = end;
  uint64_t budget = view.Size() / 8;
  uint64_t names = GameFile_NameBudget(view.Size());
  if (g.newCodeFormat) {
    if (size < 4) return Corrupt("FUNC", "chunk too short for its count");
    const uint32_t count = view.U32(payload);
    if (count > (size - 4) / 12) return Corrupt("FUNC", "function count runs past the chunk");
    at += 4;
    listEnd = at + uint64_t{count} * 12;
  }
  for (; at + 12 <= listEnd; at += 12) {
    const char* name = GameStrings_Ref(view, view.U32(at));
    if (name == nullptr) return Corrupt("FUNC", "function name lies outside the file");
    if (!GameFile_SpendOnName("FUNC", name, &names)) return false;
    int index = -1;
    if (!Code_Function_Find(name, &index)) {
      BindFailure("Error on load\nUnable to find function %s\n", name, false);
      return false;
    }
    if (!PatchChain(view, view.U32(at + 8), view.U32(at + 4), static_cast<uint32_t>(index), false, "FUNC", name,
                    &budget))
      return false;
  }
  if (g.newCodeFormat) {
    const char* error = nullptr;
    // Takes the rest of the chunk behind the function list. The count check above keeps listEnd
    // from passing end, so the length cannot go negative.
    if (!Code_Variable_LoadLocals(g.image + listEnd, static_cast<size_t>(end - listEnd), g.image, g.length, &error))
      return Corrupt("FUNC", error != nullptr ? error : "code locals are damaged");
  }
  return true;
}
