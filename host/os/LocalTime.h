#pragma once
// The calendar in the user's time zone.
#include <ctime>

namespace host {

// Splits t into the local calendar fields; false when the time cannot be represented.
// Safe to call from any thread.
bool LocalTime(std::time_t t, std::tm* out);

}  // namespace host
