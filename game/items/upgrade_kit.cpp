// obj_upgrade_kit: a level's optional collectible. Taking it gives the character in play one
// upgrade point for the level, shows the pop-up over the character, marks the level's kit
// objective and, when it completes the fifteen, unlocks "future_tech". A kit whose objective is
// already done counts its point again and removes itself.
#include "game/framework/GameCode.h"
#include "game/state/ObjectiveTable.h"

namespace xyl {

KW_GLOBALS(upgrade_points_temp_dodor, upgrade_points_temp_ziv, upgrade_points_temp_spider, character,
           objective_grid_checkpoint_temp, objective_grid, up_text);
KW_INSTANCE_VARS(_light, picked_up, height, creator, damage);
KW_BUILTIN_VARS(x, y, id, depth, image_alpha, image_xscale, image_yscale, room);
KW_FUNCTIONS(instance_exists, instance_create_layer, instance_destroy, ds_grid_get, ds_grid_set, ds_grid_height,
             room_get_name, string_char_at, real);
KW_SCRIPTS(achievement_set);
KW_OBJECTS(obj_dodor, obj_ziv, obj_spider, obj_player_parent, obj_dmg_number);

namespace {

constexpr int kKitRows[] = {1, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};

// The level number of the room, as text: "3" in "rm_3_1", "12" in "rm_12_2".
Value level_key() {
  const Value name = room_get_name(room);
  Value key = string_char_at(name, 4);
  if (string_char_at(name, 5) != "_") key = key + string_char_at(name, 5);
  return key;
}

// The live grid shows its objectives in the player's language (the persistent controller
// translates them in place).
bool is_kit_row(const Value& grid, const Value& row, const Value& key) {
  return ds_grid_get(grid, 0, row) == key && objective_is_optional(ds_grid_get(grid, 1, row));
}

}  // namespace

KW_EVENT(obj_upgrade_kit, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_upgrade_kit, Create_0) {
  event_inherited();
  global::upgrade_points_temp_dodor = 0;
  global::upgrade_points_temp_ziv = 0;
  global::upgrade_points_temp_spider = 0;
  const Value key = level_key();
  const Value grid = global::objective_grid_checkpoint_temp;
  for (Value i = 0; i < ds_grid_height(grid); i += 1) {
    if (!is_kit_row(grid, i, key) || real(ds_grid_get(grid, 2, i)) != 1) continue;
    if (global::character == 54) global::upgrade_points_temp_dodor += 1;
    if (global::character == 55) global::upgrade_points_temp_ziv += 1;
    if (global::character == 56) global::upgrade_points_temp_spider += 1;
    // A level has one kit row: the kit is gone once it has counted it.
    instance_destroy();
    return;
  }
}

KW_EVENT(obj_upgrade_kit, Step_0) {
  event_inherited();
  image_alpha = 1;
  depth = -y + Value(2);
  // The light may have left on its own (outside the room); then there is nothing to scale.
  if (instance_exists(_light)) {
    image_xscale.of(_light) = 0.45;
    image_yscale.of(_light) = 0.45;
  }
  if (picked_up != 1) return;
  if (instance_exists(obj_dodor)) {
    global::upgrade_points_temp_dodor += 1;
  } else if (instance_exists(obj_ziv)) {
    global::upgrade_points_temp_ziv += 1;
  } else if (instance_exists(obj_spider)) {
    global::upgrade_points_temp_spider += 1;
  }
  if (instance_exists(obj_player_parent)) {
    const Value popup = instance_create_layer(x.of(obj_player_parent),
                                              y.of(obj_player_parent) - height.of(obj_player_parent), "Instances",
                                              obj_dmg_number);
    creator.of(popup) = id.of(obj_player_parent);
    damage.of(popup) = global::up_text;
  }
  const Value key = level_key();
  const Value live = global::objective_grid_checkpoint_temp;
  Value marked = -1;
  for (Value i = 0; i < ds_grid_height(live); i += 1) {
    if (!is_kit_row(live, i, key)) continue;
    ds_grid_set(live, 2, i, 1);
    marked = i;
  }
  Value total = marked == -1 ? Value(0) : ds_grid_get(live, 2, marked);
  for (const int row : kKitRows) total = total + ds_grid_get(global::objective_grid, 2, row);
  if (total == 15) achievement_set("future_tech");
  instance_destroy();
}

}  // namespace xyl
