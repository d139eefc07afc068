#include "host/os/ThreadLocal.h"

#include <pthread.h>

#include "host/os/LastError.h"

namespace host {

TlsIndex TlsAlloc() {
  pthread_key_t key;
  const int error = pthread_key_create(&key, nullptr);
  if (error != 0) {
    SetLastError(static_cast<uint32_t>(error));
    return kTlsOutOfIndexes;
  }
  return static_cast<TlsIndex>(key);
}

bool TlsSetValue(TlsIndex index, void* value) {
  if (index == kTlsOutOfIndexes) return false;
  return pthread_setspecific(static_cast<pthread_key_t>(index), value) == 0;
}

void* TlsGetValue(TlsIndex index) {
  if (index == kTlsOutOfIndexes) return nullptr;
  return pthread_getspecific(static_cast<pthread_key_t>(index));
}

bool TlsFree(TlsIndex index) {
  if (index == kTlsOutOfIndexes) return false;
  return pthread_key_delete(static_cast<pthread_key_t>(index)) == 0;
}

}  // namespace host
