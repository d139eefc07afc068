#pragma once
// ds_map: a hash table from values to values with a fixed bucket count; entries of one bucket keep
// their insertion order.
#include <cstdint>

#include "runner/Code/RValue.h"

struct DsMapEntry {
  RValue key;
  RValue value;
};

struct DsHashNode {
  DsHashNode* previous;
  DsHashNode* next;
  uint32_t hash;
  DsMapEntry entry;
};

struct DsHashBucket {
  DsHashNode* first;
  DsHashNode* last;
};

// A slot of the lookup index: the node and its hash, so probes and growth need not touch nodes.
struct DsIndexSlot {
  DsHashNode* node;  // null: empty
  uint32_t hash;
};

struct DsHashTable {
  DsHashBucket* buckets;
  int32_t mask;
  int32_t count;
  // Lookup index over the same nodes: open addressing by full hash, linear probing, at most half
  // full. The buckets keep the order scripts and files see; the index only makes lookups short.
  DsIndexSlot* index;
  int32_t indexMask;  // slots - 1; -1 while there is no index
};

// Hash of a key: the complement of the CRC-32 of its bytes (number: its double; string: its text;
// references: the payload; undefined: 0; other kinds: the double of their value).
uint32_t DsMap_HashKey(const RValue* key);

struct CDS_Map {
  DsHashTable* table = nullptr;
  bool clearing = false;  // set while Clear runs its cascade
  // Never repeats in the process: tells this map from a later one made in the same slot.
  uint64_t serial;

  CDS_Map();  // 256 buckets
  // `bucketCount` must be a power of two of at least 1.
  explicit CDS_Map(int32_t bucketCount);
  CDS_Map(const CDS_Map&) = delete;
  CDS_Map& operator=(const CDS_Map&) = delete;
  // Frees the table when Destroy has not run.
  ~CDS_Map();

  DsMapEntry* Find(const RValue* key) const;
  // An existing equal key keeps its first value (inserted = false).
  DsMapEntry* Insert(const RValue* key, const RValue* value, bool* inserted);
  // Adds or overwrites (key and value); oldValue receives the previous value, or the new one when added.
  void Set(const RValue* key, const RValue* value, RValue* oldValue);
  // True when an entry's value was replaced, false when the pair was added.
  bool Replace(const RValue* key, const RValue* value);
  void Delete(const RValue* key);
  bool Exists(const RValue* key) const { return Find(key) != nullptr; }
  int32_t Size() const { return table->count; }
  bool Empty() const { return table->count == 0; }
  DsMapEntry* First() const;
  DsMapEntry* Last() const;
  // The entry after / before the one holding `key` in the map's order (bucket by bucket, each in
  // insertion order); null at either end, or when no entry holds a key equal to it.
  DsMapEntry* NextAfter(const RValue* key) const;
  DsMapEntry* PreviousBefore(const RValue* key) const;
  // Empties this map (no cascade) and copies every source entry (marks included); null only empties.
  void CopyFrom(const CDS_Map* source);
  // Destroys nested marked containers and releases every entry (under DsMutex).
  void Clear();
  // Clear, then the table is freed.
  void Destroy();
  bool AddStringKey(const char* key, double number, const char* valueText);

  // Links an entry at the tail of its bucket without looking for an equal key.
  void LinkNew(const RValue* key, const RValue* value, uint32_t hash);

  char* WriteToString() const;
  // Empties the map first in every case.
  bool ReadFromString(const char* text, bool legacy);
  void VisitValues(void (*visit)(RValue* value, void* context), void* context);

 private:
  DsHashNode* FindNode(const RValue* key, uint32_t hash) const;
  void IndexAdd(DsHashNode* node);
  void IndexRemove(DsHashNode* node);
  void IndexGrow();
  void Unlink(DsHashNode* node);
  void FreeEntries(bool cascade);
  DsHashNode* NodeOfKey(const RValue* key) const;
};

// ---- entry points -------------------------------------------------------------------------
int32_t DsMap_Create();
// Sized form; the count is made a power of two between 1 and 65536 (256 for a count below 1).
int32_t DsMap_CreateSized(int32_t bucketCount);

struct DsMapPair {
  const char* key;
  double number;
  const char* text;  // null: the value is the number
};
// A new 256-bucket map filled with the pairs (a repeated key keeps its first value) before its
// index becomes visible.
int32_t DsMap_CreateFromPairs(int32_t n, const DsMapPair* pairs);
// The map in the slot, null when the index is negative or beyond the table.
CDS_Map* DsMap_Get(int32_t index);
bool DsMap_AddRealByIndex(int32_t index, const char* key, double number);
// Fatal "Data structure with index %d, does not exist" for an invalid index.
bool DsMap_AddByIndex(int32_t index, const RValue* key, const RValue* value);
// Destroys the map in a valid slot; false only when the index is outside the table.
bool DsMap_DestroyIndex(int32_t index);
// The serial of the map in the slot, 0 when there is none.
uint64_t DsMap_SerialAt(int32_t index);
// Destroys the map in the slot only while it is still the map of that serial: code handed the
// index may have destroyed it and made another in its place. True when destroyed.
bool DsMap_DestroyIfSerial(int32_t index, uint64_t serial);
