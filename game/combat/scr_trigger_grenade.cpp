// scr_trigger_grenade: the character (self) sets off its grenade: the cooldown starts, the
// activation sound plays and the character's own area effect replaces every grenade of its kind.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_em, dodor_f1_flag);
KW_INSTANCE_VARS(grenade_cooldown, sound_grenade_activate, character, grenade_type, smoke_obj);
KW_BUILTIN_VARS(alarm, x, y, sprite_index);
KW_FUNCTIONS(instance_exists, instance_create_layer, instance_destroy, audio_play_sound_on);
KW_OBJECTS(obj_smoke_new, obj_force, obj_stun);

namespace {

constexpr int kUpgradedSmokeSprite = 696;

}  // namespace

KW_SCRIPT(scr_trigger_grenade) {
  // Nothing to set off: a second contact in the step the grenade went, or another character's kind.
  if (!instance_exists(grenade_type)) return 0;
  alarm[8] = grenade_cooldown;
  audio_play_sound_on(global::sound_em, sound_grenade_activate, 0, 10);
  const Value gx = x.of(grenade_type);
  const Value gy = y.of(grenade_type);
  if (character == "dodor") {
    smoke_obj = instance_create_layer(gx, gy, "Instances", obj_smoke_new);
    if (global::dodor_f1_flag) sprite_index.of(smoke_obj) = kUpgradedSmokeSprite;
  } else if (character == "ziv") {
    instance_create_layer(gx, gy, "Instances", obj_force);
  } else if (character == "spider") {
    instance_create_layer(gx, gy, "Instances", obj_stun);
  }
  instance_destroy(grenade_type);
  return 0;
}

}  // namespace xyl
