// obj_player_parent's Clean Up: the two GUI surfaces that exist, the item grid and the seven sound
// lists (for Ziv and Vudodu the lists their own set-up put under those names). Each character's
// own Clean Up runs this first.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(gui_surface0, gui_surface1, item_grid, sound_list_step, sound_list_shoot, sound_list_melee_swish,
                 sound_list_melee_impact, sound_list_electro_shoot, sound_list_electro_impact,
                 sound_list_grenade_throw);
KW_FUNCTIONS(surface_exists, ds_grid_destroy, ds_list_destroy);
KW_SCRIPTS(surface_free_safe);

KW_EVENT(obj_player_parent, CleanUp_0) {
  if (surface_exists(gui_surface0)) surface_free_safe(gui_surface0);
  if (surface_exists(gui_surface1)) surface_free_safe(gui_surface1);
  if (!(item_grid == -1)) ds_grid_destroy(item_grid);
  ds_list_destroy(sound_list_step);
  ds_list_destroy(sound_list_shoot);
  ds_list_destroy(sound_list_melee_swish);
  ds_list_destroy(sound_list_melee_impact);
  ds_list_destroy(sound_list_electro_shoot);
  ds_list_destroy(sound_list_electro_impact);
  ds_list_destroy(sound_list_grenade_throw);
}

}  // namespace xyl
