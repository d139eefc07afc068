// The guards of the generated game as the player meets them on the mission floors: each floor of a
// level, walked into from the one before, starts its guards calm, the posted ones standing the way
// their post faces and the others walking their rounds; a melee guard that hunts the player within
// its reach swings the way the player stands and hurts it once a swing; an enemy or a story
// character killed there falls through its death to the body it leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"
#include "runner/Path/Path.h"

namespace xyl::test {
namespace guards_on_floors_test {

class GuardsOnFloors : public EveryGeneratedRoom {
 protected:
  // Leaves the running room by its stairs: the player put on them, then on the next room's start.
  void TakeTheStairs() {
    const int here = CurrentRoomIndex;
    for (int step = 0; step < 600 && CurrentRoomIndex == here; ++step) {
      const std::vector<CInstance*> stairs = game.Instances("obj_stairs_room");
      const std::vector<CInstance*> players = game.Instances("obj_player_parent");
      if (!stairs.empty() && !players.empty()) players[0]->SetPosition(stairs[0]->x, stairs[0]->y);
      game.Step();
    }
    for (int step = 0; step < 60 && game.Instances("obj_player_parent").empty(); ++step) game.Step();
  }

  static constexpr double kRed = 251 + 73 * 256 + 52 * 65536;

  // What a death made of the body it left, watched for a second.
  struct Fall {
    bool bled = false;
    std::set<double> colours;  // of the droplets about the body
    int fallSounds = 0;
    double shadowGrowth = 0;
    size_t blasts = 0;
    bool lying = false;      // in its body sprite at the end
    bool controller = false;
  };

  // Makes `object` beside the player's start, kills it before its first step and watches its body.
  void Kill(const char* object, Fall* fall) {
    constexpr double kX = 480, kY = 420;
    constexpr double kFirstFallSound = 247, kLastFallSound = 251;
    CInstance* player = Player();
    ASSERT_NE(player, nullptr);
    game.Set(player, "hp", 100000);  // the room's turrets, and the big robot's blast, may reach it
    CInstance* dying = game.Create(object, kX, kY);
    ASSERT_NE(dying, nullptr);
    const int made = dying->id;  // everything the death makes comes later
    game.Set(dying, "hp", 0);
    const size_t soundsBefore = game.Calls("audio_play_sound_on").size();
    game.Step();
    CInstance* body = nullptr;
    for (CInstance* b : game.Instances("obj_enemy_body")) {
      if (b->id > made) body = b;
    }
    ASSERT_NE(body, nullptr) << "no body left";
    const double shadow = game.Get(body, "shadow_x_scale").real();
    std::set<int> blood, blasts;
    for (int step = 0; step < 60; ++step) {
      game.Step();
      for (CInstance* b : game.Instances("obj_blood")) {
        // Droplets about the body: the room's turrets may draw the player's blood meanwhile.
        const bool near = std::hypot(b->x - body->x, b->y - body->y) < 32;
        if (b->id > made && near && blood.insert(b->id).second) fall->colours.insert(b->image_blend);
      }
      for (CInstance* x : game.Instances("obj_explosion")) {
        if (x->id > made) blasts.insert(x->id);
      }
    }
    const std::vector<StandInCall> sounds = game.Calls("audio_play_sound_on");
    for (size_t i = soundsBefore; i < sounds.size(); ++i) {
      const double sound = sounds[i].arguments.at(1).real();
      if (sound >= kFirstFallSound && sound <= kLastFallSound) ++fall->fallSounds;
    }
    fall->bled = !blood.empty();
    fall->shadowGrowth = game.Get(body, "shadow_x_scale").real() - shadow;
    fall->blasts = blasts.size();
    fall->lying = body->sprite_index == game.Get(body, "sprite_body").real();
    fall->controller = game.Call("instance_exists", {game.Get(body, "body_controller")}).real() != 0;
  }
};

// The facing entry of an angle in the four-sprite lists: right, up, left, down.
int Facing(double angle) {
  if (angle >= 325 || angle < 35) return 0;
  if (angle < 145) return 1;
  if (angle < 215) return 2;
  return 3;
}

// The three floors of the last level played in one game after a floor of the level before, each
// entered by the stairs of the one before: every guard starts in the patrol state; a second later
// those that still patrol have walked on if their room code started them on a path, and stand
// showing the standing sprite of their post's facing if it did not, whatever was played before.
TEST_F(GuardsOnFloors, EachFloorWalkedIntoStartsItsGuardsAtTheirPostsAndOnTheirRounds) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  // A floor of the level before, played until its guards hunt the player.
  ASSERT_NO_FATAL_FAILURE(Enter(game.Call("asset_get_index", {"rm_15_2"}).int32()));
  game.Step(120);
  Collect("rm_15_2");
  ASSERT_NO_FATAL_FAILURE(Enter(game.Call("asset_get_index", {"rm_16_1"}).int32()));
  std::string report;
  for (const char* floor : {"rm_16_1", "rm_16_2", "rm_16_3"}) {
    SCOPED_TRACE(floor);
    if (std::string(floor) != "rm_16_1") {
      ASSERT_NO_FATAL_FAILURE(TakeTheStairs());
    }
    ASSERT_EQ(CurrentRoomIndex, game.Call("asset_get_index", {floor}).int32());
    struct Start {
      CInstance* guard;
      double x, y;
      bool onRounds;
    };
    std::vector<Start> starts;
    int onRounds = 0, posted = 0;
    for (CInstance* g : game.Instances("obj_enemy_parent")) {
      EXPECT_EQ(game.Get(g, "state").real(), 33) << "guard at " << g->x << ", " << g->y;
      const bool rounds = Path_GetInstanceField(g->pathState, kPathField_Index) >= 0;
      starts.push_back({g, g->x, g->y, rounds});
      (rounds ? onRounds : posted) += 1;
    }
    EXPECT_GT(onRounds, 0);
    EXPECT_GT(posted, 0);
    game.Step(60);
    for (const Start& s : starts) {
      if (game.Get(s.guard, "state").real() != 33) continue;  // it has seen the player meanwhile
      const bool moved = s.guard->x != s.x || s.guard->y != s.y;
      const std::vector<Value> idle = game.ListItems(game.Get(s.guard, "sprite_list_idle"));
      const int facing = Facing(game.Get(s.guard, "move_angle").real());
      if (s.onRounds && !moved) report += std::string(floor) + ": a guard on its rounds stands still\n";
      if (!s.onRounds && moved) report += std::string(floor) + ": a posted guard left its post\n";
      if (!s.onRounds && s.guard->sprite_index != idle.at(facing).real()) {
        report += std::string(floor) + ": a posted guard does not show its post's facing\n";
      }
    }
    Collect(floor);
  }
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

struct PostedGuards {
  const char* room;
  std::vector<std::pair<int, double>> posts;  // entry, facing
};

// The posted guards of some floors, with the facing their room code gives them.
const PostedGuards kPostedGuards[] = {
    {"rm_3_2",
     {{10, 270}, {11, 180}, {24, 270}, {26, 180}, {27, 90}, {58, 270}, {59, 270}, {60, 0}, {61, 0}, {62, 270},
      {64, 90}, {65, 270}, {66, 270}, {67, 90}, {68, 0}}},
    {"rm_4_2", {{2, 90}, {23, 0}, {26, 90}, {79, 270}, {80, 90}, {82, 180}, {83, 270}, {84, 270}}},
    {"rm_5_1", {{13, 90}, {22, 180}, {25, 270}, {26, 90}, {30, 270}, {31, 90}}},
    {"rm_5_2", {{1, 180}, {11, 90}, {12, 90}, {16, 270}, {19, 180}, {21, 270}}},
};

// With the player waiting at the start, out of every guard's sight, a posted guard stays at its
// post facing the way its room code set for ten seconds: nothing of the floor (a crate on its
// round, another guard) pushes it aside or turns it.
TEST_F(GuardsOnFloors, EachPostedGuardKeepsItsPostAndFacingWhileTheFloorRuns) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::string report;
  for (const PostedGuards& floor : kPostedGuards) {
    SCOPED_TRACE(floor.room);
    const int index = game.Call("asset_get_index", {floor.room}).int32();
    const gamedata::RoomEntry& room = manifest_.rooms.at(static_cast<size_t>(index));
    ASSERT_NO_FATAL_FAILURE(Enter(index));
    struct Post {
      int entry;
      double facing;
      CInstance* guard;
      double x, y;
    };
    std::vector<Post> posts;
    for (const auto& [entry, facing] : floor.posts) {
      CInstance* guard = EntryInstance(room, entry);
      ASSERT_NE(guard, nullptr) << "entry " << entry;
      posts.push_back({entry, facing, guard, guard->x, guard->y});
    }
    for (int step = 0; step < 600; ++step) {
      game.Step();
      for (Post& p : posts) {
        if (p.guard == nullptr) continue;
        const std::string at = std::string(floor.room) + " entry " + std::to_string(p.entry) + " at step " +
                               std::to_string(step) + ": ";
        if (game.Get(p.guard, "state").real() != 33) {
          report += at + "left its calm\n";
        } else if (p.guard->x != p.x || p.guard->y != p.y) {
          report += at + "moved off its post\n";
        } else if (game.Get(p.guard, "move_angle").real() != p.facing) {
          report += at + "faces " + std::to_string(game.Get(p.guard, "move_angle").real()) + "\n";
        } else {
          continue;
        }
        p.guard = nullptr;  // one line per guard
      }
    }
    Collect(floor.room);
  }
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

// Each melee guard, hunting, with the player standing to one side: the reach starts the swing of
// that side, the swing makes its one damage volume, about the strike point, once the animation
// reaches its third frame, and the next swing follows while the player stays within reach.
TEST_F(GuardsOnFloors, AHuntingMeleeGuardStrikesThePlayerWithinReachOnceASwing) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_16_1"));
  const char* const kGuards[] = {"obj_enemy_melee_t1_thug",     "obj_enemy_melee_t1_security",
                                 "obj_enemy_melee_t1_hp",       "obj_enemy_melee_t2_thug",
                                 "obj_enemy_melee_t2_security", "obj_enemy_melee_t2_hp",
                                 "obj_enemy_melee_t3_thug",     "obj_enemy_melee_t3_security",
                                 "obj_enemy_melee_t3_hp"};
  struct Side {
    double dx, dy;
    int swing;  // entry of sprite_list_melee: right, up, left, down
  };
  // Close by on each side, and further off to the right and to the left, where a strike that
  // lands on one side lands on the other.
  const Side kSides[] = {{10, 0, 0}, {0, -10, 1}, {-10, 0, 2}, {0, 10, 3}, {24, 0, 0}, {-24, 0, 2}};
  constexpr double kGuardX = 480, kGuardY = 420, kHealth = 500;
  for (const char* kind : kGuards) {
    for (const Side& side : kSides) {
      SCOPED_TRACE(testing::Message() << kind << ", player at " << side.dx << ", " << side.dy);
      CInstance* guard = game.Create(kind, kGuardX, kGuardY);
      ASSERT_NE(guard, nullptr);
      const double damage = game.Get(guard, "damage").real();
      const std::vector<Value> swings = game.ListItems(game.Get(guard, "sprite_list_melee"));
      ASSERT_EQ(swings.size(), 4u);
      CInstance* player = Player();
      ASSERT_NE(player, nullptr);
      game.Set(player, "hp", kHealth);
      game.Set(guard, "state", 35);
      // Steps until the player has lost `lost` hit points, the player kept on its side; gives the
      // number of the swing that was under way then (a new swing starts the animation again).
      const auto swingThatHurt = [&](double lost) {
        int swing = 0;
        float frame = -1;
        for (int step = 0; step < 40 && game.Get(player, "hp").real() > kHealth - lost; ++step) {
          player->SetPosition(guard->x + side.dx, guard->y + side.dy);
          game.Step();
          if (game.Get(guard, "state").real() == 36 && guard->image_index < frame) ++swing;
          frame = guard->image_index;
        }
        return game.Get(player, "hp").real() > kHealth - lost ? -1 : swing;
      };
      EXPECT_EQ(swingThatHurt(damage), 0) << "the first swing did not hurt the player";
      EXPECT_EQ(game.Get(guard, "state").real(), 36);
      EXPECT_EQ(guard->sprite_index, swings[side.swing].real());
      EXPECT_EQ(game.Get(player, "hp").real(), kHealth - damage);
      EXPECT_EQ(swingThatHurt(2 * damage), 1) << "the second swing did not hurt the player";
      EXPECT_EQ(game.Get(player, "hp").real(), kHealth - 2 * damage);
      RemoveEnemy(guard);
      game.Step();
    }
  }
  Collect("rm_16_1");
  EXPECT_EQ(failures_, "");
}

// A hunting guard steps back off a player it overlaps, to where its reach still starts swings: the
// swings it starts there land on a player who stands still beside it.
TEST_F(GuardsOnFloors, AHuntingMeleeGuardHurtsAPlayerWhoStandsStillBesideIt) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_16_1"));
  constexpr double kGuardX = 480, kGuardY = 420, kHealth = 500;
  const double kSides[][2] = {{20, 0}, {-20, 0}, {0, 20}, {0, -20}};
  for (const char* kind : {"obj_enemy_melee_t1_thug", "obj_enemy_melee_t2_hp", "obj_enemy_melee_t3_security"}) {
    for (const auto& side : kSides) {
      SCOPED_TRACE(testing::Message() << kind << ", player at " << side[0] << ", " << side[1]);
      CInstance* player = Player();
      ASSERT_NE(player, nullptr);
      player->SetPosition(kGuardX + side[0], kGuardY + side[1]);
      game.Set(player, "hp", kHealth);
      CInstance* guard = game.Create(kind, kGuardX, kGuardY);
      ASSERT_NE(guard, nullptr);
      game.Set(guard, "state", 35);
      for (int step = 0; step < 120; ++step) game.Step();
      // Two seconds of swings, one every ten steps or so, hurt it again and again.
      EXPECT_LE(game.Get(player, "hp").real(), kHealth - 4 * game.Get(guard, "damage").real())
          << "the swings after the first missed";
      RemoveEnemy(guard);
      game.Step();
    }
  }
  Collect("rm_16_1");
  EXPECT_EQ(failures_, "");
}

// Each guard and robot killed on a floor plays its death through to the body it leaves: a guard's
// bleeds red and sounds its landing once, a robot's leaks oil and widens its shadow, a big robot's
// blows up once; then it lies in its body sprite with the controller the player carries it by.
TEST_F(GuardsOnFloors, AKilledEnemyFallsThroughItsDeathToItsBody) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_16_1"));
  struct Kind {
    const char* object;
    bool robot;
    bool blowsUp;
  };
  const Kind kKinds[] = {
      {"obj_enemy_melee_t1_thug", false, false},      {"obj_enemy_melee_t1_security", false, false},
      {"obj_enemy_melee_t1_hp", false, false},        {"obj_enemy_melee_t2_thug", false, false},
      {"obj_enemy_melee_t2_security", false, false},  {"obj_enemy_melee_t2_hp", false, false},
      {"obj_enemy_melee_t3_thug", false, false},      {"obj_enemy_melee_t3_security", false, false},
      {"obj_enemy_melee_t3_hp", false, false},        {"obj_enemy_ranged_t1_thug", false, false},
      {"obj_enemy_ranged_t1_security", false, false}, {"obj_enemy_ranged_t1_hp", false, false},
      {"obj_enemy_ranged_t2_thug", false, false},     {"obj_enemy_ranged_t2_security", false, false},
      {"obj_enemy_ranged_t2_hp", false, false},       {"obj_enemy_ranged_t3_thug", false, false},
      {"obj_enemy_ranged_t3_hp", false, false},       {"obj_enemy_alarm", false, false},
      {"obj_enemy_radio", false, false},              {"obj_bot_melee", true, false},
      {"obj_bot_ranged", true, false},                {"obj_bot_big", true, true}};
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.object);
    Fall fall;
    ASSERT_NO_FATAL_FAILURE(Kill(kind.object, &fall));
    EXPECT_TRUE(fall.bled) << "it never bled";
    EXPECT_EQ(fall.colours, std::set<double>{kind.robot ? 0 : kRed});
    EXPECT_EQ(fall.fallSounds, kind.robot ? 0 : 1);
    if (kind.robot) {
      EXPECT_GT(fall.shadowGrowth, 0) << "its shadow never widened";
    }
    EXPECT_EQ(fall.blasts, kind.blowsUp ? 1u : 0u);
    EXPECT_TRUE(fall.lying);
    EXPECT_TRUE(fall.controller) << "nothing to carry it by";
  }
  Collect("rm_16_1");
  EXPECT_EQ(failures_, "");
}

// Every level room that places watchers shows their rising suspicion: each calm guard or turret
// whose meter is partly filled gets its question mark (with the ring) in the room's next frame.
TEST_F(GuardsOnFloors, EveryRoomWithWatchersMarksTheirRisingSuspicion) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const auto watcher = [](const std::string& object) {
    return object.rfind("obj_enemy_", 0) == 0 || object.rfind("obj_bot_", 0) == 0 || object == "obj_turret" ||
           object == "obj_mine";
  };
  const auto rising = [&](CInstance* w) {
    const double level = game.Get(w, "see_time").real(), cap = game.Get(w, "see_time_current").real();
    return level > 0 && level < cap;
  };
  const auto calmEnemy = [&](CInstance* e) {
    const double state = game.Get(e, "state").real();
    return state != 35 && state != 36 && state != 177;
  };
  const auto calmTurret = [&](CInstance* t) {
    return game.Get(t, "aggro").real() == 0 && game.Get(t, "activate_aggro").real() == 0 &&
           game.Get(t, "state").real() != 177;
  };
  std::string report;
  int rooms = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (room.index < kFirstLevelRoom || !Places(room, watcher)) continue;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    game.Step(3);
    if (CurrentRoomIndex != room.index) continue;
    ++rooms;
    std::vector<CInstance*> watchers = game.Instances("obj_enemy_parent");
    for (CInstance* t : game.Instances("obj_turret")) watchers.push_back(t);
    for (CInstance* w : watchers) game.Set(w, "see_time", game.Get(w, "see_time_current").real() / 2);
    game.Step();
    int marked = 0, due = 0;
    for (CInstance* w : watchers) {
      const bool enemy = game.Call("object_is_ancestor", {w->object_index, game.Call("asset_get_index",
                                                                                       {"obj_enemy_parent"})})
                             .real() > 0.5;
      if (!rising(w) || !(enemy ? calmEnemy(w) : calmTurret(w))) continue;
      ++due;
      for (CInstance* mark : game.Instances("obj_question")) {
        if (game.Get(mark, "create_id").real() == w->id) {
          ++marked;
          break;
        }
      }
    }
    if (due == 0) report += room.name + ": no watcher left calm with a rising meter\n";
    if (marked < due) report += room.name + ": " + std::to_string(due - marked) + " of " + std::to_string(due) +
                                " rising meters unmarked\n";
    Collect(room.name);
  }
  EXPECT_GT(rooms, 30) << "the rooms with watchers were not entered";
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

// The story characters the player may shoot fall the same way: the body bleeds red, the landing
// sounds once and the body ends lying in its own sprite.
TEST_F(GuardsOnFloors, AKilledStoryCharacterFallsThroughItsDeathToItsBody) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_16_1"));
  for (const char* kind : {"obj_cleaver", "obj_mason", "obj_zazizov", "obj_dozudov", "obj_ray", "obj_clark",
                           "obj_bar_small_1_up"}) {
    SCOPED_TRACE(kind);
    Fall fall;
    ASSERT_NO_FATAL_FAILURE(Kill(kind, &fall));
    EXPECT_TRUE(fall.bled) << "it never bled";
    EXPECT_EQ(fall.colours, std::set<double>{kRed});
    EXPECT_EQ(fall.fallSounds, 1);
    EXPECT_TRUE(fall.lying);
  }
  Collect("rm_16_1");
  EXPECT_EQ(failures_, "");
}

}  // namespace guards_on_floors_test
}  // namespace xyl::test
