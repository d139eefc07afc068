// The second version of the movement engine. It differs from scr_movement_engine only when the
// character stands under the stim: the stim's standing sprite is chosen even while sneaking, from
// fewer lists, and the animation speed stays as the calling state set it. No state runs it.
#include "game/player/PlayerMovement.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(stim, sprite_list_walk, sprite_list_run, sprite_list_base_shoot, sprite_list_run_shoot,
                 sprite_list_base_melee, sprite_list_run_melee, sprite_list_walk_melee, sprite_list_idle,
                 sprite_list_stim);
KW_BUILTIN_VARS(hspeed, vspeed, sprite_index);
KW_FUNCTIONS(ds_list_find_value);
KW_SCRIPTS(scr_check_collisions);

namespace {

// The eight lists that the stim's standing rule recognises a facing by.
bool stim_shows_facing(const Value& sprite, int k) {
  for (const InstanceVariable* list : {&sprite_list_walk, &sprite_list_run, &sprite_list_base_shoot,
                                       &sprite_list_run_shoot, &sprite_list_base_melee, &sprite_list_run_melee,
                                       &sprite_list_walk_melee, &sprite_list_idle}) {
    if (sprite == ds_list_find_value(*list, k)) return true;
  }
  return false;
}

}  // namespace

KW_SCRIPT(scr_movement_engine1) {
  player_movement_velocity();
  scr_check_collisions();
  if (player_medkit_holds()) return 0;
  const bool standing = vspeed == 0 && hspeed == 0;
  // Without the stim the engine's own standing rule, whose stim branch then never applies.
  if (stim == 0 && standing) player_standing_sprite();
  if (stim == 1 && standing) {
    for (int k = 0; k < 4; ++k) {
      if (stim_shows_facing(sprite_index, k)) sprite_index = ds_list_find_value(sprite_list_stim, k);
    }
  }
  player_moving_sprite();
  return 0;
}

}  // namespace xyl
