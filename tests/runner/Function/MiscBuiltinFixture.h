#pragma once
// The world fixture of the dispatch tests (objects, a running room, instances that log the events
// they run) with the miscellaneous family registered and a way to call its built-ins for an
// instance the way compiled code does: through the registry by index, values owned here.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Misc.h"
#include "runner/Object/EventRecorder.h"

class MiscBuiltinTest : public EventRecorderTest {
 protected:
  void SetUp() override {
    EventRecorderTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("event_inherited", &index)) Misc_RegisterBuiltins();
  }
  void TearDown() override {
    values_.clear();
    EventRecorderTest::TearDown();
  }

  // A value released with the fixture.
  struct Owned {
    RValue v;
    Owned() { RValue_InitUnset(&v); }
    ~Owned() { RValue_Free(&v); }
  };
  RValue* Keep() {
    values_.push_back(std::make_unique<Owned>());
    return &values_.back()->v;
  }

 public:
  RValue* Real(double d) {
    RValue* v = Keep();
    RValue_SetReal(v, d);
    return v;
  }
  RValue* Str(const std::string& text) {
    RValue* v = Keep();
    RValue_SetString(v, text.c_str());
    return v;
  }

  // The built-in's result (undefined when it wrote none).
  RValue* CallFor(CInstance* self, const char* name, std::vector<RValue*> args) {
    int index = -1;
    EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
    RValue* result = Keep();
    RValue_SetUndefined(result);
    CallBuiltinByIndex(self, self, result, static_cast<int>(args.size()), index, args.data());
    return result;
  }
  double RealFor(CInstance* self, const char* name, std::vector<RValue*> args) {
    RValue* r = CallFor(self, name, std::move(args));
    EXPECT_EQ(RValue_Kind(r), VALUE_REAL) << name;
    return r->val;
  }
  // Bools come back as numbers 1 and 0.
  bool BoolFor(CInstance* self, const char* name, std::vector<RValue*> args) {
    RValue* r = CallFor(self, name, std::move(args));
    EXPECT_EQ(RValue_Kind(r), VALUE_BOOL) << name;
    return r->val != 0;
  }

 private:
  std::vector<std::unique_ptr<Owned>> values_;
};
