// Room creation code of chapter 16's three mission floors in the research facility.
#include "game/rooms/Families.h"
#include "game/rooms/FamiliesRooms45.h"
#include "game/rooms/FamiliesRooms47.h"
#include "game/framework/GameCode.h"

namespace xyl {

// ---- rm_16_1: The research facility, mission floor 1 -------------------------------------------

KW_ROOM_CREATE(rm_16_1, 0) { uplink_node_setup(); }
KW_ROOM_CREATE(rm_16_1, 1) {
  // Floor 1 uses AudioForm and names its own ambience, 228, while floors 2 and 3 pass an
  // EndingAudio with a layer number and music but no ambience. The music numbers run on from floor
  // to floor: 194 here, then 195 and 196.
  room_audio_setup(AudioForm{.kind = AudioForm::Kind::Floor, .music = 194, .ambience = 228, .tail = AudioForm::Tail::Level});
}
// Path first, then the starting fraction along it. These calls pass both by position, without the
// field names that chapter 15's Patrol helper fills in, so the order of the two arguments has to
// be kept by hand.
KW_ROOM_CREATE(rm_16_1, 2) { patrol_guard_setup(464, 0.5); }
// Sprite 538 is used for the turrets on all three floors of this chapter, so a change of look has
// to be made at every turret entry in the three rooms.
KW_ROOM_CREATE(rm_16_1, 3) { turret_sprite_setup(538); }
// The second number is the angle divided by 90: 0, 90, 180 and 270 go with 0, 1, 2 and 3. No
// helper derives it here, unlike Posted in chapter 15, so turning a guard means changing both
// numbers; 180 to 270 also takes 2 to 3.
KW_ROOM_CREATE(rm_16_1, 4) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_16_1, 5) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_16_1, 6) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_16_1, 7) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_1, 8) { patrol_guard_setup(465, 0.5); }
KW_ROOM_CREATE(rm_16_1, 9) { posted_guard_setup(0, 0); }
// Two guards walk path 468, one from 0.5 and one from 0, which keeps them half a path apart at the
// start. Paths 474, 477 and 478 are shared in the same way by neighbouring entries on this floor.
KW_ROOM_CREATE(rm_16_1, 10) { patrol_guard_setup(468, 0.5); }
KW_ROOM_CREATE(rm_16_1, 11) { patrol_guard_setup(468, 0); }
KW_ROOM_CREATE(rm_16_1, 12) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_16_1, 13) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_16_1, 14) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_16_1, 15) { patrol_guard_setup(470, 0.5); }
// Four guards share path 469, starting at 0, 0.25, 0.5 and 0.75, a quarter of the path apart. The
// spacing depends on the number of guards: a fifth would need steps of 0.2, and so new positions
// for three of the four already here besides its own.
KW_ROOM_CREATE(rm_16_1, 16) { patrol_guard_setup(469, 0); }
KW_ROOM_CREATE(rm_16_1, 17) { patrol_guard_setup(469, 0.25); }
KW_ROOM_CREATE(rm_16_1, 18) { patrol_guard_setup(469, 0.5); }
KW_ROOM_CREATE(rm_16_1, 19) { patrol_guard_setup(469, 0.75); }
KW_ROOM_CREATE(rm_16_1, 20) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_16_1, 21) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_1, 22) { posted_guard_setup(180, 2); }
// Path numbers do not follow entry numbers: entries 23 and 24 take paths 466 and 467 although 468,
// 469 and 470 have been given out above. The path has to be read from the call and cannot be
// worked out from the entry's place in the list.
KW_ROOM_CREATE(rm_16_1, 23) { patrol_guard_setup(466, 0.5); }
KW_ROOM_CREATE(rm_16_1, 24) { patrol_guard_setup(467, 0.5); }
KW_ROOM_CREATE(rm_16_1, 25) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_16_1, 26) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_16_1, 27) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_1, 28) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_16_1, 29) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_1, 30) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_16_1, 31) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_16_1, 32) { patrol_guard_setup(472, 0.5); }
KW_ROOM_CREATE(rm_16_1, 33) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_16_1, 34) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_16_1, 35) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_1, 36) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_16_1, 37) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_16_1, 38) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_16_1, 39) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_1, 40) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_1, 41) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_16_1, 42) { patrol_guard_setup(474, 0.5); }
KW_ROOM_CREATE(rm_16_1, 43) { patrol_guard_setup(474, 0); }
KW_ROOM_CREATE(rm_16_1, 44) { patrol_guard_setup(475, 0.5); }
KW_ROOM_CREATE(rm_16_1, 45) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_16_1, 46) { patrol_guard_setup(476, 0.5); }
KW_ROOM_CREATE(rm_16_1, 47) { patrol_guard_setup(477, 0.5); }
KW_ROOM_CREATE(rm_16_1, 48) { patrol_guard_setup(477, 0); }
KW_ROOM_CREATE(rm_16_1, 49) { patrol_guard_setup(473, 0.5); }
KW_ROOM_CREATE(rm_16_1, 50) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_16_1, 51) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_1, 52) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_16_1, 53) { posted_guard_setup(90, 1); }
// This guard shares path 482 with entry 70, far down the list, which starts at 0. The two belong
// together, so a change to the path or to the 0.5 here has to be checked against that entry as
// well.
KW_ROOM_CREATE(rm_16_1, 54) { patrol_guard_setup(482, 0.5); }
KW_ROOM_CREATE(rm_16_1, 55) { patrol_guard_setup(478, 0.5); }
KW_ROOM_CREATE(rm_16_1, 56) { patrol_guard_setup(478, 0); }
KW_ROOM_CREATE(rm_16_1, 57) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_16_1, 58) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_1, 59) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_16_1, 60) { patrol_guard_setup(480, 0.5); }
KW_ROOM_CREATE(rm_16_1, 61) { patrol_guard_setup(479, 0.5); }
KW_ROOM_CREATE(rm_16_1, 62) { patrol_guard_setup(481, 0.5); }
KW_ROOM_CREATE(rm_16_1, 63) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_16_1, 64) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_16_1, 65) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_16_1, 66) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_16_1, 67) { posted_guard_setup(270, 3); }
// The same three sprites, 913, 914 and 926, are given to the doors on all three floors. The
// workshop and the hub in the chapter's opening use a different set, 915, 916 and 923, so the
// numbers cannot be carried over from there.
KW_ROOM_CREATE(rm_16_1, 68) { door_sprite_setup(913, 914, 926); }
KW_ROOM_CREATE(rm_16_1, 69) { door_sprite_setup(913, 914, 926); }
// The second guard of path 482; the first is entry 54 at 0.5. Starting this one at 0 puts half the
// path between them.
KW_ROOM_CREATE(rm_16_1, 70) { patrol_guard_setup(482, 0); }
KW_ROOM_CREATE(rm_16_1, 71) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_1, 72) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_16_1, 73) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_16_1, 74) { posted_guard_setup(270, 3); }
// The flag changes from floor to floor: dim_music_flag here, dim_music_flag_2 on floor 2, and both
// of them together with dim_music_flag_3 on floor 3. Floors 1 and 2 also set healthEnergy, which
// floor 3 leaves at its default.
KW_ROOM_CREATE(rm_16_1, 75) { fade_timer_setup(FadeTimer{.flags = {{"dim_music_flag", 1}}, .healthEnergy = true}); }
// The colour is given and the alpha is passed as std::nullopt, so this call states no strength of
// its own. The blue lights of the chapter's opening do give one, 0.4. The same colour number is
// used for the eight tinted lights of the three floors: four here and two on each of the others.
KW_ROOM_CREATE(rm_16_1, 76) { light_tint_setup(8421376, std::nullopt); }
KW_ROOM_CREATE(rm_16_1, 77) { light_tint_setup(8421376, std::nullopt); }
KW_ROOM_CREATE(rm_16_1, 78) { light_tint_setup(8421376, std::nullopt); }
KW_ROOM_CREATE(rm_16_1, 79) { light_tint_setup(8421376, std::nullopt); }
// Path 471 comes last in the room, although its neighbours 470 and 472 belong to entries 15 and
// 32. A search for free path numbers has to cover the whole list, not just the patrols that stand
// together.
KW_ROOM_CREATE(rm_16_1, 80) { patrol_guard_setup(471, 0.5); }

// ---- rm_16_2: The research facility, mission floor 2 -------------------------------------------

KW_ROOM_CREATE(rm_16_2, 0) {
  // The layer number matches the floor, 2 here and 3 on the next one, and the fade timer further
  // down this room sets the flag that ends in the same number. The two should be changed together.
  room_audio_setup(EndingAudio{.shape = EndingAudio::Shape::Layer, .layer = 2, .music = 195});
}
KW_ROOM_CREATE(rm_16_2, 1) { door_sprite_setup(913, 914, 926); }
KW_ROOM_CREATE(rm_16_2, 2) { patrol_guard_setup(483, 0.5); }
KW_ROOM_CREATE(rm_16_2, 3) { patrol_guard_setup(484, 0.5); }
KW_ROOM_CREATE(rm_16_2, 4) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_16_2, 5) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_2, 6) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_16_2, 7) { patrol_guard_setup(485, 0.5); }
KW_ROOM_CREATE(rm_16_2, 8) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_16_2, 9) { patrol_guard_setup(486, 0.5); }
KW_ROOM_CREATE(rm_16_2, 10) { patrol_guard_setup(488, 0.5); }
KW_ROOM_CREATE(rm_16_2, 11) { door_sprite_setup(913, 914, 926); }
KW_ROOM_CREATE(rm_16_2, 12) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_16_2, 13) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_16_2, 14) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_2, 15) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_2, 16) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_16_2, 17) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_2, 18) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_16_2, 19) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_2, 20) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_16_2, 21) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_16_2, 22) { patrol_guard_setup(487, 0.5); }
KW_ROOM_CREATE(rm_16_2, 23) { patrol_guard_setup(490, 0.5); }
KW_ROOM_CREATE(rm_16_2, 24) { patrol_guard_setup(493, 0.5); }
// A guard alone on a path starts at 0 here, as do those on paths 494 and 496, where the other lone
// patrols of this floor start at 0.5. A 0 is therefore no sign that a second guard shares the
// path.
KW_ROOM_CREATE(rm_16_2, 25) { patrol_guard_setup(497, 0); }
// Three guards on path 495, a third of the path apart, listed from the far end back. The order of
// the entries does not affect the spacing; the trio on path 518 on floor 3 uses the same three
// fractions in rising order.
KW_ROOM_CREATE(rm_16_2, 26) { patrol_guard_setup(495, 0.99); }
KW_ROOM_CREATE(rm_16_2, 27) { patrol_guard_setup(495, 0.66); }
KW_ROOM_CREATE(rm_16_2, 28) { patrol_guard_setup(495, 0.33); }
KW_ROOM_CREATE(rm_16_2, 29) { patrol_guard_setup(491, 0); }
KW_ROOM_CREATE(rm_16_2, 30) { patrol_guard_setup(491, 0.5); }
// Shares path 493 with entry 24, which starts at 0.5. Seven entries lie between the two, so the
// pair is easy to miss when either position is changed.
KW_ROOM_CREATE(rm_16_2, 31) { patrol_guard_setup(493, 0); }
KW_ROOM_CREATE(rm_16_2, 32) { patrol_guard_setup(492, 0.5); }
KW_ROOM_CREATE(rm_16_2, 33) { patrol_guard_setup(494, 0); }
KW_ROOM_CREATE(rm_16_2, 34) { patrol_guard_setup(496, 0); }
KW_ROOM_CREATE(rm_16_2, 35) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_16_2, 36) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_16_2, 37) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_2, 38) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_16_2, 39) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_2, 40) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_16_2, 41) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_16_2, 42) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_2, 43) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_16_2, 44) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_16_2, 45) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_2, 46) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_16_2, 47) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_16_2, 48) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_2, 49) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_16_2, 50) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_16_2, 51) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_2, 52) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_2, 53) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_16_2, 54) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_16_2, 55) { posted_guard_setup(270, 3); }
// This names dim_music_flag_2, not the flag of floor 1. The flags are given as strings, so the
// compiler cannot catch a misspelt name.
KW_ROOM_CREATE(rm_16_2, 56) { fade_timer_setup(FadeTimer{.flags = {{"dim_music_flag_2", 1}}, .healthEnergy = true}); }
// The node is entry 57 on this floor, while floors 1 and 3 have it at entry 0. Code that looks for
// it by number cannot assume the same entry in each room.
KW_ROOM_CREATE(rm_16_2, 57) { uplink_node_setup(); }
KW_ROOM_CREATE(rm_16_2, 58) { light_tint_setup(8421376, std::nullopt); }
KW_ROOM_CREATE(rm_16_2, 59) { light_tint_setup(8421376, std::nullopt); }

// ---- rm_16_3: The research facility, mission floor 3 -------------------------------------------

KW_ROOM_CREATE(rm_16_3, 0) { uplink_node_setup(); }
KW_ROOM_CREATE(rm_16_3, 1) {
  // Takes the same form as floor 2, with layer and music each one higher: 2 and 195 become 3 and
  // 196.
  room_audio_setup(EndingAudio{.shape = EndingAudio::Shape::Layer, .layer = 3, .music = 196});
}
KW_ROOM_CREATE(rm_16_3, 2) { door_sprite_setup(913, 914, 926); }
KW_ROOM_CREATE(rm_16_3, 3) { patrol_guard_setup(498, 0.5); }
KW_ROOM_CREATE(rm_16_3, 4) { patrol_guard_setup(499, 0.5); }
KW_ROOM_CREATE(rm_16_3, 5) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_3, 6) { posted_guard_setup(90, 1); }
// One guard alone on path 500, starting at its beginning; the pair on path 502 just below is the
// one that splits a path between 0.5 and 0.
KW_ROOM_CREATE(rm_16_3, 7) { patrol_guard_setup(500, 0); }
KW_ROOM_CREATE(rm_16_3, 8) { patrol_guard_setup(502, 0.5); }
KW_ROOM_CREATE(rm_16_3, 9) { patrol_guard_setup(502, 0); }
KW_ROOM_CREATE(rm_16_3, 10) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_16_3, 11) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_3, 12) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_16_3, 13) { patrol_guard_setup(503, 0.5); }
KW_ROOM_CREATE(rm_16_3, 14) { patrol_guard_setup(504, 0.5); }
KW_ROOM_CREATE(rm_16_3, 15) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_16_3, 16) { patrol_guard_setup(505, 0.5); }
KW_ROOM_CREATE(rm_16_3, 17) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_16_3, 18) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_3, 19) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_16_3, 20) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_16_3, 21) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_16_3, 22) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_16_3, 23) { patrol_guard_setup(506, 0.5); }
KW_ROOM_CREATE(rm_16_3, 24) { patrol_guard_setup(510, 0.5); }
KW_ROOM_CREATE(rm_16_3, 25) { patrol_guard_setup(513, 0.5); }
// The trio on path 518 starts at 0.33, 0.66 and 0.99. The last value stays just short of 1, the
// end of the path, which on a closed path would be the same point as 0.
KW_ROOM_CREATE(rm_16_3, 26) { patrol_guard_setup(518, 0.33); }
KW_ROOM_CREATE(rm_16_3, 27) { patrol_guard_setup(518, 0.66); }
KW_ROOM_CREATE(rm_16_3, 28) { patrol_guard_setup(518, 0.99); }
KW_ROOM_CREATE(rm_16_3, 29) { patrol_guard_setup(508, 0.5); }
KW_ROOM_CREATE(rm_16_3, 30) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_16_3, 31) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_16_3, 32) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_16_3, 33) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_3, 34) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_16_3, 35) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_3, 36) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_16_3, 37) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_3, 38) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_16_3, 39) { patrol_guard_setup(511, 0.5); }
KW_ROOM_CREATE(rm_16_3, 40) { patrol_guard_setup(512, 0.5); }
// Path 514 carries four guards at quarter steps, like path 469 on floor 1. Removing one of them
// leaves a gap of half the path unless the other three are spread out again, for example at 0,
// 0.33 and 0.66.
KW_ROOM_CREATE(rm_16_3, 41) { patrol_guard_setup(514, 0); }
KW_ROOM_CREATE(rm_16_3, 42) { patrol_guard_setup(514, 0.25); }
KW_ROOM_CREATE(rm_16_3, 43) { patrol_guard_setup(514, 0.5); }
KW_ROOM_CREATE(rm_16_3, 44) { patrol_guard_setup(514, 0.75); }
KW_ROOM_CREATE(rm_16_3, 45) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_3, 46) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_16_3, 47) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_16_3, 48) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_16_3, 49) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_16_3, 50) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_16_3, 51) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_16_3, 52) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_16_3, 53) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_16_3, 54) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_3, 55) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_16_3, 56) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_16_3, 57) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_3, 58) { patrol_guard_setup(517, 0.5); }
KW_ROOM_CREATE(rm_16_3, 59) { patrol_guard_setup(517, 0); }
KW_ROOM_CREATE(rm_16_3, 60) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_3, 61) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_3, 62) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_16_3, 63) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_16_3, 64) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_16_3, 65) { door_sprite_setup(913, 914, 926); }
KW_ROOM_CREATE(rm_16_3, 66) { door_sprite_setup(913, 914, 926); }
KW_ROOM_CREATE(rm_16_3, 67) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_16_3, 68) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_16_3, 69) {
  // All three music flags are set to 1 by this one timer, where floors 1 and 2 name a single flag
  // each. A further music layer would need its flag added to this list too.
  fade_timer_setup(FadeTimer{.flags = {{"dim_music_flag", 1}, {"dim_music_flag_2", 1}, {"dim_music_flag_3", 1}}});
}
KW_ROOM_CREATE(rm_16_3, 70) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_16_3, 71) { light_tint_setup(8421376, std::nullopt); }
KW_ROOM_CREATE(rm_16_3, 72) { light_tint_setup(8421376, std::nullopt); }
// Paths 507 and 501 close the room, away from the other patrols. Like the rest of the lone guards
// on this floor, apart from the one on path 500, both start half way along.
KW_ROOM_CREATE(rm_16_3, 73) { patrol_guard_setup(507, 0.5); }
KW_ROOM_CREATE(rm_16_3, 74) { patrol_guard_setup(501, 0.5); }

}  // namespace xyl
