// The player character sets off its grenade in flight: Dodor's becomes a smoke cloud, Ziv's a force
// field, Vudodu's a stun pulse. Runs as the character, from the grenade's contact or by hand.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_em, dodor_f1_flag);
KW_INSTANCE_VARS(grenade_cooldown, sound_grenade_activate, character, grenade_type, smoke_obj);
KW_BUILTIN_VARS(x, y, alarm, sprite_index);
KW_FUNCTIONS(audio_play_sound_on, instance_exists, instance_create_layer, instance_destroy);
KW_OBJECTS(obj_smoke_new, obj_force, obj_stun);

namespace {

constexpr int kUpgradedSmokeSprite = 696;

// Every grenade of the kind goes, not only the one that hit.
Value replace_grenade(const Asset& effect) {
  const Value made = instance_create_layer(x.of(grenade_type), y.of(grenade_type), "Instances", effect);
  return made;
}

}  // namespace

KW_SCRIPT(scr_trigger_grenade) {
  // Nothing to set off (a second contact in the step the grenade went, or another character's
  // grenade touching an enemy): reading the missing grenade's position would stop the game.
  if (!instance_exists(grenade_type)) return 0;
  alarm[8] = grenade_cooldown;
  audio_play_sound_on(global::sound_em, sound_grenade_activate, false, 10);
  if (character == "dodor") {
    smoke_obj = replace_grenade(obj_smoke_new);
    // After the cloud's own Create, which still runs with the default look.
    if (global::dodor_f1_flag) sprite_index.of(smoke_obj) = kUpgradedSmokeSprite;
    instance_destroy(grenade_type);
  }
  if (character == "ziv") {
    replace_grenade(obj_force);
    instance_destroy(grenade_type);
  }
  if (character == "spider") {
    replace_grenade(obj_stun);
    instance_destroy(grenade_type);
  }
  return 0;
}

}  // namespace xyl
