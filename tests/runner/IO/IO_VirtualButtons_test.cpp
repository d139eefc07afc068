// Virtual buttons: edges from pointer records, the 32-slot mask, options.ini and saved state.
#include <gtest/gtest.h>

#include <cstring>

#include "runner/Base/IniFile.h"
#include "runner/Code/Constants.h"
#include "runner/Graphics/GuiDisplay.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/IO/IO_Input.h"
#include "runner/IO/IO_VirtualButtons.h"

namespace io_virtual_buttons_test {

class VirtualButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IO_ResetAll();
    IO_AllocVirtualButtons();
    // Touches and the layout go through the display's size and the GUI transform.
    WindowGeometry_Reset();
    Display_InitGuiDefaults();
  }
  void TearDown() override {
    IO_ResetAll();
    Code_Constant_Free();
  }
  static void Place(int slot, int key, int button) {
    VirtualButton* b = IO_GetVirtualButton(slot);
    b->x = 10;
    b->y = 10;
    b->w = b->h = 20;
    b->right = 30;
    b->bottom = 30;
    b->key = key;
    b->mouseButton = button;
    b->flags = kVirtualButtonInUse;
  }
  // One step: clear the edges the way the step does, with the pointer down at (x, y) or up.
  static void Step(bool down, int x = 15, int y = 15, const float* windowToGui = nullptr) {
    std::memset(IO_StepSide.keyPressed, 0, sizeof IO_StepSide.keyPressed);
    std::memset(IO_StepSide.keyReleased, 0, sizeof IO_StepSide.keyReleased);
    std::memset(IO_StepSide.keyDown, 0, sizeof IO_StepSide.keyDown);
    std::memset(IO_StepSide.mousePressed, 0, sizeof IO_StepSide.mousePressed);
    std::memset(IO_StepSide.mouseReleased, 0, sizeof IO_StepSide.mouseReleased);
    std::memset(IO_StepSide.mouseDown, 0, sizeof IO_StepSide.mouseDown);
    IO_InputSnapshotPrevious[0] = PointerRecord{down ? 0x80000003u : 0u, x, y, 0, 0};
    if (windowToGui != nullptr) {
      IO_UpdateVirtualButtonsThrough(windowToGui);
    } else {
      IO_UpdateVirtualButtons();
    }
  }
};

TEST_F(VirtualButtonTest, HeldThreeStepsThenLifted) {
  Place(0, 90, 0);
  Step(true);
  EXPECT_TRUE(IO_KeyPressed(90));
  EXPECT_FALSE(IO_KeyDown(90));
  EXPECT_EQ(IO_InputSnapshotPrevious[0].flags, 0u);
  for (int i = 0; i < 2; ++i) {
    Step(true);
    EXPECT_FALSE(IO_KeyPressed(90));
    EXPECT_TRUE(IO_KeyDown(90));
  }
  Step(false);
  EXPECT_TRUE(IO_KeyReleased(90));
  Step(false);
  EXPECT_FALSE(IO_KeyReleased(90));
}

TEST_F(VirtualButtonTest, MouseButtonAndOutsideTouches) {
  Place(3, 0, 2);
  Step(true, 30, 15);  // right edge is outside
  EXPECT_FALSE(IO_StepSide.mousePressed[0][1]);
  Step(true, 10, 29);
  EXPECT_TRUE(IO_StepSide.mousePressed[0][1]);
}

TEST_F(VirtualButtonTest, SlotsPastTheMaskNeverRegister) {
  for (int slot : {31, 32, 40, 127}) Place(slot, 60 + (slot % 30), 0);
  Step(true);
  EXPECT_EQ(IO_VirtualButtonTouchedMask(), 0x80000000u);
  EXPECT_TRUE(IO_KeyPressed(60 + 1));
  for (int slot : {32, 40, 127}) EXPECT_FALSE(IO_KeyPressed(60 + (slot % 30))) << slot;
  Step(false);
  EXPECT_EQ(IO_VirtualButtonTouchedMask(), 0u);
}

TEST_F(VirtualButtonTest, GuiTransformIsApplied) {
  Place(0, 90, 0);
  static const float kHalf[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  Step(true, 15, 15, kHalf);  // (7, 7) in GUI space: outside
  EXPECT_FALSE(IO_KeyPressed(90));
  Step(true, 40, 40, kHalf);
  EXPECT_TRUE(IO_KeyPressed(90));
}

// A script may ask for a GUI scale so small that touches land beyond the integer range; they
// then touch nothing, and the conversion stays defined.
TEST_F(VirtualButtonTest, TouchesFarOutsideTheIntegerRangeTouchNothing) {
  Place(0, 90, 0);
  const double tiny[2] = {1e-30, 1e-30};
  Display_SetGuiMaximise(2, tiny);
  Display_SetupGuiTransform();
  Step(true, 15, 15);
  EXPECT_FALSE(IO_KeyPressed(90));
  static const float kNotANumber[16] = {__builtin_nanf(""), 0, 0, 0, 0, __builtin_nanf(""), 0, 0,
                                        0, 0, 1, 0, 0, 0, 0, 1};
  Step(true, 15, 15, kNotANumber);
  EXPECT_FALSE(IO_KeyPressed(90));
}

TEST_F(VirtualButtonTest, LoadFromOptionsIni) {
  IniFile ini;
  IniFile_LoadFromString(&ini,
                         "[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=4\nTEXTURE=pad\n"
                         "[IO_BUTTON_0]\nX=1\nY=2\nW=3\nH=4\nKEY=VK_LEFT\n"
                         "[IO_BUTTON_1]\nKEY=q\n"
                         "[IO_BUTTON_2]\nKEY=MB_LEFT\nBUTTON=MB_RIGHT\n"
                         "[IO_BUTTON_3]\nKEY=VK_NOPE\n");
  // Key and button names are the built-in constants (vk_left 37, mb_right 2; no vk_nope).
  Code_Constant_RegisterBuiltins();
  IO_LoadVirtualButtons(&ini);
  const VirtualButton* b = IO_GetVirtualButton(0);
  EXPECT_EQ(b->key, 37);
  EXPECT_EQ(b->right, 4);
  EXPECT_EQ(b->bottom, 6);
  EXPECT_EQ(b->flags, kVirtualButtonInUse);
  EXPECT_EQ(IO_GetVirtualButton(1)->key, 'q');
  EXPECT_EQ(IO_GetVirtualButton(2)->key, 0);
  EXPECT_EQ(IO_GetVirtualButton(2)->mouseButton, 2);
  EXPECT_EQ(IO_GetVirtualButton(3)->key, 0);
  EXPECT_EQ(IO_FindFreeVirtualButton(), 4);
}

// options.ini comes with the game, but its numbers are text: a count past the slots stops when they are full,
// and edges past the 32-bit range stay at its end instead of wrapping.
TEST_F(VirtualButtonTest, HugeCountsAndEdgesFromOptionsIni) {
  IniFile ini;
  IniFile_LoadFromString(&ini,
                         "[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=2147483647\n"
                         "[IO_BUTTON_0]\nX=2147483647\nY=-2147483648\nW=10\nH=-10\n");
  IO_LoadVirtualButtons(&ini);
  EXPECT_EQ(IO_FindFreeVirtualButton(), -1);
  const VirtualButton* b = IO_GetVirtualButton(0);
  EXPECT_EQ(b->right, INT32_MAX);
  EXPECT_EQ(b->bottom, INT32_MIN);
  EXPECT_EQ(IO_GetVirtualButton(1)->right, 0);
}

TEST_F(VirtualButtonTest, SavedStateRoundTripAndRejects) {
  Place(5, 77, 0);
  std::vector<uint8_t> bytes;
  IO_SaveVirtualButtonState(&bytes);
  ASSERT_EQ(bytes.size(), 8u + 128u * 44u);
  IO_ClearVirtualButtons();
  size_t offset = 0;
  ASSERT_TRUE(IO_LoadVirtualButtonState(bytes.data(), bytes.size(), &offset));
  EXPECT_EQ(offset, bytes.size());
  EXPECT_EQ(IO_GetVirtualButton(5)->key, 77);
  EXPECT_EQ(IO_GetVirtualButton(5)->index, 5);

  offset = 0;
  EXPECT_FALSE(IO_LoadVirtualButtonState(bytes.data(), bytes.size() - 1, &offset));  // cut short
  bytes[0] = 0;
  EXPECT_FALSE(IO_LoadVirtualButtonState(bytes.data(), bytes.size(), &offset));  // wrong tag
  std::vector<uint8_t> tooMany = {0x54, 0x03, 0, 0, 129, 0, 0, 0};
  EXPECT_FALSE(IO_LoadVirtualButtonState(tooMany.data(), tooMany.size(), &offset));
  EXPECT_EQ(offset, 0u);
}

TEST_F(VirtualButtonTest, WithoutADisplaySizeNothingIsPlacedOrDrawn) {
  Place(0, 90, 0);
  IO_GetVirtualButton(0)->flags |= kVirtualButtonVisible;
  // Laid out in 100 x 100: with no display size the rectangle collapses to 0.
  float rect[4] = {-1, -1, -1, -1};
  IO_VirtualButtonWindowRect(*IO_GetVirtualButton(0), 100.0f, 100.0f, rect);
  EXPECT_FLOAT_EQ(rect[0], 0.0f);
  // No size to lay the buttons out in: the call draws nothing and leaves them as they were
  // (the pixels of shown buttons are VirtualButtonsGl_test's).
  IO_DrawVirtualButtons();
  EXPECT_EQ(IO_GetVirtualButton(0)->flags, kVirtualButtonInUse | kVirtualButtonVisible);
}

}  // namespace io_virtual_buttons_test
