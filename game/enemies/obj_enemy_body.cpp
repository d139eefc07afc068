// obj_enemy_body: what a guard, robot or story character leaves on the floor. Its creator fills it
// right after its Create; it plays the death animation, then lies in its body sprite, is offered
// to the player (outlined when it is the nearest thing to pick up), dims while hidden and shows
// through smoke. Its drop chances grow with the talents of the character in the room.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(dodor_talent_grid, ziv_talent_grid, spider_talent_grid);
KW_INSTANCE_VARS(pickup_range, blood_flag, ammo_flag, energy_flag, spawn_controller, draw_outline, pickupable,
                 body_controller, invisible, in_smoke, layer_tile_floor3_depth, life_type, character, attack_desig,
                 spawn_shadow, body_shadow, shadow_x_scale, shadow_ratio, shadow_y_shift, shadow_threshold,
                 sprite_depth_index, energy_chance, ammo_chance, explode_flag, sound_list_explode,
                 sound_list_melee_impact, sound_list_body_impact, play_impact_sound, impact_sound_index,
                 increase_shadow, life_shadow, creator, hidden, sprite_body);
KW_BUILTIN_VARS(x, y, id, image_angle, image_speed, image_alpha, image_index, image_number, sprite_index);
KW_FUNCTIONS(layer_get_id, layer_get_depth, ds_list_create, ds_list_add, ds_list_destroy, ds_grid_get,
             instance_exists, instance_create_layer, place_meeting, draw_set_alpha, draw_ellipse_color,
             draw_sprite_ext, draw_self, make_colour_rgb, floor);
KW_SCRIPTS(outline_init, outline_start, outline_end);
KW_OBJECTS(obj_dodor, obj_ziv, obj_spider, obj_life_shadow, obj_smoke_new);

namespace {

constexpr double kBaseChance = 0.2;
constexpr double kRankOne = 1.25;
constexpr double kRankTwo = 1.5;

Value sound_list(int first, int last) {
  const Value list = ds_list_create();
  for (int sound = first; sound <= last; ++sound) ds_list_add(list, sound);
  return list;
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
