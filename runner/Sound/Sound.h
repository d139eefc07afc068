#pragma once
// The runner's hooks into sound (the legacy sound layer's start-up, frame and shut-down): start-up
// opens the mixer and starts the audio engine, each frame ticks both, shut-down stops them and
// closes the mixer. The engine itself is Audio.h, the legacy layer LegacySound.h.
#include <cstdint>

#include "runner/Sound/AL.h"

// Early start-up: nothing to do.
void Sound_NoOpHook();
// The sounds step of the prepare phase: takes the "-noaudio" and audio-engine switches, makes the
// sound device (which opens the mixer) and starts the audio engine.
void Sound_SystemInit();
// The prepare step: prepares the engine's sounds and makes the hardware sound of every legacy
// sound that preloads; true.
bool Sound_Prepare();
// The audio system frees the data it no longer needs after the prepare step.
void Sound_ReleaseAssetData();
// After the game started: the asynchronous system event {"event_type": "audio_system_status",
// "status": "available"}.
void Audio_PostSystemAvailable();
// Once per frame, before the frame's step (nothing with "-noaudio").
void SoundTick();
// The game ends or restarts: every voice stops at once.
void Sound_StopAllVoices();
// After the frame loop: the engine stops and the mixer closes; true.
bool Sound_Shutdown();
// When everything is freed: the legacy table, the emitters and the sound device.
void Sound_DeleteAll();

// Hands the voice in a voice-table slot back to the free voices (the Ogg layer's tick).
void Audio_ReleaseVoice(int32_t voice);

// Reads the mixer's last error and prints it with label (or none); returns the code.
ALenum Audio_CheckALError(const char* label);
