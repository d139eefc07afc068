// The runner's start-up, frame and shut-down hooks of sound.
#include "runner/Sound/Audio.h"
#include "runner/Sound/Mixer.h"
#include "runner/Sound/Sound.h"
#include "runner/Support/OptionsRecord.h"
#include "runner/Support/RunState.h"

namespace {
// Starts, ticks and stops the audio engine around the mixer's lifetime. The flag records whether
// alutInit succeeded, so shut-down closes only a mixer that was opened here.
bool g_MixerOpen = false;
}

void Sound_Start() {}

void Sound_LegacyStart() {
  g_AudioOff = g_CommandLine.noAudio;
  g_AudioEngine = Options_Has(kOption_AudioSystem);
  if (!g_AudioOff) {
    int count = 0;
    char* none[] = {nullptr};
    g_MixerOpen = alutInit(&count, none);
  }
  Audio_Init();
}

bool Sound_Prepare() {
  Audio_Prepare();
  return true;
}

void Sound_ReleaseAssetData() {}
void Sound_PostAudioSystemAvailable() {}

void Sound_Tick() {
  if (!g_AudioOff) Audio_Tick();
}

void Sound_StopAllVoices() { Audio_StopAll(true); }

void Sound_LegacyShutDown() {
  // The engine stops before the mixer closes under it. Clearing the flag keeps a second call from
  // closing the mixer again.
  if (!g_AudioOff) Audio_Shutdown();
  if (g_MixerOpen) alutExit();
  g_MixerOpen = false;
}

void Sound_FreeAll() { Audio_FreeEmitters(); }
