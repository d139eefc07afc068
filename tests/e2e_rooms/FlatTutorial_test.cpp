// Dodor's flat (rm_1_0_2) through the real executable in a window, reached straight from the start
// of a new game (room 5 leads into room 8): once Dodor has got up, the movement prompt fades in
// with the bound movement keys; walking right into the phone's area brings the interact prompt
// with the bound interact key. The key is rebound in the controls menu (pause menu -> Settings ->
// Controls), the language switched to French and then to Japanese (Settings -> Languages); the
// prompt follows each change. Then the phone is taken with the new key and the prologue call is
// hung up by its shortest way; both prompts are gone for good.
//
// One run of the game; the suite's checks look at the pictures it took on the way.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>
#include <map>
#include <memory>
#include <string>

#include "e2e_rooms/FixtureRoom.h"
#include "e2e_rooms/PictureAreas.h"
#include "testkit/ScratchDir.h"

namespace flat_tutorial_test {

using e2e::Picture;

constexpr int kKeyG = 'G';

// The steps of the run. The flat starts a little after step 500; Dodor is up near step 850.
constexpr int kBeforeUp = 840, kUp = 880;
constexpr int kWalkRight = 920, kWalkSteps = 80;
constexpr int kInteract = 1060;
constexpr int kPauseForKeys = 1100;
constexpr int kRebound = 1600;
constexpr int kPauseForFrench = 1700, kFrench = 2040;
constexpr int kPauseForJapanese = 2140, kJapanese = 2660;
constexpr int kTakePhone = 2720, kInCall = 2900;
constexpr int kFirstAnswer = 3020, kSecondAnswer = 3320;
constexpr int kCallOver = 3460;
constexpr int kWalkLeft = 3520, kBackInMovementArea = 3660;

// The pointer out of the way, in the window's top right corner.
constexpr int kCornerX = 1270, kCornerY = 10;

e2e::Recording Flat() {
  e2e::Recording r;
  const auto key = [&r](int step, int code) { r.keys.push_back({step, code}); };
  r.moves.push_back({10, kCornerX, kCornerY});
  r.keys.push_back({kWalkRight, e2e::Key('d'), kWalkSteps});
  // Escape opens the pause menu; its fourth row, "Settings", the hub; the hub's third row the
  // keyboard controls. There each arrow key moves the cursor once: Down three times reaches the
  // fourth row, Left wraps from the first column to the third, the Interact cell. Space picks it,
  // G is captured, and Escape closes the menus, applying the bindings.
  key(kPauseForKeys, e2e::kKeyEscape);
  for (int i = 0; i < 3; ++i) key(kPauseForKeys + 40 + 20 * i, e2e::kKeyDown);
  key(kPauseForKeys + 100, e2e::kKeyEnter);
  key(kPauseForKeys + 160, e2e::kKeyDown);
  key(kPauseForKeys + 180, e2e::kKeyDown);
  key(kPauseForKeys + 200, e2e::kKeyEnter);
  key(kPauseForKeys + 280, e2e::kKeyDown);
  key(kPauseForKeys + 300, e2e::kKeyDown);
  key(kPauseForKeys + 320, e2e::kKeyDown);
  key(kPauseForKeys + 340, e2e::kKeyLeft);
  key(kPauseForKeys + 370, e2e::kKeySpace);
  key(kPauseForKeys + 400, kKeyG);
  key(kPauseForKeys + 460, e2e::kKeyEscape);
  // French: the pause menu keeps its "Settings" row, the hub opens on "Languages"; the second
  // language row is French.
  key(kPauseForFrench, e2e::kKeyEscape);
  key(kPauseForFrench + 60, e2e::kKeyEnter);
  key(kPauseForFrench + 140, e2e::kKeyEnter);
  key(kPauseForFrench + 200, e2e::kKeyDown);
  key(kPauseForFrench + 240, e2e::kKeyEnter);
  key(kPauseForFrench + 300, e2e::kKeyEscape);
  // Japanese: the ninth language row.
  key(kPauseForJapanese, e2e::kKeyEscape);
  key(kPauseForJapanese + 60, e2e::kKeyEnter);
  key(kPauseForJapanese + 140, e2e::kKeyEnter);
  for (int i = 0; i < 8; ++i) key(kPauseForJapanese + 200 + 20 * i, e2e::kKeyDown);
  key(kPauseForJapanese + 380, e2e::kKeyEnter);
  key(kPauseForJapanese + 440, e2e::kKeyEscape);
  // The phone, with the new interact key; the call: "[Say nothing.]" (the third answer, Up from
  // the first), then "[Hang up.]" (the second, Up from the first). Then back left.
  key(kTakePhone, kKeyG);
  key(kFirstAnswer, e2e::kKeyUp);
  key(kFirstAnswer + 30, e2e::kKeySpace);
  key(kSecondAnswer, e2e::kKeyUp);
  key(kSecondAnswer + 30, e2e::kKeySpace);
  r.keys.push_back({kWalkLeft, e2e::Key('a'), kWalkSteps});
  return r;
}

// The prompt's line, above the head-up display's bars, across the window (under Dodor's card
// when he stands in the middle).
constexpr int kBandTop = 95, kBandBottom = 100;

// The key names' colour (251, 73, 52), also the dim trace of a thin glyph; not the flat's dark red
// railing (105, 30, 40), which leans to blue.
bool Highlight(uint32_t rgb) {
  const int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  return r > 50 && r > 2 * g && r > 2 * b && g >= b;
}
bool Text(uint32_t rgb) { return (rgb >> 16 & 0xFF) > 100 && (rgb >> 8 & 0xFF) > 100 && (rgb & 0xFF) > 100; }
bool Prompt(uint32_t rgb) { return Text(rgb) || Highlight(rgb); }
// Anything drawn, also the thin strokes of the Japanese glyphs that the picture catches dimly.
bool Faint(uint32_t rgb) { return (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF) > 80; }

// Where a prompt's text and its highlighted key name lie in the band.
struct PromptLine {
  e2e::Bounds text, key;
  int keys = 0;        // highlighted words: runs of columns with highlight, apart by more than a letter
  int brightness = 0;  // of the highlighted pixels
  int KeyOffset() const { return key.x0 - text.x0; }
  int KeyWidth() const { return key.x1 - key.x0; }
  int Width() const { return text.x1 - text.x0; }
};

PromptLine Line(const Picture& p) {
  PromptLine l;
  l.text = e2e::BoundsOf(p, 0, kBandTop, p.width, kBandBottom, Prompt);
  l.key = e2e::BoundsOf(p, 0, kBandTop, p.width, kBandBottom, Highlight);
  int last = -100;
  for (int x = 0; x < p.width; ++x) {
    bool lit = false;
    for (int y = kBandTop; y < kBandBottom; ++y) {
      const uint32_t c = Picture::Rgb(p.At(x, y));
      if (!Highlight(c)) continue;
      lit = true;
      l.brightness += (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF);
    }
    if (!lit) continue;
    if (x - last > 6) ++l.keys;
    last = x;
  }
  return l;
}

class FlatTutorialE2ETest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = new testkit::ScratchDir("e2e_flat_tutorial");
    e2e::FixtureRoomRun::Options options;
    options.edit = [](gamedata::Manifest& m) { m.roomOrder = {0, 1, 4, 5, 8}; };
    e2e::FixtureRoomRun run(scratch_->path(), {}, options);
    if (!run.Started()) return;
    started_ = true;
    const e2e::Recording input = Flat();
    std::vector<int> steps;
    for (int s = kBeforeUp; s <= kUp; s += 4) steps.push_back(s);
    for (int s : {kInteract, kRebound, kFrench, kJapanese, kInCall, kCallOver, kBackInMovementArea}) steps.push_back(s);
    for (int step : steps) {
      if (!run.RunTo(step, input)) {
        failure_ = "the game ended before step " + std::to_string(step) + ":\n" + run.Game().Output();
        break;
      }
      shots_[step] = run.Shot();
    }
    output_ = run.Game().Output();
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }
  void SetUp() override {
    if (!started_) GTEST_SKIP() << "no virtual X screen";
    ASSERT_TRUE(failure_.empty()) << failure_;
  }
  static PromptLine At(int step) { return Line(shots_.at(step)); }

  static inline testkit::ScratchDir* scratch_ = nullptr;
  static inline bool started_ = false;
  static inline std::string failure_, output_;
  static inline std::map<int, Picture> shots_;
};

// Once Dodor has got up the movement prompt fades in, over several frames, with the movement
// keys "WASD" and the word "MOUSE" highlighted: two lit words in one line.
TEST_F(FlatTutorialE2ETest, TheMovementPromptFadesInWithTheBoundKeys) {
  EXPECT_EQ(At(kBeforeUp).key.count, 0) << "nothing before Dodor is up";
  std::vector<int> fade;
  for (int s = kBeforeUp; s <= kUp; s += 4) fade.push_back(At(s).brightness);
  const int full = fade.back();
  int partial = 0;
  for (size_t i = 1; i < fade.size(); ++i) {
    EXPECT_GE(fade[i] * 1.1, fade[i - 1]) << "step " << kBeforeUp + 4 * static_cast<int>(i);
    if (fade[i] > 0 && fade[i] < full * 4 / 5) ++partial;
  }
  EXPECT_GE(partial, 1) << "it fades in";
  const PromptLine movement = At(kUp);
  EXPECT_GT(movement.Width(), 80) << "one long line";
  EXPECT_EQ(movement.keys, 2) << "the movement keys and the mouse";
  EXPECT_EQ(output_.find("ERROR!!!"), std::string::npos) << output_;
}

// In the phone's area the interact prompt names the interact key, "SPACE", after "Press ";
// rebound to G in the controls menu it names G at the same place; in French the key, named by the
// French column of the key-name table, comes after "Appuyez sur " in a longer line, in Japanese
// it opens the line.
TEST_F(FlatTutorialE2ETest, TheInteractPromptFollowsTheBindingAndTheLanguage) {
  const PromptLine space = At(kInteract), g = At(kRebound), french = At(kFrench), japanese = At(kJapanese);
  ASSERT_GT(space.text.count, 20);
  EXPECT_LT(space.Width(), At(kUp).Width()) << "a shorter line than the movement prompt";
  EXPECT_EQ(space.keys, 1);
  EXPECT_GE(space.KeyWidth(), 8) << "\"SPACE\"";
  EXPECT_GE(space.KeyOffset(), 5) << "after \"Press \"";
  EXPECT_LE(space.KeyOffset(), 18);

  ASSERT_GT(g.key.count, 0);
  EXPECT_LE(g.KeyWidth(), 5) << "\"G\"";
  EXPECT_LT(g.Width(), space.Width());
  EXPECT_NEAR(g.KeyOffset(), space.KeyOffset(), 2) << "still after \"Press \"";

  ASSERT_GT(french.key.count, 0);
  EXPECT_GT(french.KeyWidth(), g.KeyWidth() + 2) << "the key-name table's French name of G, \"[fr] G\"";
  EXPECT_GT(french.Width(), g.Width() * 6 / 5) << "\"Appuyez sur G pour interagir avec les objets à proximité.\"";
  EXPECT_GT(french.KeyOffset(), g.KeyOffset() + 5) << "after \"Appuyez sur \"";

  ASSERT_GT(japanese.key.count, 0);
  const Picture& jp = shots_.at(kJapanese);
  EXPECT_GT(jp.Count(japanese.key.x1, kBandTop, jp.width, kBandBottom, Faint), 30) << "the Japanese glyphs are drawn";
  EXPECT_LE(japanese.KeyOffset(), 2) << "the key opens the line";
  EXPECT_NE(japanese.Width(), french.Width());
  EXPECT_EQ(output_.find("ERROR!!!"), std::string::npos) << output_;
}

// Dodor's purple card, wherever it stands in the picture.
e2e::Bounds DodorsCard(const Picture& p) {
  return e2e::BoundsOf(p, 0, 0, p.width, p.height, [](uint32_t rgb) {
    return (rgb >> 16 & 0xFF) > 0x60 && (rgb & 0xFF) > 0x90 && (rgb >> 8 & 0xFF) < 0x70;
  });
}

// The prompt's pixels in the band beside Dodor's card, which stands in the band when the camera
// frames him low (it leans toward the pointer in the window's corner).
int PromptBesideDodor(const Picture& p) {
  const e2e::Bounds card = DodorsCard(p);
  int n = 0;
  for (int y = kBandTop; y < kBandBottom; ++y) {
    for (int x = 0; x < p.width; ++x) {
      if (card.count > 0 && x >= card.x0 && x < card.x1) continue;
      if (Prompt(Picture::Rgb(p.At(x, y)))) ++n;
    }
  }
  return n;
}

// The phone taken with the new key opens the prologue call; once it is hung up both prompts are
// gone: none in the phone's area, none back in the movement prompt's area.
TEST_F(FlatTutorialE2ETest, BothPromptsVanishOnceThePhoneCallHasEnded) {
  const Picture& call = shots_.at(kInCall);
  const Picture& after = shots_.at(kCallOver);
  // The call's lines, in the window's upper part, beside Dodor's white number.
  const auto callText = [](const Picture& p) {
    const e2e::Bounds card = DodorsCard(p);
    int n = p.Count(0, 0, p.width, 80, Text);
    if (card.count > 0) n -= p.Count(card.x0, 0, card.x1, 80, Text);
    return n;
  };
  EXPECT_GT(callText(call), callText(after) + 50) << "the call's window, gone afterwards";
  const PromptLine over = At(kCallOver), back = At(kBackInMovementArea);
  EXPECT_EQ(over.key.count, 0);
  EXPECT_LE(PromptBesideDodor(after), 2);
  EXPECT_EQ(back.key.count, 0);
  EXPECT_LE(PromptBesideDodor(shots_.at(kBackInMovementArea)), 2);
  EXPECT_EQ(output_.find("ERROR!!!"), std::string::npos) << output_;
}

}  // namespace flat_tutorial_test
