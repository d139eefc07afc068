// The Ogg layer's view on the debug overlay: the selected sync group, its queued blocks and one
// line per sound it holds.
#include <cstdint>

#include "runner/Graphics_API/DebugOverlay.h"
#include "runner/Sound/Mixer.h"
#include "runner/Sound/OggAudio.h"
#include "runner/Sound/SoundAsset.h"
#include "runner/Support/Mutex.h"

namespace {

constexpr float kLine = 14.0f;
constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kOutline = 0x0ff00000u;
constexpr uint32_t kAudibleColour = 0xff00ff00u;
constexpr uint32_t kSilentColour = 0xff0000ffu;
constexpr uint32_t kInitialColour = 0xff808080u;
constexpr uint32_t kPausedColour = 0xff00ffffu;
constexpr uint32_t kStoppedColour = 0xffff00ffu;
constexpr uint32_t kMark = 0xffff0000u;

}  // namespace

void COggAudio::DrawDebug() {
  OggSyncGroup* group = SyncGroup(debugSyncGroup_);
  if (group == nullptr) {
    DebugOverlay_PrintOutlined(10, 100, kOutline, kWhite, "Audio Sync Count %d", syncCount_);
    return;
  }
  // The counters are copied in one hold, so they belong to the same moment, and the text is drawn
  // after the mutex is released so that the group's thread need not wait for it.
  Mutex_Lock(group->mutex);
  const int32_t sounds = group->soundCount;
  const int32_t underruns = group->underruns;
  const int64_t framesQueued = group->framesQueued;
  const int32_t blockFrames = group->blockFrames;
  Mutex_Unlock(group->mutex);
  float y = 100.0f;
  DebugOverlay_PrintOutlined(10, y, kOutline, kWhite, "Audio Sync Count %d Debug %d, %d channels, %d fails", syncCount_,
                             debugSyncGroup_, sounds, underruns);
  y += kLine;
  // A state still at 0 equals none of the AL states tested below, so the lines would keep their
  // gain colour and show a total of 0.
  ALint queued = 0, state = 0, offset = 0;
  alGetSourcei(group->source, AL_BUFFERS_QUEUED, &queued);
  alGetSourcei(group->source, AL_SOURCE_STATE, &state);
  alGetSourcei(group->source, AL_SAMPLE_OFFSET, &offset);
  for (ALint i = 0; i < queued; ++i) {
    // Boxes are 100 wide at a step of 105, which leaves a gap of 5: the second starts at x 115.
    const float x = 10.0f + 105.0f * static_cast<float>(i);
    DebugOverlay_DrawRect(x, y, 100, kLine, kWhite);
    if (i == 0 && blockFrames > 0) {
      // The offset as a share of one block: 1024 of 4096 frames gives 25, so the mark stands at x
      // 35. An offset past the block stays on the right edge.
      const float at = static_cast<float>(static_cast<double>(offset) * 100.0 / blockFrames);
      DebugOverlay_DrawRect(x + (at < 100.0f ? at : 100.0f), y, 1, kLine, kMark);
    }
  }
  y += kLine;
  DebugOverlay_PrintOutlined(10, y, kOutline, kWhite, "%d buffers queued", queued);
  y += kLine;
  const bool sounding = state == AL_PLAYING || state == AL_PAUSED || state == AL_STOPPED;
  for (int32_t i = 0; i < sounds && i < static_cast<int32_t>(group->channels.size()); ++i) {
    const SOggChannel* channel = group->channels[static_cast<size_t>(i)];
    Mutex_Lock(group->mutex);
    // Until TakeRequests has run, a newly added sound is only in pending, so that one is shown
    // instead. Both pointers change under this mutex.
    const SoundAsset* sound = channel->sound != nullptr ? channel->sound : channel->pending;
    const int64_t syncLength = channel->syncLength;
    Mutex_Unlock(group->mutex);
    uint32_t colour = sound != nullptr && sound->gain > 0.01f ? kAudibleColour : kSilentColour;
    // The source's state overrides the gain colour, which therefore shows only while playing.
    if (state == AL_INITIAL) colour = kInitialColour;
    else if (state == AL_PAUSED) colour = kPausedColour;
    else if (state == AL_STOPPED) colour = kStoppedColour;
    const long long total = sounding && sound != nullptr ? static_cast<long long>(sound->samples) : 0;
    // The last number wraps the queued frames into the channel's length: 10000 frames at length
    // 4096 show 1808. The initial INT64_MAX leaves the count as it is, and a length of 0 shows 0
    // rather than dividing by it.
    DebugOverlay_PrintOutlined(10, y, kOutline, colour, "Channel %d : %s : %lld bytes %d channels %d hz synclen %lld (%lld)",
                               i, sound != nullptr ? sound->name : "NULL", total, sound != nullptr ? sound->channels : 0,
                               sound != nullptr ? sound->rate : 0, static_cast<long long>(syncLength),
                               static_cast<long long>(syncLength > 0 ? framesQueued % syncLength : 0));
    y += kLine;
  }
}
