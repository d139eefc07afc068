#pragma once
// The script date value: days since 30 December 1899 00:00 UTC, the fraction being the time of
// day. It always counts UTC seconds; the time-zone setting only decides how calendar fields are
// read from a value and written into one.
#include <cstdint>
#include <ctime>

constexpr double kDateUnixEpochDays = 25569.0;  // 1 January 1970 in date days
constexpr double kSecondsPerDay = 86400.0;

// The process-wide setting: local time (the start) or UTC.
bool Date_IsLocal();
void Date_SetLocal(bool local);

// The value of a count of whole seconds since 1970: (t + 0.5) / 86400 + 25569; the half second
// makes reading the value back give t again.
double Date_FromSeconds(int64_t seconds);
// The fields of a value (seconds = trunc((value - 25569) * 86400)); false when the value lies
// outside the calendar's range: before 1970 in local time, before 31 December 1969 12:00 in UTC,
// after 18 January 3001 in both, or not a number.
bool Date_Split(double value, bool utc, std::tm* out);
// The seconds of the fields, normalised (month 13 is January of the next year); -1 when they lie
// outside the same range (any time before 1970 included).
int64_t Date_Join(std::tm* fields, bool utc);

// The broken-down current time, in local time or UTC by the setting; false when it cannot be had.
bool Date_CurrentTime(std::tm* out);
// The current value (now, with its time of day).
double Date_Now();

bool Date_IsLeapYear(int64_t year);
// Days in month 1-12 of the year (0 for another month).
int Date_DaysInMonth(int64_t year, int month);
// Seconds from 1 January 00:00:00 of the year; 0 for a negative year.
int64_t Date_SecondsIntoYear(int64_t year, int month, int64_t day, int64_t hour, int64_t minute, int64_t second);
// Month 1-12, day within the month's length, year 1970 or later.
bool Date_IsValidDate(int64_t day, int64_t month, int64_t year);
