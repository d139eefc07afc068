// Room audio, title card and conversation families of the later chapters.
#include "game/rooms/FamiliesRooms44.h"
#include "game/rooms/RoomAudioBlocks.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Restarts a room's sound and fills in title cards and dialogue triggers. The dim globals work as
// requests: where one is tested, a value of 1 lets the new track start from silence. Where a
// function builds on another setup, its own writes come before or after that call on purpose,
// because the later write wins.
KW_GLOBALS(current_level, character, dim_music, dim_sound, dim_ambience, music_track, music_em, music_volume,
           music_fade_in);
KW_INSTANCE_VARS(alarm_time, text1, text2, first_room);
KW_BUILTIN_VARS(room, room_speed);
KW_FUNCTIONS(audio_stop_sound, audio_play_sound_on, audio_emitter_gain);

void room_audio_then_character(const RoomAudio& audio, const Value& who) {
  room_audio_setup(audio);
  global::character = who;
}

void travel_room_audio_setup(const Value& music) {
  if (global::dim_music == 1) {
    // The old track must be stopped before music_track is overwritten, since the global is what
    // names it.
    audio_stop_sound(global::music_track);
    global::music_track = music;
    audio_play_sound_on(global::music_em, global::music_track, 1, 300);
    // Volume and emitter gain both go to 0, and the fade-in flag then asks for the rise.
    // dim_ambience is left alone here.
    global::music_volume = 0;
    audio_emitter_gain(global::music_em, global::music_volume);
    global::music_fade_in = 1;
    sound_from_silence();
    global::dim_music = 0;
    global::dim_sound = 0;
    mouse_centre();
  }
  // Outside the test, so the room is recorded even when the music plays on.
  global::current_level = room;
}

// The ambience restarts on every entry, whatever the fade before asked for.
void ambience_first_room_audio_setup(const Value& music, const Value& ambience) {
  global::character = 56;
  ambience_from_silence(ambience);
  global::dim_ambience = 0;
  global::current_level = room;
  room_audio_setup({.music = RoomAudio::Music::FadeIn, .musicTrack = music, .centre = true});
}

void forced_title_card_setup(const char* date, const char* place, const Value& music) {
  text1 = date;
  text2 = place;
  first_room = 0;
  // Raised here so that the card's music starts whatever the previous room left in the flag.
  global::dim_music = 1;
  if (global::dim_music == 1) {
    music_from_silence(music);
    mouse_centre();
  }
}

void dimming_dialogue_trigger_setup(const DialogueTrigger& trigger, const Value& alarmSeconds) {
  dialogue_trigger_setup(trigger);
  // These follow dialogue_trigger_setup because it can zero the same flags (clearDims) and set
  // alarm_time; called last, it would undo them.
  NamedVariable("dim_music_flag") = 1;
  NamedVariable("dim_sound_flag") = 1;
  NamedVariable("dim_ambience_flag") = 1;
  alarm_time = room_speed * alarmSeconds;
}

}  // namespace xyl
