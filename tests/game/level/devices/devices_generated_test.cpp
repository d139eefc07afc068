// The security devices of the generated game met by its real player character, with the real
// neighbours around them (the enemy parent, the damage volume, the sight scripts, the noise
// sources): a walking mine that touches the player, is killed or is stunned while armed, a laser
// beam across the player, a floor's own timed plates and a security camera watching the player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace devices_generated {

class GeneratedDevices : public EveryGeneratedRoom {
 protected:
  bool Exists(double id) { return game.Call("instance_exists", {id}).real() > 0.5; }
  double Var(double id, const char* name) { return game.Call("variable_instance_get", {id, name}).real(); }
  CInstance* PlayerHitbox() {
    const std::vector<CInstance*> boxes = game.Instances("obj_player_hitbox_dodor");
    return boxes.empty() ? nullptr : boxes[0];
  }
  // Health and armour together (only Ziv has armour): what a hit took, whichever pool it came from.
  double Health(CInstance* p) {
    const bool armour = game.Call("variable_instance_exists", {p->id, "armor"}).real() > 0.5;
    return game.Get(p, "hp").real() + (armour ? game.Get(p, "armor").real() : 0);
  }
};

TEST_F(GeneratedDevices, AMineTouchingThePlayerBlowsUpOnceAfterItsFuseAndLeavesNoBody) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_5_1"));
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  CInstance* hitbox = PlayerHitbox();
  ASSERT_NE(hitbox, nullptr);
  const size_t bodies = game.Instances("obj_enemy_body").size();
  const double before = Health(player);
  CInstance* mine = game.Create("obj_mine", hitbox->x, hitbox->y);
  ASSERT_NE(mine, nullptr);
  const double id = mine->id;
  int armedAt = -1, blastAt = -1, goneAt = -1;
  for (int step = 1; step <= 12 && goneAt < 0; ++step) {
    game.Step();
    if (!Exists(id)) {
      goneAt = step;
      break;
    }
    if (armedAt < 0 && Var(id, "explode") == 1) armedAt = step;
    if (blastAt < 0 && !game.Instances("obj_explosion").empty()) blastAt = step;
  }
  EXPECT_EQ(armedAt, 1) << "armed by the first contact";
  EXPECT_EQ(blastAt, armedAt + 3) << "the fuse is three steps";
  EXPECT_GT(goneAt, blastAt) << "hidden a while after the blast, then removed";
  EXPECT_LE(goneAt, blastAt + 2);
  EXPECT_EQ(game.Instances("obj_explosion").size(), 1u);
  EXPECT_EQ(game.Instances("obj_enemy_body").size(), bodies) << "an exploded mine leaves no body";
  EXPECT_EQ(game.Instances("obj_turret_exp").size(), 0u) << "nor the small blast of a killed mine";
  EXPECT_EQ(before - Health(player), 16) << "the blast's volume hurt the player once";
  game.Step(30);
  EXPECT_EQ(before - Health(player), 16);
  Collect("mine");
  EXPECT_EQ(failures_, "");
}

TEST_F(GeneratedDevices, ALaserAcrossThePlayerHurtsOncePerHalfSecond) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_5_1"));
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  CInstance* hitbox = PlayerHitbox();
  ASSERT_NE(hitbox, nullptr);
  const double before = Health(player);
  const double px = player->x, py = player->y;
  // A beam to the left through the hitbox, from just right of it.
  CInstance* laser = game.Create("obj_laser", hitbox->x + 24, hitbox->y);
  ASSERT_NE(laser, nullptr);
  game.Step();
  EXPECT_EQ(before - Health(player), 15) << "hit in its first step";
  EXPECT_NE(game.Get(laser, "alarm[0]").real(), -1);
  // Held in the beam, the next hit comes half a second later.
  std::vector<int> hits;
  double last = Health(player);
  for (int step = 1; step <= 40; ++step) {
    game.Set(player, "x", px);
    game.Set(player, "y", py);
    game.Step();
    if (Health(player) < last) hits.push_back(step);
    last = Health(player);
    if (game.Get(player, "hp").real() < 1) break;
  }
  Collect("laser");
  EXPECT_EQ(failures_, "");
  ASSERT_FALSE(hits.empty()) << "a player held in the beam is hit again";
  EXPECT_GE(hits[0], 30) << "no second hit within the cooldown";
  EXPECT_LE(hits[0], 31);
}

TEST_F(GeneratedDevices, ACameraWatchingThePlayerFillsItsMeterAndRaisesTheAlarm) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_10_2"));
  ClearTheWay();
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  const std::vector<CInstance*> cameras = game.Instances("obj_camera");
  ASSERT_FALSE(cameras.empty());
  CInstance* camera = cameras[0];
  const double gx = game.Get(camera, "gx").real();
  const double gy = game.Get(camera, "gy").real();
  const double sound = game.Get(camera, "camera_sound").real();
  int alarmAt = -1;
  for (int step = 1; step <= 200 && alarmAt < 0; ++step) {
    game.Set(player, "x", gx);
    game.Set(player, "y", gy + 50);
    game.Step();
    if (game.Get(camera, "active").real() == 1) alarmAt = step;
  }
  EXPECT_GT(alarmAt, 0) << "see_time " << game.Get(camera, "see_time").real() << " of "
                        << game.Get(camera, "see_time_current").real();
  EXPECT_EQ(Var(sound, "noise_level"), 250);
  Collect("camera");
  EXPECT_EQ(failures_, "");
}

// Away from the player, so that only what is done to the mine decides what it does.
TEST_F(GeneratedDevices, AKilledMineLeavesItsBodyAndASmallBlastAndAStunnedOneIsDefused) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  // Dodor's floor: his bolts stun.
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_1_1"));
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  const double before = Health(player);
  const size_t bodies = game.Instances("obj_enemy_body").size();

  // Killed by the player's blow before its fuse ends.
  CInstance* mine = game.Create("obj_mine", player->x + 64, player->y);
  ASSERT_NE(mine, nullptr);
  Blind(mine);
  const double id = mine->id;
  game.Step();
  CInstance* box = HitboxOf(mine);
  ASSERT_NE(box, nullptr);
  CInstance* blow = game.Create("obj_damage", box->x, box->y);
  ASSERT_NE(blow, nullptr);
  game.Set(blow, "creator", player->id);
  game.Set(blow, "damage", 100);
  game.Step();
  game.Call("instance_destroy", {blow->id});
  game.Step();
  EXPECT_FALSE(Exists(id));
  EXPECT_EQ(game.Instances("obj_enemy_body").size(), bodies + 1) << "the enemy's body";
  const std::vector<CInstance*> small = game.Instances("obj_turret_exp");
  ASSERT_EQ(small.size(), 1u);
  EXPECT_EQ(small[0]->sprite_index, 528);
  EXPECT_TRUE(game.Instances("obj_explosion").empty());
  Collect("killed mine");

  // Armed by the player's touch, then stunned by a bolt before its fuse ends: no blast, and the
  // player is unhurt.
  CInstance* hitbox = PlayerHitbox();
  ASSERT_NE(hitbox, nullptr);
  CInstance* armed = game.Create("obj_mine", hitbox->x, hitbox->y);
  ASSERT_NE(armed, nullptr);
  const double armedId = armed->id;
  game.Step();
  ASSERT_EQ(game.Get(armed, "explode").real(), 1);
  ASSERT_NO_FATAL_FAILURE(StunBolt(player, armed, 1));
  game.Step(20);
  ASSERT_TRUE(Exists(armedId));
  EXPECT_EQ(game.Get(armed, "explode").real(), 0);
  EXPECT_TRUE(game.Instances("obj_explosion").empty());
  EXPECT_EQ(Health(player), before);
  Collect("stunned mine");
  EXPECT_EQ(failures_, "");
}

// The floor's own timed plates, as placed: the player standing on one is shocked for 14 every half
// second while it is on, and never while it is off.
TEST_F(GeneratedDevices, APlacedTimedPlateShocksThePlayerOnItOnlyWhileOn) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_4_2"));
  ClearTheWay();
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  const std::vector<CInstance*> plates = game.Instances("obj_spike_trap_timer");
  ASSERT_FALSE(plates.empty());
  CInstance* plate = plates[0];
  game.Set(player, "hp", 1000);
  game.Set(player, "hp_max", 1000);
  const double w = game.Call("sprite_get_width", {static_cast<double>(plate->sprite_index)}).real();
  const double h = game.Call("sprite_get_height", {static_cast<double>(plate->sprite_index)}).real();
  std::string trace;
  int hits = 0, hitsOff = 0;
  double last = Health(player);
  for (int step = 0; step < 300; ++step) {
    game.Set(player, "x", plate->x + w / 2);
    game.Set(player, "y", plate->y + h / 2);
    const bool on = game.Get(plate, "activate_flag").real() == 1;
    game.Step();
    const double now = Health(player);
    if (now < last) {
      ++hits;
      if (!on && game.Get(plate, "activate_flag").real() != 1) ++hitsOff;
      trace += std::to_string(step) + ":" + std::to_string(last - now) + " ";
    }
    last = now;
  }
  // 300 steps hold at least one on phase of 120 steps: four or five shocks of it.
  EXPECT_GE(hits, 4) << trace;
  EXPECT_EQ(hitsOff, 0) << trace;
  Collect("plate");
  EXPECT_EQ(failures_, "");
}

// A panel and its alarm guard added to a floor: the fighting guard is sent, walks to the panel and
// presses it; a powered panel rings as a loud noise, a switched-off one is spent and stays silent.
TEST_F(GeneratedDevices, AFightingAlarmGuardIsSentToItsPanelAndRingsOrSpendsIt) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_5_1"));
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  for (const bool powered : {true, false}) {
    SCOPED_TRACE(powered ? "powered" : "switched off");
    CInstance* panel = game.Create("obj_alarm", player->x + 96, player->y - 48);
    ASSERT_NE(panel, nullptr);
    CInstance* guard = game.Create("obj_enemy_alarm", player->x + 32, player->y);
    ASSERT_NE(guard, nullptr);
    game.Set(guard, "alarm_id", 0);
    Blind(guard);
    game.Step();
    game.Set(panel, "on", powered ? 1 : 0);
    game.Set(guard, "state", 35);
    const char* flag = powered ? "active" : "checked";
    int sentAt = -1, pressedAt = -1;
    for (int step = 1; step <= 900 && pressedAt < 0; ++step) {
      game.Step();
      if (sentAt < 0 && game.Get(guard, "state").real() == 38) sentAt = step;
      if (game.Get(panel, flag).real() == 1) pressedAt = step;
    }
    EXPECT_EQ(sentAt, 1);
    EXPECT_GT(pressedAt, sentAt);
    game.Step();
    EXPECT_EQ(game.Get(panel, powered ? "checked" : "active").real(), 0);
    EXPECT_EQ(Var(game.Get(panel, "alarm_sound").real(), "noise_level"), powered ? 250 : 0);
    Collect(flag);
    game.Call("instance_destroy", {guard->id});
    game.Call("instance_destroy", {panel->id});
    game.Step();
  }
  EXPECT_EQ(failures_, "");
}

// The player in front of the floor's camera switches it off with the interact key: the head stops,
// the noise is silent and the off look shows; behind it (above it on screen) nothing happens.
TEST_F(GeneratedDevices, ThePlayerInFrontOfACameraSwitchesItOffAndNotFromBehind) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_10_2"));
  ClearTheWay();
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  const std::vector<CInstance*> cameras = game.Instances("obj_camera");
  ASSERT_FALSE(cameras.empty());
  CInstance* camera = cameras[0];
  const int interact = game.Global("interact_keyboard").int32();
  const double shoot = game.Get(player, "shoot_height").real();
  struct Case {
    const char* name;
    double dy;  // the player's y below the camera's
    bool off;
  };
  for (const Case& c : {Case{"behind", shoot - 8, false}, Case{"in front", shoot + 8, true}}) {
    SCOPED_TRACE(c.name);
    game.Set(player, "x", camera->x);
    game.Set(player, "y", camera->y + c.dy);
    game.Step(2);
    game.Set(player, "x", camera->x);
    game.Set(player, "y", camera->y + c.dy);
    Tap(interact);
    game.Step(2);
    EXPECT_EQ(game.Get(camera, "on").real(), c.off ? 0 : 1);
    EXPECT_EQ(game.Get(camera, "clickable").real(), c.off ? 0 : 1);
  }
  const double angle = game.Get(camera, "image_angle").real();
  game.Step(10);
  EXPECT_EQ(game.Get(camera, "image_angle").real(), angle) << "an unpowered head stands still";
  EXPECT_EQ(camera->sprite_index, 853);
  EXPECT_EQ(Var(game.Get(camera, "camera_sound").real(), "noise_level"), 0);
  Collect("switch");
  EXPECT_EQ(failures_, "");
}

// Under the pause menu the floor's plates hold their count and their look, and run on from where
// they stood once the menu closes.
TEST_F(GeneratedDevices, ThePauseMenuHoldsTheFloorsPlates) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_4_2"));
  ClearTheWay();
  const std::vector<CInstance*> plates = game.Instances("obj_spike_trap_timer");
  ASSERT_FALSE(plates.empty());
  constexpr int kEscape = 27;
  Tap(kEscape);
  game.Step();
  ASSERT_EQ(game.Global("pause").real(), 1);
  std::vector<double> counts, looks, fuses;
  for (CInstance* p : plates) {
    counts.push_back(game.Get(p, "activate_index").real());
    looks.push_back(p->sprite_index);
    fuses.push_back(game.Get(p, "alarm[0]").real());
  }
  game.Step(200);
  ASSERT_EQ(game.Global("pause").real(), 1);
  for (size_t k = 0; k < plates.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(game.Get(plates[k], "activate_index").real(), counts[k]);
    EXPECT_EQ(plates[k]->sprite_index, looks[k]);
    EXPECT_EQ(game.Get(plates[k], "alarm[0]").real(), fuses[k]);
  }
  Tap(kEscape);
  game.Step(2);
  ASSERT_EQ(game.Global("pause").real(), 0);
  for (size_t k = 0; k < plates.size(); ++k) {
    if (fuses[k] == -1) {
      EXPECT_GT(game.Get(plates[k], "activate_index").real(), counts[k]);
    }
  }
  Collect("pause");
  EXPECT_EQ(failures_, "");
}

}  // namespace devices_generated
}  // namespace xyl::test
