// The travel map: its layout and ambience at creation, the translation on the first step, the
// build-up with the train's departure and the fade, and the skip.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "game/story/StoryGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

// Drives the travel map through its Create, Step and Draw GUI events and checks it through its
// variables, its alarms and the calls the harness records. SetUp supplies the globals, the table
// of names and a key check the tests control; Map() then creates the controller. Frame() is the
// unit of time, because alarms run down in the step while key presses are read in the GUI pass.
// Recorded calls pile up over a test, so later checks look at the last entries or at a grown
// count.
class TravelMapTest : public StoryGameTest {
 protected:
  void SetUp() override {
    LoadStory();
    // Set before Map() is called: Create already reads the GUI size, the emitter and the current
    // ambience track.
    const std::pair<const char*, Value> globals[] = {
        {"gui_width", 1920},   {"gui_height", 1080},     {"fnt_22", 22},         {"ambience_em", 9},
        {"ambience_track", 220}, {"ambience_volume", 1}, {"ambience_fade_in", 0}, {"dim_ambience", 1},
        {"interact_keyboard", 69}, {"interact_controller", 32769}, {"language_index", 0},
    };
    for (const auto& [name, value] : globals) game.SetGlobal(name, value);
    // The lambda holds its own copy of the shared pointer, so it sees what Frame() puts into the
    // set. Frame() must change the set's contents; pointing `pressed` at a new set would leave
    // this check reading the old one.
    game.StandIn("keyboard_check_pressed", [keys = pressed](const std::vector<Value>& a) {
      return Value(keys->count(a.at(0).int32()) ? 1 : 0);
    });
    const Value names = game.Call("ds_map_create");
    game.Call("ds_map_add", {names, 69, "E"});
    game.SetGlobal("keyboard_key_to_name", names);
    // English, French.
    const Value grid = game.Call("ds_grid_create", {9, 2});
    // One row per name, one column per language. The grid takes the column first, so "Clinique" (r
    // 1, c 1) lands at x 1, y 1.
    const char* cells[2][2] = {{"Dodor's Apartment", "Appartement de Dodor"}, {"Clinic", "Clinique"}};
    for (int r = 0; r < 2; ++r) {
      for (int c = 0; c < 2; ++c) game.Call("ds_grid_set", {grid, c, r, cells[r][c]});
    }
    game.SetGlobal("local_csv", grid);
    // The last indexes, not the sizes: the 9 x 2 grid has columns 0 to 8 and rows 0 to 1.
    game.SetGlobal("local_csv_width", 8);
    game.SetGlobal("local_csv_height", 1);
  }
  CInstance* Map() { return game.Create("obj_train_controller", 10, 30, "controllers"); }
  // One frame: the step, then the map's GUI pass with the keys pressed in it.
  void Frame(CInstance* map, std::set<int> keys = {}) {
    // The step comes before the keys are set, so an alarm armed by a press still shows its full
    // value when the frame ends and loses its first count in the next one.
    game.Step();
    *pressed = std::move(keys);
    game.RunEvent(map, EVENT_DRAW, 64);
    pressed->clear();
  }
  // A variable that holds no string gives a marker, so a comparison fails readably.
  std::string Text(CInstance* i, const char* name) {
    const Value v = game.Get(i, name);
    return v.is_string() ? v.text() : "<not text>";
  }
  // Counts the plays of sound 221 since the test began; the sound is the call's second argument.
  size_t Sound221() {
    size_t n = 0;
    for (const auto& call : Numbers("audio_play_sound_on")) n += call.at(1) == 221 ? 1 : 0;
    return n;
  }
  std::shared_ptr<std::set<int>> pressed = std::make_shared<std::set<int>>();
};

TEST_F(TravelMapTest, CreateLaysOutTheMapFromTheGuiSizeAndStartsTheTravelAmbience) {
  CInstance* map = Map();
  const std::pair<const char*, double> values[] = {
      {"menu_surface", -1}, {"draw_x", 320}, {"draw_y", 120}, {"alpha_rate", 0.02}, {"slide_rate_in", 0.005},
      {"point_size", 10},   {"alarm_time", 60}, {"train_anim_speed", 1}, {"first_step_localize", 1},
      {"dim_ambience_flag", 1}, {"dim_music_flag", 0}, {"dim_sound_flag", 0},
  };
  for (const auto& [name, value] : values) EXPECT_NEAR(V(map, name), value, 1e-9) << name;
  EXPECT_EQ(B(map, "depth").real(), -30);
  EXPECT_EQ(Alarm(map, 0), 180);
  EXPECT_EQ(Text(map, "origin_text"), "Dodor's Apartment");
  EXPECT_EQ(Text(map, "destination_text"), "Clinic");
  // The track playing before, 220, gives way to 219, which loops on the same emitter. It starts at
  // gain 0 with the fade-in flag raised. SetUp gives both ambience flags the opposite values, so
  // the checks below prove that Create changed them.
  EXPECT_THAT(Numbers("audio_stop_sound"), ElementsAre(ElementsAre(220)));
  EXPECT_THAT(Numbers("audio_play_sound_on"), ElementsAre(ElementsAre(9, 219, 1, 600)));
  EXPECT_THAT(Numbers("audio_emitter_gain"), ElementsAre(ElementsAre(9, 0)));
  EXPECT_EQ(game.Global("ambience_track").real(), 219);
  EXPECT_EQ(game.Global("ambience_fade_in").real(), 1);
  EXPECT_EQ(game.Global("dim_ambience").real(), 0);
}

TEST_F(TravelMapTest, NamesAreTranslatedOnceOnTheFirstStepAndNeverInEnglish) {
  struct Case {
    int language;
    const char* destination;  // what the room set
    const char* origin_shown;
    const char* destination_shown;
    // Still 1 while no translation has been done. English leaves it so; another language clears it
    // even when a name isn't in the table.
    double flag;
  };
  const Case cases[] = {
      {0, "Clinic", "Dodor's Apartment", "Clinic", 1},
      {1, "Clinic", "Appartement de Dodor", "Clinique", 0},
      {1, "Laboratory", "Appartement de Dodor", "Laboratory", 0},  // not in the table: stays English
  };
  for (const Case& c : cases) {
    game.SetGlobal("language_index", c.language);
    CInstance* map = Map();
    // Set after Create and before the first step, which is why the translation can't happen in
    // Create. The second Step event shows that translated names are left alone.
    game.Set(map, "destination_text", c.destination);
    game.RunEvent(map, EVENT_STEP, 0);
    game.RunEvent(map, EVENT_STEP, 0);
    EXPECT_EQ(Text(map, "origin_text"), c.origin_shown);
    EXPECT_EQ(Text(map, "destination_text"), c.destination_shown);
    EXPECT_EQ(V(map, "first_step_localize"), c.flag);
  }
}

// A room setting only the destination departs from Dodor's flat; the names are drawn centred
// above their points.
TEST_F(TravelMapTest, ARoomSettingOnlyTheDestinationDepartsFromDodorsApartment) {
  CInstance* map = Map();
  game.Set(map, "destination_text", "Laboratory");
  Frame(map);
  const auto texts = game.Calls("draw_text");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(std::string(texts[0].arguments.at(2).text()), "Dodor's Apartment");
  EXPECT_EQ(texts[0].arguments.at(0).real(), 320);
  EXPECT_EQ(texts[0].arguments.at(1).real(), 90);
  EXPECT_EQ(std::string(texts[1].arguments.at(2).text()), "Laboratory");
  // The line runs from 320 over 1280 pixels to 1600; the point's radius of 10 puts its centre, and
  // the name's, at 1610.
  EXPECT_EQ(texts[1].arguments.at(0).real(), 1610);
  const auto circles = Numbers("draw_circle_color");
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_THAT(circles[1], ElementsAre(1610, 120, 10, 0x198FFE, 0x198FFE, 0));
}

TEST_F(TravelMapTest, TheBuildUpEndsWithTheTrainLeavingTheSoundAndOneFade) {
  CInstance* map = Map();
  // Differs from Create's 60, so the 180 found on the fade at the end must have come from the map.
  game.Set(map, "alarm_time", 180);
  int frames = 0;
  while (V(map, "destination_text_flag") == 0 && frames < 1000) {
    Frame(map);
    ++frames;
  }
  // 3 s, 50 + 50 steps of fading, the slide to within 5 pixels, 50 steps for the destination point.
  EXPECT_GT(frames, 180 + 100 + 180);
  EXPECT_LT(frames, 180 + 100 + 200 + 55);
  // Both alarms start as the destination's name begins to show: alarm 2 plays the departure sound
  // after 60 frames, alarm 1 makes the fade after 300.
  EXPECT_EQ(Alarm(map, 1), 300);
  EXPECT_EQ(Alarm(map, 2), 60);
  EXPECT_TRUE(game.Calls("layer_hspeed").empty());
  for (int i = 0; i < 60; ++i) Frame(map);
  EXPECT_EQ(Sound221(), 1u);
  EXPECT_FALSE(game.Calls("layer_hspeed").empty()) << "the name is whole: the train leaves";
  const auto speeds = Numbers("layer_hspeed");
  EXPECT_EQ(speeds.front().at(1), 0) << "one step behind the value";
  // The nth call passes -0.02 * (n - 1): the eleventh, for example, gives -0.2.
  EXPECT_NEAR(speeds.back().at(1), -0.02 * (speeds.size() - 1), 1e-9);
  // 60 + 239 = 299 frames, one short of alarm 1.
  for (int i = 0; i < 239; ++i) Frame(map);
  EXPECT_EQ(Count("obj_dim"), 0u);
  Frame(map);
  ASSERT_EQ(Count("obj_dim"), 1u);
  CInstance* fade = game.Instances("obj_dim").at(0);
  const std::pair<const char*, double> settings[] = {
      {"dim_speed", -0.01}, {"dim_music_flag", 0}, {"dim_sound_flag", 0}, {"dim_ambience_flag", 1}, {"alarm_time", 180},
  };
  for (const auto& [name, value] : settings) EXPECT_NEAR(V(fade, name), value, 1e-12) << name;
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(TravelMapTest, ASkipBeforeTheDepartureShowsEverythingAndLeavesThreeSecondsLater) {
  CInstance* map = Map();
  Frame(map, {69});
  for (const char* alpha : {"origin_point_alpha", "origin_text_alpha", "destination_point_alpha",
                            "destination_text_alpha"}) {
    EXPECT_EQ(V(map, alpha), 1) << alpha;
  }
  EXPECT_EQ(V(map, "line_width"), 1280);
  EXPECT_EQ(V(map, "fading_out"), 1);
  EXPECT_EQ(Alarm(map, 1), 180);
  EXPECT_EQ(Alarm(map, 2), 1);
  EXPECT_EQ(Sound221(), 0u);
  Frame(map, {27});  // a second press (Escape) does nothing
  EXPECT_EQ(Sound221(), 1u) << "on the next step";
  // Had the second press been accepted, the alarm would be back at 180.
  EXPECT_EQ(Alarm(map, 1), 179);
  EXPECT_EQ(game.Calls("layer_hspeed").size(), 1u) << "the train leaves";
  const auto lines = Numbers("draw_line_width");
  EXPECT_THAT(lines.back(), ElementsAre(320, 120, 1600, 120, 2));
  for (int i = 0; i < 178; ++i) Frame(map);
  EXPECT_EQ(Count("obj_dim"), 0u);
  Frame(map);
  EXPECT_EQ(Count("obj_dim"), 1u);
  EXPECT_EQ(V(map, "line_width"), 1280) << "the line never slides again";
  EXPECT_EQ(Sound221(), 1u);
}

TEST_F(TravelMapTest, ASkipAfterTheDestinationAppearedReArmsBothAlarms) {
  CInstance* map = Map();
  while (V(map, "destination_text_flag") == 0) Frame(map);
  // Alarm 2 has fired by now and alarm 1 has 200 left. The skip cuts that to 180 and arms alarm 2
  // anew, hence the second sound.
  for (int i = 0; i < 100; ++i) Frame(map);
  EXPECT_EQ(Sound221(), 1u);
  Frame(map, {69});
  EXPECT_EQ(Alarm(map, 1), 180);
  EXPECT_EQ(Alarm(map, 2), 1);
  Frame(map);
  EXPECT_EQ(Sound221(), 2u) << "the sound plays again";
}

// The map is laid out from the GUI size at creation: a later size makes a surface of that size
// and moves none of the points.
TEST_F(TravelMapTest, AResizedGuiResizesTheSurfaceButNotTheMap) {
  CInstance* map = Map();
  Frame(map);
  game.SetGlobal("gui_width", 1280);
  game.SetGlobal("gui_height", 720);
  Frame(map);
  // The resize makes a second surface, so it is found under id 2.
  EXPECT_EQ(surfaces->live.at(2), std::make_pair(1280.0, 720.0));
  // Two circles a frame: entries 2 and 3 belong to the frame after the resize.
  const auto circles = Numbers("draw_circle_color");
  ASSERT_EQ(circles.size(), 4u);
  EXPECT_THAT(circles[2], ElementsAre(320, 120, 10, ::testing::_, ::testing::_, 0));
  EXPECT_THAT(circles[3], ElementsAre(1610, 120, 10, ::testing::_, ::testing::_, 0));
}

TEST_F(TravelMapTest, CleanUpFreesTheSurfaceOnce) {
  CInstance* map = Map();
  Frame(map);
  EXPECT_EQ(surfaces->live.at(1), std::make_pair(1920.0, 1080.0));
  game.RunEvent(map, EVENT_CLEANUP, 0);
  // Clean Up run again must not free the surface a second time.
  game.RunEvent(map, EVENT_CLEANUP, 0);
  EXPECT_EQ(surfaces->freed, 1);
}

}  // namespace
}  // namespace xyl::test
