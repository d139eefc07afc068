// Whole-sound Ogg decoding and the channel steps of streaming and sync groups, on a manual
// device, checked against the reference decoder's output of files made by the reference encoder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <memory>
#include <random>
#include <cstring>
#include <fstream>
#include <limits>
#include <vector>

#include "MixerFixture.h"
#include "OggFixtures.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Sound/MixerInternal.h"
#include "runner/Sound/OggAudio.h"
#include "runner/Sound/OggStream.h"
#include "runner/Sound/SoundAsset.h"
#include "testkit/ConsoleCapture.h"

namespace ogg_decode_test {

// Tremor decodes in fixed point, the reference in floating point: they may differ by a few
// steps of the last bit, never more.
constexpr int kRounding = 3;

std::vector<int16_t> BufferSamples(ALint buffer) {
  ALint size = 0;
  alGetBufferi(buffer, AL_SIZE, &size);
  std::vector<int16_t> samples(static_cast<size_t>(size) / 2);
  // The mixer's record points at the decoded samples.
  MixerLock lock;
  const ALbuffer* record = Mixer_FindBuffer(lock.context, buffer);
  if (record != nullptr && size > 0) std::memcpy(samples.data(), record->data, static_cast<size_t>(size));
  return samples;
}

int MaxDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
  int worst = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

// The bytes as a file in the scratch folder.
std::string WriteFile(const testkit::ScratchDir& dir, const std::vector<uint8_t>& bytes) {
  const std::string path = dir.File("chain.ogg");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
  return path;
}

// What the stream reads until it ends, up to `most` samples.
std::vector<int16_t> ReadToTheEnd(OggStream* stream, size_t most) {
  std::vector<int16_t> streamed(most);
  size_t got = 0;
  for (int32_t n = 0; got < streamed.size(); got += static_cast<size_t>(n) / 2) {
    n = OggStream_Read(stream, streamed.data() + got, static_cast<int32_t>((streamed.size() - got) * 2));
    if (n <= 0) break;
  }
  streamed.resize(got);
  return streamed;
}

class OggDecodeTest : public MixerFixture {
 protected:
  void SetUp() override {
    MixerFixture::SetUp();
    Reopen(AL_FORMAT_STEREO16, 44100);
  }
  void DropBuffer(ALint buffer) {
    alBufferMarkOwned(buffer);
    alDeleteBuffers(1, &buffer);
  }
  // A chained file decoded whole at load time: one console line, and the reference's samples.
  void ExpectChainDecodesTo(const std::vector<uint8_t>& chain, const std::vector<int16_t>& reference) {
    SoundAsset sound = OggFixture_Sound(chain, "chain");
    ConsoleCapture console;
    const ALint buffer = DecompressOgg(&sound);
    ASSERT_NE(buffer, 0);
    EXPECT_EQ(console.Debug(), "Decoding ogg chain ...\n");
    const std::vector<int16_t> samples = BufferSamples(buffer);
    ASSERT_EQ(samples.size(), reference.size());
    EXPECT_LE(MaxDifference(samples, reference), kRounding);
    DropBuffer(buffer);
  }
};

TEST_F(OggDecodeTest, OneSecondOf44kHzStereoDecodesToA176400ByteBufferMatchingTheReferenceDecoder) {
  const OggFixture& tone = OggFixture_Tone(44100, 2, 1.0);
  ASSERT_FALSE(tone.ogg.empty()) << "oggenc/oggdec (vorbis-tools) are needed";
  SoundAsset sound = OggFixture_Sound(tone);
  ConsoleCapture console;
  const ALint buffer = DecompressOgg(&sound);
  ASSERT_NE(buffer, 0);
  EXPECT_EQ(console.Debug(), "Decoding ogg tone ...\n");
  ALint size = 0;
  ALint rate = 0;
  ALint channels = 0;
  alGetBufferi(buffer, AL_SIZE, &size);
  alGetBufferi(buffer, AL_FREQUENCY, &rate);
  alGetBufferi(buffer, AL_CHANNELS, &channels);
  EXPECT_EQ(size, 176400);
  EXPECT_EQ(rate, 44100);
  EXPECT_EQ(channels, 2);
  const std::vector<int16_t> samples = BufferSamples(buffer);
  ASSERT_EQ(samples.size(), tone.reference.size());
  EXPECT_LE(MaxDifference(samples, tone.reference), kRounding);
  DropBuffer(buffer);
}

TEST_F(OggDecodeTest, MonoAtAnotherRateDecodesToItsOwnFormat) {
  const OggFixture& tone = OggFixture_Tone(22050, 1, 0.5, 1000.0);
  ASSERT_FALSE(tone.ogg.empty());
  SoundAsset sound = OggFixture_Sound(tone);
  ConsoleCapture console;
  const ALint buffer = DecompressOgg(&sound);
  ALint size = 0;
  ALint channels = 0;
  alGetBufferi(buffer, AL_SIZE, &size);
  alGetBufferi(buffer, AL_CHANNELS, &channels);
  EXPECT_EQ(size, 22050);
  EXPECT_EQ(channels, 1);
  EXPECT_LE(MaxDifference(BufferSamples(buffer), tone.reference), kRounding);
  DropBuffer(buffer);
}

// The setup headers are checked before the decoder sees them: files the reference encoder makes
// across its range (its lowest and highest quality, a low managed and a high fixed bitrate, rates
// from 8 kHz to 96 kHz) pass that check and decode, in memory and from their file, to the
// reference decoder's samples.
TEST_F(OggDecodeTest, FilesFromAcrossTheEncodersRangeDecodeToTheReferenceDecodersSamples) {
  struct Case {
    int rate;
    int channels;
    const char* encoding;
  };
  const Case cases[] = {
      {8000, 1, "-q -1"},  {8000, 2, "-q 10"},  {22050, 2, "-b 32 --managed"}, {44100, 2, "-b 256"},
      {96000, 1, "-q 10"}, {96000, 2, "-q -1"}, {11025, 1, "-q 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels, " << c.encoding);
    const OggFixture& tone = OggFixture_Tone(c.rate, c.channels, 0.25, 700.0, c.encoding);
    ASSERT_FALSE(tone.ogg.empty());
    SoundAsset sound = OggFixture_Sound(tone);
    ConsoleCapture console;
    const ALint buffer = DecompressOgg(&sound);
    ASSERT_NE(buffer, 0) << console.Debug();
    EXPECT_EQ(console.Debug(), "Decoding ogg tone ...\n");
    ALint rate = 0;
    ALint channels = 0;
    alGetBufferi(buffer, AL_FREQUENCY, &rate);
    alGetBufferi(buffer, AL_CHANNELS, &channels);
    EXPECT_EQ(rate, c.rate);
    EXPECT_EQ(channels, c.channels);
    const std::vector<int16_t> decoded = BufferSamples(buffer);
    ASSERT_EQ(decoded.size(), tone.reference.size());
    EXPECT_LE(MaxDifference(decoded, tone.reference), kRounding);
    DropBuffer(buffer);
    OggStream stream;
    ASSERT_EQ(OggStream_OpenFile(&stream, tone.path.c_str()), 0);
    EXPECT_EQ(OggStream_PcmTotal(&stream) * c.channels, static_cast<int64_t>(tone.reference.size()));
    const std::vector<int16_t> streamed = ReadToTheEnd(&stream, tone.reference.size() + 4096);
    OggStream_Close(&stream);
    ASSERT_EQ(streamed.size(), tone.reference.size());
    EXPECT_LE(MaxDifference(streamed, tone.reference), kRounding);
  }
}

// Signals at full scale, whose decoded values overshoot the 16-bit range (a square wave, white
// noise, lone clicks of both signs), are clipped as the reference decoder clips them, whole in
// memory and streamed from their file.
TEST_F(OggDecodeTest, FullScaleSignalsAreClippedAsTheReferenceDecoderClipsThem) {
  struct Case {
    const char* name;
    int rate;
    int channels;
    int16_t (*sample)(int frame, int channel, std::mt19937* rng);
  };
  const Case cases[] = {
      {"square", 44100, 2,
       [](int i, int c, std::mt19937*) { return static_cast<int16_t>((i / (50 + 30 * c)) % 2 == 0 ? 32767 : -32768); }},
      {"noise", 32000, 1,
       [](int, int, std::mt19937* rng) { return static_cast<int16_t>(static_cast<int32_t>((*rng)() % 65536) - 32768); }},
      {"clicks", 48000, 2,
       [](int i, int, std::mt19937*) { return static_cast<int16_t>(i % 997 == 0 ? 32767 : (i % 1013 == 0 ? -32768 : 0)); }},
  };
  for (const Case& c : cases) {
    std::mt19937 rng(7);
    const int frames = c.rate / 4;
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i) {
      for (int ch = 0; ch < c.channels; ++ch) samples.push_back(c.sample(i, ch, &rng));
    }
    for (const char* encoding : {"-q -1", "-q 10"}) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << encoding);
      const OggFixture& loud = OggFixture_Samples(c.name, c.rate, c.channels, samples, encoding);
      ASSERT_FALSE(loud.ogg.empty()) << "oggenc/oggdec (vorbis-tools) are needed";
      ASSERT_EQ(loud.reference.size(), samples.size());
      SoundAsset sound = OggFixture_Sound(loud, "loud");
      ConsoleCapture console;
      const ALint buffer = DecompressOgg(&sound);
      ASSERT_NE(buffer, 0) << console.Debug();
      const std::vector<int16_t> decoded = BufferSamples(buffer);
      ASSERT_EQ(decoded.size(), loud.reference.size());
      EXPECT_LE(MaxDifference(decoded, loud.reference), kRounding);
      DropBuffer(buffer);
      OggStream stream;
      ASSERT_EQ(OggStream_OpenFile(&stream, loud.path.c_str()), 0);
      const std::vector<int16_t> streamed = ReadToTheEnd(&stream, loud.reference.size() + 4096);
      OggStream_Close(&stream);
      ASSERT_EQ(streamed.size(), loud.reference.size());
      EXPECT_LE(MaxDifference(streamed, loud.reference), kRounding);
    }
  }
}

// Streams of only a few samples, a comment header that spans many pages, and bytes that are no
// page before or after the stream (a tag, a cut-off copy) decode, in memory and from their file,
// to the reference decoder's samples.
TEST_F(OggDecodeTest, TinyStreamsLongCommentsAndBytesAroundTheStreamDecodeToTheReferenceDecodersSamples) {
  struct Case {
    int rate;
    int channels;
    double seconds;
    std::string encoding;
    std::string before;
    std::string after;
  };
  const std::string tag = "ID3" + std::string(997, '\x01');
  const std::string tail = "no page follows here";
  const Case cases[] = {
      {44100, 1, 1.0 / 44100, "-q 4", "", ""},
      {44100, 2, 2.0 / 44100, "-q 4", "", ""},
      {8000, 1, 100.0 / 8000, "-q 4", "", ""},
      {22050, 1, 0.1, "-q 4 -c COMMENT=" + std::string(60000, 'x'), "", ""},
      {48000, 2, 0.1, "-q 4", tag, ""},
      {48000, 2, 0.1, "-q 4", "", tail},
  };
  testkit::ScratchDir dir("ogg_around");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels, " << c.seconds << " s, "
                                    << c.encoding.size() << " bytes of options, " << c.before.size() << " bytes before, "
                                    << c.after.size() << " after");
    const OggFixture& tone = OggFixture_Tone(c.rate, c.channels, c.seconds, 500.0, c.encoding);
    ASSERT_FALSE(tone.ogg.empty());
    ASSERT_FALSE(tone.reference.empty());
    std::vector<uint8_t> image(c.before.begin(), c.before.end());
    image.insert(image.end(), tone.ogg.begin(), tone.ogg.end());
    image.insert(image.end(), c.after.begin(), c.after.end());
    ASSERT_NO_FATAL_FAILURE(ExpectChainDecodesTo(image, tone.reference));
    OggStream stream;
    ASSERT_EQ(OggStream_OpenFile(&stream, WriteFile(dir, image).c_str()), 0);
    EXPECT_EQ(OggStream_PcmTotal(&stream) * c.channels, static_cast<int64_t>(tone.reference.size()));
    const std::vector<int16_t> streamed = ReadToTheEnd(&stream, tone.reference.size() + 4096);
    OggStream_Close(&stream);
    ASSERT_EQ(streamed.size(), tone.reference.size());
    EXPECT_LE(MaxDifference(streamed, tone.reference), kRounding);
  }
}

// A chained file (links one after another, as concatenating Ogg files makes) is decoded from the
// start of its first link, whole, whether it lies in memory or is streamed from its file.
TEST_F(OggDecodeTest, AChainedFileDecodesFromItsFirstLink) {
  const OggFixture& first = OggFixture_Tone(44100, 2, 0.5, 440.0);
  const OggFixture& second = OggFixture_Tone(44100, 2, 0.3, 660.0);
  const OggFixture& third = OggFixture_Tone(44100, 2, 0.2, 330.0);
  ASSERT_FALSE(first.ogg.empty() || second.ogg.empty() || third.ogg.empty());
  std::vector<uint8_t> chain = first.ogg;
  std::vector<int16_t> reference = first.reference;
  uint32_t serial = 2;
  for (const OggFixture* link : {&second, &third}) {
    const std::vector<uint8_t> bytes = OggFixture_WithSerial(link->ogg, serial++);
    chain.insert(chain.end(), bytes.begin(), bytes.end());
    reference.insert(reference.end(), link->reference.begin(), link->reference.end());
  }
  testkit::ScratchDir dir("ogg_chain");
  const std::string path = WriteFile(dir, chain);

  ASSERT_NO_FATAL_FAILURE(ExpectChainDecodesTo(chain, reference));

  OggStream stream;
  ASSERT_EQ(OggStream_OpenFile(&stream, path.c_str()), 0);
  EXPECT_EQ(OggStream_PcmTell(&stream), 0);
  const std::vector<int16_t> streamed = ReadToTheEnd(&stream, reference.size() + 4096);
  OggStream_Close(&stream);
  ASSERT_EQ(streamed.size(), reference.size());
  EXPECT_LE(MaxDifference(streamed, reference), kRounding);
}

// A link of another channel count or rate cannot be read in the format the stream opened with
// (the reference decoder refuses to cross it too): the sound ends where that link begins.
TEST_F(OggDecodeTest, AChainedLinkOfAnotherFormatEndsTheSound) {
  struct Case {
    int rate;
    int channels;
  };
  const OggFixture& first = OggFixture_Tone(22050, 1, 0.4, 440.0);
  const Case cases[] = {{22050, 2}, {44100, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels at " << c.rate);
    const OggFixture& second = OggFixture_Tone(c.rate, c.channels, 0.3, 660.0);
    ASSERT_FALSE(first.ogg.empty() || second.ogg.empty());
    std::vector<uint8_t> chain = first.ogg;
    const std::vector<uint8_t> link = OggFixture_WithSerial(second.ogg, 7);
    chain.insert(chain.end(), link.begin(), link.end());
    testkit::ScratchDir dir("ogg_chain_format");
    const std::string path = WriteFile(dir, chain);

    // The length it claims is the one it decodes: no line about an unexpected size.
    ASSERT_NO_FATAL_FAILURE(ExpectChainDecodesTo(chain, first.reference));

    OggStream stream;
    ASSERT_EQ(OggStream_OpenFile(&stream, path.c_str()), 0);
    EXPECT_EQ(OggStream_PcmTotal(&stream), static_cast<int64_t>(first.reference.size()));
    EXPECT_EQ(OggStream_TimeTotal(&stream), 400);
    const std::vector<int16_t> streamed =
        ReadToTheEnd(&stream, first.reference.size() + second.reference.size() + 4096);
    // It stays ended until a seek takes it back into the first link.
    std::vector<int16_t> again(first.reference.size());
    EXPECT_EQ(OggStream_Read(&stream, again.data(), 4096), 0);
    ASSERT_EQ(OggStream_RawSeek(&stream, 0), 0);
    EXPECT_GT(OggStream_Read(&stream, again.data(), static_cast<int32_t>(again.size() * 2)), 0);
    OggStream_Close(&stream);
    ASSERT_EQ(streamed.size(), first.reference.size());
    EXPECT_LE(MaxDifference(streamed, first.reference), kRounding);
  }
}

TEST_F(OggDecodeTest, DataThatIsNotOggVorbisGivesNoBuffer) {
  const std::vector<uint8_t> junk(4000, 0x5A);
  SoundAsset sound = OggFixture_Sound(junk, "junk");
  ConsoleCapture console;
  EXPECT_EQ(DecompressOgg(&sound), 0);
  EXPECT_THAT(console.Debug(), ::testing::MatchesRegex("Decoding ogg junk \\.\\.\\.\nError -[0-9]+ opening ogg stream for junk\n"));
  sound.data = nullptr;
  sound.size = 0;
  console.Clear();
  EXPECT_EQ(DecompressOgg(&sound), 0);
}

TEST_F(OggDecodeTest, MoreThanTwoChannelsAreRefusedRatherThanPlayedAsStereo) {
  testkit::ScratchDir dir("ogg3");
  OggFixture_WriteWav(dir.File("three.wav"), 22050, 3, 2205, 440.0);
  ASSERT_EQ(std::system(("oggenc -Q -o " + dir.File("three.ogg") + " " + dir.File("three.wav")).c_str()), 0);
  const std::vector<uint8_t> ogg = OggFixture_ReadFile(dir.File("three.ogg"));
  SoundAsset sound;
  sound.name = "three";
  sound.data = ogg.data();
  sound.size = static_cast<int64_t>(ogg.size());
  ConsoleCapture console;
  EXPECT_EQ(DecompressOgg(&sound), 0);
  EXPECT_EQ(console.Debug(), "Decoding ogg three ...\nOgg three has 3 channels: only mono and stereo are decoded\n");
}

// The decoder takes any non-zero 32-bit rate; one no buffer can play (a negative 32-bit rate
// would never advance) refuses the stream, at the bound the WAV reader keeps.
TEST_F(OggDecodeTest, ARateBeyondTheBufferRangeRefusesTheStream) {
  struct Case {
    uint32_t rate;
    bool opens;
  };
  const Case cases[] = {
      {0xFFFFFFFFu, false}, {0x80000000u, false}, {2147483521u, false},
      {0, false},           {2147483520u, true},  {8000, true},
  };
  const OggFixture& tone = OggFixture_Tone(22050, 1, 0.5, 1000.0);
  ASSERT_FALSE(tone.ogg.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    const std::vector<uint8_t> ogg = OggFixture_WithRate(tone.ogg, c.rate);
    SoundAsset sound = OggFixture_Sound(tone, "rate");
    sound.data = ogg.data();
    ConsoleCapture console;
    const ALint buffer = DecompressOgg(&sound);
    OggStream stream;
    const int32_t opened = OggStream_OpenMemory(&stream, ogg.data(), static_cast<int64_t>(ogg.size()));
    if (!c.opens) {
      EXPECT_EQ(buffer, 0);
      EXPECT_THAT(console.Debug(),
                  ::testing::MatchesRegex("Decoding ogg rate \\.\\.\\.\nError -[0-9]+ opening ogg stream for rate\n"));
      EXPECT_LT(opened, 0);
      EXPECT_FALSE(OggStream_IsOpen(&stream));
      EXPECT_EQ(stream.rate, 0);
      continue;
    }
    ASSERT_NE(buffer, 0);
    ALint rate = 0;
    alGetBufferi(buffer, AL_FREQUENCY, &rate);
    EXPECT_EQ(static_cast<uint32_t>(rate), c.rate);
    EXPECT_LE(MaxDifference(BufferSamples(buffer), tone.reference), kRounding);
    DropBuffer(buffer);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(static_cast<uint32_t>(stream.rate), c.rate);
    OggStream_Close(&stream);
  }
  // A file stream is refused the same way.
  testkit::ScratchDir dir("ogg_rate");
  const std::vector<uint8_t> bad = OggFixture_WithRate(tone.ogg, 0xFFFFFFFFu);
  std::ofstream(dir.File("bad.ogg"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bad.data()), static_cast<std::streamsize>(bad.size()));
  OggStream stream;
  const int32_t opened = OggStream_OpenFile(&stream, dir.File("bad.ogg").c_str());
  EXPECT_LT(opened, 0);
  EXPECT_NE(opened, -1);  // the file itself opened
  EXPECT_FALSE(OggStream_IsOpen(&stream));
}

// The code lengths of a codebook must make a whole tree: the decoder takes a header whose tree
// is over or under full, and later divides by the book it cleared (an arithmetic fault that ends
// the process, after a read and a seek back to the start). Such a stream is refused at opening,
// from memory and from a file, as the reference decoder refuses it.
TEST_F(OggDecodeTest, ACodebookWhoseLengthsMakeNoWholeTreeRefusesTheStream) {
  const OggFixture& tone = OggFixture_Tone(44100, 2, 0.6);
  ASSERT_FALSE(tone.ogg.empty());
  // The first book starts at byte 8 of the setup header: sync, dimensions and entries take 8
  // bytes; then the ordered and sparse flags and the 5-bit lengths, the first at bit 2.
  struct Case {
    const char* what;
    uint8_t mask;  // on byte 16
    bool opens;
  };
  const Case cases[] = {
      {"as made", 0, true},
      {"the first length one apart", 1 << 2, false},
      {"the first length two apart", 1 << 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> ogg = OggFixture_WithSetupByte(tone.ogg, 16, c.mask);
    ASSERT_FALSE(ogg.empty());
    ASSERT_EQ(ogg[0], 'O');
    OggStream stream;
    const int32_t opened = OggStream_OpenMemory(&stream, ogg.data(), static_cast<int64_t>(ogg.size()));
    if (c.opens) {
      ASSERT_EQ(opened, 0);
      std::vector<int16_t> block(4096);
      EXPECT_GT(OggStream_Read(&stream, block.data(), 8192), 0);
      OggStream_Close(&stream);
      continue;
    }
    // Nothing is read from a stream that opened anyway: the read would end the process.
    ASSERT_LT(opened, 0);
    EXPECT_FALSE(OggStream_IsOpen(&stream));
    testkit::ScratchDir dir("ogg_tree");
    std::ofstream(dir.File("bad.ogg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(ogg.data()), static_cast<std::streamsize>(ogg.size()));
    const int32_t fromFile = OggStream_OpenFile(&stream, dir.File("bad.ogg").c_str());
    ASSERT_LT(fromFile, 0);
    EXPECT_NE(fromFile, -1);  // the file itself opened
    EXPECT_FALSE(OggStream_IsOpen(&stream));
  }
}

// The decoder skips bytes that are no page (a tag written before the stream, a damaged stretch),
// so the setup header behind them is still checked: otherwise a seek and a read of such a stream
// end the process.
TEST_F(OggDecodeTest, ASetupHeaderBehindBytesThatAreNoPageIsStillChecked) {
  const OggFixture& tone = OggFixture_Tone(44100, 2, 0.6);
  ASSERT_FALSE(tone.ogg.empty());
  const std::vector<uint8_t> bad = OggFixture_WithSetupByte(tone.ogg, 16, 1 << 2);
  ASSERT_FALSE(bad.empty());
  const std::string junk = "ID3 not a page at all";
  auto withJunk = [&](const std::vector<uint8_t>& ogg, bool beforeFirstPage) {
    size_t at = 0;
    if (!beforeFirstPage) {
      at = 4;
      while (at + 4 <= ogg.size() && std::memcmp(ogg.data() + at, "OggS", 4) != 0) ++at;
    }
    std::vector<uint8_t> out(ogg.begin(), ogg.begin() + static_cast<std::ptrdiff_t>(at));
    out.insert(out.end(), junk.begin(), junk.end());
    out.insert(out.end(), ogg.begin() + static_cast<std::ptrdiff_t>(at), ogg.end());
    return out;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> ogg;
    bool opens;
  };
  const Case cases[] = {
      {"a sound tag before the stream", withJunk(tone.ogg, true), true},
      {"a bad setup header behind a sound tag", withJunk(bad, true), false},
      {"a bad setup header behind damage after the first page", withJunk(bad, false), false},
  };
  testkit::ScratchDir dir("ogg_junk");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(dir.File("junk.ogg"), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(c.ogg.data()), static_cast<std::streamsize>(c.ogg.size()));
    OggStream stream;
    const int32_t fromMemory = OggStream_OpenMemory(&stream, c.ogg.data(), static_cast<int64_t>(c.ogg.size()));
    if (c.opens) {
      ASSERT_EQ(fromMemory, 0);
      std::vector<int16_t> block(4096);
      EXPECT_GT(OggStream_Read(&stream, block.data(), 8192), 0);
      OggStream_Close(&stream);
      ASSERT_EQ(OggStream_OpenFile(&stream, dir.File("junk.ogg").c_str()), 0);
      EXPECT_GT(OggStream_Read(&stream, block.data(), 8192), 0);
      OggStream_Close(&stream);
      continue;
    }
    // Nothing is read from a stream that opened anyway: the read would end the process.
    EXPECT_LT(fromMemory, 0);
    EXPECT_FALSE(OggStream_IsOpen(&stream));
    OggStream_Close(&stream);
    const int32_t fromFile = OggStream_OpenFile(&stream, dir.File("junk.ogg").c_str());
    EXPECT_LT(fromFile, 0);
    EXPECT_NE(fromFile, -1);
    EXPECT_FALSE(OggStream_IsOpen(&stream));
    OggStream_Close(&stream);
  }
}

// A first-page or last-page flag on the page that holds the comment and setup headers is not a
// new link: the decoder reads on through it and takes the setup header there, so that header is
// still checked. Taken for a link of its own, a bad one opened, and a seek and a read of it ended
// the process. The flags on a sound header stream change nothing.
TEST_F(OggDecodeTest, AFirstPageFlagAmidTheHeadersDoesNotHideTheSetupHeader) {
  const OggFixture& tone = OggFixture_Tone(44100, 2, 0.6);
  ASSERT_FALSE(tone.ogg.empty());
  const std::vector<uint8_t> bad = OggFixture_WithSetupByte(tone.ogg, 16, 1 << 2);
  ASSERT_FALSE(bad.empty());
  struct Case {
    const char* what;
    const std::vector<uint8_t>& ogg;
    uint8_t flags;
    bool opens;
  };
  const Case cases[] = {
      {"first-page flag", tone.ogg, 0x02, true},
      {"first and last-page flags", tone.ogg, 0x06, true},
      {"bad setup header, first-page flag", bad, 0x02, false},
      {"bad setup header, first and last-page flags", bad, 0x06, false},
  };
  testkit::ScratchDir dir("ogg_flags");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> ogg = OggFixture_WithSecondPageFlags(c.ogg, c.flags);
    ASSERT_FALSE(ogg.empty());
    std::ofstream(dir.File("flags.ogg"), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(ogg.data()), static_cast<std::streamsize>(ogg.size()));
    OggStream stream;
    const int32_t fromMemory = OggStream_OpenMemory(&stream, ogg.data(), static_cast<int64_t>(ogg.size()));
    if (c.opens) {
      ASSERT_EQ(fromMemory, 0);
      EXPECT_EQ(OggStream_PcmSeek(&stream, 5000), 0);
      std::vector<int16_t> block(4096);
      EXPECT_GT(OggStream_Read(&stream, block.data(), 8192), 0);
      OggStream_Close(&stream);
      ASSERT_EQ(OggStream_OpenFile(&stream, dir.File("flags.ogg").c_str()), 0);
      EXPECT_GT(OggStream_Read(&stream, block.data(), 8192), 0);
      OggStream_Close(&stream);
      continue;
    }
    // Nothing is read from a stream that opened anyway: the read would end the process.
    ASSERT_LT(fromMemory, 0);
    EXPECT_FALSE(OggStream_IsOpen(&stream));
    const int32_t fromFile = OggStream_OpenFile(&stream, dir.File("flags.ogg").c_str());
    ASSERT_LT(fromFile, 0);
    EXPECT_NE(fromFile, -1);  // the file itself opened
    EXPECT_FALSE(OggStream_IsOpen(&stream));
  }
}

// The total in the last page is only a claim: a huge one allocates no more than the data fills,
// and the decoded size is reported as unexpected.
TEST_F(OggDecodeTest, ALyingTotalSampleCountIsBoundedByTheSamplesReallyDecoded) {
  const OggFixture& tone = OggFixture_Tone(44100, 2, 3.0);
  ASSERT_FALSE(tone.ogg.empty());
  const int32_t real = static_cast<int32_t>(tone.reference.size() * 2);
  ASSERT_EQ(real, 529200);
  const std::vector<uint8_t> lying = OggFixture_WithLastGranule(tone.ogg, int64_t{1} << 40);
  SoundAsset sound = OggFixture_Sound(tone);
  sound.data = lying.data();
  ConsoleCapture console;
  const ALint buffer = DecompressOgg(&sound);
  ASSERT_NE(buffer, 0);
  ALint size = 0;
  alGetBufferi(buffer, AL_SIZE, &size);
  // Without a true end the last packet is not trimmed: at most one packet more than the truth.
  EXPECT_GE(size, real);
  EXPECT_LE(size, real + 8192);
  EXPECT_THAT(console.Debug(), ::testing::HasSubstr("Ogg unexpected decompressed size: " + std::to_string(size) + " (expected: "));
  EXPECT_LE(MaxDifference(BufferSamples(buffer), tone.reference), kRounding);
  DropBuffer(buffer);

  // The limit caps what one sound may decode to.
  const int64_t saved = Ogg_DecompressLimit;
  Ogg_DecompressLimit = 40000;
  const ALint capped = DecompressOgg(&sound);
  Ogg_DecompressLimit = saved;
  alGetBufferi(capped, AL_SIZE, &size);
  EXPECT_EQ(size, 40000);
  DropBuffer(capped);
}

// A channel on a manual device, for the channel steps the threads run.
class OggChannelTest : public OggDecodeTest {
 protected:
  void TearDown() override {
    if (channel_ != nullptr) OggChannel_Destroy(channel_);
    group_.reset();
    OggDecodeTest::TearDown();
  }
  SOggChannel* Channel(SoundAsset* sound) {
    group_ = std::make_unique<OggThreadGroup>();
    source_ = NewSource();
    channel_ = OggChannel_Create(source_, 0);
    channel_->sound = sound;
    channel_->active = 1;
    return channel_;
  }
  std::vector<int16_t> Half(int32_t half, int32_t bytes) {
    const auto* p = reinterpret_cast<const int16_t*>(channel_->area + half * kOggBlockBytes);
    return std::vector<int16_t>(p, p + bytes / 2);
  }
  std::unique_ptr<OggThreadGroup> group_;
  SOggChannel* channel_ = nullptr;
  ALint source_ = 0;
};

TEST_F(OggChannelTest, ALoopingStreamWrapsToItsStartInsideABlockWithNoGap) {
  const OggFixture& tone = OggFixture_Tone(44100, 1, 0.1);
  ASSERT_FALSE(tone.ogg.empty());
  SoundAsset sound = OggFixture_Sound(tone);
  SOggChannel* channel = Channel(&sound);
  ASSERT_TRUE(OggChannel_Open(group_.get(), channel));
  const int32_t whole = static_cast<int32_t>(tone.reference.size() * 2);
  ASSERT_EQ(whole, 8820);
  EXPECT_EQ(OggChannel_FillBlock(group_.get(), channel, channel->buffers[0], true), kOggBlockBytes);
  EXPECT_EQ(channel->half, 1);
  const std::vector<int16_t> block = Half(0, kOggBlockBytes);
  std::vector<int16_t> expected(tone.reference);
  expected.insert(expected.end(), tone.reference.begin(), tone.reference.begin() + (kOggBlockBytes - whole) / 2);
  EXPECT_LE(MaxDifference(block, expected), kRounding);
  ALint size = 0;
  alGetBufferi(channel->buffers[0], AL_SIZE, &size);
  EXPECT_EQ(size, kOggBlockBytes);
}

TEST_F(OggChannelTest, AStreamPlayedOnceGivesItsLastPartialBlockAndThenNothing) {
  const OggFixture& tone = OggFixture_Tone(44100, 1, 0.1);
  ASSERT_FALSE(tone.ogg.empty());
  SoundAsset sound = OggFixture_Sound(tone);
  SOggChannel* channel = Channel(&sound);
  ASSERT_TRUE(OggChannel_Open(group_.get(), channel));
  EXPECT_EQ(OggChannel_FillBlock(group_.get(), channel, channel->buffers[0], false), 8820);
  EXPECT_LE(MaxDifference(Half(0, 8820), tone.reference), kRounding);
  EXPECT_EQ(OggChannel_FillBlock(group_.get(), channel, channel->buffers[1], false), 0);
  EXPECT_EQ(channel->half, 0);
}

// Start, then the refill cycle against the mixer: two 16,384-byte buffers stay queued, every
// processed one is refilled, and the stream plays out whole and then closes its channel.
TEST_F(OggChannelTest, AStreamKeepsTwoBlocksQueuedAndPlaysOutWhole) {
  const OggFixture& tone = OggFixture_Tone(44100, 2, 1.0);
  ASSERT_FALSE(tone.ogg.empty());
  SoundAsset sound = OggFixture_Sound(tone);
  SOggChannel* channel = Channel(&sound);
  alSourcei(source_, AL_DIRECT_CHANNELS, 1);
  OggChannel_Start(group_.get(), channel, false, 0);
  EXPECT_EQ(channel->openMode, kOggOnce);
  EXPECT_EQ(GetI(source_, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_EQ(GetI(source_, AL_BUFFERS_QUEUED), 2);
  std::vector<int16_t> played;
  int32_t mostRefills = 0;
  for (int cycle = 0; cycle < 200 && channel->active != 0; ++cycle) {
    const std::vector<int16_t> out = Render16(1024);
    played.insert(played.end(), out.begin(), out.end());
    OggChannel_Refill(group_.get(), channel);
    mostRefills = std::max(mostRefills, channel->refills.load());
    if (channel->openMode == kOggOnce) {
      EXPECT_EQ(GetI(source_, AL_BUFFERS_QUEUED), 2);
    }
  }
  EXPECT_EQ(channel->active, 0);
  EXPECT_EQ(channel->openMode, kOggClosed);
  EXPECT_FALSE(OggStream_IsOpen(&channel->stream));
  // 176,400 bytes: 11 blocks, 9 of them refills, plus the refill that found the end.
  EXPECT_EQ(mostRefills, 10);
  // The mixer's output is the stream itself, start to end, then silence.
  // (The mixer ends a queue one frame early: its final frame is not compared.)
  ASSERT_GE(played.size(), tone.reference.size());
  const size_t whole = tone.reference.size() - 2;
  EXPECT_LE(MaxDifference(std::vector<int16_t>(played.begin(), played.begin() + whole), tone.reference), kRounding);
  for (size_t i = tone.reference.size(); i < played.size(); ++i) ASSERT_EQ(played[i], 0) << i;
}

TEST_F(OggChannelTest, ASeekOnAPausedStreamRefillsFromThereAndStaysPausedAtFrameZero) {
  const OggFixture& tone = OggFixture_Tone(44100, 2, 3.0);
  ASSERT_FALSE(tone.ogg.empty());
  SoundAsset sound = OggFixture_Sound(tone);
  SOggChannel* channel = Channel(&sound);
  OggChannel_Start(group_.get(), channel, false, 0);
  Render16(2000);
  alSourcePause(source_);
  OggChannel_Seek(group_.get(), channel, 2500);
  EXPECT_EQ(GetI(source_, AL_SOURCE_STATE), AL_PAUSED);
  EXPECT_EQ(GetI(source_, AL_SAMPLE_OFFSET), 0);
  EXPECT_EQ(GetI(source_, AL_BUFFERS_QUEUED), 2);
  EXPECT_EQ(channel->refills.load(), 0);
  const size_t from = 110250 * 2;
  const std::vector<int16_t> expected(tone.reference.begin() + from, tone.reference.begin() + from + kOggBlockBytes / 2);
  EXPECT_LE(MaxDifference(Half(0, kOggBlockBytes), expected), kRounding);
}

// A seek from which nothing is left to read ends a stream played once, as a start with nothing
// to read does: left playing with no buffer, its voice would never be handed back. A looping
// stream wraps to its start instead.
TEST_F(OggChannelTest, ASeekWithNothingLeftToPlayEndsAStreamPlayedOnce) {
  const OggFixture& tone = OggFixture_Tone(44100, 1, 0.5);
  ASSERT_FALSE(tone.ogg.empty());
  struct Case {
    const char* name;
    bool loop;
    bool decodeToTheEnd;  // before the seek
    int32_t seekMs;
    bool active;  // afterwards
  };
  const Case cases[] = {
      {"once, to its end", false, false, 500, false},
      {"once, decoded to its end, past its end", false, true, 5000, false},
      {"looping, to its end", true, false, 500, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundAsset sound = OggFixture_Sound(tone);
    if (channel_ != nullptr) OggChannel_Destroy(channel_);
    SOggChannel* channel = Channel(&sound);
    OggChannel_Start(group_.get(), channel, c.loop, 0);
    ASSERT_EQ(GetI(source_, AL_BUFFERS_QUEUED), 2);
    for (int cycle = 0; cycle < 50 && c.decodeToTheEnd && channel->openMode != kOggEnded; ++cycle) {
      Render16(1024);
      OggChannel_Refill(group_.get(), channel);
    }
    ASSERT_EQ(channel->openMode == kOggEnded, c.decodeToTheEnd);
    OggChannel_Seek(group_.get(), channel, c.seekMs);
    for (int cycle = 0; cycle < 20 && channel->active != 0; ++cycle) {
      Render16(1024);
      OggChannel_Refill(group_.get(), channel);
    }
    EXPECT_EQ(channel->active != 0, c.active);
    EXPECT_EQ(OggStream_IsOpen(&channel->stream), c.active);
    EXPECT_EQ(GetI(source_, AL_SOURCE_STATE), c.active ? AL_PLAYING : AL_STOPPED);
    EXPECT_EQ(GetI(source_, AL_BUFFERS_QUEUED), c.active ? 2 : 0);
  }
}

// The decoder refuses a place at or past the end and would read on from wherever it was (for a
// sought stream, two blocks ahead of what was heard). A stream played once has nothing left there
// and ends at once; a looping one goes round to that place within itself, as the track position
// reports it.
TEST_F(OggChannelTest, APlacePastTheEndEndsAStreamPlayedOnceAndGoesRoundALoopingOne) {
  const OggFixture& tone = OggFixture_Tone(44100, 1, 0.5);
  ASSERT_FALSE(tone.ogg.empty());
  ASSERT_EQ(tone.reference.size(), 22050u);
  struct Case {
    const char* name;
    bool loop;
    bool atStart;  // the place comes with the play, else with a seek after it
    int32_t ms;
    int32_t from;  // the sample the first block starts at; -1 when the stream ends
  };
  const Case cases[] = {
      {"once, sought to its end", false, false, 500, -1},
      {"once, sought past its end", false, false, 5000, -1},
      {"once, started past its end", false, true, 700, -1},
      {"looping, sought past its end", true, false, 5250, 11025},
      {"looping, started past its end", true, true, 600, 4410},
      {"looping, sought inside", true, false, 250, 11025},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundAsset sound = OggFixture_Sound(tone);
    if (channel_ != nullptr) OggChannel_Destroy(channel_);
    SOggChannel* channel = Channel(&sound);
    OggChannel_Start(group_.get(), channel, c.loop, c.atStart ? c.ms : 0);
    if (!c.atStart) {
      ASSERT_EQ(GetI(source_, AL_BUFFERS_QUEUED), 2);
      OggChannel_Seek(group_.get(), channel, c.ms);
    }
    const bool plays = c.from >= 0;
    EXPECT_EQ(channel->active != 0, plays);
    EXPECT_EQ(OggStream_IsOpen(&channel->stream), plays);
    EXPECT_EQ(GetI(source_, AL_SOURCE_STATE), plays ? AL_PLAYING : AL_STOPPED);
    EXPECT_EQ(GetI(source_, AL_BUFFERS_QUEUED), plays ? 2 : 0);
    if (!plays) continue;
    const std::vector<int16_t> expected(tone.reference.begin() + c.from, tone.reference.begin() + c.from + 4096);
    EXPECT_LE(MaxDifference(Half(0, kOggBlockBytes), expected), kRounding);
  }
}

// A place given in milliseconds starts the stream at the sample it falls in (rounded down, as
// rates such as 11,025 Hz put most milliseconds between two samples), whatever the rate and the
// channel count; near the end the first block is the rest of the stream and the only one queued,
// and a looping stream started past its end goes round to its place within itself.
TEST_F(OggChannelTest, AStartPlaceLandsOnTheSampleItFallsInAtEveryRateAndChannelCount) {
  struct Case {
    int rate;
    int channels;
    int32_t ms;
    bool loop;
    int32_t from;  // the first frame of the first block
  };
  const Case cases[] = {
      {11025, 1, 123, false, 1356},  {22050, 2, 777, false, 17132}, {8000, 2, 1, false, 8},
      {48000, 1, 999, false, 47952}, {11025, 2, 1300, true, 3307},  {32000, 1, 2718, true, 22976},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels, " << c.ms << " ms");
    const OggFixture& tone = OggFixture_Tone(c.rate, c.channels, 1.0, 700.0);
    ASSERT_FALSE(tone.ogg.empty());
    ASSERT_EQ(tone.reference.size(), static_cast<size_t>(c.rate * c.channels));
    SoundAsset sound = OggFixture_Sound(tone);
    if (channel_ != nullptr) OggChannel_Destroy(channel_);
    SOggChannel* channel = Channel(&sound);
    OggChannel_Start(group_.get(), channel, c.loop, c.ms);
    const size_t first = static_cast<size_t>(c.from) * static_cast<size_t>(c.channels);
    const size_t left = tone.reference.size() - first;
    const size_t block = c.loop ? kOggBlockBytes / 2 : std::min<size_t>(left, kOggBlockBytes / 2);
    std::vector<int16_t> expected;
    for (size_t i = first; expected.size() < block; i = i + 1 < tone.reference.size() ? i + 1 : 0) {
      expected.push_back(tone.reference[i]);
    }
    ALint size = 0;
    alGetBufferi(channel->buffers[0], AL_SIZE, &size);
    ASSERT_EQ(static_cast<size_t>(size), block * 2);
    EXPECT_LE(MaxDifference(Half(0, size), expected), kRounding);
    EXPECT_EQ(GetI(source_, AL_BUFFERS_QUEUED), c.loop || left > block ? 2 : 1);
  }
}

TEST_F(OggChannelTest, AStreamThatCannotBeOpenedIsReportedAndItsChannelMadeInactive) {
  const std::vector<uint8_t> junk(100, 1);
  SoundAsset sound = OggFixture_Sound(junk, "junk");
  SOggChannel* channel = Channel(&sound);
  OggChannel_Start(group_.get(), channel, false, 0);
  EXPECT_EQ(channel->active, 0);
  EXPECT_TRUE(group_->errorPending);
  EXPECT_THAT(std::string(group_->errorText), ::testing::MatchesRegex("ov_open_callbacks error -[0-9]+\n"));
  SoundAsset missing;
  missing.name = "gone";
  missing.streamed = true;
  char path[] = "/nonexistent/gone.ogg";
  missing.path = path;
  channel->sound = &missing;
  channel->active = 1;
  OggChannel_Start(group_.get(), channel, false, 0);
  EXPECT_EQ(channel->active, 0);
  ConsoleCapture console;
  group_->PrintPending(3);
  EXPECT_THAT(console.Debug(), ::testing::EndsWith("Could not open Ogg file /nonexistent/gone.ogg\n"));
  EXPECT_THAT(console.Debug(), ::testing::StartsWith("(3): ov_open_callbacks error"));
  EXPECT_FALSE(group_->errorPending);
}

// The game thread may ask for a new play on a channel while its thread still works on what it
// took before (a stop, a start that fails, the end of the stream): the channel stays active for the
// play its next cycle starts. Made inactive, its voice was given back as finished and a destroyed
// stream it was about to open was freed under it.
TEST_F(OggChannelTest, AChannelEndingWithANewPlayAskedForStaysActive) {
  const std::vector<uint8_t> junk(100, 1);
  SoundAsset sound = OggFixture_Sound(junk, "junk");
  SoundAsset next;
  next.name = "next";
  SOggChannel* channel = Channel(&sound);
  struct Case {
    const char* name;
    uint8_t requests;  // asked for since the thread took its requests
    uint8_t active;    // afterwards
  };
  const Case cases[] = {
      {"nothing asked", 0, 0},
      {"a play asked", kOggPlay, 1},
      {"a looping play with a seek asked", kOggPlay | kOggLoop | kOggSeek, 1},
      {"a stop asked", kOggStop, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    channel->sound = &sound;
    channel->pending = c.requests != 0 ? &next : &sound;
    channel->requests = c.requests;
    channel->active = 1;
    OggChannel_Start(group_.get(), channel, false, 0);  // the stream cannot be opened
    EXPECT_EQ(channel->active, c.active);
    channel->active = 1;
    OggChannel_MakeInactive(group_.get(), channel);  // a stop or the stream's end
    EXPECT_EQ(channel->active, c.active);
    EXPECT_EQ(channel->requests, c.requests);
  }
}

TEST_F(OggChannelTest, AStreamWithARateNoBufferCanPlayIsNotStarted) {
  const OggFixture& tone = OggFixture_Tone(22050, 1, 0.5, 1000.0);
  ASSERT_FALSE(tone.ogg.empty());
  const std::vector<uint8_t> ogg = OggFixture_WithRate(tone.ogg, 0xFFFFFFFFu);
  SoundAsset sound = OggFixture_Sound(tone, "rate");
  sound.data = ogg.data();
  SOggChannel* channel = Channel(&sound);
  OggChannel_Start(group_.get(), channel, true, 0);
  EXPECT_EQ(channel->active, 0);
  EXPECT_EQ(GetI(source_, AL_BUFFERS_QUEUED), 0);
  EXPECT_THAT(std::string(group_->errorText), ::testing::MatchesRegex("ov_open_callbacks error -[0-9]+\n"));
}

TEST_F(OggChannelTest, TheErrorTextIsCutWhenFull) {
  group_ = std::make_unique<OggThreadGroup>();
  for (int i = 0; i < 40; ++i) group_->Report("%0100d\n", i);
  EXPECT_EQ(std::strlen(group_->errorText), static_cast<size_t>(kOggErrorBytes - 1));
}

// Sync-group mixing steps, without the thread.
class OggSyncMixTest : public OggDecodeTest {
 protected:
  void TearDown() override {
    group_.reset();
    OggDecodeTest::TearDown();
  }
  SOggChannel* AddChannel(SoundAsset* sound) {
    if (!group_) {
      group_ = std::make_unique<OggSyncGroup>();
      group_->looping = true;
    }
    SOggChannel* channel = OggChannel_Create(0, -1);
    group_->channels.push_back(channel);
    channel->sound = sound;
    channel->active = 1;
    EXPECT_TRUE(OggChannel_Open(group_.get(), channel));
    channel->syncLength = OggStream_PcmTotal(&channel->stream);
    channel->gain = sound->gain;
    return channel;
  }
  std::unique_ptr<OggSyncGroup> group_;
};

TEST_F(OggSyncMixTest, AGainChangeFadesLinearlyAcrossOneBlockAndASilentChannelIsThenNotDecoded) {
  const OggFixture& tone = OggFixture_Tone(44100, 2, 1.0);
  ASSERT_FALSE(tone.ogg.empty());
  SoundAsset sound = OggFixture_Sound(tone);
  SOggChannel* channel = AddChannel(&sound);
  sound.gain = 0.0f;  // the front end faded it out since the last block
  std::vector<int16_t> mix(kOggBlockBytes / 2, 100);
  ASSERT_EQ(OggSync_MixChannelBlock(group_.get(), channel, mix.data()), kOggBlockBytes);
  const int32_t n = kOggBlockBytes / 2;
  for (int32_t i = 0; i < n; i += 511) {
    const float gain = 1.0f + (static_cast<float>(i) / n) * (0.0f - 1.0f);
    const int16_t sample = reinterpret_cast<const int16_t*>(channel->area)[i];
    ASSERT_EQ(mix[static_cast<size_t>(i)], static_cast<int16_t>(gain * sample + 100.0f)) << i;
  }
  EXPECT_EQ(channel->gain, 0.0f);
  // Both gains below 0.01: skipped, its decoder left where it was.
  group_->channelsPlaying = 1;
  group_->framesQueued = 8192;
  const int64_t at = OggStream_PcmTell(&channel->stream);
  OggSync_MixNextBlock(group_.get(), mix.data());
  EXPECT_EQ(OggStream_PcmTell(&channel->stream), at);
  EXPECT_EQ(channel->refills.load(), 0);
}

// Scripts may set any gain of 0 or more: sums far past the integer range clip as well.
TEST_F(OggSyncMixTest, MixedChannelsAreClampedToTheSymmetricRange) {
  const OggFixture& tone = OggFixture_Tone(44100, 2, 1.0);
  ASSERT_FALSE(tone.ogg.empty());
  for (const float gain : {8.0f, 1.0e6f, 3.0e38f}) {
    SoundAsset sound = OggFixture_Sound(tone);
    sound.gain = gain;
    SOggChannel* channel = AddChannel(&sound);
    std::vector<int16_t> mix(kOggBlockBytes / 2, 0);
    OggSync_MixChannelBlock(group_.get(), channel, mix.data());
    EXPECT_EQ(*std::max_element(mix.begin(), mix.end()), 32767) << gain;
    EXPECT_EQ(*std::min_element(mix.begin(), mix.end()), -32767) << gain;
    group_.reset();
  }
}

// An endless gain clips every sounding sample; a silent one (no product) adds nothing.
TEST_F(OggSyncMixTest, AnEndlessGainClipsEverySoundingSample) {
  const OggFixture& tone = OggFixture_Tone(44100, 2, 1.0);
  ASSERT_FALSE(tone.ogg.empty());
  SoundAsset sound = OggFixture_Sound(tone);
  sound.gain = std::numeric_limits<float>::infinity();
  SOggChannel* channel = AddChannel(&sound);
  std::vector<int16_t> mix(kOggBlockBytes / 2, 5);
  ASSERT_EQ(OggSync_MixChannelBlock(group_.get(), channel, mix.data()), kOggBlockBytes);
  const auto* samples = reinterpret_cast<const int16_t*>(channel->area);
  for (size_t i = 0; i < mix.size(); ++i) {
    const int16_t expected = samples[i] > 0 ? 32767 : samples[i] < 0 ? -32767 : 5;
    ASSERT_EQ(mix[i], expected) << i;
  }
}

// A 10 s and a 4 s looping sound: the short one is kept at (frames queued mod its length).
TEST_F(OggSyncMixTest, AShortSoundIsSeekedBackInStepWithTheFramesQueued) {
  const OggFixture& longTone = OggFixture_Tone(22050, 1, 10.0, 300.0);
  const OggFixture& shortTone = OggFixture_Tone(22050, 1, 4.0, 500.0);
  ASSERT_FALSE(longTone.ogg.empty());
  SoundAsset longSound = OggFixture_Sound(longTone, "long");
  SoundAsset shortSound = OggFixture_Sound(shortTone, "short");
  SOggChannel* a = AddChannel(&longSound);
  SOggChannel* b = AddChannel(&shortSound);
  EXPECT_EQ(a->syncLength, 220500);
  EXPECT_EQ(b->syncLength, 88200);
  group_->channelsPlaying = 2;
  group_->framesQueued = 99225;  // 4.5 s
  std::vector<int16_t> mix(kOggBlockBytes / 2, 0);
  OggSync_MixNextBlock(group_.get(), mix.data());
  EXPECT_EQ(OggStream_PcmTell(&a->stream), 99225 + 8192);
  EXPECT_EQ(OggStream_PcmTell(&b->stream), 11025 + 8192);
  EXPECT_EQ(a->refills.load(), 1);
  // The short sound's block is its own samples from 0.5 s on, at gain 1, added to the long one's.
  std::vector<int16_t> alone(kOggBlockBytes / 2, 0);
  for (size_t i = 0; i < alone.size(); ++i) {
    alone[i] = static_cast<int16_t>(std::clamp(longTone.reference[99225 + i] + shortTone.reference[11025 + i], -32767, 32767));
  }
  EXPECT_LE(MaxDifference(mix, alone), 2 * kRounding);
}

// A group made without looping plays each sound once: a sound that has ended is not seeked back
// to (frames queued mod its length), which replayed its tail in every later block.
TEST_F(OggSyncMixTest, ASoundOfAGroupThatDoesNotLoopEndsAndIsNotPlayedAgain) {
  const OggFixture& tone = OggFixture_Tone(22050, 1, 0.1, 500.0);
  ASSERT_FALSE(tone.ogg.empty());
  SoundAsset sound = OggFixture_Sound(tone);
  SOggChannel* channel = AddChannel(&sound);
  group_->looping = false;
  ASSERT_EQ(channel->syncLength, 2205);
  group_->channelsPlaying = 1;
  // The first block holds the whole sound, then silence.
  std::vector<int16_t> first(kOggBlockBytes / 2, 0);
  ASSERT_EQ(OggSync_MixChannelBlock(group_.get(), channel, first.data()), 2205 * 2);
  EXPECT_LE(MaxDifference(std::vector<int16_t>(first.begin(), first.begin() + 2205), tone.reference), kRounding);
  EXPECT_TRUE(std::all_of(first.begin() + 2205, first.end(), [](int16_t v) { return v == 0; }));
  // Every later block is silent, and the ended channel is closed.
  for (const int64_t queued : {8192, 16384}) {
    group_->framesQueued = queued;
    std::vector<int16_t> mix(kOggBlockBytes / 2, 0);
    OggSync_MixNextBlock(group_.get(), mix.data());
    EXPECT_TRUE(std::all_of(mix.begin(), mix.end(), [](int16_t v) { return v == 0; })) << queued;
  }
  EXPECT_FALSE(OggStream_IsOpen(&channel->stream));
  EXPECT_EQ(channel->active, 0);
}

}  // namespace ogg_decode_test
