// The keyboard-and-mouse bindings read from the mouse or the keyboard by their code.
#include "game/input/BindingChecks.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_FUNCTIONS(keyboard_check, keyboard_check_pressed, mouse_check_button, mouse_check_button_pressed);

namespace {

bool is_mouse_button(const Value& code) { return (code >= 1 && code <= 3) || code == 5 || code == 6; }

}  // namespace

Value binding_check(const Value& code) {
  if (is_mouse_button(code)) return mouse_check_button(code);
  if (code <= 0) return 0;
  return keyboard_check(code);
}

Value binding_check_pressed(const Value& code) {
  if (is_mouse_button(code)) return mouse_check_button_pressed(code);
  if (code <= 0) return 0;
  return keyboard_check_pressed(code);
}

}  // namespace xyl
