#pragma once
// Sound and the audio system.
// Not built yet: SoundStub.cpp answers as if it were absent.
#include <cstdint>

#include "runner/Sound/AL.h"

// Early start-up.
void Sound_Start();
// The legacy sound layer, while the audio system option is off.
void Sound_LegacyStart();
// The prepare step; false when the sounds cannot be prepared.
bool Sound_Prepare();
// The audio system frees the data it no longer needs after the prepare step.
void Sound_ReleaseAssetData();
// After the game started.
void Sound_PostAudioSystemAvailable();
// Once per frame.
void Sound_Tick();
// Shut-down of the legacy sound layer.
void Sound_LegacyShutDown();
// Shut-down.
void Sound_FreeAll();

// Hands a voice whose stream has ended back to the free voices.
void Audio_ReleaseVoice(int32_t voice);

// Reads the mixer's last error and prints it with label (or none); returns the code.
ALenum Audio_CheckALError(const char* label);
