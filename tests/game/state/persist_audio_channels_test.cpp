// The audio channels: their set-up, and the Step's positions, dims, fade-ins and clamps, as rates
// and durations per room and menu state, the step's own ends of the dims, and the emitter gain
// following the clamp (a muted channel and a finished dim are silent).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/state/PersistGame.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"

namespace xyl::test {
namespace {

// Emitters as the stand-in makes them: 1 sound, 2 music, 3 music 2, 4 music 3, 5 ambience.
constexpr double kSoundEm = 1, kMusicEm = 2, kMusicEm2 = 3, kAmbienceEm = 5;

struct ChannelNames {
  const char* volume;
  const char* scalar;
  const char* fadeIn;
  const char* dim;
  double emitter;
};
const ChannelNames kMusic1{"music_volume", "music_volume_scalar", "music_fade_in", "dim_music", kMusicEm};
const ChannelNames kMusic2{"music_volume_2", "music_volume_scalar", "music_fade_in_2", "dim_music_2", kMusicEm2};
const ChannelNames kSound{"sound_volume", "sound_volume_scalar", "sound_fade_in", "dim_sound", kSoundEm};
const ChannelNames kAmbience{"ambience_volume", "ambience_volume_scalar", "ambience_fade_in", "dim_ambience", kAmbienceEm};

class AudioTest : public PersistGameTest {
 protected:
  void SetUp() override {
    game.StandIn("audio_emitter_create", [this](const std::vector<Value>&) { return Value(++emitters_); });
    game.StandIn("audio_emitter_exists", [this](const std::vector<Value>& a) {
      return Value(a[0].real() >= 1 && a[0].real() <= emitters_);
    });
    game.StandIn("audio_emitter_gain");
    game.StandIn("audio_emitter_position");
    game.StandIn("audio_listener_position");
    game.StandIn("audio_listener_orientation");
    game.StandIn("window_get_width", [](const std::vector<Value>&) { return Value(800); });
    game.StandIn("window_get_height", [](const std::vector<Value>&) { return Value(600); });
    persistentController = true;
    moreRooms = {"rm_16_1", "rm_16_2", "rm_16_3", "rm_four", "rm_thanks", "rm_epilogue_dodor"};
    // The title menu's stand-in child (events that do nothing) carries the fade flag the channels read.
    // The player parent is a stand-in without events: the channels read only its position.
    LoadGame({}, "", {{"obj_player_parent", "", false, false}, {"obj_start_menu", "obj_menu_parent"},
                      {"obj_platform_test_title", "obj_start_menu"}});
    persist = game.Create("obj_persist");
  }
  // The controller moves with the game into the room (as a copy: its instance is found again).
  void Go(const std::string& room) {
    GoToRoom(room);
    persist = game.Instances("obj_persist").at(0);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) game.RunEvent(persist, EVENT_STEP, 0);
  }
  double Volume(const ChannelNames& c) { return game.Global(c.volume).real(); }
  // Full scale: scalar 1 and the volume as given.
  void Prepare(const ChannelNames& c, double volume, bool dim, bool fadeIn) {
    game.SetGlobal(c.scalar, 1);
    game.SetGlobal(c.volume, volume);
    game.SetGlobal(c.dim, dim ? 1 : 0);
    game.SetGlobal(c.fadeIn, fadeIn ? 1 : 0);
  }
  // Steps until the channel's volume has reached `until` (within a millionth), at most `cap`.
  int StepsUntil(const ChannelNames& c, double until, int cap = 5000) {
    for (int n = 1; n <= cap; ++n) {
      Steps(1);
      if (std::fabs(Volume(c) - until) < 1e-6) return n;
    }
    return -1;
  }
  std::vector<double> Gains(double emitter) {
    std::vector<double> gains;
    for (const StandInCall& call : game.Calls("audio_emitter_gain")) {
      if (call.arguments[0].real() == emitter) gains.push_back(call.arguments[1].real());
    }
    return gains;
  }
  int emitters_ = 0;
  CInstance* persist = nullptr;
};

TEST_F(AudioTest, TheChannelsStartAtTheirTargetsWithEmittersAtTheOrigin) {
  EXPECT_EQ(game.Global("sound_em").real(), 1);
  EXPECT_EQ(game.Global("ambience_em").real(), 5);
  EXPECT_EQ(game.Global("music_volume").real(), 0.8) << "the default music scalar";
  EXPECT_EQ(game.Global("music_volume_3").real(), 0.8);
  EXPECT_EQ(game.Global("sound_volume").real(), 1);
  EXPECT_EQ(game.Global("dim_speed").real(), 0.005);
  EXPECT_EQ(game.Global("music_track_2").real(), 179);
  EXPECT_EQ(game.Global("ambience_track").real(), 220);
  // Gains in the order sound, music 1-3, ambience; positions music 1-3, ambience, sound.
  std::vector<double> gainOrder, positionOrder;
  for (const StandInCall& call : game.Calls("audio_emitter_gain")) gainOrder.push_back(call.arguments[0].real());
  for (const StandInCall& call : game.Calls("audio_emitter_position")) {
    positionOrder.push_back(call.arguments[0].real());
    EXPECT_EQ(call.arguments[1].real() + call.arguments[2].real() + call.arguments[3].real(), 0);
  }
  EXPECT_EQ(gainOrder, (std::vector<double>{1, 2, 3, 4, 5}));
  EXPECT_EQ(positionOrder, (std::vector<double>{2, 3, 4, 5, 1}));
  const std::vector<StandInCall> orientation = game.Calls("audio_listener_orientation");
  ASSERT_EQ(orientation.size(), 1u);
  std::vector<double> args;
  for (const Value& a : orientation[0].arguments) args.push_back(a.real());
  EXPECT_EQ(args, (std::vector<double>{0, 1, 0, 0, 0, 1}));
  // A second Create leaves the channels alone.
  game.SetGlobal("music_volume", 0.3);
  game.RunEvent(persist, EVENT_CREATE, 0);
  EXPECT_EQ(game.Global("music_volume").real(), 0.3);
  EXPECT_EQ(emitters_, 5);
}

struct RateCase {
  const char* what;
  const char* room;
  const ChannelNames* channel;
  bool dim;            // else a fade-in from 0
  const char* menu;    // "pause": pause menu leaving; "start": start menu fading; "pause idle": alarm 3 at -1
  double firstStep;    // the change of the first step
  int steps;           // steps from 1 to 0 (dim) or 0 to 1 (fade-in)
};

class AudioRateTest : public AudioTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(AudioRateTest, EachFadeGoesAtItsRateForItsDuration) {
  const RateCase& c = GetParam();
  Go(c.room);
  const std::string menu = c.menu;
  if (menu == "pause" || menu == "pause idle") {
    CInstance* pause = game.Create("obj_pause_menu");
    pause->alarm[3] = menu == "pause" ? 5 : -1;
  } else if (menu == "start") {
    game.Set(game.Create("obj_platform_test_title"), "fade_flag", 1);
  }
  Prepare(*c.channel, c.dim ? 1 : 0, c.dim, !c.dim);
  Steps(1);
  EXPECT_NEAR(Volume(*c.channel), (c.dim ? 1 : 0) + c.firstStep, 1e-9);
  EXPECT_EQ(StepsUntil(*c.channel, c.dim ? 0 : 1) + 1, c.steps);
  // The volume stays in its range, and a finished fade-in has ended.
  Steps(3);
  EXPECT_NEAR(Volume(*c.channel), c.dim ? 0 : 1, 1e-9);
  if (!c.dim) {
    EXPECT_EQ(game.Global(c.channel->fadeIn).real(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rates, AudioRateTest,
    ::testing::Values(RateCase{"menu exit dims at 0.01", "rm_persist", &kMusic1, true, "pause", -0.01, 100},
                      RateCase{"the start menu fading is a menu exit", "rm_persist", &kSound, true, "start", -0.01, 100},
                      RateCase{"menu exit in a slow-fade room", "rm_16_1", &kMusic1, true, "pause", -0.01, 100},
                      RateCase{"a pause menu without its alarm is no exit", "rm_persist", &kMusic1, true, "pause idle",
                               -0.004, 250},
                      RateCase{"normal dim of the music", "rm_persist", &kMusic1, true, "", -0.004, 250},
                      RateCase{"normal dim of the sound, even in a slow room", "rm_16_1", &kSound, true, "", -0.004, 250},
                      RateCase{"normal dim of the ambience", "rm_persist", &kAmbience, true, "", -0.004, 250},
                      RateCase{"slow-fade room dim", "rm_16_1", &kMusic1, true, "", -0.005 / 3, 600},
                      RateCase{"slow-fade room dim of music 2", "rm_thanks", &kMusic2, true, "", -0.005 / 3, 600},
                      RateCase{"fade-in", "rm_persist", &kMusic1, false, "", 0.005, 200},
                      RateCase{"slow-fade room fade-in", "rm_16_3", &kMusic2, false, "", 0.005 / 3, 600},
                      RateCase{"sound fade-in in a slow room is normal", "rm_16_3", &kSound, false, "", 0.005, 200},
                      RateCase{"ambience fade-in in room index 4", "rm_four", &kAmbience, false, "", 0.005 / 6, 1200},
                      RateCase{"music fade-in in room index 4 is normal", "rm_four", &kMusic1, false, "", 0.005, 200}),
    [](const ::testing::TestParamInfo<RateCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(AudioTest, AMusicFadeInSetDuringItsDimHasNoEffect) {
  Prepare(kMusic1, 0.5, true, true);
  Steps(1);
  EXPECT_EQ(game.Global("music_fade_in").real(), 0);
  EXPECT_NEAR(Volume(kMusic1), 0.496, 1e-9);
}

TEST_F(AudioTest, SoundAndAmbienceDimmedAndFadingInRiseByAThousandthAStep) {
  Prepare(kSound, 0.5, true, true);
  Prepare(kAmbience, 0.5, true, true);
  Steps(10);
  EXPECT_NEAR(Volume(kSound), 0.51, 1e-9);
  EXPECT_NEAR(Volume(kAmbience), 0.51, 1e-9);
  EXPECT_EQ(game.Global("sound_fade_in").real(), 1);
  Go("rm_four");  // ambience in room index 4: -0.004 + 0.005 / 6, a net fall
  Prepare(kAmbience, 0.5, true, true);
  Steps(1);
  EXPECT_NEAR(Volume(kAmbience), 0.5 - 0.004 + 0.005 / 6, 1e-9);
}

TEST_F(AudioTest, TheStepEndsOnlyTheDimsOfItsOwnRooms) {
  struct Case {
    const char* room;
    const ChannelNames* channel;
    bool ended;
  };
  for (const Case& c : {Case{"rm_16_1", &kMusic1, false}, Case{"rm_16_3", &kMusic1, false},
                        Case{"rm_thanks", &kMusic1, false}, Case{"rm_16_2", &kMusic1, true},
                        Case{"rm_epilogue_dodor", &kMusic1, true}, Case{"rm_16_3", &kMusic2, true},
                        Case{"rm_16_1", &kMusic2, false}, Case{"rm_persist", &kMusic1, false}}) {
    Go(c.room);
    Prepare(*c.channel, 0.01, true, false);
    Steps(700);
    EXPECT_EQ(game.Global(c.channel->dim).real(), c.ended ? 0 : 1) << c.room << " " << c.channel->dim;
    EXPECT_EQ(Volume(*c.channel), 0) << c.room;
  }
  // The third layer's own end names a room that never fades slowly: its dim goes on.
  Prepare({"music_volume_3", "music_volume_scalar", "music_fade_in_3", "dim_music_3", 4}, 0.01, true, false);
  Steps(10);
  EXPECT_EQ(game.Global("dim_music_3").real(), 1);
}

TEST_F(AudioTest, WithoutAPlayerEveryEmitterAndTheListenerStandAtTheWindowCentre) {
  Steps(1);
  const std::vector<StandInCall> positions = game.Calls("audio_emitter_position");
  ASSERT_GE(positions.size(), 5u);
  std::vector<double> order;
  for (size_t i = positions.size() - 5; i < positions.size(); ++i) {
    order.push_back(positions[i].arguments[0].real());
    EXPECT_EQ(positions[i].arguments[1].real(), 400);
    EXPECT_EQ(positions[i].arguments[2].real(), 300);
    EXPECT_EQ(positions[i].arguments[3].real(), 0);
  }
  EXPECT_EQ(order, (std::vector<double>{2, 3, 4, 5, 1}));
  const StandInCall listener = game.Calls("audio_listener_position").back();
  EXPECT_EQ(listener.arguments[0].real(), 400);
  EXPECT_EQ(listener.arguments[1].real(), 300);

  game.Create("obj_player_parent", 120, 340);
  Steps(1);
  EXPECT_EQ(game.Calls("audio_emitter_position").back().arguments[1].real(), 120);
  EXPECT_EQ(game.Calls("audio_listener_position").back().arguments[1].real(), 340);
  EXPECT_EQ(game.LastError(), "");
}

// The emitter follows the clamp, so silence is silence.
TEST_F(AudioTest, AMutedChannelAndAFinishedDimLeaveTheirEmittersSilent) {
  game.SetGlobal("music_volume_scalar", 0);
  game.SetGlobal("music_volume", 0);
  game.SetGlobal("music_fade_in", 1);
  Steps(1);
  EXPECT_EQ(game.Global("music_fade_in").real(), 0) << "the target 0 is reached at once";
  EXPECT_EQ(Volume(kMusic1), 0);
  std::vector<double> gains = Gains(kMusicEm);
  ASSERT_GE(gains.size(), 2u);
  EXPECT_DOUBLE_EQ(gains[gains.size() - 2], 0.005) << "the fade-in step";
  EXPECT_EQ(gains.back(), 0) << "then the clamp";

  Prepare(kSound, 0.006, true, false);
  Steps(2);  // 0.002, then -0.002 clamped to 0
  gains = Gains(kSoundEm);
  EXPECT_EQ(gains.back(), 0);
  EXPECT_EQ(Volume(kSound), 0);
  const size_t calls = Gains(kSoundEm).size();
  Steps(1);  // -0.004 is ignored by the audio layer; the clamp sets 0 again
  EXPECT_EQ(Gains(kSoundEm).back(), 0);
  EXPECT_EQ(Gains(kSoundEm).size(), calls + 2);

  // An overshooting fade-in ends at the target's gain, not above it.
  Prepare(kMusic1, 0.998, false, true);
  Steps(1);
  EXPECT_EQ(Volume(kMusic1), 1);
  EXPECT_EQ(Gains(kMusicEm).back(), 1);
  // A steady channel sets no gain.
  const size_t steady = Gains(kMusicEm).size();
  Steps(3);
  EXPECT_EQ(Gains(kMusicEm).size(), steady);
}

}  // namespace
}  // namespace xyl::test
