// obj_menu_parent: what every front-end menu shares. The fields of the hand-over, the count of
// steps in control (navigation waits for the third), the game's pause while a menu has control,
// the title screen's fade-in from black, the hand-over itself and the release of the surface.
#include "game/menus/MenuHandOver.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(pause);
KW_INSTANCE_VARS(fading, active_index, shader_dim_increase, shader_dim_current, menu_surface, active, mouse_active,
                 mouse_hover_flag, dim_out, dim_alpha, dim_alpha_increase, dim_object);
KW_BUILTIN_VARS(room, alarm, cursor_sprite, id);
KW_FUNCTIONS(room_get_name, clamp, surface_exists, surface_get_target, surface_reset_target);
KW_SCRIPTS(surface_free_safe);

void menu_hand_over(bool slow_first_fade_in) {
  if (alarm[0] == -1 && mouse_active == 1) {
    cursor_sprite = 995;
  } else {
    cursor_sprite = 999;
  }
  mouse_hover_flag = 0;
  // A menu closed during its fade-out (the player's escape, the pause menu's resume) drops its
  // hand-over: finished, it would open the next menu over the resumed game, or at once when the
  // menu is opened again.
  if (active != 1) dim_out = 0;
  if (dim_out == 0) {
    if (slow_first_fade_in && dim_object == id) {
      dim_alpha += dim_alpha_increase / 10;
    } else {
      dim_alpha += dim_alpha_increase;
    }
  } else {
    dim_alpha -= dim_alpha_increase;
  }
  dim_alpha = clamp(dim_alpha, 0, 1);
  if (dim_out == 1 && dim_alpha <= 0) {
    active = 0;
    // A target without instances takes nothing: no menu is left in control.
    const Value target = dim_object;
    active.of(target) = 1;
    dim_alpha.of(target) = 0;
    dim_out = 0;
  }
}

KW_EVENT(obj_menu_parent, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_menu_parent, Create_0) {
  fading = 0;
  active_index = 0;
  shader_dim_increase = 0.01;
  menu_surface = -1;
  if (room_get_name(room) == "rm_start_menu") {
    shader_dim_current = 0;
  } else {
    shader_dim_current = 1;
  }
}

KW_EVENT(obj_menu_parent, Step_0) {
  if (active == 1) {
    active_index += 1;
    global::pause = 1;
  }
  if (active_index > 1000) active_index = 5;
  if (active == 0) active_index = 0;
  if (shader_dim_current < 1) shader_dim_current += shader_dim_increase;
}

KW_EVENT(obj_menu_parent, Step_2) { menu_hand_over(false); }

KW_EVENT(obj_menu_parent, CleanUp_0) {
  if (surface_exists(menu_surface)) {
    if (surface_get_target() != -1) surface_reset_target();
    surface_free_safe(menu_surface);
  }
}

}  // namespace xyl
