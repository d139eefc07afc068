#pragma once
// The audio engine's tables, shared by its own files only.
#include <string>
#include <vector>

#include "runner/Sound/Audio.h"
#include "runner/Sound/OggAudio.h"

class ALCdevice_struct;

// One opened capture device.
struct AudioRecorder {
  int32_t sampleRate = 16000;
  ALenum sampleFormat = AL_FORMAT_MONO16;
  std::string deviceName;
  uint8_t recording = 0;
  ALCdevice_struct* device = nullptr;
};

struct AudioState {
  std::vector<ALint> sources;
  int32_t sourceCount = 128;
  int32_t voiceLimit = 127;
  int32_t nextVoiceId = kFirstVoiceId + 1;
  uint32_t defaultListenerMask = 1;
  float defaultMaxDistance = 100000.0f;
  int32_t falloffModel = 0;
  AudioListener* listener = nullptr;
  std::vector<SoundAsset*> sounds;
  std::vector<std::string> names;
  std::vector<uint8_t> hasName;
  std::vector<SoundAsset*> bufferSounds;
  std::vector<SoundAsset*> queues;
  std::vector<SoundAsset*> streams;
  std::vector<AudioVoice*> voices;
  std::vector<AudioEmitter*> emitters;
  std::vector<AudioRecorder*> recorders;
  std::vector<std::string> captureNames;
  COggAudio ogg;
};

AudioState& Audio_State();

// A destroyed stream keeps its slot while the Ogg layer keeps its record. Runs the Ogg layer's
// tick, then empties the slots of the records it freed.
void Audio_TickOgg(const uint8_t* oggVoices, int32_t voiceCount);
// Empties the slots of every destroyed stream: the Ogg layer is about to shut down and free them.
void Audio_EmptyDestroyedStreamSlots();
