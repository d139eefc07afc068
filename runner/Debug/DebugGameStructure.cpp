// The game-structure packet: every code unit with its bytes, the objects and their events, the
// scripts, the names of the built-in functions and of the variables, the room and instance
// creation code and the time lines, in one packet the debugger reads once after it connects.
#include <cstdint>

#include "runner/Buffer/IBuffer.h"
#include "runner/Code/CCode.h"
#include "runner/Code/Console.h"
#include "runner/Code/Function.h"
#include "runner/Code/VariableNames.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Debug/DebugPacket.h"
#include "runner/Debug/DebugWriters.h"
#include "runner/Debug/Debugger.h"
#include "runner/Networking/NetFraming.h"
#include "runner/Networking/tbSocket.h"
#include "runner/Object/Object.h"
#include "runner/Object/ObjectEvent.h"
#include "runner/Room/CRoom.h"
#include "runner/Script/Script.h"
#include "runner/Support/DataView.h"
#include "runner/Support/GameFile.h"
#include "runner/Timeline/Timeline.h"

namespace {

// Packs four characters with the first in the highest byte: "VER_" gives 0x5645525F. The array
// size of 5 counts the terminator, so a tag literal of another length does not compile. The
// uint8_t casts keep a negative char from spreading its sign into the other bytes.
constexpr uint32_t kTag(const char (&four)[5]) {
  return uint32_t(uint8_t(four[0])) << 24 | uint32_t(uint8_t(four[1])) << 16 | uint32_t(uint8_t(four[2])) << 8 |
         uint32_t(uint8_t(four[3]));
}
constexpr int32_t kStructureVersion = 9;
// Event types 0 to 14 are sent; an event of a higher type would appear in no list.
constexpr int32_t kEventTypeCount = 15;
// Local j of a code entry is sent as 200000 + j, so the third local is 200002. The numbering
// starts again for each entry.
constexpr int32_t kLocalIdBase = 200000;

uint64_t IdentityOf(const CCode* unit) { return Debug_CodeIdentity(unit); }

// Counts as it goes and writes the count back at the end.
class CountedSection {
 public:
  // The position is taken before the placeholder zero is written, so at_ names the placeholder
  // itself. With the reply at 40, the zero fills bytes 40 to 43 and the count lands there later.
  explicit CountedSection(IBuffer* reply) : reply_(reply), at_(DebugReply_Tell(reply)) { DebugReply_U32(reply, 0); }
  // Runs at the end of the scope, also when a loop leaves it through continue. The buffer must
  // therefore outlive the section, and the section must close before the packet is sent.
  ~CountedSection() { DebugReply_PatchU32(reply_, at_, count_); }
  // A copy would patch the same place a second time with its own count.
  CountedSection(const CountedSection&) = delete;
  CountedSection& operator=(const CountedSection&) = delete;
  void Add() { ++count_; }

 private:
  IBuffer* reply_;
  int32_t at_;
  uint32_t count_ = 0;
};

void WriteCode(IBuffer* reply) {
  int32_t written = 0;
  CountedSection section(reply);
  for (CCode* unit = Code_ListHead(); unit != nullptr; unit = unit->next) {
    DebugReply_S32(reply, unit->index);
    Buffer_WriteCountedString(reply, unit->name);
    // A unit with a nonzero entry offset starts inside bytes that another unit owns. It sends a
    // zero in place of the byte block, so shared code does not travel twice.
    if (unit->entryOffset == 0) {
      DebugGameData_WriteBytes(reply, unit->codeBytes, static_cast<int32_t>(unit->codeLength));
    } else {
      DebugReply_U32(reply, 0);
    }
    section.Add();
    ++written;
  }
  DebugConsole->Output("%d code buffers added (%d)\n", written, reply->m_UsedSize);
}

void WriteObjects(IBuffer* reply) {
  CountedSection section(reply);
  const int32_t count = Object_Count();
  for (int32_t i = 0; i < count; ++i) {
    CObjectClass* object = Object_FindByIndex(i);
    // Gaps are left out and not counted; each object carries its own index, so the reader does not
    // depend on its place in the list.
    if (object == nullptr) continue;
    DebugReply_S32(reply, object->index);
    DebugReply_U32(reply, object->flags);
    DebugReply_S32(reply, object->sprite);
    DebugReply_S32(reply, object->mask);
    DebugReply_S32(reply, object->depth);
    DebugReply_S32(reply, object->parentIndex);
    Buffer_WriteCountedString(reply, object->name);
    // Each type walks the whole event map again with a fresh cursor, which groups the events by
    // type. Two events of type 0 and one of type 3 give the counts 2, 0, 0, 1 and then eleven
    // zeros, so the reader needs no type field.
    for (int32_t type = 0; type < kEventTypeCount; ++type) {
      CountedSection events(reply);
      int32_t cursor = 0;
      uint64_t key = 0;
      while (ObjectEventMap::Entry* e = object->events.NextUsed(&cursor, &key)) {
        if (ObjectEvent_KeyType(key) != type || e->value == nullptr) continue;
        const CCode* unit = e->value->code;
        DebugReply_S32(reply, ObjectEvent_KeySubtype(key));
        // An event without code is still sent and counted, with index -1 and its identity field
        // kept, so the events all have the same layout.
        DebugReply_S32(reply, unit != nullptr ? unit->index : -1);
        DebugReply_U64(reply, IdentityOf(unit));
        Buffer_WriteCountedString(reply, unit != nullptr ? unit->name : nullptr);
        events.Add();
      }
    }
    section.Add();
  }
}

void WriteScripts(IBuffer* reply) {
  CountedSection section(reply);
  const int32_t count = Script_GetCount();
  // No script is skipped: a missing one is sent with index -1, so a script's place in the list
  // stays its index.
  for (int32_t i = 0; i < count; ++i) {
    CScript* script = Script_Data(i);
    const CCode* unit = script != nullptr ? script->codeUnit : nullptr;
    DebugReply_S32(reply, unit != nullptr ? unit->index : -1);
    // The two identities follow only when the index is not -1; the reader must test the index to
    // know whether these 16 bytes are there.
    if (unit != nullptr) {
      DebugReply_U64(reply, IdentityOf(unit));
      // Gives the place where the script starts within the shared bytes. Breakpoint requests use
      // this form: 0x0000000500000020 is read back as code index 4, byte offset 32. The unsigned
      // cast keeps the offset from sign-extending into the upper half, which holds the code index.
      DebugReply_U64(reply, IdentityOf(unit) + static_cast<uint32_t>(unit->entryOffset));
    }
    Buffer_WriteCountedString(reply, script != nullptr ? script->name : nullptr);
    section.Add();
  }
}

void WriteNames(IBuffer* reply) {
  const bool firstGeneration = g_GameFile.header.majorVersion < 2;
  const int32_t functions = Code_Function_Count();
  DebugReply_S32(reply, functions);
  for (int32_t i = 0; i < functions; ++i) {
    BuiltinFunctionEntry* row = nullptr;
    BuiltinRoutine routine = nullptr;
    int argCount = 0;
    Code_Function_GetEntry(i, &row, &routine, &argCount);
    // Function names carry no number, so a missing name must still be written or the later ones
    // would shift.
    Buffer_WriteCountedString(reply, row != nullptr ? row->name : nullptr);
  }
  if (firstGeneration) {
    int32_t named = 0;
    while (named < BuiltinVariable_Count() && BuiltinVariable_GetName(named) != nullptr) ++named;
    DebugReply_S32(reply, named);
    for (int32_t i = 0; i < named; ++i) Buffer_WriteCountedString(reply, BuiltinVariable_GetName(i));
  }
  // Comes before the loop below, which marks each global whose name goes out.
  DebugGameData_ResetSent(Variable_Global_SlotCount());
  {
    // The braces around this section end its life here, so the count is complete before the
    // instance names begin.
    CountedSection globals(reply);
    for (int32_t i = 0; i < Code_Variable_GlobalNames.count; ++i) {
      const char* name = NameList_Get(&Code_Variable_GlobalNames, i);
      if (name == nullptr) continue;
      DebugReply_S32(reply, i);
      Buffer_WriteCountedString(reply, name);
      DebugGameData_MarkSent(i);
      globals.Add();
    }
  }
  {
    CountedSection instance(reply);
    for (int32_t i = 0; i < Code_Variable_InstanceNames.count; ++i) {
      const char* name = NameList_Get(&Code_Variable_InstanceNames, i);
      if (name == nullptr) continue;
      // The same numbering Variable_GetValue takes, which subtracts kVariableSlotBase to reach the
      // slot.
      DebugReply_S32(reply, kVariableSlotBase + i);
      Buffer_WriteCountedString(reply, name);
      instance.Add();
    }
  }
  DebugReply_S32(reply, LocalNameTable.count);
  for (int32_t t = 0; t < LocalNameTable.count; ++t) {
    const LocalNameEntry& entry = LocalNameTable.entries[t];
    Buffer_WriteCountedString(reply, entry.codeName);
    // A null name list or a negative count becomes 0, so the count sent and the loop below agree.
    const int32_t locals = entry.names != nullptr && entry.localCount > 0 ? entry.localCount : 0;
    DebugReply_S32(reply, locals);
    for (int32_t j = 0; j < locals; ++j) {
      DebugReply_S32(reply, kLocalIdBase + j);
      Buffer_WriteCountedString(reply, entry.names[j]);
    }
  }
  // First-generation games would follow with their own name table, which this runner does not
  // keep: an empty one.
  if (firstGeneration) {
    DebugReply_U64(reply, 0);
    DebugReply_U32(reply, 0);
  }
}

// The debug-data file's creation-code names: its INST chunk holds a u32 count and then one u32
// per instance, the file offset of the name's zero-terminated text (0: none). Null past the end of
// the table, for an entry outside the chunk, or for a text that does not end inside the file.
class CreationCodeNames {
 public:
  CreationCodeNames()
      : view_(g_GameFile.debugImage.data(), g_GameFile.debugImage.data() + g_GameFile.debugImage.size()) {}
  const char* Next() {
    // The position moves on even when the entry turns out to be unusable, so one bad entry costs
    // one name and not the ones after it. Being 64 bits wide, it also keeps the sums below from
    // wrapping.
    const uint64_t k = next_++;
    const GameFileState& g = g_GameFile;
    if (g.debugImage.empty() || g.debugInstSize < 4 || k >= g.debugInstCount) return nullptr;
    // Entry k ends at byte 4 + 4 * (k + 1) of the chunk. In a chunk of 12 bytes entry 1 ends at 12
    // and is read; entry 2 would end at 16 and gives null, whatever the stated count says.
    if (4 + 4 * (k + 1) > g.debugInstSize) return nullptr;
    const uint32_t offset = view_.U32(uint64_t{g.debugInst} + 4 + 4 * k);
    return view_.TextOrNone(offset);
  }

 private:
  DataView view_;
  uint64_t next_ = 0;
};

void WriteCreationCode(IBuffer* reply) {
  // One reader serves all the rooms, so its position carries on from one room to the next.
  CreationCodeNames names;
  const int32_t rooms = Room_Count();
  // The room count is written up front, so a missing room must still send its name field, the
  // no-code mark and an empty instance list.
  DebugReply_S32(reply, rooms);
  for (int32_t r = 0; r < rooms; ++r) {
    CRoomClass* room = Room_Get(r);
    Buffer_WriteCountedString(reply, room != nullptr ? room->name : nullptr);
    if (room != nullptr && room->creationCode != nullptr) {
      DebugReply_S32(reply, room->creationCode->index);
      DebugReply_U64(reply, IdentityOf(room->creationCode));
    } else {
      // The same bits as index -1, and no identity follows it.
      DebugReply_U32(reply, 0xFFFFFFFFu);
    }
    // Opened before the null check, so that a missing room still gets its instance count of 0.
    CountedSection instances(reply);
    if (room == nullptr) continue;
    for (const RoomInstanceRecord& record : room->instanceRecords) {
      // Records skipped here or below are not counted, and they take no name from the reader.
      if (record.id < 0 || record.creationCode < 0) continue;
      CCode* unit = Code_GetByIndex(record.creationCode);
      if (unit == nullptr) continue;
      DebugReply_S32(reply, unit->index);
      DebugReply_U64(reply, IdentityOf(unit));
      Buffer_WriteCountedString(reply, names.Next());
      DebugReply_S32(reply, record.id);
      instances.Add();
    }
  }
}

void WriteTimeLines(IBuffer* reply) {
  const int32_t count = TimeLine_Count();
  DebugReply_S32(reply, count);
  for (int32_t t = 0; t < count; ++t) {
    CTimeLine* line = TimeLine_Get(t);
    Buffer_WriteCountedString(reply, line != nullptr ? TimeLine_GetName(t) : nullptr);
    const int32_t moments = line != nullptr ? line->moments.count : 0;
    DebugReply_S32(reply, moments);
    for (int32_t m = 0; m < moments; ++m) {
      // The steps and the moments are parallel lists: entry m of one belongs to entry m of the
      // other.
      DebugReply_S32(reply, line->steps.entries[m]);
      // The lowest bit tells the two kinds apart: 0x2000 would be read as an event pointer, 0x2001
      // as a script's mark, which is sent with index -1.
      const uintptr_t word = line->moments.entries[m];
      // A moment a script added holds a script, not an event: it is sent without code.
      const CObjectEvent* event = (word & 1u) == 0 ? reinterpret_cast<const CObjectEvent*>(word) : nullptr;
      const CCode* unit = event != nullptr ? event->code : nullptr;
      DebugReply_S32(reply, unit != nullptr ? unit->index : -1);
      DebugReply_U64(reply, IdentityOf(unit));
    }
  }
}

}  // namespace

// Builds the whole packet in the reply buffer before anything is sent. After the header each part
// is a tag followed by its content, and the parts have no length of their own, so the reader
// depends on their order and exact layout. A change to what a part writes must be matched on the
// debugger's side.
void Debug_SendGameStructure(tbSocket* connection, IBuffer* reply) {
  DebugReply_Begin(reply);
  DebugReply_U32(reply, kNet_DebugMagic);
  // Placeholder for the total length at byte 4, right after the magic; it is patched once the size
  // is known.
  DebugReply_U32(reply, 0);
  DebugReply_U32(reply, 2);
  DebugReply_U32(reply, kTag("VER_"));
  DebugReply_U32(reply, kStructureVersion);
  DebugReply_U32(reply, 0);
  DebugReply_U32(reply, kTag("CODE"));
  WriteCode(reply);
  DebugReply_U32(reply, kTag("OBJ_"));
  WriteObjects(reply);
  DebugReply_U32(reply, kTag("SCRT"));
  WriteScripts(reply);
  DebugReply_U32(reply, kTag("FUNC"));
  WriteNames(reply);
  DebugReply_U32(reply, kTag("CCOD"));
  WriteCreationCode(reply);
  DebugReply_U32(reply, kTag("TMLN"));
  WriteTimeLines(reply);
  const int32_t size = reply->m_Position;
  DebugReply_PatchU32(reply, 4, static_cast<uint32_t>(size));
  DebugConsole->Output("Debug_SendGameStructure: packet size %d\n", size);
  // A write that did not fit leaves the packet incomplete, so it is dropped whole and the reply is
  // begun afresh, leaving no partial packet in the buffer.
  if (DebugReply_Refused(reply)) {
    DebugConsole->Output("Debug_SendGameStructure: the packet passes %d bytes, not sent\n", kDebugReplyLimit);
    DebugReply_Begin(reply);
    return;
  }
  // If the send does not go out whole, Debug_SendReply notes the connection, and the packet hook
  // then returns false for that client.
  Debug_SendReply(connection, reply, size);
}
