// The prologue phone call in Dodor's flat (rm_1_0_2), through the real executable in a window with
// the game's sound captured: New Game leads from room 5 straight into the flat; once Dodor has got
// up he walks to the phone and takes it (Space). The conversation panel slides in over the held
// room with both portraits and names, the message types with blips, the keyword "Glasswire" shows
// orange and fades its tooltip in under the pointer, answers are taken with the keys; the pause
// menu's language page switches to French, which starts the conversation again with the
// translated names; two more answers (the last pointed at and clicked) lead to "[Hang up.]" and
// the panel slides out; Dodor walks again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "e2e/AudioCapture.h"
#include "e2e_rooms/FixtureRoom.h"
#include "testkit/ScratchDir.h"

namespace flat_phone_test {

using e2e::AudioCapture;
using e2e::Picture;

// Room 5 leads into Dodor's flat (room 8); the game's own order goes on from there.
void FlatAfterRoomFive(gamedata::Manifest& m) {
  const int32_t fixture = m.rooms.back().index;
  m.roomOrder = {0, 1, 4, 5};
  for (int32_t room = 8; room < fixture; ++room) m.roomOrder.push_back(room);
}

bool Lit(uint32_t rgb) { return (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF) > 200; }
bool Purple(uint32_t rgb) { return (rgb >> 16 & 0xFF) > 0x60 && (rgb & 0xFF) > 0x90 && (rgb >> 8 & 0xFF) < 0x70; }
// A sprite card: one bright channel (the room's dust and the panel stay dim).
bool Card(uint32_t rgb) { return std::max({rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF}) >= 0x90; }
bool Orange(uint32_t rgb) {
  return (rgb >> 16 & 0xFF) > 0xC0 && (rgb >> 8 & 0xFF) > 0x50 && (rgb >> 8 & 0xFF) < 0xC0 && (rgb & 0xFF) < 0x60;
}

// Areas of the picture (240 x 135, a pixel = 16/3 GUI pixels).
struct Area {
  int x0, y0, x1, y1;
};
// The message's two lines, left and right of Dodor's card, which the framing camera puts between.
constexpr Area kMessage[2] = {{8, 22, 106, 40}, {134, 22, 240, 40}};
constexpr Area kNpc{0, 45, 20, 53};         // Zudez's portrait and name
constexpr Area kPlayer{0, 106, 16, 112};    // Dodor's portrait and name
constexpr Area kNpcName{0, 49, 20, 52};
constexpr Area kPlayerName{0, 108, 16, 111};
constexpr Area kAnswers{15, 84, 130, 108};  // the answer rows
constexpr Area kMarkers[3] = {{9, 84, 14, 90}, {9, 93, 14, 99}, {9, 102, 14, 108}};  // the row marker
constexpr Area kPrompt{76, 95, 200, 99};    // the movement prompt under Dodor
constexpr Area kRoom{0, 0, 240, 80};        // the room above the heads-up display
constexpr Area kKeyword{138, 32, 158, 36};  // "Glasswire", on the second message's second line

int Count(const Picture& p, const Area& a, bool (*pred)(uint32_t)) { return p.Count(a.x0, a.y0, a.x1, a.y1, pred); }
int MessageLit(const Picture& p) { return Count(p, kMessage[0], Lit) + Count(p, kMessage[1], Lit); }
// The keyword's tooltip box, above the keyword: its white text and the right edge of its orange
// frame.
constexpr Area kTooltipText{134, 4, 157, 27};
constexpr Area kTooltipFrame{155, 0, 162, 27};

// The summed brightness of an area.
int Light(const Picture& p, const Area& a) {
  int sum = 0;
  for (int y = a.y0; y < a.y1; ++y)
    for (int x = a.x0; x < a.x1; ++x) {
      const uint32_t rgb = Picture::Rgb(p.At(x, y));
      sum += static_cast<int>((rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF));
    }
  return sum;
}

// The highlighted answer: the row whose marker shows (-1: none).
int Marked(const Picture& p) {
  for (int row = 0; row < 3; ++row)
    if (Count(p, kMarkers[row], Lit) > 0) return row;
  return -1;
}
// The width of the lit part of an area (a longer name reaches further left of the centred column).
int LitSpan(const Picture& p, const Area& a) {
  int left = a.x1, right = -1;
  for (int y = a.y0; y < a.y1 && y < p.height; ++y)
    for (int x = a.x0; x < a.x1 && x < p.width; ++x)
      if (Lit(Picture::Rgb(p.At(x, y)))) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  return right < 0 ? 0 : right - left + 1;
}
// The first and last columns of an area in which a predicate holds (-1, -1: none).
std::pair<int, int> Columns(const Picture& p, const Area& a, bool (*pred)(uint32_t)) {
  int left = -1, right = -1;
  for (int y = a.y0; y < a.y1; ++y)
    for (int x = a.x0; x < a.x1; ++x)
      if (pred(Picture::Rgb(p.At(x, y)))) {
        if (left < 0 || x < left) left = x;
        right = std::max(right, x);
      }
  return {left, right};
}

// The typewriter's blip (sound 200) is a 1500 Hz tone.
constexpr double kBlip = 1500;

constexpr int kUp = e2e::kKeyUp, kDown = e2e::kKeyDown, kSpace = e2e::kKeySpace, kEnter = e2e::kKeyEnter,
              kEscape = e2e::kKeyEscape;

TEST(FlatPhoneE2ETest, ThePhoneCallRunsFromTheFlatAndStartsAgainInFrench) {
  testkit::ScratchDir scratch{"e2e_flatphone"};
  AudioCapture audio(scratch.path() / "audio.raw");
  e2e::FixtureRoomRun::Options options;
  options.environment = audio.Environment();
  options.edit = FlatAfterRoomFive;
  e2e::FixtureRoomRun run(scratch.path(), {}, options);
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";

  // The flat starts near step 540; the get-up ends near step 860. Dodor then walks right and up
  // to the phone and takes it. The pointer rests in the window's lower right corner, over no
  // answer and no menu row (the menus take the row under the pointer).
  constexpr int kOpen = 960;
  const e2e::MouseMove rest{500, 1270, 710};
  e2e::Recording input;
  input.moves.push_back(rest);
  input.keys.push_back({900, e2e::Key('d'), 30});
  input.keys.push_back({930, e2e::Key('w'), 15});
  input.keys.push_back({kOpen, kSpace});
  input.keys.push_back({1205, e2e::Key('d'), 30});
  // The first message with its three answers: Down marks the second, Up the first again, Space
  // takes it ("Message2", which names Glasswire).
  constexpr int kKeysDown = 1250, kKeysUp = 1265, kKeysTake = 1280;
  input.keys.push_back({kKeysDown, kDown});
  input.keys.push_back({kKeysUp, kUp});
  input.keys.push_back({kKeysTake, kSpace});
  // The pointer on "Glasswire" once the second message stands complete, then back to rest.
  constexpr int kHover = 1500, kLeave = 1512;
  input.moves.push_back({kHover, 789, 179});
  input.moves.push_back({kLeave, rest.x, rest.y});
  // The second message's second answer with the keys.
  constexpr int kSecondDown = 1520, kSecondTake = 1545;
  input.keys.push_back({kSecondDown, kDown});
  input.keys.push_back({kSecondTake, kSpace});
  // Pause menu: Settings, Languages, Français, Confirm, the hub's Back, then Escape resumes.
  constexpr int kPause = 1600, kMenuGap = 25;
  const int menuKeys[] = {kEscape, kDown, kDown, kDown, kEnter, kEnter, kDown, kEnter, kDown, kDown, kDown, kDown,
                          kDown,   kDown, kDown, kDown, kEnter, kDown, kDown, kDown, kDown, kEnter, kEscape};
  int at = kPause;
  for (int key : menuKeys) {
    input.keys.push_back({at, key});
    at += kMenuGap;
  }
  const int kResumed = at - kMenuGap;
  // In French: the third answer of the first message ("[Say nothing.]") with the keys, then the
  // pointer on the second answer ("[Hang up.]") and a left click.
  constexpr int kFrenchTake = 2340, kPoint = 2500, kClick = 2515, kGone = 2560;
  input.keys.push_back({kFrenchTake, kDown});
  input.keys.push_back({kFrenchTake + 15, kDown});
  input.keys.push_back({kFrenchTake + 30, kSpace});
  input.moves.push_back({kPoint, 160, 507});
  input.clicks.push_back({kClick, 0});
  input.moves.push_back({kClick + 2, rest.x, rest.y});
  // Once the call is over, S walks Dodor back down the way he came.
  constexpr int kWalk = 2570;
  input.keys.push_back({kWalk, e2e::Key('s'), 20});

  const auto shotAt = [&](int step) {
    EXPECT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    return run.Shot();
  };

  // Dodor up, in his movement prompt; the room lives (the dust drifts).
  const Picture up = shotAt(880);
  const Picture upLater = shotAt(895);
  EXPECT_GT(up.Count(0, 0, up.width, up.height, Purple), 300);
  EXPECT_GT(Count(up, kPrompt, Lit), 30) << "the movement prompt";
  EXPECT_LT(Count(up, kNpc, Lit) + Count(up, kPlayer, Lit), 4);
  EXPECT_NE(up.pixels, upLater.pixels);

  // The panel: two dark boxes whose right edge slides in from the left: two frames in, Dodor
  // still shows bright; forty frames in, the boxes cover him.
  const Picture opening = shotAt(kOpen + 2);
  const size_t typingFrom = audio.Mark();
  const Picture slid = shotAt(kOpen + 40);
  EXPECT_GT(opening.Count(0, 0, opening.width, opening.height, Purple), 300);
  EXPECT_LT(slid.Count(0, 0, slid.width, slid.height, Purple), 120) << "the panel over Dodor";
  EXPECT_EQ(Count(slid, kPrompt, Lit), 0) << "no prompt during a conversation";
  // Both portraits with their names, from the first frames on.
  EXPECT_GT(Count(opening, kNpc, Lit), 10);
  EXPECT_GT(Count(opening, kPlayer, Lit), 5);
  // The message types: more of it shows frame after frame, the answers only once it is complete.
  const Picture typing = shotAt(kOpen + 60);
  const Picture typed = shotAt(1200);
  const size_t typedAt = audio.Mark();
  EXPECT_LT(MessageLit(slid), MessageLit(typing));
  EXPECT_LT(MessageLit(typing), MessageLit(typed));
  EXPECT_EQ(Count(typing, kAnswers, Lit), 0) << "no answers while the message types";
  EXPECT_GT(Count(typed, kAnswers, Lit), 60) << "three answers";
  // The camera frames the two speakers: Dodor's card moves in the window although he stands
  // still.
  EXPECT_GT(std::abs(Columns(typed, kRoom, Purple).first - Columns(opening, kRoom, Purple).first), 8)
      << "the camera moved to frame the speakers";
  // The world is held: Dodor stays where he stands while D is held (his card only animates).
  const Picture waiting = shotAt(1240);
  EXPECT_EQ(Columns(waiting, kRoom, Purple), Columns(typed, kRoom, Purple));
  // Blips while the message typed, none once it stands complete.
  const double blips = audio.PeakTone(typingFrom, typedAt - AudioCapture::kRate, kBlip);
  const double quiet = audio.PeakTone(typedAt - AudioCapture::kRate / 2, audio.Mark(), kBlip);
  EXPECT_GT(blips, 0.01);
  EXPECT_LT(quiet, blips / 4);

  // Answers with the keys: the first marked, Down marks the second, Up the first; Space takes it.
  EXPECT_EQ(Marked(waiting), 0);
  EXPECT_EQ(Marked(shotAt(kKeysDown + 5)), 1);
  EXPECT_EQ(Marked(shotAt(kKeysUp + 5)), 0);
  const Picture next = shotAt(kKeysTake + 10);
  EXPECT_LT(MessageLit(next), MessageLit(typed)) << "the next message types anew";
  EXPECT_EQ(Count(next, kAnswers, Lit), 0);

  // "Message2": once typed, "Glasswire" shows orange on its second line.
  const Picture second = shotAt(kHover - 1);
  EXPECT_GT(Count(second, kKeyword, Orange), 3) << "the keyword";
  EXPECT_EQ(Count(next, kKeyword, Orange), 0) << "not before it is typed";
  EXPECT_EQ(Marked(second), 0);
  // The pointer on the keyword fades its tooltip in over five frames; off it, out again.
  const Picture hover1 = shotAt(kHover + 1);
  const Picture hover2 = shotAt(kHover + 2);
  const Picture tooltip = shotAt(kHover + 8);
  const Picture left = shotAt(kLeave + 8);
  // Its text grows brighter frame by frame and stands white once faded in.
  EXPECT_EQ(Light(second, kTooltipText) + Count(second, kTooltipFrame, Orange), 0) << "no tooltip before";
  EXPECT_LT(0, Light(hover1, kTooltipText));
  EXPECT_LT(Light(hover1, kTooltipText), Light(hover2, kTooltipText));
  EXPECT_LT(4 * Light(hover2, kTooltipText), Light(tooltip, kTooltipText));
  EXPECT_GT(Count(tooltip, kTooltipText, Lit), 15) << "the tooltip's text";
  EXPECT_GT(Count(tooltip, kTooltipFrame, Orange), 10) << "the tooltip's frame";
  EXPECT_EQ(Light(left, kTooltipText) + Count(left, kTooltipFrame, Orange), 0) << "faded out";
  EXPECT_EQ(Marked(tooltip), 0) << "the keyword is no answer";
  const Picture marked = shotAt(kSecondTake - 2);
  EXPECT_EQ(Marked(marked), 1);
  const Picture taken = shotAt(kSecondTake + 10);
  EXPECT_LT(MessageLit(taken), MessageLit(second)) << "the next message types anew";
  EXPECT_EQ(Count(taken, kAnswers, Lit), 0);

  // French from the pause menu: the conversation starts again at its first message, the names
  // translated ("[fr] Zudez", "[fr] Dodor": wider than before).
  const Picture paused = shotAt(kPause + 60);
  EXPECT_EQ(Count(paused, kNpc, Lit), 0) << "the menu over the room";
  const Picture restarting = shotAt(kResumed + 20);
  const Picture french = shotAt(kFrenchTake - 10);
  EXPECT_GT(LitSpan(french, kNpcName), LitSpan(typed, kNpcName) + 2);
  EXPECT_GT(LitSpan(french, kPlayerName), LitSpan(typed, kPlayerName) + 2);
  EXPECT_EQ(Marked(french), 0);
  EXPECT_GT(Count(french, {17, 102, 130, 106}, Lit), 0) << "three answers again";
  EXPECT_LT(MessageLit(restarting), MessageLit(french)) << "typed anew";

  // "[Say nothing.]" leads to two answers; the pointer on the second marks it, and the click
  // takes it: "[Hang up.]" ends the call, the panel slides out and is gone, Dodor bright again.
  const Picture fourth = shotAt(kPoint - 1);
  EXPECT_GT(Count(fourth, kAnswers, Lit), 20) << "two answers";
  EXPECT_EQ(Marked(fourth), 0);
  const Picture pointed = shotAt(kClick - 2);
  EXPECT_EQ(Marked(pointed), 1) << "the answer under the pointer";
  const Picture sliding = shotAt(kClick + 8);
  const Picture gone = shotAt(kGone);
  EXPECT_EQ(MessageLit(sliding) + Count(sliding, kAnswers, Lit), 0) << "the panel closing";
  // A stray lit pixel or two is no panel, as before the call (one was seen in a loaded parallel run).
  EXPECT_LT(Count(gone, kNpc, Lit) + Count(gone, kPlayer, Lit) + Count(gone, kAnswers, Lit), 4);
  EXPECT_GT(gone.Count(0, 0, gone.width, gone.height, Purple), 300) << "Dodor uncovered";
  EXPECT_LT(sliding.Count(0, 0, sliding.width, sliding.height, Purple),
            gone.Count(0, 0, gone.width, gone.height, Purple));

  // Control is back: held S walks him down (his card, idle or walking, lower in the window: the
  // camera follows behind him).
  const auto cardTop = [](const Picture& p) {
    for (int y = kRoom.y0; y < kRoom.y1; ++y)
      for (int x = kRoom.x0; x < kRoom.x1; ++x)
        if (Card(Picture::Rgb(p.At(x, y)))) return y;
    return -1;
  };
  const Picture walking = shotAt(kWalk + 10);
  const Picture walked = shotAt(kWalk + 20);
  EXPECT_GT(Count(walking, kRoom, Card), 300) << "Dodor drawn while he walks";
  EXPECT_GT(Count(walked, kRoom, Card), 300) << "Dodor drawn while he walks";
  EXPECT_GT(cardTop(walked), cardTop(gone) + 2) << "he walks down";
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

}  // namespace flat_phone_test
