#pragma once
// What the object module needs from modules above it. Every entry has a working default (what the
// runner does while no provider is linked), so callers never test for null; providers are wired
// from runner/Runner/Subsystems.cpp.
#include <cstdint>

struct ObjectSeams {
  // Variable slots of a new instance (the code chunks' instance count); 0: members only.
  int32_t (*instanceVariableCount)() = [] { return int32_t{0}; };
};
ObjectSeams& Object_Seams();
void Object_ResetSeams();
