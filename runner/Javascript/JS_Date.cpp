// Date objects in the reduced form the runner carries: a time value (UTC, no local zone), the
// constructor, Date.now, Date.UTC, Date.parse of ISO texts and toISOString; the other methods
// are present and throw "unimplemented function".
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "runner/Code/GC.h"
#include "runner/Javascript/JS_Standard.h"

namespace {

double Number(const RValue* v) {
  JS_Temp number;
  JS_ToNumber(&number.v, v);
  return RValue_Kind(&number.v) == VALUE_REAL ? number.v.val : std::nan("");
}

double Now() { return static_cast<double>(std::time(nullptr)) * 1000.0; }

// A year from 0 to 99 means 1900 to 1999.
double FullYear(double year) { return !std::isnan(year) && year >= 0 && year <= 99 ? year + 1900 : year; }

// The seven fields of the constructor and UTC with their defaults. False when a field's conversion
// threw: the fields after it are not converted (a second throw would replace the exception).
bool Fields(int argc, RValue* args, double yearDefault, double out[7]) {
  const double defaults[7] = {yearDefault, 0, 1, 0, 0, 0, 0};
  const uint32_t before = JS_ThrowCount();
  for (int i = 0; i < 7; ++i) {
    out[i] = defaults[i];
    if (i < argc && !JS_ThrewSince(before)) out[i] = Number(&args[i]);
  }
  out[0] = FullYear(out[0]);
  return !JS_ThrewSince(before);
}

// The invalid time is the model's one NaN, whichever NaN the arithmetic under it made.
double TimeValue(double time) { return std::isnan(time) ? kJS_NaN : time; }

void NewDateObject(RValue* result, double time) {
  TBObjectBase* object = JS_AllocObject(0);
  JS_InitStandardObject(object);
  object->prototype = g_JS.datePrototype;
  if (object->prototype != nullptr) GC_WriteBarrier(object, object->prototype);
  object->className = "Date";
  RValue_Free(result);
  RValue_SetObject(result, object);
  JS_DefineNumber(object, "[[PrimitiveValue]]", TimeValue(time), 0);
}

// Reads exactly n digits at p; false (p unchanged) when they are not there.
bool Digits(const char*& p, int n, double* out) {
  double value = 0;
  for (int i = 0; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return false;
    value = value * 10 + (p[i] - '0');
  }
  p += n;
  *out = value;
  return true;
}

// A separator then n digits.
bool Field(const char*& p, char separator, int n, double* out) {
  if (*p != separator) return false;
  const char* q = p + 1;
  if (!Digits(q, n, out)) return false;
  p = q;
  return true;
}

double ParseTime(const char* text) {
  double year = 1970, month = 1, day = 1, hours = 0, minutes = 0, seconds = 0, ms = 0;
  const char* p = text;
  (void)(Digits(p, 4, &year) && Field(p, '-', 2, &month) && Field(p, '-', 2, &day) && Field(p, 'T', 2, &hours) &&
         Field(p, ':', 2, &minutes) && Field(p, ':', 2, &seconds) && Field(p, '.', 3, &ms));
  const double dayNumber = JS_MakeDay(year, month - 1, day);
  const double time = JS_MakeTime(hours, minutes, seconds, ms);
  if (!std::isfinite(dayNumber) || !std::isfinite(time)) return std::nan("");
  double t = dayNumber * kJS_MsPerDay + time;
  if (*p == '+' || *p == '-') {
    const char sign = *p;
    const char* q = p + 1;
    double offsetHours = 0;
    double offsetMinutes = 0;
    if (Digits(q, 2, &offsetHours)) {
      Field(q, ':', 2, &offsetMinutes);
      const double offset = JS_MakeTime(offsetHours, offsetMinutes, 0, 0);
      t = sign == '+' ? t - offset : t + offset;
    }
  }
  return t;
}

void Construct(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  double time;
  if (argc <= 0) {
    time = Now();
  } else if (argc == 1) {
    if (RValue_Kind(&args[0]) == VALUE_STRING) {
      const char* text = RValue_GetText(&args[0]);
      time = ParseTime(text != nullptr ? text : "");
    } else {
      time = Number(&args[0]);
    }
  } else {
    double f[7];
    // A field whose conversion threw gives the time 0. An exception thrown before the call is no
    // concern of this Date: a finally part that a throw reached runs with that one still pending.
    const bool converted = Fields(argc, args, 0, f);
    time = !converted ? 0.0
                      : JS_TimeClip(JS_MakeDate(JS_MakeDay(f[0], f[1], f[2]), JS_MakeTime(f[3], f[4], f[5], f[6])));
  }
  NewDateObject(result, time);
}

void Call(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args) {
  const uint32_t before = JS_ThrowCount();
  JS_Temp date;
  Construct(&date.v, self, other, argc, args);
  // A field that threw: that exception goes on, not the one the Date's text would throw over it.
  if (JS_ThrewSince(before)) return;
  JS_Temp text;
  if (JS_ToString(&text.v, &date.v) == JS_DONE) RValue_Assign(result, &text.v);
}

void DateNow(RValue* result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(result, Now()); }

void DateUTC(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  double f[7];
  if (!Fields(argc, args, 0, f)) return;
  const double day = JS_MakeDay(f[0], f[1], f[2]);
  const double time = JS_MakeTime(f[3], f[4], f[5], f[6]);
  double t = kJS_NaN;
  if (std::isfinite(day) && std::isfinite(time)) {
    const double v = day * kJS_MsPerDay + time;
    if (std::isfinite(v) && std::fabs(v) <= 8.64e15) t = std::floor(v);
  }
  RValue_SetReal(result, t);
}

void DateParse(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  std::string text;
  if (JS_ToText(JS_Arg(argc, args, 0), &text) != JS_DONE) return;
  RValue_SetReal(result, TimeValue(ParseTime(text.c_str())));
}

double FlooredMod(double a, double b) {
  const double r = std::fmod(a, b);
  return r < 0 ? r + b : r;
}

void ToISOString(RValue* result, CInstance* self, CInstance*, int, RValue*) {
  JS_Temp value;
  JS_PrimitiveValue(JS_ThisObject(self), &value.v);
  // An invalid time, or one no Date can hold, has no text (its fields would not fit the form).
  if (RValue_Kind(&value.v) != VALUE_REAL || !(std::fabs(value.v.val) <= 8.64e15)) {
    JS_ThrowRangeError("NoMessage");
    return;
  }
  // A Date made of a number keeps any fraction; every field is of the whole millisecond, else a
  // tiny negative fraction rounds the millisecond up to 1000 while the second counts down.
  const double t = std::floor(value.v.val);
  char text[1024];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", static_cast<int>(JS_YearFromTime(t)),
                static_cast<int>(JS_MonthFromTime(t) + 1), static_cast<int>(JS_DateFromTime(t)),
                static_cast<int>(FlooredMod(std::floor(t / 3600000.0), 24)),
                static_cast<int>(FlooredMod(std::floor(t / 60000.0), 60)),
                static_cast<int>(FlooredMod(std::floor(t / 1000.0), 60)), static_cast<int>(FlooredMod(t, 1000)));
  JS_SetText(result, text);
}

}  // namespace

void JS_Date_Init() {
  TBObjectBase* prototype = JS_AllocObject(0);
  JS_InitStandardObject(prototype);
  prototype->className = "Date";
  g_JS.datePrototype = prototype;
  static const char* const kMethods[] = {
      "toString",         "toDateString",       "toTimeString",      "toLocaleString",   "toLocaleDateString",
      "toLocaleTimeString", "valueOf",          "getTime",           "getFullYear",      "getUTCFullYear",
      "getMonth",         "getUTCMonth",        "getDate",           "getUTCDate",       "getDay",
      "getUTCDay",        "getHours",           "getUTCHours",       "getMinutes",       "getUTCMinutes",
      "getSeconds",       "getUTCSeconds",      "getMilliseconds",   "getUTCMilliseconds", "getTimezoneOffset",
      "setTime",          "setMilliseconds",    "setUTCMilliseconds", "setSeconds",      "setUTCSeconds",
      "setMinutes",       "setUTCMinutes",      "setHours",          "setUTCHours",      "setDate",
      "setUTCDate",       "setMonth",           "setUTCMonth",       "setFullYear",      "setUTCFullYear",
      "toUTCString",      "toISOString",        "toJSON",
  };
  for (const char* name : kMethods) {
    const bool iso = std::string(name) == "toISOString";
    const bool getTime = std::string(name) == "getTime";
    JS_AddFunction(prototype, name, iso ? &ToISOString : &JS_Unimplemented, 0, getTime ? 0 : JS_ATTR_BUILTIN);
  }
  CScriptRef* constructor = JS_NewNativeFunction(&Call, 7);
  constructor->construct = &Construct;
  JS_AddFunction(constructor, "now", &DateNow, 0, 0);
  JS_AddFunction(constructor, "UTC", &DateUTC, 7, 0);
  JS_AddFunction(constructor, "parse", &DateParse, 0, 0);
  JS_DefineObject(prototype, "constructor", constructor, 0);
  JS_SetFixedObjectSlot(constructor, 0, prototype, JS_ATTR_BUILTIN);
  JS_DefineObject(JS_GlobalObject(), "Date", constructor, 0);
}
