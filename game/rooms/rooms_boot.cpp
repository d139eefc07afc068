// Room creation code of the boot and menu rooms: the story position, the two logos, the title
// menu's audio and the first mission-end room.
#include "game/rooms/Families.h"
#include "game/rooms/RoomAudioBlocks.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(current_level, current_act, current_room, show_logo, dim_music, dim_sound, dim_ambience, music_track,
           music_em, music_volume, sound_em, sound_volume, sound_volume_def, sound_volume_scalar, sound_fade_in,
           ambience_track, ambience_em, ambience_volume);
KW_INSTANCE_VARS(logo_sprite, alarm_time);
KW_BUILTIN_VARS(room, room_speed, alarm);
KW_FUNCTIONS(audio_stop_sound, audio_play_sound_on, audio_emitter_gain);

KW_ROOM_CREATE(rm_first_room, 0) {
  global::current_level = 4;
  global::current_act = 4;
  global::current_room = 4;
}

KW_ROOM_CREATE(rm_logo, 0) {
  logo_sprite = 960;
  alarm_time = room_speed * 0.5;
}

// The logo's Create has already read show_logo: this pass still shows the logo, later ones skip.
KW_ROOM_CREATE(rm_logo2, 0) {
  logo_sprite = 961;
  global::show_logo = 0;
}

// The title menu always restarts its music at full volume, plays its sound once and fades the
// ambience in.
KW_ROOM_CREATE(rm_start_menu, 0) {
  global::dim_music = 1;
  if (global::dim_music == 1) {
    music_full(187);
    global::sound_volume = global::sound_volume_def * global::sound_volume_scalar;
    audio_emitter_gain(global::sound_em, global::sound_volume);
    global::sound_fade_in = 0;
    audio_play_sound_on(global::sound_em, 189, 0, 300);
    ambience_from_silence(188);
    global::dim_music = 0;
    global::dim_sound = 0;
    global::dim_ambience = 0;
  }
}

// Silences the previous room's tracks without starting new ones; the commit follows at Alarm 2.
KW_ROOM_CREATE(rm_init, 0) {
  if (global::dim_music == 1) {
    audio_stop_sound(global::music_track);
    audio_stop_sound(global::ambience_track);
    global::ambience_volume = 0;
    audio_emitter_gain(global::ambience_em, global::ambience_volume);
    global::music_volume = 0;
    audio_emitter_gain(global::music_em, global::music_volume);
    global::dim_music = 0;
    global::dim_sound = 0;
    global::dim_ambience = 0;
    mouse_centre();
  }
  global::current_level = room;
  alarm[2] = 5;
}

KW_ROOM_CREATE(rm_init, 1) { posted_guard_setup(270, 3); }

KW_ROOM_CREATE(rm_init, 2) {
  message_list_setup({
      .items = {"Well done. You can pause the game by pressing ESCAPE.",
                "You can open your Codex by pressing TAB. Your Codex stores important information, such as ability "
                "descriptions, mission objectives, and the area map.",
                "Find the information on the next floor to complete the mission."},
      .hideUi = 0,
      .hud = {{"f_draw", 1}, {"e_draw", 1}, {"q_draw", 1}, {"p_draw", 1}, {"gun_draw", 1}, {"menu_draw", 1}},
      .gamepadItems = {"Well done. You can pause the game by pressing START.",
                       "You can open your Codex by pressing BACK or SELECT. Your Codex stores important information, "
                       "such as ability descriptions, mission objectives, and the area map.",
                       "Find the information on the next floor to complete the mission."},
  });
}

KW_ROOM_CREATE(rm_init, 3) { posted_guard_setup(270, 3, PostedExtra::NoEnergy); }

}  // namespace xyl
