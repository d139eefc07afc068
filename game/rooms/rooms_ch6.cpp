// Room creation code of chapter 6's opening rooms, from Ziv's talk with Vaz to Dodor waking up,
// and the outpost's first floor.
#include "game/rooms/Families.h"
#include "game/rooms/FamiliesRooms43.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Covers the run of scenes that passes play from Ziv to Dodor, then the first floor of the
// outpost. Most rooms take their audio from mission_audio, but the waking scene builds its own
// record, because it also has to name the level, act and character. The title card between the two
// scenes is given the same music track as the waking scene that follows. Conversation, timers and
// messages are all described by settings passed to shared helpers, one call to a body. The outpost
// then returns to the plain pattern of guards, patrols and lights used on the other floors.
KW_CONSTANTS(c_teal, c_olive, c_aqua);
// Two timers in rm_6_0_1 read this, one for a single second and one for two.
KW_BUILTIN_VARS(room_speed);

namespace {
// Dodor's morning: the level and act recorded first, Dodor made the character.
RoomAudio dodor_wakes() {
  // Fields not named here keep their defaults, and those named must stay in declaration order. The
  // record is returned by value and used once, by index 0 of rm_6_0_1. Track 179 is also the
  // number handed to the title card in rm_6_0_0_1, so change both if the two rooms are to keep one
  // piece of music. The act is 8 although the rooms are numbered 6, so it cannot be worked out
  // from a room's name.
  return {.levelFirst = true,
          .act = 8,
          .character = 54,
          .music = RoomAudio::Music::Immediate,
          .musicTrack = 179,
          .soundBlock = true,
          .ambience = 220,
          .centre = true};
}
// One break falls inside a quoted phrase, after "Seco". The inner quotes are escaped, and when
// rewrapping, a backslash has to stay on the same line as the quote it belongs to, or the literal
// ends early.
const char* const kCaspianWarFirst =
    "...ongoing conflicts in the Middle East. The rivalry between Iran and Saudi Arabia dates back to"
    " the Iranian Revolution of 1979, when the new government in Tehran declared itself the protector"
    " of oppressed Muslims everywhere and challenged the authority of the Saudi monarchy. Through the"
    " following decades the two states avoided open war, fighting instead through allies, militias an"
    "d propaganda in Lebanon, Iraq, Syria, Bahrain and Yemen. Each side accused the other of spreadin"
    "g unrest and of seeking to dominate the Gulf and its oil. By the mid-2020s the rivalry had becom"
    "e something larger. The United States, still bound to Riyadh by arms deals and older alliances, "
    "and Russia, which had drawn closer to Tehran, began to treat the region as one front of a \"Seco"
    "nd Cold War\". Military advisers, drones and missile systems flowed into the Gulf from both dire"
    "ctions, and each new shipment was answered by another, causing relations to deteriorate further.";
// The events here hang together: the war's first year, its length of nine years and the withdrawal
// in the year after the collapse give the same end. Altering one of them means altering the
// others. This half is longer than the first, and like it relies on spaces kept at the breaks, as
// in " called the Caspian War".
const char* const kCaspianWarSecond =
    "By 2031, tensions between Iran and Saudi Arabia reached a breaking point. A series of attacks on"
    " tankers in the Strait of Hormuz, blamed by each government on the other, was followed by missil"
    "e strikes on refineries and airbases, and within weeks the two countries were at war. Officially"
    " called the Caspian War after the northern supply routes through which Russia armed Iran, the co"
    "nflict lasted nine years. The United States stood behind Saudi Arabia with aircraft, naval patro"
    "ls and intelligence, while Russia supplied Iran with air defences, advisers and armoured vehicle"
    "s. Neither great power declared war, yet both lost soldiers, ships and aircraft in the fighting."
    " Entire cities on both sides of the Gulf were ruined, and millions fled their homes and the pric"
    "e of oil rose to levels that the markets had never seen before, even in wartime. The war only be"
    "gan to wind down when the United States, crippled by the Economic Collapse of 2039, withdrew its"
    " forces in the following year and left its ally to seek terms alone. The conflict proved catastr"
    "ophic for...";
// Same wording as the title in chapter 4, but a separate constant, so editing one leaves the other
// as it was.
const char* const kCaspianWarTitle = "[Excerpt From Popular Magazine]";
}  // namespace

// ---- rm_6_0_0: the scene with Vaz after the facility --------------------------------------------

KW_ROOM_CREATE(rm_6_0_0, 0) { room_audio_setup(mission_audio(186, 226, true)); }
// The four lights match those of Ziv's apartment in chapter 5, and the audio numbers are the same
// as there too.
KW_ROOM_CREATE(rm_6_0_0, 1) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_6_0_0, 2) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_6_0_0, 3) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_6_0_0, 4) { light_tint_setup(c_teal, 0.4); }
// Sets both flags to 1 and names no alarmTime, so the timing is left at its default. The
// apartment's morning timer differs on both points.
KW_ROOM_CREATE(rm_6_0_0, 5) { fade_timer_setup({.flags = {{"dim_music_flag", 1}, {"dim_ambience_flag", 1}}}); }
KW_ROOM_CREATE(rm_6_0_0, 6) { posted_guard_setup(270, 3); }
// The phone's first alarm never rings here.
KW_ROOM_CREATE(rm_6_0_0, 7) { fade_timer_setup({.cancelAlarm0 = true}); }
// Vaz's conversation follows how many Ziv killed in chapter 5.
KW_ROOM_CREATE(rm_6_0_0, 8) {
  // An offset of -1 moves the count back one chapter, from 6 to 5, which is why the section names
  // start with level5. Without it the choice would rest on the chapter that is just beginning. The
  // threshold is 5 here against 2 in Mason's scene, and portrait 892 goes with Vaz as it does in
  // the earlier call.
  kill_threshold_dialogue_setup({.chapterOffset = -1,
                                 .threshold = 5,
                                 .high = "level5_end_kill_high",
                                 .low = "level5_end_kill_low",
                                 .portraitNpc = 892,
                                 .portraitPlayer = 887,
                                 .npcName = "Vaz",
                                 .playerName = "Ziv"});
}

// ---- rm_6_0_0_1: chapter 6's title card ---------------------------------------------------------

KW_ROOM_CREATE(rm_6_0_0_1, 0) { title_card_setup(" November 21, 2048", "Manhattan", 179); }

// ---- rm_6_0_1: Dodor wakes up -------------------------------------------------------------------

KW_ROOM_CREATE(rm_6_0_1, 0) { room_audio_setup(dodor_wakes()); }
// One second's worth of steps, given as dimDelay and not alarmTime. The timer at index 3 is a
// separate entry with its own two seconds, so the room has two delays to keep in step.
KW_ROOM_CREATE(rm_6_0_1, 1) { fade_timer_setup({.dimDelay = room_speed}); }
KW_ROOM_CREATE(rm_6_0_1, 2) {
  // Five literals make three messages: the first two messages are each built from a pair with no
  // comma between, and the third stands alone. Check the commas after any rewrap, since a stray
  // one would cut "time" or "though" in half. Portrait 885 belongs to Dodor, where Ziv's lists
  // pass 887.
  message_list_setup(
      {.items = {"\"Ugh... I slept like shit. My old nightmares about Dozudov came back last night for the first t"
                 "ime in years.\"",
                 "\"I suppose I should head to Brighton Hollow and pay him a visit. I have to find him first, thou"
                 "gh.\"",
                 "\"I'll start looking at a Russian mob outpost I used to investigate back in the day.\""},
       .hud = {{"q_draw", 0}, {"e_draw", 0}, {"f_draw", 0}, {"p_draw", 0}, {"gun_draw", 0}, {"menu_draw", 0}},
       .portraitName = "Dodor",
       .portraitSprite = 885});
}
KW_ROOM_CREATE(rm_6_0_1, 3) {
  fade_timer_setup({.alarmTime = room_speed * 2, .flags = {{"dim_ambience_flag", 1}, {"dim_music_flag", 0}}});
}
// This colour comes from a function call, so it does not appear in the list of constants at the
// top. The four lights pass no second value.
KW_ROOM_CREATE(rm_6_0_1, 4) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_6_0_1, 5) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_6_0_1, 6) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_6_0_1, 7) { light_tint_setup(warm_tint(), std::nullopt); }
// Six entries, indices 8 to 13, with no arguments. They are alike here, so any difference between
// them does not come from these bodies.
KW_ROOM_CREATE(rm_6_0_1, 8) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_6_0_1, 9) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_6_0_1, 10) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_6_0_1, 11) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_6_0_1, 12) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_6_0_1, 13) { dust_tint_setup(); }
// Same arguments as the start in rm_5_0_1, though there it is index 1 and here it is the last. The
// place of an entry in the list carries no meaning of its own.
KW_ROOM_CREATE(rm_6_0_1, 14) { player_start_setup(270, true); }

// ---- rm_6_1: the outpost's first floor ----------------------------------------------------------

KW_ROOM_CREATE(rm_6_1, 0) { room_audio_setup(mission_audio(182, 229, true)); }
// The first floors of chapters 4, 5 and 6 each have one entry with this setting, at a different
// index each time, and the second floors have none.
KW_ROOM_CREATE(rm_6_1, 1) { fade_timer_setup({.healthEnergy = true}); }
KW_ROOM_CREATE(rm_6_1, 2) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_6_1, 3) { posted_guard_setup(270, 3); }
// Shares its three numbers with the doors of chapter 4's floors, not with those of the facility.
KW_ROOM_CREATE(rm_6_1, 4) { door_sprite_setup(907, 908, 922); }
KW_ROOM_CREATE(rm_6_1, 5) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_6_1, 6) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_6_1, 7) { path_patrol_setup(186, 0); }
KW_ROOM_CREATE(rm_6_1, 8) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_6_1, 9) { posted_guard_setup(0, 0); }
// Path 190 is used again at index 49, with 0 in place of 0.5. The two lie far apart in the list,
// with the lights between them.
KW_ROOM_CREATE(rm_6_1, 10) { path_patrol_setup(190, 0.5); }
KW_ROOM_CREATE(rm_6_1, 11) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_6_1, 12) { posted_guard_setup(180, 2); }
// Both turrets on this floor pass 550 and 8, where the facility's turrets pass 538.
KW_ROOM_CREATE(rm_6_1, 13) { turret_sprite_setup(550, 8); }
KW_ROOM_CREATE(rm_6_1, 14) { turret_sprite_setup(550, 8); }
// Nineteen olive lights run from here to index 33, followed by fifteen teal ones from 34 to 48,
// with the same 0.6 and 0.4 as in chapter 4.
KW_ROOM_CREATE(rm_6_1, 15) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_6_1, 16) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_6_1, 17) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_6_1, 18) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_6_1, 19) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_6_1, 20) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_6_1, 21) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_6_1, 22) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_6_1, 23) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_6_1, 24) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_6_1, 25) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_6_1, 26) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_6_1, 27) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_6_1, 28) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_6_1, 29) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_6_1, 30) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_6_1, 31) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_6_1, 32) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_6_1, 33) { light_tint_setup(c_olive, 0.6); }
KW_ROOM_CREATE(rm_6_1, 34) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_6_1, 35) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_6_1, 36) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_6_1, 37) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_6_1, 38) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_6_1, 39) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_6_1, 40) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_6_1, 41) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_6_1, 42) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_6_1, 43) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_6_1, 44) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_6_1, 45) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_6_1, 46) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_6_1, 47) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_6_1, 48) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_6_1, 49) { path_patrol_setup(190, 0); }
// With the exception of 190, each path on this floor has one patrol. The numbers run from 185 to
// 194 and then skip to 196, and every patrol here states its second argument, either 0 or 0.5.
KW_ROOM_CREATE(rm_6_1, 50) { path_patrol_setup(189, 0); }
KW_ROOM_CREATE(rm_6_1, 51) { path_patrol_setup(193, 0.5); }
KW_ROOM_CREATE(rm_6_1, 52) { path_patrol_setup(194, 0.5); }
KW_ROOM_CREATE(rm_6_1, 53) { path_patrol_setup(188, 0); }
KW_ROOM_CREATE(rm_6_1, 54) { path_patrol_setup(187, 0.5); }
KW_ROOM_CREATE(rm_6_1, 55) { uplink_node_setup(); }
KW_ROOM_CREATE(rm_6_1, 56) { path_patrol_setup(196, 0.5); }
KW_ROOM_CREATE(rm_6_1, 57) { path_patrol_setup(185, 0.5); }
// The aqua pair, like the aqua lights in chapter 4, passes std::nullopt and so sets no value of
// its own.
KW_ROOM_CREATE(rm_6_1, 58) { light_tint_setup(c_aqua, std::nullopt); }
KW_ROOM_CREATE(rm_6_1, 59) { light_tint_setup(c_aqua, std::nullopt); }
KW_ROOM_CREATE(rm_6_1, 60) { path_patrol_setup(192, 0); }
KW_ROOM_CREATE(rm_6_1, 61) { path_patrol_setup(191, 0.5); }
KW_ROOM_CREATE(rm_6_1, 62) { posted_guard_setup(270, 3); }
// A magazine page on the Caspian War.
KW_ROOM_CREATE(rm_6_1, 63) { lore_excerpt_setup(kCaspianWarFirst, kCaspianWarSecond, kCaspianWarTitle); }

}  // namespace xyl
