// The language menu: its fields and the ten labels as stored, "Confirm" and the title in the
// current language, and the Step's choice of a language (the current language, the setting
// "language", the mark, the font sets of Russian, Chinese and Japanese, the sound), "Confirm" and
// back as tables of rows, inputs and outcomes. Drawing is stood in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/SettingsMenusGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::vector<std::string> kLabels = {"English", "Français", "Español", "Deutsch", "Português",
                                          "P\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9",
                                          "简体中文", "繁體中文", "日本語", "Confirm"};

class LanguageMenuTest : public SettingsMenusGameTest {
 protected:
  void SetUp() override { LoadSettingsMenus(); }
  void MakeMenus() {
    hub = game.Create("obj_settings_menu", 0, 0, "controllers");
    language = game.Create("obj_language_menu", 0, 0, "controllers");
  }
  // In control, drawn once, the pointer resting away from the rows and the fade finished.
  void Ready() {
    MakeMenus();
    PointAt(10, 10);
    game.Set(language, "guix_prev", 10);
    game.Set(language, "guiy_prev", 10);
    Activate(language);
    game.Set(language, "dim_alpha", 1);
  }
  double Setting() { return game.MapGet(game.Global("Game_Settings_Map"), "language").real(); }
  std::vector<std::vector<double>> FontAdds() {
    std::vector<std::vector<double>> out;
    for (const StandInCall& c : Since("font_add")) {
      std::vector<double> row;
      for (size_t i = 1; i < c.arguments.size(); ++i) row.push_back(c.arguments[i].real());
      out.push_back(row);
    }
    return out;
  }
  std::vector<std::string> FontFiles() {
    std::vector<std::string> out;
    for (const StandInCall& c : Since("font_add")) out.push_back(c.arguments[0].text());
    return out;
  }

  CInstance* hub = nullptr;
  CInstance* language = nullptr;
};

TEST_F(LanguageMenuTest, CreateSetsEveryFieldAndTheTenLabelsAsStored) {
  game.SetGlobal("language_index", 3);
  MakeMenus();
  EXPECT_EQ(Texts(language), kLabels);
  // Russian begins with a Latin capital P.
  EXPECT_EQ(Texts(language)[5].substr(0, 1), "P");
  EXPECT_EQ(game.Get(language, "title_text").text(), std::string("LANGUAGES"));
  for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
           {"menu_surface", -1}, {"mpos", 0}, {"stored_language_index", 0}, {"dim_alpha", 1},
           {"dim_alpha_increase", 0.1}, {"dim_out", 0}, {"selected", 3}, {"text_scale", 1}, {"active", 0},
           {"interactable", 0}, {"w_width", 1920}, {"w_height", 1080}, {"space", 108}, {"mouse_active", 1},
           {"mouse_hover_flag", 0}, {"guix_prev", 0}, {"guiy_prev", 0}, {"cycle_down", 0}, {"cycle_up", 0},
           {"fading", 0}, {"active_index", 0}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Var(language, name), value);
  }
  EXPECT_EQ(Var(language, "dim_object"), language->id);
  EXPECT_EQ(Cursor(language), 995);
  EXPECT_EQ(Depth(language), -9999);
  Frame(3);
  EXPECT_EQ(game.LastError(), "");
  game.Call("instance_destroy", {language->id});
  EXPECT_EQ(Cursor(hub), 999);
}

TEST_F(LanguageMenuTest, ConfirmAndTheTitleFollowTheLanguageTheNamesNever) {
  struct Case {
    double language;
    const char* confirm;
    const char* title;
  };
  game.SetGlobal("language_index", 1);
  MakeMenus();
  for (const Case& c : {Case{1, "Valider", "LANGUES"}, Case{2, "Aceptar", "IDIOMAS"}, Case{1, "Valider", "LANGUES"},
                        Case{0, "Confirm", "LANGUAGES"}, Case{3, "Confirm", "LANGUAGES"},  // no such column
                        Case{0, "Confirm", "LANGUAGES"}}) {
    SCOPED_TRACE(c.language);
    game.SetGlobal("language_index", c.language);
    Frame();
    std::vector<std::string> expected = kLabels;
    expected[9] = c.confirm;
    EXPECT_EQ(Texts(language), expected);
    EXPECT_EQ(game.Get(language, "title_text").text(), std::string(c.title));
  }
  // A value within 0.00001 of the stored language looks nothing up; -1 forces a lookup.
  EXPECT_EQ(Var(language, "stored_language_index"), 0);
  game.SetGlobal("language_index", 2);
  game.Set(language, "stored_language_index", 2.000001);
  Frame();
  EXPECT_EQ(Texts(language)[9], "Confirm");
  EXPECT_EQ(Var(language, "stored_language_index"), 2.000001);
  game.Set(language, "stored_language_index", -1);
  Frame();
  EXPECT_EQ(Texts(language)[9], "Aceptar");
  // An empty cell gives the empty text.
  SetLocalisation({{"Aceptar", "", ""}, {"IDIOMAS", "x", "y"}});
  game.SetGlobal("language_index", 1);
  Frame();
  EXPECT_EQ(Texts(language)[9], "");
  EXPECT_EQ(game.Get(language, "title_text").text(), std::string("x"));
}

// A label the table lacks keeps its text; its read of row -1 leaves one line on the console, and a
// language past the table's columns one line per label.
TEST_F(LanguageMenuTest, ALabelTheTableLacksKeepsItsTextWithOneReadingLine) {
  SetLocalisation({{"Confirm", "Valider"}, {"Back", "Retour"}});
  // Alone: the hub would look its own texts up too.
  language = game.Create("obj_language_menu", 0, 0, "controllers");
  const std::string grid = "Grid " + std::to_string(game.Global("local_csv").int32()) + ", index out of bounds ";
  struct Case {
    double language;
    const char* confirm;
    std::vector<std::string> lines;
  };
  for (const Case& c : {Case{1, "Valider", {grid + "reading [1,-1] - size is [2,2]\n"}},
                        Case{4, "Valider", {grid + "reading [4,0] - size is [2,2]\n",
                                            grid + "reading [4,-1] - size is [2,2]\n"}}}) {
    SCOPED_TRACE(c.language);
    game.console().Clear();
    game.SetGlobal("language_index", c.language);
    Frame();
    EXPECT_EQ(Texts(language)[9], c.confirm);
    EXPECT_EQ(game.Get(language, "title_text").text(), std::string("LANGUAGES"));
    std::string expected;
    for (const std::string& line : c.lines) expected += line;
    std::string got;
    const std::string& text = game.console().Main();
    for (size_t at = text.find("Grid "); at != std::string::npos; at = text.find("Grid ", at + 1)) {
      got += text.substr(at, text.find('\n', at) + 1 - at);
    }
    EXPECT_EQ(got, expected) << text;
  }
}

TEST_F(LanguageMenuTest, ChoosingARowMakesItsLanguageCurrentWritesTheSettingAndLoadsItsFontSet) {
  Ready();
  struct Case {
    int row;
    const char* file;  // the font set loaded, "" for none
    double sound;
  };
  const std::vector<double> sizes = {10, 12, 14, 16, 18, 20, 24, 42, 56};
  for (const Case& c : {Case{1, "", 206}, Case{5, "NotoSansSC-Regular.otf", 206}, Case{6, "", 206},
                        Case{7, "NotoSansTC-Regular.otf", 206}, Case{8, "NotoSansJP-Regular.otf", 206},
                        Case{8, "", 0}, Case{0, "", 206}, Case{6, "", 206}}) {
    SCOPED_TRACE(c.row);
    const double before = game.Global("language_index").real();
    game.Set(language, "mpos", c.row);
    ForgetCalls();
    Tap(13);
    const bool chosen = c.sound != 0;
    EXPECT_EQ(game.Global("language_index").real(), chosen ? c.row : before);
    EXPECT_EQ(Setting(), chosen ? c.row : before);
    EXPECT_EQ(Var(language, "selected"), c.row);
    EXPECT_EQ(SoundsSince(), chosen ? std::vector<double>{c.sound} : std::vector<double>{});
    if (std::string(c.file).empty()) {
      EXPECT_THAT(Since("font_add"), IsEmpty());
    } else {
      ASSERT_EQ(FontAdds().size(), 9u);
      EXPECT_EQ(FontFiles(), std::vector<std::string>(9, c.file));
      for (size_t i = 0; i < 9; ++i) EXPECT_THAT(FontAdds()[i], ElementsAre(sizes[i], 0, 0, 32, 128));
    }
    EXPECT_EQ(Var(language, "dim_out"), 0);
    EXPECT_EQ(game.LastError(), "");
  }
  // Rows 0 to 4 never ask about fonts; the sets took rising indices, the lowest first.
  EXPECT_EQ(game.Global("fnt_16_simp").real(), 100);
  EXPECT_EQ(game.Global("fnt_80_simp").real(), 108);
  EXPECT_EQ(game.Global("fnt_16_trad").real(), 109);
  EXPECT_EQ(game.Global("fnt_16_jp").real(), 118);
  EXPECT_EQ(game.LastError(), "");
}

// Without its file a set is not added (its fonts would draw nothing, and every text of the game
// would go with them): the language is still chosen, and the set is added by the first choice
// after the file is there.
TEST_F(LanguageMenuTest, AFontSetWhoseFileIsMissingIsNotAddedUntilTheFileIsThere) {
  ShipFontFiles(false);
  Ready();
  game.Set(language, "mpos", 6);
  ForgetCalls();
  Tap(13);
  EXPECT_EQ(game.Global("language_index").real(), 6);
  EXPECT_EQ(Setting(), 6);
  EXPECT_EQ(SoundsSince(), std::vector<double>{206});
  EXPECT_THAT(Since("font_add"), IsEmpty());
  EXPECT_EQ(game.Global("fnt_16_simp").real(), -1);
  ShipFontFiles(true);
  game.Set(language, "mpos", 5);
  Tap(13);
  EXPECT_EQ(FontFiles(), std::vector<std::string>(9, "NotoSansSC-Regular.otf"));
  EXPECT_EQ(game.Global("fnt_16_simp").real(), 100);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(LanguageMenuTest, ConfirmAndBackHandControlToTheHubAsATableOfInputs) {
  enum How { kEnter, kSpace, kClickOnButton, kClickOffRows, kAccept, kBack };
  struct Case {
    const char* what;
    int row;
    double mouseActive;
    How how;
    bool handsBack;
    double hubRow;
    std::vector<double> sounds;
    double language;  // after the step
  };
  // Over the title screen the button spans x 920 to 1000 and y 942.25 to 993.41.
  const std::vector<Case> cases = {
      {"Enter on Confirm", 9, 1, kEnter, true, 0, {205}, 0},
      {"Space on Confirm", 9, 1, kSpace, true, 0, {205}, 0},
      {"click on Confirm", 9, 1, kClickOnButton, true, 9, {205}, 0},
      {"click off the rows", 9, 1, kClickOffRows, false, 7, {}, 0},
      {"face1 on Confirm", 9, 0, kAccept, true, 0, {205}, 0},
      {"face2 with the pointer in use", 3, 1, kBack, false, 7, {}, 0},
      {"face2 with keys in use", 3, 0, kBack, true, 0, {205}, 0},
      {"face1 on German", 3, 0, kAccept, false, 7, {206}, 3},
  };
  ConnectPlayerPad();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (CInstance* m : game.Instances("obj_menu_parent")) game.Call("instance_destroy", {m->id});
    game.Step();
    ResetKeyboardAndMouse();
    game.SetGlobal("language_index", 0);
    Ready();
    game.Set(language, "mpos", c.row);
    game.Set(language, "mouse_active", c.mouseActive);
    game.Set(hub, "mpos", 7);
    ForgetCalls();
    switch (c.how) {
      case kEnter: Tap(13); break;
      case kSpace: Tap(32); break;
      case kClickOnButton: ClickAt(950, 967.83); break;
      case kClickOffRows: ClickAt(10, 10); break;
      case kAccept: PadTap(kFace1); break;
      case kBack: PadTap(kFace2); break;
    }
    EXPECT_EQ(Var(language, "dim_out"), c.handsBack ? 1 : 0);
    EXPECT_EQ(Var(language, "dim_object"), c.handsBack ? Object("obj_settings_menu") : language->id);
    EXPECT_EQ(Var(hub, "mpos"), c.hubRow);
    EXPECT_EQ(SoundsSince(), c.sounds);
    EXPECT_EQ(game.Global("language_index").real(), c.language);
    EXPECT_EQ(Depth(language), -15998);
  }
}

TEST_F(LanguageMenuTest, BackAndAChoiceInOneStepBothActAndTheRowsStillReactDuringTheFadeOut) {
  ConnectPlayerPad();
  Ready();
  game.Set(language, "mpos", 2);
  game.Set(language, "mouse_active", 0);
  ForgetCalls();
  pads[0].down[kFace1] = true;
  pads[0].down[kFace2] = true;
  Frame();
  pads[0].down[kFace1] = false;
  pads[0].down[kFace2] = false;
  Frame();
  EXPECT_THAT(SoundsSince(), ElementsAre(205, 206));
  EXPECT_EQ(game.Global("language_index").real(), 2);
  EXPECT_EQ(Var(language, "dim_out"), 1);
  // Still fading out: another language and another Confirm.
  game.Set(language, "mpos", 1);
  Tap(13);
  game.Set(language, "mpos", 9);
  Tap(13);
  EXPECT_THAT(SoundsSince(), ElementsAre(205, 206, 206, 205));
  EXPECT_EQ(game.Global("language_index").real(), 1);
  Frame(10);
  EXPECT_EQ(Var(language, "active"), 0);
  EXPECT_EQ(Var(hub, "active"), 1);
  Frame();
  EXPECT_EQ(Var(language, "interactable"), 0);
}

TEST_F(LanguageMenuTest, WithoutInputAllowedOnlyTheParentsStepRuns) {
  MakeMenus();
  game.Set(language, "active", 1);
  game.Set(language, "mpos", 4);
  IO_PostKeyDown(13, false);
  Step();
  IO_PostKeyUp(13);
  Step();
  EXPECT_EQ(game.Global("language_index").real(), 0);
  EXPECT_EQ(Depth(language), -9999);
  EXPECT_EQ(Var(language, "active_index"), 2);
}

}  // namespace
}  // namespace xyl::test
