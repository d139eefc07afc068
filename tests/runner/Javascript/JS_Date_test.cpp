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

// Milliseconds in a day, 24 * 60 * 60 * 1000; a day number from JS_MakeDay times this gives a time
// value.
constexpr double kDay = 86400000.0;

// The helpers reach dates through the script-visible Date object, while the tests also call the
// arithmetic functions directly, so both layers are checked against the same expected values.
class JSDateTest : public JSTest {
 protected:
  // Takes the full route of a script, new Date(time).toISOString(), so construction and text are
  // checked together.
  std::string Iso(double time) {
    Held date;
    New("Date", {Num(time)}, &date);
    Held text;
    CallMethod(date.Object(), "toISOString", {}, &text);
    return text.Text();
  }
  // Reads the internal time member directly, because getTime is among the methods that throw as
  // unimplemented. The number of arguments selects the constructor's route: none is now, one is a
  // time or a text, two or more are fields.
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
  // 1970 adds 365 days; up to 1973 it is 365 + 365 + 366 = 1096, as 1972 is a leap year.
  EXPECT_EQ(JS_TimeFromYear(1971), 365 * kDay);
  EXPECT_EQ(JS_TimeFromYear(1973), 1096 * kDay);
  EXPECT_EQ(JS_DaysInYear(2000), 366);
  // 1900 divides by 100 but not by 400, so it is no leap year; 2000 divides by 400.
  EXPECT_EQ(JS_DaysInYear(1900), 365);
  // Months count from 0 and days from 1, so this is 1 March 2020: 18262 days to 1 January, then 31
  // + 29.
  EXPECT_EQ(JS_MakeDay(2020, 2, 1), 18322);
  // Out-of-range fields carry over: month -1 is December of the year before, and 29 February 2021
  // is 1 March.
  EXPECT_EQ(JS_MakeDay(2020, -1, 1), JS_MakeDay(2019, 11, 1));
  EXPECT_EQ(JS_MakeDay(2021, 1, 29), JS_MakeDay(2021, 2, 1));
  EXPECT_TRUE(std::isnan(JS_MakeDay(2020, HUGE_VAL, 1)));
  // One millisecond before the epoch belongs to 1969, so the year must be found by rounding down,
  // not towards zero.
  EXPECT_EQ(JS_YearFromTime(-1), 1969);
  // The last millisecond of 29 February 2020.
  const double leapEnd = JS_MakeDay(2020, 2, 1) * kDay - 1;
  EXPECT_EQ(JS_MonthFromTime(leapEnd), 1);
  EXPECT_EQ(JS_DateFromTime(leapEnd), 29);
  // The limit itself is still valid. One more millisecond is exactly representable, being below
  // 2^53, so the next check tests the bound and not rounding.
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
  // Added to a day's length this fraction is lost to rounding, so a floor taken only after such a
  // sum would miss it and give the wrong day.
  EXPECT_EQ(Iso(-1e-20), "1969-12-31T23:59:59.999Z");
  EXPECT_EQ(Iso(1.75), "1970-01-01T00:00:00.001Z");
  // Years 0 to 99 mean 1900 to 1999, so 99 becomes 1999 and 100 stays 100.
  EXPECT_EQ(JS_YearFromTime(TimeOf({Num(99), Num(0)})), 1999);
  EXPECT_EQ(JS_YearFromTime(TimeOf({Num(100), Num(0)})), 100);
  // 946684800000 for 1 January 2000, plus 12 * 3600000, plus 30 * 60000.
  EXPECT_EQ(TimeOf({Num(2000), Num(0), Num(1), Num(12), Num(30)}), 946729800000.0);
  Str text("2000-01-01T00:00:00.000Z");
  EXPECT_EQ(TimeOf({*text}), 946684800000.0);
  // Now, in whole seconds.
  const double now = TimeOf({});
  EXPECT_EQ(std::fmod(now, 1000.0), 0.0);
  EXPECT_NEAR(now / 1000.0, static_cast<double>(std::time(nullptr)), 5.0);

  // An invalid time has no text.
  Held invalid;
  // Construction accepts NaN; the error comes only when the text is asked for.
  New("Date", {Num(std::nan(""))}, &invalid);
  Held out;
  CallMethod(invalid.Object(), "toISOString", {}, &out);
  EXPECT_THAT(TakeError(), HasSubstr("RangeError: NoMessage"));
}

TEST_F(JSDateTest, ParseAndUTC) {
  const double y2k = 946684800000.0;
  EXPECT_EQ(Parse("2000-01-01T00:00:00.000Z"), y2k);
  EXPECT_EQ(Parse("2000-01-01"), y2k);
  // The offset is how far the written clock is ahead of UTC, so it is subtracted: 01:00 at +01:00
  // is 00:00 UTC.
  EXPECT_EQ(Parse("2000-01-01T01:00:00.000+01:00"), y2k);
  EXPECT_EQ(Parse("1999-12-31T23:00:00.000-01:00"), y2k);
  // Missing fields keep their starting values: month 1, day 1 and midnight.
  EXPECT_EQ(Parse("2000"), y2k);
  EXPECT_EQ(Parse("2000-01-01T00:00"), y2k);
  EXPECT_EQ(Parse("2000-01-01Tjunk"), y2k);  // reading stops; the fields after keep their start
  // No field is read, so all keep their start, 1970-01-01T00:00, which is time 0 and not NaN.
  EXPECT_EQ(Parse(""), 0.0);
  EXPECT_EQ(UTC({Num(2000), Num(0)}), y2k);
  EXPECT_TRUE(std::isnan(UTC({Num(2000), Num(HUGE_VAL)})));
  EXPECT_TRUE(std::isnan(UTC({Num(300000), Num(0)})));  // beyond ±8.64e15
}

// The invalid time a Date holds or Date.UTC answers is the model's one NaN, whatever NaN the
// arithmetic under it made: its bytes are what a buffer written with it stores.
TEST_F(JSDateTest, InvalidTimesHaveTheModelsNaN) {
  // Compares bits, since NaN equals nothing and std::isnan would accept every NaN pattern.
  const auto bitsOf = [](double d) { return std::bit_cast<uint64_t>(d); };
  constexpr uint64_t kModelNaN = 0x7FFFFFFFFFFFFFFFull;
  // The rows reach NaN in different ways: an infinite month, a result past the range, a NaN day
  // and a NaN minute with its sign flipped.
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
  // A single argument is a time value, not a field, so it takes another route through the
  // constructor than the rows above.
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
  // Called as a plain function, without construction, Date throws the same error as the methods
  // above.
  JS_CallFunction(nullptr, &called.v, constructor.Object(), 0, nullptr);
  EXPECT_THAT(TakeError(), HasSubstr("ReferenceError: unimplemented function"));
  // Seven is the count of fields the constructor takes, from year to milliseconds.
  EXPECT_EQ(GetNumber(constructor.Object(), "length"), 7.0);
}

// Python's datetime gives random instants from year 1 to 9999 with their fields, ISO text and the
// same instant written with a random offset; every route of ours must agree.
TEST_F(JSDateTest, AgreesWithPythonsDatetimeOnRandomDates) {
  testkit::ScratchDir scratch("date_python");
  // The seed is fixed, so every run asks for the same dates. Odd rows range over years 1 to 9999
  // and even rows stay within 5 * 10**12 ms, about 158 years, of the epoch. Each line holds the
  // time, its seven fields, the ISO text and the shifted text; a shift that would leave datetime's
  // range is replaced by offset 0.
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
    // Ours counts months from 0 and Python from 1, hence the + 1 here and the - 1 below.
    ASSERT_EQ(JS_MonthFromTime(t) + 1, month) << line;
    ASSERT_EQ(JS_DateFromTime(t), day) << line;
    ASSERT_EQ(JS_MakeDate(JS_MakeDay(year, month - 1, day), JS_MakeTime(hour, minute, second, ms)), t) << line;
    ASSERT_EQ(Iso(t), iso) << line;
    ASSERT_EQ(Parse(iso), t) << line;
    // The shifted text shows the clock of another offset for the same instant, so Parse has to
    // undo that offset.
    ASSERT_EQ(Parse(shifted), t) << line;
    // Date.UTC would read years 0 to 99 as 1900 to 1999, so those rows cannot be compared.
    if (year >= 100) {
      ASSERT_EQ(UTC({Num(year), Num(month - 1), Num(day), Num(hour), Num(minute), Num(second), Num(ms)}), t);
    }
  }
  // Without this check an empty output would skip the loop and pass.
  EXPECT_EQ(lines.size(), 500u);
}

// Fields outside their ranges (months past December or below January, days past the month's end,
// negative hours and milliseconds, fractions, NaN and the infinities), years from -300000 to
// 300000 and the 0 to 99 rule, partial ISO texts with offsets, and times across the whole range a
// Date can hold: Date.UTC, the constructor, Date.parse and toISOString against whole-number
// arithmetic in Python (datetime reaches only years 1 to 9999).
TEST_F(JSDateTest, AgreesWithWholeNumberArithmeticOverTheWholeRange) {
  testkit::ScratchDir scratch("date_whole_range");
  const std::vector<std::string> lines = testkit::LinesFromPython(scratch, R"PY(
import math, random, sys
rng = random.Random(20270105)
MS = 86400000
NAN = float('nan')
def days_from_year(y): return 365 * (y - 1970) + (y - 1969) // 4 - (y - 1901) // 100 + (y - 1601) // 400
def leap(y): return y % 4 == 0 and (y % 100 != 0 or y % 400 == 0)
def finite(*a): return all(math.isfinite(x) for x in a)
def make_day(y, m, d):
    if not finite(y, m, d): return NAN
    m = math.floor(m); ym = math.floor(y) + m // 12; mn = m % 12
    starts = [0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334]
    return days_from_year(ym) + starts[mn] + (1 if mn > 1 and leap(ym) else 0) + math.floor(d) - 1
def make_time(h, mi, s, ms):
    if not finite(h, mi, s, ms): return NAN
    return math.floor(h) * 3600000 + math.floor(mi) * 60000 + math.floor(s) * 1000 + math.floor(ms)
def year_from_time(t):
    y = int(t // (MS * 365.2425)) + 1970
    while days_from_year(y) * MS > t: y -= 1
    while days_from_year(y + 1) * MS <= t: y += 1
    return y
def iso(t):
    y = year_from_time(t); d = t // MS - days_from_year(y); l = 1 if leap(y) else 0
    ends = [31, 59 + l, 90 + l, 120 + l, 151 + l, 181 + l, 212 + l, 243 + l, 273 + l, 304 + l, 334 + l, 365 + l]
    m = next(i for i, e in enumerate(ends) if d < e)
    return '%04d-%02d-%02dT%02d:%02d:%02d.%03dZ' % (y, m + 1, d + 1 - ([0] + ends)[m], t // 3600000 % 24,
                                                    t // 60000 % 60, t // 1000 % 60, t % 1000)
def field(kind):
    r = rng.random()
    if r < 0.05: return rng.choice([NAN, math.inf, -math.inf])
    if r < 0.15: return rng.choice([-0.5, 1.5, -1.5, 11.999, 1e5, -1e5, 1e9])
    return float({'y': rng.choice([rng.randint(-300000, 300000), rng.randint(1900, 2100), rng.randint(0, 120)]),
                  'm': rng.randint(-30, 30), 'd': rng.randint(-40, 40), 'h': rng.randint(-30, 30),
                  'mi': rng.randint(-100, 100), 's': rng.randint(-100, 100), 'ms': rng.randint(-2000, 2000)}[kind])
def text(x): return 'nan' if math.isnan(x) else repr(x)
with open(sys.argv[1], 'w') as f:
    for n in range(600):
        kind = n % 3
        if kind < 2:
            count = rng.randint(2 if kind == 1 else 0, 7)
            given = [field(k) for k in ['y', 'm', 'd', 'h', 'mi', 's', 'ms'][:count]]
            full = given + [0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0][count:]
            if not math.isnan(full[0]) and 0 <= full[0] <= 99: full[0] += 1900
            day = make_day(*full[:3]); time = make_time(*full[3:])
            t = NAN
            if finite(day, time) and abs(day * MS + time) <= 8.64e15: t = day * MS + time
            f.write('%s %s %d %s\n' % ('U' if kind == 0 else 'C', text(t), count, ' '.join(text(x) for x in given)))
        else:
            t = rng.choice([rng.randint(-8640000000000000, 8640000000000000), rng.randint(-10**6, 10**6)])
            f.write('I %d %s\n' % (t, iso(t)))
            y, mo, d = rng.randint(0, 9999), rng.randint(0, 13), rng.randint(0, 32)
            parts = '%04d-%02d-%02dT%02d:%02d:%02d.%03d' % (y, mo, d, rng.randint(0, 25), rng.randint(0, 61),
                                                            rng.randint(0, 61), rng.randint(0, 999))
            txt = parts[:rng.choice([4, 7, 10, 13, 16, 19, 23, 23, rng.randint(0, 23)])]
            txt += rng.choice(['', 'Z', '+01:00', '-05:30', '+0230', '+1', 'x'])
            fields = [1970, 1, 1, 0, 0, 0, 0]; at = 0
            for i, (sep, width) in enumerate(zip(['', '-', '-', 'T', ':', ':', '.'], [4, 2, 2, 2, 2, 2, 3])):
                start = at + len(sep)
                digits = txt[start:start + width]
                if txt[at:start] != sep or len(digits) != width or not digits.isdigit(): break
                fields[i] = int(digits); at = start + width
            t = make_day(fields[0], fields[1] - 1, fields[2]) * MS + make_time(*fields[3:])
            hours = txt[at + 1:at + 3]
            if txt[at:at + 1] in ('+', '-') and len(hours) == 2 and hours.isdigit():
                minutes = txt[at + 4:at + 6] if txt[at + 3:at + 4] == ':' else ''
                offset = make_time(int(hours), int(minutes) if len(minutes) == 2 and minutes.isdigit() else 0, 0, 0)
                t = t - offset if txt[at] == '+' else t + offset
            f.write('P %d %s\n' % (t, txt))
)PY");
  // NaN equals nothing, so an expected NaN is matched through std::isnan.
  auto same = [](double ours, double expected) { return std::isnan(expected) ? std::isnan(ours) : ours == expected; };
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::string kind, expectedText, text;
    in >> kind >> expectedText;
    // strtod also reads the words nan and inf, which Python writes here and which a stream's >> is
    // not relied on to turn into doubles.
    const double expected = std::strtod(expectedText.c_str(), nullptr);
    if (kind == "I") {
      in >> text;
      ASSERT_EQ(Iso(expected), text) << line;
    } else if (kind == "P") {
      in >> text;
      // The text may be empty; then >> reads nothing and text stays empty, which is the input
      // meant.
      ASSERT_TRUE(same(Parse(text), expected)) << line;
    } else {
      int count = 0;
      in >> count;
      std::vector<RValue> fields;
      for (std::string f; in >> f;) fields.push_back(Num(std::strtod(f.c_str(), nullptr)));
      ASSERT_EQ(fields.size(), static_cast<size_t>(count)) << line;
      ASSERT_TRUE(same(kind == "U" ? UTC(fields) : TimeOf(fields), expected)) << line;
    }
  }
  // Of the 600 rounds, two kinds write 200 lines each and the third writes 400, which makes 800.
  EXPECT_EQ(lines.size(), 800u);
}

}  // namespace js_date_test
