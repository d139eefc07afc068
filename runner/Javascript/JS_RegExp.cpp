// RegExp objects over PCRE 8: construction with its flags, exec, test, toString, and the searches
// the String pattern methods use. Text is matched as UTF-8 bytes; positions are byte offsets.
#include <pcre.h>

#include <cctype>
#include <string>
#include <vector>

#include "runner/Code/Console.h"
#include "runner/Code/GC.h"
#include "runner/Javascript/JS_Standard.h"

namespace {

// The compiled pattern and its study data, owned by the RegExp object's internal member.
struct CompiledPattern : RValueOwned {
  pcre* code = nullptr;
  pcre_extra* study = nullptr;
  int32_t captures = 0;
  int execOptions = 0;
  // Whether a search that failed from one start may still match from a later one: \G matches at
  // the search's start, (*COMMIT) ends the library's walk over the starts and (*SKIP) jumps over some.
  bool startBound = false;
  ~CompiledPattern() override {
    if (study != nullptr) pcre_free_study(study);
    if (code != nullptr) pcre_free(code);
  }
};

constexpr const char* kPatternMember = "[[RegExpPattern]]";
constexpr int32_t kExecVector = 100;
constexpr int32_t kTestVector = 30;
constexpr unsigned long kMatchRecursionLimit = 6000;

CompiledPattern* PatternOf(TBObjectBase* regexp) {
  const RValue* cell = JS_PropertyCell(regexp, kPatternMember, false);
  if (cell == nullptr || RValue_Kind(cell) != VALUE_PTR) return nullptr;
  return dynamic_cast<CompiledPattern*>(cell->pOwned);
}

// The library's start-up search looks for the required character only after the first
// character, as if the match had consumed it; when a lookahead supplies the first character
// nothing is consumed, and a required character equal to it may be that very character
// ((?=a)b?a on "a" found no match). Such patterns search without the start-up shortcuts.
int ExecOptionsFor(const pcre* code) {
  int firstFlags = 0;
  int requiredFlags = 0;
  unsigned int first = 0;
  unsigned int required = 0;
  pcre_fullinfo(code, nullptr, PCRE_INFO_FIRSTCHARACTERFLAGS, &firstFlags);
  pcre_fullinfo(code, nullptr, PCRE_INFO_REQUIREDCHARFLAGS, &requiredFlags);
  if (firstFlags != 1 || requiredFlags != 1) return 0;
  pcre_fullinfo(code, nullptr, PCRE_INFO_FIRSTCHARACTER, &first);
  pcre_fullinfo(code, nullptr, PCRE_INFO_REQUIREDCHAR, &required);
  const bool same = std::tolower(static_cast<int>(first)) == std::tolower(static_cast<int>(required));
  return same ? PCRE_NO_START_OPTIMIZE : 0;
}

bool Flag(TBObjectBase* regexp, const char* name) {
  JS_Temp v;
  JS_Get(regexp, &v.v, name);
  return (RValue_Kind(&v.v) == VALUE_BOOL || RValue_Kind(&v.v) == VALUE_REAL) && v.v.val > 0.5;
}

void SetBoolMember(TBObjectBase* object, const char* name, bool value) {
  RValue v;
  RValue_InitUnset(&v);
  RValue_SetBool(&v, value);
  JS_DefineValue(object, name, &v, 0);
}

void ReportFailure(int code, const char* unknownText) {
  const char* text = unknownText;
  switch (code) {
    case PCRE_ERROR_NULL: text = "PCRE_ERROR_NULL error\n"; break;
    case PCRE_ERROR_BADOPTION: text = "PCRE_ERROR_BADOPTION error\n"; break;
    case PCRE_ERROR_BADMAGIC: text = "PCRE_ERROR_BADMAGIC error\n"; break;
    case PCRE_ERROR_UNKNOWN_NODE: text = "PCRE_ERROR_UNKNOWN_NODE error\n"; break;
    case PCRE_ERROR_NOMEMORY: text = "PCRE_ERROR_NOMEMORY error\n"; break;
    default: break;
  }
  DebugConsole->Output("%s", text);
}

bool PutLastIndex(TBObjectBase* regexp, double value, bool throwFlag) {
  JS_Temp v;
  RValue_SetReal(&v.v, value);
  return JS_Put(regexp, &v.v, "lastIndex", throwFlag);
}

// The start of a search: "lastIndex" for a global expression, else 0. False when reading or
// converting "lastIndex" threw: the search must not run (nor write "lastIndex") over it.
bool StartOf(TBObjectBase* regexp, int32_t* start) {
  *start = 0;
  if (!Flag(regexp, "global")) return true;
  const uint32_t before = JS_ThrowCount();
  JS_Temp v;
  JS_Get(regexp, &v.v, "lastIndex");
  JS_Temp word;
  const int32_t answer = JS_ToInt32(&word.v, &v.v);
  if (JS_ThrewSince(before)) return false;
  if (answer == JS_DONE && RValue_Kind(&word.v) == VALUE_REAL) *start = static_cast<int32_t>(word.v.val);
  return true;
}

// This as a RegExp and the argument's text; false when a TypeError was thrown (or one passes).
bool Operands(CInstance* self, int argc, RValue* args, TBObjectBase** regexp, std::string* text) {
  *regexp = JS_ThisObject(self);
  if (!JS_IsRegExp(*regexp)) {
    JS_ThrowTypeError("NoMessage");
    return false;
  }
  const int32_t answer = JS_ToText(JS_Arg(argc, args, 0), text);
  if (answer == JS_FAILED) JS_ThrowTypeError("Could not convert pattern argument to a string in new RegExp");
  return answer == JS_DONE;
}

void Test(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  TBObjectBase* regexp = nullptr;
  std::string text;
  if (!Operands(self, argc, args, &regexp, &text)) return;
  int32_t start = 0;
  if (!StartOf(regexp, &start)) return;
  std::vector<int> vector = JS_RegExp_Vector(regexp, kTestVector);
  int32_t pairs = 0;
  const int32_t found = JS_RegExp_Find(regexp, text.data(), static_cast<int32_t>(text.size()), start, &vector,
                                       &pairs, "unkown error\n", true);
  RValue_SetBool(result, found >= 0);
}

void ToStringMethod(RValue* result, CInstance* self, CInstance*, int, RValue*) {
  TBObjectBase* regexp = JS_ThisObject(self);
  if (!JS_IsRegExp(regexp)) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  JS_Temp source;
  JS_Get(regexp, &source.v, "source");
  std::string text = "/" + std::string(source.Text()) + "/";
  if (Flag(regexp, "global")) text += 'g';
  if (Flag(regexp, "ignoreCase")) text += 'i';
  if (Flag(regexp, "multiline")) text += 'm';
  JS_SetText(result, text);
}

void Construct(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  JS_RegExp_Make(result, JS_Arg(argc, args, 0), JS_Arg(argc, args, 1));
}

}  // namespace

bool JS_IsRegExp(const TBObjectBase* object) { return JS_ClassIs(object, "RegExp"); }

bool JS_RegExp_Global(TBObjectBase* regexp) { return Flag(regexp, "global"); }

bool JS_RegExp_Make(RValue* result, const RValue* pattern, const RValue* flags) {
  std::string source;
  std::string flagText;
  TBObjectBase* from = JS_AsObject(pattern);
  if (JS_IsRegExp(from)) {
    if (RValue_Kind(flags) != VALUE_UNDEFINED) {
      JS_ThrowTypeError("flags is not undefined at RegExp construction");
      return false;
    }
    JS_Temp s;
    JS_Get(from, &s.v, "source");
    source = s.Text();
    if (Flag(from, "global")) flagText += 'g';
    if (Flag(from, "ignoreCase")) flagText += 'i';
    if (Flag(from, "multiline")) flagText += 'm';
  } else {
    if (RValue_Kind(pattern) != VALUE_UNDEFINED) {
      const int32_t answer = JS_ToText(pattern, &source);
      if (answer == JS_EXCEPTION) return false;
      if (answer != JS_DONE) {
        JS_ThrowTypeError("Could not convert pattern argument to a string in new RegExp");
        return false;
      }
    }
    if (RValue_Kind(flags) != VALUE_UNDEFINED) {
      const int32_t answer = JS_ToText(flags, &flagText);
      if (answer == JS_EXCEPTION) return false;
      if (answer != JS_DONE) {
        JS_ThrowTypeError("Could not convert flags argument to a string in new RegExp");
        return false;
      }
    }
  }
  bool global = false;
  bool ignoreCase = false;
  bool multiline = false;
  for (char c : flagText) {
    bool* flag = c == 'g' ? &global : c == 'i' ? &ignoreCase : c == 'm' ? &multiline : nullptr;
    if (flag == nullptr || *flag) {
      JS_ThrowSyntaxError("malformed flags in RegExp");
      return false;
    }
    *flag = true;
  }
  int options = PCRE_JAVASCRIPT_COMPAT;
  if (ignoreCase) options |= PCRE_CASELESS;
  if (multiline) options |= PCRE_MULTILINE;
  const char* error = nullptr;
  int errorOffset = 0;
  pcre* code = pcre_compile(source.c_str(), options, &error, &errorOffset, nullptr);
  if (code == nullptr) {
    JS_ThrowSyntaxError(error != nullptr ? error : "");
    return false;
  }
  auto* compiled = new CompiledPattern();
  compiled->code = code;
  const char* studyError = nullptr;
  // The study block always exists, to carry the recursion limit: the library matches by
  // recursing on the machine stack, and a long text against a repeated group would otherwise
  // run the stack out instead of failing.
  compiled->study = pcre_study(code, PCRE_STUDY_EXTRA_NEEDED, &studyError);
  if (compiled->study != nullptr) {
    compiled->study->flags |= PCRE_EXTRA_MATCH_LIMIT_RECURSION;
    compiled->study->match_limit_recursion = kMatchRecursionLimit;
  }
  int captures = 0;
  pcre_fullinfo(code, compiled->study, PCRE_INFO_CAPTURECOUNT, &captures);
  compiled->captures = captures;
  compiled->execOptions = ExecOptionsFor(code);
  compiled->startBound = source.find("\\G") != std::string::npos || source.find("(*COMMIT") != std::string::npos ||
                         source.find("(*SKIP") != std::string::npos;

  TBObjectBase* object = JS_AllocObject(0);
  JS_InitStandardObject(object);
  object->className = "RegExp";
  object->prototype = g_JSStandard.regexpPrototype;
  if (object->prototype != nullptr) GC_WriteBarrier(object, object->prototype);
  RValue_Free(result);
  RValue_SetObject(result, object);
  if (RValue* cell = JS_PropertyCell(object, kPatternMember, true)) {
    RValue_Free(cell);
    RValue_SetOwnedPtr(cell, compiled);
  } else {
    delete compiled;
  }
  JS_DefineString(object, "source", source.c_str(), 0);
  SetBoolMember(object, "global", global);
  SetBoolMember(object, "ignoreCase", ignoreCase);
  SetBoolMember(object, "multiline", multiline);
  JS_DefineNumber(object, "lastIndex", 0, MEMBER_WRITABLE);
  return true;
}

std::vector<int> JS_RegExp_Vector(TBObjectBase* regexp, int32_t minimum) {
  const CompiledPattern* pattern = PatternOf(regexp);
  const int32_t needed = pattern != nullptr ? (pattern->captures + 1) * 3 : 0;
  return std::vector<int>(static_cast<size_t>(needed > minimum ? needed : minimum), -1);
}

int32_t JS_RegExp_Find(TBObjectBase* regexp, const char* text, int32_t length, int32_t from, std::vector<int>* vector,
                       int32_t* pairs, const char* unknownText, bool laterStarts) {
  *pairs = 0;
  const CompiledPattern* pattern = PatternOf(regexp);
  if (pattern == nullptr || from < 0 || from > length) return -1;
  // An unanchored search has already tried every later position, so for most patterns no match
  // from here is no match at all; only a start-bound pattern is asked again from each later byte.
  const bool again = laterStarts && pattern->startBound;
  int32_t start = from;
  int rc = PCRE_ERROR_NOMATCH;
  for (;; ++start) {
    rc = pcre_exec(pattern->code, pattern->study, text, length, start, pattern->execOptions, vector->data(),
                   static_cast<int>(vector->size()));
    if (rc != PCRE_ERROR_NOMATCH || !again || start >= length) break;
  }
  if (rc >= 0) {
    // 0: more groups matched than the vector holds; the vector is sized for all, so this is rare.
    *pairs = rc == 0 ? static_cast<int32_t>(vector->size() / 3) : rc;
    // \K inside an assertion moves the reported start: before the search's start (in a
    // lookbehind) or after the end (in a lookahead). The start is kept between the two, so a
    // match never reaches back over text a global search has passed, nor reads as a span that
    // repeats text; otherwise such searches found the same match for ever.
    int& matchStart = (*vector)[0];
    if (matchStart < start) matchStart = start;
    if (matchStart > (*vector)[1]) matchStart = (*vector)[1];
    return (*vector)[0];
  }
  // Any other failure is reported once and ends the search rather than being retried.
  if (rc != PCRE_ERROR_NOMATCH) ReportFailure(rc, unknownText);
  return -1;
}

int32_t JS_RegExp_MatchFrom(TBObjectBase* regexp, const char* text, int32_t length, int32_t start,
                            std::vector<int>* vector, int32_t* pairs) {
  const int32_t found = JS_RegExp_Find(regexp, text, length, start, vector, pairs, "unkown error\n", true);
  if (found < 0) {
    PutLastIndex(regexp, 0, false);
    return -1;
  }
  // A "lastIndex" that cannot be written has thrown: the match is not answered, so no caller goes
  // on searching (or builds a result) past the throw.
  if (!PutLastIndex(regexp, (*vector)[1], true)) return -1;
  return (*vector)[1];
}

void JS_RegExp_exec(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  TBObjectBase* regexp = nullptr;
  std::string text;
  if (!Operands(self, argc, args, &regexp, &text)) return;
  int32_t start = 0;
  if (!StartOf(regexp, &start)) return;
  std::vector<int> vector = JS_RegExp_Vector(regexp, kExecVector);
  int32_t pairs = 0;
  const int32_t length = static_cast<int32_t>(text.size());
  if (JS_RegExp_MatchFrom(regexp, text.data(), length, start, &vector, &pairs) < 0) {
    JS_SetNull(result);
    return;
  }
  const CompiledPattern* pattern = PatternOf(regexp);
  const int32_t captures = pattern != nullptr ? pattern->captures : 0;
  JS_Temp array;
  JS_NewArrayObject(&array.v, captures + 1);
  TBObjectBase* out = array.v.pObject;
  JS_Temp field;
  RValue_SetReal(&field.v, vector[0]);
  JS_DefineValue(out, "index", &field.v, JS_ATTR_ALL);
  RValue_Free(&field.v);
  RValue_CreateString(&field.v, text.c_str());
  JS_DefineValue(out, "input", &field.v, JS_ATTR_ALL);
  RValue_Free(&field.v);
  RValue_SetReal(&field.v, captures + 1);
  JS_Put(out, &field.v, "length", false);
  for (int32_t i = 0; i <= captures; ++i) {
    JS_Temp element;
    if (i < pairs) {
      const int a = vector[2 * i];
      const int b = vector[2 * i + 1];
      RValue_CreateString(&element.v, a >= 0 && b >= a ? text.substr(a, b - a).c_str() : "");
    } else {
      RValue_SetUndefined(&element.v);
    }
    JS_Temp index;
    RValue_SetReal(&index.v, i);
    JS_Array_SetElement(&array.v, &index.v, &element.v);
  }
  RValue_Assign(result, &array.v);
}

void JS_RegExp_Init() {
  TBObjectBase* prototype = JS_AllocObject(0);
  JS_InitStandardObject(prototype);
  prototype->className = "RegExp";
  g_JSStandard.regexpPrototype = prototype;
  JS_DefineMethod(prototype, "toString", &ToStringMethod, 0);
  JS_DefineMethod(prototype, "exec", &JS_RegExp_exec, 1);
  JS_DefineMethod(prototype, "test", &Test, 1);
  CScriptRef* constructor = JS_NewNativeFunction(&Construct, 2);
  constructor->construct = &Construct;
  JS_DefineObject(prototype, "constructor", constructor, 0);
  JS_SetFixedObjectSlot(constructor, 0, prototype, JS_ATTR_BUILTIN);
  JS_DefineObject(JS_GlobalObject(), "RegExp", constructor, 0);
}
