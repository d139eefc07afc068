// o_speech_parent, Draw GUI: the panel on its own GUI-sized surface: two black boxes at the bottom
// of the screen sliding in and out on a quarter sine, the answer box growing with long answers,
// the portraits and names, then the message text and the answers, and the composite. The
// conversation ends once the panel has slid shut.
#include "game/dialogue/Conversation.h"
#include "game/dialogue/DialogueText.h"
#include "game/dialogue/MenuFocus.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Draws the conversation panel on a transparent surface and stretches the result over the
// application area. draw_panel also advances the slide, so both the animation and the closing
// instance_destroy depend on this event running. It works out the box layout once and hands the
// same measures to the message text and the answers through two frame structs, which keeps boxes,
// portraits and text lined up. conversation_gui_mouse gives the text pass the pointer in GUI
// coordinates.
KW_GLOBALS(fnt_24, fnt_18, gui_width, gui_height, AppWidth, AppHeight, cursor_show);
KW_INSTANCE_VARS(_fnt_dialogue, _fnt_tooltip, menu_surface, flag_active, slide_in, slide_now, spawn_dim,
                 background_width_current, box_padding, text_padding, center_mouse, has_shot, total_lines, d_lines,
                 dia_numanswers, dia_answer, portrait_sprite_npc, portrait_sprite_player, npc_name, player_name,
                 _dialogue_fnt_scale, text_height);
KW_BUILTIN_VARS(cursor_sprite, mouse_x, mouse_y, view_camera, view_xport, view_yport);
KW_FUNCTIONS(instance_exists, instance_destroy, surface_set_target, surface_get_target, surface_reset_target,
             draw_clear_alpha, draw_set_font, draw_set_halign, draw_set_valign, draw_set_alpha, draw_set_colour,
             draw_roundrect_color, draw_sprite, draw_text_ext_transformed_color, sprite_get_width, sprite_get_height,
             string_width, string_height, application_get_position, camera_get_view_x, camera_get_view_y,
             camera_get_view_width, camera_get_view_height, window_get_width, window_get_height, floor, ceil, sin,
             min, max);
KW_SCRIPTS(surface_rebuild, draw_surface_stretched_ext_safe, mouse_set_real);
KW_OBJECTS(obj_player_parent);

namespace {

constexpr int kWhite = 16777215;
constexpr int kBlack = 0;
constexpr int kLeft = 0;
constexpr int kCentre = 1;
constexpr int kTop = 0;
constexpr int kMenuCursor = 999;
constexpr double kPi = 3.14159265358979;

void draw_name(const Value& x, const Value& y, const Value& name) {
  draw_text_ext_transformed_color(floor(x), floor(y), name, 0, 1000, _dialogue_fnt_scale, _dialogue_fnt_scale, 0,
                                  kWhite, kWhite, kWhite, kWhite, 1);
}

void draw_panel() {
  if (slide_in == 0 && spawn_dim == 1) cursor_sprite = kMenuCursor;
  draw_set_font(global::fnt_24);
  draw_set_halign(kLeft);
  draw_set_valign(kTop);
  draw_set_alpha(0.85);

  const Value W = global::gui_width, H = global::gui_height;
  const Value tp = text_padding, bp = box_padding;
  const Value P = max(sprite_get_width(portrait_sprite_player), sprite_get_height(portrait_sprite_npc));

  // The answers' wrapped lines, whole lines only (an exact multiple counts that many).
  total_lines = 0;
  const int count = dia_numanswers.get().int32();
  for (int i = 0; i < count; ++i) {
    // Widths are measured in the current font, so the font has to be set before this loop. An
    // answer 2.1 times as wide as the available space counts 3 lines.
    d_lines = ceil(string_width(dia_answer[i]) / (W - 3 * tp - P));
    total_lines = total_lines + d_lines;
  }
  Value answer_area_h = 270, message_area_h = 270;
  // Past five lines, 32 pixels per extra line move from the message box to the answer box: 7 lines
  // give 334 and 206. The sum stays 540, so message_y holds still and only the border between the
  // boxes shifts.
  if (total_lines > 5) {
    answer_area_h = 270 + (total_lines - 5) * 32;
    message_area_h = 270 - (total_lines - 5) * 32;
  }
  const Value answer_box_h = answer_area_h + tp;
  const Value message_box_h = message_area_h + tp;
  const Value message_y = H - (answer_box_h + message_box_h) - bp + tp;
  const Value answer_y = H - answer_box_h + tp;

  // The slide is advanced further down, so this uses the value left by the previous draw.
  // background_width_current is the x of the right edge, not a distance from bp.
  draw_roundrect_color(bp, H - answer_box_h, background_width_current, H - bp, kBlack, kBlack, false);
  draw_roundrect_color(bp, H - answer_box_h - message_box_h - bp, background_width_current, H - answer_box_h - bp,
                       kBlack, kBlack, false);

  if (slide_in == 1) {
    // The sine starts fast and eases out: slide_now at 0.5 already gives about 0.71 of W - bp.
    // Steps of 0.02 take about 50 draws to open from 0.
    slide_now = min(slide_now + 0.02, 1);
    background_width_current = sin(slide_now * kPi / 2) * (W - bp);
  } else if (slide_in == 0) {
    // Closing takes steps twice as large, about 25 draws from fully open.
    slide_now = min(slide_now - 0.04, 1);
    background_width_current = sin(slide_now * kPi / 2) * (W - bp);
    if (spawn_dim == 1) global::cursor_show = 0;
    if (center_mouse == 1 && instance_exists(obj_player_parent) && has_shot.of(obj_player_parent) == 0) {
      mouse_set_real(window_get_width() / 2, window_get_height() / 2);
      // Clearing the flag makes the pointer jump once instead of on each draw of the closing
      // slide.
      center_mouse = 0;
    }
  }
  // The slide_in test is needed because a panel that is only starting to open can have zero width
  // too.
  if (background_width_current <= 0 && slide_in == 0) instance_destroy();
  // Portraits, names and text disappear as soon as closing begins; only the empty boxes slide out.
  if (slide_in != 1) return;

  draw_set_halign(kCentre);
  draw_set_valign(kTop);
  const Value npc_name_h = string_height(npc_name);
  const Value player_name_h = string_height(player_name);
  draw_set_alpha(1);
  // Taking tp off message_y or answer_y gives the top edge of that box again, so each portrait is
  // placed at the middle of its box, raised by half the name's height.
  draw_sprite(portrait_sprite_npc, 0, tp, message_y - tp + message_box_h / 2 - npc_name_h / 2);
  draw_sprite(portrait_sprite_player, 0, tp, answer_y - tp + answer_box_h / 2 - player_name_h / 2);
  const Value npc_portrait_h = sprite_get_height(portrait_sprite_npc);
  const Value player_portrait_h = sprite_get_height(portrait_sprite_player);
  draw_name(tp + P / 2, message_y - tp + message_box_h / 2 - npc_name_h / 2 + npc_portrait_h / 2, npc_name);
  draw_name(tp + P / 2, answer_y - tp + answer_box_h / 2 - player_name_h / 2 + player_portrait_h / 2, player_name);
  draw_set_font(_fnt_dialogue);
  draw_set_colour(kWhite);
  draw_set_halign(kLeft);
  draw_set_valign(kTop);
  draw_set_alpha(1);

  MessageTextFrame text;
  text.window = TextWindow::Conversation;
  conversation_gui_mouse(text.gui_mouse_x, text.gui_mouse_y);
  text.line_height = text_height;
  text.width_divisor = dialogue_width_divisor();
  text.keyword_padding = 10;
  text.text_x = tp + P;
  text.text_y = message_y;
  text.gui_w = W;
  dialogue_text_section(text);

  ConversationPanelFrame panel;
  panel.gui_w = W;
  panel.portrait_w = P;
  panel.answer_y = answer_y;
  conversation_answers(panel);
}

}  // namespace

void conversation_gui_mouse(Value& gui_x, Value& gui_y) {
  const Value app_position = application_get_position();
  const Value cam = view_camera[0];
  // The pointer's share of the camera view is scaled to the GUI, then shifted by the application
  // and viewport offsets. With the view at 400, 400 wide, and mouse_x at 500, the share is 0.25,
  // or 480 on a 1920 GUI before the offsets.
  gui_x = app_position.at(0) + (mouse_x - camera_get_view_x(cam)) / camera_get_view_width(cam) * global::gui_width +
          view_xport[0];
  gui_y = app_position.at(1) + (mouse_y - camera_get_view_y(cam)) / camera_get_view_height(cam) * global::gui_height +
          view_yport[0];
}

KW_EVENT(o_speech_parent, Draw_64) {
  _fnt_dialogue = global::fnt_24;
  _fnt_tooltip = global::fnt_18;
  // Leaving here also freezes the slide, which resumes where it stopped once the other menu is
  // gone.
  if (menu_in_front()) return;
  menu_surface = surface_rebuild(menu_surface, global::gui_width, global::gui_height);
  surface_set_target(menu_surface);
  // A surface keeps its old pixels, so without this the translucent boxes would build up from draw
  // to draw.
  draw_clear_alpha(0, 0);
  if (flag_active == 1) draw_panel();
  if (surface_get_target() != -1) {
    surface_reset_target();
    draw_surface_stretched_ext_safe(menu_surface, 0, 0, global::AppWidth + 1, global::AppHeight, kWhite, 1);
  }
}

}  // namespace xyl
