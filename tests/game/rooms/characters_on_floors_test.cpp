// The three characters on the mission floors of the generated game, as their own sprites make
// them play: a swing strikes from the middle of the body whatever legs it stands on, and towards
// the side it is aimed at, guard or bystander; walking sounds the footsteps; Ziv's reactive armour
// shows its burst.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace characters_on_floors_test {

struct Floor {
  const char* room;
  const char* character;
};
// A mission floor of each character's levels.
constexpr Floor kFloors[] = {{"rm_2_1", "obj_dodor"}, {"rm_3_1", "obj_ziv"}, {"rm_9_1", "obj_spider"}};

constexpr int kStealthState = 3;   // scr_stealth_state
constexpr int kAttackState = 4;    // scr_attack_state
constexpr int kBurstSprite = 717;  // the reactive armour's burst
// The middle of a character's 64-pixel body above its feet, where its origin sits 60 pixels down.
constexpr double kBodyMiddle = 60 - 32;

class CharactersOnFloors : public EveryGeneratedRoom {
 protected:
  // The played character of the floor, entered with its guards gone and left standing a moment.
  CInstance* EnterFloor(const Floor& floor) {
    EnterEmptied(floor.room);
    return HasFatalFailure() ? nullptr : Player();
  }

  // A melee press aimed at `angle`, as the character's step starts one: the swing runs from the
  // next step on.
  void Swing(CInstance* p, double angle) {
    game.Set(p, "has_shot", 0);
    game.Set(p, "can_melee", 0);
    game.Set(p, "attacked", 0);
    game.Set(p, "attack_angle", angle);
    game.Set(p, "has_melee", 1);
    p->SetAlarm(11, game.Get(p, "melee_sprite_duration").int32());
    game.Set(p, "stored_state", game.Get(p, "state"));
    game.Set(p, "state", kAttackState);
  }

  // Steps until the swing's damage volume is made (null when none is within the swing).
  CInstance* StepToVolume() {
    for (int step = 0; step < 30; ++step) {
      game.Step();
      const std::vector<CInstance*> made = game.Instances("obj_damage");
      if (!made.empty()) return made[0];
    }
    return nullptr;
  }

  void ClearVolumes() {
    for (int step = 0; step < 40 && !game.Instances("obj_damage").empty(); ++step) game.Step();
  }
};

// Standing, sneaking, walking and running, each character's swing makes its damage volume at the
// middle of its body, above its feet: the legs sprites of a swing have the body's size and feet
// origin (a 16 x 16 filler with its origin at the top-left corner put the volume below the feet).
TEST_F(CharactersOnFloors, ASwingStrikesFromTheMiddleOfTheBodyWhateverLegsItStandsOn) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  game.SetGlobal("stealth_toggle", 1);  // sneaking lasts without the key held
  struct Legs {
    const char* name;
    bool sneaking, moving;
  };
  const Legs kLegs[] = {
      {"standing", false, false}, {"sneaking", true, false}, {"walking", true, true}, {"running", false, true}};
  std::string report;
  for (const Floor& floor : kFloors) {
    SCOPED_TRACE(floor.room);
    CInstance* p = EnterFloor(floor);
    ASSERT_NE(p, nullptr);
    const int right = game.Global("right_keyboard").int32();
    for (const Legs& legs : kLegs) {
      for (double angle : {0.0, 90.0, 180.0, 270.0}) {
        game.Set(p, "state", legs.sneaking ? kStealthState : 0);
        if (legs.moving) IO_PostKeyDown(right, false);
        game.Step(2);
        Swing(p, angle);
        CInstance* volume = StepToVolume();
        if (legs.moving) IO_PostKeyUp(right);
        if (volume == nullptr) {
          report += std::string(floor.character) + " " + legs.name + ": no damage volume\n";
          continue;
        }
        const int legsSprite = p->sprite_index;
        const double above = p->y - volume->y;
        if (std::fabs(above - kBodyMiddle) > 0.5) {
          report += std::string(floor.character) + " " + legs.name + " at " + std::to_string(int(angle)) + ": volume " +
                    std::to_string(above) + " above the feet (legs sprite " + std::to_string(legsSprite) + ")\n";
        }
        ClearVolumes();
        game.Step(2);
      }
    }
    Collect(floor.room);
  }
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

// A swing aimed to one side strikes a guard standing there and not one standing on the other side:
// the strike area reaches out from the middle of the body the way the swing is aimed.
TEST_F(CharactersOnFloors, ASwingStrikesTheSideItIsAimedAt) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  constexpr double kReach = 32;
  std::string report;
  for (const Floor& floor : kFloors) {
    SCOPED_TRACE(floor.room);
    CInstance* p = EnterFloor(floor);
    ASSERT_NE(p, nullptr);
    game.Set(p, "hp", 500);
    const double px = p->x, py = p->y;
    for (double angle : {0.0, 90.0, 180.0, 270.0}) {
      for (double side : {1.0, -1.0}) {
        const double dx = side * kReach * std::cos(angle * M_PI / 180),
                     dy = -side * kReach * std::sin(angle * M_PI / 180);
        CInstance* guard = game.Create("obj_enemy_melee_t1_thug", px + dx, py + dy);
        ASSERT_NE(guard, nullptr);
        game.Set(guard, "hp", 1000);
        game.Step();
        Swing(p, angle);
        for (int step = 0; step < 20; ++step) {
          p->SetPosition(px, py);
          guard->SetPosition(px + dx, py + dy);
          game.Step();
        }
        const bool hit = game.Get(guard, "hp").real() < 1000;
        if (hit != (side > 0)) {
          report += std::string(floor.character) + " swinging at " + std::to_string(int(angle)) + ": the guard " +
                    (side > 0 ? "it is aimed at" : "behind it") + (hit ? " is hit\n" : " is not hit\n");
        }
        RemoveEnemy(guard);
        ClearVolumes();
        game.Set(p, "can_melee", 1);
      }
    }
    Collect(floor.room);
  }
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

// A swing aimed at a bystander standing beside the character, on any side, strikes it as it strikes
// a guard there: the bystanders' sprites have the body's size and feet origin, so their hitbox sits on
// their middle (a 16 x 16 filler at the top-left origin put it below the feet, out of a swing's reach).
TEST_F(CharactersOnFloors, ASwingStrikesABystanderItIsAimedAt) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  CInstance* p = EnterFloor(kFloors[0]);
  ASSERT_NE(p, nullptr);
  const double px = p->x, py = p->y;
  std::string report;
  for (const char* who :
       {"obj_margaret", "obj_curtis", "obj_clark", "obj_cleaver", "obj_mason", "obj_zazizov", "obj_dozudov", "obj_ray",
        "obj_announcer", "obj_bar_large_1_down", "obj_bar_large_2_down", "obj_bar_large_1_side", "obj_bar_large_2_side",
        "obj_bar_small_1_down", "obj_bar_small_1_up", "obj_bar_small_2_side"}) {
    for (double angle : {0.0, 90.0, 180.0, 270.0}) {
      const double dx = 32 * std::cos(angle * M_PI / 180), dy = -32 * std::sin(angle * M_PI / 180);
      CInstance* npc = game.Create(who, px + dx, py + dy);
      ASSERT_NE(npc, nullptr);
      // Facing down, as the rooms stand them.
      npc->SetSpriteIndex(game.ListItems(game.Get(npc, "sprite_list_idle")).at(3).int32());
      game.Step();
      Swing(p, angle);
      for (int step = 0; step < 20 && game.Get(npc, "hp").real() > 0; ++step) {
        p->SetPosition(px, py);
        npc->SetPosition(px + dx, py + dy);
        game.Step();
      }
      if (game.Get(npc, "hp").real() > 0) {
        report += std::string(who) + " at " + std::to_string(int(angle)) + " not struck, showing sprite " +
                  std::to_string(npc->sprite_index) + "\n";
      }
      game.Call("instance_destroy", {npc->id});
      ClearVolumes();
      for (CInstance* b : game.Instances("obj_enemy_body")) game.Call("instance_destroy", {b->id});
      game.Step();
      game.Set(p, "can_melee", 1);
    }
  }
  Collect(kFloors[0].room);
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

// Walking on a floor, each character's footsteps sound twice a walk cycle: the walk sprites have
// the eight frames the steps fall on (a one-frame filler never reached frame 4, so neither step
// ever sounded).
TEST_F(CharactersOnFloors, EachCharacterWalkingSoundsItsFootsteps) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  for (const Floor& floor : kFloors) {
    SCOPED_TRACE(floor.room);
    CInstance* p = EnterFloor(floor);
    ASSERT_NE(p, nullptr);
    const std::vector<Value> steps = game.ListItems(game.Get(p, "sound_list_step"));
    const size_t before = SoundsStarted();
    const int walked = game.ListItems(game.Get(p, "sprite_list_walk")).at(0).int32();
    // Up and down the floor, so that a wall met one way leaves the other free.
    for (const char* key : {"right_keyboard", "left_keyboard", "down_keyboard", "up_keyboard"}) {
      const int k = game.Global(key).int32();
      IO_PostKeyDown(k, false);
      game.Step(45);
      IO_PostKeyUp(k);
      game.Step();
    }
    EXPECT_GE(StartedSince(before, steps), 4) << "walking right on sprite " << walked;
    Collect(floor.room);
  }
  EXPECT_EQ(failures_, "");
}

// The reactive armour, gone off as Ziv's armour runs out, shows its burst over him for a few steps
// and then ends: the burst sprite has the frames the step plays through (with one frame the burst
// ended in the step it began and was never drawn).
TEST_F(CharactersOnFloors, ZivsReactiveArmourShowsItsBurstAndEnds) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  CInstance* ziv = EnterFloor(kFloors[1]);
  ASSERT_NE(ziv, nullptr);
  game.SetGlobal("ziv_p2_flag", 1);
  game.Set(ziv, "hp", 500);
  game.Set(ziv, "armor_prev", 1);
  game.Set(ziv, "armor", 0);
  game.StandIn("draw_sprite");
  int shown = 0;
  for (int step = 0; step < 30; ++step) {
    game.Step();
    if (game.Get(ziv, "draw_reactive_armor").real() == 1) ++shown;
  }
  EXPECT_GE(shown, 2);
  int drawn = 0;
  for (const StandInCall& c : game.Calls("draw_sprite")) drawn += c.arguments.at(0).real() == kBurstSprite ? 1 : 0;
  EXPECT_EQ(drawn, shown) << "the burst is drawn over Ziv in each step it shows";
  EXPECT_EQ(game.Get(ziv, "draw_reactive_armor").real(), 0) << "the burst never ended";
  EXPECT_EQ(game.Get(ziv, "reactive_armor_index").real(), 0);
  Collect(kFloors[1].room);
  EXPECT_EQ(failures_, "");
}

}  // namespace characters_on_floors_test
}  // namespace xyl::test
