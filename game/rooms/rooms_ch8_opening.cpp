// Room creation code of chapter 8's opening: the title card, the evening news, Vudodu's apartment,
// Ziv's apartment and the two journeys between them and the warehouse.
#include "game/rooms/FamiliesRooms44.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Sets up the rooms that lead into chapter 8: a title card, a news broadcast, three apartment
// scenes and two journeys. Each block makes one call, either to a shared setup helper or to
// AmbienceTimer, which wraps the fade that the three apartment scenes have in common. Sound links
// the rooms: whether a track carries over or fades depends on the flags passed by the room being
// left, so those flags have to suit the audio block of the room that follows. The dusk tint is
// also built in one place for both of Vudodu's scenes.
KW_BUILTIN_VARS(room_speed, sprite_index);
KW_FUNCTIONS(make_colour_rgb);

namespace {
// A function rather than a constant, so make_colour_rgb runs when a room is created and not during
// static initialisation. GameMaker packs the result as 74 + 70 * 256 + 84 * 65536, which is
// 5523018.
Value dusk() { return make_colour_rgb(74, 70, 84); }
// The flat's fade keeps the music and lets the ambience go after two seconds.
void AmbienceTimer() {
  // room_speed is read on each call, so the wait stays at two seconds: 60 steps at 30, 120 steps
  // at 60. A change here reaches all three apartment rooms.
  fade_timer_setup({.alarmTime = room_speed * 2, .flags = {{"dim_ambience_flag", 1}, {"dim_music_flag", 0}}});
}
}  // namespace

// ---- rm_8_0_0 and rm_8_0_1: the title card and the news ---------------------------------------------

KW_ROOM_CREATE(rm_8_0_0, 0) { forced_title_card_setup(" November 22, 2048", "Chinatown", 190); }

// Fades the track in, where rm_8_0_4 starts the same track 186 with Immediate.
KW_ROOM_CREATE(rm_8_0_1, 0) { room_audio_setup({.music = RoomAudio::Music::FadeIn, .musicTrack = 186}); }
// Sets just the speed. With no flags or alarm given, this fade runs on the defaults for both.
KW_ROOM_CREATE(rm_8_0_1, 1) { fade_timer_setup({.dimSpeed = 0.01}); }
// The news box starts closed and slides in and out slowly.
KW_ROOM_CREATE(rm_8_0_1, 2) {
  // Twelve literals join into four messages, with the commas deciding where one ends. No portrait
  // is given, unlike the lines the characters speak in chapter 7.
  message_list_setup({.items = {"\"This is Rozivo Zari with your evening news broadcast.\"",
                                "\"Tensions between the Chinatown tong known as the Harmonious Path and the Brooklyn-base"
                                "d Russian mafia have continued to rise in the weeks following the assassination of Harmo"
                                "nious Path leader Justin Wu last month.\"",
                                "\"In addition to brokering the recent ceasefire between the Chinese and Russian mobs, Mr"
                                ". Wu was credited with keeping the peace in Chinatown for over a decade. His successor, "
                                "Veve Deza, has yet to speak in public, and the police fear that any misstep could lead t"
                                "o a reignition of the war that decimated both criminal organizations.\"",
                                "\"It is now all but certain that Mayor Montgomery will sign the bill with defense contra"
                                "ctor Zirozu-Krauss, placing its newest security robots on patrol in every borough by the"
                                " end of this year. With violent crime on the rise throughout the city, support for the c"
                                "ontract has reached an all-time high.\""},
                      .slideInTooltip = 0});
}

// ---- rm_8_0_2: Vudodu and Vaz ---------------------------------------------------------------------

KW_ROOM_CREATE(rm_8_0_2, 0) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_8_0_2, 1) { ambience_first_room_audio_setup(190, 220); }
// The numbers match musicTrack 190 and ambience 220 in rm_8_0_3, which names them as fields. Here
// they are told apart by position alone, so they must not be swapped.
KW_ROOM_CREATE(rm_8_0_2, 2) {
  dialogue_trigger_setup(
      {.section = "level8_start_1", .portraitNpc = 892, .portraitPlayer = 886, .npcName = "Vaz", .playerName = "Vudodu"});
}
KW_ROOM_CREATE(rm_8_0_2, 3) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_0_2, 4) { player_start_setup(270, true); }
KW_ROOM_CREATE(rm_8_0_2, 5) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_0_2, 6) { AmbienceTimer(); }
KW_ROOM_CREATE(rm_8_0_2, 7) { light_tint_setup(dusk(), std::nullopt); }
KW_ROOM_CREATE(rm_8_0_2, 8) { light_tint_setup(dusk(), std::nullopt); }
KW_ROOM_CREATE(rm_8_0_2, 9) { light_tint_setup(dusk(), std::nullopt); }
KW_ROOM_CREATE(rm_8_0_2, 10) { light_tint_setup(dusk(), std::nullopt); }

// ---- rm_8_0_3: Vudodu and Ziv ---------------------------------------------------------------------

KW_ROOM_CREATE(rm_8_0_3, 0) { posted_guard_setup(270, 3); }
// Character 56 goes in as a field of the settings. The second mission floor passes the same number
// as a separate argument, so a search for the character field alone won't find both.
KW_ROOM_CREATE(rm_8_0_3, 1) {
  room_audio_setup({.character = 56,
                    .music = RoomAudio::Music::FadeIn,
                    .musicTrack = 190,
                    .ambience = 220,
                    .centre = true,
                    .levelLast = true});
}
KW_ROOM_CREATE(rm_8_0_3, 2) {
  // The section names advance from level8_start_1 to level8_start_3 over the three scenes.
  // Portrait 886 stays with Vudodu in each, while the other portrait and name change as a pair.
  dialogue_trigger_setup(
      {.section = "level8_start_2", .portraitNpc = 887, .portraitPlayer = 886, .npcName = "Ziv", .playerName = "Vudodu"});
}
KW_ROOM_CREATE(rm_8_0_3, 3) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_0_3, 4) { player_start_setup(270, true); }
KW_ROOM_CREATE(rm_8_0_3, 5) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_0_3, 6) { AmbienceTimer(); }
KW_ROOM_CREATE(rm_8_0_3, 7) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_8_0_3, 8) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_8_0_3, 9) { light_tint_setup(dusk(), std::nullopt); }
KW_ROOM_CREATE(rm_8_0_3, 10) { light_tint_setup(dusk(), std::nullopt); }
KW_ROOM_CREATE(rm_8_0_3, 11) { light_tint_setup(dusk(), std::nullopt); }
KW_ROOM_CREATE(rm_8_0_3, 12) { light_tint_setup(dusk(), std::nullopt); }

// ---- rm_8_0_4: Ziv's apartment ----------------------------------------------------------------------

KW_ROOM_CREATE(rm_8_0_4, 0) {
  // Track 186 is also the number passed by both travel rooms, so the music is the same on either
  // side of the journey here.
  room_audio_setup({.music = RoomAudio::Music::Immediate,
                    .musicTrack = 186,
                    .soundBlock = true,
                    .ambience = 226,
                    .centre = true,
                    .levelLast = true});
}
KW_ROOM_CREATE(rm_8_0_4, 1) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_8_0_4, 2) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_8_0_4, 3) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_8_0_4, 4) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_8_0_4, 5) {
  dialogue_trigger_setup(
      {.section = "level8_start_3", .portraitNpc = 887, .portraitPlayer = 886, .npcName = "Ziv", .playerName = "Vudodu"});
}
// The one override here is a built-in variable, which the by-name override does not reach.
KW_ROOM_CREATE(rm_8_0_4, 6) { sprite_override_setup(196); }
// Passes empty braces, so every option keeps its default.
KW_ROOM_CREATE(rm_8_0_4, 7) { hud_hidden_player_setup({}); }
KW_ROOM_CREATE(rm_8_0_4, 8) { AmbienceTimer(); }

// ---- the journeys ------------------------------------------------------------------------------------

KW_ROOM_CREATE(rm_8_train_1, 0) { travel_room_audio_setup(186); }
// The music and sound play on into Ziv's apartment.
KW_ROOM_CREATE(rm_8_train_1, 1) {
  travel_text_setup({.musicFlag = 0,
                     .soundFlag = 0,
                     .wait = true,
                     .origin = "Vudodu's Apartment",
                     .destination = "Ziv's Apartment"});
}
// Same track number as the first journey, but the fade below ends it.
KW_ROOM_CREATE(rm_8_train_2, 0) { travel_room_audio_setup(186); }
// The warehouse starts its own music after this fade.
KW_ROOM_CREATE(rm_8_train_2, 1) {
  travel_text_setup({.musicFlag = 1,
                     .soundFlag = 1,
                     .wait = true,
                     .origin = "Ziv's Apartment",
                     .destination = "Veve Deza's Warehouse"});
}

}  // namespace xyl
