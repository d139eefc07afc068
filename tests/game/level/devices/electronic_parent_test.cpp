// The switchable device base: its flags and emitter, the repeating alarm beep, the switch back on,
// and the outline when the player can switch it off.
#include "game/level/devices/DeviceGame.h"

namespace xyl::test {
namespace {

class ElectronicParentTest : public DeviceGameTest {
 protected:
  // The range is written after Create has run. The outline cases lie on both sides of its 64
  // pixels: a player at y 150 is 50 away, one at y 300 is 200 away.
  CInstance* MakeDevice() {
    CInstance* device = game.Create("obj_electronic_parent", 100, 100);
    S(device, "pickup_range", 64);
    return device;
  }
};

TEST_F(ElectronicParentTest, CreateSetsTheFlagsAndTheEmitter) {
  // Given in seconds and set before the game loads. At 60 steps a second it becomes 0.51 * 60 =
  // 30.6 steps, the value checked below within a small tolerance because the product is not exact
  // in binary.
  soundLength = 0.51;
  LoadDeviceGame();
  CInstance* device = MakeDevice();
  EXPECT_EQ(Real(device, "on"), 1);
  EXPECT_EQ(Real(device, "active"), 0);
  EXPECT_EQ(Real(device, "checked"), 0);
  EXPECT_EQ(Real(device, "clickable"), 1);
  EXPECT_EQ(Real(device, "enemy_em"), 7);
  EXPECT_EQ(Real(device, "sound_alarm"), 175);
  EXPECT_NEAR(Real(device, "sound_length"), 30.6, 1e-9);
  EXPECT_EQ(Real(device, "sound_count_index"), 0);
  ASSERT_EQ(Count("audio_falloff_set_model"), 1u);
  EXPECT_EQ(game.Calls("audio_falloff_set_model")[0].arguments[0].real(), 4);
  const auto falloff = game.Calls("audio_emitter_falloff");
  ASSERT_EQ(falloff.size(), 1u);
  EXPECT_EQ(falloff[0].arguments[1].real(), 250);
  EXPECT_EQ(falloff[0].arguments[2].real(), 500);
  EXPECT_EQ(falloff[0].arguments[3].real(), 1);
  EXPECT_EQ(game.Calls("audio_emitter_gain")[0].arguments[1].real(), 0.5);
  EXPECT_EQ(game.LastError(), "");
}

// One device is led through quiet, active, switched off and switched on again. The play count is
// cumulative, so each expectation also proves that nothing extra sounded in between.
TEST_F(ElectronicParentTest, TheBeepRepeatsWhileActiveAndOnAndResumesAtOnceWhenSwitchedBackOn) {
  soundLength = 0.51;  // 30.6 steps: a beep every 31 steps
  LoadDeviceGame();
  CInstance* device = MakeDevice();
  // Forty steps are more than one period of 31, so the beep is already due when the device turns
  // active and sounds in the very next step.
  game.Step(40);
  EXPECT_EQ(Plays(175), 0u);
  S(device, "active", 1);
  game.Step();
  EXPECT_EQ(Plays(175), 1u) << "the counter ran while quiet";
  // The counter moves in whole steps: after 30 it is still short of 30.6, and the 31st step passes
  // it.
  game.Step(30);
  EXPECT_EQ(Plays(175), 1u);
  game.Step();
  EXPECT_EQ(Plays(175), 2u);
  S(device, "on", 0);
  // A hundred steps would hold three beeps, so an unchanged count shows real silence and not just
  // a long gap.
  game.Step(100);
  EXPECT_EQ(Plays(175), 2u) << "switched off: silent";
  // The alarm event is run by hand instead of waiting for its time. It puts "on" back to 1, and as
  // the beep is overdue after the 100 steps, one step is enough to hear it.
  game.RunEvent(device, EVENT_ALARM, 0);
  EXPECT_EQ(Real(device, "on"), 1);
  game.Step();
  EXPECT_EQ(Plays(175), 3u);
  // The arguments are emitter, sound, loop and priority: the device's own emitter 7, no looping,
  // priority 10. The repeat therefore comes from the step counter and not from a looping sound.
  const auto beep = game.Calls("audio_play_sound_on").back();
  EXPECT_EQ(beep.arguments[0].real(), 7);
  EXPECT_EQ(beep.arguments[2].real(), 0);
  EXPECT_EQ(beep.arguments[3].real(), 10);
  // The step follows the global volume and the device's place.
  game.SetGlobal("sound_volume", 0.25);
  // Volume and place both change long after the emitter was made, so the new values reach the
  // audio calls only if the step sends them again.
  S(device, "x", 130);
  game.Step();
  EXPECT_EQ(game.Calls("audio_emitter_gain").back().arguments[1].real(), 0.25);
  EXPECT_EQ(game.Calls("audio_emitter_position").back().arguments[1].real(), 130);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(ElectronicParentTest, DestroyFreesTheEmitter) {
  LoadDeviceGame();
  CInstance* device = MakeDevice();
  game.Call("instance_destroy", {Value(device->id)});
  ASSERT_EQ(Count("audio_emitter_free"), 1u);
  EXPECT_EQ(game.Calls("audio_emitter_free")[0].arguments[0].real(), 7);
}

// A room that ends runs the devices' Clean Up but not their Destroy: either way each device frees
// its emitter exactly once, so restarting a room leaves none behind.
TEST_F(ElectronicParentTest, ADeviceGoneWithOrWithoutItsDestroyFreesItsEmitterOnce) {
  LoadDeviceGame();
  for (const char* object : {"obj_electronic_parent", "obj_camera", "obj_alarm"}) {
    // The second argument of instance_destroy tells whether the Destroy event runs. Clean Up runs
    // in both cases, so false stands for the end of a room.
    for (bool destroyEvent : {false, true}) {
      SCOPED_TRACE(std::string(object) + (destroyEvent ? " destroyed" : " at the room's end"));
      // The call log grows over all six rounds, so each round compares with its own starting
      // count.
      const size_t frees = Count("audio_emitter_free");
      CInstance* device = game.Create(object, 100, 100);
      // Read while the device still exists, to compare with the freed emitter after it is gone.
      const double emitter = Real(device, "enemy_em");
      game.Call("instance_destroy", {Value(device->id), destroyEvent});
      // The step lets the removal finish before counting, so a second free made during it would
      // show as well.
      game.Step();
      ASSERT_EQ(Count("audio_emitter_free"), frees + 1);
      EXPECT_EQ(game.Calls("audio_emitter_free").back().arguments[0].real(), emitter);
    }
  }
  EXPECT_EQ(game.LastError(), "");
}

// Each row after the first changes one condition of it, so a failing row points at that condition.
// The position and shootHeight are read only when player is true.
struct OutlineCase {
  const char* what;
  double px, py, shootHeight;
  bool on;
  bool player;
  bool outlined;
};

TEST_F(ElectronicParentTest, TheOutlineNeedsThePlayerInRangeInFrontAndTheDeviceOn) {
  const std::vector<OutlineCase> cases = {
      {"in front, in range", 100, 150, 10, true, true, true},
      {"in front, switched off", 100, 150, 10, false, true, false},
      {"above the device", 100, 150, 60, true, true, false},
      {"out of range", 100, 300, 10, true, true, false},
      {"no player", 0, 0, 0, true, false, false},
  };
  LoadDeviceGame();
  for (const OutlineCase& c : cases) {
    SCOPED_TRACE(c.what);
    CInstance* device = MakeDevice();
    S(device, "on", c.on ? 1 : 0);
    CInstance* player = nullptr;
    if (c.player) {
      player = game.Create("obj_player_parent", c.px, c.py);
      S(player, "shoot_height", c.shootHeight);
    }
    const size_t before = Count("shader_set");
    game.RunEvent(device, EVENT_DRAW, 0);
    EXPECT_EQ(Count("shader_set") - before, c.outlined ? 1u : 0u);
    EXPECT_EQ(game.Calls("draw_self").size() > 0, true);
    EXPECT_EQ(game.LastError(), "");
    // Device and player are removed after each row, so the next Draw cannot find a player left
    // from this one.
    game.Call("instance_destroy", {Value(device->id)});
    if (player != nullptr) game.Call("instance_destroy", {Value(player->id)});
  }
}

}  // namespace
}  // namespace xyl::test
