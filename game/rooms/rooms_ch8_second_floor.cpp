// Room creation code of chapter 8's second mission floor: the guards of Deza's warehouse, its
// lights, doors and checkpoint, and the datapad that sends Vudodu to the Tombs.
#include "game/rooms/FamiliesRooms44.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Fills the creation slots of rm_8_2, numbered 0 to 73, with one setup call each. The blocks share
// no variables, but some depend on each other through their data: guards on the same path rely on
// different start positions, and both doors use one set of sprites. Most of the slots are guards
// and lights, while block 0 supplies the sound and character and block 15 the datapad text. Nearly
// all the lights take one shared tint, and the two exceptions come right after them.
KW_FUNCTIONS(make_colour_rgb);

KW_ROOM_CREATE(rm_8_2, 0) {
  // The closing brace before 56 matters: the audio settings are one argument and the character
  // number is the next. Every audio field that is not named, such as levelLast, keeps its default.
  room_audio_then_character(
      {.music = RoomAudio::Music::Immediate, .musicTrack = 191, .soundBlock = true, .ambience = 224, .centre = true},
      56);
}
// The same three sprites, in the same order, serve the second door in block 14. Change both calls
// if the doors are to go on matching.
KW_ROOM_CREATE(rm_8_2, 1) { door_sprite_setup(905, 906, 921); }
KW_ROOM_CREATE(rm_8_2, 2) { patrol_guard_setup({.path = 235, .position = 0}); }
KW_ROOM_CREATE(rm_8_2, 3) { uplink_node_setup(); }
KW_ROOM_CREATE(rm_8_2, 4) { patrol_guard_setup({.path = 237, .position = 0}); }
KW_ROOM_CREATE(rm_8_2, 5) { patrol_guard_setup({.path = 238, .position = 0}); }
KW_ROOM_CREATE(rm_8_2, 6) { patrol_guard_setup({.path = 239, .position = 0}); }
KW_ROOM_CREATE(rm_8_2, 7) { patrol_guard_setup({.path = 240, .position = 0}); }
KW_ROOM_CREATE(rm_8_2, 8) { patrol_guard_setup({.path = 241, .position = 0}); }
KW_ROOM_CREATE(rm_8_2, 9) { patrol_guard_setup({.path = 242, .position = 0}); }
KW_ROOM_CREATE(rm_8_2, 10) { patrol_guard_setup({.path = 245, .position = 0}); }
// Three guards share path 247. They start at 0, 0.33 and 0.66, so each is about a third of the
// path from the next and the whole route stays covered. Adding a fourth means spacing all of them
// again, for example 0, 0.25, 0.5 and 0.75.
KW_ROOM_CREATE(rm_8_2, 11) { patrol_guard_setup({.path = 247, .position = 0}); }
KW_ROOM_CREATE(rm_8_2, 12) { patrol_guard_setup({.path = 247, .position = 0.33}); }
KW_ROOM_CREATE(rm_8_2, 13) { patrol_guard_setup({.path = 247, .position = 0.66}); }
KW_ROOM_CREATE(rm_8_2, 14) { door_sprite_setup(905, 906, 921); }

// The lead to the Tombs.
KW_ROOM_CREATE(rm_8_2, 15) {
  // Ten literals join into five messages, split by the commas between items. Words are cut at the
  // joins, as in "U" and "nderweb", so any space has to be inside the quotes where it belongs.
  // Writing Datapad names the type whose fields include objectiveRow and sprite, which the plain
  // message lists don't set.
  message_list_setup(Datapad{.objectiveRow = 15,
                             .items = {"\"This must be the terminal that Deza used to communicate with Zovivod through the U"
                                       "nderweb.\"",
                                       "\"Just like the terminal Ziv found, this one is untraceable. Zovivod is very good at"
                                       " covering his tracks.\"",
                                       "\"This is interesting... there's an encrypted message here saying that Veve Deza wan"
                                       "ts to assassinate Veze Viz, one of Justin's old informants.\"",
                                       "\"What does Zez know that Deza doesn't want anybody to find out?\"",
                                       "\"This is my only lead. If Deza wants Zez dead, then he must know something worth ki"
                                       "lling for. Zez is locked away in the Tombs, the old underground prison beneath Lower"
                                       " Manhattan. Great, I've always wanted to break into a prison...\""},
                             .portraitName = "Vudodu",
                             .portraitSprite = 886,
                             .sprite = 739});
}

// Blocks 16 to 53 are identical. The colour comes from warm_tint(), so a new colour needs one edit
// there, but that would also recolour the apartments that use it. The 0.6 is repeated in each
// block and has to be changed in all of them.
KW_ROOM_CREATE(rm_8_2, 16) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 17) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 18) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 19) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 20) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 21) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 22) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 23) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 24) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 25) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 26) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 27) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 28) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 29) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 30) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 31) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 32) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 33) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 34) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 35) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 36) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 37) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 38) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 39) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 40) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 41) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 42) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 43) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 44) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 45) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 46) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 47) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 48) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 49) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 50) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 51) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 52) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_2, 53) { light_tint_setup(warm_tint(), 0.6); }
// In GameMaker's packing 65280 is 255 * 256, full green with no red or blue. It gives no second
// value, unlike the warm lights above.
KW_ROOM_CREATE(rm_8_2, 54) { light_tint_setup(65280, std::nullopt); }
// Built from its parts instead of written as a packed number: 104 + 249 * 256 + 239 * 65536 is
// 15726952. The parts go in as red, green, blue, which avoids mixing up the packed order.
KW_ROOM_CREATE(rm_8_2, 55) { light_tint_setup(make_colour_rgb(104, 249, 239), std::nullopt); }
// Leaves the position out, so the field's default decides where the guard starts. The patrols
// above write 0 themselves.
KW_ROOM_CREATE(rm_8_2, 56) { patrol_guard_setup({.path = 234}); }
// As on the other floors, the second number is the first divided by 90: 180 goes with 2, 90 with
// 1. Keep the two in step when turning a guard.
KW_ROOM_CREATE(rm_8_2, 57) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_8_2, 58) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_8_2, 59) { patrol_guard_setup({.path = 236, .position = 0}); }
KW_ROOM_CREATE(rm_8_2, 60) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_8_2, 61) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_8_2, 62) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_8_2, 63) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_8_2, 64) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_8_2, 65) { posted_guard_setup(270, 3); }
// Its return point is read before its place on the path is set.
KW_ROOM_CREATE(rm_8_2, 66) { patrol_guard_setup({.path = 243, .position = 0.5, .at = PathPositionAt::Last}); }
// Shares path 243 with the guard above, who starts at 0.5. This one gives neither a position nor a
// moment to set it, so changes to the spacing start with the other block.
KW_ROOM_CREATE(rm_8_2, 67) { patrol_guard_setup({.path = 243}); }
KW_ROOM_CREATE(rm_8_2, 68) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_8_2, 69) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_8_2, 70) { patrol_guard_setup({.path = 248, .position = 0}); }
KW_ROOM_CREATE(rm_8_2, 71) { patrol_guard_setup({.path = 249, .position = 0}); }
KW_ROOM_CREATE(rm_8_2, 72) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_8_2, 73) { posted_guard_setup(180, 2); }

}  // namespace xyl
