// The HUD's passive slot, rightmost in the row: the character's passive item, white when ready and
// red with a shrinking fan while its cooldown runs (Dodor's critical hit, Vudodu's battery pause;
// Ziv's has none). No key, no cost, no running time.
#include "game/hud/Hud.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_FUNCTIONS(draw_set_alpha, draw_rectangle_color, draw_sprite_ext);
KW_SCRIPTS(scr_draw_cooldown);

namespace {

constexpr int kWhite = 16777215;
constexpr int kBlack = 0;

}  // namespace

void hud_passive_slot(const HudFrame& hud) {
  const Value slot_x = hud.gui_w / 2 + hud.slot_size * 1.5 + hud.margin * 1.5;
  const Value slot_y = hud.gui_h - hud.margin - hud.slot_size - hud.bottom_offset;
  const Value half = hud.slot_size / 2;
  const bool ready = hud.p_cooldown_timer < 0;
  draw_set_alpha(hud.box_alpha);
  draw_rectangle_color(slot_x - half + 1, slot_y - half + 1, slot_x + half - 1, slot_y + half - 1, kBlack, kBlack, kBlack,
                       kBlack, false);
  draw_sprite_ext(hud.p_icon, 0, slot_x, slot_y, 1, 1, 0, kWhite, ready ? hud.hud_alpha : hud.hud_alpha_dim);
  Value colour = kWhite;
  if (!ready) {
    draw_set_alpha(hud.hud_alpha);
    scr_draw_cooldown(slot_x - half + 1, slot_y - half + 1, slot_x + half - 2, slot_y + half - 2, hud.p_cooldown_max,
                      hud.p_cooldown_timer, 90, 360, 1, hud_red());
    draw_set_alpha(1);
    colour = hud_red();
  }
  draw_set_alpha(hud.hud_alpha);
  draw_rectangle_color(slot_x - half, slot_y - half, slot_x + half, slot_y + half, colour, colour, colour, colour, true);
}

}  // namespace xyl
