#pragma once
// A keyboard-and-mouse binding asked of the device its code belongs to. The controls menu binds an
// action to a key or a mouse button alike ("MB2" is code 2); the keyboard's tables read codes 0 and
// 1 as "no key" and "any key", and the mouse's read -1 and 0 as "any" and "no" button.
#include "game/framework/Value.h"

namespace xyl {

// Codes 1 to 3, 5 and 6 are mouse buttons and every other code above 0 a key; 0 and below bind
// nothing and never read as pressed or held.
Value binding_check(const Value& code);
Value binding_check_pressed(const Value& code);

}  // namespace xyl
