// The last blocks of the player's Step: a footstep sound at frames 4 and 0 of the walk while the
// character walks, the counters of the three attack animations (which the animation scripts
// draw from), and the position that the character's light follows.
#include "game/player/PlayerStep.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(pause, sound_em);
KW_INSTANCE_VARS(state, step_index, sound_list_step, shoot_sprite_flag, shoot_sprite_index, shoot_sprite_speed,
                 shoot_sprite_frames, melee_sprite_flag, melee_sprite_index, melee_sprite_speed, melee_sprite_frames,
                 grenade_sprite_flag, grenade_sprite_index, grenade_sprite_speed, grenade_sprite_frames, Light_X,
                 Light_Y, x_prev, y_prev);
KW_BUILTIN_VARS(x, y, hspeed, vspeed, image_index);
KW_FUNCTIONS(instance_exists, floor, irandom_range, ds_list_size, ds_list_find_value, audio_play_sound_on);
KW_OBJECTS(obj_player_path);

namespace {

constexpr int kStealthState = 3;        // scr_stealth_state
constexpr int kPickupState = 7;         // scr_pickup_state
constexpr int kCinematicWalkState = 10;  // scr_cinematic_walk_state
constexpr int kNothingState = 178;      // scr_nothing_state

bool walking() {
  if (state != kStealthState && state != kPickupState && (hspeed != 0 || vspeed != 0)) return true;
  // In a cutscene the path walker moves the character.
  return state == kNothingState && instance_exists(obj_player_path) &&
         (Value(x.of(obj_player_path)) != x_prev.of(obj_player_path) ||
          Value(y.of(obj_player_path)) != y_prev.of(obj_player_path));
}

void play_footstep() {
  const Value sound = ds_list_find_value(sound_list_step, irandom_range(0, ds_list_size(sound_list_step) - 1));
  audio_play_sound_on(global::sound_em, sound, 0, 100);
}

void run_counter(InstanceVariable& flag, InstanceVariable& counter, const InstanceVariable& steps_per_frame,
                 const InstanceVariable& frames) {
  if (counter > steps_per_frame * frames) {
    flag = 0;
    counter = 0;
  }
  if (flag) counter = counter + 1;
}

}  // namespace

void player_footstep_block() {
  // A scripted walk goes on while the world is halted.
  if (!(global::pause == 0 || state == kCinematicWalkState)) return;
  if (!walking()) {
    step_index = 0;
    return;
  }
  const Value frame = floor(image_index);
  if (frame == 0 && step_index != frame) {
    step_index = frame;
    play_footstep();
  } else if (frame == 4 && step_index != frame) {
    step_index = frame;
    play_footstep();
  }
}

void player_attack_counter_block() {
  if (global::pause != 0) return;
  run_counter(shoot_sprite_flag, shoot_sprite_index, shoot_sprite_speed, shoot_sprite_frames);
  run_counter(melee_sprite_flag, melee_sprite_index, melee_sprite_speed, melee_sprite_frames);
  run_counter(grenade_sprite_flag, grenade_sprite_index, grenade_sprite_speed, grenade_sprite_frames);
}

void player_light_position_block() {
  Light_X = x;
  Light_Y = y;
}

}  // namespace xyl
