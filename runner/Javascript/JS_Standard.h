#pragma once
// What the standard objects of the model share among themselves: their prototypes' globals,
// the sort and time-value routines, the RegExp match routine for the String methods, and small
// helpers for reading arguments and writing results.
#include <cstdint>
#include <string>
#include <vector>

#include "runner/Javascript/JS_Object.h"

// ---- the prototypes the standard objects keep ----------------------------------------------
struct JS_StandardGlobals {
  TBObjectBase* stringPrototype = nullptr;
  TBObjectBase* numberPrototype = nullptr;
  TBObjectBase* regexpPrototype = nullptr;
  // Slot i: the accessor every instance holds for built-in variable i (unset for the game-wide ones).
  TBObjectBase* instanceAccessors = nullptr;
};
extern JS_StandardGlobals g_JSStandard;

// ---- a value released at the end of its scope ------------------------------------------------
struct JS_Temp {
  RValue v;
  JS_Temp() { RValue_InitUnset(&v); }
  ~JS_Temp() { RValue_Free(&v); }
  JS_Temp(const JS_Temp&) = delete;
  JS_Temp& operator=(const JS_Temp&) = delete;
  const char* Text() const;  // the string's text, "" for none or another kind
};

// Argument i, or undefined past the count.
const RValue* JS_Arg(int argc, const RValue* args, int i);
bool JS_ClassIs(const TBObjectBase* object, const char* className);
// The object of an object value that holds one (null for other kinds).
TBObjectBase* JS_AsObject(const RValue* value);
void JS_SetNull(RValue* result);
void JS_SetText(RValue* result, const std::string& text);
// ToString of a value into `out` as text; the conversion's answer (0, 1 or 2).
int32_t JS_ToText(const RValue* value, std::string* out);
// Appends a copy of `value` with the attributes given to the Array's element store.
void JS_Array_Append(TBObjectBase* array, const RValue* value, uint32_t attributes);
void JS_Array_AppendText(TBObjectBase* array, const std::string& text);
// The first and last stand-ins for functions the runner carries unimplemented.
void JS_Unimplemented(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args);
// A bool value named "[[PrimitiveValue]]" and friends: the member, unset when missing.
void JS_PrimitiveValue(TBObjectBase* object, RValue* out);
// The plain object holding "constructor" = object, stored in the object's slot 0.
void JS_SetConstructorHolder(TBObjectBase* object, uint32_t attributes);
// JS_CallFunction that also answers 2 when something was thrown during the call (a throw that
// found no handler still ends what the caller was doing).
int32_t JS_CallChecked(TBObjectBase* self, RValue* result, TBObjectBase* function, int argc, RValue* args);
// Adds a native function as a property with the given attributes.
CScriptRef* JS_AddFunction(TBObjectBase* object, const char* name, JS_NativeRoutine body, int32_t length,
                           uint32_t attributes);

// ---- sorting ----------------------------------------------------------------------------------
constexpr int32_t JS_SORT_CONVERSION_FAILED = -5;
constexpr int32_t JS_SORT_EXCEPTION = -4;
using JS_SortCompare = int32_t (*)(void* context, const RValue* a, const RValue* b);
// Sorts values[first..last] in place; 0, or the abort code a comparison answered.
int32_t JS_QuickSort(RValue* values, int32_t first, int32_t last, void* context, JS_SortCompare compare);
int32_t JS_SortCompareDefault(void* context, const RValue* a, const RValue* b);
// The context is the comparison function value.
int32_t JS_SortCompareUser(void* context, const RValue* a, const RValue* b);

// ---- time values ------------------------------------------------------------------------------
constexpr double kJS_MsPerDay = 86400000.0;
double JS_MakeTime(double hour, double minute, double second, double millisecond);
double JS_MakeDay(double year, double month, double date);
double JS_MakeDate(double day, double time);
double JS_TimeClip(double time);
double JS_YearFromTime(double time);
double JS_MonthFromTime(double time);
double JS_DayFromYear(double year);
double JS_TimeFromYear(double year);
double JS_DaysInYear(double year);
double JS_DateFromTime(double time);

// ---- number text helpers ------------------------------------------------------------------
bool JS_IsRadixDigit(uint32_t c, int32_t radix);
int32_t JS_DigitValue(uint32_t c, int32_t radix);
bool JS_IsWhiteSpace(uint32_t codePoint);
// The radix text of a finite number (radix 2 to 36).
std::string JS_NumberToRadix(double value, int32_t radix);

// ---- RegExp for the String methods ------------------------------------------------------------
bool JS_IsRegExp(const TBObjectBase* object);
// Makes a RegExp of (pattern, flags) into result; false when construction threw.
bool JS_RegExp_Make(RValue* result, const RValue* pattern, const RValue* flags);
// The match vector a search of this RegExp uses: at least `minimum` integers, and room for every
// group of the pattern however many it has.
std::vector<int> JS_RegExp_Vector(TBObjectBase* regexp, int32_t minimum);
// A search from `start` on (a failure of the library is written to the debug console, with
// `unknownText` for codes it has no name for): the match start or -1, and the pairs filled.
// With `laterStarts`, a search that finds nothing is made again from each later byte, as the
// exec loop does; without, the library is asked once. "lastIndex" is not touched.
int32_t JS_RegExp_Find(TBObjectBase* regexp, const char* text, int32_t length, int32_t start, std::vector<int>* vector,
                       int32_t* pairs, const char* unknownText, bool laterStarts);
// The match-from routine of match and replace: JS_RegExp_Find that writes "lastIndex" as exec
// does (the match end, or 0 when the start leaves the text); the end of the match or -1 (also
// when writing the match end threw).
int32_t JS_RegExp_MatchFrom(TBObjectBase* regexp, const char* text, int32_t length, int32_t start,
                            std::vector<int>* vector, int32_t* pairs);
bool JS_RegExp_Global(TBObjectBase* regexp);
void JS_RegExp_exec(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args);

// ---- String helpers ----------------------------------------------------------------------------
// The UTF-8 form of UTF-16 units [start, start + count), surrogate pairs joined; a unit 0 ends it.
std::string JS_UTF16ToUTF8(const uint16_t* units, int32_t start, int32_t count);
// The UTF-16 code unit at an index of a UTF-8 text (surrogates for characters past U+FFFF);
// 0 outside the text.
uint16_t JS_CodeUnitAt(const char* text, int32_t index);
void JS_String_GetOwnIndex(TBObjectBase* object, RValue* result, const char* name);
// Appends one code point as UTF-8.
void JS_AppendUTF8(std::string* out, uint32_t codePoint);
// The pattern methods of String.prototype.
void JS_String_match(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_replace(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_search(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_split(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args);
