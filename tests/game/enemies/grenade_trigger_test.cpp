// The grenade trigger: the cooldown and the activation sound for every character, then each
// character's effect where its grenade is, every grenade of the kind gone.
#include <string>
#include <vector>

#include "game/enemies/EnemyStatesGame.h"

namespace xyl::test {
namespace {

// Each test places grenades, makes a character with Character and runs scr_trigger_grenade on it,
// then reads the result from the character, the recorded sound calls and the instances left in the
// room.
class GrenadeTriggerTest : public EnemyStatesTest {
 protected:
  void SetUp() override {
    LoadStatesGame(60);
    game.SetGlobal("sound_em", 7);
    // Without the upgrade by default; the upgrade test overwrites this before each trigger.
    game.SetGlobal("dodor_f1_flag", 0);
  }
  // The character stands at (10, 10), away from the grenades, so an effect at (140, 60) can only
  // have taken its place from a grenade. smoke_obj starts at -4, so a stored cloud id shows as a
  // change.
  CInstance* Character(const char* name, const char* grenade) {
    CInstance* c = game.Create("obj_es_character", 10, 10);
    game.Set(c, "character", name);
    game.Set(c, "grenade_cooldown", 300);
    game.Set(c, "sound_grenade_activate", 77);
    game.Set(c, "grenade_type", game.ObjectIndex(grenade));
    game.Set(c, "smoke_obj", -4);
    return c;
  }
};

TEST_F(GrenadeTriggerTest, EachCharactersGrenadeBecomesItsEffect) {
  struct Case {
    const char* character;
    const char* grenade;
    const char* effect;  // nullptr: none, and the grenade stays
  };
  const Case cases[] = {{"dodor", "obj_smoke_grenade", "obj_smoke_new"},
                        {"ziv", "obj_force_grenade", "obj_force"},
                        {"spider", "obj_smoke_grenade", "obj_stun"},
                        {"enemy", "obj_force_grenade", nullptr}};
  for (const Case& c : cases) {
    game.Create(c.grenade, 140, 60);
    // The second grenade shows that one trigger clears both yet makes a single effect, at the
    // first one's place.
    game.Create(c.grenade, 300, 200);
    CInstance* who = Character(c.character, c.grenade);
    // Characters and recorded calls pile up over the cases, so the sound is checked as one more
    // than before.
    const size_t sounds = Args("audio_play_sound_on").size();
    game.RunScript("scr_trigger_grenade", {}, who);
    EXPECT_EQ(Alarm(who, 8), 300) << c.character;
    ASSERT_EQ(Args("audio_play_sound_on").size(), sounds + 1) << c.character;
    // The emitter from sound_em, the character's own sound, no looping, priority 10.
    EXPECT_EQ(Args("audio_play_sound_on").back(), (std::vector<double>{7, 77, 0, 10})) << c.character;
    if (c.effect == nullptr) {
      EXPECT_EQ(game.Instances(c.grenade).size(), 2u) << c.character;
      for (const char* effect : {"obj_smoke_new", "obj_force", "obj_stun"}) {
        EXPECT_TRUE(game.Instances(effect).empty()) << c.character << " " << effect;
      }
      continue;
    }
    EXPECT_TRUE(game.Instances(c.grenade).empty()) << c.character << ": every grenade of the kind goes";
    ASSERT_EQ(game.Instances(c.effect).size(), 1u) << c.character;
    CInstance* made = game.Instances(c.effect)[0];
    EXPECT_EQ(Builtin(made, "x"), 140) << c.character << ": at the first grenade";
    EXPECT_EQ(Builtin(made, "y"), 60) << c.character;
    EXPECT_EQ(game.LayerOf(made), "Instances") << c.character;
    const bool kept = std::string(c.character) == "dodor";
    EXPECT_EQ(Var(who, "smoke_obj"), kept ? Id(made).real() : -4) << c.character;
    // The last case expects no effect of any kind, so each case removes its own.
    game.Call("instance_destroy", {Id(made)});
  }
}

TEST_F(GrenadeTriggerTest, DodorsUpgradeGivesTheCloudItsOtherLook) {
  for (double upgraded : {0.0, 1.0}) {
    game.SetGlobal("dodor_f1_flag", upgraded);
    game.Create("obj_smoke_grenade", 140, 60);
    CInstance* dodor = Character("dodor", "obj_smoke_grenade");
    game.RunScript("scr_trigger_grenade", {}, dodor);
    ASSERT_EQ(game.Instances("obj_smoke_new").size(), 1u);
    CInstance* cloud = game.Instances("obj_smoke_new")[0];
    // With the flag at 0 the cloud has no sprite, -1; with 1 it gets sprite 696.
    EXPECT_EQ(Builtin(cloud, "sprite_index"), upgraded ? 696 : -1) << upgraded;
    game.Call("instance_destroy", {Id(cloud)});
  }
}

}  // namespace
}  // namespace xyl::test
