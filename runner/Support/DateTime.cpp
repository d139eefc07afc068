/*
 * Converts between date values, whole seconds since 1970 and calendar fields, with the host
 * calendar doing the time-zone work. Date_Split and Date_Join take the zone from their caller; of
 * the conversions only Date_CurrentTime reads the process-wide setting. The leap-year,
 * month-length and validity functions are plain Gregorian arithmetic.
 */
#include "runner/Support/DateTime.h"

#include <cmath>

#include "host/os/Calendar.h"
#include "runner/Code/RealTruncate.h"

namespace {

bool g_DateLocal = true;

// The range of the runtime library the date value was made for; the system's own reaches
// further, and values beyond these limits are refused the same way on every platform.
constexpr int64_t kEarliestLocal = 0;           // 1 January 1970 00:00:00 UTC
constexpr int64_t kEarliestUtc = -43200;        // 31 December 1969 12:00:00 UTC
constexpr int64_t kLatest = 32536771199;        // 18 January 3001 23:59:59 UTC

bool InRange(int64_t seconds, bool utc) {
  return seconds >= (utc ? kEarliestUtc : kEarliestLocal) && seconds <= kLatest;
}

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

}  // namespace

bool Date_IsLocal() { return g_DateLocal; }
void Date_SetLocal(bool local) { g_DateLocal = local; }

double Date_FromSeconds(int64_t seconds) {
  return (static_cast<double>(seconds) + 0.5) / kSecondsPerDay + kDateUnixEpochDays;
}

bool Date_Split(double value, bool utc, std::tm* out) {
  const double seconds = (value - kDateUnixEpochDays) * kSecondsPerDay;
  // Infinity and NaN have to go before the conversion to an integer, which has no value for them.
  if (!std::isfinite(seconds)) return false;
  const int64_t t = Real_Truncate<int64_t>(seconds);
  if (!InRange(t, utc)) return false;
  return host::os::SplitTime(t, utc, out);
}

int64_t Date_Join(std::tm* fields, bool utc) {
  int64_t seconds = -1;
  if (!host::os::JoinTime(fields, utc, &seconds)) return -1;
  // The whole range before 1970 is the library's failure, -1.
  if (seconds < 0 || seconds > kLatest) return -1;
  return seconds;
}

bool Date_CurrentTime(std::tm* out) {
  // The setting says local while SplitTime is told UTC, hence the negation.
  return host::os::SplitTime(static_cast<int64_t>(std::time(nullptr)), !g_DateLocal, out);
}

double Date_Now() { return Date_FromSeconds(static_cast<int64_t>(std::time(nullptr))); }

bool Date_IsLeapYear(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int Date_DaysInMonth(int64_t year, int month) {
  if (month < 1 || month > 12) return 0;
  return month == 2 && Date_IsLeapYear(year) ? 29 : kMonthDays[month - 1];
}

int64_t Date_SecondsIntoYear(int64_t year, int month, int64_t day, int64_t hour, int64_t minute, int64_t second) {
  if (year < 0) return 0;
  int64_t days = 0;
  // Whole months before this one are added: 1 March 2024 gives 31 + 29 = 60 days, so 5184000
  // seconds at midnight. A month above 12 adds one full year and no more.
  for (int m = 1; m < month && m <= 12; ++m) days += Date_DaysInMonth(year, m);
  return (days + day - 1) * 86400 + hour * 3600 + minute * 60 + second;
}

bool Date_IsValidDate(int64_t day, int64_t month, int64_t year) {
  if (year < 0 || month < 1 || month > 12 || day < 1) return false;
  // The month is already 1-12 here, so narrowing it to int loses nothing.
  return day <= Date_DaysInMonth(year, static_cast<int>(month)) && year >= 1970;
}
