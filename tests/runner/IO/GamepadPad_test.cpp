// The pad record: value reads with dead zones and thresholds, the pad codes, the slot table and
// the connection events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Code/RValue.h"
#include "runner/IO/Gamepad.h"
#include "runner/IO/Gamepad_Class.h"
#include "runner/Support/CDS_Map.h"
#include "testkit/ConsoleCapture.h"

namespace gamepad_pad_test {

// Checks a pad's reads and edges by writing its values or state directly, and its connection
// changes through the postEvent seam. That seam is pointed at Record, which reads each posted map
// into g_posted and then destroys it. g_posted is shared by the tests and the fixture clears it
// before each one. Tests that use a local pad never touch the slot table, while the connection
// test has to place its pad there first.
struct Posted {
  std::string type;
  double pad;
  int32_t subType;
};
std::vector<Posted> g_posted;

// The key is freed before the entry is read, which works because the entry belongs to the map. A
// missing key or a value of another kind gives "", so a wrong event fails the comparison instead
// of crashing.
std::string MapText(CDS_Map* map, const char* key) {
  RValue k;
  RValue_InitUnset(&k);
  RValue_SetString(&k, key);
  const DsMapEntry* e = map->Find(&k);
  RValue_Free(&k);
  return e != nullptr && RValue_Kind(&e->value) == VALUE_STRING ? RValue_GetText(&e->value) : "";
}

// A missing or non-numeric value gives -99, which cannot be mistaken for the slot a test expects.
double MapNumber(CDS_Map* map, const char* key) {
  RValue k;
  RValue_InitUnset(&k);
  RValue_SetString(&k, key);
  const DsMapEntry* e = map->Find(&k);
  RValue_Free(&k);
  return e != nullptr && RValue_Kind(&e->value) == VALUE_REAL ? e->value.val : -99.0;
}

// The handler ends the map's life, so both values are copied out before the destroy. ASSERT_NE
// leaves only this function, not the test that caused the event.
void Record(int32_t mapIndex, int32_t subType) {
  CDS_Map* map = DsMap_Get(mapIndex);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->Size(), 2);
  g_posted.push_back({MapText(map, "event_type"), MapNumber(map, "pad_index"), subType});
  DsMap_DestroyIndex(mapIndex);
}

class GamepadPad : public ::testing::Test {
 protected:
  // The table starts and ends empty: pads an earlier start-up made are freed, not dropped.
  void SetUp() override {
    {
      // The inner scope ends this capture before the test body runs, so a test can open its own
      // and compare the exact text.
      ConsoleCapture quiet;
      Gamepad_ShutdownAll();
    }
    g_posted.clear();
    Gamepad_Seams().postEvent = &Record;
  }
  void TearDown() override {
    // The seams go back first, so nothing posted during the shutdown reaches Record.
    Gamepad_ResetSeams();
    ConsoleCapture quiet;
    Gamepad_ShutdownAll();
  }
};

TEST_F(GamepadPad, DeadZoneShapesAxisReads) {
  Gamepad pad(16, 4);
  const struct {
    float deadzone, value, expected;
  } cases[] = {
      {0.2f, 0.1f, 0.0f},  {0.2f, 0.6f, 0.5f},   {0.2f, -0.6f, -0.5f}, {0.2f, 0.2f, 0.0f},
      {0.0f, 0.3f, 0.3f},  {1.0f, 1.0f, 1.0f},   {1.0f, -1.0f, -1.0f}, {1.0f, 0.99f, 0.0f},
      {0.5f, 1.0f, 1.0f},
  };
  for (const auto& c : cases) {
    // Past the dead zone the rest of the range is stretched back to 0..1 with the sign kept: zone
    // 0.2 and value 0.6 give (0.6 - 0.2) / (1 - 0.2) = 0.5. A value equal to the zone reads 0.
    // Zone 1 would make that divisor 0, yet full deflection must still read 1 or -1.
    pad.axisDeadzone = c.deadzone;
    pad.axes[1] = c.value;
    EXPECT_FLOAT_EQ(pad.AxisValue(1), c.expected) << c.deadzone << " " << c.value;
  }
}

TEST_F(GamepadPad, CodesNegateAndCrossBetweenButtonsAndAxes) {
  Gamepad pad(16, 4);
  pad.axes[1] = 0.75f;
  pad.axes[2] = -0.5f;
  pad.buttons[10] = 0.25f;
  // 0x8000 negates an axis and 0x1000 crosses to the other kind of input, so an axis read of
  // 0x1000 + 10 returns button 10.
  EXPECT_FLOAT_EQ(pad.AxisValue(0x8001), -0.75f);
  EXPECT_FLOAT_EQ(pad.AxisValue(0x1000 + 10), 0.25f);
  // -1 has all flag bits set, so it must be refused before its bits are taken as flags.
  EXPECT_FLOAT_EQ(pad.AxisValue(-1), 0.0f);
  EXPECT_FLOAT_EQ(pad.AxisValue(4), 0.0f);
  EXPECT_FLOAT_EQ(pad.AxisValue(0x1000 + 16), 0.0f);
  // Halves of an axis read as buttons.
  EXPECT_FLOAT_EQ(pad.ButtonValue(0x1000 | 1), 0.75f);
  EXPECT_FLOAT_EQ(pad.ButtonValue(0x1000 | 0x4000 | 1), 0.75f);
  // 0x2000 picks the negative half and returns it as a positive amount: axis 1 at 0.75 gives 0,
  // axis 2 at -0.5 gives 0.5.
  EXPECT_FLOAT_EQ(pad.ButtonValue(0x1000 | 0x2000 | 1), 0.0f);
  EXPECT_FLOAT_EQ(pad.ButtonValue(0x1000 | 0x2000 | 2), 0.5f);
  EXPECT_FLOAT_EQ(pad.ButtonValue(0x1000 | 9), 0.0f);
  EXPECT_FLOAT_EQ(pad.ButtonValue(10), 0.25f);
  EXPECT_FLOAT_EQ(pad.ButtonValue(-3), 0.0f);
  EXPECT_FALSE(pad.ButtonDown(99));
}

TEST_F(GamepadPad, ThresholdGivesOnePressAndOneRelease) {
  Gamepad pad(16, 4);
  float b[16] = {};
  const struct {
    float value;
    bool down, pressed, released;
  } steps[] = {{0.3f, false, false, false}, {0.7f, true, true, false}, {0.7f, true, false, false},
               {0.5f, true, false, false},  {0.2f, false, false, true}, {0.2f, false, false, false}};
  for (const auto& s : steps) {
    b[11] = s.value;
    // Edges come from comparing with the previous SetState, so each call counts as one step and
    // repeating a value clears the edge.
    pad.SetState(b, nullptr);
    EXPECT_EQ(pad.ButtonDown(11), s.down) << s.value;
    EXPECT_EQ(pad.ButtonPressed(11), s.pressed) << s.value;
    EXPECT_EQ(pad.ButtonReleased(11), s.released) << s.value;
  }
  // The same through half of an axis.
  float a[4] = {};
  a[0] = -0.9f;
  pad.SetState(nullptr, a);
  EXPECT_TRUE(pad.ButtonPressed(0x1000 | 0x2000 | 0));
  pad.SetState(nullptr, a);
  EXPECT_FALSE(pad.ButtonPressed(0x1000 | 0x2000 | 0));
  EXPECT_TRUE(pad.ButtonDown(0x1000 | 0x2000 | 0));
}

TEST_F(GamepadPad, TranslationOfScriptConstants) {
  const struct {
    int32_t slot, code, button, axis;
  } cases[] = {
      {0, 32769, 12, 0},  {0, 32777, 5, 0},   {0, 32784, 3, 0},    {4, 32769, 0, 32769}, {4, 32777, 8, 32777},
      {4, 32784, 15, 32784}, {0, 32785, 0, 0}, {0, 32786, 0, 0x8001}, {0, 32788, 0, 0x8003}, {4, 32786, 32786, 1},
      {4, 32788, 32788, 3}, {0, 16, 16, 16},  {4, 16, 16, 16},     {0, 40000, 0, 0},     {4, 40000, 40000, 40000},
  };
  for (const auto& c : cases) {
    // In slot 4 button constants count up from 32769, so 32777 gives 8, while slot 0 goes through
    // a different mapping and gives 5. An unknown code such as 40000 becomes 0 in slot 0 but
    // passes unchanged in slot 4.
    EXPECT_EQ(Gamepad_TranslateButton(c.slot, c.code), c.button) << c.slot << " " << c.code;
    EXPECT_EQ(Gamepad_TranslateAxis(c.slot, c.code), c.axis) << c.slot << " " << c.code;
  }
}

TEST_F(GamepadPad, ConnectionPostsOnChangeAndLossClearsValues) {
  ConsoleCapture consoles;
  Gamepad_SetCount(12);
  Gamepad_SetCount(12);
  EXPECT_EQ(consoles.Main(), "Attempting to set gamepadcount to 12\nAttempting to set gamepadcount to 12\n");
  auto* pad = Gamepad_Construct(16, 4);
  // The constructor is told no slot, so the pad must be in the table before it connects for its
  // events to carry index 3.
  g_GamepadTable.pads[3] = pad;
  pad->SetConnected(true);
  pad->SetConnected(true);
  pad->buttons[0] = 1.0f;
  pad->axes[0] = 0.5f;
  pad->buttonThreshold = 0.3f;
  // Out-of-range strengths are clamped to 0..1, and the loss below leaves them as set.
  pad->SetVibration(2.0f, -1.0f);
  EXPECT_EQ(pad->ButtonCount(), 16);
  pad->SetConnected(false);
  EXPECT_EQ(pad->ButtonCount(), 0);
  EXPECT_EQ(pad->AxisCount(), 0);
  EXPECT_FLOAT_EQ(pad->buttons[0], 0.0f);
  EXPECT_FLOAT_EQ(pad->axes[0], 0.0f);
  EXPECT_FLOAT_EQ(pad->buttonThreshold, 0.3f) << "settings survive the loss";
  EXPECT_FLOAT_EQ(pad->vibrationLeft, 1.0f);
  EXPECT_FLOAT_EQ(pad->vibrationRight, 0.0f);
  pad->SetConnected(true);
  // Posts for a pad that is already connected, without any change of state, and so adds the fourth
  // event.
  Gamepad_AnnounceConnected();
  ASSERT_EQ(g_posted.size(), 4u);
  EXPECT_EQ(g_posted[0].type, "gamepad discovered");
  EXPECT_EQ(g_posted[1].type, "gamepad lost");
  EXPECT_EQ(g_posted[2].type, "gamepad discovered");
  EXPECT_EQ(g_posted[3].type, "gamepad discovered");
  for (const Posted& p : g_posted) {
    EXPECT_EQ(p.pad, 3.0);
    EXPECT_EQ(p.subType, 75);
  }
  // The slot is emptied before the delete, or TearDown would free the pad a second time. If the
  // ASSERT above ends the test early, the pad is still in the table and TearDown frees it.
  g_GamepadTable.pads[3] = nullptr;
  delete pad;
}

TEST_F(GamepadPad, ResizeKeepsValuesAndHatsReadOnlyInRange) {
  Gamepad pad(2, 1);
  pad.buttons[1] = 1.0f;
  pad.ResizeWithHats(20, 6, 1);
  EXPECT_FLOAT_EQ(pad.buttons[1], 1.0f);
  EXPECT_FLOAT_EQ(pad.buttons[19], 0.0f);
  const int32_t hats[1] = {3};
  pad.SetStateWithHats(nullptr, nullptr, hats);
  EXPECT_EQ(pad.HatValue(0), 3);
  EXPECT_EQ(pad.HatValue(1), 0);
  EXPECT_EQ(pad.HatValue(-1), 0);
  EXPECT_EQ(pad.HatCount(), 0) << "counts read 0 while disconnected";
  pad.SetDescription(std::string(600, 'x').c_str());
  // 600 characters are cut to 511 and a terminator, so the text can be read back as a C string.
  EXPECT_EQ(std::string(pad.description).size(), 511u);
}

}  // namespace gamepad_pad_test
