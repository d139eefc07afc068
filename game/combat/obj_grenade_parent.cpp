// obj_grenade_parent: what every grenade kind shares: its wall-impact sounds, the blink of its
// detonation prompt, and the release of its sound list however the grenade ends.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(sound_list_impact_concrete, flash_alpha, flash_alpha_speed);
KW_BUILTIN_VARS(image_speed);
KW_FUNCTIONS(ds_list_create, ds_list_add, ds_list_destroy);

KW_EVENT(obj_grenade_parent, Create_0) {
  sound_list_impact_concrete = ds_list_create();
  for (int sound = 138; sound <= 145; ++sound) ds_list_add(sound_list_impact_concrete, sound);
  flash_alpha = 1;
  flash_alpha_speed = 0.05;
  image_speed = 1;
}

KW_EVENT(obj_grenade_parent, CleanUp_0) { ds_list_destroy(sound_list_impact_concrete); }

}  // namespace xyl
