// Room creation code of chapter 11's two floors of Deza's safehouse.
#include "game/rooms/Families.h"
#include "game/rooms/FamiliesRooms45.h"
#include "game/framework/GameCode.h"

namespace xyl {


// ---- rm_11_1: Deza's safehouse, first floor --------------------------------------------------

KW_ROOM_CREATE(rm_11_1, 0) {
  // Track 191, ambience 229 and character 56 are repeated by the second floor, rm_11_2. The tail
  // alone differs: this floor has the level step after the character, as the first floor of
  // chapter 10 does.
  room_audio_setup(AudioForm{.kind = AudioForm::Kind::Floor, .music = 191, .ambience = 229, .tail = AudioForm::Tail::CharacterThenLevel, .character = 56});
}
KW_ROOM_CREATE(rm_11_1, 1) { uplink_node_setup(); }
// All four doors of the safehouse, two on each floor, use this triple. The third number does not
// follow on from the first two, so it can't be worked out from them when a door is added.
KW_ROOM_CREATE(rm_11_1, 2) { door_sprite_setup(907, 908, 922); }
KW_ROOM_CREATE(rm_11_1, 3) { door_sprite_setup(907, 908, 922); }
// This floor's guards use the paths 309 to 327, each of them at least once, and the second floor
// continues at 328. Twenty guards share these nineteen paths because 320 is used twice.
KW_ROOM_CREATE(rm_11_1, 4) { patrol_guard_setup({.path = 316, .position = 0}); }
// Here the position is left out, and the guard above writes 0. Keep each form as it is unless the
// default of the field is known to give the same start.
KW_ROOM_CREATE(rm_11_1, 5) { patrol_guard_setup({.path = 310}); }
KW_ROOM_CREATE(rm_11_1, 6) { patrol_guard_setup({.path = 319, .position = 0}); }
KW_ROOM_CREATE(rm_11_1, 7) {
  // Halfway along path 320, which instance 94 walks too. That other guard gives neither a position
  // nor .at, so the distance between the two depends on the defaults as well as on this 0.5.
  patrol_guard_setup({.path = 320, .position = 0.5, .at = PathPositionAt::Last});
}
KW_ROOM_CREATE(rm_11_1, 8) { patrol_guard_setup({.path = 317}); }
KW_ROOM_CREATE(rm_11_1, 9) { patrol_guard_setup({.path = 318}); }
KW_ROOM_CREATE(rm_11_1, 10) { patrol_guard_setup({.path = 314}); }
KW_ROOM_CREATE(rm_11_1, 11) { patrol_guard_setup({.path = 313}); }
KW_ROOM_CREATE(rm_11_1, 12) { patrol_guard_setup({.path = 325}); }
// The same setting as the fade timer on the first floor of the club. The second floor of the
// safehouse uses its timer for the music flag instead.
KW_ROOM_CREATE(rm_11_1, 13) { fade_timer_setup({.healthEnergy = true}); }
// The colour is a packed integer with red in the low byte, then green, then blue: 32896 = 128 +
// 128 * 256, a dark yellow of half red and half green. Throughout both floors it goes with 0.6.
// Instances 14 to 44 are alike, and 70 to 74 pick the same tint up again, so a recolouring has to
// reach both runs.
KW_ROOM_CREATE(rm_11_1, 14) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 15) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 16) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 17) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 18) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 19) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 20) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 21) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 22) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 23) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 24) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 25) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 26) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 27) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 28) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 29) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 30) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 31) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 32) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 33) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 34) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 35) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 36) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 37) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 38) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 39) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 40) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 41) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 42) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 43) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 44) { light_tint_setup(32896, 0.6); }
// The second tint of the safehouse: 8421376 = 128 * 256 + 128 * 65536, half green and half blue
// with no red, which is a teal. It goes with 0.4 rather than 0.6, so changing a lamp from one tint
// to the other means changing both arguments. The run covers instances 45 to 69.
KW_ROOM_CREATE(rm_11_1, 45) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_1, 46) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_1, 47) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_1, 48) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_1, 49) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_1, 50) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_1, 51) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_1, 52) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_1, 53) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_1, 54) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_1, 55) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_1, 56) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_1, 57) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_1, 58) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_1, 59) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_1, 60) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_1, 61) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_1, 62) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_1, 63) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_1, 64) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_1, 65) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_1, 66) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_1, 67) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_1, 68) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_1, 69) { light_tint_setup(8421376, 0.4); }
// Five more lamps of the first tint, after the teal run. The lamps are therefore not grouped by
// colour throughout, and an edit that stops at instance 44 would miss these.
KW_ROOM_CREATE(rm_11_1, 70) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 71) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 72) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 73) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_1, 74) { light_tint_setup(32896, 0.6); }
// The angle and its quarter turn go together, here 270 / 90 = 3. All posted guards on both floors
// of the safehouse keep to this, with 0 paired with 0, so the two numbers are edited as one.
KW_ROOM_CREATE(rm_11_1, 75) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_11_1, 76) { patrol_guard_setup({.path = 309, .position = 0}); }
KW_ROOM_CREATE(rm_11_1, 77) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_11_1, 78) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_11_1, 79) { patrol_guard_setup({.path = 311}); }
KW_ROOM_CREATE(rm_11_1, 80) { patrol_guard_setup({.path = 312}); }
KW_ROOM_CREATE(rm_11_1, 81) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_11_1, 82) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_11_1, 83) { patrol_guard_setup({.path = 315, .position = 0}); }
KW_ROOM_CREATE(rm_11_1, 84) { patrol_guard_setup({.path = 323}); }
KW_ROOM_CREATE(rm_11_1, 85) { patrol_guard_setup({.path = 322}); }
KW_ROOM_CREATE(rm_11_1, 86) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_11_1, 87) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_11_1, 88) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_11_1, 89) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_11_1, 90) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_11_1, 91) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_11_1, 92) { patrol_guard_setup({.path = 324}); }
KW_ROOM_CREATE(rm_11_1, 93) { patrol_guard_setup({.path = 327}); }
// The second guard on path 320, next to instance 7, which starts at 0.5. Moving either to another
// path leaves the other alone on it.
KW_ROOM_CREATE(rm_11_1, 94) { patrol_guard_setup({.path = 320}); }
KW_ROOM_CREATE(rm_11_1, 95) { patrol_guard_setup({.path = 326}); }
KW_ROOM_CREATE(rm_11_1, 96) { patrol_guard_setup({.path = 321}); }

// ---- rm_11_2: Deza's safehouse, second floor -------------------------------------------------

KW_ROOM_CREATE(rm_11_2, 0) {
  // Identical to the first floor's call except that the tail has no level step after the
  // character. The two floors share track and ambience, so a new track has to be set in both
  // calls.
  room_audio_setup(AudioForm{.kind = AudioForm::Kind::Floor, .music = 191, .ambience = 229, .tail = AudioForm::Tail::Character, .character = 56});
}
KW_ROOM_CREATE(rm_11_2, 1) { door_sprite_setup(907, 908, 922); }
KW_ROOM_CREATE(rm_11_2, 2) { door_sprite_setup(907, 908, 922); }
KW_ROOM_CREATE(rm_11_2, 3) { uplink_node_setup(); }
// The second floor uses the paths 328 to 344 without a gap. Its nineteen guards fit on seventeen
// paths because 336 and 337 carry two each.
KW_ROOM_CREATE(rm_11_2, 4) { patrol_guard_setup({.path = 328, .position = 0}); }
KW_ROOM_CREATE(rm_11_2, 5) { patrol_guard_setup({.path = 343, .position = 0}); }
KW_ROOM_CREATE(rm_11_2, 6) { patrol_guard_setup({.path = 333}); }
KW_ROOM_CREATE(rm_11_2, 7) { patrol_guard_setup({.path = 338}); }
KW_ROOM_CREATE(rm_11_2, 8) { patrol_guard_setup({.path = 339}); }
KW_ROOM_CREATE(rm_11_2, 9) { patrol_guard_setup({.path = 335, .position = 0}); }
KW_ROOM_CREATE(rm_11_2, 10) { patrol_guard_setup({.path = 332}); }
KW_ROOM_CREATE(rm_11_2, 11) { patrol_guard_setup({.path = 340}); }
// This floor's timer dims the music along with the screen, which the first floor's timer does not
// ask for. The other flags are not listed, so they stay as the helper leaves them.
KW_ROOM_CREATE(rm_11_2, 12) { fade_timer_setup({.flags = {{"dim_music_flag", 1}}}); }
// The same dark yellow and 0.6 as on the first floor, for instances 13 to 50. The values are
// written out lamp by lamp, so a new tint for the safehouse has to be made in both rooms, and in
// rm_11_3, which uses the two tints too.
KW_ROOM_CREATE(rm_11_2, 13) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 14) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 15) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 16) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 17) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 18) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 19) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 20) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 21) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 22) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 23) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 24) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 25) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 26) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 27) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 28) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 29) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 30) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 31) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 32) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 33) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 34) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 35) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 36) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 37) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 38) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 39) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 40) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 41) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 42) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 43) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 44) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 45) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 46) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 47) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 48) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 49) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_2, 50) { light_tint_setup(32896, 0.6); }
// The teal and 0.4 of the first floor again, for instances 51 to 79. On this floor each of the two
// tints forms a single unbroken run.
KW_ROOM_CREATE(rm_11_2, 51) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 52) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 53) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 54) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 55) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 56) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 57) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 58) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 59) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 60) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 61) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 62) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 63) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 64) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 65) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 66) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 67) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 68) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 69) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 70) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 71) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 72) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 73) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 74) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 75) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 76) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 77) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 78) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_2, 79) { light_tint_setup(8421376, 0.4); }
// Two lamps with a colour of their own: 16776960 = 255 * 256 + 255 * 65536, full green and full
// blue without red, twice the strength of the teal. They pass an empty optional, so no second
// value is set for them, which is not the same as passing 0.
KW_ROOM_CREATE(rm_11_2, 80) { light_tint_setup(16776960, std::nullopt); }
KW_ROOM_CREATE(rm_11_2, 81) { light_tint_setup(16776960, std::nullopt); }
KW_ROOM_CREATE(rm_11_2, 82) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_11_2, 83) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_11_2, 84) { posted_guard_setup(0, 0); }
// The guards of this floor are split over the list: eight patrols come before the lamps and the
// rest from here on. A look at the first group alone would give the wrong idea of which paths are
// taken.
KW_ROOM_CREATE(rm_11_2, 85) { patrol_guard_setup({.path = 330}); }
KW_ROOM_CREATE(rm_11_2, 86) { patrol_guard_setup({.path = 331}); }
KW_ROOM_CREATE(rm_11_2, 87) {
  // A lone guard on its path, starting halfway along it. Setting .at to Last is therefore not
  // limited to paths that guards share.
  patrol_guard_setup({.path = 334, .position = 0.5, .at = PathPositionAt::Last});
}
KW_ROOM_CREATE(rm_11_2, 88) {
  // Two guards share path 336, this one at 0.5 and the next at 0, so they stay half the path apart
  // as long as they move at the same speed.
  patrol_guard_setup({.path = 336, .position = 0.5, .at = PathPositionAt::Last});
}
KW_ROOM_CREATE(rm_11_2, 89) {
  // The 0 is written out and .at is set, to match the partner above. Both guards of the pair
  // should keep the same .at, so that their positions are applied in the same way.
  patrol_guard_setup({.path = 336, .position = 0, .at = PathPositionAt::Last});
}
KW_ROOM_CREATE(rm_11_2, 90) {
  // This pair is also half a path apart, 0.75 - 0.25 = 0.5, but shifted by a quarter, so neither
  // guard starts at the beginning of path 337.
  patrol_guard_setup({.path = 337, .position = 0.75, .at = PathPositionAt::Last});
}
KW_ROOM_CREATE(rm_11_2, 91) {
  patrol_guard_setup({.path = 337, .position = 0.25, .at = PathPositionAt::Last});
}
KW_ROOM_CREATE(rm_11_2, 92) { patrol_guard_setup({.path = 329}); }
KW_ROOM_CREATE(rm_11_2, 93) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_11_2, 94) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_11_2, 95) { patrol_guard_setup({.path = 341}); }
KW_ROOM_CREATE(rm_11_2, 96) { patrol_guard_setup({.path = 344}); }
KW_ROOM_CREATE(rm_11_2, 97) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_11_2, 98) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_11_2, 99) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_11_2, 100) {
  // The start of the path, with .at set to Last. The other lone guards on this floor that write 0,
  // on paths 328, 343 and 335, leave .at out, so this line is not interchangeable with theirs.
  patrol_guard_setup({.path = 342, .position = 0, .at = PathPositionAt::Last});
}
KW_ROOM_CREATE(rm_11_2, 101) { posted_guard_setup(90, 1); }

}  // namespace xyl
