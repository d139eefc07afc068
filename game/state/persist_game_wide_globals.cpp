// The game-wide globals made next to the audio channels: menu and input state, keycards, room
// bookkeeping, the current character and the listener's orientation (section 12); perception
// rates, upgrade points and the kill and choice lists (section 13, after the channels).
#include "game/framework/GameCode.h"
#include "game/state/PersistSections.h"

namespace xyl {

KW_GLOBALS(cycle_menu, current_menu, controller, controller_sens, object_list, key, key_temp, current_room,
           previous_room, character, perception_increment, perception_decrement, upgrade_points_main_dodor,
           upgrade_points_main_ziv, upgrade_points_main_spider, upgrade_points_temp_dodor, upgrade_points_temp_ziv,
           upgrade_points_temp_spider, kills_list, choices_list);
KW_INSTANCE_VARS(create_map);
KW_FUNCTIONS(variable_global_exists, ds_list_create, ds_list_add, audio_listener_orientation);

namespace {

// One entry per level, 0 to 17.
Value ListOfZeros() {
  const Value list = ds_list_create();
  for (int i = 0; i < 18; ++i) ds_list_add(list, 0);
  return list;
}

}  // namespace

// Section 12: each block once under its own guard; the map copy request is reset on every run.
void persist_menu_and_controller_globals() {
  if (!variable_global_exists("cycle_menu")) {
    global::cycle_menu = 0;
    global::current_menu = 0;
    global::controller = 0;
    global::controller_sens = 20;
  }
  create_map = 0;
  if (!variable_global_exists("object_list")) global::object_list = ds_list_create();
  if (!variable_global_exists("key")) {
    global::key = 0;
    global::key_temp = 0;
    global::current_room = -1;
    global::previous_room = -1;
    global::character = 54;  // obj_dodor
    // Looking along +y with +z up.
    audio_listener_orientation(0, 1, 0, 0, 0, 1);
  }
}

// Section 13 after the audio channels, once (guard "sound_em").
void persist_game_wide_counters() {
  global::perception_increment = 1;
  global::perception_decrement = global::perception_increment / Value(2);
  global::upgrade_points_main_dodor = 0;
  global::upgrade_points_main_ziv = 0;
  global::upgrade_points_main_spider = 0;
  global::upgrade_points_temp_dodor = 0;
  global::upgrade_points_temp_ziv = 0;
  global::upgrade_points_temp_spider = 0;
  global::kills_list = ListOfZeros();
  global::choices_list = ListOfZeros();
}

}  // namespace xyl
