#pragma once
// What the hits of damage volumes and bullets share: a random sound of a list, the floating
// damage numbers and labels, and the colours the hits show.
#include "game/framework/Value.h"

namespace xyl {

// make_colour_rgb values: the golden bonus number, flesh blood, dark red impact bursts, cyan.
inline constexpr int kGoldenColour = 250 + 189 * 256 + 47 * 65536;
inline constexpr int kFleshBlood = 251 + 73 * 256 + 52 * 65536;
inline constexpr int kDarkRed = 153;
inline constexpr int kCyan = 16776960;

// An entry of the sound list at a random position, played once on the effects emitter.
void combat_play_one_of(const Value& list, const Value& priority);

// A damage number over `target` (at its x, and its y less its height): creator `target`, showing
// `shown`. Returns the number.
Value combat_damage_number(const Value& target, const Value& shown);

// A label over `target` that stays put and is not pushed by other numbers: at the target's x plus
// `dx`, and its y less its height less `rise`.
Value combat_label(const Value& target, const Value& text, const Value& dx, const Value& rise);

}  // namespace xyl
