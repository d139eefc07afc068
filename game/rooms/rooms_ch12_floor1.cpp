// Room creation code of chapter 12's first floor of the Zirozu-Krauss data center, with the
// excerpt on technological unemployment.
#include "game/rooms/Families.h"
#include "game/rooms/FamiliesRooms45.h"
#include "game/framework/GameCode.h"

namespace xyl {


namespace {
// Fills a mission floor with its audio, uplink node, door, turrets, guards, two tinted lights and
// one readable excerpt. Each block passes fixed values to one shared setup function, and the
// blocks are numbered 0 to 43 without gaps. Guards come in two kinds: a patrol names the path it
// walks, while a posted guard names the angle it faces. The two text constants serve block 31
// alone, which passes them on as a pair.
constexpr const char* kUnemployment1 =
    "...often viewed as a major problem within the American economy. For hundreds of years, technology has shaped the "
    "way humans live, work, and play. While new technologies generally help economies grow faster, they don't always "
    "benefit everyone equally. With automation on the rise, millions of workers in the past few decades have lost "
    "their jobs to machines capable of performing their tasks with greater efficiency and rapidity. Factory workers, "
    "truck drivers, customer service employees, and many others have largely been replaced by robots or autonomous "
    "systems, and it is unlikely that their jobs will ever be restored to a human workforce. Though experts agree "
    "that job displacement is inevitable as technology progresses, the impact that emerging digital technologies have "
    "had on low-skilled workers is nearly unprecedented.";
// C++ joins adjacent string literals with nothing between them, so each piece except the last has
// to end in its own space. Without the one that closes the first piece, the text would read "isnot
// a new one".
constexpr const char* kUnemployment3 =
    "Despite the enormous challenges facing certain workers today, the phenomenon of technological unemployment is "
    "not a new one. Numerous technologies in the past have made common work tasks less labor-intensive, enabling "
    "businesses to employ a smaller workforce while remaining just as productive. Historical examples like the power "
    "loom or the tractor caused massive shifts in the job market as workers who lost their jobs were forced to seek "
    "new employment. But while these situations aren't unique, the expanding digital technologies of the 21st "
    "century coupled with the inadequate policies enacted by the federal government have created issues that aren't "
    "so easily addressed. Without proper regulation, megacorporations that rely on automation have been able to "
    "generate immense profits at the expense of their former employees, and it has been exceedingly difficult for "
    "these individuals to find employment once again. The effects of skill-biased technological change...";
}  // namespace

// ---- rm_12_1: The Zirozu-Krauss data center, first floor -------------------------------------

KW_ROOM_CREATE(rm_12_1, 0) {
  // Tail::Level has the level recorded along with the audio. The second floor, rm_12_2, records no
  // level and keeps what earlier rooms gave it, so a change to this tail can reach beyond this
  // room.
  room_audio_setup(AudioForm{.kind = AudioForm::Kind::Floor, .music = 184, .ambience = 228, .tail = AudioForm::Tail::Level});
}
KW_ROOM_CREATE(rm_12_1, 1) { uplink_node_setup(); }
KW_ROOM_CREATE(rm_12_1, 2) { door_sprite_setup(913, 914, 926); }
KW_ROOM_CREATE(rm_12_1, 3) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_12_1, 4) { patrol_guard_setup({.path = 349}); }
// Only a path is given, so the guard keeps position 0. Each path used this way in the room has a
// single guard, so there is no spacing to set.
KW_ROOM_CREATE(rm_12_1, 5) { patrol_guard_setup({.path = 348}); }
KW_ROOM_CREATE(rm_12_1, 6) { patrol_guard_setup({.path = 347}); }
KW_ROOM_CREATE(rm_12_1, 7) { patrol_guard_setup({.path = 356}); }
KW_ROOM_CREATE(rm_12_1, 8) { patrol_guard_setup({.path = 350}); }
KW_ROOM_CREATE(rm_12_1, 9) { patrol_guard_setup({.path = 351}); }
// The second argument is the angle in quarter turns: 0 / 90 = 0 here, 270 / 90 = 3 for the guards
// below. Both are written by hand, so turning a guard means changing both.
KW_ROOM_CREATE(rm_12_1, 10) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_12_1, 11) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_12_1, 12) { patrol_guard_setup({.path = 352}); }
KW_ROOM_CREATE(rm_12_1, 13) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_12_1, 14) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_12_1, 15) {
  // Two guards share path 353. Positions run from 0 to 1 along a path, so 0 here and 0.5 in the
  // next block keep them half its length apart; equal positions would start them on the same spot.
  patrol_guard_setup({.path = 353, .position = 0, .at = PathPositionAt::Last});
}
KW_ROOM_CREATE(rm_12_1, 16) {
  // Last sets the position after the return point is recorded. With 0.5 that order matters,
  // because the return point is taken before the guard is moved halfway along the path.
  patrol_guard_setup({.path = 353, .position = 0.5, .at = PathPositionAt::Last});
}
KW_ROOM_CREATE(rm_12_1, 17) {
  patrol_guard_setup({.path = 354, .position = 0.5, .at = PathPositionAt::Last});
}
KW_ROOM_CREATE(rm_12_1, 18) {
  patrol_guard_setup({.path = 354, .position = 0, .at = PathPositionAt::Last});
}
KW_ROOM_CREATE(rm_12_1, 19) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_12_1, 20) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_12_1, 21) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_12_1, 22) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_12_1, 23) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_12_1, 24) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_12_1, 25) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_12_1, 26) { patrol_guard_setup({.path = 345}); }
KW_ROOM_CREATE(rm_12_1, 27) { patrol_guard_setup({.path = 346}); }
KW_ROOM_CREATE(rm_12_1, 28) { fade_timer_setup({.healthEnergy = true}); }
// GameMaker packs a colour as blue * 65536 + green * 256 + red. 8421376 is 128 * 65536 + 128 * 256
// + 0, a teal with no red in it.
KW_ROOM_CREATE(rm_12_1, 29) { light_tint_setup(8421376, std::nullopt); }
KW_ROOM_CREATE(rm_12_1, 30) { light_tint_setup(8421376, std::nullopt); }
KW_ROOM_CREATE(rm_12_1, 31) {
  // The order of the arguments is the order of the text: the first constant opens with an ellipsis
  // and the second closes with one. Both are string literals, which live as long as the program,
  // so the pointers stay valid after this block returns.
  lore_excerpt_setup(kUnemployment1, kUnemployment3, "[Excerpt From Research Journal]");
}
KW_ROOM_CREATE(rm_12_1, 32) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_12_1, 33) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_12_1, 34) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_12_1, 35) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_12_1, 36) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_12_1, 37) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_12_1, 38) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_12_1, 39) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_12_1, 40) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_12_1, 41) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_12_1, 42) { posted_guard_setup(0, 0); }
// Patrols and posted guards are mixed in the numbering, so a number says nothing about the kind of
// guard. Numbers 0 to 43 are taken in this room, and a further block needs a higher one.
KW_ROOM_CREATE(rm_12_1, 43) { patrol_guard_setup({.path = 357}); }

}  // namespace xyl
