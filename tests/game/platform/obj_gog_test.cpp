// The GOG Galaxy object against stand-ins of the store client's functions: console silence, a
// failed start, sign-in with the avatar download, leaderboard actions and downloads; and the
// avatar's real download from a loopback server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game/platform/PlatformGame.h"
#include "runner/Object/CInstance.h"
#include "tests/runner/Function/LoopbackHttpServer.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

// Puts obj_gog through its life: creation, game steps and asynchronous events, then reads back its
// variables, the recorded calls and the console lines. GogTest replaces the store, download and
// sprite functions in SetUp; MakeGog then loads the game and creates the object, and Store feeds
// it store events. Calls add up over a whole test, while Store empties the console before each
// event, so tests count calls from a starting value but compare console lines whole. GogStubTest
// replaces nothing, and GogAvatarDownloadTest leaves the HTTP request to the runner.
constexpr int kStoreEvent = 69;
constexpr int kHttpEvent = 62;

class GogTest : public PlatformGameTest {
 protected:
  void SetUp() override {
    // Functions whose answer matters to few tests all answer 1, which reads as success. The 1 from
    // sprite_add is also the sprite number that later shows up in avatar_sprite.
    for (const char* name : {"gog_update", "gog_get_user_galaxy_id", "gog_get_leaderboard_display_name",
                             "gog_upload_score", "gog_download_scores", "gog_download_scores_around_user",
                             "gog_download_friends_scores", "sprite_add"}) {
      game.StandIn(name, [](const std::vector<Value>&) { return Value(1); });
    }
    // The answer is read when gog_init is called, not here, so a test can still change initAnswer
    // as long as it does so before MakeGog.
    game.StandIn("gog_init", [this](const std::vector<Value>&) { return Value(initAnswer); });
    game.StandIn("gog_get_error_text", [](const std::vector<Value>&) { return Value("no client"); });
    game.StandIn("gog_get_user_avatar_url", [](const std::vector<Value>&) { return Value("http://avatar/1"); });
    // 17 becomes the avatar's request id. A download event has to carry the same id to count as
    // the avatar's.
    game.StandIn("http_get_file", [](const std::vector<Value>&) { return Value(17); });
  }
  CInstance* MakeGog(bool console = false) {
    LoadGame();
    // The flag must be set before Create, because creation already depends on it: on a console the
    // object does not even get its variables.
    game.SetGlobal("Is_Console", console ? 1 : 0);
    CInstance* gog = game.Create("obj_gog");
    return gog;
  }
  void Store(CInstance* gog, std::vector<std::pair<std::string, Value>> entries) {
    // Clearing first means that Lines() afterwards holds only what this one event printed.
    game.console().Clear();
    game.DeliverAsync(entries, kStoreEvent);
    (void)gog;
  }
  std::vector<std::string> CallNames() {
    std::vector<std::string> names;
    for (const StandInCall& call : game.Calls()) names.push_back(call.name);
    return names;
  }
  int initAnswer = 1;
};

TEST_F(GogTest, OnAConsoleNothingHappens) {
  CInstance* gog = MakeGog(true);
  game.Step();
  game.DeliverAsync({{"event_type", "gog_user_auth"}, {"success", 1}}, kStoreEvent);
  game.DeliverAsync({{"id", 17}, {"status", 0}}, kHttpEvent);
  EXPECT_TRUE(game.Calls().empty());
  // The state variables must not exist at all, which shows that creation stopped before setting
  // them up.
  EXPECT_FALSE(game.Call("variable_instance_exists", {gog->id, "auth_state"}).real() > 0.5);
  EXPECT_FALSE(game.Call("variable_instance_exists", {gog->id, "leaderboard_count"}).real() > 0.5);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(GogTest, CreateStartsTheClientWithTheBuildsCredentialsAndSetsItsState) {
  CInstance* gog = MakeGog();
  ASSERT_EQ(game.Calls("gog_init").size(), 1u);
  // The credentials are settings of the build; this build sets none.
  EXPECT_EQ(Text(game.Calls("gog_init")[0].arguments[0]), "");
  EXPECT_EQ(Text(game.Calls("gog_init")[0].arguments[1]), "");
  EXPECT_EQ(game.Get(gog, "leaderboard_count").real(), 0);
  EXPECT_EQ(Text(game.Get(gog, "leaderboard_caption")), "");
  EXPECT_TRUE(game.Get(gog, "leaderboard_name").is_undefined());
  EXPECT_TRUE(game.Get(gog, "leaderboard_score").is_undefined());
  EXPECT_EQ(game.Get(gog, "leaderboard_intent").real(), 0);
  // -1 means nothing has happened yet. It has to differ from 0, which auth_state takes after a
  // failed sign-in.
  for (const char* name : {"auth_state", "stats_state", "avatar_request", "avatar_sprite"}) {
    EXPECT_EQ(game.Get(gog, name).real(), -1) << name;
  }
  // One gog_update for each step and none from Create: two steps give exactly two calls.
  game.Step(2);
  EXPECT_EQ(game.Calls("gog_update").size(), 2u);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(GogTest, AFailedStartIsReportedAndTheObjectCarriesOn) {
  // Has to come before MakeGog, since gog_init runs during creation.
  initAnswer = 0;
  CInstance* gog = MakeGog();
  EXPECT_THAT(Lines(), ElementsAre("Failed to initialize GOG: no client"));
  EXPECT_EQ(game.Get(gog, "auth_state").real(), -1);
  // The update goes on each step even though the start failed.
  game.Step();
  EXPECT_EQ(game.Calls("gog_update").size(), 1u);
}


TEST_F(GogTest, SignInKeepsItsOutcomeAndDownloadsTheAvatarIntoASprite) {
  CInstance* gog = MakeGog();
  // The failed sign-in comes first on the same object, so the state goes from -1 to 0 and then to
  // 1, and the single download request below can only come from the success.
  Store(gog, {{"event_type", "gog_user_auth"}, {"success", 0}});
  EXPECT_EQ(game.Get(gog, "auth_state").real(), 0);
  EXPECT_TRUE(game.Calls("http_get_file").empty());
  Store(gog, {{"event_type", "gog_user_auth"}, {"success", 1}});
  EXPECT_EQ(game.Get(gog, "auth_state").real(), 1);
  ASSERT_EQ(game.Calls("http_get_file").size(), 1u);
  EXPECT_EQ(Text(game.Calls("http_get_file")[0].arguments[0]), "http://avatar/1");
  EXPECT_EQ(Text(game.Calls("http_get_file")[0].arguments[1]), "avatar.png");
  EXPECT_EQ(game.Calls("gog_get_user_avatar_url")[0].arguments[1].real(), 1);
  EXPECT_EQ(game.Get(gog, "avatar_request").real(), 17);
  // Another request's result is not the avatar's.
  game.DeliverAsync({{"id", 3}, {"status", 0}}, kHttpEvent);
  EXPECT_EQ(game.Get(gog, "avatar_request").real(), 17);
  EXPECT_TRUE(game.Calls("sprite_add").empty());
  game.console().Clear();
  // The matching id with status 0 ends the request: avatar_request returns to -1, and
  // avatar_sprite takes the answer of sprite_add.
  game.DeliverAsync({{"id", 17}, {"status", 0}}, kHttpEvent);
  EXPECT_THAT(Lines(), ElementsAre("hello 0"));
  EXPECT_EQ(game.Get(gog, "avatar_request").real(), -1);
  EXPECT_EQ(game.Get(gog, "avatar_sprite").real(), 1);
  ASSERT_EQ(game.Calls("sprite_add").size(), 1u);
  const std::vector<Value> args = game.Calls("sprite_add")[0].arguments;
  ASSERT_EQ(args.size(), 6u);
  EXPECT_EQ(Text(args[0]), "avatar.png");
  EXPECT_EQ(args[1].real(), 1);
  // After the file name and the image count of 1, the zeros mean no background removal, no
  // smoothing and an origin at 0, 0.
  for (size_t i = 2; i < 6; ++i) EXPECT_EQ(args[i].real(), 0);
}

TEST_F(GogTest, AFailedAvatarDownloadKeepsTheSprite) {
  CInstance* gog = MakeGog();
  Store(gog, {{"event_type", "gog_user_auth"}, {"success", 1}});
  game.console().Clear();
  // A negative status closes the request too, but makes no sprite. Had sprite_add been used,
  // avatar_sprite would be 1 and not -1.
  game.DeliverAsync({{"id", 17}, {"status", -1}}, kHttpEvent);
  EXPECT_THAT(Lines(), ElementsAre("hello -1"));
  EXPECT_EQ(game.Get(gog, "avatar_request").real(), -1);
  EXPECT_EQ(game.Get(gog, "avatar_sprite").real(), -1);
}

TEST_F(GogTest, StatisticsAndUnknownTypes) {
  CInstance* gog = MakeGog();
  Store(gog, {{"event_type", "gog_user_stats"}, {"success", 1}});
  EXPECT_EQ(game.Get(gog, "stats_state").real(), 1);
  // Counted after the statistics event, so that only the two events below are measured. The second
  // of them has no event_type at all and must not raise an error.
  const size_t calls = game.Calls().size();
  Store(gog, {{"event_type", "gog_something_else"}, {"success", 1}});
  Store(gog, {{"success", 1}});
  EXPECT_EQ(game.Calls().size(), calls);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(GogTest, ARetrievedBoardRunsTheIntendedActionOnceAndResetsIt) {
  const struct {
    int intent;
    const char* call;
    std::vector<double> numbers;  // the number arguments after the board's name
    const char* line;
  } rows[] = {
      {1, "gog_upload_score", {250, 1}, "Score uploaded."},
      {2, "gog_download_scores", {1, 25}, "Downloading scores..."},
      {3, "gog_download_scores_around_user", {-4, 4}, "Downloading scores..."},
      {4, "gog_download_friends_scores", {}, "Downloading scores..."},
  };
  CInstance* gog = MakeGog();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.intent);
    game.Set(gog, "leaderboard_intent", row.intent);
    // Score 250 is what the upload row expects as its first number. The download rows ignore it,
    // as their expected numbers show.
    game.Set(gog, "leaderboard_score", 250);
    // The object and its call record are shared by the rows, so each row checks for one call more
    // than before.
    const size_t before = game.Calls(row.call).size();
    Store(gog, {{"event_type", "gog_leaderboard_retrieve"}, {"success", 1}});
    ASSERT_EQ(game.Calls(row.call).size(), before + 1);
    const std::vector<Value> args = game.Calls(row.call).back().arguments;
    // One argument more than the listed numbers, for the board's name. The friends row lists none
    // and so expects the name alone.
    ASSERT_EQ(args.size(), row.numbers.size() + 1);
    EXPECT_EQ(Text(args[0]), "best_winners");
    for (size_t i = 0; i < row.numbers.size(); ++i) EXPECT_EQ(args[i + 1].real(), row.numbers[i]);
    EXPECT_THAT(Lines(), ElementsAre(row.line));
    EXPECT_EQ(game.Get(gog, "leaderboard_intent").real(), 0);
  }
}

TEST_F(GogTest, AFailedCallPrintsTheErrorTextAndOtherIntentsRunNothing) {
  CInstance* gog = MakeGog();
  // An answer of 0 counts as failure, so the error text is printed in place of "Downloading
  // scores...". The intent is used up even so.
  game.StandIn("gog_download_scores", [](const std::vector<Value>&) { return Value(0); });
  game.Set(gog, "leaderboard_intent", 2);
  Store(gog, {{"event_type", "gog_leaderboard_retrieve"}, {"success", 1}});
  EXPECT_THAT(Lines(), ElementsAre("no client"));
  EXPECT_EQ(game.Get(gog, "leaderboard_intent").real(), 0);
  // Unsuccessful: the intent waits.
  game.Set(gog, "leaderboard_intent", 3);
  Store(gog, {{"event_type", "gog_leaderboard_retrieve"}, {"success", 0}});
  EXPECT_EQ(game.Get(gog, "leaderboard_intent").real(), 3);
  // Outside 1 to 4: nothing runs, and the intent is reset all the same.
  game.Set(gog, "leaderboard_intent", 5);
  const size_t calls = game.Calls().size();
  Store(gog, {{"event_type", "gog_leaderboard_retrieve"}, {"success", 1}});
  EXPECT_EQ(game.Calls().size(), calls);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(game.Get(gog, "leaderboard_intent").real(), 0);
}

TEST_F(GogTest, ADownloadFillsTheThreeArraysAndTheCaption) {
  const struct {
    const char* name;
    const char* entries;
    int numEntries;
    int count;
  } rows[] = {
      {"two entries", R"({"entries":[{"rank":1,"score":900,"name":"Ana"},{"rank":2,"score":800,"name":"Bo"}]})", 2, 2},
      {"none", R"({"entries":[]})", 0, 0},
      {"fewer entries than announced", R"({"entries":[{"rank":1,"score":900,"name":"Ana"}]})", 3, 1},
      {"no list at all", R"({"other":1})", 2, 0},
  };
  CInstance* gog = MakeGog();
  game.StandIn("gog_get_leaderboard_display_name", [](const std::vector<Value>&) { return Value("Best Winners"); });
  // The rows run on one object, so the arrays must also shrink: the counts go 2, 0, 1, 0, and
  // entries left over from an earlier row would show in the array lengths.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Store(gog, {{"event_type", "gog_leaderboard_download"},
                {"success", 1},
                {"entries", row.entries},
                {"lb_name", "best_winners"},
                {"numEntries", row.numEntries}});
    // The count follows the entries really present, not numEntries: 3 announced with one in the
    // list gives 1, and 2 announced without a list gives 0.
    EXPECT_EQ(game.Get(gog, "leaderboard_count").real(), row.count);
    EXPECT_EQ(Text(game.Get(gog, "leaderboard_caption")), "Best Winners");
    for (const char* array : {"leaderboard_rank", "leaderboard_score", "leaderboard_name"}) {
      EXPECT_EQ(game.Call("array_length_1d", {game.Get(gog, array)}).real(), row.count) << array;
    }
    if (row.count > 0) {
      EXPECT_EQ(game.Get(gog, "leaderboard_rank").at(0).real(), 1);
      EXPECT_EQ(game.Get(gog, "leaderboard_score").at(0).real(), 900);
      EXPECT_EQ(Text(game.Get(gog, "leaderboard_name").at(0)), "Ana");
    }
    if (row.count > 1) {
      EXPECT_EQ(Text(game.Get(gog, "leaderboard_name").at(1)), "Bo");
    }
    EXPECT_EQ(game.LastError(), "");
  }
  // An unsuccessful download changes nothing.
  Store(gog, {{"event_type", "gog_leaderboard_download"}, {"success", 0}, {"numEntries", 9}});
  // Still 0 from the last row, and not the 9 that the failed event announced.
  EXPECT_EQ(game.Get(gog, "leaderboard_count").real(), 0);
}

// Without a store client the runner's own functions answer -1: the start is reported failed with
// that answer as its text, and the game goes on.
class GogStubTest : public PlatformGameTest {};

TEST_F(GogStubTest, WithTheRunnersStubsTheStartFailsAndTheGameGoesOn) {
  LoadGame();
  game.SetGlobal("Is_Console", 0);
  CInstance* gog = game.Create("obj_gog");
  // gog_init's -1 counts as a failure just as 0 does.
  EXPECT_THAT(Lines(), ElementsAre("Failed to initialize GOG: -1"));
  game.Step();
  EXPECT_EQ(game.Get(gog, "avatar_sprite").real(), -1);
  EXPECT_EQ(game.LastError(), "");
}

// The picture comes in two parts a second apart, so the runner reports the download's progress
// (status 1 under the same id) before its result.
constexpr const char* kSlowAvatarServer = R"PY(
import http.server, socketserver, sys, time, threading
class H(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    def log_message(self, *a): pass
    def do_GET(self):
        if self.path == '/quit':
            self.send_response(200); self.send_header('Content-Length', '0'); self.end_headers()
            threading.Thread(target=self.server.shutdown).start(); return
        self.send_response(200); self.send_header('Content-Length', '8'); self.end_headers()
        self.wfile.write(b'\x89PNG'); self.wfile.flush(); time.sleep(1.0)
        self.wfile.write(b'\r\n\x1a\n'); self.wfile.flush()
class S(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
s = S(('127.0.0.1', 0), H)
open(sys.argv[1] + '.tmp', 'w').write(str(s.server_address[1]))
import os; os.rename(sys.argv[1] + '.tmp', sys.argv[1])
threading.Timer(120, s.shutdown).start()
s.serve_forever()
)PY";

// The real download of the avatar from a loopback server, through the runner's HTTP requests.
class GogAvatarDownloadTest : public PlatformGameTest {};

TEST_F(GogAvatarDownloadTest, ProgressReportsDoNotEndTheDownloadAndTheFinishedPictureBecomesASprite) {
  LoopbackHttpServer server("gog_avatar");
  server.Start(kSlowAvatarServer);
  ASSERT_GT(server.port(), 0);
  const std::string url = server.Url("/avatar");
  // http_get_file is left out on purpose, so that the request really goes through the runner to
  // the loopback server.
  for (const char* name : {"gog_init", "gog_update", "gog_get_user_galaxy_id"}) {
    game.StandIn(name, [](const std::vector<Value>&) { return Value(1); });
  }
  game.StandIn("gog_get_user_avatar_url", [url](const std::vector<Value>&) { return Value(url.c_str()); });
  // 8 is the sprite number to look for in avatar_sprite at the end.
  game.StandIn("sprite_add", [](const std::vector<Value>&) { return Value(8); });
  LoadGame();
  game.SetGlobal("Is_Console", 0);
  CInstance* gog = game.Create("obj_gog");
  game.DeliverAsync({{"event_type", "gog_user_auth"}, {"success", 1}}, kStoreEvent);
  const Value request = game.Get(gog, "avatar_request");
  // The runner picks the id here, so the test only rules out -1, which would mean that no request
  // was made.
  ASSERT_GE(request.real(), 0);
  game.console().Clear();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Stepping lets the runner deliver its download events, and the sleep lets real time pass: the
  // server's pause of one second spans about 50 rounds at most. The deadline turns a download that
  // never ends into a failed check below instead of an endless loop.
  while (game.Calls("sprite_add").empty() && std::chrono::steady_clock::now() < deadline) {
    game.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(game.Calls("sprite_add").size(), 1u);
  EXPECT_EQ(Text(game.Calls("sprite_add")[0].arguments[0]), "avatar.png");
  EXPECT_EQ(game.Get(gog, "avatar_sprite").real(), 8);
  EXPECT_EQ(game.Get(gog, "avatar_request").real(), -1);
  // Exactly one line: a progress report with status 1 prints nothing and leaves the request open.
  EXPECT_THAT(Lines(), ElementsAre("hello 0"));
  // All eight bytes, the four sent before the pause and the four after it, must have reached the
  // file.
  EXPECT_EQ(Bytes("avatar.png"), std::string("\x89PNG\r\n\x1a\n", 8));
}

}  // namespace
}  // namespace xyl::test
