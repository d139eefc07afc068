// The fixture executable plays a sound asset of its data file when its room starts, on SDL's
// disk audio driver; the samples written hold the tone at the sound's gain.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/E2ESupport.h"
#include "tools/datafile/DataFile.h"

namespace {

namespace fs = std::filesystem;

const char* const kSoundCodeNames[] = {"xyl_Object_obj_sound_Other_4", "xyl_Object_obj_sound_Step_0"};

std::vector<uint8_t> SoundGame(float volume, int32_t amplitude) {
  datafile::DataFileWriter w;
  datafile::HeaderDef h;
  h.gameName = "AudioE2E";
  h.gameSpeed = 60.0f;
  h.lastInstanceId = 100010;
  h.roomOrder = {0};
  datafile::AddHeaderChunk(w, h);
  datafile::OptionsDef options;
  options.bits |= 1u << 2;  // the audio system
  datafile::AddOptionsChunk(w, options);
  datafile::AddCodeChunk(w, datafile::CompiledCodeUnits({std::begin(kSoundCodeNames), std::end(kSoundCodeNames)}));
  datafile::ObjectDef object;
  object.name = "obj_sound";
  object.events = {{7, 4, {0}}, {3, 0, {1}}};
  datafile::AddObjectChunk(w, {object});
  datafile::RoomDef room;
  room.name = "rm_sound";
  room.speed = 60;
  datafile::InstanceDef instance;
  instance.object = 0;
  instance.id = 100001;
  room.instances = {instance};
  datafile::AddRoomChunk(w, {room});
  datafile::SoundDef sound;
  sound.name = "snd_tone";
  sound.file = "snd_tone.wav";
  sound.volume = volume;
  datafile::AddSoundChunk(w, {sound});
  // Two seconds of 440 Hz at 16,000 Hz: still sounding when the game ends.
  datafile::AddAudioChunk(w, {datafile::PcmWav(1, 16000, datafile::ToneSamples(16000, 440.0, amplitude, 32000))});
  w.AddStringChunk();
  datafile::DataFile file = w.Finish();
  EXPECT_TRUE(file.ok()) << file.error;
  return file.bytes;
}

std::vector<float> ReadFloats(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<float> out(bytes.size() / 4);
  std::memcpy(out.data(), bytes.data(), out.size() * 4);
  return out;
}

TEST(AudioE2ETest, RoomStartPlaysTheToneAtTheSoundsGain) {
  e2e::ScratchDir scratch("e2e_audio");
  const fs::path& dir = scratch.path();
  std::string error;
  ASSERT_TRUE(datafile::WriteFile((dir / "game.win").string(), SoundGame(0.5f, 16000), &error)) << error;
  const e2e::RunResult run =
      e2e::RunIn(dir, "env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=out.raw '" KW_FIXTURE_EXECUTABLE
                      "' -game game.win -headless");
  EXPECT_EQ(run.exitCode, 9) << run.output;
  EXPECT_NE(run.output.find("fixture: PlaySound 400001 playing=1"), std::string::npos) << run.output;
  // Stereo 32-bit float at 48,000 Hz, as the output device asks for it.
  const std::vector<float> samples = ReadFloats(dir / "out.raw");
  ASSERT_GT(samples.size(), 2u * 4800) << run.output;
  float peak = 0.0f;
  size_t first = samples.size();
  for (size_t i = 0; i < samples.size(); ++i) {
    peak = std::max(peak, std::fabs(samples[i]));
    if (first == samples.size() && std::fabs(samples[i]) > 0.01f) first = i;
  }
  // A centred source reaches each of two speakers at 1/sqrt(2) of its gain.
  const float expected = 16000.0f / 32768.0f * 0.5f / std::sqrt(2.0f);
  EXPECT_NEAR(peak, expected, expected * 0.03f);
  // Over a quarter of a second the left channel crosses zero about 220 times (a 440 Hz tone).
  ASSERT_LT(first + 2 * 12000, samples.size());
  int crossings = 0;
  for (size_t i = first + 2; i < first + 2 * 12000; i += 2) {
    if ((samples[i - 2] < 0.0f) != (samples[i] < 0.0f)) ++crossings;
  }
  EXPECT_NEAR(crossings, 220, 4);
}

}  // namespace
