// Both back ends on SDL virtual devices: hot-plug with its events, slot assignment, the XInput
// layout with triggers, sticks and motors, the mapped DirectInput layout, hats and lost devices.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/input/VirtualPads.h"
#include "host/window/SdlWindow.h"
#include "runner/Graphics/Window.h"
#include "runner/IO/Gamepad.h"
#include "runner/IO/GamepadMapping.h"
#include "runner/IO/Gamepad_Backends.h"
#include "runner/IO/Gamepad_Class.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/GamepadSession.h"

namespace gamepad_devices_test {

struct Posted {
  std::string type;
  double pad;
};
std::vector<Posted> g_posted;

void Record(int32_t mapIndex, int32_t subType) {
  EXPECT_EQ(subType, 75);
  CDS_Map* map = DsMap_Get(mapIndex);
  RValue k;
  RValue_InitUnset(&k);
  RValue_SetString(&k, "event_type");
  const DsMapEntry* type = map->Find(&k);
  RValue_SetString(&k, "pad_index");
  const DsMapEntry* pad = map->Find(&k);
  RValue_Free(&k);
  g_posted.push_back({RValue_GetText(&type->value), pad->value.val});
  DsMap_DestroyIndex(mapIndex);
}

class GamepadDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    g_posted.clear();
    Gamepad_Seams().postEvent = &Record;
    ASSERT_NO_FATAL_FAILURE(GamepadSession_Start());
  }
  void TearDown() override {
    for (int pad : attached_) host::input::DetachVirtualPad(pad);
    GamepadSession_Stop();
  }
  int Attach(const host::input::VirtualPadDesc& desc) {
    const int pad = host::input::AttachVirtualPad(desc);
    EXPECT_GE(pad, 0);
    attached_.push_back(pad);
    return pad;
  }
  void Detach(int pad) {
    host::input::DetachVirtualPad(pad);
    std::erase(attached_, pad);
  }
  void Step() {
    host::input::PumpVirtualPads();
    Gamepad_PollAll();
  }
  // The game's window, which never gets the input focus offscreen, and one standard pad in slot 0.
  void OpenUnfocusedWindowAndPad(host::window::WindowHandle* window, int* vpad, Gamepad** pad) {
    ASSERT_TRUE(host::window::InitVideo(true));
    *window = host::window::CreateGameWindow("pads", 0, 0, 64, 64, host::window::kStylePopup);
    ASSERT_NE(*window, nullptr);
    *vpad = Attach({});
    Gamepad_DeviceChange();
    *pad = Gamepad_Get(0);
    ASSERT_TRUE((*pad)->connected);
  }
  std::vector<int> attached_;
};

host::input::VirtualPadDesc Ds4() {
  host::input::VirtualPadDesc d;
  d.standardLayout = false;
  d.buttons = 14;
  d.axes = 6;
  d.hats = 1;
  d.vendor = 0x054c;
  d.product = 0x05c4;
  d.name = "Wireless Controller";
  return d;
}

host::input::VirtualPadDesc Plain(uint16_t product) {
  host::input::VirtualPadDesc d;
  d.standardLayout = false;
  d.buttons = 4;
  d.axes = 2;
  d.vendor = 0x1234;
  d.product = product;
  d.name = "Plain Stick";
  return d;
}

TEST_F(GamepadDevices, SlotTableIsBuiltWithTwelveSlots) {
  EXPECT_EQ(g_GamepadTable.count, 12);
  for (int slot = 0; slot < 12; ++slot) {
    ASSERT_NE(Gamepad_Get(slot), nullptr);
    EXPECT_FALSE(Gamepad_Get(slot)->connected);
  }
  EXPECT_EQ(Gamepad_Get(0)->buttonCount, 16);
  EXPECT_EQ(Gamepad_Get(4)->buttonCount, 128);
  EXPECT_EQ(Gamepad_Get(4)->axisCount, 40);
}

TEST_F(GamepadDevices, StandardPadHotPlugsIntoSlotZero) {
  const int vpad = Attach({});
  Gamepad_DeviceChange();
  Gamepad* pad = Gamepad_Get(0);
  ASSERT_TRUE(pad->connected);
  EXPECT_STREQ(pad->description, "XInput STANDARD GAMEPAD");
  EXPECT_EQ(pad->GuidText(), nullptr);
  ASSERT_EQ(g_posted.size(), 1u);
  EXPECT_EQ(g_posted[0].type, "gamepad discovered");
  EXPECT_EQ(g_posted[0].pad, 0.0);

  host::input::SetVirtualButton(vpad, 0, true);   // A
  host::input::SetVirtualAxis(vpad, 1, -32768);   // left stick pushed up
  host::input::SetVirtualAxis(vpad, 4, 32767);    // left trigger fully in
  host::input::SetVirtualButton(vpad, 11, true);  // pad up
  Step();
  EXPECT_FLOAT_EQ(pad->buttons[12], 1.0f);
  EXPECT_FLOAT_EQ(pad->buttons[0], 1.0f);
  EXPECT_FLOAT_EQ(pad->buttons[10], 255.0f / 256.0f);
  EXPECT_TRUE(pad->ButtonDown(10));
  EXPECT_FLOAT_EQ(pad->axes[1], 32767.0f / 32768.0f);
  EXPECT_FLOAT_EQ(pad->AxisValue(Gamepad_TranslateAxis(0, 32786)), -32767.0f / 32768.0f);
  EXPECT_TRUE(pad->ButtonPressed(Gamepad_TranslateButton(0, 32769)));

  pad->SetVibration(0.5f, 1.0f);
  Step();
  uint16_t low = 0, high = 0;
  host::input::VirtualRumble(vpad, &low, &high);
  EXPECT_EQ(low, 32767);
  EXPECT_EQ(high, 65535);

  Detach(vpad);
  Gamepad_DeviceChange();
  EXPECT_FALSE(pad->connected);
  EXPECT_STREQ(pad->description, "");
  ASSERT_EQ(g_posted.size(), 2u);
  EXPECT_EQ(g_posted[1].type, "gamepad lost");
  EXPECT_EQ(g_posted[1].pad, 0.0);
}

// Pads go unread while the game's window lacks the input focus: what another program's window
// is given does not move the game. (Offscreen windows never get the focus.)
TEST_F(GamepadDevices, PadsAreNotReadWhileTheWindowLacksTheFocus) {
  host::window::WindowHandle window = nullptr;
  int vpad = -1;
  Gamepad* pad = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenUnfocusedWindowAndPad(&window, &vpad, &pad));
  host::input::SetVirtualButton(vpad, 0, true);  // A
  g_WindowState.handle = window;
  Step();
  g_WindowState.handle = nullptr;
  EXPECT_FLOAT_EQ(pad->buttons[12], 0.0f);
  // Without a window (the headless runner) they are read.
  Step();
  EXPECT_FLOAT_EQ(pad->buttons[12], 1.0f);
  host::window::DestroyWindow(window);
}

// A press seen at the last focused step is an edge of that step only: the steps without the focus
// keep the values but report no new press or release.
TEST_F(GamepadDevices, EdgesLastOneStepWhenTheWindowLosesTheFocus) {
  host::window::WindowHandle window = nullptr;
  int vpad = -1;
  Gamepad* pad = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenUnfocusedWindowAndPad(&window, &vpad, &pad));
  const int32_t a = Gamepad_TranslateButton(0, 32769);
  const int32_t b = Gamepad_TranslateButton(0, 32770);
  host::input::SetVirtualButton(vpad, 1, true);  // B
  Step();
  host::input::SetVirtualButton(vpad, 0, true);   // A goes down
  host::input::SetVirtualButton(vpad, 1, false);  // B comes up
  Step();
  ASSERT_TRUE(pad->ButtonPressed(a));
  ASSERT_TRUE(pad->ButtonReleased(b));
  g_WindowState.handle = window;
  for (int i = 0; i < 3; ++i) {
    Step();
    EXPECT_TRUE(pad->ButtonDown(a)) << "unfocused step " << i;
    EXPECT_FALSE(pad->ButtonPressed(a)) << "unfocused step " << i;
    EXPECT_FALSE(pad->ButtonDown(b)) << "unfocused step " << i;
    EXPECT_FALSE(pad->ButtonReleased(b)) << "unfocused step " << i;
  }
  g_WindowState.handle = nullptr;
  host::input::SetVirtualButton(vpad, 0, false);
  Step();
  EXPECT_TRUE(pad->ButtonReleased(a));
  host::window::DestroyWindow(window);
}

// A pad is neither scanned nor read while the data file's option bit 2 is clear; motor speeds set
// before it connects are kept and sent at its first read.
TEST_F(GamepadDevices, PadsWaitForTheHeaderOptionAndGetEarlierVibration) {
  Gamepad* pad = Gamepad_Get(0);
  pad->SetVibration(0.25f, 0.75f);
  const uint64_t savedMask = g_GameFile.header.optionMask;
  g_GameFile.header.optionMask &= ~uint64_t{4};
  const int vpad = Attach({});
  host::input::SetVirtualButton(vpad, 0, true);  // A
  Gamepad_DeviceChange();
  Step();
  g_GameFile.header.optionMask = savedMask;
  EXPECT_FALSE(pad->connected);
  EXPECT_FLOAT_EQ(pad->buttons[12], 0.0f);
  EXPECT_TRUE(g_posted.empty());
  uint16_t low = 1, high = 1;
  host::input::VirtualRumble(vpad, &low, &high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 0);

  Gamepad_DeviceChange();
  Step();
  EXPECT_TRUE(pad->connected);
  EXPECT_FLOAT_EQ(pad->buttons[12], 1.0f);
  host::input::VirtualRumble(vpad, &low, &high);
  EXPECT_EQ(low, 16383);
  EXPECT_EQ(high, 49151);
}

TEST_F(GamepadDevices, PadRemovedBetweenScansIsLostAtThePoll) {
  const int vpad = Attach({});
  Gamepad_DeviceChange();
  Detach(vpad);
  Step();
  EXPECT_FALSE(Gamepad_Get(0)->connected);
  ASSERT_EQ(g_posted.size(), 2u);
  EXPECT_EQ(g_posted[1].type, "gamepad lost");
}

TEST_F(GamepadDevices, DualShockRowMapsFourteenButtonsAndSixAxes) {
  const int vpad = Attach(Ds4());
  Gamepad_DeviceChange();
  Gamepad* pad = Gamepad_Get(4);
  EXPECT_STREQ(pad->GuidText(), "4c05c405000000000000504944564944");
  EXPECT_STREQ(pad->description, "Sony DualShock 4");
  EXPECT_FALSE(pad->connected) << "a DirectInput pad connects at its first good poll";
  host::input::SetVirtualButton(vpad, 1, true);     // raw b1: "a"
  host::input::SetVirtualButton(vpad, 7, true);     // raw b7: used by no binding
  host::input::SetVirtualAxis(vpad, 3, -32768);     // left trigger at rest
  host::input::SetVirtualAxis(vpad, 4, 32767);      // right trigger fully in
  host::input::SetVirtualAxis(vpad, 1, 32767);      // left stick down
  host::input::SetVirtualHat(vpad, 0, 0x01);        // up
  Step();
  ASSERT_TRUE(pad->connected);
  ASSERT_EQ(g_posted.size(), 1u);
  EXPECT_EQ(g_posted[0].pad, 4.0);
  EXPECT_EQ(pad->ButtonCount(), 20);
  EXPECT_EQ(pad->AxisCount(), 6);
  EXPECT_FLOAT_EQ(pad->buttons[0], 1.0f);
  EXPECT_FLOAT_EQ(pad->buttons[6], 0.0f);
  EXPECT_FLOAT_EQ(pad->buttons[7], 1.0f);
  EXPECT_FLOAT_EQ(pad->buttons[12], 1.0f);
  // Raw buttons 6, 7 and 8 follow the 17 mapped ones.
  EXPECT_FLOAT_EQ(pad->buttons[17], 0.0f);
  EXPECT_FLOAT_EQ(pad->buttons[18], 1.0f);
  EXPECT_FLOAT_EQ(pad->buttons[19], 0.0f);
  // Raw axes 3 and 4 follow the four mapped axes.
  EXPECT_FLOAT_EQ(pad->axes[4], -1.0f);
  EXPECT_FLOAT_EQ(pad->axes[5], 1.0f);
  EXPECT_FLOAT_EQ(pad->AxisValue(Gamepad_TranslateAxis(4, 32786)), 1.0f);
  EXPECT_TRUE(pad->ButtonDown(Gamepad_TranslateButton(4, 32769)));
  EXPECT_TRUE(pad->ButtonDown(Gamepad_TranslateButton(4, 32781)));
}

TEST_F(GamepadDevices, UnmappedDeviceKeepsItsRawLayoutAndHats) {
  host::input::VirtualPadDesc d = Plain(0x0001);
  d.hats = 2;
  const int vpad = Attach(d);
  Gamepad_DeviceChange();
  Gamepad* pad = Gamepad_Get(4);
  EXPECT_EQ(pad->mapping, nullptr);
  EXPECT_STREQ(pad->description, "Plain Stick");
  EXPECT_STREQ(pad->GuidText(), "34120100000000000000504944564944");
  host::input::SetVirtualHat(vpad, 1, 0x02 | 0x04);
  host::input::SetVirtualAxis(vpad, 0, -32768);
  host::input::SetVirtualButton(vpad, 3, true);
  Step();
  EXPECT_EQ(pad->ButtonCount(), 4);
  EXPECT_EQ(pad->AxisCount(), 2);
  EXPECT_EQ(pad->HatCount(), 2);
  EXPECT_EQ(pad->HatValue(1), 6);
  EXPECT_FLOAT_EQ(pad->axes[0], -1.0f);
  EXPECT_FLOAT_EQ(pad->buttons[3], 1.0f);
}

// A mapping line is text from a file, the environment or a script: its numbers may name raw
// inputs the device lacks, negative ones or ones past the int range.
TEST_F(GamepadDevices, BindingsPastTheDevicesCountsReadZeroAndUseNothing) {
  const char* line =
      "34120400000000000000504944564944,Stray Numbers,a:b-1,b:b4,x:b2147483647,y:b99999999999,"
      "start:h9.1,back:h-1.1,leftshoulder:a-3,dpup:a2,rightstick:b0,"
      "leftx:a-2,lefty:a2,rightx:h0.1,righty:b1,platform:Windows,";
  ASSERT_EQ(GamepadMapping_ParseText(line, static_cast<int>(std::strlen(line))), 1);
  const int vpad = Attach(Plain(0x0004));
  Gamepad_DeviceChange();
  Gamepad* pad = Gamepad_Get(4);
  ASSERT_NE(pad->mapping, nullptr);
  EXPECT_STREQ(pad->description, "Stray Numbers");
  for (int b = 0; b < 4; ++b) host::input::SetVirtualButton(vpad, b, true);
  host::input::SetVirtualAxis(vpad, 0, -32768);
  host::input::SetVirtualAxis(vpad, 1, 32767);
  Step();
  ASSERT_TRUE(pad->connected);
  // Only "rightstick:b0" uses a raw button; "righty:b1" reads one as an axis without using it.
  ASSERT_EQ(pad->ButtonCount(), 17 + 3);
  ASSERT_EQ(pad->AxisCount(), 4 + 2);
  for (int b = 0; b < 17; ++b) EXPECT_FLOAT_EQ(pad->buttons[b], b == 11 ? 1.0f : 0.0f) << "mapped button " << b;
  for (int b = 17; b < 20; ++b) EXPECT_FLOAT_EQ(pad->buttons[b], 1.0f) << "raw button after the mapped ones " << b;
  const float axes[6] = {0.0f, 0.0f, 0.0f, 1.0f, -1.0f, 1.0f};
  for (int a = 0; a < 6; ++a) EXPECT_FLOAT_EQ(pad->axes[a], axes[a]) << "axis " << a;
  char* text = pad->MappingText();
  EXPECT_NE(std::strstr(text, "a:b-1,b:b4,x:b2147483647,y:b2147483647,"), nullptr) << text;
  MemFree(text);
}

TEST_F(GamepadDevices, LostDeviceIsReportedAndItsSlotReused) {
  const int first = Attach(Plain(0x0001));
  Gamepad_DeviceChange();
  const int second = Attach(Plain(0x0002));
  Gamepad_DeviceChange();
  Step();
  EXPECT_STREQ(Gamepad_Get(4)->GuidText(), "34120100000000000000504944564944");
  EXPECT_STREQ(Gamepad_Get(5)->GuidText(), "34120200000000000000504944564944");
  Detach(first);
  ConsoleCapture consoles;
  Step();
  EXPECT_EQ(consoles.Main(), "Lost device -> Plain Stick - 8007001e\n");
  EXPECT_FALSE(Gamepad_Get(4)->connected);
  Gamepad_DeviceChange();
  EXPECT_STREQ(Gamepad_Get(4)->description, "");
  Attach(Plain(0x0003));
  Gamepad_DeviceChange();
  Step();
  EXPECT_STREQ(Gamepad_Get(4)->GuidText(), "34120300000000000000504944564944");
  EXPECT_TRUE(Gamepad_Get(4)->connected);
  EXPECT_TRUE(Gamepad_Get(5)->connected);
  (void)second;
}

// Plugged in one at a time, eight sticks fill slots 4-11 in order and a ninth gets none; sticks
// plugged in after two leave take the freed slots, the one freed last first.
TEST_F(GamepadDevices, DirectInputSlotsRunOutAndComeBackLastFreedFirst) {
  auto guid = [](uint16_t product) {
    char text[33];
    std::snprintf(text, sizeof text, "3412%02x%02x000000000000504944564944", product & 0xFF, product >> 8);
    return std::string(text);
  };
  std::vector<int> sticks;
  for (uint16_t product = 0x0101; product <= 0x0109; ++product) {
    sticks.push_back(Attach(Plain(product)));
    Gamepad_DeviceChange();
  }
  host::input::SetVirtualButton(sticks[8], 0, true);
  Step();
  ASSERT_EQ(g_GamepadTable.count, 12);
  for (int slot = 4; slot < 12; ++slot) {
    const Gamepad* pad = Gamepad_Get(slot);
    EXPECT_TRUE(pad->connected) << "slot " << slot;
    EXPECT_EQ(pad->GuidText(), guid(static_cast<uint16_t>(0x0101 + slot - 4))) << "slot " << slot;
    EXPECT_FALSE(pad->ButtonDown(0)) << "the ninth stick's button is read by slot " << slot;
  }
  ASSERT_EQ(g_posted.size(), 8u);

  g_posted.clear();
  for (int leaving : {2, 4}) {  // the sticks in slots 6 and 8
    Detach(sticks[static_cast<size_t>(leaving)]);
    Gamepad_DeviceChange();
  }
  ASSERT_EQ(g_posted.size(), 2u);
  EXPECT_EQ(g_posted[0].type, "gamepad lost");
  EXPECT_EQ(g_posted[0].pad, 6.0);
  EXPECT_EQ(g_posted[1].pad, 8.0);

  for (uint16_t product : {uint16_t{0x010a}, uint16_t{0x010b}}) {
    Attach(Plain(product));
    Gamepad_DeviceChange();
  }
  Step();
  EXPECT_EQ(Gamepad_Get(8)->GuidText(), guid(0x010a));
  EXPECT_EQ(Gamepad_Get(6)->GuidText(), guid(0x010b));
  EXPECT_TRUE(Gamepad_Get(8)->connected);
  EXPECT_TRUE(Gamepad_Get(6)->connected);
  EXPECT_EQ(Gamepad_Get(4)->GuidText(), guid(0x0101)) << "the pads that stayed keep their slots";
  EXPECT_EQ(Gamepad_Get(11)->GuidText(), guid(0x0108));
}

// Only four standard pads have a slot: a fifth waits, and takes the slot the next leaving pad frees.
TEST_F(GamepadDevices, FifthStandardPadTakesTheSlotALeavingPadFrees) {
  std::vector<int> pads;
  for (int i = 0; i < 5; ++i) {
    pads.push_back(Attach({}));
    host::input::SetVirtualAxis(pads.back(), 0, static_cast<int16_t>(4096 * (i + 1)));
  }
  Gamepad_DeviceChange();
  Step();
  auto stick = [](int i) { return static_cast<float>(4096 * (i + 1)) / 32768.0f; };
  for (int slot = 0; slot < 4; ++slot) {
    ASSERT_TRUE(Gamepad_Get(slot)->connected) << "slot " << slot;
    EXPECT_FLOAT_EQ(Gamepad_Get(slot)->axes[0], stick(slot)) << "slot " << slot;
  }
  for (int slot = 4; slot < 12; ++slot) EXPECT_FALSE(Gamepad_Get(slot)->connected) << "slot " << slot;

  Detach(pads[1]);
  Gamepad_DeviceChange();
  Step();
  ASSERT_TRUE(Gamepad_Get(1)->connected);
  EXPECT_FLOAT_EQ(Gamepad_Get(1)->axes[0], stick(4));
  EXPECT_FLOAT_EQ(Gamepad_Get(0)->axes[0], stick(0));
  EXPECT_FLOAT_EQ(Gamepad_Get(2)->axes[0], stick(2));
}

TEST_F(GamepadDevices, KnownXInputProductsStayOutOfTheDirectInputSlots) {
  host::input::VirtualPadDesc d = Plain(0x028e);
  d.vendor = 0x045e;
  Attach(d);
  Gamepad_DeviceChange();
  EXPECT_EQ(Gamepad_Get(4)->GuidText(), nullptr);
  EXPECT_EQ(DInput_Devices(), nullptr);
}

std::vector<int32_t> g_mouseEvents;
int32_t g_eventObjects = 0;
int32_t CountObjects(int32_t subtype) { return subtype == 23 ? g_eventObjects : 0; }
void RecordMouseEvent(int32_t subtype) { g_mouseEvents.push_back(subtype); }

TEST_F(GamepadDevices, LegacyJoystickRunsDirectionAndButtonEvents) {
  Gamepad_Seams().mouseEventObjectCount = &CountObjects;
  Gamepad_Seams().performMouseEvent = &RecordMouseEvent;
  const int stick = Attach(Plain(0x0009));
  host::input::SetVirtualAxis(stick, 0, -32768);  // pushed left
  host::input::SetVirtualButton(stick, 2, true);  // button 3
  host::input::PumpVirtualPads();

  // Without an object that has a joystick event nothing is read, for the rest of the run.
  g_mouseEvents.clear();
  g_eventObjects = 0;
  Joystick_Reset();
  HandleJoystick();
  g_eventObjects = 1;
  HandleJoystick();
  EXPECT_TRUE(g_mouseEvents.empty());

  Joystick_Reset();
  HandleJoystick();
  EXPECT_EQ(g_mouseEvents, (std::vector<int32_t>{16, 23}));
  EXPECT_EQ(JoystickFlags, 1u) << "joystick 1 answers, joystick 2 does not";

  // A second stick answers after the next device change.
  const int second = Attach(Plain(0x000a));
  host::input::SetVirtualAxis(second, 1, 32767);  // pushed down
  host::input::PumpVirtualPads();
  Gamepad_DeviceChange();
  g_mouseEvents.clear();
  HandleJoystick();
  EXPECT_EQ(g_mouseEvents, (std::vector<int32_t>{16, 23, 34}));
  Joystick_Reset();
}

// The answer holds for one game only: the next game of the process (a game change) decides again
// at its own first joystick phase.
TEST_F(GamepadDevices, NextGameDecidesAgainWhetherItHasJoystickEvents) {
  const int stick = Attach(Plain(0x0009));
  host::input::SetVirtualButton(stick, 2, true);  // button 3
  host::input::PumpVirtualPads();
  const auto useSeams = [] {
    Gamepad_Seams().postEvent = &Record;
    Gamepad_Seams().mouseEventObjectCount = &CountObjects;
    Gamepad_Seams().performMouseEvent = &RecordMouseEvent;
  };
  const struct {
    int32_t firstGame, nextGame;
    std::vector<int32_t> nextGameEvents;
  } cases[] = {{0, 1, {23}}, {1, 0, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstGame);
    Joystick_Reset();
    useSeams();
    g_eventObjects = c.firstGame;
    HandleJoystick();
    GamepadSession_Stop();
    ASSERT_NO_FATAL_FAILURE(GamepadSession_Start());
    useSeams();
    g_eventObjects = c.nextGame;
    g_mouseEvents.clear();
    HandleJoystick();
    EXPECT_EQ(g_mouseEvents, c.nextGameEvents);
  }
  Joystick_Reset();
}

TEST_F(GamepadDevices, NoDirectInputLeavesFourSlotsAndNoJoysticks) {
  {
    ConsoleCapture consoles;
    Gamepad_ShutdownAll();
    g_CommandLine.noDirectInput = true;
    Gamepad_CreatePads();
    Gamepad_Init();
    EXPECT_EQ(consoles.Main(), "Attempting to set gamepadcount to 0\nAttempting to set gamepadcount to 4\n");
  }
  EXPECT_EQ(g_GamepadTable.count, 4);
  Gamepad_Seams().mouseEventObjectCount = &CountObjects;
  Gamepad_Seams().performMouseEvent = &RecordMouseEvent;
  g_eventObjects = 1;
  g_mouseEvents.clear();
  const int stick = Attach(Plain(0x0001));
  host::input::SetVirtualButton(stick, 2, true);
  Attach({});
  Gamepad_DeviceChange();
  Joystick_Reset();
  HandleJoystick();
  Step();
  EXPECT_TRUE(g_mouseEvents.empty());
  EXPECT_EQ(DInput_Devices(), nullptr);
  EXPECT_TRUE(Gamepad_Get(0)->connected) << "XInput pads still work";
  EXPECT_EQ(Gamepad_Get(4), nullptr);
  g_CommandLine.noDirectInput = false;
  Joystick_Reset();
}

TEST(GamepadHat, PointOfViewSectors) {
  const struct {
    uint32_t pov;
    int32_t mask;
  } cases[] = {{0, 1},        {2249, 1},  {2250, 3},  {9000, 2},  {13500, 6}, {18000, 4}, {22500, 12},
               {27000, 8},    {31500, 9}, {33749, 9}, {33750, 1}, {35999, 1}, {0xFFFF, 0}, {0xFFFFFFFF, 0}};
  for (const auto& c : cases) EXPECT_EQ(DInput_HatMask(c.pov), c.mask) << c.pov;
}

}  // namespace gamepad_devices_test
