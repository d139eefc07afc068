#pragma once
// The iteration of a compiled with-block: which instances the block visits and how self and other
// change while it runs.
#include <cstdint>

struct CInstance;

struct WithIterator {
  CInstance* savedSelf;
  CInstance* savedOther;
  CInstance** instances;  // tracked list, or null
  CInstance** cursor;
};

// Sets self and other for the first pass and returns the instance count (-1: nothing to iterate).
int32_t WithIterator_New(WithIterator* iterator, CInstance** self, CInstance** other, int32_t target);
// Moves self to the next instance; false when the block is done.
bool WithIterator_Next(WithIterator* iterator, CInstance** self);
// Frees the list and restores self and other.
void WithIterator_Delete(WithIterator* iterator, CInstance** self, CInstance** other);

// The instances the iteration reads, owned by the instance and room modules.
using WithVisitor = void (*)(CInstance* instance, void* context);
struct WithInstanceSource {
  uint32_t (*flags)(CInstance* instance) = nullptr;  // the instance flags word
  int32_t (*objectIndex)(CInstance* instance) = nullptr;
  CInstance* (*findById)(int32_t id) = nullptr;
  // The current room's active list, in list order.
  void (*visitRoomActive)(WithVisitor visit, void* context) = nullptr;
  // An object's instance list, then the re-registration and activation-change lists.
  void (*visitObjectInstances)(int32_t object, WithVisitor visit, void* context) = nullptr;
  void (*visitReRegistrations)(WithVisitor visit, void* context) = nullptr;
  void (*visitActivationChanges)(WithVisitor visit, void* context) = nullptr;
};
WithInstanceSource& WithIterator_Source();
