// Room creation code of chapter 4's safehouse floors and its closing scene with Mason.
#include "game/rooms/Families.h"
#include "game/rooms/FamiliesRooms43.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Supplies the starting values for three rooms, one short body per entry. A body is known by its
// room name and an index that counts up from 0 without gaps within the room, and it makes a single
// setup call. The helpers are shared by many entries, so the arguments hold all that sets one
// patrol, light or trap apart from the next. Bodies pass nothing to each other: they have in
// common only the excerpt strings and the engine names declared at the top. An index is therefore
// an entry's identity, and renumbering one hands its values to a different entry.
KW_CONSTANTS(c_teal, c_olive, c_aqua);
// Just one body below reads room_speed, the timer at index 25 of rm_4_2. The name must stay listed
// here for as long as that body uses it.
KW_BUILTIN_VARS(room_speed);

namespace {
// The compiler joins neighbouring literals with nothing between them, and the breaks fall inside
// words: "ear" followed by "ly 2040s" reads "early 2040s". Where a break falls between two words,
// one side must carry the space, as " lean towards" does. Rewrapping the text without minding this
// glues words together or splits them. The leading dots mark a page that starts in mid-sentence.
const char* const kHumanityTodayFirst =
    "...has long been a thorn in the side of research institutes across the globe. Founded in the ear"
    "ly 2040s by a circle of ethicists and former engineers, the group opposes cloning, genetic engin"
    "eering and cybernetic augmentation, which it describes as a slow surrender of what makes us huma"
    "n. Above all, however, Humanity Today campaigns against the development of 'strong' artificial i"
    "ntelligence, machines that would think, plan and learn as freely as any person. Experts remain d"
    "ivided on the group and its aims. Some researchers dismiss its members as fearful, while a few c"
    "oncede that the pace of change has now outrun the laws meant to govern it. The public appears to"
    " lean towards caution: in a recent poll, 76% of respondents said that they would support strict "
    "limits on any machine designed to replace the judgement of a person; most agreed that no program"
    " should be trusted with a decision that a human can perform.";
// This half carries on from the first, which ends on a full stop, so neither needs a joining
// space. It breaks off on "rather than..." by design of the excerpt, matching the dots that open
// the first half.
const char* const kHumanityTodaySecond =
    "Though some members of Humanity Today are far more extreme than others, nearly all of them share"
    " one fear: the technological singularity, the moment at which a thinking machine becomes able to"
    " improve itself faster than any human could follow. Once that point is passed, they argue, there"
    " will be no second chance to set rules, no vote to be held at all and no plug to be pulled. Thus"
    " the group presses governments to regulate, and where possible to ban outright, research into se"
    "lf-improving software and neural interfaces. Its moderate wing writes open letters and lobbies l"
    "awmakers. Its radical fringe has been linked to break-ins, stolen data and sabotaged laboratorie"
    "s, although the leadership denies any part in such acts. What unites both wings is a sense of ur"
    "gency. They believe the time to act is now rather than...";
// The title is the last of three arguments of the same pointer type. Swapping any two of them at
// the call would still compile and would only show up as text in the wrong place.
const char* const kHumanityTodayTitle = "[Excerpt From Popular Magazine]";
}  // namespace

// ---- rm_4_1: the safehouse's first floor --------------------------------------------------------

KW_ROOM_CREATE(rm_4_1, 0) { room_audio_setup(mission_audio(184, 229, true)); }
// The two arguments of a posted guard go together: the second is the first divided by 90, so 180
// comes with 2, 90 with 1, 270 with 3 and 0 with 0. Every posted guard in these rooms keeps to
// this, so change both numbers at once.
KW_ROOM_CREATE(rm_4_1, 1) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_4_1, 2) { posted_guard_setup(90, 1); }
// Path 120 is used twice on this floor, here with 0 and at index 5 with 0.5. The differing second
// number is all that tells the two patrols apart, so giving both the same one would make their
// setups identical.
KW_ROOM_CREATE(rm_4_1, 3) { path_patrol_setup(120, 0); }
// The same three numbers are passed for the door of rm_4_2, so a change to the look of this
// floor's door has to be made there too.
KW_ROOM_CREATE(rm_4_1, 4) { door_sprite_setup(907, 908, 922); }
KW_ROOM_CREATE(rm_4_1, 5) { path_patrol_setup(120, 0.5); }
// From here on each patrol has a path of its own. Together with the shared 120, the floor uses the
// whole run of path numbers from 114 to 125, thirteen patrols on twelve paths.
KW_ROOM_CREATE(rm_4_1, 6) { path_patrol_setup(114, 0); }
KW_ROOM_CREATE(rm_4_1, 7) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_4_1, 8) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_4_1, 9) { path_patrol_setup(123, 0.5); }
KW_ROOM_CREATE(rm_4_1, 10) { path_patrol_setup(125, 0); }
KW_ROOM_CREATE(rm_4_1, 11) { path_patrol_setup(124, 0.5); }
KW_ROOM_CREATE(rm_4_1, 12) { posted_guard_setup(270, 3); }
// Takes no arguments, so nothing about this entry can be tuned here. Each of the two floors has
// exactly one.
KW_ROOM_CREATE(rm_4_1, 13) { uplink_node_setup(); }
KW_ROOM_CREATE(rm_4_1, 14) { path_patrol_setup(115, 0.5); }
KW_ROOM_CREATE(rm_4_1, 15) { path_patrol_setup(121, 0.5); }
KW_ROOM_CREATE(rm_4_1, 16) { path_patrol_setup(122, 0.5); }
// Lights come in fixed pairings: teal goes with 0.4 and olive with 0.6 throughout this chapter.
// The value is repeated in each entry and not held in a constant, so altering one pairing means
// editing every line that uses it.
KW_ROOM_CREATE(rm_4_1, 17) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_1, 18) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_1, 19) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_1, 20) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_1, 21) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_1, 22) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_1, 23) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_1, 24) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_1, 25) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_1, 26) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_1, 27) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_1, 28) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_1, 29) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_1, 30) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_1, 31) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_1, 32) { light_tint_setup(c_olive, 0.6); }
// A lone teal entry within the olive run. The blocks are not strictly sorted by colour, so a bulk
// edit by index range would catch this one by mistake.
KW_ROOM_CREATE(rm_4_1, 33) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_1, 34) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_1, 35) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_1, 36) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_1, 37) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_1, 38) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_1, 39) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_1, 40) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_1, 41) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_1, 42) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_1, 43) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_1, 44) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_1, 45) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_1, 46) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_1, 47) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_1, 48) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_1, 49) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_1, 50) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_1, 51) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_1, 52) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_1, 53) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_1, 54) { light_tint_setup(c_olive, 0.6); }
// std::nullopt passes no second value at all, which is different from passing 0. The aqua lights
// are the ones in this chapter that leave it to the helper.
KW_ROOM_CREATE(rm_4_1, 55) { light_tint_setup(c_aqua, std::nullopt); }
KW_ROOM_CREATE(rm_4_1, 56) { light_tint_setup(c_aqua, std::nullopt); }
// The second argument is left out here, while other patrols write 0 in full. Keep the two forms
// apart when copying lines, since this one takes whatever the helper supplies for a missing value.
KW_ROOM_CREATE(rm_4_1, 57) { path_patrol_setup(119); }
KW_ROOM_CREATE(rm_4_1, 58) { path_patrol_setup(117, 0.5); }
KW_ROOM_CREATE(rm_4_1, 59) { path_patrol_setup(118, 0.5); }
KW_ROOM_CREATE(rm_4_1, 60) { path_patrol_setup(116, 0.5); }
// Names a single field, and the remaining fields of the settings keep their defaults. The same
// helper serves quite different entries this way, as the timer in rm_4_2 shows.
KW_ROOM_CREATE(rm_4_1, 61) { fade_timer_setup({.healthEnergy = true}); }
// A magazine page on Humanity Today.
KW_ROOM_CREATE(rm_4_1, 62) { lore_excerpt_setup(kHumanityTodayFirst, kHumanityTodaySecond, kHumanityTodayTitle); }

// ---- rm_4_2: the safehouse's second floor -------------------------------------------------------

KW_ROOM_CREATE(rm_4_2, 0) { room_audio_setup(mission_audio(184, 229, false)); }
// Shares path 110 with index 6, which passes 0.5 against the 0 here. Indices 10 and 78 split path
// 111 in the same manner.
KW_ROOM_CREATE(rm_4_2, 1) { path_patrol_setup(110, 0); }
KW_ROOM_CREATE(rm_4_2, 2) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_4_2, 3) { path_patrol_setup(109, 0.5); }
KW_ROOM_CREATE(rm_4_2, 4) { path_patrol_setup(105); }
// The one patrol in this chapter whose second number is neither 0 nor 0.5.
KW_ROOM_CREATE(rm_4_2, 5) { path_patrol_setup(104, 0.6); }
KW_ROOM_CREATE(rm_4_2, 6) { path_patrol_setup(110, 0.5); }
KW_ROOM_CREATE(rm_4_2, 7) { uplink_node_setup(); }
KW_ROOM_CREATE(rm_4_2, 8) { path_patrol_setup(113); }
KW_ROOM_CREATE(rm_4_2, 9) { door_sprite_setup(907, 908, 922); }
KW_ROOM_CREATE(rm_4_2, 10) { path_patrol_setup(111, 0.5); }
// The spikes spring in three phases, four traps each.
KW_ROOM_CREATE(rm_4_2, 11) { trap_activation_setup(30); }
// The delays step by 30: indices 12, 16, 18 and 22 use 0, then 11, 15, 17 and 21 use 30, and 13,
// 14, 19 and 20 use 60. Index order is not firing order, so moving a trap to another phase means
// changing its number and keeping the groups even.
KW_ROOM_CREATE(rm_4_2, 12) { trap_activation_setup(0); }
KW_ROOM_CREATE(rm_4_2, 13) { trap_activation_setup(60); }
KW_ROOM_CREATE(rm_4_2, 14) { trap_activation_setup(60); }
KW_ROOM_CREATE(rm_4_2, 15) { trap_activation_setup(30); }
KW_ROOM_CREATE(rm_4_2, 16) { trap_activation_setup(0); }
KW_ROOM_CREATE(rm_4_2, 17) { trap_activation_setup(30); }
KW_ROOM_CREATE(rm_4_2, 18) { trap_activation_setup(0); }
KW_ROOM_CREATE(rm_4_2, 19) { trap_activation_setup(60); }
KW_ROOM_CREATE(rm_4_2, 20) { trap_activation_setup(60); }
KW_ROOM_CREATE(rm_4_2, 21) { trap_activation_setup(30); }
KW_ROOM_CREATE(rm_4_2, 22) { trap_activation_setup(0); }
KW_ROOM_CREATE(rm_4_2, 23) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_4_2, 24) { path_patrol_setup(107); }
// The engine's room_speed counts steps per second, so twice that is two seconds whatever the rate:
// 60 steps at 30, or 120 at 60. A plain number would drift if the rate changed. The flag is named
// by a string, so the compiler will not catch a misspelling.
KW_ROOM_CREATE(rm_4_2, 25) { fade_timer_setup({.alarmTime = room_speed * 2, .flags = {{"dim_music_flag", 1}}}); }
KW_ROOM_CREATE(rm_4_2, 26) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_4_2, 27) { path_patrol_setup(112, 0.5); }
KW_ROOM_CREATE(rm_4_2, 28) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 29) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 30) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 31) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 32) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 33) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 34) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 35) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 36) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 37) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 38) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 39) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 40) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 41) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 42) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 43) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 44) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 45) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 46) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 47) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 48) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 49) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 50) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 51) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 52) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 53) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 54) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 55) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_2, 56) { light_tint_setup(c_olive, 0.6); }
// The switch from olive to teal falls here: indices 28 to 56 are olive, 57 to 76 teal, and 77 is
// the single aqua light.
KW_ROOM_CREATE(rm_4_2, 57) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_2, 58) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_2, 59) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_2, 60) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_2, 61) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_2, 62) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_2, 63) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_2, 64) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_2, 65) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_2, 66) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_2, 67) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_2, 68) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_2, 69) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_2, 70) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_2, 71) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_2, 72) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_2, 73) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_2, 74) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_2, 75) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_2, 76) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_2, 77) { light_tint_setup(c_aqua, std::nullopt); }
// Second user of path 111, placed far from its partner at index 10. Look for both before changing
// that path.
KW_ROOM_CREATE(rm_4_2, 78) { path_patrol_setup(111, 0); }
KW_ROOM_CREATE(rm_4_2, 79) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_4_2, 80) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_4_2, 81) { path_patrol_setup(103, 0); }
KW_ROOM_CREATE(rm_4_2, 82) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_4_2, 83) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_4_2, 84) { posted_guard_setup(270, 3); }

// ---- rm_4_3: the closing scene with Mason -------------------------------------------------------

KW_ROOM_CREATE(rm_4_3, 0) { objective_checkpoint_setup(7); }
KW_ROOM_CREATE(rm_4_3, 1) { posted_guard_setup(0, 0); }
// Mason's conversation follows how many Ziv killed in this chapter.
KW_ROOM_CREATE(rm_4_3, 2) {
  // Designated initialisers must follow the order in which the fields are declared, so a new field
  // has to go in at its proper place. The high and low names pick between two conversations on
  // either side of the threshold, and both carry the level4 prefix because the count is this
  // chapter's own; the matching scene in chapter 6 needs an offset to look back. Portrait and name
  // belong together for each speaker: 895 with Mason, 887 with Ziv.
  kill_threshold_dialogue_setup({.objectFollow = 129,
                                 .spawnDim = 1,
                                 .restartGame = 0,
                                 .noSpawnDialogue = true,
                                 .threshold = 2,
                                 .high = "level4_kill_high",
                                 .low = "level4_kill_low",
                                 .portraitNpc = 895,
                                 .portraitPlayer = 887,
                                 .npcName = "Mason",
                                 .playerName = "Ziv",
                                 .alarmSeconds = 3});
}
// Both names are looked up as text paired with a number, so a typing slip compiles without
// complaint. One entry is set to 0 and the other to 1 in the same call.
KW_ROOM_CREATE(rm_4_3, 3) { ability_gate_setup({{"allow_dermal", 0}, {"cinematic_flag", 1}}); }
KW_ROOM_CREATE(rm_4_3, 4) { hud_hidden_player_setup({.walk = true, .fullClip = true}); }
// The scene reuses the floors' pairings of colour and value, which keeps its lighting in step with
// theirs.
KW_ROOM_CREATE(rm_4_3, 5) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_4_3, 6) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_4_3, 7) { light_tint_setup(c_olive, 0.6); }

}  // namespace xyl
