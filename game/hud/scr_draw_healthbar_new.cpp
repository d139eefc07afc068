// scr_draw_healthbar_new: an enemy's health over it on the GUI layer, run by its hitbox: a centred
// row of small cells on translucent black, one per 5 hit points, filled in red. For a creator that
// is Ziv the row is placed through the application surface and the first view, and the armour of
// the obj_ziv instance follows the health in yellow.
#include "game/hud/Hud.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

// Splits hit points into cells of 5 and lays the cells out from left to right, centred on an
// anchor point. Two paths share the cell arithmetic. The plain one gets its anchor from
// display_convert_world_to_gui and needs a single pass. Ziv's works the anchor out from the view,
// widens the row by the full armour and adds a second pass. That pass starts at the next_x the
// first one leaves behind, so health has to be drawn before armour.
KW_GLOBALS(Gui_Scale_H, Blackbar_Offset);
KW_INSTANCE_VARS(creator, character, armor, armor_def);
KW_BUILTIN_VARS(x, y, view_camera, view_xport, view_yport);
KW_FUNCTIONS(instance_exists, draw_set_alpha, draw_rectangle_color, floor, abs, application_get_position,
             camera_get_view_x, camera_get_view_y, camera_get_view_width, camera_get_view_height);
KW_SCRIPTS(display_convert_world_to_gui);
KW_OBJECTS(obj_ziv);

namespace {

constexpr int kBlack = 0;
constexpr int kUnit = 5;

void box(const Value& left, const Value& top, const Value& right, const Value& bottom, const Value& colour) {
  draw_rectangle_color(left, top, right, bottom, colour, colour, colour, colour, false);
}

// Armour and full armour of Ziv's instance; 0 without one.
Value ziv_value(const InstanceVariable& name) {
  return instance_exists(obj_ziv) ? Value(name.of(obj_ziv)) : Value(0);
}

}  // namespace

KW_SCRIPT(scr_draw_healthbar_new) {
  const Value bar_max = argument[0];
  const Value bar_value = argument[1];
  const Value bar_y_offset = argument[2];
  const Value cell_gap = argument[5];
  const Value cell_size = argument[6];
  // A cell is drawn cell_size - cell_gap wide but starts cell_size + cell_gap after the one
  // before, so the visible space is twice cell_gap. With size 10 and gap 2 the cells cover 0 to 8,
  // then 12 to 20.
  const Value step = cell_size + cell_gap;
  const Value y_offset = bar_y_offset * global::Gui_Scale_H;
  // The character is read only while the creator exists; without one the test for Ziv fails and
  // the plain path runs.
  const Value creator_character = instance_exists(creator) ? Value(character.of(creator)) : Value();
  // 37 hit points give 7 full cells and a fraction of 0.4 for the eighth.
  const Value full_cells = floor(bar_value / kUnit);
  const Value cell_fraction = (bar_value / kUnit) % 1;

  if (!(creator_character == Value("ziv"))) {
    const Value gui_pos = display_convert_world_to_gui(x, y);
    const Value anchor_x = gui_pos.at(0);
    const Value anchor_y = gui_pos.at(1);
    const Value gap_total = cell_gap * (bar_max / kUnit) - cell_gap;
    const Value bar_width = gap_total + cell_size * (bar_max / kUnit);
    const Value bar_left = anchor_x - bar_width / 2;
    const Value bar_top = anchor_y + y_offset;
    Value cell_index = 1;
    // With a gap above 0 the step after the last cell lands cell_gap beyond bar_width and ends the
    // loop. A maximum of 100 with size 10 and gap 2 makes the width 238: cells start at 0 to 228,
    // and 240 stops it.
    for (Value cell_offset = 0; cell_offset <= bar_width; cell_offset += step) {
      const Value left = bar_left + cell_offset;
      draw_set_alpha(0.6);
      box(left, bar_top + cell_gap, left + cell_size - cell_gap, bar_top + cell_size, kBlack);
      // Needed before the red, which would otherwise be translucent too; it also leaves the alpha
      // at 1 after the loop.
      draw_set_alpha(1);
      if (cell_index <= full_cells) {
        box(left, bar_top + cell_gap, left + cell_size - cell_gap, bar_top + cell_size, hud_red());
      } else if (cell_index - full_cells == 1) {
        box(left, bar_top + cell_gap, left + (cell_size - cell_gap) * cell_fraction, bar_top + cell_size, hud_red());
      }
      cell_index += 1;
    }
    return 0;
  }

  const Value app_pos = application_get_position();
  const Value cam = view_camera[0];
  const Value vx = camera_get_view_x(cam);
  const Value vy = camera_get_view_y(cam);
  const Value vw = camera_get_view_width(cam);
  const Value vh = camera_get_view_height(cam);
  // The distance into the view as a share of its width, stretched over 1920 pixels: a quarter of
  // the way across adds 480.
  Value anchor_x = app_pos.at(0) + ((x - vx) / vw) * 1920 + view_xport[0];
  const Value anchor_y = app_pos.at(1) + ((y - vy) / vh) * 1080 + view_yport[0];
  anchor_x -= global::Blackbar_Offset;
  const Value gap_total = cell_gap * ((bar_max + ziv_value(armor_def)) / kUnit) - cell_gap;
  // Full armour lengthens the row, so a maximum of 100 with 50 full armour makes 30 cells.
  const Value bar_width = gap_total + cell_size * ((bar_max + ziv_value(armor_def)) / kUnit);
  const Value bar_left = anchor_x - bar_width / 2;
  const Value bar_top = anchor_y + y_offset;
  const Value armor_now = ziv_value(armor);
  Value next_x = bar_left;
  Value cell_index = 1;
  for (Value cell_offset = 0; cell_offset <= bar_width; cell_offset += step) {
    const Value left = bar_left + cell_offset;
    draw_set_alpha(0.6);
    box(left, bar_top + 2, left + cell_size - cell_gap, bar_top + cell_size, kBlack);
    draw_set_alpha(1);
    if (cell_index <= full_cells) {
      box(left, bar_top + 2, left + cell_size - cell_gap, bar_top + cell_size, hud_red());
      // This equals left + step, the start of the following cell. After the loop it marks the cell
      // after the last one holding health, and with no health it is still bar_left.
      next_x = bar_left + cell_offset + (cell_size - cell_gap) + cell_gap * 2;
    } else if (cell_index - full_cells == 1 && abs(cell_fraction) != 0) {
      // A multiple of 5 has no part cell and must not come here, or next_x would move on once more
      // and leave a dark cell between health and armour.
      box(left, bar_top + 2, left + (cell_size - cell_gap) * cell_fraction, bar_top + cell_size, hud_red());
      next_x = bar_left + cell_offset + (cell_size - cell_gap) + cell_gap * 2;
    }
    cell_index += 1;
  }
  const Value armor_width = gap_total + cell_size * (ziv_value(armor_def) / kUnit);
  const Value armor_full_cells = floor(armor_now / kUnit);
  const Value armor_fraction = (armor_now / kUnit) % 1;
  Value armor_index = 1;
  // gap_total belongs to the whole row, so this loop can run past the armour; passes after its
  // part cell draw nothing. The dark cells underneath come from the first loop.
  for (Value cell_offset = 0; cell_offset <= armor_width; cell_offset += step) {
    const Value left = next_x + cell_offset;
    if (armor_index <= armor_full_cells) {
      box(left, bar_top + 2, left + cell_size - cell_gap, bar_top + cell_size, hud_amber());
    } else if (armor_index - armor_full_cells == 1 && abs(armor_fraction) != 0) {
      box(left, bar_top + 2, left + (cell_size - cell_gap) * armor_fraction, bar_top + cell_size, hud_amber());
    }
    armor_index += 1;
  }
  return 0;
}

}  // namespace xyl
