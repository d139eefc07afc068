/*
 * Keeps named constants in two parallel arrays and fills them from the built-in tables, from
 * declared texts and from direct calls. A new definition passes through Code_Constant_Define,
 * which copies name and value, and ends in AppendOwned, which stores the copies.
 * Code_Constant_RegisterBuiltins empties the table, so it has to run before anything that should
 * stay. Code_Constant_Prepare later refreshes the built-ins at the front if needed and adds the
 * declared constants behind them.
 */
#include "runner/Code/Constants.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runner/Code/CodeSeams.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/GC.h"
#include "runner/Code/RValue.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Code/ErrorReporting.h"
#include "runner/Platform/TBObjectBase.h"
#include "runner/Support/TextTrim.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"

namespace {

// Entry i is g_Names[i] with g_Values[i], and the table owns both. Slots from g_Count up to
// g_Capacity are allocated but hold nothing valid, so loops must stop at g_Count.
char** g_Names = nullptr;
RValue* g_Values = nullptr;
int32_t g_Count = 0;
int32_t g_Capacity = 0;

// Owns a scratch value for the life of a scope.
class ScratchValue {
 public:
  ScratchValue() { RValue_InitUnset(&value_); }
  ~ScratchValue() { RValue_Free(&value_); }
  ScratchValue(const ScratchValue&) = delete;
  ScratchValue& operator=(const ScratchValue&) = delete;
  RValue* get() { return &value_; }
  const char* Text() const {
    const char* text = RValue_GetText(&value_);
    return text != nullptr ? text : "";
  }

 private:
  RValue value_;
};

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The mismatch test comes first, so a shorter text ends the loop at its NUL and neither pointer
// runs past its end.
bool EqualsIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (AsciiLower(*a) != AsciiLower(*b)) return false;
    if (*a == '\0') return true;
  }
}

bool IsLetterOrUnderscore(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The whole text as a number: decimal (optionally signed, with fraction and exponent) or
// hexadecimal after "0x".
bool ParseNumber(const char* text, size_t length, double* out) {
  const char* p = text;
  const char* end = text + length;
  bool negative = false;
  // The sign is taken off here because from_chars accepts no leading plus and the hexadecimal
  // prefix follows the sign: "-0x10" gives -16.
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  // Demanding a digit or a point here rejects a second sign as well as "inf" and "nan", which
  // from_chars would accept.
  if (p == end || !(IsDigit(*p) || *p == '.')) return false;
  std::from_chars_result r{};
  double value = 0.0;
  // At least one character must follow the prefix; a bare "0x" goes to the decimal branch, which
  // stops at the x and fails the full-length test below.
  if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    r = std::from_chars(p + 2, end, value, std::chars_format::hex);
  } else {
    r = std::from_chars(p, end, value, std::chars_format::general);
  }
  // Trailing characters or a value out of range mean this is no number, so "12abc" goes on to be
  // tried as a name or kept as text.
  if (r.ec != std::errc() || r.ptr != end) return false;
  *out = negative ? -value : value;
  return true;
}

// The value of a declared constant from its value text.
void DeclaredValue(const char* valueText, RValue* out) {
  ScratchValue trimmed;
  Text_TrimToString(trimmed.get(), valueText);
  const char* text = trimmed.Text();
  const size_t length = std::strlen(text);
  double number = 0.0;
  if (length == 0) {
    RValue_SetReal(out, 0.0);
  } else if (ParseNumber(text, length, &number)) {
    RValue_SetReal(out, number);
  } else if (length >= 2 && text[0] == '"' && text[length - 1] == '"') {
    // For "abc" with its quotes, length is 5: four bytes are allocated, three are copied, and the
    // NUL goes to index 3.
    char* inner = static_cast<char*>(MemAlloc(length - 1));
    std::memcpy(inner, text + 1, length - 2);
    inner[length - 2] = '\0';
    RValue_SetStringTakeText(out, inner, static_cast<int32_t>(length - 2));
  } else if (!Code_Constant_ResolveAssetName(text, out)) {
    RValue_Assign(out, trimmed.get());
  }
}

// What the header-dependent entries of the built-in and platform tables were chosen by.
struct HeaderConditions {
  bool format2 = false;
  bool secondGeneration = false;
  bool externalCallsLockedOut = false;
  bool operator==(const HeaderConditions&) const = default;
};

HeaderConditions CurrentConditions() {
  // The header's Steam flag joins "-steam" in g_CommandLine once the header is read.
  return HeaderConditions{Code_Seams().headerFormat() >= 2, g_GameFile.secondGeneration, g_CommandLine.steam};
}

// The built-ins are registered before the data file is read; the entries [0, g_BuiltinCount)
// are theirs, chosen for g_RegisteredFor, until the header is known.
bool g_BuiltinsRegistered = false;
int32_t g_BuiltinCount = 0;
HeaderConditions g_RegisteredFor;

void RegisterEntries(const BuiltinConstantEntry* entries, int32_t count, HeaderConditions conditions) {
  for (int32_t i = 0; i < count; ++i) {
    const BuiltinConstantEntry& e = entries[i];
    switch (e.condition) {
      case kConstantAlways: break;
      case kConstantFormat2:
        if (!conditions.format2) continue;
        break;
      case kConstantFirstGeneration:
        if (conditions.secondGeneration) continue;
        break;
      case kConstantSecondGeneration:
        if (!conditions.secondGeneration) continue;
        break;
      case kConstantExternalCalls:
        if (conditions.externalCallsLockedOut) continue;
        break;
    }
    Code_Constant_AddReal(e.name, e.value);
  }
}

// Both callers empty the table first, which is what lets g_Count after the two tables serve as the
// length of the built-in prefix.
void RegisterBuiltinsFor(HeaderConditions conditions) {
  RegisterEntries(kBuiltinConstants, kBuiltinConstantsCount, conditions);
  RegisterEntries(kPlatformConstants, kPlatformConstantsCount, conditions);
  g_BuiltinsRegistered = true;
  g_BuiltinCount = g_Count;
  g_RegisteredFor = conditions;
}

// Takes over a name and a value already copied for the table.
void AppendOwned(char* name, const RValue& value) {
  // Capacity goes 0, 64, 128, 256 and so on; the arrays may move, so pointers to entries taken
  // earlier go stale.
  if (g_Count == g_Capacity) {
    // Grown in steps: a start-up registers several hundred names one at a time.
    const int32_t capacity = g_Capacity < 64 ? 64 : g_Capacity * 2;
    g_Names = static_cast<char**>(MemRealloc(g_Names, static_cast<size_t>(capacity) * sizeof(char*)));
    g_Values = static_cast<RValue*>(MemRealloc(g_Values, static_cast<size_t>(capacity) * sizeof(RValue)));
    g_Capacity = capacity;
  }
  g_Names[g_Count] = name;
  // The bytes move without a reference change: the table now holds what the caller's copy held,
  // and the caller must not free it.
  std::memcpy(&g_Values[g_Count], &value, sizeof(RValue));
  ++g_Count;
}

}  // namespace

void Code_Constant_Define(const char* name, const RValue* value) {
  if (name == nullptr) return;
  // Copy first: name and value may live in the table that the growth below moves.
  char* nameCopy = String_Duplicate(name);
  RValue copy;
  if (value != nullptr) {
    // Copies into the table are not stores into any object: the collector sees no write target.
    GC_WriteTargetScope target(nullptr);
    RValue_CopyConstruct(&copy, value);
  } else {
    copy.v64 = 0;
    copy.flags = 0;
    copy.kind = VALUE_UNDEFINED;
  }
  AppendOwned(nameCopy, copy);
}

void Code_Constant_AddReal(const char* name, double value) {
  RValue v;
  v.val = value;
  v.flags = 0;
  v.kind = VALUE_REAL;
  Code_Constant_Define(name, &v);
}

bool Code_Constant_IsValidName(const char* text) {
  if (text == nullptr || !IsLetterOrUnderscore(text[0])) return false;
  for (const char* p = text + 1; *p != '\0'; ++p) {
    if (!IsLetterOrUnderscore(*p) && !IsDigit(*p)) return false;
  }
  return true;
}

// The value text is evaluated before the append, so a declaration whose value text is its own name
// gets the earlier constant of that name or, if no asset or constant has it, the plain text.
bool Code_Constant_DefineDeclared(const char* nameText, const char* valueText) {
  ScratchValue name;
  Text_TrimToString(name.get(), nameText);
  if (!Code_Constant_IsValidName(name.Text())) {
    char message[1024];
    std::snprintf(message, sizeof(message), "Constant name %s  is not valid.", name.Text());
    ShowErrorMessageBox(message);
    return false;
  }
  ScratchValue value;
  DeclaredValue(valueText, value.get());
  Code_Constant_Define(name.Text(), value.get());
  return true;
}

bool Code_Constant_DefineFromString(const char* text) {
  if (text == nullptr) return Code_Constant_DefineDeclared(nullptr, nullptr);
  // Only the first equals sign splits: "A=b=c" defines A from the text "b=c".
  const char* equals = std::strchr(text, '=');
  if (equals == nullptr) return Code_Constant_DefineDeclared(text, nullptr);
  const size_t nameLength = static_cast<size_t>(equals - text);
  char* name = static_cast<char*>(MemAlloc(nameLength + 1));
  std::memcpy(name, text, nameLength);
  name[nameLength] = '\0';
  const bool ok = Code_Constant_DefineDeclared(name, equals + 1);
  MemFree(name);
  return ok;
}

bool Code_Constant_Prepare(const ConstantDeclaration* declarations, int32_t count) {
  // This comes first so that value texts naming a built-in resolve against the refreshed entries.
  Code_Constant_FollowHeader();
  if (declarations == nullptr) return true;
  for (int32_t i = 0; i < count; ++i) {
    if (!Code_Constant_DefineDeclared(declarations[i].name, declarations[i].value)) return false;
  }
  return true;
}

// The result points into the table, so it is valid only until the next growth, refresh or free.
const RValue* Code_Constant_Find(const char* name) {
  if (name == nullptr) return nullptr;
  for (int32_t i = g_Count - 1; i >= 0; --i) {
    if (EqualsIgnoringCase(g_Names[i], name)) return &g_Values[i];
  }
  return nullptr;
}

bool Code_Constant_ResolveAssetName(const char* name, RValue* out) {
  // Writing to out before name is read means name must not point at text that out owns.
  RValue_SetReal(out, -1.0);
  if (name == nullptr) return false;
  for (auto* find : Code_Seams().findAsset) {
    const int32_t index = find(name);
    if (index >= 0) {
      RValue_SetReal(out, static_cast<double>(index));
      return true;
    }
  }
  for (int32_t i = g_Count - 1; i >= 0; --i) {
    if (std::strcmp(g_Names[i], name) == 0) {
      GC_WriteTargetScope target(nullptr);  // no object is stored into
      RValue_Assign(out, &g_Values[i]);
      return true;
    }
  }
  return false;
}

void Code_Constant_RegisterBuiltins() {
  Code_Constant_Free();
  RegisterBuiltinsFor(CurrentConditions());
}

void Code_Constant_RegisterPlatform() {
  RegisterEntries(kPlatformConstants, kPlatformConstantsCount, CurrentConditions());
}

void Code_Constant_FollowHeader() {
  if (!g_BuiltinsRegistered) return;
  const HeaderConditions now = CurrentConditions();
  if (now == g_RegisteredFor) return;
  // The built-ins are chosen again; what was defined after them (extension constants) keeps its
  // entries, after the built-ins, so it still hides a built-in of the same name.
  const int32_t builtins = g_BuiltinCount < g_Count ? g_BuiltinCount : g_Count;
  // The later entries are carried over unfreed, so their ownership passes through these vectors
  // and back into the table; freeing them in the loop below would leave the re-added entries
  // dangling.
  std::vector<char*> laterNames(g_Names + builtins, g_Names + g_Count);
  std::vector<RValue> laterValues(g_Values + builtins, g_Values + g_Count);
  for (int32_t i = 0; i < builtins; ++i) {
    MemFree(g_Names[i]);
    RValue_Free(&g_Values[i]);
  }
  // Only the count is reset; the arrays keep their capacity. RegisterBuiltinsFor must run before
  // the later entries return, or g_BuiltinCount would include them. With 300 built-ins and 2 later
  // constants, a new choice of 298 puts those two at 298 and 299.
  g_Count = 0;
  RegisterBuiltinsFor(now);
  for (size_t i = 0; i < laterNames.size(); ++i) AppendOwned(laterNames[i], laterValues[i]);
}

// Also forgets the registration, so Code_Constant_FollowHeader does nothing until the built-ins
// are registered again.
void Code_Constant_Free() {
  for (int32_t i = 0; i < g_Count; ++i) {
    MemFree(g_Names[i]);
    RValue_Free(&g_Values[i]);
    g_Values[i].v64 = 0;
    g_Values[i].kind = VALUE_UNDEFINED;
  }
  MemFree(g_Names);
  MemFree(g_Values);
  g_Names = nullptr;
  g_Values = nullptr;
  g_Count = 0;
  g_Capacity = 0;
  g_BuiltinsRegistered = false;
  g_BuiltinCount = 0;
  g_RegisteredFor = HeaderConditions{};
}

int32_t Code_Constant_Count() { return g_Count; }

const char* Code_Constant_NameAt(int32_t index) {
  return (index >= 0 && index < g_Count) ? g_Names[index] : nullptr;
}

const RValue* Code_Constant_ValueAt(int32_t index) {
  return (index >= 0 && index < g_Count) ? &g_Values[index] : nullptr;
}
