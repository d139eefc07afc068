// The research facility's three floors of the generated game, climbed by their stairs: each floor
// starts the next music layer from silence while the persistent controller fades the one before
// out, and only that controller ends the earlier layer's fade once the layer is silent.
#include <gtest/gtest.h>

#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace floor_music_generated_test {

class FloorMusic : public EveryGeneratedRoom {
 protected:
  int Index(const char* room) { return game.Call("asset_get_index", {room}).int32(); }

  // The floor's guards taken out, then the character put on the stairs and led through the fade.
  void Climb() {
    const int from = CurrentRoomIndex;
    RemoveGuardsWithoutBodies(game);
    const std::vector<CInstance*> stairs = game.Instances("obj_stairs_room");
    ASSERT_EQ(stairs.size(), 1u);
    CInstance* way = stairs[0];
    for (int i = 0; i < 5 && game.Get(way, "player_collide").real() == 0; ++i) {
      for (CInstance* c : game.Instances("obj_player_parent")) c->SetPosition(way->x, way->y);
      game.Step();
    }
    ASSERT_EQ(game.Get(way, "player_collide").real(), 1) << "the stairs did not take the character";
    for (int i = 0; i < 400 && CurrentRoomIndex == from; ++i) game.Step();
    ASSERT_EQ(CurrentRoomIndex, game.Call("room_next", {from}).int32());
  }

  // Steps until the global fade request is cleared; the steps taken, or -1.
  int StepsUntilCleared(const char* dim) {
    for (int i = 1; i <= 1000; ++i) {
      game.Step();
      if (G(dim) == 0) return i;
    }
    return -1;
  }
};

TEST_F(FloorMusic, EachFloorStartsTheNextLayerWhileTheControllerFadesThePreviousOne) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(Enter(Index("rm_16_1")));
  // Arriving as from a room that faded its music out.
  game.SetGlobal("dim_music", 1);
  game.Call("room_goto", {Index("rm_16_1")});
  game.Step();
  const double full = G("music_volume_def") * G("music_volume_scalar");
  ASSERT_GT(full, 0);
  EXPECT_EQ(G("music_track"), 194);
  EXPECT_EQ(G("ambience_track"), 228);
  EXPECT_EQ(G("dim_music"), 0);
  EXPECT_EQ(G("current_level"), Index("rm_16_1"));
  game.Step(5);
  EXPECT_NEAR(G("music_volume"), full, 1e-9) << "the first floor's music starts at full gain";

  // Floor 2: the first layer was asked to fade by the stairs and goes on fading here.
  ASSERT_NO_FATAL_FAILURE(Climb());
  EXPECT_EQ(G("music_track_2"), 195);
  EXPECT_EQ(G("music_fade_in_2"), 1);
  EXPECT_EQ(G("dim_music"), 1);
  EXPECT_EQ(G("dim_music_2"), 0);
  EXPECT_GT(G("music_volume"), 0);
  const int layer1Gone = StepsUntilCleared("dim_music");
  EXPECT_GT(layer1Gone, 1);
  EXPECT_EQ(G("music_volume"), 0) << "cleared once the first layer is silent";
  EXPECT_GT(G("music_volume_2"), 0);

  // Floor 3: the second layer's fade request starts the third layer.
  ASSERT_NO_FATAL_FAILURE(Climb());
  EXPECT_EQ(G("music_track_3"), 196);
  EXPECT_EQ(G("music_fade_in_3"), 1);
  EXPECT_EQ(G("dim_music_2"), 1);
  EXPECT_EQ(G("dim_music"), 0) << "the floor 2 stairs leave the first layer alone";
  EXPECT_GT(StepsUntilCleared("dim_music_2"), 1);
  EXPECT_EQ(G("music_volume_2"), 0);
  EXPECT_GT(G("music_volume_3"), 0);

  // The end scene: the last stairs fade all three layers, and the level still restarts on floor 1.
  ASSERT_NO_FATAL_FAILURE(Climb());
  EXPECT_EQ(G("dim_music"), 1);
  EXPECT_EQ(G("dim_music_2"), 1);
  EXPECT_EQ(G("dim_music_3"), 1);
  EXPECT_EQ(G("current_level"), Index("rm_16_1"));
  Collect("the research floors");
  EXPECT_EQ(failures_, "");
}

// Paused or reading a tab page while the second floor's layer fades in: the lowering and the
// restoring leave the first layer's fade alone, so it still runs out and ends, and the second layer
// plays at a third meanwhile and at full once play resumes.
TEST_F(FloorMusic, APauseOrATabPageDuringTheCrossFadeLeavesTheFadingLayerToTheController) {
  struct Way {
    const char* name;
    int open;
    int close;
  };
  constexpr int kEscape = 27;
  constexpr int kTab = 9;
  const Way ways[] = {{"pause menu", kEscape, kEscape}, {"tab page", kTab, kEscape}};
  ASSERT_NO_FATAL_FAILURE(StartGame());
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_NO_FATAL_FAILURE(Enter(Index("rm_16_1")));
    game.SetGlobal("dim_music", 1);
    game.Call("room_goto", {Index("rm_16_1")});
    game.Step(30);
    ASSERT_NO_FATAL_FAILURE(Climb());
    game.Step(60);
    const double full = G("music_volume_def_2") * G("music_volume_scalar");
    const double fading = G("music_volume");
    ASSERT_EQ(G("dim_music"), 1);
    ASSERT_EQ(G("music_fade_in_2"), 1);
    ASSERT_GT(fading, full / 3) << "the first layer is still well above a third";

    Tap(way.open);
    game.Step(120);
    ASSERT_EQ(G("pause"), 1);
    // The slow fade of these floors, step by step, and not the pause's third.
    const double perStep = G("dim_speed") / 3;
    EXPECT_NEAR(G("music_volume"), fading - 121 * perStep, 1.5 * perStep);
    EXPECT_EQ(G("dim_music"), 1);
    EXPECT_NEAR(G("music_volume_2"), full / 3, 1e-9);
    EXPECT_NEAR(G("ambience_volume"), G("ambience_volume_def") / 3 * G("ambience_volume_scalar"), 1e-9);

    const double before = G("music_volume");
    Tap(way.close);
    game.Step();
    ASSERT_EQ(G("pause"), 0);
    EXPECT_LT(G("music_volume"), before) << "resuming did not bring the first layer back";
    EXPECT_NEAR(G("music_volume_2"), full, 1e-9);
    EXPECT_GT(StepsUntilCleared("dim_music"), 1);
    EXPECT_EQ(G("music_volume"), 0);
    EXPECT_NEAR(G("music_volume_2"), full, 1e-9);
    EXPECT_EQ(G("music_fade_in_2"), 0);
  }
  Collect("the cross-fade under a pause");
  EXPECT_EQ(failures_, "");
}


// Leaving the second floor from the pause menu once its layer plays alone: the checkpoint restart
// brings that layer back to full on the same floor, and the way to the title fades both upper
// layers out for good while the title's own music takes the first one.
TEST_F(FloorMusic, LeavingTheSecondFloorFromThePauseMenuLeavesNoLayerAtAThird) {
  struct Row {
    const char* name;
    int mpos;
    bool sameFloor;
  };
  constexpr int kEscape = 27;
  constexpr int kEnter = 13;
  const Row rows[] = {{"Restart Checkpoint", 1, true}, {"Main Menu", 4, false}};
  ASSERT_NO_FATAL_FAILURE(StartGame());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NO_FATAL_FAILURE(Enter(Index("rm_16_1")));
    game.SetGlobal("dim_music", 1);
    game.Call("room_goto", {Index("rm_16_1")});
    game.Step(30);
    ASSERT_NO_FATAL_FAILURE(Climb());
    const int floor = CurrentRoomIndex;
    ASSERT_GT(StepsUntilCleared("dim_music"), 1);
    for (int i = 0; i < 1000 && G("music_fade_in_2") == 1; ++i) game.Step();
    const double full = G("music_volume_def_2") * G("music_volume_scalar");
    ASSERT_NEAR(G("music_volume_2"), full, 1e-9);

    Tap(kEscape);
    game.Step(20);
    ASSERT_EQ(G("pause"), 1);
    ASSERT_NEAR(G("music_volume_2"), full / 3, 1e-9);
    // The row as the keys leave it: the accept key acts on its release.
    CInstance* menu = game.Instances("obj_pause_menu")[0];
    game.Set(menu, "mouse_active", 0);
    game.Set(menu, "mpos", row.mpos);
    Tap(kEnter);
    for (int i = 0; i < 400 && CurrentRoomIndex == floor; ++i) game.Step();
    for (int i = 0; i < 400 && CurrentRoomIndex != floor && row.sameFloor; ++i) game.Step();
    game.Step(300);
    ASSERT_EQ(CurrentRoomIndex == floor, row.sameFloor);
    if (row.sameFloor) {
      EXPECT_EQ(G("pause"), 0);
      EXPECT_EQ(G("music_track_2"), 195);
      EXPECT_NEAR(G("music_volume_2"), full, 1e-9);
      EXPECT_EQ(G("music_volume"), 0);
    } else {
      EXPECT_NE(G("music_track"), 194);
      EXPECT_NEAR(G("music_volume"), G("music_volume_def") * G("music_volume_scalar"), 1e-9);
      EXPECT_EQ(G("music_volume_2"), 0);
      EXPECT_EQ(G("music_volume_3"), 0);
    }
  }
  Collect("the pause menu's ways off the second floor");
  EXPECT_EQ(failures_, "");
}

}  // namespace floor_music_generated_test
}  // namespace xyl::test
