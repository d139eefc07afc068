#pragma once
// Fixture for the layer built-ins: the layer fixture's room made current, the layer family
// registered, and calls through the registry with numbers or strings, checking the result and
// the console lines each call printed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "runner/Code/CountedArray.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Layer.h"
#include "runner/Room/LayerTestSupport.h"

using LayerArg = std::variant<double, std::string>;

// What a call should give: a number, a string, or an array of numbers.
struct LayerExpect {
  enum Kind { kNumber, kText, kArray, kUndefined } kind = kNumber;
  double number = 0;
  std::string text;
  std::vector<double> items;
  static LayerExpect Num(double d) { return {kNumber, d, {}, {}}; }
  static LayerExpect Text(std::string t) { return {kText, 0, std::move(t), {}}; }
  static LayerExpect Array(std::vector<double> v) { return {kArray, 0, {}, std::move(v)}; }
  static LayerExpect Undefined() { return {kUndefined, 0, {}, {}}; }
};

// One row of a family's table: the call, what it gives and the one console line it prints
// (debug console, or the error report on the main console), "" for none.
struct LayerCase {
  std::string label;
  const char* name;
  std::vector<LayerArg> args;
  LayerExpect expect;
  std::string debugLine;
  std::string errorLine;
};

// The layer family registered once per process and its module state cleared.
inline void LayerBuiltins_Prepare() {
  int index = -1;
  if (!Code_Function_Find("layer_get_id", &index)) RoomLayers_RegisterBuiltins();
  LayerBuiltins_Reset();
}

class LayerBuiltinTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    LayerBuiltins_Prepare();
    Error_ResetAll();
    g_ErrorState.headless = true;
    Room_SetCurrent(0, room_);
  }
  void TearDown() override {
    for (auto& v : results_) RValue_Free(v.get());
    results_.clear();
    LayerBuiltins_Reset();
    Room_SetCurrent(-1, nullptr);
    Error_ResetAll();
    LayerTest::TearDown();
  }

  RValue* Call(const char* name, const std::vector<LayerArg>& arguments, CInstance* self = nullptr) {
    std::vector<RValue> values(arguments.size());
    std::vector<RValue*> pointers;
    for (size_t i = 0; i < arguments.size(); ++i) {
      RValue_InitUnset(&values[i]);
      if (const double* d = std::get_if<double>(&arguments[i])) {
        RValue_SetReal(&values[i], *d);
      } else {
        RValue_SetString(&values[i], std::get<std::string>(arguments[i]).c_str());
      }
      pointers.push_back(&values[i]);
    }
    int index = -1;
    EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
    results_.push_back(std::make_unique<RValue>());
    RValue* result = results_.back().get();
    RValue_InitUnset(result);
    RValue_SetUndefined(result);
    CallBuiltinByIndex(self, nullptr, result, static_cast<int>(pointers.size()), index, pointers.data());
    for (RValue& v : values) RValue_Free(&v);
    return result;
  }
  double Number(const char* name, const std::vector<LayerArg>& arguments) {
    RValue* r = Call(name, arguments);
    EXPECT_EQ(RValue_Kind(r), VALUE_REAL) << name;
    return r->val;
  }

  static void ExpectResult(const RValue* r, const LayerExpect& e, const std::string& label) {
    switch (e.kind) {
      case LayerExpect::kNumber:
        ASSERT_EQ(RValue_Kind(r), VALUE_REAL) << label;
        EXPECT_EQ(r->val, e.number) << label;
        break;
      case LayerExpect::kText: {
        ASSERT_EQ(RValue_Kind(r), VALUE_STRING) << label;
        const char* t = RValue_GetText(r);
        EXPECT_EQ(std::string(t != nullptr ? t : ""), e.text) << label;
        break;
      }
      case LayerExpect::kArray: {
        ASSERT_EQ(RValue_Kind(r), VALUE_ARRAY) << label;
        const CountedArray* a = r->pArray;
        const int32_t length = a->rowCount > 0 ? a->rows[0].length : 0;
        ASSERT_EQ(length, static_cast<int32_t>(e.items.size())) << label;
        for (int32_t i = 0; i < length; ++i) EXPECT_EQ(a->rows[0].items[i].val, e.items[i]) << label << " [" << i << "]";
        break;
      }
      case LayerExpect::kUndefined:
        EXPECT_EQ(RValue_Kind(r), VALUE_UNDEFINED) << label;
        break;
    }
  }

  // Runs the row and checks its result and its console lines exactly.
  void Check(const LayerCase& c) {
    ClearConsoles();
    ExpectResult(Call(c.name, c.args), c.expect, c.label);
    EXPECT_EQ(DebugText(), c.debugLine) << c.label;
    if (c.errorLine.empty()) {
      EXPECT_EQ(MainText(), "") << c.label;
    } else if (MainText().find('#') == std::string::npos) {
      EXPECT_EQ(MainText(), "ERROR!!! :: " + c.errorLine + "\n") << c.label;  // shown as it stands
    } else {
      EXPECT_NE(MainText().find("\n" + c.errorLine + "\n"), std::string::npos) << c.label;  // in a full report
    }
  }

  const std::string& DebugText() const { return consoles_.Debug(); }
  const std::string& MainText() const { return consoles_.Main(); }
  void ClearConsoles() { consoles_.Clear(); }

 private:
  std::vector<std::unique_ptr<RValue>> results_;
};

