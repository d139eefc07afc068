#pragma once
// The collision event phase of every step: the instances that meet fire their collision events,
// and solid ones are put back where they were.
#include <cstdint>

struct CInstance;

void HandleCollision();

// (instance, instance) pairs recorded by the tree-based phase.
struct CollisionPairArray {
  struct Pair {
    CInstance* a;
    CInstance* b;
  };
  Pair* items = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  void Append(CInstance* a, CInstance* b);
  void Free();
};
extern CollisionPairArray CollisionPairs;

// Room end: the pair array is released.
void Collision_ResetPhaseState();
