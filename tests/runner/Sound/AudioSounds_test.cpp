// Sound records from SOND and AUDO (damaged ones too), the id spaces, look-ups, lengths and the
// channel count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "AudioFixture.h"
#include "runner/Sound/AudioInternal.h"
#include "runner/Sound/Mixer.h"
#include "runner/Sound/Sound.h"

namespace audio_sounds_test {

using AudioSoundsTest = AudioFixture;

// The ids handed to voices begin just above 400000, so tests here take any play result greater
// than 400000 as a voice and -1 as a refusal.
TEST_F(AudioSoundsTest, StartUpMakesOneSourcePerVoiceAndTheListener) {
  EXPECT_EQ(Audio_SourceCount(), 128);
  EXPECT_EQ(Audio_VoiceLimit(), 128);
  EXPECT_EQ(Audio_NextVoiceId(), 400001);
  const AudioListener* l = Audio_Listener();
  ASSERT_NE(l, nullptr);
  // With at on +z and up on +y, the listener starts out looking along the positive z axis.
  EXPECT_EQ(l->at[2], 1.0f);
  EXPECT_EQ(l->up[1], 1.0f);
  EXPECT_EQ(l->gain, 1.0f);
}

TEST_F(AudioSoundsTest, RecordsKindsAndIdSpaces) {
  struct Row {
    int32_t kind;
    bool streamed, compressed, decompress;
  };
  // Kinds 1 and 100 give the same flags, 102 is compressed without being streamed, and 103 is the
  // one kind here that asks for decompression at load. Kinds with no flags of their own, even the
  // negative one, load as plain sounds.
  const Row rows[] = {{1, true, true, false},    {0, false, false, false},  {-5, false, false, false},
                      {100, true, true, false},  {101, false, false, false}, {102, false, true, false},
                      {103, false, false, true}, {104, false, false, false}};
  std::vector<std::optional<datafile::SoundDef>> sounds;
  for (const Row& r : rows) {
    // The vector's size is read before the push, so the number in each name equals the sound's
    // index. The look-ups of snd_3 and snd_4.wav below depend on that.
    datafile::SoundDef s = Sound("snd_" + std::to_string(sounds.size()), 0, 0.5f);
    s.kind = r.kind;
    sounds.push_back(s);
  }
  // An empty record still takes an index: the count below is 9 although index 8 holds no sound.
  sounds.push_back(std::nullopt);
  LoadSounds(sounds, {Tone()});
  for (size_t i = 0; i < std::size(rows); ++i) {
    const SoundAsset* s = Audio_GetSound(static_cast<int32_t>(i));
    ASSERT_NE(s, nullptr) << i;
    EXPECT_EQ(s->streamed, rows[i].streamed) << rows[i].kind;
    EXPECT_EQ(s->compressed, rows[i].compressed) << rows[i].kind;
    EXPECT_EQ(s->decompressAtLoad, rows[i].decompress) << rows[i].kind;
    EXPECT_EQ(s->gain, 0.5f);
    EXPECT_EQ(s->pitch, 1.0f);
  }
  EXPECT_STREQ(Audio_GetSound(4)->fileName, "snd_4.wav");
  // The type follows streaming, not compression: index 5 is kind 102, compressed but not streamed,
  // and gives 0.
  EXPECT_EQ(Audio_GetType(0), 1);
  EXPECT_EQ(Audio_GetType(5), 0);
  // The empty slot and the edges of each id space.
  EXPECT_EQ(Audio_GetSound(8), nullptr);
  EXPECT_STREQ(Audio_GetSoundName(8), "<undefined>");
  EXPECT_EQ(Audio_SoundNameAt(8), nullptr);
  EXPECT_EQ(Audio_SoundCount(), 9);
  EXPECT_EQ(Audio_FindSoundIndex("snd_3"), 3);
  // Names are matched with their case.
  EXPECT_EQ(Audio_FindSoundIndex("SND_3"), -1);
  EXPECT_TRUE(Audio_Exists(0));
  EXPECT_FALSE(Audio_Exists(8));
  // Below 100000 an id exists only if its slot holds a sound, and 100000 itself fails because no
  // buffer sound was made. Ids from 200000 to 399999 are checked by range alone: these answer true
  // though the test made no queue or stream.
  EXPECT_FALSE(Audio_Exists(99999));
  EXPECT_FALSE(Audio_Exists(100000));
  EXPECT_TRUE(Audio_Exists(299999));
  EXPECT_TRUE(Audio_Exists(200000));
  EXPECT_TRUE(Audio_Exists(300000));
  EXPECT_FALSE(Audio_Exists(400000));
  EXPECT_EQ(Audio_GetSound(100000), nullptr);
  // The ranges meet without overlapping: 299999 is the last queue id, 300000 the first stream id
  // and 399999 the last.
  EXPECT_TRUE(Audio_IsQueueId(299999));
  EXPECT_FALSE(Audio_IsQueueId(300000));
  EXPECT_TRUE(Audio_IsStreamId(399999));
  EXPECT_FALSE(Audio_IsStreamId(400000));
  EXPECT_EQ(console_.Silent(), "Audio_Load()\nAudio_WAVs()\n");
}

TEST_F(AudioSoundsTest, WavDataBecomesAMixerBufferAndGivesItsLength) {
  // 16-bit stereo, 176,400 bytes at 44,100 Hz: one second.
  const std::vector<int16_t> samples(88200, 0);
  LoadSounds({Sound("snd_a", 0), Sound("snd_none", 5), Sound("snd_empty", 1)},
             {datafile::PcmWav(2, 44100, samples), std::nullopt});
  EXPECT_GT(Audio_GetSound(0)->alBuffer, 0);
  EXPECT_FLOAT_EQ(Audio_GetSoundLength(0), 1.0f);
  // An audio index outside the table and an empty entry leave the sound without data.
  EXPECT_EQ(Audio_GetSound(1)->waveData, nullptr);
  EXPECT_EQ(Audio_GetSound(1)->alBuffer, 0);
  EXPECT_EQ(Audio_GetSound(2)->waveData, nullptr);
  // A length of -1 stands both for a sound without data and for an id that names no sound, so a
  // caller cannot tell the two apart by it.
  EXPECT_EQ(Audio_GetSoundLength(1), -1.0f);
  EXPECT_EQ(Audio_GetSoundLength(77), -1.0f);
}

TEST_F(AudioSoundsTest, UnreadableWavLeavesTheBufferAtZero) {
  // The data opens with the right tag but ends after seven bytes, before a RIFF header is
  // complete.
  std::vector<uint8_t> junk = {'R', 'I', 'F', 'F', 1, 2, 3};
  LoadSounds({Sound("snd_bad", 0)}, {junk});
  EXPECT_EQ(Audio_GetSound(0)->alBuffer, 0);
  // Reading the error also clears it, so nothing left over from the failed load is pending when
  // the play starts.
  alGetError();
  // Playing it hands out an id that never plays.
  const int32_t id = Audio_PlaySimpleSound(0, 1, 0);
  EXPECT_EQ(id, 400001);
  EXPECT_FALSE(Audio_IsPlaying(id));
}

TEST_F(AudioSoundsTest, ChunksThatLieAreRefused) {
  datafile::DataFileWriter w;
  datafile::AddSoundChunk(w, {Sound("snd_a", 0)});
  datafile::AddAudioChunk(w, {Tone()});
  w.AddStringChunk();
  datafile::DataFile f = w.Finish();
  ASSERT_TRUE(f.ok());
  const datafile::ChunkInfo sond = *f.layout.Find("SOND");
  const datafile::ChunkInfo audo = *f.layout.Find("AUDO");
  struct Case {
    const char* what;
    uint32_t at;
    uint32_t value;
    bool audo;
    const char* error;
  };
  // The first four bytes of a SOND record are its name offset and those of an AUDO entry its size,
  // so the cases for those fields write at the start of the record or entry.
  const uint32_t record = *f.layout.Name("SOND/0");
  const uint32_t entry = *f.layout.Name("AUDO/0");
  // The values sit where narrow arithmetic goes wrong. A count of 0x40000000 times 4 bytes an
  // offset is 2^32, which wraps to 0 in 32 bits, and 0xFFFFFFF0 plus 16 wraps the same way.
  // 0x7FFFFFFF and 0x7FFFFFF0 stay positive as int32, so a sign check would not stop them.
  const Case cases[] = {
      {"sound count", sond.payloadOffset, 0x40000000u, false, "SOND: the sound count runs past the chunk"},
      {"record offset", sond.payloadOffset + 4, 0xFFFFFF00u, false, "SOND: record 0 lies outside the file"},
      {"name offset", record, 0xFFFFFFF0u, false, "SOND: a text of record 0 lies outside the file"},
      {"entry count", audo.payloadOffset, 0x7FFFFFFFu, true, "AUDO: the entry count runs past the chunk"},
      {"entry offset", audo.payloadOffset + 4, 0xFFFFFFF0u, true, "AUDO: entry 0 lies outside the file"},
      {"entry size", entry, 0x7FFFFFF0u, true, "AUDO: entry 0 lies outside the file"},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh copy, so the error it gets can only come from its own change.
    std::vector<uint8_t> bytes = f.bytes;
    std::memcpy(bytes.data() + c.at, &c.value, 4);
    const uint8_t* image = bytes.data();
    const uint8_t* end = image + bytes.size();
    bool ok;
    if (c.audo) {
      // An AUDO case needs its intact SOND chunk loaded first; the assertion keeps a failure there
      // from passing for the AUDO refusal.
      ASSERT_TRUE(Audio_Load(image + sond.payloadOffset, sond.size, image, end));
      ok = Audio_WAVs(image + audo.payloadOffset, audo.size, image, end, 0);
    } else {
      ok = Audio_Load(image + sond.payloadOffset, sond.size, image, end);
    }
    EXPECT_FALSE(ok) << c.what;
    EXPECT_STREQ(Audio_LoadError(), c.error) << c.what;
  }
}

// SOND, AGRP and AUDO chunks with bytes changed at random (mostly in their tables) are refused
// with a reason, or load sounds that are looked up, measured and played safely.
TEST_F(AudioSoundsTest, DamagedSoundChunksAreRefusedOrPlaySafely) {
  datafile::SoundDef grouped = Sound("grouped", 1, 1.0f, 1);
  grouped.kind = 102;
  datafile::SoundDef streamed = Sound("streamed", 2);
  streamed.kind = 1;
  datafile::DataFileWriter w;
  datafile::AddSoundChunk(w, {Sound("plain", 0), grouped, streamed, std::nullopt});
  datafile::AddAudioGroupChunk(w, {std::string("audiogroup_default"), std::string("music")});
  datafile::AddAudioChunk(w, {Tone(800), Tone(400), std::nullopt, Tone(200)});
  w.AddStringChunk();
  const datafile::DataFile good = w.Finish();
  ASSERT_TRUE(good.ok()) << good.error;
  // The order matters: the loads below take SOND, AGRP and AUDO as chunks 0, 1 and 2.
  const datafile::ChunkInfo chunks[3] = {*good.layout.Find("SOND"), *good.layout.Find("AGRP"), *good.layout.Find("AUDO")};
  // The fixed seed repeats the same damage on every run, so the round number in the trace is
  // enough to find a failure again.
  std::mt19937 rng(7);
  int32_t loaded = 0;
  // The image outlives each round's engine: the Ogg layer's threads read its sounds in place.
  std::vector<uint8_t> bytes;
  for (int32_t round = 0; round < 1500; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    Audio_ResetForTests();
    AudioGroup_DestroyAll();
    // The reset above has to come first: this assignment overwrites the image that the last
    // round's sounds may still be read from.
    bytes = good.bytes;
    for (uint32_t k = 0, n = 1 + rng() % 6; k < n; ++k) {
      const datafile::ChunkInfo& chunk = chunks[rng() % 3];
      // About half of the changes land in the first 64 bytes, where the count and the offsets are.
      // Spread evenly, nearly all changes to AUDO would hit samples. The minimum keeps the
      // position inside a chunk shorter than that.
      const size_t span = rng() % 2 != 0 ? std::min<size_t>(chunk.size, 64) : chunk.size;
      const size_t at = chunk.payloadOffset + rng() % span;
      switch (rng() % 4) {
        case 0: bytes[at] = static_cast<uint8_t>(rng()); break;
        case 1: bytes[at] ^= static_cast<uint8_t>(1u << (rng() % 8)); break;
        case 2: bytes[at] = 0; break;
        default: bytes[at] = 0xFF; break;
      }
    }
    g_AudioEngine = true;
    Audio_Init();
    const uint8_t* image = bytes.data();
    const uint8_t* end = image + bytes.size();
    // The chain stops at the first refusal. What was loaded up to then is dropped by the reset
    // that opens the next round.
    const bool ok = Audio_Load(image + chunks[0].payloadOffset, chunks[0].size, image, end) &&
                    AudioGroup_Load(image + chunks[1].payloadOffset, chunks[1].size, image, end) &&
                    Audio_WAVs(image + chunks[2].payloadOffset, chunks[2].size, image, end, 0);
    if (!ok) continue;
    ++loaded;
    Audio_Prepare();
    // Both ends go one past the table: with the four undamaged records the ids run from -1 to 4.
    for (int32_t id = -1; id <= std::min(Audio_SoundCount(), 40); ++id) {
      Audio_GetSoundLength(id);
      Audio_GetSoundName(id);
      Audio_SoundNameAt(id);
      Audio_PlaySimpleSound(id, 1, static_cast<int32_t>(rng() % 2));
    }
    for (int32_t tick = 1; tick <= 3; ++tick) {
      // Tick times are in microseconds, so the three ticks fall at 16, 32 and 48 ms.
      TickAt(16000u * static_cast<uint64_t>(tick));
      // Rendering makes the mixer read the samples, which a bad length or offset would send
      // outside the image.
      Render16(2000);
    }
    Audio_StopAll(true);
  }
  // The engine must be gone before bytes is destroyed at the end of the test, for the same reason
  // as between rounds.
  Audio_ResetForTests();
  AudioGroup_DestroyAll();
  // Damage to names, kinds, volumes and samples still loads.
  EXPECT_GT(loaded, 300);
}

// A record whose name offset is 0 names no sound: no name looked up finds it, the empty one
// included, while the sound itself still plays.
TEST_F(AudioSoundsTest, ASoundWithoutANameIsNotFoundByName) {
  datafile::DataFileWriter w;
  datafile::AddSoundChunk(w, {Sound("snd_a", 0), Sound("snd_b", 0)});
  datafile::AddAudioChunk(w, {Tone()});
  w.AddStringChunk();
  datafile::DataFile f = w.Finish();
  ASSERT_TRUE(f.ok());
  const uint32_t none = 0;
  // This zeroes the name offset, the record's first field, and leaves the rest of the record
  // valid.
  std::memcpy(f.bytes.data() + *f.layout.Name("SOND/0"), &none, 4);
  const datafile::ChunkInfo sond = *f.layout.Find("SOND");
  const datafile::ChunkInfo audo = *f.layout.Find("AUDO");
  const uint8_t* image = f.bytes.data();
  const uint8_t* end = image + f.bytes.size();
  ASSERT_TRUE(Audio_Load(image + sond.payloadOffset, sond.size, image, end));
  ASSERT_TRUE(Audio_WAVs(image + audo.payloadOffset, audo.size, image, end, 0));
  Audio_Prepare();
  EXPECT_EQ(Audio_SoundNameAt(0), nullptr);
  EXPECT_EQ(Audio_FindSoundIndex(""), -1);
  // The search has to step over the nameless record at index 0 to reach this one.
  EXPECT_EQ(Audio_FindSoundIndex("snd_b"), 1);
  EXPECT_GT(Audio_PlaySimpleSound(0, 1, 0), 400000);
}

TEST_F(AudioSoundsTest, SoundsOfGroupsWithoutAnAgrpChunkCountAsGroupZero) {
  LoadSounds({Sound("snd_music", 0, 1.0f, 3)}, {Tone()});
  // The record asks for group 3. Had it kept that number, its data would belong to a group that
  // nothing can load, as the refused AudioGroup_StartLoad shows.
  EXPECT_EQ(Audio_GetSound(0)->group, 0);
  EXPECT_GT(Audio_GetSound(0)->alBuffer, 0);
  EXPECT_FALSE(AudioGroup_StartLoad(1));
  EXPECT_GT(Audio_PlaySimpleSound(0, 1, 0), 400000);
}

TEST_F(AudioSoundsTest, ChannelCountRoundsUpByItsRemainderOfFour) {
  // The count made is asked + asked % 4, but at least 4: 3 gives 6, 7 gives 10, and 1 gives 2,
  // which is raised to 4. The result need not be a multiple of four.
  const std::pair<int32_t, int32_t> rows[] = {{1, 4}, {2, 4}, {3, 6}, {4, 4}, {5, 6}, {6, 8}, {7, 10}, {128, 128}};
  LoadSounds({Sound("snd_a", 0)}, {Tone()});
  // A looping voice is live at the first change, so the zero voice count below shows that setting
  // a count ends what plays.
  Audio_PlaySimpleSound(0, 1, 1);
  for (const auto& [asked, made] : rows) {
    console_.Clear();
    const int32_t before = Audio_SourceCount();
    Audio_SetChannelCount(asked);
    EXPECT_EQ(Audio_SourceCount(), made) << asked;
    // A count that rounds to the present one prints nothing: 2 comes after 1 and both make 4.
    EXPECT_EQ(console_.Debug(), made == before ? "" : "Audio setting channel count to " + std::to_string(made) + "\n");
    EXPECT_EQ(Audio_VoiceCount(), 0);
  }
}

// Counts near the top of int32 are rounded in 64 bits; the engine keeps the sources the mixer
// made (none without a current context) and its table never runs ahead of them. It works again
// as soon as a later count can be made.
TEST_F(AudioSoundsTest, AChannelCountTheMixerCannotMakeLeavesTheSourcesItMade) {
  struct Case {
    int32_t asked;
    const char* printed;
  };
  // The first count leaves a remainder of 3, so its sum of 2147483650 is capped at the int32
  // maximum. 100000000 divides by four and is printed unchanged.
  const Case cases[] = {
      {std::numeric_limits<int32_t>::max(), "Audio setting channel count to 2147483647\n"},
      {2147483646, "Audio setting channel count to 2147483647\n"},  // 2147483646 + 2 passes int32
      {100000000, "Audio setting channel count to 100000000\n"},
  };
  LoadSounds({Sound("snd_a", 0)}, {Tone()});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    Audio_SetChannelCount(8);
    ASSERT_GT(Audio_PlaySimpleSound(0, 1, 1), 400000);
    console_.Clear();
    alcMakeContextCurrent(nullptr);
    EXPECT_NO_THROW(Audio_SetChannelCount(c.asked));
    // The context comes back before the checks, since the later count of 8 needs it to make
    // sources.
    alcMakeContextCurrent(context_);
    EXPECT_EQ(console_.Debug(), c.printed);
    EXPECT_EQ(Audio_SourceCount(), 0);
    EXPECT_EQ(Audio_VoiceLimit(), 0);
    // The table may keep the room it had for the 128 sources of start-up, but must not reserve by
    // the count asked for: 2147483647 entries of 4 bytes are about 8 GB.
    EXPECT_LE(Audio_State().sources.capacity(), 128u);
    EXPECT_EQ(Audio_PlaySimpleSound(0, 1, 1), -1);
    Audio_SetChannelCount(8);
    EXPECT_EQ(Audio_SourceCount(), 8);
    const int32_t id = Audio_PlaySimpleSound(0, 1, 1);
    ASSERT_GT(id, 400000);
    EXPECT_TRUE(Audio_IsPlaying(id));
  }
}

// Sources are asked for in batches; every one of a count above the first batch is made, once,
// even with a mixer error left pending from before.
TEST_F(AudioSoundsTest, ALargeChannelCountMakesEverySource) {
  // All three are multiples of four, so rounding leaves them as they are, and the order covers
  // growing as well as shrinking.
  for (const int32_t asked : {300, 132, 1024}) {
    SCOPED_TRACE(asked);
    // An OpenAL error stays pending until it is read. A check made after asking for sources could
    // take this old one for a refusal and stop early.
    alSourcef(1, AL_GAIN, -1.0f);  // a pending error
    Audio_SetChannelCount(asked);
    ASSERT_EQ(Audio_SourceCount(), asked);
    EXPECT_EQ(Audio_VoiceLimit(), asked);
    const std::vector<ALint>& sources = Audio_State().sources;
    // A set drops duplicates, so its size equals the count only if no source was entered twice.
    // Zero is never a source's name, so the next check finds slots left unfilled.
    EXPECT_EQ(std::set<ALint>(sources.begin(), sources.end()).size(), static_cast<size_t>(asked));
    EXPECT_EQ(std::count(sources.begin(), sources.end(), 0), 0);
    alGetError();
  }
}

// The mixer makes a bounded number of sources: a count past it keeps those made, reports the
// mixer's refusal, and plays; a later count works as before.
TEST_F(AudioSoundsTest, AChannelCountPastTheMixersSourcesKeepsThoseItMade) {
  // The count just past the bound first: it would have made every source asked for.
  const int32_t counts[] = {kMixerMaxSources + 4, 100000000, std::numeric_limits<int32_t>::max()};
  LoadSounds({Sound("snd_a", 0)}, {Tone()});
  for (const int32_t asked : counts) {
    SCOPED_TRACE(asked);
    console_.Clear();
    Audio_SetChannelCount(asked);
    ASSERT_EQ(Audio_SourceCount(), kMixerMaxSources);
    EXPECT_EQ(Audio_VoiceLimit(), kMixerMaxSources);
    EXPECT_EQ(console_.Debug(), "Audio setting channel count to " + std::to_string(asked) +
                                    "\nError creating audio sources 40965\n");
    const int32_t id = Audio_PlaySimpleSound(0, 1, 1);
    ASSERT_GT(id, 400000);
    EXPECT_TRUE(Audio_IsPlaying(id));
    Audio_SetChannelCount(8);
    EXPECT_EQ(Audio_SourceCount(), 8);
  }
}

TEST_F(AudioSoundsTest, MixerErrorsArePrintedWithTheirLabel) {
  alSourcef(1, AL_GAIN, -1.0f);
  EXPECT_EQ(Audio_CheckALError("Audio_Tick Start"), AL_INVALID_VALUE);
  // The check above read and cleared the first error, so the second needs a new one. A null label
  // leaves out the parentheses.
  alSourcef(1, AL_GAIN, -1.0f);
  Audio_CheckALError(nullptr);
  EXPECT_EQ(console_.Debug(), "OpenAL error: 40963 (Audio_Tick Start)\nOpenAL error: 40963\n");
}

TEST(AudioOffTest, NoAudioLeavesTheEngineInert) {
  // This is a plain TEST because the fixture would start the engine; the globals it shares with
  // the other tests are therefore reset here by hand.
  Audio_ResetForTests();
  g_AudioOff = true;
  // The flag is raised on purpose, so that finding it false afterwards proves Audio_Init cleared
  // it.
  g_AudioEngine = true;
  Audio_Init();
  EXPECT_FALSE(g_AudioEngine);
  EXPECT_EQ(Audio_VoiceCount(), 0);
  EXPECT_EQ(Audio_PlaySimpleSound(0, 1, 0), -1);
  EXPECT_EQ(AudioEmitter_Create(), -1);
  EXPECT_STREQ(Audio_GetSoundName(0), "<undefined>");
  EXPECT_EQ(Audio_GetSoundLength(0), -1.0f);
  Audio_ResetForTests();
}

}  // namespace audio_sounds_test
