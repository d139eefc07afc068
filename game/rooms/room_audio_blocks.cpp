// The music, sound and ambience blocks of the room audio families (see RoomAudioBlocks.h).
#include "game/rooms/RoomAudioBlocks.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Swaps the shared music and ambience tracks and sets the emitters' starting gain, either at full
// level or at zero with a fade-in flag raised.
KW_GLOBALS(dim_music, music_track, music_em, music_volume, music_volume_def, music_volume_scalar, music_fade_in,
           sound_em, sound_volume, sound_fade_in, ambience_track, ambience_em, ambience_volume, ambience_fade_in);
KW_FUNCTIONS(audio_stop_sound, audio_play_sound_on, audio_emitter_gain);

void music_full(const Value& track) {
  // Must precede the assignment: the global still names the old track, which would otherwise play
  // on.
  audio_stop_sound(global::music_track);
  global::music_track = track;
  audio_play_sound_on(global::music_em, global::music_track, 1, 300);
  // A default of 0.8 and a scalar of 0.5 give 0.4.
  global::music_volume = global::music_volume_def * global::music_volume_scalar;
  audio_emitter_gain(global::music_em, global::music_volume);
  global::music_fade_in = 0;
}

void music_from_silence(const Value& track) {
  // Zero gain comes first, so the new track starts silent.
  global::music_volume = 0;
  audio_emitter_gain(global::music_em, global::music_volume);
  global::music_fade_in = 1;
  // Callers must test dim_music before this call; music_full leaves the flag to them.
  global::dim_music = 0;
  audio_stop_sound(global::music_track);
  global::music_track = track;
  audio_play_sound_on(global::music_em, global::music_track, 1, 300);
}

// Starts no track, only mutes the emitter for the fade.
void sound_from_silence() {
  global::sound_volume = 0;
  audio_emitter_gain(global::sound_em, global::sound_volume);
  global::sound_fade_in = 1;
}

void ambience_from_silence(const Value& track) {
  audio_stop_sound(global::ambience_track);
  global::ambience_track = track;
  audio_play_sound_on(global::ambience_em, global::ambience_track, 1, 300);
  global::ambience_volume = 0;
  audio_emitter_gain(global::ambience_em, global::ambience_volume);
  global::ambience_fade_in = 1;
}

}  // namespace xyl
