/*
 * Stores key/value entries as nodes that belong to two structures at once: bucket chains, which
 * own the nodes and define the walking order, and an open-addressed index, which finds a node by
 * its hash. A key passes through DsMap_HashKey and FindNode; LinkNew adds a node to both
 * structures and Unlink takes it out of both, so they must change together. Map order is bucket
 * number first, then insertion order within the bucket, and First, Last, NextAfter and
 * PreviousBefore follow it. The functions taking a map index hold the registry lock during their
 * lookup; the methods for single entries take no lock.
 */
#include "runner/Support/CDS_Map.h"

#include <zlib.h>

#include <atomic>
#include <cstring>

#include "runner/Code/Error.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/DS_Registry.h"

namespace {

constexpr int32_t kDefaultBuckets = 256;
constexpr int32_t kMaxBuckets = 65536;

// Worker threads build event maps too.
std::atomic<uint64_t> g_NextSerial{1};

// The CRC-32 register without its final inversion.
uint32_t HashBytes(const void* data, size_t n) {
  // No bytes at all give a CRC of 0 and therefore 0xFFFFFFFF here, the value DsMap_HashKey also
  // uses for a null text.
  return ~static_cast<uint32_t>(crc32(0L, static_cast<const Bytef*>(data), static_cast<uInt>(n)));
}

// Hashes the bit pattern, so two different numbers that DsCompare accepts as equal within its
// tolerance normally get different hashes and stay separate keys.
uint32_t HashDouble(double d) { return HashBytes(&d, sizeof d); }

// The bucket count should be a power of two, because mask = buckets - 1 selects the bucket: 256
// gives 0xFF. The index is left out until the first insertion, and indexMask -1 then stands for
// zero slots.
DsHashTable* NewTable(int32_t buckets) {
  auto* table = static_cast<DsHashTable*>(MemAllocClear(sizeof(DsHashTable)));
  table->buckets = static_cast<DsHashBucket*>(MemAllocClear(sizeof(DsHashBucket) * static_cast<size_t>(buckets)));
  table->mask = buckets - 1;
  table->count = 0;
  table->index = nullptr;
  table->indexMask = -1;
  return table;
}

void MakeString(RValue* v, const char* text) {
  RValue_InitUnset(v);
  RValue_CreateString(v, text);
  v->flags = 0;
}

// Writes over the fields without releasing anything, so v must not own a value yet.
void MakeReal(RValue* v, double d) {
  v->val = d;
  v->flags = 0;
  v->kind = VALUE_REAL;
}

}  // namespace

// Numbers are hashed as doubles whatever their kind, so int32 5, int64 5 and real 5.0 reach the
// same node. The string "5" hashes its text instead and is a separate key, even where DsCompare
// would call the two equal. A change here must keep equal numbers of different kinds on equal
// hashes.
uint32_t DsMap_HashKey(const RValue* key) {
  switch (RValue_Kind(key)) {
    case VALUE_REAL:
      return HashDouble(key->val);
    case VALUE_STRING: {
      const char* text = RValue_GetText(key);
      return text == nullptr ? 0xFFFFFFFFu : HashBytes(text, std::strlen(text));
    }
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_VEC3:
    case VALUE_OBJECT:
    case VALUE_VEC4:
    case VALUE_VEC44:
    case VALUE_ACCESSOR:
      // The raw 64 bits are hashed, so changing what a reference points to does not change the
      // key's hash.
      return HashBytes(&key->v64, sizeof key->v64);
    case VALUE_UNDEFINED:
    case VALUE_UNSET:
      return 0;
    case VALUE_INT32:
    case VALUE_ITERATOR:
      return HashDouble(static_cast<double>(key->v32));
    case VALUE_INT64:
      // Large integers may round to the same double, such as 2^53 and 2^53 + 1. They then share a
      // hash, and DsCompare decides whether they are the same key.
      return HashDouble(static_cast<double>(key->v64));
    case VALUE_BOOL:
      return HashDouble(key->val);
    default:
      return HashDouble(0.0);
  }
}

// Serials start at 1, which leaves 0 free for DsMap_SerialAt to report that there is no map.
CDS_Map::CDS_Map() : table(NewTable(kDefaultBuckets)), serial(g_NextSerial++) {}

CDS_Map::CDS_Map(int32_t bucketCount)
    : table(NewTable(bucketCount >= 1 ? bucketCount : kDefaultBuckets)), serial(g_NextSerial++) {}

// DsMap_DestroyIndex has already run Destroy by the time it deletes the map, and the null table
// shows that here.
CDS_Map::~CDS_Map() {
  if (table != nullptr) Destroy();
}

namespace {

// A key copied from the one looking shares its string record: equal without reading the text.
inline bool SameKeyQuick(const RValue* stored, const RValue* key) {
  if (RValue_Kind(stored) == VALUE_STRING && RValue_Kind(key) == VALUE_STRING && stored->pString == key->pString &&
      stored->pString != nullptr) {
    return true;
  }
  return DsCompare(stored, key) == 0;
}

}  // namespace

// Equal hashes probe in insertion order (backward-shift deletion keeps it), so the index finds the
// same node as a walk of the bucket would: the first one linked.
DsHashNode* CDS_Map::FindNode(const RValue* key, uint32_t hash) const {
  if (table->index == nullptr) return nullptr;
  const uint32_t mask = static_cast<uint32_t>(table->indexMask);
  // The probe ends because the index is at most half full, so an empty slot always follows.
  for (uint32_t i = hash & mask;; i = (i + 1) & mask) {
    const DsIndexSlot& slot = table->index[i];
    if (slot.node == nullptr) return nullptr;
    // The hash is tested first. This saves comparisons and also keeps keys apart that compare
    // equal across kinds, such as 1 and "1".
    if (slot.hash == hash && SameKeyQuick(&slot.node->entry.key, key)) return slot.node;
  }
}

namespace {

// The caller guarantees a free slot. Taking the first one after the home slot puts a node behind
// those already placed with the same hash.
void IndexPlace(DsIndexSlot* index, uint32_t mask, DsHashNode* node, uint32_t hash) {
  uint32_t i = hash & mask;
  while (index[i].node != nullptr) i = (i + 1) & mask;
  index[i].node = node;
  index[i].hash = hash;
}

}  // namespace

void CDS_Map::IndexAdd(DsHashNode* node) {
  // count does not include the new node yet, hence the + 1. With 16 slots the eighth entry still
  // fits (2 * 8 = 16), while the ninth (18 > 16) doubles the index to 32.
  if (table->index == nullptr || 2 * (table->count + 1) > table->indexMask + 1) IndexGrow();
  IndexPlace(table->index, static_cast<uint32_t>(table->indexMask), node, node->hash);
}

void CDS_Map::IndexGrow() {
  DsIndexSlot* old = table->index;
  const uint32_t oldSlots = old == nullptr ? 0 : static_cast<uint32_t>(table->indexMask) + 1;
  const uint32_t slots = old == nullptr ? 16 : 2 * oldSlots;
  table->index = static_cast<DsIndexSlot*>(MemAllocClear(sizeof(DsIndexSlot) * slots));
  table->indexMask = static_cast<int32_t>(slots - 1);
  if (old == nullptr) return;
  // Moved over from the old slots, never the nodes. The walk starts after an empty slot (the
  // index is at most half full) and goes once round, so no cluster is cut: equal hashes arrive
  // in their probe order, which is insertion order, and keep it.
  const uint32_t oldMask = oldSlots - 1;
  uint32_t start = 0;
  while (old[start].node != nullptr) ++start;
  for (uint32_t k = 1; k <= oldSlots; ++k) {
    const DsIndexSlot& slot = old[(start + k) & oldMask];
    if (slot.node != nullptr) IndexPlace(table->index, slots - 1, slot.node, slot.hash);
  }
  MemFree(old);
}

// The node must be in the index, or the search for its slot would not end.
void CDS_Map::IndexRemove(DsHashNode* node) {
  DsIndexSlot* index = table->index;
  const uint32_t mask = static_cast<uint32_t>(table->indexMask);
  uint32_t hole = node->hash & mask;
  while (index[hole].node != node) hole = (hole + 1) & mask;
  // Backward-shift deletion: pull later members of the cluster into the hole when their home slot
  // does not lie cyclically between the hole and their own slot.
  for (uint32_t i = (hole + 1) & mask; index[i].node != nullptr; i = (i + 1) & mask) {
    const uint32_t home = index[i].hash & mask;
    // The second form handles a cluster that wraps past the end. With 16 slots, hole 14 and i 1,
    // an entry with home 15 stays, since its probe starts after the hole; one with home 14 must
    // move, or the empty slot would cut it off from lookups.
    const bool stays = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
    if (stays) continue;
    index[hole] = index[i];
    hole = i;
  }
  // Clearing node is enough to free the slot; lookups test it before they look at the hash.
  index[hole].node = nullptr;
}

DsMapEntry* CDS_Map::Find(const RValue* key) const {
  DsHashNode* node = FindNode(key, DsMap_HashKey(key));
  return node != nullptr ? &node->entry : nullptr;
}

// Does no duplicate check: Insert, Set and Replace have searched first, and CopyFrom repeats the
// source's entries as they are. The node's memory is not cleared, so each field has to be filled
// in here.
void CDS_Map::LinkNew(const RValue* key, const RValue* value, uint32_t hash) {
  auto* node = static_cast<DsHashNode*>(MemAlloc(sizeof(DsHashNode)));
  node->hash = hash;
  RValue_CopyConstruct(&node->entry.key, key);
  RValue_CopyConstruct(&node->entry.value, value);
  // Must come before ++count, since IndexAdd works out the load from the old count.
  IndexAdd(node);
  DsHashBucket& bucket = table->buckets[hash & static_cast<uint32_t>(table->mask)];
  node->next = nullptr;
  node->previous = bucket.last;
  if (bucket.last != nullptr) {
    bucket.last->next = node;
  } else {
    bucket.first = node;
  }
  bucket.last = node;
  ++table->count;
}

// An existing key keeps its value, and the caller gets that entry back with *inserted false.
DsMapEntry* CDS_Map::Insert(const RValue* key, const RValue* value, bool* inserted) {
  const uint32_t hash = DsMap_HashKey(key);
  if (DsHashNode* node = FindNode(key, hash)) {
    if (inserted != nullptr) *inserted = false;
    return &node->entry;
  }
  LinkNew(key, value, hash);
  if (inserted != nullptr) *inserted = true;
  // LinkNew appends to the chain, so the new node is the last one in its bucket.
  return &table->buckets[hash & static_cast<uint32_t>(table->mask)].last->entry;
}

void CDS_Map::Set(const RValue* key, const RValue* value, RValue* oldValue) {
  const uint32_t hash = DsMap_HashKey(key);
  DsHashNode* node = FindNode(key, hash);
  if (node == nullptr) {
    // A new key has no earlier value, so oldValue receives the value being stored.
    if (oldValue != nullptr) RValue_Assign(oldValue, value);
    LinkNew(key, value, hash);
    return;
  }
  if (oldValue != nullptr) RValue_Assign(oldValue, &node->entry.value);
  // The stored key is replaced as well, so its kind may change, for example from int32 5 to real
  // 5.0. The node was matched on an equal hash, so its bucket and index slot remain right.
  // Replace, in contrast, leaves the stored key alone.
  RValue_Assign(&node->entry.key, key);
  RValue_Assign(&node->entry.value, value);
}

bool CDS_Map::Replace(const RValue* key, const RValue* value) {
  const uint32_t hash = DsMap_HashKey(key);
  DsHashNode* node = FindNode(key, hash);
  if (node == nullptr) {
    LinkNew(key, value, hash);
    return false;
  }
  RValue_Assign(&node->entry.value, value);
  return true;
}

// Detaches the node from index and chain but frees nothing; the caller still owns it and its
// values.
void CDS_Map::Unlink(DsHashNode* node) {
  IndexRemove(node);
  DsHashBucket& bucket = table->buckets[node->hash & static_cast<uint32_t>(table->mask)];
  if (node->previous != nullptr) {
    node->previous->next = node->next;
  } else {
    bucket.first = node->next;
  }
  if (node->next != nullptr) {
    node->next->previous = node->previous;
  } else {
    bucket.last = node->previous;
  }
  --table->count;
}

// Frees the entry without a cascade. The key is not read after the lookup, so it may be the
// entry's own key object.
void CDS_Map::Delete(const RValue* key) {
  DsHashNode* node = FindNode(key, DsMap_HashKey(key));
  if (node == nullptr) return;
  Unlink(node);
  RValue_Free(&node->entry.key);
  RValue_Free(&node->entry.value);
  MemFree(node);
}

DsMapEntry* CDS_Map::First() const {
  for (int32_t b = 0; b <= table->mask; ++b) {
    if (table->buckets[b].first != nullptr) return &table->buckets[b].first->entry;
  }
  return nullptr;
}

DsMapEntry* CDS_Map::Last() const {
  for (int32_t b = table->mask; b >= 0; --b) {
    if (table->buckets[b].last != nullptr) return &table->buckets[b].last->entry;
  }
  return nullptr;
}

namespace {

// Keys compare without their nested-container marks.
RValue Unmarked(const RValue* key) {
  RValue plain;
  std::memcpy(static_cast<void*>(&plain), key, sizeof plain);
  plain.kind &= ~DS_MARK_BITS;
  return plain;
}

bool SameKey(const DsHashNode* node, const RValue* plainKey) {
  const RValue stored = Unmarked(&node->entry.key);
  return DsCompare(&stored, plainKey) == 0;
}

}  // namespace

// A walk steps from the entry of the given key, so that entry must be the one holding the key: an
// earlier entry that merely compares equal (1 and "1", or two numbers within the tolerance) would
// send the walk back and it would never end. The index finds it by hash in expected constant time;
// the map's own key object (a C++ walk passes &entry.key) names its node even among repeated keys.
// Only a key stored under no equal hash (deleted, or an equal key of another kind) is looked for
// across the whole map, first equal entry in map order.
DsHashNode* CDS_Map::NodeOfKey(const RValue* key) const {
  const RValue plain = Unmarked(key);
  const uint32_t hash = DsMap_HashKey(&plain);
  if (table->index != nullptr) {
    DsHashNode* match = nullptr;
    const uint32_t mask = static_cast<uint32_t>(table->indexMask);
    for (uint32_t i = hash & mask; table->index[i].node != nullptr; i = (i + 1) & mask) {
      if (table->index[i].hash != hash) continue;
      DsHashNode* node = table->index[i].node;
      // Identity decides before equality, so the probe goes on past an equal key in case the
      // caller's own key object sits further along; match keeps the first equal one as the answer
      // otherwise.
      if (&node->entry.key == key) return node;
      if (match == nullptr && SameKey(node, &plain)) match = node;
    }
    if (match != nullptr) return match;
  }
  for (int32_t b = 0; b <= table->mask; ++b) {
    for (DsHashNode* node = table->buckets[b].first; node != nullptr; node = node->next) {
      if (SameKey(node, &plain)) return node;
    }
  }
  return nullptr;
}

// Gives null both after the last entry and when the key is no longer in the map, so deleting the
// current entry before stepping can end a walk early.
DsMapEntry* CDS_Map::NextAfter(const RValue* key) const {
  DsHashNode* node = NodeOfKey(key);
  if (node == nullptr) return nullptr;
  if (node->next != nullptr) return &node->next->entry;
  // The rest of the chain is used up, so the search goes on in later buckets. With mask 255 and
  // hash 0x1FE the node is in bucket 254, and just bucket 255 is left to look at.
  for (int32_t b = static_cast<int32_t>(node->hash & static_cast<uint32_t>(table->mask)) + 1; b <= table->mask;
       ++b) {
    if (table->buckets[b].first != nullptr) return &table->buckets[b].first->entry;
  }
  return nullptr;
}

DsMapEntry* CDS_Map::PreviousBefore(const RValue* key) const {
  DsHashNode* node = NodeOfKey(key);
  if (node == nullptr) return nullptr;
  if (node->previous != nullptr) return &node->previous->entry;
  for (int32_t b = static_cast<int32_t>(node->hash & static_cast<uint32_t>(table->mask)) - 1; b >= 0; --b) {
    if (table->buckets[b].last != nullptr) return &table->buckets[b].last->entry;
  }
  return nullptr;
}

void CDS_Map::FreeEntries(bool cascade) {
  for (int32_t b = 0; b <= table->mask; ++b) {
    DsHashNode* node = table->buckets[b].first;
    while (node != nullptr) {
      // Read before MemFree, as the node's memory is gone afterwards.
      DsHashNode* next = node->next;
      if (cascade) {
        DS_CascadeRelease(&node->entry.value);
      } else {
        RValue_Free(&node->entry.value);
      }
      RValue_Free(&node->entry.key);
      MemFree(node);
      node = next;
    }
    table->buckets[b].first = nullptr;
    table->buckets[b].last = nullptr;
  }
  table->count = 0;
  // The index goes with the nodes it points to, and the next insertion starts a new one with 16
  // slots. The bucket array stays for reuse.
  MemFree(table->index);
  table->index = nullptr;
  table->indexMask = -1;
}

void CDS_Map::CopyFrom(const CDS_Map* source) {
  if (source == this) return;
  // The old entries go without a cascade, unlike in Clear.
  FreeEntries(false);
  if (source == nullptr) return;
  for (int32_t b = 0; b <= source->table->mask; ++b) {
    for (DsHashNode* node = source->table->buckets[b].first; node != nullptr; node = node->next) {
      // The stored hash is reused, as it does not depend on the table size. With equal bucket
      // counts the copy has the source's order; with different counts the entries spread
      // differently and the order may change.
      LinkNew(&node->entry.key, &node->entry.value, node->hash);
    }
  }
}

void CDS_Map::Clear() {
  // A map that contains itself comes back here during its own cascade and must not free the same
  // nodes again.
  if (clearing) return;
  DsLockGuard lock;
  clearing = true;
  FreeEntries(true);
  clearing = false;
}

void CDS_Map::Destroy() {
  if (table == nullptr) return;
  Clear();
  MemFree(table->index);
  MemFree(table->buckets);
  MemFree(table);
  // Marks the map as destroyed, so a second Destroy or the destructor does nothing. Other methods
  // read table unchecked and must not be called from here on.
  table = nullptr;
}

// A non-null valueText takes precedence over number. Insert stores its own copies, so both
// temporaries are freed here; false means that the key existed and kept its value.
bool CDS_Map::AddStringKey(const char* key, double number, const char* valueText) {
  RValue k, v;
  MakeString(&k, key);
  if (valueText != nullptr) {
    MakeString(&v, valueText);
  } else {
    MakeReal(&v, number);
  }
  bool inserted = false;
  Insert(&k, &v, &inserted);
  RValue_Free(&k);
  RValue_Free(&v);
  return inserted;
}

void CDS_Map::VisitValues(void (*visit)(RValue* value, void* context), void* context) {
  for (int32_t b = 0; b <= table->mask; ++b) {
    for (DsHashNode* node = table->buckets[b].first; node != nullptr; node = node->next) {
      // Keys are visited too, since they can hold references just as values do. The callback must
      // not remove the node, whose next pointer is read afterwards.
      visit(&node->entry.key, context);
      visit(&node->entry.value, context);
    }
  }
}

// ---- entry points -------------------------------------------------------------------------

int32_t DsMap_Create() {
  // Held from choosing the index to filling the slot, so that two threads cannot pick the same
  // free index.
  DsLockGuard lock;
  const int32_t index = DsMap_AllocIndex();
  DS_SetSlot(DS_KIND_MAP, index, new CDS_Map);
  return index;
}

// A request for 100 gives 128 buckets, 70000 stops at 65536, and 0 gives 256.
int32_t DsMap_CreateSized(int32_t bucketCount) {
  // A count below 1 takes the default; others round up to a power of two so the mask works.
  int32_t buckets = bucketCount < 1 ? kDefaultBuckets : 1;
  while (buckets < bucketCount && buckets < kMaxBuckets) buckets *= 2;
  DsLockGuard lock;
  const int32_t index = DsMap_AllocIndex();
  DS_SetSlot(DS_KIND_MAP, index, new CDS_Map(buckets));
  return index;
}

int32_t DsMap_CreateFromPairs(int32_t n, const DsMapPair* pairs) {
  auto* map = new CDS_Map;
  for (int32_t i = 0; i < n; ++i) map->AddStringKey(pairs[i].key, pairs[i].number, pairs[i].text);
  // The map is filled before the lock is taken, as no other thread can reach it until it has a
  // slot. Among pairs with the same key the first one wins.
  DsLockGuard lock;
  const int32_t index = DsMap_AllocIndex();
  DS_SetSlot(DS_KIND_MAP, index, map);
  return index;
}

CDS_Map* DsMap_Get(int32_t index) {
  // Covers the lookup alone; a caller that needs the map to outlast other threads' work must hold
  // the lock itself.
  DsLockGuard lock;
  return DsMap_Lookup(index);
}

bool DsMap_AddRealByIndex(int32_t index, const char* key, double number) {
  if (key == nullptr) return false;
  DsLockGuard lock;
  CDS_Map* map = DsMap_Lookup(index);
  if (map == nullptr) return false;
  // The result is ignored, so true means that the map was found, even if the key existed and kept
  // its old value. DsMap_AddByIndex returns false in that case.
  map->AddStringKey(key, number, nullptr);
  return true;
}

bool DsMap_AddByIndex(int32_t index, const RValue* key, const RValue* value) {
  DsLockGuard lock;
  CDS_Map* map = DsMap_Lookup(index);
  if (map == nullptr) {
    VM_Error("Data structure with index %d, does not exist", index);
    return false;
  }
  bool inserted = false;
  map->Insert(key, value, &inserted);
  return inserted;
}

bool DsMap_DestroyIndex(int32_t index) {
  DsLockGuard lock;
  int32_t count = 0;
  DS_GetTable(DS_KIND_MAP, &count);
  if (index < 0 || index >= count) return false;
  CDS_Map* map = DsMap_Lookup(index);
  // An empty slot counts as done. A map in the middle of clearing is left to the call that is
  // clearing it.
  if (map == nullptr || map->clearing) return true;
  // Emptied first, so that a cascade leading back to this index finds no map and cannot destroy it
  // again.
  DS_SetSlot(DS_KIND_MAP, index, nullptr);
  map->Destroy();
  delete map;
  return true;
}

uint64_t DsMap_SerialAt(int32_t index) {
  DsLockGuard lock;
  const CDS_Map* map = DsMap_Lookup(index);
  return map != nullptr ? map->serial : 0;
}

bool DsMap_DestroyIfSerial(int32_t index, uint64_t serial) {
  DsLockGuard lock;
  const CDS_Map* map = DsMap_Lookup(index);
  // An index can be reused once its map is gone; the serial tells whether the slot still holds the
  // map the caller meant.
  if (map == nullptr || map->serial != serial) return false;
  // Called with the lock held so that the slot cannot change after the serial check.
  // DsMap_DestroyIndex takes the lock again, so it has to be re-entrant.
  return DsMap_DestroyIndex(index);
}
