// The input built-in variables: mouse position and buttons of mouse device 0, the keyboard's
// keys, last character and typed string, and the cursor sprite.
#include "runner/Base/Utf8.h"
#include "runner/Code/RValue.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/IO/IO_Input.h"
#include "runner/Support/RunState.h"
#include "runner/Variable/Variable_BuiltIn.h"

namespace {

// One call yields both coordinates, so each of the two getters asks for the pair and drops the
// half it does not need.
bool Get_mouse_x(CInstance*, int32_t, RValue* r) {
  int x = 0, y = 0;
  Window_GetMouseRoomPos(0, &x, &y);
  return BuiltinVar_Real(r, x);
}
bool Get_mouse_y(CInstance*, int32_t, RValue* r) {
  int x = 0, y = 0;
  Window_GetMouseRoomPos(0, &x, &y);
  return BuiltinVar_Real(r, y);
}

// Scripts may write buttons 1 to 3. Both mouse setters drop any other number, 0 included, without
// an error: they still return true and the old button stays.
bool ValidButton(int32_t b) { return b >= 1 && b <= 3; }

bool Get_mouse_button(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, IO_GetMouseButton(0)); }
bool Set_mouse_button(CInstance*, int32_t, RValue* v) {
  const int32_t b = BuiltinVar_Integer(v);
  if (ValidButton(b)) IO_SetMouseButton(b, 0);
  return true;
}
bool Get_mouse_lastbutton(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, IO_GetLastMouseButton(0)); }
bool Set_mouse_lastbutton(CInstance*, int32_t, RValue* v) {
  const int32_t b = BuiltinVar_Integer(v);
  if (ValidButton(b)) IO_SetLastMouseButton(b, 0);
  return true;
}

bool Get_keyboard_key(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, IO_GetKey()); }
bool Set_keyboard_key(CInstance*, int32_t, RValue* v) {
  const int32_t key = BuiltinVar_Integer(v);
  // The unsigned cast folds both range checks into one: -1 turns into 4294967295 and fails, while
  // 0 and 255 pass.
  if (static_cast<uint32_t>(key) <= 255u) IO_SetKey(key);
  return true;
}
bool Get_keyboard_lastkey(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, IO_GetLastKey()); }
bool Set_keyboard_lastkey(CInstance*, int32_t, RValue* v) {
  IO_SetLastKey(BuiltinVar_Integer(v));
  return true;
}

// Typing stores the whole code point. A script sets a signed byte, so -128..-1 stand for their
// unsigned byte values.
bool Get_keyboard_lastchar(CInstance*, int32_t, RValue* r) {
  int c = IO_GetLastChar();
  if (c < 0 && c >= -128) c &= 0xFF;
  // Four bytes hold the longest UTF-8 sequence, and the fifth stays 0 to end the string.
  char text[5] = {0, 0, 0, 0, 0};
  char* end = text;
  Utf8_PutChar(&end, c);
  RValue_SetString(r, text);
  return true;
}
bool Set_keyboard_lastchar(CInstance*, int32_t, RValue* v) {
  // The first byte alone is kept, as a signed value: byte 0xE9 is stored as -23, and the getter's
  // mask turns it back into 233. An empty string stores 0; a value that is not a string changes
  // nothing.
  const char* text = RValue_Kind(v) == VALUE_STRING ? RValue_GetText(v) : nullptr;
  if (text != nullptr) IO_SetLastChar(static_cast<int8_t>(text[0]));
  return true;
}

bool Get_keyboard_string(CInstance*, int32_t, RValue* r) {
  RValue_SetString(r, IO_GetKeyboardString());
  return true;
}
bool Set_keyboard_string(CInstance*, int32_t, RValue* v) {
  const char* text = RValue_Kind(v) == VALUE_STRING ? RValue_GetText(v) : nullptr;
  // Empty text and non-string values both become nullptr, so the call gets either null or at least
  // one character. A non-string is not ignored here as it is for keyboard_lastchar.
  IO_SetKeyboardString(text != nullptr && text[0] != '\0' ? text : nullptr);
  return true;
}

bool Get_cursor_sprite(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, g_RunnerGlobals.cursorSprite); }
bool Set_cursor_sprite(CInstance*, int32_t, RValue* v) {
  g_RunnerGlobals.cursorSprite = BuiltinVar_Integer(v);
  return true;
}

#define RW(name) {#name, &Get_##name, &Set_##name}
#define RO(name) {#name, &Get_##name, nullptr}
const BuiltinVariableDef kDefs[] = {
    RO(mouse_x), RO(mouse_y), RW(mouse_button), RW(mouse_lastbutton), RW(keyboard_key), RW(keyboard_lastkey),
    RW(keyboard_lastchar), RW(keyboard_string), RW(cursor_sprite),
};
#undef RO
#undef RW

}  // namespace

BuiltinVariableDefList BuiltinVariables_InputDefs() {
  // The count follows the table, so a new variable needs just its functions and a row.
  return {kDefs, static_cast<int32_t>(sizeof kDefs / sizeof kDefs[0])};
}
