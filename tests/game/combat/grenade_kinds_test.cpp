// The grenade kinds and their detonation: contact with an enemy under "grenade_impact", what each
// character's trigger makes and where, the frag grenade that nobody sets off, and the drawing.
#include <string>
#include <vector>

#include "runner/Code/CompiledCode.h"
#include "game/combat/GrenadeGame.h"

namespace xyl::test {
namespace {

// Sets grenades off in the two ways the game has, by running the trigger script for a character
// and by an enemy's contact, and checks which effect appears, where, and what becomes of the
// grenade. Touch calls a contact handler directly, so a case can pick the kind of enemy without
// arranging an overlap, while the flight cases step the game and let the runner find the contact.
// The kThrowers table ties each character to a grenade and its effect and drives the cases that
// must hold for all three. The last cases run the Draw event alone and read the recorded drawing
// calls.
class GrenadeKindsTest : public GrenadeGameTest {
 protected:
  void SetUp() override { LoadGrenadeGame(); }
  // Runs the grenade's contact handler with an enemy as the runner's collision phase would.
  void Touch(const std::string& kind, CInstance* grenade, CInstance* enemy, const char* guid) {
    // Handlers are looked up by their compiled name, built from the grenade's object name and the
    // key of the object it collides with. A kind without such an event yields null, which stops
    // the call here.
    const CompiledFunctionEntry* entry = CompiledCode_Find(("xyl_Object_" + kind + "_Collision_" + guid).c_str());
    ASSERT_NE(entry, nullptr) << kind << " " << guid;
    // The grenade is self and the enemy is other; swapping them would run the handler on the wrong
    // instance.
    entry->event(grenade, enemy);
  }
};

// One character's row: the object to create, the name it goes by, the grenade it throws and the
// effect that grenade turns into. The frag grenade is in no row, as no character sets it off.
struct Thrower {
  std::string object;
  std::string character;
  std::string grenade;
  std::string effect;
};
const std::vector<Thrower> kThrowers = {{"obj_dodor", "dodor", "obj_smoke_grenade", "obj_smoke_new"},
                                        {"obj_ziv", "ziv", "obj_force_grenade", "obj_force"},
                                        {"obj_spider", "spider", "obj_stun_grenade", "obj_stun"}};

TEST_F(GrenadeKindsTest, TheTriggerStartsTheCooldownPlaysTheSoundAndPutsTheEffectWhereTheGrenadeIs) {
  for (const Thrower& t : kThrowers) {
    SCOPED_TRACE(t.character);
    CInstance* who = Character(t.object, t.character, t.grenade);
    CInstance* g = Throw(t.grenade, 140, 160, 0);
    // Both the list handle and the sound count are taken before the trigger, since the grenade is
    // gone afterwards and only the handle can show that its list was released.
    const Value list = game.Get(g, "sound_list_impact_concrete");
    const size_t played = game.Calls("audio_play_sound_on").size();
    game.RunScript("scr_trigger_grenade", {}, who);
    EXPECT_EQ(who->alarm[8], 90);
    ASSERT_EQ(game.Calls("audio_play_sound_on").size(), played + 1);
    const StandInCall sound = game.Calls("audio_play_sound_on").back();
    EXPECT_EQ(sound.arguments.at(0).real(), 7);
    // The detonation sound lies outside the impact range of 138 to 145, so it cannot be mistaken
    // for a rebound.
    EXPECT_EQ(sound.arguments.at(1).real(), 212);
    EXPECT_EQ(sound.arguments.at(2).real(), 0);
    EXPECT_EQ(sound.arguments.at(3).real(), 10);
    const std::vector<CInstance*> effects = game.Instances(t.effect);
    ASSERT_EQ(effects.size(), 1u);
    // The effect takes the grenade's position, not the character's.
    EXPECT_EQ(effects[0]->x, 140);
    EXPECT_EQ(effects[0]->y, 160);
    EXPECT_EQ(game.LayerOf(effects[0]), "Instances");
    if (t.character == "dodor") {
      // Dodor keeps the id of his cloud; the other two are not checked for such a link.
      EXPECT_EQ(Var(who, "smoke_obj"), Id(effects[0]).real());
    }
    EXPECT_TRUE(game.Instances(t.grenade).empty());
    EXPECT_FALSE(ListExists(list));
    // The effect and the character are removed so that the next row finds one effect and one
    // thrower.
    game.Call("instance_destroy", {Id(effects[0])});
    game.Call("instance_destroy", {Id(who)});
  }
}

TEST_F(GrenadeKindsTest, DodorsFirstUpgradeGivesHisCloudTheUpgradedSprite) {
  for (const double flag : {0.0, 1.0}) {
    game.SetGlobal("dodor_f1_flag", flag);
    CInstance* dodor = Character("obj_dodor", "dodor", "obj_smoke_grenade");
    Throw("obj_smoke_grenade", 100, 100, 0);
    game.RunScript("scr_trigger_grenade", {}, dodor);
    ASSERT_EQ(game.Instances("obj_smoke_new").size(), 1u);
    CInstance* cloud = game.Instances("obj_smoke_new")[0];
    // Without the flag the cloud has -1, no sprite assigned, so 696 can come only from the
    // upgrade.
    EXPECT_EQ(cloud->sprite_index, flag == 1 ? 696 : -1) << flag;
    game.Call("instance_destroy", {Id(cloud)});
    game.Call("instance_destroy", {Id(dodor)});
  }
}

TEST_F(GrenadeKindsTest, EveryGrenadeOfTheCharactersKindGoesAndOthersStay) {
  CInstance* dodor = Character("obj_dodor", "dodor", "obj_smoke_grenade");
  Throw("obj_smoke_grenade", 100, 100, 0);
  // With two grenades out, the trigger makes a single cloud at the first one's x of 100, yet
  // removes both.
  Throw("obj_smoke_grenade", 300, 100, 0);
  CInstance* frag = Throw("obj_frag_grenade", 200, 200, 0);
  game.RunScript("scr_trigger_grenade", {}, dodor);
  EXPECT_TRUE(game.Instances("obj_smoke_grenade").empty());
  EXPECT_EQ(game.Instances("obj_smoke_new").size(), 1u) << "one cloud, at the first grenade";
  EXPECT_EQ(game.Instances("obj_smoke_new")[0]->x, 100);
  EXPECT_TRUE(Alive(frag, "obj_frag_grenade")) << "no character's key removes a frag grenade";
}

TEST_F(GrenadeKindsTest, ATriggerWithNoGrenadeOfItsKindOutDoesNothing) {
  CInstance* ziv = Character("obj_ziv", "ziv", "obj_force_grenade");
  // The alarm is set to -1, not running, so that a cooldown started by mistake would show up as
  // 90.
  ziv->alarm[8] = -1;
  // A grenade is out, but of another character's kind, so the script has to look for its own kind
  // and not for just any grenade.
  Throw("obj_smoke_grenade", 100, 100, 0);
  game.RunScript("scr_trigger_grenade", {}, ziv);
  EXPECT_EQ(ziv->alarm[8], -1);
  EXPECT_TRUE(game.Calls("audio_play_sound_on").empty());
  EXPECT_TRUE(game.Instances("obj_force").empty());
  EXPECT_EQ(game.Instances("obj_smoke_grenade").size(), 1u);
  EXPECT_TRUE(game.LastError().empty()) << game.LastError();
}

TEST_F(GrenadeKindsTest, AnEnemysTouchSetsTheGrenadeOffOnlyWithContactDetonationOn) {
  struct Case {
    double grenade_impact;
    bool with_player;
    bool goes_off;
  };
  for (const Thrower& t : kThrowers) {
    for (const char* guid : {kEnemyBodyGuid, kEnemyHitboxKey}) {
      // GameMaker takes a number above 0.5 as true, so the 0.7 row shows that the setting has to
      // equal 1 and is not merely tested for truth. The last row shows that contact does nothing
      // when no character is there to trigger it.
      for (const Case& c : {Case{1, true, true}, Case{0, true, false}, Case{0.7, true, false}, Case{1, false, false}}) {
        SCOPED_TRACE(t.grenade + " " + guid + " impact " + std::to_string(c.grenade_impact));
        game.SetGlobal("grenade_impact", c.grenade_impact);
        if (c.with_player) Character(t.object, t.character, t.grenade);
        // The loop runs over the two constants themselves, so comparing pointers is enough to tell
        // which object to create.
        CInstance* enemy = game.Create(guid == kEnemyBodyGuid ? "obj_enemy_parent" : "obj_enemy_hitbox", 100, 100);
        CInstance* g = Throw(t.grenade, 100, 100, 0);
        Touch(t.grenade, g, enemy, guid);
        EXPECT_EQ(game.Instances(t.effect).size(), c.goes_off ? 1u : 0u);
        EXPECT_EQ(game.Instances(t.grenade).empty(), c.goes_off);
        EXPECT_TRUE(game.LastError().empty()) << game.LastError();
        // Everything a case may leave behind goes, whether or not the grenade went off. A
        // character left over would spoil the row that needs none, and an effect left over would
        // be counted in the next row.
        for (const std::string& object : {t.effect, t.grenade, std::string("obj_enemy_parent"),
                                          std::string("obj_enemy_hitbox"), std::string("obj_player_parent")}) {
          for (CInstance* i : game.Instances(object)) game.Call("instance_destroy", {Id(i)});
        }
      }
    }
  }
}

TEST_F(GrenadeKindsTest, TheFragGrenadeHasNoContactEvents) {
  for (const char* guid : {kEnemyBodyGuid, kEnemyHitboxKey}) {
    // Null here means that the compiled game has no such event, the opposite of what Touch demands
    // for the other kinds.
    EXPECT_EQ(CompiledCode_Find((std::string("xyl_Object_obj_frag_grenade_Collision_") + guid).c_str()), nullptr);
  }
}

TEST_F(GrenadeKindsTest, InFlightASmokeGrenadeThatMeetsAGuardsHitboxBecomesACloudThatStep) {
  game.SetGlobal("grenade_impact", 1);
  CInstance* dodor = Character("obj_dodor", "dodor", "obj_smoke_grenade");
  // Cleared so that the 90 at the end proves that the contact went through the trigger and started
  // the cooldown.
  dodor->alarm[8] = -1;
  game.Create("obj_enemy_hitbox", 120, 96);
  Throw("obj_smoke_grenade", 100, 100, 0);
  float last_x = 100;
  // Remembers where the grenade was before each step. The limit of 20 keeps a missed contact from
  // looping for ever; the assertion after the loop then fails.
  for (int step = 0; step < 20 && !game.Instances("obj_smoke_grenade").empty(); ++step) {
    last_x = game.Instances("obj_smoke_grenade")[0]->x;
    game.Step();
  }
  ASSERT_TRUE(game.Instances("obj_smoke_grenade").empty());
  ASSERT_EQ(game.Instances("obj_smoke_new").size(), 1u);
  // The cloud lies beyond the position from before the step, so the grenade moved first and
  // touched afterwards, within the same step.
  EXPECT_GT(game.Instances("obj_smoke_new")[0]->x, last_x) << "where the grenade was when it touched";
  EXPECT_EQ(dodor->alarm[8], 90);
}

TEST_F(GrenadeKindsTest, ThePlayersRollingGrenadeIgnoresEnemiesWithContactDetonationOff) {
  CInstance* dodor = Character("obj_dodor", "dodor", "obj_smoke_grenade");
  (void)dodor;
  // Both kinds of enemy object stand along the path, the body at 120 and the hitbox at 140, since
  // each has a contact handler of its own. Nothing in this test turns grenade_impact on.
  game.Create("obj_enemy_parent", 120, 96);
  game.Create("obj_enemy_hitbox", 140, 96);
  Throw("obj_smoke_grenade", 100, 100, 0);
  game.Step(60);
  EXPECT_EQ(game.Instances("obj_smoke_grenade").size(), 1u);
  EXPECT_TRUE(game.Instances("obj_smoke_new").empty());
}

TEST_F(GrenadeKindsTest, TheSmokeGrenadeDrawsABlackFirstFrameShadowUnderItself) {
  CInstance* g = Throw("obj_smoke_grenade", 100, 100, 0);
  // Alpha and animation speed are spoiled on purpose, so that the values of 1 found afterwards
  // must have been written by the Draw event.
  g->image_alpha = 0.3f;
  g->image_speed = 0;
  game.Set(g, "gravity_y_total", 5);
  game.RunEvent(g, EVENT_DRAW, 0);
  EXPECT_EQ(g->image_alpha, 1);
  EXPECT_EQ(g->image_speed, 1);
  ASSERT_EQ(game.Calls().size(), 2u);
  const StandInCall& shadow = game.Calls()[0];
  EXPECT_EQ(shadow.name, "draw_sprite_ext");
  // In order: sprite, frame, x, y, the two scales, angle, colour and alpha. Frame 0 and colour 0
  // make it the first frame in black, and with gravity_y_total at 5 it lies 15 pixels below the
  // grenade's y of 100.
  const std::vector<double> expected = {static_cast<double>(g->sprite_index), 0, 100, 115, 1, 1, 1, 0, 0.4};
  ASSERT_EQ(shadow.arguments.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(shadow.arguments[i].real(), expected[i], 1e-6) << i;
  // The shadow has to be drawn first, or it would cover the grenade.
  EXPECT_EQ(game.Calls()[1].name, "draw_self");
}

TEST_F(GrenadeKindsTest, TheOtherKindsDrawOnlyThemselvesAtFullOpacity) {
  for (const char* kind : {"obj_frag_grenade", "obj_stun_grenade", "obj_force_grenade"}) {
    SCOPED_TRACE(kind);
    CInstance* g = Throw(kind, 100, 100, 0);
    g->image_alpha = 0.3f;
    // Counting from here shows that Draw adds exactly one call, so these kinds have no shadow;
    // calls from earlier rounds do not matter.
    const size_t before = game.Calls().size();
    game.RunEvent(g, EVENT_DRAW, 0);
    EXPECT_EQ(g->image_alpha, 1);
    ASSERT_EQ(game.Calls().size(), before + 1);
    EXPECT_EQ(game.Calls().back().name, "draw_self");
  }
}

}  // namespace
}  // namespace xyl::test
