// The tutorial floors' control prompts as the player meets them in each language: stepping into a
// panel's area brings up a prompt that names its keys, a switch to the pad brings up the pad wording
// with an icon for each of its gaps, and on either device the prompt's box lies on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace tutorial_panels_in_every_language_test {

// One running game is taken through nine languages and, in each, the three floors of kFloors. The
// player is set inside one panel at a time, first in keyboard mode and then in pad mode, and the
// panel's fields are compared with the wording for that device. OffScreen measures whichever
// wording is current, so it runs once per device. Faults are gathered as text and judged after the
// last language, so one run can list many panels.
constexpr int kAbilityBar = 807;
// The sum over the three floors. A panel that never becomes active isn't counted, so it fails this
// total as well as the report.
constexpr int kPanelsPerLanguage = 10 + 5 + 5;
const char* const kFloors[] = {"rm_1_1", "rm_3_1", "rm_8_1"};

// Matches don't overlap: "------" holds "---" twice. The searched text must not be empty, or the
// search would resume at the same place forever.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

class TutorialPanelsInEveryLanguage : public EveryGeneratedRoom {
 protected:
  std::string Text(CInstance* i, const char* field) {
    const Value v = game.Get(i, field);
    return v.is_string() ? v.text() : "";
  }

  // What is wrong with the box of the prompt on screen, raised as far as the ability bar ever raises it.
  std::string OffScreen(CInstance* panel, bool single) {
    // Measuring uses the current draw font, so it is set first. A single line is centred with a
    // margin of 24: on a GUI 1280 wide, a text of 1232 just fits (640 - 616 - 24 = 0). Longer
    // prompts wrap at half the GUI width, and their top edge is checked with the box raised by at
    // least 50.
    const double gw = game.Global("gui_width").real(), gh = game.Global("gui_height").real();
    game.Call("draw_set_font", {game.Global("fnt_24")});
    if (single) {
      const double tw = std::floor(game.Call("string_width", {game.Get(panel, "message")}).real());
      return gw / 2 - tw / 2 - 24 < 0 ? "box wider than the screen; " : "";
    }
    const double lh = std::floor(game.Call("string_height", {Value("|")}).real());
    const double th = game.Call("string_height_ext", {game.Get(panel, "text_stripped"), lh, gw / 2}).real();
    const double raise = std::max(50.0, 3 * game.Call("sprite_get_height", {kAbilityBar}).real());
    return std::floor(gh - th - raise) - 16 < 0 ? "box above the screen; " : "";
  }
};

TEST_F(TutorialPanelsInEveryLanguage, EachPanelShowsItsKeysOrAnIconInEveryGapOnTheScreen) {
  ASSERT_NO_FATAL_FAILURE(StartTranslatedGame());
  std::string report;
  for (int language = 0; language < 9; ++language) {
    int met = 0;
    for (const char* name : kFloors) {
      game.SetGlobal("language_index", language);
      game.SetGlobal("controller", 0);
      ASSERT_NO_FATAL_FAILURE(EnterEmptied(name));
      CInstance* player = Player();
      ASSERT_NE(player, nullptr) << name;
      for (CInstance* panel : game.Instances("obj_text_tutorial")) {
        const std::string where = std::string(name) + " language " + std::to_string(language) + " " +
                                  Text(panel, "text_id") + ": ";
        // The panel before this one left the game in pad mode.
        game.SetGlobal("controller", 0);
        player->x = panel->x + 16;
        player->y = panel->y + 16;
        game.Step(25);
        if (game.Get(panel, "flag_active").real() != 1) {
          report += where + "not shown with the player inside\n";
          continue;
        }
        ++met;
        std::string wrong;
        const bool single = game.Get(panel, "single_line").real() == 1;
        const std::string kbm = Text(panel, single ? "message_kbm" : "text_kbm");
        const std::string con = Text(panel, single ? "message_con" : "text_con");
        if (kbm.empty() || con.empty()) wrong += "an empty wording; ";
        if (kbm.find("undefined") != std::string::npos) wrong += "an undefined key name; ";
        if (!single && Text(panel, "text_stripped") != Text(panel, "text_kbm_stripped")) wrong += "not the keyboard's; ";
        wrong += OffScreen(panel, single);

        game.SetGlobal("controller", 1);
        game.Step(1);
        if (single ? Text(panel, "message") != con : Text(panel, "text_stripped") != Text(panel, "text_con_stripped")) {
          wrong += "the pad wording did not come up; ";
        }
        const Value sprites = game.Get(panel, "button_sprites");
        // Without an array, held is 0 and each gap is reported as lacking an icon.
        const int held = game.Call("is_array", {sprites}).real() == 1 ? game.Call("array_length_1d", {sprites}).int32() : 0;
        // Single lines mark a gap with dashes in either of two spellings, longer texts with a
        // colour tag. Two tags and one sprite give "no icon at gap 1".
        const int gaps = single ? Count(con, "---") + Count(con, "- -") : Count(con, "[c=030303]");
        for (int g = 0; g < gaps; ++g) {
          const Value s = g < held ? game.Call("array_get", {sprites, g}) : Value();
          if (s.is_undefined() || game.Call("sprite_exists", {s}).real() != 1) {
            wrong += "no icon at gap " + std::to_string(g) + "; ";
          }
        }
        // The pad wording can differ in size from the keyboard's, so the box is measured again.
        wrong += OffScreen(panel, single);
        if (!wrong.empty()) report += where + wrong + "\n";
        Collect(where);
      }
    }
    EXPECT_EQ(met, kPanelsPerLanguage) << "language " << language;
  }
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

}  // namespace tutorial_panels_in_every_language_test
}  // namespace xyl::test
