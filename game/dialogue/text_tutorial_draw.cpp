// obj_text_tutorial, Draw GUI: the prompt in a black rounded box at the bottom centre of the GUI,
// raised over the ability bar while it shows; a one-line prompt with its key words lit and its pad
// icons over the placeholders, a paragraph prompt through the justified colour-tag drawing.
#include "game/dialogue/TooltipBox.h"
#include "game/dialogue/MenuFocus.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Draws the prompt into a surface kept between frames and stretches that surface over the
// application area. The event sets font, alpha and alignment, then hands over to the one-line or
// the paragraph drawing. Both measure their text first, get the top edge from text_top, draw the
// box and only then the text over it. They share draw_alpha as the fade of box and text.
KW_GLOBALS(controller, gui_width, gui_height, AppWidth, AppHeight, fnt_24, fnt_30);
KW_INSTANCE_VARS(draw_alpha, single_line, paragraph, message, text_stripped, substring_list, button_sprites,
                 button_sprite_frame, button_sprites_index, menu_surface, f_draw, p_draw, e_draw, q_draw);
KW_FUNCTIONS(instance_exists, surface_exists, surface_set_target, surface_reset_target, draw_clear_alpha,
             draw_set_font, draw_set_colour, draw_set_alpha, draw_set_halign, draw_set_valign, string_width,
             string_height, string_height_ext, draw_roundrect_color_ext, draw_text_color, draw_sprite,
             sprite_get_height, floor, string_pos, string_copy, ds_list_size, ds_list_find_value, is_array,
             array_length_1d, is_undefined);
KW_SCRIPTS(surface_rebuild, draw_surface_stretched_ext_safe, justify_draw_text_colored);
KW_OBJECTS(obj_player_parent);

namespace {

constexpr int kWhite = 16777215;
constexpr int kHighlight = 3426811;
constexpr int kAbilityBar = 807;
constexpr double kBorder = 16;

// 3 bar heights while the HUD shows an ability slot, else 50.
Value raise() {
  bool bar = false;
  // The slot variables belong to the player, so they are read only while an instance exists.
  if (instance_exists(obj_player_parent)) {
    bar = f_draw.of(obj_player_parent).get() > 0.5 || p_draw.of(obj_player_parent).get() > 0.5 ||
          e_draw.of(obj_player_parent).get() > 0.5 || q_draw.of(obj_player_parent).get() > 0.5;
  }
  return bar ? sprite_get_height(kAbilityBar) * 3 : Value(50);
}

// The halves cancel out, leaving the GUI height less the text height and the raise: 1080, 30 and
// 50 give 1000.
Value text_top(const Value& gh, const Value& th) { return floor(gh / 2 + (gh - (gh / 2 + th)) - raise()); }

void draw_box(const Value& gw, const Value& y, const Value& tw, const Value& th) {
  // The box is drawn at 0.8 of the prompt's fade, and the full fade is restored afterwards for the
  // text.
  draw_set_alpha(draw_alpha / 1.25);
  // Padding is 24 at the sides and 16 above and below: a text 400 wide on a GUI of 1920 gets a box
  // from 736 to 1184.
  draw_roundrect_color_ext(gw / 2 - tw / 2 - kBorder * 1.5, y - kBorder, gw / 2 + tw / 2 + kBorder * 1.5,
                           y + th + kBorder, 10, 10, 0, 0, false);
  draw_set_alpha(draw_alpha);
}

// Element i of the icons, or undefined when there is none (the number 0 or a shorter array).
Value icon(int i) {
  const Value sprites = button_sprites.get();
  if (!is_array(sprites) || array_length_1d(sprites) <= i) return Value();
  return sprites.at(i);
}

// Blacks out the first occurrence of the placeholder in the drawn message and puts the icon there.
// Without an icon it returns before the blacking, so the placeholder text stays visible. The width
// is measured in the current font, which must be the one the message was drawn in.
void draw_placeholder(const Value& placeholder, int index, const Value& gw, const Value& tw, const Value& y) {
  const Value p = string_pos(placeholder, message);
  if (p == 0) return;
  const Value w = string_width(string_copy(message, 1, p - 1));
  const Value sprite = icon(index);
  if (is_undefined(sprite)) return;
  // Twice the fade lets the black cover the white letters sooner while the prompt fades: 0.6 when
  // draw_alpha is 0.3.
  draw_text_color(floor(gw / 2 - tw / 2 + w), y, placeholder, 0, 0, 0, 0, draw_alpha * 2);
  draw_sprite(sprite, button_sprite_frame, floor(gw / 2 - tw / 2) + w, y);
}

void draw_one_line(const Value& gw, const Value& gh) {
  // Back to left alignment, because the event chose centred and the positions below are left
  // edges.
  draw_set_halign(0);
  draw_set_valign(0);
  draw_set_font(global::fnt_24);
  const Value th = floor(string_height("|"));
  const Value tw = floor(string_width(message));
  const Value y = text_top(gh, th);
  draw_box(gw, y, tw, th);
  const Value x0 = floor(gw / 2 - tw / 2);
  draw_text_color(x0, y, message, kWhite, kWhite, kWhite, kWhite, draw_alpha);
  if (global::controller == 0) {
    const Value n = ds_list_size(substring_list);
    for (Value i = 0; i < n; i += 1) {
      const Value s = ds_list_find_value(substring_list, i);
      const Value p = string_pos(s, message);
      if (p == 0) continue;
      // The width of what precedes the word is its offset: for "E" in "Press E to open" p is 7, so
      // the first 6 characters are measured.
      const Value w = string_width(string_copy(message, 1, p - 1));
      draw_text_color(floor(gw / 2 - tw / 2 + w), y, s, kHighlight, kHighlight, kHighlight, kHighlight, draw_alpha);
    }
  } else {
    // The two placeholders differ in their middle character, so the search for one can't hit the
    // other.
    draw_placeholder("---", 0, gw, tw, y);
    draw_placeholder("- -", 1, gw, tw, y);
  }
}

void draw_paragraph(const Value& gw, const Value& gh) {
  const Value padx = floor(string_width("|") / 1.5);
  const Value lh = floor(string_height("|"));
  // Measured on the plain text, since message holds the parsed form here. The width is half the
  // GUI, the same span the justified text is given.
  const Value th = string_height_ext(text_stripped, lh, gw / 2);
  const Value tw = gw / 2;
  const Value y = text_top(gh, th);
  draw_box(gw, y, tw, th);
  // Restarts the icon count for every drawing of the paragraph.
  button_sprites_index = 0;
  justify_draw_text_colored(message, gw / 2 - tw / 2, gw / 2 + tw / 2, y, global::fnt_24, 0, padx, lh);
}

}  // namespace

KW_EVENT(obj_text_tutorial, Draw_64) {
  if (menu_in_front()) return;
  draw_set_font(paragraph == 0 ? global::fnt_30 : global::fnt_24);
  draw_set_colour(kWhite);
  draw_set_alpha(draw_alpha);
  draw_set_halign(1);
  const Value gw = global::gui_width;
  const Value gh = global::gui_height;
  // A fully faded prompt stops here, before any surface is made.
  if (!(draw_alpha > 0)) return;
  menu_surface = surface_rebuild(menu_surface, global::gui_width, global::gui_height);
  // A surface that cannot be made leaves the prompt undrawn this frame.
  if (!surface_exists(menu_surface)) return;
  surface_set_target(menu_surface);
  draw_clear_alpha(0, 0);
  if (single_line == 1) {
    draw_one_line(gw, gh);
  } else {
    draw_paragraph(gw, gh);
  }
  // Reached from both branches, so the target set above is always released before its surface is
  // drawn.
  surface_reset_target();
  draw_surface_stretched_ext_safe(menu_surface, 0, 0, global::AppWidth + 1, global::AppHeight, kWhite, 1);
}

}  // namespace xyl
