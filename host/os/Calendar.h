#pragma once
// Calendar fields of a count of seconds since 1 January 1970 00:00:00 UTC, in the user's time
// zone or in UTC, and back; and calendar text in the user's own locale. The process locale is
// never switched: the text comes from a locale object of its own.
#include <cstdint>
#include <ctime>
#include <string>

namespace host::os {

// False when the system cannot split the time.
bool SplitTime(int64_t seconds, bool utc, std::tm* out);
// Normalises the fields (month 13 is January of the next year) and gives the seconds; false
// when the system cannot represent them. With local time a daylight-saving flag of -1 lets the
// system decide.
bool JoinTime(std::tm* fields, bool utc, int64_t* seconds);
// strftime in the locale the user's environment names ("C" when it names none that exists).
std::string FormatUserTime(const std::tm& fields, const char* format);

}  // namespace host::os
