#pragma once
// Bucket-chained integer-keyed map; InstanceIdMap (instance id to instance) is one of them.
#include <cstdint>

struct CInstanceBase;

struct IdHashNode {
  IdHashNode* previous;
  IdHashNode* next;
  int32_t key;
  CInstanceBase* value;
};

struct IdHashBucket {
  IdHashNode* head;
  IdHashNode* tail;
};

// How Clear treats the values.
constexpr int ID_HASH_CLEAR_DELETE = 1;         // the virtual deleting destructor
constexpr int ID_HASH_CLEAR_FREE = 2;           // freed through the memory manager
constexpr int ID_HASH_CLEAR_DESTRUCT_FREE = 3;  // destructor without freeing, then freed

struct IdHashMap {
  IdHashBucket* buckets = nullptr;
  int32_t mask = 0;
  int32_t count = 0;

  // bucketCount is a power of two.
  void Init(int32_t bucketCount);
  // Appends to the key's chain; a key already present gets the new value.
  void Insert(int32_t key, CInstanceBase* value);
  CInstanceBase* Find(int32_t key) const;
  bool Remove(int32_t key);
  void Clear(int mode);
  // Frees the nodes and the buckets, leaving the values alone.
  void Destroy();
};

constexpr int32_t kInstanceIdMapBuckets = 512;
extern IdHashMap InstanceIdMap;
// Deletes every instance of the map (each node unlinked before its instance goes), then clears it.
void InstanceIdMap_DeleteAll();
