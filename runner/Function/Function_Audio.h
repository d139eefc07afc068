#pragma once
// The sound built-ins: the legacy sound_* functions, the CD and media-command functions and the
// audio engine's audio_* functions.

// Registers, in this order, the legacy sound_* functions, the cd_* functions with MCI_command,
// then the audio_* functions.
void Audio_RegisterBuiltins();
// The audio_* rows alone.
void AudioEngine_RegisterBuiltins();
// The sound_* rows alone, and the cd_* rows with MCI_command.
void LegacySound_RegisterBuiltins();
void CDAudio_RegisterBuiltins();
