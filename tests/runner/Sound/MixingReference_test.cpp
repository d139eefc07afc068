// Mixing checked sample for sample against mixer_reference.py, an independent model of the
// mixer's formulas in single precision. Each case is a list of operations replayed here
// through the real mixer on a manual device.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "MixerFixture.h"
#include "runner/Sound/MixerRecords.h"

namespace mixing_reference_test {

enum class MixOpKind {
  Device, Buffer, Source, Sourcef, Sourcei, Source3f, SourceBuffer, Queue, Listener3f, Listenerf,
  Orientation, Play, Pause, Stop, Clock, TickTime, Render, State
};
// One step of a case. The kind decides what the slots mean: for Buffer, i holds the buffer number,
// format, rate, start in kMixSamples and sample count; for Render, i[0] is the number of frames.
struct MixOp {
  MixOpKind kind;
  int64_t i[5];
  float f[6];
};
struct MixState {
  ALenum state;
  uint32_t frameIndex;
  uint32_t fraction;
  int32_t processed;
  int32_t buffer;  // case-local buffer number, 0 for none
};
// The cases share the big tables, and each one owns a range given by begin and count: operations
// in kMixOps, samples in kMixExpected and states in kMixStates.
struct MixCase {
  const char* name;
  int opBegin, opCount, expectedBegin, expectedCount, stateBegin, stateCount, unused;
};

#include "MixerExpected.inc"

class MixingReferenceTest : public MixerFixture, public ::testing::WithParamInterface<MixCase> {};

TEST_P(MixingReferenceTest, MatchesTheReferenceModel) {
  const MixCase& c = GetParam();
  // A case numbers its buffers and sources itself. These maps turn those numbers into the ids the
  // mixer gave out.
  std::map<int64_t, ALint> buffers;
  std::map<int64_t, ALint> sources;
  std::vector<std::vector<uint8_t>> storage;  // the buffers' samples, alive until the end
  std::vector<double> got;
  int stateIndex = c.stateBegin;
  for (int k = c.opBegin; k < c.opBegin + c.opCount; ++k) {
    const MixOp& op = kMixOps[k];
    switch (op.kind) {
      // Closes the old context along with its sources and buffers, so this has to come before the
      // steps that create them. A case without it runs on the fixture's 48 kHz 16-bit stereo
      // device.
      case MixOpKind::Device: Reopen(static_cast<ALenum>(op.i[0]), static_cast<int32_t>(op.i[1])); break;
      case MixOpKind::Buffer: {
        const ALenum format = static_cast<ALenum>(op.i[1]);
        const ALFormatInfo info = AL_FormatInfo(format);
        std::vector<uint8_t> bytes(static_cast<size_t>(op.i[4]) * static_cast<size_t>(info.bytes));
        // Converts the table's doubles to the sample type of the format, which is told by its
        // width of 1, 2 or 4 bytes.
        for (int64_t s = 0; s < op.i[4]; ++s) {
          const double v = kMixSamples[op.i[3] + s];
          uint8_t* p = bytes.data() + s * info.bytes;
          if (info.bytes == 1) *p = static_cast<uint8_t>(v);
          if (info.bytes == 2) {
            const int16_t x = static_cast<int16_t>(v);
            std::memcpy(p, &x, 2);
          }
          if (info.bytes == 4) {
            const float x = static_cast<float>(v);
            std::memcpy(p, &x, 4);
          }
        }
        // The mixer keeps only the pointer. Moving the vector in keeps its heap block, so the
        // address stays valid when storage grows.
        storage.push_back(std::move(bytes));
        buffers[op.i[0]] = NewBuffer(format, storage.back().data(), static_cast<ALint>(storage.back().size()),
                                     static_cast<ALint>(op.i[2]));
        break;
      }
      case MixOpKind::Source: sources[op.i[0]] = NewSource(); break;
      case MixOpKind::Sourcef: alSourcef(sources[op.i[0]], static_cast<ALenum>(op.i[1]), op.f[0]); break;
      case MixOpKind::Sourcei:
        alSourcei(sources[op.i[0]], static_cast<ALenum>(op.i[1]), static_cast<ALint>(op.i[2]));
        break;
      case MixOpKind::Source3f:
        alSource3f(sources[op.i[0]], static_cast<ALenum>(op.i[1]), op.f[0], op.f[1], op.f[2]);
        break;
      // A number that no Buffer step made looks up as 0, which clears the source's buffer.
      case MixOpKind::SourceBuffer: alSourcei(sources[op.i[0]], AL_BUFFER, buffers[op.i[1]]); break;
      case MixOpKind::Queue: {
        const ALint id = buffers[op.i[1]];
        alSourceQueueBuffers(sources[op.i[0]], 1, &id);
        break;
      }
      case MixOpKind::Listener3f: alListener3f(static_cast<ALenum>(op.i[0]), op.f[0], op.f[1], op.f[2]); break;
      case MixOpKind::Listenerf: alListenerf(static_cast<ALenum>(op.i[0]), op.f[0]); break;
      case MixOpKind::Orientation: alListenerfv(AL_ORIENTATION, op.f); break;
      case MixOpKind::Play: alSourcePlay(sources[op.i[0]]); break;
      case MixOpKind::Pause: alSourcePause(sources[op.i[0]]); break;
      case MixOpKind::Stop: alSourceStop(sources[op.i[0]]); break;
      case MixOpKind::Clock: clock_.counter = op.i[0]; break;
      case MixOpKind::TickTime: Audio_CurrentTime = static_cast<uint64_t>(op.i[0]); break;
      case MixOpKind::Render: {
        const int32_t frames = static_cast<int32_t>(op.i[0]);
        if (AL_FormatInfo(device_->format).bytes == 4) {
          // The fill value makes a slot the mixer failed to write show up as a mismatch.
          std::vector<float> out(static_cast<size_t>(frames) * device_->outputChannels, -99.0f);
          device_->Render(out.data(), frames);
          got.insert(got.end(), out.begin(), out.end());
        } else {
          const std::vector<int16_t> out = Render16(frames);
          got.insert(got.end(), out.begin(), out.end());
        }
        break;
      }
      case MixOpKind::State: {
        ASSERT_LT(stateIndex, c.stateBegin + c.stateCount);
        const MixState& want = kMixStates[stateIndex++];
        const ALsource* s = nullptr;
        for (const ALsource* a = context_->sourceFirst; a != nullptr; a = a->next) {
          // States are compared on the record itself, found by id in the active list, since the
          // fraction is needed to the last unit.
          if (a->id == sources[op.i[0]]) s = a;
        }
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->state, want.state) << "state " << stateIndex;
        EXPECT_EQ(s->frameIndex, want.frameIndex) << "state " << stateIndex;
        EXPECT_EQ(s->fraction, want.fraction) << "state " << stateIndex;
        EXPECT_EQ(s->buffersProcessed, want.processed) << "state " << stateIndex;
        EXPECT_EQ(s->buffer == nullptr ? 0 : s->buffer->id, want.buffer == 0 ? 0 : buffers[want.buffer]);
        break;
      }
    }
  }
  // Asked once for the whole replay: an error from any step would still be held here.
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  ASSERT_EQ(got.size(), static_cast<size_t>(c.expectedCount));
  int mismatches = 0;
  for (size_t k = 0; k < got.size(); ++k) {
    const double want = kMixExpected[c.expectedBegin + static_cast<int>(k)];
    // The comparison is exact, after rounding the expected value to single precision as the
    // mixer's samples are. Every mismatch is counted, but only the first eight are reported.
    if (got[k] != static_cast<double>(static_cast<float>(want)) && mismatches++ < 8) {
      ADD_FAILURE() << "sample " << k << " (frame " << k / device_->outputChannels << ", slot "
                    << k % device_->outputChannels << "): got " << got[k] << ", want " << want;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
std::string CaseName(const ::testing::TestParamInfo<MixCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Cases, MixingReferenceTest, ::testing::ValuesIn(kMixCases), CaseName);

}  // namespace mixing_reference_test
