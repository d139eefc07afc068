// The mixer's programming interface: every operation as (call, arguments) -> (result, error)
// with the single last-error word.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "MixerFixture.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Sound/MixerRecords.h"

namespace mixer_api_test {

using MixerApiTest = MixerFixture;

// Pins what a source reads as before anything is set on it. The two tables overlap because the
// integer and float getters are separate paths: AL_REFERENCE_DISTANCE has to read 1 through one
// and 1.0f through the other.
TEST_F(MixerApiTest, FreshSourceDefaults) {
  const ALint id = NewSource();
  EXPECT_EQ(id, 1);
  struct RowI {
    ALenum param;
    ALint value;
  };
  const RowI ints[] = {
      {AL_SOURCE_STATE, AL_INITIAL},   {AL_SOURCE_TYPE, AL_UNDETERMINED}, {AL_BUFFERS_QUEUED, 0},
      {AL_BUFFERS_PROCESSED, 0},       {AL_BUFFER, 0},                    {AL_LOOPING, 0},
      {AL_SOURCE_RELATIVE, 0},         {AL_DISTANCE_MODEL, AL_INVERSE_DISTANCE_CLAMPED},
      {AL_CONE_INNER_ANGLE, 360},      {AL_CONE_OUTER_ANGLE, 360},        {AL_REFERENCE_DISTANCE, 1},
      {AL_ROLLOFF_FACTOR, 1},          {AL_DOPPLER_FACTOR, 1},            {AL_SEC_OFFSET, 0},
      {AL_SAMPLE_OFFSET, 0},           {AL_BYTE_OFFSET, 0},
      {AL_MAX_DISTANCE, INT32_MAX},  // the largest float, saturated rather than overflowing
  };
  for (const RowI& row : ints) {
    // GetI hands back -12345 when the call writes nothing, so a parameter the getter does not know
    // fails here by value and on the next line by error.
    EXPECT_EQ(GetI(id, row.param), row.value) << std::hex << row.param;
    // Reading the error also clears it, so one failing row does not carry into the next.
    EXPECT_EQ(alGetError(), AL_NO_ERROR) << std::hex << row.param;
  }
  struct RowF {
    ALenum param;
    float value;
  };
  const RowF floats[] = {
      {AL_GAIN, 1.0f},           {AL_PITCH, 1.0f},         {AL_REFERENCE_DISTANCE, 1.0f}, {AL_ROLLOFF_FACTOR, 1.0f},
      {AL_MAX_DISTANCE, FLT_MAX}, {AL_CONE_INNER_ANGLE, 360}, {AL_CONE_OUTER_ANGLE, 360}, {AL_CONE_OUTER_GAIN, 0.0f},
      {AL_MIN_GAIN, 0.0f},        {AL_MAX_GAIN, 1.0f},       {AL_DOPPLER_FACTOR, 1.0f},  {AL_SEC_OFFSET, 0.0f},
      {AL_SAMPLE_OFFSET, 0.0f},   {AL_BYTE_OFFSET, 0.0f},
  };
  for (const RowF& row : floats) {
    EXPECT_EQ(GetF(id, row.param), row.value) << std::hex << row.param;
    EXPECT_EQ(alGetError(), AL_NO_ERROR) << std::hex << row.param;
  }
}

// Deleting a source only takes it off the active list. The record is handed out again with its id,
// gain, position and even its playing state, so code that generates a source cannot count on the
// defaults a first-time id has.
TEST_F(MixerApiTest, SourceIdsRiseAndDeletedRecordsComeBackAsTheyWere) {
  ALint ids[4] = {};
  alGenSources(4, ids);
  EXPECT_EQ(std::vector<ALint>(ids, ids + 4), (std::vector<ALint>{1, 2, 3, 4}));
  alSourcef(3, AL_GAIN, 0.25f);
  alSource3f(3, AL_POSITION, 1, 2, 3);
  alSourcePlay(3);
  const ALint three = 3;
  alDeleteSources(1, &three);
  // The helper's -12345 is still there because a getter that finds no active source leaves its out
  // value alone.
  EXPECT_EQ(GetI(3, AL_SOURCE_STATE), -12345);  // no longer an active source
  EXPECT_EQ(alGetError(), AL_INVALID_NAME);
  const ALint again = NewSource();
  EXPECT_EQ(again, 3);
  EXPECT_EQ(GetI(3, AL_SOURCE_STATE), AL_PLAYING);
  const ALsource* s = context_->sourceLast;
  EXPECT_EQ(s->id, 3);  // appended at the end of the active list
  EXPECT_EQ(s->gain, 0.25f);
  EXPECT_EQ(s->position[2], 3.0f);
  // The one freed record has been taken again, so numbering goes on after 4.
  EXPECT_EQ(NewSource(), 5);
  // Deleting ids that name nothing is ignored; the last freed comes back first.
  const ALint some[] = {1, 99, 2};
  // 1 is freed first and 2 last, with 99 skipped in between, so the next two sources are 2 and
  // then 1.
  alDeleteSources(3, some);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  EXPECT_EQ(NewSource(), 2);
  EXPECT_EQ(NewSource(), 1);
}

// Covers the range check of each float parameter and what a later read gives. Set and read can
// differ without an error: a pitch of 0.0001 is accepted but raised to 0.001.
TEST_F(MixerApiTest, SourcefTable) {
  const ALint id = NewSource();
  struct Row {
    ALenum param;
    float value;
    ALenum error;
    float readBack;  // through alGetSourcef
  };
  // The rows share one source and depend on their order. A refused value must leave what the row
  // before it stored: pitch -1 still reads 0.001, while a refused AL_MIN_GAIN of 1.5 still reads
  // the default 0. The byte offset is accepted yet reads 0, because the source is neither playing
  // nor paused.
  const Row rows[] = {
      {AL_PITCH, 0.0001f, AL_NO_ERROR, 0.001f},
      {AL_PITCH, -1.0f, AL_INVALID_VALUE, 0.001f},
      {AL_PITCH, 2.5f, AL_NO_ERROR, 2.5f},
      {AL_GAIN, -0.1f, AL_INVALID_VALUE, 1.0f},
      {AL_GAIN, 4.0f, AL_NO_ERROR, 1.0f},  // reads the applied gain
      {AL_MIN_GAIN, 1.5f, AL_INVALID_VALUE, 0.0f},
      {AL_MIN_GAIN, 0.2f, AL_NO_ERROR, 0.2f},
      {AL_MAX_GAIN, -0.5f, AL_INVALID_VALUE, 1.0f},
      {AL_MAX_GAIN, 0.9f, AL_NO_ERROR, 0.9f},
      {AL_CONE_OUTER_ANGLE, 361.0f, AL_INVALID_VALUE, 360.0f},
      {AL_CONE_OUTER_ANGLE, 180.0f, AL_NO_ERROR, 180.0f},
      {AL_CONE_INNER_ANGLE, -1.0f, AL_INVALID_VALUE, 360.0f},
      {AL_CONE_INNER_ANGLE, 45.0f, AL_NO_ERROR, 45.0f},
      {AL_CONE_OUTER_GAIN, 1.01f, AL_INVALID_VALUE, 0.0f},
      {AL_CONE_OUTER_GAIN, 0.3f, AL_NO_ERROR, 0.3f},
      {AL_REFERENCE_DISTANCE, -2.0f, AL_INVALID_VALUE, 1.0f},
      {AL_REFERENCE_DISTANCE, 5.0f, AL_NO_ERROR, 5.0f},
      {AL_ROLLOFF_FACTOR, 3.0f, AL_NO_ERROR, 3.0f},
      {AL_MAX_DISTANCE, 0.0f, AL_NO_ERROR, 0.0f},
      {AL_DOPPLER_FACTOR, 1.5f, AL_INVALID_VALUE, 1.0f},
      {AL_DOPPLER_FACTOR, 0.5f, AL_NO_ERROR, 0.5f},
      {AL_SEC_OFFSET, -1.0f, AL_INVALID_VALUE, 0.0f},
      {AL_BYTE_OFFSET, 100.0f, AL_NO_ERROR, 0.0f},
      {AL_POSITION, 1.0f, AL_INVALID_ENUM, -12345.0f},  // not a float parameter
      {AL_SOURCE_STATE, 1.0f, AL_INVALID_ENUM, -12345.0f},
  };
  for (const Row& row : rows) {
    alSourcef(id, row.param, row.value);
    EXPECT_EQ(alGetError(), row.error) << std::hex << row.param << " " << row.value;
    const float got = GetF(id, row.param);
    // The read can fail on its own account, as it does for AL_POSITION. Dropping that error keeps
    // it out of the next row's check.
    alGetError();
    EXPECT_EQ(got, row.readBack) << std::hex << row.param << " " << row.value;
  }
}

TEST_F(MixerApiTest, SourceiAnd3fTable) {
  const int16_t samples[] = {1, 2, 3, 4};
  // Eight bytes of 16-bit mono, so four frames.
  const ALint buffer = NewBuffer(AL_FORMAT_MONO16, samples, sizeof samples, 22050);
  const ALint id = NewSource();
  struct Row {
    ALenum param;
    ALint value;
    ALenum error;
    ALint readBack;
  };
  // Order matters here too: the refused AL_LOOPING of 2 has to read back the 1 stored just before
  // it, and the buffer is set, cleared by an unknown id and set again, which leaves one attached
  // for the play and stop steps further down.
  const Row rows[] = {
      {AL_LOOPING, 1, AL_NO_ERROR, 1},
      {AL_LOOPING, 2, AL_INVALID_VALUE, 1},
      {AL_LOOPING, 0, AL_NO_ERROR, 0},
      {AL_SOURCE_RELATIVE, 1, AL_NO_ERROR, 1},
      {AL_SOURCE_RELATIVE, -1, AL_INVALID_VALUE, 1},
      {AL_BUFFER, buffer, AL_NO_ERROR, 1},  // 1, not the buffer id
      {AL_BUFFER, 77, AL_NO_ERROR, 0},      // names no buffer: cleared
      {AL_BUFFER, buffer, AL_NO_ERROR, 1},
      {AL_DISTANCE_MODEL, 12345, AL_NO_ERROR, 12345},  // stored as given
      {AL_DIRECT_CHANNELS, 7, AL_NO_ERROR, -12345},    // sets the flag; not readable
      {AL_SOURCE_STATE, AL_PLAYING, AL_INVALID_ENUM, AL_INITIAL},
      {AL_GAIN, 1, AL_INVALID_ENUM, -12345},  // a float parameter, and not one the integer getter reads
  };
  for (const Row& row : rows) {
    alSourcei(id, row.param, row.value);
    EXPECT_EQ(alGetError(), row.error) << std::hex << row.param << " " << row.value;
    const ALint got = GetI(id, row.param);
    // Clears the error of a getter that does not read this parameter, such as AL_GAIN through the
    // integer getter.
    alGetError();
    // This flag cannot be read back through the getter, so it is checked on the source record
    // after the loop.
    if (row.param != AL_DIRECT_CHANNELS) {
      EXPECT_EQ(got, row.readBack) << std::hex << row.param;
    }
  }
  // The 7 given in the table is stored as 1: any non-zero value there counts as on.
  EXPECT_EQ(context_->sourceFirst->directChannels, 1);
  alSourcei(id, AL_DIRECT_CHANNELS, 0);
  EXPECT_EQ(context_->sourceFirst->directChannels, 0);

  alSource3f(id, AL_POSITION, 1, 2, 3);
  alSource3f(id, AL_VELOCITY, 4, 5, 6);
  alSource3f(id, AL_DIRECTION, 7, 8, 9);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  alSource3f(id, AL_GAIN, 1, 1, 1);
  EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
  // The vectors are checked on the record itself, one component of each, which also shows that the
  // three calls do not write over each other's field.
  const ALsource* s = context_->sourceFirst;
  EXPECT_EQ(s->position[1], 2.0f);
  EXPECT_EQ(s->velocity[2], 6.0f);
  EXPECT_EQ(s->direction[0], 7.0f);

  // AL_BUFFER only while initial or stopped.
  alSourcePlay(id);
  // Even clearing with 0 is refused while the source plays. A caller has to stop the source before
  // it changes or drops the buffer.
  alSourcei(id, AL_BUFFER, 0);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  // Pausing is not enough, since a paused source still holds its place in the buffer.
  alSourcePause(id);
  alSourcei(id, AL_BUFFER, 0);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  alSourceStop(id);
  alSourcei(id, AL_BUFFER, 0);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  EXPECT_EQ(GetI(id, AL_BUFFER), 0);
}

// Callers may preload a default and ignore the error, so a failed getter must not touch the out
// value. Unknown parameter, unknown id and null pointer each have their own error code.
TEST_F(MixerApiTest, GettersErrorsLeaveOutUnchanged) {
  const ALint id = NewSource();
  struct Row {
    const char* what;
    // The calls capture the locals below by reference and run only in the loop, so every row works
    // on the same two variables.
    std::function<void()> call;
    ALenum error;
  };
  // Neither value is a likely result of these reads, so a stray write would show. They are not
  // reset between rows because no row may change them.
  ALint i = 42;
  float f = 4.5f;
  const Row rows[] = {
      {"alGetSourcei unknown parameter", [&] { alGetSourcei(id, 0x9999, &i); }, AL_INVALID_ENUM},
      {"alGetSourcef unknown parameter", [&] { alGetSourcef(id, AL_POSITION, &f); }, AL_INVALID_ENUM},
      {"alGetSourcei no source", [&] { alGetSourcei(99, AL_SOURCE_STATE, &i); }, AL_INVALID_NAME},
      {"alGetSourcef no source", [&] { alGetSourcef(99, AL_GAIN, &f); }, AL_INVALID_NAME},
      {"alGetSourcei null out", [&] { alGetSourcei(id, AL_SOURCE_STATE, nullptr); }, AL_INVALID_VALUE},
      {"alGetSourcef null out", [&] { alGetSourcef(id, AL_GAIN, nullptr); }, AL_INVALID_VALUE},
      {"alGetBufferi no buffer", [&] { alGetBufferi(99, AL_SIZE, &i); }, AL_INVALID_NAME},
  };
  for (const Row& row : rows) {
    row.call();
    EXPECT_EQ(alGetError(), row.error) << row.what;
    EXPECT_EQ(i, 42) << row.what;
    EXPECT_EQ(f, 4.5f) << row.what;
  }
}

// One word holds one failure: a caller that makes several calls before asking learns only of the
// last one that failed. The tables in these tests therefore ask after each call.
TEST_F(MixerApiTest, ErrorWordKeepsTheLastFailureUntilRead) {
  const ALint id = NewSource();
  alSourcef(id, AL_GAIN, -1);          // AL_INVALID_VALUE
  alSourcef(id, AL_POSITION, 1);       // AL_INVALID_ENUM overwrites it
  alSourcef(id, AL_GAIN, 0.5f);        // a success does not clear it
  EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

// Walks one source through the state changes and follows its frame position, both through the
// getters and in the record, since the two differ once the source has stopped.
TEST_F(MixerApiTest, PlayPauseStopStates) {
  std::vector<int16_t> samples(100, 100);
  // 200 bytes of 16-bit mono are 100 frames, at the rate of the device, so at pitch 1 each
  // rendered frame moves the source by one frame.
  const ALint buffer = NewBuffer(AL_FORMAT_MONO16, samples.data(), 200, 48000);
  const ALint id = NewSource();
  alSourcei(id, AL_BUFFER, buffer);
  // Play copies the tick time and the listener mask into the source at the moment of the call, so
  // both have to be set before it.
  Audio_CurrentTime = 5555;
  alcSetPlayListenerMask(6);
  alSourcePlay(id);
  // Points at the live record, so later checks through it see the state after each call.
  const ALsource* s = context_->sourceFirst;
  EXPECT_EQ(s->state, AL_PLAYING);
  EXPECT_EQ(s->startTime, 5555u);
  EXPECT_EQ(s->listenerMask, 6u);
  EXPECT_EQ(s->justStarted, 1);
  alcSetPlayListenerMask(1);
  alSourcePlay(id);
  // The second play began at frame 0 again, so ten rendered frames give offset 10, or 10 / 48000
  // of a second.
  Render16(10);
  EXPECT_EQ(GetI(id, AL_SAMPLE_OFFSET), 10);
  EXPECT_FLOAT_EQ(GetF(id, AL_SEC_OFFSET), 10.0f / 48000.0f);
  alSourcePause(id);
  EXPECT_EQ(GetI(id, AL_SOURCE_STATE), AL_PAUSED);
  EXPECT_EQ(GetI(id, AL_SAMPLE_OFFSET), 10);
  Render16(10);  // paused sources do not move
  alSourcePlay(id);  // resumes
  // It would read 20 if the paused source had moved during the last render, and 0 if play had
  // restarted it instead of resuming.
  EXPECT_EQ(GetI(id, AL_SAMPLE_OFFSET), 10);
  alSourcePlay(id);  // playing again: restarts
  EXPECT_EQ(GetI(id, AL_SAMPLE_OFFSET), 0);
  Render16(10);
  alSourceStop(id);
  EXPECT_EQ(GetI(id, AL_SOURCE_STATE), AL_STOPPED);
  EXPECT_EQ(GetI(id, AL_SAMPLE_OFFSET), 0);  // only while playing or paused
  // Stopping keeps the frame index in the record although the getter already reports 0. It is the
  // next play that sets it back.
  EXPECT_EQ(s->frameIndex, 10u);
  alSourcePlay(id);  // from a stop: frame 0
  EXPECT_EQ(s->frameIndex, 0u);
  // Setting an offset on a playing source moves its frame index at once, with no render in
  // between.
  alSourcef(id, AL_SEC_OFFSET, 0.001f);  // 48 frames at 48 kHz
  EXPECT_EQ(s->frameIndex, 48u);
  // The fraction is dropped, not rounded: 20.7 gives frame 20.
  alSourcef(id, AL_SAMPLE_OFFSET, 20.7f);
  EXPECT_EQ(s->frameIndex, 20u);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

// Follows the queued and processed counts through a whole life of a queue. Queued counts the
// buffers attached, played or not. Processed counts those at the front that may be taken out.
TEST_F(MixerApiTest, QueueAndUnqueue) {
  ALint buffers[3] = {};
  alGenBuffers(3, buffers);
  // Eight samples of two bytes make each buffer 16 bytes and eight frames long.
  std::vector<int16_t> samples(8, 50);
  for (ALint b : buffers) alBufferData(b, AL_FORMAT_MONO16, samples.data(), 16, 48000);
  const ALint id = NewSource();
  // 0 and 999 name no buffer and are passed over without an error, so four ids queue two buffers.
  const ALint withJunk[] = {buffers[0], 0, 999, buffers[1]};
  alSourceQueueBuffers(id, 4, withJunk);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  EXPECT_EQ(GetI(id, AL_BUFFERS_QUEUED), 2);
  EXPECT_EQ(context_->sourceFirst->buffer->id, buffers[0]);  // the first queued became current
  alSourceQueueBuffers(id, 1, &buffers[0]);  // already in a queue: its links are taken
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  EXPECT_EQ(GetI(id, AL_BUFFERS_QUEUED), 2);
  alSourceQueueBuffers(id, 1, &buffers[2]);
  alSourcePlay(id);
  // Ten frames use up the eight of the first buffer and two of the second, so one buffer counts as
  // processed.
  Render16(10);  // through the first buffer into the second
  EXPECT_EQ(GetI(id, AL_BUFFERS_PROCESSED), 1);
  ALint out[3] = {};
  // Asks for two with only one processed. The call takes all or nothing: it fails and the queue
  // keeps its three buffers.
  alSourceUnqueueBuffers(id, 2, out);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  EXPECT_EQ(GetI(id, AL_BUFFERS_QUEUED), 3);
  alSourceUnqueueBuffers(id, 1, out);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  EXPECT_EQ(out[0], buffers[0]);
  // Taking a buffer out lowers both counts, queued from 3 to 2 and processed from 1 to 0.
  EXPECT_EQ(GetI(id, AL_BUFFERS_QUEUED), 2);
  EXPECT_EQ(GetI(id, AL_BUFFERS_PROCESSED), 0);
  // A stopped source has processed everything and can be emptied; the current one goes too.
  alSourceStop(id);
  // The second buffer was only two frames in and the third not begun, yet stopping counts both as
  // processed. Without that a stopped source could not be emptied.
  EXPECT_EQ(GetI(id, AL_BUFFERS_PROCESSED), 2);
  alSourceUnqueueBuffers(id, 2, out);
  EXPECT_EQ(std::vector<ALint>(out, out + 2), (std::vector<ALint>{buffers[1], buffers[2]}));
  EXPECT_EQ(GetI(id, AL_BUFFER), 0);
  EXPECT_EQ(GetI(id, AL_BUFFERS_QUEUED), 0);
  // Unqueued buffers can be queued again.
  alSourceQueueBuffers(id, 1, &buffers[0]);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  EXPECT_EQ(GetI(id, AL_BUFFERS_QUEUED), 1);
  // AL_BUFFER with 0 clears the current buffer and processed, not the queue.
  alSourcei(id, AL_BUFFER, 0);
  EXPECT_EQ(GetI(id, AL_BUFFERS_QUEUED), 1);
  EXPECT_EQ(GetI(id, AL_BUFFER), 0);
}

// A source whose queue ran to its end and is fed again before the played buffers were unqueued
// goes on with the new buffer: the played ones stay processed, to be unqueued.
TEST_F(MixerApiTest, ABufferQueuedOnADrainedSourceIsTheOneThatPlays) {
  // All three buffers hold four frames. The third has other values, so the output tells which one
  // is playing.
  const std::vector<int16_t> played(4, 100);
  const std::vector<int16_t> fresh(4, 700);
  const ALint first = NewBuffer(AL_FORMAT_MONO16, played.data(), 8, 48000);
  const ALint second = NewBuffer(AL_FORMAT_MONO16, played.data(), 8, 48000);
  const ALint third = NewBuffer(AL_FORMAT_MONO16, fresh.data(), 8, 48000);
  const ALint id = NewSource();
  // With direct channels on, the sample values come out unchanged and can be compared as they are.
  alSourcei(id, AL_DIRECT_CHANNELS, 1);
  const ALint two[] = {first, second};
  alSourceQueueBuffers(id, 2, two);
  alSourcePlay(id);
  // The queue holds eight frames, so ten run past its end and the source stops by itself with both
  // buffers processed.
  Render16(10);
  ASSERT_EQ(GetI(id, AL_SOURCE_STATE), AL_STOPPED);
  ASSERT_EQ(GetI(id, AL_BUFFERS_PROCESSED), 2);
  const ALsource* source = context_->sourceFirst;
  ASSERT_EQ(source->id, id);
  // The queue was played to its end, so the new buffer becomes the current one straight away,
  // before any play call.
  alSourceQueueBuffers(id, 1, &third);
  ASSERT_NE(source->buffer, nullptr);
  EXPECT_EQ(source->buffer->id, third);
  alSourcePlay(id);
  ALint out[2] = {};
  // Takes the two played buffers from in front of the current one. The source must go on playing
  // the third, which the next checks confirm.
  alSourceUnqueueBuffers(id, 2, out);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  ASSERT_NE(source->buffer, nullptr);
  EXPECT_EQ(source->buffer->id, third);
  const std::vector<int16_t> heard = Render16(2);
  // The output is interleaved stereo: index 0 is the first slot of frame 0 and index 2 the first
  // slot of frame 1.
  EXPECT_EQ(heard[0], 700);
  EXPECT_EQ(heard[2], 700);
  // Two frames were heard already and four more go past the third buffer's end. Processed is then
  // 1, since the two earlier buffers have left the queue.
  Render16(4);
  EXPECT_EQ(GetI(id, AL_SOURCE_STATE), AL_STOPPED);
  EXPECT_EQ(GetI(id, AL_BUFFERS_PROCESSED), 1);
}

// A source stopped part-way through its queue and played again starts the queue over: played on
// from its current buffer it counted more buffers played than it held, could not be emptied, and
// a buffer queued afterwards was never heard.
TEST_F(MixerApiTest, AQueueStoppedPartWayAndPlayedAgainStartsOver) {
  // Four frames per buffer, each with its own value, so a sample shows which buffer it came from.
  const std::vector<int16_t> a(4, 100), b(4, 200), c(4, 300), d(4, 400);
  const ALint three[] = {NewBuffer(AL_FORMAT_MONO16, a.data(), 8, 48000),
                         NewBuffer(AL_FORMAT_MONO16, b.data(), 8, 48000),
                         NewBuffer(AL_FORMAT_MONO16, c.data(), 8, 48000)};
  const ALint later = NewBuffer(AL_FORMAT_MONO16, d.data(), 8, 48000);
  const ALint id = NewSource();
  alSourcei(id, AL_DIRECT_CHANNELS, 1);
  alSourceQueueBuffers(id, 3, three);
  alSourcePlay(id);
  // Four frames from the first buffer and two from the second.
  Render16(6);  // into the second buffer
  ASSERT_EQ(GetI(id, AL_BUFFERS_PROCESSED), 1);
  alSourceStop(id);
  EXPECT_EQ(GetI(id, AL_BUFFERS_PROCESSED), 3);
  alSourcePlay(id);
  // Stop had counted all three as processed. Play has to take that back to 0, or the buffers would
  // be counted a second time as they play.
  EXPECT_EQ(GetI(id, AL_BUFFERS_PROCESSED), 0);
  // Exactly the length of the queue: three buffers of four frames.
  const std::vector<int16_t> heard = Render16(12);
  for (int frame = 0; frame < 11; ++frame) {  // the last frame of a queue is never counted
    SCOPED_TRACE(frame);
    // Looks at the first slot of each stereo frame. Frames 0 to 3 give 100, 4 to 7 give 200 and 8
    // to 10 give 300.
    EXPECT_EQ(heard[static_cast<size_t>(2 * frame)], 100 * (frame / 4 + 1));
  }
  EXPECT_EQ(GetI(id, AL_SOURCE_STATE), AL_STOPPED);
  EXPECT_EQ(GetI(id, AL_BUFFERS_PROCESSED), 3);
  ALint out[3] = {};
  alSourceUnqueueBuffers(id, 3, out);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  // Buffers come out in the order in which they were queued.
  EXPECT_EQ(std::vector<ALint>(out, out + 3), std::vector<ALint>(three, three + 3));
  EXPECT_EQ(GetI(id, AL_BUFFERS_QUEUED), 0);
  EXPECT_EQ(GetI(id, AL_BUFFERS_PROCESSED), 0);
  alSourceQueueBuffers(id, 1, &later);
  alSourcePlay(id);
  // The emptied source holds only the new buffer, so its first sample must be heard at once.
  EXPECT_EQ(Render16(2)[0], 400);
}

// A buffer queued on a source stopped part-way, before it is played again, joins the queue that
// starts over: played on from the buffer it stopped in, the source counted more buffers played
// than it held, and the buffers it then held could no longer all be unqueued.
TEST_F(MixerApiTest, ABufferQueuedAfterAStopPartWayPlaysAfterTheQueueStartedOver) {
  const std::vector<int16_t> a(4, 100), b(4, 200), c(4, 300);
  const ALint two[] = {NewBuffer(AL_FORMAT_MONO16, a.data(), 8, 48000),
                       NewBuffer(AL_FORMAT_MONO16, b.data(), 8, 48000)};
  const ALint later = NewBuffer(AL_FORMAT_MONO16, c.data(), 8, 48000);
  const ALint id = NewSource();
  alSourcei(id, AL_DIRECT_CHANNELS, 1);
  alSourceQueueBuffers(id, 2, two);
  alSourcePlay(id);
  Render16(6);  // into the second buffer
  alSourceStop(id);
  // Unlike on a source that ran to its end, the new buffer does not become the next one to play
  // here. It joins as the third, and play starts again from the first.
  alSourceQueueBuffers(id, 1, &later);
  alSourcePlay(id);
  EXPECT_EQ(GetI(id, AL_BUFFERS_PROCESSED), 0);
  // Two old buffers and the new one, four frames each, fill the twelve frames.
  const std::vector<int16_t> heard = Render16(12);
  for (int frame = 0; frame < 11; ++frame) {  // the last frame of a queue is never counted
    SCOPED_TRACE(frame);
    EXPECT_EQ(heard[static_cast<size_t>(2 * frame)], 100 * (frame / 4 + 1));
  }
  EXPECT_EQ(GetI(id, AL_SOURCE_STATE), AL_STOPPED);
  EXPECT_EQ(GetI(id, AL_BUFFERS_QUEUED), 3);
  EXPECT_EQ(GetI(id, AL_BUFFERS_PROCESSED), 3);
  ALint out[3] = {};
  alSourceUnqueueBuffers(id, 3, out);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  EXPECT_EQ(std::vector<ALint>(out, out + 3), (std::vector<ALint>{two[0], two[1], later}));
  EXPECT_EQ(GetI(id, AL_BUFFERS_QUEUED), 0);
  EXPECT_EQ(GetI(id, AL_BUFFERS_PROCESSED), 0);
}

// Checks which formats and sizes a buffer takes and that a refused call leaves its earlier
// contents in place.
TEST_F(MixerApiTest, BufferDataTable) {
  ALint id = 0;
  alGenBuffers(1, &id);
  // Large enough for the biggest accepted row, 48 bytes.
  const uint8_t bytes[64] = {};
  struct Row {
    ALenum format;
    ALint size;
    const void* data;
    ALenum error;
    ALint channels, bits, length;
  };
  // The rows refill one buffer in turn. The length is counted in frames, and the size must be a
  // whole number of them: 48 bytes of stereo double are 48 / 16 = 3 frames, while 6 bytes of
  // 16-bit stereo do not divide by 4 and are refused.
  const Row rows[] = {
      {AL_FORMAT_MONO16, 3, bytes, AL_INVALID_VALUE, 0, 0, 0},
      {AL_FORMAT_MONO16, 0, bytes, AL_INVALID_VALUE, 0, 0, 0},
      {AL_FORMAT_MONO16, -8, bytes, AL_INVALID_VALUE, 0, 0, 0},
      {AL_FORMAT_QUAD16, 16, bytes, AL_INVALID_ENUM, 0, 0, 0},
      {0x1234, 16, bytes, AL_INVALID_ENUM, 0, 0, 0},
      {AL_FORMAT_MONO16, 16, nullptr, AL_INVALID_VALUE, 0, 0, 0},
      {AL_FORMAT_MONO8, 5, bytes, AL_NO_ERROR, 1, 8, 5},
      {AL_FORMAT_STEREO8, 6, bytes, AL_NO_ERROR, 2, 8, 3},
      {AL_FORMAT_STEREO16, 6, bytes, AL_INVALID_VALUE, 2, 8, 3},  // unchanged
      {AL_FORMAT_STEREO16, 8, bytes, AL_NO_ERROR, 2, 16, 2},
      {AL_FORMAT_MONO_FLOAT32, 8, bytes, AL_NO_ERROR, 1, 32, 2},
      {AL_FORMAT_STEREO_FLOAT32, 24, bytes, AL_NO_ERROR, 2, 32, 3},
      {AL_FORMAT_MONO_DOUBLE, 16, bytes, AL_NO_ERROR, 1, 64, 2},
      {AL_FORMAT_STEREO_DOUBLE, 48, bytes, AL_NO_ERROR, 2, 64, 3},
  };
  for (const Row& row : rows) {
    alBufferData(id, row.format, row.data, row.size, 11025);
    EXPECT_EQ(alGetError(), row.error) << std::hex << row.format << std::dec << " " << row.size;
    ALint channels = 0;
    ALint bits = 0;
    alGetBufferi(id, AL_CHANNELS, &channels);
    alGetBufferi(id, AL_BITS, &bits);
    EXPECT_EQ(channels, row.channels) << std::hex << row.format;
    EXPECT_EQ(bits, row.bits) << std::hex << row.format;
    EXPECT_EQ(context_->bufferFirst->length, static_cast<uint32_t>(row.length)) << std::hex << row.format;
  }
  ALint value = 0;
  alGetBufferi(id, AL_FREQUENCY, &value);
  EXPECT_EQ(value, 11025);
  alGetBufferi(id, AL_SIZE, &value);
  // The size is in bytes and comes from the last row, where the length in frames was 3.
  EXPECT_EQ(value, 48);
  alGetBufferi(id, AL_GAIN, &value);
  EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
  alGetBufferi(id, AL_SIZE, nullptr);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  // The buffer keeps the caller's pointer, so samples that are not marked as owned must stay alive
  // as long as the buffer may be played.
  EXPECT_EQ(context_->bufferFirst->data, bytes);  // not copied
}

TEST_F(MixerApiTest, BufferIdsNamesOwnershipAndExistence) {
  ALint ids[3] = {};
  alGenBuffers(3, ids);
  EXPECT_EQ(std::vector<ALint>(ids, ids + 3), (std::vector<ALint>{1, 2, 3}));
  EXPECT_FALSE(alIsBuffer(0));
  EXPECT_TRUE(alIsBuffer(2));
  alDeleteBuffers(1, &ids[1]);
  EXPECT_FALSE(alIsBuffer(2));
  ALint next = 0;
  alGenBuffers(1, &next);
  // Buffer ids only go up, while a deleted source's id is handed out again.
  EXPECT_EQ(next, 4);  // never reused
  EXPECT_STREQ(context_->bufferFirst->name, "test");
  std::string name = "sfx_door";
  alBufferSetName(1, name.c_str());
  name[0] = 'X';
  EXPECT_STREQ(context_->bufferFirst->name, "sfx_door");  // its own copy
  alBufferSetName(1, "second");
  EXPECT_STREQ(context_->bufferFirst->name, "second");
  // Owned samples are freed with the buffer (the leak check sees it); refilling an owned buffer
  // frees the old samples and leaves the new ones with their caller.
  auto* owned = static_cast<uint8_t*>(MemAlloc(32));
  alBufferData(1, AL_FORMAT_MONO8, owned, 32, 8000);
  alBufferMarkOwned(1);
  alBufferMarkOwned(99);  // ignored
  std::vector<uint8_t> callers(16, 128);
  alBufferData(1, AL_FORMAT_MONO8, callers.data(), 16, 8000);
  // The refill must also clear the owned mark. If it stayed, deleting buffer 1 below would free
  // the vector's memory.
  EXPECT_EQ(context_->bufferFirst->flags, 0u);
  auto* owned2 = static_cast<uint8_t*>(MemAlloc(32));
  alBufferData(3, AL_FORMAT_MONO8, owned2, 32, 8000);
  // This buffer is deleted while it still owns its samples, the other way they get freed; buffer 1
  // lost its own through the refill.
  alBufferMarkOwned(3);
  const ALint both[] = {1, 3};
  alDeleteBuffers(2, both);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(MixerApiTest, CreateBufferFromPcmTable) {
  const uint8_t bytes[16] = {};
  struct Row {
    ALint size, channels, bits;
    float rate;
    bool made;
    ALenum error;
  };
  // There are two kinds of refusal. A channel count or sample width with no format gives id 0
  // without an error, while a bad size or a rate too large for an integer gives id 0 and
  // AL_INVALID_VALUE.
  const Row rows[] = {
      {16, 1, 8, 22050.9f, true, AL_NO_ERROR},  {16, 1, 16, 44100, true, AL_NO_ERROR},
      {16, 2, 8, 8000, true, AL_NO_ERROR},      {16, 2, 16, 48000, true, AL_NO_ERROR},
      {16, 3, 16, 48000, false, AL_NO_ERROR},   {16, 1, 24, 48000, false, AL_NO_ERROR},
      {3, 1, 16, 48000, false, AL_INVALID_VALUE}, {0, 1, 8, 48000, false, AL_INVALID_VALUE},
      {16, 1, 8, 1e20f, false, AL_INVALID_VALUE},
  };
  // Counts the context's buffers by walking its list, so a buffer made and then abandoned would be
  // noticed.
  auto buffers = [this] {
    size_t count = 0;
    for (const ALbuffer* b = context_->bufferFirst; b != nullptr; b = b->next) ++count;
    return count;
  };
  for (const Row& row : rows) {
    const size_t before = buffers();
    const ALint id = alutCreateBufferFromPCM(bytes, row.size, row.channels, row.bits, row.rate);
    EXPECT_EQ(id != 0, row.made) << row.channels << " " << row.bits << " " << row.size;
    EXPECT_EQ(alGetError(), row.error) << row.channels << " " << row.bits << " " << row.size;
    // A refusal leaves no buffer behind: without an id nobody could delete it.
    EXPECT_EQ(buffers(), before + (row.made ? 1 : 0)) << row.channels << " " << row.bits << " " << row.size;
    if (id != 0) {
      ALint value = 0;
      alGetBufferi(id, AL_FREQUENCY, &value);
      // The rate is cut to a whole number: 22050.9 is stored as 22050. The cast is reached only
      // for accepted rows, so 1e20 is never converted here.
      EXPECT_EQ(value, static_cast<ALint>(row.rate));
      alGetBufferi(id, AL_CHANNELS, &value);
      EXPECT_EQ(value, row.channels);
      alGetBufferi(id, AL_BITS, &value);
      EXPECT_EQ(value, row.bits);
    }
  }
}

TEST_F(MixerApiTest, ContextListenerAndDistanceModel) {
  EXPECT_EQ(alcGetCurrentContext(), context_);
  EXPECT_EQ(alcGetContextsDevice(context_), device_.get());
  alcProcessContext();
  struct Row {
    std::function<void()> call;
    ALenum error;
  };
  // Six floats, the direction faced first and then up, which is why at[0] and up[2] are both 1 at
  // the end.
  const float orientation[] = {1, 0, 0, 0, 0, 1};
  const float three[] = {4, 5, 6};
  const float negative[] = {-1};
  // The calls run in order on one context, and the checks after the loop see what the last
  // accepted ones left: distance model 0, velocity 4 in place of 7, and gain 0.75 despite the
  // refused -0.5.
  const Row rows[] = {
      {[] { alDistanceModel(AL_LINEAR_DISTANCE); }, AL_NO_ERROR},
      {[] { alDistanceModel(0); }, AL_NO_ERROR},
      {[] { alDistanceModel(0xD007); }, AL_INVALID_VALUE},
      {[] { alListener3f(AL_POSITION, 1, 2, 3); }, AL_NO_ERROR},
      {[] { alListener3f(AL_VELOCITY, 7, 8, 9); }, AL_NO_ERROR},
      {[] { alListener3f(AL_GAIN, 1, 1, 1); }, AL_INVALID_ENUM},
      {[] { alListenerf(AL_GAIN, 0.75f); }, AL_NO_ERROR},
      {[] { alListenerf(AL_GAIN, -0.5f); }, AL_INVALID_VALUE},
      {[] { alListenerf(AL_POSITION, 1); }, AL_INVALID_ENUM},
      {[&] { alListenerfv(AL_ORIENTATION, orientation); }, AL_NO_ERROR},
      {[&] { alListenerfv(AL_VELOCITY, three); }, AL_NO_ERROR},
      {[&] { alListenerfv(AL_GAIN, negative); }, AL_INVALID_VALUE},
      {[&] { alListenerfv(AL_PITCH, three); }, AL_INVALID_ENUM},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    rows[i].call();
    EXPECT_EQ(alGetError(), rows[i].error) << "row " << i;
  }
  const ALlistener& l = context_->listener;
  EXPECT_EQ(context_->distanceModel, 0);
  EXPECT_EQ(l.position[2], 3.0f);
  EXPECT_EQ(l.velocity[0], 4.0f);
  EXPECT_EQ(l.gain, 0.75f);
  EXPECT_EQ(l.at[0], 1.0f);
  EXPECT_EQ(l.up[2], 1.0f);
  EXPECT_EQ(context_->speedOfSound, 343.3f);
}

TEST_F(MixerApiTest, WithoutACurrentContextNothingHappens) {
  alcMakeContextCurrent(nullptr);
  ALint id = -1;
  alGenSources(1, &id);
  EXPECT_EQ(id, -1);
  alGenBuffers(1, &id);
  EXPECT_EQ(id, -1);
  alcSetPlayListenerMask(8);
  alSourcePlay(1);
  EXPECT_FALSE(alIsBuffer(1));
  // Two bytes of 8-bit mono would make a valid buffer, so the 0 is due to the lack of a context
  // alone.
  EXPECT_EQ(alutCreateBufferFromPCM("ab", 2, 1, 8, 8000), 0);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  alcMakeContextCurrent(context_);
  // The mask of 8 went nowhere: the context still has its initial 1, and no source was added to
  // it.
  EXPECT_EQ(context_->playListenerMask, 1u);
  EXPECT_EQ(context_->sourceFirst, nullptr);
}

}  // namespace mixer_api_test
