// The consumable pickups through the runner's own collision phase: what each kind restocks and
// when it is refused, the caps, the pop-up of any destruction near the player, the pickups that a
// character and its hitbox touch in one step, and the sound lists freed with the pickup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/items/PickupGame.h"

namespace xyl::test {
namespace {

// Places pickups on or near a character, runs game steps and compares the resource, the surviving
// instances, the pop-ups and the sounds with what the rules give. Collecting raises the resource
// and removes the pickup, and it is the removal near a player that shows the pop-up. Every test
// calls LoadPickupGame before it creates anything. Pop-ups and characters outlast a case, so the
// looping tests clear them away or compare counts.
class PickupsTest : public PickupGameTest {};

TEST_F(PickupsTest, EachKindRestocksItsResourceUpToItsCapOrIsRefused) {
  struct Row {
    const char* character;
    const char* kind;
    const char* resource;
    double amount;      // the pickup's amount (ammunition only; the others are fixed)
    double before;
    double after;
    bool taken;
    const char* popUp;
  };
  // The ammunition cap is 24 for the first two characters and 112 for obj_spider. A pickup is
  // taken whole whenever there is any room: 23 + 3 = 26 is cut back to 24, yet the pop-up still
  // says +3.
  const Row rows[] = {
      {"obj_dodor", "obj_ammo", "ammo_capacity", 3, 24, 24, false, ""},
      {"obj_dodor", "obj_ammo", "ammo_capacity", 3, 23, 24, true, "+3 Ammo!"},
      {"obj_dodor", "obj_ammo", "ammo_capacity", 2, 10, 12, true, "+2 Ammo!"},
      {"obj_ziv", "obj_ammo", "ammo_capacity", 3, 22, 24, true, "+3 Ammo!"},
      {"obj_spider", "obj_ammo", "ammo_capacity", 14, 100, 112, true, "+14 Ammo!"},
      {"obj_spider", "obj_ammo", "ammo_capacity", 9, 111, 112, true, "+9 Ammo!"},
      {"obj_spider", "obj_ammo", "ammo_capacity", 9, 112, 112, false, ""},
      {"obj_dodor", "obj_energy", "energy", 0, 2, 3, true, "+1 Energy!"},
      {"obj_dodor", "obj_energy", "energy", 0, 3, 3, false, ""},
      {"obj_dodor", "obj_health", "hp", 0, 96, 100, true, "+10 Health!"},
      {"obj_dodor", "obj_health", "hp", 0, 80, 90, true, "+10 Health!"},
      {"obj_dodor", "obj_health", "hp", 0, 100, 100, false, ""},
  };
  LoadPickupGame();
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.character) + " " + row.kind + " " + std::to_string(row.before));
    CInstance* player = Character(row.character, 100, 100);
    game.Set(player, row.resource, row.before);
    CInstance* pickup = game.Create(row.kind, 104, 104);
    // Kept because the pickup may be gone after the step; the instance pointer must not be used
    // from then on.
    const int32_t id = pickup->id;
    // A 0 in the table leaves the pickup as its creation made it.
    if (row.amount > 0) game.Set(pickup, "ammo", row.amount);
    const size_t soundsBefore = game.Calls("audio_play_sound_on").size();
    game.Step();
    EXPECT_EQ(Var(player, row.resource), row.after);
    EXPECT_EQ(Exists(id), !row.taken);
    EXPECT_EQ(game.Calls("audio_play_sound_on").size() - soundsBefore, row.taken ? 1u : 0u);
    if (row.taken) {
      ASSERT_EQ(PopUps().size(), 1u);
      EXPECT_EQ(PopUps()[0], row.popUp);
      CInstance* popUp = game.Instances("obj_dmg_number")[0];
      // The pop-up stands at the player's x and 20 pixels above its y, 100 - 20 = 80, not at the
      // pickup's 104.
      EXPECT_FLOAT_EQ(popUp->x, 100);
      EXPECT_FLOAT_EQ(popUp->y, 80);
      EXPECT_EQ(game.Get(popUp, "creator").real(), player->id);
    } else {
      EXPECT_TRUE(PopUps().empty());
      // Refused, the pickup stays and is taken once the resource drops.
      game.Set(player, row.resource, row.before - 5);
      // The same pickup is tried again without being moved: a refusal must leave it collectable.
      // Full ammunition of 24, for instance, drops to 19 and now has room.
      game.Step();
      EXPECT_FALSE(Exists(id));
    }
    // The next row expects exactly one pop-up or none, so those of this row have to go first.
    for (CInstance* i : game.Instances("obj_dmg_number")) game.Call("instance_destroy", {i->id});
    game.Call("instance_destroy", {player->id});
    game.Step();
  }
}

// Random characters, reserves and overlapping pickups against a model of the rules: a resource is
// restocked while below its cap by more than the runtime's tolerance, ammunition is cut back to
// twice the character's default, health is clamped, energy is not; each taken pickup goes and
// shows its pop-up.
TEST_F(PickupsTest, RandomReservesAndPickupsFollowTheRestockRules) {
  struct Kind {
    const char* object;
    const char* resource;
  };
  const Kind kinds[] = {{"obj_ammo", "ammo_capacity"}, {"obj_energy", "energy"}, {"obj_health", "hp"}};
  const char* characters[] = {"obj_dodor", "obj_ziv", "obj_spider"};
  const double defaults[] = {12, 12, 56};
  // A reserve a hair under the cap counts as full: 24 - 1e-7 is not below 24 - 1e-5, so the pickup
  // is refused.
  const auto below = [](double a, double b) { return a < b - 1e-5; };
  LoadPickupGame();
  // The fixed seed repeats the same sequence of rounds on each run, so a failing round can be
  // reproduced.
  std::mt19937 random(1405);
  for (int round = 0; round < 1500; ++round) {
    const int c = static_cast<int>(random() % 3);
    const Kind& kind = kinds[random() % 3];
    const std::string resource = kind.resource;
    const double cap = resource == "ammo_capacity" ? 2 * defaults[c] : resource == "energy" ? 3 : 100;
    // Near the cap, at it within the tolerance, or anywhere below.
    const double offsets[] = {0, 1e-7, -1e-7, 0.5, 1, 2.5, 4, 9.25, 30};
    double before = cap - offsets[random() % 9];
    // About a quarter of the rounds start above the cap, such as 25 of 24. Nothing is taken then,
    // and the surplus must stay, since the cut is applied only when something is collected.
    if (random() % 4 == 0) before = cap + 1;
    const int count = 1 + static_cast<int>(random() % 2);
    SCOPED_TRACE(std::string(characters[c]) + " " + kind.object + " " + std::to_string(before) + " x" +
                 std::to_string(count));
    CInstance* player = Character(characters[c], 100, 100);
    game.Set(player, "max_hp", 100);
    game.Set(player, kind.resource, before);
    std::vector<int32_t> ids;
    std::vector<double> amounts;
    for (int k = 0; k < count; ++k) {
      CInstance* pickup = game.Create(kind.object, 104, 104);
      ids.push_back(pickup->id);
      // Ammunition draws its amount at creation, so the model reads it from the instance before
      // the step can remove it.
      amounts.push_back(resource == "ammo_capacity" ? Var(pickup, "ammo") : resource == "energy" ? 1 : 10);
    }
    double expected = before;
    std::vector<bool> taken(amounts.size(), false);
    std::vector<std::string> popUps;
    const char* labels[] = {"Ammo!", "Energy!", "Health!"};
    // The collision phase meets the newest pickup first: each new instance goes to the front of
    // the list of instances it searches with.
    for (size_t k = amounts.size(); k-- > 0;) {
      const double amount = amounts[k];
      const bool take = below(expected, cap);
      taken[k] = take;
      if (!take) continue;
      expected += amount;
      // Energy may end above its cap: 2.5 is below 3, so one pickup makes it 3.5, and a second one
      // is refused.
      if (resource != "energy" && expected > cap) expected = cap;
      std::ostringstream text;
      // The text shows the full amount even where the resource was cut. The subtraction gives the
      // label's index and works because kind is a reference into kinds; a copy would have an
      // unrelated address.
      text << "+" << amount << " " << labels[&kind - kinds];
      popUps.push_back(text.str());
    }
    game.Step();
    EXPECT_NEAR(Var(player, kind.resource), expected, 1e-9);
    for (size_t k = 0; k < ids.size(); ++k) EXPECT_EQ(Exists(ids[k]), !taken[k]) << "pickup " << k;
    std::vector<std::string> shown = PopUps();
    // Both sides are sorted because only the set of texts matters, not the order in which the
    // instances are listed.
    std::sort(shown.begin(), shown.end());
    std::sort(popUps.begin(), popUps.end());
    EXPECT_EQ(shown, popUps);
    for (CInstance* i : game.Instances("obj_dmg_number")) game.Call("instance_destroy", {i->id});
    // Pickups that were refused still lie within 30 pixels of the player, so destroying them makes
    // new pop-ups. That is why the pop-ups are cleared a second time below.
    for (const int32_t id : ids) {
      if (Exists(id)) game.Call("instance_destroy", {id});
    }
    for (CInstance* i : game.Instances("obj_dmg_number")) game.Call("instance_destroy", {i->id});
    game.Call("instance_destroy", {player->id});
    game.Step();
    // Stops at the first failing round, so that the trace names one case instead of burying it
    // under hundreds.
    if (HasFailure()) break;
  }
}

TEST_F(PickupsTest, EachPickupPlaysOneOfItsOwnSoundsOnTheSoundEmitter) {
  LoadPickupGame();
  struct Row {
    const char* kind;
    std::vector<double> sounds;
  };
  const Row rows[] = {{"obj_ammo", {164, 165, 166, 167, 168}}, {"obj_energy", {169, 170, 171}}, {"obj_health", {174}}};
  CInstance* player = Character("obj_dodor", 100, 100);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    CInstance* pickup = game.Create(row.kind, 104, 104);
    // Read before the step, because the list goes with the pickup. The size, together with the
    // membership check below, catches a missing or additional sound.
    EXPECT_EQ(game.ListItems(game.Get(pickup, "sound_list_pickup")).size(), row.sounds.size());
    // All three resources are set below their caps, so whichever kind this row uses is sure to be
    // taken and to play its sound.
    game.Set(player, "energy", 0);
    game.Set(player, "hp", 10);
    game.Set(player, "ammo_capacity", 0);
    game.Step();
    const StandInCall played = game.Calls("audio_play_sound_on").back();
    EXPECT_EQ(played.arguments[0].real(), 11);
    EXPECT_NE(std::find(row.sounds.begin(), row.sounds.end(), played.arguments[1].real()), row.sounds.end());
    EXPECT_EQ(played.arguments[2].real(), 0);
    EXPECT_EQ(played.arguments[3].real(), 100);
  }
}

TEST_F(PickupsTest, AmmunitionHoldsMoreWhileVudoduIsInPlay) {
  LoadPickupGame();
  // Each sample is destroyed at once, far from any character, so neither a collision nor a pop-up
  // interferes. The amount is random, so only its range is checked, over 40 samples.
  auto amounts = [&](int count) {
    std::vector<double> out;
    for (int i = 0; i < count; ++i) {
      CInstance* p = game.Create("obj_ammo", 500, 500);
      out.push_back(Var(p, "ammo"));
      EXPECT_EQ(std::string(game.Get(p, "pickup_id").text()), "ammo");
      game.Call("instance_destroy", {p->id});
    }
    return out;
  };
  for (double a : amounts(40)) {
    EXPECT_GE(a, 2);
    EXPECT_LE(a, 3);
  }
  game.SetGlobal("character", 56);  // Vudodu chosen, not made yet
  for (double a : amounts(40)) {
    EXPECT_GE(a, 9);
    EXPECT_LE(a, 14);
  }
  // The choice is set back before the character is made, so the larger amounts now come from the
  // instance alone: either condition is enough by itself.
  game.SetGlobal("character", 54);
  Character("obj_spider", 300, 300);
  for (double a : amounts(40)) {
    EXPECT_GE(a, 9);
    EXPECT_LE(a, 14);
  }
}

TEST_F(PickupsTest, APickupTouchingTheCharacterAndItsHitboxInOneStepIsCollectedOnce) {
  LoadPickupGame();
  CInstance* player = Character("obj_dodor", 100, 100);
  game.Create("obj_player_hitbox_dodor", 100, 100);
  CInstance* pickup = game.Create("obj_ammo", 104, 104);
  game.Set(pickup, "ammo", 3);
  game.Step();
  // The reserve starts at 0, so a second collection through the hitbox would show as 6, with
  // another pop-up and another sound.
  EXPECT_EQ(Var(player, "ammo_capacity"), 3);
  EXPECT_EQ(PopUps(), (std::vector<std::string>{"+3 Ammo!"}));
  EXPECT_EQ(game.Calls("audio_play_sound_on").size(), 1u);
}

TEST_F(PickupsTest, TheHitboxAloneCollectsToo) {
  LoadPickupGame();
  // The character stands far from the pickup, so only the hitbox can touch it, but the energy has
  // to go to the character.
  CInstance* player = Character("obj_dodor", 300, 300);
  game.Set(player, "energy", 1);
  game.Create("obj_player_hitbox_dodor", 100, 100);
  game.Create("obj_energy", 104, 104);
  game.Step();
  EXPECT_EQ(Var(player, "energy"), 2);
  EXPECT_TRUE(PopUps().empty()) << "collected further than 30 pixels from the player: no pop-up";
}

TEST_F(PickupsTest, TwoOverlappingPickupsAreBothCollectedEachAgainstWhatTheFirstLeft) {
  LoadPickupGame();
  CInstance* player = Character("obj_dodor", 100, 100);
  game.Set(player, "ammo_capacity", 20);
  // Fixed amounts make the cut certain; two random pickups of 2 would reach exactly 24 without it.
  game.Set(game.Create("obj_ammo", 104, 104), "ammo", 3);
  game.Set(game.Create("obj_ammo", 105, 104), "ammo", 3);
  game.Step();
  EXPECT_EQ(Var(player, "ammo_capacity"), 24) << "20 + 3 = 23, below 24: the second is taken and cut";
  EXPECT_TRUE(game.Instances("obj_ammo").empty());
  EXPECT_EQ(PopUps().size(), 2u);
}

TEST_F(PickupsTest, APickupInFlightIsCollectedWhenItReachesThePlayer) {
  LoadPickupGame();
  CInstance* player = Character("obj_dodor", 140, 100);
  game.Set(player, "energy", 0);
  CInstance* pickup = game.Create("obj_energy", 100, 100);
  const int32_t id = pickup->id;
  // The flight from 100 to 150 passes over the player at 140, so the pickup is met on the way and
  // not at its landing point.
  game.Set(pickup, "target_x", 150);
  game.Set(pickup, "target_y", 100);
  game.Set(pickup, "dropped", 1);
  int steps = 0;
  // The bound ends the loop after the 30 steps of the first hop if the pickup is never taken; the
  // check on steps then fails.
  while (Exists(id) && steps < 30) {
    game.Step();
    ++steps;
  }
  EXPECT_FALSE(Exists(id));
  EXPECT_LT(steps, 30) << "taken during its first hop";
  EXPECT_EQ(Var(player, "energy"), 1);
}

TEST_F(PickupsTest, AnEmptyAmmunitionPickupIsRemovedAtItsBeginStepWithoutAPopUp) {
  LoadPickupGame();
  Character("obj_dodor", 100, 100);
  // At 200 pixels from the player on both axes the pickup touches nobody, so its removal cannot
  // come from being collected.
  CInstance* pickup = game.Create("obj_ammo", 300, 300);
  const int32_t id = pickup->id;
  game.Set(pickup, "ammo", 0);
  game.Step();
  EXPECT_FALSE(Exists(id));
  EXPECT_TRUE(PopUps().empty());
}

TEST_F(PickupsTest, AnyDestructionWithinThirtyPixelsOfThePlayerShowsThePopUp) {
  LoadPickupGame();
  Character("obj_dodor", 100, 100);
  struct Row {
    const char* kind;
    float x;
    bool shown;
  };
  // The limit is exclusive: 129 is 29 pixels from the player and shows the pop-up, 130 is exactly
  // 30 and does not.
  const Row rows[] = {{"obj_energy", 129, true}, {"obj_energy", 130, false}, {"obj_health", 100, true},
                      {"obj_ammo", 120, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.kind) + " at " + std::to_string(row.x));
    CInstance* pickup = game.Create(row.kind, row.x, 300);
    pickup->SetPosition(row.x, 100);  // where a checkpoint restore finds it
    const size_t before = PopUps().size();
    // No game step runs between placing and destroying, so nothing is collected and the pop-up can
    // only come from the destruction itself.
    game.Call("instance_destroy", {pickup->id});
    EXPECT_EQ(PopUps().size() - before, row.shown ? 1u : 0u);
  }
  // Without a player no pop-up.
  for (CInstance* c : game.Instances("obj_player_parent")) game.Call("instance_destroy", {c->id});
  const size_t before = PopUps().size();
  game.Call("instance_destroy", {game.Create("obj_health", 100, 100)->id});
  EXPECT_EQ(PopUps().size(), before);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PickupsTest, ThePickupsSoundListsGoWithThePickup) {
  LoadPickupGame();
  std::vector<Value> lists;
  for (int i = 0; i < 30; ++i) {
    for (const char* kind : {"obj_ammo", "obj_energy", "obj_health"}) {
      CInstance* p = game.Create(kind, 500, 500);
      // The list numbers are noted while the pickup exists, since its variables cannot be read
      // after the destruction.
      lists.push_back(game.Get(p, "sound_list_pickup"));
      lists.push_back(game.Get(p, "sound_list_bounce"));
      game.Call("instance_destroy", {p->id});
      for (const Value& list : {lists[lists.size() - 2], lists.back()}) {
        EXPECT_EQ(game.Call("ds_exists", {list, 2}).real(), 0);
      }
    }
  }
  // The same few list slots serve every drop.
  double highest = 0;
  for (const Value& list : lists) highest = std::max(highest, list.real());
  // The loops make 180 lists, two for each pickup, with one pickup alive at a time. Freed slots
  // are used again, so the numbers stay below 4; lists left behind would push them ever higher.
  EXPECT_LT(highest, 4);
}

}  // namespace
}  // namespace xyl::test
