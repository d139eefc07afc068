// The spike traps: their values, the timed cycle and a shifted phase, the trigger, hurting at most
// every half second, the plate's edges, the halt, the bolts and glow, and a room without a floor layer.
#include "game/level/devices/DeviceGame.h"
#include "runner/Support/DS_Registry.h"

namespace xyl::test {
namespace {

// gtest builds a new fixture for every test, so each starts from its own LoadDeviceGame. Tests
// move time on with Step and use RunEvent to run one event alone.
class SpikeTrapTest : public DeviceGameTest {
 protected:
  void SetUp() override { LoadDeviceGame(); }
  // Every trap made here stands at (100, 100), so the positions in the tests read as offsets: 108
  // is 8 pixels in and 116 is 16.
  CInstance* Trap(const char* object) { return game.Create(object, 100, 100); }
  double Look(CInstance* trap) { return Real(trap, "sprite_index"); }
  double FloorDepth() {
    return game.Call("layer_get_depth", {game.Call("layer_get_id", {"tile_floor"})}).real();
  }
  // Counts the damage volumes that exist now, not hits over time. It serves as a running total
  // because the volumes stay in the room, so a test that loops over kinds must destroy them
  // between passes.
  size_t Hits() const { return game.Instances("obj_damage").size(); }
};

struct TrapKind {
  const char* object;
  // The counter value that switches the trap on, and the lower one that starts the warning: 0.8 *
  // 108 = 86.4 for the timed pair, 0.85 * 132 = 112.2 for the triggered pair.
  double threshold, almost;
  // The sprite of each look. The numbers run off, warning, on (509, 510, 511), which is not the
  // order of these fields.
  double on, off, warning;
};

const std::vector<TrapKind> kKinds = {
    {"obj_spike_trap_timer", 108, 86.4, 511, 509, 510},
    {"obj_spike_trap_timer_bk", 108, 86.4, 517, 515, 516},
    {"obj_spike_trap", 132, 112.2, 508, 506, 507},
    {"obj_spike_trap_bk", 132, 112.2, 514, 512, 513},
};

TEST_F(SpikeTrapTest, CreateSetsEachKindsThresholdsLooksIdentityEmitterAndLight) {
  for (const TrapKind& k : kKinds) {
    SCOPED_TRACE(k.object);
    CInstance* trap = Trap(k.object);
    EXPECT_EQ(Real(trap, "damage"), 14);
    EXPECT_NEAR(Real(trap, "activate_threshold"), k.threshold, 1e-9);
    EXPECT_NEAR(Real(trap, "activate_almost_threshold"), k.almost, 1e-9);
    EXPECT_EQ(Real(trap, "activate_time"), 120);
    EXPECT_EQ(Real(trap, "sprite_on"), k.on);
    EXPECT_EQ(Real(trap, "sprite_off"), k.off);
    EXPECT_EQ(Real(trap, "sprite_almost"), k.warning);
    EXPECT_EQ(Real(trap, "shock_alpha"), 2);
    EXPECT_EQ(std::string(V(trap, "designation").text()), "enemy");
    EXPECT_EQ(std::string(V(trap, "character").text()), "enemy");
    EXPECT_EQ(game.ListItems(V(trap, "sound_list_shock")).size(), 3u);
    EXPECT_EQ(game.ListItems(V(trap, "sound_list_melee_impact")).size(), 8u);
    // The traps of earlier passes are still in the room with their lights, so the newest light is
    // taken from the back of the list.
    CInstance* light = game.Instances("obj_Aura_Fast_Light_Turret").back();
    EXPECT_EQ(Real(trap, "exp_light"), light->id);
    EXPECT_EQ(Real(light, "x"), 108);
    EXPECT_EQ(Real(light, "y"), 108);
    EXPECT_EQ(Real(light, "creator"), trap->id);
    EXPECT_EQ(Real(light, "image_alpha"), 0);
    EXPECT_EQ(game.LayerOf(light), "lights_small");
    // Argument 0 is the emitter; 1 and 2 are the reference and the maximum distance of the
    // falloff.
    const auto falloff = game.Calls("audio_emitter_falloff").back().arguments;
    EXPECT_EQ(falloff[1].real(), 100);
    EXPECT_EQ(falloff[2].real(), 300);
  }
  EXPECT_EQ(game.LastError(), "");
}

// A trap has no Destroy, and a room that ends runs none: its emitter and both sound lists go at its
// Clean Up, so a restart of a floor leaves none of them behind.
TEST_F(SpikeTrapTest, EachKindFreesItsEmitterAndSoundListsWhenItGoes) {
  for (const TrapKind& k : kKinds) {
    SCOPED_TRACE(k.object);
    const int32_t lists = DsList_CountLive();
    const size_t frees = game.Calls("audio_emitter_free").size();
    CInstance* trap = Trap(k.object);
    // Read while the trap still exists, so the freed emitter can be compared with it afterwards.
    const Value emitter = V(trap, "enemy_em");
    // Shows that the trap really made two lists. Without this, a trap that made none would also
    // pass the equality after its removal.
    ASSERT_EQ(DsList_CountLive(), lists + 2);
    // The false argument skips the Destroy event, which leaves Clean Up as the only event that can
    // free anything, as at the end of a room.
    game.Call("instance_destroy", {Value(trap->id), false});
    game.Step();
    EXPECT_EQ(DsList_CountLive(), lists);
    ASSERT_EQ(game.Calls("audio_emitter_free").size(), frees + 1);
    EXPECT_EQ(game.Calls("audio_emitter_free").back().arguments.at(0).real(), emitter.real());
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(SpikeTrapTest, ATimedTrapCyclesOffWarningOnAndOffWithoutAnyone) {
  for (const char* object : {"obj_spike_trap_timer", "obj_spike_trap_timer_bk"}) {
    SCOPED_TRACE(object);
    CInstance* trap = Trap(object);
    const double off = Real(trap, "sprite_off");
    // A step tests the counter before adding 1, so step n sees n - 1. Step 87 sees 86, below 86.4,
    // and step 88 sees 87 and warns.
    game.Step(87);
    EXPECT_EQ(Look(trap), off) << "counter 86";
    game.Step();
    EXPECT_EQ(Look(trap), Real(trap, "sprite_almost")) << "counter 87";
    EXPECT_EQ(Real(trap, "depth"), FloorDepth() - 1);
    const size_t sounds = Count("audio_play_sound_on");
    // Steps 89 to 108 see the counter at 88 to 107, the last value below the threshold of 108.
    game.Step(20);
    EXPECT_EQ(Real(trap, "activate_flag"), 0);
    game.Step();
    EXPECT_EQ(Look(trap), Real(trap, "sprite_on")) << "counter 108";
    EXPECT_EQ(Real(trap, "activate_flag"), 1);
    ASSERT_EQ(Count("audio_play_sound_on"), sounds + 1);
    const double shock = game.Calls("audio_play_sound_on").back().arguments[1].real();
    EXPECT_TRUE(shock >= 241 && shock <= 243);
    // The on phase lasts 120 steps from the switch-on, so this ends one step after Alarm 0, with
    // the counter already started again near 0.
    game.Step(121);
    EXPECT_EQ(Real(trap, "activate_flag"), 0) << "Alarm 0 ended the on phase";
    EXPECT_LT(Real(trap, "activate_index"), 3);
    EXPECT_EQ(Look(trap), off);
    EXPECT_EQ(Hits(), 0u);
    // Left alive, this trap would switch on again just before or with the next pass's trap, and
    // its sound would break the count of exactly one.
    game.Call("instance_destroy", {Value(trap->id)});
  }
}

TEST_F(SpikeTrapTest, ARoomsShiftedPhaseWarnsFromTheFirstStepAndSwitchesOn18StepsLater) {
  CInstance* trap = Trap("obj_spike_trap_timer");
  // Set after Create, as a room can do for a single trap. 90 is already past 86.4, and the 19th
  // step is the first to see 108.
  S(trap, "activate_index", 90);
  game.Step();
  EXPECT_EQ(Look(trap), 510);
  game.Step(17);
  EXPECT_EQ(Real(trap, "activate_flag"), 0);
  game.Step();
  EXPECT_EQ(Real(trap, "activate_flag"), 1);
}

TEST_F(SpikeTrapTest, APlayerOnAnActiveTimedTrapIsHurtAtMostEveryHalfSecond) {
  CInstance* trap = Trap("obj_spike_trap_timer");
  game.Create("obj_player_parent", 116, 116);  // the bottom-right corner counts
  game.Step(108);
  EXPECT_EQ(Hits(), 0u);
  game.Step();
  ASSERT_EQ(Hits(), 1u) << "at the switch-on step";
  CInstance* volume = game.Instances("obj_damage")[0];
  EXPECT_EQ(Real(volume, "x"), 116);
  EXPECT_EQ(Real(volume, "image_xscale"), 3);
  EXPECT_EQ(Real(volume, "damage"), 14);
  EXPECT_EQ(Real(volume, "creator"), trap->id);
  EXPECT_EQ(Real(volume, "lethal"), 1);
  EXPECT_EQ(Real(volume, "spawn_blood"), 0);
  // The hits come 0, 30, 60 and 90 steps after the switch-on. At 120 the phase is over, so there
  // is no fifth.
  game.Step(119);
  EXPECT_EQ(Hits(), 4u) << "four hits in the on phase";
  game.Step(30);
  EXPECT_EQ(Hits(), 4u);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(SpikeTrapTest, ATriggeredTrapWaitsForThePlayerAndReArmsWhileTheyStay) {
  for (const char* object : {"obj_spike_trap", "obj_spike_trap_bk"}) {
    SCOPED_TRACE(object);
    CInstance* trap = Trap(object);
    const double off = Real(trap, "sprite_off");
    game.Step(300);
    EXPECT_EQ(Look(trap), off);
    EXPECT_EQ(Real(trap, "activate_index"), 0) << "off: the counter stands still";
    CInstance* player = game.Create("obj_player_parent", 100, 100);
    game.Step();
    EXPECT_EQ(Look(trap), Real(trap, "sprite_almost"));
    // The trigger puts the counter at the warning value, and the same step adds 1: 112.2 + 1.
    EXPECT_NEAR(Real(trap, "activate_index"), 113.2, 1e-4);
    // Step n from the trigger sees 112.2 + (n - 1): the 20th sees 131.2, still below 132, and the
    // 21st sees 132.2.
    game.Step(19);
    EXPECT_EQ(Real(trap, "activate_flag"), 0);
    game.Step();
    EXPECT_EQ(Real(trap, "activate_flag"), 1) << "on at the 21st step from the trigger";
    EXPECT_EQ(Hits(), 0u);
    game.Step();
    EXPECT_EQ(Hits(), 1u) << "first hurt in the step after the switch-on";
    game.Step(119);
    EXPECT_EQ(Real(trap, "activate_flag"), 0);
    EXPECT_EQ(Look(trap), off) << "the step in which Alarm 0 fires";
    game.Step();
    EXPECT_EQ(Look(trap), Real(trap, "sprite_almost")) << "re-armed by the player still on it";
    game.Call("instance_destroy", {Value(player->id)});
    game.Call("instance_destroy", {Value(trap->id)});
    // Hits counts live volumes, and the next pass expects none at its switch-on. The player goes
    // too, or it would trigger the next trap during its 300 idle steps.
    for (CInstance* v : game.Instances("obj_damage")) game.Call("instance_destroy", {Value(v->id)});
    game.Step();
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(SpikeTrapTest, AHaltedWorldHoldsTheCounterTheLookAndBothAlarms) {
  CInstance* trap = Trap("obj_spike_trap_timer");
  game.Create("obj_player_parent", 105, 105);
  // The 109th step sees 108, switches the trap on and hurts at once. That starts both alarms in
  // the same step, which the counts below rely on.
  game.Step(109);
  ASSERT_EQ(Real(trap, "activate_flag"), 1);
  ASSERT_EQ(Hits(), 1u);
  for (const char* global : {"pause", "targetting"}) {
    game.SetGlobal(global, 1);
    // 50 steps under each global is longer than the half second between hits, so an alarm that
    // kept running would show as a second hit.
    game.Step(50);
    game.SetGlobal(global, 0);
  }
  EXPECT_EQ(Real(trap, "activate_index"), 109);
  EXPECT_EQ(Hits(), 1u);
  // Alarm 1 kept its half second and Alarm 0 its two seconds, counted in steps of a running world.
  game.Step(29);
  EXPECT_EQ(Hits(), 1u);
  game.Step();
  EXPECT_EQ(Hits(), 2u);
  // 29 + 1 + 89 makes 119 running steps since the switch-on; the next is the 120th, in which Alarm
  // 0 fires.
  game.Step(89);
  EXPECT_EQ(Real(trap, "activate_flag"), 1);
  game.Step();
  EXPECT_EQ(Real(trap, "activate_flag"), 0);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(SpikeTrapTest, TheBoltsAndTheGlow) {
  CInstance* timed = Trap("obj_spike_trap_timer");
  CInstance* player = game.Create("obj_player_parent", 400, 100);
  game.Step();
  game.RunEvent(timed, EVENT_DRAW, 0);
  ASSERT_EQ(DeviceLightning().size(), 3u);
  EXPECT_EQ(DeviceLightning()[2], (std::vector<double>{104, 122, 125, 122, 1, 8, 2, 10, 3, 1, 1.8}));
  CInstance* light = game.Instances("obj_Aura_Fast_Light_Turret")[0];
  // Draw lowers shock_alpha from 2 to 1.8, the last value of the bolt above, and the glow is a
  // third of that.
  EXPECT_NEAR(Real(light, "image_alpha"), 0.6, 1e-6);
  // Nine more frames of bolts after it switches off; the tenth lowering leaves about 0.
  for (int k = 0; k < 9; ++k) game.RunEvent(timed, EVENT_DRAW, 0);
  // The first Draw and eight of the nine in the loop add three bolts each. The last one lowers the
  // strength to about 0 and adds none.
  EXPECT_EQ(DeviceLightning().size(), 3u * 9);
  // Far from the player: no bolts.
  S(player, "x", 570);
  S(timed, "shock_alpha", 2);
  S(timed, "sprite_index", 511);
  DeviceLightning().clear();
  game.RunEvent(timed, EVENT_DRAW, 0);
  EXPECT_TRUE(DeviceLightning().empty());
  S(timed, "sprite_index", 510);
  game.RunEvent(timed, EVENT_DRAW, 0);
  // The expected value is a float because the comparison is exact: 0.2f widened to double is not
  // equal to the double 0.2.
  EXPECT_EQ(Real(light, "image_alpha"), 0.2f) << "the warning glow";
  EXPECT_EQ(Real(timed, "shock_alpha"), 2) << "the warning leaves the timed trap's strength";
  // A triggered trap: two crossing bolts, with no test of the player, fading also while warning.
  CInstance* triggered = game.Create("obj_spike_trap", 300, 300);
  S(triggered, "sprite_index", 507);
  game.RunEvent(triggered, EVENT_DRAW, 0);
  ASSERT_EQ(DeviceLightning().size(), 2u);
  EXPECT_EQ(DeviceLightning()[1], (std::vector<double>{325, 305, 305, 325, 1, 10, 2, 10, 3, 1, 1.8}));
  // Far below zero, so the 0 that follows can only come from a lower limit on the strength, not
  // from one more lowering.
  S(triggered, "shock_alpha", -1000.1);
  game.RunEvent(triggered, EVENT_DRAW, 0);
  EXPECT_EQ(Real(triggered, "shock_alpha"), 0);
  EXPECT_EQ(game.LastError(), "");
}

// Without a floor layer its depth reads -1, so the plates sit at -2; the triggered _bk twin keeps
// the depth it read at its Create.
TEST_F(SpikeTrapTest, WithoutAFloorLayerThePlatesSitAtMinusTwoAndTheBkTwinKeepsItsCreateDepth) {
  CInstance* before = Trap("obj_spike_trap_bk");
  // Read before the layer is destroyed, since the earlier trap is expected to keep a depth based
  // on this value.
  const double floor = FloorDepth();
  game.Call("layer_destroy", {game.Call("layer_get_id", {"tile_floor"})});
  std::vector<CInstance*> after;
  for (const TrapKind& k : kKinds) after.push_back(Trap(k.object));
  game.Step();
  for (CInstance* trap : after) EXPECT_EQ(Real(trap, "depth"), -2) << Real(trap, "object_index");
  EXPECT_EQ(Real(before, "depth"), floor - 1);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
