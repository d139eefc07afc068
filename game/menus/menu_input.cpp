// The menus' accept and back inputs.
#include "game/menus/MenuInput.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(face1, face2);
KW_INSTANCE_VARS(mouse_active, mouse_hover_flag);
KW_FUNCTIONS(keyboard_check_released, mouse_check_button_released);
KW_SCRIPTS(input_check_pressed);

bool menu_accepted() {
  return keyboard_check_released(13) || keyboard_check_released(32) || input_check_pressed(0, global::face1) ||
         (mouse_check_button_released(1) && mouse_hover_flag == 1);
}

bool menu_back_pressed() { return mouse_active == 0 && input_check_pressed(0, global::face2); }

}  // namespace xyl
