// Test scripts of the HUD's test game: an alarm of the instance that runs them, set and read, and
// the room speed; the passive slot drawn from a timer and a full cooldown given as they are.
#include "game/hud/Hud.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_BUILTIN_VARS(alarm, room_speed);

KW_SCRIPT(hud_test_set_alarm) {
  alarm[argument[0]] = argument[1];
  return 0;
}

KW_SCRIPT(hud_test_alarm) { return alarm[argument[0]]; }

KW_SCRIPT(hud_test_room_speed) { return room_speed; }

KW_SCRIPT(hud_test_passive_slot) {
  HudFrame hud;
  hud.gui_w = 1280;
  hud.gui_h = 720;
  hud.slot_size = 80;
  hud.margin = 16;
  hud.bottom_offset = 0;
  hud.hud_alpha = 0.8;
  hud.hud_alpha_dim = hud.hud_alpha / 3;
  hud.box_alpha = 0.75;
  hud.p_icon = 807;
  hud.p_cooldown_timer = argument[0];
  hud.p_cooldown_max = argument[1];
  hud_passive_slot(hud);
  return 0;
}

}  // namespace xyl
