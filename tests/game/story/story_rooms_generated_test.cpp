// The story rooms of the generated game as their scene objects need them: each travel room holds
// the train on a background layer named "train", which the travel map sets off once the
// destination is shown (the layer speeds up to the left and the train's animation slows to a
// stop); each cutscene room plays a sequence of frames as large as the cutscene's picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"
#include "runner/Object/CInstance.h"
#include "runner/Room/CRoom.h"

namespace xyl::test {
namespace {

class GeneratedStoryRooms : public EveryGeneratedRoom {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartGame()); }
  // The room entered as the player reaches it, its step run.
  void EnterRoom(int room) {
    ASSERT_NO_FATAL_FAILURE(Enter(room));
    ASSERT_EQ(CurrentRoomIndex, room);
  }
  // The travel rooms, by their names.
  std::vector<int> TravelRooms() {
    std::vector<int> rooms;
    for (int i = 0; game.Call("room_exists", {i}).real() > 0.5; ++i) {
      const Value name = game.Call("room_get_name", {i});
      if (std::string(name.text()).find("_train") != std::string::npos) rooms.push_back(i);
    }
    return rooms;
  }
  // The background element of the room's "train" layer, or -1.
  Value Train() { return game.Call("layer_background_get_id", {game.Call("layer_get_id", {"train"})}); }
};

TEST_F(GeneratedStoryRooms, EveryTravelRoomHoldsAnAnimatedTrain) {
  const std::vector<int> rooms = TravelRooms();
  ASSERT_EQ(rooms.size(), 19u);
  for (int room : rooms) {
    SCOPED_TRACE(game.Call("room_get_name", {room}).text());
    ASSERT_NO_FATAL_FAILURE(EnterRoom(room));
    ASSERT_EQ(game.Instances("obj_train_controller").size(), 1u);
    const Value train = Train();
    ASSERT_NE(train.real(), -1) << "a background on the layer \"train\"";
    EXPECT_GE(game.Call("layer_background_get_sprite", {train}).real(), 0);
    EXPECT_GT(game.Call("layer_background_get_speed", {train}).real(), 0) << "the train is animated";
    EXPECT_EQ(game.Get(game.Instances("obj_train_controller")[0], "train_anim_speed").real(),
              game.Call("layer_background_get_speed", {train}).real());
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(GeneratedStoryRooms, TheTrainPullsAwayOnceTheDestinationIsShown) {
  const int room = game.Call("asset_get_index", {"rm_1_train"}).int32();
  ASSERT_NO_FATAL_FAILURE(EnterRoom(room));
  const Value layer = game.Call("layer_get_id", {"train"});
  const double startX = game.Call("layer_get_x", {layer}).real();
  // The map draws and times itself in its Draw GUI, which the harness leaves to the test.
  const auto frame = [&] {
    game.Step();
    ASSERT_EQ(CurrentRoomIndex, room);
    game.RunEvent(game.Instances("obj_train_controller").at(0), EVENT_DRAW, 64);
  };
  int steps = 0;
  while (game.Get(game.Instances("obj_train_controller").at(0), "destination_text_alpha").real() < 1 && steps < 1000) {
    ASSERT_NO_FATAL_FAILURE(frame());
    ++steps;
  }
  ASSERT_LT(steps, 1000) << steps;
  EXPECT_EQ(game.Call("layer_get_x", {layer}).real(), startX) << "the train stands while the map builds up";
  for (int i = 0; i < 150; ++i) ASSERT_NO_FATAL_FAILURE(frame());
  EXPECT_NEAR(game.Call("layer_get_hspeed", {layer}).real(), -2.8, 1e-5);
  EXPECT_LT(game.Call("layer_get_x", {layer}).real(), startX - 100) << "the train has left to the left";
  EXPECT_EQ(game.Call("layer_background_get_speed", {Train()}).real(), 0) << "its animation has stopped";
  EXPECT_EQ(game.LastError(), "");
}

// The stairs that lead into a travel room fade the sound effects out and leave `dim_sound` set; the
// travel room's per-room controller clears it as the room starts. Without one the sound effects stay
// silent for the whole journey, the departure sound among them.
TEST_F(GeneratedStoryRooms, EveryTravelRoomsDepartureSoundIsHeardAfterStairsFadedTheSoundOut) {
  constexpr double kDeparture = 221;
  for (int room : TravelRooms()) {
    SCOPED_TRACE(game.Call("room_get_name", {room}).text());
    ASSERT_NO_FATAL_FAILURE(StartLevelAt(room));
    game.SetGlobal("dim_sound", 1);
    game.SetGlobal("sound_volume", 0);
    game.Step();
    ASSERT_EQ(CurrentRoomIndex, room);
    const size_t since = SoundsStarted();
    int steps = 0;
    for (; StartedSince(since, {kDeparture}, game.Global("sound_em").real()) == 0 && steps < 1200; ++steps) {
      game.Step();
    }
    ASSERT_LT(steps, 1200) << "the departure sound never played";
    EXPECT_EQ(game.Global("dim_sound").real(), 0);
    EXPECT_GT(game.Global("sound_volume").real(), 0) << "the departure sound plays on a silent channel";
  }
  EXPECT_EQ(game.LastError(), "");
}

// The news rooms and the boxing ring as the player meets them: each box is read through with the
// interact key and the scene hands over to the fade that enters the next room, raising no error.
TEST_F(GeneratedStoryRooms, EachNewsRoomAndTheBoxingRingPlayThroughToTheNextRoom) {
  const int space = 32;
  for (const char* name : {"rm_1_0_1", "rm_3_0_1", "rm_8_0_1", "rm_3_0_2"}) {
    SCOPED_TRACE(name);
    const int room = game.Call("asset_get_index", {name}).int32();
    ASSERT_NO_FATAL_FAILURE(EnterRoom(room));
    const bool ring = !game.Instances("obj_ziv_boxing_timer").empty();
    const int interact = game.Global("interact_keyboard").int32();
    double charged = 0;
    bool closing = false;
    int steps = 0;
    for (; steps < 2000 && CurrentRoomIndex == room; ++steps) {
      if (steps % 40 == 20) {
        Tap(space);
        Tap(interact);
      }
      if (ring && CurrentRoomIndex == room) {
        charged = game.Get(game.Instances("obj_ziv_boxing_timer").at(0), "has_charged").real();
        for (CInstance* box : game.Instances("obj_dialogue")) {
          if (game.Get(box, "portrait_name") == Value("Announcer")) closing = true;
        }
      }
      game.Step();
      if (CurrentRoomIndex != room) break;
      // The screens, the boxes and the fade draw and time themselves in their draw events.
      for (const char* drawn : {"obj_tv1", "obj_dialogue", "obj_dim"}) {
        for (CInstance* i : game.Instances(drawn)) {
          game.RunEvent(i, EVENT_DRAW, 0);
          game.RunEvent(i, EVENT_DRAW, 64);
        }
      }
    }
    EXPECT_GT(CurrentRoomIndex, room) << "still in the room after " << steps << " steps";
    if (ring) {
      EXPECT_EQ(charged, 1) << "Ziv charged his opponent";
      EXPECT_TRUE(closing) << "the announcer's closing lines were shown";
    }
    EXPECT_EQ(game.LastError(), "");
  }
}

// Every get-up of the game as the player meets it: the character stands hidden and held while the
// figure gets up, and is shown and walks again once the room's conversation (if any) is read; the
// figure and its shadow are gone, with the pause menu opened across the end of the animation too.
TEST_F(GeneratedStoryRooms, EachGetUpHandsItsCharacterBackAndLeavesNothingBehind) {
  const char* const rooms[] = {"rm_1_0_2", "rm_5_0_1", "rm_6_0_1", "rm_7_0_1",
                               "rm_8_0_2", "rm_8_0_3", "rm_10_0_4", "rm_epilogue_dodor"};
  const char* const figures[] = {"obj_dodor_getup", "obj_ziv_getup", "obj_spider_getup"};
  const auto gettingUp = [&] {
    size_t n = 0;
    for (const char* figure : figures) n += game.Instances(figure).size();
    return n;
  };
  for (const char* name : rooms) {
    for (bool paused : {false, true}) {
      SCOPED_TRACE(std::string(name) + (paused ? " paused" : ""));
      const int room = game.Call("asset_get_index", {name}).int32();
      ASSERT_NO_FATAL_FAILURE(EnterRoom(room));
      ASSERT_EQ(gettingUp(), 1u);
      const std::vector<CInstance*> players = game.Instances("obj_player_parent");
      ASSERT_EQ(players.size(), 1u);
      CInstance* player = players[0];
      // 3.5 seconds on the first frame, then 28 frames at 0.6 of the sprite's speed.
      game.Step(280);
      EXPECT_EQ(Var(player, "state"), 13);
      EXPECT_EQ(Var(player, "visible"), 0);
      if (paused) {
        Tap(27);
        game.Step(60);
        Tap(27);
      }
      for (int step = 0; step < 600 && (gettingUp() > 0 || Var(player, "state") != 0); ++step) {
        bool talking = false;
        for (CInstance* box : game.Instances("obj_dialogue")) talking = talking || Var(box, "flag_active") == 1;
        if (talking && step % 15 == 0) {
          Tap(32);
        } else {
          game.Step();
        }
      }
      ASSERT_EQ(CurrentRoomIndex, room);
      EXPECT_EQ(gettingUp(), 0u);
      EXPECT_TRUE(game.Instances("obj_getup_shadow").empty());
      EXPECT_EQ(Var(player, "state"), 0);
      EXPECT_EQ(Var(player, "visible"), 1);
      EXPECT_EQ(game.LastError(), "");
    }
  }
}

TEST_F(GeneratedStoryRooms, EachCutsceneFillsItsPictureWithASequenceOfFrames) {
  for (const char* name : {"rm_dodor_cinematic", "rm_ziv_cinematic", "rm_spider_cinematic"}) {
    SCOPED_TRACE(name);
    ASSERT_NO_FATAL_FAILURE(EnterRoom(game.Call("asset_get_index", {name}).int32()));
    ASSERT_EQ(game.Instances("obj_cinematic_controller").size(), 1u);
    const Value sprite = game.Get(game.Instances("obj_cinematic_controller")[0], "cinema_sprite");
    // The controller draws frame after frame at the origin of its 480 x 270 picture.
    EXPECT_EQ(game.Call("sprite_get_width", {sprite}).real(), 480);
    EXPECT_EQ(game.Call("sprite_get_height", {sprite}).real(), 270);
    EXPECT_EQ(game.Call("sprite_get_xoffset", {sprite}).real(), 0);
    EXPECT_EQ(game.Call("sprite_get_yoffset", {sprite}).real(), 0);
    EXPECT_GT(game.Call("sprite_get_number", {sprite}).real(), 1);
  }
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test

namespace xyl::test {
namespace {

// The fight ends in Ziv's charge at his opponent: it has to start within the charge's reach, or
// he dashes into the empty ring and swings at nothing.
TEST_F(GeneratedStoryRooms, TheRingChargeReachesTheOpponentAndEndsInTheSwing) {
  const int room = game.Call("asset_get_index", {"rm_3_0_2"}).int32();
  ASSERT_NO_FATAL_FAILURE(EnterRoom(room));
  const int interact = game.Global("interact_keyboard").int32();
  ASSERT_EQ(game.Instances("obj_ziv_boxing_timer").size(), 1u);
  CInstance* timer = game.Instances("obj_ziv_boxing_timer")[0];
  for (int steps = 0; steps < 2000 && Var(timer, "has_charged") == 0; ++steps) {
    if (steps % 40 == 20) Tap(interact);
    game.Step();
  }
  ASSERT_EQ(Var(timer, "has_charged"), 1);
  CInstance* ziv = game.Instances("obj_ziv")[0];
  CInstance* opponent = game.Instances("obj_cleaver")[0];
  const double markX = opponent->x - 15;
  const double markY = opponent->y;
  ASSERT_EQ(Var(ziv, "state"), 1);
  ASSERT_EQ(Var(ziv, "boxing"), 1);
  bool arrived = false;
  bool swung = false;
  for (int steps = 0; steps < 40; ++steps) {
    game.Step();
    if (game.Instances("obj_charge_target").empty() && !arrived) {
      arrived = true;
      EXPECT_LT(game.Call("point_distance", {ziv->x, ziv->y, markX, markY}).real(), 1);
    }
    if (Var(ziv, "has_melee") == 1 && Var(ziv, "attack_x") == ziv->x) swung = true;
  }
  EXPECT_TRUE(arrived) << "Ziv stopped at " << ziv->x << ", " << ziv->y;
  EXPECT_TRUE(swung);
  EXPECT_EQ(Var(ziv, "state"), 0);
  EXPECT_TRUE(game.Instances("obj_charge_hitbox").empty());
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
