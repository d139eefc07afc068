// The message boxes' Draw GUI pass (obj_dialogue and its cutscene variant obj_dialogue_cinematic):
// the box composed on its own GUI-sized surface: the black panel sliding in and out on a quarter
// sine, the speaker's portrait and name, the text section, the bouncing continue prompt, the
// composite, and the box's end once the panel has closed.
#include "game/dialogue/MessageBox.h"
#include "game/dialogue/MenuFocus.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(fnt_24, fnt_18, gui_width, gui_height, AppWidth, AppHeight, language_index, controller,
           spr_controller_24);
KW_INSTANCE_VARS(_fnt_dialogue, _fnt_tooltip, menu_surface, flag_active, hide_ui, text_padding,
                 background_width_current, slide_in, slide_now, slide_rate_in, slide_rate_out, portrait_sprite,
                 portrait_name, portrait_w, portrait_name_height, portrait_sprite_height, _dialogue_fnt_scale, message,
                 text_height, characters, message_length, space_text, space_size, anchorY, frequency, amplitude, timer,
                 bounce_y, triangle_size, ab_icon_size, border_spacing);
KW_BUILTIN_VARS(mouse_x, mouse_y, view_camera, view_xport, view_yport);
KW_FUNCTIONS(instance_exists, instance_destroy, surface_set_target, surface_get_target, surface_reset_target,
             draw_clear_alpha, draw_set_font, draw_set_halign, draw_set_valign, draw_set_alpha, draw_roundrect_color,
             draw_text_ext_transformed_color, draw_sprite, draw_sprite_ext, draw_text_color, draw_triangle_colour,
             sprite_get_width, sprite_get_height, string_width, application_get_position, camera_get_view_x,
             camera_get_view_y, camera_get_view_width, camera_get_view_height, floor, ceil, sin, min);
KW_SCRIPTS(surface_rebuild, draw_surface_stretched_ext_safe);
KW_OBJECTS(obj_player_parent);

namespace {

constexpr int kWhite = 16777215;
constexpr int kBlack = 0;
constexpr int kLeft = 0;
constexpr int kCentre = 1;
constexpr int kTop = 0;
constexpr double kPi = 3.14159265358979;

// The HUD's height over the ability icons, when the box is lifted above them.
Value hud_offset_now() {
  if (hide_ui != 0 || !instance_exists(obj_player_parent)) return 0;
  return ab_icon_size.of(obj_player_parent).get() * 2 + border_spacing.of(obj_player_parent).get() * 4;
}

// The message box's continue prompt: the key name or the pad's button, and the arrow beside it.
void message_box_prompt(const Value& gui_w, const Value& gui_h, const Value& hud_offset) {
  draw_set_halign(kCentre);
  space_size = string_width(space_text);
  const Value prompt_y = gui_h - ceil(text_padding * 1.5) - hud_offset;
  if (global::controller == 0) {
    draw_text_color(floor(gui_w / 2), floor(prompt_y), space_text, kWhite, kWhite, kWhite, kWhite, 0.75);
  } else if (global::controller == 1) {
    draw_sprite_ext(global::spr_controller_24, 0, gui_w / 2,
                    floor(prompt_y) + sprite_get_height(global::spr_controller_24) / 3, 1, 1, 0, kWhite, 0.75);
  }
  bounce_y = anchorY + sin(timer * frequency) * amplitude;
  draw_set_alpha(0.75);
  const Value w = global::controller == 0 ? space_size.get() : sprite_get_width(global::spr_controller_24);
  const Value l = gui_w / 2 + w / 2 + 5;
  const Value b = gui_h - bounce_y - ceil(text_padding * 1.5) - hud_offset;
  draw_triangle_colour(l, b, l + triangle_size, b, l + triangle_size / 2, b + triangle_size / 1.2, kWhite, kWhite,
                       kWhite, false);
  draw_set_alpha(1);
  timer += 1;
}

// The cutscene box's prompt: always the word "Space", at the alpha the pass left, with the arrow
// a fixed 55 pixels right of the centre.
void cutscene_prompt(const Value& gui_w, const Value& gui_h, const Value& hud_offset) {
  draw_set_halign(kCentre);
  draw_text_color(floor(gui_w / 2), floor(gui_h - text_padding - hud_offset), "Space", kWhite, kWhite, kWhite, kWhite,
                  1);
  bounce_y = anchorY + sin(timer * frequency) * amplitude;
  const Value l = gui_w / 2 + space_size;
  const Value b = gui_h - text_padding - bounce_y - hud_offset;
  draw_triangle_colour(l, b, l + triangle_size, b, l + triangle_size / 2, b + triangle_size / 1.2, kWhite, kWhite,
                       kWhite, false);
  timer += 1;
}

// A box set up without a length has nothing to prompt for yet.
bool prompt_due() { return message_length.is_set() && characters >= message_length && slide_in == 1; }

void open_box_surface() {
  menu_surface = surface_rebuild(menu_surface, global::gui_width, global::gui_height);
  surface_set_target(menu_surface);
  draw_clear_alpha(0, 0);
}

// One Draw GUI pass of either box. The cutscene box has no portrait, keeps the panel's alpha for
// its text, lays its keywords out every pass, checks its end right after the slide, and prompts
// and composes even while closed.
void box_pass(TextWindow window) {
  const bool cutscene = window == TextWindow::Cutscene;
  _fnt_dialogue = global::fnt_24;
  _fnt_tooltip = global::fnt_18;
  if (menu_in_front()) return;
  if (cutscene) open_box_surface();
  const Value panel_margin = 10;
  const Value gui_w = global::gui_width;
  const Value gui_h = global::gui_height;
  Value hud_offset = 0;
  if (flag_active != 1 && !cutscene) return;

  if (flag_active == 1) {
    if (!cutscene) open_box_surface();
    draw_set_font(global::fnt_24);
    draw_set_halign(kLeft);
    draw_set_valign(kTop);
    draw_set_alpha(0.85);

    hud_offset = hud_offset_now();
    const Value app_position = application_get_position();
    const Value cam = view_camera[0];
    const Value gui_mouse_x = app_position.at(0) +
                              (mouse_x - camera_get_view_x(cam)) / camera_get_view_width(cam) * global::gui_width +
                              view_xport[0];
    const Value gui_mouse_y = app_position.at(1) +
                              (mouse_y - camera_get_view_y(cam)) / camera_get_view_height(cam) * global::gui_height +
                              view_yport[0];
    const Value box_height = 270 + text_padding;
    const Value text_top = gui_h - box_height + text_padding - hud_offset;

    draw_roundrect_color(panel_margin, gui_h - box_height - hud_offset, background_width_current,
                         gui_h - panel_margin - hud_offset, kBlack, kBlack, false);
    if (!cutscene) {
      draw_set_halign(kCentre);
      draw_set_alpha(1);
      if (slide_in == 1 && portrait_name != -1) {
        portrait_w = sprite_get_width(portrait_sprite);
        draw_text_ext_transformed_color(
            floor(text_padding + portrait_w / 2),
            floor(text_top - text_padding + box_height / 2 - portrait_name_height / 2 + portrait_sprite_height / 2),
            portrait_name, 0, 1000, _dialogue_fnt_scale, _dialogue_fnt_scale, 0, kWhite, kWhite, kWhite, kWhite, 1);
        draw_sprite(portrait_sprite, 0, text_padding,
                    text_top - text_padding + box_height / 2 - portrait_name_height / 2);
      }
      draw_set_halign(kLeft);
    }

    if (slide_in == 1) {
      slide_now = min(slide_now + slide_rate_in, 1);
      background_width_current = sin(slide_now * kPi / 2) * (gui_w - panel_margin);
    } else if (slide_in == 0) {
      slide_now = slide_now - slide_rate_out;
      background_width_current = sin(slide_now * kPi / 2) * (gui_w - panel_margin);
    }
    if (cutscene && background_width_current <= 0 && slide_in == 0) instance_destroy();

    if (slide_in == 1) {
      MessageTextFrame frame;
      frame.window = window;
      frame.current_message = message;
      frame.line_height = text_height;
      frame.width_divisor = dialogue_width_divisor();
      frame.keyword_padding = 10;
      frame.text_x = cutscene ? text_padding.get() : text_padding + portrait_w;
      frame.text_y = text_top;
      frame.gui_mouse_x = gui_mouse_x;
      frame.gui_mouse_y = gui_mouse_y;
      frame.gui_w = gui_w;
      frame.panel_margin = panel_margin;
      dialogue_text_section(frame);
    }
    if (!cutscene && prompt_due()) message_box_prompt(gui_w, gui_h, hud_offset);
  }
  if (cutscene && prompt_due()) cutscene_prompt(gui_w, gui_h, hud_offset);
  draw_set_alpha(1);

  if (surface_get_target() != -1) {
    surface_reset_target();
    draw_surface_stretched_ext_safe(menu_surface, 0, 0, global::AppWidth + 1, global::AppHeight, kWhite, 1);
  }
  if (!cutscene && background_width_current <= 0 && slide_in == 0) instance_destroy();
}

}  // namespace

KW_EVENT(obj_dialogue, Draw_64) { box_pass(TextWindow::MessageBox); }

KW_EVENT(obj_dialogue_cinematic, Draw_64) { box_pass(TextWindow::Cutscene); }

}  // namespace xyl
