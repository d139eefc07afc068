// Noise events: scr_create_sound makes an obj_sound_source at the noise on the "controllers"
// layer with the five fields of its arguments, and leaves its id in the caller's `sound`.
#include <vector>

#include "game/enemies/SignalsGame.h"

namespace xyl::test {
namespace {

class CreateSoundTest : public SignalsGameTest {};

TEST_F(CreateSoundTest, ANoiseEventCarriesItsArgumentsAndTheCallerKeepsItsId) {
  LoadSignalsGame();
  CInstance* maker = game.Create("obj_enemy_parent", 100, 200);
  struct Noise {
    double level, x, y, type, temp, pen;
  };
  // an alert noise of a shot, a lasting alert, an investigation noise
  for (const Noise& n : {Noise{225, 100, 200, 2, 1, 1}, Noise{175, 100, 200, 2, 0, 0}, Noise{150, 320, 40, 3, 1, 1}}) {
    const Value made = game.RunScript("scr_create_sound", {n.level, n.x, n.y, n.type, Id(maker), n.temp, n.pen}, maker);
    CInstance* s = ById("obj_sound_source", made);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Var(maker, "sound"), made.real());
    EXPECT_EQ(game.LayerOf(s), "controllers");
    EXPECT_EQ(Builtin(s, "x"), n.x);
    EXPECT_EQ(Builtin(s, "y"), n.y);
    EXPECT_EQ(Var(s, "noise_level"), n.level);
    EXPECT_EQ(Var(s, "type"), n.type);
    EXPECT_EQ(Var(s, "creator"), Id(maker).real());
    EXPECT_EQ(Var(s, "temp"), n.temp);
    EXPECT_EQ(Var(s, "pen"), n.pen);
  }
  EXPECT_EQ(game.Instances("obj_sound_source").size(), 3u);
}

TEST_F(CreateSoundTest, TwoNoisesInOneStepLeaveTheSecondInSoundAndBothExist) {
  LoadSignalsGame();
  CInstance* maker = game.Create("obj_enemy_parent", 10, 20);
  const Value first = game.RunScript("scr_create_sound", {175, 10, 20, 3, Id(maker), 0, 0}, maker);
  const Value second = game.RunScript("scr_create_sound", {225, 10, 20, 2, Id(maker), 1, 1}, maker);
  EXPECT_NE(first.real(), second.real());
  EXPECT_EQ(Var(maker, "sound"), second.real());
  EXPECT_NE(ById("obj_sound_source", first), nullptr);
  EXPECT_NE(ById("obj_sound_source", second), nullptr);
}

// The noise may name another maker than the caller (a bullet's noise names its shooter).
TEST_F(CreateSoundTest, TheMakerNamedMayBeAnotherThanTheCaller) {
  LoadSignalsGame();
  CInstance* shooter = game.Create("obj_enemy_parent", 10, 20);
  CInstance* caller = game.Create("obj_enemy_parent", 300, 20);
  const Value made = game.RunScript("scr_create_sound", {150, 300, 20, 2, Id(shooter), 1, 1}, caller);
  EXPECT_EQ(Var(ById("obj_sound_source", made), "creator"), Id(shooter).real());
  EXPECT_EQ(Var(caller, "sound"), made.real());
  EXPECT_TRUE(game.Get(shooter, "sound").is_undefined());
}

}  // namespace
}  // namespace xyl::test
