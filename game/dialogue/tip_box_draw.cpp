// obj_dialogue_tip, Draw GUI: while open, the black panel, the keyword layout of the wrapped line
// (every frame, into the game-wide keyword table), one character a frame with the skip, the typed
// text, the keyword colours and fading tooltips; then, once the line is typed, the continue prompt.
#include "game/dialogue/TooltipBox.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Runs up to two passes a frame over one shared surface: the open box with its typed line, then
// the continue prompt. Each pass opens and clears the surface, draws into it and copies it to the
// screen, so the second clearing loses nothing. In the box pass the whole message is wrapped
// first, the keyword rectangles are computed from that, and typing and keyword drawing follow. The
// character count links the passes, since the prompt appears once it reaches message_length.
KW_GLOBALS(fnt_24, fnt_18, gui_width, gui_height, AppWidth, AppHeight, substring_grid, language_index, sound_em, face1,
           Blackbar_Offset, controller, spr_controller_24);
KW_INSTANCE_VARS(_fnt_dialogue, _fnt_tooltip, flag_active, menu_surface, message, text_height, characters,
                 message_draw, increase, hold, ignore_space, message_length, _substring_color, _substring_hover_color,
                 _tooltip_box_color, allow_continue, space_size, triangle_size, anchorY, amplitude, frequency, timer,
                 bounce_y);
KW_FUNCTIONS(surface_exists, surface_set_target, surface_get_target, surface_reset_target, draw_clear_alpha,
             draw_set_font, draw_set_halign, draw_set_valign, draw_set_alpha, draw_set_colour, draw_roundrect_color,
             draw_text, draw_text_color, draw_text_ext_transformed, draw_sprite_ext, draw_triangle_colour,
             sprite_get_width, sprite_get_height, string_width, string_height, string_height_ext, string_length,
             string_char_at, string_copy, string_pos, ds_grid_height, ds_grid_width, ds_grid_get, ds_grid_set,
             audio_play_sound_on, keyboard_check_pressed, point_in_rectangle, max, floor, clamp, sin,
             sprite_exists);
KW_SCRIPTS(surface_rebuild, draw_surface_stretched_ext_safe, string_wordwrap_width, input_check_pressed);

namespace {

constexpr int kWhite = 16777215;
constexpr int kTypingSound = 200;
constexpr int kSpaceKey = 32;
// The wrap width in draw_open_box subtracts 100, this margin on both sides, so the two must change
// together.
constexpr double kTextMargin = 50;
constexpr double kTooltipWidth = 300;
constexpr double kInset = 10;

// The keyword table's language columns exist (a narrower table or an unknown language would be
// read outside).
bool keyword_table_readable() {
  // The highest column read is language_index + 23, which is 31 for language 8 and so the last of
  // 32.
  return global::language_index >= 0 && global::language_index <= 8 && ds_grid_width(global::substring_grid) >= 32;
}

// Columns 2 to 11 of every row for this frame's wrapped line.
void lay_out_keywords(const Value& wrapped, const Value& text_top, const Value& tooltip_sep) {
  const Value grid = global::substring_grid;
  for (Value r = 0; keyword_table_readable() && r < ds_grid_height(grid); r += 1) {
    const Value keyword = ds_grid_get(grid, global::language_index + 14, r);
    const Value explanation = ds_grid_get(grid, global::language_index + 23, r);
    const KeywordPlace place = keyword_place(keyword, wrapped);
    // Measured in _fnt_dialogue, which the caller must have selected and which each round restores
    // after measuring its tooltip.
    const Value left = kTextMargin + string_width(place.text_before);
    const Value right = left + string_width(keyword);
    const Value top = text_top + place.line_index * text_height;
    const Value bottom = top + string_height(keyword);
    ds_grid_set(grid, 2, r, left);
    ds_grid_set(grid, 3, r, right);
    ds_grid_set(grid, 4, r, top);
    ds_grid_set(grid, 5, r, bottom);
    draw_set_font(global::fnt_18);
    const Value tooltip_height = string_height_ext(explanation, tooltip_sep, kTooltipWidth);
    draw_set_font(_fnt_dialogue);
    // A keyword from 400 to 500 has its centre at 450, so the box runs from 285 to 615 and the
    // text starts at 300. With top 850 and a tooltip height of 60, the box spans 760 to 840 and
    // its text starts at 770.
    const Value c = left + (right - left) / 2;
    Value box_left = c - kTooltipWidth / 2 - kInset * 1.5;
    Value box_right = c + kTooltipWidth / 2 + kInset * 1.5;
    Value text_left = c - kTooltipWidth / 2;
    const Value box_lower = top - kInset;
    const Value box_upper = top - tooltip_height - kInset * 3;
    const Value text_top_of_tip = top - tooltip_height - kInset * 2;
    // A keyword from 50 to 130 would put the box at -75, so it lines up with the keyword instead:
    // 35 to 365, text at 50. No keyword starts left of the margin, so this edge never falls below
    // 35.
    if (box_left < 0) {
      box_left = left - kInset * 1.5;
      box_right = left + kTooltipWidth + kInset * 1.5;
      text_left = left;
    } else if (box_right > global::gui_width) {
      box_left = right - kTooltipWidth - kInset * 1.5;
      box_right = right + kInset * 1.5;
      text_left = right - kTooltipWidth;
    }
    ds_grid_set(grid, 6, r, box_left);
    ds_grid_set(grid, 7, r, box_right);
    ds_grid_set(grid, 8, r, box_lower);
    ds_grid_set(grid, 9, r, box_upper);
    ds_grid_set(grid, 10, r, text_left);
    ds_grid_set(grid, 11, r, text_top_of_tip);
  }
}

void type_one_character(const Value& wrapped) {
  if (characters < string_length(wrapped)) {
    // Tested before the next character is added, so the sound marks the start of the line and each
    // character that follows a space, not every letter.
    if (characters == 0 || string_char_at(message_draw, string_length(message_draw)) == " ") {
      audio_play_sound_on(global::sound_em, kTypingSound, false, 10);
    }
    characters += 1;
    message_draw = string_copy(wrapped, 0, characters);
  }
  const bool pressed =
      keyboard_check_pressed(kSpaceKey) > 0.5 || input_check_pressed(0, global::face1) > 0.5;
  // A nonzero ignore_space blocks the skip for this frame; draw_open_box clears it at the end of
  // the frame.
  if (pressed && characters < string_length(wrapped) && ignore_space == 0) {
    hold = max(keyboard_check_pressed(kSpaceKey), input_check_pressed(0, global::face1));
    // A press makes hold 1 and adds over 1000 characters, which completes any line shorter than
    // that. The count may pass the end; string_copy stops at the last character, and the prompt
    // test accepts a larger count.
    characters += increase + hold * 1000;
    message_draw = string_copy(wrapped, 0, characters);
  }
}

// The typed keywords in their colour and their tooltips at the fade the last frame left.
void draw_keywords(const Value& mouse_x_gui, const Value& mouse_y_gui, const Value& tooltip_sep) {
  const Value grid = global::substring_grid;
  for (Value r = 0; keyword_table_readable() && r < ds_grid_height(grid); r += 1) {
    const Value keyword = ds_grid_get(grid, global::language_index + 14, r);
    const Value explanation = ds_grid_get(grid, global::language_index + 23, r);
    const Value k_left = ds_grid_get(grid, 2, r);
    const Value k_right = ds_grid_get(grid, 3, r);
    const Value k_top = ds_grid_get(grid, 4, r);
    const Value k_bottom = ds_grid_get(grid, 5, r);
    const Value b_left = ds_grid_get(grid, 6, r);
    const Value b_right = ds_grid_get(grid, 7, r);
    const Value b_lower = ds_grid_get(grid, 8, r);
    const Value b_upper = ds_grid_get(grid, 9, r);
    const Value t_left = ds_grid_get(grid, 10, r);
    const Value t_top = ds_grid_get(grid, 11, r);
    Value tooltip_fade = ds_grid_get(grid, 12, r);
    Value keyword_fade = ds_grid_get(grid, 13, r);

    // True only once the whole keyword has been typed, so a half-typed word keeps the plain text
    // colour.
    const bool typed = string_pos(keyword, message_draw) != 0;
    if (typed) {
      draw_set_alpha(1);
      draw_set_colour(_substring_color);
      draw_set_font(_fnt_dialogue);
      // Rounded down like the typed text's own top, so the coloured word covers the white one.
      draw_text(floor(k_left), floor(k_top), keyword);
      keyword_fade += 0.2;
    } else {
      keyword_fade -= 0.2;
    }
    ds_grid_set(grid, 13, r, clamp(keyword_fade, 0, 1));

    if (typed) {
      // Uses the fade stored by the last frame. The hover test below prepares the next one, so a
      // tooltip starts to show one frame after the mouse arrives and is full after five steps of
      // 0.2.
      draw_set_alpha(tooltip_fade);
      draw_set_colour(kWhite);
      draw_set_font(global::fnt_18);
      draw_roundrect_color(b_left - 1, b_lower + 1, b_right + 1, b_upper - 1, _tooltip_box_color, _tooltip_box_color,
                           false);
      // Two outlines, 1 and 2 units outside the text box, form the border.
      draw_roundrect_color(b_left - 1, b_lower + 1, b_right + 1, b_upper - 1, _substring_color, _substring_color, true);
      draw_roundrect_color(b_left - 2, b_lower + 2, b_right + 2, b_upper - 2, _substring_color, _substring_color, true);
      draw_text_ext_transformed(floor(t_left), floor(t_top), explanation, tooltip_sep, kTooltipWidth, 1, 1, 0);
      // The word is repeated in the hover colour at the tooltip's alpha, so it changes colour as
      // the tooltip fades in.
      draw_set_colour(_substring_hover_color);
      draw_set_font(_fnt_dialogue);
      draw_text(floor(k_left), floor(k_top), keyword);
    }

    // The stored positions are surface coordinates, so the bar offset is added horizontally to
    // match the mouse. An untyped keyword doesn't react, although its rectangle is already in the
    // table.
    const bool over = point_in_rectangle(mouse_x_gui, mouse_y_gui, global::Blackbar_Offset + k_left, k_top,
                                         global::Blackbar_Offset + k_right, k_bottom) &&
                      string_pos(keyword, message_draw) != 0;
    if (over) {
      tooltip_fade += 0.2;
    } else {
      tooltip_fade -= 0.2;
    }
    // Kept within 0 and 1, so the fade turns round at once when the mouse leaves or returns.
    ds_grid_set(grid, 12, r, clamp(tooltip_fade, 0, 1));
  }
}

void draw_open_box() {
  const Value w = global::gui_width;
  const Value h = global::gui_height;
  draw_set_font(_fnt_dialogue);
  draw_set_halign(0);
  draw_set_valign(0);
  // Applies to the panel and also to the typed text, as nothing changes it in between; typed
  // keywords are then drawn over the text at 1.
  draw_set_alpha(0.85);
  const Value mouse_x_gui = tooltip_gui_mouse_x();
  const Value mouse_y_gui = tooltip_gui_mouse_y();
  draw_roundrect_color(10, h - 320, w - 10, h - 10, 0, 0, false);

  // The full message is wrapped before typing, so a word doesn't jump to the next line while its
  // letters appear.
  const Value wrapped = string_wordwrap_width(message, w - 100, "\n", true);
  draw_set_font(global::fnt_18);
  const Value tooltip_sep = string_height("|") * 1.25;
  draw_set_font(_fnt_dialogue);
  const Value text_top = h - 270;
  // Runs before the drawing so that the keyword positions belong to this frame's wrapping.
  lay_out_keywords(wrapped, text_top, tooltip_sep);

  draw_set_font(_fnt_dialogue);
  draw_set_colour(kWhite);
  type_one_character(wrapped);

  // The line breaks are already in the text; the very large width keeps the drawing from adding
  // its own, which would shift words away from their stored places. With a GUI height of 1080 the
  // text starts at 810, 50 below the panel's top.
  draw_text_ext_transformed(kTextMargin, floor(text_top), message_draw, text_height, 100000, 1, 1, 0);
  draw_keywords(mouse_x_gui, mouse_y_gui, tooltip_sep);
  draw_set_alpha(1);
  ignore_space = 0;
  // Releases the target that open_surface set; this has to happen before the surface is drawn.
  surface_reset_target();
  draw_surface_stretched_ext_safe(menu_surface, 0, 0, global::AppWidth + 1, global::AppHeight, kWhite, 1);
}

void draw_continue_prompt() {
  const Value w = global::gui_width;
  const Value h = global::gui_height;
  draw_set_halign(1);
  // While continuing isn't allowed, only the loading text is shown and the timer stands still, so
  // the triangle doesn't move on.
  if (allow_continue == 0) {
    draw_text_color(floor(w / 2), floor(h - 50), "Loading...", kWhite, kWhite, kWhite, kWhite, 0.75);
    return;
  }
  if (global::controller == 0) {
    draw_text_color(floor(w / 2), floor(h - 50), "Space", kWhite, kWhite, kWhite, kWhite, 1);
  } else if (global::controller == 1 && sprite_exists(global::spr_controller_24)) {
    // A pad icon sprite the data lacks leaves the triangle alone (drawing it would be an error).
    draw_sprite_ext(global::spr_controller_24, 0,
                    w / 2 + space_size - sprite_get_width(global::spr_controller_24) * 0.75,
                    floor(h - 50) + sprite_get_height(global::spr_controller_24) / 3, 1, 1, 0, kWhite, 1);
  }
  // Swings by amplitude around anchorY. The value is subtracted from the height below, so a larger
  // one lifts the triangle.
  bounce_y = anchorY + sin(timer * frequency) * amplitude;
  draw_set_alpha(1);
  // Two upper corners and a lower tip make it point down; a size of 12 puts the tip 10 below the
  // upper edge.
  draw_triangle_colour(w / 2 + space_size, h - 50 - bounce_y, w / 2 + space_size + triangle_size, h - 50 - bounce_y,
                       w / 2 + space_size + triangle_size / 2, h - 50 - bounce_y + triangle_size / 1.2, kWhite, kWhite,
                       kWhite, false);
  draw_set_alpha(1);
  timer += 1;
}

// The surface made (or kept) at GUI size, pushed and cleared; false when it cannot be made, so
// the frame skips that drawing instead of stopping the game on an absent target.
bool open_surface() {
  // After true the caller must release the target; after false none was set, so there is nothing
  // to release.
  menu_surface = surface_rebuild(menu_surface, global::gui_width, global::gui_height);
  if (!surface_exists(menu_surface)) return false;
  surface_set_target(menu_surface);
  draw_clear_alpha(0, 0);
  return true;
}

}  // namespace

KW_EVENT(obj_dialogue_tip, Draw_64) {
  // Set before the box is drawn, because the helpers select _fnt_dialogue again after each use of
  // the tooltip font.
  _fnt_dialogue = global::fnt_24;
  _fnt_tooltip = global::fnt_18;
  if (flag_active == 1 && open_surface()) draw_open_box();

  // Doesn't look at flag_active, only at the count, which typing in the pass above may just have
  // completed.
  if (characters >= message_length && open_surface()) {
    draw_continue_prompt();
    // draw_continue_prompt leaves the target set on both of its paths, so it is released here, and
    // only if one is active.
    if (surface_get_target() != -1) {
      surface_reset_target();
      draw_surface_stretched_ext_safe(menu_surface, 0, 0, global::AppWidth + 1, global::AppHeight, kWhite, 1);
    }
  }
  // Puts the alpha back to full for whatever is drawn next, also when neither pass ran.
  draw_set_alpha(1);
}

}  // namespace xyl
