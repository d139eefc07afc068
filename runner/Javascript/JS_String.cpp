// String objects with their index properties, String.fromCharCode and the String.prototype
// methods that need no pattern. Index-based methods work on the UTF-16 copy of the text.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "runner/Code/GC.h"
#include "runner/Javascript/C_UTF16String.h"
#include "runner/Javascript/JS_Standard.h"

namespace {

// One pair of a simple case mapping. The lookup goes by `from` alone and yields one code point, so
// a character that would need several in the other case can't be expressed here.
struct CaseMapping {
  uint32_t from;
  uint32_t to;
};
#include "runner/Javascript/JS_CaseMappings.inc"

// Binary search for the first entry whose `from` is not below c, so a table must be sorted
// ascending by `from`; an entry out of order could be missed and its character left unchanged.
template <size_t N>
uint32_t MapCase(const CaseMapping (&table)[N], uint32_t c) {
  size_t lo = 0;
  size_t hi = N;
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (table[mid].from < c) lo = mid + 1;
    else hi = mid;
  }
  // When c lies above the last entry, lo ends at N, so the bound is tested before the table is
  // read. A character without an entry maps to itself.
  return lo < N && table[lo].from == c ? table[lo].to : c;
}

// The text of this; false when it cannot be had (a TypeError thrown, or an exception passing).
bool ThisText(CInstance* self, std::string* out) {
  // The methods call this before touching their arguments, so a bad receiver throws first. Only
  // JS_FAILED raises the TypeError here: on JS_EXCEPTION one is already on its way and must not be
  // replaced.
  JS_Temp thisValue;
  RValue_SetObject(&thisValue.v, JS_ThisObject(self));
  const int32_t answer = JS_ToText(&thisValue.v, out);
  if (answer == JS_FAILED) JS_ThrowTypeError("NoMessage");
  return answer == JS_DONE;
}

// ToInteger truncated to int32: NaN 0, the infinities and beyond the range INT32_MIN. False when
// the conversion threw: the method ends there, converting nothing more and answering nothing.
bool Position(const RValue* v, int32_t* out) {
  // The conversion can run script code, and its double answer has no room for an error. Comparing
  // the throw count from before the call is what tells a thrown conversion from an ordinary
  // number.
  const uint32_t before = JS_ThrowCount();
  const double d = JS_ToInteger(v);
  if (JS_ThrewSince(before)) return false;
  *out = d >= -2147483648.0 && d <= 2147483647.0 ? static_cast<int32_t>(d) : INT32_MIN;
  return true;
}

// Releases what the result held before the number is written over it. The methods here call it
// last, so an early return leaves the result untouched.
void SetNumber(RValue* result, double d) {
  RValue_Free(result);
  RValue_SetReal(result, d);
}

// One UTF-16 unit as fromCharCode encodes it (a unit 0 gives the empty text).
std::string UnitText(uint16_t unit) {
  std::string out;
  if (unit != 0) JS_AppendUTF8(&out, unit);
  return out;
}

// ---- the methods ---------------------------------------------------------------------------

void ToStringMethod(RValue* result, CInstance* self, CInstance*, int, RValue*) {
  TBObjectBase* object = JS_ThisObject(self);
  if (!JS_ClassIs(object, "String")) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  // The primitive is taken into a temporary first, and the result is freed only once that value is
  // in hand.
  JS_Temp value;
  JS_PrimitiveValue(object, &value.v);
  RValue_Free(result);
  RValue_CopyConstruct(result, &value.v);
}

// Positions count UTF-16 units, so asking for one half of a surrogate pair gives that half alone,
// encoded in three bytes: 0xD83D becomes ED A0 BD. An index outside the text gives the empty text.
void CharAt(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  std::string text;
  if (!ThisText(self, &text)) return;
  int32_t i = 0;
  if (!Position(JS_Arg(argc, args, 0), &i)) return;
  const C_UTF16String units(text.c_str());
  JS_SetText(result, i >= 0 && i < units.count ? UnitText(units.units[i]) : std::string());
}

// Walks the UTF-8 text through JS_CodeUnitAt instead of building the UTF-16 copy, since only one
// unit is wanted.
void CharCodeAt(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  std::string text;
  if (!ThisText(self, &text)) return;
  int32_t i = 0;
  if (!Position(JS_Arg(argc, args, 0), &i)) return;
  SetNumber(result, JS_CodeUnitAt(text.c_str(), i));
}

// Arguments are converted left to right and the first failure ends the call, so later arguments
// are not converted and no partial text is stored. With no arguments the result is the text of
// this.
void Concat(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  std::string text;
  if (!ThisText(self, &text)) return;
  for (int i = 0; i < argc; ++i) {
    std::string piece;
    const int32_t answer = JS_ToText(&args[i], &piece);
    if (answer == JS_EXCEPTION) return;
    if (answer != JS_DONE) {
      JS_ThrowTypeError("NoMessage");
      return;
    }
    text += piece;
  }
  JS_SetText(result, text);
}

// This and the search text as UTF-16; false when either has no text.
bool Operands(CInstance* self, int argc, RValue* args, std::string* text, std::string* search) {
  // This is converted before the argument. Scripts can observe that order, because either
  // conversion may run their code.
  if (!ThisText(self, text)) return false;
  const int32_t answer = JS_ToText(JS_Arg(argc, args, 0), search);
  if (answer == JS_FAILED) JS_ThrowTypeError("NoMessage");
  return answer == JS_DONE;
}

void IndexOf(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  std::string text;
  std::string search;
  if (!Operands(self, argc, args, &text, &search)) return;
  const C_UTF16String units(text.c_str());
  const C_UTF16String needle(search.c_str());
  int32_t pos = 0;
  if (argc >= 2 && !Position(&args[1], &pos)) return;
  // The start is held within 0 to the unit count, which also settles the empty needle: it is found
  // at the clamped start, so "abc" searched for "" from 10 answers 3.
  if (pos < 0) pos = 0;
  if (pos > units.count) pos = units.count;
  SetNumber(result, needle.count == 0 ? pos : units.IndexOf(needle, pos));
}

void LastIndexOf(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  std::string text;
  std::string search;
  if (!Operands(self, argc, args, &text, &search)) return;
  const C_UTF16String units(text.c_str());
  const C_UTF16String needle(search.c_str());
  // The last place the needle still fits. It keeps the comparison below inside the text, and it is
  // negative when the needle is longer than the text, so the loop doesn't run and the answer is
  // -1.
  int32_t start = units.count - needle.count;
  if (argc >= 2) {
    int32_t pos = 0;
    if (!Position(&args[1], &pos)) return;
    // A position can only lower the start, never raise it past the last fit. For "abcabc" and
    // "abc" the start is 3 and the answer 3; with position 2 the search tries 2, 1 and 0 and
    // answers 0.
    if (pos < start) start = pos;
  }
  int32_t found = -1;
  for (int32_t i = start; i >= 0 && found < 0; --i) {
    // memcmp counts bytes, hence two per unit. An empty needle compares equal at once, so the
    // answer is the start itself.
    if (std::memcmp(units.units + i, needle.units, static_cast<size_t>(needle.count) * 2) == 0) found = i;
  }
  SetNumber(result, found);
}

// Compares the UTF-8 bytes with no locale rules, so the order is that of the code points: "a"
// (0x61) sorts after "B" (0x42) and gives 1. The sign is reduced to -1, 0 or 1 because strcmp
// promises no particular magnitude.
void LocaleCompare(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  std::string text;
  std::string that;
  if (!Operands(self, argc, args, &text, &that)) return;
  const int order = std::strcmp(text.c_str(), that.c_str());
  SetNumber(result, order < 0 ? -1 : (order > 0 ? 1 : 0));
}

void Slice(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  std::string text;
  if (!ThisText(self, &text)) return;
  const C_UTF16String units(text.c_str());
  const int32_t length = units.count;
  // A negative position counts back from the end and stops at 0. For "hello", -3 becomes 5 - 3 =
  // 2, so slice(-3) gives "llo", while -9 becomes 0.
  auto clamp = [length](int32_t v) -> int32_t {
    if (v < 0) {
      const int64_t p = static_cast<int64_t>(length) + v;
      return p < 0 ? 0 : static_cast<int32_t>(p);
    }
    return v > length ? length : v;
  };
  int32_t start = 0;
  if (!Position(JS_Arg(argc, args, 0), &start)) return;
  start = clamp(start);
  const RValue* endArg = JS_Arg(argc, args, 1);
  int32_t end = length;
  // Only an undefined end means the whole rest; other values, null included, go through the
  // conversion. The start has been converted by then, so a throw there leaves the end unread.
  if (RValue_Kind(endArg) != VALUE_UNDEFINED) {
    if (!Position(endArg, &end)) return;
    end = clamp(end);
  }
  JS_SetText(result, end > start ? JS_UTF16ToUTF8(units.units, start, end - start) : std::string());
}

void Substring(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  std::string text;
  if (!ThisText(self, &text)) return;
  const C_UTF16String units(text.c_str());
  const int32_t length = units.count;
  // Unlike in Slice, a negative position becomes 0 here and doesn't count from the end.
  auto clamp = [length](int32_t v) { return v < 0 ? 0 : (v > length ? length : v); };
  int32_t start = 0;
  if (!Position(JS_Arg(argc, args, 0), &start)) return;
  start = clamp(start);
  const RValue* endArg = JS_Arg(argc, args, 1);
  int32_t end = length;
  if (RValue_Kind(endArg) != VALUE_UNDEFINED) {
    if (!Position(endArg, &end)) return;
    end = clamp(end);
  }
  // Reversed bounds are exchanged where Slice would give the empty text: "hello" with 3 and 1
  // becomes 1 to 3, "el". The count passed on is therefore never negative.
  if (start > end) std::swap(start, end);
  JS_SetText(result, JS_UTF16ToUTF8(units.units, start, end - start));
}

// Works by code point, not by byte or UTF-16 unit, so characters beyond U+FFFF reach the tables
// whole. The reserve is only an estimate, as a mapped character may take a different number of
// bytes.
template <bool Upper>
void ChangeCase(RValue* result, CInstance* self, CInstance*, int, RValue*) {
  std::string text;
  if (!ThisText(self, &text)) return;
  std::string out;
  out.reserve(text.size());
  for (const char* cursor = text.c_str(); *cursor != '\0';) {
    const uint32_t c = Utf8Cursor_Next(&cursor);
    JS_AppendUTF8(&out, Upper ? MapCase(kUpperCase, c) : MapCase(kLowerCase, c));
  }
  JS_SetText(result, out);
}

bool TrimmedSpace(uint32_t c) {
  return c == 9 || c == 10 || c == 12 || c == 13 || c == 32 || c == 160 || c == 0x2028 || c == 0x2029;
}

// A single forward pass, since UTF-8 is decoded front to back. keepFrom is fixed at the first
// character kept and keepTo moves past each later one, so inner spaces survive: " a b " keeps
// bytes 1 to 4, "a b". If only spaces are found, keepFrom stays null and the result is empty.
void Trim(RValue* result, CInstance* self, CInstance*, int, RValue*) {
  std::string text;
  if (!ThisText(self, &text)) return;
  const char* begin = text.c_str();
  const char* keepFrom = nullptr;
  const char* keepTo = begin;
  for (const char* cursor = begin; *cursor != '\0';) {
    const char* at = cursor;
    const uint32_t c = Utf8Cursor_Next(&cursor);
    if (TrimmedSpace(c)) continue;
    if (keepFrom == nullptr) keepFrom = at;
    keepTo = cursor;
  }
  JS_SetText(result, keepFrom != nullptr ? std::string(keepFrom, keepTo) : std::string());
}

// String called as a plain function: it answers the converted text itself, while
// JS_String_Construct wraps the text in an object.
void Call(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1 || RValue_Kind(&args[0]) == VALUE_UNSET) {
    JS_SetText(result, "");
    return;
  }
  JS_Temp text;
  const int32_t answer = JS_ToString(&text.v, &args[0]);
  if (answer == JS_EXCEPTION) return;
  if (answer != JS_DONE) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  RValue_Assign(result, &text.v);
}

void FromCharCode(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  std::string out;
  const uint32_t before = JS_ThrowCount();
  auto unitOf = [&](int i) -> uint32_t {
    JS_Temp number;
    JS_ToNumber(&number.v, &args[i]);
    const double d = RValue_Kind(&number.v) == VALUE_REAL ? number.v.val : 0.0;
    if (!std::isfinite(d) || d == 0.0) return 0;
    // Reduces the number modulo 65536. fmod keeps the sign, so the step through int64 and the mask
    // wrap negatives round: 65601 gives 65 and -1 gives 65535. Going straight from a negative
    // double to an unsigned type would be undefined.
    return static_cast<uint32_t>(static_cast<int64_t>(std::fmod(std::trunc(d), 65536.0))) & 0xFFFFu;
  };
  // A unit 0 ends the text but not the conversions: the arguments after it are still read.
  bool ended = false;
  for (int i = 0; i < argc; ++i) {
    uint32_t unit = unitOf(i);
    // A unit whose valueOf threw ends the call: nothing more is converted or answered.
    if (JS_ThrewSince(before)) return;
    // A high surrogate needs its partner before it can be encoded, so the next argument is
    // converted here and consumed by the extra increment. As the last argument it stays alone and
    // is encoded by itself.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < argc) {
      const uint32_t next = unitOf(i + 1);
      if (JS_ThrewSince(before)) return;
      ++i;
      if (next >= 0xDC00 && next <= 0xDFFF) {
        // Joins the two halves into one code point: 0xD83D and 0xDE00 give 0x10000 + 0x3D * 0x400
        // + 0x200 = 0x1F600.
        unit = 0x10000 + (unit - 0xD800) * 0x400 + (next - 0xDC00);
      } else {
        unit = next;  // the high surrogate is dropped
      }
    }
    if (unit == 0) ended = true;
    if (!ended) JS_AppendUTF8(&out, unit);
  }
  JS_SetText(result, out);
}

void DefineLength(TBObjectBase* object, double length) { JS_DefineNumber(object, "length", length, 0); }

}  // namespace

// ---- UTF-8 and UTF-16 helpers ----------------------------------------------------------------

void JS_AppendUTF8(std::string* out, uint32_t c) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Converts `count` units from `start`; the caller keeps the range inside the array. A pair is
// joined only if both halves lie in the range, so a cut through one leaves a lone surrogate in the
// text. A unit 0 ends the output early.
std::string JS_UTF16ToUTF8(const uint16_t* units, int32_t start, int32_t count) {
  std::string out;
  for (int32_t i = start; i < start + count; ++i) {
    uint32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < start + count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      c = 0x10000 + (c - 0xD800) * 0x400 + (units[i + 1] - 0xDC00u);
      ++i;
    }
    if (c == 0) break;
    JS_AppendUTF8(&out, c);
  }
  return out;
}

// Counts UTF-16 units while walking the UTF-8 text, so the cost grows with the index. A null text,
// a negative index or one past the end gives 0.
uint16_t JS_CodeUnitAt(const char* text, int32_t index) {
  if (text == nullptr || index < 0) return 0;
  int32_t position = 0;
  for (const char* cursor = text; *cursor != '\0';) {
    const uint32_t c = Utf16_Encodable(Utf8Cursor_Next(&cursor));
    // A zero code point (an overlong two-byte form) ends the text, as in the UTF-16 copy.
    if (c == 0) break;
    if (c >= 0x10000) {
      // A code point from 0x10000 up fills two positions. For 0x1F600 the first is 0xD800 +
      // (0xF600 >> 10) = 0xD83D and the second 0xDC00 + 0x200 = 0xDE00.
      if (position == index) return static_cast<uint16_t>(0xD800 + ((c - 0x10000) >> 10));
      if (position + 1 == index) return static_cast<uint16_t>(0xDC00 + (c & 0x3FF));
      position += 2;
    } else {
      if (position == index) return static_cast<uint16_t>(c);
      position += 1;
    }
  }
  return 0;
}

// The property hook of String objects. The ordinary lookup goes first and a real value found there
// wins; the undefined placeholders from JS_String_Construct fall through to the index handling.
void JS_String_GetOwnIndex(TBObjectBase* object, RValue* result, const char* name) {
  JS_DefaultGetOwnProperty(object, result, name);
  const uint32_t kind = RValue_Kind(result);
  if (kind != VALUE_UNSET && kind != VALUE_UNDEFINED) return;
  RValue_SetUnset(result);
  JS_Temp nameValue;
  RValue_CreateString(&nameValue.v, name != nullptr ? name : "");
  const double index = JS_ToInteger(&nameValue.v);
  char text[400];
  std::snprintf(text, sizeof text, "%.0f", std::fabs(index));
  // Only the canonical spelling counts as an index: "7" matches its printed form, while "07",
  // "1.5" and "-1" do not. Because fabs drops the sign, a negative name can't match, so the index
  // used below is never negative.
  if (name == nullptr || std::strcmp(text, name) != 0) return;
  const RValue* copy = JS_PropertyCell(object, "[[PrimitiveValue_UTF16]]", false);
  const auto* units = copy != nullptr && RValue_Kind(copy) == VALUE_PTR
                          ? dynamic_cast<const C_UTF16String*>(copy->pOwned)
                          : nullptr;
  // Without the UTF-16 copy the length is 0, so each index takes the branch below and `units` is
  // not dereferenced when null.
  const double length = units != nullptr ? units->count : 0;
  if (index >= length) {
    RValue_SetUndefined(result);
    return;
  }
  RValue_CreateString(result, UnitText(units->units[static_cast<int32_t>(index)]).c_str());
  result->flags = MEMBER_ENUMERABLE;
}

void JS_String_Construct(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  JS_Temp text;
  if (argc >= 1) {
    const int32_t answer = JS_ToString(&text.v, &args[0]);
    if (answer == JS_EXCEPTION) return;
    if (answer != JS_DONE) {
      JS_ThrowTypeError("Could not convert argument to a string in new String");
      return;
    }
  } else {
    RValue_CreateString(&text.v, "");
  }
  TBObjectBase* object = JS_AllocObject(0);
  JS_InitStandardObject(object);
  object->prototype = g_JSStandard.stringPrototype;
  // The object now refers to the prototype through a direct field write, so the collector has to
  // be told.
  if (object->prototype != nullptr) GC_WriteBarrier(object, object->prototype);
  object->className = "String";
  RValue_Free(result);
  RValue_SetObject(result, object);
  JS_DefineValue(object, "[[PrimitiveValue]]", &text.v, 0);
  auto* units = new C_UTF16String(text.Text());
  // Read before the ownership is decided, because the copy may be deleted below and the count is
  // still needed for the placeholders and the length.
  const int32_t count = units->count;
  if (RValue* cell = JS_PropertyCell(object, "[[PrimitiveValue_UTF16]]", true)) {
    RValue_Free(cell);
    // The property cell takes over the copy, which then lives as long as the cell holds it.
    // JS_String_GetOwnIndex finds it under this same name, so the two must agree.
    RValue_SetOwnedPtr(cell, units);
  } else {
    delete units;
  }
  RValue undefined;
  RValue_InitUnset(&undefined);
  RValue_SetUndefined(&undefined);
  for (int32_t i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%d", i);
    JS_DefineValue(object, name, &undefined, JS_ATTR_ALL);
  }
  DefineLength(object, count);
  // Indices are read through the hook from here on (the placeholders only make them visible).
  object->getOwnProperty = reinterpret_cast<ObjectModelRoutine>(&JS_String_GetOwnIndex);
}

void JS_String_Init() {
  TBObjectBase* prototype = JS_AllocObject(0);
  JS_InitStandardObject(prototype);
  prototype->className = "[[String]]";
  // Must be set before a String object is constructed, since JS_String_Construct reads its
  // prototype from here.
  g_JSStandard.stringPrototype = prototype;
  DefineLength(prototype, 0);
  JS_DefineString(prototype, "[[PrimitiveValue]]", "", 0);
  // Each row gives the script name, the routine and the length passed on when the method is
  // defined. One routine may serve several names, as with toString and valueOf.
  const struct {
    const char* name;
    JS_NativeRoutine body;
    int32_t length;
  } kMethods[] = {
      {"toString", &ToStringMethod, 0},       {"valueOf", &ToStringMethod, 0},
      {"charAt", &CharAt, 1},                 {"charCodeAt", &CharCodeAt, 1},
      {"concat", &Concat, 1},                 {"indexOf", &IndexOf, 1},
      {"lastIndexOf", &LastIndexOf, 1},       {"localeCompare", &LocaleCompare, 1},
      {"match", &JS_String_match, 1},         {"replace", &JS_String_replace, 2},
      {"search", &JS_String_search, 1},       {"slice", &Slice, 2},
      {"split", &JS_String_split, 2},         {"substring", &Substring, 2},
      {"toLowerCase", &ChangeCase<false>, 0}, {"toLocaleLowerCase", &JS_Unimplemented, 0},
      {"toUpperCase", &ChangeCase<true>, 0},  {"toLocaleUpperCase", &JS_Unimplemented, 0},
      {"trim", &Trim, 0},
  };
  for (const auto& m : kMethods) JS_DefineMethod(prototype, m.name, m.body, m.length);
  CScriptRef* constructor = JS_NewNativeFunction(&Call, 1);
  // The same function object serves both uses: a plain call runs Call and `new` runs this routine.
  constructor->construct = &JS_String_Construct;
  JS_AddFunction(constructor, "fromCharCode", &FromCharCode, 1, 0);
  // Prototype and constructor are tied to each other here, and the constructor becomes a global
  // only after that, when it is complete.
  JS_DefineObject(prototype, "constructor", constructor, 0);
  JS_SetFixedObjectSlot(constructor, 0, prototype, 0);
  JS_DefineObject(JS_GlobalObject(), "String", constructor, 0);
}
