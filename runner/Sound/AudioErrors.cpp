// The audio engine's report of the mixer's last error.
#include "runner/Code/Console.h"
#include "runner/Sound/Mixer.h"
#include "runner/Sound/Sound.h"

ALenum Audio_CheckALError(const char* label) {
  const ALenum code = alGetError();
  if (code != AL_NO_ERROR) {
    if (label != nullptr) {
      DebugConsole->Output("OpenAL error: %d (%s)\n", code, label);
    } else {
      DebugConsole->Output("OpenAL error: %d\n", code);
    }
  }
  return code;
}
