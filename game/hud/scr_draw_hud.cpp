// scr_draw_hud: the head-up display, run by the player's Draw GUI with the player as self. A
// message box that hides the interface hides it; while the hacking console's free camera exists the
// console prompt stands in its place. Otherwise the layout, the key labels and the character's
// icons and ability timers are set up once and the panels drawn: the two bars, the weapon panel,
// the passive slot, then the f, q and e slots.
#include "game/hud/Hud.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, gui_height, controller, q_ability_keyboard, e_ability_keyboard, f_ability_keyboard,
           q_ability_controller, e_ability_controller, f_ability_controller, fnt_16, fnt_20);
KW_INSTANCE_VARS(flag_active, hide_ui, character, health_draw, allow_healthbar, gun_draw, p_draw, f_draw, q_draw,
                 e_draw, max_hp, hp, energy_max, energy, medkit_activation, medkit_cooldown, target_duration,
                 target_cooldown, crit_cooldown, grenade_cooldown, stim_duration, stim_cooldown, charge_cooldown,
                 invisibility_duration, invisibility_cooldown, holo_duration, holo_cooldown, battery_cooldown);
KW_BUILTIN_VARS(alarm);
KW_FUNCTIONS(instance_exists, draw_set_colour, draw_set_halign, draw_set_valign, draw_set_font, string_copy,
             string_letters);
KW_FUNCTION_AS(string_, string);
KW_SCRIPTS(keyboard_key_name, controller_key_name, scr_draw_healthbar_new_3, scr_draw_energy_bar);
KW_OBJECTS(obj_dialogue, obj_camera_follow, obj_holo, obj_dodor, obj_targetting_controller, obj_charge_controller);

namespace {

constexpr int kWhite = 16777215;
constexpr int kLeft = 0;
constexpr int kCentre = 1;
constexpr int kMiddle = 1;
// The pad button constants start here (gp_face1 is one above).
constexpr int kPadBase = 32768;

// An alarm of the first instance of a controller. A controller that is not there (not made yet,
// or asleep in a deactivation zone) counts as not running instead of stopping the game.
Value alarm_of(const Asset& object, int n) {
  if (!instance_exists(object)) return -1;
  return alarm.of(object)[n];
}

void set_up_key_labels(HudFrame& hud) {
  if (global::controller == 0) {
    hud.f_key_label = string_(keyboard_key_name(global::f_ability_keyboard));
    hud.e_key_label = string_(keyboard_key_name(global::e_ability_keyboard));
    hud.q_key_label = string_(keyboard_key_name(global::q_ability_keyboard));
    hud.f_key_label = string_copy(hud.f_key_label, 1, 5);
    hud.e_key_label = string_copy(hud.e_key_label, 1, 5);
    hud.q_key_label = string_copy(hud.q_key_label, 1, 5);
    return;
  }
  hud.f_key_label = string_letters(string_(controller_key_name(string_(global::f_ability_controller - kPadBase))));
  hud.e_key_label = string_letters(string_(controller_key_name(string_(global::e_ability_controller - kPadBase))));
  hud.q_key_label = string_letters(string_(controller_key_name(string_(global::q_ability_controller - kPadBase))));
  hud.f_button_index = global::f_ability_controller - kPadBase - 1;
  hud.e_button_index = global::e_ability_controller - kPadBase - 1;
  hud.q_button_index = global::q_ability_controller - kPadBase - 1;
  hud.f_key_label = string_copy(hud.f_key_label, 1, 1);
  hud.e_key_label = string_copy(hud.e_key_label, 1, 1);
  hud.q_key_label = string_copy(hud.q_key_label, 1, 1);
}

// False for a character that is none of the three: it has no icons and no timers.
bool set_up_character(HudFrame& hud) {
  const bool known = character == Value("dodor") || character == Value("ziv") || character == Value("spider");
  if (character == Value("dodor")) {
    hud.p_icon = 807;
    hud.q_icon = 805;
    hud.e_icon = 806;
    hud.f_icon = 804;
    hud.weapon_icon = 843;
    hud.q_duration_pct = (Value(100) / medkit_activation) * alarm[1];
    hud.q_cooldown_timer = alarm_of(obj_dodor, 2);
    hud.q_cooldown_max = medkit_cooldown;
    hud.e_duration_pct = (Value(100) / target_duration) * alarm_of(obj_targetting_controller, 1);
    hud.e_cooldown_timer = alarm_of(obj_targetting_controller, 0);
    hud.e_cooldown_max = target_cooldown;
    hud.f_cooldown_timer = alarm[8];
    hud.f_cooldown_max = grenade_cooldown;
    hud.p_cooldown_timer = alarm[0];
    hud.p_cooldown_max = crit_cooldown;
  }
  if (character == Value("ziv")) {
    hud.p_icon = 812;
    hud.q_icon = 813;
    hud.e_icon = 814;
    hud.f_icon = 815;
    hud.weapon_icon = 844;
    hud.q_duration_pct = (Value(100) / stim_duration) * alarm[5];
    hud.q_cooldown_timer = alarm[6];
    hud.q_cooldown_max = stim_cooldown;
    hud.e_duration_pct = (Value(100) / target_duration) * alarm_of(obj_charge_controller, 1);
    hud.e_cooldown_timer = alarm[4];
    hud.e_cooldown_max = charge_cooldown;
    hud.f_cooldown_timer = alarm[8];
    hud.f_cooldown_max = grenade_cooldown;
    hud.p_cooldown_timer = -1;
    hud.p_cooldown_max = -1;
  }
  if (character == Value("spider")) {
    hud.p_icon = 808;
    hud.q_icon = 809;
    hud.e_icon = 810;
    hud.f_icon = 811;
    hud.weapon_icon = 845;
    hud.q_duration_pct = (Value(100) / invisibility_duration) * alarm[4];
    hud.q_cooldown_timer = alarm[5];
    hud.q_cooldown_max = invisibility_cooldown;
    hud.e_duration_pct = instance_exists(obj_holo) ? (Value(100) / holo_duration) * alarm.of(obj_holo)[0] : Value(-1);
    hud.e_cooldown_timer = alarm[2];
    hud.e_cooldown_max = holo_cooldown;
    hud.f_cooldown_timer = alarm[8];
    hud.f_cooldown_max = grenade_cooldown;
    hud.p_cooldown_timer = alarm[0];
    hud.p_cooldown_max = battery_cooldown;
  }
  return known;
}

void draw_panels() {
  HudFrame hud;
  hud.gui_w = global::gui_width;
  hud.gui_h = global::gui_height;
  hud.slot_size = 80;
  hud.key_size = 24;
  hud.bar_inset = 2;
  hud.margin = 16;
  hud.bottom_offset = 0;
  hud.hud_alpha = 0.8;
  hud.hud_alpha_dim = hud.hud_alpha / 3;
  hud.box_alpha = 0.75;
  set_up_key_labels(hud);
  hud.pip_size = 8;
  hud.pip_gap = 3;
  hud.fade_step = 0.05;
  draw_set_halign(kLeft);
  draw_set_valign(kMiddle);
  hud.text_colour = 0;
  draw_set_colour(hud.text_colour);
  draw_set_font(global::fnt_16);
  const bool known = set_up_character(hud);
  hud.bar_cell_gap = 3;
  hud.bar_cell_size = 24;

  if (health_draw == 1 && allow_healthbar == 1) {
    scr_draw_healthbar_new_3(max_hp, hp, 0, 0, 0, hud.bar_cell_gap, hud.bar_cell_size);
    scr_draw_energy_bar(energy_max, energy, 0, 0, 0, hud.bar_cell_gap, hud.bar_cell_size);
  }
  // Without a character's icons and timers the panels have nothing to show.
  if (known && gun_draw) hud_weapon_panel(hud);
  // The weapon block's closing settings hold for the slots whether or not it drew.
  draw_set_halign(kCentre);
  draw_set_valign(kMiddle);
  draw_set_font(global::fnt_20);
  if (!known) return;
  if (p_draw) hud_passive_slot(hud);
  if (f_draw) hud_ability_slot(hud, HudSlot::F);
  if (q_draw) hud_ability_slot(hud, HudSlot::Q);
  if (e_draw) hud_ability_slot(hud, HudSlot::E);
}

}  // namespace

KW_SCRIPT(scr_draw_hud) {
  draw_set_colour(kWhite);
  Value draw_hud = 1;
  with (obj_dialogue) {
    if (flag_active == 1 && hide_ui == 1) {
      draw_hud = 0;
      break;
    }
    draw_hud = 1;
  }
  if (!instance_exists(obj_dialogue)) draw_hud = 1;
  if (!instance_exists(obj_camera_follow) && draw_hud == 1) {
    draw_panels();
    return 0;
  }
  if (instance_exists(obj_camera_follow)) hud_console_prompt();
  return 0;
}

}  // namespace xyl
