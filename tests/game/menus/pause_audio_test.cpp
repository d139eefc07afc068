// The pause menu's audio: lowering and restoring as a table of channel states, each through a
// test object that runs the operation, with the emitter gains read back from the stand-in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "game/menus/PauseAudio.h"
#include "game/menus/PauseMenuGame.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_EVENT(obj_menu_test_audio, Other_10) { pause_audio_lower(); }
KW_EVENT(obj_menu_test_audio, Other_11) { pause_audio_restore(true); }
KW_EVENT(obj_menu_test_audio, Other_12) { pause_audio_restore(false); }

namespace test {
namespace {

enum Op { kLower = 10, kRestore = 11, kRestoreLayer1 = 12 };

class PauseAudioTest : public PauseMenuGameTest {
 protected:
  void SetUp() override {
    PauseMenuGameTest::SetUp();
    runner = game.Create("obj_menu_test_audio");
  }
  void Run(Op op) {
    ForgetCalls();
    game.RunEvent(runner, EVENT_OTHER, op);
  }
  // The last gain given to each emitter by the operation.
  std::map<double, double> Gains() {
    std::map<double, double> out;
    for (const StandInCall& c : Since("audio_emitter_gain")) out[c.arguments[0].real()] = c.arguments[1].real();
    return out;
  }
  CInstance* runner = nullptr;
};

TEST_F(PauseAudioTest, LoweringAndRestoringAsATableOfChannelStates) {
  struct Case {
    const char* what;
    Op op;
    std::vector<std::pair<const char*, double>> before;
    // Expected gains: music 1, 2, 3, ambience, effects (-1: emitter untouched).
    double music1, music2, music3, ambience, effects;
  };
  const double third = 1.0 / 3;
  for (const Case& c : {
           Case{"lowering", kLower, {}, 0.9 * third * 0.5, 0.6 * third * 0.5, 0.3 * third * 0.5, 0.8 * third * 0.5,
                -1},
           Case{"a silent layer is left", kLower, {{"music_volume_2", 0}}, 0.15, -1, 0.05, 0.8 * third * 0.5, -1},
           Case{"a fading layer is left", kLower, {{"dim_music_3", 1}}, 0.15, 0.1, -1, 0.8 * third * 0.5, -1},
           Case{"the ambience is lowered while it fades", kLower, {{"dim_ambience", 1}}, 0.15, 0.1, 0.05,
                0.8 * third * 0.5, -1},
           Case{"restoring", kRestore, {}, 0.45, 0.3, 0.15, 0.4, 0.7},
           Case{"restoring leaves a silent and a fading layer", kRestore, {{"music_volume", 0}, {"dim_music_2", 1}},
                -1, -1, 0.15, 0.4, 0.7},
           Case{"restoring the ambience while it fades", kRestore, {{"dim_ambience", 1}}, 0.45, 0.3, 0.15, 0.4, 0.7},
           Case{"restoring layer 1 only", kRestoreLayer1, {}, 0.45, -1, -1, 0.4, 0.7},
       }) {
    SCOPED_TRACE(c.what);
    SetAudio();
    game.SetGlobal("dim_ambience", 0);
    game.SetGlobal("sound_volume", 0.2);  // restoring sets it whether or not it was lowered
    if (c.op != kLower) {
      // Paused first: every gain at its third.
      for (const char* name : {"music_volume", "music_volume_2", "music_volume_3"}) {
        game.SetGlobal(name, G(name) / 3);
      }
    }
    for (const auto& [name, value] : c.before) game.SetGlobal(name, value);
    const double untouched[] = {G("music_volume"), G("music_volume_2"), G("music_volume_3")};
    Run(c.op);
    std::map<double, double> gains = Gains();
    const double expected[] = {c.music1, c.music2, c.music3, c.ambience, c.effects};
    for (int emitter = 11; emitter <= 15; ++emitter) {
      const double want = expected[emitter - 11];
      if (want < 0) {
        EXPECT_EQ(gains.count(emitter), 0u) << emitter;
      } else {
        EXPECT_NEAR(gains[emitter], want, 1e-12) << emitter;
      }
    }
    const char* layers[] = {"music_volume", "music_volume_2", "music_volume_3"};
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(G(layers[i]), expected[i] < 0 ? untouched[i] : expected[i], 1e-12) << layers[i];
    }
    EXPECT_NEAR(G("ambience_volume"), c.ambience, 1e-12);
    EXPECT_NEAR(G("sound_volume"), c.effects < 0 ? 0.2 : c.effects, 1e-12);
  }
}

TEST_F(PauseAudioTest, LoweringTwiceLeavesAThirdAndAScalarOfZeroStaysSilent) {
  Run(kLower);
  Run(kLower);
  EXPECT_NEAR(G("music_volume"), 0.15, 1e-12);
  EXPECT_NEAR(G("ambience_volume"), 0.8 / 3 * 0.5, 1e-12);
  Run(kRestore);
  Run(kRestore);
  EXPECT_NEAR(G("music_volume"), 0.45, 1e-12);
  // The user's music volume at 0: the layers are silent and both operations leave them so.
  SetAudio();
  game.SetGlobal("music_volume_scalar", 0);
  for (const char* name : {"music_volume", "music_volume_2", "music_volume_3"}) game.SetGlobal(name, 0);
  for (Op op : {kLower, kRestore}) {
    Run(op);
    EXPECT_EQ(Gains().count(11) + Gains().count(12) + Gains().count(13), 0u);
    EXPECT_EQ(G("music_volume"), 0);
  }
}

}  // namespace
}  // namespace test
}  // namespace xyl
