// Room creation code of chapter 2's two mission floors: the laboratory's first floor and its
// second, with the two datapads on the lab's files and the magazine excerpt.
#include "game/rooms/Families.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Fills the two laboratory floors by handing literal data to shared setup helpers, one call per
// entry. The bodies share no mutable state, so each can be read and changed alone. What ties them
// together is the data: patrol guards are spread over a run of path numbers, posted guards pair an
// angle with an index, and the two datapads carry consecutive objective rows. Entry numbers start
// again at 0 for each room, so a number means something only together with its room.
KW_FUNCTIONS(make_colour_rgb);

namespace {
// The floors' common light tint.
Value blue() { return make_colour_rgb(88, 169, 244); }
}  // namespace

// ---- rm_2_1: the laboratory's first floor ------------------------------------------------------

KW_ROOM_CREATE(rm_2_1, 0) {
  // Matches the tutorial floor's audio except for the track, 181 instead of 180. The fields have
  // to stay in the struct's declaration order or the initialiser does not compile.
  room_audio_setup({.music = RoomAudio::Music::Immediate,
                    .musicTrack = 181,
                    .soundBlock = true,
                    .ambience = 225,
                    .centre = true,
                    .levelLast = true});
}

// The same three-number form as the tutorial's door, with other sprites. The order of the
// arguments is all that tells them apart.
KW_ROOM_CREATE(rm_2_1, 1) { door_sprite_setup(915, 916, 923); }

// As in the tutorial, the second argument is the angle divided by 90, here 0 / 90 = 0. The third
// argument is left out for every posted guard on both floors, so none of them asks for NoEnergy.
KW_ROOM_CREATE(rm_2_1, 2) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_2_1, 3) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_2_1, 4) { posted_guard_setup(0, 0); }
// The patrols of this room use paths 57 to 67, each exactly once, so no two guards share a route.
// Four of them, entries 40 to 43, stand apart from the rest, so look there as well before giving a
// path to another guard. A position of 0.5 is the middle of the path.
KW_ROOM_CREATE(rm_2_1, 5) { patrol_guard_setup({.path = 58, .position = 0.5}); }
// 180 / 90 = 2. Turning this guard means changing both numbers, since nothing here derives one
// from the other.
KW_ROOM_CREATE(rm_2_1, 6) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_2_1, 7) { posted_guard_setup(90, 1); }
// Position 0 is the start of the path. It is written out and not left to the default, as entry 30
// of the tutorial does.
KW_ROOM_CREATE(rm_2_1, 8) { patrol_guard_setup({.path = 67, .position = 0}); }
KW_ROOM_CREATE(rm_2_1, 9) { patrol_guard_setup({.path = 61, .position = 0}); }
KW_ROOM_CREATE(rm_2_1, 10) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_2_1, 11) { patrol_guard_setup({.path = 64, .position = 0}); }
KW_ROOM_CREATE(rm_2_1, 12) { patrol_guard_setup({.path = 63, .position = 0}); }
KW_ROOM_CREATE(rm_2_1, 13) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_2_1, 14) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_2_1, 15) { patrol_guard_setup({.path = 66, .position = 0.5}); }
KW_ROOM_CREATE(rm_2_1, 16) { patrol_guard_setup({.path = 59, .position = 0.5}); }
KW_ROOM_CREATE(rm_2_1, 17) { posted_guard_setup(180, 2); }

// The room change of this floor keeps the player's health and energy.
KW_ROOM_CREATE(rm_2_1, 18) { fade_timer_setup({.healthEnergy = true}); }

// The blue lights of this floor all use alpha 0.4, the brighter of the tutorial's two blue levels.
// They are entries 19 to 38 and also 44 and 45, so a change to the common level has to reach those
// last two. The tint itself is changed once, in blue().
KW_ROOM_CREATE(rm_2_1, 19) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_1, 20) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_1, 21) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_1, 22) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_1, 23) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_1, 24) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_1, 25) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_1, 26) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_1, 27) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_1, 28) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_1, 29) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_1, 30) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_1, 31) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_1, 32) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_1, 33) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_1, 34) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_1, 35) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_1, 36) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_1, 37) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_1, 38) { light_tint_setup(blue(), 0.4); }
// The reverse of the tutorial's untinted lights: a colour is given and the alpha is the empty
// optional, so no alpha is supplied. Passing 0 instead would be a real alpha value, not an absent
// one.
KW_ROOM_CREATE(rm_2_1, 39) { light_tint_setup(make_colour_rgb(104, 249, 239), std::nullopt); }
// The remaining patrols of the floor, on paths 60, 65, 62 and 57, all placed halfway along.
KW_ROOM_CREATE(rm_2_1, 40) { patrol_guard_setup({.path = 60, .position = 0.5}); }
KW_ROOM_CREATE(rm_2_1, 41) { patrol_guard_setup({.path = 65, .position = 0.5}); }
KW_ROOM_CREATE(rm_2_1, 42) { patrol_guard_setup({.path = 62, .position = 0.5}); }
KW_ROOM_CREATE(rm_2_1, 43) { patrol_guard_setup({.path = 57, .position = 0.5}); }
KW_ROOM_CREATE(rm_2_1, 44) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_1, 45) { light_tint_setup(blue(), 0.4); }
// The colour is written as a number here: 65280 is 255 * 256, the value make_colour_rgb(0, 255, 0)
// returns, which is pure green. The alpha is half that of the blue lights.
KW_ROOM_CREATE(rm_2_1, 46) { light_tint_setup(65280, 0.2); }
KW_ROOM_CREATE(rm_2_1, 47) { light_tint_setup(65280, 0.2); }

// ---- rm_2_2: the laboratory's second floor -----------------------------------------------------

KW_ROOM_CREATE(rm_2_2, 0) {
  // The audio of the first floor without levelLast, which therefore keeps its default. The track
  // and the ambience are the same as on that floor, so change them in both rooms together.
  room_audio_setup(
      {.music = RoomAudio::Music::Immediate, .musicTrack = 181, .soundBlock = true, .ambience = 225, .centre = true});
}

// The second clue of the chapter; entry 6 holds the first.
KW_ROOM_CREATE(rm_2_2, 1) {
  // Adjacent string literals are joined by the compiler, so only the commas separate messages:
  // there are three here, not five. Some pieces break inside a word, as "wo" and "rth" do, and a
  // space added at such a seam would show up in the text. A lost comma would silently merge two
  // messages. The escaped quotes belong to the text and open and close each message.
  message_list_setup(Datapad{.objectiveRow = 3,
                             .items = {"\"The lab makes several of the precursor compounds needed to synthesise Shard. Nobody cooks "
                                       "the drug itself here, though.\"",
                                       "\"A shell firm owns the whole lab.\"",
                                       "\"They get rid of their waste in Brighton Hollow, right by the Flood Wall. That is a lead wo"
                                       "rth following, if I live so long.\""},
                             .unhideUi = true,
                             .portraitName = "Dodor",
                             .portraitSprite = 885,
                             .sprite = 743});
}

KW_ROOM_CREATE(rm_2_2, 2) { posted_guard_setup(270, 3); }
// The patrols of this floor continue the numbering of the first, using paths 68 to 76 once each.
KW_ROOM_CREATE(rm_2_2, 3) { patrol_guard_setup({.path = 74, .position = 0.5}); }
KW_ROOM_CREATE(rm_2_2, 4) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_2_2, 5) { patrol_guard_setup({.path = 73, .position = 0.5}); }
KW_ROOM_CREATE(rm_2_2, 6) {
  // Objective row 2, just before the row 3 of entry 1, so the rows follow the order of the clues
  // and not that of the entries. The portrait and sprite numbers repeat those of entry 1, so a new
  // picture has to be set in both. Again there are three messages, the first and last of them
  // joined from two pieces.
  message_list_setup(Datapad{.objectiveRow = 2,
                             .items = {"\"The records list every biometric sample that has been sent to this lab over the last month"
                                       "s.\"",
                                       "\"Ziduv is on the list, and so are the other Central City bosses arrested lately.\"",
                                       "\"Some of those samples were duplicated artificially. Whatever that is for, it cannot be goo"
                                       "d news.\""},
                             .unhideUi = true,
                             .portraitName = "Dodor",
                             .portraitSprite = 885,
                             .sprite = 743});
}

KW_ROOM_CREATE(rm_2_2, 7) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_2_2, 8) { patrol_guard_setup({.path = 72, .position = 0.5}); }
KW_ROOM_CREATE(rm_2_2, 9) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_2_2, 10) { patrol_guard_setup({.path = 70, .position = 0.5}); }
KW_ROOM_CREATE(rm_2_2, 11) { patrol_guard_setup({.path = 69, .position = 0.5}); }
// Entries 12 to 29 are all this same light, with the tint and alpha of the first floor's blue
// ones.
KW_ROOM_CREATE(rm_2_2, 12) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_2, 13) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_2, 14) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_2, 15) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_2, 16) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_2, 17) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_2, 18) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_2, 19) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_2, 20) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_2, 21) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_2, 22) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_2, 23) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_2, 24) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_2, 25) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_2, 26) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_2, 27) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_2, 28) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_2_2, 29) { light_tint_setup(blue(), 0.4); }
// The one patrol on this floor that begins at the start of its path; the others begin at the
// midpoint.
KW_ROOM_CREATE(rm_2_2, 30) { patrol_guard_setup({.path = 76, .position = 0}); }
KW_ROOM_CREATE(rm_2_2, 31) { patrol_guard_setup({.path = 68, .position = 0.5}); }
KW_ROOM_CREATE(rm_2_2, 32) { patrol_guard_setup({.path = 71, .position = 0.5}); }
KW_ROOM_CREATE(rm_2_2, 33) { patrol_guard_setup({.path = 75, .position = 0.5}); }

KW_ROOM_CREATE(rm_2_2, 34) {
  // Three arguments: two passages and a caption in brackets. The comma after "an age of machines."
  // is the only thing dividing the passages, and without it they would join and leave the call one
  // argument short. Spaces between words sit on one side of a seam only, as in "means to" followed
  // by " be human", so rewrapping the text must neither drop nor double them.
  lore_excerpt_setup("...which is why the term bioconservative has come to describe a broad and surprisingly diver"
                     "se group of people: the sceptics of any technology that threatens to change what it means to"
                     " be human. Gene editing, neural implants, synthetic organs and mind-to-machine links all fal"
                     "l under their suspicion. What is striking is that they are found on both sides of the old po"
                     "litical divide. The socially minded among them fear that such enhancements will only ever be"
                     " affordable for the wealthy, widening the gap between rich and poor until it can never be cl"
                     "osed again. The more traditional among them fear something harder to name: the slow loss of "
                     "whatever it is that makes mankind human in the first place, be it our frailty, our mortality"
                     " or even our souls. They rarely agree on anything else, and they tend to vote for very diffe"
                     "rent candidates. Yet all of them are united by the same fear, a deep concern for human digni"
                     "ty in an age of machines.",
                     "Transhumanist groups, many of which now prefer to call themselves techno-progressives, are q"
                     "uick to answer those concerns. In their view, bioconservatives would deny ordinary people th"
                     "e most basic freedom of all: the freedom to modify their own bodies as they see fit. They ac"
                     "cuse their opponents of acting out of emotion rather than reason, of dressing up an old fear"
                     " of the unknown as a moral principle. Still, on one point the two camps agree more than eith"
                     "er would like to admit. Both sides concede that technology left entirely unregulated can lea"
                     "d to exploitation and grave injustice, whether by corporations owning patents on our organs "
                     "or by governments tracking every thought passing through an implant. That question, more tha"
                     "n any other, will shape the coming decade, and the answer may well arrive sooner than any of"
                     " us...",
                     "[Excerpt From Popular Magazine]");
}

}  // namespace xyl
