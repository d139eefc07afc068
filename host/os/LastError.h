#pragma once
// Stand-in for the platform's per-thread last-error code.
#include <cstdint>

namespace host {

uint32_t GetLastError();
void SetLastError(uint32_t code);

}  // namespace host
