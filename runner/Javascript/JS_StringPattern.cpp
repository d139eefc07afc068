// The String.prototype methods that take a pattern: match, replace, search and split. Matching
// and every position they use work on the bytes of the UTF-8 text.
#include <string>
#include <vector>

#include "runner/Code/Error.h"
#include "runner/Code/GC.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Code/ValueText.h"
#include "runner/Javascript/JS_Standard.h"
#include "runner/Platform/MemoryManager.h"

namespace {

constexpr int32_t kMaxRecords = 100;
constexpr int32_t kExecVector = 100;
constexpr int32_t kSearchVector = 30;

// The text S of this; false when a TypeError was thrown (or an exception passes).
bool ThisText(CInstance* self, std::string* out) {
  JS_Temp thisValue;
  RValue_SetObject(&thisValue.v, JS_ThisObject(self));
  const int32_t answer = JS_ToText(&thisValue.v, out);
  if (answer == JS_FAILED) JS_ThrowTypeError("NoMessage");
  return answer == JS_DONE;
}

bool TextOf(const RValue* value, std::string* out) {
  const int32_t answer = JS_ToText(value, out);
  if (answer == JS_FAILED) JS_ThrowTypeError("NoMessage");
  return answer == JS_DONE;
}

// The bytes a UTF-8 character with this lead byte takes (1 for a byte that leads none).
size_t LeadLength(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return lead < 0xF8 ? 4 : 1;
}

// Whether a character of the text starts at `at` (the end counts). A continuation byte no lead
// before it reaches, such as a lone byte split off a character, is a character of its own.
bool CharacterStartsAt(const std::string& text, size_t at) {
  if (at == 0 || at >= text.size()) return true;
  const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  if ((byte(at) & 0xC0) != 0x80) return true;
  for (size_t back = 1; back <= 3 && back <= at; ++back) {
    if ((byte(at - back) & 0xC0) != 0x80) return LeadLength(byte(at - back)) <= back;
  }
  return true;
}

// Where the search after an empty match at `at` starts: the next character, so the same empty
// match is not found again and no character is cut in two.
int32_t StepOverCharacter(const std::string& text, int32_t at) {
  size_t next = static_cast<size_t>(at) + 1;
  while (next < text.size() && !CharacterStartsAt(text, next)) ++next;
  return static_cast<int32_t>(next);
}

// The first occurrence of t in the text that starts and ends on character boundaries, or npos.
// The byte search stays; a hit inside a character is passed over and the search goes on.
size_t FindCharacters(const std::string& text, const std::string& t) {
  for (size_t at = text.find(t); at != std::string::npos; at = text.find(t, at + 1)) {
    if (CharacterStartsAt(text, at) && CharacterStartsAt(text, at + t.size())) return at;
  }
  return std::string::npos;
}

// The argument when it is a RegExp, else a new one made of it (held by `holder`).
TBObjectBase* RegExpOf(const RValue* argument, JS_Temp* holder) {
  TBObjectBase* object = JS_AsObject(argument);
  if (JS_IsRegExp(object)) return object;
  RValue undefined;
  RValue_InitUnset(&undefined);
  RValue_SetUndefined(&undefined);
  if (!JS_RegExp_Make(&holder->v, argument, &undefined)) return nullptr;
  return holder->v.pObject;
}

// The runner's text of an appended value; undefined is reported and adds nothing.
void AppendValue(std::string* out, const RValue* value) {
  if (RValue_Kind(value) == VALUE_UNDEFINED) {
    VM_Error("unable to add undefined to a string");
    return;
  }
  size_t capacity = 64;
  char* start = static_cast<char*>(MemAlloc(capacity));
  start[0] = '\0';
  char* position = start;
  RValue_ToText(&position, &start, &capacity, value);
  out->append(start, static_cast<size_t>(position - start));
  MemFree(start);
}

// A match of a RegExp: the pairs the library filled, each as start and end (-1 for none).
struct MatchRecord {
  std::vector<int> offsets;
  int32_t pairs = 0;
  int Start() const { return offsets[0]; }
  int End() const { return offsets[1]; }
  std::string Pair(const std::string& text, int32_t n) const {
    const int a = offsets[2 * n];
    const int b = offsets[2 * n + 1];
    return a >= 0 && b >= a ? text.substr(static_cast<size_t>(a), static_cast<size_t>(b - a)) : std::string();
  }
};

// Expands the replacement text of one RegExp match.
std::string Expand(const std::string& replacement, const std::string& text, const MatchRecord& m) {
  std::string out;
  for (size_t i = 0; i < replacement.size(); ++i) {
    const char c = replacement[i];
    if (c != '$' || i + 1 >= replacement.size()) {
      out += c;
      continue;
    }
    const char next = replacement[i + 1];
    if (next == '$') {
      out += '$';
    } else if (next == '&') {
      out += m.Pair(text, 0);
    } else if (next == '`') {
      out += text.substr(0, static_cast<size_t>(m.Start()));
    } else if (next == '\'') {
      out += text.substr(static_cast<size_t>(m.End()));
    } else if (next >= '0' && next <= '9') {
      int32_t n = next - '0';
      if (m.pairs >= 10 && i + 2 < replacement.size() && replacement[i + 2] >= '0' && replacement[i + 2] <= '9') {
        n = n * 10 + (replacement[i + 2] - '0');
        ++i;
      }
      if (n < m.pairs) out += m.Pair(text, n);
    } else {
      out += c;
      out += next;
    }
    ++i;
  }
  return out;
}

// Expands the replacement text of a plain-string match of T at [at, at + |T|).
std::string ExpandPlain(const std::string& replacement, const std::string& text, const std::string& t, size_t at) {
  std::string out;
  for (size_t i = 0; i < replacement.size(); ++i) {
    const char c = replacement[i];
    if (c != '$' || i + 1 >= replacement.size()) {
      out += c;
      continue;
    }
    const char next = replacement[++i];
    if (next == '$') out += '$';
    else if (next == '&') out += t;
    else if (next == '`') out += text.substr(0, at);
    else if (next == '\'') out += text.substr(at + t.size());
    else {
      out += c;
      out += next;
    }
  }
  return out;
}

// The replacement function's answer as text; false when it threw.
bool CallReplacement(const RValue* function, std::vector<RValue>& args, std::string* out, bool runnerText) {
  JS_Temp answer;
  RValue_SetUndefined(&answer.v);
  const int32_t called =
      JS_CallChecked(JS_GlobalObject(), &answer.v, function->pObject, static_cast<int>(args.size()), args.data());
  for (RValue& a : args) RValue_Free(&a);
  if (called == JS_EXCEPTION) return false;
  if (runnerText) {
    // The runner's text of an object runs its toString, which may throw too.
    const uint32_t before = JS_ThrowCount();
    AppendValue(out, &answer.v);
    return !JS_ThrewSince(before);
  }
  return TextOf(&answer.v, out);
}

void ReplacePlain(RValue* result, const std::string& text, int argc, RValue* args) {
  std::string t;
  if (!TextOf(JS_Arg(argc, args, 0), &t)) return;
  const size_t at = text.empty() ? std::string::npos : FindCharacters(text, t);
  if (at == std::string::npos) {
    JS_SetText(result, text);
    return;
  }
  const RValue* replacement = JS_Arg(argc, args, 1);
  std::string piece;
  if (JS_IsCallable(replacement)) {
    std::vector<RValue> callArgs(3);
    for (RValue& a : callArgs) RValue_InitUnset(&a);
    RValue_CreateString(&callArgs[0], t.c_str());
    RValue_SetReal(&callArgs[1], static_cast<double>(at));
    RValue_CreateString(&callArgs[2], text.c_str());
    if (!CallReplacement(replacement, callArgs, &piece, false)) return;
  } else {
    std::string r;
    if (!TextOf(replacement, &r)) return;
    piece = ExpandPlain(r, text, t, at);
  }
  // The result grows with its parts: no fixed buffer cuts a long replacement.
  JS_SetText(result, text.substr(0, at) + piece + text.substr(at + t.size()));
}

void ReplaceRegExp(RValue* result, const std::string& text, TBObjectBase* regexp, int argc, RValue* args) {
  const bool global = JS_RegExp_Global(regexp);
  const RValue* replacement = JS_Arg(argc, args, 1);
  const bool callable = JS_IsCallable(replacement);
  std::string replacementText;
  if (!callable && !TextOf(replacement, &replacementText)) return;
  const int32_t length = static_cast<int32_t>(text.size());
  std::vector<MatchRecord> records;
  if (global) {
    JS_Temp zero;
    RValue_SetReal(&zero.v, 0);
    JS_Put(regexp, &zero.v, "lastIndex", false);
  }
  const uint32_t throwsBefore = JS_ThrowCount();
  for (int32_t start = 0;;) {
    MatchRecord m;
    m.offsets = JS_RegExp_Vector(regexp, kExecVector);
    const int32_t end = JS_RegExp_MatchFrom(regexp, text.data(), length, start, &m.offsets, &m.pairs);
    // A "lastIndex" that cannot be written throws: nothing is replaced and no replacement is called.
    if (JS_ThrewSince(throwsBefore)) return;
    if (end < 0) break;
    if (static_cast<int32_t>(records.size()) < kMaxRecords) records.push_back(m);
    if (!global) break;
    start = end == m.Start() ? StepOverCharacter(text, end) : end;
  }
  if (records.empty()) {
    JS_SetText(result, text);
    return;
  }
  std::string out = text.substr(0, static_cast<size_t>(records[0].Start()));
  for (size_t r = 0; r < records.size(); ++r) {
    const MatchRecord& m = records[r];
    if (callable) {
      std::vector<RValue> callArgs;
      for (int32_t i = 0; i < m.pairs; ++i) {
        RValue v;
        RValue_InitUnset(&v);
        RValue_CreateString(&v, m.Pair(text, i).c_str());
        callArgs.push_back(v);
      }
      RValue offset;
      RValue_InitUnset(&offset);
      RValue_SetReal(&offset, m.Start());
      callArgs.push_back(offset);
      RValue whole;
      RValue_InitUnset(&whole);
      RValue_CreateString(&whole, text.c_str());
      callArgs.push_back(whole);
      if (!CallReplacement(replacement, callArgs, &out, true)) return;
    } else {
      out += Expand(replacementText, text, m);
    }
    const int next = r + 1 < records.size() ? records[r + 1].Start() : length;
    if (next > m.End()) out += text.substr(static_cast<size_t>(m.End()), static_cast<size_t>(next - m.End()));
  }
  JS_SetText(result, out);
}

bool LimitReached(TBObjectBase* array, double limit) {
  TBObjectBase* store = JS_ElementStore(array);
  return store != nullptr && store->slotCount >= limit;
}

void SplitRegExp(TBObjectBase* array, const std::string& text, TBObjectBase* regexp, double limit) {
  const int32_t size = static_cast<int32_t>(text.size());
  std::vector<int> vector = JS_RegExp_Vector(regexp, kExecVector);
  int32_t pairs = 0;
  if (size == 0) {
    if (JS_RegExp_Find(regexp, text.data(), 0, 0, &vector, &pairs, "unkown error\n", true) < 0) {
      JS_Array_AppendText(array, text);
    }
    return;
  }
  int32_t p = 0;
  int32_t q = 0;
  while (q < size) {
    const int32_t found = JS_RegExp_Find(regexp, text.data(), size, q, &vector, &pairs, "unkown error\n", true);
    // A match that starts at the very end splits nothing off.
    if (found < 0 || found >= size) break;
    const int32_t e = vector[1];
    if (e == p) {
      q = found + 1;
      continue;
    }
    JS_Array_AppendText(array, text.substr(static_cast<size_t>(p), static_cast<size_t>(found - p)));
    if (LimitReached(array, limit)) return;
    for (int32_t i = 1; i < pairs; ++i) {
      const int a = vector[2 * i];
      const int b = vector[2 * i + 1];
      JS_Array_AppendText(array, a >= 0 && b >= a ? text.substr(a, b - a) : std::string());
      if (LimitReached(array, limit)) return;
    }
    p = q = e;
  }
  JS_Array_AppendText(array, text.substr(static_cast<size_t>(p)));
}

void SplitPlain(TBObjectBase* array, const std::string& text, const std::string& separator, double limit) {
  const size_t size = text.size();
  if (size == 0) {
    if (!separator.empty()) JS_Array_AppendText(array, text);
    return;
  }
  size_t p = 0;
  size_t q = p;
  while (q != size) {
    // JS_SplitMatch: the separator exactly at q.
    const bool matched = text.compare(q, separator.size(), separator) == 0 && q + separator.size() <= size;
    const size_t e = q + separator.size();
    if (!matched || e == p) {
      ++q;
      continue;
    }
    JS_Array_AppendText(array, text.substr(p, q - p));
    if (LimitReached(array, limit)) return;
    p = e;
    q = p;
  }
  JS_Array_AppendText(array, text.substr(p));
}

}  // namespace

void JS_String_match(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  std::string text;
  if (!ThisText(self, &text)) return;
  JS_Temp holder;
  TBObjectBase* regexp = RegExpOf(JS_Arg(argc, args, 0), &holder);
  if (regexp == nullptr) return;
  JS_Temp textValue;
  RValue_CreateString(&textValue.v, text.c_str());
  if (!JS_RegExp_Global(regexp)) {
    JS_RegExp_exec(result, reinterpret_cast<CInstance*>(regexp), nullptr, 1, &textValue.v);
    return;
  }
  JS_Temp zero;
  RValue_SetReal(&zero.v, 0);
  JS_Put(regexp, &zero.v, "lastIndex", false);
  JS_Temp array;
  JS_NewArrayObject(&array.v, 8);
  bool any = false;
  // The searches run over this one copy of the text, as replace's do: going through exec would
  // copy the whole text twice per match.
  const int32_t length = static_cast<int32_t>(text.size());
  std::vector<int> vector = JS_RegExp_Vector(regexp, kExecVector);
  const uint32_t throwsBefore = JS_ThrowCount();
  for (int32_t start = 0;;) {
    int32_t pairs = 0;
    const int32_t end = JS_RegExp_MatchFrom(regexp, text.data(), length, start, &vector, &pairs);
    // A "lastIndex" that cannot be written throws: the exception passes on instead of the loop going round.
    if (JS_ThrewSince(throwsBefore)) return;
    if (end < 0) break;
    any = true;
    const int32_t at = vector[0];
    JS_Array_AppendText(array.v.pObject, at >= 0 && end >= at ? text.substr(at, end - at) : std::string());
    start = end == at ? StepOverCharacter(text, end) : end;
  }
  if (any) {
    RValue_Assign(result, &array.v);
  } else {
    JS_SetNull(result);
  }
}

void JS_String_search(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  std::string text;
  if (!ThisText(self, &text)) return;
  JS_Temp holder;
  TBObjectBase* regexp = RegExpOf(JS_Arg(argc, args, 0), &holder);
  if (regexp == nullptr) return;
  std::vector<int> vector = JS_RegExp_Vector(regexp, kSearchVector);
  int32_t pairs = 0;
  // One search from the start: no later start is tried.
  const int32_t found = JS_RegExp_Find(regexp, text.data(), static_cast<int32_t>(text.size()), 0, &vector, &pairs,
                                       "unknown error\n", false);
  RValue_Free(result);
  RValue_SetReal(result, found);
}

void JS_String_replace(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  std::string text;
  if (!ThisText(self, &text)) return;
  TBObjectBase* pattern = JS_AsObject(JS_Arg(argc, args, 0));
  if (JS_IsRegExp(pattern)) {
    ReplaceRegExp(result, text, pattern, argc, args);
  } else {
    ReplacePlain(result, text, argc, args);
  }
}

void JS_String_split(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  std::string text;
  if (!ThisText(self, &text)) return;
  double limit = 4294967295.0;
  if (argc >= 2 && RValue_Kind(&args[1]) != VALUE_UNDEFINED) {
    JS_Temp word;
    if (JS_ToUint32(&word.v, &args[1]) == JS_EXCEPTION) return;
    limit = RValue_Kind(&word.v) == VALUE_REAL ? word.v.val : 0;
  }
  JS_Temp array;
  JS_NewArrayObject(&array.v, 8);
  // The separator's conversion runs script code: the Array must outlive a collection.
  GC_RootValuesScope roots(&array.v, 1);
  const RValue* separator = JS_Arg(argc, args, 0);
  if (RValue_Kind(separator) == VALUE_UNDEFINED) {
    JS_Array_AppendText(array.v.pObject, text);
  } else if (limit > 0) {
    TBObjectBase* regexp = JS_AsObject(separator);
    if (JS_IsRegExp(regexp)) {
      SplitRegExp(array.v.pObject, text, regexp, limit);
    } else {
      std::string r;
      if (!TextOf(separator, &r)) return;
      SplitPlain(array.v.pObject, text, r, limit);
    }
  }
  RValue_Assign(result, &array.v);
}
