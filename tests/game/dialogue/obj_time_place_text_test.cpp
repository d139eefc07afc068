// The time-and-place captions: the lines in English and translated, the epilogue caption always in
// English, the music restart, the whole fade sequence ending the level, the pointer, and the
// surface the caption composes on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"
#include "testkit/LevelFlowGlobals.h"
#include "testkit/SurfaceStandIns.h"

namespace xyl::test {
namespace {

// Runs the two caption objects frame by frame against stood-in drawing, audio and surface
// functions. Frame empties the shared list of lines, steps the game and runs the caption's Draw
// GUI event, whose text calls fill the list again. The tests then compare those lines, the
// caption's variables, the globals, the recorded calls and the surface table. SetUp fills the
// globals and the translation grid before a caption is created, and a test that needs another
// language or screen size changes them before its next frame.
class CaptionTest : public GameTest {
 protected:
  struct Line {
    std::string text;
    double x, y, alpha;
  };

  void SetUp() override {
    for (const char* name : {"draw_set_font", "draw_set_valign", "draw_set_halign", "draw_clear_alpha",
                             "draw_surface_stretched_ext", "audio_emitter_gain", "audio_stop_sound",
                             "audio_play_sound_on", "room_goto_next"}) {
      game.StandIn(name);
    }
    StandInSurfaces(game, surfaces);
    // A fixed line height of 30 puts the first line at 540 - 30 = 510, just above the second at
    // 540.
    game.StandIn("string_height", [](const std::vector<Value>&) { return Value(30); });
    auto drawn = lines;
    game.StandIn("draw_text_ext_colour", [drawn](const std::vector<Value>& a) {
      // Arguments 0 and 1 are the position, 2 is the text and 9 the alpha. A value that is not a
      // string is recorded as an empty text, which fails the comparison in the test.
      drawn->push_back({a.at(2).is_string() ? a.at(2).text() : "", a.at(0).real(), a.at(1).real(), a.at(9).real()});
      return Value();
    });
    game.AddObject({"obj_time_place_text"});
    game.AddObject({"obj_time_place_text1"});
    game.AddScript("scr_next_level");
    game.AddScript("surface_rebuild");
    game.AddScript("surface_create_safe");
    game.AddScript("surface_free_safe");
    game.AddScript("draw_surface_stretched_ext_safe");
    game.AddRoom(TestRoom("rm_1_0_0", {}, {"Instances"}));
    ASSERT_TRUE(game.Load());
    game.Start();
    game.RunScript("surface_safe_ini");
    // The music values start away from their expected results: the volume at 0 and both flags at
    // 1, so the restart has to change all three.
    const std::pair<const char*, Value> globals[] = {
        {"gui_width", 1920}, {"gui_height", 1080}, {"AppWidth", 1920}, {"AppHeight", 1080}, {"fnt_24", 24},
        {"language_index", 0}, {"music_em", 5}, {"music_track", 179}, {"music_volume", 0},
        {"music_volume_def", 0.8}, {"music_volume_scalar", 0.5}, {"music_fade_in", 1}, {"dim_music", 1}};
    for (const auto& [name, value] : globals) game.SetGlobal(name, value);
    SetLevelFlowGlobals(game);  // the caption's end moves on to the next level
    // Columns are languages, with English in 0 and French in 1, and rows are texts. The leading
    // space belongs to the English cell, as it does to the caption's own line.
    const Value grid = game.Call("ds_grid_create", {9, 2});
    game.Call("ds_grid_set", {grid, 0, 0, " November 19, 2048"});
    game.Call("ds_grid_set", {grid, 1, 0, " 19 novembre 2048"});
    game.Call("ds_grid_set", {grid, 0, 1, " November 18, 2048"});
    game.Call("ds_grid_set", {grid, 1, 1, " 18 novembre 2048"});
    game.SetGlobal("local_csv", grid);
    // Both size globals are one less than the grid's real size: 8 for nine columns, and 1 below
    // for two rows.
    game.SetGlobal("local_csv_width", 8);
    game.SetGlobal("local_csv_height", 1);
  }
  // One frame: the step (alarms, End Step), then the caption's Draw GUI.
  void Frame(CInstance* caption) {
    // Cleared before the step, so the list holds the lines of one frame and a count of 2 means two
    // lines drawn in it.
    lines->clear();
    game.Step();
    game.RunEvent(caption, EVENT_DRAW, 64);
  }
  std::shared_ptr<std::vector<Line>> lines = std::make_shared<std::vector<Line>>();
  std::shared_ptr<SurfaceTable> surfaces = std::make_shared<SurfaceTable>();
};

TEST_F(CaptionTest, InEnglishTheLinesStayAsSetLeadingSpaceIncluded) {
  CInstance* caption = game.Create("obj_time_place_text");
  Frame(caption);
  ASSERT_EQ(lines->size(), 2u);
  EXPECT_EQ((*lines)[0].text, " November 19, 2048");
  EXPECT_EQ((*lines)[1].text, "New York City");
  // The middle of the GUI: 1920 / 2 = 960 across, and 1080 / 2 = 540 down for the second line.
  EXPECT_EQ((*lines)[0].x, 960);
  EXPECT_EQ((*lines)[0].y, 540 - 30);
  EXPECT_EQ((*lines)[1].y, 540);
  // The flag is still 1 after an English frame, while a frame in another language brings it to 0,
  // as the next test shows.
  EXPECT_EQ(game.Get(caption, "first_step_localize").real(), 1);
  EXPECT_EQ(game.Get(nullptr, "cursor_sprite").real(), 999);
}

TEST_F(CaptionTest, InAnotherLanguageEachLineIsTranslatedFromTheFirstFrameOnItsOwn) {
  game.SetGlobal("language_index", 1);
  CInstance* caption = game.Create("obj_time_place_text");
  Frame(caption);
  ASSERT_EQ(lines->size(), 2u);
  EXPECT_EQ((*lines)[0].text, " 19 novembre 2048");
  EXPECT_EQ((*lines)[1].text, "New York City") << "not in the table: stays";
  EXPECT_EQ(game.Get(caption, "first_step_localize").real(), 0);
}

TEST_F(CaptionTest, TheEpilogueCaptionIsNeverTranslated) {
  // The table does have a French form of this date, so the English text under language 1 shows
  // that the caption skips the table, not that the entry is absent.
  for (const double language : {0.0, 1.0}) {
    game.SetGlobal("language_index", language);
    CInstance* caption = game.Create("obj_time_place_text1");
    // A different pointer is set in each round, so a 999 left over from the round before cannot
    // satisfy the check below.
    game.Set(nullptr, "cursor_sprite", 995);
    Frame(caption);
    ASSERT_EQ(lines->size(), 2u);
    EXPECT_EQ((*lines)[0].text, " November 18, 2048");
    EXPECT_EQ((*lines)[1].text, "New York City");
    EXPECT_EQ((*lines)[0].y, 540 - 30);
    EXPECT_EQ(game.Get(nullptr, "cursor_sprite").real(), 999) << "its End Step sets the pointer too";
    game.Call("instance_destroy", {static_cast<double>(caption->id)});
  }
}

TEST_F(CaptionTest, TheMusicRestartsAfterHalfASecondUnlessItIsNotTheFirstRoom) {
  CInstance* caption = game.Create("obj_time_place_text");
  // The restart comes in step 30: after 29 steps nothing has played, and one more step stops the
  // track and plays it again.
  for (int i = 0; i < 29; ++i) game.Step();
  EXPECT_TRUE(game.Calls("audio_play_sound_on").empty());
  game.Step();
  ASSERT_EQ(game.Calls("audio_stop_sound").size(), 1u);
  EXPECT_EQ(game.Calls("audio_stop_sound")[0].arguments.at(0).real(), 179) << "the same track is stopped too";
  ASSERT_EQ(game.Calls("audio_play_sound_on").size(), 1u);
  const auto play = game.Calls("audio_play_sound_on")[0].arguments;
  EXPECT_EQ(play.at(0).real(), 5);
  EXPECT_EQ(play.at(1).real(), 179);
  // Arguments 2 and 3 of audio_play_sound_on are the loop flag and the priority, so the track
  // loops at priority 300.
  EXPECT_EQ(play.at(2).real(), 1);
  EXPECT_EQ(play.at(3).real(), 300);
  // The default volume times the scalar: 0.8 * 0.5 = 0.4.
  EXPECT_DOUBLE_EQ(game.Global("music_volume").real(), 0.4);
  EXPECT_EQ(game.Global("music_fade_in").real(), 0);
  EXPECT_EQ(game.Global("dim_music").real(), 0);
  game.Call("instance_destroy", {static_cast<double>(caption->id)});

  CInstance* later = game.Create("obj_time_place_text");
  // Set before the first step. The 40 steps pass the point where the first caption restarted the
  // music, yet the count stays at that one call.
  game.Set(later, "first_room", 0);
  for (int i = 0; i < 40; ++i) game.Step();
  EXPECT_EQ(game.Calls("audio_play_sound_on").size(), 1u);
}

// The caption composes on a surface of the GUI's size: one lost with the graphics, or left at an
// old size, is made again on the next frame and drawn over the screen; the caption's own surface
// goes with it, and a caption that never drew frees nothing.
TEST_F(CaptionTest, ItsSurfaceIsMadeAgainWhenLostOrResizedAndGoesWithTheCaption) {
  CInstance* caption = game.Create("obj_time_place_text");
  // Gives the surface of the latest draw to the screen. Use it after a Frame, because back() needs
  // at least one recorded call.
  const auto composed = [&] { return game.Calls("draw_surface_stretched_ext").back().arguments.at(0).real(); };
  Frame(caption);
  const double first = game.Get(caption, "menu_surface").real();
  ASSERT_TRUE(surfaces->Live(static_cast<int>(first)));
  EXPECT_EQ(composed(), first);
  // Empties the table without going through surface_free, so the caption still holds an id that is
  // no longer live.
  surfaces->live.clear();
  Frame(caption);
  const double remade = game.Get(caption, "menu_surface").real();
  ASSERT_TRUE(surfaces->Live(static_cast<int>(remade)));
  EXPECT_EQ(composed(), remade);
  EXPECT_EQ(lines->size(), 2u) << "the lines go on the new surface";
  game.SetGlobal("gui_width", 1280);
  game.SetGlobal("gui_height", 720);
  Frame(caption);
  const double resized = game.Get(caption, "menu_surface").real();
  // A single live entry shows that the 1920 by 1080 surface was released when the 1280 by 720 one
  // was made.
  ASSERT_EQ(surfaces->live.size(), 1u);
  EXPECT_EQ(surfaces->live.at(static_cast<int>(resized)), std::make_pair(1280.0, 720.0));
  EXPECT_EQ(composed(), resized);
  EXPECT_EQ(surfaces->Target(), -1) << "the target is given back every frame";
  game.Call("instance_destroy", {caption->id});
  EXPECT_TRUE(surfaces->live.empty());
  // The count is taken after the first caption has freed its surface, so a change from here on
  // could come only from the undrawn one.
  const int freed = surfaces->freed;
  CInstance* undrawn = game.Create("obj_time_place_text");
  game.Call("instance_destroy", {undrawn->id});
  EXPECT_EQ(surfaces->freed, freed);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(CaptionTest, TheLinesFadeInOneByOneHoldFadeOutAndTheLevelMovesOn) {
  CInstance* caption = game.Create("obj_time_place_text");
  int frame = 0;
  // Each mark holds the first frame in which its condition was met, with -1 for not yet.
  int dateFull = -1, placeStart = -1, placeFull = -1, fadeStart = -1, dateGone = -1;
  // The limit of 1000 frames ends the loop if the level never moves on. By the expected spans the
  // marks fall on frames 99, 159, 198, 318 and 357, and the loop ends at 417.
  while (frame < 1000 && game.Calls("room_goto_next").empty()) {
    Frame(caption);
    ++frame;
    const double a1 = game.Get(caption, "text_alpha_1").real();
    const double a2 = game.Get(caption, "text_alpha_2").real();
    ASSERT_GE(a1, 0);
    ASSERT_LE(a1, 1);
    ASSERT_GE(a2, 0);
    ASSERT_LE(a2, 1);
    // Compared with a small tolerance, since adding 0.025 forty times in floating point need not
    // give exactly 1.
    if (dateFull < 0 && a1 >= 0.99999) dateFull = frame;
    if (placeStart < 0 && a2 > 0) placeStart = frame;
    if (placeFull < 0 && a2 >= 0.99999) placeFull = frame;
    // Needs placeFull first, because the date's alpha is also below 1 during its own fade-in. In
    // the same way dateGone waits for fadeStart, or the zero alpha of the opening frames would
    // count as the end.
    if (fadeStart < 0 && placeFull > 0 && a1 < 0.99999) fadeStart = frame;
    if (fadeStart > 0 && dateGone < 0 && a1 <= 0.00001) dateGone = frame;
  }
  ASSERT_FALSE(game.Calls("room_goto_next").empty()) << "the caption ends the level";
  EXPECT_EQ(game.LastError(), "");
  // Alarm 0 fires in step 60 and that frame's drawing adds the first 0.025: 40 frames of fade-in.
  EXPECT_EQ(dateFull, 60 + 39);
  EXPECT_EQ(placeStart - dateFull, 60);
  // The first visible frame already counts as one of the 40 steps of 0.025, which leaves 39 frames
  // to reach full.
  EXPECT_EQ(placeFull - placeStart, 39);
  // Both lines hold for 120 frames once the place is full, and the date is then the measure for
  // the fade-out.
  EXPECT_EQ(fadeStart - placeFull, 120);
  EXPECT_EQ(dateGone - fadeStart, 39);
  EXPECT_EQ(frame - dateGone, 60);
}

}  // namespace
}  // namespace xyl::test
