// obj_spider_limb: the black, outlined limb that Vudodu's attack animations attach to her while
// she attacks cloaked. It follows her, takes its sprite and frame from the attack under way, and
// goes in the first Draw End in which she is visible again, attacks no more, or is gone.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(creator, x_shift, y_shift, sprite_index_list, animation_index, melee_switch, invisible, has_shot,
                 has_melee, has_grenade, shoot_index, melee_index, grenade_index, shoot_angle_limb);
KW_BUILTIN_VARS(x, y, depth, image_alpha, image_blend, image_index, image_angle, sprite_index);
KW_FUNCTIONS(ds_list_find_value, draw_self, instance_exists, instance_destroy, make_colour_rgb);
KW_SCRIPTS(outline_init, outline_start, outline_end);

KW_EVENT(obj_spider_limb, Create_0) {
  outline_init();
  creator = noone;
  x_shift = 0;
  y_shift = 0;
  animation_index = 0;
  melee_switch = 0;
  image_alpha = 0.1;
  image_blend = 0;
}

KW_EVENT(obj_spider_limb, Draw_73) {
  // Never given to Vudodu, or she has gone: nothing to follow (her variables cannot be read).
  if (creator == noone || !instance_exists(creator)) {
    instance_destroy();
    return;
  }
  depth = depth.of(creator);
  x = x.of(creator) + x_shift;
  y = y.of(creator) - y_shift;
  image_alpha = image_alpha.of(creator);
  image_blend = 0;
  if (has_melee.of(creator) == 1) {
    image_index = melee_index.of(creator);
    sprite_index = ds_list_find_value(sprite_index_list, animation_index + melee_switch);
    image_angle = 0;
  } else if (has_grenade.of(creator) == 1) {
    image_index = grenade_index.of(creator);
    sprite_index = ds_list_find_value(sprite_index_list, animation_index);
    image_angle = 0;
  } else if (has_shot.of(creator) == 1) {
    image_index = shoot_index.of(creator);
    sprite_index = ds_list_find_value(sprite_index_list, animation_index);
    image_angle = shoot_angle_limb.of(creator);
  }

  const bool attacking = has_shot.of(creator) == 1 || has_melee.of(creator) == 1 || has_grenade.of(creator) == 1;
  if (invisible.of(creator) == 1 && attacking) {
    outline_start(1, make_colour_rgb(110, 205, 211));
    draw_self();
    outline_end();
  } else {
    instance_destroy();
  }
}

}  // namespace xyl
