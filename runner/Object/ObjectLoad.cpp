// The OBJT chunk reader.
#include <cstdio>

#include "runner/Object/Object.h"
#include "runner/Object/ObjectEvent.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/DataView.h"

namespace {

// Emptied when a load starts, so after a successful load the text is empty.
char g_LoadError[256] = "";

// Returns false so that a caller can report and leave in one statement; a format with one
// placeholder ignores b.
bool Fail(const char* format, int32_t a, int32_t b) {
  std::snprintf(g_LoadError, sizeof(g_LoadError), format, a, b);
  return false;
}

// The bit-31 rule: with bits 28 to 30 clear, bit 31 is not part of the index.
int32_t SpriteIndexFromWord(uint32_t word) {
  // 0x80000005 becomes 5, while 0xFFFFFFFF has bits 28 to 30 set and stays -1.
  if ((word & 0x70000000u) == 0) word &= 0x7FFFFFFFu;
  return static_cast<int32_t>(word);
}

// Walks three levels: the table's offsets lead to one list per event type, the list's offsets to
// entries, and an entry holds a subtype followed by its action list. The position in the table is
// the event type. Events added before a failure stay with the object and are freed with it.
bool ReadEvents(DataView& view, CObjectClass* object, uint64_t tableOffset) {
  const uint32_t types = view.U32(tableOffset);
  // The count is checked against the image before it drives the loop, and widened to 64 bits so
  // that the multiplication cannot wrap.
  if (view.Failed() || !view.Contains(tableOffset + 4, uint64_t{types} * 4)) return false;
  for (uint32_t t = 0; t < types; ++t) {
    const uint32_t list = view.U32(tableOffset + 4 + uint64_t{t} * 4);
    const uint32_t entries = view.U32(list);
    if (view.Failed() || !view.Contains(uint64_t{list} + 4, uint64_t{entries} * 4)) return false;
    for (uint32_t k = 0; k < entries; ++k) {
      const uint32_t entry = view.U32(uint64_t{list} + 4 + uint64_t{k} * 4);
      const int32_t subtype = view.I32(entry);
      if (view.Failed()) return false;
      auto* event = new CObjectEvent();
      if (!ObjectEvent_Load(event, view, entry + 4)) {
        // The object does not own the event until AddOwnEvent, so it is released here.
        ObjectEvent_Delete(event);
        return false;
      }
      object->AddOwnEvent(static_cast<int32_t>(t), subtype, event);
    }
  }
  return true;
}

bool ReadRecord(DataView& view, CObjectClass* object, uint32_t record, uint32_t formatVersion) {
  if (!view.Contains(record, 32)) return false;
  const uint32_t nameOffset = view.U32(record);
  const char* name = view.TextOrNone(nameOffset);
  if (view.Failed()) return false;
  object->SetName(name);
  object->sprite = SpriteIndexFromWord(view.U32(uint64_t{record} + 4));
  // A new object starts out visible, so these three bits are cleared for the record to decide; the
  // other flags keep their defaults.
  object->flags &= ~(OBJECT_SOLID | OBJECT_VISIBLE | OBJECT_PERSISTENT);
  if (view.U32(uint64_t{record} + 8) != 0) object->flags |= OBJECT_VISIBLE;
  if (view.U32(uint64_t{record} + 12) != 0) object->flags |= OBJECT_SOLID;
  object->depth = view.I32(uint64_t{record} + 16);
  if (view.U32(uint64_t{record} + 20) != 0) object->flags |= OBJECT_PERSISTENT;
  object->parentIndex = view.I32(uint64_t{record} + 24);
  object->mask = view.I32(uint64_t{record} + 28);

  uint64_t events = uint64_t{record} + 32;
  // Older records have their events right after the first 32 bytes, and the physics fields keep
  // their defaults.
  if (formatVersion >= 6) {
    const uint64_t p = uint64_t{record} + 32;
    object->usesPhysics = view.U32(p) != 0;
    object->sensor = view.U32(p + 4) != 0;
    object->shape = view.I32(p + 8);
    object->density = view.F32(p + 12);
    object->restitution = view.F32(p + 16);
    object->collisionGroup = view.I32(p + 20);
    object->linearDamping = view.F32(p + 24);
    object->angularDamping = view.F32(p + 28);
    const uint32_t points = view.U32(p + 32);
    uint64_t pointsAt = p + 36;
    if (formatVersion >= 9) {
      object->friction = view.F32(p + 36);
      object->awake = view.U32(p + 40) != 0;
      object->kinematic = view.U32(p + 44) != 0;
      pointsAt = p + 48;
    }
    // With version 9 and 4 points, the points start at record + 80 and the events at record + 112.
    // The check comes before the allocation, which is sized by the count read.
    if (view.Failed() || !view.Contains(pointsAt, uint64_t{points} * 8)) return false;
    if (points > 0) {
      object->shapePoints = static_cast<float*>(MemAlloc(uint64_t{points} * 2 * sizeof(float)));
      for (uint32_t i = 0; i < points * 2; ++i) object->shapePoints[i] = view.F32(pointsAt + uint64_t{i} * 4);
    }
    object->shapePointCount = static_cast<int32_t>(points);
    events = pointsAt + uint64_t{points} * 8;
  }
  if (view.Failed()) return false;
  return ReadEvents(view, object, events);
}

}  // namespace

const char* Object_LoadError() { return g_LoadError; }

bool Object_LoadChunk(DataView& view, uint32_t payload, uint32_t size, uint32_t formatVersion) {
  g_LoadError[0] = '\0';
  // The old table goes first, so a failed load leaves no objects at all.
  Object_FreeAll();
  if (size < 4 || !view.Contains(payload, size)) return Fail("OBJT chunk is damaged (size %d)", static_cast<int32_t>(size), 0);
  const uint32_t count = view.U32(payload);
  // Dividing avoids a wrapping product: a size of 12 has room for 2 slots.
  if (count > (size - 4) / 4) return Fail("OBJT chunk is damaged (%d object slots in %d bytes)", static_cast<int32_t>(count), static_cast<int32_t>(size));
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t record = view.U32(uint64_t{payload} + 4 + uint64_t{i} * 4);
    // An empty slot still uses up its index, so later objects keep theirs.
    if (record == 0) continue;
    auto* object = new CObjectClass(static_cast<int32_t>(i));
    if (!ReadRecord(view, object, record, formatVersion)) {
      // Not yet in the table, so Object_FreeAll would not reach it.
      delete object;
      Object_FreeAll();
      return Fail("OBJT chunk is damaged (object %d)", static_cast<int32_t>(i), 0);
    }
    Object_Insert(object);
  }
  Object_SetCount(static_cast<int32_t>(count));  // empty trailing slots still count
  const int32_t cycle = Object_FindParentCycle();
  if (cycle >= 0) {
    // Read before Object_FreeAll destroys the record.
    const int32_t parent = Object_FindByIndex(cycle)->parentIndex;
    Object_FreeAll();
    return Fail("OBJT chunk: object %d is its own ancestor through parent %d (parent cycle)", cycle, parent);
  }
  // Linking waits until all records are in, as a parent may have a higher index than its child.
  Object_LinkParents();
  return true;
}
