#pragma once
// Shared fixture of the ds container tests: fresh tables, captured consoles and errors, and a way to
// call the registered ds built-ins with script values.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "runner/Code/ErrorState.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Function/Function_DS.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/CDS_Grid.h"
#include "runner/Support/DS_Registry.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"

// The pieces of a model's line between the separators (one piece more than separators).
inline std::vector<std::string> SplitOn(const std::string& text, char at) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == at) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// An owned script value.
class Val {
 public:
  Val() { v_.v64 = 0, v_.flags = 0, v_.kind = VALUE_UNDEFINED; }
  Val(double d) { v_.val = d, v_.flags = 0, v_.kind = VALUE_REAL; }  // NOLINT: numbers read naturally
  Val(int d) : Val(static_cast<double>(d)) {}                          // NOLINT
  Val(const char* s) {                                                 // NOLINT
    RValue_InitUnset(&v_);
    RValue_CreateString(&v_, s);
    v_.flags = 0;
  }
  static Val Int32(int32_t i) {
    Val v;
    RValue_SetInt32(&v.v_, i);
    return v;
  }
  static Val Int64(int64_t i) {
    Val v;
    RValue_SetInt64(&v.v_, i);
    return v;
  }
  static Val Copy(const RValue* r) {
    Val v;
    RValue_Assign(&v.v_, r);
    return v;
  }
  Val(const Val& o) { RValue_CopyConstruct(&v_, &o.v_); }
  Val& operator=(const Val& o) {
    RValue_Assign(&v_, &o.v_);
    return *this;
  }
  ~Val() { RValue_Free(&v_); }
  RValue* get() { return &v_; }
  const RValue* get() const { return &v_; }
  uint32_t kind() const { return RValue_Kind(&v_); }
  bool undefined() const { return v_.kind == VALUE_UNDEFINED; }
  double num() const { return v_.val; }
  std::string str() const {
    const char* t = RValue_GetText(&v_);
    return t != nullptr ? t : "";
  }

 private:
  RValue v_;
};

// The value stored under `key` in ds_map `map`, marks included; null when there is no such map or key.
inline const RValue* MapValue(int32_t map, const char* key) {
  CDS_Map* m = DsMap_Get(map);
  if (m == nullptr) return nullptr;
  Val k(key);
  const DsMapEntry* e = m->Find(k.get());
  return e != nullptr ? &e->value : nullptr;
}

// The number 7 inside `depth` arrays, each holding the next as its only element.
inline Val NestedArrays(int depth) {
  Val nested(7);
  for (int i = 0; i < depth; ++i) {
    Val outer;
    RValue_SetNewArray(outer.get());
    RValue_ArraySetElement(outer.get(), nested.get(), 0);
    nested = outer;
  }
  return nested;
}

inline Val Call(const char* name, std::initializer_list<Val> arguments) {
  int index = -1;
  EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
  std::vector<Val> args(arguments);
  std::vector<RValue*> pointers;
  for (Val& a : args) pointers.push_back(a.get());
  Val result;
  CallBuiltinByIndex(nullptr, nullptr, result.get(), static_cast<int>(pointers.size()), index, pointers.data());
  return result;
}

class DsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ErrorState.headless = true;
    int index = -1;
    if (!Code_Function_Find("ds_exists", &index)) DS_RegisterBuiltins();
    DS_DestroyAll();
    DsPrecision_Set(1e-08);
    AccessorChecks = true;
    console.Clear();
  }
  void TearDown() override { DS_DestroyAll(); }

  // The report text of non-fatal and fatal runtime errors lands on the main console.
  bool Reported(const std::string& text) const { return console.Main().find(text) != std::string::npos; }

  ErrorCapture errors;
  ConsoleCapture console;
};

// A value as a model's line spells it: "u", "n<number>" or "s<text>"; a plain number (a
// coordinate) reads as that number.
inline Val DsWordValue(const std::string& word) {
  if (word == "u") return Val();
  if (word[0] == 's') return Val(word.substr(1).c_str());
  return Val(std::stod(word[0] == 'n' ? word.substr(1) : word));
}

inline std::string DsWord(const Val& v) {
  if (v.undefined()) return "u";
  if (v.kind() == VALUE_STRING) return "s" + v.str();
  char text[32];
  std::snprintf(text, sizeof text, "n%.17g", v.num());
  return text;
}
