// Moving on: to the next room of the level (the room's progress becomes the room-entry and
// checkpoint copies, the character is carried over) and to the next level (every copy committed,
// the characters refilled, the level's kills and flags folded into the chapter, its achievements
// awarded), then along the room order or the epilogue chain.
#include "game/flow/ChapterEnds.h"
#include "game/flow/ChapterKills.h"
#include "game/flow/CharacterStats.h"
#include "game/state/GlobalHandOver.h"

namespace xyl {

KW_GLOBALS(objective_grid, objective_grid_room, objective_grid_checkpoint, objective_grid_checkpoint_temp, key,
           key_temp, lore_count, lore_count_temp, lore_count_level, alert_flag, alert_flag_temp, alert_flag_level,
           invincible_flag, invincible_flag_temp, invincible_flag_level, expert_flag, expert_flag_temp,
           expert_flag_level, enemy_grid, dodor_talent_grid, ziv_talent_grid, spider_talent_grid, kills_list,
           total_enemies, achievements, epilogue_order);
KW_INSTANCE_VARS(health_energy_flag, hp, energy, ammo_clip, ammo_capacity, grenade_amount, kills);
KW_BUILTIN_VARS(room);
KW_FUNCTIONS(instance_exists, ds_grid_copy, ds_grid_get, ds_list_find_value, ds_list_set, ds_map_find_value,
             room_get_name, string_char_at, string, string_digits, string_length, real, room_goto, room_goto_next);
KW_CONSTANTS(ds_type_grid);
KW_SCRIPTS(blood_reset, achievement_set);

Value chapter_kills(const Value& chapter) {
  const Value kills = ds_list_find_value(global::kills_list, chapter);
  return kills.is_undefined() ? Value(0) : real(kills);
}

namespace {

// Rooms of the epilogue sequences and the one after them, in the room order.
constexpr int kDodorEpilogue = 134;
constexpr int kZivEpilogue = 136;
constexpr int kSpiderEpilogue = 138;
constexpr int kThanks = 140;

// The room each epilogue room leads to, by `epilogue_order` 0, 1 and 2.
struct EpilogueStep {
  const char* room;
  int next[3];
};
constexpr EpilogueStep kEpilogueChain[] = {
    {"rm_epilogue_news", {kZivEpilogue, kDodorEpilogue, kDodorEpilogue}},
    {"rm_epilogue_dodor", {kThanks, kSpiderEpilogue, kZivEpilogue}},
    {"rm_epilogue_ziv", {kSpiderEpilogue, kThanks, kSpiderEpilogue}},
    {"rm_epilogue_spider", {kDodorEpilogue, kZivEpilogue, kThanks}},
};

// The last mission room of chapters 1 to 16 (index 0 is never a room).
constexpr const char* kChapterFinalRooms[] = {"---",     "rm_1_2",  "rm_2_2",  "rm_3_3",  "rm_4_3",  "rm_5_2",
                                              "rm_6_2",  "rm_7_3",  "rm_8_2",  "rm_9_3",  "rm_10_2", "rm_11_3",
                                              "rm_12_2", "rm_13_3", "rm_14_2", "rm_15_2", "rm_16_4"};

void commit_room_objectives() {
  ds_grid_copy(global::objective_grid_checkpoint, global::objective_grid_checkpoint_temp);
  ds_grid_copy(global::objective_grid_room, global::objective_grid_checkpoint_temp);
}

bool cell_bought(const Value& grid, int column, int row) { return ds_grid_get(grid, column, row) == 1; }

// What the character's Create adds to health and energy for its bought talents.
void talent_bonuses(const CharacterStats& c, Value& health, Value& power) {
  health = 0;
  power = 0;
  if (&c.object == &obj_dodor) {
    if (cell_bought(global::dodor_talent_grid, 3, 3)) {
      health = 10;
    } else if (cell_bought(global::dodor_talent_grid, 1, 3)) {
      health = 5;
    }
  } else if (&c.object == &obj_ziv) {
    if (cell_bought(global::ziv_talent_grid, 2, 3)) {
      health = 10;
    } else if (cell_bought(global::ziv_talent_grid, 0, 3)) {
      health = 5;
    }
    if (cell_bought(global::ziv_talent_grid, 3, 3)) {
      power = 2;
    } else if (cell_bought(global::ziv_talent_grid, 1, 3)) {
      power = 1;
    }
  } else {
    if (cell_bought(global::spider_talent_grid, 2, 1)) {
      power = 2;
    } else if (cell_bought(global::spider_talent_grid, 0, 1)) {
      power = 1;
    }
  }
}

// The next room: along the epilogue chain from an epilogue room, else the next of the room order.
void route() {
  const Value name = room_get_name(room);
  for (const EpilogueStep& step : kEpilogueChain) {
    if (name != Value(step.room)) continue;
    for (int order = 0; order < 3; ++order) {
      if (global::epilogue_order == order) {
        room_goto(step.next[order]);
        return;
      }
    }
    return;  // an order outside 0 to 2 goes nowhere
  }
  room_goto_next();
}

// "rm_1_1" gives "1", "rm_12_0_6" gives "12".
Value chapter_text(const Value& name) {
  Value text = string_char_at(name, 4);
  const Value next = string_char_at(name, 5);
  if (next != Value("_")) text = string(text) + string(next);
  return text;
}

void fold(GlobalVariable& plain, GlobalVariable& level, GlobalVariable& temp) {
  plain = plain + level + temp;
  level = 0;
  temp = 0;
}

// The checkpoint's enemy snapshot is let go of: its checkpoint, activated, never frees it, and no
// restart of the next room reads it.
void forget_enemy_snapshot() { global_hand_over(global::enemy_grid, -1, ds_type_grid); }

void award_if(const char* id, bool earned) {
  if (earned && ds_map_find_value(global::achievements, id) == 0) achievement_set(id);
}

}  // namespace

int chapter_ended_in(const Value& name) {
  for (int i = 1; i <= 16; ++i) {
    if (name == Value(kChapterFinalRooms[i])) return i;
  }
  return 0;
}

KW_SCRIPT(scr_next_room) {
  commit_room_objectives();
  blood_reset();
  global::key = 0;
  global::key_temp = 0;
  const bool carry = health_energy_flag == 1;
  for (const CharacterStats& c : kCharacters) {
    if (!(instance_exists(c.object) > Value(0.5))) continue;
    Value health_bonus;
    Value energy_bonus;
    talent_bonuses(c, health_bonus, energy_bonus);
    with (c.object) {
      if (carry) {
        // Health that ran out on the stairs (no death there) is carried as its last point: carried as
        // it is, the next room's character would die at once, and so would every restart of that room.
        c.hp = (hp < 1 ? Value(1) : Value(hp)) - health_bonus;
        c.energy = energy - energy_bonus;
      } else {
        c.hp = c.hp_def;
        c.energy = c.energy_max;
      }
      c.ammo_clip = ammo_clip;
      c.ammo_capacity = ammo_capacity;
      c.grenade_amount = grenade_amount;
      c.extra = c.extra_var;
      c.kills_temp += kills;
      break;  // the character's first instance
    }
    forget_enemy_snapshot();
  }
  route();
  return 0;
}

KW_SCRIPT(scr_next_level) {
  commit_room_objectives();
  ds_grid_copy(global::objective_grid, global::objective_grid_checkpoint_temp);
  blood_reset();
  global::key = 0;
  global::key_temp = 0;
  for (const CharacterStats& c : kCharacters) refill_character(c);
  for (const CharacterStats& c : kCharacters) {
    if (!(instance_exists(c.object) > Value(0.5))) continue;
    const Value name = room_get_name(room);
    const Value chapter = chapter_text(name);
    if (name != Value(c.epilogue_room)) {
      // A room without a chapter number has no entry to add to.
      if (string_length(chapter) > 0 && string_digits(chapter) == chapter) {
        const Value n = real(chapter);
        ds_list_set(global::kills_list, n, chapter_kills(n) + c.kills_temp + kills.of(c.object));
      }
    }
    with (c.object) kills = 0;
    c.kills_temp = 0;
  }
  forget_enemy_snapshot();
  fold(global::lore_count, global::lore_count_level, global::lore_count_temp);
  fold(global::alert_flag, global::alert_flag_level, global::alert_flag_temp);
  fold(global::invincible_flag, global::invincible_flag_level, global::invincible_flag_temp);
  fold(global::expert_flag, global::expert_flag_level, global::expert_flag_temp);
  if (const int chapter = chapter_ended_in(room_get_name(room)); chapter != 0) {
    const Value kills_of_chapter = ds_list_find_value(global::kills_list, chapter);
    award_if("merciful", kills_of_chapter == 0);
    award_if("ghost", global::alert_flag == 0);
    award_if("invincible", global::invincible_flag == 0);
    award_if("expert", global::expert_flag == 0);
    award_if("ruthless", kills_of_chapter >= ds_list_find_value(global::total_enemies, chapter));
  }
  global::alert_flag = 0;
  global::invincible_flag = 0;
  global::expert_flag = 0;
  route();
  return 0;
}

}  // namespace xyl
