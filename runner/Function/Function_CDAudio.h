#pragma once
// The CD audio built-ins' own steps: the drive test and the readings of the device's replies.
#include <cstdint>
#include <string>

// "open cdaudio", "status cdaudio media present": true when the reply is exactly "true".
bool CD_IsPresent();
// The decimal number at the start of the text, 0 when there is none.
int32_t CD_WholeNumber(const char* text);
// A "tt:mm:ss:ff" position reply: its track (the first two characters).
int32_t CD_TrackOfPosition(const char* reply);
// A "tt:mm:ss:ff" position reply: milliseconds from the start of its track (frames not counted).
int32_t CD_MillisecondsOfPosition(const char* reply);
// The play command of cd_play for a disc of trackCount tracks (first raised to at least 1).
std::string CD_PlayCommand(int32_t first, int32_t last, int32_t trackCount);
// "track:minutes:seconds" of a position within a track.
std::string CD_TrackPositionText(int32_t track, int32_t milliseconds);
