// The audio menu's Draw GUI against stand-in drawing: the two layouts, the bars and what they show
// of each volume, the keyboard and pad choice, the pointer on the squares, the labels with their
// mute switches, the Confirm and Reset buttons, the direction steps and the surface on the GUI
// layer. Text is 10 pixels a character and 20 high (see AudioMenuGame.h for the geometry).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/GameColours.h"
#include "game/menus/AudioMenuGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

class AudioDrawTest : public AudioMenuGameTest {
 protected:
  void SetUp() override {
    AudioMenuGameTest::SetUp();
    game.Set(audio, "active", 1);
    game.Set(audio, "interactable", 1);
    game.Set(audio, "active_index", 5);
    PointAt(10, 10);
    game.Set(audio, "guix_prev", 10);
    game.Set(audio, "guiy_prev", 10);
  }
  void DrawAudio() {
    draw->drawn.clear();
    ForgetCalls();
    game.RunEvent(audio, EVENT_DRAW, 64);
  }
  // The filled squares of one bar drawn at an alpha.
  int Squares(int row, double alpha) {
    int n = 0;
    for (const auto& d : Drawn("draw_rectangle_color")) {
      if (d.arguments[8].real() == 0 && std::abs(d.arguments[1].real() - (RowY(row) - 5)) < 1e-9 &&
          std::abs(d.alpha - alpha) < 1e-9) {
        ++n;
      }
    }
    return n;
  }
  // The frames drawn around squares: the first stroke of each outline (its top edge), with the
  // draw colour in force.
  std::vector<std::pair<double, double>> FrameTops() {
    std::vector<std::pair<double, double>> out;
    const auto strokes = Drawn("draw_line_width");
    for (size_t i = 0; i < strokes.size(); i += 4) {
      out.emplace_back(strokes[i].arguments[0].real() - 1, strokes[i].colour);  // x1 + w/2 - 1
    }
    return out;
  }
  MenuDrawState::Drawn Label(int row) {
    for (const auto& d : Drawn("draw_text_color")) {
      if (d.arguments[1].real() == std::floor(RowY(row)) && d.arguments[0].real() == 1020) return d;
    }
    ADD_FAILURE() << "no label on row " << row;
    return {};
  }
  std::vector<MenuDrawState::Drawn> Strikes() { return Drawn("draw_line_width_color"); }
};

TEST_F(AudioDrawTest, TheLayoutFollowsWhetherAPlayerCharacterExists) {
  struct Case {
    const char* what;
    bool player;
    double space, shift, titleFont, contentFont, menuTop;
  };
  for (const Case& c : {Case{"title screen", false, 72, -2.1, 2, 1, 1080 / 1.9},
                        Case{"in a level", true, 108, 2, 4, 3, 180}}) {
    SCOPED_TRACE(c.what);
    if (c.player) game.Create("obj_dodor");
    DrawAudio();
    EXPECT_NEAR(Var(audio, "space"), c.space, 1e-9);
    EXPECT_EQ(Var(audio, "menu_shift"), c.shift);
    EXPECT_EQ(Var(audio, "title_font"), c.titleFont);
    EXPECT_EQ(Var(audio, "content_font"), c.contentFont);
    const auto rects = Drawn("draw_rectangle_color");
    // The opaque black backdrop comes first, in a level only.
    EXPECT_EQ(rects[0].arguments[2].real() == 9999, c.player);
    const auto title = Drawn("draw_text_transformed");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(std::string(title[0].arguments[2].text()), "AUDIO");
    EXPECT_EQ(title[0].arguments[0].real(), 960);
    EXPECT_NEAR(title[0].arguments[1].real(), c.menuTop + c.space, 1e-9);
    EXPECT_EQ(title[0].font, c.titleFont);
    // The underline and the panel are as wide as "KESTRUNE" (80) in the stand-in measure.
    const auto line = Strikes()[0];
    EXPECT_EQ(line.arguments[0].real(), 920);
    EXPECT_EQ(line.arguments[2].real(), 1000);
    EXPECT_EQ(line.alpha, 1);
    const auto panel = Drawn("draw_rectangle");
    ASSERT_EQ(panel.size(), 1u);
    EXPECT_THAT(std::vector<double>({panel[0].arguments[0].real(), panel[0].arguments[2].real()}),
                ElementsAre(910, 1010));
    EXPECT_NEAR(panel[0].arguments[1].real(), c.menuTop + c.space + 5, 1e-9);
    EXPECT_NEAR(panel[0].arguments[3].real(), c.menuTop + 5 * c.space + 10, 1e-9);
    EXPECT_EQ(panel[0].alpha, 0.9);
  }
}

TEST_F(AudioDrawTest, AnIdleMenuDrawsNothingAndStopsTakingInput) {
  game.Set(audio, "active", 0);
  game.Set(audio, "mpos", 3);
  DrawAudio();
  EXPECT_THAT(draw->drawn, IsEmpty());
  EXPECT_EQ(Var(audio, "interactable"), 0);
  EXPECT_EQ(Var(audio, "mpos_prev"), 0);
  EXPECT_EQ(Var(audio, "menu_surface"), -1);
}

TEST_F(AudioDrawTest, EachBarShowsItsVolumeInTenthsOverTenFaintSquares) {
  game.Set(audio, "dim_alpha", 0.8);
  for (const auto& [volume, solid] : std::vector<std::pair<double, int>>{
           {0, 0}, {0.05, 1}, {0.1, 1}, {0.15, 2}, {0.7, 7}, {1, 10}, {1.2, 12}, {-0.5, 0}, {1e12, 1000}}) {
    SCOPED_TRACE(volume);
    game.SetGlobal("music_volume_scalar", volume);
    DrawAudio();
    EXPECT_EQ(Squares(1, 0.8), solid);
    EXPECT_EQ(Squares(1, 0.2), 10);
  }
  // Square 0 starts the width of "M" right of the labels' edge; squares are 20 apart.
  const auto first = Drawn("draw_rectangle_color")[0];
  EXPECT_EQ(first.arguments[0].real(), 1030);
  EXPECT_EQ(first.arguments[2].real(), 1040);
  EXPECT_NEAR(first.arguments[3].real(), RowY(0) + 5, 1e-9);
  EXPECT_EQ(first.arguments[4].real(), kOrange);
}

TEST_F(AudioDrawTest, TheKeyboardChoiceSetsTheFramedSquaresTenthAndAppliesAllFiveGains) {
  game.Set(audio, "mouse_active", 0);
  game.Set(audio, "mpos", 1);
  game.Set(audio, "square_pos", 3);
  DrawAudio();
  // The selected square's frames: orange 2 to 4 pixels out, black inside.
  EXPECT_THAT(FrameTops(), ElementsAre(Pair(1090 - 3, kOrange), Pair(1090 - 1, 0)));
  EXPECT_THAT(Gains(), IsEmpty());
  IO_PostKeyDown(32, false);
  Step();
  IO_PostKeyUp(32);
  Step();
  DrawAudio();
  EXPECT_EQ(G("music_volume_scalar"), 0.4);
  EXPECT_THAT(Gains(), ElementsAre(Pair(7, 0.7), Pair(8, 0.8 * 0.4), Pair(9, 0.6 * 0.4), Pair(10, 0.4 * 0.4),
                                   Pair(11, 0.5 * 0.3)));
  EXPECT_THAT(SoundsSince(), ElementsAre(206));
  EXPECT_EQ(Squares(1, 1), 5);  // the bar was drawn before the choice
  DrawAudio();
  EXPECT_EQ(Squares(1, 1), 4);
  // Enter chooses nothing here, nor does a menu not yet taking input.
  Tap(13);
  EXPECT_EQ(G("music_volume_scalar"), 0.4);
  game.Set(audio, "interactable", 0);
  game.SetGlobal("music_volume_scalar", 0.9);
  IO_PostKeyDown(32, false);
  Step();
  IO_PostKeyUp(32);
  Step();
  game.Set(audio, "interactable", 0);
  DrawAudio();
  EXPECT_EQ(G("music_volume_scalar"), 0.9);
}

TEST_F(AudioDrawTest, ThePointerFramesTheSquareUnderItAndAClickSetsThatTenth) {
  struct Case {
    const char* what;
    double x, y, offset;
    bool hit;
  };
  for (const Case& c : {Case{"inside square 9 of ambience", SquareX(9), RowY(2), 0, true},
                        Case{"on the left edge of square 0", 1030, RowY(2), 0, true},
                        Case{"on the bottom edge", 1035, RowY(2) + 5, 0, true},
                        Case{"in the gap between squares", 1045, RowY(2), 0, false},
                        Case{"a drawn square under a black bar", 1095, RowY(2), 30, false},
                        Case{"30 to the right under a black bar", 1065, RowY(2), 30, true}}) {
    SCOPED_TRACE(c.what);
    game.SetGlobal("Blackbar_Offset", c.offset);
    game.SetGlobal("ambience_volume_scalar", 0.3);
    Frame();
    PointAt(c.x, c.y);
    DrawAudio();
    EXPECT_EQ(FrameTops().size(), c.hit ? 2u : 0u);
    IO_PostMouseDown(1, 0, 0);
    Step();
    DrawAudio();
    IO_PostMouseUp(1, 0, 0);
    const double square = std::floor((c.x - c.offset - 1030) / 20);
    EXPECT_NEAR(G("ambience_volume_scalar"), c.hit ? (square + 1) / 10 : 0.3, 1e-12);
    if (c.hit) {
      EXPECT_THAT(SoundsSince(), ElementsAre(206));
    } else {
      EXPECT_THAT(SoundsSince(), IsEmpty());
    }
    EXPECT_EQ(Var(audio, "mpos"), 0);  // a click leaves the keyboard selection
  }
}

TEST_F(AudioDrawTest, AMoveOfMoreThanFivePixelsHandsTheMenuToThePointerExceptInGamepadMode) {
  struct Case {
    double dx;
    double controller;
    double mouseActive;
  };
  for (const Case& c : {Case{5, 0, 0}, Case{5.0001, 0, 1}, Case{40, 1, 0}}) {
    SCOPED_TRACE(c.dx);
    game.SetGlobal("controller", c.controller);
    game.Set(audio, "mouse_active", 0);
    game.Set(audio, "guix_prev", 10);
    PointAt(10 + c.dx, 10);
    DrawAudio();
    EXPECT_EQ(Var(audio, "mouse_active"), c.mouseActive);
    EXPECT_NEAR(Var(audio, "guix_prev"), 10 + c.dx, 1e-9);
  }
}

// The keys' focus and the pointer each choose their own square in one pass along the bar, so
// with both in a frame the square further right is the one that stays; the mouse button never
// chooses the focused square. Gamepad mode keeps the focus mark but not the pointer from working.
TEST_F(AudioDrawTest, TheFocusAndThePointerChooseAlongTheBarInOneFrame) {
  struct Case {
    const char* what;
    int pointerSquare;
    bool space, click;
    double controller;
    double volume;
    size_t marks, sounds;
  };
  for (const Case& c : {Case{"both, the pointer further right", 6, true, true, 0, 0.7, 2, 2},
                        Case{"both, the focus further right", 1, true, true, 0, 0.4, 2, 2},
                        Case{"both on one square", 3, true, true, 0, 0.4, 2, 2},
                        Case{"a click alone takes the pointer's square", 6, false, true, 0, 0.7, 2, 1},
                        Case{"Space alone takes the focused one", 6, true, false, 0, 0.4, 2, 1},
                        Case{"gamepad mode: a click still works", 6, false, true, 1, 0.7, 2, 1}}) {
    SCOPED_TRACE(c.what);
    game.SetGlobal("controller", c.controller);
    game.SetGlobal("music_volume_scalar", 0.9);
    game.Set(audio, "mouse_active", 0);
    game.Set(audio, "mpos", 1);
    game.Set(audio, "square_pos", 3);
    PointAt(SquareX(c.pointerSquare), RowY(1));
    game.Set(audio, "guix_prev", SquareX(c.pointerSquare));
    game.Set(audio, "guiy_prev", RowY(1));
    if (c.space) IO_PostKeyDown(32, false);
    Step();
    if (c.space) IO_PostKeyUp(32);
    if (c.click) IO_PostMouseDown(1, 0, 0);
    Step();
    DrawAudio();
    if (c.click) IO_PostMouseUp(1, 0, 0);
    EXPECT_NEAR(G("music_volume_scalar"), c.volume, 1e-12);
    EXPECT_EQ(FrameTops().size(), 2 * c.marks);  // each mark is two frames
    EXPECT_EQ(SoundsSince().size(), c.sounds);
    EXPECT_EQ(Var(audio, "mouse_active"), 0);
    Step();
  }
  game.SetGlobal("controller", 0);
}

// Muting plays the test sound after the gains: silent for the sound effects, at their gain for
// the other rows.
TEST_F(AudioDrawTest, AMutedRowsTestSoundPlaysAtTheGainsJustApplied) {
  auto calls = std::make_shared<std::vector<std::string>>();
  game.StandIn("audio_emitter_gain", [calls](const std::vector<Value>& a) {
    calls->push_back("gain " + std::to_string(static_cast<int>(a[0].real())) + " " + std::to_string(a[1].real()));
    return Value();
  });
  game.StandIn("audio_play_sound_on", [calls](const std::vector<Value>& a) {
    calls->push_back("play " + std::to_string(static_cast<int>(a[0].real())));
    return Value(1);
  });
  std::vector<std::string>& order = *calls;
  game.SetGlobal("sound_em", 7);
  for (int row : {0, 1}) {
    SCOPED_TRACE(row);
    order.clear();
    game.SetGlobal("sound_volume_scalar", 1);
    game.SetGlobal("music_volume_scalar", 0.8);
    game.Set(audio, "mouse_active", 0);
    game.Set(audio, "mpos", row);
    game.Set(audio, "square_pos", -1);
    IO_PostKeyDown(32, false);
    Step();
    IO_PostKeyUp(32);
    Step();
    DrawAudio();
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order[0], row == 0 ? "gain 7 0.000000" : "gain 7 1.000000");
    EXPECT_EQ(order[5], "play 7");
  }
}

TEST_F(AudioDrawTest, LabelsShowTheirFourLooks) {
  struct Case {
    const char* what;
    double volume;
    bool selected;
    double colour, alpha;
    bool struck;
  };
  game.Set(audio, "dim_alpha", 0.8);
  for (const Case& c : {Case{"plain", 0.5, false, kOrange, 0.8, false},
                        Case{"muted", 0, false, kRed, 0.4, true},
                        Case{"muted at 0.000005", 0.000005, false, kRed, 0.4, true},
                        Case{"selected", 0.5, true, kRed, 0.8, false},
                        Case{"selected and muted", 0, true, kRed, 0.8, true}}) {
    SCOPED_TRACE(c.what);
    game.SetGlobal("sound_volume_scalar", c.volume);
    game.Set(audio, "mouse_active", c.selected ? 0 : 1);
    game.Set(audio, "mpos", 0);
    game.Set(audio, "square_pos", -1);
    DrawAudio();
    const auto label = Label(0);
    EXPECT_EQ(std::string(label.arguments[2].text()), "Sound: ");
    EXPECT_EQ(label.arguments[3].real(), c.colour);
    EXPECT_NEAR(label.arguments[7].real(), c.alpha, 1e-9);
    const auto strikes = Strikes();  // the underline, then any strike line
    ASSERT_EQ(strikes.size(), c.struck ? 2u : 1u);
    if (c.struck) {
      EXPECT_THAT(Numbers("draw_line_width_color").back(),
                  ElementsAre(1020 - 70, std::floor(RowY(0)), 1015, std::floor(RowY(0)), 3, kRed, kRed));
      EXPECT_NEAR(strikes[1].alpha, c.alpha, 1e-9);
    }
  }
}

TEST_F(AudioDrawTest, ActivatingALabelMutesItAndAgainGivesBackTheDefault) {
  // By the pointer: its box spans the label's width and height, edges included.
  game.SetGlobal("music_volume_scalar", 0.7);
  PointAt(1020 - 70, std::floor(RowY(1)) + 10);  // the corner of "Music: "
  game.Set(audio, "guix_prev", 1020 - 70);
  game.Set(audio, "guiy_prev", std::floor(RowY(1)) + 10);
  IO_PostMouseDown(1, 0, 0);
  Step();
  DrawAudio();
  IO_PostMouseUp(1, 0, 0);
  EXPECT_EQ(G("music_volume_scalar"), 0);
  EXPECT_THAT(Gains(), ElementsAre(Pair(7, 0.7), Pair(8, 0), Pair(9, 0), Pair(10, 0), Pair(11, 0.15)));
  EXPECT_THAT(SoundsSince(), ElementsAre(206));
  EXPECT_EQ(Strikes().size(), 2u);  // struck in the same frame
  EXPECT_EQ(Squares(1, 1), 7);      // the bar follows from the next frame
  Frame();
  IO_PostMouseDown(1, 0, 0);
  Step();
  DrawAudio();
  IO_PostMouseUp(1, 0, 0);
  EXPECT_EQ(G("music_volume_scalar"), 0.8);  // the default, not 0.7
  // By the keys on the label: a default of 0 leaves it muted but applies the gains again.
  game.SetGlobal("ambience_volume_scalar_default", 0);
  game.SetGlobal("ambience_volume_scalar", 0);
  game.Set(audio, "mouse_active", 0);
  game.Set(audio, "mpos", 2);
  game.Set(audio, "square_pos", -1);
  Frame();
  IO_PostKeyDown(32, false);
  Step();
  IO_PostKeyUp(32);
  Step();
  DrawAudio();
  EXPECT_EQ(G("ambience_volume_scalar"), 0);
  EXPECT_EQ(Gains().size(), 5u);
  EXPECT_THAT(SoundsSince(), ElementsAre(206));
}

TEST_F(AudioDrawTest, ThePointerOverAButtonSelectsItAndChirpsOnArrival) {
  game.Set(audio, "dim_alpha", 0.5);
  struct Move {
    const char* what;
    double x;
    double buttonPos, playChirp, hover;
    bool chirp;
  };
  for (const Move& s : {Move{"onto Confirm (first hover)", 930, 0, 0, 1, true},
                        Move{"resting on Confirm", 940, 0, 0, 1, false},
                        Move{"in the gap", 960, 0, 1, 0, false},
                        Move{"onto Reset", 965, 1, 0, 1, true},
                        Move{"straight back onto Confirm", 955, 0, 0, 1, true}}) {
    SCOPED_TRACE(s.what);
    game.Set(audio, "mouse_hover_flag", 0);
    PointAt(s.x, kButtonsY);
    game.Set(audio, "guix_prev", s.x);
    game.Set(audio, "guiy_prev", kButtonsY);
    DrawAudio();
    EXPECT_EQ(Var(audio, "button_pos"), s.buttonPos);
    EXPECT_EQ(Var(audio, "play_chirp"), s.playChirp);
    EXPECT_EQ(Var(audio, "mouse_hover_flag"), s.hover);
    EXPECT_EQ(SoundsSince().size(), s.chirp ? 1u : 0u);
  }
  // Hovered Confirm: its plate and ring fully opaque, its label black.
  PointAt(930, kButtonsY);
  DrawAudio();
  const auto rects = Drawn("draw_rectangle_color");
  const auto ring = rects.back();
  EXPECT_EQ(ring.arguments[8].real(), 1);
  EXPECT_EQ(ring.alpha, 1);
  EXPECT_NEAR(ring.arguments[0].real(), 920 - 2.5, 1e-9);
  const auto labels = Drawn("draw_text_color");
  EXPECT_EQ(std::string(labels[labels.size() - 2].arguments[2].text()), "Confirm");
  EXPECT_EQ(labels[labels.size() - 2].arguments[3].real(), 0);
  EXPECT_EQ(labels.back().arguments[3].real(), kOrange);
  EXPECT_EQ(labels.back().arguments[0].real(), 970);
}

TEST_F(AudioDrawTest, WithKeysTheSelectedButtonShowsOnlyOnTheButtonsRow) {
  game.Set(audio, "mouse_active", 0);
  for (const auto& [mpos, buttonPos, solid] : std::vector<std::tuple<double, double, int>>{
           {3, 0, 0}, {3, 1, 1}, {1, 1, -1}}) {
    game.Set(audio, "mpos", mpos);
    game.Set(audio, "mpos_prev", mpos);
    game.Set(audio, "button_pos", buttonPos);
    DrawAudio();
    const auto rects = Drawn("draw_rectangle_color");
    const auto ring = rects.back();
    if (solid < 0) {
      EXPECT_EQ(ring.arguments[8].real(), 0);  // only the faint plates
      EXPECT_EQ(ring.alpha, 0.25);
    } else {
      EXPECT_EQ(ring.arguments[8].real(), 1);
      EXPECT_NEAR(ring.arguments[0].real(), solid == 0 ? 917.5 : 962.5, 1e-9);
    }
    EXPECT_THAT(SoundsSince(), IsEmpty());
  }
}

// The buttons row shows no text while the pointer drives the menu through a fade, nor with the
// keys on the row while `button_pos` names neither button.
TEST_F(AudioDrawTest, TheButtonsRowWithoutTexts) {
  struct Case {
    const char* what;
    double mouseActive, fade, mpos, buttonPos;
    size_t texts, plates;
  };
  for (const Case& c : {Case{"pointer mode", 1, 0, 0, 0, 2, 2}, Case{"pointer mode in the fade", 1, 1, 0, 0, 0, 2},
                        Case{"keys on the row", 0, 0, 3, 1, 2, 3}, Case{"keys on the row, button 2", 0, 0, 3, 2, 0, 2},
                        Case{"keys on the row, button -1", 0, 0, 3, -1, 0, 2},
                        Case{"keys elsewhere", 0, 0, 1, 2, 2, 2}}) {
    SCOPED_TRACE(c.what);
    game.Set(audio, "mouse_active", c.mouseActive);
    game.Set(audio, "fade_flag", c.fade);
    game.Set(audio, "mpos", c.mpos);
    game.Set(audio, "mpos_prev", c.mpos);
    game.Set(audio, "button_pos", c.buttonPos);
    DrawAudio();
    size_t texts = 0;
    for (const auto& d : Drawn("draw_text_color")) texts += d.arguments[1].real() == std::floor(kButtonsY) ? 1 : 0;
    EXPECT_EQ(texts, c.texts);
    size_t plates = 0;
    for (const auto& d : Drawn("draw_rectangle_color")) {
      plates += std::abs(d.arguments[1].real() - (kButtonsY - 72 / 2.5)) < 1e-9 ? 1 : 0;
    }
    EXPECT_EQ(plates, c.plates);  // the two faint ones, and a lit one over the selected button
  }
  game.Set(audio, "fade_flag", 0);
}

class AudioKeysTest : public AudioDrawTest {
 protected:
  void SetUp() override {
    AudioDrawTest::SetUp();
    ConnectPlayerPad();
    Frame(3);
  }
};

TEST_F(AudioKeysTest, DirectionsStepRowsSquaresAndButtonsWithWrap) {
  struct Case {
    const char* what;
    double mpos, square, button;
    int key;
    double mposAfter, squareAfter, buttonAfter;
  };
  for (const Case& c : {Case{"up from sound to the buttons, Confirm", 0, 4, 1, 38, 3, 4, 0},
                        Case{"down from the buttons to sound", 3, 4, 1, 40, 0, 4, 1},
                        Case{"down keeps the square", 0, 4, 0, 83, 1, 4, 0},
                        Case{"right from square 9 to the label", 1, 9, 0, 39, 1, -1, 0},
                        Case{"left from the label to square 9", 1, -1, 0, 37, 1, 9, 0},
                        Case{"left from square 0 to the label", 2, 0, 0, 65, 2, -1, 0},
                        Case{"left on the buttons switches", 3, 0, 0, 37, 3, 0, 1},
                        Case{"right on the buttons switches back", 3, 0, 1, 39, 3, 0, 0}}) {
    SCOPED_TRACE(c.what);
    game.Set(audio, "mpos", c.mpos);
    game.Set(audio, "mpos_prev", c.mpos);
    game.Set(audio, "square_pos", c.square);
    game.Set(audio, "button_pos", c.button);
    game.Set(audio, "mouse_active", 1);
    ForgetCalls();
    Press({c.key});
    EXPECT_EQ(Var(audio, "mpos"), c.mposAfter);
    EXPECT_EQ(Var(audio, "square_pos"), c.squareAfter);
    EXPECT_EQ(Var(audio, "button_pos"), c.buttonAfter);
    EXPECT_EQ(Var(audio, "mouse_active"), 0);
    EXPECT_THAT(SoundsSince(), ElementsAre(202));
  }
}

// A `button_pos` set out of range comes back by the next left or right move.
TEST_F(AudioKeysTest, AButtonPositionOutOfRangeWrapsBackOnTheNextMove) {
  for (const auto& [from, key, to] : std::vector<std::tuple<double, int, double>>{{5, 39, 0}, {-3, 37, 1}}) {
    SCOPED_TRACE(from);
    game.Set(audio, "mpos", 3);
    game.Set(audio, "mpos_prev", 3);
    game.Set(audio, "button_pos", from);
    Press({key});
    EXPECT_EQ(Var(audio, "button_pos"), to);
  }
}

TEST_F(AudioKeysTest, OneDirectionAFrameUpFirstAndNothingBeforeTheThirdStep) {
  game.Set(audio, "mpos", 1);
  game.Set(audio, "square_pos", 4);
  Press({38, 39});  // up and right: only up
  EXPECT_EQ(Var(audio, "mpos"), 0);
  EXPECT_EQ(Var(audio, "square_pos"), 4);
  Press({38, 40, 39});  // up and down cancel; right still steps
  EXPECT_EQ(Var(audio, "mpos"), 0);
  EXPECT_EQ(Var(audio, "square_pos"), 5);
  // Freshly in control: nothing moves and nothing sounds.
  game.Set(audio, "active", 0);
  Frame();
  game.Set(audio, "active", 1);
  game.Set(audio, "mouse_active", 1);
  ForgetCalls();
  Press({40});
  EXPECT_EQ(Var(audio, "mpos"), 0);
  EXPECT_EQ(Var(audio, "mouse_active"), 1);
  EXPECT_THAT(SoundsSince(), IsEmpty());
}

TEST_F(AudioDrawTest, TheSurfaceIsShownOnePixelWiderThanTheApplicationAndOnlyWhenItIsTheTarget) {
  DrawAudio();
  const double surface = Var(audio, "menu_surface");
  EXPECT_TRUE(Live(static_cast<int>(surface)));
  EXPECT_THAT(Numbers("draw_surface_stretched_ext").back(), ElementsAre(surface, 0, 0, 1921, 1080, 16777215, 1));
  EXPECT_TRUE(surfaces->targets.empty());
  for (const auto& d : Drawn("draw_rectangle_color")) EXPECT_EQ(d.target, surface);
  DrawAudio();
  EXPECT_EQ(Var(audio, "menu_surface"), surface);  // kept across frames
  surfaces->failing = true;
  game.Call("surface_free", {surface});
  DrawAudio();
  EXPECT_THAT(Drawn("draw_surface_stretched_ext"), IsEmpty());
  EXPECT_TRUE(surfaces->targets.empty());
}

TEST_F(AudioDrawTest, TheFadeToBlackCoversTheMenuAndArmsAlarmZeroOnce) {
  game.Set(audio, "fade_flag", 1);
  DrawAudio();
  EXPECT_EQ(game.RunScript("menu_test_alarm", {0}, audio).real(), 60);
  EXPECT_EQ(Var(audio, "next_level_flag"), 1);
  EXPECT_EQ(Var(audio, "fade_alpha"), 1);
  game.RunScript("menu_test_set_alarm0", {30}, audio);
  DrawAudio();
  EXPECT_EQ(game.RunScript("menu_test_alarm", {0}, audio).real(), 30);
  // The cover is the last thing drawn, opaque from the second frame.
  const auto cover = Drawn("draw_rectangle_color").back();
  EXPECT_EQ(cover.arguments[2].real(), 1920);
  EXPECT_EQ(cover.alpha, 1);
}

}  // namespace
}  // namespace xyl::test
