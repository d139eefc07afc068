// The pause menu's audio: the music layers and the ambience at a third while paused, and every
// channel back at default x user volume when play resumes.
#include "game/menus/PauseAudio.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(music_volume, music_volume_2, music_volume_3, music_volume_def, music_volume_def_2, music_volume_def_3,
           music_volume_scalar, music_em, music_em_2, music_em_3, dim_music, dim_music_2, dim_music_3,
           ambience_volume, ambience_volume_def, ambience_volume_scalar, ambience_em, sound_volume, sound_volume_def,
           sound_volume_scalar, sound_em);
KW_FUNCTIONS(audio_emitter_gain);

namespace {

struct MusicLayer {
  GlobalVariable& volume;
  GlobalVariable& volume_def;
  GlobalVariable& emitter;
  GlobalVariable& dim;
};

const MusicLayer kLayers[] = {
    {global::music_volume, global::music_volume_def, global::music_em, global::dim_music},
    {global::music_volume_2, global::music_volume_def_2, global::music_em_2, global::dim_music_2},
    {global::music_volume_3, global::music_volume_def_3, global::music_em_3, global::dim_music_3},
};

// A silent layer stays silent, and a layer the persistent controller is fading keeps its fade.
bool takes_part(const MusicLayer& layer) { return layer.volume > 0 && layer.dim == 0; }

}  // namespace

void pause_audio_lower() {
  for (const MusicLayer& layer : kLayers) {
    if (!takes_part(layer)) continue;
    layer.volume = layer.volume_def / 3 * global::music_volume_scalar;
    audio_emitter_gain(layer.emitter, layer.volume);
  }
  global::ambience_volume = global::ambience_volume_def / 3 * global::ambience_volume_scalar;
  audio_emitter_gain(global::ambience_em, global::ambience_volume);
}

void pause_audio_restore(bool all_music_layers) {
  for (const MusicLayer& layer : kLayers) {
    if (takes_part(layer)) {
      layer.volume = layer.volume_def * global::music_volume_scalar;
      audio_emitter_gain(layer.emitter, layer.volume);
    }
    if (!all_music_layers) break;
  }
  global::sound_volume = global::sound_volume_def * global::sound_volume_scalar;
  audio_emitter_gain(global::sound_em, global::sound_volume);
  global::ambience_volume = global::ambience_volume_def * global::ambience_volume_scalar;
  audio_emitter_gain(global::ambience_em, global::ambience_volume);
}

void tab_page_audio_restore() {
  for (const MusicLayer& layer : kLayers) {
    if (!takes_part(layer)) continue;
    layer.volume = layer.volume_def * global::music_volume_scalar;
    audio_emitter_gain(layer.emitter, layer.volume);
  }
  global::ambience_volume = global::ambience_volume_def * global::ambience_volume_scalar;
  audio_emitter_gain(global::ambience_em, global::ambience_volume);
}

}  // namespace xyl
