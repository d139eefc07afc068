// Room creation code of chapter 13's second mission floor (rm_13_2), played as Dodor: node, audio,
// door, patrols (three on one path, pairs on three others), turrets, posted guards, the police
// terminal's datapad and two lights.
#include "game/rooms/Families.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Sets up rm_13_2 the way the first floor is set up: numbered bodies, independent of each other,
// each pass literal values to one shared setup function, with guards and lights going through the
// helpers below. What differs is that several guards share a path here, so their start positions
// depend on each other and have to be changed as a group. The datapad is the one entry that
// carries dialogue.
KW_FUNCTIONS(make_colour_rgb);

namespace {
// Every patrol here sets its path position before recording the return point.
void Patrol(const Value& path, const Value& position) { patrol_guard_setup({.path = path, .position = position}); }
// Yields the quarter turn along with the angle, 90 becoming 1 and 270 becoming 3. Int division
// drops any remainder, so only multiples of 90 keep the two arguments in step.
void Posted(int angle) { posted_guard_setup(angle, angle / 90); }
// A file-local copy of the first floor's helper: a new tint here leaves that floor as it was.
void BlueLight() { light_tint_setup(make_colour_rgb(88, 169, 244), std::nullopt); }
}  // namespace

KW_ROOM_CREATE(rm_13_2, 0) { uplink_node_setup(); }
// Dodor whatever the fade flags hold; the level stays what the first floor recorded.
KW_ROOM_CREATE(rm_13_2, 1) {
  // Without levelLast this call records no level, so a copy of it used for a chapter's entry floor
  // would leave the previous level standing.
  room_audio_setup({.character = 54,
                    .music = RoomAudio::Music::Immediate,
                    .musicTrack = 182,
                    .soundBlock = true,
                    .ambience = 225,
                    .centre = true});
}
KW_ROOM_CREATE(rm_13_2, 2) { door_sprite_setup(909, 910, 924); }
KW_ROOM_CREATE(rm_13_2, 3) { Patrol(392, 0.5); }
KW_ROOM_CREATE(rm_13_2, 4) { Patrol(389, 0); }
// One of three guards on path 390, at 0.33, 0.66 and 0.99. On a closed path the gaps are 0.33,
// 0.33 and 0.34, so moving one guard means moving the other two to keep them even.
KW_ROOM_CREATE(rm_13_2, 5) { Patrol(390, 0.33); }
KW_ROOM_CREATE(rm_13_2, 6) { Patrol(390, 0.66); }
KW_ROOM_CREATE(rm_13_2, 7) { Patrol(395, 0); }
KW_ROOM_CREATE(rm_13_2, 8) { Patrol(387, 0); }
// Shares path 391 with the guard of entry 12, who starts at 0.5, half the path ahead.
KW_ROOM_CREATE(rm_13_2, 9) { Patrol(391, 0); }
KW_ROOM_CREATE(rm_13_2, 10) { Patrol(390, 0.99); }
KW_ROOM_CREATE(rm_13_2, 11) { Patrol(394, 0.5); }
KW_ROOM_CREATE(rm_13_2, 12) { Patrol(391, 0.5); }
KW_ROOM_CREATE(rm_13_2, 13) { Patrol(388, 0); }
KW_ROOM_CREATE(rm_13_2, 14) { Patrol(396, 0); }
KW_ROOM_CREATE(rm_13_2, 15) { Patrol(396, 0.5); }
KW_ROOM_CREATE(rm_13_2, 16) { Patrol(397, 0); }
KW_ROOM_CREATE(rm_13_2, 17) { Patrol(398, 0.5); }
KW_ROOM_CREATE(rm_13_2, 18) { Patrol(400, 0.5); }
KW_ROOM_CREATE(rm_13_2, 19) { turret_sprite_setup(534); }
KW_ROOM_CREATE(rm_13_2, 20) { Patrol(393, 0); }
KW_ROOM_CREATE(rm_13_2, 21) { Patrol(399, 0); }
KW_ROOM_CREATE(rm_13_2, 22) { Patrol(399, 0.5); }
KW_ROOM_CREATE(rm_13_2, 23) { turret_sprite_setup(534); }
KW_ROOM_CREATE(rm_13_2, 24) { Posted(180); }
KW_ROOM_CREATE(rm_13_2, 25) { Posted(0); }
KW_ROOM_CREATE(rm_13_2, 26) { Posted(90); }
KW_ROOM_CREATE(rm_13_2, 27) { Posted(180); }
KW_ROOM_CREATE(rm_13_2, 28) { Posted(90); }
KW_ROOM_CREATE(rm_13_2, 29) { Posted(270); }
KW_ROOM_CREATE(rm_13_2, 30) { Posted(0); }
KW_ROOM_CREATE(rm_13_2, 31) { Posted(270); }
KW_ROOM_CREATE(rm_13_2, 32) { Posted(90); }
KW_ROOM_CREATE(rm_13_2, 33) { Posted(0); }
KW_ROOM_CREATE(rm_13_2, 34) { Posted(180); }
KW_ROOM_CREATE(rm_13_2, 35) { Posted(270); }
KW_ROOM_CREATE(rm_13_2, 36) { Posted(180); }
KW_ROOM_CREATE(rm_13_2, 37) { Posted(270); }
KW_ROOM_CREATE(rm_13_2, 38) { Posted(0); }
KW_ROOM_CREATE(rm_13_2, 39) { Posted(90); }
KW_ROOM_CREATE(rm_13_2, 40) { Posted(90); }
KW_ROOM_CREATE(rm_13_2, 41) { Posted(270); }
KW_ROOM_CREATE(rm_13_2, 42) { Posted(270); }
KW_ROOM_CREATE(rm_13_2, 43) { Posted(90); }
KW_ROOM_CREATE(rm_13_2, 44) { Posted(270); }

KW_ROOM_CREATE(rm_13_2, 45) {
  // Naming the type Datapad selects this form of the setup; the ending passes a MessageList to the
  // same function. The commas between the items matter: the first item is two literals joined into
  // "Without doubt.", and a comma lost after it would merge it with the second line. The escaped
  // quotes are part of the text shown.
  message_list_setup(Datapad{
      .objectiveRow = 25,
      .items = {"\"This is the terminal that Zirozu-Krauss used to talk to the precinct's police chief. Without d"
                "oubt.\"",
                "\"And none of it is encrypted. The force is even sloppier today than it was in my years here.\"",
                "\"So the police framed one man for a murder he never committed, and the chief himself delivered "
                "the other right into an ambush that Zirozu-Krauss had set up to kill him...\"",
                "\"Neither of them deserved anything like this. I have seen enough. Time to get out of this pit."
                "\""},
      .portraitName = "Dodor",
      .portraitSprite = 885,
      .sprite = 742,
  });
}

KW_ROOM_CREATE(rm_13_2, 46) { Posted(0); }
KW_ROOM_CREATE(rm_13_2, 47) { BlueLight(); }
KW_ROOM_CREATE(rm_13_2, 48) { BlueLight(); }
KW_ROOM_CREATE(rm_13_2, 49) { turret_sprite_setup(534); }

}  // namespace xyl
