// The HUD's weapon panel in the bottom-right corner: the clip count in the large font ending where
// the "/" of the spare count begins, and the weapon icon under them, faint while the clip is empty
// or a reload runs; a reload uncovers a brighter copy of the icon from left to right.
#include "game/hud/Hud.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(fnt_24, fnt_60);
KW_INSTANCE_VARS(ammo_clip, ammo_capacity, reload_time);
KW_BUILTIN_VARS(alarm, room_speed);
KW_FUNCTIONS(draw_set_halign, draw_set_valign, draw_set_font, string_width, sprite_get_width, sprite_get_height,
             draw_text_color, draw_sprite_ext, draw_sprite_part_ext);
KW_FUNCTION_AS(string_, string);

namespace {

constexpr int kWhite = 16777215;
constexpr int kRight = 2;
constexpr int kMiddle = 1;

}  // namespace

void hud_weapon_panel(const HudFrame& hud) {
  draw_set_halign(kRight);
  draw_set_valign(kMiddle);
  draw_set_font(global::fnt_24);
  const Value capacity_text = Value("/") + string_(ammo_capacity);
  const Value capacity_text_w = string_width(capacity_text);
  const Value weapon_icon_h = sprite_get_height(hud.weapon_icon);
  const Value panel_x = hud.gui_w - hud.margin - hud.margin;
  const Value text_y = hud.gui_h - hud.margin * 4 - weapon_icon_h - hud.bottom_offset;
  const Value icon_y = hud.gui_h - hud.margin * 2 - hud.bottom_offset;
  draw_text_color(panel_x, text_y, capacity_text, kWhite, kWhite, kWhite, kWhite, hud.hud_alpha);
  draw_set_font(global::fnt_60);
  draw_text_color(panel_x - capacity_text_w, text_y, ammo_clip, kWhite, kWhite, kWhite, kWhite, hud.hud_alpha);
  const Value reload = alarm[3];
  if (ammo_clip > 0 && reload == -1) {
    draw_sprite_ext(hud.weapon_icon, 0, panel_x, icon_y, 1, 1, 0, kWhite, hud.hud_alpha);
  } else {
    draw_sprite_ext(hud.weapon_icon, 0, panel_x, icon_y, 1, 1, 0, kWhite, hud.hud_alpha / 4);
  }
  if (reload != -1) {
    const Value w = sprite_get_width(hud.weapon_icon);
    const Value h = sprite_get_height(hud.weapon_icon);
    draw_sprite_part_ext(hud.weapon_icon, 0, 0, 0, w - w * (reload / (room_speed * reload_time)), h, panel_x - w + 1,
                         icon_y - h + 1, 1, 1, kWhite, hud.hud_alpha / 1.075);
  }
}

}  // namespace xyl
