/*
 * Tests build arguments with helpers such as Real or Str, pass them to Call by built-in name, and
 * read the result through the same kind of RValue pointer. Arguments and results alike sit in
 * values_ until TearDown releases them, so a test frees nothing itself. Printed errors collect in
 * console_ and exit requests in exits_, and ClearErrors empties both between cases of one test.
 */
#pragma once
// Calls built-ins the way compiled code does (through the registry by index) on values that the
// fixture owns and releases; runtime errors print and return so their texts can be checked.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "runner/Code/CountedArray.h"
#include "runner/Code/Error.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Array.h"
#include "runner/Function/Function_Math.h"
#include "testkit/ConsoleCapture.h"

class BuiltinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int index = -1;
    // Registration lasts beyond a single test, so one name of the set is looked up first and a set
    // already present is not registered twice.
    if (!Code_Function_Find("angle_difference", &index)) Math_RegisterBuiltins();
    if (!Code_Function_Find("@@NewXYLArray@@", &index)) ArrayLiteral_RegisterBuiltin();
    Error_ResetAll();
    g_ErrorState.headless = true;
    ErrorSink_Seams().exitProcess = &OnExit;
    exits_ = 0;
  }

  void TearDown() override {
    // RValue_Free releases what a value holds, and clear() then destroys the RValue itself, so the
    // order matters.
    for (auto& v : values_) RValue_Free(v.get());
    values_.clear();
    Error_ResetAll();
  }

  RValue* NewValue() {
    // Each value has its own allocation: growth of the vector moves only the owning pointers, and
    // addresses handed out earlier stay valid.
    values_.push_back(std::make_unique<RValue>());
    RValue_InitUnset(values_.back().get());
    return values_.back().get();
  }
  RValue* Real(double d) {
    RValue* v = NewValue();
    RValue_SetReal(v, d);
    return v;
  }
  RValue* Str(const char* text) {
    RValue* v = NewValue();
    RValue_SetString(v, text);
    return v;
  }
  RValue* Bool(bool b) {
    RValue* v = NewValue();
    RValue_SetBool(v, b);
    return v;
  }
  RValue* Int32(int32_t i) {
    RValue* v = NewValue();
    RValue_SetInt32(v, i);
    return v;
  }
  RValue* Int64(int64_t i) {
    RValue* v = NewValue();
    RValue_SetInt64(v, i);
    return v;
  }
  RValue* Undefined() {
    RValue* v = NewValue();
    RValue_SetUndefined(v);
    return v;
  }
  // A one-row array of copies of the items.
  RValue* Array(std::initializer_list<RValue*> items) {
    RValue* v = NewValue();
    RValue_SetNewArray(v);
    int i = 0;
    for (RValue* item : items) RValue_ArraySetElement(v, item, i++);
    return v;
  }
  RValue* Numbers(std::initializer_list<double> numbers) {
    RValue* v = NewValue();
    RValue_SetNewArray(v);
    int i = 0;
    for (double d : numbers) {
      // A plain number can be filled in by hand and owns nothing to release. An empty list skips
      // the loop, leaving the array as RValue_SetNewArray made it.
      RValue item;
      item.val = d;
      item.flags = 0;
      item.kind = VALUE_REAL;
      RValue_ArraySetElement(v, &item, i++);
    }
    return v;
  }

  int IndexOf(const char* name) {
    int index = -1;
    // The expectation does not stop the test: an unknown name is recorded as a failure and the
    // call still goes ahead.
    EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
    return index;
  }

  RValue* Call(const char* name, std::vector<RValue*> args) {
    RValue* result = NewValue();
    CallBuiltinByIndex(nullptr, nullptr, result, static_cast<int>(args.size()), IndexOf(name), args.data());
    return result;
  }
  double CallReal(const char* name, std::vector<RValue*> args) {
    RValue* r = Call(name, std::move(args));
    EXPECT_EQ(r->kind, VALUE_REAL) << name;
    return r->val;
  }
  std::string CallText(const char* name, std::vector<RValue*> args) {
    RValue* r = Call(name, std::move(args));
    EXPECT_EQ(r->kind, VALUE_STRING) << name;
    // Null text reads as an empty string, since std::string must not be built from a null pointer.
    const char* text = RValue_GetText(r);
    return text != nullptr ? std::string(text) : std::string();
  }

  static double Element(const RValue* array, int row, int column) {
    // Neither index is checked against the array, so the caller must ask for an element that
    // exists.
    const RValue& e = array->pArray->rows[row].items[column];
    EXPECT_EQ(e.kind, VALUE_REAL);
    return e.val;
  }
  static int RowLength(const RValue* array, int row) { return array->pArray->rows[row].length; }

  // Every "ERROR!!! :: " report printed so far, joined.
  const std::string& Errors() const { return console_.Main(); }
  // What went to the debug console.
  const std::string& DebugText() const { return console_.Debug(); }
  bool SawError(const std::string& text) const { return console_.Main().find(text) != std::string::npos; }
  int Fatals() const { return exits_; }
  void ClearErrors() {
    console_.Clear();
    exits_ = 0;
  }

 private:
  static void OnExit(int) {
    // Returning from here lets the test run on after an exit request, which Fatals then reports.
    ++exits_;
    g_ErrorState.endingByError = false;
  }
  static inline int exits_ = 0;
  ConsoleCapture console_;
  std::vector<std::unique_ptr<RValue>> values_;
};
