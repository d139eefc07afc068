// The message boxes and captions through the real executable in a window: the chapter 1 caption of
// rm_1_0_0 as a new game meets it (the room order leads from room 5 straight into it and on to
// the broadcast), and Dodor walking into the tutorial floor's first hint box (rm_1_1's own
// set-up, borrowed by a box in a small room of a grey floor so that the box's panel shows).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "e2e/AudioCapture.h"
#include "e2e_rooms/FixtureRoom.h"
#include "e2e_rooms/PictureAreas.h"
#include "testkit/ScratchDir.h"

namespace message_box_room_test {

using e2e::Picture;

bool Lit(uint32_t rgb) { return (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF) > 60; }
// The captions' orange (254, 143, 25) at any opacity over black.
bool Orange(uint32_t rgb) {
  const int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  return r > 20 && r > g && g > b;
}

// The rows of a picture holding orange pixels.
std::vector<int> OrangeRows(const Picture& p) {
  std::vector<int> rows;
  for (int y = 0; y < p.height; ++y)
    if (p.Count(0, y, p.width, y + 1, Orange) > 0) rows.push_back(y);
  return rows;
}

// The chapter 1 caption: " November 19, 2048" fades in, then "New York City" under it, both hold,
// fade out together, and the game moves on to the next room of the order (the broadcast, whose
// reporter screen comes up out of black).
TEST(CaptionE2ETest, ChapterOneCaptionFadesInLineByLineHoldsFadesOutAndMovesOn) {
  testkit::ScratchDir scratch{"e2e_caption"};
  e2e::FixtureRoomRun::Options options;
  options.edit = [](gamedata::Manifest& m) { m.roomOrder = {0, 1, 4, 5, 6, 7}; };
  e2e::FixtureRoomRun run(scratch.path(), {}, options);
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";

  // Room 5 lives up to about step 550; the caption waits a second before its first line, and the
  // next room starts near step 950.
  struct Shot {
    int step;
    Picture picture;
  };
  std::vector<Shot> shots;
  for (int step = 560; step <= 950; step += 6) {
    ASSERT_TRUE(run.RunTo(step)) << run.Game().Output();
    shots.push_back({step, run.Shot()});
  }
  // The held caption: the shot with the most orange. Its rows split in two lines at the gap.
  const auto orange = [](const Picture& p) { return p.Count(0, 0, p.width, p.height, Orange); };
  const auto held = std::max_element(shots.begin(), shots.end(),
                                     [&](const Shot& a, const Shot& b) { return orange(a.picture) < orange(b.picture); });
  const std::vector<int> rows = OrangeRows(held->picture);
  ASSERT_GE(rows.size(), 3u) << "no caption seen";
  int split = -1;
  for (size_t i = 1; i < rows.size(); ++i)
    if (rows[i] > rows[i - 1] + 1) split = rows[i];
  ASSERT_GT(split, 0) << "one block of text, not two lines: " << testing::PrintToString(rows);
  const Picture& full = held->picture;
  const int w = full.width;
  EXPECT_NEAR(full.height / 2, split, full.height / 10) << "the lines meet in the middle of the window";
  EXPECT_EQ(full.Count(0, 0, w, full.height, [](uint32_t rgb) { return Lit(rgb) && !Orange(rgb); }), 0)
      << "all in orange";
  const double dateFull = e2e::Brightness(full, 0, rows.front(), w, split);
  const double placeFull = e2e::Brightness(full, 0, split, w, rows.back() + 1);
  ASSERT_GT(dateFull, 0);
  ASSERT_GT(placeFull, 0);
  // Both lines centred on the window's middle.
  const e2e::Bounds date = e2e::BoundsOf(full, 0, rows.front(), w, split, Lit);
  const e2e::Bounds place = e2e::BoundsOf(full, 0, split, w, rows.back() + 1, Lit);
  EXPECT_NEAR((date.x0 + date.x1) / 2.0, w / 2.0, 3);
  EXPECT_NEAR((place.x0 + place.x1) / 2.0, w / 2.0, 3);
  EXPECT_GT(date.x1 - date.x0, place.x1 - place.x0) << "the date is the longer line";

  // Each shot's share of each line's full brightness, in the caption's rows only.
  enum Phase { kBefore, kDateIn, kDateHeld, kPlaceIn, kHeld, kOut, kGone };
  std::vector<Phase> phases;
  std::string trace;
  for (const Shot& s : shots) {
    const double d = e2e::Brightness(s.picture, 0, rows.front(), w, split) / dateFull;
    const double p = e2e::Brightness(s.picture, 0, split, w, rows.back() + 1) / placeFull;
    trace += std::to_string(s.step) + ":" + std::to_string(d).substr(0, 4) + "/" + std::to_string(p).substr(0, 4) + " ";
    Phase phase;
    if (d < 0.01 && p < 0.01) phase = phases.empty() || phases.back() == kBefore ? kBefore : kGone;
    else if (p < 0.01 && d < 0.99) phase = kDateIn;
    else if (p < 0.01) phase = kDateHeld;
    else if (d > 0.99 && p < 0.99) phase = kPlaceIn;
    else if (d > 0.99 && p > 0.99) phase = kHeld;
    else phase = kOut;
    phases.push_back(phase);
  }
  // The phases come in this order, each over several shots (6 steps apart): the date fades in
  // over about 40 steps, waits a second with the place line dark, the place line fades in, both
  // hold for two seconds and fade out together in about 20 steps, then the screen is black.
  std::vector<std::pair<Phase, int>> runs;
  for (Phase phase : phases) {
    if (runs.empty() || runs.back().first != phase) runs.push_back({phase, 0});
    ++runs.back().second;
  }
  std::vector<Phase> order;
  for (const auto& r : runs) order.push_back(r.first);
  ASSERT_EQ(order, (std::vector<Phase>{kBefore, kDateIn, kDateHeld, kPlaceIn, kHeld, kOut, kGone})) << trace;
  EXPECT_GE(runs[1].second, 4) << "the date fades in gradually: " << trace;
  EXPECT_GE(runs[2].second, 7) << "a second before the place line: " << trace;
  EXPECT_GE(runs[3].second, 4) << "the place line fades in gradually: " << trace;
  EXPECT_GE(runs[4].second, 15) << "the caption holds: " << trace;
  EXPECT_GE(runs[5].second, 2) << "both lines fade out together: " << trace;
  // While fading out both lines keep the same share.
  for (size_t i = 0; i < shots.size(); ++i) {
    if (phases[i] != kOut) continue;
    const double d = e2e::Brightness(shots[i].picture, 0, rows.front(), w, split) / dateFull;
    const double p = e2e::Brightness(shots[i].picture, 0, split, w, rows.back() + 1) / placeFull;
    EXPECT_NEAR(d, p, 0.2) << trace;
  }

  // A second after the fade-out the caption ends the level: the broadcast's reporter screen
  // (sprite 959, magenta) comes up out of black in the middle of the window.
  const auto magenta = [](uint32_t rgb) {
    return (rgb >> 16 & 0xFF) > 0x50 && (rgb & 0xFF) > 0x50 && (rgb >> 8 & 0xFF) < (rgb >> 16 & 0xFF) / 2;
  };
  ASSERT_TRUE(run.RunTo(1200)) << run.Game().Output();
  const Picture broadcast = run.Shot();
  EXPECT_GT(broadcast.Count(0, 0, w, broadcast.height, magenta), 150) << "the reporter's screen";
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

}  // namespace message_box_room_test

namespace message_box_room_test {

using e2e::Picture;

// The box's white text and prompt (drawn at 0.75) over the darkened grey floor.
bool White(uint32_t rgb) {
  const int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  return r > 140 && g > 140 && b > 140;
}
// Dodor's cards (idle and run sprites), coloured where the floor and the text are grey or white,
// also darkened under the panel.
bool Card(uint32_t rgb) {
  const int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  return std::max({r, g, b}) - std::min({r, g, b}) > 40;
}

// Rm_1_1's first hint box (its placement 12: the passive ability, five lines) borrowed by a box
// right of Dodor in a room of a grey floor. Dodor walks right into it: it holds him, slides in
// from the left as a darkened panel, types each line with the typewriter's blip (1500 Hz) on the
// words, shows the bouncing continue prompt (the key name, centred, with an arrow) once a line
// has typed, moves on a line at each Space, slides out after the last, and lets him walk again.
TEST(MessageBoxE2ETest, DodorWalksIntoTheTutorialFloorsFirstBoxWhichTypesLineByLineAndReleasesHim) {
  testkit::ScratchDir scratch{"e2e_message_box"};
  e2e::AudioCapture audio(scratch.path() / "audio.raw");
  std::vector<gamedata::PlacedEntry> instances = e2e::RoomControllers(240, 135);
  instances.push_back(e2e::Placed("obj_dodor", "Instances", 150, 135));
  instances.push_back(e2e::Placed("obj_dialogue", "Instances", 200, 103, "xyl_RoomCC_rm_1_1_12_Create"));
  e2e::FixtureRoomRun::Options options;
  options.environment = audio.Environment();
  options.edit = [](gamedata::Manifest& m) { m.rooms.back().backgroundColour = 0x505050; };
  e2e::FixtureRoomRun run(scratch.path(), instances, options);
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";

  constexpr int kWalk = 600;
  const std::vector<int> presses = {760, 850, 940, 1030, 1120};
  constexpr int kWalkAgain = 1200;
  e2e::Recording input;
  input.keys.push_back({kWalk, e2e::Key('d'), 80});
  for (int step : presses) input.keys.push_back({step, e2e::kKeySpace});
  input.keys.push_back({kWalkAgain, e2e::Key('d'), 40});

  ASSERT_TRUE(run.RunTo(kWalk - 2, input)) << run.Game().Output();
  const Picture before = run.Shot();
  const int w = before.width, h = before.height;
  // Dodor's card, between the top corner's HUD and the bars at the bottom.
  const int playTop = h / 12, playBottom = h * 3 / 4;
  const e2e::Bounds start = e2e::BoundsOf(before, 0, playTop, w, playBottom, Card);
  ASSERT_GT(start.count, 20) << "Dodor";
  // A band of floor below Dodor and above the HUD, where the panel shows as darkening.
  const int band0 = start.y1 + 4, band1 = start.y1 + 10;
  const double floorBand = e2e::Brightness(before, 0, band0, w, band1);
  ASSERT_GT(floorBand, 0);
  // The panel's width in the band: pixels clearly darker than the floor was.
  const auto panelWidth = [&](const Picture& p) {
    int n = 0;
    for (int x = 0; x < w; ++x) {
      const double was = e2e::Brightness(before, x, band0, x + 1, band1);
      const double now = e2e::Brightness(p, x, band0, x + 1, band1);
      n += now < 0.8 * was ? 1 : 0;
    }
    return n;
  };
  const auto dodor = [&](const Picture& p) { return e2e::BoundsOf(p, 0, start.y0, w, start.y1, Card); };
  // The line's text: white pixels above the band, away from Dodor's card (and below the corner
  // label of the HUD, whose last row is the play area's first).
  const int textTop = playTop + 1;
  const auto text = [&](const Picture& p) {
    const e2e::Bounds d = dodor(p);
    return p.Count(0, textTop, w, band0, White) - p.Count(d.x0 - 1, textTop, d.x1 + 1, band0, White);
  };
  // The prompt: white pixels between the band and the HUD.
  const int promptTop = band1, promptBottom = band1 + 25;
  const auto prompt = [&](const Picture& p) { return e2e::BoundsOf(p, 0, promptTop, w, promptBottom, White); };

  struct Shot {
    int step;
    Picture picture;
    size_t sound;
  };
  // The sound written by the end of each step: once a step has run the game waits, and the sound
  // card plays on past what the step started (it mixes a voice at its next buffer of 1024
  // frames), so a step's sounds lie between its mark and the one before.
  const auto settled = [&] {
    const size_t now = audio.Mark();
    for (int i = 0; i < 2000 && audio.Mark() < now + 4096; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return audio.Mark();
  };
  std::map<int, size_t> sound;
  std::vector<Shot> shots;
  ASSERT_TRUE(run.RunTo(kWalk, input)) << run.Game().Output();
  sound[kWalk] = settled();
  for (int step = kWalk + 1; step <= 740; ++step) {
    ASSERT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    sound[step] = settled();
    if (step % 4 == 0) shots.push_back({step, run.Shot(), sound[step]});
  }
  std::string trace;
  for (const Shot& s : shots) {
    const e2e::Bounds d = dodor(s.picture);
    trace += std::to_string(s.step) + ": dodor " + std::to_string(d.x0) + " panel " +
             std::to_string(panelWidth(s.picture)) + " text " + std::to_string(text(s.picture)) + " prompt " +
             std::to_string(prompt(s.picture).count) + "\n";
  }
  // He walks right, then stands still where the box stopped him although D is still held.
  const auto dodorX = [&](const Picture& p) { return dodor(p).x0; };
  size_t opened = 0;
  while (opened < shots.size() && panelWidth(shots[opened].picture) == 0) ++opened;
  ASSERT_LT(opened, shots.size()) << "the box never opened:\n" << trace;
  ASSERT_GT(opened, 0u) << trace;
  EXPECT_GT(dodorX(shots[opened].picture), start.x0 + 3) << "he walked into it:\n" << trace;
  const int held = dodorX(shots[opened].picture);
  for (size_t i = opened; i < shots.size() && shots[i].step < kWalk + 80; ++i)
    EXPECT_EQ(dodorX(shots[i].picture), held) << "held by the box at " << shots[i].step << ":\n" << trace;

  // The panel slides in from the left over several shots to nearly the window's width.
  size_t slid = opened;
  for (; slid + 1 < shots.size() && panelWidth(shots[slid + 1].picture) > panelWidth(shots[slid].picture); ++slid) {
  }
  EXPECT_GE(slid - opened, 3u) << "a slide, not a jump:\n" << trace;
  EXPECT_GT(panelWidth(shots[slid].picture), w * 9 / 10) << trace;
  EXPECT_LT(panelWidth(shots[opened].picture), w / 2) << trace;

  // The first line types: its text grows over several shots, then stays; only then the prompt.
  size_t typed = opened;
  while (typed + 1 < shots.size() && text(shots[typed + 1].picture) != text(shots[typed].picture)) ++typed;
  int growing = 0;
  for (size_t i = opened + 1; i <= typed; ++i) growing += text(shots[i].picture) > text(shots[i - 1].picture) ? 1 : 0;
  EXPECT_GE(growing, 4) << "typed a little at a time:\n" << trace;
  ASSERT_LT(typed + 4, shots.size()) << "still typing at step 740:\n" << trace;
  for (size_t i = opened; i < typed; ++i)
    EXPECT_EQ(prompt(shots[i].picture).count, 0) << "no prompt while typing, step " << shots[i].step << "\n" << trace;

  // The continue prompt: the key name centred on the window with the arrow right of it, the
  // arrow bouncing (its pixels' mean height changes while the key name stays).
  std::vector<double> arrowY;
  for (size_t i = typed + 1; i < shots.size(); ++i) {
    const e2e::Bounds all = prompt(shots[i].picture);
    ASSERT_GT(all.count, 5) << "step " << shots[i].step << "\n" << trace;
    EXPECT_LT(all.x0, w / 2) << trace;
    EXPECT_GT(all.x1, w / 2) << trace;
    // The arrow: the prompt's rightmost few columns.
    double sum = 0;
    int n = 0;
    for (int y = promptTop; y < promptBottom; ++y)
      for (int x = all.x1 - 4; x < all.x1; ++x)
        if (White(Picture::Rgb(shots[i].picture.At(x, y)))) sum += y, ++n;
    if (n > 0) arrowY.push_back(sum / n);
  }
  ASSERT_GE(arrowY.size(), 3u) << trace;
  EXPECT_GT(*std::max_element(arrowY.begin(), arrowY.end()) - *std::min_element(arrowY.begin(), arrowY.end()), 0.3)
      << testing::PrintToString(arrowY) << "\n" << trace;

  // The blips: the typewriter's 1500 Hz sounds while the line types, and not once it stands. The
  // Step and Draw GUI events each play it in a step that reveals a word's first character (the
  // line's first, or one after a space), so the steps with a blip are exactly those: their gaps
  // are the words' lengths with their spaces. (Counted per step: the two voices of one step lie
  // apart or together in the sound as the machine's load lets them.)
  const auto tone = [&](int step) {
    return audio.PeakTone(sound[step - 1], sound[step], 1500, e2e::AudioCapture::kRate / 100);
  };
  // From a shot before the panel showed (its first frame is drawn with no width) to the line's end.
  const int typingFrom = shots[opened - 1].step - 4, typingTo = shots[typed].step;
  double typing = 0;
  for (int step = typingFrom + 1; step <= typingTo; ++step) typing = std::max(typing, tone(step));
  EXPECT_GT(typing, 0.02);
  std::vector<int> blips;
  std::string levels;
  for (int step = typingFrom + 1; step <= 740; ++step) {
    levels += std::to_string(step) + ":" + std::to_string(tone(step)).substr(0, 5) + " ";
    if (tone(step) > typing / 3) blips.push_back(step);
  }
  ASSERT_FALSE(blips.empty()) << levels;
  std::vector<int> gaps;
  for (size_t i = 1; i < blips.size(); ++i) gaps.push_back(blips[i] - blips[i - 1]);
  // "Each character has a passive ability.": a blip on E, c, h, a, p, a.
  EXPECT_EQ(gaps, (std::vector<int>{5, 10, 4, 2, 8})) << levels;
  EXPECT_LE(blips.back(), typingTo) << levels;
  for (int step = shots[typed + 1].step; step <= 740; ++step)
    EXPECT_LT(tone(step), typing / 4) << "once the line stands, step " << step << ": " << levels;

  // Each Space moves on to the next line, which types anew (less text first, then more).
  int lastText = text(shots.back().picture);
  for (size_t i = 0; i + 1 < presses.size(); ++i) {
    ASSERT_TRUE(run.RunTo(presses[i] + 6, input)) << run.Game().Output();
    const int fresh = text(run.Shot());
    ASSERT_TRUE(run.RunTo(presses[i + 1] - 2, input)) << run.Game().Output();
    const Picture whole = run.Shot();
    EXPECT_LT(fresh, text(whole)) << "line " << i + 2 << " types";
    EXPECT_NE(text(whole), lastText) << "line " << i + 2 << " is another line";
    EXPECT_GT(prompt(whole).count, 5) << "line " << i + 2;
    EXPECT_GT(panelWidth(whole), w * 9 / 10);
    lastText = text(whole);
  }
  // The last Space slides the box out and it goes; Dodor is free to walk on.
  std::vector<int> closing;
  for (int step = presses.back() + 5; step <= presses.back() + 45; step += 5) {
    ASSERT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    closing.push_back(panelWidth(run.Shot()));
  }
  EXPECT_GT(closing.front(), closing.back()) << testing::PrintToString(closing);
  EXPECT_EQ(closing.back(), 0) << testing::PrintToString(closing);
  ASSERT_TRUE(run.RunTo(kWalkAgain - 2, input)) << run.Game().Output();
  const int stood = dodorX(run.Shot());
  ASSERT_TRUE(run.RunTo(kWalkAgain + 40, input)) << run.Game().Output();
  const Picture walked = run.Shot();
  EXPECT_GT(dodorX(walked), stood + 10) << "released";
  EXPECT_EQ(text(walked), 0);
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

}  // namespace message_box_room_test
