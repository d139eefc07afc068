// Room creation code of chapter 14's second mission floor (rm_14_2), played as Vudodu: audio,
// door, diagonal blocks, patrols (pairs half a path apart on seven paths), posted guards, two
// turret skins and the security console's datapad.
#include "game/rooms/Families.h"
#include "game/rooms/FamiliesRooms46.h"
#include "game/framework/GameCode.h"

namespace xyl {

namespace {
// Every patrol here sets its path position before recording the return point.
void Patrol(const Value& path, const Value& position) { patrol_guard_setup({.path = path, .position = position}); }
void Posted(int angle) { posted_guard_setup(angle, angle / 90); }
}  // namespace

// Vudodu whatever the fade flags hold; the level stays what the first floor recorded.
KW_ROOM_CREATE(rm_14_2, 0) {
  room_audio_setup({.character = 56,
                    .music = RoomAudio::Music::Immediate,
                    .musicTrack = 193,
                    .soundBlock = true,
                    .ambience = 227,
                    .centre = true});
}
KW_ROOM_CREATE(rm_14_2, 1) { door_sprite_setup(911, 912, 925); }
KW_ROOM_CREATE(rm_14_2, 2) { collision_diagonal_setup(); }
KW_ROOM_CREATE(rm_14_2, 3) { collision_diagonal_setup(); }
KW_ROOM_CREATE(rm_14_2, 4) { Patrol(417, 0); }
KW_ROOM_CREATE(rm_14_2, 5) { Posted(0); }
KW_ROOM_CREATE(rm_14_2, 6) { Posted(270); }
KW_ROOM_CREATE(rm_14_2, 7) { Posted(270); }
KW_ROOM_CREATE(rm_14_2, 8) { Patrol(418, 0); }
KW_ROOM_CREATE(rm_14_2, 9) { Patrol(418, 0.5); }
KW_ROOM_CREATE(rm_14_2, 10) { Posted(0); }
KW_ROOM_CREATE(rm_14_2, 11) { Posted(180); }
KW_ROOM_CREATE(rm_14_2, 12) { Posted(270); }
KW_ROOM_CREATE(rm_14_2, 13) { Patrol(419, 0); }
KW_ROOM_CREATE(rm_14_2, 14) { Patrol(420, 0); }
KW_ROOM_CREATE(rm_14_2, 15) { Posted(270); }
KW_ROOM_CREATE(rm_14_2, 16) { Posted(90); }
KW_ROOM_CREATE(rm_14_2, 17) { Posted(180); }
KW_ROOM_CREATE(rm_14_2, 18) { Patrol(421, 0); }
KW_ROOM_CREATE(rm_14_2, 19) { turret_sprite_setup(554); }
KW_ROOM_CREATE(rm_14_2, 20) { Patrol(423, 0); }
KW_ROOM_CREATE(rm_14_2, 21) { Posted(90); }
KW_ROOM_CREATE(rm_14_2, 22) { Posted(270); }
KW_ROOM_CREATE(rm_14_2, 23) { Patrol(425, 0); }
KW_ROOM_CREATE(rm_14_2, 24) { Patrol(424, 0); }
KW_ROOM_CREATE(rm_14_2, 25) { Posted(90); }
KW_ROOM_CREATE(rm_14_2, 26) { Posted(270); }
KW_ROOM_CREATE(rm_14_2, 27) { Posted(0); }
KW_ROOM_CREATE(rm_14_2, 28) { Patrol(424, 0.5); }
KW_ROOM_CREATE(rm_14_2, 29) { Patrol(425, 0.5); }
KW_ROOM_CREATE(rm_14_2, 30) { turret_sprite_setup(554); }
KW_ROOM_CREATE(rm_14_2, 31) { Patrol(422, 0); }
KW_ROOM_CREATE(rm_14_2, 32) { Patrol(427, 0); }
KW_ROOM_CREATE(rm_14_2, 33) { Patrol(426, 0); }
KW_ROOM_CREATE(rm_14_2, 34) { Patrol(428, 0); }
KW_ROOM_CREATE(rm_14_2, 35) { Patrol(429, 0); }
KW_ROOM_CREATE(rm_14_2, 36) { Patrol(432, 0.25); }
KW_ROOM_CREATE(rm_14_2, 37) { Patrol(433, 0); }
KW_ROOM_CREATE(rm_14_2, 38) { Patrol(432, 0.75); }
KW_ROOM_CREATE(rm_14_2, 39) { Patrol(433, 0.5); }
KW_ROOM_CREATE(rm_14_2, 40) { Posted(270); }
KW_ROOM_CREATE(rm_14_2, 41) { Posted(270); }
KW_ROOM_CREATE(rm_14_2, 42) { Posted(90); }
KW_ROOM_CREATE(rm_14_2, 43) { Posted(180); }
KW_ROOM_CREATE(rm_14_2, 44) { Patrol(431, 0); }
KW_ROOM_CREATE(rm_14_2, 45) { turret_sprite_setup(558); }
KW_ROOM_CREATE(rm_14_2, 46) { turret_sprite_setup(558); }
KW_ROOM_CREATE(rm_14_2, 47) { Patrol(430, 0); }
KW_ROOM_CREATE(rm_14_2, 48) { Patrol(430, 0.5); }
KW_ROOM_CREATE(rm_14_2, 49) { turret_sprite_setup(554); }
KW_ROOM_CREATE(rm_14_2, 50) { Posted(270); }
KW_ROOM_CREATE(rm_14_2, 51) { Posted(270); }
KW_ROOM_CREATE(rm_14_2, 52) { Posted(90); }
KW_ROOM_CREATE(rm_14_2, 53) { Patrol(434, 0); }
KW_ROOM_CREATE(rm_14_2, 54) { Patrol(434, 0.5); }
KW_ROOM_CREATE(rm_14_2, 55) { Posted(270); }
KW_ROOM_CREATE(rm_14_2, 56) { turret_sprite_setup(558); }

// The security console: the pad keeps its own look.
KW_ROOM_CREATE(rm_14_2, 57) {
  datapad_lines_setup({.objectiveRow = 27,
                       .items = {"\"This must be the security console.\"",
                                 "\"Let me see... okay, done. Ziv should now have access to all the upper floors.\""},
                       .portraitName = "Vudodu",
                       .portraitSprite = 886});
}

}  // namespace xyl
