// The key name tables: key code to display name, and every name and alias (lower case) back to
// its code. Key codes are Windows virtual-key codes; mouse buttons share their number space.
#include <initializer_list>
#include <iterator>

#include "game/framework/GameCode.h"
#include "game/state/PersistSections.h"

namespace xyl {

KW_GLOBALS(keyboard_key_to_name, keyboard_name_to_key);
KW_FUNCTIONS(ds_map_create, ds_map_set, ds_map_exists, chr, string, string_lower);

namespace {

struct NamedKey {
  int code;
  const char* name;
  const char* aliases[6];  // in write order, then null
};

// Named keys, first group.
const NamedKey kNamedKeys[] = {
    {27, "Escape", {"escape", "esc"}},
    {32, "Space", {"space", "spacebar"}},
    {13, "Enter", {"enter", "return"}},
    {37, "Left", {"left"}},
    {39, "Right", {"right"}},
    {38, "Up", {"up"}},
    {40, "Down", {"down"}},
    {8, "Backspace", {"backspace", "bksp"}},
    {9, "Tab", {"tab"}},
    {16, "Shift", {"shift"}},
    {17, "Control", {"control", "ctrl"}},
    {18, "Alt", {"alt"}},
    {19, "Pause", {"pause", "break"}},
    {20, "Capslock", {"capslock", "caps"}},
    {160, "LeftShift", {"leftshift", "lshift"}},
    {161, "RightShift", {"rightshift", "rshift"}},
    {162, "LeftCtrl", {"leftcontrol", "lcontrol", "lctrl", "leftctrl"}},
    {163, "RightCtrl", {"rightcontrol", "rcontrol", "rctrl", "rightctrl"}},
    {164, "LeftAlt", {"leftalt", "lalt"}},
    {165, "RightAlt", {"rightalt", "ralt"}},
    {91, "Windows", {"windows", "system", "win", "sys"}},
    {92, "RightWindows", {"rightwindows", "rightsystem", "rwin", "rsys"}},
    {33, "PageUp", {"pageup", "pgup"}},
    {34, "PageDown", {"pagedown", "pgdown"}},
    {35, "End", {"end"}},
    {36, "Home", {"home"}},
    {44, "PrintScreen", {"printscreen", "prtscr", "sysrq"}},
    {45, "Insert", {"insert", "ins"}},
    {46, "Delete", {"delete", "del"}},
    {145, "ScrollLock", {"scrolllock", "scrlck"}},
    {186, "Semicolon", {"semicolon", "colon", ":", ";"}},
    {187, "Equals", {"equals", "="}},
    {188, "Comma", {"comma", "less", ",", "<"}},
    {189, "Underscore", {"underscore", "_"}},
    {190, "Period", {"period", "dot", "more", ".", ">"}},
    {191, "Slash", {"slash", "?", "/"}},
    {192, "Tilde", {"tilde", "~", "`"}},
    {219, "OpenBracket", {"openbracket", "[", "{"}},
    {220, "BackSlash", {"backslash", "\\", "|"}},
    {221, "CloseBracket", {"closebracket", "]", "}"}},
    {222, "Quote", {"quote", "apostrophe", "'", "\""}},
};

// Keypad keys.
const NamedKey kKeypadKeys[] = {
    {144, "Numlock", {"numlock"}},
    {111, "Divide", {"divide", "div", "numdiv", "/"}},
    {106, "Multiply", {"multiply", "mul", "nummul", "*"}},
    {107, "Add", {"add", "plus", "numadd", "+"}},
    {109, "Subtract", {"subtract", "minus", "numsub", "-"}},
    {110, "NumpadDelete", {"numpaddelete", "numdel", "numperiod"}},
};

// The code's display name first, then each alias in order; a later write of a name replaces it.
void write_key(const Value& code, const Value& name, std::initializer_list<Value> aliases) {
  ds_map_set(global::keyboard_key_to_name, code, name);
  for (const Value& alias : aliases) ds_map_set(global::keyboard_name_to_key, alias, code);
}

void write_keys(const NamedKey* keys, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    ds_map_set(global::keyboard_key_to_name, keys[i].code, keys[i].name);
    for (const char* const* alias = keys[i].aliases; *alias != nullptr; ++alias) {
      ds_map_set(global::keyboard_name_to_key, *alias, keys[i].code);
    }
  }
}

}  // namespace

// Section 9, once (guard "keyboard_key_to_name").
void persist_key_name_tables() {
  global::keyboard_key_to_name = ds_map_create();
  global::keyboard_name_to_key = ds_map_create();

  write_keys(kNamedKeys, std::size(kNamedKeys));

  // Letters.
  for (int code = 65; code <= 90; ++code) {
    Value name = chr(code);
    write_key(code, name, {string_lower(name)});
  }
  // Digit row: the bare digits are written again by the keypad digits below, which win.
  for (int n = 0; n <= 9; ++n) {
    Value digit = string(n);
    write_key(48 + n, "D" + digit, {"d" + digit, "dig" + digit, "digit" + digit, digit});
  }
  // Function keys.
  for (int code = 112; code <= 135; ++code) {
    Value name = "F" + string(code - 111);
    write_key(code, name, {string_lower(name)});
  }
  write_keys(kKeypadKeys, std::size(kKeypadKeys));
  // Keypad digits.
  for (int code = 96; code <= 105; ++code) {
    Value digit = string(code - 96);
    write_key(code, digit, {digit, string_lower("Num" + digit)});
  }
  // No key.
  ds_map_set(global::keyboard_name_to_key, "", 0);
  ds_map_set(global::keyboard_name_to_key, "none", 0);
  ds_map_set(global::keyboard_key_to_name, 0, "None");
  // Fallback names: every code answers to "mb<code>"; codes without a name are shown that way.
  for (int code = 1; code <= 255; ++code) {
    Value name = "MB" + string(code);
    if (!ds_map_exists(global::keyboard_key_to_name, code)) ds_map_set(global::keyboard_key_to_name, code, name);
    ds_map_set(global::keyboard_name_to_key, string_lower(name), code);
  }
}

}  // namespace xyl
