/*
 * Implements the pointer set and the growable pointer list behind the collector's records. Lookup,
 * insertion and removal share one probe order: from the home slot, hash & mask, upward with
 * wrap-around. Create must run before Insert, which needs a table, while Contains and Remove on a
 * set without one just report false. Growing moves entries, so slot numbers don't outlast an
 * Insert.
 */
#include <cstring>

#include "runner/Code/GC_Generation.h"
#include "runner/Platform/MemoryManager.h"

namespace {

ObjectSet::Entry* NewEntries(int32_t capacity) {
  // Hash 0 means empty, so the block must come back zeroed.
  return static_cast<ObjectSet::Entry*>(
      MemoryManager_Alloc(static_cast<size_t>(capacity) * sizeof(ObjectSet::Entry), __FILE__, __LINE__, true));
}

// Steps from the home slot, wrapping: with mask 15, home 14 and slot 1 give (1 - 14) & 15 = 3.
int32_t Distance(const ObjectSet& set, int32_t hash, int32_t slot) { return (slot - (hash & set.mask)) & set.mask; }

void InsertEntry(ObjectSet& set, ObjectSet::Entry entry) {
  int32_t slot = entry.hash & set.mask;
  int32_t distance = 0;
  for (;;) {
    ObjectSet::Entry& here = set.entries[slot];
    if (here.hash == 0) {
      here = entry;
      ++set.count;
      return;
    }
    const int32_t hereDistance = Distance(set, here.hash, slot);
    // The entry nearer its home gives up the slot and is carried on; FindSlot's early stop relies
    // on this order.
    if (hereDistance < distance) {
      const ObjectSet::Entry moved = here;
      here = entry;
      entry = moved;
      distance = hereDistance;
    }
    slot = (slot + 1) & set.mask;
    ++distance;
  }
}

void Grow(ObjectSet& set) {
  ObjectSet::Entry* old = set.entries;
  const int32_t oldCapacity = set.capacity;
  set.capacity = oldCapacity * 2;
  set.mask = set.capacity - 1;
  set.growThreshold = static_cast<int32_t>(static_cast<float>(set.capacity) * 0.6f);
  set.entries = NewEntries(set.capacity);
  set.count = 0;
  for (int32_t i = 0; i < oldCapacity; ++i) {
    // The home slot depends on the mask, so entries are placed anew rather than copied across.
    if (old[i].hash != 0) InsertEntry(set, old[i]);
  }
  MemoryManager_Free(old);
}

int32_t FindSlot(const ObjectSet& set, const TBObjectBase* object) {
  if (set.entries == nullptr) return -1;
  const int32_t hash = ObjectSet::HashOf(object);
  int32_t slot = hash & set.mask;
  for (int32_t distance = 0; distance <= set.capacity; ++distance) {
    const ObjectSet::Entry& here = set.entries[slot];
    // An entry nearer its home than this probe would have been displaced by the object, so the
    // object is absent.
    if (here.hash == 0 || Distance(set, here.hash, slot) < distance) return -1;
    if (here.hash == hash && here.key == object) return slot;
    slot = (slot + 1) & set.mask;
  }
  return -1;
}

}  // namespace

int32_t ObjectSet::HashOf(const TBObjectBase* object) {
  const auto low = static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object)));
  // Addresses within one 256-byte block share a hash, so FindSlot compares the key too.
  const int32_t hash = ((low >> 8) + 1) & 0x7FFFFFFF;
  // 0 marks an empty entry: the few addresses that hash to it take 1 instead.
  return hash == 0 ? 1 : hash;
}

void ObjectSet::Create(int32_t startCapacity) {
  int32_t c = 1;
  while (c < startCapacity) c *= 2;
  capacity = c;
  mask = c - 1;
  count = 0;
  growThreshold = static_cast<int32_t>(static_cast<float>(c) * 0.6f);
  entries = NewEntries(c);
}

void ObjectSet::Destroy() {
  if (entries != nullptr) MemoryManager_Free(entries);
  *this = ObjectSet{};
}

void ObjectSet::Clear() {
  if (entries != nullptr) MemoryManager_Free(entries);
  entries = NewEntries(capacity);
  count = 0;
}

bool ObjectSet::Insert(TBObjectBase* object) {
  if (FindSlot(*this, object) >= 0) return false;
  if (count > growThreshold) Grow(*this);
  InsertEntry(*this, Entry{object, object, HashOf(object)});
  // Capacity 16 has threshold 9, so the tenth object doubles it to 32. The empty slots this keeps
  // end the probe loops.
  if (count > growThreshold) Grow(*this);
  return true;
}

bool ObjectSet::Contains(const TBObjectBase* object) const { return FindSlot(*this, object) >= 0; }

bool ObjectSet::Remove(const TBObjectBase* object) {
  int32_t slot = FindSlot(*this, object);
  if (slot < 0) return false;
  // Backward shift: following entries move back while they are not at their home position.
  for (;;) {
    const int32_t next = (slot + 1) & mask;
    const Entry& following = entries[next];
    if (following.hash == 0 || Distance(*this, following.hash, next) == 0) break;
    entries[slot] = following;
    slot = next;
  }
  // The last slot shifted from is emptied; a hole left mid-run would end later lookups too early.
  entries[slot] = Entry{nullptr, nullptr, 0};
  --count;
  return true;
}

void PtrList::Append(TBObjectBase* object) {
  if (count >= capacity) {
    const int32_t grown = capacity == 0 ? 1 : capacity * 2;
    items = static_cast<TBObjectBase**>(
        MemoryManager_Realloc(items, static_cast<size_t>(grown) * sizeof(TBObjectBase*), __FILE__, __LINE__));
    capacity = grown;
  }
  items[count++] = object;
}

void PtrList::Free() {
  if (items != nullptr) MemoryManager_Free(items);
  *this = PtrList{};
}
