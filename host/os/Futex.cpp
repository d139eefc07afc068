#include "host/os/Futex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace host {

namespace {

// The futex word is the atomic's own storage (lock-free int, same size and address).
static_assert(std::atomic<int>::is_always_lock_free && sizeof(std::atomic<int>) == sizeof(int));
int* FutexWord(std::atomic<int>* a) { return reinterpret_cast<int*>(a); }

}  // namespace

void FutexWait(std::atomic<int>* word, int expected, int64_t timeoutNanoseconds) {
  const timespec bound{static_cast<time_t>(timeoutNanoseconds / 1000000000),
                       static_cast<long>(timeoutNanoseconds % 1000000000)};
  syscall(SYS_futex, FutexWord(word), FUTEX_WAIT_PRIVATE, expected, &bound, nullptr, 0);
}

void FutexWakeOne(std::atomic<int>* word) {
  syscall(SYS_futex, FutexWord(word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

}  // namespace host
