// The audio views of the debug overlay: the mixer's sources with their buffers and queues, and
// the Ogg layer's view of one sync group.
#include <cstdint>

#include "runner/Graphics_API/DebugOverlay.h"
#include "runner/Sound/AudioInternal.h"
#include "runner/Sound/MixerInternal.h"
#include "runner/Sound/SoundAsset.h"

namespace {

constexpr float kLine = 14.0f;
constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kOutline = 0x0ff00000u;
constexpr uint32_t kMark = 0xffff0000u;

uint32_t RowColour(ALenum state) {
  switch (state) {
    case AL_PLAYING: return 0xffffffffu;
    case AL_PAUSED: return 0xff00ffffu;
    case AL_STOPPED: return 0xff0000ffu;
    default: return 0;
  }
}

// The gain in 16.16 fixed point. Scripts may set any gain, endless included, and the mixer takes
// no negative one: a gain past the integer range shows the largest integer.
int32_t FixedGain(float gain) {
  const double fixed = static_cast<double>(gain) * 65536.0;
  return fixed < 2147483647.0 ? static_cast<int32_t>(fixed) : INT32_MAX;
}

// The voice that plays on a source. Source ids follow the voice slots only until the channel
// count changes: the mixer then hands the deleted ids out again, last deleted first.
const AudioVoice* VoiceOfSource(ALint id) {
  for (int32_t i = 0; i < Audio_VoiceCount(); ++i) {
    const AudioVoice* voice = Audio_VoiceAt(i);
    if (Audio_SourceOf(voice) == id) return voice;
  }
  return nullptr;
}

}  // namespace

void Audio_DrawDebugOverlay() {
  const float w3 = static_cast<float>(DebugOverlay_TextWidth("MMM", 3));
  const float w5 = static_cast<float>(DebugOverlay_TextWidth("MMMMM", 5));
  const float w8 = static_cast<float>(DebugOverlay_TextWidth("MMMMMMMM", 8));
  MixerLock lock;
  const ALCcontext* context = lock.context;
  if (context == nullptr) return;
  float y = 100.0f;
  DebugOverlay_PrintOutlined(10, y, kOutline, kWhite, "Audio Debug!");
  y += kLine;
  DebugOverlay_PrintOutlined(10, y, kOutline, kWhite, "Active Sources");
  y += kLine;
  for (const ALsource* source = context->sourceFirst; source != nullptr; source = source->next) {
    const uint32_t colour = RowColour(source->state);
    if (colour == 0) continue;
    const AudioVoice* voice = VoiceOfSource(source->id);
    const bool present = voice != nullptr && voice->active != 0;
    const ALbuffer* current = present ? source->buffer : nullptr;
    DebugOverlay_PrintOutlined(10, y, kOutline, colour, "%d", source->id);
    DebugOverlay_PrintOutlined(10 + w3, y, kOutline, colour, "%d", current != nullptr ? current->id : -1);
    DebugOverlay_PrintOutlined(10 + 2 * w3, y, kOutline, colour, "%d", source->buffersProcessed);
    DebugOverlay_PrintOutlined(10 + 3 * w3, y, kOutline, colour, "%d", source->buffersQueued);
    DebugOverlay_PrintOutlined(10 + 4 * w3, y, kOutline, colour, "%d", FixedGain(source->appliedGain));
    const float nameX = 10 + 4 * w3 + w5;
    if (current != nullptr) {
      DebugOverlay_PrintOutlined(nameX, y, kOutline, colour, "%-10s", current->name != nullptr ? current->name : "");
    } else {
      DebugOverlay_PrintOutlined(nameX, y, kOutline, colour, "none");
    }
    DebugOverlay_PrintOutlined(nameX + 2 * w8, y, kOutline, colour, "%08x", source->frameIndex);
    float x = nameX + 3 * w8;
    for (const ALbuffer* b = source->queueFirst; b != nullptr; b = b->queueNext) {
      DebugOverlay_DrawRect(x, y, 100, kLine, colour);
      DebugOverlay_PrintOutlined(x + 40, y, 0, kMark, "%d", b->id);
      if (b == source->buffer && b->length > 0) {
        const float at = static_cast<float>(static_cast<double>(source->frameIndex) * 100.0 / b->length);
        DebugOverlay_DrawRect(x + at, y, 1, kLine, kMark);
      }
      x += 105;
    }
    y += kLine;
  }
}

void Audio_DrawSyncGroupDebug() { Audio_State().ogg.DrawDebug(); }
