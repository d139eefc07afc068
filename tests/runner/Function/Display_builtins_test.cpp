// The display_* built-ins that keep pacing and reset state.
#include <gtest/gtest.h>

#include "runner/Code/RValue.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Code/Function.h"
#include "runner/Function/Function_Display.h"

namespace {

double Call(const char* name, std::initializer_list<double> values) {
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
  RValue_SetReal(&result, -99);
  CallBuiltinByIndex(nullptr, nullptr, &result, n, index, pointers);
  return result.val;
}

TEST(DisplayBuiltinsTest, TimingMethodTakesOnlyZeroOrOne) {
  Frame_ResetState();
  EXPECT_EQ(Call("display_get_timing_method", {}), 1);
  Call("display_set_timing_method", {0});
  EXPECT_EQ(Call("display_get_timing_method", {}), 0);
  Call("display_set_timing_method", {5});
  EXPECT_EQ(Call("display_get_timing_method", {}), 0);
  Call("display_set_timing_method", {1});
  EXPECT_EQ(Call("display_get_timing_method", {}), 1);
}

TEST(DisplayBuiltinsTest, ResetKeepsOnlySupportedSamplesAndArmsTheCountdown) {
  Display_ResetState();
  Frame_ResetState();
  g_Display.supportedSampleMask = 2 | 4;
  EXPECT_EQ(Call("display_reset", {8, 1}), 0);
  EXPECT_EQ(g_Display.multisample, 0);
  EXPECT_TRUE(g_Display.vsync);
  EXPECT_EQ(g_WindowState.DisplayResetCountdown, 1);
  Call("display_reset", {4, 0});
  EXPECT_EQ(g_Display.multisample, 4);
  EXPECT_FALSE(g_Display.vsync);
  g_WindowState.DisplayResetCountdown = 0;
  Frame_ResetState();
}

TEST(DisplayBuiltinsTest, CompatibilityEntriesReturnZeroAndVisibleIsOne) {
  for (const char* name : {"window_get_showborder", "window_get_sizeable", "display_get_orientation",
                           "display_get_windows_alternate_sync"})
    EXPECT_EQ(Call(name, {}), 0) << name;
  EXPECT_EQ(Call("window_set_stayontop", {1}), 0);
  EXPECT_EQ(Call("window_get_visible", {}), 1);
}

}  // namespace
