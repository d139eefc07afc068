// The gamepad_* built-ins: pads of the slot table read with the script's button and axis codes.
#include <cstring>

#include "runner/Base/Utf8.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Console.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/IO/GamepadMapping.h"
#include "runner/IO/Gamepad_Backends.h"
#include "runner/IO/Gamepad_Class.h"
#include "runner/Platform/MemoryManager.h"

namespace {

// The pad of argument 0 (and its slot); null out of range (an empty slot counts as out of range).
Gamepad* PadArg(RValue* args) { return Gamepad_Get(Arg_GetInt32(args, 0)); }
// Also hands back the slot number, which the code translation and the option messages need beside
// the pad.
Gamepad* PadArg(RValue* args, int32_t* slot) {
  *slot = Arg_GetInt32(args, 0);
  return Gamepad_Get(*slot);
}

// Sets a pad's setting from argument 1, which must lie in 0..1; outside it reports error and
// keeps the old value.
void SetUnitSetting(RValue* result, RValue* args, float Gamepad::*setting, const char* error) {
  // The result stays 0 whether the setting is changed, refused or has no pad to go to.
  RValue_SetReal(result, 0.0);
  Gamepad* pad = PadArg(args);
  if (pad == nullptr) return;
  const double value = Arg_GetReal(args, 1);
  // Written as a negated range test so that NaN, for which both comparisons are false, is refused
  // as well.
  if (!(value >= 0.0 && value <= 1.0)) {
    Error_ReportRuntime(error, false);
    return;
  }
  pad->*setting = static_cast<float>(value);
}

// The option name is taken only from a string argument.
const char* OptionName(RValue* args, int index) {
  // Any other kind of value gives null, which Gamepad::FindOption answers with "not found".
  return RValue_Kind(&args[index]) == VALUE_STRING ? RValue_GetText(&args[index]) : nullptr;
}

// Depends on the XInput back end alone; DirectInput devices do not affect the answer.
KW_BUILTIN(F_gamepad_is_supported) { RValue_SetReal(result, XInput_IsLoaded() ? 1.0 : 0.0); }

// Counts slots of the table, whether or not a controller is connected in them.
KW_BUILTIN(F_gamepad_get_device_count) { RValue_SetReal(result, g_GamepadTable.count); }

KW_BUILTIN(F_gamepad_is_connected) {
  KW_NEED_ARGS(1);
  const Gamepad* pad = PadArg(args);
  // An invalid slot, an empty slot and a disconnected pad all read as 0.
  RValue_SetReal(result, pad != nullptr && pad->connected ? 1.0 : 0.0);
}

KW_BUILTIN(F_gamepad_get_description) {
  KW_NEED_ARGS(1);
  const Gamepad* pad = PadArg(args);
  RValue_SetString(result, pad != nullptr ? pad->description : nullptr);
}

KW_BUILTIN(F_gamepad_get_button_threshold) {
  KW_NEED_ARGS(1);
  const Gamepad* pad = PadArg(args);
  RValue_SetReal(result, pad != nullptr ? pad->buttonThreshold : 0.0);
}

KW_BUILTIN(F_gamepad_set_button_threshold) {
  KW_NEED_ARGS(2);
  SetUnitSetting(result, args, &Gamepad::buttonThreshold, "Button threshold is outside the accepted range");
}

KW_BUILTIN(F_gamepad_get_axis_deadzone) {
  KW_NEED_ARGS(1);
  const Gamepad* pad = PadArg(args);
  RValue_SetReal(result, pad != nullptr ? pad->axisDeadzone : 0.0);
}

KW_BUILTIN(F_gamepad_set_axis_deadzone) {
  KW_NEED_ARGS(2);
  SetUnitSetting(result, args, &Gamepad::axisDeadzone, "Axis dead zone is outside the accepted range");
}

KW_BUILTIN(F_gamepad_button_count) {
  KW_NEED_ARGS(1);
  const Gamepad* pad = PadArg(args);
  // ButtonCount is itself 0 for a disconnected pad, so a script cannot tell that case from a
  // missing pad.
  RValue_SetReal(result, pad != nullptr ? pad->ButtonCount() : 0);
}

KW_BUILTIN(F_gamepad_axis_count) {
  KW_NEED_ARGS(1);
  const Gamepad* pad = PadArg(args);
  RValue_SetReal(result, pad != nullptr ? pad->AxisCount() : 0);
}

// Selects, at compile time, which of the three button questions ButtonCheck asks.
enum class Check { kDown, kPressed, kReleased };

// One body for the three button checks, so that they share the same warning, slot test and code
// translation and differ only in the final question.
template <Check kWhich>
void ButtonCheck(RValue* result, RValue* args) {
  RValue_SetReal(result, 0.0);
  XInput_WarnMissing();
  int32_t slot = 0;
  const Gamepad* pad = PadArg(args, &slot);
  if (pad == nullptr) return;
  // The slot takes part because the two back ends number their buttons differently: script code
  // 32769 becomes button 12 in slot 0 but button 0 in slot 4.
  const int32_t code = Gamepad_TranslateButton(slot, Arg_GetInt32(args, 1));
  bool on = false;
  if constexpr (kWhich == Check::kDown) on = pad->ButtonDown(code);
  if constexpr (kWhich == Check::kPressed) on = pad->ButtonPressed(code);
  if constexpr (kWhich == Check::kReleased) on = pad->ButtonReleased(code);
  RValue_SetReal(result, on ? 1.0 : 0.0);
}

KW_BUILTIN(F_gamepad_button_check) {
  KW_NEED_ARGS(2);
  ButtonCheck<Check::kDown>(result, args);
}
KW_BUILTIN(F_gamepad_button_check_pressed) {
  KW_NEED_ARGS(2);
  ButtonCheck<Check::kPressed>(result, args);
}
KW_BUILTIN(F_gamepad_button_check_released) {
  KW_NEED_ARGS(2);
  ButtonCheck<Check::kReleased>(result, args);
}

KW_BUILTIN(F_gamepad_button_value) {
  KW_NEED_ARGS(2);
  // Set before the pad lookup so that a missing pad still returns a number.
  RValue_SetReal(result, 0.0);
  XInput_WarnMissing();
  int32_t slot = 0;
  const Gamepad* pad = PadArg(args, &slot);
  if (pad == nullptr) return;
  // Returns the stored level without applying the button threshold. A code that stands for half an
  // axis is still subject to the axis dead zone.
  RValue_SetReal(result, pad->ButtonValue(Gamepad_TranslateButton(slot, Arg_GetInt32(args, 1))));
}

KW_BUILTIN(F_gamepad_axis_value) {
  KW_NEED_ARGS(2);
  RValue_SetReal(result, 0.0);
  XInput_WarnMissing();
  int32_t slot = 0;
  const Gamepad* pad = PadArg(args, &slot);
  if (pad == nullptr) return;
  // The translated code may carry the negate flag, which AxisValue resolves together with the dead
  // zone.
  RValue_SetReal(result, pad->AxisValue(Gamepad_TranslateAxis(slot, Arg_GetInt32(args, 1))));
}

// Out of range these two write nothing: the script receives the undefined result of the bridge.
KW_BUILTIN(F_gamepad_hat_value) {
  KW_NEED_ARGS(2);
  XInput_WarnMissing();
  const Gamepad* pad = PadArg(args);
  if (pad == nullptr) return;
  const int32_t v = pad->HatValue(Arg_GetInt32(args, 1));
  // A negative hat value is reported to the script as 0.
  RValue_SetReal(result, v < 0 ? 0.0 : v);
}

KW_BUILTIN(F_gamepad_hat_count) {
  KW_NEED_ARGS(1);
  const Gamepad* pad = PadArg(args);
  if (pad == nullptr) return;
  RValue_SetReal(result, pad->HatCount());
}

KW_BUILTIN(F_gamepad_remove_mapping) {
  KW_NEED_ARGS(1);
  Gamepad* pad = PadArg(args);
  // A mapping taken from the hardware list is only let go and stays in the list; one set by
  // gamepad_test_mapping is freed.
  if (pad != nullptr) pad->RemoveMapping();
}

KW_BUILTIN(F_gamepad_test_mapping) {
  KW_NEED_ARGS(2);
  Gamepad* pad = PadArg(args);
  if (pad == nullptr) return;
  // Affects this pad only, since the new record does not join the hardware list. The old mapping
  // is dropped before parsing, so a text with fewer than two commas leaves the pad with no
  // mapping.
  pad->SetMappingFromText(Arg_GetString(args, 1));
}

KW_BUILTIN(F_gamepad_get_mapping) {
  KW_NEED_ARGS(1);
  const Gamepad* pad = PadArg(args);
  if (pad == nullptr) {
    RValue_SetString(result, "device index out of range");
    return;
  }
  // A fresh allocation, or null when the pad has no mapping. It is freed only after the result has
  // been set from it.
  char* text = pad->MappingText();
  RValue_SetString(result, text != nullptr ? text : "no mapping");
  if (text != nullptr) MemFree(text);
}

KW_BUILTIN(F_gamepad_get_guid) {
  KW_NEED_ARGS(1);
  const Gamepad* pad = PadArg(args);
  if (pad == nullptr) {
    RValue_SetString(result, "device index out of range");
    return;
  }
  // The GUID text is null until Gamepad::SetGuid has run for the pad.
  RValue_SetString(result, pad->GuidText() != nullptr ? pad->GuidText() : "none");
}

KW_BUILTIN(F_gamepad_set_vibration) {
  KW_NEED_ARGS(3);
  RValue_SetReal(result, 0.0);
  XInput_WarnMissing();
  Gamepad* pad = PadArg(args);
  if (pad == nullptr) return;
  // SetVibration limits both speeds to 0..1, so script values need no check here.
  pad->SetVibration(Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}

KW_BUILTIN(F_gamepad_add_hardware_mapping_from_string) {
  KW_NEED_ARGS(1);
  const char* text = Arg_GetString(args, 0);
  GamepadMapping* m = GamepadMapping_ParseOne(text);
  if (m == nullptr) {
    // The null test keeps a null pointer away from the %s conversion.
    MainConsole->Output("Unable to parse mapping string - %s\n", text != nullptr ? text : "");
    return;
  }
  // The list takes over the record. Gamepad::SetGuid is what searches the list, so adding a record
  // does not by itself change the mapping a pad already holds.
  GamepadMapping_AddToList(m);
}

KW_BUILTIN(F_gamepad_add_hardware_mapping_from_file) {
  KW_NEED_ARGS(1);
  // The result is the number of mappings added, 0 when the file does not exist.
  RValue_SetReal(result, GamepadMapping_LoadFile(Arg_GetString(args, 0)));
}

// Writes the list from its head, so the newest mapping comes first, with a line feed after each
// record.
KW_BUILTIN(F_gamepad_get_hardware_mappings) {
  StringBuilder b;
  for (const GamepadMapping* m = GamepadMapping_List(); m != nullptr; m = m->next) {
    char* line = GamepadMapping_ToText(m);
    StringBuilder_Append(&b, line, static_cast<int>(std::strlen(line)));
    StringBuilder_Append(&b, "\n", 1);
    // ToText allocates a new text per record, and the builder has already taken in its characters.
    MemFree(line);
  }
  RValue_SetString(result, StringBuilder_Text(&b));
  // Freed after the result is set, because the result is made from the builder's text.
  StringBuilder_Free(&b);
}

KW_BUILTIN(F_gamepad_set_color) {
  KW_NEED_ARGS(2);
  RValue_SetReal(result, 0.0);
  XInput_WarnMissing();
  Gamepad* pad = PadArg(args);
  if (pad == nullptr) return;
  const uint32_t colour = Arg_GetUInt32(args, 1);
  // The mask keeps the low 24 bits, and the added bit makes leading zeros visible: colour 0x0000FF
  // prints as 0x10000ff.
  DebugConsole->Output("setting pad color to 0x%x\n", (colour & 0xFFFFFFu) + 0x1000000u);
  pad->SetColour(static_cast<int32_t>(colour));
}

KW_BUILTIN(F_gamepad_set_option) {
  KW_NEED_ARGS(3);
  // The result is true only when the pad already has an option of that name; SetOption does not
  // create new ones.
  RValue_SetBool(result, false);
  XInput_WarnMissing();
  int32_t slot = 0;
  Gamepad* pad = PadArg(args, &slot);
  if (pad == nullptr) return;
  const char* name = OptionName(args, 1);
  if (pad->SetOption(name, &args[2])) {
    RValue_SetBool(result, true);
    return;
  }
  // A name that was not a string arrives here as null and is printed as an empty text.
  MainConsole->Output("Failed to set option '%s' for gamepad %d.\n", name != nullptr ? name : "", slot);
}

KW_BUILTIN(F_gamepad_get_option) {
  KW_NEED_ARGS(2);
  XInput_WarnMissing();
  int32_t slot = 0;
  const Gamepad* pad = PadArg(args, &slot);
  if (pad == nullptr) return;
  const char* name = OptionName(args, 1);
  // When the option is not found, the result is not written, unlike in gamepad_set_option, which
  // answers false.
  const int i = pad->FindOption(name);
  if (i < 0) {
    MainConsole->Output("Could not get option '%s' for gamepad %d.\n", name != nullptr ? name : "", slot);
    return;
  }
  // The value is returned even if no script has set it; after Gamepad::Reset it is undefined.
  RValue_Assign(result, &pad->options[i].value);
}

// Script name, function and argument count. The count has to agree with KW_NEED_ARGS in the
// function. Both spellings of colour lead to the same function.
const BuiltinRow kRows[] = {
    {"gamepad_is_supported", F_gamepad_is_supported, 0},
    {"gamepad_get_device_count", F_gamepad_get_device_count, 0},
    {"gamepad_is_connected", F_gamepad_is_connected, 1},
    {"gamepad_get_description", F_gamepad_get_description, 1},
    {"gamepad_get_button_threshold", F_gamepad_get_button_threshold, 1},
    {"gamepad_set_button_threshold", F_gamepad_set_button_threshold, 2},
    {"gamepad_get_axis_deadzone", F_gamepad_get_axis_deadzone, 1},
    {"gamepad_set_axis_deadzone", F_gamepad_set_axis_deadzone, 2},
    {"gamepad_button_count", F_gamepad_button_count, 1},
    {"gamepad_button_check", F_gamepad_button_check, 2},
    {"gamepad_button_check_pressed", F_gamepad_button_check_pressed, 2},
    {"gamepad_button_check_released", F_gamepad_button_check_released, 2},
    {"gamepad_button_value", F_gamepad_button_value, 2},
    {"gamepad_axis_count", F_gamepad_axis_count, 1},
    {"gamepad_axis_value", F_gamepad_axis_value, 2},
    {"gamepad_hat_value", F_gamepad_hat_value, 2},
    {"gamepad_hat_count", F_gamepad_hat_count, 1},
    {"gamepad_remove_mapping", F_gamepad_remove_mapping, 1},
    {"gamepad_test_mapping", F_gamepad_test_mapping, 2},
    {"gamepad_get_mapping", F_gamepad_get_mapping, 1},
    {"gamepad_get_guid", F_gamepad_get_guid, 1},
    {"gamepad_set_vibration", F_gamepad_set_vibration, 3},
    {"gamepad_add_hardware_mapping_from_string", F_gamepad_add_hardware_mapping_from_string, 1},
    {"gamepad_add_hardware_mapping_from_file", F_gamepad_add_hardware_mapping_from_file, 1},
    {"gamepad_get_hardware_mappings", F_gamepad_get_hardware_mappings, 0},
    {"gamepad_set_color", F_gamepad_set_color, 2},
    {"gamepad_set_colour", F_gamepad_set_color, 2},
    {"gamepad_set_option", F_gamepad_set_option, 3},
    {"gamepad_get_option", F_gamepad_get_option, 2},
};

}  // namespace

// The table is local to this source file, so this call is how its rows reach the built-in
// registry.
void Gamepad_RegisterBuiltinRows() { RegisterBuiltinRows(kRows); }
