/*
 * Maps integer ids to instance pointers through an array of buckets, each a doubly linked chain.
 * Lookup, insertion and removal pick the bucket from the key's low bits, and nodes and buckets
 * come from the memory manager. Values are destroyed or freed only by Clear with a nonzero mode or
 * by InstanceIdMap_DeleteAll; the other paths drop just the pointer.
 */
#include "runner/Platform/IdHashMap.h"

#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/TBObjectBase.h"

IdHashMap InstanceIdMap;

namespace {

IdHashNode* FindNode(const IdHashMap& map, int32_t key) {
  if (map.buckets == nullptr) return nullptr;
  // The unsigned mask keeps negative keys in range: with 512 buckets (mask 511), key 1000 lands in
  // bucket 488 and key -1 in bucket 511.
  const IdHashBucket& bucket = map.buckets[static_cast<uint32_t>(key) & static_cast<uint32_t>(map.mask)];
  for (IdHashNode* node = bucket.head; node != nullptr; node = node->next) {
    if (node->key == key) return node;
  }
  return nullptr;
}

// Leaves freeing the node and lowering the map's count to the caller.
void Unlink(IdHashBucket& bucket, IdHashNode* node) {
  if (node->previous != nullptr) {
    node->previous->next = node->next;
  } else {
    bucket.head = node->next;
  }
  if (node->next != nullptr) {
    node->next->previous = node->previous;
  } else {
    bucket.tail = node->previous;
  }
}

// Needs allocated buckets: unlike FindNode, it has no null check.
IdHashBucket& BucketOf(IdHashMap& map, int32_t key) {
  return map.buckets[static_cast<uint32_t>(key) & static_cast<uint32_t>(map.mask)];
}

}  // namespace

void IdHashMap::Init(int32_t bucketCount) {
  Destroy();
  // The memory must come back zeroed, since null heads and tails are what mark a bucket empty.
  buckets = static_cast<IdHashBucket*>(
      MemoryManager_Alloc(static_cast<size_t>(bucketCount) * sizeof(IdHashBucket), __FILE__, __LINE__, true));
  mask = bucketCount - 1;
  count = 0;
}

void IdHashMap::Insert(int32_t key, CInstanceBase* value) {
  if (buckets == nullptr) Init(kInstanceIdMapBuckets);
  if (IdHashNode* existing = FindNode(*this, key)) {
    existing->value = value;
    return;
  }
  auto* node = static_cast<IdHashNode*>(MemoryManager_Alloc(sizeof(IdHashNode), __FILE__, __LINE__, true));
  node->key = key;
  node->value = value;
  IdHashBucket& bucket = BucketOf(*this, key);
  node->previous = bucket.tail;
  node->next = nullptr;
  if (bucket.tail != nullptr) {
    bucket.tail->next = node;
  } else {
    bucket.head = node;
  }
  bucket.tail = node;
  ++count;
}

CInstanceBase* IdHashMap::Find(int32_t key) const {
  const IdHashNode* node = FindNode(*this, key);
  return node != nullptr ? node->value : nullptr;
}

bool IdHashMap::Remove(int32_t key) {
  IdHashNode* node = FindNode(*this, key);
  if (node == nullptr) return false;
  Unlink(BucketOf(*this, key), node);
  MemoryManager_Free(node);
  --count;
  return true;
}

void IdHashMap::Clear(int mode) {
  if (buckets == nullptr) return;
  for (int32_t b = mask; b >= 0; --b) {
    IdHashNode* node = buckets[b].head;
    // Emptied before any value goes, so a destructor looking up an id from this chain finds
    // nothing instead of a node about to be freed.
    buckets[b].head = nullptr;
    buckets[b].tail = nullptr;
    while (node != nullptr) {
      IdHashNode* next = node->next;
      if (CInstanceBase* value = node->value) {
        if (mode == ID_HASH_CLEAR_DELETE) {
          delete value;
        } else if (mode == ID_HASH_CLEAR_FREE) {
          MemoryManager_Free(value);
        } else if (mode == ID_HASH_CLEAR_DESTRUCT_FREE) {
          value->~CInstanceBase();
          MemoryManager_Free(value);
        }
      }
      MemoryManager_Free(node);
      --count;
      node = next;
    }
  }
}

void IdHashMap::Destroy() {
  if (buckets == nullptr) return;
  // Mode 0 matches none of Clear's value cases, so only nodes are freed.
  Clear(0);
  MemoryManager_Free(buckets);
  buckets = nullptr;
  mask = 0;
  count = 0;
}

void InstanceIdMap_DeleteAll() {
  IdHashMap& map = InstanceIdMap;
  if (map.buckets == nullptr) return;
  for (int32_t b = 0; b <= map.mask; ++b) {
    // The chain is read again after every deletion: a destructor may change the map.
    while (IdHashNode* node = map.buckets[b].head) {
      // With the node already out, a destructor that removes its own id gets false and the node is
      // not freed twice.
      Unlink(map.buckets[b], node);
      CInstanceBase* instance = node->value;
      MemoryManager_Free(node);
      --map.count;
      delete instance;
    }
  }
  // Catches instances that destructors inserted into buckets the loop had already passed.
  map.Clear(ID_HASH_CLEAR_DELETE);
}
