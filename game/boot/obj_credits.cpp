// obj_credits: the end credits. The roll rises over the GUI layer from below, drawn into a surface
// of its own; ten seconds in (or at a skip) the ending achievements are judged from the whole
// game's kills and choices; at 240 seconds (or at the first skip) a fade restarts the game.
#include "game/boot/CardFrame.h"
#include "game/boot/CreditsRoll.h"
#include "game/flow/ChapterKills.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, gui_height, fnt_22, fnt_24, kills_list, choices_list, total_enemies);
KW_INSTANCE_VARS(achievement_trigger, spawn_dim, menu_surface, h_border_size, w_width, w_height, text_height,
                 line_sep_mult, w_border_size, scroll_speed, line_width, font_names, font_dec, line_sep);
KW_BUILTIN_VARS(alarm, room_speed, cursor_sprite);
KW_FUNCTIONS(window_set_cursor, surface_set_target, surface_get_target, draw_clear_alpha, draw_set_font,
             draw_set_colour, draw_set_halign, draw_set_valign, string_height, floor, ds_list_size,
             ds_list_find_value, real);
KW_SCRIPTS(surface_rebuild, achievement_set, scr_credits_header, scr_credits_person);

namespace {

constexpr int kChoiceSlots[] = {3, 4, 7, 11, 16};

// Once per game end: "last_stop" for getting here, "saintly" for nobody killed and none of the
// five deadly choices, "no_witnesses" for 21 of the cleared levels and deadly choices together.
void ending_achievements() {
  if (achievement_trigger != 0) return;
  achievement_set("last_stop");
  Value count = 0;
  for (Value i = 0; i < ds_list_size(global::kills_list); i += 1) count += chapter_kills(i);
  for (int slot : kChoiceSlots) {
    if (real(ds_list_find_value(global::choices_list, slot)) == 1) {
      count += 1;
      break;
    }
  }
  if (count == 0) achievement_set("saintly");
  count = 0;
  for (Value i = 0; i < ds_list_size(global::total_enemies); i += 1) {
    if (chapter_kills(i) >= ds_list_find_value(global::total_enemies, i)) count += 1;
  }
  for (int slot : kChoiceSlots) {
    if (real(ds_list_find_value(global::choices_list, slot)) == 1) count += 1;
  }
  if (count >= 21) achievement_set("no_witnesses");
  achievement_trigger = 1;
}

}  // namespace

KW_EVENT(obj_credits, Create_0) {
  cursor_sprite = 993;
  window_set_cursor(-1);
  alarm[0] = room_speed * 240;
  alarm[1] = room_speed * 10;
  h_border_size = global::gui_height + 50;
  spawn_dim = 0;
  menu_surface = -1;
  achievement_trigger = 0;
}

// Neither reads nor sets spawn_dim: a skip before it still leaves this fade to come.
KW_EVENT(obj_credits, Alarm_0) { credits_hand_over(); }

KW_EVENT(obj_credits, Alarm_1) { ending_achievements(); }

KW_EVENT(obj_credits, Draw_64) {
  w_width = global::gui_width;
  w_height = global::gui_height;
  menu_surface = surface_rebuild(menu_surface, w_width, w_height);
  surface_set_target(menu_surface);
  draw_clear_alpha(0, 0);
  if (credits_skip_pressed()) {
    ending_achievements();
    if (spawn_dim == 0) {
      credits_hand_over();
      spawn_dim = 1;
    }
  }
  text_height = 0;
  line_sep_mult = 1;
  w_border_size = w_width / 6;
  scroll_speed = 0.8;
  h_border_size -= scroll_speed;
  line_width = w_width - w_border_size * 2;
  draw_set_font(global::fnt_22);
  draw_set_colour(16777215);
  draw_set_halign(1);
  draw_set_valign(1);
  font_names = global::fnt_24;
  font_dec = global::fnt_24;
  line_sep = floor(string_height("|") * 1.25);
  // Every line, on screen or not, every frame: the roll has no end of its own.
  for (const CreditsLine& line : end_credits_lines()) {
    if (line.kind == CreditsLineKind::Heading) {
      scr_credits_header(line.first);
    } else {
      scr_credits_person(line.first, line.second);
    }
  }
  if (surface_get_target() != -1) card_present_surface();
}

KW_EVENT(obj_credits, CleanUp_0) { card_free_surface(); }

}  // namespace xyl
