// The attack animations as a player meets them: each character walks, sneaks, shoots, swings,
// throws and (Vudodu) cloaks in a level of the generated game, driven by its real key bindings in
// a seeded random order, with its Draw (and the limb's Draw End) run after every step. Whatever
// the order, every frame draws legs from the character's own lists, a limb is only there while
// Vudodu attacks cloaked, a character not attacking never plays its legs backwards, each swing
// makes at most one damage volume, and once the keys are let go every attack flag, counter and
// limb is back at rest.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/data/GeneratedFlat.h"
#include "runner/IO/IO_Input.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"
#include "testkit/ScratchDir.h"

namespace xyl::test {
namespace attack_anim_flows_test {

constexpr int kDrawEnd = 73;
constexpr int kStrikeSprite = 67;

const char* const kLegsLists[] = {"sprite_list_base_shoot", "sprite_list_base_sneak_shoot", "sprite_list_run_shoot",
                                  "sprite_list_walk_shoot", "sprite_list_base_melee",       "sprite_list_base_sneak_melee",
                                  "sprite_list_run_melee",  "sprite_list_walk_melee"};

class AttackAnimFlows : public GameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartInDodorsFlat(game, scratch.File("data.win"),
                                              {"audio_play_sound_on", "audio_stop_sound", "draw_sprite_ext",
                                               "draw_self", "draw_sprite", "shader_set", "shader_reset",
                                               "draw_ellipse_color", "draw_set_alpha"}));
  }
  // The level entered as the level select starts one there, played by `character`, its guards
  // taken out and the character made unable to die, so that nothing but the keys decides what
  // happens; null unless that character is the one player.
  CInstance* Enter(const char* room, int character) {
    CInstance* player = EnterLevelWithoutGuards(game, GeneratedRoomIndex(room), character);
    if (player != nullptr) game.Set(player, "objective_invincible", 1);
    return player;
  }
  // Mouse buttons by their codes 1 to 3, keys by theirs.
  static void Post(int code, bool down) {
    if (code <= 0) return;
    if (code <= 3) {
      if (down) {
        IO_PostMouseDown(code, 0, 0);
      } else {
        IO_PostMouseUp(code, 0, 0);
      }
    } else if (down) {
      IO_PostKeyDown(code, false);
    } else {
      IO_PostKeyUp(code);
    }
  }
  testkit::ScratchDir scratch{"attack_anim_flows"};
};

TEST_F(AttackAnimFlows, RandomAttacksWithTheKeysDrawFromTheOwnListsAndEndAtRest) {
  struct Case {
    const char* room;
    int character;  // its object index, as the level select takes it
    bool cloaks;    // the q ability cloaks, and a cloaked attack hands the upper body to a limb
  } const cases[] = {{"rm_6_1", 54, false}, {"rm_5_1", 55, false}, {"rm_9_1", 56, true}};
  constexpr int kSteps = 1500;
  constexpr int kQuiet = 200;  // the last steps, with every key let go
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    CInstance* p = Enter(c.room, c.character);
    ASSERT_NE(p, nullptr);
    const double self = p->id;
    std::set<double> legs;
    for (const char* list : kLegsLists) {
      for (const Value& s : game.ListItems(game.Get(p, list))) legs.insert(s.real());
    }
    std::vector<int> codes;
    for (const char* binding : {"up_keyboard", "down_keyboard", "left_keyboard", "right_keyboard", "shoot_keyboard",
                                "melee_keyboard", "f_ability_keyboard", "stealth_keyboard", "q_ability_keyboard"}) {
      codes.push_back(game.Global(binding).int32());
    }
    std::mt19937 rng(static_cast<unsigned>(c.character));
    std::map<int, bool> held;
    std::map<std::string, int> seen;
    std::set<int> shotFacings;
    std::set<double> volumes;
    int swings = 0;
    for (int step = 0; step < kSteps; ++step) {
      for (int code : codes) {
        const bool want = step < kSteps - kQuiet && (rng() % 12 == 0 ? !held[code] : held[code]);
        if (want != held[code]) Post(code, want);
        held[code] = want;
      }
      // The pointer now and then 100 pixels to one side of the character, or above or below it.
      if (rng() % 10 == 0) {
        const int side = static_cast<int>(rng() % 4);
        const int dx = side == 0 ? 100 : side == 2 ? -100 : 0;
        const int dy = side == 1 ? -100 : side == 3 ? 100 : 0;
        IO_PostMouseMove(static_cast<int>(p->x) + dx, static_cast<int>(p->y) + dy);
      }
      game.Step();
      ASSERT_EQ(game.Instances("obj_player_parent").size(), 1u) << step;
      ASSERT_EQ(game.Instances("obj_player_parent")[0], p) << step;
      // Enough of everything for any attack at any time.
      game.Set(p, "hp", game.Get(p, "max_hp"));
      game.Set(p, "energy", 100);
      game.Set(p, "ammo_clip", 5);
      if (Var(p, "melee_sprite_flag") == 1 && Var(p, "melee_sprite_index") == 0) ++swings;
      const bool attacking = Var(p, "has_shot") == 1 || Var(p, "has_melee") == 1 || Var(p, "has_grenade") == 1;
      game.RunEvent(p, EVENT_DRAW, 0);
      for (CInstance* limb : game.Instances("obj_spider_limb")) game.RunEvent(limb, EVENT_DRAW, kDrawEnd);
      ASSERT_EQ(game.LastError(), "") << step;
      if (attacking) {
        EXPECT_EQ(legs.count(p->sprite_index), 1u) << "step " << step << ": legs sprite " << p->sprite_index;
      } else {
        EXPECT_GE(p->image_speed, 0) << "step " << step << ": at rest the walk plays forwards";
      }
      if (!game.Instances("obj_spider_limb").empty()) {
        EXPECT_TRUE(attacking && Var(p, "invisible") == 1) << "step " << step << ": a limb left behind";
        ++seen["limb"];
      }
      for (const char* flag : {"has_shot", "has_melee", "has_grenade"}) seen[flag] += Var(p, flag) == 1;
      if (Var(p, "has_shot") == 1) {
        const double a = Var(p, "attack_angle");
        shotFacings.insert(a >= 315 || a <= 45 ? 0 : a < 135 ? 1 : a < 225 ? 2 : 3);
      }
      for (CInstance* d : game.Instances("obj_damage")) {
        if (d->sprite_index == kStrikeSprite && Var(d, "creator") == self) volumes.insert(d->id);
      }
    }
    // The run reached what it is about.
    for (const char* flag : {"has_shot", "has_melee", "has_grenade"}) EXPECT_GT(seen[flag], 0) << flag;
    EXPECT_EQ(shotFacings.size(), 4u) << "shots in every facing";
    EXPECT_GT(swings, 0);
    EXPECT_GE(volumes.size(), 1u);
    EXPECT_LE(volumes.size(), static_cast<size_t>(swings)) << "one strike per swing at most";
    EXPECT_EQ(seen["limb"] > 0, c.cloaks);
    // At rest again.
    for (const char* v : {"has_shot", "has_melee", "has_grenade", "shoot_sprite_flag", "melee_sprite_flag",
                          "grenade_sprite_flag", "melee_sprite_index", "grenade_sprite_index"}) {
      EXPECT_EQ(Var(p, v), 0) << v;
    }
    EXPECT_TRUE(game.Instances("obj_spider_limb").empty());
    EXPECT_TRUE(Var(p, "state") == 0 || Var(p, "state") == 3) << Var(p, "state");
    EXPECT_GE(p->image_speed, 0);
  }
}

}  // namespace attack_anim_flows_test
}  // namespace xyl::test
