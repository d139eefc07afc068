// The sound built-ins through the registry: every name with its argument count and the order of
// the three families, the "-noaudio" conventions, masks given as unsigned numbers, the texts of
// the deprecated music functions, the overlay flags, the legacy functions under the audio engine,
// the CD functions of a machine without a drive, and long runs of hostile arguments.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/Function.h"
#include "runner/Function/Function_Audio.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Platform/Thread.h"
#include "runner/Sound/Audio.h"
#include "runner/Support/DS_TestSupport.h"
#include "runner/Support/RunState.h"
#include "testkit/ErrorCapture.h"
#include "tests/runner/Sound/AudioFixture.h"
#include "tests/runner/Sound/OggFixtures.h"

namespace audio_builtins_test {

// One expected registry entry. The tables of these rows stand in registration order, since the
// table test compares indices from row to row. Moving a row therefore breaks that test even when
// its name and count are right.
struct Row {
  const char* name;
  // Also the number of arguments the CD and random tests pass, so a wrong count here changes those
  // calls as well as the table check.
  int argc;
};

// The audio engine's functions, as the engine's interface lists them.
const Row kAudioRows[] = {
    {"audio_play_sound", 3}, {"audio_play_sound_on", 4}, {"audio_play_sound_at", 9}, {"audio_stop_sound", 1},
    {"audio_stop_all", 0}, {"audio_pause_sound", 1}, {"audio_resume_sound", 1}, {"audio_pause_all", 0},
    {"audio_resume_all", 0}, {"audio_is_playing", 1}, {"audio_is_paused", 1}, {"audio_exists", 1},
    {"audio_sound_is_playable", 1}, {"audio_get_type", 1}, {"audio_get_name", 1}, {"audio_sound_length", 1},
    {"audio_channel_num", 1}, {"audio_falloff_set_model", 1}, {"audio_system", 0}, {"audio_system_is_available", 0},
    {"audio_debug", 1}, {"audio_sound_gain", 3}, {"audio_sound_pitch", 2}, {"audio_sound_get_gain", 1},
    {"audio_sound_get_pitch", 1}, {"audio_sound_set_track_position", 2}, {"audio_sound_get_track_position", 1},
    {"audio_sound_get_listener_mask", 1}, {"audio_sound_set_listener_mask", 2}, {"audio_get_listener_mask", 0},
    {"audio_set_listener_mask", 1}, {"audio_emitter_create", 0}, {"audio_emitter_free", 1},
    {"audio_emitter_exists", 1}, {"audio_emitter_position", 4}, {"audio_emitter_velocity", 4},
    {"audio_emitter_falloff", 4}, {"audio_emitter_gain", 2}, {"audio_emitter_pitch", 2},
    {"audio_emitter_get_gain", 1}, {"audio_emitter_get_pitch", 1}, {"audio_emitter_get_x", 1},
    {"audio_emitter_get_y", 1}, {"audio_emitter_get_z", 1}, {"audio_emitter_get_vx", 1}, {"audio_emitter_get_vy", 1},
    {"audio_emitter_get_vz", 1}, {"audio_emitter_get_listener_mask", 1}, {"audio_emitter_set_listener_mask", 2},
    {"audio_listener_position", 3}, {"audio_listener_velocity", 3}, {"audio_listener_orientation", 6},
    {"audio_listener_set_position", 4}, {"audio_listener_set_velocity", 4}, {"audio_listener_set_orientation", 7},
    {"audio_listener_get_data", 1}, {"audio_get_listener_info", 1}, {"audio_get_listener_count", 0},
    {"audio_master_gain", 1}, {"audio_set_master_gain", 2}, {"audio_get_master_gain", 1}, {"audio_group_load", 1},
    {"audio_group_unload", 1}, {"audio_group_is_loaded", 1}, {"audio_group_load_progress", 1},
    {"audio_group_name", 1}, {"audio_group_stop_all", 1}, {"audio_group_set_gain", 3},
    {"audio_create_buffer_sound", 6}, {"audio_free_buffer_sound", 1}, {"audio_create_play_queue", 3},
    {"audio_queue_sound", 4}, {"audio_free_play_queue", 1}, {"audio_get_recorder_count", 0},
    {"audio_get_recorder_info", 1}, {"audio_start_recording", 1}, {"audio_stop_recording", 1},
    {"audio_create_sync_group", 1}, {"audio_destroy_sync_group", 1}, {"audio_play_in_sync_group", 4},
    {"audio_start_sync_group", 1}, {"audio_stop_sync_group", 1}, {"audio_pause_sync_group", 1},
    {"audio_resume_sync_group", 1}, {"audio_sync_group_get_track_pos", 1}, {"audio_sync_group_is_playing", 1},
    {"audio_sync_group_debug", 1}, {"audio_create_stream", 1}, {"audio_destroy_stream", 1},
    {"audio_play_music", 2}, {"audio_stop_music", 0}, {"audio_pause_music", 0}, {"audio_resume_music", 0},
    {"audio_music_is_playing", 0}, {"audio_music_gain", 2},
};

// These rows must come before the CD rows in the registry. The settings test below repeats three
// of the counts as text (cone 7, distance 3, velocity 4), so a change here has to be made there
// too.
const Row kLegacyRows[] = {
    {"sound_play", 1}, {"sound_loop", 1}, {"sound_stop", 1}, {"sound_stop_all", 0}, {"sound_isplaying", 1},
    {"sound_volume", 2}, {"sound_fade", 3}, {"sound_global_volume", 1}, {"sound_pan", 2}, {"sound_effect_set", 2},
    {"sound_effect_chorus", 8}, {"sound_effect_compressor", 7}, {"sound_effect_echo", 6},
    {"sound_effect_flanger", 8}, {"sound_effect_gargle", 3}, {"sound_effect_equalizer", 4},
    {"sound_effect_reverb", 5}, {"sound_3d_set_sound_position", 4}, {"sound_3d_set_sound_velocity", 4},
    {"sound_3d_set_sound_distance", 3}, {"sound_3d_set_sound_cone", 7}, {"sound_background_tempo", 1},
    {"sound_set_search_directory", 1},
};

// MCI_command takes a text where the other functions with arguments here take numbers, so the
// drive test skips this row in its loop and calls it by hand.
const Row kCdRows[] = {
    {"cd_init", 0}, {"cd_present", 0}, {"cd_number", 0}, {"cd_playing", 0}, {"cd_paused", 0}, {"cd_track", 0},
    {"cd_length", 0}, {"cd_track_length", 1}, {"cd_position", 0}, {"cd_track_position", 0}, {"cd_play", 2},
    {"cd_stop", 0}, {"cd_pause", 0}, {"cd_resume", 0}, {"cd_set_position", 1}, {"cd_set_track_position", 1},
    {"cd_open_door", 0}, {"cd_close_door", 0}, {"MCI_command", 1},
};

// The registry outlives a single test, so registration happens only when the names are not there
// yet. Tests can then run alone or in any order.
void RegisterOnce() {
  int index = -1;
  // One name stands for the three families, because a single call registers them together.
  if (!Code_Function_Find("audio_play_sound", &index)) Audio_RegisterBuiltins();
}

// Adds the registry and the saved overlay flags to the audio fixture. Derived tests call built-ins
// by name and then compare the results and the captured console text.
class AudioBuiltinsTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    RegisterOnce();
    g_ErrorState.headless = true;
    // The overlay flags are a process-wide word that the debug-view test overwrites. The value
    // found here is put back in TearDown, so later tests see what they would have seen without it.
    savedFlags_ = g_CommandLine.debugFlags;
    // Cleared last, so nothing printed during set-up gets into the exact console comparisons of
    // the tests.
    console_.Clear();
  }
  void TearDown() override {
    g_CommandLine.debugFlags = savedFlags_;
    AudioFixture::TearDown();
  }
  // A member, so each test starts with a fresh capture: dialogs and exit codes seen by a test come
  // from that test.
  ErrorCapture errors_;
  int32_t savedFlags_ = 0;
};

// A plain TEST without the fixture: it reads the registry and makes no sound call, so registration
// is the only set-up it needs.
TEST(AudioBuiltinTable, EveryNameIsRegisteredWithItsCountInFamilyOrder) {
  RegisterOnce();
  // The loop below checks only what the tables list, so a row lost from the table would go
  // unnoticed. The fixed count catches that, and it must be raised when a function is added.
  ASSERT_EQ(std::size(kAudioRows), 95u);
  // Starts below index 0, so the very first entry can pass. It is not reset between families,
  // which is how the order of the families is checked along with the order inside each.
  int previous = -1;
  for (const auto* family : {&kLegacyRows[0], &kCdRows[0], &kAudioRows[0]}) {
    // The loop variable is a bare pointer to a first row and no longer knows its array's length,
    // so the length is found again by comparing the pointer with each table.
    const size_t n = family == kLegacyRows ? std::size(kLegacyRows)
                     : family == kCdRows   ? std::size(kCdRows)
                                           : std::size(kAudioRows);
    for (size_t i = 0; i < n; ++i) {
      const Row& row = family[i];
      int index = -1;
      ASSERT_TRUE(Code_Function_Find(row.name, &index)) << row.name;
      // No row has the count -2, so a lookup that left this variable untouched would fail the
      // comparison instead of passing by chance.
      int argc = -2;
      Code_Function_GetEntry(index, nullptr, nullptr, &argc);
      EXPECT_EQ(argc, row.argc) << row.name;
      // Legacy functions first, then CD, then the engine's, each family in its listed order.
      EXPECT_GT(index, previous) << row.name;
      // The comparison is strict, so two names sharing one index fail as well. Gaps between
      // indices are allowed.
      previous = index;
    }
  }
}

// The four silent calls are samples of different kinds: play, query, create and deprecated. With
// audio off they leave an undefined result, not a zero, and a script can tell the two apart.
TEST_F(AudioBuiltinsTest, WithNoAudioOnlyThreeFunctionsAnswer) {
  g_AudioOff = true;
  EXPECT_TRUE(Call("audio_play_sound", {0, 1, 0}).undefined());
  EXPECT_TRUE(Call("audio_system", {}).undefined());
  EXPECT_TRUE(Call("audio_emitter_create", {}).undefined());
  EXPECT_TRUE(Call("audio_music_is_playing", {}).undefined());
  EXPECT_EQ(Call("audio_system_is_available", {}).num(), 1);
  // Kept in a variable to check two things: the answer is 0, and it is a real 0 rather than the
  // undefined value the silent functions leave.
  const Val playable = Call("audio_sound_is_playable", {0});
  EXPECT_FALSE(playable.undefined());
  EXPECT_EQ(playable.num(), 0);
  EXPECT_EQ(Call("audio_stop_recording", {2}).num(), -1);
  // The whole debug text is compared, so this also shows that the calls before it printed nothing,
  // the deprecated music query included. With audio on, that query does print a line.
  EXPECT_EQ(console_.Debug(), "audio_stop_recording : recorder 2 is not currently recording\n");
  // The flag is global and is put back by hand. The checks above are EXPECTs, which carry on after
  // a failure, so this line is still reached when one of them fails.
  g_AudioOff = false;
}

TEST_F(AudioBuiltinsTest, ResultsAndTheirKinds) {
  EXPECT_EQ(Call("audio_system", {}).num(), 1);
  EXPECT_EQ(Call("audio_get_listener_count", {}).num(), 1);
  // 4321 is a sound id that does not exist. Each query has its own answer for that: a text for the
  // name, 0 for existence and -1 for the length.
  EXPECT_EQ(Call("audio_get_name", {4321}).str(), "<undefined>");
  EXPECT_EQ(Call("audio_exists", {4321}).num(), 0);
  EXPECT_EQ(Call("audio_sound_length", {4321}).num(), -1);
  // Masks are unsigned: bit 31 reads as 2147483648 and more.
  const int32_t emitter = static_cast<int32_t>(Call("audio_emitter_create", {}).num());
  // An ASSERT, because the rest of the test uses this id and also derives an unknown one from it.
  ASSERT_GE(emitter, 0);
  // 2147483649 is 2^31 + 1, that is bits 31 and 0. Read back as a signed 32-bit number it would be
  // -2147483647, so the check fails if the mask is converted through a signed type on its way out.
  Call("audio_emitter_set_listener_mask", {emitter, 2147483649.0});
  EXPECT_EQ(Call("audio_emitter_get_listener_mask", {emitter}).num(), 2147483649.0);
  // All 32 bits set. Read as signed, this would come back as -1.
  Call("audio_set_listener_mask", {4294967295.0});
  EXPECT_EQ(Call("audio_get_listener_mask", {}).num(), 4294967295.0);
  Call("audio_emitter_position", {emitter, 1.5, -2, 3});
  EXPECT_EQ(Call("audio_emitter_get_x", {emitter}).num(), 1.5);
  EXPECT_EQ(Call("audio_emitter_get_y", {emitter}).num(), -2);
  // The velocity was never set and reads 0, so setting the position has not spilled into it.
  EXPECT_EQ(Call("audio_emitter_get_vz", {emitter}).num(), 0);
  // Seven past the id handed out, so no such emitter exists. The getters then give neutral values
  // instead of an error: 0 for a position, 1 for the pitch and 1 for the mask.
  EXPECT_EQ(Call("audio_emitter_get_x", {emitter + 7}).num(), 0);
  EXPECT_EQ(Call("audio_emitter_get_pitch", {emitter + 7}).num(), 1);
  EXPECT_EQ(Call("audio_emitter_get_listener_mask", {emitter + 7}).num(), 1);
  // The sync-group functions answer 0.
  const int32_t group = static_cast<int32_t>(Call("audio_create_sync_group", {1}).num());
  EXPECT_EQ(Call("audio_start_sync_group", {group}).num(), 0);
  EXPECT_EQ(Call("audio_sync_group_is_playing", {group}).num(), 0);  // holds no sound
  EXPECT_EQ(Call("audio_destroy_sync_group", {group}).num(), 0);
  // Stopping an unknown sound is not an error: there is no result and no message.
  EXPECT_TRUE(Call("audio_stop_sound", {4321}).undefined());
  EXPECT_EQ(console_.Debug(), "");
}

TEST_F(AudioBuiltinsTest, PlayInSyncGroupReadsOnlyItsFirstTwoArguments) {
  // Texts in the last two places would be refused if they were read as numbers.
  EXPECT_EQ(Call("audio_play_in_sync_group", {0, 777, "not read", "nor this"}).num(), -1);
  // No group is created in this test, yet the one complaint is about sound 777. The sound is
  // reported missing and the answer is -1.
  EXPECT_EQ(console_.Debug(), "Error: no sound exists for soundid 777\n");
  EXPECT_EQ(console_.Main(), "");
}

TEST_F(AudioBuiltinsTest, TheDeprecatedMusicFunctionsPrintTheirNameEveryTime) {
  // The only one of these functions with a result: a real 0, where audio_play_music leaves
  // undefined.
  const Val playing = Call("audio_music_is_playing", {});
  EXPECT_EQ(playing.num(), 0);
  EXPECT_FALSE(playing.undefined());
  // Called a second time to show that the message is repeated and not printed once per name.
  Call("audio_music_is_playing", {});
  EXPECT_TRUE(Call("audio_play_music", {0, 1}).undefined());
  Call("audio_stop_music", {});
  Call("audio_pause_music", {});
  Call("audio_resume_music", {});
  Call("audio_music_gain", {0.5, 10});
  // Seven calls give seven lines. The whole text is compared, so the order counts, and so would
  // any extra output.
  EXPECT_EQ(console_.Debug(),
            "audio_music_is_playing :: deprecated function\n"
            "audio_music_is_playing :: deprecated function\n"
            "audio_play_music :: deprecated function\n"
            "audio_stop_music :: deprecated function\n"
            "audio_pause_music :: deprecated function\n"
            "audio_resume_music :: deprecated function\n"
            "audio_music_gain :: deprecated function\n");
}

// The views do not switch single bits. Turning one on or off sets the whole word, which drops the
// other overlay bits and the other view.
TEST_F(AudioBuiltinsTest, TheDebugViewsReplaceTheWholeOverlayFlagsWord) {
  struct Case {
    const char* name;
    double argument;
    int32_t flags;
  };
  // The arguments 0.4 and -1 both turn the view off although neither is zero, so the functions do
  // not test for a non-zero number. 3 gives the same kind of "on" as 1, and the flag value does
  // not grow with the argument.
  const Case cases[] = {
      {"audio_debug", 1, 16}, {"audio_debug", 0.4, 0}, {"audio_sync_group_debug", 3, 32},
      {"audio_sync_group_debug", -1, 0},
  };
  for (const Case& c : cases) {
    // Starts each case at 11. If the view's bit were merely added, audio_debug(1) would give 27
    // instead of 16, and if it were merely cleared, audio_debug(0.4) would leave 11 instead of 0.
    g_CommandLine.debugFlags = 0x2 | 0x1 | 0x8;  // fps, header, unlocked
    const Val r = Call(c.name, {c.argument});
    EXPECT_EQ(r.num(), 0) << c.name;
    EXPECT_EQ(g_CommandLine.debugFlags, c.flags) << c.name << " " << c.argument;
  }
}

// Under the engine the play, loop, volume and pan calls do nothing a script could see, even for
// ids without a sound. The three 3D settings still look the sound up and complain.
TEST_F(AudioBuiltinsTest, LegacyFunctionsStaySilentUnderTheAudioEngineExceptTheThreeSettings) {
  Call("sound_play", {0});
  Call("sound_loop", {5});
  Call("sound_volume", {3, 0.5});
  Call("sound_pan", {3, 0.5});
  EXPECT_TRUE(Call("sound_isplaying", {0}).undefined());
  EXPECT_EQ(console_.Main(), "");
  EXPECT_TRUE(errors_.Dialogs().empty());
  // Name and argument count, the count as text so that both fit one array of strings.
  const char* settings[][2] = {{"sound_3d_set_sound_cone", "7"}, {"sound_3d_set_sound_distance", "3"},
                               {"sound_3d_set_sound_velocity", "4"}};
  for (const auto& s : settings) {
    // Cleared in each round, so the message found below belongs to this function and not to the
    // one before.
    console_.Clear();
    // Built at its full size at once: the pointers collected below point into this vector, and a
    // later growth would move the values away from them.
    std::vector<Val> args(static_cast<size_t>(std::stoi(s[1])), Val(0));
    int index = -1;
    ASSERT_TRUE(Code_Function_Find(s[0], &index));
    std::vector<RValue*> pointers;
    for (Val& a : args) pointers.push_back(a.get());
    Val result;
    // Called by index because the number of arguments differs from row to row. There is no calling
    // instance, so both instance pointers are null.
    CallBuiltinByIndex(nullptr, nullptr, result.get(), static_cast<int>(pointers.size()), index, pointers.data());
    EXPECT_NE(console_.Main().find("Sound does not exist."), std::string::npos) << s[0] << console_.Main();
  }
}

TEST_F(AudioBuiltinsTest, WithoutADriveTheCdFunctionsAnswerZeroAndPlayNothing) {
  for (const Row& row : kCdRows) {
    if (std::string(row.name) == "MCI_command") continue;
    // The value 3 is a plausible track or position, so the zeros below come from the missing drive
    // and not from an argument of 0.
    std::vector<Val> args(static_cast<size_t>(row.argc), Val(3));
    int index = -1;
    ASSERT_TRUE(Code_Function_Find(row.name, &index));
    std::vector<RValue*> pointers;
    for (Val& a : args) pointers.push_back(a.get());
    Val result;
    CallBuiltinByIndex(nullptr, nullptr, result.get(), static_cast<int>(pointers.size()), index, pointers.data());
    const std::string name = row.name;
    // The nine names listed here are commands and leave their result undefined. The other nine are
    // queries and must answer a real 0. A new CD function counts as a query until it is added to
    // this list.
    const bool query = name != "cd_init" && name != "cd_play" && name != "cd_stop" && name != "cd_pause" &&
                       name != "cd_resume" && name != "cd_set_position" && name != "cd_set_track_position" &&
                       name != "cd_open_door" && name != "cd_close_door";
    if (query) {
      EXPECT_EQ(result.num(), 0) << name;
      EXPECT_FALSE(result.undefined()) << name;
    } else {
      EXPECT_TRUE(result.undefined()) << name;
    }
  }
  EXPECT_EQ(Call("MCI_command", {"status cdaudio mode"}).str(), "");
  EXPECT_EQ(Call("MCI_command", {"no such command"}).str(), "");
  EXPECT_EQ(console_.Debug(), "");
}

// Scripts may hand any number to any audio function: endless and NaN values, values far past
// the 32-bit range, negative ones, and ids of every kind (sounds, buffer sounds, queues, streams,
// voices). Long random runs of such calls, with ticks and mixing between, over sounds in memory
// and in Ogg, never end the game, and afterwards the engine still plays.
TEST_F(AudioBuiltinsTest, EveryFunctionTakesHostileNumbersAndTheEngineStillPlays) {
  const OggFixture& ogg = OggFixture_Tone(8000, 1, 0.3);
  // Without encoded data the third sound would be no real Ogg sound and the streaming part of the
  // run would test nothing, so the test stops here.
  ASSERT_FALSE(ogg.ogg.empty());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Chosen at the edges of the conversions: the limits of signed and unsigned 32-bit integers,
  // 1e300 beyond the range of a float, 3e38 just inside it, and 1e-40 below the smallest normal
  // float.
  const double values[] = {nan,    inf,    -inf,   1e300,  -1e300, 2147483647.0, -2147483648.0, 4294967295.0, 0,
                           -1,     0.5,    1,      2,      7,      400001,       400002,        100000,       100001,
                           200000, 200001, 300000, 1e-40,  3e38,   -0.0,         1000,          48000};
  // The seeds are fixed, so a failure can be repeated, and the trace names the seed that failed.
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    // Each seed starts from a reset engine and empty lists, so what one run leaves behind cannot
    // cause or hide a failure in the next.
    Audio_ResetForTests();
    Async_ResetForTests();
    Buffer_FreeAll();
    DS_DestroyAll();
    g_AudioEngine = true;
    Audio_Init();
    // The numbers 0, 1 and 2 given to the sounds match the places of their data in the list passed
    // to LoadSounds. Keep the two lists in step.
    datafile::SoundDef compressed = Sound("snd_ogg", 2);
    compressed.kind = 102;
    LoadSounds({Sound("snd_a", 0), Sound("snd_b", 1), compressed}, {Tone(800), Tone(3000), ogg.ogg});
    // Nothing has been written to these buffers, so their used size is set by hand to the full 64
    // bytes. Buffer sounds and queues then have data to work on.
    for (int32_t i = 0; i < 3; ++i) Buffer_Get(Buffer_Create(64, eBuffer_Fixed, 1))->m_UsedSize = 64;
    std::mt19937 rng(seed);
    // The generator's output is fixed by the C++ standard, while that of the library's
    // distributions is not. A plain remainder keeps a seed's run the same with every standard
    // library. n must not be 0.
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    uint64_t now = 0;
    // Starts with one element, so picking from it never divides by zero.
    std::vector<double> answers = {0};
    // The first three rows of the table must stay the three play functions, because the choice
    // below takes them by position.
    for (int32_t step = 0; step < 300; ++step) {
      // One call in four plays a sound, so that the other calls find voices playing.
      const Row& row = pick(4) == 0 ? kAudioRows[pick(3)] : kAudioRows[pick(std::size(kAudioRows))];
      // The step is used up without a call, so a run makes somewhat fewer than 300 calls.
      if (std::string(row.name) == "audio_create_stream") continue;  // takes a file name
      std::vector<Val> args;
      for (int32_t i = 0; i < row.argc; ++i) {
        // The first argument is most often an id, one handed out before or a sound's.
        const size_t kind = pick(4);
        // For the first argument, half the draws give a small id, a quarter an earlier answer and
        // a quarter a hostile value. For later arguments it is one quarter small numbers and three
        // quarters hostile values.
        if (kind == 0 || (i == 0 && kind == 1)) {
          args.emplace_back(static_cast<double>(pick(4)));
        } else if (i == 0 && kind == 2) {
          args.emplace_back(answers[pick(answers.size())]);
        } else {
          args.emplace_back(values[pick(std::size(values))]);
        }
      }
      int index = -1;
      ASSERT_TRUE(Code_Function_Find(row.name, &index));
      // Collected only after the last argument is in place, since adding to the vector may move
      // its values.
      std::vector<RValue*> pointers;
      for (Val& a : args) pointers.push_back(a.get());
      Val result;
      CallBuiltinByIndex(nullptr, nullptr, result.get(), row.argc, index, pointers.data());
      // Ids the functions hand out (voices, emitters, buffer sounds, queues, groups) come back
      // as arguments.
      if (result.kind() == VALUE_REAL && result.num() > 0) answers.push_back(result.num());
      // Drops the oldest answer at index 1 and keeps the starting 0. With at most 40 kept, the ids
      // tried are mostly recent ones whose voices or emitters may still be alive.
      if (answers.size() > 40) answers.erase(answers.begin() + 1);
      // After about one call in five, some sound is mixed and time moves on, so that bad values
      // stored by earlier calls are really used. The added 1 keeps the mixing request from being
      // empty.
      if (pick(5) == 0) {
        Render16(1 + static_cast<int32_t>(pick(2000)));
        TickAt(now += 20000);
      }
    }
    EXPECT_TRUE(errors_.ExitCodes().empty());
    // Every voice is handed back once stopped (a streamed one when its thread has closed it).
    Audio_StopAll(true);
    bool free = false;
    // At most 400 rounds of 5 milliseconds, about two seconds of sleep. The sleep gives the
    // streaming threads real time to close, and the tick lets the engine take the voices back. The
    // loop ends as soon as none is active.
    for (int32_t wait = 0; wait < 400 && !free; ++wait) {
      Thread_SleepMilliseconds(5);
      TickAt(now += 20000);
      // Worked out afresh in each round: one active voice makes it false, and the last round's
      // value is what the check below sees.
      free = true;
      for (int32_t v = 0; v < Audio_VoiceCount(); ++v) free = free && Audio_VoiceAt(v)->active == 0;
    }
    EXPECT_TRUE(free);
    // Proves that a voice can still be started. It says nothing of loudness, since the random
    // calls may have left any gain behind.
    EXPECT_TRUE(Audio_IsPlaying(static_cast<int32_t>(Call("audio_play_sound", {0, 1, 0}).num())));
    // Stops at the first failing seed, so the log shows one run and not the follow-up failures of
    // the others.
    if (HasFailure()) break;
  }
  Async_ResetForTests();
  Buffer_FreeAll();
  DS_DestroyAll();
}

}  // namespace audio_builtins_test
