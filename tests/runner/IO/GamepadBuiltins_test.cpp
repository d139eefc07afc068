// The gamepad_* built-ins: defaults out of range, the setters' range errors, mappings, GUIDs,
// options, colour and vibration, on the slot table with a virtual pad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/input/VirtualPads.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/IO/Gamepad.h"
#include "runner/IO/GamepadMapping.h"
#include "runner/IO/Gamepad_Backends.h"
#include "runner/IO/Gamepad_Class.h"
#include "runner/Support/CDS_Map.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/GamepadSession.h"
#include "testkit/ErrorCapture.h"

// A namespace of its own: its Call, Number and Text take the pad tests' mixed arguments.
namespace gamepad_builtins_test {

// Runs gamepad built-ins by name, as a script would, and checks their return values, console text
// and error dialogs. Mixed numbers and strings become Arg values, which Call turns into RValues
// for the routine it finds in the function table; Number and Text keep just one half of its
// Result. The fixture rebuilds that table and the pad slots around each test. A test that needs
// hardware attaches a virtual pad, has Gamepad_DeviceChange notice it, then sets inputs, pumps the
// virtual pads and polls, in that order, before reading.
struct Arg {
  Arg(double d) : number(d) {}  // NOLINT: a table of mixed arguments reads best unwrapped
  Arg(const char* t) : text(t), isText(true) {}  // NOLINT
  double number = 0.0;
  const char* text = nullptr;
  bool isText = false;
};

struct Result {
  uint32_t kind;
  double number;
  std::string text;
};

// Finds the routine through the function table, so the built-ins must be registered first. The
// argument count must equal the registered one exactly. Checks here are EXPECT because gtest's
// ASSERT macros need a function returning void.
Result Call(const char* name, std::initializer_list<Arg> args) {
  int index = -1;
  EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
  BuiltinRoutine fn = nullptr;
  int count = 0;
  Code_Function_GetEntry(index, nullptr, &fn, &count);
  EXPECT_EQ(count, static_cast<int>(args.size())) << name;
  std::vector<RValue> values;
  for (const Arg& a : args) {
    RValue v;
    RValue_InitUnset(&v);
    if (a.isText) {
      RValue_SetString(&v, a.text);
    } else {
      RValue_SetReal(&v, a.number);
    }
    values.push_back(v);
  }
  RValue result;
  RValue_InitUnset(&result);
  // Preset to undefined, so a routine that leaves its result alone reports VALUE_UNDEFINED.
  RValue_SetUndefined(&result);
  fn(&result, nullptr, nullptr, static_cast<int>(values.size()), values.data());
  Result out{RValue_Kind(&result), 0.0, ""};
  if (out.kind == VALUE_REAL || out.kind == VALUE_BOOL) out.number = result.val;
  // A std::string may not be built from a null pointer, so null text becomes empty. The copy has
  // to be taken before RValue_Free below.
  if (out.kind == VALUE_STRING) out.text = RValue_GetText(&result) != nullptr ? RValue_GetText(&result) : "";
  RValue_Free(&result);
  for (RValue& v : values) RValue_Free(&v);
  return out;
}

// An undefined or string result also reads as 0.0 here, so a test that cares about the difference
// must use Call and look at the kind.
double Number(const char* name, std::initializer_list<Arg> args) { return Call(name, args).number; }
std::string Text(const char* name, std::initializer_list<Arg> args) { return Call(name, args).text; }

// Stands in for the event poster: it destroys the map that describes the event at once, as no
// event queue takes it over in these tests.
void DropEvent(int32_t mapIndex, int32_t) { DsMap_DestroyIndex(mapIndex); }

class GamepadBuiltins : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the pads are created and initialised, so that events from that work already go to
    // DropEvent.
    Gamepad_Seams().postEvent = &DropEvent;
    Code_Function_Free();
    GamepadMapping_ClearList();
    // Captures console output for the rest of SetUp only; tests that check console text make their
    // own capture.
    ConsoleCapture quiet;
    Gamepad_RegisterBuiltins();
    Gamepad_CreatePads();
    Gamepad_Init();
  }
  void TearDown() override {
    for (int pad : attached_) host::input::DetachVirtualPad(pad);
    GamepadSession_Stop();
    Code_Function_Free();
  }
  // Virtual pads to detach in TearDown. A test must add each one it attaches, or the pad would
  // still be there for the next test.
  std::vector<int> attached_;
};

TEST_F(GamepadBuiltins, OutOfRangeIndicesGiveTheDefaults) {
  EXPECT_EQ(Number("gamepad_is_supported", {}), 1.0);
  EXPECT_EQ(Number("gamepad_get_device_count", {}), 12.0);
  // The 12 slots are 0 to 11, so these are one below, one past the end and far past it.
  for (double index : {-1.0, 12.0, 99.0}) {
    EXPECT_EQ(Number("gamepad_is_connected", {index}), 0.0);
    EXPECT_EQ(Number("gamepad_get_button_threshold", {index}), 0.0);
    EXPECT_EQ(Number("gamepad_get_axis_deadzone", {index}), 0.0);
    EXPECT_EQ(Number("gamepad_button_count", {index}), 0.0);
    EXPECT_EQ(Number("gamepad_axis_count", {index}), 0.0);
    EXPECT_EQ(Number("gamepad_button_check", {index, 32769.0}), 0.0);
    EXPECT_EQ(Number("gamepad_axis_value", {index, 32785.0}), 0.0);
    const Result description = Call("gamepad_get_description", {index});
    EXPECT_EQ(description.kind, VALUE_STRING);
    EXPECT_EQ(description.text, "");
    EXPECT_EQ(Call("gamepad_hat_value", {index, 0.0}).kind, VALUE_UNDEFINED);
    EXPECT_EQ(Call("gamepad_hat_count", {index}).kind, VALUE_UNDEFINED);
    EXPECT_EQ(Text("gamepad_get_guid", {index}), "device index out of range");
    EXPECT_EQ(Text("gamepad_get_mapping", {index}), "device index out of range");
  }
  // Slot 0 is in range but has no pad, which gives other texts than a bad index does.
  EXPECT_EQ(Text("gamepad_get_guid", {0.0}), "none");
  EXPECT_EQ(Text("gamepad_get_mapping", {0.0}), "no mapping");
  EXPECT_EQ(Number("gamepad_hat_value", {0.0, 0.0}), 0.0);
}

TEST_F(GamepadBuiltins, SettersRejectValuesOutsideZeroToOne) {
  const struct {
    const char* setter;
    const char* getter;
    const char* error;
  } cases[] = {
      {"gamepad_set_button_threshold", "gamepad_get_button_threshold", "Button threshold is outside the accepted range"},
      {"gamepad_set_axis_deadzone", "gamepad_get_axis_deadzone", "Axis dead zone is outside the accepted range"},
  };
  for (const auto& c : cases) {
    // Made anew for each case, so the dialog count starts from zero.
    ErrorCapture errors;
    errors.SetDialogAnswer(0);
    ConsoleCapture consoles;
    EXPECT_EQ(Number(c.setter, {0.0, 0.25}), 0.0);
    const double kept = Number(c.getter, {0.0});
    EXPECT_FLOAT_EQ(static_cast<float>(kept), 0.25f);
    // Both values are refused, not clamped: one dialog each, and the 0.25 set before stays. The
    // upper limit 1.0 itself is accepted below without a third dialog.
    for (double bad : {1.5, -0.01}) Number(c.setter, {0.0, bad});
    EXPECT_FLOAT_EQ(static_cast<float>(Number(c.getter, {0.0})), 0.25f);
    ASSERT_EQ(errors.Dialogs().size(), 2u) << c.setter;
    EXPECT_NE(errors.Dialogs()[0].text.find(c.error), std::string::npos) << errors.Dialogs()[0].text;
    EXPECT_TRUE(errors.Dialogs()[0].canIgnore);
    Number(c.setter, {0.0, 1.0});
    EXPECT_EQ(Number(c.getter, {0.0}), 1.0);
    EXPECT_EQ(errors.Dialogs().size(), 2u);
  }
}

TEST_F(GamepadBuiltins, ReadsOnAVirtualPad) {
  const int vpad = host::input::AttachVirtualPad({});
  attached_.push_back(vpad);
  Gamepad_DeviceChange();
  EXPECT_EQ(Number("gamepad_is_connected", {0.0}), 1.0);
  EXPECT_EQ(Text("gamepad_get_description", {0.0}), "XInput STANDARD GAMEPAD");
  EXPECT_EQ(Number("gamepad_button_count", {0.0}), 16.0);
  EXPECT_EQ(Number("gamepad_axis_count", {0.0}), 4.0);
  EXPECT_EQ(Number("gamepad_hat_count", {0.0}), 0.0);
  host::input::SetVirtualButton(vpad, 6, true);   // start
  host::input::SetVirtualAxis(vpad, 3, 16384);    // right stick half down
  host::input::SetVirtualAxis(vpad, 5, 0);        // right trigger half in (raw range -32768..32767)
  host::input::PumpVirtualPads();
  Gamepad_PollAll();
  EXPECT_EQ(Number("gamepad_button_check", {0.0, 32778.0}), 1.0);
  EXPECT_EQ(Number("gamepad_button_check_pressed", {0.0, 32778.0}), 1.0);
  EXPECT_EQ(Number("gamepad_button_check_released", {0.0, 32778.0}), 0.0);
  // Only start and the right trigger are in, so a small index is accepted as well as the 327xx
  // constants.
  EXPECT_EQ(Number("gamepad_button_check", {0.0, 4.0}), 1.0);
  // Half travel is 127 on a 0 to 255 scale, and dividing by 256 gives 0.49609375, not 0.5.
  EXPECT_NEAR(Number("gamepad_button_value", {0.0, 32776.0}), 127.0 / 256.0, 1e-6);
  EXPECT_NEAR(Number("gamepad_axis_value", {0.0, 32788.0}), 16384.0 / 32768.0, 1e-4);
  EXPECT_EQ(Number("gamepad_set_vibration", {0.0, 0.25, 0.75}), 0.0);
  host::input::SetVirtualButton(vpad, 6, false);
  host::input::PumpVirtualPads();
  Gamepad_PollAll();
  EXPECT_EQ(Number("gamepad_button_check_released", {0.0, 32778.0}), 1.0);
  uint16_t low = 0, high = 0;
  host::input::VirtualRumble(vpad, &low, &high);
  // The strengths scale to 65535 and drop the fraction: 0.25 gives 16383.75, so 16383, and 0.75
  // gives 49151.25, so 49151.
  EXPECT_EQ(low, 16383);
  EXPECT_EQ(high, 49151);
}

TEST_F(GamepadBuiltins, VibrationIsAcceptedByAPadWithoutMotors) {
  host::input::VirtualPadDesc quiet;
  quiet.motors = false;
  attached_.push_back(host::input::AttachVirtualPad(quiet));
  Gamepad_DeviceChange();
  EXPECT_EQ(Number("gamepad_set_vibration", {0.0, 1.0, 1.0}), 0.0);
  host::input::PumpVirtualPads();
  Gamepad_PollAll();
  EXPECT_EQ(Number("gamepad_is_connected", {0.0}), 1.0);
  // The slot keeps the requested strength even though no motor can play it.
  EXPECT_FLOAT_EQ(Gamepad_Get(0)->vibrationLeft, 1.0f);
}

TEST_F(GamepadBuiltins, HatsOfARawDirectInputPad) {
  host::input::VirtualPadDesc stick;
  stick.standardLayout = false;
  stick.buttons = 2;
  stick.axes = 2;
  stick.hats = 1;
  stick.vendor = 0x1234;
  stick.product = 0x5678;
  const int vpad = host::input::AttachVirtualPad(stick);
  attached_.push_back(vpad);
  Gamepad_DeviceChange();
  host::input::SetVirtualHat(vpad, 0, 0x08);  // left
  host::input::PumpVirtualPads();
  Gamepad_PollAll();
  // A pad without the standard layout shows up in slot 4, not slot 0.
  EXPECT_EQ(Number("gamepad_hat_count", {4.0}), 1.0);
  EXPECT_EQ(Number("gamepad_hat_value", {4.0, 0.0}), 8.0);
  EXPECT_EQ(Number("gamepad_hat_value", {4.0, 1.0}), 0.0);
  // Vendor and product each appear low byte first: 0x1234 as 3412, 0x5678 as 7856.
  EXPECT_EQ(Text("gamepad_get_guid", {4.0}), "34127856000000000000504944564944");
  EXPECT_EQ(Text("gamepad_get_mapping", {4.0}), "no mapping");
}

TEST_F(GamepadBuiltins, VibrationOnADirectInputPadIsStoredOnly) {
  EXPECT_EQ(Number("gamepad_set_vibration", {4.0, 0.5, 2.0}), 0.0);
  EXPECT_FLOAT_EQ(Gamepad_Get(4)->vibrationLeft, 0.5f);
  // Unlike the threshold setters, vibration clamps: 2.0 is stored as 1.0 and no pad need be
  // attached.
  EXPECT_FLOAT_EQ(Gamepad_Get(4)->vibrationRight, 1.0f);
}

TEST_F(GamepadBuiltins, HardwareMappingsFromStringsAndTests) {
  ConsoleCapture consoles;
  const double before = static_cast<double>(std::string(Text("gamepad_get_hardware_mappings", {})).size());
  EXPECT_GT(before, 0.0);
  Call("gamepad_add_hardware_mapping_from_string", {"bad mapping"});
  EXPECT_EQ(consoles.Main(), "Unable to parse mapping string - bad mapping\n");
  Call("gamepad_add_hardware_mapping_from_string", {"abcd,Script Pad,a:+b3,platform:Windows,"});
  const std::string all = Text("gamepad_get_hardware_mappings", {});
  // The mapping is written back in normal form: platform moves ahead of the bindings and a:+b3
  // loses its plus sign. Calling rfind with position 0 tests for a prefix.
  EXPECT_EQ(all.rfind("abcd,Script Pad,platform:Windows,a:b3,\n", 0), 0u) << "newest first";
  // The new line is 38 characters plus its newline, so nothing else in the list changed size.
  EXPECT_EQ(all.size(), static_cast<size_t>(before) + 39);

  Call("gamepad_test_mapping", {4.0, "ffff,Tested,x:b7,"});
  EXPECT_EQ(Text("gamepad_get_mapping", {4.0}), "ffff,Tested,platform:Windows,x:b7,");
  EXPECT_EQ(Text("gamepad_get_hardware_mappings", {}), all) << "a tested mapping stays off the list";
  Call("gamepad_remove_mapping", {4.0});
  EXPECT_EQ(Text("gamepad_get_mapping", {4.0}), "no mapping");
  EXPECT_EQ(Number("gamepad_add_hardware_mapping_from_file", {"no-such-file.txt"}), 0.0);
}

TEST_F(GamepadBuiltins, OptionsAndColour) {
  ConsoleCapture consoles;
  const Result set = Call("gamepad_set_option", {2.0, "led", 1.0});
  EXPECT_EQ(set.kind, VALUE_BOOL);
  EXPECT_EQ(set.number, 0.0);
  // A number as the option name is read as an empty name, hence the '' in the second message.
  Call("gamepad_set_option", {2.0, 5.0, 1.0});
  EXPECT_EQ(Call("gamepad_get_option", {3.0, "led"}).kind, VALUE_UNDEFINED);
  EXPECT_EQ(consoles.Main(),
            "Failed to set option 'led' for gamepad 2.\n"
            "Failed to set option '' for gamepad 2.\n"
            "Could not get option 'led' for gamepad 3.\n");
  EXPECT_EQ(Number("gamepad_set_colour", {1.0, static_cast<double>(0xFF3366AA)}), 0.0);
  EXPECT_EQ(Number("gamepad_set_color", {1.0, 0.0}), 0.0);
  // The low 24 bits are kept and bit 24 is set: 0xFF3366AA loses its FF and prints as 0x13366aa,
  // and 0 prints as 0x1000000.
  EXPECT_EQ(consoles.Debug(), "setting pad color to 0x13366aa\nsetting pad color to 0x1000000\n");
}

}  // namespace gamepad_builtins_test
