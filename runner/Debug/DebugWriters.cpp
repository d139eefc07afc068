/*
 * Serialises the game's state into debugger replies and stores values edited in the debugger back
 * into data structures. The paused and running state writers call the section writers in a fixed
 * order, and Debug_WriteValue is the leaf most of them share. A section whose length is not known
 * beforehand writes a zero count, then its entries, then patches the count, so a section that is
 * switched off still leaves a readable zero. Fields carry no names, which makes their order and
 * width part of the protocol. Arrays and objects go out as handles instead of contents.
 */
#include "runner/Debug/DebugWriters.h"

#include <cstddef>
#include <cstring>

#include "runner/Buffer/IBuffer.h"
#include "runner/Code/Console.h"
#include "runner/Code/CCode.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/DebugHandles.h"
#include "runner/Code/GC.h"
#include "runner/Code/RValue.h"
#include "runner/Code/VMInternal.h"
#include "runner/Code/VariableNames.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Debug/Debugger.h"
#include "runner/Debug/DebugPacket.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Object/CInstance.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Platform/GlobalObjectTable.h"
#include "runner/Platform/RobinHoodMap.h"
#include "runner/Platform/TBObjectBase.h"
#include "runner/Room/CRoom.h"
#include "runner/Support/CDS_Grid.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/CDS_Priority.h"
#include "runner/Support/CDS_Queue.h"
#include "runner/Support/CDS_Stack.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Support/GameFile.h"

namespace {

// Kinds that hold no number, such as strings and unset values, count as 0. A 64-bit integer beyond
// 2^53 may lose its lowest bits on the way to double.
double NumberOf(const RValue* v) {
  switch (RValue_Kind(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      return v->val;
    case VALUE_INT32:
      return v->v32;
    case VALUE_INT64:
      return static_cast<double>(v->v64);
    default:
      return 0;
  }
}

// The u32 form: an integer's two's-complement bits (so -1 is 0xFFFFFFFF).
uint32_t WordOf(double d) {
  // The first test catches NaN. The bounds lie just inside the int64 range, because converting a
  // double outside it is undefined. Fractions are cut toward zero, so 3.9 gives 3, and larger
  // numbers keep their low 32 bits, so 4294967301 gives 5.
  if (!(d == d) || d >= 9.2e18 || d <= -9.2e18) return 0;
  return static_cast<uint32_t>(static_cast<int64_t>(d));
}

bool IsSet(const RValue* v) { return (v->kind & VALUE_KIND_MASK) != VALUE_UNSET; }

// Walks the entries of a member hash, or the slots of an object that has slots, in table order.
template <typename Visit>
void ForEachMember(TBObjectBase* object, Visit visit) {
  if (object == nullptr) return;
  // Slots win over the hash when an object has both. Unset slots are visited too, so a visitor
  // that does not want them has to test for that itself.
  if (object->slots != nullptr) {
    for (int32_t i = 0; i < object->slotCount; ++i) visit(i, &object->slots[i]);
    return;
  }
  MemberHash* hash = object->memberHash;
  if (hash == nullptr) return;
  int32_t cursor = 0;
  int32_t key = 0;
  // The walk moves the cursor past each entry it gives.
  while (MemberHash::Entry* e = hash->NextUsed(&cursor, &key)) {
    if (e->value != nullptr) visit(key, e->value);
  }
}

// The entry at a position of a map's bucket order, or null.
DsMapEntry* MapEntryAt(CDS_Map* map, int32_t position) {
  DsHashTable* t = map->table;
  if (t == nullptr || position < 0) return nullptr;
  int32_t seen = 0;
  // The mask is the last bucket's index, hence the inclusive bound. Debug_WriteDsMap walks in the
  // same order, so a position taken from its reply names the same entry for as long as the map is
  // not changed.
  for (int32_t b = 0; b <= t->mask; ++b) {
    for (DsHashNode* n = t->buckets[b].first; n != nullptr; n = n->next) {
      if (seen++ == position) return &n->entry;
    }
  }
  return nullptr;
}

void Replace(RValue* element, const RValue* value) { RValue_Assign(element, value); }

}  // namespace

uint64_t Debug_HandleOf(const void* thing, uint32_t kind) {
  if (thing == nullptr) return 0;
  if (kind == VALUE_OBJECT) {
    // Only an object in the object table has a handle that can name it later: leaving the table
    // forgets the handle. Anything else goes out as a handle that names nothing.
    const auto* object = static_cast<const TBObjectBase*>(thing);
    const GlobalObjectTableRecord& t = GlobalObjectTable;
    const int32_t at = object->tableIndex;
    // The range test must come before the table read. Comparing the entry as well rejects an index
    // whose place now belongs to another object. The handle for such an object holds the kind in
    // its top 16 bits and zeros below.
    if (at < 0 || at >= t.capacity || t.items[at] != object) return uint64_t{kind & 0xFFFF} << 48;
  }
  return DebugHandle_For(thing, kind);
}

// Adding 1 keeps code 0 apart from the 0 that means no code: index 0 gives 0x100000000 and index 4
// gives 0x500000000. Index -1 wraps round to 0. The low half is zero for every index.
uint64_t Debug_CodeHandle(int32_t codeIndex) { return (static_cast<uint64_t>(static_cast<uint32_t>(codeIndex)) + 1) << 32; }

uint64_t Debug_CodeIdentity(const CCode* unit) {
  if (unit == nullptr) return 0;
  const CCode* owner = unit;
  // A unit that starts partway into shared bytes is reported as the unit that starts at offset 0
  // of the same bytes, so both get one identity. When the list holds no such unit, the unit's own
  // index is used.
  if (unit->entryOffset != 0 && unit->codeBytes != nullptr) {
    // The lowest code index among the owners, should more than one entry start at the bytes.
    for (const CCode* u = Code_ListHead(); u != nullptr; u = u->next) {
      if (u->entryOffset != 0 || u->codeBytes != unit->codeBytes) continue;
      // While owner is still the unit itself nothing has been found, so the first match is taken
      // whatever its index; later ones must have a lower index.
      if (owner == unit || u->index < owner->index) owner = u;
    }
  }
  return Debug_CodeHandle(owner->index);
}

void Debug_ForgetHandles() { DebugHandle_ForgetAll(); }

void Debug_WriteU64(IBuffer* reply, uint64_t value) { DebugReply_U64(reply, value); }

void Debug_WriteValue(IBuffer* reply, const RValue* value) {
  // The kind goes out with its flag bits intact, while the switch looks at the low 28 bits. The
  // payload's size follows from the kind: 8 bytes for a real, 4 for an int32, and nothing at all
  // for kinds that reach the default, so a reader must decode the kind first.
  DebugReply_U32(reply, value->kind);
  switch (value->kind & 0x0FFFFFFF) {
    case VALUE_REAL:
    case VALUE_BOOL:
      DebugReply_F64(reply, value->val);
      break;
    case VALUE_STRING:
      Buffer_WriteCountedString(reply, RValue_GetText(value));
      break;
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_OBJECT:
      DebugReply_U64(reply, Debug_HandleOf(value->ptr, value->kind & VALUE_KIND_MASK));
      break;
    case VALUE_INT32:
      DebugReply_S32(reply, value->v32);
      break;
    case VALUE_INT64:
      DebugReply_U64(reply, static_cast<uint64_t>(value->v64));
      break;
    default:
      break;
  }
}

// Settles which part of a container goes out. A negative start asks for everything and gets no
// entries when the total is over the limit, though the total is still written so that the peer can
// ask again in pieces. Otherwise the window runs from start: a total of 10 with start 4 gives 6
// entries, cut to the limit if need be. A negative start is changed to 0, so callers can index
// from it directly.
int32_t Debug_WriteRangeHeader(IBuffer* reply, int32_t total, int32_t* start) {
  int32_t n;
  if (*start < 0) {
    *start = 0;
    n = total <= kDebugRangeLimit ? total : 0;
  } else if (*start >= total) {
    n = 0;
  } else {
    n = total - *start;
    if (n > kDebugRangeLimit) n = kDebugRangeLimit;
  }
  if (n < 0) n = 0;
  DebugReply_U32(reply, static_cast<uint32_t>(total));
  DebugReply_U32(reply, static_cast<uint32_t>(n));
  return n;
}

void Debug_WriteDsList(IBuffer* reply, int32_t index, int32_t start) {
  CDS_List* list = DsList_Lookup(index);
  // For a missing structure this one word takes the place of the total, and nothing follows it.
  if (list == nullptr) return DebugReply_U32(reply, kDebugMissing);
  const int32_t n = Debug_WriteRangeHeader(reply, list->Size(), &start);
  for (int32_t i = 0; i < n; ++i) Debug_WriteValue(reply, list->ItemAt(start + i));
}

void Debug_WriteDsMap(IBuffer* reply, int32_t index, int32_t start) {
  // Held for the whole walk, so that the lookup, the size and the nodes belong to the same state
  // of the map.
  DsLockGuard lock;
  CDS_Map* map = DsMap_Lookup(index);
  if (map == nullptr || map->table == nullptr) return DebugReply_U32(reply, kDebugMissing);
  const int32_t total = map->Size();
  const int32_t n = Debug_WriteRangeHeader(reply, total, &start);
  DsHashTable* t = map->table;
  int32_t seen = 0, written = 0;
  for (int32_t b = 0; b <= t->mask && written < n; ++b) {
    for (DsHashNode* node = t->buckets[b].first; node != nullptr && written < n; node = node->next) {
      // Entries before start are counted but not written. A hash table has no direct access by
      // position, so each request walks from the first bucket.
      if (seen++ < start) continue;
      Debug_WriteValue(reply, &node->entry.key);
      Debug_WriteValue(reply, &node->entry.value);
      ++written;
    }
  }
  for (; written < n; ++written) {
    DebugConsole->Output("GetDSMap ERROR: mapSize=%d startIndex=%d count=%d\n", total, start, n);
  }
}

void Debug_WriteDsStack(IBuffer* reply, int32_t index, int32_t start) {
  CDS_Stack* stack = DsStack_Lookup(index);
  if (stack == nullptr) return DebugReply_U32(reply, kDebugMissing);
  const int32_t count = stack->Size();
  const int32_t n = Debug_WriteRangeHeader(reply, count, &start);
  // Position 0 is the top of the stack. With 5 items, start 2 and i 1, the item read is 5 - 1 - 2
  // - 1 = 1.
  for (int32_t i = 0; i < n; ++i) Debug_WriteValue(reply, &stack->items[count - 1 - start - i]);
}

void Debug_WriteDsQueue(IBuffer* reply, int32_t index, int32_t start) {
  CDS_Queue* queue = DsQueue_Lookup(index);
  if (queue == nullptr) return DebugReply_U32(reply, kDebugMissing);
  const int32_t n = Debug_WriteRangeHeader(reply, queue->Size(), &start);
  // Live entries begin at head, so positions count from there: head 3 and start 1 read items[4]
  // first.
  for (int32_t i = 0; i < n; ++i) Debug_WriteValue(reply, &queue->items[queue->head + start + i]);
}

void Debug_WriteDsPriority(IBuffer* reply, int32_t index, int32_t start) {
  CDS_Priority* priority = DsPriority_Lookup(index);
  if (priority == nullptr) return DebugReply_U32(reply, kDebugMissing);
  const int32_t n = Debug_WriteRangeHeader(reply, priority->Size(), &start);
  for (int32_t i = 0; i < n; ++i) {
    Debug_WriteValue(reply, &priority->values[start + i]);
    // The value before it carries a kind word; the priority does not, and goes out as its eight
    // payload bytes unchanged.
    double payload = 0;
    std::memcpy(&payload, &priority->priorities[start + i].val, sizeof payload);
    DebugReply_F64(reply, payload);
  }
}

void Debug_WriteDsGrid(IBuffer* reply, int32_t index, int32_t start) {
  CDS_Grid* grid = DsGrid_Lookup(index);
  if (grid == nullptr) return DebugReply_U32(reply, kDebugMissing);
  DebugReply_U32(reply, static_cast<uint32_t>(grid->width));
  DebugReply_U32(reply, static_cast<uint32_t>(grid->height));
  int32_t first = 0, columns = 0;
  // A start of 0 or more selects that single column, or none when it lies past the width. A
  // negative start asks for the whole grid, granted only up to the cell limit; the product is
  // taken in 64 bits so that a huge grid cannot wrap to a small number. Width and height have gone
  // out already, so the peer can tell a refused grid from an empty one.
  if (start >= 0) {
    first = start;
    columns = start < grid->width ? 1 : 0;
  } else if (static_cast<int64_t>(grid->width) * grid->height <= kDebugGridCellLimit) {
    columns = grid->width;
  }
  DebugReply_U32(reply, static_cast<uint32_t>(columns));
  for (int32_t x = first; x < first + columns; ++x) {
    // Cells go out column by column, each from top to bottom.
    for (int32_t y = 0; y < grid->height; ++y) Debug_WriteValue(reply, grid->Cell(x, y));
  }
}

void Debug_WriteDsCounts(IBuffer* reply) {
  // The counts are not labelled, so this order is what tells the peer which kind each belongs to.
  static const DsKind kOrder[] = {DS_KIND_LIST, DS_KIND_STACK, DS_KIND_MAP, DS_KIND_QUEUE, DS_KIND_PRIORITY, DS_KIND_GRID};
  for (DsKind kind : kOrder) {
    int32_t count = 0;
    DS_GetTable(kind, &count);
    DebugReply_U32(reply, static_cast<uint32_t>(count));
  }
}

bool Debug_SetDsListItem(int32_t index, int32_t position, const RValue* value) {
  CDS_List* list = DsList_Lookup(index);
  if (list == nullptr || position < 0 || position >= list->Size()) return false;
  Replace(list->ItemAt(position), value);
  return true;
}

bool Debug_SetDsMapValue(int32_t index, int32_t position, const RValue* value) {
  DsLockGuard lock;
  CDS_Map* map = DsMap_Lookup(index);
  if (map == nullptr || position < 0 || position >= map->Size()) return false;
  DsMapEntry* entry = MapEntryAt(map, position);
  if (entry == nullptr) return false;
  Replace(&entry->value, value);
  return true;
}

bool Debug_SetDsStackItem(int32_t index, int32_t position, const RValue* value) {
  CDS_Stack* stack = DsStack_Lookup(index);
  if (stack == nullptr || position < 0 || position >= stack->Size()) return false;
  // Positions count from the top, as Debug_WriteDsStack sends them: with 5 items, position 0
  // replaces items[4].
  Replace(&stack->items[stack->Size() - 1 - position], value);
  return true;
}

bool Debug_SetDsQueueItem(int32_t index, int32_t position, const RValue* value) {
  CDS_Queue* queue = DsQueue_Lookup(index);
  if (queue == nullptr || position < 0 || position >= queue->Size()) return false;
  Replace(&queue->items[queue->head + position], value);
  return true;
}

bool Debug_SetDsPriorityItem(int32_t index, int32_t position, const RValue* value) {
  CDS_Priority* priority = DsPriority_Lookup(index);
  if (priority == nullptr || position < 0 || position >= priority->Size()) return false;
  // The value alone is replaced; the priority at the same position stays as it was.
  Replace(&priority->values[position], value);
  return true;
}

bool Debug_SetDsGridCell(int32_t index, int32_t x, int32_t y, const RValue* value) {
  CDS_Grid* grid = DsGrid_Lookup(index);
  if (grid == nullptr || !grid->Contains(x, y)) return false;
  grid->SetCell(x, y, value);
  return true;
}

void Debug_WriteInstanceVariables(IBuffer* reply, TBObjectBase* object, bool flag, int32_t idOffset) {
  // The place of the count is remembered here, since the number of set members is known only after
  // the walk.
  const int32_t at = DebugReply_Tell(reply);
  DebugReply_U32(reply, 0);
  if (!flag) return;
  uint32_t count = 0;
  ForEachMember(object, [&](int32_t key, RValue* v) {
    if (!IsSet(v)) return;
    // The offset moves a member's key into the range of ids the peer uses; Debug_WriteInstance
    // passes kVariableSlotBase.
    DebugReply_S32(reply, key + idOffset);
    Debug_WriteValue(reply, v);
    ++count;
  });
  DebugReply_PatchU32(reply, at, count);
}

void Debug_WriteLocals(IBuffer* reply, TBObjectBase* object, bool flag) {
  const int32_t at = DebugReply_Tell(reply);
  DebugReply_U32(reply, 0);
  if (!flag) return;
  uint32_t count = 0;
  // Unset locals are written as well, unlike unset instance variables and globals.
  ForEachMember(object, [&](int32_t key, RValue* v) {
    DebugReply_S32(reply, key);
    Debug_WriteValue(reply, v);
    ++count;
  });
  DebugReply_PatchU32(reply, at, count);
}

void Debug_WriteGlobals(IBuffer* reply, bool flag) {
  const int32_t at = DebugReply_Tell(reply);
  DebugReply_U32(reply, 0);
  if (!flag) return;
  const bool secondGeneration = g_GameFile.header.majorVersion >= 2;
  uint32_t count = 0;
  ForEachMember(Variable_Global_Instance(), [&](int32_t key, RValue* v) {
    if (!IsSet(v)) return;
    DebugReply_S32(reply, key);
    if (secondGeneration) {
      // From major version 2 a name field follows each key. The name itself goes out once per
      // slot: the first update carries a key with "score" as length 6 and its bytes, the next
      // carries the same key with a bare 0. The field is present either way, so the value after it
      // can be found.
      if (DebugGameData_MarkSent(key)) {
        const char* name = NameList_Get(&Code_Variable_GlobalNames, key);
        if (name == nullptr) name = "<null>";
        Buffer_WriteCountedString(reply, name);
        DebugConsole->Output("Sending global name: varind:%d name:%s\n", key, name);
      } else {
        DebugReply_U32(reply, 0);
      }
    }
    Debug_WriteValue(reply, v);
    ++count;
  });
  DebugReply_PatchU32(reply, at, count);
}

void Debug_WriteInstanceList(IBuffer* reply, bool flag) {
  const int32_t at = DebugReply_Tell(reply);
  DebugReply_U32(reply, 0);
  if (!flag || CurrentRoom == nullptr) return;
  uint32_t count = 0;
  // Walks the current room's active list and nothing else; with no room the count stays 0.
  for (CInstance* i = CurrentRoom->active.first; i != nullptr; i = i->next) {
    DebugReply_U32(reply, static_cast<uint32_t>(i->id));
    DebugReply_U32(reply, static_cast<uint32_t>(i->object_index));
    ++count;
  }
  DebugReply_PatchU32(reply, at, count);
}

namespace {

enum FieldCode : char { kU32 = 'u', kS32 = 's', kF32 = 'f' };
struct InstanceField {
  const char* name;
  char code;
  int32_t arrayIndex;
};

void WriteField(IBuffer* reply, char code, double d) {
  // The unsigned and signed codes give the same bits, so -1 goes out as 0xFFFFFFFF under both. The
  // float code is the one that changes the encoding.
  if (code == kF32) {
    DebugReply_F32(reply, static_cast<float>(d));
  } else {
    DebugReply_U32(reply, WordOf(d));
  }
}

// A built-in variable as the script reads it; 0 when it has no value here.
double ReadVariable(CInstance* instance, const char* name, int32_t arrayIndex) {
  const int32_t index = BuiltinVariable_Find(name);
  // An unknown name or a failed read yields 0 instead of skipping the field, because a skipped
  // field would shift everything after it.
  if (index < 0) return 0;
  RValue v;
  RValue_InitUnset(&v);
  double d = 0;
  if (Variable_GetValue(instance, index, arrayIndex, &v)) d = NumberOf(&v);
  // Freed whether or not the read succeeded; v was initialised first, so that holds for both
  // outcomes.
  RValue_Free(&v);
  return d;
}

void WriteFields(IBuffer* reply, CInstance* instance, const InstanceField* fields, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    WriteField(reply, fields[i].code, ReadVariable(instance, fields[i].name, fields[i].arrayIndex));
  }
}

// The order of these tables is the order on the wire. Each field takes 4 bytes, so the 22 here
// make 88; inserting or moving one shifts every later field for the peer.
constexpr InstanceField kMotion[] = {
    {"id", kU32, ARRAY_INDEX_NONE},        {"object_index", kU32, ARRAY_INDEX_NONE},
    {"x", kF32, ARRAY_INDEX_NONE},         {"y", kF32, ARRAY_INDEX_NONE},
    {"direction", kF32, ARRAY_INDEX_NONE}, {"friction", kF32, ARRAY_INDEX_NONE},
    {"gravity", kF32, ARRAY_INDEX_NONE},   {"gravity_direction", kF32, ARRAY_INDEX_NONE},
    {"hspeed", kF32, ARRAY_INDEX_NONE},    {"vspeed", kF32, ARRAY_INDEX_NONE},
    {"speed", kF32, ARRAY_INDEX_NONE},     {"xprevious", kF32, ARRAY_INDEX_NONE},
    {"yprevious", kF32, ARRAY_INDEX_NONE}, {"sprite_index", kU32, ARRAY_INDEX_NONE},
    {"image_alpha", kF32, ARRAY_INDEX_NONE}, {"image_angle", kF32, ARRAY_INDEX_NONE},
    {"image_blend", kU32, ARRAY_INDEX_NONE}, {"image_index", kF32, ARRAY_INDEX_NONE},
    {"image_number", kU32, ARRAY_INDEX_NONE}, {"image_speed", kF32, ARRAY_INDEX_NONE},
    {"image_xscale", kF32, ARRAY_INDEX_NONE}, {"image_yscale", kF32, ARRAY_INDEX_NONE},
};
constexpr InstanceField kPath[] = {
    {"path_index", kU32, ARRAY_INDEX_NONE},    {"path_position", kF32, ARRAY_INDEX_NONE},
    {"path_positionprevious", kF32, ARRAY_INDEX_NONE}, {"path_endaction", kU32, ARRAY_INDEX_NONE},
    {"path_scale", kF32, ARRAY_INDEX_NONE},    {"path_speed", kF32, ARRAY_INDEX_NONE},
    {"path_orientation", kF32, ARRAY_INDEX_NONE}, {"xstart", kF32, ARRAY_INDEX_NONE},
    {"ystart", kF32, ARRAY_INDEX_NONE},        {"persistent", kU32, ARRAY_INDEX_NONE},
    {"depth", kF32, ARRAY_INDEX_NONE},         {"visible", kU32, ARRAY_INDEX_NONE},
    {"mask_index", kS32, ARRAY_INDEX_NONE},    {"solid", kU32, ARRAY_INDEX_NONE},
    {"bbox_top", kS32, ARRAY_INDEX_NONE},      {"bbox_bottom", kS32, ARRAY_INDEX_NONE},
    {"bbox_left", kS32, ARRAY_INDEX_NONE},     {"bbox_right", kS32, ARRAY_INDEX_NONE},
    {"sprite_width", kF32, ARRAY_INDEX_NONE},  {"sprite_height", kF32, ARRAY_INDEX_NONE},
    {"sprite_xoffset", kF32, ARRAY_INDEX_NONE}, {"sprite_yoffset", kF32, ARRAY_INDEX_NONE},
};
constexpr InstanceField kPhysics[] = {
    {"phy_active", kU32, ARRAY_INDEX_NONE},          {"phy_fixed_rotation", kU32, ARRAY_INDEX_NONE},
    {"phy_angular_velocity", kF32, ARRAY_INDEX_NONE}, {"phy_linear_velocity_x", kF32, ARRAY_INDEX_NONE},
    {"phy_linear_velocity_y", kF32, ARRAY_INDEX_NONE}, {"phy_speed_x", kF32, ARRAY_INDEX_NONE},
    {"phy_speed_y", kF32, ARRAY_INDEX_NONE},         {"phy_position_x", kF32, ARRAY_INDEX_NONE},
    {"phy_position_y", kF32, ARRAY_INDEX_NONE},      {"phy_rotation", kF32, ARRAY_INDEX_NONE},
    {"phy_bullet", kU32, ARRAY_INDEX_NONE},          {"phy_com_x", kF32, ARRAY_INDEX_NONE},
    {"phy_com_y", kF32, ARRAY_INDEX_NONE},           {"phy_dynamic", kU32, ARRAY_INDEX_NONE},
    {"phy_kinematic", kU32, ARRAY_INDEX_NONE},       {"phy_inertia", kF32, ARRAY_INDEX_NONE},
    {"phy_mass", kF32, ARRAY_INDEX_NONE},            {"phy_sleeping", kU32, ARRAY_INDEX_NONE},
};

// The id of a level's self or other; 0 for none and for the global object or a plain object as
// self (room creation code, the game-end scripts, a with over a struct), which have no id.
uint32_t InstanceIdOf(const CInstance* instance) {
  return Variable_IsInstance(instance) ? static_cast<uint32_t>(instance->id) : 0;
}

// The level entry of one call level.
void WriteLevel(IBuffer* reply, const CCode* unit, int32_t pc, CInstance* self, CInstance* other, int32_t argc,
                const RValue* args, TBObjectBase* locals) {
  DebugReply_U64(reply, Debug_CodeIdentity(unit));
  DebugReply_U32(reply, static_cast<uint32_t>(pc));
  DebugReply_U32(reply, InstanceIdOf(self));
  DebugReply_U32(reply, InstanceIdOf(other));
  // A missing argument array forces the count to 0, so the number written always matches the
  // values that follow.
  if (args == nullptr || argc < 0) argc = 0;
  DebugReply_U32(reply, static_cast<uint32_t>(argc));
  for (int32_t i = 0; i < argc; ++i) Debug_WriteValue(reply, &args[i]);
  Debug_WriteLocals(reply, locals, true);
}

// The levels that called the frame's running level inside its activation, innermost first: one
// per call record, from the record at the stack base outward, at most one per level above the
// first and never more than the cap. Every position is checked to lie in the frame's block, so a
// damaged chain ends the walk instead of being read.
uint32_t WriteCallerLevels(IBuffer* reply, const VMFrame* frame) {
  // The frame's own depth bounds the walk, and the cap bounds it again should the depth be wrong:
  // a depth of 3 allows at most 3 records.
  const int32_t limit = frame->depth < kDebugCallRecordLimit ? frame->depth : kDebugCallRecordLimit;
  const uint8_t* block = frame->block;
  const uint8_t* end = frame->blockEnd;
  const uint8_t* at = frame->stackBase;
  uint32_t written = 0;
  // The position must lie in the block, with room for a whole record before the block's end,
  // before it is treated as a record.
  while (static_cast<int32_t>(written) < limit && at != nullptr && block != nullptr && at >= block &&
         end - at >= static_cast<std::ptrdiff_t>(sizeof(VMCallRecord))) {
    const auto* record = reinterpret_cast<const VMCallRecord*>(at);
    if (record->unit == nullptr) break;
    const RValue* args = nullptr;
    int32_t argc = record->argCount;
    const int64_t argDistance = record->argDistance;
    // Arguments are found by their distance back from the block's end. The distance must stay
    // inside the block and be large enough for the whole list: if a value took 16 bytes, 3
    // arguments would need a distance of at least 48. A record that fails this is still reported,
    // with no arguments.
    if (argc > 0 && argDistance > 0 && argDistance <= end - block &&
        static_cast<int64_t>(argc) * static_cast<int64_t>(sizeof(RValue)) <= argDistance) {
      args = reinterpret_cast<const RValue*>(end - argDistance);
    } else {
      argc = 0;
    }
    WriteLevel(reply, record->unit, record->pc, record->self, record->other, argc, args, record->locals);
    ++written;
    // Each step must land strictly above the current record, which guarantees that the loop ends
    // even if the records point at each other.
    const int64_t base = record->baseDistance;
    // The caller's record lies further up the block than this one.
    if (base < 0 || base > end - block || end - base <= at) break;
    at = end - base;
  }
  return written;
}

}  // namespace

// Writes one instance as a fixed run of 4-byte fields followed by its own variables. The alarms
// sit between the motion and path tables, and the layer exists from major version 2 on, so the
// length of the fixed part depends on the game's version.
void Debug_WriteInstance(IBuffer* reply, CInstance* instance) {
  WriteFields(reply, instance, kMotion, std::size(kMotion));
  for (int32_t a = 0; a < kInstanceAlarmCount; ++a) DebugReply_U32(reply, WordOf(instance->GetAlarm(a)));
  WriteFields(reply, instance, kPath, std::size(kPath));
  if (instance->physicsBody != nullptr) {
    WriteFields(reply, instance, kPhysics, std::size(kPhysics));
  } else {
    // Without a physics body the 18 fields still go out as zeros, 72 bytes, so the time-line
    // fields keep their place.
    for (const InstanceField& f : kPhysics) WriteField(reply, f.code, 0);
  }
  const double timeline = ReadVariable(instance, "timeline_index", ARRAY_INDEX_NONE);
  DebugReply_U32(reply, WordOf(timeline));
  // Any value other than 0, -1 included, is sent as 1.
  DebugReply_U32(reply, WordOf(ReadVariable(instance, "timeline_running", ARRAY_INDEX_NONE) != 0 ? 1 : 0));
  // As the variables read: -1 for both while the instance has no path and time-line block.
  DebugReply_F32(reply, static_cast<float>(ReadVariable(instance, "timeline_speed", ARRAY_INDEX_NONE)));
  DebugReply_F32(reply, static_cast<float>(ReadVariable(instance, "timeline_position", ARRAY_INDEX_NONE)));
  DebugReply_U32(reply, WordOf(ReadVariable(instance, "timeline_loop", ARRAY_INDEX_NONE) != 0 ? 1 : 0));
  // As the variable reads: -1 on an automatic layer, whose id the game never sees.
  if (g_GameFile.header.majorVersion >= 2) {
    DebugReply_F32(reply, static_cast<float>(ReadVariable(instance, "layer", ARRAY_INDEX_NONE)));
  }
  Debug_WriteInstanceVariables(reply, instance, true, kVariableSlotBase);
}

void Debug_WriteCallStack(IBuffer* reply, VMFrame* frame, bool flag) {
  // A call stack that was not asked for is marked with this word, since a 0 here would read as a
  // frame without arguments.
  if (!flag) return DebugReply_U32(reply, kDebugMissing);
  const int32_t argc = frame != nullptr && frame->arguments != nullptr ? frame->argumentCount : 0;
  DebugReply_U32(reply, static_cast<uint32_t>(argc < 0 ? 0 : argc));
  for (int32_t i = 0; i < argc; ++i) Debug_WriteValue(reply, &frame->arguments[i]);
  const int32_t at = DebugReply_Tell(reply);
  DebugReply_U32(reply, 0);
  // Counts activations and the calls inside them together. If the running frame has 2 caller
  // records and its parent has 1, the list holds 2, then the parent's own level, then 1 more: 4
  // levels, innermost first.
  uint32_t levels = 0;
  for (VMFrame* f = frame; f != nullptr; f = f->parent) {
    // The first frame's running level went out before the list.
    if (f != frame) {
      WriteLevel(reply, f->unit, f->pc, f->self, f->other, f->argumentCount, f->arguments, VM_Locals(f));
      ++levels;
    }
    levels += WriteCallerLevels(reply, f);
  }
  DebugReply_PatchU32(reply, at, levels);
}

void Debug_WriteRenderState(IBuffer* reply, bool flag) {
  if (!flag) return DebugReply_U32(reply, 0);
  // The word count that follows: 35 render states, then draw colour, alpha and 3D mode. It has to
  // change together with the states array.
  DebugReply_U32(reply, 38);
  uint8_t states[35 * 4];
  RenderState_Write(states);
  DebugReply_Raw(reply, states, sizeof states);
  // The top byte is masked off, leaving 24 bits of colour; alpha has a word of its own.
  DebugReply_U32(reply, GR_GetDrawColour() & 0xFFFFFF);
  DebugReply_U32(reply, GR_GetDrawAlphaByte());
  DebugReply_U32(reply, GR_Get3DMode() ? 1 : 0);
}

// Builds the full update for a stopped game. What depends on a running frame comes first and is
// left out as a whole when there is none; the sections from the globals on are written in both
// cases.
void Debug_WritePausedState(IBuffer* reply, int32_t flags) {
  VMFrame* frame = g_VMCurrentFrame;
  if (frame == nullptr) {
    // All ones means no code is running. It cannot be mistaken for a code identity, whose low 32
    // bits are zero.
    DebugReply_U64(reply, ~uint64_t{0});
  } else {
    DebugReply_U64(reply, Debug_CodeIdentity(frame->unit));
    DebugReply_U32(reply, static_cast<uint32_t>(frame->pc));
    // With the collector on, self and other go out as tagged values holding handles; otherwise as
    // bare 4-byte ids. The peer has to know which form applies, as the widths differ.
    if (GC_IsEnabled()) {
      RValue self{}, other{};
      self.kind = other.kind = VALUE_OBJECT;
      // Debug_HandleOf reads the pointer back as a TBObjectBase, so the base address is what must
      // be stored. A null self gives handle 0.
      self.ptr = static_cast<TBObjectBase*>(frame->self);
      other.ptr = static_cast<TBObjectBase*>(frame->other);
      Debug_WriteValue(reply, &self);
      Debug_WriteValue(reply, &other);
    } else {
      DebugReply_U32(reply, InstanceIdOf(frame->self));
      DebugReply_U32(reply, InstanceIdOf(frame->other));
    }
    Debug_WriteLocals(reply, VM_Locals(frame), (flags & eDebugFlag_Locals) != 0);
    // A struct or the global object can be self too and has none of the built-in fields, so the
    // record is written for true instances and a 0 stands in its place otherwise.
    if ((flags & eDebugFlag_SelfRecord) != 0 && frame->self != nullptr &&
        frame->self->objectKind == OBJECT_KIND_INSTANCE) {
      DebugReply_U32(reply, 1);
      Debug_WriteInstance(reply, frame->self);
    } else {
      DebugReply_U32(reply, 0);
    }
    Debug_WriteCallStack(reply, frame, (flags & eDebugFlag_CallStack) != 0);
  }
  Debug_WriteGlobals(reply, (flags & eDebugFlag_Globals) != 0);
  Debug_WriteConsoleOutput(reply);
  Debug_WriteDsCounts(reply);
  Debug_WriteInstanceList(reply, (flags & eDebugFlag_Instances) != 0);
  Debug_WriteRenderState(reply, (flags & eDebugFlag_RenderState) != 0);
  Debug_WriteSurfaceList(reply, (flags & eDebugFlag_Surfaces) != 0);
  Debug_WritePendingText(reply);
}

// The update for a game that goes on running: no frame, locals or call stack, just three of the
// sections of the paused update in the same relative order.
void Debug_WriteRunningState(IBuffer* reply, int32_t flags) {
  Debug_WriteGlobals(reply, (flags & eDebugFlag_Globals) != 0);
  Debug_WriteDsCounts(reply);
  Debug_WriteInstanceList(reply, (flags & eDebugFlag_Instances) != 0);
}

void Debug_WriteStructMembers(IBuffer* reply, TBObjectBase* object, bool flag) {
  const int32_t at = DebugReply_Tell(reply);
  DebugReply_U32(reply, 0);
  if (object == nullptr || !flag) return;
  uint32_t count = 0;
  // Own properties only, internal names included; a property's own cell is read, so an accessor
  // goes out as what it is and no getter runs.
  JS_PropertyEnumerator* walk = JS_PropertyEnumerator_Create(object, 0);
  walk->internalNames = true;
  RValue name;
  RValue_InitUnset(&name);
  while (JS_PropertyEnumerator_Next(walk, &name)) {
    const char* text = RValue_GetText(&name);
    RValue value;
    RValue_InitUnset(&value);
    // An object with its own property hook is asked first. The stored cell is the fallback when
    // that leaves the value unset, which is also the path for an object without a hook.
    if (object->getOwnProperty != nullptr) JS_GetOwnProperty(object, &value, text);
    if (RValue_Kind(&value) == VALUE_UNSET) {
      if (const RValue* cell = JS_PropertyCell(object, text, false)) RValue_Assign(&value, cell);
    }
    Buffer_WriteCountedString(reply, text);
    Debug_WriteValue(reply, &value);
    // The value is made anew for each property and freed here; name is reused by the enumerator
    // and freed once after the loop.
    RValue_Free(&value);
    ++count;
  }
  RValue_Free(&name);
  JS_PropertyEnumerator_Delete(walk);
  DebugReply_PatchU32(reply, at, count);
}

void Debug_WriteArrayRows(IBuffer* reply, const CountedArray* array, int32_t first) {
  // A null array counts as 0 rows, which makes sent 0 below, so the row loop does not touch the
  // pointer.
  const int32_t rows = array != nullptr ? array->rowCount : 0;
  DebugReply_U32(reply, static_cast<uint32_t>(rows));
  DebugReply_U32(reply, static_cast<uint32_t>(first < 0 ? 0 : first));
  int32_t start = first, sent;
  // The same rule as in Debug_WriteRangeHeader: a negative first means all rows or none, while 0
  // or more opens a window. With 10 rows and first 7, 3 rows go out, or fewer if the limit is
  // lower.
  if (first < 0) {
    start = 0;
    sent = rows <= kDebugArrayRowLimit ? rows : 0;
  } else {
    sent = first < rows ? rows - first : 0;
    if (sent > kDebugArrayRowLimit) sent = kDebugArrayRowLimit;
  }
  DebugReply_U32(reply, static_cast<uint32_t>(sent));
  for (int32_t r = start; r < start + sent; ++r) {
    const ArrayRow& row = array->rows[r];
    // A row without storage is sent with length 0 instead of being skipped, so row numbers still
    // line up.
    const int32_t length = row.items != nullptr && row.length > 0 ? row.length : 0;
    DebugReply_U32(reply, static_cast<uint32_t>(length));
    for (int32_t i = 0; i < length; ++i) Debug_WriteValue(reply, &row.items[i]);
  }
}
