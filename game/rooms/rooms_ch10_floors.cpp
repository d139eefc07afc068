// Room creation code of chapter 10's two floors of the Red Lady Club, with Deza's datapad and the
// excerpt on hand terminals.
#include "game/rooms/Families.h"
#include "game/rooms/FamiliesRooms45.h"
#include "game/framework/GameCode.h"

namespace xyl {


namespace {
// The excerpt opens with an ellipsis because it starts in mid-sentence, and kTerminals3 closes
// with one. Adjacent literals are joined with nothing between them, so the space that ends each
// source line is part of the text; dropping one would run two words together.
constexpr const char* kTerminals1 =
    "...markedly faster than prior models. The Manifold S6 Hand Terminal is the latest terminal from Casal & Park "
    "Technologies. Boasting a 64-gigahertz CPU, 32 gigabytes of memory, and 16 terabytes of storage, the Manifold S6 "
    "is one of the most powerful terminals on the market within its given price range. For years now, Casal & Park "
    "has been growing in popularity by developing state-of-the-art hardware and systems that consistently push the "
    "envelope of mobile computing. In 2047 alone, the South Korean multinational conglomerate sold over 30 million "
    "terminals around the globe, and many of its other consumer electronics have seen a rise in sales as well. Casal "
    "& Park is one of the most successful technology-oriented megacorporations in the world, and its influence on "
    "both the media and culture rivals that of small nations.";
// The second passage of the same excerpt. It is a string literal like kTerminals1, so the pointer
// stays valid for the whole run of the program and can be handed on without a copy.
constexpr const char* kTerminals3 =
    "Due to decades of innovation and progress, computers, datapads, and terminals have become arguably the most "
    "important electronic devices of the modern age. Humanity is more connected now than it has been at any other "
    "point in history, and the tools that allow for these connections are constantly being improved upon and made "
    "more affordable for the average consumer. Every mobile computing device can be used to access the Internet, and "
    "though it has slowed down somewhat since the Economic Collapse of 2039, global Internet usage continues to grow "
    "with every passing year. As of October 2048, 83.7% of the world's population had Internet access. A number of "
    "different Internet service providers compete...";
}  // namespace

// ---- rm_10_1: The Red Lady Club's first floor ------------------------------------------------

KW_ROOM_CREATE(rm_10_1, 0) {
  // The second floor, rm_10_2, passes the same track 192, ambience 227 and character 56; the two
  // calls differ only in the tail, which adds a level step after the character here and leaves it
  // out upstairs. Change track or ambience in both rooms if the floors are to go on sounding
  // alike.
  room_audio_setup(AudioForm{.kind = AudioForm::Kind::Floor, .music = 192, .ambience = 227, .tail = AudioForm::Tail::CharacterThenLevel, .character = 56});
}
KW_ROOM_CREATE(rm_10_1, 1) { uplink_node_setup(); }
KW_ROOM_CREATE(rm_10_1, 2) { fade_timer_setup({.healthEnergy = true}); }
// The three sprite numbers are positional, so their order matters. All six doors of the club,
// three on each floor, pass the same triple, and a new door needs it as well to match.
KW_ROOM_CREATE(rm_10_1, 3) { door_sprite_setup(917, 918, 919); }
KW_ROOM_CREATE(rm_10_1, 4) { door_sprite_setup(917, 918, 919); }
KW_ROOM_CREATE(rm_10_1, 5) { door_sprite_setup(917, 918, 919); }
// The path numbers are resource indices: this floor's guards use 284 to 296 and the second floor's
// start at 297. The position is a fraction of the path's length, so 0 is its start.
KW_ROOM_CREATE(rm_10_1, 6) { patrol_guard_setup({.path = 286, .position = 0}); }
// Four guards share path 290 at 0, 0.25, 0.5 and 0.75, a quarter of the path apart. A fifth guard
// would need all of them respaced, to steps of 0.2, to keep the gaps even.
KW_ROOM_CREATE(rm_10_1, 7) { patrol_guard_setup({.path = 290, .position = 0}); }
KW_ROOM_CREATE(rm_10_1, 8) { patrol_guard_setup({.path = 290, .position = 0.25}); }
KW_ROOM_CREATE(rm_10_1, 9) { patrol_guard_setup({.path = 290, .position = 0.5}); }
KW_ROOM_CREATE(rm_10_1, 10) { patrol_guard_setup({.path = 290, .position = 0.75}); }
// Two guards on one path stand half of it apart, at 0 and 0.5; path 293 below is split the same
// way.
KW_ROOM_CREATE(rm_10_1, 11) { patrol_guard_setup({.path = 292, .position = 0}); }
KW_ROOM_CREATE(rm_10_1, 12) { patrol_guard_setup({.path = 292, .position = 0.5}); }
KW_ROOM_CREATE(rm_10_1, 13) { patrol_guard_setup({.path = 293, .position = 0}); }
KW_ROOM_CREATE(rm_10_1, 14) { patrol_guard_setup({.path = 293, .position = 0.5}); }
KW_ROOM_CREATE(rm_10_1, 15) { patrol_guard_setup({.path = 291, .position = 0}); }
KW_ROOM_CREATE(rm_10_1, 16) { turret_sprite_setup(542); }
KW_ROOM_CREATE(rm_10_1, 17) { turret_sprite_setup(542); }
// The one turret on either floor of the club that takes 546; the other seven take 542.
KW_ROOM_CREATE(rm_10_1, 18) { turret_sprite_setup(546); }
KW_ROOM_CREATE(rm_10_1, 19) { turret_sprite_setup(542); }
// The partner of instance 6, half of path 286 ahead of it. The two are far apart in this list, so
// a change to the path or the spacing of one has to be carried over to the other by hand.
KW_ROOM_CREATE(rm_10_1, 20) { patrol_guard_setup({.path = 286, .position = 0.5}); }
// No position is given here, while other guards write .position = 0 out. The two forms are kept
// apart on purpose of the call, so check the field's default before turning one into the other.
KW_ROOM_CREATE(rm_10_1, 21) { patrol_guard_setup({.path = 287}); }
KW_ROOM_CREATE(rm_10_1, 22) { patrol_guard_setup({.path = 296, .position = 0.75}); }
// The second argument is the angle counted in quarter turns: 270 / 90 = 3, 180 / 90 = 2, 90 / 90 =
// 1 and 0 / 90 = 0. Each posted guard on both floors keeps this pairing, so turning a guard means
// changing both numbers.
KW_ROOM_CREATE(rm_10_1, 23) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_10_1, 24) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_10_1, 25) { patrol_guard_setup({.path = 284}); }
KW_ROOM_CREATE(rm_10_1, 26) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_10_1, 27) { patrol_guard_setup({.path = 285}); }
KW_ROOM_CREATE(rm_10_1, 28) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_10_1, 29) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_10_1, 30) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_10_1, 31) { patrol_guard_setup({.path = 288}); }
KW_ROOM_CREATE(rm_10_1, 32) { patrol_guard_setup({.path = 289}); }
KW_ROOM_CREATE(rm_10_1, 33) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_10_1, 34) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_10_1, 35) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_10_1, 36) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_10_1, 37) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_10_1, 38) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_10_1, 39) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_10_1, 40) { patrol_guard_setup({.path = 294, .position = 0}); }
KW_ROOM_CREATE(rm_10_1, 41) { patrol_guard_setup({.path = 294, .position = 0.5}); }
KW_ROOM_CREATE(rm_10_1, 42) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_10_1, 43) {
  // Three guards share path 295 at 0.33, 0.66 and 0.99, about a third apart; going round from 0.99
  // to 0.33 leaves 0.34. The trio also sets .at, which the evenly split pairs and the quartet on
  // this floor leave at its default, so a guard added to this path should set it too.
  patrol_guard_setup({.path = 295, .position = 0.66, .at = PathPositionAt::Last});
}
KW_ROOM_CREATE(rm_10_1, 44) {
  patrol_guard_setup({.path = 295, .position = 0.33, .at = PathPositionAt::Last});
}
KW_ROOM_CREATE(rm_10_1, 45) {
  patrol_guard_setup({.path = 295, .position = 0.99, .at = PathPositionAt::Last});
}
KW_ROOM_CREATE(rm_10_1, 46) { collision_diagonal_setup(); }
KW_ROOM_CREATE(rm_10_1, 47) { collision_diagonal_setup(); }

// ---- rm_10_2: The Red Lady Club's second floor -----------------------------------------------

KW_ROOM_CREATE(rm_10_2, 0) {
  // The same call as on the first floor but for the tail, which stops at the character and has no
  // level step.
  room_audio_setup(AudioForm{.kind = AudioForm::Kind::Floor, .music = 192, .ambience = 227, .tail = AudioForm::Tail::Character, .character = 56});
}
KW_ROOM_CREATE(rm_10_2, 1) { uplink_node_setup(); }
KW_ROOM_CREATE(rm_10_2, 2) { turret_sprite_setup(542); }
KW_ROOM_CREATE(rm_10_2, 3) { turret_sprite_setup(542); }
KW_ROOM_CREATE(rm_10_2, 4) { patrol_guard_setup({.path = 305, .position = 0}); }
KW_ROOM_CREATE(rm_10_2, 5) { turret_sprite_setup(542); }
KW_ROOM_CREATE(rm_10_2, 6) {
  // The trio on path 303 repeats the spacing of path 295 downstairs: 0.66, 0.33 and 0.99, all with
  // .at set to Last.
  patrol_guard_setup({.path = 303, .position = 0.66, .at = PathPositionAt::Last});
}
KW_ROOM_CREATE(rm_10_2, 7) {
  patrol_guard_setup({.path = 303, .position = 0.33, .at = PathPositionAt::Last});
}
KW_ROOM_CREATE(rm_10_2, 8) {
  patrol_guard_setup({.path = 303, .position = 0.99, .at = PathPositionAt::Last});
}
KW_ROOM_CREATE(rm_10_2, 9) { patrol_guard_setup({.path = 298}); }
KW_ROOM_CREATE(rm_10_2, 10) { patrol_guard_setup({.path = 299}); }
KW_ROOM_CREATE(rm_10_2, 11) { patrol_guard_setup({.path = 306, .position = 0}); }
KW_ROOM_CREATE(rm_10_2, 12) { patrol_guard_setup({.path = 306, .position = 0.5}); }
KW_ROOM_CREATE(rm_10_2, 13) { patrol_guard_setup({.path = 308}); }
KW_ROOM_CREATE(rm_10_2, 14) { rotate_reverse_setup(); }
KW_ROOM_CREATE(rm_10_2, 15) { door_sprite_setup(917, 918, 919); }
KW_ROOM_CREATE(rm_10_2, 16) { door_sprite_setup(917, 918, 919); }
KW_ROOM_CREATE(rm_10_2, 17) { door_sprite_setup(917, 918, 919); }
KW_ROOM_CREATE(rm_10_2, 18) { turret_sprite_setup(542); }
KW_ROOM_CREATE(rm_10_2, 19) {
  // Naming the type selects the datapad form of the message list, which carries an objective row
  // and a sprite besides the lines and the portrait. The row number 19 equals this instance's
  // number, but nothing here ties the two, so renumbering one should not move the other. The
  // escaped quotes are part of the text, as these are spoken lines.
  message_list_setup(Datapad{
      .objectiveRow = 19,
      .items = {"\"This must be Deza's datapad. There's no sign of him here, but this might tell me where to find him.\"",
                "\"Hmm... looks like Deza has a safehouse on Pell Street. That's my next stop.\""},
      .portraitName = "Vudodu",
      .portraitSprite = 886,
      .sprite = 741});
}
KW_ROOM_CREATE(rm_10_2, 20) {
  // The order of the passages matters: the first begins with an ellipsis and the second ends with
  // one, so swapping them would put both breaks in the middle of the excerpt.
  lore_excerpt_setup(kTerminals1, kTerminals3, "[Excerpt From Research Journal]");
}
KW_ROOM_CREATE(rm_10_2, 21) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_10_2, 22) {
  // The pair on path 302 is not split exactly in half: from 0.51 to 0.99 is 0.48 of the path, and
  // the way round from 0.99 to 0.51 is 0.52.
  patrol_guard_setup({.path = 302, .position = 0.99, .at = PathPositionAt::Last});
}
KW_ROOM_CREATE(rm_10_2, 23) {
  patrol_guard_setup({.path = 302, .position = 0.51, .at = PathPositionAt::Last});
}
KW_ROOM_CREATE(rm_10_2, 24) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_10_2, 25) { patrol_guard_setup({.path = 301, .position = 0}); }
KW_ROOM_CREATE(rm_10_2, 26) { patrol_guard_setup({.path = 300, .position = 0}); }
KW_ROOM_CREATE(rm_10_2, 27) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_10_2, 28) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_10_2, 29) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_10_2, 30) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_10_2, 31) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_10_2, 32) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_10_2, 33) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_10_2, 34) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_10_2, 35) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_10_2, 36) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_10_2, 37) { patrol_guard_setup({.path = 297, .position = 0}); }
KW_ROOM_CREATE(rm_10_2, 38) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_10_2, 39) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_10_2, 40) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_10_2, 41) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_10_2, 42) { patrol_guard_setup({.path = 304, .position = 0}); }
KW_ROOM_CREATE(rm_10_2, 43) { collision_diagonal_setup(); }
KW_ROOM_CREATE(rm_10_2, 44) { collision_diagonal_setup(); }

}  // namespace xyl
