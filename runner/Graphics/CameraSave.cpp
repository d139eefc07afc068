// The cameras block of saved games. Camera records are not saved yet: the block is written as an
// empty table, and a saved table's records are read past and checked, not restored.
#include "runner/Graphics/Camera.h"

#include "runner/Code/ValueBytes.h"

void CameraManager_Write(IValueStream* stream) { stream->WriteS32(0); }

bool CameraManager_Read(IValueStream* stream) {
  constexpr size_t kRecordWords = 1 + 6 * 16 + 9 + 6;
  int32_t slots = 0;
  if (!stream->ReadS32(&slots) || slots < 0 || static_cast<size_t>(slots) > stream->Remaining() / 4) return false;
  for (int32_t i = 0; i < slots; ++i) {
    int32_t present = 0;
    if (!stream->ReadS32(&present)) return false;
    if (present == 0) continue;
    for (size_t w = 0; w < kRecordWords; ++w) {
      int32_t word = 0;
      if (!stream->ReadS32(&word)) return false;
    }
  }
  return true;
}
