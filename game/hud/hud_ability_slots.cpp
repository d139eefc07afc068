// The HUD's three ability slots (q, e and f, the grenade): a dark box with the ability's icon, the
// bound key or pad button under it and the energy cost as pips above it. The outlines and the label
// take the state's colour: white when ready, amber while the ability runs (a sinking level over the
// icon), red while it cools down (a shrinking fan) or costs more energy than there is. While a
// grenade is out the f slot's label pulses.
#include "game/hud/Hud.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(controller, fnt_20, spr_controller_24);
KW_INSTANCE_VARS(energy, battery_index, q_energy_cost, e_energy_cost, f_energy_cost, grenade_activate_alpha);
KW_FUNCTIONS(instance_exists, draw_set_alpha, draw_set_halign, draw_set_valign, draw_set_font, draw_rectangle_color,
             draw_sprite_ext, draw_text_color, draw_healthbar, string_width, string_length, clamp, ceil, abs);
KW_SCRIPTS(scr_draw_cooldown, scr_draw_quantity);
KW_OBJECTS(obj_grenade_parent, obj_spider);

namespace {

constexpr int kWhite = 16777215;
constexpr int kBlack = 0;
constexpr int kCentre = 1;
constexpr int kMiddle = 1;
// draw_healthbar's direction: filled from the bottom up.
constexpr int kFromBottom = 3;

enum class State { None, Ready, Active, Cooling, Unaffordable };

struct Box {
  Value left, top, right, bottom;
};

void fill(const Box& b, const Value& colour) {
  draw_rectangle_color(b.left, b.top, b.right, b.bottom, colour, colour, colour, colour, false);
}
void outline(const Box& b, const Value& colour) {
  draw_rectangle_color(b.left, b.top, b.right, b.bottom, colour, colour, colour, colour, true);
}

// Half the key box's width: at least the key's own size, the slot's full width once the label
// would come within 4 pixels of it.
Value key_half_width(const HudFrame& hud, const Value& label, const Value& half) {
  Value key_half_w = hud.key_size / 2 + string_width("-") * (string_length(label) - 1);
  key_half_w = clamp(key_half_w, hud.key_size / 2, half);
  if (half - key_half_w < 4) key_half_w = half;
  return key_half_w;
}

// The cost strip above the box, sized to the pips.
Box cost_strip(const HudFrame& hud, const Value& cost, const Value& slot_x, const Value& slot_y, const Value& half) {
  Value cost_half_w;
  Value cost_pad_left = -1;
  Value cost_pad_right;
  if (abs(cost % 2) != 0) {
    const Value n = ceil(cost / 2);
    cost_half_w = n * hud.pip_size + n * hud.pip_gap - (hud.pip_size / 2 + hud.pip_gap / 2);
    cost_pad_right = 1;
  } else {
    cost_half_w = (cost / 2) * hud.pip_size + (cost / 2) * hud.pip_gap;
    cost_pad_right = 0;
  }
  return {slot_x - cost_half_w + cost_pad_left, slot_y - half - hud.pip_size - 2, slot_x + cost_half_w + cost_pad_right,
          slot_y - half - 2};
}

}  // namespace

void hud_ability_slot(const HudFrame& hud, HudSlot slot) {
  const bool is_e = slot == HudSlot::E;
  const bool is_f = slot == HudSlot::F;
  const Value slot_x = slot == HudSlot::Q ? hud.gui_w / 2 - hud.slot_size * 1.5 - hud.margin * 1.5
                       : is_e             ? hud.gui_w / 2 - hud.slot_size * 0.5 - hud.margin * 0.5
                                          : hud.gui_w / 2 + hud.slot_size * 0.5 + hud.margin * 0.5;
  const Value& label = slot == HudSlot::Q ? hud.q_key_label : is_e ? hud.e_key_label : hud.f_key_label;
  const Value& button = slot == HudSlot::Q ? hud.q_button_index : is_e ? hud.e_button_index : hud.f_button_index;
  const Value& icon = slot == HudSlot::Q ? hud.q_icon : is_e ? hud.e_icon : hud.f_icon;
  const Value cost = slot == HudSlot::Q ? Value(q_energy_cost) : is_e ? Value(e_energy_cost) : Value(f_energy_cost);
  const Value duration = slot == HudSlot::Q ? hud.q_duration_pct : is_e ? hud.e_duration_pct : Value(-1);
  const Value& cooldown = slot == HudSlot::Q ? hud.q_cooldown_timer : is_e ? hud.e_cooldown_timer : hud.f_cooldown_timer;
  const Value& cooldown_max = slot == HudSlot::Q ? hud.q_cooldown_max : is_e ? hud.e_cooldown_max : hud.f_cooldown_max;

  const Value slot_y = hud.gui_h - hud.margin - hud.slot_size - hud.bottom_offset;
  const Value half = hud.slot_size / 2;
  const Value key_y = slot_y + half + hud.key_size / 2 + 3;
  const Value cost_y = hud.gui_h - hud.margin * 3 - hud.key_size - hud.slot_size - hud.bottom_offset - 3;
  const Box frame{slot_x - half, slot_y - half, slot_x + half, slot_y + half};
  const bool keyboard = global::controller == 0;
  // The e ability may cost nothing: then it has no strip and no pips.
  const bool has_strip = !is_e || cost > 0;

  draw_set_alpha(hud.box_alpha);
  fill({frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1}, kBlack);
  Value key_half_w = key_half_width(hud, label, half);
  if (keyboard) {
    draw_set_alpha(hud.box_alpha);
    fill({slot_x - key_half_w, slot_y + half + 2, slot_x + key_half_w, slot_y + half + hud.key_size + 2}, kBlack);
  }
  Box strip;
  if (has_strip) {
    strip = cost_strip(hud, cost, slot_x, slot_y, half);
    draw_set_alpha(is_f ? hud.box_alpha : hud.hud_alpha);
    fill(strip, kBlack);
  }

  const bool affordable = Value(energy) + battery_index >= cost;
  State state = State::None;
  if (is_f) {
    if (instance_exists(obj_grenade_parent)) state = State::Active;
    else if (cooldown < 0 && affordable) state = State::Ready;
    else if (cooldown >= 0) state = State::Cooling;
    else if (energy < cost) state = State::Unaffordable;
  } else {
    if (duration < 0 && cooldown < 0 && affordable) state = State::Ready;
    else if (duration >= 0) state = State::Active;
    else if (cooldown >= 0) state = State::Cooling;
    else if (energy < cost) state = State::Unaffordable;
  }
  if (state == State::None) return;

  const Value colour = state == State::Ready ? Value(kWhite) : state == State::Active ? hud_amber() : hud_red();
  const Value icon_alpha = state == State::Ready ? hud.hud_alpha : hud.hud_alpha_dim;
  const Value pip_alpha = state == State::Ready || state == State::Active ? hud.hud_alpha : hud.hud_alpha_dim;
  auto draw_icon = [&] { draw_sprite_ext(icon, 0, slot_x, slot_y, 1, 1, 0, kWhite, icon_alpha); };
  auto draw_outline = [&] {
    draw_set_alpha(hud.hud_alpha);
    outline(frame, colour);
  };
  auto draw_sweep = [&] {
    draw_set_alpha(hud.hud_alpha);
    scr_draw_cooldown(frame.left + 1, frame.top + 1, frame.right - 2, frame.bottom - 2, cooldown_max, cooldown, 90, 360,
                      1, hud_red());
    draw_set_alpha(1);
  };

  if (state == State::Active && is_f) {
    draw_outline();
    draw_icon();
  } else if (state == State::Active) {
    draw_icon();
    if (!is_e || instance_exists(obj_spider)) {
      draw_set_alpha(hud.hud_alpha);
      const Value amber = hud_amber();
      draw_healthbar(frame.left + hud.bar_inset, frame.top + hud.bar_inset, frame.right - hud.bar_inset,
                     frame.bottom - hud.bar_inset, duration, kBlack, amber, amber, kFromBottom, false, false);
    }
    draw_outline();
  } else if (state == State::Cooling && is_e) {
    draw_icon();
    draw_outline();
    draw_sweep();
  } else if (state == State::Cooling) {
    draw_icon();
    draw_sweep();
    draw_outline();
  } else {
    draw_icon();
    draw_outline();
  }

  key_half_w = key_half_width(hud, label, half);
  if (keyboard) {
    draw_set_alpha(hud.hud_alpha);
    outline({slot_x - key_half_w, slot_y + half + 2, slot_x + key_half_w, slot_y + half + hud.key_size + 2}, colour);
  }
  const bool pulsing = is_f && state == State::Active;
  draw_set_halign(kCentre);
  draw_set_valign(kMiddle);
  if (!pulsing) draw_set_font(global::fnt_20);
  const Value label_alpha = pulsing ? Value(grenade_activate_alpha) : hud.hud_alpha;
  if (keyboard) {
    draw_text_color(slot_x, key_y, label, colour, colour, colour, colour, label_alpha);
  } else if (button > 0) {
    draw_sprite_ext(global::spr_controller_24, button, slot_x, key_y, 1, 1, 0, colour, label_alpha);
  }
  if (has_strip) {
    draw_set_alpha(hud.hud_alpha);
    outline(strip, colour);
    scr_draw_quantity(cost, 0, slot_x, cost_y, 1, 1, 0, kWhite, pip_alpha);
  }
  if (!is_f) return;
  if (pulsing) {
    grenade_activate_alpha -= hud.fade_step;
    if (grenade_activate_alpha < 0) grenade_activate_alpha = 1;
  } else {
    grenade_activate_alpha = 1;
  }
}

}  // namespace xyl
