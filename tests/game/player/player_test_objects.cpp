// Stand-ins of the players' test game. The characters' own Create is a later piece of work: the
// test character sets what it would and the step reads. The menus, the display manager and the
// tutorial panel are stand-in children whose own events replace their parents' (which are built
// elsewhere), keeping only the fields the player reads and writes. The checkpoint reset, which
// the level flow owns, counts its runs in a global.
#include "game/player/PlayerTestObjects.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(test_checkpoint_resets);
KW_INSTANCE_VARS(ammo_clip, ammo_clip_size, ammo_capacity, reloading, bullet_cooldown, energy, f_energy_cost,
                 grenade_type, shoot_sprite_frames, shoot_sprite_speed, shoot_sprite_index, shoot_sprite_flag,
                 melee_sprite_frames, melee_sprite_speed, melee_sprite_index, melee_sprite_flag,
                 melee_sprite_duration, grenade_sprite_frames, grenade_sprite_speed, grenade_sprite_index,
                 grenade_sprite_flag, grenade_sprite_duration, melee_right_switch, melee_up_switch,
                 melee_left_switch, melee_down_switch);
KW_INSTANCE_VARS(allow_shoot, allow_reload, allow_grenade, shadow_x_scale, character, designation, state,
                 shoot_height, invisible, stim, stim_color, active, interactable, fading, dim_alpha, key_grid,
                 last_pressed_key_x, last_pressed_key_y, last_pressed_coord, first_step, zoom, max_zoom, text_id,
                 update_text, shadow_ratio, shadow_y_shift, aggro, anchorY, shadow_threshold, sprite_body);
KW_FUNCTIONS(ds_grid_create);

// What the step's action blocks read of a test character: no bullets, no energy for a grenade,
// idle animations.
void player_test_idle_actions() {
  shoot_height = 25;
  ammo_clip = 0;
  ammo_clip_size = 0;
  ammo_capacity = 0;
  reloading = 0;
  bullet_cooldown = 0;
  energy = 0;
  f_energy_cost = 3;
  grenade_type = -4;
  shoot_sprite_frames = 3;
  shoot_sprite_speed = 6;
  shoot_sprite_index = 6;
  shoot_sprite_flag = 0;
  melee_sprite_frames = 9;
  melee_sprite_speed = 3;
  melee_sprite_index = 0;
  melee_sprite_flag = 0;
  melee_sprite_duration = 27;
  grenade_sprite_frames = 3;
  grenade_sprite_speed = 6;
  grenade_sprite_index = 0;
  grenade_sprite_flag = 0;
  grenade_sprite_duration = 18;
  melee_right_switch = 0;
  melee_up_switch = 0;
  melee_left_switch = 0;
  melee_down_switch = 0;
}

KW_EVENT(obj_player_test, Create_0) {
  event_inherited();
  allow_shoot = 1;
  allow_reload = 1;
  allow_grenade = 1;
  shadow_x_scale = 1;
  character = "test";
  player_test_idle_actions();
}

KW_EVENT(obj_life_test, Create_0) {
  event_inherited();
  designation = "enemy";
  state = 0;
  shoot_height = 25;
  invisible = 0;
  stim = 0;
  stim_color = 255;
  shadow_x_scale = 1;
  shadow_ratio = 1;
  character = "guard";
}

// A corpse as an enemy leaves it: a fall animation and a lying sprite.
KW_EVENT(obj_corpse_test, Create_0) {
  shadow_threshold = 5;
  sprite_body = 7;
  character = "guard";
}

#define KW_TEST_MENU_(object)                       \
  KW_EVENT(object, Create_0) {                      \
    active = 0;                                     \
    interactable = 1;                               \
    fading = 0;                                     \
    dim_alpha = 1;                                  \
    key_grid = ds_grid_create(3, 4);                \
    last_pressed_key_x = 2;                         \
    last_pressed_key_y = 3;                         \
    last_pressed_coord = "2,3";                     \
  }                                                 \
  KW_EVENT(object, Step_0) {}                       \
  KW_EVENT(object, Step_1) {}                       \
  KW_EVENT(object, Step_2) {}                       \
  KW_EVENT(object, CleanUp_0) {}                    \
  static_assert(true)

KW_TEST_MENU_(obj_player_test_pause_menu);
KW_TEST_MENU_(obj_player_test_audio_menu);
KW_TEST_MENU_(obj_player_test_video_menu);
KW_TEST_MENU_(obj_player_test_language_menu);
KW_TEST_MENU_(obj_player_test_controls_menu_con);
KW_TEST_MENU_(obj_player_test_controls_menu_kbm);

KW_EVENT(obj_player_test_menu_manager, Create_0) { first_step = 0; }
KW_EVENT(obj_player_test_menu_manager, Step_0) {}
KW_EVENT(obj_player_test_menu_manager, Step_2) {}

KW_EVENT(obj_player_test_display_manager, Create_0) {
  zoom = 2;
  max_zoom = 3;
}
KW_EVENT(obj_player_test_display_manager, Step_0) {}
KW_EVENT(obj_player_test_display_manager, Step_2) {}

// A panel whose id names no prompt: the update only clears its flag.
KW_EVENT(obj_player_test_text_tutorial, Create_0) {
  text_id = "no such prompt";
  update_text = 7;
}
KW_EVENT(obj_player_test_text_tutorial, Step_0) {}
KW_EVENT(obj_player_test_text_tutorial, Draw_0) {}
// Its Create makes no surface and no lists for the panel's own Clean Up to free.
KW_EVENT(obj_player_test_text_tutorial, CleanUp_0) {}

// Takes the place of the checkpoint restart while a player test runs (PlayerGame.h): counts calls.
KW_SCRIPT(player_test_reset_checkpoint) {
  global::test_checkpoint_resets += 1;
  return 0;
}

}  // namespace xyl

namespace xyl {

// A character for the test games of other subsystems, which only need an instance of the player
// parent's family: its own events, which do nothing, take the place of the player parent's. Their
// characters (obj_dodor, ...) are its children, added with their own
// events off (TestObject's last argument).
KW_EVENT(obj_test_player_stand_in, Create_0) {}
KW_EVENT(obj_test_player_stand_in, Step_0) {}
KW_EVENT(obj_test_player_stand_in, Step_1) {}
KW_EVENT(obj_test_player_stand_in, Step_2) {}
KW_EVENT(obj_test_player_stand_in, Draw_0) {}
KW_EVENT(obj_test_player_stand_in, Draw_64) {}
KW_EVENT(obj_test_player_stand_in, Draw_75) {}
KW_EVENT(obj_test_player_stand_in, CleanUp_0) {}

}  // namespace xyl
