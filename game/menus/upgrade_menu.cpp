// obj_upgrade_menu, the screen between two levels on which the character who plays the next level
// spends upgrade points: its Create (the character from the room, the points, working copies of
// the eight upgrade flags, the texts in the current language, the input state), the Step that
// keeps the menu pointer, and the Clean Up. Its Draw GUI is in upgrade_menu_draw.cpp.
#include <iterator>
#include <vector>

#include "game/menus/UpgradeMenuTexts.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, gui_height, character, previous_room, objective_grid, language_index, local_csv,
           local_csv_width, local_csv_height, dodor_q1_flag, dodor_q2_flag, dodor_e1_flag, dodor_e2_flag,
           dodor_f1_flag, dodor_f2_flag, dodor_p1_flag, dodor_p2_flag, ziv_q1_flag, ziv_q2_flag, ziv_e1_flag,
           ziv_e2_flag, ziv_f1_flag, ziv_f2_flag, ziv_p1_flag, ziv_p2_flag, spider_q1_flag, spider_q2_flag,
           spider_e1_flag, spider_e2_flag, spider_f1_flag, spider_f2_flag, spider_p1_flag, spider_p2_flag);
KW_INSTANCE_VARS(w_width, w_height, menu_surface, upgrade_title, upgrade_description, next_text, points_text,
                 upgrade_points, q1_flag, q2_flag, e1_flag, e2_flag, f1_flag, f2_flag, p1_flag, p2_flag, q_ability,
                 e_ability, f_ability, p_ability, q_description, e_description, f_description, p_description,
                 q1_skill, q2_skill, e1_skill, e2_skill, f1_skill, f2_skill, p1_skill, p2_skill, q1_text, q2_text,
                 e1_text, e2_text, f1_text, f2_text, p1_text, p2_text, controller_x_pos, controller_y_pos, guix_prev,
                 guiy_prev, cycle_down, cycle_up, cycle_right, cycle_left, mouse_active, ability_names,
                 ability_descriptions, _tooltip_fnt_scale, _substring_color, _tooltip_box_color);
KW_BUILTIN_VARS(depth, cursor_sprite, room);
KW_FUNCTIONS(room_get_name, make_colour_rgb, window_set_cursor, ds_list_create, ds_list_add, ds_list_destroy,
             ds_exists, ds_grid_value_y, ds_grid_get, string, instance_exists, instance_destroy,
             surface_exists);
KW_SCRIPTS(surface_free_safe);
KW_OBJECTS(obj_dim);
KW_CONSTANTS(ds_type_list);

namespace {

constexpr int kPointerSprite = 995;
constexpr int kDepth = -9999;
constexpr int kNoSystemCursor = -1;  // cr_none

// The rooms that name the character who plays the level after them.
constexpr struct {
  const char* room;
  int character;
} kRoomCharacters[] = {
    {"rm_upgrade_menu_2", 54},  {"rm_upgrade_menu_4", 55},  {"rm_upgrade_menu_5", 55},  {"rm_upgrade_menu_6", 54},
    {"rm_upgrade_menu_7", 54},  {"rm_upgrade_menu_9", 56},  {"rm_upgrade_menu_10", 56}, {"rm_upgrade_menu_11", 56},
    {"rm_upgrade_menu_12", 55}, {"rm_upgrade_menu_13", 54}, {"rm_upgrade_menu_14", 56}, {"rm_upgrade_menu_15", 55},
};

// Each character's upgrade-kit objectives (rows of the objective grid) and bought-upgrade flags.
struct CharacterUpgrades {
  int character;
  int objective_rows[5];
  GlobalVariable* flags[8];
};
const CharacterUpgrades kCharacters[] = {
    {54, {1, 4, 12, 14, 26},
     {&global::dodor_q1_flag, &global::dodor_q2_flag, &global::dodor_e1_flag, &global::dodor_e2_flag,
      &global::dodor_f1_flag, &global::dodor_f2_flag, &global::dodor_p1_flag, &global::dodor_p2_flag}},
    {55, {6, 8, 10, 24, 30},
     {&global::ziv_q1_flag, &global::ziv_q2_flag, &global::ziv_e1_flag, &global::ziv_e2_flag, &global::ziv_f1_flag,
      &global::ziv_f2_flag, &global::ziv_p1_flag, &global::ziv_p2_flag}},
    {56, {16, 18, 20, 22, 28},
     {&global::spider_q1_flag, &global::spider_q2_flag, &global::spider_e1_flag, &global::spider_e2_flag,
      &global::spider_f1_flag, &global::spider_f2_flag, &global::spider_p1_flag, &global::spider_p2_flag}},
};

InstanceVariable* const kFlags[8] = {&q1_flag, &q2_flag, &e1_flag, &e2_flag, &f1_flag, &f2_flag, &p1_flag, &p2_flag};
InstanceVariable* const kAbilities[4] = {&q_ability, &e_ability, &f_ability, &p_ability};
InstanceVariable* const kDescriptions[4] = {&q_description, &e_description, &f_description, &p_description};
InstanceVariable* const kSkills[8] = {&q1_skill, &q2_skill, &e1_skill, &e2_skill,
                                      &f1_skill, &f2_skill, &p1_skill, &p2_skill};
InstanceVariable* const kEffects[8] = {&q1_text, &q2_text, &e1_text, &e2_text,
                                       &f1_text, &f2_text, &p1_text, &p2_text};

// The 28 texts in the order they are translated.
std::vector<InstanceVariable*> translated_texts() {
  std::vector<InstanceVariable*> out = {&upgrade_title, &upgrade_description, &next_text, &points_text};
  out.insert(out.end(), std::begin(kAbilities), std::end(kAbilities));
  out.insert(out.end(), std::begin(kDescriptions), std::end(kDescriptions));
  out.insert(out.end(), std::begin(kSkills), std::end(kSkills));
  out.insert(out.end(), std::begin(kEffects), std::end(kEffects));
  return out;
}

void set_character_from_room() {
  const Value name = room_get_name(room);
  for (const auto& r : kRoomCharacters) {
    if (name == r.room) global::character = r.character;
  }
}

void character_block(const CharacterUpgrades& c) {
  upgrade_points = 0;
  for (int row : c.objective_rows) upgrade_points += ds_grid_get(global::objective_grid, 2, row);
  for (int i = 0; i < 8; ++i) *kFlags[i] = c.flags[i]->get();
  const UpgradeMenuTexts* t = upgrade_menu_texts(c.character);
  for (int i = 0; i < 4; ++i) *kAbilities[i] = t->ability[i];
  for (int i = 0; i < 4; ++i) *kDescriptions[i] = t->description[i];
  for (int i = 0; i < 8; ++i) *kSkills[i] = t->skill[i];
  for (int i = 0; i < 8; ++i) *kEffects[i] = t->effect[i];
}

// Every row is found first, then the texts are replaced; a text the table lacks, or whose cell
// reads "undefined", stays English.
void translate_texts() {
  const std::vector<InstanceVariable*> texts = translated_texts();
  std::vector<Value> rows;
  for (InstanceVariable* t : texts) {
    rows.push_back(ds_grid_value_y(global::local_csv, 0, 0, global::local_csv_width, global::local_csv_height,
                                   t->get()));
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    if (rows[i] == -1) continue;
    const Value cell = string(ds_grid_get(global::local_csv, global::language_index, rows[i]));
    if (cell != "undefined") *texts[i] = cell;
  }
}

}  // namespace

KW_EVENT(obj_upgrade_menu, Create_0) {
  event_inherited();
  w_width = global::gui_width;
  w_height = global::gui_height;
  menu_surface = -1;
  depth = kDepth;
  set_character_from_room();
  cursor_sprite = kPointerSprite;
  window_set_cursor(kNoSystemCursor);
  // With no playable character the screen still draws: empty texts, no points, nothing bought.
  for (InstanceVariable* t : translated_texts()) *t = "";
  upgrade_points = 0;
  for (InstanceVariable* f : kFlags) *f = 0;
  upgrade_title = kUpgradeTitle;
  upgrade_description = kUpgradeDescription;
  next_text = kUpgradeNext;
  points_text = kUpgradePoints;
  for (const CharacterUpgrades& c : kCharacters) {
    if (global::character == c.character) character_block(c);
  }
  if (global::language_index != 0) translate_texts();
  if (global::previous_room == "rm_talent_menu" && instance_exists(obj_dim)) instance_destroy(obj_dim);
  for (InstanceVariable* f : kFlags) {
    if (*f) upgrade_points -= 1;
  }
  controller_x_pos = 0;
  controller_y_pos = 1;
  guix_prev = 0;
  guiy_prev = 0;
  cycle_down = 0;
  cycle_up = 0;
  cycle_right = 0;
  cycle_left = 0;
  mouse_active = 1;
  ability_names = ds_list_create();
  ds_list_add(ability_names, q_ability, e_ability, f_ability, p_ability);
  ability_descriptions = ds_list_create();
  ds_list_add(ability_descriptions, q_description, e_description, f_description, p_description);
  _tooltip_fnt_scale = 1;
  _substring_color = make_colour_rgb(254, 143, 25);
  _tooltip_box_color = 0;
}

KW_EVENT(obj_upgrade_menu, Step_0) {
  cursor_sprite = kPointerSprite;
  window_set_cursor(kNoSystemCursor);
}

KW_EVENT(obj_upgrade_menu, Destroy_0) {}

// The two lists go with the screen, so visiting the twelve upgrade rooms leaves none behind.
KW_EVENT(obj_upgrade_menu, CleanUp_0) {
  if (surface_exists(menu_surface)) surface_free_safe(menu_surface);
  if (ds_exists(ability_names, ds_type_list)) ds_list_destroy(ability_names);
  if (ds_exists(ability_descriptions, ds_type_list)) ds_list_destroy(ability_descriptions);
}

}  // namespace xyl
