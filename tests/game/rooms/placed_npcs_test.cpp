// The bystanders placed in the generated rooms as the player meets them: dressed, facing and
// standing as their rooms set them, with a hitbox on them, and hurt, shot and killed as any volume
// or bullet does it.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"
#include "runner/Path/Path.h"

namespace xyl::test {
namespace {

const std::set<std::string> kBystanders = {
    "obj_margaret", "obj_curtis", "obj_clark", "obj_cleaver", "obj_mason", "obj_zazizov", "obj_dozudov",
    "obj_ray", "obj_announcer", "obj_announcer_walk", "obj_bar_large_1_down", "obj_bar_large_2_down",
    "obj_bar_large_1_side", "obj_bar_large_2_side", "obj_bar_small_1_down", "obj_bar_small_1_up",
    "obj_bar_small_2_side"};

// What each member sets of its own (0: keeps the parent's value): animation speed, a fall to -90,
// lying and falling sprites.
struct Own {
  const char* object;
  double imageSpeed;
  bool fallsDown;
  double body, death;
};
constexpr Own kOwn[] = {
    {"obj_margaret", 1, false, 0, 0},        {"obj_curtis", 1, false, 0, 0},
    {"obj_clark", 0, false, 0, 0},           {"obj_cleaver", 0.5, true, 775, 774},
    {"obj_mason", 0.3, true, 781, 780},      {"obj_zazizov", 0.5, true, 778, 777},
    {"obj_dozudov", 0.5, true, 792, 791},    {"obj_ray", 0, true, 778, 0},
    {"obj_announcer", 0, false, 0, 0},       {"obj_announcer_walk", 0, false, 0, 0},
    {"obj_bar_large_1_down", 0, true, 781, 0}, {"obj_bar_large_2_down", 0, true, 781, 0},
    {"obj_bar_large_1_side", 0, true, 781, 0}, {"obj_bar_large_2_side", 0, true, 781, 0},
    {"obj_bar_small_1_down", 0, true, 781, 0}, {"obj_bar_small_1_up", 0, true, 781, 0},
    {"obj_bar_small_2_side", 0, true, 781, 0}};
// Rooms that dress one of their bystanders in other sprites: (room, bystander, lying, falling).
struct Redressed {
  const char* room;
  const char* object;
  double body, death;
};
constexpr Redressed kRedressed[] = {
    {"rm_9_3", "obj_zazizov", 795, 794}, {"rm_11_3", "obj_mason", 798, 797}, {"rm_16_4", "obj_mason", 795, 794}};

class PlacedNpcs : public EveryGeneratedRoom {
 protected:
  bool Placed(const gamedata::RoomEntry& room) const {
    return Places(room, [](const std::string& o) { return kBystanders.count(o) != 0; });
  }
  double V(CInstance* i, const char* name) const { return game.Get(i, name).real(); }
  bool SpriteOk(double s) { return s >= 0 && game.Call("sprite_exists", {s}).real() == 1; }
  // Four sprites by direction, each a sprite of the game.
  std::string ListProblem(const Value& list) {
    if (!list.is_number() || game.Call("ds_exists", {list, kDsTypeList}).real() != 1) return "no list";
    const std::vector<Value> items = game.ListItems(list);
    if (items.size() != 4) return std::to_string(items.size()) + " sprites";
    for (const Value& s : items)
      if (!SpriteOk(s.real())) return "sprite " + std::to_string(s.real());
    return "";
  }
  std::vector<CInstance*> NpcBodies() {
    std::vector<CInstance*> found;
    for (CInstance* b : game.Instances("obj_enemy_body"))
      if (game.Get(b, "character").text() == std::string("npc")) found.push_back(b);
    return found;
  }
};

TEST_F(PlacedNpcs, EachIsDressedStandsAndCarriesItsHitbox) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::string report;
  int seen = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (!Placed(room)) continue;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    game.Step(2);
    for (CInstance* npc : game.Instances("obj_npc_parent")) {
      ++seen;
      const std::string who = room.name + " " + game.Call("object_get_name", {npc->object_index}).text() + ": ";
      const double sprite = npc->sprite_index;
      if (!SpriteOk(sprite)) report += who + "no sprite\n";
      for (const char* list : {"sprite_list", "sprite_list_idle"}) {
        const std::string p = ListProblem(game.Get(npc, list));
        if (!p.empty()) report += who + list + " " + p + "\n";
      }
      std::set<double> dress;
      for (const char* list : {"sprite_list", "sprite_list_idle"})
        for (const Value& s : game.ListItems(game.Get(npc, list))) dress.insert(s.real());
      if (dress.count(sprite) == 0) report += who + "shows " + std::to_string(sprite) + ", not of its lists\n";
      if (game.Get(npc, "designation").text() != std::string("npc")) report += who + "not on the npc side\n";
      if (V(npc, "hp") != 1) report += who + "hp " + std::to_string(V(npc, "hp")) + "\n";
      if ((npc->instanceFlags & INSTANCE_VISIBLE) == 0) report += who + "invisible\n";
      if (V(npc, "state") != 59) report += who + "state " + std::to_string(V(npc, "state")) + "\n";
      const std::string object = game.Call("object_get_name", {npc->object_index}).text();
      for (const Own& o : kOwn) {
        if (object != o.object) continue;
        // The parent's speed is 0.4 times a factor from 0.9 to 1.1.
        const double speed = npc->image_speed;
        if (o.imageSpeed != 0 ? std::abs(speed - o.imageSpeed) > 1e-6 : (speed < 0.36 - 1e-6 || speed > 0.44 + 1e-6))
          report += who + "image_speed " + std::to_string(speed) + "\n";
        const double fall = V(npc, "fall_angle");
        if (o.fallsDown ? fall != -90 : (fall != 90 && fall != -90))
          report += who + "fall " + std::to_string(fall) + "\n";
        double body = o.body != 0 ? o.body : 307, death = o.death != 0 ? o.death : 308;
        for (const Redressed& r : kRedressed)
          if (room.name == r.room && object == r.object) body = r.body, death = r.death;
        if (V(npc, "sprite_body") != body || V(npc, "sprite_death") != death)
          report += who + "body sprites " + std::to_string(V(npc, "sprite_body")) + " " +
                    std::to_string(V(npc, "sprite_death")) + "\n";
      }
      if (V(npc, "melee_stun_duration_enemy") != 88) report += who + "stun length\n";
      // A room that turns it shows the idle sprite of that way.
      const bool standing = !Path_IsFollowing(npc);
      const Value angle = game.Call("variable_instance_exists", {npc->id, "move_angle"}).real() > 0.5
                              ? game.Get(npc, "move_angle") : Value();
      if (standing && angle.is_number()) {
        const Value idle = game.Call("ds_list_find_value",
                                     {game.Get(npc, "sprite_list_idle"), static_cast<int>(angle.real() / 90) % 4});
        if (idle.real() != sprite)
          report += who + "faces " + std::to_string(angle.real()) + " showing " + std::to_string(sprite) + "\n";
      }
      CInstance* hb = HitboxOf(npc, "obj_npc_hitbox");
      if (hb == nullptr) {
        report += who + "no hitbox\n";
      } else {
        const double centre = npc->y - game.Call("sprite_get_yoffset", {sprite}).real() +
                              game.Call("sprite_get_height", {sprite}).real() * npc->image_yscale / 2;
        if (hb->x != npc->x || std::abs(hb->y - centre) > 1e-3)
          report += who + "hitbox at " + std::to_string(hb->x) + "," + std::to_string(hb->y) + " not " +
                    std::to_string(npc->x) + "," + std::to_string(centre) + "\n";
      }
    }
    Collect(room.name);
  }
  EXPECT_GT(seen, 0);
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

// A player's volume kills a bystander without a kill to the player's name, a lethal shot credits
// the shooter and a stun bolt does not; each leaves one body, bleeding but for the volume's, which
// no one can carry and the guards see through its controller.
TEST_F(PlacedNpcs, AVolumeOrAShotKillsEachAndLeavesOneBody) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::string report;
  int killed = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (!Placed(room)) continue;
    for (int way = 0; way < 3; ++way) {  // 0 volume, 1 lethal shot, 2 stun bolt
      ASSERT_NO_FATAL_FAILURE(Enter(room.index));
      game.Step(2);
      CInstance* player = Player();
      std::vector<CInstance*> npcs = game.Instances("obj_npc_parent");
      if (npcs.empty() || player == nullptr) continue;  // a scene without a player
      CInstance* npc = npcs.back();
      // The others sent away, so that only this one stands in the way.
      for (CInstance* other : npcs)
        if (other != npc) game.Call("instance_destroy", {other->id});
      game.Step();
      CInstance* hb = HitboxOf(npc, "obj_npc_hitbox");
      const std::string who = room.name + " " + game.Call("object_get_name", {npc->object_index}).text() + " way " +
                              std::to_string(way) + ": ";
      if (hb == nullptr) {
        report += who + "no hitbox\n";
        continue;
      }
      // One held on a path of the room is where the path puts it, not where its hitbox was: no shot.
      if (way != 0 && Path_IsFollowing(npc)) continue;
      const double killsBefore = V(player, "kills");
      const size_t bodiesBefore = NpcBodies().size();
      if (way == 0) {
        CInstance* v = game.Create("obj_damage", hb->x, hb->y);
        game.Set(v, "creator", player->id);
        game.Set(v, "damage", 1);
      } else {
        CInstance* b = game.Create("obj_bullet", hb->x, hb->y);
        game.Set(b, "creator", player->id);
        game.Set(b, "damage", 1);
        if (way == 2) game.Set(b, "lethal", 0);
      }
      game.Step(3);
      ++killed;
      if (V(npc, "hp") > 0) report += who + "not hurt, hp " + std::to_string(V(npc, "hp")) + "\n";
      if ((npc->instanceFlags & INSTANCE_VISIBLE) != 0) report += who + "still shown\n";
      const std::vector<CInstance*> bodies = NpcBodies();
      CInstance* body = nullptr;
      if (bodies.size() != bodiesBefore + 1) {
        report += who + std::to_string(bodies.size() - bodiesBefore) + " bodies\n";
      } else {
        body = bodies.back();
        if (V(body, "blood_flag") != (way == 0 ? 0 : 1))
          report += who + "body blood_flag " + std::to_string(V(body, "blood_flag")) + "\n";
      }
      const double expectKills = killsBefore + (way == 1 ? 1 : 0);
      if (V(player, "kills") != expectKills)
        report += who + "kills " + std::to_string(V(player, "kills")) + " not " + std::to_string(expectKills) + "\n";
      game.Step(90);
      if (NpcBodies().size() != bodiesBefore + 1) report += who + "bodies changed later\n";
      if (body != nullptr && body->Alive()) {
        if (V(body, "pickupable") != 0) report += who + "body can be carried\n";
        if (body->sprite_index != V(npc, "sprite_body"))
          report += who + "body lies as " + std::to_string(body->sprite_index) + "\n";
        int controllers = 0;
        for (CInstance* c : game.Instances("obj_body_controller")) controllers += V(c, "creator") == body->id;
        if (controllers != 1) report += who + std::to_string(controllers) + " controllers\n";
      }
      Collect(room.name + " way " + std::to_string(way));
    }
  }
  EXPECT_GT(killed, 0);
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

// A figure that its room's code dresses in a sprite set of its own falls through that set's fall
// when shot: it bleeds and sounds its landing on the way down, as the figures in their own dress do.
TEST_F(PlacedNpcs, AFigureDressedByItsRoomBleedsAndLandsAsItFalls) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  for (const Redressed& r : kRedressed) {
    SCOPED_TRACE(r.room);
    ASSERT_NO_FATAL_FAILURE(Enter(game.Call("asset_get_index", {r.room}).int32()));
    game.Step(2);
    CInstance* player = Player();
    ASSERT_NE(player, nullptr);
    CInstance* figure = nullptr;
    for (CInstance* npc : game.Instances("obj_npc_parent"))
      if (V(npc, "sprite_death") == r.death) figure = npc;
    ASSERT_NE(figure, nullptr) << "no figure in the room's fall";
    CInstance* hb = HitboxOf(figure, "obj_npc_hitbox");
    ASSERT_NE(hb, nullptr);
    const size_t bodiesBefore = NpcBodies().size();
    CInstance* b = game.Create("obj_bullet", hb->x, hb->y);
    game.Set(b, "creator", player->id);
    game.Set(b, "damage", 1);
    game.Step(3);
    const std::vector<CInstance*> bodies = NpcBodies();
    ASSERT_EQ(bodies.size(), bodiesBefore + 1);
    CInstance* body = bodies.back();
    EXPECT_EQ(body->sprite_index, r.death);
    game.Step(120);
    ASSERT_TRUE(body->Alive());
    EXPECT_EQ(V(body, "blood_flag"), 0) << "never bled";
    EXPECT_EQ(V(body, "play_impact_sound"), 0) << "never sounded its landing";
    EXPECT_EQ(body->sprite_index, V(figure, "sprite_body"));
    Collect(r.room);
  }
  EXPECT_EQ(failures_, "");
}

// Hits of random strength on bystanders of random health, in a room of the game, against the rules:
// a volume takes its damage in every step it covers the bystander and stops the bleeding once the
// health is gone; a bullet takes it once, and a lethal one that ends the health bleeds and counts
// a kill; at no health the bystander is gone from sight and leaves one body.
TEST_F(PlacedNpcs, RandomHitsAgreeWithTheRules) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(Enter(game.Call("asset_get_index", {"rm_3_0_3"}).int32()));
  game.Step(2);
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  std::mt19937 rng(17114);
  std::uniform_real_distribution<double> unit(0, 1);
  std::string report;
  for (int c = 0; c < 40; ++c) {
    const double hp = std::round((unit(rng) * 3 - 0.5) * 4) / 4;  // quarters from -0.5 to 2.5
    const double damage = std::round(unit(rng) * 8) / 4;          // quarters from 0 to 2
    const int way = static_cast<int>(unit(rng) * 3);              // 0 volume, 1 lethal shot, 2 stun bolt
    const int life = 1 + static_cast<int>(unit(rng) * 3);         // steps the volume lasts
    CInstance* npc = game.Create("obj_curtis", 200, 400);
    game.Step();
    game.Set(npc, "hp", hp);
    CInstance* hb = HitboxOf(npc, "obj_npc_hitbox");
    ASSERT_NE(hb, nullptr);
    const double kills = V(player, "kills");
    const size_t bodies = NpcBodies().size();
    // One already without health dies (bleeding) in the step before the hit reaches it.
    const bool gone = hp <= 0;
    // The model.
    double left = hp, blood = 1;
    int counted = 0;
    if (way == 0) {
      for (int i = 0; i < life; ++i) {
        left -= damage;
        if (left <= 0) blood = 0;
      }
      CInstance* v = game.Create("obj_damage", hb->x, hb->y);
      game.Set(v, "creator", player->id);
      game.Set(v, "damage", damage);
      game.Step(life);
      game.Call("instance_destroy", {v->id});
    } else {
      left -= damage;
      if (left <= 0 && hp > 0 && way == 1) counted = 1;  // only the hit that ends a health left
      CInstance* b = game.Create("obj_bullet", hb->x, hb->y);
      game.Set(b, "creator", player->id);
      game.Set(b, "damage", damage);
      if (way == 2) game.Set(b, "lethal", 0);
    }
    game.Step(2);
    const std::string what = "case " + std::to_string(c) + " hp " + std::to_string(hp) + " way " +
                             std::to_string(way) + " damage " + std::to_string(damage) + " life " +
                             std::to_string(life) + ": ";
    if (std::abs(V(npc, "hp") - left) > 1e-9) report += what + "hp " + std::to_string(V(npc, "hp")) + "\n";
    if (V(player, "kills") - kills != counted)
      report += what + "kills " + std::to_string(V(player, "kills") - kills) + "\n";
    const bool shown = (npc->instanceFlags & INSTANCE_VISIBLE) != 0;
    if (shown != (left > 0)) report += what + (shown ? "still shown\n" : "gone\n");
    const size_t made = NpcBodies().size() - bodies;
    if (!gone && made != (left > 0 ? 0u : 1u)) report += what + std::to_string(made) + " bodies\n";
    if (!gone && made == 1 && V(NpcBodies().back(), "blood_flag") != blood)
      report += what + "body blood_flag " + std::to_string(V(NpcBodies().back(), "blood_flag")) + "\n";
    // The bystander goes (its hitbox after it); bodies stay, as in the game.
    game.Call("instance_destroy", {npc->id});
    game.Step();
    Collect("case " + std::to_string(c));
  }
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

// A bystander with a sprite for each way, moved by random steps in a room of the game: it shows the
// walking sprite of the quarter it moved towards (right from 325 up to 35 degrees, up to 145, left
// to 215, down to 325) and, once it stands, the idle sprite of that quarter.
TEST_F(PlacedNpcs, RandomMovesShowTheSpriteOfTheirQuarter) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(Enter(game.Call("asset_get_index", {"rm_3_0_3"}).int32()));
  game.Step(2);
  CInstance* npc = game.Create("obj_clark", 300, 300);
  const std::vector<Value> walking = game.ListItems(game.Get(npc, "sprite_list"));
  const std::vector<Value> idle = game.ListItems(game.Get(npc, "sprite_list_idle"));
  ASSERT_EQ(walking.size(), 4u);
  ASSERT_EQ(idle.size(), 4u);
  // Dressed as the rooms that place one dress it: standing, facing down.
  npc->sprite_index = idle[3].int32();
  game.Step();
  std::mt19937 rng(17115);
  std::uniform_real_distribution<double> offset(-3, 3);
  std::string report;
  for (int c = 0; c < 60; ++c) {
    const double dx = offset(rng), dy = offset(rng);
    // Screen y grows downwards: up is a negative dy.
    double angle = std::atan2(-dy, dx) * 180 / M_PI;
    if (angle < 0) angle += 360;
    bool nearEdge = std::hypot(dx, dy) < 0.1;
    for (double edge : {0.0, 35.0, 145.0, 215.0, 325.0, 360.0}) nearEdge = nearEdge || std::abs(angle - edge) < 0.01;
    if (nearEdge) continue;
    const int quarter = angle >= 325 || angle < 35 ? 0 : angle < 145 ? 1 : angle < 215 ? 2 : 3;
    npc->SetPosition(static_cast<float>(npc->x + dx), static_cast<float>(npc->y + dy));
    game.Step();
    const std::string what = "move " + std::to_string(dx) + "," + std::to_string(dy) + ": ";
    if (std::abs(V(npc, "move_angle") - angle) > 0.01)
      report += what + "angle " + std::to_string(V(npc, "move_angle")) + "\n";
    if (npc->sprite_index != walking[quarter].real())
      report += what + "walks as " + std::to_string(npc->sprite_index) + "\n";
    game.Step();
    if (npc->sprite_index != idle[quarter].real())
      report += what + "stands as " + std::to_string(npc->sprite_index) + "\n";
  }
  EXPECT_EQ(report, "");
  Collect("moves");
  EXPECT_EQ(failures_, "");
}

}  // namespace
}  // namespace xyl::test
