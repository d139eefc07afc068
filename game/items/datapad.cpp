// obj_datapad: a readable tablet that belongs to one objective. Taking it marks the objective done
// in the live objective grid and shows its lines in a message box; a datapad whose objective is
// already done removes itself unread. The three coloured tablets glow in their colour.
// obj_console has no behaviour of its own.
#include "game/dialogue/MessageBox.h"
#include "game/items/ItemBoxes.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(objective_grid_checkpoint_temp);
KW_INSTANCE_VARS(message_list, objective_y, unhide_ui, cinematic_flag, portrait_sprite,
                 portrait_name, spawn_light, mult_light, picked_up, color, alpha);
KW_BUILTIN_VARS(x, y, depth, image_speed, sprite_index);
KW_FUNCTIONS(ds_list_create, ds_list_destroy, ds_exists, ds_grid_get, ds_grid_set, instance_exists,
             instance_create_layer, instance_destroy, sprite_get_name, make_colour_rgb);
KW_CONSTANTS(ds_type_list);
KW_OBJECTS(obj_player_parent, obj_generic_light);

namespace {

constexpr int kGlowSprite = 747;

bool objective_done() { return ds_grid_get(global::objective_grid_checkpoint_temp, 2, objective_y) == 1; }

// The glow colour of a tablet sprite, or -1 for any other sprite.
Value tablet_colour(const Value& spriteName) {
  if (spriteName == "spr_tablet_green") return 32896;
  if (spriteName == "spr_tablet_blue") return make_colour_rgb(88, 169, 244);
  if (spriteName == "spr_tablet_yellow") return 4235519;
  return -1;
}

}  // namespace

KW_EVENT(obj_datapad, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_datapad, Create_0) {
  event_inherited();
  message_list = ds_list_create();
  image_speed = 1;
  objective_y = 0;
  unhide_ui = 0;
  cinematic_flag = 0;
  portrait_sprite = -1;
  portrait_name = -1;
  spawn_light = 1;
  mult_light = noone;
}

KW_EVENT(obj_datapad, Step_0) {
  event_inherited();
  if (instance_exists(obj_player_parent) && cinematic_flag == 1) depth = depth.of(obj_player_parent) + Value(1);
  if (objective_done()) {
    instance_destroy();
    return;
  }
  if (picked_up == 1) {
    ds_grid_set(global::objective_grid_checkpoint_temp, 2, objective_y, 1);
    // The datapad goes at once: its lines go with the box from now on.
    message_box_take_over(open_own_message_box(unhide_ui), message_list);
    message_list = -1;
    instance_destroy();
    return;
  }
  const Value colour = tablet_colour(sprite_get_name(sprite_index));
  if (colour != -1 && spawn_light == 1) {
    mult_light = instance_create_layer(x, y, "Instances", obj_generic_light);
    with (mult_light) {
      color = colour;
      alpha = 0.4;
      sprite_index = kGlowSprite;
    }
    spawn_light = 0;
  }
  if (instance_exists(mult_light)) {
    x.of(mult_light) = x;
    y.of(mult_light) = y;
  }
}

KW_EVENT(obj_datapad, Destroy_0) {
  event_inherited();
  if (instance_exists(mult_light)) instance_destroy(mult_light);
}

// A datapad left unread (or read already) when it goes or its room ends takes its lines with it.
KW_EVENT(obj_datapad, CleanUp_0) {
  if (message_list != -1 && ds_exists(message_list, ds_type_list)) ds_list_destroy(message_list);
}

KW_EVENT(obj_console, PreCreate_0) { event_inherited(); }

}  // namespace xyl
