// The title menu and the new-game confirmation as a player meets them, through the real executable
// on the generated data file in a window, with its sound captured and played-back keys: the menu
// fading in, the highlight moving with its sound, New Game turning its row red, the screen black
// from the next frame and room 5 four seconds later; with a saved game first the warning, whose
// Cancel leads back and whose Confirm starts the new game, leaving the saved game untouched.
#include <gtest/gtest.h>

#include "e2e/WindowedRoad.h"
#include "e2e_rooms/PictureAreas.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace title_road_test {

namespace fs = std::filesystem;
using e2e::AudioCapture;
using e2e::Picture;

constexpr int kEnter = 13, kUp = 38, kDown = 40, kS = 'S';
// The title room's first frame (BootRoad_test), and the step by which its menu has faded in.
constexpr int kTitle = 806, kFadedIn = kTitle + 100;
// The alarm from the choice to the next room: room_speed x 4.
constexpr int kToRoom5 = 240;

// The menus' rows on the window, in the picture's pixels: the title menu's four rows and the
// confirmation's "Confirm" and "Cancel" (its third and fourth), each 7 pixels high.
constexpr int kMenuX0 = 90, kMenuX1 = 150;
constexpr int kRowTop[4] = {82, 91, 100, 109};
constexpr int kRowHeight = 7;
constexpr int kHeading[2] = {66, 81};  // "KESTRUNE", or "WARNING" over the confirmation

// The menus' orange (254, 143, 25), not the backdrop's (210, 148, 60).
bool Orange(uint32_t rgb) { return (rgb >> 16 & 0xFF) > 230 && (rgb >> 8 & 0xFF) > 110 && (rgb >> 8 & 0xFF) < 170 && (rgb & 0xFF) < 45; }
// The warning's text, fading in (226, 130, 27) or shown.
bool TextOrange(uint32_t rgb) { return (rgb >> 16 & 0xFF) > 180 && (rgb >> 8 & 0xFF) > 90 && (rgb >> 8 & 0xFF) < 150 && (rgb & 0xFF) < 40; }
// The chosen row: (251, 73, 52).
const e2e::NearColour kChosen{0xFB4934, 24};

int RowCount(const Picture& p, int row, bool (*keep)(uint32_t)) {
  return p.Count(kMenuX0, kRowTop[row], kMenuX1, kRowTop[row] + kRowHeight, keep);
}
int RowCount(const Picture& p, int row, const e2e::NearColour& keep) {
  return p.Count(kMenuX0, kRowTop[row], kMenuX1, kRowTop[row] + kRowHeight, keep);
}
double RowBrightness(const Picture& p, int row) {
  return e2e::Brightness(p, kMenuX0, kRowTop[row], kMenuX1, kRowTop[row] + kRowHeight);
}
double Brightness(const Picture& p) { return e2e::Brightness(p, 0, 0, p.width, p.height); }

// The one highlighted row (a full orange band), or -1.
int Highlighted(const Picture& p) {
  int found = -1;
  for (int row = 0; row < 4; ++row) {
    if (RowCount(p, row, Orange) < 150) continue;
    if (found >= 0) return -1;
    found = row;
  }
  return found;
}

// The pixels of the heading that differ between two pictures.
int HeadingChange(const Picture& a, const Picture& b) {
  int n = 0;
  for (int y = kHeading[0]; y < kHeading[1]; ++y)
    for (int x = kMenuX0; x < kMenuX1; ++x) n += Orange(Picture::Rgb(a.At(x, y))) != Orange(Picture::Rgb(b.At(x, y)));
  return n;
}

// An effect's placeholder tone (its second partial, clear of the music's chord) between two marks
// of the captured sound; the sound is listened to for a moment past the last step given.
double Effect(const AudioCapture& audio, size_t from, int sound) {
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  return audio.PeakTone(from, audio.Mark(), 2 * e2e::EffectPitch(sound));
}

class TitleRoadE2ETest : public ::testing::Test {
 protected:
  testkit::ScratchDir scratch_{"e2e_title_road"};
  e2e::WindowedRoad road_{scratch_.path()};
};

// With no saved game: the menu fades in over 100 steps with New Game highlighted; S moves the
// highlight to the dark Continue with sound 202, Up back; Enter released on New Game turns the row
// red with sound 201, the next frame is black and room 5 shows 240 steps later. No saved game is
// written on the way.
TEST_F(TitleRoadE2ETest, NewGameWithoutASavedGameFadesToRoom5) {
  if (!road_.Started()) GTEST_SKIP() << "Xvfb is not installed";
  const AudioCapture& audio = road_.Audio();
  constexpr int kMove = kFadedIn + 23, kBack = kMove + 20, kChoose = kBack + 20;
  const e2e::Recording input{{{kMove, kS}, {kBack, kUp}, {kChoose, kEnter}}, {}, {}};

  ASSERT_TRUE(road_.RunTo(kTitle, input)) << road_.Game().Output();
  const double first = Brightness(road_.Shot());
  ASSERT_TRUE(road_.RunTo(kTitle + 50, input));
  const double halfway = Brightness(road_.Shot());
  ASSERT_TRUE(road_.RunTo(kTitle + 75, input));
  const double later = Brightness(road_.Shot());
  ASSERT_TRUE(road_.RunTo(kFadedIn, input));
  const Picture title = road_.Shot();
  ASSERT_TRUE(road_.RunTo(kMove, input));
  const Picture settled = road_.Shot();
  // From black to the full picture over the 100 steps, then no brighter.
  EXPECT_LT(first, 0.05 * Brightness(title));
  EXPECT_GT(halfway, 0.15 * Brightness(title));
  EXPECT_GT(later, 1.2 * halfway);
  EXPECT_LT(later, 0.95 * Brightness(title));
  EXPECT_NEAR(Brightness(settled), Brightness(title), 0.01 * Brightness(title));
  // The first of the four rows highlighted.
  EXPECT_EQ(Highlighted(title), 0);

  // S: the highlight moves to Continue (shown from the next frame), with sound 202.
  size_t mark = audio.Mark();
  ASSERT_TRUE(road_.RunTo(kMove + 3, input));
  const Picture moved = road_.Shot();
  const double highlight = Effect(audio, mark, 202);
  EXPECT_EQ(Highlighted(moved), -1);
  EXPECT_LT(RowCount(moved, 0, Orange), 30);
  EXPECT_GT(RowBrightness(moved, 1), 1.3 * RowBrightness(title, 1));
  EXPECT_GT(highlight, 0.01);
  EXPECT_GT(highlight, 3 * audio.PeakTone(mark, audio.Mark(), 2 * e2e::EffectPitch(201)));
  // Up: back on New Game.
  ASSERT_TRUE(road_.RunTo(kBack + 3, input));
  EXPECT_EQ(Highlighted(road_.Shot()), 0);

  // Enter goes down and is released a step later: the choice is made on the release and drawn in
  // that frame; from the next the screen is black.
  mark = audio.Mark();
  ASSERT_TRUE(road_.RunTo(kChoose + 1, input));
  EXPECT_EQ(Highlighted(road_.Shot()), 0);  // pressed, not yet chosen
  ASSERT_TRUE(road_.RunTo(kChoose + 2, input));
  const Picture chosen = road_.Shot();
  EXPECT_GT(RowCount(chosen, 0, kChosen), 150);
  EXPECT_EQ(RowCount(chosen, 1, kChosen) + RowCount(chosen, 2, kChosen) + RowCount(chosen, 3, kChosen), 0);
  const double accept = Effect(audio, mark, 201);
  EXPECT_GT(accept, 0.01);
  EXPECT_GT(accept, 3 * audio.PeakTone(mark, audio.Mark(), 2 * e2e::EffectPitch(206)));
  ASSERT_TRUE(road_.RunTo(kChoose + 3, input));
  EXPECT_EQ(road_.Shot().Lit(), 0.0);

  // Black until the alarm leads on; room 5's first frame shows its instances.
  ASSERT_TRUE(road_.RunTo(kChoose + 2 + kToRoom5, input));
  EXPECT_EQ(road_.Shot().Lit(), 0.0);
  ASSERT_TRUE(road_.RunTo(kChoose + 3 + kToRoom5, input));
  EXPECT_GT(road_.Shot().Lit(), 0.005);
  EXPECT_EQ(road_.Game().Output().find("ERROR!!!"), std::string::npos) << road_.Game().Output();
  EXPECT_FALSE(fs::exists(road_.SaveArea() / "save.json"));
  EXPECT_TRUE(fs::exists(road_.SaveArea() / "settings.json"));
}

// With a saved game: Enter on New Game hands over (sound 206) to the warning with "Cancel"
// highlighted; Enter there leads back to the title menu on its first row; New Game again, Up to
// "Confirm" and Enter turn that row red, the screen is black from the next frame and room 5 shows
// 240 steps later. The saved game's bytes are the same at the end.
TEST_F(TitleRoadE2ETest, NewGameOverASavedGameWarnsAndConfirmLeavesTheSaveAlone) {
  if (!road_.Started()) GTEST_SKIP() << "Xvfb is not installed";
  const AudioCapture& audio = road_.Audio();
  fs::create_directories(road_.SaveArea());
  const fs::path save = road_.SaveArea() / "save.json";
  const std::string bytes = "{ \"level\": \"rm_1_1\", \"character\": \"obj_dodor\" }";
  std::ofstream(save, std::ios::binary) << bytes;
  constexpr int kNewGame = kFadedIn + 23, kCancel = kNewGame + 30, kAgain = kCancel + 30, kUpToConfirm = kAgain + 30,
                kConfirm = kUpToConfirm + 20;
  const e2e::Recording input{
      {{kNewGame, kEnter}, {kCancel, kEnter}, {kAgain, kEnter}, {kUpToConfirm, kUp}, {kConfirm, kEnter}}, {}, {}};

  ASSERT_TRUE(road_.RunTo(kNewGame, input)) << road_.Game().Output();
  const Picture title = road_.Shot();
  ASSERT_EQ(Highlighted(title), 0);
  // The release comes a step after the press; the hand-over takes 10 steps.
  const size_t mark = audio.Mark();
  ASSERT_TRUE(road_.RunTo(kNewGame + 2 + 10, input));
  const double handOver = Effect(audio, mark, 206);
  ASSERT_TRUE(road_.RunTo(kNewGame + 20, input));
  const Picture warning = road_.Shot();
  EXPECT_GT(handOver, 0.01);
  EXPECT_GT(handOver, 3 * audio.PeakTone(mark, audio.Mark(), 2 * e2e::EffectPitch(201)));
  // "WARNING" where "KESTRUNE" was, the warning's text over the title's first two rows, and the
  // two rows below it with "Cancel" (the lower) highlighted.
  EXPECT_GT(HeadingChange(title, warning), 20);
  EXPECT_LT(RowCount(warning, 0, Orange), 30);
  EXPECT_GT(warning.Count(kMenuX0, kRowTop[0], kMenuX1, kRowTop[2], TextOrange), 10);
  EXPECT_EQ(Highlighted(warning), 3);

  // Cancel: back to the title menu, on New Game.
  ASSERT_TRUE(road_.RunTo(kAgain, input));
  const Picture back = road_.Shot();
  EXPECT_EQ(Highlighted(back), 0);
  EXPECT_LT(HeadingChange(title, back), 5);

  // New Game again, Up to Confirm, Enter.
  ASSERT_TRUE(road_.RunTo(kUpToConfirm, input));
  EXPECT_EQ(Highlighted(road_.Shot()), 3);
  ASSERT_TRUE(road_.RunTo(kConfirm, input));
  EXPECT_EQ(Highlighted(road_.Shot()), 2);
  ASSERT_TRUE(road_.RunTo(kConfirm + 2, input));
  const Picture confirmed = road_.Shot();
  EXPECT_GT(RowCount(confirmed, 2, kChosen), 150);
  EXPECT_EQ(RowCount(confirmed, 3, kChosen), 0);
  ASSERT_TRUE(road_.RunTo(kConfirm + 3, input));
  EXPECT_EQ(road_.Shot().Lit(), 0.0);
  ASSERT_TRUE(road_.RunTo(kConfirm + 2 + kToRoom5, input));
  EXPECT_EQ(road_.Shot().Lit(), 0.0);
  ASSERT_TRUE(road_.RunTo(kConfirm + 3 + kToRoom5, input));
  EXPECT_GT(road_.Shot().Lit(), 0.005);
  EXPECT_EQ(road_.Game().Output().find("ERROR!!!"), std::string::npos) << road_.Game().Output();
  EXPECT_EQ(e2e::ReadText(save), bytes);
}

// "Quit Game" (the fourth row) ends the process in the step its Enter is released, headless.
TEST(TitleQuitE2ETest, QuitGameEndsTheProcessAtOnce) {
  testkit::ScratchDir scratch{"e2e_title_quit"};
  e2e::SteppedGame game(scratch.path(), "env SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + (scratch.path() / "xdg").string() +
                                            "' '" KW_EXECUTABLE "' -game '" +
                                            fs::path(KW_EXECUTABLE).parent_path().string() + "/data.win' -headless");
  constexpr int kQuit = kFadedIn + 53;
  const std::vector<e2e::KeyPress> presses = {
      {kFadedIn + 23, kDown}, {kFadedIn + 33, kDown}, {kFadedIn + 43, kDown}, {kQuit, kEnter}};
  ASSERT_TRUE(game.Run(kQuit + 1, presses, 600)) << game.Output();
  EXPECT_FALSE(game.Run(2, presses));
  EXPECT_EQ(game.End(), 0) << game.Output();
  EXPECT_EQ(game.Output().find("ERROR!!!"), std::string::npos) << game.Output();
}

}  // namespace title_road_test
