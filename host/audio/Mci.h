#pragma once
// The media control interface: text commands to named devices ("cdaudio", the aliases of opened
// media files) with text replies. This platform has none: every command fails with
// kMciNoDevice and leaves the reply buffer as it was, as a machine without a drive or a player.
#include <cstdint>

namespace host::audio {

constexpr uint32_t kMciNoDevice = 1;

// 0 on success, else an error code; reply (replyLength bytes, may be null) receives the answer.
uint32_t MciSendString(const char* command, char* reply, int32_t replyLength);
// The text of an error code, cut to length bytes with its terminator; false for an unknown code.
bool MciGetErrorString(uint32_t code, char* text, int32_t length);

}  // namespace host::audio
