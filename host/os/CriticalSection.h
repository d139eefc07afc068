#pragma once
// Stand-in for the platform's critical sections: a recursive lock the owning thread may re-enter.
#include <cstdint>

namespace host {

struct CriticalSection;

// spinCount is accepted for the platform's signature; the POSIX lock adapts its own spinning.
CriticalSection* CriticalSection_Create(uint32_t spinCount);
void CriticalSection_Enter(CriticalSection* cs);
bool CriticalSection_TryEnter(CriticalSection* cs);
void CriticalSection_Leave(CriticalSection* cs);
void CriticalSection_Delete(CriticalSection* cs);

}  // namespace host
