// The save and load queue through the runner's own asynchronous saves and loads in a scratch
// save area: one request issued at a time, saves through the temporary file, loads falling back
// to it, retries, stale and foreign results, the exact lines the queue prints, and random traffic
// of all of these.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/state/QueueGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Drives the game's save and load scripts against scratch files and checks what the queue writes,
// reports and prints. A request enters through Save or Load and is issued when nothing is ahead of
// it. AsyncPhase then lets the runner carry it out and hands the result back, while Step also runs
// the Step event that issues a waiting head. Each request names a global that receives its
// outcome, and Outcome reads it back. The list of requests and the list of runner ids must stay
// parallel, with -1 marking a request not yet issued. LoadGame has to come before any request.
class QueueTest : public QueueGameTest {
 protected:
  // The script takes the group before the flag, so the wrapper reorders its arguments. With the
  // default group the file lands in the "-1" directory: save.json becomes -1/save.json.
  Value Save(const Value& buffer, const char* file, const char* flag, const char* group = "-1") {
    return game.RunScript("buffer_async_save", {buffer, file, group, flag});
  }
  // There is no group here, so a caller that wants a file of a group must put the directory into
  // the name itself. The bytes arrive in the buffer passed in, which must therefore outlive the
  // request.
  Value Load(const Value& buffer, const char* file, const char* flag, bool missingIsFinal) {
    return game.RunScript("buffer_async_load", {buffer, file, flag, missingIsFinal});
  }
  // -99 stands for a flag global that does not exist yet, which keeps a request still waiting
  // apart from one that ended with 1 or -1.
  double Outcome(const char* flag) { return game.GlobalExists(flag) ? game.Global(flag).real() : -99; }
};

// The queue's edge cases, one row each: what the row does after the game is loaded, and the
// lines printed meanwhile.
class QueueEdgeCase : public QueueTest, public ::testing::WithParamInterface<int> {
 protected:
  struct Row {
    const char* name;
    std::function<void(QueueEdgeCase&)> act;
    std::vector<std::string> lines;
  };
  // Built inside a member so that the lambdas can reach the protected helpers of the fixture
  // through their argument.
  static std::vector<Row> Rows();
};

TEST_P(QueueEdgeCase, PrintsItsLinesAndLeavesTheQueueAsItShould) {
  const std::vector<Row> rows = Rows();
  // Stops before the index below would run past the end when kEdgeCases is larger than the table.
  ASSERT_LT(static_cast<size_t>(GetParam()), rows.size());
  const Row& row = rows[static_cast<size_t>(GetParam())];
  SCOPED_TRACE(row.name);
  LoadGame();
  // A failed ASSERT inside a row returns from its lambda only, so the printed lines and the last
  // error are still compared afterwards.
  row.act(*this);
  EXPECT_THAT(Lines(), ElementsAreArray(row.lines));
  EXPECT_EQ(game.LastError(), "");
}

// Range(0, 9) yields the parameters 0 to 8. A row added without raising this number would not run
// as a case of its own; the size check at the end of Rows reports the mismatch.
constexpr int kEdgeCases = 9;
INSTANTIATE_TEST_SUITE_P(Rows, QueueEdgeCase, ::testing::Range(0, kEdgeCases));

std::vector<QueueEdgeCase::Row> QueueEdgeCase::Rows() {
  std::vector<Row> rows = {
      {"two saves in one event: the second waits until the first has completed",
       [](QueueEdgeCase& t) {
         const Value a = t.TextBuffer("{\"level\":5}");
         const Value b = t.TextBuffer("{\"language\":1}");
         t.Save(a, "save.json", "save_outcome");
         t.Save(b, "settings.json", "settings_outcome");
         ASSERT_EQ(t.QueueLength(), 2);
         // The head has a runner id, the second entry has none: only one request is with the
         // runner at a time.
         EXPECT_GE(t.Pointers()[0].real(), 0);
         EXPECT_EQ(t.Pointers()[1].real(), -1);
         t.game.AsyncPhase();
         EXPECT_TRUE(t.Exists("-1/save.json"));
         // The completed result removes the first entry but does not issue the next one, so not
         // even the temporary file of the settings save exists yet.
         EXPECT_FALSE(t.Exists("-1/settings.json_temp"));
         EXPECT_EQ(t.Outcome("settings_outcome"), -99);
         ASSERT_EQ(t.QueueLength(), 1);
         EXPECT_EQ(t.Pointers()[0].real(), -1);
         // One step is enough for the waiting save: its Step event issues the request and its
         // asynchronous phase completes it.
         t.game.Step();
         // Only the first 14 characters, the length of the text, are compared because the saved
         // buffer is longer than its text.
         EXPECT_EQ(t.Bytes("-1/settings.json").substr(0, 14), "{\"language\":1}");
         EXPECT_EQ(t.Outcome("settings_outcome"), 1);
         EXPECT_EQ(t.QueueLength(), 0);
       },
       {"Attempting to save \"save.json\"", "Adding \"settings.json_temp\" to queue"}},
      {"a completed save: both files with equal bytes, outcome 1, the private copy freed",
       [](QueueEdgeCase& t) {
         const Value a = t.TextBuffer("{\"level\":5}");
         // Counted after the caller's buffer exists, so the one extra buffer below is the copy the
         // queue made.
         const int buffersBefore = t.LiveBuffers();
         t.Save(a, "save.json", "save_outcome");
         EXPECT_EQ(t.LiveBuffers(), buffersBefore + 1);
         t.game.AsyncPhase();
         // The whole buffer is written, not just the text: 11 characters and 5 zero bytes, 16 in
         // all.
         EXPECT_EQ(t.Bytes("-1/save.json"), std::string("{\"level\":5}") + std::string(5, '\0'));
         EXPECT_EQ(t.Bytes("-1/save.json_temp"), t.Bytes("-1/save.json"));
         EXPECT_EQ(t.Outcome("save_outcome"), 1);
         // The answer is 1 for a result that belongs to the queue's own request; the rows with a
         // foreign result expect 0.
         EXPECT_EQ(t.game.Global("queue_test_answer").real(), 1);
         EXPECT_EQ(t.LiveBuffers(), buffersBefore);
         EXPECT_EQ(t.QueueLength(), 0);
       },
       {"Attempting to save \"save.json\""}},
      {"the caller's buffer keeps its position and may change at once",
       [](QueueEdgeCase& t) {
         // The first round saves with an empty queue. The second puts head.json in front, so that
         // save.json is still waiting when the caller's buffer changes. The lines of both rounds
         // add up in the expected list.
         for (bool waiting : {false, true}) {
           const Value a = t.TextBuffer("first bytes");
           if (waiting) t.Save(t.TextBuffer("head"), "head.json", "head_outcome");
           t.game.Call("buffer_seek", {a, 0, 3});
           t.Save(a, "save.json", "save_outcome");
           EXPECT_EQ(t.game.Call("buffer_tell", {a}).real(), 3) << waiting;
           // The write lands at position 3, so a file taken from the caller's buffer would begin
           // with "firCHANGED" instead of "first bytes".
           t.game.Call("buffer_write", {a, 13, "CHANGED"});
           t.game.AsyncPhase();
           t.game.Step();
           EXPECT_EQ(t.Bytes("-1/save.json"), std::string("first bytes") + std::string(5, '\0')) << waiting;
           EXPECT_EQ(t.QueueLength(), 0);
         }
       },
       {"Attempting to save \"save.json\"", "Attempting to save \"head.json\"", "Adding \"save.json_temp\" to queue"}},
      {"a result with an id not in the queue issues the waiting head",
       [](QueueEdgeCase& t) {
         t.Save(t.TextBuffer("one"), "save.json", "save_outcome");
         t.Save(t.TextBuffer("two"), "settings.json", "settings_outcome");
         t.game.AsyncPhase();
         ASSERT_EQ(t.Pointers().size(), 1u);
         EXPECT_EQ(t.Pointers()[0].real(), -1);
         // No step runs between the first save's completion and this delivery, so the id the head
         // holds afterwards can only come from the foreign result.
         t.game.DeliverAsync({{"id", 4321}, {"status", 1}, {"error", 0}});
         ASSERT_EQ(t.Pointers().size(), 1u);
         EXPECT_GE(t.Pointers()[0].real(), 0);
         EXPECT_EQ(t.game.Global("queue_test_answer").real(), 0);
         t.game.AsyncPhase();
         EXPECT_EQ(t.Bytes("-1/settings.json").substr(0, 3), "two");
         EXPECT_EQ(t.Outcome("settings_outcome"), 1);
       },
       {"Attempting to save \"save.json\"", "Adding \"settings.json_temp\" to queue"}},
      {"a result map holding \"type\" changes nothing and prints nothing",
       [](QueueEdgeCase& t) {
         t.Save(t.TextBuffer("one"), "save.json", "save_outcome");
         t.Save(t.TextBuffer("two"), "settings.json", "settings_outcome");
         t.game.AsyncPhase();
         // Drops the two lines printed by the saves, so the empty list expected for this row
         // covers the delivery alone.
         t.game.console().Clear();
         t.game.DeliverAsync({{"type", "gog_user_auth"}, {"id", 4321}, {"status", 1}});
         ASSERT_EQ(t.Pointers().size(), 1u);
         EXPECT_EQ(t.Pointers()[0].real(), -1);
         EXPECT_EQ(t.game.Global("queue_test_answer").real(), 0);
         // Had the delivery issued the head, this phase would have written the settings files and
         // set the flag.
         t.game.AsyncPhase();
         EXPECT_FALSE(t.Exists("-1/settings.json_temp"));
         EXPECT_EQ(t.Outcome("settings_outcome"), -99);
       },
       {}},
      {"a load of a file present only as its temporary twin repairs the file",
       [](QueueEdgeCase& t) {
         t.Put("save.json_temp", "{\"level\":9}");
         // Starting from -1 makes the later 1 a value that this load must have written.
         t.game.Call("variable_global_set", {"SavedataLoad", -1});
         t.Load(t.game.Global("Game_Save_Buffer"), "save.json", "SavedataLoad", true);
         t.game.AsyncPhase();
         EXPECT_EQ(t.Bytes("save.json"), "{\"level\":9}");
         EXPECT_EQ(t.Outcome("SavedataLoad"), 1);
         EXPECT_EQ(t.BufferBytes(t.game.Global("Game_Save_Buffer")).substr(0, 11), "{\"level\":9}");
         EXPECT_EQ(t.QueueLength(), 0);
       },
       {"Attempting to load \"save.json\"", "File, \"save.json\" does not exist.",
        "Didn't find the file, checking temp file save.json_temp", "File, \"save.json_temp\" exist.",
        "Copying temp file to actual file location"}},
      {"a load of a file under neither name gives up with -1",
       [](QueueEdgeCase& t) {
         // The flag already holds the value that giving up leaves, so the empty lists and the
         // result count are what show that the load ended.
         t.game.Call("variable_global_set", {"SavedataLoad", -1});
         t.Load(t.game.Global("Game_Save_Buffer"), "save.json", "SavedataLoad", true);
         t.game.AsyncPhase();
         EXPECT_EQ(t.Outcome("SavedataLoad"), -1);
         EXPECT_EQ(t.QueueLength(), 0);
         EXPECT_TRUE(t.game.ListItems(t.game.Global("Buffer_Async_List")).empty());
         // One result for save.json and one for save.json_temp: with the last argument true, a
         // second missing file ends the load without further tries.
         EXPECT_EQ(t.game.Global("queue_test_results").real(), 2);
       },
       {"Attempting to load \"save.json\"", "File, \"save.json\" does not exist.",
        "Didn't find the file, checking temp file save.json_temp", "File, \"save.json_temp\" does not exist."}},
      {"a present file loads at once",
       [](QueueEdgeCase& t) {
         t.Put("settings.json", "{\"language\":3}");
         t.Load(t.game.Global("Game_Settings_Buffer"), "settings.json", "SettingsLoad", true);
         t.game.AsyncPhase();
         EXPECT_EQ(t.Outcome("SettingsLoad"), 1);
         EXPECT_EQ(t.BufferBytes(t.game.Global("Game_Settings_Buffer")).substr(0, 14), "{\"language\":3}");
       },
       {"Attempting to load \"settings.json\"", "File, \"settings.json\" exist."}},
      {"a load behind a save waits, then runs",
       [](QueueEdgeCase& t) {
         t.Put("settings.json", "{\"language\":3}");
         t.Save(t.TextBuffer("one"), "save.json", "save_outcome");
         t.Load(t.game.Global("Game_Settings_Buffer"), "settings.json", "SettingsLoad", true);
         t.game.AsyncPhase();
         // SettingsLoad was never set in this row, so -99 means the load has not reported,
         // although its file is there.
         EXPECT_EQ(t.Outcome("SettingsLoad"), -99);
         t.game.Step();
         EXPECT_EQ(t.Outcome("SettingsLoad"), 1);
       },
       {"Attempting to save \"save.json\"", "Adding \"settings.json\" to queue", "File, \"settings.json\" exist."}},
  };
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value.
  EXPECT_EQ(rows.size(), static_cast<size_t>(kEdgeCases));
  return rows;
}

TEST_F(QueueTest, ASaveThatFailsFourTimesLeavesTheQueueAndTheWaitingRequestsRun) {
  LoadGame();
  Put("-1/save.json", "old save");
  Block("-1/save.json_temp");
  Save(TextBuffer("{\"level\":7}"), "save.json", "save_outcome");
  Save(TextBuffer("{\"language\":1}"), "settings.json", "settings_outcome");
  // Key 0 of a queue entry holds the private copy. It is fetched now because the entry leaves the
  // list with the last failure, and the handle is needed to check that the copy was freed.
  const Value copy = game.MapGet(game.ListItems(game.Global("Buffer_Async_List"))[0], 0);
  ASSERT_EQ(game.Call("buffer_exists", {copy}).real(), 1);
  // One phase carries all five requests: a failure leads to the next try at once, and the fourth
  // one lets the settings save go. After a success, by contrast, the next request waits for a
  // step.
  game.AsyncPhase();
  // The first issue and three retries, then the settings save.
  EXPECT_EQ(game.Global("queue_test_results").real(), 5);
  EXPECT_EQ(Outcome("save_outcome"), -1);
  EXPECT_EQ(Outcome("settings_outcome"), 1);
  EXPECT_EQ(game.Call("buffer_exists", {copy}).real(), 0);
  EXPECT_EQ(QueueLength(), 0);
  // The old bytes survive because a save has to get through its temporary file before the real one
  // is touched.
  EXPECT_EQ(Bytes("-1/save.json"), "old save");
  EXPECT_EQ(Bytes("-1/settings.json").substr(0, 14), "{\"language\":1}");
  // Retries print nothing, and neither does the settings save when its turn comes.
  EXPECT_THAT(Lines(), ElementsAre("Attempting to save \"save.json\"", "Adding \"settings.json_temp\" to queue"));
  // A later save of the same file, once it can be written, goes through.
  Unblock("-1/save.json_temp");
  Save(TextBuffer("{\"level\":8}"), "save.json", "save_outcome");
  game.Step();
  EXPECT_EQ(Outcome("save_outcome"), 1);
  EXPECT_EQ(Bytes("-1/save.json").substr(0, 11), "{\"level\":8}");
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(QueueTest, ASaveThatFailsLessThanFourTimesIsStillWritten) {
  LoadGame();
  Block("-1/save.json_temp");
  // Issued from a draw or collision event: the runner carries it out in the step's asynchronous
  // phase after the Step event has issued it again.
  Save(TextBuffer("{\"level\":7}"), "save.json", "save_outcome");
  // Reports a failure by hand under the id the head is waiting for, so the queue counts it as its
  // own.
  game.DeliverAsync({{"id", Pointers()[0]}, {"status", 0}, {"error", 0}});
  // Key 4 of the entry counts the failures so far.
  EXPECT_EQ(game.MapGet(game.ListItems(game.Global("Buffer_Async_List"))[0], 4).real(), 1);
  Unblock("-1/save.json_temp");
  game.Step();
  EXPECT_EQ(Outcome("save_outcome"), 1);
  EXPECT_EQ(Bytes("-1/save.json").substr(0, 11), "{\"level\":7}");
  EXPECT_EQ(QueueLength(), 0);
}

// Without the missing-is-final flag a load tries four times, switching to the temporary file at
// the first retry, and then gives up with -1 so that the requests behind it run.
TEST_F(QueueTest, ALoadWithoutTheFinalFlagRetriesThenGivesUp) {
  LoadGame();
  const Value buffer = game.Call("buffer_create", {1, 1, 1});
  Load(buffer, "missing.json", "load_outcome", false);
  Save(TextBuffer("after"), "save.json", "save_outcome");
  game.AsyncPhase();
  // Four tries of the load and one save make five results.
  EXPECT_EQ(game.Global("queue_test_results").real(), 5);
  EXPECT_EQ(Outcome("load_outcome"), -1);
  EXPECT_EQ(Outcome("save_outcome"), 1);
  EXPECT_EQ(QueueLength(), 0);
  EXPECT_THAT(Lines(), ElementsAre("Attempting to load \"missing.json\"", "Adding \"save.json_temp\" to queue"));
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(QueueTest, ALoadWithoutTheFinalFlagFindsTheTemporaryFileAtItsFirstRetry) {
  LoadGame();
  Put("keys.json_temp", "{\"k\":1}");
  const Value buffer = game.Call("buffer_create", {1, 1, 1});
  Load(buffer, "keys.json", "load_outcome", false);
  game.AsyncPhase();
  EXPECT_EQ(Outcome("load_outcome"), 1);
  EXPECT_EQ(Bytes("keys.json"), "{\"k\":1}");
  // Without the flag the lines about whether a file exists are not printed; only the copy back to
  // the real name is.
  EXPECT_THAT(Lines(), ElementsAre("Attempting to load \"keys.json\"", "Copying temp file to actual file location"));
}

// Random traffic: saves and loads of both files, temporary files that cannot be written and can
// again, results the queue never asked for, asynchronous phases and steps. After every action the
// two lists are as long as each other and only the head carries a runner request; once the files
// can be written and the queue has drained, every save has its outcome, every private copy is
// freed, and each file holds the last of its saves that succeeded.
class QueueTrafficTest : public QueueTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(QueueTrafficTest, KeepsItsListsInStepAndEndsWithTheLastSavedBytesOfEachFile) {
  LoadGame();
  // The sequence of this generator is fixed by the standard for a given seed, and plain remainders
  // keep the drawn actions the same with every library.
  std::mt19937 random(GetParam());
  const int buffersBefore = LiveBuffers();
  const char* const files[2] = {"save.json", "settings.json"};
  struct Saved {
    std::string flag;
    int file;
    std::string text;
  };
  std::vector<Saved> saves;
  // Loads fill these buffers directly, so they are kept until the queue has drained.
  std::vector<Value> loadBuffers;
  for (int action = 0; action < 300; ++action) {
    SCOPED_TRACE(action);
    const int file = static_cast<int>(random() % 2);
    // Loads take this full name, while saves pass the bare file name and get the directory from
    // their group, so both reach the same file.
    const std::string name = std::string("-1/") + files[file];
    switch (random() % 8) {
      case 0:
      case 1:
      case 2: {
        // Flag and text carry the action number, so every save can be told apart: action 17
        // reports in save_outcome_17 and writes {"n":17}.
        const Saved saved{"save_outcome_" + std::to_string(action), file, "{\"n\":" + std::to_string(action) + "}"};
        const Value buffer = TextBuffer(saved.text);
        Save(buffer, files[file], saved.flag.c_str());
        game.Call("buffer_delete", {buffer});  // the queue has its own copy
        saves.push_back(saved);
        break;
      }
      case 3: {
        const bool missingIsFinal = random() % 2 == 0;
        loadBuffers.push_back(game.Call("buffer_create", {1, 1, 1}));
        Load(loadBuffers.back(), name.c_str(), ("load_outcome_" + std::to_string(action)).c_str(), missingIsFinal);
        break;
      }
      case 4:
        if (random() % 2) {
          // An earlier save may have left a temporary file at this path, so it is cleared before
          // the path is blocked. Removing a path that does not exist just returns false.
          std::filesystem::remove(Path(name + "_temp"));
          Block(name + "_temp");
        } else {
          Unblock(name + "_temp");
        }
        break;
      case 5: {
        // Ids run from 0 to 49 and are not compared with the one the head waits for, so the status
        // may be a success or a failure for any of them.
        const double id = random() % 50;
        game.DeliverAsync({{"id", id}, {"status", static_cast<double>(random() % 2)}});
        break;
      }
      case 6:
        game.AsyncPhase();
        break;
      default:
        game.Step();
        break;
    }
    const std::vector<Value> pointers = Pointers();
    ASSERT_EQ(pointers.size(), game.ListItems(game.Global("Buffer_Async_List")).size());
    // Starts at 1 because the head may hold either a runner id or -1.
    for (size_t i = 1; i < pointers.size(); ++i) ASSERT_EQ(pointers[i].real(), -1) << i;
    ASSERT_EQ(game.LastError(), "");
  }
  for (const char* file : files) Unblock(std::string("-1/") + file + "_temp");
  game.Step(50);
  EXPECT_EQ(QueueLength(), 0);
  // With the test's own buffers gone, any surplus in the count below would be a copy the queue
  // kept.
  for (const Value& buffer : loadBuffers) game.Call("buffer_delete", {buffer});
  EXPECT_EQ(LiveBuffers(), buffersBefore);
  std::string last[2];
  for (const Saved& saved : saves) {
    const double outcome = Outcome(saved.flag.c_str());
    EXPECT_TRUE(outcome == 1 || outcome == -1) << saved.flag << " " << outcome;
    // Saves are walked in the order they were requested, so a later success overwrites an earlier
    // one and a failure changes nothing: success at action 10 and failure at 14 leave {"n":10}.
    if (outcome == 1) last[saved.file] = saved.text;
  }
  for (int file = 0; file < 2; ++file) {
    // A file with no successful save has no expected content and may not exist.
    if (last[file].empty()) continue;
    const std::string bytes = Bytes(std::string("-1/") + files[file]);
    // Cuts the padding at the first zero byte; without one, find returns npos and the whole string
    // is compared.
    EXPECT_EQ(bytes.substr(0, bytes.find('\0')), last[file]) << files[file];
  }
  EXPECT_EQ(game.LastError(), "");
}

INSTANTIATE_TEST_SUITE_P(Seeds, QueueTrafficTest, ::testing::Values(1u, 2u, 52u));

}  // namespace
}  // namespace xyl::test
