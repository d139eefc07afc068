// The alarm panel: its noise source, the grid of its guards, sending the nearest fighting guard,
// a sent guard killed on its way, and the ringing, switched-off and spent panel.
#include "game/level/devices/DeviceGame.h"
#include "runner/Support/DS_Registry.h"

namespace xyl::test {
namespace {

class AlarmPanelTest : public DeviceGameTest {
 protected:
  CInstance* MakePanel() { return game.Create("obj_alarm", 100, 100); }
  // The filler 5 makes copies visible: a sent guard's image_speed of 5 can only come from
  // image_speed_def. Without withId the guard has no alarm_id variable at all, which is a
  // different case from holding another panel's number.
  CInstance* Guard(float x, float y, double state, bool withId = true) {
    CInstance* guard = game.Create("obj_enemy_alarm", x, y);
    for (const char* name : {"noise", "grid", "path", "move_speed_def", "image_speed_def"}) S(guard, name, 5);
    S(guard, "state", state);
    if (withId) S(guard, "alarm_id", 0);
    return guard;
  }
  // Matches by the id kept in alarm_sound, so a second noise source in the room could not be
  // mistaken for the panel's. Gives nullptr when none matches.
  CInstance* Sound(CInstance* panel) {
    for (CInstance* s : game.Instances("obj_sound_source")) {
      if (s->id == Real(panel, "alarm_sound")) return s;
    }
    return nullptr;
  }
  // Reads the rows from top to bottom without sorting them, so comparing the result also checks
  // the order the panel keeps.
  std::vector<double> Column(CInstance* panel, int column) {
    std::vector<double> values;
    const Value grid = V(panel, "enemy_grid");
    const int rows = static_cast<int>(game.Call("ds_grid_height", {grid}).real());
    for (int r = 0; r < rows; ++r) values.push_back(game.Call("ds_grid_get", {grid, column, r}).real());
    return values;
  }
};

TEST_F(AlarmPanelTest, CreateMakesTheSilentLastingNoiseAndAnEmptyGrid) {
  LoadDeviceGame();
  CInstance* panel = MakePanel();
  CInstance* sound = Sound(panel);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(game.LayerOf(sound), "controllers");
  EXPECT_EQ(Real(sound, "noise_level"), 0);
  EXPECT_EQ(Real(sound, "type"), 3);
  EXPECT_EQ(Real(sound, "creator"), panel->id);
  EXPECT_EQ(Real(sound, "temp"), 0);
  EXPECT_EQ(Real(sound, "pen"), 0);
  EXPECT_EQ(Real(sound, "permanent"), 1);
  EXPECT_EQ(Real(panel, "alarm_id"), 0);
  EXPECT_EQ(Real(panel, "grid_y"), 0);
  EXPECT_EQ(Real(panel, "pickup_range"), 64);
  EXPECT_EQ(Real(panel, "on"), 1);
  game.Step();
  EXPECT_EQ(Real(panel, "depth"), -125);
  EXPECT_EQ(Column(panel, 0).size(), 0u) << "no guards: the grid stays empty";
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(AlarmPanelTest, OnlyTheNearestGuardIsSentAndOnlyOnceItIsFighting) {
  LoadDeviceGame();
  CInstance* panel = MakePanel();
  // The farther guard is made first, so the near-first rows expected below come from sorting by
  // distance and not from creation order. The stranger and the guard with number 2 stand closer
  // still, at 10 and 20, but must stay out of the grid.
  CInstance* far = Guard(100, 400, 35);
  CInstance* near = Guard(100, 200, 1);
  CInstance* stranger = Guard(100, 110, 35, false);  // never given an alarm number
  CInstance* other = Guard(100, 120, 35);
  S(other, "alarm_id", 2);
  game.Step();
  EXPECT_EQ(Column(panel, 0), (std::vector<double>{double(near->id), double(far->id)}));
  EXPECT_EQ(Column(panel, 1), (std::vector<double>{100, 300}));
  EXPECT_EQ(Real(far, "state"), 35) << "the nearer guard that is not fighting holds it back";
  EXPECT_EQ(Real(near, "state"), 1);
  EXPECT_EQ(Real(stranger, "state"), 35);
  S(near, "state", 36);
  // Moving the guard from 200 to 180 shows that distances are measured again on a later step: 180
  // - 100 gives 80 in place of 100.
  S(near, "y", 180);
  S(near, "aggro_sound", 1);  // raised by the alert that made it fight
  game.Step();
  EXPECT_EQ(Real(near, "state"), 38);
  EXPECT_EQ(Real(near, "alarm_x"), 100);
  EXPECT_EQ(Real(near, "alarm_y"), 132);
  EXPECT_EQ(Column(panel, 1), (std::vector<double>{80, 300}));
  EXPECT_EQ(game.Global("test_sounds").real(), 1);
  EXPECT_EQ(game.Global("test_sound_type").real(), 2);
  EXPECT_EQ(game.Global("test_sound_creator").real(), near->id);
  EXPECT_EQ(Real(near, "aggro_sound"), 0) << "the sent guard's alert flag takes the script's 0, not the noise";
  EXPECT_EQ(Real(near, "image_speed"), 5);
  // The guard at y 180 heads for y 132, straight up the screen; y grows downwards and angles run
  // counter-clockwise, so up is 90.
  EXPECT_NEAR(Real(near, "move_angle"), 90, 1e-4);
  ASSERT_EQ(Count("mp_grid_path"), 1u);
  // Argument 5 of mp_grid_path is the goal's y: the path ends 32 below the panel, the same spot as
  // alarm_y.
  EXPECT_EQ(game.Calls("mp_grid_path")[0].arguments[5].real(), 132);
  EXPECT_EQ(game.Calls("path_set_precision")[0].arguments[1].real(), 8);
  game.Step(3);
  EXPECT_EQ(Real(far, "state"), 35) << "no second guard while the first runs";
  EXPECT_EQ(Count("mp_grid_path"), 1u);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(AlarmPanelTest, ASentGuardKilledOnItsWayIsDroppedAndTheNextNearestIsSent) {
  LoadDeviceGame();
  CInstance* panel = MakePanel();
  CInstance* near = Guard(100, 200, 35);
  CInstance* far = Guard(100, 300, 35);
  game.Step();
  EXPECT_EQ(Real(near, "state"), 38);
  game.Call("instance_destroy", {Value(near->id)});
  // This step only drops the dead guard's row, leaving grid_y at 1; the next guard is still in
  // state 35 and is sent one step later.
  game.Step();
  EXPECT_EQ(Column(panel, 0), (std::vector<double>{double(far->id)}));
  EXPECT_EQ(Real(panel, "grid_y"), 1);
  EXPECT_EQ(Real(far, "state"), 35);
  game.Step();
  EXPECT_EQ(Real(far, "state"), 38);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(AlarmPanelTest, RingingSwitchedOffAndSpentPanels) {
  LoadDeviceGame();
  CInstance* panel = MakePanel();
  CInstance* sound = Sound(panel);
  S(panel, "active", 1);
  // State 35 within reach would get this guard sent by an idle panel, so its unchanged state is
  // due to the ringing.
  CInstance* guard = Guard(100, 200, 35);
  game.Step();
  EXPECT_EQ(Real(sound, "noise_level"), 250);
  EXPECT_EQ(Real(sound, "visible"), 1);
  EXPECT_EQ(Real(guard, "state"), 35) << "a ringing panel calls nobody";
  game.RunEvent(panel, EVENT_DRAW, 0);
  EXPECT_EQ(Real(panel, "sprite_index"), 850);
  // Only the power changes and active stays 1, which is why the noise returns to 250 without a new
  // press once the panel is on again.
  S(panel, "on", 0);
  game.Step();
  EXPECT_EQ(Real(sound, "noise_level"), 0);
  EXPECT_EQ(Real(sound, "visible"), 1);
  game.RunEvent(panel, EVENT_DRAW, 0);
  EXPECT_EQ(Real(panel, "sprite_index"), 849);
  S(panel, "on", 1);
  game.Step();
  EXPECT_EQ(Real(sound, "noise_level"), 250);
  // Spent: checked, never calls again.
  S(panel, "active", 0);
  // With active at 0 the panel no longer rings, so checked alone must hold the guard back here.
  S(panel, "checked", 1);
  game.Step(2);
  EXPECT_EQ(Real(guard, "state"), 35);
  EXPECT_EQ(Real(sound, "noise_level"), 0);
  game.RunEvent(panel, EVENT_DRAW, 0);
  EXPECT_EQ(Real(panel, "sprite_index"), 848);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(AlarmPanelTest, ASwitchedOffPanelStillCallsItsGuard) {
  LoadDeviceGame();
  CInstance* panel = MakePanel();
  // The power decides whether the panel sounds, not whether it calls: a guard in state 36 is sent
  // although on is 0.
  S(panel, "on", 0);
  CInstance* guard = Guard(100, 200, 36);
  game.Step();
  EXPECT_EQ(Real(guard, "state"), 38);
}

// A room that ends runs the panel's Clean Up but not its Destroy: either way the grid of its guards
// goes with it, so restarting a room leaves none behind.
TEST_F(AlarmPanelTest, APanelGoneWithOrWithoutItsDestroyLeavesNoGridBehind) {
  LoadDeviceGame();
  for (bool destroyEvent : {false, true}) {
    SCOPED_TRACE(destroyEvent ? "destroyed" : "at the room's end");
    // Both counts are taken afresh in each pass, before the panel exists, so the checks measure
    // this panel alone.
    const int32_t grids = DsGrid_CountLive();
    const size_t frees = Count("audio_emitter_free");
    CInstance* panel = MakePanel();
    Guard(100, 200, 33);
    game.Step();
    EXPECT_EQ(Column(panel, 1).size(), 1u);
    EXPECT_EQ(DsGrid_CountLive(), grids + 1);
    // The second argument tells instance_destroy whether to run the Destroy event; Clean Up runs
    // in both cases, so freeing in both events would show as a second emitter free.
    game.Call("instance_destroy", {Value(panel->id), destroyEvent});
    game.Step();
    EXPECT_EQ(DsGrid_CountLive(), grids);
    EXPECT_EQ(Count("audio_emitter_free"), frees + 1) << "the parent's emitter goes too, once";
    // A guard left over would be listed by the next pass's panel too, and its grid would have two
    // rows instead of one.
    for (CInstance* guard : game.Instances("obj_enemy_alarm")) game.Call("instance_destroy", {Value(guard->id)});
  }
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
