/*
 * Registers builders for the CODE, VARI and FUNC chunks, which run only when the file is finished
 * and pick their record layout by format version. The chunks are tied together by label names:
 * CODE binds "CODE/i/bytecode" and "CODE/i/end", and VARI and FUNC look up the same names to
 * thread occurrence chains through the bytecode. Since references are resolved after the payloads
 * are built, these chunks may be added in any order. The spelling of the names must therefore stay
 * the same in the writers and in the occurrence code.
 */
#include "tools/datafile/CodeChunks.h"

#include "tools/datafile/ChunkWriter.h"
#include "tools/datafile/DataFileWriter.h"

namespace datafile {

namespace {

constexpr uint32_t kNewCodeFormat = 15;

std::string CodeName(size_t i) { return "CODE/" + std::to_string(i); }

void WriteNewCode(ChunkWriter& c, const std::vector<CodeDef>& units) {
  ByteWriter& o = c.Out();
  Relocations& r = c.Relocs();
  for (size_t i = 0; i < units.size(); ++i) {
    const int32_t s = units[i].sharedWith;
    // Sharing goes one step deep: the owner must exist and have its own bytecode, so a unit naming
    // itself or another sharer is rejected. The loops below index units by sharedWith without
    // checking again.
    if (s >= 0 && (static_cast<size_t>(s) >= units.size() || units[s].sharedWith >= 0)) {
      c.Fail("code unit " + std::to_string(i) + " shares the bytecode of a unit without its own");
      return;
    }
    // Both values are packed into one 16-bit word below, so a larger one would spill into the
    // other's bits or be cut off.
    if (units[i].argumentCount > 0x1FFF || units[i].flags > 7) {
      c.Fail("code unit " + std::to_string(i) + " has an argument count or flags out of range");
      return;
    }
  }
  // Each unit's names are made once: a game's code list has thousands of units.
  std::vector<LabelId> bytecode(units.size()), end(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const std::string name = CodeName(i);
    bytecode[i] = r.Named(name + "/bytecode");
    end[i] = r.Named(name + "/end");
  }
  auto list = c.BeginPointerList(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const CodeDef& u = units[i];
    const CodeDef& owner = u.sharedWith >= 0 ? units[u.sharedWith] : u;
    list.Point(i);
    c.Name(CodeName(i));
    c.StringRef(u.name);
    o.U32(static_cast<uint32_t>(owner.bytecode.size()));
    o.U16(u.localCount);
    // Two arguments with flags 1 give 2 | 0x2000 = 0x2002.
    o.U16(static_cast<uint16_t>(u.argumentCount | (u.flags << 13)));
    // Taken before the placeholder is written, so the distance counts from the field itself, 12
    // bytes into the entry. The same position serves as the place to patch and as the base to
    // subtract.
    ChunkPos rel = c.Here();
    o.U32(0);
    const size_t blob = u.sharedWith >= 0 ? static_cast<size_t>(u.sharedWith) : i;
    r.Add(Fixup{Target::Chunk(rel), Target::Label(bytecode[blob]), Target::Chunk(rel), 0xFFFFFFFFu});
    o.U32(u.entryOffset);
  }
  for (size_t i = 0; i < units.size(); ++i) {
    if (units[i].sharedWith >= 0) continue;
    c.Bind(bytecode[i]);
    o.Raw(units[i].bytecode.data(), units[i].bytecode.size());
    // The end is bound before the padding, so padding bytes do not count as room for an
    // occurrence.
    c.Bind(end[i]);
    o.Align(4);
  }
  // A sharing unit's bytecode is its owner's.
  for (size_t i = 0; i < units.size(); ++i) {
    // This runs after the loop that binds the owners, as Position must already find their labels.
    // Copying both labels lets occurrences name a sharing unit by its own index.
    const int32_t s = units[i].sharedWith;
    if (s < 0) continue;
    if (auto p = r.Position(bytecode[s])) r.Bind(bytecode[i], *p);
    if (auto p = r.Position(end[s])) r.Bind(end[i], *p);
  }
}

void WriteOldCode(ChunkWriter& c, const std::vector<CodeDef>& units) {
  ByteWriter& o = c.Out();
  auto list = c.BeginPointerList(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const CodeDef& u = units[i];
    // Here the bytecode follows its length directly, with no distance field that could lead to
    // another unit's block.
    if (u.sharedWith >= 0) {
      c.Fail("code unit " + std::to_string(i) + ": shared bytecode needs format version 15");
      return;
    }
    list.Point(i);
    c.Name(CodeName(i));
    c.StringRef(u.name);
    o.U32(static_cast<uint32_t>(u.bytecode.size()));
    c.Name(CodeName(i) + "/bytecode");
    o.Raw(u.bytecode.data(), u.bytecode.size());
    c.Name(CodeName(i) + "/end");
    o.Align(4);
  }
}

// Writes the first-occurrence word and links the chain through the bytecode.
void WriteOccurrences(ChunkWriter& c, const std::vector<CodeRef>& occ, uint32_t mask,
                      const std::string& what) {
  // With occurrences at offsets 0 and 12 of one unit, the word at 4 receives 12 and the word at 16
  // receives 0. Distances are taken between resolved positions, so a chain can also run from one
  // unit into another.
  Relocations& r = c.Relocs();
  if (occ.empty()) {
    c.Out().U32(0);
    return;
  }
  auto at = [&](const CodeRef& o) {
    return Target::Label(r.Named(CodeName(o.code) + "/bytecode"), o.offset);
  };
  c.Ref(at(occ[0]));
  for (size_t k = 0; k < occ.size(); ++k) {
    const Target here = at(occ[k]);
    // The place to patch is the word after the instruction, while distances run from instruction
    // to instruction; hence two separate targets.
    Target operand = here;
    operand.offset += 4;
    // An occurrence needs eight bytes, the instruction and its operand word. The check is deferred
    // because the labels may not be bound yet.
    r.AddCheck(Target::Label(r.Named(CodeName(occ[k].code) + "/bytecode"), occ[k].offset + 8),
               Target::Label(r.Named(CodeName(occ[k].code) + "/end")),
               what + ": occurrence " + std::to_string(k) + " lies outside the bytecode of code unit " +
                   std::to_string(occ[k].code));
    if (k + 1 < occ.size())
      r.Add(Fixup{operand, at(occ[k + 1]), here, mask});
    else
      r.Add(Fixup{operand, Target::Value(0), std::nullopt, mask});
  }
}

}  // namespace

std::vector<CodeDef> CompiledCodeUnits(const std::vector<std::string>& names) {
  std::vector<CodeDef> units;
  for (const std::string& name : names) {
    CodeDef unit;
    unit.name = name;
    // Four zero bytes give the unit a stored length of 4 rather than an empty block.
    unit.bytecode = {0, 0, 0, 0};
    units.push_back(std::move(unit));
  }
  return units;
}

uint32_t AddCodeChunk(DataFileWriter& w, std::vector<CodeDef> units) {
  // The definitions are moved into the builder because it runs in Finish, after this call has
  // returned.
  return w.AddChunk("CODE", [units = std::move(units)](ChunkWriter& c) {
    if (c.FormatVersion() >= kNewCodeFormat)
      WriteNewCode(c, units);
    else
      WriteOldCode(c, units);
  });
}

uint32_t AddVariableChunk(DataFileWriter& w, VariablesDef def) {
  return w.AddChunk("VARI", [def = std::move(def)](ChunkWriter& c) {
    ByteWriter& o = c.Out();
    const bool isNew = c.FormatVersion() >= kNewCodeFormat;
    if (isNew) {
      o.U32(def.globalCount);
      o.U32(def.instanceCount);
      o.U32(def.maxLocals);
    }
    for (const VariableDef& v : def.variables) {
      c.StringRef(v.name);
      if (isNew) {
        o.I32(v.scope);
        o.I32(v.id);
      }
      o.U32(static_cast<uint32_t>(v.occurrences.size()));
      WriteOccurrences(c, v.occurrences, 0x0FFFFFFFu, "variable " + v.name);
    }
  });
}

uint32_t AddFunctionChunk(DataFileWriter& w, FunctionsDef def) {
  return w.AddChunk("FUNC", [def = std::move(def)](ChunkWriter& c) {
    ByteWriter& o = c.Out();
    const bool isNew = c.FormatVersion() >= kNewCodeFormat;
    // Only the newer layout stores a function count; the older one starts straight with the
    // entries.
    if (isNew) o.U32(static_cast<uint32_t>(def.functions.size()));
    for (const FunctionDef& f : def.functions) {
      c.StringRef(f.name);
      o.U32(static_cast<uint32_t>(f.occurrences.size()));
      WriteOccurrences(c, f.occurrences, 0xFFFFFFFFu, "function " + f.name);
    }
    if (!isNew) return;
    c.Name("FUNC/locals");
    o.U32(static_cast<uint32_t>(def.locals.size()));
    for (const LocalsDef& l : def.locals) {
      c.OptStringRef(l.codeName);
      o.U32(static_cast<uint32_t>(l.names.size()));
      for (const auto& n : l.names) c.OptStringRef(n);
    }
  });
}

}  // namespace datafile
