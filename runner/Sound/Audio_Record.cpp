// Recorders: capture devices opened by scripts; every tick with more than a tenth of a second of
// samples waiting hands them to the game in a new script buffer (event 73).
#include <cstdint>
#include <cstring>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/BufferAsync.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/Console.h"
#include "runner/Sound/AudioInternal.h"
#include "runner/Sound/MixerDevice.h"
#include "runner/Sound/Mixer.h"
#include "runner/Sound/Sound.h"
#include "runner/Support/CDS_Map.h"

namespace {

// Lists capture devices, opens them as recorders and hands their samples to scripts.
// Audio_GetRecorderCount takes a snapshot of device names, and a device index passed to the info
// and start calls is a position in that snapshot. Starting returns a different number, the
// recorder's slot in the shared table, which stopping takes and each event reports. The tick polls
// the recording slots and posts one filled buffer per recorder that has enough waiting.
constexpr int32_t kRecordRate = 16000;
constexpr int32_t kBufferFast = 3;

AudioRecorder* RecorderAt(int32_t index) {
  AudioState& s = Audio_State();
  // Null stands for an index out of range as well as for a slot whose recorder was stopped.
  if (index < 0 || index >= static_cast<int32_t>(s.recorders.size())) return nullptr;
  return s.recorders[static_cast<size_t>(index)];
}

// The capture device goes with its recorder: nothing else holds it once it is closed.
void CloseRecorder(AudioRecorder* recorder) {
  alcCaptureStop(recorder->device);
  alcCaptureCloseDevice(recorder->device);
  delete recorder->device;
  delete recorder;
}

}  // namespace

int32_t Audio_GetRecorderCount() {
  AudioState& s = Audio_State();
  // Rebuilding the snapshot can shift device indices, so one taken from an earlier count may now
  // name another device.
  s.captureNames.clear();
  const char* list = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
  // The list is names back to back, each ending in a zero byte, with an empty name closing it:
  // "A\0BC\0\0" gives two entries. A null list gives none.
  for (const char* name = list; name != nullptr && *name != '\0'; name += std::strlen(name) + 1) {
    s.captureNames.emplace_back(name);
  }
  return static_cast<int32_t>(s.captureNames.size());
}

int32_t Audio_GetRecorderInfo(int32_t device) {
  AudioState& s = Audio_State();
  const int32_t count = static_cast<int32_t>(s.captureNames.size());
  if (device < 0 || device > count) {
    DebugConsole->Output("audio_get_recorder_info: device %d not available\n", device);
    return -1;
  }
  if (device == count) {
    DebugConsole->Output("audio_get_recorder_info: device %d no longer attached\n", device);
    return -1;
  }
  // Apart from name and index, these are constants, the same for each device; nothing here asks
  // the device.
  const DsMapPair pairs[] = {
      {"name", 0.0, s.captureNames[static_cast<size_t>(device)].c_str()},
      {"index", static_cast<double>(device), nullptr},
      {"data_format", static_cast<double>(kAudioBufferS16), nullptr},
      {"sample_rate", static_cast<double>(kRecordRate), nullptr},
      {"channels", 0.0, nullptr},
  };
  return DsMap_CreateFromPairs(5, pairs);
}

int32_t Audio_StartRecording(int32_t device) {
  AudioState& s = Audio_State();
  const int32_t count = static_cast<int32_t>(s.captureNames.size());
  if (device < 0 || device > count) {
    DebugConsole->Output("audio_start_recording: device %d out of range\n", device);
    return -1;
  }
  if (device == count) {
    DebugConsole->Output("audio_start_recording: device %d not available\n", device);
    return -1;
  }
  const std::string name = s.captureNames[static_cast<size_t>(device)];
  AudioRecorder* recorder = nullptr;
  // Matched by name, not index, so a device already open is found even after the snapshot was
  // rebuilt in another order.
  for (AudioRecorder* r : s.recorders) {
    if (r != nullptr && r->deviceName == name) recorder = r;
  }
  if (recorder == nullptr) {
    // The first empty slot is reused before the table grows: with slots 0 and 2 taken, the new
    // recorder gets 1.
    size_t slot = s.recorders.size();
    for (size_t i = 0; i < s.recorders.size(); ++i) {
      if (s.recorders[i] == nullptr) {
        slot = i;
        break;
      }
    }
    if (slot == s.recorders.size()) s.recorders.push_back(nullptr);
    ALCdevice_struct* capture = alcCaptureOpenDevice(name.c_str());
    Audio_CheckALError("alcCaptureOpenDevice");
    if (capture == nullptr) {
      DebugConsole->Output("audio_start_recording : Unable to open recording device '%s'\n", name.c_str());
      return -1;
    }
    recorder = new AudioRecorder;
    recorder->sampleRate = kRecordRate;
    recorder->sampleFormat = AL_FORMAT_MONO16;
    recorder->deviceName = name;
    recorder->device = capture;
    s.recorders[slot] = recorder;
  } else if (recorder->recording != 0) {
    DebugConsole->Output("audio_start_recording: device %d already recording\n", device);
    return -1;
  }
  alcCaptureStart(recorder->device);
  Audio_CheckALError("alcCaptureStart");
  recorder->recording = 1;
  // Looks the slot up again because a recorder found by name never went through the slot search
  // above.
  for (size_t i = 0; i < s.recorders.size(); ++i) {
    if (s.recorders[i] == recorder) return static_cast<int32_t>(i);
  }
  DebugConsole->Output("audio_start_recording: error finding recording device\n");
  return -1;
}

int32_t Audio_StopRecording(int32_t index) {
  AudioRecorder* recorder = RecorderAt(index);
  if (recorder == nullptr || recorder->recording == 0) {
    DebugConsole->Output("audio_stop_recording : recorder %d is not currently recording\n", index);
    return -1;
  }
  CloseRecorder(recorder);
  // The slot is emptied, not erased, so the indices scripts hold for later recorders stay valid.
  Audio_State().recorders[static_cast<size_t>(index)] = nullptr;
  return 0;
}

void Audio_StopAllRecorders() {
  AudioState& s = Audio_State();
  // Iterates by reference so that clearing the pointer changes the table itself.
  for (AudioRecorder*& recorder : s.recorders) {
    if (recorder == nullptr) continue;
    CloseRecorder(recorder);
    recorder = nullptr;
  }
}

void Audio_TickRecorders() {
  AudioState& s = Audio_State();
  for (size_t i = 0; i < s.recorders.size(); ++i) {
    AudioRecorder* recorder = s.recorders[i];
    if (recorder == nullptr || recorder->recording == 0) continue;
    ALint waiting = 0;
    alcGetIntegerv(recorder->device, ALC_CAPTURE_SAMPLES, 1, &waiting);
    // At 16000 samples a second, 1600 waiting is exactly 0.1 and stays for a later tick; 1601
    // passes.
    if (!(static_cast<double>(waiting) / recorder->sampleRate > 0.1)) continue;
    // The ring holds far less than this; the bound keeps the byte count in range regardless.
    if (waiting > INT32_MAX / 2) waiting = INT32_MAX / 2;
    // A mono 16-bit sample takes two bytes, so 1601 samples need 3202.
    const int32_t index = Buffer_Create(2 * waiting, kBufferFast, 0);
    IBuffer* buffer = Buffer_Get(index);
    // Nothing has been read from the device yet, so the samples stay waiting there for a later
    // tick.
    if (buffer == nullptr) continue;
    alcCaptureSamples(recorder->device, buffer->m_pData, waiting);
    buffer->m_UsedSize = 2 * waiting < buffer->m_Size ? 2 * waiting : buffer->m_Size;
    const DsMapPair pairs[] = {
        {"buffer_id", static_cast<double>(index), nullptr},
        {"channel_index", static_cast<double>(i), nullptr},
        {"data_len", static_cast<double>(buffer->m_UsedSize), nullptr},
    };
    // Posted last, once the samples and used size are in place; channel_index is the slot that
    // Audio_StopRecording accepts.
    Async_PostEventWithBuffer(DsMap_CreateFromPairs(3, pairs), index, kAudioRecordingEvent);
  }
}
