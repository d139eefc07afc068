// scr_draw_healthbar_new_3: the player's health on the GUI layer, a red icon and a framed row of
// cells, one per 5 hit points. Ziv's armour continues the row in yellow right after the last cell
// that holds health.
#include "game/hud/Hud.h"
#include "game/hud/HudCells.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_height);
KW_INSTANCE_VARS(character, armor, armor_def);
KW_FUNCTIONS(instance_exists, draw_sprite_ext, make_colour_rgb, floor);
KW_OBJECTS(obj_ziv);

namespace {

constexpr int kHealthIcon = 846;
constexpr int kUnit = 5;

}  // namespace

// These four colours serve the other HUD drawing too: the energy bar, the ability slots and the
// passive slot call them. scr_draw_quantity writes the cyan out for itself, so a change here does
// not reach its pips.
Value hud_red() { return make_colour_rgb(251, 73, 52); }
Value hud_amber() { return make_colour_rgb(250, 189, 47); }
Value hud_cyan() { return make_colour_rgb(0, 222, 253); }
Value hud_green() { return make_colour_rgb(11, 231, 164); }

KW_SCRIPT(scr_draw_healthbar_new_3) {
  const Value bar_max = argument[0];
  const Value bar_value = argument[1];
  const Value bar_y_offset = argument[2];
  const Value cell_gap = argument[5];
  const Value cell_size = argument[6];
  const Value bar_unit = 14;
  const Value bar_x = cell_gap * 2 + bar_unit * 2 + cell_size;
  // Seven units up from the bottom edge, against three in scr_draw_energy_bar, puts this row 56
  // pixels above the energy row. bar_y_offset moves the cells but not the icon.
  const Value bar_y = global::gui_height - cell_size - bar_unit * 7;
  draw_sprite_ext(kHealthIcon, 0, bar_x - cell_size - cell_gap * 4, bar_y, 1, 1, 0, hud_red(), 1);
  const Value top = bar_y + bar_y_offset;
  const Value step = cell_size + cell_gap;
  const Value frame_pad = 2;

  if (!(character == Value("ziv"))) {
    const Value gap_total = cell_gap * (bar_max / kUnit) - cell_gap;
    // n cells with n - 1 gaps, so the inclusive loop stops after cell n. With bar_max 50, size 20
    // and gap 4 the width is 236: the tenth cell starts at 216, and 240 is past the end.
    const Value bar_width = gap_total + cell_size * (bar_max / kUnit);
    Value cell_index = 1;
    const Value cell_count = floor(bar_max / kUnit);
    hud_bar_frame(bar_x, top, cell_gap, cell_size, frame_pad, cell_count);
    for (Value cell_offset = 0; cell_offset <= bar_width; cell_offset += step) {
      hud_cell_empty(bar_x + cell_offset, top, cell_gap, cell_size);
      hud_cell_fill(bar_x + cell_offset, top, cell_gap, cell_size, hud_red(), cell_index, bar_value, kUnit);
      cell_index += 1;
    }
    return 0;
  }
  if (!instance_exists(obj_ziv)) return 0;
  const Value gap_total = cell_gap * (bar_max / kUnit) - cell_gap;
  const Value bar_width = gap_total + cell_size * (bar_max / kUnit);
  // Leaves out the gaps between armour cells. The loops below still reach every whole armour cell
  // while those gaps together fit in one cell_size.
  const Value armor_width = cell_size * (armor_def / kUnit);
  Value cell_index = 1;
  const Value cell_count = floor(bar_max / kUnit);
  Value armor_index = 1;
  const Value armor_cell_count = floor(armor_def / kUnit);
  Value next_x = bar_x;
  hud_bar_frame(bar_x, top, cell_gap, cell_size, frame_pad, cell_count + armor_cell_count);
  // All backgrounds come first, since armour may land on any cell of the row and a later
  // translucent box would darken it.
  for (Value cell_offset = 0; cell_offset <= bar_width + armor_width; cell_offset += step) {
    hud_cell_empty(bar_x + cell_offset, top, cell_gap, cell_size);
  }
  for (Value cell_offset = 0; cell_offset <= bar_width; cell_offset += step) {
    if (hud_cell_fill(bar_x + cell_offset, top, cell_gap, cell_size, hud_red(), cell_index, bar_value, kUnit)) {
      // Ends up one step past the last cell that drew: health 23 fills four cells and 3/5 of the
      // fifth, so armour starts at the sixth. At zero health it stays at bar_x.
      next_x = bar_x + cell_offset + cell_size + cell_gap;
    }
    cell_index += 1;
  }
  for (Value cell_offset = 0; cell_offset <= armor_width; cell_offset += step) {
    hud_cell_fill(next_x + cell_offset, top, cell_gap, cell_size, hud_amber(), armor_index, armor, kUnit);
    armor_index += 1;
  }
  return 0;
}

}  // namespace xyl
