// scr_create_sound: the one way the game makes a noise that guards may hear, an obj_sound_source
// at the noise with its hearing radius, the reaction it asks for, its maker, whether it ends by
// itself and whether it carries through sight blockers. The caller's `sound` keeps the newest.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(sound, noise_level, type, creator, temp, pen);
KW_FUNCTIONS(instance_create_layer);
KW_OBJECTS(obj_sound_source);

KW_SCRIPT(scr_create_sound) {
  sound = instance_create_layer(argument[1], argument[2], "controllers", obj_sound_source);
  noise_level.of(sound) = argument[0];
  type.of(sound) = argument[3];
  creator.of(sound) = argument[4];
  temp.of(sound) = argument[5];
  pen.of(sound) = argument[6];
  return sound;
}

}  // namespace xyl
