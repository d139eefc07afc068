// Map built-ins whose arguments are objects: the conversion runs valueOf or toString, script code
// that may start an HTTP request (the request lock comes before the ds lock, and a worker holds
// it while it files response headers into a map). So no map built-in may hold the ds lock while
// it converts an argument.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "runner/Support/DS_Registry.h"
#include "tests/runner/Function/ConversionReentrySupport.h"
#include "tests/runner/Javascript/JSTestSupport.h"

namespace ds_map_conversion_lock_test {

// Cleared by a conversion during which another thread could not take the ds lock.
bool g_OtherThreadLocked = true;
int g_Conversions = 0;
// Threads still waiting for the lock are joined once the built-in has returned.
std::vector<std::future<void>> g_Waiters;

void ProbeLock() {
  ++g_Conversions;
  g_Waiters.push_back(std::async(std::launch::async, [] {
    DsLock();
    DsUnlock();
  }));
  if (g_Waiters.back().wait_for(std::chrono::seconds(2)) != std::future_status::ready) g_OtherThreadLocked = false;
}

void LockProbeValueOf(RValue* result, CInstance*, CInstance*, int, RValue*) {
  ProbeLock();
  RValue_SetReal(result, 0);
}

void LockProbeToString(RValue* result, CInstance*, CInstance*, int, RValue*) {
  ProbeLock();
  RValue_SetString(result, "92010000");
}

class DsMapConversionLockTest : public jstest::JSTest {
 protected:
  void SetUp() override {
    jstest::JSTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("ds_exists", &index)) DS_RegisterBuiltins();
    DS_DestroyAll();
  }
  void TearDown() override {
    DS_DestroyAll();
    TakeError();
    jstest::JSTest::TearDown();
  }
};

TEST_F(DsMapConversionLockTest, ConversionsRunWithoutTheDsLock) {
  const std::vector<std::vector<const char*>> calls = {
      {"ds_map_destroy", "o"},
      {"ds_map_clear", "o"},
      {"ds_map_copy", "o", "1"},
      {"ds_map_copy", "1", "o"},
      {"ds_map_size", "o"},
      {"ds_map_empty", "o"},
      {"ds_map_add", "o", "5", "6"},
      {"ds_map_add_list", "o", "5", "0"},
      {"ds_map_add_map", "o", "5", "1"},
      {"ds_map_replace", "o", "5", "6"},
      {"ds_map_replace_list", "o", "5", "0"},
      {"ds_map_replace_map", "o", "5", "1"},
      {"ds_map_set", "o", "5", "6"},
      {"ds_map_set_pre", "o", "5", "6"},
      {"ds_map_set_post", "o", "5", "6"},
      {"ds_map_delete", "o", "5"},
      {"ds_map_exists", "o", "5"},
      {"ds_map_find_value", "o", "5"},
      {"ds_map_find_first", "o"},
      {"ds_map_find_last", "o"},
      {"ds_map_find_next", "o", "5"},
      {"ds_map_find_previous", "o", "5"},
      {"ds_map_write", "o"},
      {"ds_map_read", "o", "92010000"},
      {"ds_map_read", "0", "o"},
  };
  for (const auto& call : calls) {
    DS_DestroyAll();
    ASSERT_EQ(Call("ds_map_create", {}).num(), 0);
    ASSERT_EQ(Call("ds_map_create", {}).num(), 1);
    ASSERT_EQ(Call("ds_list_create", {}).num(), 0);
    g_OtherThreadLocked = true;
    g_Conversions = 0;
    const auto argument = [](const std::string& token) {
      return token == "o" ? ReentryObject(LockProbeValueOf, LockProbeToString)
                          : token.size() > 2 ? Val(token.c_str()) : ReentryNumber(token);
    };
    ReentryCall(call, argument);
    for (std::future<void>& waiter : g_Waiters) waiter.get();
    g_Waiters.clear();
    EXPECT_EQ(g_Conversions, 1) << call[0] << " " << call[1];
    EXPECT_TRUE(g_OtherThreadLocked) << call[0] << " " << call[1];
    TakeError();
  }
}

}  // namespace ds_map_conversion_lock_test
