// obj_dialogue_parent, the parent of the message boxes and tip boxes: the console pointer while a
// box is open, and the box's GUI surface freed when it goes.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(flag_active, menu_surface);
KW_FUNCTIONS(surface_exists, surface_get_target, surface_reset_target);
KW_SCRIPTS(draw_mouse_console, surface_free_safe);

KW_EVENT(obj_dialogue_parent, Draw_75) {
  if (flag_active) draw_mouse_console();
}

KW_EVENT(obj_dialogue_parent, CleanUp_0) {
  if (surface_exists(menu_surface)) {
    // A box going during its own drawing gives back the target it had set.
    if (surface_get_target() != -1) surface_reset_target();
    surface_free_safe(menu_surface);
  }
}

}  // namespace xyl
