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

// The instances the iteration reads belong to the instance and room modules: it reaches them
// through Code_Seams() (runner/Code/CodeSeams.h), which hands each one to a visitor.
using WithVisitor = void (*)(CInstance* instance, void* context);
