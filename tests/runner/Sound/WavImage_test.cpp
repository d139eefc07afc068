// The WAV image reader on files written by Python's wave module (wav_fixtures.py), on odd chunk
// layouts, and on damaged images, each read from a heap copy of exactly its size so that any
// read past the end is caught.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MixerFixture.h"
#include "runner/Sound/MixerRecords.h"
#include "runner/Sound/WavImage.h"

namespace wav_image_test {

struct WavGood {
  const char* name;
  const uint8_t* image;
  int size, channels, bits, rate, dataOffset, dataSize;
};
struct WavBad {
  const char* name;
  const uint8_t* image;
  int size;
  const char* failure;
};

#include "WavFixtures.inc"

// A heap block of exactly the image's bytes.
std::unique_ptr<uint8_t[]> Copy(const uint8_t* image, int size) {
  std::unique_ptr<uint8_t[]> copy(new uint8_t[size > 0 ? size : 1]);
  if (size > 0) std::memcpy(copy.get(), image, static_cast<size_t>(size));
  return copy;
}

int BufferCount(const ALCcontext* context) {
  int n = 0;
  for (const ALbuffer* b = context->bufferFirst; b != nullptr; b = b->next) ++n;
  return n;
}

using WavImageTest = MixerFixture;

TEST_F(WavImageTest, ReadsTheDataChunkInPlace) {
  for (const WavGood& wav : kWavGood) {
    SCOPED_TRACE(wav.name);
    const std::unique_ptr<uint8_t[]> image = Copy(wav.image, wav.size);
    const ALint id = alutCreateBufferFromFileImage(image.get(), wav.size);
    ASSERT_NE(id, 0) << WavImage_FailureText();
    EXPECT_STREQ(WavImage_FailureText(), "");
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    ALint value = 0;
    alGetBufferi(id, AL_CHANNELS, &value);
    EXPECT_EQ(value, wav.channels);
    alGetBufferi(id, AL_BITS, &value);
    EXPECT_EQ(value, wav.bits);
    alGetBufferi(id, AL_FREQUENCY, &value);
    EXPECT_EQ(value, wav.rate);
    alGetBufferi(id, AL_SIZE, &value);
    EXPECT_EQ(value, wav.dataSize);
    EXPECT_EQ(context_->bufferLast->data, image.get() + wav.dataOffset);  // not copied
    alDeleteBuffers(1, &id);
  }
}

TEST_F(WavImageTest, DamagedImagesAreRefusedWithTheReason) {
  for (const WavBad& wav : kWavBad) {
    SCOPED_TRACE(wav.name);
    const std::unique_ptr<uint8_t[]> image = Copy(wav.image, wav.size);
    EXPECT_EQ(alutCreateBufferFromFileImage(image.get(), wav.size), 0);
    EXPECT_STREQ(WavImage_FailureText(), wav.failure);
    EXPECT_EQ(BufferCount(context_), 0);  // refused before a buffer is made
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
  }
  EXPECT_EQ(alutCreateBufferFromFileImage(nullptr, 100), 0);
  EXPECT_STREQ(WavImage_FailureText(), "not a RIFF image");
}

TEST_F(WavImageTest, EveryTruncationIsRefused) {
  for (const WavGood& wav : kWavGood) {
    SCOPED_TRACE(wav.name);
    for (int size = 0; size < wav.size; ++size) {
      const std::unique_ptr<uint8_t[]> image = Copy(wav.image, size);
      ASSERT_EQ(alutCreateBufferFromFileImage(image.get(), size), 0) << size;
      ASSERT_STRNE(WavImage_FailureText(), "") << size;
    }
  }
}

TEST_F(WavImageTest, CorruptedBytesNeverReadOutside) {
  // Every byte of the layout with the most chunks set to each of a few values: whatever the
  // outcome, the reader stays inside the image (the sanitizer build checks it).
  const WavGood& wav = kWavGood[4];
  ASSERT_STREQ(wav.name, "list_before_fmt_odd_junk_before_data");
  for (int at = 0; at < wav.size; ++at) {
    for (const uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
      std::unique_ptr<uint8_t[]> image = Copy(wav.image, wav.size);
      image[at] = value;
      const ALint id = alutCreateBufferFromFileImage(image.get(), wav.size);
      if (id != 0) alDeleteBuffers(1, &id);
    }
  }
  EXPECT_EQ(BufferCount(context_), 0);
}

TEST_F(WavImageTest, EightBitMonoFromPythonPlaysItsSamples) {
  Reopen(AL_FORMAT_STEREO16, 22050);
  const WavGood& wav = kWavGood[0];
  ASSERT_STREQ(wav.name, "python_mono8_22050");
  const std::unique_ptr<uint8_t[]> image = Copy(wav.image, wav.size);
  const ALint buffer = alutCreateBufferFromFileImage(image.get(), wav.size);
  ASSERT_NE(buffer, 0);
  ALint source = NewSource();
  alSourcei(source, AL_DIRECT_CHANNELS, 1);
  alSourcei(source, AL_BUFFER, buffer);
  alSourcePlay(source);
  const std::vector<int16_t> out = Render16(36);
  for (int f = 0; f < 36; ++f) {
    const int byte = (f * 37) & 0xFF;  // what wav_fixtures.py wrote
    ASSERT_EQ(out[2 * f], (byte - 128) * 256) << f;
    ASSERT_EQ(out[2 * f + 1], (byte - 128) * 256) << f;
  }
}

TEST(WavReaderTest, ReadU32NeedsFourBytes) {
  const uint8_t bytes[] = {0x78, 0x56, 0x34, 0x12, 0xAA, 0xBB, 0xCC};
  WavReader reader;
  reader.available = sizeof bytes;
  reader.cursor = bytes;
  uint32_t value = 0;
  ASSERT_TRUE(WavReader_ReadU32(&reader, &value));
  EXPECT_EQ(value, 0x12345678u);
  EXPECT_EQ(reader.available, 3);
  EXPECT_EQ(reader.cursor, bytes + 4);
  EXPECT_FALSE(WavReader_ReadU32(&reader, &value));
  EXPECT_EQ(value, 0x12345678u);
  EXPECT_EQ(reader.available, 3);
}

}  // namespace wav_image_test
