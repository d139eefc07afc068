// Room creation code of chapter 15's second mission floor (rm_15_2), played as Ziv: node, diagonal
// pieces, audio, patrols (three on one path, pairs on three others), posted guards, two turret
// skins, Zirozu's datapad and a technical manual page on a tank railgun.
#include "game/rooms/Families.h"
#include "game/rooms/FamiliesRooms46.h"
#include "game/framework/GameCode.h"

namespace xyl {

namespace {
// Every patrol here sets its path position before recording the return point.
void Patrol(const Value& path, const Value& position) { patrol_guard_setup({.path = path, .position = position}); }
// The quarter-turn index comes from integer division, so Posted(270) passes 270 and 3, and
// Posted(0) passes 0 and 0. The calls below use 0, 90, 180 and 270; an angle between those would
// be cut down, 135 giving index 1, and the two arguments would no longer agree.
void Posted(int angle) { posted_guard_setup(angle, angle / 90); }
}  // namespace

// The numbers of this room run from 0 to 70 without a gap or a repeat. A body is tied to its
// number, so swapping two bodies changes which entry gets which setup.
KW_ROOM_CREATE(rm_15_2, 0) { uplink_node_setup(); }
KW_ROOM_CREATE(rm_15_2, 1) { collision_diagonal_setup(); }
KW_ROOM_CREATE(rm_15_2, 2) { collision_diagonal_setup(); }
KW_ROOM_CREATE(rm_15_2, 3) { collision_diagonal_setup(); }
KW_ROOM_CREATE(rm_15_2, 4) { collision_diagonal_setup(); }
// Ziv whatever the fade flags hold; the level stays what the first floor recorded.
KW_ROOM_CREATE(rm_15_2, 5) {
  // The 55 is also the second number in kZivKills, Ziv's record in chapter 16's opening.
  // Designated initialisers have to follow the order in which the struct declares its members, so
  // a field added here must go in at its declared place or the code does not compile.
  room_audio_setup({.character = 55,
                    .music = RoomAudio::Music::Immediate,
                    .musicTrack = 185,
                    .soundBlock = true,
                    .ambience = 227,
                    .centre = true});
}
// The second argument is a fraction of the path, so 0.5 starts the guard half way along. Guards
// who are alone on a path get 0.5 in this room, apart from the one on path 457, who starts at 0.
KW_ROOM_CREATE(rm_15_2, 6) { Patrol(456, 0.5); }
KW_ROOM_CREATE(rm_15_2, 7) { Patrol(447, 0.5); }
// Path 448 is shared, with one guard at 0.5 and the next at 0, so the two begin half a path apart
// instead of on the same spot. Paths 453 and 455 are split the same way; moving one guard of a
// pair means checking the other.
KW_ROOM_CREATE(rm_15_2, 8) { Patrol(448, 0.5); }
KW_ROOM_CREATE(rm_15_2, 9) { Patrol(448, 0); }
KW_ROOM_CREATE(rm_15_2, 10) { Posted(0); }
KW_ROOM_CREATE(rm_15_2, 11) { Patrol(449, 0.5); }
KW_ROOM_CREATE(rm_15_2, 12) { Patrol(451, 0.5); }
KW_ROOM_CREATE(rm_15_2, 13) { Patrol(453, 0.5); }
KW_ROOM_CREATE(rm_15_2, 14) { Patrol(453, 0); }
KW_ROOM_CREATE(rm_15_2, 15) { Patrol(452, 0.5); }
KW_ROOM_CREATE(rm_15_2, 16) { Patrol(450, 0.5); }
KW_ROOM_CREATE(rm_15_2, 17) { Posted(270); }
KW_ROOM_CREATE(rm_15_2, 18) { Posted(180); }
KW_ROOM_CREATE(rm_15_2, 19) { Posted(180); }
KW_ROOM_CREATE(rm_15_2, 20) { turret_sprite_setup(558); }
KW_ROOM_CREATE(rm_15_2, 21) { Posted(270); }
KW_ROOM_CREATE(rm_15_2, 22) { Posted(270); }
KW_ROOM_CREATE(rm_15_2, 23) { Posted(180); }
KW_ROOM_CREATE(rm_15_2, 24) { Posted(0); }
KW_ROOM_CREATE(rm_15_2, 25) { Posted(270); }
KW_ROOM_CREATE(rm_15_2, 26) { Posted(270); }
KW_ROOM_CREATE(rm_15_2, 27) { Patrol(454, 0.5); }
KW_ROOM_CREATE(rm_15_2, 28) { Posted(0); }
KW_ROOM_CREATE(rm_15_2, 29) { Posted(270); }
KW_ROOM_CREATE(rm_15_2, 30) { Posted(180); }
KW_ROOM_CREATE(rm_15_2, 31) { Patrol(455, 0.5); }
KW_ROOM_CREATE(rm_15_2, 32) { Patrol(455, 0); }
KW_ROOM_CREATE(rm_15_2, 33) { Posted(270); }
KW_ROOM_CREATE(rm_15_2, 34) { Posted(270); }
KW_ROOM_CREATE(rm_15_2, 35) { Posted(180); }
KW_ROOM_CREATE(rm_15_2, 36) { Posted(0); }
KW_ROOM_CREATE(rm_15_2, 37) { Posted(180); }
KW_ROOM_CREATE(rm_15_2, 38) { Posted(270); }
KW_ROOM_CREATE(rm_15_2, 39) { Posted(270); }
KW_ROOM_CREATE(rm_15_2, 40) { turret_sprite_setup(558); }
KW_ROOM_CREATE(rm_15_2, 41) { Patrol(457, 0); }
KW_ROOM_CREATE(rm_15_2, 42) { turret_sprite_setup(554); }
KW_ROOM_CREATE(rm_15_2, 43) { Posted(90); }
KW_ROOM_CREATE(rm_15_2, 44) { Posted(90); }
KW_ROOM_CREATE(rm_15_2, 45) { Posted(270); }
KW_ROOM_CREATE(rm_15_2, 46) { turret_sprite_setup(558); }
// Three guards share path 458 a third apart. On a path that closes on itself, 1 would be the same
// point as 0; with 0.99, 0.66 and 0.33 the gaps are 0.33, 0.33 and, round the end, 0.34.
KW_ROOM_CREATE(rm_15_2, 47) { Patrol(458, 0.99); }
KW_ROOM_CREATE(rm_15_2, 48) { Patrol(458, 0.66); }
KW_ROOM_CREATE(rm_15_2, 49) { Patrol(458, 0.33); }
KW_ROOM_CREATE(rm_15_2, 50) { Posted(270); }
KW_ROOM_CREATE(rm_15_2, 51) { Patrol(459, 0.5); }
KW_ROOM_CREATE(rm_15_2, 52) { Posted(180); }
KW_ROOM_CREATE(rm_15_2, 53) { Posted(270); }
KW_ROOM_CREATE(rm_15_2, 54) { turret_sprite_setup(554); }
KW_ROOM_CREATE(rm_15_2, 55) { Patrol(462, 0.5); }
KW_ROOM_CREATE(rm_15_2, 56) { Patrol(460, 0.5); }
KW_ROOM_CREATE(rm_15_2, 57) { Patrol(461, 0.5); }
KW_ROOM_CREATE(rm_15_2, 58) { Patrol(463, 0.5); }
KW_ROOM_CREATE(rm_15_2, 59) { Posted(270); }
KW_ROOM_CREATE(rm_15_2, 60) { Posted(180); }
KW_ROOM_CREATE(rm_15_2, 61) { Posted(270); }
KW_ROOM_CREATE(rm_15_2, 62) { Posted(180); }
KW_ROOM_CREATE(rm_15_2, 63) { turret_sprite_setup(554); }
KW_ROOM_CREATE(rm_15_2, 64) { Posted(270); }
KW_ROOM_CREATE(rm_15_2, 65) { Posted(90); }
KW_ROOM_CREATE(rm_15_2, 66) { Posted(270); }
KW_ROOM_CREATE(rm_15_2, 67) { Posted(0); }
KW_ROOM_CREATE(rm_15_2, 68) { Posted(270); }

// Zirozu's empty office: the pad keeps its own look.
KW_ROOM_CREATE(rm_15_2, 69) {
  // Adjacent string literals are joined as they stand, so "downto" and "wn" become one word and no
  // space may be added at a break. The commas separate the three items: dropping one would
  // silently merge two of them into a single line of speech.
  datapad_lines_setup({.objectiveRow = 29,
                       .items = {"\"She isn't here. Zede Zirozu has been one step ahead of us the whole time, and she "
                                 "has got away again.\"",
                                 "\"These notes all point to a secret Zirozu-Krauss research facility somewhere downto"
                                 "wn. If I had to bet on where she's hiding now, I'd bet on that site.\"",
                                 "\"Time I got out of here and regrouped with the others.\""},
                       .portraitName = "Ziv",
                       .portraitSprite = 887});
}

KW_ROOM_CREATE(rm_15_2, 70) {
  // Three arguments go in here: two blocks of text and a closing caption. The breaks fall inside
  // words, as in "turr" and "et ring", so when the text is edited a space belongs at a break only
  // where the sentence itself has one.
  lore_excerpt_setup(
      "...and with the assembly of the first complete unit, the L-113 Ballista electromagnetic railgun has "
      "moved from the drawing board to the proving ground. The prototype is built to be mounted on the turr"
      "et ring of a standard main battle tank in place of its conventional cannon. Its housing is machined "
      "from a titanium alloy lined with carbon fibre composites, which keeps the weapon light enough for ex"
      "isting turret drives to traverse it at full speed. Together with its mount, the prototype weighs sli"
      "ghtly under four tonnes. The barrel consists of two parallel copper-tungsten rails, held in place by"
      " a ceramic insulating sleeve and fed by a pulsed power supply that drives a current of several milli"
      "on amperes through the projectile as it travels between them. Rail wear has long been the weakest po"
      "int of the design, but the redesigned rails lasted more than four hundred firings before they had to"
      " be replaced...",
      "Preliminary tests at the proving ground have exceeded every expectation of the design team. The Ball"
      "ista accelerates its tungsten projectile to a muzzle velocity of more than seven times the speed of "
      "sound, far beyond any chemical propellants. Its internal capacitor banks recharge between shots in u"
      "nder eight seconds, drawing power from a dedicated generator in the hull of the vehicle, and release"
      " a muzzle energy of over thirty megajoules with each shot. In the penetration trials the projectile "
      "passed through every armour sample set up on the range, including composite plates designed to stop "
      "the heaviest anti-tank rounds in service today. This raw power brings its own problems. The risk of "
      "over-penetration is considerable, since a round that passes straight through its target may travel o"
      "n for several kilometres, and the potential for collateral damage in populated areas has led the mil"
      "itary to...",
      "[Excerpt From Technical Manual]");
}

}  // namespace xyl
