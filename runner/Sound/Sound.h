#pragma once
// The runner's hooks into sound: start-up opens the mixer and starts the audio engine, each
// frame ticks it, shut-down stops it and closes the mixer. The engine itself is Audio.h.
#include <cstdint>

#include "runner/Sound/AL.h"

// Early start-up.
void Sound_Start();
// The sounds step of the prepare phase: takes the "-noaudio" and audio-system switches, opens the
// mixer and starts the audio engine.
void Sound_LegacyStart();
// The prepare step; false when the sounds cannot be prepared.
bool Sound_Prepare();
// The audio system frees the data it no longer needs after the prepare step.
void Sound_ReleaseAssetData();
// After the game started.
void Sound_PostAudioSystemAvailable();
// Once per frame, before the frame's step.
void Sound_Tick();
// The game ends or restarts: every voice stops at once.
void Sound_StopAllVoices();
// Shut-down: every voice stops, the engine lets go of its sounds and the mixer closes.
void Sound_LegacyShutDown();
// Shut-down, when everything is freed.
void Sound_FreeAll();

// Hands the voice in a voice-table slot back to the free voices (the Ogg layer's tick).
void Audio_ReleaseVoice(int32_t voice);

// Reads the mixer's last error and prints it with label (or none); returns the code.
ALenum Audio_CheckALError(const char* label);
