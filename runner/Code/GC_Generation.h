#pragma once
// The collector's records: the remembered sets (ObjectSet), the per-generation record with its
// root list and statistics, and the read-only views tests and the debugger use.
#include <cstdint>

struct TBObjectBase;
struct RValue;

// Open-addressed pointer set, Robin Hood insertion, capacity a power of two grown past 0.6 load.
struct ObjectSet {
  struct Entry {
    TBObjectBase* object;
    TBObjectBase* key;
    int32_t hash;  // 0: empty
  };
  int32_t capacity = 0;
  int32_t count = 0;
  int32_t mask = 0;
  int32_t growThreshold = 0;
  Entry* entries = nullptr;

  void Create(int32_t startCapacity);
  void Destroy();
  // Empties the set, keeping its capacity.
  void Clear();
  // False when the object was already present.
  bool Insert(TBObjectBase* object);
  bool Contains(const TBObjectBase* object) const;
  bool Remove(const TBObjectBase* object);
  static int32_t HashOf(const TBObjectBase* object);
};

struct PtrList {
  TBObjectBase** items = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  void Append(TBObjectBase* object);
  void Free();
};
inline void PtrList_Clear(PtrList* list) { list->count = 0; }

constexpr int32_t kGCGenerationCount = 4;
constexpr int32_t kGCRememberedStartCapacity = 16;

struct GCGeneration {
  ObjectSet* remembered = nullptr;
  PtrList roots;
  int32_t generation = 0;
  int32_t lowestIndex = 0x7FFFFFFF;
  int32_t highestIndex = -1;
  int32_t lastFrame = -1;
  int32_t baselineLive = 0;
  int32_t live = 0;
  int32_t freed = 0;
  float baselineRatio = 4096.0f;
  int32_t baselineAge = 0;
  int32_t maximumAge = 0;
  int32_t baselineGeneration = 0;
  int64_t duration = 0;

  static void Reset(GCGeneration* record);
  static void NoteIndex(GCGeneration* record, int32_t index);
};

// The record of generation g (0..3).
GCGeneration* GC_Generation(int32_t generation);
void GC_ObjectSetAdd(GCGeneration* record, TBObjectBase* object);
void GC_ObjectSetRemove(GCGeneration* record, TBObjectBase* object);
void GC_GenerationListAdd(GCGeneration* record, TBObjectBase* object, bool force);
// The object held by a value of kind object or accessor, appended to a root list.
void GC_CollectValueObject(RValue* value, PtrList* list);
// Marks the object held by a value of kind object or accessor.
void GC_MarkValue(RValue* value, uint32_t* bitmap, int32_t bitCount);
// Objects marked by the current collection.
int32_t GC_MarkedCount();
