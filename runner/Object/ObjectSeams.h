#pragma once
// What the object module needs from modules above it. Every entry has a working default (what the
// runner does while no provider is linked), so callers never test for null; providers are wired
// from runner/Runner/Subsystems.cpp.
#include <cstdint>

struct CInstance;

struct ObjectSeams {
  // Variable slots of a new instance (the code chunks' instance count); 0: members only.
  int32_t (*instanceVariableCount)() = [] { return int32_t{0}; };
  // Gives a new instance of the object-reference model the accessor member of built-in variable
  // builtinIndex; by default there are none.
  void (*addAccessorMember)(CInstance* instance, int32_t builtinIndex) = [](CInstance*, int32_t) {};
};
ObjectSeams& Object_Seams();
void Object_ResetSeams();
