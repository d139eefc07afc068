// The melee and sneak blocks of the player's Step. A swing starts towards the crosshair and flips
// the switch of its direction, so successive swings to one side alternate their animation; the
// sneak key switches between moving and sneaking, by toggle or by hold.
#include "game/player/PlayerStep.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(controller, stealth_toggle);
KW_INSTANCE_VARS(attack_key, stealth_key, state, stored_state, can_melee, melee_cooldown, has_shot, has_melee,
                 reloading, reload_sound, character, medkit_cooldown, attacked, attack_x, attack_y, attack_angle,
                 stick_angle, shoot_height, melee_right_switch, melee_up_switch, melee_left_switch,
                 melee_down_switch, melee_sprite_duration);
KW_BUILTIN_VARS(x, y, alarm, mouse_x, mouse_y);
KW_FUNCTIONS(instance_exists, point_direction, audio_stop_sound);
KW_OBJECTS(obj_spider);

namespace {

constexpr int kDodgeState = 2;    // scr_dodge_state
constexpr int kStealthState = 3;  // scr_stealth_state
constexpr int kAttackState = 4;   // scr_attack_state

void flip(InstanceVariable& melee_switch) { melee_switch = melee_switch == 0 ? 1 : 0; }

// 45 belongs to right, 135 to left, 225 to down, 315 to right; outside 0 to 360 counts as right.
void flip_direction_switch() {
  if (attack_angle >= 315 || attack_angle <= 45) {
    flip(melee_right_switch);
  } else if (attack_angle > 45 && attack_angle < 135) {
    flip(melee_up_switch);
  } else if (attack_angle >= 135 && attack_angle < 225) {
    flip(melee_left_switch);
  } else if (attack_angle >= 225 && attack_angle < 315) {
    flip(melee_down_switch);
  }
}

}  // namespace

void player_melee_block() {
  if (!(attack_key && (state == 0 || state == kStealthState || state == kDodgeState || state == kAttackState) &&
        can_melee)) {
    return;
  }
  has_shot = 0;
  can_melee = 0;
  alarm[9] = melee_cooldown;
  if (reloading == 1) {
    audio_stop_sound(reload_sound);
    reloading = 0;
    alarm[3] = -1;
  }
  // Vudodu's cloak ends five steps into the swing (her Alarm 6).
  if (instance_exists(obj_spider)) alarm[6] = 5;
  if (character == "dodor" && alarm[1] != -1) {
    alarm[1] = -1;
    alarm[2] = medkit_cooldown;
  }
  attacked = 0;
  attack_x = mouse_x;
  attack_y = mouse_y;
  if (global::controller == 1) {
    attack_angle = stick_angle;
  } else {
    attack_angle = point_direction(x, y - shoot_height, attack_x, attack_y);
  }
  flip_direction_switch();
  has_melee = 1;
  alarm[11] = melee_sprite_duration;
  stored_state = state;
  state = kAttackState;
}

void player_sneak_block() {
  if (global::stealth_toggle == 1 || global::controller == 1) {
    if (stealth_key) {
      if (state == 0) {
        state = kStealthState;
      } else if (state == kStealthState) {
        state = 0;
      }
    }
  } else if (global::stealth_toggle == 0 && global::controller == 0) {
    if (stealth_key && state == 0) state = kStealthState;
    if (!stealth_key && state == kStealthState) state = 0;
  }
}

}  // namespace xyl
