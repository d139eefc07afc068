// Room creation code of chapter 3's second warehouse floor: walkers sharing their paths, guards,
// a door and the lights.
#include "game/rooms/Families.h"
#include "game/rooms/FamiliesRooms43.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Fills the second warehouse floor by giving each numbered block one setup call with its own
// numbers. Guards come in two kinds: those posted at a spot with a facing, and walkers placed
// along numbered paths. Walkers that share a path are kept apart only by the positions passed
// here, so adding or removing one means spacing the others on that path again. The rest is mostly
// lights, nearly all in the shared warm tint, with a door, an uplink node and two fade timers
// among them. The blocks share no state with one another.
KW_CONSTANTS(c_lime);
KW_BUILTIN_VARS(room_speed);
KW_FUNCTIONS(make_colour_rgb);

namespace {
// Being a function, it calls make_colour_rgb when a light asks for the colour and not during
// static initialisation. The unnamed namespace keeps it private to this source: the tutorial floor
// defines a cyan() of its own in xyl, and without it the two would clash at link time.
Value cyan() { return make_colour_rgb(104, 249, 239); }
}  // namespace

// ---- rm_3_2: the warehouse's second floor -------------------------------------------------------

// No level record: the one the first floor wrote stays.
KW_ROOM_CREATE(rm_3_2, 0) { room_audio_setup(mission_audio(185, 224, false)); }
KW_ROOM_CREATE(rm_3_2, 1) { fade_timer_setup({.dimDelay = room_speed}); }
// Five followers a fifth of path 97 apart.
KW_ROOM_CREATE(rm_3_2, 2) { path_follower_setup(97, 0.2, 2); }
// The positions are not in block order: 0.2, 0.6, 0.4, 0.8, 1. GameMaker path positions run from 0
// at the start to 1 at the end, so the spacing comes from the set of values and not from the
// sequence of blocks.
KW_ROOM_CREATE(rm_3_2, 3) { path_follower_setup(97, 0.6, 2); }
KW_ROOM_CREATE(rm_3_2, 4) { path_follower_setup(97, 0.4, 2); }
KW_ROOM_CREATE(rm_3_2, 5) { path_follower_setup(97, 0.8, 2); }
KW_ROOM_CREATE(rm_3_2, 6) { path_follower_setup(97, 1, 2); }
// Path 98's three walk at their own pace.
KW_ROOM_CREATE(rm_3_2, 7) { paced_path_follower_setup(0.833333333333333, 98, 1, 0.99); }
// The paced form takes the pace first and the position last, unlike path_follower_setup, where the
// position follows the path. The three stand at 0.33, 0.66 and 0.99, about a third of the path
// apart.
KW_ROOM_CREATE(rm_3_2, 8) { paced_path_follower_setup(0.833333333333333, 98, 1, 0.33); }
KW_ROOM_CREATE(rm_3_2, 9) { paced_path_follower_setup(0.833333333333333, 98, 1, 0.66); }
// The second number goes with the angle and equals it divided by 90, so 270 takes 3. Change both
// together when turning a guard.
KW_ROOM_CREATE(rm_3_2, 10) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_3_2, 11) { posted_guard_setup(180, 2); }
// Paths 100 and 101 carry two followers each, at 0 and 0.5, half a path apart.
KW_ROOM_CREATE(rm_3_2, 12) { path_follower_setup(101, 0.5, 1); }
KW_ROOM_CREATE(rm_3_2, 13) { path_follower_setup(100, 0.5, 1); }
KW_ROOM_CREATE(rm_3_2, 14) { path_follower_setup(101, 0, 1); }
KW_ROOM_CREATE(rm_3_2, 15) { path_follower_setup(100, 0, 1); }
KW_ROOM_CREATE(rm_3_2, 16) { path_patrol_setup(90, 0.5); }
KW_ROOM_CREATE(rm_3_2, 17) { fade_timer_setup({.flags = {{"dim_music_flag", 1}}}); }
// Turning the other way from the other guards.
KW_ROOM_CREATE(rm_3_2, 18) { reverse_turning_setup(); }
// Four followers share path 102 at quarter steps: 0, 0.25, 0.5 and 0.75.
KW_ROOM_CREATE(rm_3_2, 19) { path_follower_setup(102, 0, 1); }
KW_ROOM_CREATE(rm_3_2, 20) { path_follower_setup(102, 0.25, 1); }
KW_ROOM_CREATE(rm_3_2, 21) { path_follower_setup(102, 0.5, 1); }
KW_ROOM_CREATE(rm_3_2, 22) { path_follower_setup(102, 0.75, 1); }
KW_ROOM_CREATE(rm_3_2, 23) { reverse_turning_setup(); }
KW_ROOM_CREATE(rm_3_2, 24) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_3_2, 25) { path_patrol_setup(94, 0.5); }
KW_ROOM_CREATE(rm_3_2, 26) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_3_2, 27) { posted_guard_setup(90, 1); }
// The tint comes from the shared warm_tint(), which the first floor and the closing room use too,
// so changing it there recolours all of them.
KW_ROOM_CREATE(rm_3_2, 28) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 29) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 30) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 31) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 32) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 33) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 34) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 35) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 36) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 37) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 38) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 39) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 40) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 41) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 42) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 43) { light_tint_setup(warm_tint(), 0.6); }
// This light and the next take 0.4 where the other warm ones on this floor take 0.6.
KW_ROOM_CREATE(rm_3_2, 44) { light_tint_setup(warm_tint(), 0.4); }
KW_ROOM_CREATE(rm_3_2, 45) { light_tint_setup(warm_tint(), 0.4); }
KW_ROOM_CREATE(rm_3_2, 46) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 47) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 48) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 49) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 50) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 51) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 52) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 53) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 54) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 55) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 56) { light_tint_setup(warm_tint(), 0.6); }
// Shares path 95 with block 63, which passes 0, so the two patrols differ by half a path.
KW_ROOM_CREATE(rm_3_2, 57) { path_patrol_setup(95, 0.5); }
KW_ROOM_CREATE(rm_3_2, 58) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_3_2, 59) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_3_2, 60) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_3_2, 61) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_3_2, 62) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_3_2, 63) { path_patrol_setup(95, 0); }
KW_ROOM_CREATE(rm_3_2, 64) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_3_2, 65) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_3_2, 66) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_3_2, 67) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_3_2, 68) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_3_2, 69) { door_sprite_setup(905, 906, 921); }
// Lights in a colour other than the warm tint pass nullopt, so no number is chosen for them here.
KW_ROOM_CREATE(rm_3_2, 70) { light_tint_setup(c_lime, std::nullopt); }
KW_ROOM_CREATE(rm_3_2, 71) { light_tint_setup(cyan(), std::nullopt); }
KW_ROOM_CREATE(rm_3_2, 72) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 73) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 74) { uplink_node_setup(); }
KW_ROOM_CREATE(rm_3_2, 75) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 76) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_2, 77) { light_tint_setup(c_lime, std::nullopt); }
KW_ROOM_CREATE(rm_3_2, 78) { path_patrol_setup(91, 0.5); }
KW_ROOM_CREATE(rm_3_2, 79) { path_patrol_setup(92, 0.5); }
KW_ROOM_CREATE(rm_3_2, 80) { path_patrol_setup(93, 0.5); }
KW_ROOM_CREATE(rm_3_2, 81) { path_patrol_setup(89, 0.25); }

}  // namespace xyl
