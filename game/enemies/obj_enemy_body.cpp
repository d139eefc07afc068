// obj_enemy_body: what a guard, robot or story character leaves on the floor. Its creator fills it
// right after its Create; it plays the death animation (dropping ammunition or energy, falling,
// bleeding, a dead big robot blowing up), then lies in its body sprite with a body controller that
// carries it and lets guards find it, is offered to the player (outlined when it is the nearest
// thing to pick up), dims while hidden and shows through smoke. Its drop chances grow with the
// talents of the character in the room.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(dodor_talent_grid, ziv_talent_grid, spider_talent_grid, sound_em);
KW_INSTANCE_VARS(pickup_range, blood_flag, ammo_flag, energy_flag, spawn_controller, draw_outline, pickupable,
                 body_controller, invisible, in_smoke, layer_tile_floor3_depth, life_type, character, attack_desig,
                 spawn_shadow, body_shadow, shadow_x_scale, shadow_ratio, shadow_y_shift, shadow_threshold,
                 sprite_depth_index, energy_chance, ammo_chance, explode_flag, sound_list_explode,
                 sound_list_melee_impact, sound_list_body_impact, play_impact_sound, impact_sound_index,
                 increase_shadow, life_shadow, creator, hidden, sprite_body, blood_index, dropped, height, target_x,
                 target_y, center_offset, designation, explosion_obj, damage_obj, damage, energy_damage, lethal, shake,
                 bigbot_noise);
KW_BUILTIN_VARS(x, y, id, depth, image_angle, image_speed, image_alpha, image_index, image_number, image_xscale,
                image_yscale, sprite_index, alarm, room_speed);
KW_FUNCTIONS(layer_get_id, layer_get_depth, ds_list_create, ds_list_add, ds_list_destroy, ds_list_size,
             ds_list_find_value, ds_grid_get, instance_exists, instance_create_layer, place_meeting, random_range,
             irandom_range, audio_play_sound_on, draw_set_alpha, draw_ellipse_color, draw_sprite_ext, draw_self,
             make_colour_rgb, floor);
KW_SCRIPTS(outline_init, outline_start, outline_end, scr_spawn_blood, scr_create_sound);
KW_OBJECTS(obj_dodor, obj_ziv, obj_spider, obj_life_shadow, obj_smoke_new, obj_ammo, obj_energy, obj_collision_parent,
           obj_body_controller, obj_explosion, obj_damage, obj_player_camera);

namespace {

constexpr double kBaseChance = 0.2;
constexpr double kRankOne = 1.25;
constexpr double kRankTwo = 1.5;
constexpr double kDropReach = 10;
constexpr double kDropReachAtWall = 5;
constexpr int kBigBotDeath = 481;
constexpr int kBigBotDeathAlt = 483;
constexpr int kBlastFrame = 9;
constexpr int kInvestigateAtOnce = 3;

Value sound_list(int first, int last) {
  const Value list = ds_list_create();
  for (int sound = first; sound <= last; ++sound) ds_list_add(list, sound);
  return list;
}

// One entry of the list at random, once, on the effects emitter.
void play_one_of(const Value& list) {
  const Value sound = ds_list_find_value(list, irandom_range(0, ds_list_size(list) - 1));
  audio_play_sound_on(global::sound_em, sound, 0, 10);
}

// A pickup thrown from the body to one side (1 right, -1 left); a wall there halves the throw.
void drop(const Asset& pickup, int side) {
  Value reach = kDropReach;
  const Value made = instance_create_layer(x, y, "Instances", pickup);
  dropped.of(made) = 1;
  height.of(made) = irandom_range(18, 20);
  if (place_meeting(x + side * kDropReach, y, obj_collision_parent)) reach = kDropReachAtWall;
  target_x.of(made) = x + side * reach;
  target_y.of(made) = y;
}

bool bought(const Value& grid, int column, int row) { return ds_grid_get(grid, column, row) == 1; }

// A talent's rank II cell wins over its rank I cell: only one multiplier applies.
Value raised(const Value& chance, const Value& grid, int rankTwoColumn, int rankOneColumn, int row) {
  if (bought(grid, rankTwoColumn, row)) return chance * kRankTwo;
  if (bought(grid, rankOneColumn, row)) return chance * kRankOne;
  return chance;
}

// A mine's body has no shadow object: an ellipse that grows with the death animation.
void draw_mine_shadow() {
  const Value n = image_number;
  Value t = Value(21) / 50;
  if (n > 1 && n <= 21) t = (image_index < n ? Value(image_index) : n) / 50;
  const Value s = Value(0.6) + t;
  const Value black = make_colour_rgb(0, 0, 0);
  draw_set_alpha(0.3);
  draw_ellipse_color(x - 2 - s * 10, y - s * 10, x + s * 10, y + s * 10, black, black, false);
  draw_set_alpha(1);
}

}  // namespace

KW_EVENT(obj_enemy_body, Create_0) {
  outline_init();
  pickup_range = 10;
  image_angle = 0;
  blood_flag = 1;
  ammo_flag = 1;
  energy_flag = 0;
  spawn_controller = 1;
  draw_outline = 0;
  pickupable = 1;
  body_controller = noone;
  image_speed = 1;
  invisible = 0;
  in_smoke = 0;
  layer_tile_floor3_depth = layer_get_depth(layer_get_id("tile_floor3"));
  life_type = "human";
  character = "body";
  attack_desig = "";
  spawn_shadow = 1;
  body_shadow = 0;
  shadow_x_scale = 1;
  shadow_ratio = 1;
  shadow_y_shift = 1;
  shadow_threshold = 5;
  sprite_depth_index = -1;
  energy_chance = kBaseChance;
  ammo_chance = kBaseChance;
  explode_flag = 1;
  sound_list_explode = sound_list(135, 137);
  sound_list_melee_impact = sound_list(146, 153);
  sound_list_body_impact = sound_list(247, 251);
  play_impact_sound = 1;
  impact_sound_index = 10;
  if (instance_exists(obj_dodor)) energy_chance = raised(energy_chance, global::dodor_talent_grid, 2, 0, 3);
  if (instance_exists(obj_ziv)) ammo_chance = raised(ammo_chance, global::ziv_talent_grid, 3, 1, 1);
  if (instance_exists(obj_spider)) ammo_chance = raised(ammo_chance, global::spider_talent_grid, 3, 1, 0);
  if (instance_exists(obj_spider)) energy_chance = raised(energy_chance, global::spider_talent_grid, 3, 1, 1);
  increase_shadow = 1;
}

KW_EVENT(obj_enemy_body, Step_1) {
  draw_outline = 0;
  image_alpha = 1;
  if (character == "npc") pickupable = 0;
  // Robots' bodies get a drop shadow of their own once; mines draw theirs.
  if (spawn_shadow == 1 && body_shadow == 1 && character != "mine") {
    life_shadow = instance_create_layer(x, y, "Instances", obj_life_shadow);
    creator.of(life_shadow) = id;
    spawn_shadow = 0;
  }
  if (instance_exists(obj_smoke_new) && place_meeting(x, y, obj_smoke_new)) {
    in_smoke = 1;
    return;
  }
  in_smoke = 0;
  if (body_controller != noone && hidden.of(body_controller) == 1) image_alpha = 0.6;
}

KW_EVENT(obj_enemy_body, Step_0) {
  if (ammo_flag == 1 || energy_flag == 1) {
    if (ammo_flag == 1) {
      if (random_range(0, 1) <= ammo_chance) drop(obj_ammo, 1);
      ammo_flag = 0;
    }
    if (energy_flag == 1) {
      if (random_range(0, 1) <= energy_chance) drop(obj_energy, -1);
      energy_flag = 0;
    }
  }

  if (play_impact_sound == 1 && floor(image_index) == impact_sound_index && life_type == "human") {
    play_one_of(sound_list_body_impact);
    play_impact_sound = 0;
  }

  if (character == "npc") pickupable = 0;

  // Lying bodies sink just in front of the floor, behind everything that stands.
  if (sprite_index == sprite_body || (sprite_depth_index != -1 && floor(image_index) >= sprite_depth_index)) {
    depth = layer_tile_floor3_depth - 2;
  } else {
    depth = -y;
  }

  if (life_type == "robot" && character != "mine") {
    image_angle = 0;
    depth = -y + 3;
    if (character != "bigbot") {
      if (attack_desig == "spiderbot_melee" && increase_shadow == 1 && image_index >= 6) {
        shadow_x_scale += 0.1;
        increase_shadow = 0;
      }
      if (attack_desig == "spiderbot_ranged" && increase_shadow == 1 && image_index >= 7) {
        shadow_x_scale += 0.1;
        increase_shadow = 0;
      }
    }
    // The big robot's shadow spreads over several steps of its fall; its Animation End stops it.
    if (character == "bigbot" && increase_shadow == 1 && image_index >= 5 && image_index <= 7) {
      shadow_x_scale += 0.06;
    }
  }

  if (sprite_index == sprite_body && spawn_controller == 1) {
    body_controller = instance_create_layer(x, y, "Instances", obj_body_controller);
    center_offset.of(body_controller) = 0;
    creator.of(body_controller) = id;
    spawn_controller = 0;
  }

  if (blood_flag == 1 && floor(image_index) == blood_index) {
    if (body_shadow == 0 && character != "mine") {
      scr_spawn_blood(x, y, make_colour_rgb(251, 73, 52));
    } else if (body_shadow == 1 || character == "mine") {
      scr_spawn_blood(x, y, 0);  // oil
    }
    blood_flag = 0;
  }

  if (in_smoke == 1) depth = -9999;

  if ((sprite_index == kBigBotDeath || sprite_index == kBigBotDeathAlt) && explode_flag == 1 &&
      floor(image_index) == kBlastFrame) {
    // The blast's damage volume asks its creator whose side it is on.
    designation = "enemy";
    explosion_obj = instance_create_layer(x, y, "Instances", obj_explosion);
    image_xscale.of(explosion_obj) = 1.5;
    image_yscale.of(explosion_obj) = 1.5;
    damage_obj = instance_create_layer(x, y, "Instances", obj_damage);
    image_xscale.of(damage_obj) = 4.5;
    image_yscale.of(damage_obj) = 4.5;
    damage.of(damage_obj) = 10;
    energy_damage.of(damage_obj) = 1;
    creator.of(damage_obj) = id;
    lethal.of(damage_obj) = 0;
    alarm.of(damage_obj)[0] = room_speed / Value(2);
    shake.of(obj_player_camera) = 4;
    play_one_of(sound_list_explode);
    bigbot_noise = scr_create_sound(175, x, y, kInvestigateAtOnce, id, 1, 1);
    explode_flag = 0;
  }
}

// Again after the Step, which may have made it pickupable.
KW_EVENT(obj_enemy_body, Step_2) {
  if (character == "npc") pickupable = 0;
}

KW_EVENT(obj_enemy_body, Other_7) {
  increase_shadow = 0;
  sprite_index = sprite_body;
}

KW_EVENT(obj_enemy_body, Draw_0) {
  if (in_smoke == 1) image_alpha = 0.8;
  if (character == "mine") draw_mine_shadow();
  if ((sprite_index == sprite_body || floor(image_index) >= shadow_threshold) && character != "bigbot") {
    draw_sprite_ext(sprite_index, image_index, x, y + 1, 1, 1, image_angle, 0, 0.4);
  }
  if (draw_outline == 1 && pickupable == 1) outline_start(1, make_colour_rgb(250, 189, 47));
  draw_self();
  outline_end();
}

// The three sound lists are the body's alone: nothing else would ever free them.
KW_EVENT(obj_enemy_body, CleanUp_0) {
  ds_list_destroy(sound_list_explode);
  ds_list_destroy(sound_list_melee_impact);
  ds_list_destroy(sound_list_body_impact);
}

}  // namespace xyl
