// Room creation code of chapter 15's first mission floor (rm_15_1), played as Ziv: node, diagonal
// blocks, audio, door, patrols (pairs half a loop apart on five paths), posted guards, two turret
// skins and the stairs.
#include "game/rooms/Families.h"
#include "game/framework/GameCode.h"

namespace xyl {

namespace {
// Every patrol here sets its path position before recording the return point.
void Patrol(const Value& path, const Value& position) { patrol_guard_setup({.path = path, .position = position}); }
// Derives the quarter turn from the angle, so an entry states its facing once: Posted(270) passes
// 270 and 3. The remainder is dropped by int division, which is why the entries below keep to
// multiples of 90.
void Posted(int angle) { posted_guard_setup(angle, angle / 90); }
}  // namespace

KW_ROOM_CREATE(rm_15_1, 0) { uplink_node_setup(); }
KW_ROOM_CREATE(rm_15_1, 1) { collision_diagonal_setup(); }
KW_ROOM_CREATE(rm_15_1, 2) { collision_diagonal_setup(); }
// Ziv and the level are recorded whatever the fade flags hold.
KW_ROOM_CREATE(rm_15_1, 3) {
  // The menu rooms before this chapter pass 55 as well. The ambience is the one of chapter 14's
  // floors, while the music track is this chapter's own.
  room_audio_setup({.character = 55,
                    .music = RoomAudio::Music::Immediate,
                    .musicTrack = 185,
                    .soundBlock = true,
                    .ambience = 227,
                    .centre = true,
                    .levelLast = true});
}
KW_ROOM_CREATE(rm_15_1, 4) { door_sprite_setup(911, 912, 925); }
KW_ROOM_CREATE(rm_15_1, 5) { Patrol(436, 0); }
// This pair starts at 0.25 and 0.75 rather than 0 and 0.5. The gap is still half the path, 0.75 -
// 0.25 = 0.5, but neither guard begins at the path's first point.
KW_ROOM_CREATE(rm_15_1, 6) { Patrol(440, 0.25); }
KW_ROOM_CREATE(rm_15_1, 7) { Patrol(440, 0.75); }
KW_ROOM_CREATE(rm_15_1, 8) { Patrol(439, 0); }
KW_ROOM_CREATE(rm_15_1, 9) { Patrol(439, 0.5); }
KW_ROOM_CREATE(rm_15_1, 10) { turret_sprite_setup(558); }
KW_ROOM_CREATE(rm_15_1, 11) { Patrol(435, 0); }
// The one turret with sprite 554 on this floor; the four others use 558.
KW_ROOM_CREATE(rm_15_1, 12) { turret_sprite_setup(554); }
// The other guard of path 446 is entry 17, at 0, with posted guards listed in between.
KW_ROOM_CREATE(rm_15_1, 13) { Patrol(446, 0.5); }
KW_ROOM_CREATE(rm_15_1, 14) { Posted(180); }
KW_ROOM_CREATE(rm_15_1, 15) { Posted(270); }
KW_ROOM_CREATE(rm_15_1, 16) { Posted(270); }
KW_ROOM_CREATE(rm_15_1, 17) { Patrol(446, 0); }
KW_ROOM_CREATE(rm_15_1, 18) { turret_sprite_setup(558); }
KW_ROOM_CREATE(rm_15_1, 19) { Posted(90); }
KW_ROOM_CREATE(rm_15_1, 20) { Posted(270); }
KW_ROOM_CREATE(rm_15_1, 21) { Posted(180); }
KW_ROOM_CREATE(rm_15_1, 22) { Patrol(445, 0.5); }
KW_ROOM_CREATE(rm_15_1, 23) { Patrol(445, 0); }
KW_ROOM_CREATE(rm_15_1, 24) { Patrol(437, 0); }
KW_ROOM_CREATE(rm_15_1, 25) { Posted(180); }
KW_ROOM_CREATE(rm_15_1, 26) { Patrol(437, 0.5); }
KW_ROOM_CREATE(rm_15_1, 27) { Posted(90); }
// No partner on path 438, nor on 443 further down: there the 0.5 is just a start halfway along.
// The floor's paths run from 435 to 446, and five of the twelve carry two guards.
KW_ROOM_CREATE(rm_15_1, 28) { Patrol(438, 0.5); }
KW_ROOM_CREATE(rm_15_1, 29) { turret_sprite_setup(558); }
KW_ROOM_CREATE(rm_15_1, 30) { turret_sprite_setup(558); }
KW_ROOM_CREATE(rm_15_1, 31) { Posted(270); }
KW_ROOM_CREATE(rm_15_1, 32) { Posted(0); }
KW_ROOM_CREATE(rm_15_1, 33) { Posted(180); }
KW_ROOM_CREATE(rm_15_1, 34) { Posted(0); }
KW_ROOM_CREATE(rm_15_1, 35) { Posted(270); }
KW_ROOM_CREATE(rm_15_1, 36) { Posted(270); }
KW_ROOM_CREATE(rm_15_1, 37) { Patrol(444, 0); }
KW_ROOM_CREATE(rm_15_1, 38) { Posted(270); }
KW_ROOM_CREATE(rm_15_1, 39) { Posted(90); }
KW_ROOM_CREATE(rm_15_1, 40) { Posted(90); }
KW_ROOM_CREATE(rm_15_1, 41) { Patrol(441, 0); }
KW_ROOM_CREATE(rm_15_1, 42) { Patrol(443, 0.5); }
KW_ROOM_CREATE(rm_15_1, 43) { Posted(90); }
KW_ROOM_CREATE(rm_15_1, 44) { Posted(270); }
KW_ROOM_CREATE(rm_15_1, 45) { Patrol(442, 0); }
KW_ROOM_CREATE(rm_15_1, 46) { Posted(0); }
KW_ROOM_CREATE(rm_15_1, 47) { Posted(180); }
KW_ROOM_CREATE(rm_15_1, 48) { Posted(0); }
KW_ROOM_CREATE(rm_15_1, 49) { Posted(180); }
KW_ROOM_CREATE(rm_15_1, 50) { Posted(90); }
KW_ROOM_CREATE(rm_15_1, 51) { Posted(0); }
// The stairs pass healthEnergy alone, as on the first floors of chapters 13 and 14, and leave the
// timer's other fields at their defaults.
KW_ROOM_CREATE(rm_15_1, 52) { fade_timer_setup({.healthEnergy = true}); }
KW_ROOM_CREATE(rm_15_1, 53) { Posted(180); }

}  // namespace xyl
