// The chapter captions in the generated game, with the rooms' own placements: a new game's state,
// then rm_1_0_0's caption (no creation code) shows " November 19, 2048" above "New York City",
// fading in line by line, holding and fading out, and moves the game on to rm_1_0_1; in French the
// table's lines show from the first drawn frame; rm_3_0_0's placement gives chapter 3's lines and
// leaves the music to its room; every later card shows its own lines translated, after its wait.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gamedata/generator/Localisation.h"
#include "gamedata/generator/Manifest.h"
#include "runner/IO/IO_Input.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Room/CRoom.h"
#include "runner/Support/Csv.h"
#include "game/data/GeneratedGame.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

constexpr int kTitleRoom = 4;
constexpr int kChapter1Card = 6;  // rm_1_0_0

struct Line {
  std::string text;
  double alpha;
};

class GeneratedCaptions : public GameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WriteGeneratedGame(scratch.File("data.win")));
    // The level's end is seen as its request for the next room, which the test keeps from happening.
    for (const char* name : {"audio_play_sound_on", "audio_stop_sound", "audio_emitter_gain", "room_goto_next",
                             "surface_set_target", "surface_reset_target", "draw_clear_alpha",
                             "draw_surface_stretched_ext"}) {
      game.StandIn(name);
    }
    auto drawn = lines;
    game.StandIn("draw_text_ext_colour", [drawn](const std::vector<Value>& a) {
      drawn->push_back({a.at(2).is_string() ? a.at(2).text() : "", a.at(9).real()});
      return Value();
    });
    ASSERT_TRUE(game.LoadFile(scratch.File("data.win"))) << game.LastError();
    IO_ResetAll();
    game.Start();
    game.Call("room_goto", {kTitleRoom});
    game.Step();
    ASSERT_EQ(CurrentRoomIndex, kTitleRoom);
    game.RunScript("game_save_ini");
    const std::pair<const char*, Value> globals[] = {
        {"Is_Console", 0}, {"language_index", 0}, {"gui_width", 1920}, {"gui_height", 1080}, {"AppWidth", 1920},
        {"AppHeight", 1080}, {"fnt_24", 0}, {"music_em", 1}, {"music_track", 179}, {"music_volume_def", 1},
        {"music_volume_scalar", 1}, {"music_fade_in", 0}, {"dim_music", 0}, {"dim_music_2", 0}};
    for (const auto& [name, value] : globals) game.SetGlobal(name, value);
    // The master table as start-up loads it beside the data file.
    gamedata::Manifest manifest;
    std::string error;
    ASSERT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest, &error)) << error;
    std::vector<gamedata::TextFile> files;
    ASSERT_TRUE(gamedata::BuildLocalisation(manifest, &files, &error)) << error;
    for (const gamedata::TextFile& f : files) {
      if (f.name != gamedata::kMasterTable) continue;
      const Value grid(Csv_LoadFromText(f.text.data(), f.text.size()));
      game.SetGlobal("local_csv", grid);
      game.SetGlobal("local_csv_width", game.Call("ds_grid_width", {grid}).real() - 1);
      game.SetGlobal("local_csv_height", game.Call("ds_grid_height", {grid}).real() - 1);
    }
  }

  // A new game's state, as the title menu's New Game builds it, then the room.
  void EnterRoom(int room) {
    // The platform object would start the boot road's intro, which this game skipped.
    for (CInstance* p : game.Instances("obj_steam")) game.Set(p, "start_intro", 1);
    for (CInstance* m : game.Instances("obj_menu_parent")) game.Call("instance_destroy", {m->id});
    CInstance* title = game.Create("obj_start_menu", 0, 0, "controllers");
    game.Set(title, "new_game", 1);
    game.RunEvent(title, EVENT_ALARM, 0);  // its own request for the next room is held back
    game.Call("instance_destroy", {title->id});
    game.Call("room_goto", {room});
    game.Step();
    ASSERT_EQ(CurrentRoomIndex, room);
  }
  CInstance* Caption() {
    const auto captions = game.Instances("obj_time_place_text");
    return captions.size() == 1 ? captions[0] : nullptr;
  }
  // The step's drawing: the caption's Draw GUI, with the two lines it drew.
  void Draw(CInstance* caption) {
    lines->clear();
    game.RunEvent(caption, EVENT_DRAW, 64);
  }

  testkit::ScratchDir scratch{"generated_captions"};
  std::shared_ptr<std::vector<Line>> lines = std::make_shared<std::vector<Line>>();
};

TEST_F(GeneratedCaptions, TheChapterOneCardFadesItsLinesInLineByLineThenOutAndMovesTheGameOn) {
  ASSERT_NO_FATAL_FAILURE(EnterRoom(kChapter1Card));
  CInstance* caption = Caption();
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(game.Get(caption, "first_room").real(), 1) << "placed without creation code";
  game.Step();
  Draw(caption);
  ASSERT_EQ(lines->size(), 2u);
  EXPECT_EQ((*lines)[0].text, " November 19, 2048");
  EXPECT_EQ((*lines)[1].text, "New York City");

  // Phases seen in the drawn alphas: date in, both, out together, then the next room.
  int steps = 1;
  int dateShown = -1, placeShown = -1, fadingOut = -1, gone = -1;
  double lastDate = 0;
  const size_t before = game.Calls("room_goto_next").size();
  const size_t played = game.Calls("audio_play_sound_on").size();
  while (steps < 1200 && game.Calls("room_goto_next").size() == before) {
    game.Step();
    ++steps;
    ASSERT_EQ(CurrentRoomIndex, kChapter1Card);
    Draw(caption);
    ASSERT_EQ(lines->size(), 2u);
    const double date = (*lines)[0].alpha, place = (*lines)[1].alpha;
    if (dateShown < 0 && date > 0) dateShown = steps;
    if (placeShown < 0 && place > 0) {
      placeShown = steps;
      EXPECT_GE(date, 0.99999) << "the place line comes in under a whole date line";
    }
    if (placeShown > 0 && fadingOut < 0 && date < lastDate) fadingOut = steps;
    if (fadingOut > 0 && gone < 0 && date <= 0.00001 && place <= 0.00001) gone = steps;
    lastDate = date;
  }
  EXPECT_EQ(game.Calls("room_goto_next").size(), before + 1) << "the caption ends the level, on to rm_1_0_1";
  EXPECT_EQ(game.LastError(), "");
  EXPECT_GT(dateShown, 0);
  EXPECT_GT(placeShown, dateShown + 40);
  EXPECT_GT(fadingOut, placeShown + 40);
  EXPECT_GT(gone, fadingOut);
  EXPECT_EQ(game.Calls("audio_play_sound_on").size(), played + 1) << "the music restarted once, half a second in";
}

TEST_F(GeneratedCaptions, InFrenchTheCardShowsTheTablesLinesFromTheFirstDrawnFrame) {
  game.SetGlobal("language_index", 1);
  game.RunScript("game_settings_write", {"language", 1});  // what the settings step reads each step
  ASSERT_NO_FATAL_FAILURE(EnterRoom(kChapter1Card));
  CInstance* caption = Caption();
  ASSERT_NE(caption, nullptr);
  game.Step();  // the room's first frame: its steps, then its drawing
  Draw(caption);
  ASSERT_EQ(lines->size(), 2u);
  EXPECT_EQ((*lines)[0].text, "[fr]  November 19, 2048");
  EXPECT_EQ((*lines)[1].text, "[fr] New York City");
}

TEST_F(GeneratedCaptions, TheChapterThreeCardsPlacementGivesItsLinesAndLeavesTheMusicToItsRoom) {
  ASSERT_NO_FATAL_FAILURE(EnterRoom(game.Call("asset_get_index", {"rm_3_0_0"}).int32()));
  CInstance* caption = Caption();
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(game.Get(caption, "first_room").real(), 0);
  game.Step();
  Draw(caption);
  ASSERT_EQ(lines->size(), 2u);
  EXPECT_EQ((*lines)[0].text, " November 20, 2048");
  EXPECT_EQ((*lines)[1].text, "The Bronx");
  const size_t played = game.Calls("audio_play_sound_on").size();
  for (int i = 0; i < 60; ++i) game.Step();
  EXPECT_EQ(game.Calls("audio_play_sound_on").size(), played) << "Alarm 4 does nothing with first_room 0";
}

// Each later card's room code replaces the lines before the first End Step translates them, and
// the epilogue's card waits three seconds where the others wait one.
TEST_F(GeneratedCaptions, EachLaterCardShowsItsOwnLinesInTheChosenLanguageAfterItsWait) {
  struct Card {
    const char* room;
    const char* date;
    const char* place;
    int wait;
  };
  const Card cards[] = {{"rm_3_0_0", " November 20, 2048", "The Bronx", 60},
                        {"rm_6_0_0_1", " November 21, 2048", "Manhattan", 60},
                        {"rm_8_0_0", " November 22, 2048", "Chinatown", 60},
                        {"rm_10_0_0", " November 23, 2048", "Manhattan", 60},
                        {"rm_epilogue_date", " November 24, 2048", "New York City", 180}};
  game.SetGlobal("language_index", 1);
  game.RunScript("game_settings_write", {"language", 1});
  for (const Card& card : cards) {
    SCOPED_TRACE(card.room);
    ASSERT_NO_FATAL_FAILURE(EnterRoom(game.Call("asset_get_index", {card.room}).int32()));
    CInstance* caption = Caption();
    ASSERT_NE(caption, nullptr);
    game.Step();
    Draw(caption);
    ASSERT_EQ(lines->size(), 2u);
    EXPECT_EQ((*lines)[0].text, std::string("[fr] ") + card.date);
    EXPECT_EQ((*lines)[1].text, std::string("[fr] ") + card.place);
    int steps = 1;
    while (steps < 400 && (*lines)[0].alpha <= 0) {
      game.Step();
      ++steps;
      Draw(caption);
      ASSERT_EQ(lines->size(), 2u);
    }
    // Drawn with the alpha the frame before left: the first lit frame follows the alarm's step.
    EXPECT_EQ(steps, card.wait + 1) << "the date line comes in after the card's wait";
  }
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
