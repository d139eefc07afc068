#pragma once
// Stand-in for the platform's thread-local slots: one pointer-sized value per thread and slot.
#include <cstdint>

namespace host {

using TlsIndex = uint32_t;
constexpr TlsIndex kTlsOutOfIndexes = 0xFFFFFFFFu;

// A new slot, holding null on every thread; kTlsOutOfIndexes (and the last error set) on failure.
TlsIndex TlsAlloc();
bool TlsSetValue(TlsIndex index, void* value);
void* TlsGetValue(TlsIndex index);
bool TlsFree(TlsIndex index);

}  // namespace host
