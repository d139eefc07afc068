// A conversation through the real executable in a window: Dodor walks into a contact-started
// conversation with its defaults (Zudez's late call) in a small room of a grey floor, picks his
// answers with the keys and the pointer, and walks on once the panel has slid out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "e2e_rooms/FixtureRoom.h"
#include "e2e_rooms/PictureAreas.h"
#include "testkit/ScratchDir.h"

namespace conversation_room_test {

using e2e::ScreenImage;

uint32_t Rgb(const ScreenImage& s, int x, int y) { return s.At(x, y) & 0xFFFFFF; }
int Channel(uint32_t rgb, int shift) { return static_cast<int>(rgb >> shift & 0xFF); }
bool White(uint32_t rgb) { return Channel(rgb, 16) > 200 && Channel(rgb, 8) > 200 && Channel(rgb, 0) > 200; }
// Dodor's answer colours: the plain answers and the selected one with its marker.
const e2e::NearColour kAnswer{0xECC055, 28};
const e2e::NearColour kSelected{0xFFE6AA, 28};

template <typename Keep>
int Count(const ScreenImage& s, int x0, int y0, int x1, int y1, Keep keep) {
  int n = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, s.height); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, s.width); ++x) n += keep(Rgb(s, x, y)) ? 1 : 0;
  return n;
}

// One answer row as drawn: its band and how many of its pixels are in each colour.
struct Row {
  int y0, y1, plain, selected, marker;
};
// The answer rows of the lower box, found as bands of answer-coloured pixels.
std::vector<Row> Rows(const ScreenImage& s) {
  const int top = s.height - 300, bottom = s.height - 12, textLeft = 70;
  std::vector<Row> rows;
  int last = -100;  // the last band line with answer pixels; a gap of a few lines is within a row
  for (int y = top; y < bottom; ++y) {
    const int plain = Count(s, textLeft, y, s.width, y + 1, kAnswer);
    const int selected = Count(s, textLeft, y, s.width, y + 1, kSelected);
    const int marker = Count(s, 0, y, textLeft, y + 1, kSelected);
    if (plain + selected == 0) continue;
    if (y - last > 8) rows.push_back({y, y, 0, 0, 0});
    last = y;
    Row& r = rows.back();
    r.y1 = y + 1;
    r.plain += plain;
    r.selected += selected;
    r.marker += marker;
  }
  return rows;
}
int SelectedRow(const std::vector<Row>& rows) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].selected > rows[i].plain && rows[i].marker > 0) return static_cast<int>(i);
  return -1;
}
std::string Describe(const std::vector<Row>& rows) {
  std::string out;
  for (const Row& r : rows)
    out += "[" + std::to_string(r.y0) + "-" + std::to_string(r.y1) + " plain " + std::to_string(r.plain) +
           " selected " + std::to_string(r.selected) + " marker " + std::to_string(r.marker) + "] ";
  return out;
}
// The message text: white pixels of the upper box's first two lines, right of the portrait column
// and above Dodor's card.
int MessageText(const ScreenImage& s) { return Count(s, 40, s.height - 600, s.width - 10, s.height - 522, White); }
// The panel's width along a row of the answer box: pixels far darker than the grey floor.
int PanelWidth(const ScreenImage& s) {
  const int y = s.height - 40;
  return Count(s, 0, y, s.width, y + 1, [](uint32_t rgb) { return Channel(rgb, 8) < 0x30; });
}

// Zudez's call opens a second after Dodor walks into it. Its first message types out before any
// answer shows; Up from the first answer wraps to the last ("[Say nothing.]"), Space takes it; the
// next message starts typing (the press does not also complete it) and a second Space completes it
// at once; the pointer moved onto the second answer selects it and a click takes it ("[Hang up.]",
// to the exit): the panel slides out, the conversation goes and Dodor walks again.
TEST(ConversationE2ETest, DodorAnswersZudezWithKeysAndPointerAndWalksOnOnceThePanelHasGone) {
  testkit::ScratchDir scratch{"e2e_conversation"};
  std::vector<gamedata::PlacedEntry> instances = e2e::RoomControllers(240, 135);
  instances.push_back(e2e::Placed("obj_dodor", "Instances", 150, 135));
  instances.push_back(e2e::Placed("o_speech_collide", "Instances", 200, 103));
  e2e::FixtureRoomRun::Options options;
  options.edit = [](gamedata::Manifest& m) { m.rooms.back().backgroundColour = 0x505050; };
  e2e::FixtureRoomRun run(scratch.path(), instances, options);
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";

  constexpr int kWalk = 600, kUp = 830, kTake = 850, kSkip = 858, kPoint = 870, kClick = 880, kWalkAgain = 960;
  e2e::Recording input;
  input.keys.push_back({kWalk, e2e::Key('d'), 80});
  input.keys.push_back({kUp, e2e::kKeyUp});
  input.keys.push_back({kTake, e2e::kKeySpace});
  input.keys.push_back({kSkip, e2e::kKeySpace});
  input.keys.push_back({kWalkAgain, e2e::Key('d'), 40});
  input.moves.push_back({kPoint, 200, 0});  // set below, once the rows are known
  input.clicks.push_back({kClick, 0});

  // While the first message types no answer shows; once it stands, three rows, the first selected.
  std::vector<int> typing;
  int answersFrom = -1;
  for (int step = 700; step < kUp; step += 4) {
    ASSERT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    const ScreenImage s = run.Screen();
    typing.push_back(MessageText(s));
    if (answersFrom < 0 && !Rows(s).empty()) answersFrom = step;
  }
  ASSERT_GT(answersFrom, 0) << "no answers before step " << kUp << ": " << testing::PrintToString(typing);
  int growing = 0;
  for (size_t i = 1; i < typing.size(); ++i) growing += typing[i] > typing[i - 1] ? 1 : 0;
  EXPECT_GT(growing, 5) << "typed a little at a time: " << testing::PrintToString(typing);
  ScreenImage s = run.Screen();
  std::vector<Row> rows = Rows(s);
  ASSERT_EQ(rows.size(), 3u) << Describe(rows);
  EXPECT_EQ(SelectedRow(rows), 0) << Describe(rows);
  EXPECT_GT(PanelWidth(s), s.width * 9 / 10);

  ASSERT_TRUE(run.RunTo(kUp + 4, input)) << run.Game().Output();
  rows = Rows(run.Screen());
  ASSERT_EQ(rows.size(), 3u) << Describe(rows);
  EXPECT_EQ(SelectedRow(rows), 2) << "up from the first wraps to the last: " << Describe(rows);
  const int complete = MessageText(run.Screen());

  // Space takes "[Say nothing.]": a new message, typing from its start, its answers hidden.
  ASSERT_TRUE(run.RunTo(kTake + 3, input)) << run.Game().Output();
  s = run.Screen();
  const int fresh = MessageText(s);
  EXPECT_GT(fresh, 0);
  EXPECT_LT(fresh * 5, complete) << "the taking press did not also complete the new message";
  EXPECT_TRUE(Rows(s).empty()) << Describe(Rows(s));
  // A second Space completes it in that step, and its two answers show.
  ASSERT_TRUE(run.RunTo(kSkip, input)) << run.Game().Output();
  const int beforeSkip = MessageText(run.Screen());
  ASSERT_TRUE(run.RunTo(kSkip + 1, input)) << run.Game().Output();
  s = run.Screen();
  const int skipped = MessageText(s);
  EXPECT_GT(skipped, beforeSkip * 2) << beforeSkip;
  rows = Rows(s);
  ASSERT_EQ(rows.size(), 2u) << Describe(rows);
  EXPECT_EQ(SelectedRow(rows), 0) << Describe(rows);
  ASSERT_TRUE(run.RunTo(kSkip + 6, input)) << run.Game().Output();
  EXPECT_EQ(MessageText(run.Screen()), skipped) << "complete, no more typing";

  // The pointer onto the second row selects it; a click takes it.
  input.moves.back() = {kPoint, 200, (rows[1].y0 + rows[1].y1) / 2};
  ASSERT_TRUE(run.RunTo(kClick - 2, input)) << run.Game().Output();
  rows = Rows(run.Screen());
  ASSERT_EQ(rows.size(), 2u) << Describe(rows);
  EXPECT_EQ(SelectedRow(rows), 1) << "the pointer selects the row it rests on: " << Describe(rows);

  // "[Hang up.]" leads to the exit: the panel shrinks to nothing without text or answers.
  std::vector<int> closing;
  for (int step = kClick + 4; step <= kClick + 40; step += 4) {
    ASSERT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    s = run.Screen();
    closing.push_back(PanelWidth(s));
    EXPECT_EQ(MessageText(s), 0) << step;
    EXPECT_TRUE(Rows(s).empty()) << step << " " << Describe(Rows(s));
  }
  EXPECT_GT(closing.front(), closing.back()) << testing::PrintToString(closing);
  EXPECT_EQ(closing.back(), 0) << testing::PrintToString(closing);

  // Released: D walks him on.
  const auto card = [](const ScreenImage& image) {
    int x0 = image.width;
    for (int y = image.height / 4; y < image.height * 3 / 4; ++y)
      for (int x = 0; x < image.width; ++x) {
        const uint32_t rgb = Rgb(image, x, y);
        if (std::max({Channel(rgb, 16), Channel(rgb, 8), Channel(rgb, 0)}) -
                std::min({Channel(rgb, 16), Channel(rgb, 8), Channel(rgb, 0)}) > 40)
          x0 = std::min(x0, x);
      }
    return x0;
  };
  ASSERT_TRUE(run.RunTo(kWalkAgain - 2, input)) << run.Game().Output();
  const int stood = card(run.Screen());
  ASSERT_TRUE(run.RunTo(kWalkAgain + 40, input)) << run.Game().Output();
  EXPECT_GT(card(run.Screen()), stood + 10) << "released";
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

}  // namespace conversation_room_test
