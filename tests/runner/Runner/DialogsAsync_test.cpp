// The asynchronous dialogs: ids at once, one dialog on screen at a time in call order, each
// answer delivered by the step's asynchronous phase as Other event 63 with its own map.
#include "runner/Runner/DialogsAsync.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include "host/dialogs/Dialogs.h"
#include "runner/Function/Function_Dialog.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Room/RoomWorld.h"
#include "runner/Runner/AsyncResults.h"
#include "runner/Runner/Dialogs.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_TestSupport.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/MalformedUtf8.h"

namespace dialogs_async_test {

using host::dialogs::Answer;
using host::dialogs::Kind;
using host::dialogs::Request;

// The dialogs run on their own thread: the script of answers is shared under a lock.
std::mutex g_lock;
std::deque<Answer> g_answers;
std::vector<Request> g_shown;

void Scripted(const Request& request, Answer* answer) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_shown.push_back(request);
  if (g_answers.empty()) return;
  *answer = g_answers.front();
  g_answers.pop_front();
}

struct Delivered {
  std::map<std::string, std::string> texts;
  std::map<std::string, double> numbers;
};

class DialogsAsyncTest : public RoomWorldTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    g_ErrorState.headless = true;
    int index = -1;
    if (!Code_Function_Find("get_string_async", &index)) Dialog_RegisterBuiltins();
    Async_ResetForTests();
    Dialog_AsyncReset();
    Dialog_Seams().show = &Scripted;
    g_answers.clear();
    g_shown.clear();
    LoadAndBuild({Obj("obj_dialogs", -1, {Ev(7, 63, 0)})});
    Make(0);
    actions[0] = [this](CInstance*, CInstance*) { delivered.push_back(Read()); };
  }
  void TearDown() override {
    Dialog_AsyncReset();
    Async_ResetForTests();
    Dialog_ResetSeams();
    RoomWorldTest::TearDown();
  }
  static Delivered Read() {
    Delivered d;
    CDS_Map* map = DsMap_Get(Async_GetLoadMap());
    if (map == nullptr) return d;
    for (const char* key : {"id", "status", "result", "value", "username", "password"}) {
      RValue k{};
      RValue_SetString(&k, key);
      const DsMapEntry* entry = map->Find(&k);
      RValue_Free(&k);
      if (entry == nullptr) continue;
      if (RValue_Kind(&entry->value) == VALUE_STRING) {
        d.texts[key] = RValue_GetText(&entry->value);
      } else {
        d.numbers[key] = entry->value.val;
      }
    }
    return d;
  }
  void Script(bool ok, const std::string& text = "", const std::string& password = "") {
    std::lock_guard<std::mutex> hold(g_lock);
    g_answers.push_back(Answer{ok, text, password});
  }
  size_t Shown() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_shown.size();
  }
  // Waits for the dialog on screen to be answered, then runs the asynchronous phase.
  void Step() {
    for (int i = 0; i < 1000 && !Dialog_AsyncAnswerWaiting(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    AsyncEvent_Dispatch();
  }
  std::vector<Delivered> delivered;
};

TEST_F(DialogsAsyncTest, TwoTextEntriesInOneStepAreShownOneAfterTheOther) {
  Script(true, "12abc");
  Script(false, "typed but cancelled");
  const double first = Call("get_string_async", {"Name?", 5}).num();
  const double second = Call("get_integer_async", {"Age?", "x"}).num();
  EXPECT_NE(first, second);
  Step();
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].numbers["id"], first);
  EXPECT_EQ(delivered[0].numbers["status"], 1);
  EXPECT_EQ(delivered[0].texts["result"], "12abc");
  EXPECT_EQ(delivered[0].numbers["value"], 12);
  Step();
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[1].numbers["id"], second);
  EXPECT_EQ(delivered[1].numbers["status"], 0);
  EXPECT_EQ(delivered[1].texts["result"], "");
  EXPECT_EQ(delivered[1].numbers["value"], 0);
  std::lock_guard<std::mutex> hold(g_lock);
  ASSERT_EQ(g_shown.size(), 2u);
  EXPECT_EQ(g_shown[0].kind, Kind::kTextEntry);
  EXPECT_EQ(g_shown[0].prompt, "Name?");
  EXPECT_EQ(g_shown[0].defaultText, "5");
  EXPECT_EQ(g_shown[1].prompt, "Age?");
  EXPECT_EQ(Async_GetLoadMap(), -1);
}

TEST_F(DialogsAsyncTest, TheSecondDialogWaitsUntilTheFirstIsAnswered) {
  // No answer scripted yet: the first dialog is answered as cancelled, and only then the second
  // is shown.
  Call("show_message_async", {"One"});
  Call("show_question_async", {"Two?"});
  for (int i = 0; i < 1000 && !Dialog_AsyncAnswerWaiting(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(Shown(), 1u);
  Script(true);
  Step();
  Step();
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[0].numbers["status"], 0);
  EXPECT_EQ(delivered[0].numbers.count("value"), 0u);
  EXPECT_EQ(delivered[1].numbers["status"], 1);
  EXPECT_EQ(delivered[1].texts["result"], "1");
  EXPECT_EQ(delivered[1].numbers["value"], 1);
  EXPECT_EQ(Shown(), 2u);
}

TEST_F(DialogsAsyncTest, LoginStatusCountsTheUserName) {
  struct Case {
    bool ok;
    std::string user;
    std::string password;
    double status;
    std::string deliveredUser;
    std::string deliveredPassword;
  };
  // The fields hold 4097 UTF-16 units, as the text entry's does.
  const std::string longName(5000, 'u');
  const std::string longWord(4097, 'p');
  const Case cases[] = {{true, "jo", "s#cret", 3, "jo", "s#cret"},
                        {true, "", "pw", 0, "", "pw"},
                        {false, "jo", "pw", 0, "", ""},
                        {true, longName, longWord + "pp", 4098, longName.substr(0, 4097), longWord}};
  for (const Case& c : cases) {
    Script(c.ok, c.user, c.password);
    const double id = Call("get_login_async", {"me", "init"}).num();
    Step();
    ASSERT_FALSE(delivered.empty());
    Delivered& d = delivered.back();
    EXPECT_EQ(d.numbers["id"], id);
    EXPECT_EQ(d.numbers["status"], c.status) << c.user.size();
    EXPECT_EQ(d.texts["username"], c.deliveredUser);
    EXPECT_EQ(d.texts["password"], c.deliveredPassword);
  }
  std::lock_guard<std::mutex> hold(g_lock);
  EXPECT_EQ(g_shown[0].kind, Kind::kLogin);
  // Unlike the other dialogs it keeps its own caption instead of taking the game's.
  EXPECT_EQ(g_shown[0].caption, "Login");
  EXPECT_EQ(g_shown[0].defaultText, "me");
  EXPECT_EQ(g_shown[0].password, "init");
}

// Queued dialogs show their texts as the modal ones do: a malformed byte arrives as U+FFFD.
TEST_F(DialogsAsyncTest, MalformedTextsReachTheDialogAsReplacementCharacters) {
  for (const testkit::MalformedUtf8Case& c : testkit::kMalformedUtf8) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard<std::mutex> hold(g_lock);
      g_shown.clear();
    }
    Script(true, "u", "p");
    Call("get_login_async", {c.text, c.text});
    Step();
    Script(true);
    Call("show_message_async", {c.text});
    Step();
    std::lock_guard<std::mutex> hold(g_lock);
    ASSERT_EQ(g_shown.size(), 2u);
    EXPECT_EQ(g_shown[0].defaultText, c.crossed);
    EXPECT_EQ(g_shown[0].password, c.crossed);
    EXPECT_EQ(g_shown[1].prompt, c.crossed);
  }
}

// The queued question reports its answer on the debug console as the modal one does.
TEST_F(DialogsAsyncTest, AnAnsweredQuestionSaysHowItFinished) {
  const struct {
    bool yes;
    const char* line;
  } cases[] = {{true, "Finished dialog - IDOK\n"}, {false, "Finished dialog - IDCANCEL\n"}};
  for (const auto& c : cases) {
    ConsoleCapture console;
    Script(c.yes);
    Call("show_question_async", {"Sure?"});
    Step();
    ASSERT_FALSE(delivered.empty());
    EXPECT_EQ(delivered.back().numbers["status"], c.yes ? 1 : 0);
    EXPECT_EQ(console.Debug(), c.line);
  }
}

std::atomic<bool> g_release{false};
void HeldUntilReleased(const Request& request, Answer* answer) {
  while (!g_release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Scripted(request, answer);
}

// The request list emptied while a dialog was open (a game restart): the next dialog still goes
// on screen once that one closes.
TEST_F(DialogsAsyncTest, ADroppedRequestDoesNotHoldUpTheQueue) {
  g_release = false;
  Dialog_Seams().show = &HeldUntilReleased;
  Call("show_message_async", {"dropped"});
  Async_ResetForTests();
  Script(false);
  Script(true, "next");
  const double id = Call("get_string_async", {"p", ""}).num();
  g_release = true;
  for (int i = 0; i < 1000 && !Dialog_AsyncAnswerWaiting(); ++i) {
    AsyncEvent_Dispatch();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  AsyncEvent_Dispatch();
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].numbers["id"], id);
  EXPECT_EQ(delivered[0].texts["result"], "next");
}

}  // namespace dialogs_async_test
