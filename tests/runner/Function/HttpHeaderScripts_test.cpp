// http_request whose header map holds objects: their toString is script code that runs while the
// request is being built and may delete the body buffer, add to the map being read or start a
// request of its own. The request still carries the body and headers it was given, and its id is
// the one returned.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/ErrorState.h"
#include "runner/Function/Function_Buffer.h"
#include "runner/Function/Function_DS.h"
#include "runner/Function/Function_Data.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Networking/HttpRequests.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Support/DS_TestSupport.h"
#include "tests/runner/Function/ConversionReentrySupport.h"
#include "tests/runner/Platform/ScriptObjectTestSupport.h"

namespace http_header_scripts_test {

// Nothing listens there: the request fails on its worker, and its record keeps what it was given.
constexpr const char* kHeaderScriptUrl = "http://127.0.0.1:9/";

int32_t g_HeaderScriptBuffer = -1;
int32_t g_HeaderScriptMap = -1;

void HeaderScriptDeletesBody(RValue* result, CInstance*, CInstance*, int, RValue*) {
  Call("buffer_delete", {g_HeaderScriptBuffer});
  RValue_SetString(result, "v");
}

void HeaderScriptDestroysMap(RValue* result, CInstance*, CInstance*, int, RValue*) {
  Call("ds_map_destroy", {g_HeaderScriptMap});
  RValue_SetString(result, "v");
}

int g_HeaderScriptInnerId = -1;

// Whether another thread could take the ds lock while the header value's script ran: a request
// worker storing its response headers holds the request lock and waits for it, so a script that
// starts a request of its own then would wait for the request lock for ever.
std::atomic<bool> g_HeaderScriptOtherThreadGotDsLock{false};
bool g_HeaderScriptSawDsLockTaken = false;
std::thread g_HeaderScriptOtherThread;

void HeaderScriptLetsAnotherThreadTakeDsLock(RValue* result, CInstance*, CInstance*, int, RValue*) {
  g_HeaderScriptOtherThread = std::thread([] {
    DsLock();
    g_HeaderScriptOtherThreadGotDsLock = true;
    DsUnlock();
  });
  for (int i = 0; i < 200 && !g_HeaderScriptOtherThreadGotDsLock; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  g_HeaderScriptSawDsLockTaken = g_HeaderScriptOtherThreadGotDsLock;
  RValue_SetString(result, "v");
}

void HeaderScriptStartsARequest(RValue* result, CInstance*, CInstance*, int, RValue*) {
  g_HeaderScriptInnerId = static_cast<int>(Call("http_get", {"http://127.0.0.1:9/inner"}).num());
  RValue_SetString(result, "v");
}

class HttpHeaderScripts : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ErrorState.headless = true;
    int index = -1;
    if (!Code_Function_Find("http_get", &index)) Http_RegisterBuiltins();
    if (!Code_Function_Find("buffer_create", &index)) Buffer_RegisterBuiltins();
    if (!Code_Function_Find("ds_map_create", &index)) DS_RegisterBuiltins();
    Http_ResetForTests();
    Async_ResetForTests();
    Buffer_FreeAll();
    DS_DestroyAll();
    ScriptObjectTest_ResetAll();
    ScriptObjectTest_StartStandardObjects();
  }
  void TearDown() override {
    Http_ResetForTests();
    Async_ResetForTests();
    DS_DestroyAll();
    Buffer_FreeAll();
    JS_Reset();
    ScriptObjectTest_ResetAll();
  }
  // The body and header text of the request record with that id.
  static std::string Sent(int id) {
    Http_Lock();
    std::string sent = "<none>";
    for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r != nullptr; r = r->next) {
      if (r->id != id) continue;
      const auto* full = static_cast<const HTTP_REQ_CONTEXT_FULL*>(r);
      sent = std::string(full->headerText != nullptr ? full->headerText : "") + "|" +
             std::string(reinterpret_cast<const char*>(full->body), static_cast<size_t>(full->bodyLength));
    }
    Http_Unlock();
    return sent;
  }
  static std::string UrlOf(int id) {
    Http_Lock();
    std::string url = "<none>";
    for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r != nullptr; r = r->next) {
      if (r->id == id) url = r->url != nullptr ? r->url : "";
    }
    Http_Unlock();
    return url;
  }
};

TEST_F(HttpHeaderScripts, AHeaderValueThatDeletesTheBodyBufferLeavesTheBodySent) {
  g_HeaderScriptBuffer = static_cast<int32_t>(Call("buffer_create", {16, eBuffer_Grow, 1}).num());
  Call("buffer_write", {g_HeaderScriptBuffer, eBuffer_Text, "0123456789"});
  const int32_t headers = static_cast<int32_t>(Call("ds_map_create", {}).num());
  Call("ds_map_add", {headers, "X-Custom", ReentryObject(nullptr, &HeaderScriptDeletesBody)});
  const int id =
      static_cast<int>(Call("http_request", {kHeaderScriptUrl, "POST", headers, g_HeaderScriptBuffer}).num());
  ASSERT_GE(id, 0);
  EXPECT_EQ(Sent(id), "X-Custom: v\r\n|0123456789");
}

// The buffer a response was to go into is gone before the request starts: the request still goes
// out, and whatever buffer takes the slot is not filled at the end.
TEST_F(HttpHeaderScripts, AHeaderValueThatDeletesTheReceiveBufferLeavesNothingToFill) {
  g_HeaderScriptBuffer = static_cast<int32_t>(Call("buffer_create", {4, eBuffer_Grow, 1}).num());
  const int32_t headers = static_cast<int32_t>(Call("ds_map_create", {}).num());
  Call("ds_map_add", {headers, "X-Custom", ReentryObject(nullptr, &HeaderScriptDeletesBody)});
  const int id = static_cast<int>(Call("http_request", {kHeaderScriptUrl, "GET", headers, g_HeaderScriptBuffer}).num());
  ASSERT_GE(id, 0);
  EXPECT_EQ(Sent(id), "X-Custom: v\r\n|");
  EXPECT_EQ(Buffer_Get(g_HeaderScriptBuffer), nullptr);
}

TEST_F(HttpHeaderScripts, AHeaderValueThatDestroysTheMapLeavesTheHeadersItHad) {
  g_HeaderScriptMap = static_cast<int32_t>(Call("ds_map_create", {}).num());
  Call("ds_map_add", {g_HeaderScriptMap, "X-Custom", ReentryObject(nullptr, &HeaderScriptDestroysMap)});
  Call("ds_map_add", {g_HeaderScriptMap, "X-Other", "w"});
  const int id = static_cast<int>(Call("http_request", {kHeaderScriptUrl, "POST", g_HeaderScriptMap, "body"}).num());
  ASSERT_GE(id, 0);
  const std::string sent = Sent(id);
  EXPECT_NE(sent.find("X-Custom: v\r\n"), std::string::npos) << sent;
  EXPECT_NE(sent.find("X-Other: w\r\n"), std::string::npos) << sent;
}

TEST_F(HttpHeaderScripts, AHeaderValueScriptRunsWithoutTheDsLockHeld) {
  const int32_t headers = static_cast<int32_t>(Call("ds_map_create", {}).num());
  Call("ds_map_add", {headers, "X-Custom", ReentryObject(nullptr, &HeaderScriptLetsAnotherThreadTakeDsLock)});
  g_HeaderScriptOtherThreadGotDsLock = false;
  g_HeaderScriptSawDsLockTaken = false;
  const int id = static_cast<int>(Call("http_request", {kHeaderScriptUrl, "POST", headers, "body"}).num());
  g_HeaderScriptOtherThread.join();
  EXPECT_TRUE(g_HeaderScriptSawDsLockTaken);
  EXPECT_EQ(Sent(id), "X-Custom: v\r\n|body");
}

// The id is the one the request's record takes, also when a header value started another request
// first; every kind of body is built the same way.
TEST_F(HttpHeaderScripts, AHeaderValueThatStartsARequestLeavesTheIdOfThisOne) {
  const auto body = static_cast<int32_t>(Call("buffer_create", {16, eBuffer_Grow, 1}).num());
  Call("buffer_write", {body, eBuffer_Text, "0123456789"});
  const auto target = static_cast<int32_t>(Call("buffer_create", {4, eBuffer_Grow, 1}).num());
  for (const Val& sent : {Val("body"), Val(body), Val(target)}) {
    const int32_t headers = static_cast<int32_t>(Call("ds_map_create", {}).num());
    Call("ds_map_add", {headers, "X-Custom", ReentryObject(nullptr, &HeaderScriptStartsARequest)});
    g_HeaderScriptInnerId = -1;
    const int id = static_cast<int>(Call("http_request", {"http://127.0.0.1:9/outer", "POST", headers, sent}).num());
    ASSERT_GE(g_HeaderScriptInnerId, 0);
    EXPECT_NE(id, g_HeaderScriptInnerId);
    EXPECT_EQ(UrlOf(id), "http://127.0.0.1:9/outer");
    EXPECT_EQ(UrlOf(g_HeaderScriptInnerId), "http://127.0.0.1:9/inner");
  }
}

}  // namespace http_header_scripts_test
