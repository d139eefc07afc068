#pragma once
// Stand-in for the runtime's environment lookup. Linux keeps the environment as bytes,
// which the runner treats as UTF-8.

namespace host {

// The variable's value, or null when it is not set. Valid until the environment changes.
const char* GetEnvironmentVariable(const char* name);

}  // namespace host
