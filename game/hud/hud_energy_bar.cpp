// scr_draw_energy_bar: the player's ability energy under the health bar, a cyan icon and a framed
// row of cells, one per point. Vudodu's row has one cell more, and her battery charge stands as a
// green cell right after the last cell that holds energy.
#include "game/hud/Hud.h"
#include "game/hud/HudCells.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_height);
KW_INSTANCE_VARS(character, battery_index);
KW_FUNCTIONS(instance_exists, draw_sprite_ext, draw_set_alpha, draw_set_colour, draw_rectangle,
             draw_rectangle_color, floor);
KW_OBJECTS(obj_spider);

namespace {

constexpr int kEnergyIcon = 847;
constexpr int kBlack = 0;

}  // namespace

KW_SCRIPT(scr_draw_energy_bar) {
  const Value bar_max = argument[0];
  const Value bar_value = argument[1];
  const Value bar_y_offset = argument[2];
  const Value cell_gap = argument[5];
  const Value cell_size = argument[6];
  const Value bar_unit = 14;
  const Value bar_x = cell_gap * 2 + bar_unit * 2 + cell_size;
  const Value bar_y = global::gui_height - cell_size - bar_unit * 3;
  draw_sprite_ext(kEnergyIcon, 0, bar_x - cell_size - cell_gap * 4, bar_y, 1, 1, 0, hud_cyan(), 1);
  const Value top = bar_y + bar_y_offset;
  const Value step = cell_size + cell_gap;
  const Value frame_pad = 2;
  const Value gap_total = floor(cell_gap * bar_max - cell_gap);

  if (!(character == Value("spider"))) {
    const Value bar_width = gap_total + cell_size * bar_max;
    Value cell_index = 1;
    hud_bar_frame(bar_x, top, cell_gap, cell_size, frame_pad, bar_max);
    for (Value cell_offset = 0; cell_offset <= bar_width; cell_offset += step) {
      hud_cell_empty(bar_x + cell_offset, top, cell_gap, cell_size);
      hud_cell_fill(bar_x + cell_offset, top, cell_gap, cell_size, hud_cyan(), cell_index, bar_value, 1);
      cell_index += 1;
    }
    return 0;
  }
  if (!instance_exists(obj_spider)) return 0;
  const Value bar_width = gap_total + cell_size * (bar_max + 1);
  Value cell_index = 1;
  Value next_x = bar_x;
  hud_bar_frame(bar_x, top, cell_gap, cell_size, frame_pad, bar_max + 1);
  for (Value cell_offset = 0; cell_offset <= bar_width; cell_offset += step) {
    hud_cell_empty(bar_x + cell_offset, top, cell_gap, cell_size);
    if (hud_cell_fill(bar_x + cell_offset, top, cell_gap, cell_size, hud_cyan(), cell_index, bar_value, 1)) {
      next_x = bar_x + cell_offset + cell_size + cell_gap;
    }
    cell_index += 1;
  }
  // The battery cell, whatever its charge: no fill rule and no background of its own.
  const Value green = hud_green();
  draw_rectangle_color(next_x, top + cell_gap, next_x + (cell_size - cell_gap) * battery_index, top + cell_size, green,
                       green, green, green, false);
  draw_set_colour(green);
  draw_set_alpha(0.6);
  draw_rectangle(next_x - 2, top + 1, next_x + cell_size - cell_gap + 2, top + cell_size + 2, true);
  draw_set_colour(kBlack);
  draw_set_alpha(1);
  return 0;
}

}  // namespace xyl
