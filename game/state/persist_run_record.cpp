// The persistent controller's own globals outside the larger sections: input and platform globals,
// debug switches, achievements, enemy totals, the run record with cursor, defaults and pop-up
// texts, the level-state handles and the closing steps.
#include "game/framework/GameCode.h"
#include "game/state/PersistSections.h"

namespace xyl {

KW_GLOBALS(player_grid, floor_grid, face1, face2, spr_controller_24,
           god_mode, show_logo, activate_checkpoint, draw_ui, Blood_Copy_Array, scroll_index, scroll_speed,
           achievements, total_enemies,
           lore_count, lore_count_level, lore_count_temp, alert_flag, alert_flag_level, alert_flag_temp,
           invincible_flag, invincible_flag_level, invincible_flag_temp, expert_flag, expert_flag_level,
           expert_flag_temp, Mouse_X, Mouse_Y, Mouse_Sprite_Previous,
           sound_volume_scalar_default, music_volume_scalar_default, ambience_volume_scalar_default,
           stealth_toggle, grenade_impact, aura_active,
           plus_text, ammo_text, energy_text, health_text, cloak_text, key_text, deadeye_text, blind_text,
           stun_text, up_text, sneak_attack_text, mission_text,
           checkpoint, enemy_grid, blood_grid, ammo_grid, door_grid, electric_grid, key_list, cursor_show,
           duzozi_flag, epilogue_order, language_index);
KW_INSTANCE_VARS(stored_language_index, selected);
KW_BUILTIN_VARS(os_type, cursor_sprite);
KW_FUNCTIONS(ds_map_create, ds_map_add, ds_list_create, ds_list_add, draw_set_circle_precision, variable_global_exists,
             ds_exists, ds_grid_destroy);
KW_OBJECTS(obj_menu_parent, obj_language_menu);
KW_CONSTANTS(gp_face1, gp_face2, os_ps4, ds_type_grid);

// Section 2, every run.
void persist_input_and_platform_globals() {
  // The game's copies of the area map are held by nothing else: a later run (a restart of the game,
  // a console's user change) that lets go of them frees them, or each such run left two grids behind.
  if (variable_global_exists("player_grid") && ds_exists(global::player_grid, ds_type_grid)) {
    ds_grid_destroy(global::player_grid);
  }
  if (variable_global_exists("floor_grid") && ds_exists(global::floor_grid, ds_type_grid)) {
    ds_grid_destroy(global::floor_grid);
  }
  global::player_grid = -1;
  global::floor_grid = -1;
  global::face1 = gp_face1;
  global::face2 = gp_face2;
  draw_set_circle_precision(32);
  // Button-prompt sprites of the game data: the Nintendo Switch layout, the PS4 one, the default.
  if (os_type == 21) {
    global::spr_controller_24 = 1037;
  } else if (os_type == os_ps4) {
    global::spr_controller_24 = 1038;
  } else {
    global::spr_controller_24 = 1020;
  }
  if (os_type == 21) {
    global::face1 = gp_face2;
    global::face2 = gp_face1;
  }
}

// Section 3, once (guard "god_mode").
void persist_debug_switches() {
  global::god_mode = 0;
  global::show_logo = 1;
  global::activate_checkpoint = 1;
  global::draw_ui = 0;
  global::Blood_Copy_Array = -1;
  global::scroll_index = 0;
  global::scroll_speed = 0.2;
}

// Section 5, once (guard "achievements"): every achievement locked; adding keeps a key already set.
void persist_achievements() {
  global::achievements = ds_map_create();
  for (const char* key : {"merciful", "ruthless", "ghost", "invincible", "expert", "triple_crown", "double_kill",
                          "caught_unawares", "future_tech", "did_the_reading", "humanity_today", "no_good_to_me_dead",
                          "better_off_dead", "undeniable_logic", "amusing_convictions", "saintly", "no_witnesses",
                          "case_closed", "closure", "untangle_the_web", "last_stop"}) {
    ds_map_add(global::achievements, key, 0);
  }
}

// Section 6, once (guard "total_enemies"): position n is the enemy count of chapter n; 0 is no chapter.
void persist_enemy_totals() {
  global::total_enemies = ds_list_create();
  ds_list_add(global::total_enemies, 100, 19, 28, 30, 30, 15, 37, 32, 23, 48, 45, 42, 46, 64, 78, 78, 123);
}

// Section 8, once (guard "lore_count").
void persist_run_record() {
  global::lore_count = 0;
  global::lore_count_level = 0;
  global::lore_count_temp = 0;
  global::alert_flag = 0;
  global::alert_flag_level = 0;
  global::alert_flag_temp = 0;
  global::invincible_flag = 0;
  global::invincible_flag_level = 0;
  global::invincible_flag_temp = 0;
  global::expert_flag = 0;
  global::expert_flag_level = 0;
  global::expert_flag_temp = 0;

  global::Mouse_X = 0;
  global::Mouse_Y = 0;
  global::Mouse_Sprite_Previous = cursor_sprite;

  global::sound_volume_scalar_default = 1;
  global::music_volume_scalar_default = 0.8;
  global::ambience_volume_scalar_default = 1;
  global::stealth_toggle = 0;
  global::grenade_impact = 1;
  global::aura_active = 1;

  global::plus_text = "+";
  global::ammo_text = "Ammo!";
  global::energy_text = "Energy!";
  global::health_text = "Health!";
  global::cloak_text = "Cloaked!";
  global::key_text = "Keycard Found!";
  global::deadeye_text = "Deadeye!";
  global::blind_text = "Blinded!";
  global::stun_text = "Stunned!";
  global::up_text = "Upgrade Kit Found!";
  global::sneak_attack_text = "Sneak Attack!";
  global::mission_text = "Mission Objectives";
}

// Section 15, once (inside the guard "sound_em", after the character statistics).
void persist_level_state_handles() {
  global::checkpoint = -1;
  global::enemy_grid = -1;
  global::blood_grid = -1;
  global::ammo_grid = -1;
  global::door_grid = -1;
  global::electric_grid = -1;
  global::key_list = ds_list_create();
  global::cursor_show = 1;
  global::duzozi_flag = 1;
  global::epilogue_order = 0;
}

// Section 16, every run: open menus translate again, the language menu shows the language in force.
void persist_closing_steps() {
  with (obj_menu_parent) stored_language_index = -1;
  with (obj_language_menu) selected = global::language_index;
}

}  // namespace xyl
