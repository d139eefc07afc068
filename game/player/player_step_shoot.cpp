// The shooting blocks of the player's Step: a held shoot key starts a shot or, with an empty clip,
// a reload; the shot cooldown runs down; the reload key starts a reload. The shot itself belongs to
// the shoot state, the end of a reload to the character's Alarm 3.
#include "game/player/PlayerStep.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_em);
KW_INSTANCE_VARS(shoot_key, reload_key, state, stored_state, ammo_clip, ammo_clip_size, ammo_capacity, reloading,
                 reload_sound, reload_time, bullet_cooldown, has_shot, has_melee, character, medkit_cooldown);
KW_BUILTIN_VARS(image_index, alarm, room_speed);
KW_FUNCTIONS(audio_play_sound_on);

namespace {

constexpr int kDodgeState = 2;     // scr_dodge_state
constexpr int kStealthState = 3;   // scr_stealth_state
constexpr int kAttackState = 4;    // scr_attack_state
constexpr int kShootState = 5;     // scr_shoot_state
constexpr int kDialogueState = 8;  // scr_dialogue_state

// Moving, sneaking, dodging, or a melee swing past its fourth frame.
bool state_allows_shot() {
  return state == 0 || state == kStealthState || state == kDodgeState || (state == kAttackState && image_index > 4);
}

void start_reload() {
  audio_play_sound_on(global::sound_em, reload_sound, 0, 10);
  reloading = 1;
  alarm[3] = room_speed * reload_time;
}

// Dodor's medkit in use (its Alarm 1 not yet fired).
bool dodor_medkit_running() { return character == "dodor" && alarm[1] != -1; }

}  // namespace

void player_shoot_block() {
  if (shoot_key) {
    if (state_allows_shot()) {
      if (ammo_clip > 0) {
        has_melee = 0;
        // A shot ends the medkit's use, and its cooldown starts as the use's end would have started it.
        if (dodor_medkit_running()) {
          alarm[1] = -1;
          alarm[2] = medkit_cooldown;
        }
        stored_state = state;
        state = kShootState;
      } else if (ammo_clip < 1 && reloading == 0 && ammo_capacity > 0) {
        start_reload();
      }
    }
    if ((state_allows_shot() || state == kShootState) && ammo_clip > 0) has_shot = 1;
  }

  bullet_cooldown = bullet_cooldown - 1;
  if (bullet_cooldown < 1) bullet_cooldown = 0;

  if (reload_key && ammo_clip != ammo_clip_size && ammo_capacity > 0 && reloading == 0 && state != kDialogueState) {
    // Dodor cannot reload while applying a medkit; the key is not kept for later.
    if (!dodor_medkit_running()) start_reload();
  }
}

}  // namespace xyl
