// The legacy sound_* built-ins over the legacy sound table, and the registration of every sound
// built-in. They work only while both the audio-engine and the audio-off flags are clear (the
// three 3-D settings need only audio on); otherwise they do nothing and report nothing.
#include <cstdint>

#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Function/Function_Audio.h"
#include "runner/Sound/Audio.h"
#include "runner/Sound/LegacySound.h"

namespace {

bool LegacyOn() { return !g_AudioEngine && !g_AudioOff; }

// The sound of argument 0, or null after "Sound does not exist.".
CLegacySound* SoundArg(RValue* args) {
  CLegacySound* sound = Sound_Get(Arg_GetInt32(args, 0));
  if (sound == nullptr) Error_ReportRuntime("Sound does not exist.", false);
  return sound;
}

void Play(RValue* args, bool loop) {
  CLegacySound* sound = SoundArg(args);
  if (sound == nullptr) return;
  Sound_HardwarePlay(sound->fileName.c_str(), sound->GetHandle(), loop);
  LegacySample_SetVolume(sound->sample, static_cast<float>(sound->volume), 1);
}

// sound_pan, the effects and the 3-D settings: the hardware sound is made, nothing else.
void MakeHandle(RValue* args) {
  if (CLegacySound* sound = SoundArg(args)) sound->GetHandle();
}

KW_BUILTIN(F_sound_play) {
  KW_NEED_ARGS(1);
  if (LegacyOn()) Play(args, false);
}

KW_BUILTIN(F_sound_loop) {
  KW_NEED_ARGS(1);
  if (LegacyOn()) Play(args, true);
}

KW_BUILTIN(F_sound_stop) {
  KW_NEED_ARGS(1);
  if (!LegacyOn()) return;
  if (CLegacySound* sound = SoundArg(args)) Sound_HardwareStop(sound->fileName.c_str(), sound->GetHandle());
}

KW_BUILTIN(F_sound_stop_all) {
  if (LegacyOn()) Sound_StopAll();
}

KW_BUILTIN(F_sound_isplaying) {
  KW_NEED_ARGS(1);
  if (!LegacyOn()) return;
  CLegacySound* sound = Sound_Get(Arg_GetInt32(args, 0));
  const bool playing = sound != nullptr && Sound_HardwareIsPlaying(sound->fileName.c_str(), sound->GetHandle());
  RValue_SetReal(result, playing ? 1.0 : 0.0);
}

KW_BUILTIN(F_sound_volume) {
  KW_NEED_ARGS(2);
  if (!LegacyOn()) return;
  // The volume before the sound: an object's valueOf is script code that may delete it.
  const double volume = Arg_GetReal(args, 1);
  CLegacySound* sound = SoundArg(args);
  if (sound == nullptr) return;
  sound->volume = volume;
  LegacySample_SetVolume(sound->sample, static_cast<float>(volume), 1);
}

KW_BUILTIN(F_sound_fade) {
  KW_NEED_ARGS(3);
  if (!LegacyOn()) return;
  const double volume = Arg_GetReal(args, 1);
  // Any real time from a script saturates to the integer range; NaN is no time.
  const int32_t time = Real_TruncateSaturating<int32_t>(Arg_GetReal(args, 2));
  CLegacySound* sound = SoundArg(args);
  if (sound == nullptr) return;
  LegacySample_SetVolume(sound->sample, static_cast<float>(volume), time);
}

KW_BUILTIN(F_sound_global_volume) {
  KW_NEED_ARGS(1);
  if (!LegacyOn()) return;
  if (SoundHardware* hardware = Sound_Hardware()) hardware->SetMasterVolume(static_cast<float>(Arg_GetReal(args, 0)));
}

// The settings kept for the older interface: each makes the hardware sound.
template <int kArgs>
KW_BUILTIN(F_sound_setting) {
  KW_NEED_ARGS(kArgs);
  if (LegacyOn()) MakeHandle(args);
}

// The 3-D settings that need only audio on: with the audio engine the table is empty, so they
// report the missing sound.
template <int kArgs>
KW_BUILTIN(F_sound_3d_setting) {
  KW_NEED_ARGS(kArgs);
  if (!g_AudioOff) MakeHandle(args);
}

KW_BUILTIN(F_sound_nothing) {}

const BuiltinRow kRows[] = {
    {"sound_play", F_sound_play, 1},
    {"sound_loop", F_sound_loop, 1},
    {"sound_stop", F_sound_stop, 1},
    {"sound_stop_all", F_sound_stop_all, 0},
    {"sound_isplaying", F_sound_isplaying, 1},
    {"sound_volume", F_sound_volume, 2},
    {"sound_fade", F_sound_fade, 3},
    {"sound_global_volume", F_sound_global_volume, 1},
    {"sound_pan", F_sound_setting<2>, 2},
    {"sound_effect_set", F_sound_setting<2>, 2},
    {"sound_effect_chorus", F_sound_setting<8>, 8},
    {"sound_effect_compressor", F_sound_setting<7>, 7},
    {"sound_effect_echo", F_sound_setting<6>, 6},
    {"sound_effect_flanger", F_sound_setting<8>, 8},
    {"sound_effect_gargle", F_sound_setting<3>, 3},
    {"sound_effect_equalizer", F_sound_setting<4>, 4},
    {"sound_effect_reverb", F_sound_setting<5>, 5},
    {"sound_3d_set_sound_position", F_sound_setting<4>, 4},
    {"sound_3d_set_sound_velocity", F_sound_3d_setting<4>, 4},
    {"sound_3d_set_sound_distance", F_sound_3d_setting<3>, 3},
    {"sound_3d_set_sound_cone", F_sound_3d_setting<7>, 7},
    {"sound_background_tempo", F_sound_nothing, 1},
    {"sound_set_search_directory", F_sound_nothing, 1},
};

}  // namespace

void LegacySound_RegisterBuiltins() { RegisterBuiltinRows(kRows); }

void Audio_RegisterBuiltins() {
  LegacySound_RegisterBuiltins();
  CDAudio_RegisterBuiltins();
  AudioEngine_RegisterBuiltins();
}
