// The turret's parts: the floor hatch that raises and lowers the turret and leaves the wreck when
// the turret is gone, the invisible gun that aims and gives the shots their depth, the two wreck
// pieces, and the explosion with its fading light.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(pause, targetting);
KW_INSTANCE_VARS(creator, sprite_turret_floor, sprite_turret_floor_open, sprite_turret_floor_close,
                 sprite_turret_body_floor, turret_body_base, turret_body_floor, hp_1_current, anchor_y, turret_body,
                 turret_floor, aggro, activate_aggro, state, attack_angle, shoot_height, exp_light, light_alpha);
KW_BUILTIN_VARS(x, y, id, depth, visible, image_angle, image_index, image_number, image_speed, sprite_index,
                image_alpha);
KW_FUNCTIONS(instance_exists, instance_destroy, instance_create_layer, layer_get_id, layer_get_depth, floor, abs,
             point_direction);
KW_OBJECTS(obj_turret_body_base, obj_turret_body_floor, obj_player_parent, obj_Aura_Fast_Light_Turret);

namespace {

constexpr int kStateStunned = 177;

Value layer_depth(const char* name) { return layer_get_depth(layer_get_id(name)); }

// The body the turret shows: lowered or raised, whole or with its first pool broken.
void body(bool raised) {
  const bool whole = hp_1_current.of(creator).get() > 0;
  turret_body.of(creator) = raised ? (whole ? 523 : 524) : (whole ? 521 : 522);
}

Value anchor() { return anchor_y.of(creator).get(); }

}  // namespace

KW_EVENT(obj_turret_floor, Create_0) {
  creator = noone;
  image_speed = 2;
}

KW_EVENT(obj_turret_floor, Step_0) {
  if (!instance_exists(creator)) {
    instance_destroy();
    return;
  }
  if (sprite_index == sprite_turret_floor_open) {
    if (image_index > 4) {
      body(true);
      if (image_index > 9) y.of(creator) = anchor() - floor((image_index - Value(9)) * Value(2));
    } else {
      body(false);
      y.of(creator) = anchor();
    }
  } else if (sprite_index == sprite_turret_floor_close) {
    if (image_index < 10) {
      body(true);
      if (image_index < 6) y.of(creator) = anchor() - floor(abs(image_index - Value(6)) * Value(2));
    } else {
      body(false);
    }
  }
}

KW_EVENT(obj_turret_floor, Step_2) {
  if (instance_exists(creator)) depth = layer_depth("tile_floor") - Value(1);
}

KW_EVENT(obj_turret_floor, Other_7) {
  if (sprite_index == sprite_turret_floor_open) {
    image_index = image_number - Value(1);
    image_speed = 0;
  }
  if (sprite_index == sprite_turret_floor_close) {
    image_index = image_number - Value(1);
    image_speed = 0;
  }
}

KW_EVENT(obj_turret_floor, Destroy_0) {
  turret_body_base = instance_create_layer(x, y, "Instances", obj_turret_body_base);
  turret_body_floor = instance_create_layer(x, y, "Instances", obj_turret_body_floor);
  sprite_index.of(turret_body_floor) = sprite_turret_body_floor;
}

KW_EVENT(obj_turret_gun, Create_0) { creator = noone; }

KW_EVENT(obj_turret_gun, Step_0) {
  if (!instance_exists(creator) || !instance_exists(obj_player_parent)) {
    instance_destroy();
    return;
  }
  const Value hatch = turret_floor.of(creator).get();
  // The hatch goes only after its turret; one that is not there shows no gun.
  const bool there = static_cast<bool>(instance_exists(hatch));
  const Value look = there ? Value(sprite_index.of(hatch).get()) : Value(-1);
  const bool shown = there && (look == sprite_turret_floor_open ||
                               (look == sprite_turret_floor_close &&
                                image_index.of(hatch).get() < image_number.of(hatch).get() - Value(3)));
  if (!shown) {
    visible = 0;
    return;
  }
  visible = 1;
  if (aggro.of(creator).get() == 1 || activate_aggro.of(creator).get() == 1) {
    if (state.of(creator).get() != kStateStunned && global::pause == 0 && global::targetting == 0) {
      image_angle = point_direction(x.of(creator), y.of(creator), x.of(obj_player_parent),
                                    y.of(obj_player_parent).get() - shoot_height.of(obj_player_parent).get());
    }
  } else {
    image_angle = attack_angle.of(creator).get();
  }
  const Value turret_depth = depth.of(creator).get();
  depth = image_angle > 0 && image_angle < 180 ? turret_depth + Value(2) : turret_depth - Value(2);
  x = x.of(creator);
  y = y.of(creator);
}

KW_EVENT(obj_turret_gun, Draw_0) {}

KW_EVENT(obj_turret_body_floor, Step_0) { depth = layer_depth("tile_floor2") - Value(1); }

KW_EVENT(obj_turret_body_base, Create_0) { image_speed = 2; }

KW_EVENT(obj_turret_body_base, Step_0) { depth = -y; }

KW_EVENT(obj_turret_body_base, Other_7) { image_index = image_number - Value(1); }

KW_EVENT(obj_turret_exp, Create_0) {
  image_speed = 4;
  exp_light = instance_create_layer(x, y + Value(6), "lights_small", obj_Aura_Fast_Light_Turret);
  creator.of(exp_light) = id;
}

KW_EVENT(obj_turret_exp, Step_0) {
  depth = -y - Value(100);
  light_alpha = Value(1) - image_index / image_number;
  // The light goes on its own after the explosion; one that left with its layer is not written.
  if (instance_exists(exp_light)) {
    image_alpha.of(exp_light) = sprite_index == 529 ? light_alpha / Value(3) : light_alpha / Value(4);
  }
}

KW_EVENT(obj_turret_exp, Other_7) { instance_destroy(); }

}  // namespace xyl
