// Names of keys and buttons: the library's display name of every input code and its keyboard test,
// the gamepad button names the settings store, the key name maps' lookups, and the two key checks
// the game makes in whichever input mode it is in.
#include <string>

#include "game/input/BindingChecks.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(keyboard_name_to_key, keyboard_key_to_name, controller);
KW_BUILTIN_VARS(os_type);
KW_FUNCTIONS(ds_map_find_value, string_lower, variable_global_exists);
KW_SCRIPTS(input_check, input_check_pressed);

namespace {

struct NamedCode {
  int code;
  const char* name;
};

// Every input code below the gamepad buttons that has a name, in ascending order.
const NamedCode kKeyboardAndMouse[] = {
    {0, "<none>"}, {1, "LMB"}, {2, "RMB"}, {3, "MMB"}, {5, "XB1"}, {6, "XB2"},
    {8, "BACK"}, {9, "TAB"}, {12, "CLEAR"}, {13, "ENTER"}, {16, "SHFT"}, {17, "CTRL"}, {18, "ALT"},
    {19, "PAUSE"}, {20, "CAPS"}, {21, "HANGUL"}, {23, "JUNJA"}, {24, "FINAL"}, {25, "HANJA"}, {27, "ESC"},
    {28, "CONV"}, {29, "NCONV"}, {30, "ACC"}, {31, "MC"}, {32, "SPC"}, {33, "PGUP"}, {34, "PGDN"}, {35, "END"},
    {36, "HOME"}, {37, "ARROW LEFT"}, {38, "ARROW UP"}, {39, "ARROW RIGHT"}, {40, "ARROW DOWN"}, {41, "SEL"},
    {42, "PRINT"}, {43, "EXE"}, {44, "PRINT SCR"}, {45, "INS"}, {46, "DEL"}, {47, "HELP"}, {48, "[0]"},
    {49, "[1]"}, {50, "[2]"}, {51, "[3]"}, {52, "[4]"}, {53, "[5]"}, {54, "[6]"}, {55, "[7]"}, {56, "[8]"},
    {57, "[9]"}, {65, "[A]"}, {66, "[B]"}, {67, "[C]"}, {68, "[D]"}, {69, "[E]"}, {70, "[F]"}, {71, "[G]"},
    {72, "[H]"}, {73, "[I]"}, {74, "[J]"}, {75, "[K]"}, {76, "[L]"}, {77, "[M]"}, {78, "[N]"}, {79, "[O]"},
    {80, "[P]"}, {81, "[Q]"}, {82, "[R]"}, {83, "[S]"}, {84, "[T]"}, {85, "[U]"}, {86, "[V]"}, {87, "[W]"},
    {88, "[X]"}, {89, "[Y]"}, {90, "[Z]"}, {91, "LWIN"}, {92, "RWIN"}, {93, "APPS"}, {95, "SLEEP"}, {96, "NUM0"},
    {97, "NUM1"}, {98, "NUM2"}, {99, "NUM3"}, {100, "NUM4"}, {101, "NUM5"}, {102, "NUM6"}, {103, "NUM7"},
    {104, "NUM8"}, {105, "NUM9"}, {106, "*"}, {107, "+"}, {108, "SEP"}, {109, "-"}, {110, ","}, {111, "/"},
    {112, "F1"}, {113, "F2"}, {114, "F3"}, {115, "F4"}, {116, "F5"}, {117, "F6"}, {118, "F7"}, {119, "F8"},
    {120, "F9"}, {121, "F10"}, {122, "F11"}, {123, "F12"}, {124, "F13"}, {125, "F14"}, {126, "F15"},
    {127, "F16"}, {128, "F17"}, {129, "F18"}, {130, "F19"}, {131, "F20"}, {132, "F21"}, {133, "F22"},
    {134, "F23"}, {135, "F24"}, {144, "NUMLOCK"}, {145, "SCROLL"}, {160, "LSHIFT"}, {161, "RSHIFT"},
    {162, "LCTRL"}, {163, "RCTRL"}, {164, "LALT"}, {165, "RALT"}, {166, "BRBACK"}, {167, "BRFORWARD"},
    {168, "BRREFRESH"}, {169, "BRSTOP"}, {170, "BRSEARCH"}, {171, "BRFAVORITES"}, {172, "BRHOME"},
    {173, "VOLMUTE"}, {174, "VOLDOWN"}, {175, "VOLUP"}, {176, "MEDNEXT"}, {177, "MEDPREV"}, {178, "MEDSTOP"},
    {179, "MEDPLAY"}, {180, "MAIL"}, {181, "MEDIA"}, {182, "APP1"}, {183, "APP2"}, {186, ":"}, {187, "+"},
    {188, ","}, {189, "-"}, {190, "."}, {191, "?"}, {192, "~"}, {219, "["}, {220, "\\"}, {221, "]"}, {222, "'"},
    {229, "PROCESS"}, {231, "PACKET"}, {246, "ATTN"}, {247, "CRSEL"}, {248, "EXSEL"}, {249, "EREOF"},
    {250, "PLAY"}, {251, "ZOOM"}, {253, "PA1"}, {254, "CLEAR"},
};

const char* const kGamepadButtons[] = {"A",  "B",      "X",     "Y",       "LB",      "RB",        "LT",        "RT",
                                       "SELECT", "START", "L STICK", "R STICK", "DPAD UP", "DPAD DOWN", "DPAD LEFT",
                                       "DPAD RIGHT"};
const char* const kStickDirections[] = {"L AXIS UP", "L AXIS DOWN", "L AXIS LEFT", "L AXIS RIGHT",
                                        "R AXIS UP", "R AXIS DOWN", "R AXIS LEFT", "R AXIS RIGHT"};
const char* const kHatDirections[] = {"Up", "Right", "Up-Right", "Left", "Down-Right", "Down", "Up-Left", "Down-Left"};
const char* const kHatMarks[] = {" (Hat 0)", " (Hat 1)", " (Hat 2)", " (Hat 3)"};

// The first keyboard-and-mouse entry the code equals, by the runtime's own equality (as a switch
// case tests it: a text is read as a number and compared exactly); null for none.
const char* keyboard_and_mouse_name(const Value& code) {
  for (const NamedCode& entry : kKeyboardAndMouse) {
    if (code == entry.code) return entry.name;
  }
  return nullptr;
}

// Hat codes are 64-bit integers, so a number's whole part counts and a text is read as an integer.
Value hat_code(int h, int d) {
  RValue raw{};
  RValue_SetInt64(&raw, -10000 * (h + 1) - d);
  return Value(raw);
}

// Where the button names of the settings table bind, by platform.
struct ButtonName {
  const char* name;
  int code;        // -1: no code
  int switchCode;  // on the Nintendo Switch the face buttons swap in pairs
};
const ButtonName kButtonNames[16] = {
    {"A", 32769, 32770},       {"B", 32770, 32769},       {"X", 32771, 32772},      {"Y", 32772, 32771},
    {"L BUMP", 32773, 32773},  {"R BUMP", 32774, 32774},  {"L TRIG", 32775, 32775}, {"R TRIG", 32776, 32776},
    {"GUIDE", -1, -1},         {"START", -1, -1},         {"L STICK", 32779, 32779}, {"R STICK", 32780, 32780},
    {"D UP", 32781, 32781},    {"D DOWN", 32782, 32782},  {"D LEFT", 32783, 32783}, {"D RIGHT", 32784, 32784},
};

// The current input mode; the global is made by the persistent controller's upkeep, keyboard and
// mouse until it exists.
Value input_mode() {
  if (!variable_global_exists("controller")) return 0;
  return global::controller;
}

}  // namespace

KW_SCRIPT(input_get_keyname) {
  const Value code = argument[0];
  if (const char* name = keyboard_and_mouse_name(code)) return name;
  for (int b = 0; b < 16; ++b) {
    if (code == 32769 + b) return kGamepadButtons[b];
  }
  for (int k = 0; k < 8; ++k) {
    if (code == 200000 + k) return kStickDirections[k];
  }
  for (int h = 0; h < 4; ++h) {
    for (int d = 0; d < 8; ++d) {
      if (code == hat_code(h, d)) return Value(kHatDirections[d]) + Value(kHatMarks[h]);
    }
  }
  return "UNSUPPORTED";
}

KW_SCRIPT(input_is_keyboard_key) { return keyboard_and_mouse_name(argument[0]) != nullptr ? 1 : 0; }

// ---- gamepad button names ------------------------------------------------------------------------

KW_SCRIPT(controller_key_code) {
  const Value name = argument[0];
  const bool onSwitch = os_type == 21;
  for (const ButtonName& button : kButtonNames) {
    if (button.code == -1) continue;  // GUIDE and START bind nothing
    if (name.is_string() && name == button.name) return onSwitch ? button.switchCode : button.code;
  }
  return -1;
}

KW_SCRIPT(controller_key_name) {
  const Value button = argument[0];
  for (int index = 1; index <= 16; ++index) {
    // The positions are texts: a text matches only the same text ("3", not "03" or "3.0"), a number
    // by its value.
    const bool match = button.is_string() ? button == Value(std::to_string(index).c_str()) : button == index;
    if (match) return kButtonNames[index - 1].name;
  }
  return "";
}

KW_SCRIPT(controller_key_index) {
  const Value name = argument[0];
  for (int index = 1; index <= 16; ++index) {
    if (name.is_string() && name == kButtonNames[index - 1].name) return index;
  }
  return -1;
}

// ---- key names -----------------------------------------------------------------------------------

KW_SCRIPT(keyboard_key_code) {
  const Value v = ds_map_find_value(global::keyboard_name_to_key, string_lower(argument[0]));
  if (v.is_undefined()) return -1;
  return v;
}

KW_SCRIPT(keyboard_key_name) {
  const Value v = ds_map_find_value(global::keyboard_key_to_name, argument[0]);
  if (v.is_undefined()) return "";
  return v;
}

// ---- key checks in the current input mode --------------------------------------------------------

KW_SCRIPT(scr_check_key) {
  const Value k = argument[0];
  const Value b = argument[1];
  const Value mode = input_mode();
  if (mode == 0) {
    // The controls menu stores Shift, Ctrl, Alt, Enter and Backspace by codes below 32 as well as
    // the mouse buttons: each is asked of its own device. An action without a key (-1) is never held.
    return binding_check(k);
  }
  if (mode == 1) {
    if (b == 0) return 0;
    return input_check(0, b);
  }
  return 0;
}

KW_SCRIPT(scr_check_key_pressed) {
  const Value k = argument[0];
  const Value b = argument[1];
  const Value mode = input_mode();
  if (mode == 0) {
    // By the code, not by the key's name: keys without a name of their own (Menu, the extra key
    // beside left Shift, keypad 5 without NumLock) are named "MB" and a code, as the mouse buttons are.
    return binding_check_pressed(k);
  }
  if (mode == 1) {
    if (b == 0) return 0;
    return input_check_pressed(0, b);
  }
  return 0;
}

}  // namespace xyl
