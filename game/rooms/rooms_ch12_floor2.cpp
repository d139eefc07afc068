// Room creation code of chapter 12's second mission floor (rm_12_2), played as Ziv: its audio,
// uplink node, doors, patrols and posted guards, turrets, the implant's terminal and two lights.
#include "game/rooms/Families.h"
#include "game/framework/GameCode.h"

namespace xyl {

namespace {
// No return-point order to choose: the patrol records its first point and keeps position 0.
void Patrol(const Value& path) { patrol_guard_setup({.path = path}); }
// The position set after the return point is recorded.
void PatrolFrom(const Value& path, const Value& position) {
  patrol_guard_setup({.path = path, .position = position, .at = PathPositionAt::Last});
}
void Posted(int angle) { posted_guard_setup(angle, angle / 90); }
void Door() { door_sprite_setup(913, 914, 926); }
}  // namespace

// Neither the level nor the character is recorded here: they keep what earlier rooms gave them.
KW_ROOM_CREATE(rm_12_2, 0) {
  room_audio_setup(
      {.music = RoomAudio::Music::Immediate, .musicTrack = 184, .soundBlock = true, .ambience = 228, .centre = true});
}
KW_ROOM_CREATE(rm_12_2, 1) { uplink_node_setup(); }
KW_ROOM_CREATE(rm_12_2, 2) { Door(); }
KW_ROOM_CREATE(rm_12_2, 3) { Patrol(364); }
KW_ROOM_CREATE(rm_12_2, 4) { PatrolFrom(358, 0); }
KW_ROOM_CREATE(rm_12_2, 5) { Patrol(359); }
KW_ROOM_CREATE(rm_12_2, 6) { PatrolFrom(360, 0); }
KW_ROOM_CREATE(rm_12_2, 7) { Patrol(366); }
KW_ROOM_CREATE(rm_12_2, 8) { Patrol(365); }
KW_ROOM_CREATE(rm_12_2, 9) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_12_2, 10) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_12_2, 11) { Patrol(363); }
KW_ROOM_CREATE(rm_12_2, 12) { Patrol(369); }
KW_ROOM_CREATE(rm_12_2, 13) { Patrol(367); }
KW_ROOM_CREATE(rm_12_2, 14) { Patrol(368); }
KW_ROOM_CREATE(rm_12_2, 15) { Posted(270); }
KW_ROOM_CREATE(rm_12_2, 16) { Patrol(361); }
KW_ROOM_CREATE(rm_12_2, 17) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_12_2, 18) { Posted(180); }
KW_ROOM_CREATE(rm_12_2, 19) { turret_sprite_setup(538); }
// Two guards on one path, half a lap apart.
KW_ROOM_CREATE(rm_12_2, 20) { PatrolFrom(370, 0.5); }
KW_ROOM_CREATE(rm_12_2, 21) { PatrolFrom(370, 0); }
KW_ROOM_CREATE(rm_12_2, 22) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_12_2, 23) { Door(); }

KW_ROOM_CREATE(rm_12_2, 24) {
  message_list_setup(Datapad{
      .objectiveRow = 23,
      .items = {"\"So this is the terminal that the neural implant kept sending its signals back to.\"",
                "\"The whole drive is encrypted, though. Vudodu ought to be able to crack it. I'll take it and get"
                " out of here.\""},
      .portraitName = "Ziv",
      .portraitSprite = 887,
      .sprite = 741,
  });
}
KW_ROOM_CREATE(rm_12_2, 25) { light_tint_setup(8421376, std::nullopt); }
KW_ROOM_CREATE(rm_12_2, 26) { light_tint_setup(8421376, std::nullopt); }
KW_ROOM_CREATE(rm_12_2, 27) { Posted(270); }
KW_ROOM_CREATE(rm_12_2, 28) { Posted(0); }
KW_ROOM_CREATE(rm_12_2, 29) { Posted(180); }
KW_ROOM_CREATE(rm_12_2, 30) { Posted(90); }
KW_ROOM_CREATE(rm_12_2, 31) { Posted(270); }
KW_ROOM_CREATE(rm_12_2, 32) { Posted(90); }
KW_ROOM_CREATE(rm_12_2, 33) { Posted(0); }
KW_ROOM_CREATE(rm_12_2, 34) { Posted(180); }
KW_ROOM_CREATE(rm_12_2, 35) { Posted(270); }
KW_ROOM_CREATE(rm_12_2, 36) { Patrol(362); }
KW_ROOM_CREATE(rm_12_2, 37) { Posted(180); }
KW_ROOM_CREATE(rm_12_2, 38) { Posted(270); }
KW_ROOM_CREATE(rm_12_2, 39) { Posted(180); }
KW_ROOM_CREATE(rm_12_2, 40) { Posted(180); }
KW_ROOM_CREATE(rm_12_2, 41) { Posted(270); }
KW_ROOM_CREATE(rm_12_2, 42) { Posted(270); }
KW_ROOM_CREATE(rm_12_2, 43) { Posted(0); }

}  // namespace xyl
