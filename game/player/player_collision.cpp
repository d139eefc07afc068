// obj_player_parent's contact with an enemy (other): a character moving into an enemy that chases
// or attacks it is pushed one pixel away per axis where the place is free; an enemy that patrols,
// or investigates while the character is visible, is bumped and grows suspicious, and turns
// aggressive once its meter reaches its cap.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(perception_increment, sound_em);
KW_INSTANCE_VARS(state, invisible, see_time, see_time_current, alarmed, create_aggro_sound, height);
KW_BUILTIN_VARS(x, y, hspeed, vspeed, id);
KW_FUNCTIONS(place_free, path_end, audio_is_playing, audio_play_sound_on);
KW_SCRIPTS(scr_spawn_mark);
KW_OBJECTS(obj_exclamation);

namespace {

constexpr int kOther = -2;
// Enemy states (script indices).
constexpr int kPatrol = 33;
constexpr int kInvestigate = 34;
constexpr int kAggro = 35;
constexpr int kAttack = 36;
constexpr int kBumpSound = 90;
constexpr int kAlertSound = 89;

}  // namespace

KW_EVENT(obj_player_parent, Collision_00c28512_22e1_4ecf_950e_67648216ce10) {
  if ((state.of(kOther) == kAttack || state.of(kOther) == kAggro) && (hspeed != 0 || vspeed != 0)) {
    if (x.of(kOther) < x && place_free(x + 1, y)) x += 1;
    if (x.of(kOther) > x && place_free(x - 1, y)) x -= 1;
    if (y.of(kOther) < y && place_free(x, y + 1)) y += 1;
    if (y.of(kOther) > y && place_free(x, y - 1)) y -= 1;
  }

  // A patrolling enemy feels the bump even from an invisible character.
  if (state.of(kOther) == kPatrol || (state.of(kOther) == kInvestigate && invisible == 0)) {
    see_time.of(kOther) = see_time.of(kOther) + global::perception_increment * Value(1.75);
    if (!audio_is_playing(kBumpSound)) audio_play_sound_on(global::sound_em, kBumpSound, false, 10);
    if (see_time.of(kOther) >= see_time_current.of(kOther)) {
      with (kOther) {
        path_end();
        alarmed = 1;
        scr_spawn_mark(id, obj_exclamation, height, 180, 1);
        create_aggro_sound = 1;
        if (!audio_is_playing(kAlertSound)) audio_play_sound_on(global::sound_em, kAlertSound, false, 10);
        state = kAggro;
      }
    }
  }
}

}  // namespace xyl
