// Room creation code of chapter 5: Ziv's apartment before and after the night, and the facility's
// two floors.
#include "game/rooms/Families.h"
#include "game/rooms/FamiliesRooms43.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Sets up the four rooms of chapter 5, first two versions of one apartment and then two floors.
// Each body hands literal values to one shared helper, so the apartment's change from night to
// morning comes purely from which entries each room has and what they pass. The night room only
// shows Ziv's thoughts, while the morning room adds a timer, a conversation with Vaz and a player
// start. The two floors draw on the same few helpers as each other and differ in paths, delays and
// the pad that completes an objective. No body depends on a variable set by another.
KW_CONSTANTS(c_teal);
// Used by the morning room's timer alone, to turn seconds into steps.
KW_BUILTIN_VARS(room_speed);

namespace {
// The text is cut at a fixed width, often inside a word, as in "contract" and "or in the United
// States". The pieces are joined as they stand, so spaces at the cuts matter.
const char* const kZirozuKraussFirst =
    "...deal was finalized on January 16th, 2021. The merger of Zirozu Defense Services and Krauss In"
    "dustries created Zirozu-Krauss Incorporated, which overnight became the largest defense contract"
    "or in the United States. Today its wide business spans fusion power plants for naval vessels, na"
    "notechnology for field medicine and materials, guided weapons systems, electronic countermeasure"
    "s and, most profitably, advanced cybernetics for soldiers wounded in service. Analysts and journ"
    "alists alike credit the company with many of the prosthetic limbs and implants now common on the"
    " streets of every large city. Its few rivals have struggled for years to keep pace, and only a h"
    "andful remain in the market, among them Halvorsen Aerospace, Meridian Space Dynamics, the Tessar"
    "o Group of Milan and Rackham Weapons Manufacturing.";
const char* const kZirozuKraussSecond =
    "In order to protect its assets from corporate saboteurs, Zirozu-Krauss maintains a private milit"
    "ary force of several thousand armed contractors, many of them decorated veterans of the wars of "
    "the last two decades. The force guards the company's research facilities, escorts its shipments "
    "and, according to critics, answers to no authority but the board of directors. Company spokesper"
    "sons insist that such measures are entirely necessary. Over the past ten years its facilities ha"
    "ve been struck by armed raids, car bombings and intrusions into their networks, attacks that the"
    " company blames on competitors and on the intelligence services of foreign governments eager to "
    "obtain its designs. The threat of industrial sabotage...";
// Private to this source file, as are the two texts above it, so other chapters can hold titles of
// their own without a clash of names.
const char* const kZirozuKraussTitle = "[Excerpt From Local Newspaper]";
}  // namespace

// ---- rm_5_0_0: Ziv's apartment at night ---------------------------------------------------------

KW_ROOM_CREATE(rm_5_0_0, 0) { room_audio_setup(mission_audio(186, 226, true)); }
// Four teal lights at 0.4, repeated unchanged in the morning version of the room. The two sets are
// separate entries, so relighting the apartment takes an edit in both.
KW_ROOM_CREATE(rm_5_0_0, 1) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_5_0_0, 2) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_5_0_0, 3) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_5_0_0, 4) { light_tint_setup(c_teal, 0.4); }
// The guard helper is not kept for the floors: the apartment passes it the same 270 and 3 that
// guards there use.
KW_ROOM_CREATE(rm_5_0_0, 5) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_5_0_0, 6) {
  // A comma, not a line break, separates one message from the next. The first two literals have
  // none between them and form a single message, with "g" and "ood" joining into "good", so this
  // list holds two messages from three literals. A comma added or dropped would split a sentence
  // or merge two messages without an error. The escaped quotes are part of the text on screen. All
  // six draw entries are set to 0 together.
  message_list_setup(
      {.items = {"\"If I want to figure out who Zovivod is, I'll have to trace Mason's terminal. I've never been g"
                 "ood with computers...\"",
                 "\"Hmm... maybe I'll try giving Vaz a call in the morning, after I've gotten some sleep.\""},
       .hud = {{"q_draw", 0}, {"e_draw", 0}, {"f_draw", 0}, {"p_draw", 0}, {"gun_draw", 0}, {"menu_draw", 0}},
       .portraitName = "Ziv",
       .portraitSprite = 887});
}

// ---- rm_5_0_1: Ziv's apartment in the morning ---------------------------------------------------

KW_ROOM_CREATE(rm_5_0_1, 0) { room_audio_setup(mission_audio(186, 226, true)); }
KW_ROOM_CREATE(rm_5_0_1, 1) { player_start_setup(270, true); }
KW_ROOM_CREATE(rm_5_0_1, 2) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_5_0_1, 3) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_5_0_1, 4) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_5_0_1, 5) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_5_0_1, 6) {
  // Waits two seconds' worth of steps, and carries opposite values for its two flags: ambience
  // gets 1 and music 0. Chapter 6's waking scene passes the very same settings.
  fade_timer_setup({.alarmTime = room_speed * 2, .flags = {{"dim_ambience_flag", 1}, {"dim_music_flag", 0}}});
}
KW_ROOM_CREATE(rm_5_0_1, 7) {
  // Names one section outright, with no threshold, so this conversation does not branch on a kill
  // count as Mason's and the later one with Vaz do.
  dialogue_trigger_setup(
      {.section = "level5_start", .portraitNpc = 892, .portraitPlayer = 887, .npcName = "Vaz", .playerName = "Ziv"});
}
// The phone's first alarm never rings here.
KW_ROOM_CREATE(rm_5_0_1, 8) { fade_timer_setup({.cancelAlarm0 = true}); }
KW_ROOM_CREATE(rm_5_0_1, 9) {
  // The list braces stay even for a single message. The six hud entries are a copy of those in the
  // night room, and a new entry would have to be added to each copy.
  message_list_setup(
      {.items = {"\"I think I left my terminal on the table.\""},
       .hud = {{"q_draw", 0}, {"e_draw", 0}, {"f_draw", 0}, {"p_draw", 0}, {"gun_draw", 0}, {"menu_draw", 0}},
       .portraitName = "Ziv",
       .portraitSprite = 887});
}

// ---- rm_5_1: the facility's first floor ---------------------------------------------------------

KW_ROOM_CREATE(rm_5_1, 0) { room_audio_setup(mission_audio(183, 228, true)); }
KW_ROOM_CREATE(rm_5_1, 1) { turret_sprite_setup(538); }
// Six traps in three pairs, with delays of 60, 30 and 0. Here the pairs sit side by side and run
// from the longest delay to the shortest.
KW_ROOM_CREATE(rm_5_1, 2) { trap_activation_setup(60); }
KW_ROOM_CREATE(rm_5_1, 3) { trap_activation_setup(60); }
KW_ROOM_CREATE(rm_5_1, 4) { trap_activation_setup(30); }
KW_ROOM_CREATE(rm_5_1, 5) { trap_activation_setup(30); }
KW_ROOM_CREATE(rm_5_1, 6) { trap_activation_setup(0); }
KW_ROOM_CREATE(rm_5_1, 7) { trap_activation_setup(0); }
KW_ROOM_CREATE(rm_5_1, 8) { path_patrol_setup(127); }
// Indices 9, 14 and 15 here and both doors of the second floor pass this same trio, which differs
// from the one used in chapters 4 and 6.
KW_ROOM_CREATE(rm_5_1, 9) { door_sprite_setup(913, 914, 926); }
KW_ROOM_CREATE(rm_5_1, 10) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_5_1, 11) { uplink_node_setup(); }
KW_ROOM_CREATE(rm_5_1, 12) { path_patrol_setup(130, 0.5); }
KW_ROOM_CREATE(rm_5_1, 13) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_5_1, 14) { door_sprite_setup(913, 914, 926); }
KW_ROOM_CREATE(rm_5_1, 15) { door_sprite_setup(913, 914, 926); }
KW_ROOM_CREATE(rm_5_1, 16) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_5_1, 17) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_5_1, 18) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_5_1, 19) { path_patrol_setup(134, 0); }
// Path 128 is shared with the next entry, 0 against 0.5, and path 132 is split the same way
// between indices 24 and 27.
KW_ROOM_CREATE(rm_5_1, 20) { path_patrol_setup(128, 0); }
KW_ROOM_CREATE(rm_5_1, 21) { path_patrol_setup(128, 0.5); }
KW_ROOM_CREATE(rm_5_1, 22) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_5_1, 23) { path_patrol_setup(131, 0.99); }
KW_ROOM_CREATE(rm_5_1, 24) { path_patrol_setup(132, 0.5); }
KW_ROOM_CREATE(rm_5_1, 25) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_5_1, 26) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_5_1, 27) { path_patrol_setup(132, 0); }
KW_ROOM_CREATE(rm_5_1, 28) { fade_timer_setup({.healthEnergy = true}); }
KW_ROOM_CREATE(rm_5_1, 29) { path_patrol_setup(129, 0.99); }
KW_ROOM_CREATE(rm_5_1, 30) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_5_1, 31) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_5_1, 32) { path_patrol_setup(133, 0.5); }
KW_ROOM_CREATE(rm_5_1, 33) { light_tint_setup(c_teal, std::nullopt); }
// Three patrols share path 126 with 0.33, 0.99 and 0.66, which spaces them about a third apart.
// The entries are not in rising order. A fourth patrol would call for new values near 0.25, 0.5,
// 0.75 and 0.99 to keep the spacing even.
KW_ROOM_CREATE(rm_5_1, 34) { path_patrol_setup(126, 0.33); }
KW_ROOM_CREATE(rm_5_1, 35) { path_patrol_setup(126, 0.99); }
KW_ROOM_CREATE(rm_5_1, 36) { path_patrol_setup(126, 0.66); }

// ---- rm_5_2: the facility's second floor --------------------------------------------------------

KW_ROOM_CREATE(rm_5_2, 0) { room_audio_setup(mission_audio(183, 228, false)); }
KW_ROOM_CREATE(rm_5_2, 1) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_5_2, 2) { uplink_node_setup(); }
KW_ROOM_CREATE(rm_5_2, 3) { turret_sprite_setup(538); }
// The second argument is given for this turret and the next, 16 and 8, while the floor's other two
// leave it out.
KW_ROOM_CREATE(rm_5_2, 4) { turret_sprite_setup(538, 16); }
KW_ROOM_CREATE(rm_5_2, 5) { turret_sprite_setup(538, 8); }
KW_ROOM_CREATE(rm_5_2, 6) { turret_sprite_setup(538); }
KW_ROOM_CREATE(rm_5_2, 7) { door_sprite_setup(913, 914, 926); }
KW_ROOM_CREATE(rm_5_2, 8) { door_sprite_setup(913, 914, 926); }
KW_ROOM_CREATE(rm_5_2, 9) { path_patrol_setup(137, 0); }
KW_ROOM_CREATE(rm_5_2, 10) { path_patrol_setup(138, 0); }
KW_ROOM_CREATE(rm_5_2, 11) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_5_2, 12) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_5_2, 13) { path_patrol_setup(140, 0); }
// Partner of index 18, which takes the same path 139 with 0.5.
KW_ROOM_CREATE(rm_5_2, 14) { path_patrol_setup(139, 0); }
KW_ROOM_CREATE(rm_5_2, 15) { path_patrol_setup(136, 0.5); }
KW_ROOM_CREATE(rm_5_2, 16) { posted_guard_setup(270, 3); }
// The implant: the pad marks objective row 9 done.
KW_ROOM_CREATE(rm_5_2, 17) {
  // Writing Datapad out fixes the type of the argument, where the other message lists pass bare
  // braces. This form carries an objective row and a sprite of its own and sets no hud entries.
  message_list_setup(Datapad{
      .objectiveRow = 9,
      .items = {"\"This must be the neural implant that Vaz wanted.\"", "\"I should hurry and get out of here.\""},
      .portraitName = "Ziv",
      .portraitSprite = 887,
      .sprite = 744});
}
KW_ROOM_CREATE(rm_5_2, 18) { path_patrol_setup(139, 0.5); }
KW_ROOM_CREATE(rm_5_2, 19) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_5_2, 20) { path_patrol_setup(144, 0); }
KW_ROOM_CREATE(rm_5_2, 21) { posted_guard_setup(270, 3); }
// Fourteen traps cover every multiple of 10 from 0 to 90. Three use 0, two each use 60 and 90, and
// the other seven values have one trap apiece. Read by index the delays jump about, 40, 0, 50, 10
// and so on, so follow the numbers and not the line order when changing the sequence.
KW_ROOM_CREATE(rm_5_2, 22) { trap_activation_setup(90); }
KW_ROOM_CREATE(rm_5_2, 23) { trap_activation_setup(90); }
KW_ROOM_CREATE(rm_5_2, 24) { trap_activation_setup(40); }
KW_ROOM_CREATE(rm_5_2, 25) { trap_activation_setup(0); }
KW_ROOM_CREATE(rm_5_2, 26) { trap_activation_setup(50); }
KW_ROOM_CREATE(rm_5_2, 27) { trap_activation_setup(10); }
KW_ROOM_CREATE(rm_5_2, 28) { trap_activation_setup(70); }
KW_ROOM_CREATE(rm_5_2, 29) { trap_activation_setup(20); }
KW_ROOM_CREATE(rm_5_2, 30) { trap_activation_setup(30); }
KW_ROOM_CREATE(rm_5_2, 31) { trap_activation_setup(80); }
KW_ROOM_CREATE(rm_5_2, 32) { trap_activation_setup(0); }
KW_ROOM_CREATE(rm_5_2, 33) { trap_activation_setup(0); }
KW_ROOM_CREATE(rm_5_2, 34) { trap_activation_setup(60); }
KW_ROOM_CREATE(rm_5_2, 35) { trap_activation_setup(60); }
// Teal without a second value, unlike the apartment's 0.4. Each of the two floors has one such
// light.
KW_ROOM_CREATE(rm_5_2, 36) { light_tint_setup(c_teal, std::nullopt); }
// Argument order is first half, second half, title.
KW_ROOM_CREATE(rm_5_2, 37) { lore_excerpt_setup(kZirozuKraussFirst, kZirozuKraussSecond, kZirozuKraussTitle); }

}  // namespace xyl
