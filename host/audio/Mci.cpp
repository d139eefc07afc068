// No media control devices: commands fail, replies stay untouched.
#include "host/audio/Mci.h"

#include <cstdio>

namespace host::audio {

uint32_t MciSendString(const char*, char*, int32_t) { return kMciNoDevice; }

bool MciGetErrorString(uint32_t code, char* text, int32_t length) {
  if (text == nullptr || length <= 0) return false;
  if (code != kMciNoDevice) {
    text[0] = '\0';
    return false;
  }
  std::snprintf(text, static_cast<size_t>(length), "%s", "no media control device on this platform");
  return true;
}

}  // namespace host::audio
