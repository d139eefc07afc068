// Room creation code of chapter 9: the journey to the Tombs, the chapter's menus and the prison's
// first mission floor.
#include "game/rooms/FamiliesRooms44.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Describes the train ride, the two menus and the first mission floor as numbered entries that
// pass literal settings to shared setup functions. Nothing is computed or kept here apart from the
// light colours, so changing a room means changing arguments. On the floor, patrol guards are tied
// to numbered paths, and guards that share a path are told apart only by their starting position.
KW_FUNCTIONS(make_colour_rgb);

// ---- rm_9_train_1 and the chapter's menus -----------------------------------------------------------

KW_ROOM_CREATE(rm_9_train_1, 0) { travel_room_audio_setup(190); }
KW_ROOM_CREATE(rm_9_train_1, 1) {
  // Both flags are written as 0 and wait as true, though omitted fields would simply take their
  // defaults. The two place names are display text and are not linked to any room.
  travel_text_setup(
      {.musicFlag = 0, .soundFlag = 0, .wait = true, .origin = "Veve Deza's Warehouse", .destination = "The Tombs"});
}
KW_ROOM_CREATE(rm_upgrade_menu_9, 0) { character_select_setup(56); }
KW_ROOM_CREATE(rm_talent_menu_9, 0) { character_select_setup(56); }

// ---- rm_9_1: the Tombs' first floor ----------------------------------------------------------------

KW_ROOM_CREATE(rm_9_1, 0) {
  // Only fields that differ from the defaults need to be listed, in the struct's declared order.
  // The closing 56 is the number that the two menu entries also pass.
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
// Shares path 254 with the entry above and starts at 0.5 instead of 0. With equal positions the
// two guards would begin at the same point of the path.
KW_ROOM_CREATE(rm_9_1, 6) { patrol_guard_setup({.path = 254, .position = 0.5}); }
KW_ROOM_CREATE(rm_9_1, 7) { patrol_guard_setup({.path = 255, .position = 0}); }
// No position is given, so the default is used; most patrols here write theirs out even when it is
// 0.
KW_ROOM_CREATE(rm_9_1, 8) { patrol_guard_setup({.path = 256}); }
KW_ROOM_CREATE(rm_9_1, 9) { patrol_guard_setup({.path = 260, .position = 0}); }
KW_ROOM_CREATE(rm_9_1, 10) { patrol_guard_setup({.path = 261, .position = 0}); }
KW_ROOM_CREATE(rm_9_1, 11) { patrol_guard_setup({.path = 262, .position = 0}); }
KW_ROOM_CREATE(rm_9_1, 12) { patrol_guard_setup({.path = 263, .position = 0}); }
KW_ROOM_CREATE(rm_9_1, 13) { turret_sprite_setup(534); }
KW_ROOM_CREATE(rm_9_1, 14) { turret_sprite_setup(534); }
// Leaving this floor refills health and energy.
KW_ROOM_CREATE(rm_9_1, 15) { fade_timer_setup({.healthEnergy = true}); }
// The second argument is the first divided by 90: 270 gives 3, 180 gives 2, 90 gives 1 and 0 gives
// 0. All posted guards on this floor keep to this.
KW_ROOM_CREATE(rm_9_1, 16) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_9_1, 17) { door_sprite_setup(909, 910, 924); }
// The three blue lights repeat the same colour and pass no second value. To recolour the set, edit
// all three entries.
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
KW_ROOM_CREATE(rm_9_1, 35) { patrol_guard_setup({.path = 257, .position = 0.5}); }
KW_ROOM_CREATE(rm_9_1, 36) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_9_1, 37) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_9_1, 38) { patrol_guard_setup({.path = 259, .position = 0}); }
// Path 258 also carries two guards, at 0.25 and 0.75, so they start half a path apart, just as 0
// and 0.5 would place them.
KW_ROOM_CREATE(rm_9_1, 39) { patrol_guard_setup({.path = 258, .position = 0.25}); }
KW_ROOM_CREATE(rm_9_1, 40) { patrol_guard_setup({.path = 258, .position = 0.75}); }

}  // namespace xyl
