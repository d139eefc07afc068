/*
 * Exercises the date builtins by calling them by name and comparing the results with fixed
 * expected numbers. A date travels as one double that counts days, with 25569 standing for 1
 * January 1970 UTC and the fraction giving the time of day, half a second past the second it
 * names. A typical test builds such a value from calendar fields, then reads it back through the
 * getters or passes it to an increment, comparison, span or text builtin. The choice between local
 * time and UTC is state shared by these calls, so the fixture sets it around each test, and tests
 * of local time also set TZ. Reported errors are state too, which is why clean results are checked
 * before a call that is expected to report something.
 */
#include "runner/Function/Function_Date.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>

#include "runner/Support/DateTime.h"
#include "testkit/ScopedEnv.h"
#include "tests/runner/Function/BuiltinTestSupport.h"

namespace function_date_test {

// The message expected when a date ends up outside the range that can be represented. Tests look
// for it with SawError, so a change of wording in the builtins has to be repeated here.
constexpr const char kBeforeEpoch[] = "invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect";

// Fixture that gives each test registered builtins and a known time setting, and wraps the calls
// by name so that tests can pass plain integers.
class DateBuiltinsTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    // The lookup needs somewhere to write an index, but only its success matters here. One known
    // name stands for the whole set, so registration is skipped when an earlier test has already
    // done it.
    int index = -1;
    if (!Code_Function_Find("date_create_datetime", &index)) Date_RegisterBuiltins();
    // Starting in UTC keeps the expected numbers independent of the zone of the machine. Tests of
    // local time switch over themselves.
    Date_SetLocal(false);
  }
  void TearDown() override {
    // The setting would otherwise carry over into whatever runs next, so it goes to local time
    // whatever the test chose.
    Date_SetLocal(true);
    BuiltinTest::TearDown();
  }
  // Builds a value under the current setting: the same fields give different values in local time
  // and in UTC. Fields may be out of range, because several tests rely on them being carried over.
  double DateTime(int y, int mo, int d, int h, int mi, int s) {
    return CallReal("date_create_datetime", {Real(y), Real(mo), Real(d), Real(h), Real(mi), Real(s)});
  }
  // Builds midnight at the start of the day, again under the current setting. In UTC, Date(1970,
  // 1, 1) is 25569 + 0.5 / 86400.
  double Date(int y, int mo, int d) { return CallReal("date_create_date", {Real(y), Real(mo), Real(d)}); }
  // Calls a builtin that takes one date value. It also serves for functions that are not getters,
  // such as date_is_today and date_leap_year.
  double Get(const char* name, double value) { return CallReal(name, {Real(value)}); }
  // The six calendar fields of a value as the getters read them.
  void ExpectFields(double value, int y, int mo, int d, int h, int mi, int s) {
    EXPECT_EQ(Get("date_get_year", value), y);
    EXPECT_EQ(Get("date_get_month", value), mo);
    EXPECT_EQ(Get("date_get_day", value), d);
    EXPECT_EQ(Get("date_get_hour", value), h);
    EXPECT_EQ(Get("date_get_minute", value), mi);
    EXPECT_EQ(Get("date_get_second", value), s);
  }
};

TEST_F(DateBuiltinsTest, ConstructionInUtcGivesTheHalfSecondValue) {
  const double value = DateTime(2000, 1, 1, 0, 0, 0);
  // 946684800 seconds are exactly 10957 days, and 10957 + 25569 = 36526. The extra 0.5 places the
  // value in the middle of its second, so a small rounding error in the division cannot move it
  // into the neighbouring second.
  EXPECT_DOUBLE_EQ(value, (946684800 + 0.5) / 86400 + 25569);
  EXPECT_DOUBLE_EQ(value, 36526.000005787035);
  EXPECT_EQ(Get("date_get_year", value), 2000);
  EXPECT_EQ(Get("date_get_hour", value), 0);
  EXPECT_EQ(Fatals(), 0);
  // Checked before the year 1066 is tried, since that date ends before 1970.
  EXPECT_EQ(Errors(), "");
  // Years before 1900 count as 1900 in the full form (and so end before 1970).
  EXPECT_DOUBLE_EQ(DateTime(1066, 1, 1, 0, 0, 0), 25569 - 0.5 / 86400);
}

// Expected values from Python: datetime for the fields, calendar.timegm for the seconds,
// (t + 0.5) / 86400 + 25569 for the value; the month increment normalises the day as the C
// library does (datetime(y, m, 1) + timedelta(days = day - 1)). random.seed(40), t uniform over
// 1970-2999, amount uniform over -30..29.
struct RandomDate {
  // The fields double as input and as the expected reading, so each row must hold a real calendar
  // date that needs no carrying.
  int year, month, day, hour, minute, second;
  double value;
  // The weekday counts from 0 for Sunday and dayOfYear from 1. The months are the signed amount
  // given to date_inc_month: 24 April 2041 with -15 gives 24 January 2040, which is 456 days
  // earlier.
  int weekday, dayOfYear, months;
  double afterMonths;
};
const RandomDate kRandomDates[] = {
    {2576, 10, 28, 12, 59, 54, 247207.54160300925, 1, 302, 26, 247998.54160300925},
    {2041, 4, 24, 19, 42, 21, 51615.82108217593, 3, 114, -15, 51159.82108217593},
    {2688, 12, 12, 19, 52, 6, 288159.8278530093, 3, 347, 10, 288463.8278530093},
    {2196, 7, 7, 17, 35, 30, 108302.73299189814, 4, 189, -22, 107633.73299189814},
    {2345, 12, 1, 5, 8, 13, 162869.21404513888, 6, 335, -13, 162474.21404513888},
    {2770, 3, 31, 22, 10, 13, 317852.9237673611, 2, 90, -2, 317793.9237673611},
    {2081, 6, 13, 11, 10, 1, 66275.46529513889, 5, 164, 3, 66367.46529513889},
    {2772, 6, 25, 18, 44, 14, 318669.78072337963, 0, 177, -22, 317999.78072337963},
    {2658, 8, 1, 14, 40, 23, 277068.61138310184, 0, 213, -18, 276522.61138310184},
    {2734, 11, 2, 19, 55, 0, 304919.82986689813, 5, 306, -1, 304888.82986689813},
    {2113, 5, 4, 16, 18, 34, 77922.67956597221, 4, 124, 20, 78532.67956597221},
    {2324, 7, 6, 13, 41, 55, 155051.57078125002, 0, 188, -23, 154351.57078125002},
};

TEST_F(DateBuiltinsTest, RandomDatesAgreeWithPythonDatetime) {
  for (const RandomDate& d : kRandomDates) {
    // Packs the date into one readable number for failure messages: 28 October 2576 shows as
    // 25761028.
    SCOPED_TRACE(d.year * 10000 + d.month * 100 + d.day);
    const double value = DateTime(d.year, d.month, d.day, d.hour, d.minute, d.second);
    // Values are compared within a few units of the last place, while the fields read from them
    // must match exactly.
    EXPECT_DOUBLE_EQ(value, d.value);
    ExpectFields(value, d.year, d.month, d.day, d.hour, d.minute, d.second);
    EXPECT_EQ(Get("date_get_weekday", value), d.weekday);
    EXPECT_EQ(Get("date_get_day_of_year", value), d.dayOfYear);
    // Weeks are full groups of seven days counted from 1 January, not calendar weeks: day 302
    // gives 302 / 7 = 43.1, hence week 43.
    EXPECT_EQ(Get("date_get_week", value), std::floor(d.dayOfYear / 7.0));
    // The day of the year starts at 1, so one day is taken off before counting seconds. For the
    // first row this is 301 * 86400 + 46794 = 26053194, which gives minute 434219 and hour 7236
    // once rounded down.
    const double secondsIntoYear = (d.dayOfYear - 1) * 86400.0 + d.hour * 3600 + d.minute * 60 + d.second;
    EXPECT_EQ(Get("date_get_second_of_year", value), secondsIntoYear);
    EXPECT_EQ(Get("date_get_minute_of_year", value), std::floor(secondsIntoYear / 60));
    EXPECT_EQ(Get("date_get_hour_of_year", value), std::floor(secondsIntoYear / 3600));
    EXPECT_DOUBLE_EQ(CallReal("date_inc_month", {Real(value), Real(d.months)}), d.afterMonths);
  }
  EXPECT_EQ(Errors(), "");
}

TEST_F(DateBuiltinsTest, IncrementsNormaliseInUtcWhateverTheSetting) {
  // Adding one month asks for 31 February. In 2021 that month has 28 days, so the three surplus
  // days lead to 3 March; in the leap year 2024 only two are left over, giving 2 March.
  const double january31 = DateTime(2021, 1, 31, 10, 0, 0);
  const double march3 = DateTime(2021, 3, 3, 10, 0, 0);
  EXPECT_DOUBLE_EQ(CallReal("date_inc_month", {Real(january31), Real(1)}), march3);
  EXPECT_DOUBLE_EQ(CallReal("date_inc_month", {Real(DateTime(2024, 1, 31, 10, 0, 0)), Real(1)}),
                   DateTime(2024, 3, 2, 10, 0, 0));
  struct Case {
    const char* name;
    int amount;
    // The expected shift in days. The 365 for one year holds because no 29 February lies between
    // 31 January 2021 and 31 January 2022.
    double days;
  };
  const Case cases[] = {{"date_inc_week", 2, 14},          {"date_inc_day", -40, -40},
                        {"date_inc_hour", 30, 30 / 24.0},  {"date_inc_minute", -90, -90 / 1440.0},
                        {"date_inc_second", 61, 61 / 86400.0}, {"date_inc_year", 1, 365}};
  {
    // In this TZ notation the sign is the reverse of the usual one, so XST-5 lies five hours east
    // of UTC. The start and target values were built earlier in UTC and must still fit under the
    // local setting.
    ScopedEnv zone("TZ", "XST-5");
    Date_SetLocal(true);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // The tolerance of 1e-9 days is under a tenth of a millisecond: wide enough for rounding in
      // fractions such as 61 / 86400, far too narrow to hide a wrong second.
      EXPECT_NEAR(CallReal(c.name, {Real(january31), Real(c.amount)}), january31 + c.days, 1e-9);
    }
    EXPECT_DOUBLE_EQ(CallReal("date_inc_month", {Real(january31), Real(1)}), march3);
  }
  // A value that does not break down gives -1.
  EXPECT_EQ(CallReal("date_inc_day", {Real(1.0), Real(1)}), -1);
  // The result is exactly -1 when the starting value cannot be broken down. A valid start whose
  // result leaves the range gives a different number, just below 25569.
  EXPECT_EQ(CallReal("date_inc_day", {Real(NAN), Real(1)}), -1);
}

// Fields that overflow or underflow normalise as the C library does; expected values from
// Python: datetime(y, m, 1) (month carried into the year) + timedelta(days = day - 1, hours,
// minutes, seconds), calendar.timegm for the seconds, tm_yday for the day of the year.
TEST_F(DateBuiltinsTest, OverflowingFieldsAndYearEndsAgreeWithPythonDatetime) {
  struct Case {
    // Year, month, day, hour, minute and second as passed in. For 15 June 2021 with 25, -1 and
    // 3600, the 25 hours reach 01:00 on the 16th, the minute goes back to 00:59, and the 3600
    // seconds lead to 01:59.
    int fields[6];
    double value;
    // The fields expected after carrying. Month 0 means December of the year before, so month -11
    // of 2024 is January 2023; day 0 is the last day of the previous month.
    int year, month, day, hour, minute, second, weekday, dayOfYear, week;
  };
  const Case cases[] = {
      {{2024, 2, 30, 0, 0, 0}, 45352.000005787035, 2024, 3, 1, 0, 0, 0, 5, 61, 8},
      {{2023, 13, 1, 0, 0, 0}, 45292.000005787035, 2024, 1, 1, 0, 0, 0, 1, 1, 0},
      {{2024, 0, 1, 0, 0, 0}, 45261.000005787035, 2023, 12, 1, 0, 0, 0, 5, 335, 47},
      {{2024, 1, 0, 0, 0, 0}, 45291.000005787035, 2023, 12, 31, 0, 0, 0, 0, 365, 52},
      {{2024, 3, -1, 0, 0, 0}, 45350.000005787035, 2024, 2, 28, 0, 0, 0, 3, 59, 8},
      {{2100, 2, 29, 0, 0, 0}, 73110.00000578703, 2100, 3, 1, 0, 0, 0, 1, 60, 8},
      {{2000, 2, 29, 23, 59, 59}, 36585.999994212965, 2000, 2, 29, 23, 59, 59, 2, 60, 8},
      {{2024, -11, 1, 0, 0, 0}, 44927.000005787035, 2023, 1, 1, 0, 0, 0, 0, 1, 0},
      {{2021, 6, 15, 25, -1, 3600}, 44363.08264467593, 2021, 6, 16, 1, 59, 0, 3, 167, 23},
      {{3000, 12, 31, 23, 59, 59}, 402133.99999421294, 3000, 12, 31, 23, 59, 59, 3, 365, 52},
      {{3001, 1, 18, 23, 59, 59}, 402151.99999421294, 3001, 1, 18, 23, 59, 59, 0, 18, 2},
      {{1970, 1, 1, 0, 0, 0}, 25569.00000578704, 1970, 1, 1, 0, 0, 0, 4, 1, 0},
      {{2024, 12, 31, 12, 0, 0}, 45657.500005787035, 2024, 12, 31, 12, 0, 0, 2, 366, 52},
      {{1972, 2, 29, 6, 0, 0}, 26358.25000578704, 1972, 2, 29, 6, 0, 0, 2, 60, 8},
  };
  for (const Case& c : cases) {
    const int* f = c.fields;
    SCOPED_TRACE(std::to_string(f[0]) + "-" + std::to_string(f[1]) + "-" + std::to_string(f[2]) + " " +
                 std::to_string(f[3]) + ":" + std::to_string(f[4]) + ":" + std::to_string(f[5]));
    const double value = DateTime(f[0], f[1], f[2], f[3], f[4], f[5]);
    EXPECT_DOUBLE_EQ(value, c.value);
    ExpectFields(value, c.year, c.month, c.day, c.hour, c.minute, c.second);
    EXPECT_EQ(Get("date_get_weekday", value), c.weekday);
    EXPECT_EQ(Get("date_get_day_of_year", value), c.dayOfYear);
    EXPECT_EQ(Get("date_get_week", value), c.week);
  }
  // Must come before the next call, which reports an error on purpose.
  EXPECT_EQ(Errors(), "");
  // The day after the last one the calendar reaches is refused like a date before 1970.
  EXPECT_DOUBLE_EQ(DateTime(3001, 1, 19, 0, 0, 0), 25569 - 0.5 / 86400);
  EXPECT_TRUE(SawError(kBeforeEpoch)) << Errors();
}

// Month and year increments across month ends and leap days; Python as above.
TEST_F(DateBuiltinsTest, CalendarIncrementsAgreeWithPythonDatetime) {
  struct Case {
    int fields[6];
    const char* name;
    // The amount counts in the unit of the named builtin. Going back 13 months from 31 March 2024
    // asks for 31 February 2023 and lands on 3 March. A year added to 29 February 2024 gives 1
    // March 2025, while four years keep the 29th.
    int amount;
    double value;
  };
  const Case cases[] = {
      {{2024, 1, 31, 10, 0, 0}, "date_inc_month", 1, 45353.416672453706},
      {{2021, 3, 31, 0, 0, 0}, "date_inc_month", -1, 44258.000005787035},
      {{2024, 3, 31, 0, 0, 0}, "date_inc_month", -13, 44988.000005787035},
      {{2024, 5, 31, 0, 0, 0}, "date_inc_month", 12, 45808.000005787035},
      {{2024, 2, 29, 0, 0, 0}, "date_inc_year", 1, 45717.000005787035},
      {{2024, 2, 29, 0, 0, 0}, "date_inc_year", 4, 46812.000005787035},
      {{2024, 2, 29, 0, 0, 0}, "date_inc_year", -4, 43890.000005787035},
      {{2023, 12, 31, 23, 59, 59}, "date_inc_second", 1, 45292.000005787035},
      {{2000, 12, 31, 0, 0, 0}, "date_inc_day", 1, 36892.000005787035},
      {{2100, 2, 28, 0, 0, 0}, "date_inc_day", 1, 73110.00000578703},
      {{2024, 12, 25, 0, 0, 0}, "date_inc_week", 1, 45658.000005787035},
  };
  for (const Case& c : cases) {
    const int* f = c.fields;
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.amount) + " from " + std::to_string(f[0]) + "-" +
                 std::to_string(f[1]) + "-" + std::to_string(f[2]));
    const double start = DateTime(f[0], f[1], f[2], f[3], f[4], f[5]);
    EXPECT_DOUBLE_EQ(CallReal(c.name, {Real(start), Real(c.amount)}), c.value);
  }
  EXPECT_EQ(Errors(), "");
}

// New York local time (its rules written out, so no zone file is needed) against Python's
// zoneinfo: construction either side of summer time and the fields at both clock changes.
TEST_F(DateBuiltinsTest, NewYorkLocalTimeAgreesWithPythonZoneinfo) {
  // The rule puts standard time five hours behind UTC, with summer time from the second Sunday in
  // March to the first Sunday in November, changing at 02:00 by default.
  ScopedEnv zone("TZ", "EST5EDT,M3.2.0,M11.1.0");
  Date_SetLocal(true);
  struct Made {
    int fields[6];
    // The value counts in UTC although the fields are local: noon on 4 July is 16:00 UTC and ends
    // in .6667, noon on 15 January is 17:00 UTC and ends in .7083. The last two rows are one
    // second apart, because the clock jumps from 01:59:59 to 03:00:00.
    double value;
  };
  const Made made[] = {
      {{2024, 7, 4, 12, 0, 0}, 45477.666672453706},   {{2024, 1, 15, 12, 0, 0}, 45306.70833912037},
      {{2024, 12, 31, 23, 30, 0}, 45658.187505787035}, {{1970, 1, 1, 0, 0, 0}, 25569.20833912037},
      {{2024, 3, 10, 1, 59, 59}, 45361.29166087963},   {{2024, 3, 10, 3, 0, 0}, 45361.291672453706},
  };
  for (const Made& m : made) {
    const int* f = m.fields;
    SCOPED_TRACE(std::to_string(f[0]) + "-" + std::to_string(f[1]) + "-" + std::to_string(f[2]));
    EXPECT_DOUBLE_EQ(DateTime(f[0], f[1], f[2], f[3], f[4], f[5]), m.value);
  }
  struct Read {
    // Readings start from UTC seconds because local fields are ambiguous in autumn: 1730613599
    // reads 01:59:59 in summer time, and one second later the clock shows 01:00:00 again in
    // standard time.
    int64_t seconds;
    int year, month, day, hour, minute, second, dayOfYear;
  };
  const Read reads[] = {
      {1710053999, 2024, 3, 10, 1, 59, 59, 70}, {1710054000, 2024, 3, 10, 3, 0, 0, 70},
      {1730613599, 2024, 11, 3, 1, 59, 59, 308}, {1730613600, 2024, 11, 3, 1, 0, 0, 308},
      {1735707599, 2024, 12, 31, 23, 59, 59, 366},
  };
  for (const Read& r : reads) {
    SCOPED_TRACE(r.seconds);
    // Builds the value directly from seconds, without the constructor, so that the getters are
    // tested on their own.
    const double value = (r.seconds + 0.5) / 86400 + 25569;
    ExpectFields(value, r.year, r.month, r.day, r.hour, r.minute, r.second);
    EXPECT_EQ(Get("date_get_day_of_year", value), r.dayOfYear);
  }
  EXPECT_EQ(Errors(), "");
}

// Amounts near the int limits: exact while the result lies in the calendar's range (18 January
// 3001 23:59:59 UTC the last second), the value of -1 beyond it. Seconds from calendar.timegm.
TEST_F(DateBuiltinsTest, LargeIncrementsAreExactWithinTheRange) {
  struct Case {
    int year, month, day, hour, minute, second;
    const char* name;
    int amount;
    int64_t seconds;  // -1: outside the range
  };
  // The rows sit on the edges. 946684830 + INT_MAX is 3094168477, and INT_MIN is included because
  // it has no positive counterpart in an int. The amounts 348623940 and 348623941 reach the last
  // valid second and the first one past it.
  const Case cases[] = {
      {2000, 1, 1, 0, 0, 30, "date_inc_second", INT_MAX, 3094168477},
      {2068, 1, 19, 3, 14, 37, "date_inc_second", -INT_MAX, 946684830},
      {2068, 1, 19, 3, 14, 37, "date_inc_second", INT_MIN, 946684829},
      {2000, 1, 1, 0, 0, 30, "date_inc_second", -31, 946684799},
      {2000, 1, 1, 0, 0, 30, "date_inc_minute", INT_MAX / 60, 3094168470},
      {2000, 1, 1, 0, 0, 30, "date_inc_hour", INT_MAX / 3600, 3094167630},
      {2990, 1, 1, 0, 0, 59, "date_inc_second", 348623940, 32536771199},
      {2990, 1, 1, 0, 0, 59, "date_inc_second", 348623941, -1},
      {2000, 1, 1, 0, 0, 30, "date_inc_second", INT_MIN, -1},
      {2000, 1, 1, 0, 0, 30, "date_inc_minute", INT_MAX, -1},
      {2000, 1, 1, 0, 0, 30, "date_inc_hour", INT_MIN, -1},
      {2000, 1, 1, 0, 0, 30, "date_inc_day", INT_MAX, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.amount) + " from " + std::to_string(c.year));
    const double start = DateTime(c.year, c.month, c.day, c.hour, c.minute, c.second);
    // For the rows marked -1 the same formula gives 25569 - 0.5 / 86400, so an increment that
    // leaves the range returns the value of second -1, not the number -1.
    EXPECT_DOUBLE_EQ(CallReal(c.name, {Real(start), Real(c.amount)}), (c.seconds + 0.5) / 86400 + 25569);
  }
}

TEST_F(DateBuiltinsTest, BeforeNineteenSeventyIsReportedAndTheValueStillReturned) {
  // The value that second -1 has under the usual formula: (-1 + 0.5) / 86400 + 25569. It is what
  // the constructors return for a date they cannot represent.
  const double fromMinusOne = 25569 - 0.5 / 86400;
  EXPECT_DOUBLE_EQ(Date(1969, 12, 31), fromMinusOne);
  // The problem is reported as an ordinary error, not a fatal one, and the call still returns a
  // value.
  EXPECT_EQ(Fatals(), 0);
  EXPECT_TRUE(SawError(kBeforeEpoch)) << Errors();
  // Without this, the message from the first call would satisfy the check after the second.
  ClearErrors();
  // A time alone lies in year 1900: the same report, the same value.
  EXPECT_DOUBLE_EQ(CallReal("date_create_time", {Real(12), Real(30), Real(0)}), fromMinusOne);
  EXPECT_EQ(Fatals(), 0);
  EXPECT_TRUE(SawError(kBeforeEpoch)) << Errors();
  ClearErrors();
  // Extreme fields neither overflow nor wrap round into a valid date.
  Date(2147483647, 2147483647, 2147483647);
  // The lowest int is written as a subtraction because 2147483648 does not fit an int before the
  // minus sign is applied.
  Date(-2147483647 - 1, -2147483647 - 1, -2147483647 - 1);
  EXPECT_EQ(Fatals(), 0);
  // The first moment of 1970 is valid.
  ClearErrors();
  EXPECT_DOUBLE_EQ(Date(1970, 1, 1), 25569 + 0.5 / 86400);
  EXPECT_EQ(Errors(), "");
}

TEST_F(DateBuiltinsTest, LocalTimeFollowsTheZone) {
  Date_SetLocal(true);
  // Zone 0 stands for local time and 1 for UTC.
  EXPECT_EQ(CallReal("date_get_timezone", {}), 0);
  {
    ScopedEnv zone("TZ", "XST-3");  // three hours east of UTC
    // 03:00 in this zone is 00:00 UTC, so the value equals that of midnight UTC on 1 January 2000.
    // Reading it back gives hour 3 or hour 0 depending only on the setting.
    const double local = DateTime(2000, 1, 1, 3, 0, 0);
    EXPECT_DOUBLE_EQ(local, (946684800 + 0.5) / 86400 + 25569);
    EXPECT_EQ(Get("date_get_hour", local), 3);
    Date_SetLocal(false);
    EXPECT_EQ(Get("date_get_hour", local), 0);
    Date_SetLocal(true);
  }
  {
    // Summer time: 12:00 in July is 16:00 UTC; in January 17:00 UTC.
    ScopedEnv zone("TZ", "EST5EDT,M3.2.0,M11.1.0");
    const double july = DateTime(2021, 7, 1, 12, 0, 0);
    const double january = DateTime(2021, 1, 1, 12, 0, 0);
    // The values were built in local time; reading them in UTC exposes the offset in force on each
    // date, four hours in July and five in January.
    Date_SetLocal(false);
    EXPECT_EQ(Get("date_get_hour", july), 16);
    EXPECT_EQ(Get("date_get_hour", january), 17);
    // Local fields exist from the first second of 1970 UTC on, still 1969 in a zone west of it.
    Date_SetLocal(true);
    // 25569.1 is 02:24 UTC on 1 January 1970, which is still 21:24 on 31 December 1969 five hours
    // to the west. In local time a value before 25569 is refused, even by a hundredth of a day.
    EXPECT_EQ(Get("date_get_year", 25569.1), 1969);
    EXPECT_EQ(Get("date_get_year", 25568.99), -1);
  }
  // Any zone but 0 selects UTC; UTC reaches back to noon of the last day of 1969.
  EXPECT_EQ(CallReal("date_set_timezone", {Real(5)}), 0);
  // The argument 5 is not kept as given: the setting reads back as 1.
  EXPECT_EQ(CallReal("date_get_timezone", {}), 1);
  // 25568.75 is 18:00 UTC on 31 December 1969 and is accepted, while 25568.49 lies just before
  // noon and is not.
  EXPECT_EQ(Get("date_get_year", 25568.75), 1969);
  EXPECT_EQ(Get("date_get_year", 25568.49), -1);
}

TEST_F(DateBuiltinsTest, ValidityAndYearFields) {
  struct Case {
    int year, month, day;
    double valid;
  };
  // Validity looks at the fields as given and carries nothing over, so 31 April is refused here
  // although the constructor would accept such a day and move it on. Years before 1970 are invalid
  // even when the day exists.
  const Case dates[] = {{1969, 12, 31, 0}, {2024, 2, 29, 1}, {2023, 2, 29, 0}, {2000, 2, 29, 1}, {1900, 2, 29, 0},
                        {2021, 13, 1, 0},  {2021, 4, 31, 0}, {2021, 4, 0, 0},  {-5, 1, 1, 0},     {1970, 1, 1, 1}};
  for (const Case& c : dates) {
    SCOPED_TRACE(c.year * 10000 + c.month * 100 + c.day);
    EXPECT_EQ(CallReal("date_valid_date", {Real(c.year), Real(c.month), Real(c.day)}), c.valid);
    EXPECT_EQ(CallReal("date_valid_datetime", {Real(c.year), Real(c.month), Real(c.day), Real(0), Real(0), Real(0)}),
              c.valid);
  }
  EXPECT_EQ(CallReal("date_valid_time", {Real(23), Real(59), Real(59)}), 1);
  EXPECT_EQ(CallReal("date_valid_time", {Real(24), Real(0), Real(0)}), 0);
  EXPECT_EQ(CallReal("date_valid_time", {Real(0), Real(-1), Real(0)}), 0);
  // The day is valid, so the 0 comes from minute 60 alone: both halves have to be right.
  EXPECT_EQ(CallReal("date_valid_datetime", {Real(2024), Real(2), Real(29), Real(12), Real(60), Real(0)}), 0);

  // The week number changes on day 7, not day 8, because the day of the year counts from 1: 6 / 7
  // rounds down to 0, 7 / 7 is 1.
  EXPECT_EQ(Get("date_get_week", Date(2021, 1, 6)), 0);
  EXPECT_EQ(Get("date_get_week", Date(2021, 1, 7)), 1);
  EXPECT_EQ(Get("date_get_day_of_year", Date(2021, 1, 1)), 1);
  EXPECT_EQ(Get("date_get_day_of_year", Date(2024, 12, 31)), 366);
  EXPECT_EQ(Get("date_days_in_month", Date(2024, 2, 10)), 29);
  // Years divisible by 100 are leap years only if 400 divides them too, so 2100 is not one while
  // 2000 and 2400 are.
  EXPECT_EQ(Get("date_days_in_month", Date(2100, 2, 10)), 28);
  EXPECT_EQ(Get("date_days_in_year", Date(2000, 6, 1)), 366);
  EXPECT_EQ(Get("date_days_in_year", Date(2100, 6, 1)), 365);
  EXPECT_EQ(Get("date_leap_year", Date(2400, 6, 1)), 1);
  EXPECT_EQ(Get("date_leap_year", Date(2023, 6, 1)), 0);
  // The defaults of a value that does not break down.
  struct Default {
    const char* name;
    // The fallback differs between builtins: -1, 0, or 365 for the length of a year. Scripts that
    // test for -1 would not notice a bad value in the others.
    double value;
  };
  const Default defaults[] = {{"date_get_year", -1},        {"date_get_month", -1},        {"date_get_week", -1},
                              {"date_get_day", -1},         {"date_get_weekday", -1},      {"date_get_second", -1},
                              {"date_get_day_of_year", 0},  {"date_get_hour_of_year", 0},  {"date_days_in_month", 0},
                              {"date_days_in_year", 365},   {"date_leap_year", 0},         {"date_is_today", 0}};
  for (const Default& d : defaults) {
    SCOPED_TRACE(d.name);
    // One value far past the end of the calendar and one far before its start must lead to the
    // same fallback.
    EXPECT_EQ(Get(d.name, 1e12), d.value);
    EXPECT_EQ(Get(d.name, -5), d.value);
  }
}

TEST_F(DateBuiltinsTest, SpansAndComparisons) {
  // Comparing dates uses only the whole days, here 40000 on both sides, and comparing times only
  // the fractions, so 0.9 against 0.1 gives 1. The combined form uses the full value.
  EXPECT_EQ(CallReal("date_compare_date", {Real(40000.9), Real(40000.1)}), 0);
  EXPECT_EQ(CallReal("date_compare_time", {Real(40000.9), Real(40000.1)}), 1);
  EXPECT_EQ(CallReal("date_compare_datetime", {Real(40000.1), Real(40000.9)}), -1);
  EXPECT_EQ(CallReal("date_compare_date", {Real(1e300), Real(1)}), -1);  // out of 32-bit range: the lowest
  EXPECT_EQ(CallReal("date_date_of", {Real(40000.9)}), 40000);
  EXPECT_NEAR(CallReal("date_time_of", {Real(40000.25)}), 0.25, 1e-12);
  // The fraction keeps the sign of its value, as when cutting towards zero; rounding down would
  // give 0.75 here.
  EXPECT_NEAR(CallReal("date_time_of", {Real(-1.25)}), -0.25, 1e-12);
  const double a = DateTime(2020, 3, 1, 6, 0, 0);
  const double b = DateTime(2021, 3, 1, 18, 0, 0);
  // Spans have no direction: swapping the two dates gives the same result.
  EXPECT_DOUBLE_EQ(CallReal("date_day_span", {Real(a), Real(b)}), CallReal("date_day_span", {Real(b), Real(a)}));
  // 1 March 2020 to 1 March 2021 is 365 days, and 06:00 to 18:00 adds half a day.
  EXPECT_NEAR(CallReal("date_day_span", {Real(a), Real(b)}), 365.5, 1e-9);
  EXPECT_NEAR(CallReal("date_hour_span", {Real(a), Real(b)}), 365.5 * 24, 1e-6);
  EXPECT_NEAR(CallReal("date_week_span", {Real(a), Real(b)}), 365.5 / 7, 1e-9);
  // Years and months are average lengths, 365.25 days and a twelfth of that, 30.4375, so a span
  // between equal calendar dates need not be a whole number.
  EXPECT_NEAR(CallReal("date_year_span", {Real(a), Real(b)}), 365.5 / 365.25, 1e-9);
  EXPECT_NEAR(CallReal("date_month_span", {Real(a), Real(b)}), 365.5 / 30.4375, 1e-9);
  EXPECT_NEAR(CallReal("date_second_span", {Real(b), Real(a)}), 365.5 * 86400, 1e-3);
}

TEST_F(DateBuiltinsTest, NowAndTextForms) {
  // Read before the builtin is called, so the clock may move on in between. The upper bound
  // therefore allows more room than the lower one.
  const double before = (static_cast<double>(std::time(nullptr)) + 0.5) / 86400 + 25569;
  const double now = CallReal("date_current_datetime", {});
  EXPECT_GE(now, before - 1.0 / 86400);
  EXPECT_LE(now, before + 2.0 / 86400);
  // Despite their names, the current date and the current time are both full values, with day and
  // time of day together, and so lie next to the current datetime.
  EXPECT_NEAR(CallReal("date_current_date", {}), now, 2.0 / 86400);
  EXPECT_NEAR(CallReal("date_current_time", {}), now, 2.0 / 86400);
  EXPECT_EQ(Get("date_is_today", now), 1);
  // One day less is the same time yesterday, which must no longer count as today.
  EXPECT_EQ(Get("date_is_today", now - 1), 0);

  // LC_ALL overrides the other locale variables, so the expected texts do not depend on the
  // settings of the machine.
  ScopedEnv all("LC_ALL", "C");
  // Python: time.strftime("%c" / "%x" / "%X", time.gmtime(946729815)) in the C locale.
  const double value = DateTime(2000, 1, 1, 12, 30, 15);
  EXPECT_EQ(CallText("date_datetime_string", {Real(value)}), "Sat Jan  1 12:30:15 2000");
  EXPECT_EQ(CallText("date_date_string", {Real(value)}), "01/01/00");
  EXPECT_EQ(CallText("date_time_string", {Real(value)}), "12:30:15");
  // A value that cannot be broken down gives a fixed text, both for a negative number and for
  // infinity.
  EXPECT_EQ(CallText("date_time_string", {Real(-3)}), "invalid time");
  EXPECT_EQ(CallText("date_datetime_string", {Real(INFINITY)}), "invalid time");
  // A locale the machine does not have gives the texts of the C locale, not empty ones.
  ScopedEnv missing("LC_ALL", "xx_XX.UTF-8");
  EXPECT_EQ(CallText("date_datetime_string", {Real(value)}), "Sat Jan  1 12:30:15 2000");
}

}  // namespace function_date_test
