// The game-speed built-ins over the frame loop's clock, and the family's registration.
#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <string>
#include <vector>

#include "runner/Code/ErrorState.h"
#include "runner/Function/MiscBuiltinFixture.h"
#include "runner/Runner/FrameLoop.h"
#include "runner/Runner/GameClock.h"
#include "runner/Support/RunState.h"

namespace function_misc_test {

// Each test first sets a speed on the global g_GameClock, so none relies on what an earlier one
// left there. The frame loop is reset within the base fixture's lifetime: after its set-up and
// before its tear-down.
class GameSpeedTest : public MiscBuiltinTest {
 protected:
  void SetUp() override {
    MiscBuiltinTest::SetUp();
    FrameLoop_Reset();
    g_ErrorState.headless = true;
  }
  void TearDown() override {
    FrameLoop_Reset();
    MiscBuiltinTest::TearDown();
  }
  // The unit is argument 1 here but argument 2 in Set. The second argument only fills the
  // registered count of two.
  double Get(int type) { return RealFor(nullptr, "game_get_speed", {Real(type), Real(0)}); }
  void Set(double value, int type) { CallFor(nullptr, "game_set_speed", {Real(value), Real(type)}); }
};

TEST_F(GameSpeedTest, ReadInFramesPerSecondOrMicrosecondsPerFrame) {
  g_GameClock.SetSpeed(60);
  // At 60 frames per second type 1 gives 1000000 / 60, about 16666.67. Exact comparison works
  // because the expected value comes from the same double division.
  EXPECT_EQ(Get(0), 60.0);
  EXPECT_EQ(Get(1), 1000000.0 / 60.0);
  EXPECT_EQ(Get(7), 1000000.0 / 60.0);  // any type but 0
  // With speed 0 the last frame's 20000 microseconds would suggest 50 frames per second, but both
  // units must read 0. Type 1 must not divide by the zero speed either, which would give infinity.
  g_GameClock.SetSpeed(0);
  g_GameClock.delta = 20000;  // a measured rate is no fixed speed
  EXPECT_EQ(Get(0), 0.0);
  EXPECT_EQ(Get(1), 0.0);
}

TEST_F(GameSpeedTest, SetInEitherUnitZeroFreeRunsOtherTypesChangeNothing) {
  struct Case {
    const char* what;
    double start;
    double value;
    int type;
    double speed;  // the clock's set speed afterwards
  };
  // Microseconds turn into a rate by division: 1000000 / 20000 is 50. Zero counts before the type
  // is looked at, so 0 with type 5 still sets 0, while 16666 with the equally unknown type 2
  // leaves the starting 60.
  const Case cases[] = {
      {"frames per second", 60, 30, 0, 30},
      {"microseconds per frame", 60, 20000, 1, 50},
      {"a fraction of a frame per second", 60, 0.5, 0, 0.5},
      {"zero in frames", 60, 0, 0, 0},
      {"zero in microseconds", 60, 0, 1, 0},
      {"zero with an unknown type", 60, 0, 5, 0},
      {"an unknown type", 60, 16666, 2, 60},
  };
  for (const Case& c : cases) {
    g_GameClock.SetSpeed(c.start);
    Set(c.value, c.type);
    EXPECT_EQ(g_GameClock.speed, c.speed) << c.what;
    // A positive set speed is reported as it is. At 0 the answer must agree with the clock's own
    // GetSpeed(), whatever that works out to.
    EXPECT_EQ(GameClock_GetGameSpeed(), c.speed > 0 ? c.speed : g_GameClock.GetSpeed()) << c.what;
  }
  // The rate is kept as a fraction: 1000000 / 16666 is about 60.0024 and converts back to 16666.
  // Rounded to 60 it would read back as 16666.67.
  g_GameClock.SetSpeed(60);
  Set(16666, 1);
  EXPECT_EQ(Get(1), 16666.0);
}

// Speeds far outside any game's still step the clock forward: by at least 1 microsecond, and by
// at most what is left of its range.
TEST_F(GameSpeedTest, ExtremeSpeedsNeverRunTheClockBackwards) {
  const struct {
    const char* what;
    double value;
    int type;
    int64_t firstStep;  // -1: the rest of the clock's range
  } kCases[] = {
      {"1e300 microseconds per frame", 1e300, 1, -1},
      {"1e-300 frames per second", 1e-300, 0, -1},
      {"1e-300 microseconds per frame", 1e-300, 1, 1},
      {"1e300 frames per second", 1e300, 0, 1},
      {"the smallest positive microseconds per frame", 5e-324, 1, 1},
      {"2,000,000 frames per second", 2000000, 0, 1},
      {"20,000 microseconds per frame", 20000, 1, 20000},
  };
  for (const auto& c : kCases) {
    // Set the clock to an ordinary speed and tick once, so that each row changes the speed of a
    // clock already running.
    g_GameClock.SetSpeed(60);
    g_GameClock.Tick();
    Set(c.value, c.type);
    // Only a positive speed is asked for, since 1000000 / 1e300 is a tiny 1e-294 while 1000000 /
    // 5e-324 is beyond a double. A speed of 0 would mean free running, and the fixed steps below
    // would not apply.
    ASSERT_GT(g_GameClock.speed, 0.0) << c.what;
    const int64_t start = g_GameClock.lastStamp;
    g_GameClock.Tick();
    // 2,000,000 frames per second is half a microsecond per frame and is raised to 1. An endless
    // frame is cut to INT64_MAX - start, so the stamp can land on the last value but not wrap past
    // it.
    EXPECT_EQ(g_GameClock.delta, c.firstStep >= 0 ? c.firstStep : INT64_MAX - start) << c.what;
    // The elapsed time must hold this one step, with nothing left from the tick before Set or from
    // earlier rows.
    EXPECT_EQ(g_GameClock.elapsed, g_GameClock.delta) << c.what;
    // After a row that used up the range there is no room for another full step. This tick may
    // then advance by 0, but a sum that wrapped would show as a negative value or an earlier
    // stamp.
    g_GameClock.Tick();
    EXPECT_GE(g_GameClock.delta, 0) << c.what;
    EXPECT_GE(g_GameClock.elapsed, g_GameClock.delta) << c.what;
    EXPECT_GE(g_GameClock.lastStamp, start) << c.what;
  }
}

TEST_F(GameSpeedTest, NegativeSpeedIsShownAndChangesNothing) {
  g_GameClock.SetSpeed(60);
  // The sign is refused in both units. Each call adds one line to the console, hence the message
  // twice in the exact comparison below.
  Set(-1, 0);
  Set(-30, 1);
  EXPECT_EQ(g_GameClock.speed, 60.0);
  EXPECT_EQ(consoles.Main(),
            "ERROR!!! :: game_set_speed() - game time can't run backwards\n"
            "ERROR!!! :: game_set_speed() - game time can't run backwards\n");
  EXPECT_TRUE(errors.ExitCodes().empty());  // shown, not aborting
  EXPECT_FALSE(g_ErrorState.endingByError);
}

TEST_F(GameSpeedTest, TooFewArgumentsDoNothing) {
  g_GameClock.SetSpeed(60);
  // A value without its unit is not taken as frames per second. The read without arguments gives
  // undefined rather than 0, because 0 is a real answer: no fixed speed.
  CallFor(nullptr, "game_set_speed", {Real(30)});
  EXPECT_EQ(g_GameClock.speed, 60.0);
  EXPECT_EQ(RValue_Kind(CallFor(nullptr, "game_get_speed", {})), VALUE_UNDEFINED);
}

struct ArgumentCase {
  const char* name;
  int argc;  // the first argument is a text that is no number, the rest numbers
  const char* message;
};

class MiscArgumentTest : public MiscBuiltinTest, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(MiscArgumentTest, WrongKindsAreFatalWithTheBuiltinsName) {
  const ArgumentCase& c = GetParam();
  // Only argument 1 has the wrong kind and the count is the registered one, so the complaint can't
  // come from a missing argument.
  std::vector<RValue*> args{Str("fast")};
  for (int i = 1; i < c.argc; ++i) args.push_back(Real(0));
  CallFor(nullptr, c.name, args);
  EXPECT_NE(consoles.Main().find(c.message), std::string::npos) << consoles.Main();
  // An exit code or a dialog will do: either one shows that the error was treated as fatal.
  EXPECT_FALSE(errors.ExitCodes().empty() && errors.Dialogs().empty()) << "not reported as fatal";
}

// The built-in's name becomes the test's name, which googletest needs to be unique within the
// suite. A second row for the same built-in would need another naming scheme.
INSTANTIATE_TEST_SUITE_P(
    Arguments, MiscArgumentTest,
    ::testing::Values(
        ArgumentCase{"game_set_speed", 2, "game_set_speed argument 1 incorrect type (string) expecting a Number (TBGR)"},
        ArgumentCase{"game_get_speed", 2, "game_get_speed argument 1 incorrect type (string) expecting a Number (TBGI32)"},
        ArgumentCase{"alarm_get", 1, "alarm_get argument 1 incorrect type (string) expecting a Number (TBGI32)"},
        ArgumentCase{"alarm_set", 2, "alarm_set argument 1 incorrect type (string) expecting a Number (TBGI32)"},
        ArgumentCase{"event_perform", 2, "event_perform argument 1 incorrect type (string) expecting a Number (TBGI32)"},
        ArgumentCase{"variable_instance_get", 2,
                     "variable_instance_get argument 1 incorrect type (string) expecting a Number (TBGI32)"},
        ArgumentCase{"variable_instance_names_count", 1,
                     "variable_instance_names_count argument 1 incorrect type (string) expecting a Number (TBGI32)"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ExpectedRow {
  const char* name;
  int argCount;
};

// The rows stand in registration order, because the test compares them by index. The external rows
// belong between the event rows and the debug rows: 20 rows without them, 41 with them.
std::vector<ExpectedRow> MiscRows(bool external) {
  std::vector<ExpectedRow> rows = {{"event_inherited", 0}, {"event_perform", 2}, {"event_user", 1},
                                   {"event_perform_object", 3}};
  if (external) {
    rows.insert(rows.end(), {{"external_define", -1}, {"external_call", -1}, {"external_free", 1}});
    for (int n = 0; n <= 8; ++n) {
      static const char* const kDefine[] = {"external_define0", "external_define1", "external_define2",
                                            "external_define3", "external_define4", "external_define5",
                                            "external_define6", "external_define7", "external_define8"};
      static const char* const kCall[] = {"external_call0", "external_call1", "external_call2",
                                          "external_call3", "external_call4", "external_call5",
                                          "external_call6", "external_call7", "external_call8"};
      // The define count follows n only up to 4: external_define4 has 7, external_define5 is back
      // to 3. The call count is n + 1 throughout, so external_call8 has 9.
      rows.push_back({kDefine[n], n <= 4 ? n + 3 : 3});
      rows.push_back({kCall[n], n + 1});
    }
  }
  rows.insert(rows.end(), {{"show_debug_message", 1}, {"show_debug_overlay", 1}, {"debug_event", 1},
                           {"alarm_set", 2}, {"alarm_get", 1}, {"variable_global_exists", 1},
                           {"variable_global_get", 1}, {"variable_global_set", 2}, {"variable_instance_exists", 2},
                           {"variable_instance_get", 2}, {"variable_instance_set", 3},
                           {"variable_instance_get_names", 1}, {"variable_instance_names_count", 1},
                           {"game_set_speed", 2}, {"game_get_speed", 2}, {"extension_get_string", 2}});
  return rows;
}

// The external calls are registered only while "-steam" (or the data file's Steam flag) is off.
TEST(MiscRegistration, RowsInTheFamilysOrderWithTheirArgumentCounts) {
  for (bool steam : {false, true}) {
    // Emptying the table first makes row 0 the first one registered in this round. The flag is
    // cleared again right after registering, before an assertion can leave the test with it set.
    Code_Function_Free();
    g_CommandLine.steam = steam;
    Misc_RegisterBuiltins();
    g_CommandLine.steam = false;
    const std::vector<ExpectedRow> expected = MiscRows(!steam);
    // This has to stop the test on a mismatch, since the loop below uses the table's index on the
    // expected rows.
    ASSERT_EQ(Code_Function_Count(), static_cast<int>(expected.size())) << "steam " << steam;
    for (int i = 0; i < Code_Function_Count(); ++i) {
      BuiltinFunctionEntry* row = nullptr;
      Code_Function_GetEntry(i, &row, nullptr, nullptr);
      ASSERT_NE(row, nullptr);
      EXPECT_STREQ(row->name, expected[static_cast<size_t>(i)].name);
      EXPECT_EQ(row->argCount, expected[static_cast<size_t>(i)].argCount) << row->name;
    }
  }
  Code_Function_Free();
}

}  // namespace function_misc_test
