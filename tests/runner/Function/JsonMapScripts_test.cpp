// json_encode of a map whose keys are objects: a key's toString is script code that runs while the
// map is written and may destroy it. The text still holds every entry the map had.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "runner/Code/ErrorState.h"
#include "runner/Function/Function_DS.h"
#include "runner/Function/Function_Data.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Support/DS_TestSupport.h"
#include "tests/runner/Function/ConversionReentrySupport.h"
#include "tests/runner/Platform/ScriptObjectTestSupport.h"

namespace json_map_scripts_test {

int32_t g_JsonScriptMap = -1;

void JsonScriptKeyDestroysMap(RValue* result, CInstance*, CInstance*, int, RValue*) {
  Call("ds_map_destroy", {g_JsonScriptMap});
  RValue_SetString(result, "k");
}

class JsonMapScripts : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ErrorState.headless = true;
    int index = -1;
    if (!Code_Function_Find("json_encode", &index)) DataFiles_RegisterBuiltins();
    if (!Code_Function_Find("ds_map_create", &index)) DS_RegisterBuiltins();
    DS_DestroyAll();
    ScriptObjectTest_ResetAll();
    ScriptObjectTest_StartStandardObjects();
  }
  void TearDown() override {
    DS_DestroyAll();
    JS_Reset();
    ScriptObjectTest_ResetAll();
  }
};

TEST_F(JsonMapScripts, AKeyWhoseToStringDestroysTheMapLeavesTheEntriesWritten) {
  const Val key = ReentryObject(nullptr, &JsonScriptKeyDestroysMap);
  g_JsonScriptMap = static_cast<int32_t>(Call("ds_map_create", {}).num());
  Call("ds_map_add", {g_JsonScriptMap, key, 1});
  Call("ds_map_add", {g_JsonScriptMap, "other", 2});
  const std::string text = Call("json_encode", {g_JsonScriptMap}).str();
  EXPECT_NE(text.find("\"k\": 1.000000"), std::string::npos) << text;
  EXPECT_NE(text.find("\"other\": 2.000000"), std::string::npos) << text;
}

// A list is written from a copy of its items: a key's toString in a map inside the list may
// destroy the list, and the walk went on reading the freed list.
int32_t g_JsonScriptList = -1;
void JsonScriptKeyDestroysList(RValue* result, CInstance*, CInstance*, int, RValue*) {
  Call("ds_list_destroy", {g_JsonScriptList});
  RValue_SetString(result, "k");
}

TEST_F(JsonMapScripts, AKeyWhoseToStringDestroysTheOuterListLeavesItsItemsWritten) {
  const Val key = ReentryObject(nullptr, &JsonScriptKeyDestroysList);
  const int32_t map = static_cast<int32_t>(Call("ds_map_create", {}).num());
  const int32_t inner = static_cast<int32_t>(Call("ds_map_create", {}).num());
  Call("ds_map_add", {inner, key, 1});
  g_JsonScriptList = static_cast<int32_t>(Call("ds_list_create", {}).num());
  Call("ds_list_add", {g_JsonScriptList, inner});
  Call("ds_list_mark_as_map", {g_JsonScriptList, 0});
  Call("ds_list_add", {g_JsonScriptList, 7});
  Call("ds_list_add", {g_JsonScriptList, "eight"});
  Call("ds_map_add_list", {map, "l", g_JsonScriptList});
  const std::string text = Call("json_encode", {map}).str();
  EXPECT_NE(text.find("[ { \"k\": 1.000000 }, 7.000000, \"eight\" ]"), std::string::npos) << text;
}

// Whether another thread could take the ds lock while a key's script ran: a request worker storing
// its response headers holds the request lock and waits for the ds lock, so a key whose toString
// starts a request while the writer holds the ds lock would wait for the request lock for ever.
std::atomic<bool> g_JsonScriptOtherThreadGotDsLock{false};
bool g_JsonScriptSawDsLockFree = false;
std::thread g_JsonScriptOtherThread;

void JsonScriptKeyLetsAnotherThreadTakeDsLock(RValue* result, CInstance*, CInstance*, int, RValue*) {
  g_JsonScriptOtherThread = std::thread([] {
    DsLock();
    g_JsonScriptOtherThreadGotDsLock = true;
    DsUnlock();
  });
  for (int i = 0; i < 1000 && !g_JsonScriptOtherThreadGotDsLock; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  g_JsonScriptSawDsLockFree = g_JsonScriptOtherThreadGotDsLock;
  RValue_SetString(result, "k");
}

TEST_F(JsonMapScripts, AKeyScriptRunsWithoutTheDsLockHeld) {
  const Val key = ReentryObject(nullptr, &JsonScriptKeyLetsAnotherThreadTakeDsLock);
  const int32_t map = static_cast<int32_t>(Call("ds_map_create", {}).num());
  const int32_t inner = static_cast<int32_t>(Call("ds_map_create", {}).num());
  Call("ds_map_add", {inner, key, 1});
  const int32_t list = static_cast<int32_t>(Call("ds_list_create", {}).num());
  Call("ds_list_add", {list, inner});
  Call("ds_list_mark_as_map", {list, 0});
  Call("ds_map_add_list", {map, "l", list});
  g_JsonScriptOtherThreadGotDsLock = false;
  g_JsonScriptSawDsLockFree = false;
  const std::string text = Call("json_encode", {map}).str();
  g_JsonScriptOtherThread.join();
  EXPECT_TRUE(g_JsonScriptSawDsLockFree);
  EXPECT_EQ(text, "{ \"l\": [ { \"k\": 1.000000 } ] }");
}

}  // namespace json_map_scripts_test
