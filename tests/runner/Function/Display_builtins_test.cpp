// The display_* built-ins that keep pacing and reset state.
#include <gtest/gtest.h>

#include <memory>

#include "runner/Code/RValue.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Code/Function.h"
#include "runner/Function/Function_Display.h"
#include "runner/Support/Timing.h"

namespace display_builtins_test {

// Looks the routine up by name, registering the group on first use, and calls it by index as a
// script call would. There is room for four arguments, so callers must not pass more.
double DisplayCall(const char* name, std::initializer_list<double> values) {
  int index = -1;
  if (!Code_Function_Find(name, &index)) Display_RegisterBuiltins();
  EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
  RValue args[4]{};
  RValue* pointers[4];
  int n = 0;
  for (double v : values) {
    RValue_SetReal(&args[n], v);
    pointers[n] = &args[n];
    ++n;
  }
  RValue result{};
  // The preset -99 tells a routine that never wrote its result from one that returned 0.
  RValue_SetReal(&result, -99);
  CallBuiltinByIndex(nullptr, nullptr, &result, n, index, pointers);
  return result.val;
}

TEST(DisplayBuiltinsTest, TimingMethodTakesOnlyZeroOrOne) {
  Frame_ResetState();
  EXPECT_EQ(DisplayCall("display_get_timing_method", {}), 1);
  DisplayCall("display_set_timing_method", {0});
  EXPECT_EQ(DisplayCall("display_get_timing_method", {}), 0);
  // The method was moved to 0 first because 1 is the default: an ignored 5 leaves 0, while a fall
  // back to the default would show as 1.
  DisplayCall("display_set_timing_method", {5});
  EXPECT_EQ(DisplayCall("display_get_timing_method", {}), 0);
  DisplayCall("display_set_timing_method", {1});
  EXPECT_EQ(DisplayCall("display_get_timing_method", {}), 1);
}

TEST(DisplayBuiltinsTest, ResetKeepsOnlySupportedSamplesAndArmsTheCountdown) {
  Display_ResetState();
  Frame_ResetState();
  // The mask 2 | 4 allows 2 and 4 samples. A request for 8 shares no bit with it and becomes 0,
  // while 4 is kept.
  g_Display.supportedSampleMask = 2 | 4;
  EXPECT_EQ(DisplayCall("display_reset", {8, 1}), 0);
  EXPECT_EQ(g_Display.multisample, 0);
  EXPECT_TRUE(g_Display.vsync);
  EXPECT_EQ(g_WindowState.DisplayResetCountdown, 1);
  DisplayCall("display_reset", {4, 0});
  EXPECT_EQ(g_Display.multisample, 4);
  EXPECT_FALSE(g_Display.vsync);
  // The countdown is shared state. Left at 1, it would still be pending for whatever runs next in
  // this process.
  g_WindowState.DisplayResetCountdown = 0;
  Frame_ResetState();
}

TEST(DisplayBuiltinsTest, CompatibilityEntriesReturnZeroAndVisibleIsOne) {
  for (const char* name : {"window_get_showborder", "window_get_sizeable", "display_get_orientation",
                           "display_get_windows_alternate_sync"})
    EXPECT_EQ(DisplayCall(name, {}), 0) << name;
  EXPECT_EQ(DisplayCall("window_set_stayontop", {1}), 0);
  EXPECT_EQ(DisplayCall("window_get_visible", {}), 1);
}


// Calls a routine the way bytecode may: its arguments end the stack, so nothing lies past them.
double DisplayBuiltinsCallShort(const char* name, int argc) {
  int index = -1;
  if (!Code_Function_Find(name, &index)) Display_RegisterBuiltins();
  EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
  BuiltinRoutine routine = nullptr;
  Code_Function_GetEntry(index, nullptr, &routine, nullptr);
  // The array has exactly argc elements, so a memory checker can catch a read of the one after
  // them. With argc 0 it is empty but still a valid pointer.
  std::unique_ptr<RValue[]> args(new RValue[static_cast<size_t>(argc)]);
  for (int i = 0; i < argc; ++i) RValue_SetReal(&args[static_cast<size_t>(i)], 1);
  RValue result{};
  RValue_SetReal(&result, -99);
  routine(&result, nullptr, nullptr, argc, args.get());
  // -98 stands for a result that is not a real number, -99 for one the routine did not write.
  const double value = RValue_Kind(&result) == VALUE_REAL ? result.val : -98;
  // A routine may return a value that owns memory, so the result is freed after its number has
  // been taken.
  RValue_Free(&result);
  return value;
}

TEST(DisplayBuiltinsTest, TooFewArgumentsReadNothingPastTheEnd) {
  Frame_ResetState();
  // The margin is not reset by this test, so its current value is kept for the comparison at the
  // end.
  const int32_t margin = Timing_SleepMargin;
  const struct {
    const char* name;
    int argc;
  } cases[] = {
      {"window_set_fullscreen", 0}, {"window_set_caption", 0},        {"window_set_cursor", 0},
      {"window_set_colour", 0},     {"window_set_min_width", 0},      {"window_set_max_width", 0},
      {"window_set_min_height", 0}, {"window_set_max_height", 0},     {"window_set_position", 1},
      {"window_set_size", 1},       {"window_set_rectangle", 3},      {"window_mouse_set", 1},
      {"window_view_mouse_get_x", 0}, {"window_view_mouse_get_y", 0}, {"window_get_visible_rects", 3},
      {"display_mouse_set", 1},     {"display_set_size", 1},          {"display_set_colordepth", 0},
      {"display_set_frequency", 0}, {"display_set_all", 3},           {"display_test_all", 3},
      {"display_set_timing_method", 0}, {"display_set_sleep_margin", 0},
  };
  // The return values are not checked. What counts is that each call returns and that the two
  // settings below hold: a missing argument taken as 0 would have turned the timing method from 1
  // to 0.
  for (const auto& c : cases) DisplayBuiltinsCallShort(c.name, c.argc);
  EXPECT_EQ(DisplayCall("display_get_timing_method", {}), 1);
  EXPECT_EQ(Timing_SleepMargin, margin);
}

}  // namespace display_builtins_test
