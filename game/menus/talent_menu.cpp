// obj_talent_menu, set-up and leaving: the Create event works out the XP the current character can
// still spend, copies the character's owned talents into one small list per talent (cost and
// state beside the effect text) and sets the layout, pointer and focus defaults the Draw GUI event
// works from. The choices stay in those lists until the Draw GUI event writes them back.
#include "game/menus/TalentMenuTexts.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(character, dodor_talent_grid, ziv_talent_grid, spider_talent_grid, objective_grid, gui_width, gui_height,
           cycle_menu);
KW_INSTANCE_VARS(menu_surface, next_room_flag, exp_points, exp_level_list, talent_names, talent_descriptions,
                 talent_name_grid, talent_grid, w_width, w_height, element_width, element_height, controller_x_pos,
                 controller_y_pos, guix_prev, guiy_prev, cycle_down, cycle_up, cycle_right, cycle_left, mouse_active,
                 _tooltip_fnt_scale, _substring_color, _tooltip_box_color, talent_name_1, talent_name_2, talent_name_3,
                 talent_name_4, fit_description, infil_description, marks_description, melee_description, fit_t1,
                 fit_t2, fit_t3, fit_t4, infil_t1, infil_t2, infil_t3, infil_t4, marks_t1, marks_t2, marks_t3,
                 marks_t4, melee_t1, melee_t2, melee_t3, melee_t4, talent_0_0, talent_1_0, talent_2_0, talent_3_0,
                 talent_0_1, talent_1_1, talent_2_1, talent_3_1, talent_0_2, talent_1_2, talent_2_2, talent_3_2,
                 talent_0_3, talent_1_3, talent_2_3, talent_3_3, talent_0_0_text, talent_1_0_text, talent_2_0_text,
                 talent_3_0_text, talent_0_1_text, talent_1_1_text, talent_2_1_text, talent_3_1_text,
                 talent_0_2_text, talent_1_2_text, talent_2_2_text, talent_3_2_text, talent_0_3_text,
                 talent_1_3_text, talent_2_3_text, talent_3_3_text);
KW_BUILTIN_VARS(depth, cursor_sprite);
KW_FUNCTIONS(ds_list_create, ds_list_add, ds_list_find_index, ds_list_find_value, ds_list_destroy, ds_grid_create,
             ds_grid_width, ds_grid_height, ds_grid_copy, ds_grid_get, ds_grid_set, ds_grid_destroy, real,
             make_colour_rgb, window_set_cursor, room_goto_next, surface_exists);
KW_SCRIPTS(surface_free_safe);
KW_CONSTANTS(cr_none);

namespace {

constexpr int kPointerSprite = 995;

// Talent (x, y): its list variable, its name and its effect text; the row is the tree.
InstanceVariable* const kLists[4][4] = {{&fit_t1, &fit_t2, &fit_t3, &fit_t4},
                                        {&infil_t1, &infil_t2, &infil_t3, &infil_t4},
                                        {&marks_t1, &marks_t2, &marks_t3, &marks_t4},
                                        {&melee_t1, &melee_t2, &melee_t3, &melee_t4}};
InstanceVariable* const kNames[4][4] = {{&talent_0_0, &talent_1_0, &talent_2_0, &talent_3_0},
                                        {&talent_0_1, &talent_1_1, &talent_2_1, &talent_3_1},
                                        {&talent_0_2, &talent_1_2, &talent_2_2, &talent_3_2},
                                        {&talent_0_3, &talent_1_3, &talent_2_3, &talent_3_3}};
InstanceVariable* const kEffects[4][4] = {
    {&talent_0_0_text, &talent_1_0_text, &talent_2_0_text, &talent_3_0_text},
    {&talent_0_1_text, &talent_1_1_text, &talent_2_1_text, &talent_3_1_text},
    {&talent_0_2_text, &talent_1_2_text, &talent_2_2_text, &talent_3_2_text},
    {&talent_0_3_text, &talent_1_3_text, &talent_2_3_text, &talent_3_3_text}};

// A working copy of the character's talent grid, or -1 for none.
Value CopyOf(const Value& grid) {
  const Value copy = ds_grid_create(ds_grid_width(grid), ds_grid_height(grid));
  ds_grid_copy(copy, grid);
  return copy;
}

}  // namespace

KW_EVENT(obj_talent_menu, Create_0) {
  menu_surface = -1;
  next_room_flag = 0;
  exp_points = 0;
  exp_level_list = ds_list_create();

  Value working = -1;
  if (global::character == 54) {
    working = CopyOf(global::dodor_talent_grid);
    ds_list_add(exp_level_list, 1, 2, 6, 7, 13);
  } else if (global::character == 55) {
    working = CopyOf(global::ziv_talent_grid);
    ds_list_add(exp_level_list, 3, 4, 5, 12, 15);
  } else if (global::character == 56) {
    working = CopyOf(global::spider_talent_grid);
    ds_list_add(exp_level_list, 8, 9, 10, 11, 14);
  }

  // Earned XP: the done objectives of the character's own levels.
  for (Value i = 0; i < ds_grid_height(global::objective_grid); i += 1) {
    const Value level = real(ds_grid_get(global::objective_grid, 0, i));
    if (ds_list_find_index(exp_level_list, level) != -1 && ds_grid_get(global::objective_grid, 2, i) == 1) {
      exp_points = exp_points + real(ds_grid_get(global::objective_grid, 3, i));
    }
  }

  talent_menu_set_texts();

  talent_names = ds_list_create();
  ds_list_add(talent_names, talent_name_1, talent_name_2, talent_name_3, talent_name_4);
  talent_descriptions = ds_list_create();
  ds_list_add(talent_descriptions, fit_description, infil_description, marks_description, melee_description);

  talent_name_grid = ds_grid_create(4, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) ds_grid_set(talent_name_grid, x, y, kNames[y][x]->get());
  }
  // Another character has no grid to copy: its talents start as not owned.
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      *kLists[y][x] = ds_list_create();
      ds_list_add(kLists[y][x]->get(), kEffects[y][x]->get(), 5 * (x + 1),
                  working != -1 ? ds_grid_get(working, x, y) : Value(0));
    }
  }
  if (working != -1) ds_grid_destroy(working);

  talent_grid = ds_grid_create(4, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) ds_grid_set(talent_grid, x, y, kLists[y][x]->get());
  }

  // Spent XP; nothing bounds the balance below.
  for (Value i = 0; i < ds_grid_width(talent_grid); i += 1) {
    for (Value j = 0; j < ds_grid_height(talent_grid); j += 1) {
      const Value list = ds_grid_get(talent_grid, i, j);
      if (ds_list_find_value(list, 2) == 1) exp_points = exp_points - ds_list_find_value(list, 1);
    }
  }

  w_width = global::gui_width;
  w_height = global::gui_height;
  element_width = w_width / (ds_grid_width(talent_grid) + 3);
  element_height = w_height / (ds_grid_height(talent_grid) + 2);

  depth = -9999;
  cursor_sprite = kPointerSprite;
  window_set_cursor(cr_none);

  controller_x_pos = 0;
  controller_y_pos = 0;
  guix_prev = 0;
  guiy_prev = 0;
  cycle_down = 0;
  cycle_up = 0;
  cycle_right = 0;
  cycle_left = 0;
  mouse_active = 1;

  _tooltip_fnt_scale = 1;
  _substring_color = make_colour_rgb(254, 143, 25);
  _tooltip_box_color = 0;
}

KW_EVENT(obj_talent_menu, Destroy_0) {}

KW_EVENT(obj_talent_menu, Alarm_0) {
  global::cycle_menu = 0;
  room_goto_next();
}

// The lists and grids are read by nothing once the screen is gone, so they go with it.
KW_EVENT(obj_talent_menu, CleanUp_0) {
  if (surface_exists(menu_surface)) surface_free_safe(menu_surface);
  ds_list_destroy(exp_level_list);
  ds_list_destroy(talent_names);
  ds_list_destroy(talent_descriptions);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) ds_list_destroy(kLists[y][x]->get());
  }
  ds_grid_destroy(talent_name_grid);
  ds_grid_destroy(talent_grid);
}

}  // namespace xyl
