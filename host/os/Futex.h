#pragma once
// Sleeping on an atomic word until another thread changes it, for locks that spin first and
// only ask the system to wait when the spin did not get them in.
#include <atomic>
#include <cstdint>

namespace host {

// Sleeps while *word still holds `expected`, at most timeoutNanoseconds; returns early on a
// wake, a change of the word or a signal. Waiters of one process only.
void FutexWait(std::atomic<int>* word, int expected, int64_t timeoutNanoseconds);
// Wakes one thread sleeping in FutexWait on word.
void FutexWakeOne(std::atomic<int>* word);

}  // namespace host
