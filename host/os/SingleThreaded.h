#pragma once
// Whether the process still has one thread, as the C library tracks it. Inline because the
// allocator and the string reference counts ask on every call; the flag turns false for good
// when a second thread is started, never back.
#include <sys/single_threaded.h>

namespace host {

inline bool ProcessIsSingleThreaded() { return __libc_single_threaded != 0; }

}  // namespace host
