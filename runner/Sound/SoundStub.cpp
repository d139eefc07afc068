// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Sound/Sound.h"

void Sound_Start() {}
void Sound_LegacyStart() {}
bool Sound_Prepare() { return true; }
void Sound_ReleaseAssetData() {}
void Sound_PostAudioSystemAvailable() {}
void Sound_Tick() {}
void Sound_LegacyShutDown() {}
void Sound_FreeAll() {}
void Audio_ReleaseVoice(int32_t) {}
