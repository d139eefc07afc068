// Room creation code of chapter 13's first mission floor (rm_13_1), played as Dodor: node, audio,
// turrets, patrols and posted guards, door, stairs, lights and a newspaper page on drone patrols.
#include "game/rooms/Families.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Fills in the objects of rm_13_1 one numbered body at a time, each body making a single setup
// call with literal values. Guards and lights go through file-local helpers, which turn a path and
// position, an angle, or nothing at all into the full argument list; the other objects call the
// shared setup functions directly. No body reads a result or a variable of another, so the number
// alone ties a set of values to its entry, and a body that changes number takes its values along.
KW_FUNCTIONS(make_colour_rgb);

namespace {
// Every patrol here sets its path position before recording the return point.
void Patrol(const Value& path, const Value& position) { patrol_guard_setup({.path = path, .position = position}); }
// The second argument is the angle in quarter turns: 270 / 90 gives 3 and 180 / 90 gives 2. The
// division is between ints, so a facing between the quarters loses its remainder, 135 giving 1 and
// 45 giving 0; keep to 0, 90, 180 and 270.
void Posted(int angle) { posted_guard_setup(angle, angle / 90); }
// The colour packs red into the lowest byte: 88 + 169 * 256 + 244 * 65536 = 16034136. std::nullopt
// passes no second value, which differs from passing 0; the workshop rooms give 0.4 there with the
// same colour.
void BlueLight() { light_tint_setup(make_colour_rgb(88, 169, 244), std::nullopt); }
}  // namespace

KW_ROOM_CREATE(rm_13_1, 0) { uplink_node_setup(); }
// The level and Dodor are recorded whatever the fade flags hold.
KW_ROOM_CREATE(rm_13_1, 1) {
  // The chapter's upgrade and talent menus pass the same 54, so a change of character has to reach
  // them too. Apart from levelLast this call equals the second floor's.
  room_audio_setup({.character = 54,
                    .music = RoomAudio::Music::Immediate,
                    .musicTrack = 182,
                    .soundBlock = true,
                    .ambience = 225,
                    .centre = true,
                    .levelLast = true});
}
KW_ROOM_CREATE(rm_13_1, 2) { turret_sprite_setup(534); }
KW_ROOM_CREATE(rm_13_1, 3) { turret_sprite_setup(534); }
KW_ROOM_CREATE(rm_13_1, 4) { turret_sprite_setup(534); }
// The floor's sixteen patrols use paths 371 to 386, one guard to a path, so no start position has
// to allow for a second guard.
KW_ROOM_CREATE(rm_13_1, 5) { Patrol(372, 0); }
KW_ROOM_CREATE(rm_13_1, 6) { Patrol(371, 0); }
KW_ROOM_CREATE(rm_13_1, 7) { Patrol(373, 0); }
KW_ROOM_CREATE(rm_13_1, 8) { Patrol(374, 0); }
KW_ROOM_CREATE(rm_13_1, 9) { Patrol(375, 0); }
KW_ROOM_CREATE(rm_13_1, 10) { Patrol(376, 0); }
KW_ROOM_CREATE(rm_13_1, 11) { Patrol(377, 0); }
KW_ROOM_CREATE(rm_13_1, 12) { Patrol(378, 0); }
KW_ROOM_CREATE(rm_13_1, 13) { Patrol(380, 0); }
KW_ROOM_CREATE(rm_13_1, 14) { Patrol(381, 0); }
// The position is a share of the path from 0 to 1: this guard starts halfway along, the floor's
// other patrols at 0.
KW_ROOM_CREATE(rm_13_1, 15) { Patrol(383, 0.5); }
KW_ROOM_CREATE(rm_13_1, 16) { Patrol(382, 0); }
KW_ROOM_CREATE(rm_13_1, 17) { Patrol(386, 0); }
KW_ROOM_CREATE(rm_13_1, 18) { Patrol(385, 0); }
KW_ROOM_CREATE(rm_13_1, 19) { Posted(270); }
KW_ROOM_CREATE(rm_13_1, 20) { Posted(180); }
KW_ROOM_CREATE(rm_13_1, 21) { Posted(270); }
KW_ROOM_CREATE(rm_13_1, 22) { Posted(270); }
KW_ROOM_CREATE(rm_13_1, 23) { Posted(270); }
KW_ROOM_CREATE(rm_13_1, 24) { Posted(90); }
KW_ROOM_CREATE(rm_13_1, 25) { Posted(180); }
KW_ROOM_CREATE(rm_13_1, 26) { Posted(180); }
KW_ROOM_CREATE(rm_13_1, 27) { Posted(0); }
KW_ROOM_CREATE(rm_13_1, 28) { Posted(270); }
KW_ROOM_CREATE(rm_13_1, 29) { Posted(270); }
KW_ROOM_CREATE(rm_13_1, 30) { Posted(90); }
KW_ROOM_CREATE(rm_13_1, 31) { Posted(270); }
KW_ROOM_CREATE(rm_13_1, 32) { Posted(180); }
KW_ROOM_CREATE(rm_13_1, 33) { Posted(90); }
KW_ROOM_CREATE(rm_13_1, 34) { Posted(270); }
KW_ROOM_CREATE(rm_13_1, 35) { Patrol(384, 0); }
KW_ROOM_CREATE(rm_13_1, 36) { Patrol(379, 0); }
KW_ROOM_CREATE(rm_13_1, 37) { Posted(0); }
KW_ROOM_CREATE(rm_13_1, 38) { Posted(90); }
KW_ROOM_CREATE(rm_13_1, 39) { Posted(270); }
KW_ROOM_CREATE(rm_13_1, 40) { door_sprite_setup(909, 910, 924); }
// Fields that are not named here, such as alarmTime or flags, keep their defaults.
KW_ROOM_CREATE(rm_13_1, 41) { fade_timer_setup({.healthEnergy = true}); }
KW_ROOM_CREATE(rm_13_1, 42) { Posted(90); }
KW_ROOM_CREATE(rm_13_1, 43) { BlueLight(); }
KW_ROOM_CREATE(rm_13_1, 44) { BlueLight(); }
KW_ROOM_CREATE(rm_13_1, 45) { BlueLight(); }

KW_ROOM_CREATE(rm_13_1, 46) {
  // Neighbouring string literals join into one, so a break in mid-word does no harm: "patrol d"
  // and "rones" read as "patrol drones". A blank added at a break would show in the text, and a
  // comma there would start a new argument.
  lore_excerpt_setup(
      "...and the department insists that the program has already paid for itself. Each of the new patrol d"
      "rones carries a high-resolution camera with night vision, a thermal imager, a directional microphone"
      " and a loudspeaker through which an operator can address the people below. The drones fly preset rou"
      "tes forty meters up, circling the busiest intersections and following any vehicle or person that an "
      "officer flags from the control room downtown. Their batteries last for six hours, after which each d"
      "rone returns alone to one of the charging stations on the roofs of the precinct houses. When the pro"
      "gram began three years ago, a dozen drones watched over a handful of blocks in Midtown. Now, more th"
      "an four hundred of them cover nearly every street south of the river, and the department has asked t"
      "he city council for the money to double the fleet by the end of next year, citing falling crime figu"
      "res in every district they patrol...",
      "Critics are far less enthusiastic. Civil liberties groups point out that the footage is stored for n"
      "inety days, that nobody outside the department knows who may watch it, and that the drones record ev"
      "eryone who walks beneath them, not only the suspects they were sent to follow. Several councilors wa"
      "nt independent oversight. There is also one part of the city that the drones never reach. Central Ci"
      "ty, the large shanty town that has governed itself since the police withdrew from it a decade ago, l"
      "ies outside the drone coverage entirely. Its residents jam the signals, shoot down the occasional dr"
      "one that strays across the line, and settle their own disputes without the department. Officials des"
      "cribe the town as a blind spot that criminals are quick to exploit, while its residents describe it "
      "as the last place in the city where nobody is watching...",
      "[Excerpt From Local Newspaper]");
}

}  // namespace xyl
