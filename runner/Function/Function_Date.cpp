#include "runner/Function/Function_Date.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "host/os/Calendar.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Support/DateTime.h"

namespace {

constexpr const char kBeforeEpoch[] = "invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect";

// A field that has to fit the calendar record's int; out of reach it cannot name a real date.
int Field(int64_t value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Construction in the zone of the setting. A time before 1970 is the library's failure (-1):
// it is reported without ending the game (every date_create_time lies before 1970, so the fatal
// error would make that built-in end every game that calls it) and the value is still made from -1.
double Create(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second) {
  std::tm fields{};
  fields.tm_year = Field(year - 1900);
  fields.tm_mon = Field(month - 1);
  fields.tm_mday = Field(day);
  fields.tm_hour = Field(hour);
  fields.tm_min = Field(minute);
  fields.tm_sec = Field(second);
  fields.tm_isdst = -1;
  const int64_t seconds = Date_Join(&fields, !Date_IsLocal());
  if (seconds == -1) Error_ReportRuntime(kBeforeEpoch, false);
  return Date_FromSeconds(seconds);
}

int64_t Int(RValue* args, int i) { return Arg_GetInt32(args, i); }

// ---- now ----------------------------------------------------------------------------------------

KW_BUILTIN(F_date_current_datetime) { RValue_SetReal(result, Date_Now()); }

// ---- construction and validity ----------------------------------------------------------------

KW_BUILTIN(F_date_create_datetime) {
  KW_NEED_ARGS(6);
  int64_t year = Int(args, 0);
  if (year < 1900) year = 1900;
  RValue_SetReal(result, Create(year, Int(args, 1), Int(args, 2), Int(args, 3), Int(args, 4), Int(args, 5)));
}

KW_BUILTIN(F_date_create_date) {
  KW_NEED_ARGS(3);
  RValue_SetReal(result, Create(Int(args, 0), Int(args, 1), Int(args, 2), 0, 0, 0));
}

// Year 1900, month 0, day 0: always before 1970, so always the conversion error.
KW_BUILTIN(F_date_create_time) {
  KW_NEED_ARGS(3);
  RValue_SetReal(result, Create(1900, 1, 0, Int(args, 0), Int(args, 1), Int(args, 2)));
}

bool ValidTime(int64_t hour, int64_t minute, int64_t second) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

KW_BUILTIN(F_date_valid_datetime) {
  KW_NEED_ARGS(6);
  const bool valid = Date_IsValidDate(Int(args, 2), Int(args, 1), Int(args, 0)) &&
                     ValidTime(Int(args, 3), Int(args, 4), Int(args, 5));
  RValue_SetReal(result, valid ? 1 : 0);
}

KW_BUILTIN(F_date_valid_date) {
  KW_NEED_ARGS(3);
  RValue_SetReal(result, Date_IsValidDate(Int(args, 2), Int(args, 1), Int(args, 0)) ? 1 : 0);
}

KW_BUILTIN(F_date_valid_time) {
  KW_NEED_ARGS(3);
  RValue_SetReal(result, ValidTime(Int(args, 0), Int(args, 1), Int(args, 2)) ? 1 : 0);
}

// ---- calendar arithmetic: always in UTC -------------------------------------------------------

enum class Unit { kYear, kMonth, kWeek, kDay, kHour, kMinute, kSecond };

// Adds a span of seconds to the time of day in 64 bits and carries whole days into the day of
// the month, so a large amount is not cut to the int of the calendar record before it normalises.
void AddSeconds(std::tm* fields, int64_t seconds) {
  const int64_t total = int64_t{fields->tm_hour} * 3600 + int64_t{fields->tm_min} * 60 + fields->tm_sec + seconds;
  int64_t days = total / 86400;
  int64_t rest = total % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  fields->tm_hour = static_cast<int>(rest / 3600);
  fields->tm_min = static_cast<int>(rest / 60 % 60);
  fields->tm_sec = static_cast<int>(rest % 60);
  fields->tm_mday = Field(fields->tm_mday + days);
}

void Increment(RValue* result, int argc, RValue* args, Unit unit) {
  if (argc < 2) return;
  std::tm fields{};
  if (!Date_Split(Arg_GetReal(args, 0), true, &fields)) {
    RValue_SetReal(result, -1);
    return;
  }
  const int64_t amount = Int(args, 1);
  switch (unit) {
    case Unit::kYear: fields.tm_year = Field(fields.tm_year + amount); break;
    case Unit::kMonth: fields.tm_mon = Field(fields.tm_mon + amount); break;
    case Unit::kWeek: fields.tm_mday = Field(fields.tm_mday + 7 * amount); break;
    case Unit::kDay: fields.tm_mday = Field(fields.tm_mday + amount); break;
    case Unit::kHour: AddSeconds(&fields, amount * 3600); break;
    case Unit::kMinute: AddSeconds(&fields, amount * 60); break;
    case Unit::kSecond: AddSeconds(&fields, amount); break;
  }
  RValue_SetReal(result, Date_FromSeconds(Date_Join(&fields, true)));
}

KW_BUILTIN(F_date_inc_year) { Increment(result, argc, args, Unit::kYear); }
KW_BUILTIN(F_date_inc_month) { Increment(result, argc, args, Unit::kMonth); }
KW_BUILTIN(F_date_inc_week) { Increment(result, argc, args, Unit::kWeek); }
KW_BUILTIN(F_date_inc_day) { Increment(result, argc, args, Unit::kDay); }
KW_BUILTIN(F_date_inc_hour) { Increment(result, argc, args, Unit::kHour); }
KW_BUILTIN(F_date_inc_minute) { Increment(result, argc, args, Unit::kMinute); }
KW_BUILTIN(F_date_inc_second) { Increment(result, argc, args, Unit::kSecond); }

// ---- fields -----------------------------------------------------------------------------------

// The fields of the value in the zone of the setting; false (and the default given) when the
// value does not break down.
bool Split(RValue* result, int argc, RValue* args, double fallback, std::tm* fields) {
  if (argc < 1) return false;
  if (Date_Split(Arg_GetReal(args, 0), !Date_IsLocal(), fields)) return true;
  RValue_SetReal(result, fallback);
  return false;
}

int64_t SecondsIntoYear(const std::tm& f, int64_t dayOffset) {
  return Date_SecondsIntoYear(int64_t{f.tm_year} + 1900, f.tm_mon + 1, f.tm_mday + dayOffset, f.tm_hour, f.tm_min,
                              f.tm_sec);
}
int64_t DayOfYear(const std::tm& f) { return SecondsIntoYear(f, 1) / 86400; }

enum class Get { kYear, kMonth, kWeek, kDay, kHour, kMinute, kSecond, kWeekday, kDayOfYear, kHourOfYear,
                 kMinuteOfYear, kSecondOfYear, kDaysInMonth, kDaysInYear, kLeapYear };

double FallbackOf(Get what) {
  switch (what) {
    case Get::kDayOfYear:
    case Get::kHourOfYear:
    case Get::kMinuteOfYear:
    case Get::kSecondOfYear:
    case Get::kDaysInMonth:
    case Get::kLeapYear: return 0;
    case Get::kDaysInYear: return 365;
    default: return -1;
  }
}

void GetField(RValue* result, int argc, RValue* args, Get what) {
  std::tm f{};
  if (!Split(result, argc, args, FallbackOf(what), &f)) return;
  const int64_t year = int64_t{f.tm_year} + 1900;
  double value = 0;
  switch (what) {
    case Get::kYear: value = static_cast<double>(year); break;
    case Get::kMonth: value = f.tm_mon + 1; break;
    case Get::kWeek: value = std::floor(static_cast<double>(DayOfYear(f)) / 7.0); break;
    case Get::kDay: value = f.tm_mday; break;
    case Get::kHour: value = f.tm_hour; break;
    case Get::kMinute: value = f.tm_min; break;
    case Get::kSecond: value = f.tm_sec; break;
    case Get::kWeekday: value = f.tm_wday; break;
    case Get::kDayOfYear: value = static_cast<double>(DayOfYear(f)); break;
    case Get::kHourOfYear: value = static_cast<double>(SecondsIntoYear(f, 0) / 3600); break;
    case Get::kMinuteOfYear: value = static_cast<double>(SecondsIntoYear(f, 0) / 60); break;
    case Get::kSecondOfYear: value = static_cast<double>(SecondsIntoYear(f, 0)); break;
    case Get::kDaysInMonth: value = Date_DaysInMonth(year, f.tm_mon + 1); break;
    case Get::kDaysInYear: value = Date_IsLeapYear(year) ? 366 : 365; break;
    case Get::kLeapYear: value = Date_IsLeapYear(year) ? 1 : 0; break;
  }
  RValue_SetReal(result, value);
}

#define KW_DATE_GET(name, what) \
  KW_BUILTIN(F_##name) { GetField(result, argc, args, Get::what); }
KW_DATE_GET(date_get_year, kYear)
KW_DATE_GET(date_get_month, kMonth)
KW_DATE_GET(date_get_week, kWeek)
KW_DATE_GET(date_get_day, kDay)
KW_DATE_GET(date_get_hour, kHour)
KW_DATE_GET(date_get_minute, kMinute)
KW_DATE_GET(date_get_second, kSecond)
KW_DATE_GET(date_get_weekday, kWeekday)
KW_DATE_GET(date_get_day_of_year, kDayOfYear)
KW_DATE_GET(date_get_hour_of_year, kHourOfYear)
KW_DATE_GET(date_get_minute_of_year, kMinuteOfYear)
KW_DATE_GET(date_get_second_of_year, kSecondOfYear)
KW_DATE_GET(date_days_in_month, kDaysInMonth)
KW_DATE_GET(date_days_in_year, kDaysInYear)
KW_DATE_GET(date_leap_year, kLeapYear)
#undef KW_DATE_GET

KW_BUILTIN(F_date_is_today) {
  KW_NEED_ARGS(1);
  std::tm value{};
  std::tm today{};
  const bool same = Date_Split(Arg_GetReal(args, 0), !Date_IsLocal(), &value) && Date_CurrentTime(&today) &&
                    value.tm_year == today.tm_year && value.tm_mon == today.tm_mon &&
                    value.tm_yday == today.tm_yday;
  RValue_SetReal(result, same ? 1 : 0);
}

// ---- spans and comparisons -------------------------------------------------------------------

void Span(RValue* result, int argc, RValue* args, double factor) {
  if (argc < 2) return;
  RValue_SetReal(result, std::fabs(Arg_GetReal(args, 0) - Arg_GetReal(args, 1)) * factor);
}

KW_BUILTIN(F_date_year_span) { Span(result, argc, args, 0.0027378507871321013); }
KW_BUILTIN(F_date_month_span) { Span(result, argc, args, 0.03285420944558522); }
KW_BUILTIN(F_date_week_span) { Span(result, argc, args, 1.0 / 7.0); }
KW_BUILTIN(F_date_day_span) { Span(result, argc, args, 1.0); }
KW_BUILTIN(F_date_hour_span) { Span(result, argc, args, 24.0); }
KW_BUILTIN(F_date_minute_span) { Span(result, argc, args, 1440.0); }
KW_BUILTIN(F_date_second_span) { Span(result, argc, args, 86400.0); }

double Compare(double a, double b) { return a > b ? 1 : (a < b ? -1 : 0); }
double TimeOf(double value) { return value - std::trunc(value); }

KW_BUILTIN(F_date_compare_datetime) {
  KW_NEED_ARGS(2);
  RValue_SetReal(result, Compare(Arg_GetReal(args, 0), Arg_GetReal(args, 1)));
}

KW_BUILTIN(F_date_compare_date) {
  KW_NEED_ARGS(2);
  RValue_SetReal(result, Compare(Real_Truncate<int32_t>(Arg_GetReal(args, 0)),
                                 Real_Truncate<int32_t>(Arg_GetReal(args, 1))));
}

KW_BUILTIN(F_date_compare_time) {
  KW_NEED_ARGS(2);
  RValue_SetReal(result, Compare(TimeOf(Arg_GetReal(args, 0)), TimeOf(Arg_GetReal(args, 1))));
}

KW_BUILTIN(F_date_date_of) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, Real_Truncate<int32_t>(Arg_GetReal(args, 0)));
}

KW_BUILTIN(F_date_time_of) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, TimeOf(Arg_GetReal(args, 0)));
}

// ---- text forms --------------------------------------------------------------------------------

void Text(RValue* result, int argc, RValue* args, const char* format) {
  if (argc < 1) return;
  std::tm fields{};
  if (!Date_Split(Arg_GetReal(args, 0), !Date_IsLocal(), &fields)) {
    RValue_SetString(result, "invalid time");
    return;
  }
  RValue_SetString(result, host::os::FormatUserTime(fields, format).c_str());
}

KW_BUILTIN(F_date_datetime_string) { Text(result, argc, args, "%c"); }
KW_BUILTIN(F_date_date_string) { Text(result, argc, args, "%x"); }
KW_BUILTIN(F_date_time_string) { Text(result, argc, args, "%X"); }

// ---- the setting -------------------------------------------------------------------------------

KW_BUILTIN(F_date_set_timezone) {
  KW_NEED_ARGS(1);
  Date_SetLocal(Arg_GetInt32(args, 0) == 0);
  RValue_SetReal(result, 0);
}

KW_BUILTIN(F_date_get_timezone) { RValue_SetReal(result, Date_IsLocal() ? 0 : 1); }

const BuiltinRow kRows[] = {
    {"date_current_datetime", F_date_current_datetime, 0},
    {"date_current_date", F_date_current_datetime, 0},
    {"date_current_time", F_date_current_datetime, 0},
    {"date_create_datetime", F_date_create_datetime, 6},
    {"date_create_date", F_date_create_date, 3},
    {"date_create_time", F_date_create_time, 3},
    {"date_valid_datetime", F_date_valid_datetime, 6},
    {"date_valid_date", F_date_valid_date, 3},
    {"date_valid_time", F_date_valid_time, 3},
    {"date_inc_year", F_date_inc_year, 2},
    {"date_inc_month", F_date_inc_month, 2},
    {"date_inc_week", F_date_inc_week, 2},
    {"date_inc_day", F_date_inc_day, 2},
    {"date_inc_hour", F_date_inc_hour, 2},
    {"date_inc_minute", F_date_inc_minute, 2},
    {"date_inc_second", F_date_inc_second, 2},
    {"date_get_year", F_date_get_year, 1},
    {"date_get_month", F_date_get_month, 1},
    {"date_get_week", F_date_get_week, 1},
    {"date_get_day", F_date_get_day, 1},
    {"date_get_hour", F_date_get_hour, 1},
    {"date_get_minute", F_date_get_minute, 1},
    {"date_get_second", F_date_get_second, 1},
    {"date_get_weekday", F_date_get_weekday, 1},
    {"date_get_day_of_year", F_date_get_day_of_year, 1},
    {"date_get_hour_of_year", F_date_get_hour_of_year, 1},
    {"date_get_minute_of_year", F_date_get_minute_of_year, 1},
    {"date_get_second_of_year", F_date_get_second_of_year, 1},
    {"date_year_span", F_date_year_span, 2},
    {"date_month_span", F_date_month_span, 2},
    {"date_week_span", F_date_week_span, 2},
    {"date_day_span", F_date_day_span, 2},
    {"date_hour_span", F_date_hour_span, 2},
    {"date_minute_span", F_date_minute_span, 2},
    {"date_second_span", F_date_second_span, 2},
    {"date_compare_datetime", F_date_compare_datetime, 2},
    {"date_compare_date", F_date_compare_date, 2},
    {"date_compare_time", F_date_compare_time, 2},
    {"date_date_of", F_date_date_of, 1},
    {"date_time_of", F_date_time_of, 1},
    {"date_datetime_string", F_date_datetime_string, 1},
    {"date_date_string", F_date_date_string, 1},
    {"date_time_string", F_date_time_string, 1},
    {"date_days_in_month", F_date_days_in_month, 1},
    {"date_days_in_year", F_date_days_in_year, 1},
    {"date_leap_year", F_date_leap_year, 1},
    {"date_is_today", F_date_is_today, 1},
    {"date_set_timezone", F_date_set_timezone, 1},
    {"date_get_timezone", F_date_get_timezone, 0},
};

}  // namespace

void Date_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
