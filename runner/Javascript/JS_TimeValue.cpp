// The time-value arithmetic the Date object is built on: days and years since 1970, months and
// days of the month, MakeTime, MakeDay, MakeDate and TimeClip. Times are milliseconds as doubles.
#include <cmath>

#include "runner/Javascript/JS_Standard.h"

namespace {

// Days before each month of a common year.
constexpr double kMonthStartDays[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

bool AllFinite(std::initializer_list<double> values) {
  for (double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// The floor keeps times before 1970 on the right day: -1 ms is day -1, where truncation would give
// day 0.
double Day(double time) { return std::floor(time / kJS_MsPerDay); }

bool IsLeap(double year) { return JS_DaysInYear(year) != 365; }

}  // namespace

// The three floor terms count the leap days between 1970 and the start of y. For 1973: 365 * 3 + 1
// - 0 + 0 = 1096, the extra day coming from 1972.
double JS_DayFromYear(double y) {
  return 365.0 * (y - 1970) + std::floor((y - 1969) / 4) - std::floor((y - 1901) / 100) + std::floor((y - 1601) / 400);
}

double JS_TimeFromYear(double y) { return kJS_MsPerDay * JS_DayFromYear(std::floor(y)); }

double JS_DaysInYear(double y) {
  const bool leap = std::fmod(y, 4) == 0 && (std::fmod(y, 100) != 0 || std::fmod(y, 400) == 0);
  return leap ? 366 : 365;
}

double JS_YearFromTime(double time) {
  if (!std::isfinite(time)) return std::nan("");
  // The mean year length can put the first instant of a year in the year before. Day 365 gives
  // 0.999, so 1970, and the upward walk then moves to 1971.
  double y = std::floor(time / (kJS_MsPerDay * 365.2425)) + 1970;
  // The estimate is off by at most a year or two; past 2^53 years a step changes nothing, so
  // the walk is bounded either way.
  for (int i = 0; i < 8 && JS_TimeFromYear(y) > time; ++i) y -= 1;
  for (int i = 0; i < 8 && JS_TimeFromYear(y + 1) <= time; ++i) y += 1;
  return y;
}

double JS_MonthFromTime(double time) {
  if (!std::isfinite(time)) return std::nan("");
  const double y = JS_YearFromTime(time);
  const double d = Day(time) - JS_DayFromYear(y);
  const double leap = IsLeap(y) ? 1 : 0;
  if (d >= 0 && d < 31) return 0;
  // Here d is the zero-based day of the year. Day 59 is 29 February in a leap year (59 < 60) and 1
  // March otherwise.
  if (d < 59 + leap) return 1;
  static const double kEnds[] = {90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
  for (int m = 0; m < 10; ++m) {
    if (d < kEnds[m] + leap) return m + 2;
  }
  return -1;
}

double JS_DateFromTime(double time) {
  if (!std::isfinite(time)) return std::nan("");
  const double y = JS_YearFromTime(time);
  const double d = Day(time) - JS_DayFromYear(y);
  const double leap = IsLeap(y) ? 1 : 0;
  // From March on each entry is one less than the days before the month, so the result counts from
  // 1: 1 March of a common year is 59 - 58 = 1.
  static const double kOffsets[] = {-1, 30, 58, 89, 119, 150, 180, 211, 242, 272, 303, 333};
  const int m = static_cast<int>(JS_MonthFromTime(time));
  if (m == 0) return d + 1;
  if (m == 1) return d - 30;
  return d - kOffsets[m < 0 || m > 11 ? 11 : m] - leap;
}

double JS_MakeTime(double hour, double minute, double second, double millisecond) {
  if (!AllFinite({hour, minute, second, millisecond})) return std::nan("");
  // Parts beyond their usual range carry over: 1 hour and 90 minutes make 9000000 ms.
  return std::floor(hour) * 3600000.0 + std::floor(minute) * 60000.0 + std::floor(second) * 1000.0 +
         std::floor(millisecond);
}

double JS_MakeDay(double year, double month, double date) {
  if (!AllFinite({year, month, date})) return std::nan("");
  const double m = std::floor(month);
  // Months outside 0 to 11 move the year: month -1 of 2020 becomes year 2019, and the remainder -1
  // is lifted to 11, December.
  const double ym = std::floor(year) + std::floor(m / 12);
  double mn = std::fmod(m, 12);
  if (mn < 0) mn += 12;
  double time = JS_TimeFromYear(ym) + kMonthStartDays[static_cast<int>(mn)] * kJS_MsPerDay;
  // The month table is for common years, so from March on a leap year needs one more day.
  if (mn > 1 && IsLeap(ym)) time += kJS_MsPerDay;
  return std::floor(time / kJS_MsPerDay) + std::floor(date) - 1;
}

double JS_MakeDate(double day, double time) {
  if (!AllFinite({day, time})) return std::nan("");
  return day * kJS_MsPerDay + time;
}

double JS_TimeClip(double time) {
  // The limit is 100 million days either side of 1970, and the limit itself still passes.
  if (!std::isfinite(time) || std::fabs(time) > 8.64e15) return std::nan("");
  return std::floor(time);
}
