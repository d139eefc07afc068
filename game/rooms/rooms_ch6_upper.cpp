// Room creation code of chapter 6's upper floor: its guards, lights, turret, checkpoint, door and
// the datapad that points Dodor to Dozudov.
#include "game/rooms/Families.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Ties every creation slot of rm_6_2, numbered 0 to 51, to one call of a shared setup helper. The
// blocks share no variables and none calls another, so each can be read and changed alone. What
// differs between them is the data passed on: a path and a start position, a pair of guard
// numbers, a tint, or a set of sprites. Block 0 supplies the room's sound settings, and block 46
// holds the chapter's story text. A field left out of a braced argument keeps the default of its
// type.
KW_ROOM_CREATE(rm_6_2, 0) {
  room_audio_setup({.music = RoomAudio::Music::Immediate,
                    .musicTrack = 182,
                    .soundBlock = true,
                    .ambience = 229,
                    .centre = true});
}
// The three sprite numbers form one set, and their order matters because they are passed by
// position. Change them as a set.
KW_ROOM_CREATE(rm_6_2, 1) { door_sprite_setup(907, 908, 922); }
// The position is a fraction of the path, with 0 at its first point. Each patrol in this room has
// a path number of its own, so none needs an offset to keep clear of a second guard on the same
// path.
KW_ROOM_CREATE(rm_6_2, 2) { patrol_guard_setup({.path = 198, .position = 0}); }
// The second number is the first divided by 90: 0 goes with 0, 180 with 2 and 270 with 3. Both are
// passed in, so turning a guard means changing the two together.
KW_ROOM_CREATE(rm_6_2, 3) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_6_2, 4) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_6_2, 5) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_6_2, 6) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_6_2, 7) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_6_2, 8) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_6_2, 9) { patrol_guard_setup({.path = 207, .position = 0}); }
KW_ROOM_CREATE(rm_6_2, 10) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_6_2, 11) { patrol_guard_setup({.path = 206, .position = 0}); }
KW_ROOM_CREATE(rm_6_2, 12) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_6_2, 13) { patrol_guard_setup({.path = 204, .position = 0}); }
KW_ROOM_CREATE(rm_6_2, 14) { patrol_guard_setup({.path = 205, .position = 0}); }
KW_ROOM_CREATE(rm_6_2, 15) { patrol_guard_setup({.path = 199, .position = 0}); }
KW_ROOM_CREATE(rm_6_2, 16) { patrol_guard_setup({.path = 200, .position = 0}); }
KW_ROOM_CREATE(rm_6_2, 17) { patrol_guard_setup({.path = 203, .position = 0}); }
KW_ROOM_CREATE(rm_6_2, 18) { uplink_node_setup(); }
KW_ROOM_CREATE(rm_6_2, 19) { patrol_guard_setup({.path = 197, .position = 0}); }
KW_ROOM_CREATE(rm_6_2, 20) { posted_guard_setup(0, 0); }
// GameMaker packs a colour as red + green * 256 + blue * 65536, so 32896 is 128 + 128 * 256: red
// and green at 128, no blue. Reading it as RRGGBB would swap red and blue.
KW_ROOM_CREATE(rm_6_2, 21) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_6_2, 22) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_6_2, 23) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_6_2, 24) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_6_2, 25) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_6_2, 26) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_6_2, 27) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_6_2, 28) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_6_2, 29) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_6_2, 30) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_6_2, 31) { light_tint_setup(32896, 0.6); }
// Here 128 * 256 + 128 * 65536 gives 8421376: green and blue at 128, no red. These lights also
// take 0.4 where the group before takes 0.6.
KW_ROOM_CREATE(rm_6_2, 32) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_6_2, 33) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_6_2, 34) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_6_2, 35) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_6_2, 36) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_6_2, 37) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_6_2, 38) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_6_2, 39) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_6_2, 40) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_6_2, 41) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_6_2, 42) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_6_2, 43) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_6_2, 44) { light_tint_setup(8421376, 0.4); }
// std::nullopt passes no second value at all, which is different from passing 0.
KW_ROOM_CREATE(rm_6_2, 45) { light_tint_setup(16776960, std::nullopt); }

// The chapter's lead: the lab's customers and where Dozudov lives.
KW_ROOM_CREATE(rm_6_2, 46) {
  // Adjacent string literals join into one, so these six pieces make three messages and "Sh" plus
  // "ard" reads as Shard. The commas between items mark the message breaks: losing one would
  // silently merge two messages. Naming Datapad sets this call apart from the plain message lists,
  // which pass a bare braced list.
  message_list_setup(Datapad{.objectiveRow = 11,
                             .items = {"\"Hmm... according to these files, the lab in Manhattan supplies the Russian mob with Sh"
                                       "ard, which they then sell for a massive profit.\"",
                                       "\"It doesn't seem like the Russians know who owns the lab or even where the lab is locat"
                                       "ed. That's interesting...\"",
                                       "\"The address of Dozudov's penthouse is listed on here. If I want more answers, I'd bett"
                                       "er talk with him face to face.\""},
                             .portraitName = "Dodor",
                             .portraitSprite = 885,
                             .sprite = 745});
}

KW_ROOM_CREATE(rm_6_2, 47) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_6_2, 48) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_6_2, 49) { patrol_guard_setup({.path = 201, .position = 0}); }
KW_ROOM_CREATE(rm_6_2, 50) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_6_2, 51) { turret_sprite_setup(550); }

}  // namespace xyl
