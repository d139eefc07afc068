// The keyword tooltip boxes' Draw GUI event: the gate, the GUI-sized panel surface and the text
// area's place, then the keyword pass, the typewriter, the highlights and the hover bubbles, and
// the surface composited onto the GUI layer.
#include "game/dialogue/TooltipBox.h"
#include "game/dialogue/MenuFocus.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Draws a dialogue box whose line types itself out and whose keywords open bubbles under the
// mouse. Both events store the fonts, stop while a menu is in front, and draw the open box on
// menu_surface. panel_frame gathers the mouse and text positions into one TooltipFrame that the
// stages share. The typewriter advances message_draw, which the highlight and hover stages then
// read, so their order within the frame matters.
KW_GLOBALS(fnt_24, fnt_18, gui_width, gui_height, AppWidth, AppHeight, sound_em, face1);
KW_INSTANCE_VARS(_fnt_dialogue, _fnt_tooltip, menu_surface, flag_active, hide_ui, text_height, ab_icon_size,
                 border_spacing, substring_grid_tooltip, substring_grid_flag, new_string, characters, message_draw,
                 increase, hold, ignore_space, creator, done_writing_tooltip, _dialogue_fnt_scale);
KW_GLOBALS(substring_grid);
KW_BUILTIN_VARS(mouse_x, mouse_y, view_camera, view_xport, view_yport);
KW_FUNCTIONS(instance_exists, surface_exists, surface_set_target, surface_get_target, surface_reset_target,
             draw_clear_alpha, draw_set_font, draw_set_halign, draw_set_valign, draw_set_alpha, draw_set_colour,
             sprite_get_width, string_width, string_length, string_char_at, string_copy, application_get_position,
             camera_get_view_x, camera_get_view_y, camera_get_view_width, camera_get_view_height, audio_play_sound_on,
             keyboard_check_pressed, max, floor, draw_text_ext_transformed);
KW_SCRIPTS(surface_rebuild, draw_surface_stretched_ext_safe, input_check_pressed);
KW_OBJECTS(obj_player_parent);

namespace {

constexpr int kWhite = 16777215;
constexpr int kTypingSound = 200;
constexpr int kSpaceKey = 32;
constexpr int kBarSprite = 885;

// Height by which the panel is raised, 0 when the HUD is hidden or no player exists to read the
// sizes from. With ab_icon_size 32 and border_spacing 4 it is 32 * 2 + 4 * 4 = 80.
Value hud_offset_now() {
  if (hide_ui != 0 || !instance_exists(obj_player_parent)) return 0;
  return ab_icon_size.of(obj_player_parent).get() * 2 + border_spacing.of(obj_player_parent).get() * 4;
}

// The surface made (or kept) at GUI size and pushed, cleared. A surface that cannot be made
// leaves the frame undrawn instead of stopping the game on an absent target.
bool open_panel_surface() {
  menu_surface = surface_rebuild(menu_surface, global::gui_width, global::gui_height);
  if (!surface_exists(menu_surface)) return false;
  surface_set_target(menu_surface);
  // The surface can be kept from one frame to the next, so the last frame's text would show
  // through without this transparent clear.
  draw_clear_alpha(0, 0);
  return true;
}

void composite_panel_surface() {
  if (surface_get_target() != -1) {
    // The target is popped first, because a surface cannot be drawn while it is itself the target.
    surface_reset_target();
    draw_surface_stretched_ext_safe(menu_surface, 0, 0, global::AppWidth + 1, global::AppHeight, kWhite, 1);
  }
}

// Text state, HUD room, mouse and the text area; the demo's panel stands 216 + its pad higher and
// its text starts right of the bar sprite.
TooltipFrame panel_frame(bool demo, const Value& panel_pad) {
  // This font outlives the function: the keyword pass measures its first row with it. Left and top
  // alignment make text_x and text_y the corner from which the keyword rectangles are counted.
  draw_set_font(global::fnt_24);
  draw_set_halign(0);
  draw_set_valign(0);
  draw_set_alpha(demo ? 0.85 : 1.0);
  const Value hud_offset = hud_offset_now();
  TooltipFrame f;
  f.gui_mouse_x = tooltip_gui_mouse_x();
  f.gui_mouse_y = tooltip_gui_mouse_y();
  // At a GUI height of 1080 and no HUD offset, the plain panel starts at 1080 - 302 + 32 = 810 and
  // the demo's at 1080 - 320 - 266 + 50 = 544.
  const Value panel_y = demo ? global::gui_height - (270 + panel_pad) - (216 + panel_pad) + panel_pad - hud_offset
                             : global::gui_height - (270 + panel_pad) + panel_pad - hud_offset;
  f.line_height = text_height.get();
  f.tooltip_max_width = 300;
  f.tooltip_margin = 10;
  f.text_x = demo ? panel_pad + sprite_get_width(kBarSprite) - string_width("|") : panel_pad;
  f.text_y = demo ? panel_y + f.line_height * 2.5 : panel_y + f.line_height * 4;
  return f;
}

void draw_open_box(const Value& grid, const TooltipFrame& f) {
  tooltip_keyword_pass(grid, f);
  tooltip_typewriter(f);
  if (substring_grid_flag == 1) {
    tooltip_keyword_highlight(grid);
    tooltip_hover(grid, f);
  }
}

}  // namespace

// Scales the mouse's share of view 0's camera to the GUI. With the camera at 100 and 640 wide, a
// mouse at 420 gives 320 / 640 = 0.5, half the GUI width, before the offsets are added.
Value tooltip_gui_mouse_x() {
  const Value app_pos = application_get_position();
  const Value cam = view_camera[0];
  return (app_pos.at(0) + ((mouse_x - camera_get_view_x(cam)) / camera_get_view_width(cam)) * global::gui_width) +
         view_xport[0];
}

Value tooltip_gui_mouse_y() {
  const Value app_pos = application_get_position();
  const Value cam = view_camera[0];
  return (app_pos.at(1) + ((mouse_y - camera_get_view_y(cam)) / camera_get_view_height(cam)) * global::gui_height) +
         view_yport[0];
}

void tooltip_typewriter(const TooltipFrame& f) {
  draw_set_font(_fnt_dialogue);
  draw_set_colour(kWhite);
  if (characters < string_length(new_string)) {
    // Tested before the new character is added, so the sound marks the start of the line and of
    // each word after a space.
    if (characters == 0 || string_char_at(message_draw, string_length(message_draw)) == " ") {
      audio_play_sound_on(global::sound_em, kTypingSound, 0, 10);
    }
    characters += 1;
    message_draw = string_copy(new_string, 0, characters);
  } else {
    done_writing_tooltip.of(creator) = 1;
  }
  const bool pressed =
      keyboard_check_pressed(kSpaceKey) > 0.5 || input_check_pressed(0, global::face1) > 0.5;
  if (pressed && characters < string_length(new_string) && ignore_space == 0) {
    hold = max(keyboard_check_pressed(kSpaceKey), input_check_pressed(0, global::face1));
    // A press adds 1000 on top of increase to overshoot the line; string_copy stops at the end of
    // the text, and the next frame reports it done.
    characters += increase + hold * 1000;
    message_draw = string_copy(new_string, 0, characters);
  }
  // The huge wrap width leaves the breaks in new_string as the only ones, and keyword_place counts
  // exactly those.
  draw_text_ext_transformed(floor(f.text_x), floor(f.text_y), message_draw, f.line_height, 100000,
                            _dialogue_fnt_scale, _dialogue_fnt_scale, 0);
}

KW_EVENT(obj_dialogue_tooltip, Draw_64) {
  _fnt_dialogue = global::fnt_24;
  _fnt_tooltip = global::fnt_18;
  if (menu_in_front()) return;
  if (!open_panel_surface()) return;
  const Value panel_pad = 32;
  if (flag_active == 1) draw_open_box(substring_grid_tooltip, panel_frame(false, panel_pad));
  draw_set_alpha(1);
  composite_panel_surface();
}

KW_EVENT(obj_dialogue_tooltip_demo, Draw_64) {
  _fnt_dialogue = global::fnt_24;
  _fnt_tooltip = global::fnt_18;
  if (menu_in_front()) return;
  const Value panel_pad = 50;
  // The flag is tested first, so an inactive demo box neither rebuilds nor composites a surface.
  if (flag_active == 1 && open_panel_surface()) {
    draw_open_box(global::substring_grid, panel_frame(true, panel_pad));
    composite_panel_surface();
  }
  draw_set_alpha(1);
}

}  // namespace xyl
