// Long random plays of the dialogue windows against small independent models: where the keyword
// layout puts every keyword and its tooltip in the wrapped text, how hover and the up and down
// inputs move the conversation's selection, and how the message box types, skips, blips and
// advances under random presses of Space.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "game/dialogue/ConversationGame.h"
#include "game/dialogue/MessageBoxDrawGame.h"

namespace xyl::test {
namespace dialogue_random_play {

// Drives the dialogue objects with seeded random input while each test works out, in plain local
// variables, what those objects should hold. The keyword test computes positions afresh for each
// node; the selection and message box tests carry their model from frame to frame, so the model's
// steps must follow the order of the object's own events. Text widths rest on ten units per
// character, and wrapped heights come from StandInHeightExt.
class DialogueRandomPlayTest : public ConversationTest {};
class MessageBoxRandomPlayTest : public MessageBoxDrawTest {};

TEST_F(DialogueRandomPlayTest, EveryKeywordAndItsTooltipStandWhereTheWrappedTextPutsThem) {
  // The fixed seed repeats the same plays from run to run, though the standard leaves the
  // distributions' algorithm open, so another standard library may draw other plays. Adding or
  // removing a draw changes everything drawn after it.
  std::mt19937 rng(12345);
  // Such a small alphabet makes short keywords turn up often in the texts. The space lets them
  // contain gaps and lets the texts wrap. Indices 0 to 3 leave out the string's closing null.
  const char alpha[] = "ab c";
  auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto word = [&](int len) {
    std::string s;
    for (int i = 0; i < len; ++i) s += alpha[rnd(0, 3)];
    return s;
  };
  int checked = 0, found = 0;
  for (int round = 0; round < 50; ++round) {
    std::vector<Keyword> kws;
    std::vector<std::string> words, tips;
    const int nk = rnd(1, 4);
    for (int k = 0; k < nk; ++k) {
      words.push_back(word(rnd(1, 4)));
      tips.push_back(rnd(0, 3) == 0 ? std::string() : word(rnd(1, 80)));
      kws.push_back({words.back(), tips.back()});
    }
    SetKeywords(kws);
    // Half the rounds use a narrow width, which is what pushes tooltips over the right edge and
    // into the shifting branch below.
    const double gw = rnd(0, 1) ? 1920 : rnd(200, 800);
    game.SetGlobal("gui_width", gw);
    std::vector<std::string> msgs;
    for (int m = 0; m < 3; ++m) msgs.push_back(word(rnd(0, 120)));
    DialogueNodes n = Nodes();
    SetTalk({{"Init", n.InitNode("Message1")},
             {"Message1", n.MessageNode(msgs[0], {{"A", {}, {}, "Message2"}})},
             {"Message2", n.MessageNode(msgs[1], {{"B", {}, {}, "Message3"}})},
             {"Message3", n.MessageNode(msgs[2], {{"C", {}, {}, "Exit1"}})},
             {"Exit1", n.ExitNode(1)}});
    CInstance* c = MakeConversation();
    game.Set(c, "_w", static_cast<double>(rnd(20, 400)));
    for (int node = 0; node < 3; ++node) {
      Frame(2);
      const std::string ns = Text(c, "new_string");
      // The lines of the wrapped text, each with its closing line break.
      std::vector<std::string> lines;
      {
        size_t start = 0;
        // The rest after the last break is always pushed, even when empty, so lines has at least
        // one entry and lines.back() below is valid for an empty message too.
        while (true) {
          size_t e = ns.find('\n', start);
          if (e == std::string::npos) {
            lines.push_back(ns.substr(start));
            break;
          }
          lines.push_back(ns.substr(start, e - start + 1));
          start = e + 1;
        }
      }
      for (int k = 0; k < nk; ++k) {
        const std::string& K = words[k];
        size_t j = 0;
        // The first line containing the keyword wins. Without a match j ends at lines.size(),
        // which places the keyword one row below the text: with two lines, y1 is 498 + 2 * 42 =
        // 582, and x1 stays at the left edge, 272.
        for (; j < lines.size(); ++j)
          if (lines[j].find(K) != std::string::npos) break;
        const std::string line = j < lines.size() ? lines[j] : lines.back();
        const size_t p = line.find(K);
        const double prefix = p == std::string::npos ? 0 : 10.0 * static_cast<double>(p);
        if (p != std::string::npos) ++found;
        const double tx = 32 + 240, ty = 1080 - 582;
        // A three-letter keyword at offset 4 runs from 272 + 40 = 312 to 342.
        const double x1 = tx + prefix, x2 = x1 + 10.0 * K.size();
        const double y1 = ty + static_cast<double>(j) * 42, y2 = y1 + 30;
        // The tooltip's width shrinks by 4.5: 45 characters give 450 / 4.5 = 100. An empty tooltip
        // has width 0 and leaves just the padding.
        const double S = 30 * 1.25, W = 10.0 * tips[k].size() / 4.5;
        const double H = StandInHeightExt(tips[k], S, W);
        const double P = 10, cx = x1 + (x2 - x1) / 2;
        // The box is centred on the keyword with 15 of padding on either side. For a centre of 327
        // and a width of 100 it spans 262 to 392.
        double bl = cx - W * 0.5 - P * 1.5, br = cx + W * 0.5 + P * 1.5;
        const double bd = y1 - P, bu = y1 - H - P * 3;
        double tlx = cx - W * 0.5;
        const double tty = y1 - H - P * 2;
        if (bl < 0) {
          const double d = std::abs(bl);
          bl = bl + d + P * 1.5;
          br = br + d + P * 1.5;
          tlx = bl + P * 1.5;
        } else if (br > gw) {
          // Moving by the overhang plus 15 leaves the right edge 15 inside the screen. With a
          // width of 300, the box from 262 to 392 overhangs by 92 and ends up at 155 to 285, with
          // its text at 170.
          const double d = std::abs(gw - br);
          bl = bl - d - P * 1.5;
          br = br - d - P * 1.5;
          tlx = bl + P * 1.5;
        }
        // The order here must match columns 2 to 11 of the keyword grid, since the loop pairs them
        // by position.
        const double want[] = {x1, x2, y1, y2, bl, br, bd, bu, tlx, tty};
        for (int col = 2; col <= 11; ++col) {
          EXPECT_NEAR(KeywordCell(col, k), want[col - 2], 1e-6)
              << "round " << round << " node " << node << " kw [" << K << "] col " << col << " ns [" << ns << "]";
        }
        ++checked;
      }
      // Typed out whole, then answered.
      Frame(static_cast<int>(ns.size()) + 2);
      // One character is typed per frame, so by now the whole text must be out; the Space that
      // follows then answers instead of skipping.
      EXPECT_EQ(Text(c, "message_draw"), ns) << round;
      PressSpace();
    }
    for (CInstance* i : game.Instances("o_speech_parent")) game.Call("instance_destroy", {B(i, "id")});
    Frame();
    // One broken round is enough to study; going on would bury it under repeated failures.
    if (HasFailure()) break;
  }
  // Both kinds of row came up: keywords in the text and keywords past its last line.
  EXPECT_GT(found, 0);
  EXPECT_GT(checked, found);
}


TEST_F(DialogueRandomPlayTest, HoverAndTheUpAndDownInputsMoveTheSelectionRowByRow) {
  std::mt19937 rng(777);
  auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int frames = 0, hovers = 0;
  for (int round = 0; round < 40; ++round) {
    const int na = rnd(0, 4);
    std::vector<TestAnswer> answers;
    std::vector<std::string> texts;
    for (int a = 0; a < na; ++a) {
      std::string t;
      // About half the answers are long enough to wrap: a line takes 1584 units, so 400 characters
      // need 4000 / 1584, rounded up to 3 lines.
      const int len = rnd(0, 1) ? rnd(0, 40) : rnd(100, 400);
      for (int i = 0; i < len; ++i) t += (rnd(0, 6) == 0 ? ' ' : (rnd(0, 40) == 0 ? '#' : 'x'));
      texts.push_back(t);
      answers.push_back({t, {}, {}, "Message1"});
    }
    DialogueNodes n = Nodes();
    SetTalk({{"Init", n.InitNode("Message1")}, {"Message1", n.MessageNode("Hi", answers)}, {"Exit1", n.ExitNode(1)}});
    CInstance* c = MakeConversation();
    Frame(6);
    // The selection as the first listed frame left it.
    double selected = Num(c, "selected"), mouse_active = Num(c, "mouse_active");
    double gx = Num(c, "guix_prev"), gy = Num(c, "guiy_prev");
    const double P = 240, tp = 32, th = 42, gw = 1920, wrapw = gw - 3 * tp - P, hitw = gw - 2 * tp - P;
    double total = 0;
    for (auto& t : texts) total += std::ceil(10.0 * t.size() / wrapw);
    // Beyond five lines in total the list starts 32 higher for each further line: 8 lines give 810
    // - 96 = 714.
    const double atop = 1080 - 270 - (total > 5 ? (total - 5) * 32 : 0);
    double mx = -500, my = -500;
    for (int f = 0; f < 40; ++f) {
      // Values 0 to 2 move the pointer, 3 is up, 4 is down, and 5 draws each key separately, so a
      // frame can have both keys or neither.
      const int what = rnd(0, 5);
      if (what <= 2) {
        mx = rnd(250, 1900);
        my = rnd(static_cast<int>(atop) - 20, 1080);
      }
      PointAt(mx, my);
      const bool up = what == 3 || (what == 5 && rnd(0, 1)), down = what == 4 || (what == 5 && rnd(0, 1));
      double mouse_select = 0;
      double yoff = 0;
      for (int r = 0; r < na; ++r) {
        // After a key press the pointer has to move before it selects again, so a resting pointer
        // cannot undo the key. This sits inside the row loop: with no answers, neither the
        // remembered position nor the flag changes.
        if (mouse_active == 0 && (mx != gx || my != gy)) mouse_active = 1;
        gx = mx;
        gy = my;
        std::string shown = texts[r];
        for (auto& ch : shown)
          if (ch == '#') ch = '\n';
        // The hit box is measured with real line breaks and the wider hitw, whereas the distance
        // to the next row uses the raw length and wrapw. The two can differ, and where boxes
        // overlap the later row wins.
        const double left = tp + P, top = atop + yoff, bottom = top + StandInHeightExt(shown, th, hitw);
        if (mouse_active == 1 && mx >= left && mx <= left + hitw && my >= top && my <= bottom) {
          selected = r;
          mouse_select = 1;
        }
        // The small addition gives an empty answer one line instead of none. An answer of 200
        // characters takes 2 lines, so the next row starts 84 + 21 = 105 further down.
        const double dl = std::ceil(10.0 * texts[r].size() / wrapw + 0.001);
        yoff += th * dl + th / 2;
      }
      // Keys act after hover, so they move on from the row under the pointer. Up and down in one
      // frame cancel out, but still switch the pointer off.
      if (up) {
        selected -= 1;
        mouse_active = 0;
      }
      if (down) {
        selected += 1;
        mouse_active = 0;
      }
      const double last = std::max(na - 1.0, 0.0);
      // Wrapping comes after both keys. With three answers, up from row 0 gives -1 and then 2, and
      // down from row 2 gives 3 and then 0; without answers the selection stays 0.
      if (selected < 0) selected = last;
      if (selected > last) selected = 0;
      if (up) IO_PostKeyDown(vk_up, false);
      if (down) IO_PostKeyDown(vk_down, false);
      Frame();
      if (up) IO_PostKeyUp(vk_up);
      if (down) IO_PostKeyUp(vk_down);
      ++frames;
      hovers += mouse_select == 1;
      // Fatal, since the model builds on its previous frame and would keep failing after the first
      // difference.
      ASSERT_EQ(Num(c, "selected"), selected) << "round " << round << " frame " << f;
      ASSERT_EQ(Num(c, "mouse_select"), mouse_select) << "round " << round << " frame " << f;
      ASSERT_EQ(Num(c, "mouse_active"), mouse_active) << "round " << round << " frame " << f;
    }
    game.Call("instance_destroy", {B(c, "id")});
    Frame();
  }
  EXPECT_GT(hovers, 0);
  EXPECT_GT(frames, 0);
}


TEST_F(MessageBoxRandomPlayTest, RandomSpacePressesTypeSkipBlipAndAdvanceLineByLine) {
  std::mt19937 rng(4242);
  auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int frames = 0, boxes = 0;
  for (int round = 0; round < 30; ++round) {
    game.SetGlobal("gui_width", rnd(0, 1) ? 1920 : rnd(300, 700));
    std::vector<std::string> lines;
    const int nl = rnd(1, 5);
    for (int l = 0; l < nl; ++l) {
      std::string s;
      const int len = rnd(0, 70);
      for (int i = 0; i < len; ++i) s += rnd(0, 4) == 0 ? ' ' : 'q';
      lines.push_back(s);
    }
    SetKeywords({{"qq", "tip"}});
    CInstance* player = MakePlayer();
    CInstance* box = MakeBox(lines);
    // Counted after the box is made, so sounds from its creation are not held against the model.
    const size_t blips0 = Sounds(200);
    size_t blips = 0;
    int cur = 0;
    double chars = 0;
    std::string drawn;
    double ignore = 1, flag = 0;
    bool sliding_out = false, gone = false;
    const double pressp = rnd(1, 30) / 100.0;
    for (int f = 0; f < 3000 && !gone; ++f) {
      const bool press = std::uniform_real_distribution<double>(0, 1)(rng) < pressp;
      space = press;
      // Read before the step, because the model's step part depends on the state the previous
      // frame left behind.
      const bool open = Num(box, "flag_active") == 1;
      StepBox(box);
      if (open) {
        // A blip marks the start of a word: nothing typed yet, or a space typed last. The step and
        // the draw each make this check, so one frame can blip twice.
        if (chars == 0 || (!drawn.empty() && drawn.back() == ' ')) ++blips;
        if (chars >= static_cast<double>(lines[cur].size()) && press) {
          if (cur < nl - 1) {
            ++cur;
            drawn.clear();
            chars = 0;
            // The press that moves on is still down when this frame's draw runs. Ignoring it there
            // keeps it from also skipping the new line's typing; the block is lifted at the end of
            // the same draw.
            ignore = 1;
          } else {
            sliding_out = true;
          }
        }
      }
      Touch(box, player);
      EndStepBox(box);
      // Taken after the end step and before the draw, as this is the wrapped text the draw types
      // from.
      const std::string ns = Text(box, "new_string");
      Draw(box);
      if (!sliding_out) {
        flag = 1;
        if (chars < static_cast<double>(ns.size())) {
          if (chars == 0 || (!drawn.empty() && drawn.back() == ' ')) ++blips;
          chars += 1;
          drawn = ns.substr(0, static_cast<size_t>(chars));
        }
        if (press && chars < static_cast<double>(ns.size()) && ignore == 0) {
          // The jump passes the end of any line made here, at most 70 characters, so one press
          // finishes it. The half stays in the counter: 4 typed characters become 1004.5, and that
          // exact value is compared below.
          chars += 1000.5;
          drawn = ns.substr(0, std::min(ns.size(), static_cast<size_t>(chars)));
        }
        if (flag == 1) ignore = 0;
      }
      space = false;
      ++frames;
      // Once the box is gone its pointer must not be read, so the loop ends before the
      // comparisons.
      if (game.Instances("obj_dialogue").empty()) {
        gone = true;
        break;
      }
      ASSERT_EQ(Num(box, "message_current"), cur) << round << " " << f;
      ASSERT_EQ(Num(box, "characters"), chars) << round << " " << f;
      ASSERT_EQ(Text(box, "message_draw"), drawn) << round << " " << f;
      ASSERT_EQ(Sounds(200) - blips0, blips) << round << " " << f;
      ASSERT_EQ(Num(box, "slide_in"), sliding_out ? 0 : 1) << round << " " << f;
    }
    // A box may outlast the 3000 frames only at the lowest press rate, 0.01.
    ASSERT_TRUE(gone || pressp < 0.02) << round;
    boxes += gone;
    if (!gone) game.Call("instance_destroy", {Id(box)});
    game.Call("instance_destroy", {Id(player)});
    EXPECT_TRUE(game.errors().Dialogs().empty()) << game.LastError();
  }
  EXPECT_GT(boxes, 0);
  EXPECT_GT(frames, boxes);
}

}  // namespace dialogue_random_play
}  // namespace xyl::test
