// Buffer sounds (raw samples played where they lie in a script buffer) and play queues (chunks of
// such samples played one after another, each reported to the game when it has been played).
#include <cstdint>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/Console.h"
#include "runner/Code/Error.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Sound/AudioInternal.h"
#include "runner/Sound/Mixer.h"
#include "runner/Sound/Sound.h"
#include "runner/Sound/SoundAsset.h"
#include "runner/Support/CDS_Map.h"

namespace {

constexpr int32_t kTableGrowth = 16;
constexpr float kQueuePriority = 10.0f;

bool ValidChannels(int32_t channels) { return channels >= 0 && channels <= 2; }
bool ValidType(int32_t type) { return type == kAudioBufferU8 || type == kAudioBufferS16; }

// The first empty slot; when there is none the table grows by 16 empty slots.
size_t TakeBufferSoundSlot(std::vector<SoundAsset*>& table) {
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i] == nullptr) return i;
  }
  const size_t first = table.size();
  table.resize(first + kTableGrowth, nullptr);
  return first;
}

// The first empty slot, or a new one at the end.
size_t TakeSlot(std::vector<SoundAsset*>& table) {
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i] == nullptr) return i;
  }
  table.push_back(nullptr);
  return table.size() - 1;
}

SoundAsset* Slot(std::vector<SoundAsset*>& table, int64_t i) {
  if (i < 0 || i >= static_cast<int64_t>(table.size())) return nullptr;
  return table[static_cast<size_t>(i)];
}

void DropRecord(std::vector<SoundAsset*>& table, size_t slot) {
  SoundAsset_Release(table[slot]);
  delete table[slot];
  table[slot] = nullptr;
}

// The script buffer no longer has this sound playing its bytes.
void ReleaseScriptBuffer(int32_t index) {
  IBuffer* buffer = Buffer_Get(index);
  if (buffer == nullptr) return;
  if (buffer->m_SoundUseCount > 0) --buffer->m_SoundUseCount;
  if (--buffer->m_UseCount < 0) {
    DebugConsole->Output("Decrementing buffer ref count to less than zero\n");
    buffer->m_UseCount = 0;
  }
}

void PostQueueEvent(int32_t queueId, int32_t bufferIndex, bool shutdown) {
  const DsMapPair pairs[] = {
      {"queue_id", static_cast<double>(queueId), nullptr},
      {"buffer_id", static_cast<double>(bufferIndex), nullptr},
      {"queue_shutdown", shutdown ? 1.0 : 0.0, nullptr},
  };
  Async_PostEvent(DsMap_CreateFromPairs(3, pairs), kAudioQueueEvent);
}

// Unqueues one played chunk, frees its buffer sound and reports it.
void UnqueueOne(ALint source, int32_t queueId, bool report, bool shutdown) {
  ALint id = 0;
  alSourceUnqueueBuffers(source, 1, &id);
  int32_t bufferIndex = -1;
  AudioState& s = Audio_State();
  for (size_t i = 0; id != 0 && i < s.bufferSounds.size(); ++i) {
    const SoundAsset* chunk = s.bufferSounds[i];
    if (chunk == nullptr || chunk->alBuffer != id) continue;
    bufferIndex = chunk->bufferIndex;
    Audio_FreeBufferSound(kBufferSoundBase + static_cast<int32_t>(i));
    break;
  }
  if (report) PostQueueEvent(queueId, bufferIndex, shutdown);
}

// The queue's voice for queuing. A queue that has no voice yet has none: the voice of a freed
// queue whose slot it took still carries the same id.
AudioVoice* QueueVoice(SoundAsset* queue, int32_t queueId) {
  if (queue->queueVoice == nullptr) return nullptr;
  queue->queueVoice = Audio_FindQueueVoice(queueId);
  return queue->queueVoice;
}

}  // namespace

int32_t Audio_CreateBufferSound(int32_t bufferIndex, int32_t type, int32_t rate, int32_t offset, int32_t length,
                                int32_t channels) {
  if (!ValidType(type)) {
    Error_Show("audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)", false);
    return -1;
  }
  IBuffer* buffer = Buffer_Get(bufferIndex);
  if (buffer == nullptr) {
    DebugConsole->Output("audio_create_buffer_sound: Invalid buffer id: %d\n", bufferIndex);
    return -1;
  }
  if (buffer->m_UsedSize == 0) {
    DebugConsole->Output("audio_create_buffer_sound: not queueing data, buffer %d is empty\n", bufferIndex);
    return -1;
  }
  if (rate < 1000) rate = 1000;
  if (rate > 48000) rate = 48000;
  if (!ValidChannels(channels)) {
    Error_Show("audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d", false);
    return -1;
  }
  if (offset < 0) offset = 0;
  const int32_t used = buffer->m_UsedSize;
  if (static_cast<int64_t>(used) < static_cast<int64_t>(offset) + length) {
    DebugConsole->Output("audio_create_buffer_sound: not enough data in buffer to create sound with offset %d length %d",
                         offset, length);
    return -1;
  }
  if (length == 0) length = used - offset;

  AudioState& s = Audio_State();
  const size_t slot = TakeBufferSoundSlot(s.bufferSounds);
  auto* sound = new SoundAsset;
  s.bufferSounds[slot] = sound;
  ALint id = 0;
  alGenBuffers(1, &id);
  if (Audio_CheckALError("Audio_CreateBufferSound(1)") != AL_NO_ERROR) {
    DropRecord(s.bufferSounds, slot);
    return -1;
  }
  sound->alBuffer = id;
  ALenum format = type == kAudioBufferU8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  if (channels == 1) format = type == kAudioBufferU8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
  // A length that is negative or cuts a frame in two is the mixer's to refuse.
  alBufferData(id, format, buffer->m_pData + offset, length, rate);
  if (Audio_CheckALError("Audio_CreateBufferSound(2)") != AL_NO_ERROR) {
    DropRecord(s.bufferSounds, slot);
    DebugConsole->Output("audio_create_buffer_sound: can't create buffer from this data - please check the parameters\n");
    return -1;
  }
  sound->channels = channels == 1 ? 2 : 1;
  // The whole used size counts, whatever range was given.
  double seconds = static_cast<double>(used) / rate;
  if (type == kAudioBufferS16) seconds /= 2.0;
  sound->lengthSeconds = static_cast<float>(seconds);
  sound->rate = rate;
  sound->bufferIndex = bufferIndex;
  // The mixer reads these bytes in place: the buffer may neither go nor move while the sound exists.
  ++buffer->m_UseCount;
  ++buffer->m_SoundUseCount;
  return kBufferSoundBase + static_cast<int32_t>(slot);
}

int32_t Audio_FreeBufferSound(int32_t id) {
  AudioState& s = Audio_State();
  const int64_t slot = int64_t{id} - kBufferSoundBase;
  SoundAsset* sound = Slot(s.bufferSounds, slot);
  if (sound == nullptr) return 0;
  for (AudioVoice* voice : s.voices) {
    if (voice->soundId == id) Audio_StopVoice(voice, true);
  }
  ReleaseScriptBuffer(sound->bufferIndex);
  DropRecord(s.bufferSounds, static_cast<size_t>(slot));
  return 1;
}

void Audio_FreeAllBufferSounds() {
  AudioState& s = Audio_State();
  for (size_t i = 0; i < s.bufferSounds.size(); ++i) {
    if (s.bufferSounds[i] == nullptr) continue;
    ReleaseScriptBuffer(s.bufferSounds[i]->bufferIndex);
    DropRecord(s.bufferSounds, i);
  }
  s.bufferSounds.clear();
}

int32_t Audio_CreatePlayQueue(int32_t type, int32_t rate, int32_t channels) {
  if (!ValidChannels(channels)) {
    Error_Show("audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d", false);
    return -1;
  }
  if (rate < 1000) rate = 1000;
  if (!ValidType(type)) {
    Error_Show("audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)", false);
    return -1;
  }
  AudioState& s = Audio_State();
  const size_t slot = TakeSlot(s.queues);
  auto* queue = new SoundAsset;
  queue->alBuffer = -1;
  queue->channels = 1;
  queue->lengthSeconds = 0.0f;
  queue->rate = rate < 48000 ? rate : 48000;
  queue->queueFormat = type;
  queue->queueChannels = channels;
  queue->queueVoice = nullptr;
  queue->isQueue = true;
  s.queues[slot] = queue;
  const int32_t id = kQueueSoundBase + static_cast<int32_t>(slot);
  DebugConsole->Output("create queue %d\n", id);
  return id;
}

int32_t Audio_QueueSound(int32_t queueId, int32_t bufferIndex, int32_t offset, int32_t length) {
  if (!Audio_Enabled()) return -1;
  AudioState& s = Audio_State();
  SoundAsset* queue = Audio_IsQueueId(queueId) ? Slot(s.queues, int64_t{queueId} - kQueueSoundBase) : nullptr;
  if (queue == nullptr) {
    DebugConsole->Output("audio_queue_buffer_sound : Invalid queue id: %d\n", queueId);
    return -1;
  }
  const int32_t chunkId =
      Audio_CreateBufferSound(bufferIndex, queue->queueFormat, queue->rate, offset, length, queue->queueChannels);
  const SoundAsset* chunk = Audio_GetSound(chunkId);
  if (chunkId < 0 || chunk == nullptr) {
    DebugConsole->Output("audio_queue_buffer_sound : Invalid buffer sound id: %d\n", chunkId);
    return -1;
  }
  AudioVoice* voice = QueueVoice(queue, queueId);
  if (voice == nullptr) {
    voice = Audio_AllocVoice(queueId, kQueuePriority);
    if (voice == nullptr) {
      // Nothing will ever play or free the chunk, and its buffer would stay locked.
      Audio_FreeBufferSound(chunkId);
      return -1;
    }
    voice->voiceId = s.nextVoiceId++;
    voice->soundId = queueId;
    voice->stopCountdown = 0;  // as for a play: an earlier stop of this voice is not the queue's
    voice->gain = 1.0f;
    voice->fadeEndTime = 0;
    voice->listenerMask = s.defaultListenerMask;
    voice->loop = 0;
    voice->priority = kQueuePriority;
    const ALint source = Audio_SourceOf(voice);
    // A voice the tick freed when its sound ended on an emitter still holds that sound's buffer:
    // the chunks would queue behind it and never play. A taken voice has no chunks queued.
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_INITIAL || state == AL_STOPPED) alSourcei(source, AL_BUFFER, 0);
    alSourcef(source, AL_MAX_DISTANCE, 100000.0f);
    alSourcef(source, AL_GAIN, queue->gain);
    alSourcef(source, AL_PITCH, queue->pitch);
    alSourcei(source, AL_SOURCE_RELATIVE, 1);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alSourcei(source, AL_DISTANCE_MODEL, 0);
    queue->queueVoice = voice;
  }
  const ALint source = Audio_SourceOf(voice);
  if (chunk->alBuffer != 0) {
    const ALint buffer = chunk->alBuffer;
    alSourceQueueBuffers(source, 1, &buffer);
    if (alGetError() != AL_NO_ERROR) DebugConsole->Output("audio_queue_buffer_sound : OpenAL Error queueing buffer\n");
    alSourcei(source, AL_LOOPING, 0);
  }
  if (alGetError() != AL_NO_ERROR) DebugConsole->Output("audio_queue_buffer_sound : OpenAL Error playing queued sound\n");
  return voice->voiceId;
}

void Audio_ProcessQueue(AudioVoice* voice, int32_t queueId, bool shutdown) {
  if (voice == nullptr) return;
  const ALint source = Audio_SourceOf(voice);
  ALint processed = 0, queued = 0;
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
  const bool report = Audio_IsQueueId(voice->soundId);
  for (ALint i = 0; i < processed; ++i) UnqueueOne(source, queueId, report, shutdown);
}

AudioVoice* Audio_FindQueueVoice(int32_t queueId) {
  if (!Audio_IsQueueId(queueId)) return nullptr;
  const SoundAsset* queue = Slot(Audio_State().queues, int64_t{queueId} - kQueueSoundBase);
  // A queue fed again while the stop of its voice counts down takes a new voice for its chunks;
  // the stopped one, once released, still carries the queue's id and may lie first in the table.
  AudioVoice* own = queue != nullptr ? queue->queueVoice : nullptr;
  if (own != nullptr && own->soundId == queueId && own->stopCountdown == 0) return own;
  // The one it took may have gone on to another sound.
  return Audio_FindVoiceBySound(queueId);
}

void Audio_TickQueues() {
  AudioState& s = Audio_State();
  for (size_t i = 0; i < s.queues.size(); ++i) {
    if (s.queues[i] == nullptr) continue;
    const int32_t queueId = kQueueSoundBase + static_cast<int32_t>(i);
    // Every voice that carries the queue's id, not only its own: a voice whose stop the emitter
    // step cut short (its sound ended on the emitter) still holds the chunks it played.
    for (AudioVoice* voice : s.voices) {
      if (voice->stopCountdown == 0 && voice->soundId == queueId) Audio_ProcessQueue(voice, queueId, false);
    }
  }
}

int32_t Audio_FreePlayQueue(int32_t id) {
  AudioState& s = Audio_State();
  const int64_t slot = int64_t{id} - kQueueSoundBase;
  SoundAsset* queue = Audio_IsQueueId(id) ? Slot(s.queues, slot) : nullptr;
  if (queue == nullptr) return 0;
  // Every voice with the queue's id: one whose soft stop still runs is no longer found as the
  // queue's voice, but its chunks are the queue's and are flushed now, not later under the id of
  // a queue made in this slot next. An earlier queue of this slot flushed its own when freed.
  for (AudioVoice* voice : s.voices) {
    if (voice->soundId != id) continue;
    const ALint source = Audio_SourceOf(voice);
    // Playing and stopping at once counts every queued chunk as played.
    alSourcePlay(source);
    alSourceStop(source);
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) UnqueueOne(source, id, true, true);
    Audio_StopVoice(voice, true);
  }
  DropRecord(s.queues, static_cast<size_t>(slot));
  return 1;
}
