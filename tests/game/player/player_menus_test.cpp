// The escape and info blocks of the player's Step: opening the pause menu, closing every menu with
// the volumes re-applied, the tab menus, and the checkpoint reset during the death delay.
#include <string>
#include <vector>

#include "game/player/PlayerGame.h"

namespace xyl::test {
namespace {

class PlayerMenusTest : public PlayerGameTest {
 protected:
  void SetUp() override {
    LoadPlayerGame();
    player = game.Create("obj_player_test", 320, 240);
    pause = game.Create("obj_player_test_pause_menu");
    manager = game.Create("obj_player_test_menu_manager");
  }
  // One call is one fresh key press followed by one step of the player. The reset and the first
  // Update drop the key held by the call before, so pressing the same key twice in a row counts as
  // two presses.
  void Press(int key) {
    ResetKeyboardAndMouse();
    Update();
    IO_PostKeyDown(key, false);
    Update();
    PlayerStep(player);
  }
  // A save is recognised by its json_encode call. The count runs over the whole test, so an
  // expected 1 also says that no earlier press saved.
  size_t Saves() { return game.Calls("json_encode").size(); }
  CInstance* player = nullptr;
  CInstance* pause = nullptr;
  CInstance* manager = nullptr;
};

TEST_F(PlayerMenusTest, EscapeOpensThePauseMenuAndHoldsThePlayer) {
  // State, shot flag and speeds all start away from 0, so that each reset checked below is a real
  // change.
  game.Set(player, "state", 3);
  game.Set(player, "has_shot", 1);
  SetBuiltin(player, "hspeed", 2);
  SetBuiltin(player, "vspeed", -1);
  CInstance* running = game.Create("obj_dim");
  // A dim_speed above 0 is what makes a fade count as running; the next test covers 0 and a
  // negative speed.
  game.Set(running, "dim_speed", 0.01);
  Press(27);
  ASSERT_EQ(game.Calls("audio_play_sound_on").size(), 1u);
  const StandInCall sound = game.Calls("audio_play_sound_on")[0];
  EXPECT_EQ(sound.arguments[0].real(), 11);
  EXPECT_EQ(sound.arguments[1].real(), 203);
  EXPECT_EQ(sound.arguments[2].real(), 0);
  EXPECT_EQ(sound.arguments[3].real(), 100);
  EXPECT_EQ(Var(pause, "active"), 1);
  EXPECT_EQ(Var(pause, "dim_alpha"), 0);
  EXPECT_EQ(Var(manager, "first_step"), 1);
  EXPECT_EQ(Var(player, "stored_state"), 0) << "the block set state 0 before storing it";
  // 178 is the state that holds the player while a menu is open. Since 0 was stored and not 3,
  // closing the menu later brings back state 0 and the sneaking is lost.
  EXPECT_EQ(Var(player, "state"), 178);
  EXPECT_EQ(Var(player, "has_shot"), 0);
  EXPECT_EQ(player->hspeed, 0);
  EXPECT_EQ(player->vspeed, 0);
  EXPECT_TRUE(game.Instances("obj_dim").empty()) << "a running fade is dropped";
  EXPECT_EQ(Global("pause"), 0) << "the menu itself pauses the game";
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PlayerMenusTest, AFadeThatIsNotRunningStays) {
  for (double speed : {0.0, -0.01}) {
    CInstance* fade = game.Create("obj_dim");
    game.Set(fade, "dim_speed", speed);
    // The pass before left the pause menu open, and with `active` still 1 this Escape would close
    // it instead of opening it.
    game.Set(pause, "active", 0);
    Press(27);
    ASSERT_EQ(Var(pause, "active"), 1);
    EXPECT_EQ(game.Instances("obj_dim").size(), 1u) << speed;
    // Taken away so that the count of 1 in the next pass can only be that pass's own fade.
    game.Call("instance_destroy", {Builtin(fade, "id")});
  }
}

TEST_F(PlayerMenusTest, EscapeWhileATabMenuIsOpenDoesNothing) {
  game.Create("obj_info_menu");
  game.Set(player, "state", 178);
  // The shot flag is the telltale: opening a menu clears it, so a 1 after the press shows that the
  // escape block did not run. The state alone could not tell, as it is 178 either way.
  game.Set(player, "has_shot", 1);
  Press(27);
  EXPECT_EQ(Var(player, "state"), 178);
  EXPECT_EQ(Var(player, "has_shot"), 1);
  EXPECT_EQ(Var(pause, "active"), 0);
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(PlayerMenusTest, DuringTheDeathDelayEitherKeyResetsTheCheckpointAtOnce) {
  // A running alarm 7 is the death delay. Press does not count it down, so it still reads 100
  // after both keys and the resets cannot come from the alarm running out.
  player->alarm[7] = 100;
  Press(27);
  EXPECT_EQ(Global("test_checkpoint_resets"), 1);
  EXPECT_EQ(Var(pause, "active"), 0);
  Press(9);
  EXPECT_EQ(Global("test_checkpoint_resets"), 2);
  EXPECT_TRUE(game.Instances("obj_info_menu").empty());
  EXPECT_EQ(player->alarm[7], 100) << "the delay is not waited for";
  EXPECT_TRUE(Sounds().empty());
}

// Escape in the audio menu, reached through the pause menu (no longer active itself).
TEST_F(PlayerMenusTest, OneEscapeFromAnInnerMenuClosesEverythingAndResumes) {
  Press(27);
  ASSERT_EQ(Var(player, "state"), 178);
  CInstance* audio = game.Create("obj_player_test_audio_menu");
  game.Set(pause, "active", 0);
  game.Set(audio, "active", 1);
  // Set by hand, because the player's Step leaves `pause` at 0 when it opens the menu. Without
  // this the later check for 0 would prove nothing.
  game.SetGlobal("pause", 1);
  game.SetGlobal("music_volume_2", 0);    // silent: kept
  game.SetGlobal("dim_music_3", 1);       // fading out: kept
  // 0.15 differs from the 0.25 that the first music volume receives, so a wrongly re-applied third
  // volume would show.
  game.SetGlobal("music_volume_3", 0.15);
  CInstance* tutorial = game.Create("obj_player_test_text_tutorial");
  CInstance* fade = game.Create("obj_dim");
  game.Set(fade, "dim_speed", 0.01);
  Press(27);
  EXPECT_EQ(Saves(), 1u);
  // The pause menu was already inactive; the loop checks that closing covers the menu in control
  // as well as the one it was reached from.
  for (CInstance* menu : {pause, audio}) {
    EXPECT_EQ(Var(menu, "active"), 0);
    EXPECT_EQ(Var(menu, "interactable"), 0);
  }
  EXPECT_EQ(Global("pause"), 0);
  EXPECT_EQ(Var(player, "state"), 0) << "back to the stored state";
  EXPECT_EQ(game.Get(nullptr, "cursor_sprite").real(), 993);
  // Each re-applied volume is a product of two settings: 0.5 * 0.5 = 0.25 for music, 0.8 * 0.25 =
  // 0.2 for sound and 0.6 * 0.75 = 0.45 for ambience.
  EXPECT_DOUBLE_EQ(Global("music_volume"), 0.5 * 0.5);
  EXPECT_DOUBLE_EQ(Global("music_volume_2"), 0);
  EXPECT_DOUBLE_EQ(Global("music_volume_3"), 0.15);
  EXPECT_DOUBLE_EQ(Global("sound_volume"), 0.8 * 0.25);
  EXPECT_DOUBLE_EQ(Global("ambience_volume"), 0.6 * 0.75);
  std::vector<std::vector<double>> gains;
  for (const StandInCall& c : game.Calls("audio_emitter_gain")) gains.push_back({c.arguments[0].real(), c.arguments[1].real()});
  // The three emitters get the same products as the globals, in this order. The list covers the
  // whole test, so it also shows that opening the menu set no gain.
  EXPECT_EQ(gains, (std::vector<std::vector<double>>{{12, 0.25}, {11, 0.8 * 0.25}, {15, 0.6 * 0.75}}));
  // 203 belongs to the first Escape, which opened the menu, and 204 to the second, which closed
  // it.
  EXPECT_EQ(Sounds(), (std::vector<double>{203, 204}));
  EXPECT_EQ(Var(tutorial, "update_text"), 0) << "set to 1, then the update ran in the panel";
  EXPECT_EQ(game.Instances("obj_dim").size(), 1u) << "closing leaves a fade alone";
  EXPECT_EQ(game.LastError(), "");
  game.EndGame();
  EXPECT_EQ(game.LastError(), "") << "the panel goes with the game";
}

TEST_F(PlayerMenusTest, EscapeClosesThePauseMenuItself) {
  Press(27);
  Press(27);
  EXPECT_EQ(Var(pause, "active"), 0);
  EXPECT_EQ(Var(player, "state"), 0);
  EXPECT_EQ(Saves(), 1u);
  EXPECT_EQ(Sounds(), (std::vector<double>{203, 204}));
}

TEST_F(PlayerMenusTest, WithoutAPauseMenuEscapeOnlyStopsThePlayer) {
  game.Call("instance_destroy", {Builtin(pause, "id")});
  game.Set(player, "state", 3);
  game.Set(player, "has_shot", 1);
  Press(27);
  // State 3 still drops to 0, but not on to 178: with no menu to close again, a held player could
  // not be released.
  EXPECT_EQ(Var(player, "state"), 0);
  EXPECT_EQ(Var(player, "has_shot"), 0);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_EQ(Saves(), 0u);
}

TEST_F(PlayerMenusTest, TheInfoKeyOpensTheTabMenuShownLast) {
  struct Case {
    double current;
    const char* menu;  // nullptr: none
  };
  // Values 0 to 2 each name a menu; 3 and -1 lie just outside that range and open nothing.
  const Case cases[] = {{0, "obj_info_menu"}, {1, "obj_objective_menu"}, {2, "obj_map_menu"}, {3, nullptr}, {-1, nullptr}};
  for (const Case& c : cases) {
    game.SetGlobal("current_menu", c.current);
    game.Set(player, "state", 3);
    game.Set(player, "stored_state", 5);
    Press(9);
    // Counted over all three menus, so that a second menu opened beside the expected one fails the
    // test.
    size_t open = 0;
    for (const char* menu : {"obj_info_menu", "obj_objective_menu", "obj_map_menu"}) {
      const auto made = game.Instances(menu);
      open += made.size();
      if (c.menu != nullptr && std::string(menu) == c.menu) {
        ASSERT_EQ(made.size(), 1u) << c.current;
        EXPECT_EQ(game.LayerOf(made[0]), "controllers");
        EXPECT_EQ(made[0]->x, 320);
      }
      // A tab menu left open would block the info key in the next pass.
      for (CInstance* m : made) game.Call("instance_destroy", {Builtin(m, "id")});
    }
    EXPECT_EQ(open, c.menu != nullptr ? 1u : 0u) << c.current;
    // With current_menu 1 the state goes from 3 to 0, 0 is stored and 178 follows. With 3 it still
    // drops to 0, but nothing is stored and the 5 stays.
    EXPECT_EQ(Var(player, "state"), c.menu != nullptr ? 178 : 0) << c.current;
    EXPECT_EQ(Var(player, "stored_state"), c.menu != nullptr ? 0 : 5) << c.current;
  }
}

TEST_F(PlayerMenusTest, TheInfoKeyWaitsForDialogueThePauseMenuAndAnOpenTabMenu) {
  game.Set(player, "state", 8);
  Press(9);
  EXPECT_EQ(Var(player, "state"), 8) << "in dialogue";
  game.Set(player, "state", 0);
  game.Set(pause, "active", 1);
  Press(9);
  EXPECT_EQ(game.Instances("obj_info_menu").size(), 0u) << "pause menu active";
  // Each obstacle is lifted before the next is set up, so that one condition at a time holds the
  // key back.
  game.Set(pause, "active", 0);
  game.Create("obj_map_menu");
  game.Set(player, "has_shot", 1);
  Press(9);
  EXPECT_EQ(game.Instances("obj_info_menu").size(), 0u) << "a tab menu is open";
  EXPECT_EQ(Var(player, "has_shot"), 1);
}

// The settings pages reached from the pause menu take over from it (its `active` goes to 0): the
// info key still opens nothing, and the character stays held until play resumes.
TEST_F(PlayerMenusTest, TheInfoKeyWaitsForAPageReachedFromThePauseMenu) {
  Press(27);
  ASSERT_EQ(Var(player, "state"), 178);
  CInstance* audio = game.Create("obj_player_test_audio_menu");
  game.Set(pause, "active", 0);
  game.Set(audio, "active", 1);
  game.Set(player, "has_shot", 1);
  Press(9);
  EXPECT_EQ(game.Instances("obj_info_menu").size(), 0u);
  EXPECT_EQ(Var(player, "state"), 178);
  EXPECT_EQ(Var(player, "stored_state"), 0);
  // An opening would also leave state 178 and stored state 0, so the kept shot flag and the
  // missing menu are what show that nothing ran.
  EXPECT_EQ(Var(player, "has_shot"), 1);
  game.Set(audio, "active", 0);
  // The player is still in state 178 here, so it is the active menu and not the held state that
  // blocks the info key.
  Press(9);
  EXPECT_EQ(game.Instances("obj_info_menu").size(), 1u) << "no menu in control any more";
}

// Unlike Escape, the info key needs no pause menu: a missing one counts as not active.
TEST_F(PlayerMenusTest, TheInfoKeyOpensAMenuWithoutAPauseMenu) {
  game.Call("instance_destroy", {Builtin(pause, "id")});
  Press(9);
  EXPECT_EQ(game.Instances("obj_info_menu").size(), 1u);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
