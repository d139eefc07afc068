// obj_lore: a collectible page. Once taken it draws a full-screen reading view over black: a pane
// slides up with the title, the text and a close prompt in the current language (with the pad's
// button in the prompt's gap), the game pauses and the player stands still until the interact
// action slides the pane out. Its going releases the player and counts the page toward
// "did_the_reading".
#include "game/platform/Localisation.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(language_index, controller, gui_width, gui_height, AppWidth, AppHeight, fnt_22, pause, lore_count,
           lore_count_temp);
KW_INSTANCE_VARS(_title, _string_1, _string_2, _string_3, _string, close_text, stored_language_index, slide_in,
                 slide_out, slide_flag, first_step, menu_surface, active, picked_up, has_shot, has_melee, state,
                 attacked, interact_key);
KW_BUILTIN_VARS(hspeed, vspeed, os_type);
KW_FUNCTIONS(instance_exists, instance_destroy, draw_set_font, draw_set_halign, draw_set_valign, draw_set_alpha,
             draw_rectangle_colour, draw_text_ext_colour, draw_text_colour, draw_sprite_ext, draw_clear_alpha,
             string_height, string_width, string_pos, string_copy, sprite_get_width, sprite_get_height, floor,
             surface_set_target, surface_reset_target, surface_get_target, surface_exists);
KW_SCRIPTS(surface_rebuild, surface_free_safe, draw_surface_stretched_ext_safe, achievement_set);
KW_OBJECTS(obj_player_parent);
KW_CONSTANTS(fa_left, fa_center, fa_top, fa_bottom);

namespace {

constexpr int kWhite = 16777215;
constexpr int kBlack = 0;
// string_pos must find this exact run of spaces in the gamepad text to place the button. For a
// text without it the result is 0 and the image lands near the prompt's start, so a new
// translation has to keep the run whole.
constexpr const char* kButtonGap = "         ";  // where the pad's button image goes

// The two texts of one language. Only the gamepad one carries the gap, because the keyboard one
// spells out its key.
struct Prompt {
  const char* keyboard;
  const char* gamepad;
};
// By language_index: English, French, Spanish, German, Portuguese, Russian, Simplified Chinese,
// Traditional Chinese, Japanese.
constexpr Prompt kPrompts[] = {
    {"[Press SPACE to close]", "[Press         to close]"},
    {"[Appuyez sur ESPACE pour fermer]", "[Appuyez sur         pour fermer]"},
    {"[Pulsa ESPACIO para cerrar]", "[Pulsa         para cerrar]"},
    {"[Mit Leertaste schließen.]", "[Mit         schließen.]"},
    {"[Pressione ESPAÇO para fechar]", "[Pressione         para fechar]"},
    {"[Нажмите ПРОБЕЛ, чтобы закрыть]", "[Нажмите         чтобы закрыть]"},
    {"[按SPACE键以关闭]", "[按         以关闭]"},
    {"[按空格鍵以關閉]", "[按         以關閉]"},
    {"[SPACEを押して閉じる]", "[         押して閉じる]"},
};

// Does nothing until the language differs from the one stored. _string_2 is joined in
// untranslated, and _string is rebuilt only here, so while the index still equals the stored 0 the
// page shows whatever was last assigned to _string, not a fresh join of its parts.
void keep_translated() {
  if (stored_language_index == global::language_index) return;
  _title = local_csv_translate(_title);
  _string_1 = local_csv_translate(_string_1);
  _string_3 = local_csv_translate(_string_3);
  _string = _string_1 + _string_2 + _string_3;
  stored_language_index = global::language_index;
}

// Runs on each draw, so a change between keyboard and pad shows at once, even while the page is
// open.
void choose_prompt() {
  const Value language = global::language_index;
  // The bound equals the number of rows in kPrompts, so a new language needs both changed. An
  // index outside 0 to 8 matches no row and close_text keeps its last text.
  for (int i = 0; i < 9; ++i) {
    if (language == i) close_text = global::controller != 0 ? kPrompts[i].gamepad : kPrompts[i].keyboard;
  }
}

// The reader is held still and the pause kept; from the second reading frame on the interact
// press starts the slide out.
void hold_player() {
  if (!instance_exists(obj_player_parent)) return;
  with (obj_player_parent) {
    has_shot = 0;
    has_melee = 0;
    state = 8;
    hspeed = 0;
    vspeed = 0;
  }
  // Outside the with block these names belong to the page again. Draw_75 clears first_step only
  // after this call, so a press still held from taking the page cannot close it on its first
  // frame. slide_flag makes the press count once.
  if (first_step == 0 && interact_key.of(obj_player_parent) > 0.5 && slide_flag == 1) {
    slide_flag = 0;
    // The slide out grows by multiplication, so it has to start from 1: from 0 it would never
    // move.
    slide_out = 1;
  }
}

Value button_sprite() {
  if (os_type == 14) return 1038;
  if (os_type == 21) return 1037;
  return 1020;
}

// off shifts the whole pane down by that many pixels; only the dimming rectangle stays put. With a
// 1920 by 1080 GUI and off 0, m is 288, the pane spans x 144 to 1776 and y 72 to 1008, and the
// body text starts at x 192 and wraps at 1536.
void draw_pane(const Value& off) {
  const Value w = global::gui_width;
  const Value h = global::gui_height;
  const Value m = w * Value(0.15);
  // The font comes first because string_height and string_width below measure with the font
  // currently set.
  draw_set_font(global::fnt_22);
  draw_set_halign(fa_left);
  draw_set_valign(fa_top);
  draw_set_alpha(0.6);
  draw_rectangle_colour(0, 0, w, h, kBlack, kBlack, kBlack, kBlack, false);
  draw_set_alpha(1);
  const Value left = m * Value(0.5);
  const Value top = m / Value(4) + off;
  const Value right = w - m * Value(0.5);
  const Value bottom = h - m / Value(4) + off;
  draw_rectangle_colour(left, top, right, bottom, kBlack, kBlack, kBlack, kBlack, false);
  draw_rectangle_colour(left, top, right, bottom, kWhite, kWhite, kWhite, kWhite, true);
  const Value textX = m * Value(0.5) + m / Value(6);
  draw_text_ext_colour(textX, m / Value(4) + m / Value(2.5) + off, _string, string_height("|"), w - textX * Value(2),
                       kWhite, kWhite, kWhite, kWhite, 1);
  draw_set_halign(fa_center);
  draw_text_colour(w / Value(2), m / Value(4) + m / Value(6) + off, _title, kWhite, kWhite, kWhite, kWhite, 1);
  draw_set_valign(fa_bottom);
  const Value promptY = h - m / Value(4) - m / Value(6) + off;
  draw_text_colour(w / Value(2), promptY, close_text, kWhite, kWhite, kWhite, kWhite, 1);
  if (global::controller == 1) {
    const Value sprite = button_sprite();
    const Value gap = string_pos(kButtonGap, close_text);
    // The prompt is centred, so its left edge is the middle less half its width. The width of the
    // text up to the gap is added to that, and a tenth of the sprite's width pulls the image back
    // a little.
    const Value bx = w / Value(2) - string_width(close_text) / Value(2) +
                     string_width(string_copy(close_text, 0, gap + Value(4))) - sprite_get_width(sprite) / Value(10);
    // The prompt is bottom aligned, so promptY is its lower edge and the image is lifted from
    // there: a sprite 70 high goes up by 40.
    const Value by = promptY - floor(sprite_get_height(sprite) / Value(1.75));
    draw_sprite_ext(sprite, 0, bx, by, 1, 1, 0, kWhite, 1);
  }
}

}  // namespace

KW_EVENT(obj_lore, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_lore, Create_0) {
  event_inherited();
  _title = "[Excerpt From Local Newspaper]";
  _string_1 = "";
  _string_2 = "";
  _string_3 = "";
  _string = "";
  close_text = "[Press SPACE to close]";
  stored_language_index = 0;
  // One GUI height of offset puts the pane below the screen, where its slide begins.
  slide_in = global::gui_height;
  slide_out = 0;
  slide_flag = 1;
  first_step = 1;
  menu_surface = -1;
  active = 0;
}

KW_EVENT(obj_lore, Draw_75) {
  keep_translated();
  choose_prompt();
  if (picked_up != 1) return;
  // Surfaces are volatile in GameMaker, so the page asks for its surface on each draw and does not
  // rely on the one from the last frame.
  menu_surface = surface_rebuild(menu_surface, global::gui_width, global::gui_height);
  surface_set_target(menu_surface);
  // Wipes the previous frame's pane, which would otherwise show through as the pane moves.
  draw_clear_alpha(kBlack, 0);
  global::pause = 1;
  hold_player();
  first_step = 0;
  if (slide_flag == 1) {
    // Each frame covers a tenth of the remaining way: from 1080 the offset goes to 972, then
    // 874.8. It slows as it nears 0, and stays where it is once the slide out begins.
    slide_in = slide_in + (Value(0) - slide_in) * Value(0.1);
  } else {
    // Grows by a fifth each frame: 1, 1.2, 1.44 and so on. With a GUI height of 1080 it passes the
    // limit of 2160 after 43 frames.
    slide_out = slide_out + slide_out * Value(0.1) * Value(2);
  }
  draw_pane(slide_in + slide_out);
  // Destroy_0 sets the pause back to 0, so the pause must be set earlier in this event, as it is
  // above, or it would outlast the page.
  if (slide_out >= Value(2) * global::gui_height) instance_destroy();
  if (surface_get_target() != -1) {
    surface_reset_target();
    // With the page's surface no longer the target, this blacks out the screen itself, so the
    // transparent parts of the pane show black and not the game.
    draw_clear_alpha(kBlack, 1);
    draw_surface_stretched_ext_safe(menu_surface, 0, 0, global::AppWidth + Value(1), global::AppHeight, kWhite, 1);
  }
}

// Counting happens here and not at the closing press, so whatever destroys a page through this
// event also counts it.
KW_EVENT(obj_lore, Destroy_0) {
  event_inherited();
  if (instance_exists(obj_player_parent)) {
    with (obj_player_parent) {
      state = 0;
      attacked = 0;
    }
  }
  global::pause = 0;
  global::lore_count_temp += 1;
  // The earlier count and the one still held in lore_count_temp are added together: 9 and 3 reach
  // the 12 needed.
  if (global::lore_count + global::lore_count_temp >= 12) achievement_set("did_the_reading");
}

// GameMaker also runs this event when the room ends, without Destroy_0, so the surface is freed
// here. A page that was never opened still holds -1 and leaves at the first test.
KW_EVENT(obj_lore, CleanUp_0) {
  if (!surface_exists(menu_surface)) return;
  if (surface_get_target() != -1) surface_reset_target();
  surface_free_safe(menu_surface);
}

}  // namespace xyl
