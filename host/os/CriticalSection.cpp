#include "host/os/CriticalSection.h"

#include <pthread.h>

#include <cstdlib>

namespace host {

struct CriticalSection {
  pthread_mutex_t mutex;
};

CriticalSection* CriticalSection_Create(uint32_t /*spinCount*/) {
  // Plain malloc: the memory manager's own lock is made from this, before any pool exists.
  auto* cs = static_cast<CriticalSection*>(std::malloc(sizeof(CriticalSection)));
  if (cs == nullptr) return nullptr;
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&cs->mutex, &attr);
  pthread_mutexattr_destroy(&attr);
  return cs;
}

void CriticalSection_Enter(CriticalSection* cs) { pthread_mutex_lock(&cs->mutex); }

bool CriticalSection_TryEnter(CriticalSection* cs) { return pthread_mutex_trylock(&cs->mutex) == 0; }

void CriticalSection_Leave(CriticalSection* cs) { pthread_mutex_unlock(&cs->mutex); }

void CriticalSection_Delete(CriticalSection* cs) {
  if (cs == nullptr) return;
  pthread_mutex_destroy(&cs->mutex);
  std::free(cs);
}

}  // namespace host
