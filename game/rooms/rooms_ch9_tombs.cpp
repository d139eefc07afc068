// Room creation code of chapter 9: the journey to the Tombs, the chapter's menus and the prison's
// two mission floors.
#include "game/rooms/FamiliesRooms44.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Lays out the journey, the chapter menus and both mission floors as numbered entries that pass
// literal settings to shared setup functions. The two floors use the same audio numbers, door
// sprites, turret sprite and blue light, so a change to the look or sound of the prison has to be
// made on both. Patrol paths do not overlap: the first floor uses 250 to 263 and the second 264 to
// 283. Where two guards share a path, their positions differ by half.
KW_FUNCTIONS(make_colour_rgb);

// ---- rm_9_train_1 and the chapter's menus -----------------------------------------------------------

KW_ROOM_CREATE(rm_9_train_1, 0) { travel_room_audio_setup(190); }
KW_ROOM_CREATE(rm_9_train_1, 1) {
  // The fields are named in the struct's declared order, which C++ requires of designated
  // initialisers. Origin and destination are only text to show; changing them does not change
  // where the ride leads.
  travel_text_setup(
      {.musicFlag = 0, .soundFlag = 0, .wait = true, .origin = "Veve Deza's Warehouse", .destination = "The Tombs"});
}
// Both menus pass 56, the number that also follows the audio settings on the two mission floors.
// Keep all of them the same if it changes.
KW_ROOM_CREATE(rm_upgrade_menu_9, 0) { character_select_setup(56); }
KW_ROOM_CREATE(rm_talent_menu_9, 0) { character_select_setup(56); }

// ---- rm_9_1: the Tombs' first floor ----------------------------------------------------------------

KW_ROOM_CREATE(rm_9_1, 0) {
  // levelLast is set on this floor and left out on the second; the other audio settings are the
  // same for both.
  room_audio_then_character({.music = RoomAudio::Music::Immediate,
                             .musicTrack = 193,
                             .soundBlock = true,
                             .ambience = 225,
                             .centre = true,
                             .levelLast = true},
                            56);
}
KW_ROOM_CREATE(rm_9_1, 1) { uplink_node_setup(); }
KW_ROOM_CREATE(rm_9_1, 2) { door_sprite_setup(909, 910, 924); }
KW_ROOM_CREATE(rm_9_1, 3) { patrol_guard_setup({.path = 251, .position = 0}); }
KW_ROOM_CREATE(rm_9_1, 4) { patrol_guard_setup({.path = 253, .position = 0}); }
KW_ROOM_CREATE(rm_9_1, 5) { patrol_guard_setup({.path = 254, .position = 0}); }
// The second guard on path 254. Half a path separates it from the one at 0, so the pair is spread
// along the route instead of starting on one spot.
KW_ROOM_CREATE(rm_9_1, 6) { patrol_guard_setup({.path = 254, .position = 0.5}); }
KW_ROOM_CREATE(rm_9_1, 7) { patrol_guard_setup({.path = 255, .position = 0}); }
// Leaves the position to the struct's default. Entries 21, 27 and 34 do the same, while the rest
// of the patrols state a value; write one here if the start matters.
KW_ROOM_CREATE(rm_9_1, 8) { patrol_guard_setup({.path = 256}); }
KW_ROOM_CREATE(rm_9_1, 9) { patrol_guard_setup({.path = 260, .position = 0}); }
KW_ROOM_CREATE(rm_9_1, 10) { patrol_guard_setup({.path = 261, .position = 0}); }
KW_ROOM_CREATE(rm_9_1, 11) { patrol_guard_setup({.path = 262, .position = 0}); }
KW_ROOM_CREATE(rm_9_1, 12) { patrol_guard_setup({.path = 263, .position = 0}); }
KW_ROOM_CREATE(rm_9_1, 13) { turret_sprite_setup(534); }
KW_ROOM_CREATE(rm_9_1, 14) { turret_sprite_setup(534); }
// Leaving this floor refills health and energy.
KW_ROOM_CREATE(rm_9_1, 15) { fade_timer_setup({.healthEnergy = true}); }
// The angle and the number after it must agree: the number is the angle divided by 90, so 270 goes
// with 3 and 180 with 2. Both floors follow this for every posted guard.
KW_ROOM_CREATE(rm_9_1, 16) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_9_1, 17) { door_sprite_setup(909, 910, 924); }
// The same blue, 88, 169, 244, is repeated for three lights on each floor, six entries in all.
// std::nullopt leaves the second value unset, so the tint is the only thing given.
KW_ROOM_CREATE(rm_9_1, 18) { light_tint_setup(make_colour_rgb(88, 169, 244), std::nullopt); }
KW_ROOM_CREATE(rm_9_1, 19) { light_tint_setup(make_colour_rgb(88, 169, 244), std::nullopt); }
KW_ROOM_CREATE(rm_9_1, 20) { light_tint_setup(make_colour_rgb(88, 169, 244), std::nullopt); }
KW_ROOM_CREATE(rm_9_1, 21) { patrol_guard_setup({.path = 250}); }
KW_ROOM_CREATE(rm_9_1, 22) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_9_1, 23) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_9_1, 24) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_9_1, 25) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_9_1, 26) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_9_1, 27) { patrol_guard_setup({.path = 252}); }
KW_ROOM_CREATE(rm_9_1, 28) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_9_1, 29) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_9_1, 30) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_9_1, 31) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_9_1, 32) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_9_1, 33) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_9_1, 34) { patrol_guard_setup({.path = 257}); }
// Pairs with the entry above, which names no position. The half-path gap between the two therefore
// holds only while the default is 0.
KW_ROOM_CREATE(rm_9_1, 35) { patrol_guard_setup({.path = 257, .position = 0.5}); }
KW_ROOM_CREATE(rm_9_1, 36) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_9_1, 37) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_9_1, 38) { patrol_guard_setup({.path = 259, .position = 0}); }
// Here the pair on path 258 sits at 0.25 and 0.75. The gap is again 0.75 - 0.25 = 0.5, but neither
// guard starts at the beginning of the path.
KW_ROOM_CREATE(rm_9_1, 39) { patrol_guard_setup({.path = 258, .position = 0.25}); }
KW_ROOM_CREATE(rm_9_1, 40) { patrol_guard_setup({.path = 258, .position = 0.75}); }

// ---- rm_9_2: the Tombs' second floor ---------------------------------------------------------------

KW_ROOM_CREATE(rm_9_2, 0) {
  // The first floor's settings without levelLast, which falls back to its default. Track 193 and
  // ambience 225 are repeated by hand, so a new track for the prison has to be entered on both
  // floors.
  room_audio_then_character(
      {.music = RoomAudio::Music::Immediate, .musicTrack = 193, .soundBlock = true, .ambience = 225, .centre = true},
      56);
}
KW_ROOM_CREATE(rm_9_2, 1) { door_sprite_setup(909, 910, 924); }
KW_ROOM_CREATE(rm_9_2, 2) { uplink_node_setup(); }
KW_ROOM_CREATE(rm_9_2, 3) { turret_sprite_setup(534); }
KW_ROOM_CREATE(rm_9_2, 4) { patrol_guard_setup({.path = 265, .position = 0}); }
// The other guard on path 264 is entry 12, at position 0. Pairs are not always neighbours in this
// list, so search for the path number before moving a guard or dropping a path.
KW_ROOM_CREATE(rm_9_2, 5) { patrol_guard_setup({.path = 264, .position = 0.5}); }
KW_ROOM_CREATE(rm_9_2, 6) { turret_sprite_setup(534); }
KW_ROOM_CREATE(rm_9_2, 7) { turret_sprite_setup(534); }
KW_ROOM_CREATE(rm_9_2, 8) { patrol_guard_setup({.path = 271, .position = 0}); }
KW_ROOM_CREATE(rm_9_2, 9) { patrol_guard_setup({.path = 272, .position = 0}); }
KW_ROOM_CREATE(rm_9_2, 10) { patrol_guard_setup({.path = 268, .position = 0}); }
KW_ROOM_CREATE(rm_9_2, 11) { patrol_guard_setup({.path = 268, .position = 0.5}); }
KW_ROOM_CREATE(rm_9_2, 12) { patrol_guard_setup({.path = 264, .position = 0}); }
KW_ROOM_CREATE(rm_9_2, 13) { patrol_guard_setup({.path = 266, .position = 0}); }
KW_ROOM_CREATE(rm_9_2, 14) { patrol_guard_setup({.path = 267, .position = 0}); }
KW_ROOM_CREATE(rm_9_2, 15) { patrol_guard_setup({.path = 276, .position = 0}); }
KW_ROOM_CREATE(rm_9_2, 16) { patrol_guard_setup({.path = 277, .position = 0}); }
KW_ROOM_CREATE(rm_9_2, 17) { patrol_guard_setup({.path = 278, .position = 0}); }
KW_ROOM_CREATE(rm_9_2, 18) { patrol_guard_setup({.path = 279, .position = 0}); }
KW_ROOM_CREATE(rm_9_2, 19) { turret_sprite_setup(534); }
KW_ROOM_CREATE(rm_9_2, 20) { turret_sprite_setup(534); }
KW_ROOM_CREATE(rm_9_2, 21) { patrol_guard_setup({.path = 275, .position = 0}); }
// One of the five pairs on this floor, which share paths 264, 268, 273, 275 and 280. Twenty paths
// thus carry 25 patrols, and all of these write their position out.
KW_ROOM_CREATE(rm_9_2, 22) { patrol_guard_setup({.path = 275, .position = 0.5}); }
KW_ROOM_CREATE(rm_9_2, 23) { patrol_guard_setup({.path = 274, .position = 0}); }
KW_ROOM_CREATE(rm_9_2, 24) { patrol_guard_setup({.path = 283, .position = 0}); }
KW_ROOM_CREATE(rm_9_2, 25) { patrol_guard_setup({.path = 281, .position = 0}); }
// This fade sets dim_music_flag and does not ask for healthEnergy, unlike the first floor's, which
// does the opposite.
KW_ROOM_CREATE(rm_9_2, 26) { fade_timer_setup({.flags = {{"dim_music_flag", 1}}}); }
KW_ROOM_CREATE(rm_9_2, 27) { door_sprite_setup(909, 910, 924); }
KW_ROOM_CREATE(rm_9_2, 28) { light_tint_setup(make_colour_rgb(88, 169, 244), std::nullopt); }
KW_ROOM_CREATE(rm_9_2, 29) { light_tint_setup(make_colour_rgb(88, 169, 244), std::nullopt); }
KW_ROOM_CREATE(rm_9_2, 30) { light_tint_setup(make_colour_rgb(88, 169, 244), std::nullopt); }
KW_ROOM_CREATE(rm_9_2, 31) {
  // Takes three arguments: two passages and the source line. Adjacent string literals are joined
  // with nothing between them, and the pieces break in mid-word: "ali" and "ke" become "alike". Do
  // not add spaces at the seams, and keep a space that opens a piece, as in " energy". A comma
  // between two pieces would end the passage there and turn the rest into another argument.
  lore_excerpt_setup("...growing concerns about energy development. By the early 2020s, scientists and economists ali"
                     "ke had begun to warn, with ever increasing alarm, that the world's appetite for energy was grow"
                     "ing far faster than its supply of cheap fossil fuels. Oil fields that had once seemed endless w"
                     "ere running dry, new reserves were harder and more expensive to reach, and the political instab"
                     "ility of several major producing regions made prices swing wildly from one year to the next. Co"
                     "untries that imported most of the fuel they used found themselves at the mercy of events far be"
                     "yond their borders, and every sudden price spike sent shockwaves through their fragile economie"
                     "s. As the century progressed, these concerns turned into a sense of urgency, and governments ar"
                     "ound the world began to invest heavily in research and to search for new ways of remodeling the"
                     " energy infrastructure of their nations.",
                     "Within the United States, problems arose as early as 2031 when oil imports from abroad fell sha"
                     "rply after a series of wars in the Middle East. Fuel rationing came to several states, and long"
                     " lines at gas stations became a common sight for the first time in half a century. In response,"
                     " Congress passed a sweeping energy bill that funded the construction of dozens of new nuclear p"
                     "ower plants and offered generous tax credits to companies willing to build solar and wind farms"
                     ". Critics warned that the plants would take decades to build and that the renewable projects co"
                     "uld not meet the country's needs on their own, but public support for the program remained stro"
                     "ng. By the end of the decade, nuclear, solar and wind power together supplied almost half of th"
                     "e nation's electricity, although cars and heavy industry still relied on a dwindling supply of "
                     "these fuels. Currently, oil reserves are projected to...",
                     "[Excerpt From Research Journal]");
}
// Turns by quarters like the first floor's guards, 90 / 90 = 1. To face this guard the other way,
// pass 270 and 3 together.
KW_ROOM_CREATE(rm_9_2, 32) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_9_2, 33) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_9_2, 34) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_9_2, 35) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_9_2, 36) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_9_2, 37) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_9_2, 38) { patrol_guard_setup({.path = 270, .position = 0}); }
KW_ROOM_CREATE(rm_9_2, 39) { patrol_guard_setup({.path = 269, .position = 0}); }
KW_ROOM_CREATE(rm_9_2, 40) { patrol_guard_setup({.path = 273, .position = 0}); }
// Entry 40 starts at 0 on the same path, 273, so moving this one to 0 would put both guards on one
// spot.
KW_ROOM_CREATE(rm_9_2, 41) { patrol_guard_setup({.path = 273, .position = 0.5}); }
KW_ROOM_CREATE(rm_9_2, 42) { patrol_guard_setup({.path = 282, .position = 0}); }
KW_ROOM_CREATE(rm_9_2, 43) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_9_2, 44) { patrol_guard_setup({.path = 280, .position = 0}); }
KW_ROOM_CREATE(rm_9_2, 45) { patrol_guard_setup({.path = 280, .position = 0.5}); }

}  // namespace xyl
