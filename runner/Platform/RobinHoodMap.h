#pragma once
// Open-addressing hash map with Robin Hood insertion and stored probe hashes. One template serves
// the member maps of script objects (MemberHash), the name-to-index maps (NameIndexMap) and the
// integer-keyed maps of layers and elements (IntHashMap); each brings its own hash.
//
// Capacity is a power of two; the table doubles once the count is above 0.6 of the capacity
// (computed in single precision). A stored hash of 0 marks an empty entry. Lookups compare the
// stored hash and then the key itself, so two keys that share a hash never stand for each other.
#include <cstdint>
#include <cstring>

#include "runner/Base/MurmurHash3.h"
#include "runner/Platform/MemoryManager.h"

struct RValue;

// 1 - key * 0x61C8864F with 32-bit wrap-around (unsigned arithmetic: no signed overflow).
inline uint32_t IntHashMap_Hash(int32_t key) { return 1u - static_cast<uint32_t>(key) * 0x61C8864Fu; }

// Low 31 bits; the one value that would read as "empty" is moved to another value (keys are
// compared on every hit, so the shared value is harmless).
inline uint32_t RobinHood_StoredHash(uint32_t raw) {
  const uint32_t h = raw & 0x7FFFFFFFu;
  return h != 0 ? h : 0x7FFFFFFFu;
}

struct IntKeyTraits {
  static uint32_t Hash(int32_t key) { return RobinHood_StoredHash(IntHashMap_Hash(key)); }
  static bool Equal(int32_t a, int32_t b) { return a == b; }
};

struct NameKeyTraits {
  static uint32_t Hash(const char* key) { return RobinHood_StoredHash(String_Hash(key)); }
  static bool Equal(const char* a, const char* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    return std::strcmp(a, b) == 0;
  }
};

template <typename Key, typename Value, typename Traits>
struct RobinHoodMap {
  struct Entry {
    Value value;
    Key key;
    uint32_t hash;  // 0: empty
  };

  int32_t capacity = 0;
  int32_t count = 0;
  int32_t mask = 0;
  int32_t growThreshold = 0;
  Entry* entries = nullptr;

  static int32_t ThresholdFor(int32_t cap) { return static_cast<int32_t>(static_cast<float>(cap) * 0.6f); }

  // Sets up an empty table of the stored capacity (a power of two).
  void Init() {
    mask = capacity - 1;
    entries = static_cast<Entry*>(
        MemoryManager_Alloc(static_cast<size_t>(capacity) * sizeof(Entry), __FILE__, __LINE__, true));
    count = 0;
    growThreshold = ThresholdFor(capacity);
  }
  void Create(int32_t cap) {
    capacity = cap;
    Init();
  }
  // Frees the entries; the map must be created again before use.
  void Destroy() {
    if (entries != nullptr) MemoryManager_Free(entries);
    entries = nullptr;
    capacity = count = mask = growThreshold = 0;
  }

  int32_t DistanceAt(int32_t position) const {
    const uint32_t home = entries[position].hash & static_cast<uint32_t>(mask);
    return static_cast<int32_t>((static_cast<uint32_t>(capacity) + static_cast<uint32_t>(position) - home) &
                                static_cast<uint32_t>(mask));
  }

  void Insert(Key key, Value value) {
    if (count > growThreshold) Grow();
    InsertNoGrow(key, value);
  }

  void Grow() {
    Entry* old = entries;
    const int32_t oldCapacity = capacity;
    capacity = oldCapacity * 2;
    Init();
    for (int32_t i = 0; i < oldCapacity; ++i) {
      if (old[i].hash != 0) InsertNoGrow(old[i].key, old[i].value);
    }
    if (old != nullptr) MemoryManager_Free(old);
  }

  // Position of the key, or -1.
  int32_t FindIndex(Key key) const {
    if (entries == nullptr) return -1;
    const uint32_t h = Traits::Hash(key);
    int32_t position = static_cast<int32_t>(h & static_cast<uint32_t>(mask));
    int32_t distance = 0;
    while (entries[position].hash != 0) {
      if (entries[position].hash == h && Traits::Equal(entries[position].key, key)) return position;
      if (distance > DistanceAt(position)) return -1;
      position = (position + 1) & mask;
      ++distance;
    }
    return -1;
  }
  int32_t FindKey(Key key) const { return FindIndex(key); }

  Entry* FindSlot(Key key) {
    const int32_t position = FindIndex(key);
    return position < 0 ? nullptr : &entries[position];
  }
  Entry* FindEntry(Key key) { return FindSlot(key); }

  // The n-th used entry in table order (n from 0); null for a negative n, an n above the count,
  // or when the walk ends first.
  Entry* EntryAt(int32_t n) {
    if (n < 0 || n > count) return nullptr;
    int32_t seen = 0;
    for (int32_t i = 0; i < capacity; ++i) {
      if (entries[i].hash == 0) continue;
      if (seen == n) return &entries[i];
      ++seen;
    }
    return nullptr;
  }
  Entry* GetNth(int32_t n, Key* outKey) {
    Entry* e = EntryAt(n);
    if (e != nullptr && outKey != nullptr) *outKey = e->key;
    return e;
  }

  // Cursor walks over the used entries in table order; the cursor starts at 0.
  Entry* NextEntry(int32_t* cursor) {
    for (int32_t i = *cursor < 0 ? 0 : *cursor; i < capacity; ++i) {
      if (entries[i].hash != 0) {
        *cursor = i + 1;
        return &entries[i];
      }
    }
    *cursor = capacity;
    return nullptr;
  }
  // As NextEntry, and the entry is emptied (the count drops). The returned copy stays readable
  // through the pointer until the next insertion.
  Entry* TakeNextEntry(int32_t* cursor) {
    Entry* e = NextEntry(cursor);
    if (e != nullptr) {
      e->hash = 0;
      --count;
    }
    return e;
  }
  // Like NextEntry, giving the key; the position never reads past the table.
  Entry* NextUsed(int32_t* position, Key* outKey) {
    Entry* e = NextEntry(position);
    if (e != nullptr && outKey != nullptr) *outKey = e->key;
    return e;
  }

  // Backward-shift removal: the following entries move back one place while they are used and
  // away from their home position; then the last one moved is emptied.
  bool Remove(Key key) {
    int32_t position = FindIndex(key);
    if (position < 0) return false;
    int32_t next = (position + 1) & mask;
    while (entries[next].hash != 0 && DistanceAt(next) != 0) {
      entries[position] = entries[next];
      position = next;
      next = (next + 1) & mask;
    }
    entries[position].hash = 0;
    --count;
    return true;
  }

 private:
  void InsertNoGrow(Key key, Value value) {
    ++count;
    Entry carried{value, key, Traits::Hash(key)};
    int32_t position = static_cast<int32_t>(carried.hash & static_cast<uint32_t>(mask));
    int32_t distance = 0;
    for (;;) {
      Entry& resident = entries[position];
      if (resident.hash == 0) {
        resident = carried;
        return;
      }
      const int32_t d = DistanceAt(position);
      if (d < distance) {
        Entry displaced = resident;
        resident = carried;
        carried = displaced;
        distance = d;
      } else if (d == distance && resident.hash == carried.hash && Traits::Equal(resident.key, carried.key)) {
        resident = carried;
        --count;
        return;
      }
      position = (position + 1) & mask;
      ++distance;
    }
  }
};

// Member maps of script objects: variable id to value cell.
struct MemberHash : RobinHoodMap<int32_t, RValue*, IntKeyTraits> {};

// Name to index (built-in variables, instance variable slots). Keys are not owned.
struct NameIndexMap : RobinHoodMap<const char*, int32_t, NameKeyTraits> {};

// Integer-keyed maps of layers and elements.
template <typename Value>
struct IntHashMap : RobinHoodMap<int32_t, Value, IntKeyTraits> {};
