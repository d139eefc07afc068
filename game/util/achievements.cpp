// Unlocking an achievement: the unlock goes into the achievements map, then to the store or
// console service of the platform the game runs on.
#include "game/framework/GameCode.h"

namespace xyl {

// Records every id it is given in the map, but reports to a platform service only when os_type has
// a branch and the id has a row in the table. The result is 0 in each case, so a caller cannot
// tell whether a service was reached.
KW_GLOBALS(achievements, Xbox_User, Input_Device_List);
KW_BUILTIN_VARS(os_type);
KW_FUNCTIONS(ds_map_set, ds_list_size, ds_list_find_value, steam_set_achievement, gog_set_achievement,
             xboxone_achievements_set_progress, psn_unlock_trophy);

namespace {

struct Achievement {
  const char* id;
  const char* store_name;  // Steam and GOG Galaxy
  const char* xbox_id;
  int trophy;
};

// Each service has its own column because the numbers do not follow one rule: "merciful" pairs
// Xbox id "1" with trophy 1, while "last_stop" pairs "20" with 0. An id must match the caller's
// string exactly.
const Achievement kAchievements[] = {
    {"merciful", "NEW_ACHIEVEMENT_1_0", "1", 1},
    {"ruthless", "NEW_ACHIEVEMENT_1_1", "2", 2},
    {"ghost", "NEW_ACHIEVEMENT_1_2", "3", 3},
    {"invincible", "NEW_ACHIEVEMENT_1_3", "4", 4},
    {"expert", "NEW_ACHIEVEMENT_1_4", "5", 5},
    {"triple_crown", "NEW_ACHIEVEMENT_1_5", "6", 6},
    {"double_kill", "NEW_ACHIEVEMENT_1_6", "7", 7},
    {"caught_unawares", "NEW_ACHIEVEMENT_1_7", "8", 8},
    {"future_tech", "NEW_ACHIEVEMENT_1_8", "9", 9},
    {"did_the_reading", "NEW_ACHIEVEMENT_1_9", "10", 10},
    {"no_good_to_me_dead", "NEW_ACHIEVEMENT_1_10", "11", 11},
    {"better_off_dead", "NEW_ACHIEVEMENT_1_11", "12", 12},
    {"undeniable_logic", "NEW_ACHIEVEMENT_1_12", "13", 13},
    {"amusing_convictions", "NEW_ACHIEVEMENT_1_13", "14", 14},
    {"saintly", "NEW_ACHIEVEMENT_1_14", "15", 15},
    {"no_witnesses", "NEW_ACHIEVEMENT_1_15", "16", 16},
    {"case_closed", "NEW_ACHIEVEMENT_1_16", "17", 17},
    {"closure", "NEW_ACHIEVEMENT_1_17", "18", 18},
    {"untangle_the_web", "NEW_ACHIEVEMENT_1_18", "19", 19},
    {"last_stop", "NEW_ACHIEVEMENT_1_19", "20", 0},
};

// The row whose id equals `id` exactly; null when none does.
const Achievement* find_row(const Value& id) {
  if (!id.is_string()) return nullptr;
  // Iterates by reference, so the returned pointer refers to the static table itself and stays
  // valid after the return.
  for (const Achievement& row : kAchievements) {
    if (id == row.id) return &row;
  }
  return nullptr;
}

}  // namespace

KW_SCRIPT(achievement_set) {
  const Value id = argument[0];
  ds_map_set(global::achievements, id, 1);
  const Value os = os_type;
  if (os == 0 || os == 1 || os == 6) {
    if (const Achievement* row = find_row(id)) {
      // Both stores are told on these systems; nothing here picks the one in use.
      steam_set_achievement(row->store_name);
      gog_set_achievement(row->store_name);
    }
  } else if (os == 15 || os == 18) {
    if (const Achievement* row = find_row(id)) {
      xboxone_achievements_set_progress(global::Xbox_User, row->xbox_id, 100);
    }
  } else if (os == 14) {
    if (const Achievement* row = find_row(id)) {
      // Unlocks the trophy once for each entry of the device list; an empty list unlocks nothing,
      // though the map already holds the id.
      for (int i = 0; Value(i) < ds_list_size(global::Input_Device_List); ++i) {
        psn_unlock_trophy(ds_list_find_value(global::Input_Device_List, i), row->trophy);
      }
    }
  }
  return 0;
}

}  // namespace xyl
