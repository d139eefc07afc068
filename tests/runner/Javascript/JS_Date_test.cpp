// Date objects and the time-value arithmetic under them: the year and month arithmetic, MakeDay
// and TimeClip, construction, Date.UTC, Date.parse and toISOString, with random dates checked
// against Python's datetime.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runner/Javascript/JS_Standard.h"
#include "testkit/PythonReference.h"
#include "testkit/ScratchDir.h"
#include "tests/runner/Javascript/JSTestSupport.h"

// A namespace of its own, so that the names it takes from jstest stay in this file.
namespace js_date_test {

using jstest::Held;
using jstest::JSTest;
using jstest::Num;
using jstest::Str;
using ::testing::HasSubstr;

constexpr double kDay = 86400000.0;

class JSDateTest : public JSTest {
 protected:
  std::string Iso(double time) {
    Held date;
    New("Date", {Num(time)}, &date);
    Held text;
    CallMethod(date.Object(), "toISOString", {}, &text);
    return text.Text();
  }
  double TimeOf(std::vector<RValue> args) {
    Held date;
    New("Date", std::move(args), &date);
    return GetNumber(date.Object(), "[[PrimitiveValue]]");
  }
  double Parse(const std::string& text) {
    Str s(text.c_str());
    Held h;
    CallOn("Date", "parse", {*s}, &h);
    return h.v.val;
  }
  double UTC(std::vector<RValue> args) {
    Held h;
    CallOn("Date", "UTC", std::move(args), &h);
    return h.v.val;
  }
};

TEST_F(JSDateTest, YearAndMonthArithmetic) {
  EXPECT_EQ(JS_TimeFromYear(1971), 365 * kDay);
  EXPECT_EQ(JS_TimeFromYear(1973), 1096 * kDay);
  EXPECT_EQ(JS_DaysInYear(2000), 366);
  EXPECT_EQ(JS_DaysInYear(1900), 365);
  EXPECT_EQ(JS_MakeDay(2020, 2, 1), 18322);
  EXPECT_EQ(JS_MakeDay(2020, -1, 1), JS_MakeDay(2019, 11, 1));
  EXPECT_EQ(JS_MakeDay(2021, 1, 29), JS_MakeDay(2021, 2, 1));
  EXPECT_TRUE(std::isnan(JS_MakeDay(2020, HUGE_VAL, 1)));
  EXPECT_EQ(JS_YearFromTime(-1), 1969);
  // The last millisecond of 29 February 2020.
  const double leapEnd = JS_MakeDay(2020, 2, 1) * kDay - 1;
  EXPECT_EQ(JS_MonthFromTime(leapEnd), 1);
  EXPECT_EQ(JS_DateFromTime(leapEnd), 29);
  EXPECT_EQ(JS_TimeClip(8.64e15), 8.64e15);
  EXPECT_TRUE(std::isnan(JS_TimeClip(8.64e15 + 1)));
  EXPECT_EQ(JS_TimeClip(-1.5), -2);
  // Floor where the standard truncates: a negative fraction counts down.
  EXPECT_EQ(JS_MakeTime(0, 0, 0, -0.5), -1);
  EXPECT_TRUE(std::isnan(JS_MakeTime(std::nan(""), 0, 0, 0)));
  // Times far outside any Date still answer at once.
  EXPECT_TRUE(std::isfinite(JS_YearFromTime(1e300)));
}

TEST_F(JSDateTest, ConstructionAndISOText) {
  EXPECT_EQ(Iso(0), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(Iso(366 * kDay), "1971-01-02T00:00:00.000Z");  // 1970 has 365 days
  EXPECT_EQ(Iso(-1), "1969-12-31T23:59:59.999Z");
  // A fraction is not clipped away: the text is that of the whole millisecond below it.
  EXPECT_EQ(Iso(-0.5), "1969-12-31T23:59:59.999Z");
  EXPECT_EQ(Iso(-1e-20), "1969-12-31T23:59:59.999Z");
  EXPECT_EQ(Iso(1.75), "1970-01-01T00:00:00.001Z");
  EXPECT_EQ(JS_YearFromTime(TimeOf({Num(99), Num(0)})), 1999);
  EXPECT_EQ(JS_YearFromTime(TimeOf({Num(100), Num(0)})), 100);
  EXPECT_EQ(TimeOf({Num(2000), Num(0), Num(1), Num(12), Num(30)}), 946729800000.0);
  Str text("2000-01-01T00:00:00.000Z");
  EXPECT_EQ(TimeOf({*text}), 946684800000.0);
  // Now, in whole seconds.
  const double now = TimeOf({});
  EXPECT_EQ(std::fmod(now, 1000.0), 0.0);
  EXPECT_NEAR(now / 1000.0, static_cast<double>(std::time(nullptr)), 5.0);

  // An invalid time has no text.
  Held invalid;
  New("Date", {Num(std::nan(""))}, &invalid);
  Held out;
  CallMethod(invalid.Object(), "toISOString", {}, &out);
  EXPECT_THAT(TakeError(), HasSubstr("RangeError: NoMessage"));
}

TEST_F(JSDateTest, ParseAndUTC) {
  const double y2k = 946684800000.0;
  EXPECT_EQ(Parse("2000-01-01T00:00:00.000Z"), y2k);
  EXPECT_EQ(Parse("2000-01-01"), y2k);
  EXPECT_EQ(Parse("2000-01-01T01:00:00.000+01:00"), y2k);
  EXPECT_EQ(Parse("1999-12-31T23:00:00.000-01:00"), y2k);
  EXPECT_EQ(Parse("2000"), y2k);
  EXPECT_EQ(Parse("2000-01-01T00:00"), y2k);
  EXPECT_EQ(Parse("2000-01-01Tjunk"), y2k);  // reading stops; the fields after keep their start
  EXPECT_EQ(Parse(""), 0.0);
  EXPECT_EQ(UTC({Num(2000), Num(0)}), y2k);
  EXPECT_TRUE(std::isnan(UTC({Num(2000), Num(HUGE_VAL)})));
  EXPECT_TRUE(std::isnan(UTC({Num(300000), Num(0)})));  // beyond ±8.64e15
}

// The invalid time a Date holds or Date.UTC answers is the model's one NaN, whatever NaN the
// arithmetic under it made: its bytes are what a buffer written with it stores.
TEST_F(JSDateTest, InvalidTimesHaveTheModelsNaN) {
  const auto bitsOf = [](double d) { return std::bit_cast<uint64_t>(d); };
  constexpr uint64_t kModelNaN = 0x7FFFFFFFFFFFFFFFull;
  const std::vector<std::vector<RValue>> fields = {
      {Num(2000), Num(HUGE_VAL)},
      {Num(300000), Num(0)},  // beyond ±8.64e15
      {Num(2000), Num(0), Num(std::nan(""))},
      {Num(2000), Num(0), Num(1), Num(0), Num(-std::nan(""))},
  };
  for (const std::vector<RValue>& f : fields) {
    EXPECT_EQ(bitsOf(TimeOf(f)), kModelNaN) << f.size();
    EXPECT_EQ(bitsOf(UTC(f)), kModelNaN) << f.size();
  }
  EXPECT_EQ(bitsOf(TimeOf({Num(-std::nan(""))})), kModelNaN);
  EXPECT_EQ(bitsOf(TimeOf({Num(std::nan(""))})), kModelNaN);
  EXPECT_TRUE(LastError().empty()) << LastError();
}

TEST_F(JSDateTest, UnimplementedMethodsThrow) {
  Held date;
  New("Date", {Num(0)}, &date);
  for (const char* name : {"getTime", "getUTCFullYear", "toString", "setMonth", "toJSON"}) {
    Held out;
    CallMethod(date.Object(), name, {}, &out);
    EXPECT_THAT(TakeError(), HasSubstr("ReferenceError: unimplemented function")) << name;
  }
  Held constructor;
  JS_Get(global_, &constructor.v, "Date");
  Held called;
  JS_CallFunction(nullptr, &called.v, constructor.Object(), 0, nullptr);
  EXPECT_THAT(TakeError(), HasSubstr("ReferenceError: unimplemented function"));
  EXPECT_EQ(GetNumber(constructor.Object(), "length"), 7.0);
}

// Python's datetime gives random instants from year 1 to 9999 with their fields, ISO text and the
// same instant written with a random offset; every route of ours must agree.
TEST_F(JSDateTest, AgreesWithPythonsDatetimeOnRandomDates) {
  testkit::ScratchDir scratch("date_python");
  const std::vector<std::string> lines = testkit::LinesFromPython(scratch, R"PY(
import datetime, random, sys
rng = random.Random(20261217)
epoch = datetime.datetime(1970, 1, 1)
lo = (datetime.datetime(1, 1, 1) - epoch) // datetime.timedelta(milliseconds=1)
hi = (datetime.datetime(9999, 12, 31, 23, 59, 59, 999000) - epoch) // datetime.timedelta(milliseconds=1)
with open(sys.argv[1], 'w') as f:
    for n in range(500):
        t = rng.randint(lo, hi) if n % 2 else rng.randint(-5 * 10**12, 5 * 10**12)
        d = epoch + datetime.timedelta(milliseconds=t)
        minutes = rng.randint(-14 * 60, 14 * 60)
        try:
            local = d + datetime.timedelta(minutes=minutes)
        except OverflowError:
            minutes, local = 0, d
        sign = '+' if minutes >= 0 else '-'
        offset = '%s%02d:%02d' % (sign, abs(minutes) // 60, abs(minutes) % 60)
        iso = '%04d-%02d-%02dT%02d:%02d:%02d.%03dZ' % (d.year, d.month, d.day, d.hour, d.minute, d.second, d.microsecond // 1000)
        shifted = '%04d-%02d-%02dT%02d:%02d:%02d.%03d%s' % (local.year, local.month, local.day, local.hour, local.minute, local.second, local.microsecond // 1000, offset)
        f.write('%d %d %d %d %d %d %d %d %s %s\n' % (t, d.year, d.month, d.day, d.hour, d.minute, d.second, d.microsecond // 1000, iso, shifted))
)PY");
  for (const std::string& line : lines) {
    std::istringstream fields(line);
    double t = 0, year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    std::string iso, shifted;
    fields >> t >> year >> month >> day >> hour >> minute >> second >> ms >> iso >> shifted;
    ASSERT_EQ(JS_YearFromTime(t), year) << line;
    ASSERT_EQ(JS_MonthFromTime(t) + 1, month) << line;
    ASSERT_EQ(JS_DateFromTime(t), day) << line;
    ASSERT_EQ(JS_MakeDate(JS_MakeDay(year, month - 1, day), JS_MakeTime(hour, minute, second, ms)), t) << line;
    ASSERT_EQ(Iso(t), iso) << line;
    ASSERT_EQ(Parse(iso), t) << line;
    ASSERT_EQ(Parse(shifted), t) << line;
    if (year >= 100) {
      ASSERT_EQ(UTC({Num(year), Num(month - 1), Num(day), Num(hour), Num(minute), Num(second), Num(ms)}), t);
    }
  }
  EXPECT_EQ(lines.size(), 500u);
}

}  // namespace js_date_test
