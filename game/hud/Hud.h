#pragma once
// The head-up display's shared values: what scr_draw_hud sets up once per call (layout, key labels,
// the character's icons and ability timers) and the panels it draws with them, each a section of
// the same script run with the player as self.
#include "game/framework/Value.h"

namespace xyl {

struct HudFrame {
  // Layout.
  Value gui_w, gui_h;
  Value slot_size, key_size, bar_inset, margin, bottom_offset;
  Value hud_alpha, hud_alpha_dim, box_alpha;
  Value pip_size, pip_gap, fade_step;
  Value text_colour, bar_cell_gap, bar_cell_size;
  // Key labels and, in gamepad mode, the frames of the pad button sprite.
  Value q_key_label, e_key_label, f_key_label;
  Value q_button_index, e_button_index, f_button_index;
  // The character's icons.
  Value p_icon, q_icon, e_icon, f_icon, weapon_icon;
  // Running times in percent (negative: not running) and cooldowns (steps left, full length).
  Value q_duration_pct, q_cooldown_timer, q_cooldown_max;
  Value e_duration_pct, e_cooldown_timer, e_cooldown_max;
  Value f_cooldown_timer, f_cooldown_max;
  Value p_cooldown_timer, p_cooldown_max;
};

enum class HudSlot { Q, E, F };

// The panels, in the order the frame draws them.
void hud_weapon_panel(const HudFrame& hud);
void hud_passive_slot(const HudFrame& hud);
void hud_ability_slot(const HudFrame& hud, HudSlot slot);
// Drawn in place of the HUD while the hacking console's free camera exists.
void hud_console_prompt();

// The HUD's signal colours.
Value hud_red();
Value hud_amber();
Value hud_cyan();
Value hud_green();

}  // namespace xyl
