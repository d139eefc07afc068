// The area map page's Create and End Step: its texts kept in the current language through the
// localisation table, the music and ambience held at a third while it is open, and the close on
// Escape, Tab or the pad's select from its second End Step, giving back the player's state, the
// pause and the audio.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/data/GeneratedGame.h"
#include "game/menus/TabMenuGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MapPageTest : public TabMenuGameTest {
 protected:
  void SetUp() override {
    TabMenuGameTest::SetUp();
    SetLocalisation({{"Player", "Joueur", "Jugador", "Spieler"},
                     {"Checkpoint", "Point de controle", "Punto de control", "Kontrollpunkt"},
                     {"Item", "Objet", "Objeto", "Gegenstand"},
                     {"Door", "Porte", "Puerta", "Tur"},
                     {"Stairs", "Escalier", "Escaleras", "Treppe"},
                     {"AREA MAP", "CARTE", "MAPA", "KARTE"}});
  }
  std::vector<std::string> Texts(CInstance* page) {
    std::vector<std::string> out;
    for (const char* name : {"player_text", "checkpoint_text", "item_text", "door_text", "stair_text", "title_text"}) {
      out.push_back(game.Get(page, name).text());
    }
    return out;
  }
};

TEST_F(MapPageTest, CreateHaltsTheGameAndPlaysTheOpeningSound) {
  CInstance* page = game.Create("obj_map_menu", 0, 0, "controllers");
  EXPECT_EQ(G("pause"), 1);
  EXPECT_THAT(Sounds(), ElementsAre(203));
  EXPECT_EQ(Var(page, "can_exit"), 0);
  EXPECT_EQ(Var(page, "w_width"), 1920);
  EXPECT_EQ(Var(page, "w_height"), 1080);
  EXPECT_EQ(Var(page, "menu_surface"), -1);
  EXPECT_EQ(Var(page, "cycle_left"), 1);
  EXPECT_EQ(Var(page, "cycle_right"), 1);
  EXPECT_EQ(game.Call("variable_instance_get", {Value(page->id), "depth"}).real(), -9999);
  EXPECT_EQ(Var(page, "stored_language_index"), 0);
  EXPECT_THAT(Texts(page), ElementsAre("Player", "Checkpoint", "Item", "Door", "Stairs", "AREA MAP"));
}

TEST_F(MapPageTest, TheTextsFollowTheLanguage) {
  CInstance* page = game.Create("obj_map_menu", 0, 0, "controllers");
  EndStep(page);  // language 0: nothing to look up
  EXPECT_THAT(Texts(page), ElementsAre("Player", "Checkpoint", "Item", "Door", "Stairs", "AREA MAP"));
  game.SetGlobal("language_index", 3);
  EndStep(page);
  EXPECT_THAT(Texts(page), ElementsAre("Spieler", "Kontrollpunkt", "Gegenstand", "Tur", "Treppe", "KARTE"));
  EXPECT_EQ(Var(page, "stored_language_index"), 3);
  // From language 3 to 1: each text is found by its German wording.
  game.SetGlobal("language_index", 1);
  EndStep(page);
  EXPECT_THAT(Texts(page), ElementsAre("Joueur", "Point de controle", "Objet", "Porte", "Escalier", "CARTE"));
}

// The English texts are found in the shipped table, so each must be a row of it.
TEST_F(MapPageTest, EveryTextIsARowOfTheMasterTable) {
  const std::set<std::string> master(GameManifest().masterTexts.begin(), GameManifest().masterTexts.end());
  std::set<std::string> missing;
  for (const std::string& text : Texts(game.Create("obj_map_menu", 0, 0, "controllers"))) {
    if (master.count(text) == 0) missing.insert(text);
  }
  EXPECT_THAT(missing, IsEmpty());
}

TEST_F(MapPageTest, MissingDuplicateAndEmptyTranslations) {
  // "Door" stands in no cell; "Item" twice (the lower column wins, then the lower row); the
  // stairs' translation is empty.
  SetLocalisation({{"Player", "Joueur"},
                   {"Checkpoint", "Item"},
                   {"Item", "Objet"},
                   {"Porte", "Porte"},
                   {"Stairs", ""},
                   {"AREA MAP", "undefined"}});
  CInstance* page = game.Create("obj_map_menu", 0, 0, "controllers");
  game.SetGlobal("language_index", 1);
  EndStep(page);
  EXPECT_THAT(Texts(page), ElementsAre("Joueur", "Item", "Objet", "Door", "", "AREA MAP"));
  EXPECT_EQ(Var(page, "stored_language_index"), 1);
}

TEST_F(MapPageTest, TheMusicAndAmbienceStayAtAThirdWhileOpen) {
  CInstance* page = game.Create("obj_map_menu", 0, 0, "controllers");
  EndStep(page);
  EndStep(page);
  // Layer 1 at default 0.9 x 0.5 / 3; layer 2 fading and layer 3 silent are left alone; the
  // ambience, silent before, at 0.8 x 0.5 / 3.
  EXPECT_DOUBLE_EQ(G("music_volume"), 0.15);
  EXPECT_EQ(G("music_volume_2"), 0.3);
  EXPECT_EQ(G("music_volume_3"), 0);
  EXPECT_DOUBLE_EQ(G("ambience_volume"), 0.8 * 0.5 / 3);
  std::vector<double> emitters;
  for (const auto& c : game.Calls("audio_emitter_gain")) emitters.push_back(c.arguments[0].real());
  EXPECT_THAT(emitters, ElementsAre(11, 14, 11, 14));
}

TEST_F(MapPageTest, TheCloseInputsCloseFromTheSecondEndStep) {
  struct Case {
    int key;
    bool select;
    bool closes;
  };
  for (const Case c : {Case{27, false, true}, Case{9, false, true}, Case{0, true, true}, Case{13, false, false},
                       Case{68, false, false}}) {
    SCOPED_TRACE(c.key);
    Clear();
    CInstance* player = game.Create("obj_dodor", 50, 60);
    game.Set(player, "state", 1);
    game.Set(player, "stored_state", 42);
    game.SetGlobal("current_menu", 0);
    CInstance* page = game.Create("obj_map_menu", 0, 0, "controllers");
    if (c.key != 0) TabInput().keys = {c.key};
    TabInput().select = c.select;
    EndStep(page);
    EXPECT_THAT(Pages(), ElementsAre("obj_map_menu"));  // never in the step it was made
    EXPECT_EQ(Var(page, "can_exit"), 1);
    ForgetCalls();
    EndStep(page);
    TabInput() = FakeTabInput();
    if (!c.closes) {
      EXPECT_THAT(Pages(), ElementsAre("obj_map_menu"));
      EXPECT_EQ(G("pause"), 1);
      continue;
    }
    EXPECT_TRUE(Pages().empty());
    EXPECT_EQ(Var(player, "state"), 42);
    EXPECT_EQ(G("pause"), 0);
    EXPECT_EQ(G("current_menu"), 2);
    EXPECT_DOUBLE_EQ(G("music_volume"), 0.45);
    EXPECT_EQ(G("music_volume_2"), 0.3);
    EXPECT_EQ(G("music_volume_3"), 0);
    EXPECT_DOUBLE_EQ(G("ambience_volume"), 0.4);
    ASSERT_FALSE(Since("audio_play_sound_on").empty());
    EXPECT_EQ(Since("audio_play_sound_on").back().arguments[1].real(), 204);
    game.Call("instance_destroy", {Value(player->id)});
  }
}

TEST_F(MapPageTest, ClosingWithoutAPlayerStillClosesAndRestores) {
  CInstance* page = game.Create("obj_map_menu", 0, 0, "controllers");
  EndStep(page);
  TabInput().keys = {27};
  EndStep(page);
  EXPECT_TRUE(Pages().empty());
  EXPECT_EQ(G("pause"), 0);
  EXPECT_EQ(G("current_menu"), 2);
  EXPECT_EQ(game.console().Main().find("not set before reading"), std::string::npos);
}

}  // namespace
}  // namespace xyl::test
