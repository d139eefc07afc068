#pragma once
// Internal copy helpers shared by the value, array and operator code.
#include "runner/Code/RValue.h"

// The copy rules for a destination that holds nothing: kind word, flags (without the owned bit), payload.
void RValue_CopyInto(RValue* dest, const RValue* src);
// Takes the reference a copy of `src` will need (string / array count + 1).
void RValue_TakeRef(const RValue* src);
// Completes a copy whose reference was already taken with RValue_TakeRef; `ownerCandidate` becomes the
// owner of an ownerless array.
void RValue_CopyIntoPreRef(RValue* dest, const RValue* snapshot, const RValue* ownerCandidate);
