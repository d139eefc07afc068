// The settings hub and the audio, language and game options menus under long random runs of keys,
// clicks, pad buttons, pointer moves and switches of the gamepad mode, the focus given back
// whenever a Confirm or Back handed it to the hub: the cursors stay on their rows, squares and
// buttons, the volumes between muted and full, the language on one of the nine, the options on or
// off as the settings map has them, and nothing raises a runtime error.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "game/menus/AudioMenuGame.h"
#include "game/menus/OptionsMenuGame.h"
#include "game/menus/SettingsMenusGame.h"
#include "runner/IO/IO_Input.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace settings_menus_random_input_test {

const int kKeys[] = {13, 32, 37, 38, 39, 40, 87, 65, 83, 68, 27};

// One random input of the run: a key down, all keys up, a pointer move (mostly over the menu's
// column), a mouse button down or up, a pad button down, all pad buttons up, or the gamepad mode.
template <typename Test>
void RandomInput(Test& t, std::mt19937& rng) {
  switch (rng() % 8) {
    case 0: IO_PostKeyDown(kKeys[rng() % std::size(kKeys)], false); break;
    case 1:
      for (int k : kKeys) IO_PostKeyUp(k);
      break;
    case 2: t.PointAt(800 + rng() % 400, 500 + rng() % 580); break;
    case 3: IO_PostMouseDown(1 + static_cast<int>(rng() % 2), 0, 0); break;
    case 4:
      IO_PostMouseUp(1, 0, 0);
      IO_PostMouseUp(2, 0, 0);
      break;
    case 5: t.pads[0].down[32769 + static_cast<int>(rng() % 19)] = true; break;
    case 6: t.pads[0].down.clear(); break;
    default: t.game.SetGlobal("controller", static_cast<int>(rng() % 2)); break;
  }
}

class AudioRandomInputTest : public AudioMenuGameTest {
 public:
  using AudioMenuGameTest::game;
  using AudioMenuGameTest::pads;
  using AudioMenuGameTest::PointAt;
  // Every menu out of control, as before the page is handed control again.
  void FocusOnly() {
    for (CInstance* m : game.Instances("obj_menu_parent")) game.Set(m, "active", 0);
  }
};

TEST_F(AudioRandomInputTest, RowsSquaresButtonsAndVolumesStayInRange) {
  game.RunScript("buffer_async_ini");  // the hub saves when it is left
  ConnectPlayerPad();
  Open(3);
  const std::string before = game.LastError();
  std::mt19937 rng(4141);
  int changes = 0;
  double last = G("sound_volume_scalar") + G("music_volume_scalar") + G("ambience_volume_scalar");
  for (int i = 0; i < 1500; ++i) {
    RandomInput(*this, rng);
    Frame();
    if (Var(audio, "active") == 0) {
      FocusOnly();
      Open();
    }
    ASSERT_TRUE(Var(audio, "mpos") >= 0 && Var(audio, "mpos") <= 3) << "frame " << i;
    ASSERT_TRUE(Var(audio, "square_pos") >= -1 && Var(audio, "square_pos") <= 9) << "frame " << i;
    ASSERT_TRUE(Var(audio, "button_pos") >= 0 && Var(audio, "button_pos") <= 1) << "frame " << i;
    for (const char* v : {"sound_volume_scalar", "music_volume_scalar", "ambience_volume_scalar"}) {
      ASSERT_TRUE(G(v) >= 0 && G(v) <= 1) << v << " at frame " << i;
    }
    const double now = G("sound_volume_scalar") + G("music_volume_scalar") + G("ambience_volume_scalar");
    changes += now != last;
    last = now;
  }
  // The run reached the bars, the labels or Reset.
  EXPECT_GT(changes, 5);
  EXPECT_EQ(game.LastError(), before);
}

class OptionsRandomInputTest : public OptionsMenuGameTest {
 public:
  using OptionsMenuGameTest::game;
  using OptionsMenuGameTest::pads;
  using OptionsMenuGameTest::PointAt;
  void FocusOnly() {
    for (CInstance* m : game.Instances("obj_menu_parent")) game.Set(m, "active", 0);
  }
};

// On both row sets: the current row stays on the menu (a key and a pad step together wrap with no
// remainder), and each option toggled is 0 or 1, in the settings map as in its global.
TEST_F(OptionsRandomInputTest, RowsStayOnTheMenuAndEachToggleReachesTheSettingsMap) {
  ConnectPlayerPad();
  for (const int console : {0, 1}) {
    SCOPED_TRACE(console);
    game.Call("instance_destroy", {video->id});
    game.SetGlobal("Is_Console", console);
    video = game.Create("obj_video_menu", 0, 0, "controllers");
    for (const char* option : {"aura_active", "grenade_impact", "stealth_toggle"}) {
      game.RunScript("game_settings_write", {option, G(option)});
    }
    Open(3);
    const double lastRow = console == 1 ? 2 : 5;
    const std::string before = game.LastError();
    std::mt19937 rng(4144 + console);
    int toggles = 0;
    for (int i = 0; i < 1500; ++i) {
      RandomInput(*this, rng);
      const double sum = G("aura_active") + G("grenade_impact") + G("stealth_toggle");
      Frame();
      toggles += sum != G("aura_active") + G("grenade_impact") + G("stealth_toggle");
      if (Var(video, "active") == 0) {
        FocusOnly();
        Open();
      }
      ASSERT_TRUE(Var(video, "mpos") >= 0 && Var(video, "mpos") <= lastRow) << "frame " << i;
      for (const char* option : {"aura_active", "grenade_impact", "stealth_toggle"}) {
        ASSERT_TRUE(G(option) == 0 || G(option) == 1) << option << " at frame " << i;
        ASSERT_EQ(Stored(option), G(option)) << option << " at frame " << i;
      }
    }
    // The run reached the option rows.
    EXPECT_GT(toggles, 5);
    EXPECT_EQ(game.LastError(), before);
  }
}

class SettingsRandomInputTest : public SettingsMenusGameTest {
 public:
  using SettingsMenusGameTest::game;
  using SettingsMenusGameTest::pads;
  using SettingsMenusGameTest::PointAt;
  void FocusOnly() {
    for (CInstance* m : game.Instances("obj_menu_parent")) game.Set(m, "active", 0);
  }
};

TEST_F(SettingsRandomInputTest, TheCursorAndTheLanguageStayOnTheirRows) {
  LoadSettingsMenus();
  game.RunScript("buffer_async_ini");  // the hub saves when it is left
  ConnectPlayerPad();
  game.Create("obj_settings_menu", 0, 0, "controllers");
  CInstance* languages = game.Create("obj_language_menu", 0, 0, "controllers");
  OpenPage(languages, 3);
  const std::string before = game.LastError();
  std::mt19937 rng(4142);
  int changes = 0;
  double last = 0;
  for (int i = 0; i < 1500; ++i) {
    RandomInput(*this, rng);
    Frame();
    if (Var(languages, "active") == 0) {
      FocusOnly();
      OpenPage(languages, 0);
    }
    ASSERT_TRUE(Var(languages, "mpos") >= 0 && Var(languages, "mpos") <= 9) << "frame " << i;
    const double language = game.Global("language_index").real();
    ASSERT_TRUE(language >= 0 && language <= 8) << "frame " << i;
    ASSERT_EQ(Var(languages, "selected"), language) << "frame " << i;
    changes += language != last;
    last = language;
  }
  // The run chose languages.
  EXPECT_GT(changes, 5);
  EXPECT_EQ(game.LastError(), before);
}

TEST_F(SettingsRandomInputTest, TheHubsSelectionStaysOnItsRows) {
  LoadSettingsMenus();
  game.RunScript("buffer_async_ini");  // the hub saves when it is left
  ConnectPlayerPad();
  CInstance* hub = game.Create("obj_settings_menu", 0, 0, "controllers");
  OpenPage(hub, 3);
  const std::string before = game.LastError();
  std::mt19937 rng(4143);
  int handOvers = 0;
  for (int i = 0; i < 1500; ++i) {
    RandomInput(*this, rng);
    Frame();
    if (Var(hub, "active") == 0) {
      ++handOvers;
      FocusOnly();
      OpenPage(hub, 0);
    }
    ASSERT_TRUE(Var(hub, "mpos") >= 0 && Var(hub, "mpos") <= 4) << "frame " << i;
  }
  EXPECT_GT(handOvers, 5);
  EXPECT_EQ(game.LastError(), before);
}

}  // namespace settings_menus_random_input_test
}  // namespace xyl::test
