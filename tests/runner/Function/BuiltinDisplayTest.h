#pragma once
// Built-in tests that need a device: the built-in fixture on a started recording display, so that
// what a call draws is known by the records it leaves.
#include "tests/runner/Function/BuiltinTestSupport.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

class BuiltinDisplayTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    display_.Start();
    ASSERT_TRUE(display_.Init());
  }
  void TearDown() override {
    display_.Stop();
    BuiltinTest::TearDown();
  }
  disptest::RecordingDisplay display_;
};
