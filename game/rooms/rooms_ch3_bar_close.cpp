// Room creation code of chapter 3's bar rooms before the warehouse, its travel map and its
// closing room, all played as Ziv.
#include "game/rooms/Families.h"
#include "game/rooms/FamiliesRooms43.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_CONSTANTS(c_teal, c_aqua);
KW_BUILTIN_VARS(room_speed);

namespace {
// The bar's music and ambience fade in; the second room also makes Ziv the character.
RoomAudio bar_audio(bool ziv) {
  RoomAudio audio{.music = RoomAudio::Music::FadeIn, .musicTrack = 186, .ambience = 222, .centre = true};
  if (ziv) audio.character = 55;
  return audio;
}
}  // namespace

// ---- rm_3_0_4: Ray's Bar, the cutscene with Ray -------------------------------------------------

KW_ROOM_CREATE(rm_3_0_4, 0) { room_audio_setup(bar_audio(false)); }
// Every gate closed: Ziv walks only as the scene drives him while the conversation exists.
KW_ROOM_CREATE(rm_3_0_4, 1) { ability_gate_setup({{"allow_dermal", 0}, {"cinematic_flag", 1}}); }
KW_ROOM_CREATE(rm_3_0_4, 2) { hud_hidden_player_setup({.walk = true}); }
// Ray's conversation ends in the fade, with Ziv in the cinematic walk.
KW_ROOM_CREATE(rm_3_0_4, 3) {
  conversation_setup({.objectFollow = 132,
                      .spawnDim = 1,
                      .cinematic = true,
                      .restartGame = 0,
                      .section = "level3_2",
                      .portraitNpc = 893,
                      .portraitPlayer = 887,
                      .npcName = "Ray",
                      .playerName = "Ziv",
                      .dimFlags = 0});
}
KW_ROOM_CREATE(rm_3_0_4, 4) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_3_0_4, 5) { light_tint_setup(c_teal, 0.4); }

// ---- rm_3_0_5: Ray's Bar, Curtis's table --------------------------------------------------------

// Ziv is the character even when the music of the room before plays on.
KW_ROOM_CREATE(rm_3_0_5, 0) { room_audio_setup(bar_audio(true)); }
KW_ROOM_CREATE(rm_3_0_5, 1) { fade_timer_setup({.dimDelay = room_speed}); }
KW_ROOM_CREATE(rm_3_0_5, 2) { player_start_setup(90); }
KW_ROOM_CREATE(rm_3_0_5, 3) { fade_timer_setup({.alarmTime = room_speed * 2, .flags = {{"dim_ambience_flag", 1}}}); }
KW_ROOM_CREATE(rm_3_0_5, 4) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_3_0_5, 5) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_3_0_5, 6) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_3_0_5, 7) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_3_0_5, 8) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_3_0_5, 9) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_3_0_5, 10) { light_tint_setup(c_aqua, std::nullopt); }
// Curtis's conversation opens two seconds after Ziv first touches the trigger.
KW_ROOM_CREATE(rm_3_0_5, 11) {
  dialogue_trigger_setup({.objectFollow = 126,
                          .spawnDim = 0,
                          .centre = true,
                          .activateSeconds = 2,
                          .section = "level3_3",
                          .portraitNpc = 891,
                          .portraitPlayer = 887,
                          .npcName = "Curtis",
                          .playerName = "Ziv"});
}
KW_ROOM_CREATE(rm_3_0_5, 12) { ability_gate_setup({{"allow_stealth", 1}, {"allow_dermal", 0}}); }
KW_ROOM_CREATE(rm_3_0_5, 13) { light_tint_setup(c_teal, 0.4); }

// ---- rm_3_train: the travel map to the warehouse ------------------------------------------------

KW_ROOM_CREATE(rm_3_train, 0) {
  travel_text_setup(
      {.musicFlag = 1, .soundFlag = 1, .wait = true, .origin = "Ray's Bar", .destination = "Zazizov's Warehouse"});
}

// ---- rm_3_3: the closing scene with Zazizov -----------------------------------------------------

KW_ROOM_CREATE(rm_3_3, 0) { objective_checkpoint_setup(5, true); }
KW_ROOM_CREATE(rm_3_3, 1) { posted_guard_setup(0, 0); }
// The fade after Zazizov's conversation takes music, sound and ambience with it.
KW_ROOM_CREATE(rm_3_3, 2) {
  conversation_setup({.objectFollow = 130,
                      .spawnDim = 1,
                      .restartGame = 0,
                      .section = "level3_4",
                      .portraitNpc = 894,
                      .portraitPlayer = 887,
                      .npcName = "Zazizov",
                      .playerName = "Ziv",
                      .dimFlags = 1,
                      .alarmSeconds = 3});
}
KW_ROOM_CREATE(rm_3_3, 3) { ability_gate_setup({{"allow_dermal", 0}, {"cinematic_flag", 1}}); }
KW_ROOM_CREATE(rm_3_3, 4) { hud_hidden_player_setup({.walk = true, .fullClip = true}); }
KW_ROOM_CREATE(rm_3_3, 5) { light_tint_setup(warm_tint(), 0.6); }

}  // namespace xyl
