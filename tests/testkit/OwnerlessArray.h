#pragma once
// An array no value owns: its maker let go of it while the holder still holds it. The next place
// that copies or reads it takes itself for the array's owner.
#include "runner/Code/RValue.h"

namespace testkit {

inline void MakeOwnerlessArray(RValue* holder) {
  RValue made;
  RValue_InitUnset(&made);
  RValue_SetReal(RValue_ArrayElementForWrite(&made, 0), 1);
  RValue_Assign(holder, &made);
  RValue_Free(&made);
}

}  // namespace testkit
