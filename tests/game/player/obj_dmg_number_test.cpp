// The floating damage number: its defaults and random offset, its life (half a second, then a
// 31-step fade), its push away from numbers of the same owner, and what its GUI drawing shows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/GameColours.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

// Used twice and must match: SetUp registers the collision partner under it, and the push test
// builds the compiled event's name from it.
constexpr const char* kPartnerGuid = "a6faf46f_36fb_4ee4_aed6_2bc5d33e0b81";
// SetUp puts this in the global fnt_24, which a new number takes as its draw_font and a critical
// one switches to.
constexpr int kFont24 = 5;

class DmgNumberTest : public GameTest {
 protected:
  void SetUp() override {
    // Ignores the bounds it is given and deals out offsets in turn, starting over at the end. It
    // reads the member at call time, so a test can replace the list after SetUp.
    game.StandIn("random_range", [this](const std::vector<Value>&) {
      const double r = offsets[nextOffset % offsets.size()];
      ++nextOffset;
      return Value(r);
    });
    // A view whose GUI position is the room position doubled.
    game.StandIn("view_get_camera", [](const std::vector<Value>&) { return Value(0); });
    // The view starts at 0,0 and is 480 by 270 while the application is 960 by 540, so a room
    // position of (120, 60) must be drawn at (240, 120).
    game.StandIn("camera_get_view_x", [](const std::vector<Value>&) { return Value(0); });
    game.StandIn("camera_get_view_y", [](const std::vector<Value>&) { return Value(0); });
    game.StandIn("camera_get_view_width", [](const std::vector<Value>&) { return Value(480); });
    game.StandIn("camera_get_view_height", [](const std::vector<Value>&) { return Value(270); });
    for (const char* name : {"draw_set_font", "draw_set_halign", "draw_set_valign", "draw_text_color"}) game.StandIn(name);
    // The mask is what lets two numbers four pixels apart overlap in the runner's collision phase.
    game.AddSprite("spr_dmg_test_mask", 1, 16, 16);
    TestObject number("obj_dmg_number");
    number.sprite = "spr_dmg_test_mask";
    game.AddObject(number);
    game.AddObject({"obj_owner"});
    game.AddCollisionPartner(kPartnerGuid, "obj_dmg_number");
    // A fatal failure here ends SetUp, and gtest then skips the test body instead of running it on
    // a game that did not load.
    ASSERT_TRUE(game.Load()) << game.LastError();
    game.Start();
    // The globals must be set before a test makes a number, since Create already reads the font.
    game.SetGlobal("fnt_24", kFont24);
    game.SetGlobal("draw_ui", 0);
    game.SetGlobal("AppWidth", 960);
    game.SetGlobal("AppHeight", 540);
  }

  // As a creator makes one: the Create runs in the call, then its owner and what it shows.
  CInstance* Make(float px, float py, const Value& shown, double owner = 100001) {
    // Create resets creator and damage to its defaults, so both can only be set after it returns.
    CInstance* n = game.Create("obj_dmg_number", px, py);
    game.Set(n, "creator", owner);
    game.Set(n, "damage", shown);
    return n;
  }
  // Only compares pointers and never reads through i, so it can be asked about a number that has
  // already been destroyed.
  bool Alive(CInstance* i) {
    for (CInstance* live : game.Instances("obj_dmg_number")) {
      if (live == i) return true;
    }
    return false;
  }
  // Runs the draw event alone: no step moves the number or advances its alarm between a test's
  // setup and its checks.
  void DrawGui(CInstance* i) { game.RunEvent(i, EVENT_DRAW, 64); }

  // Must not be empty, as its size is the divisor above. The single 0 leaves numbers exactly where
  // they are made.
  std::vector<double> offsets{0.0};
  // Runs on from one number to the next. Each Create takes two values, first for x, then for y.
  size_t nextOffset = 0;
};

TEST_F(DmgNumberTest, CreateSetsTheDefaultsAndMovesItUpToFivePixelsOnEachAxis) {
  // The first value goes to x, 100 + 3.5 = 103.5, and the second to y, 50 - 5 = 45.
  offsets = {3.5, -5};
  CInstance* n = game.Create("obj_dmg_number", 100, 50);
  EXPECT_EQ(Var(n, "damage"), 0);
  EXPECT_EQ(Var(n, "creator"), -4);
  EXPECT_EQ(Var(n, "counter"), 1);
  EXPECT_EQ(Var(n, "collision"), 1);
  EXPECT_EQ(Var(n, "draw_font"), kFont24);
  EXPECT_EQ(Var(n, "draw_color"), kWhite);
  EXPECT_EQ(Var(n, "fading"), 0);
  EXPECT_EQ(Var(n, "draw_alpha"), 0.75);
  EXPECT_EQ(Var(n, "fade_factor"), 0.025);
  EXPECT_EQ(Var(n, "crit_mod"), 0);
  EXPECT_EQ(n->alarm[0], 30) << "half a second at 60 steps a second";
  EXPECT_FLOAT_EQ(n->vspeed, -0.25f);
  EXPECT_FLOAT_EQ(n->x, 103.5f);
  EXPECT_FLOAT_EQ(n->y, 45.0f);
  const std::vector<StandInCall> calls = game.Calls("random_range");
  ASSERT_EQ(calls.size(), 2u);
  for (const StandInCall& c : calls) {
    EXPECT_EQ(c.arguments.at(0).real(), -5);
    EXPECT_EQ(c.arguments.at(1).real(), 5);
  }
}

// Shown or not, a number rises, waits half a second and fades for 31 steps.
TEST_F(DmgNumberTest, ItRisesWaitsThenFadesForThirtyOneStepsAndGoes) {
  // A 0 is never drawn, yet it has to live and end just like a visible number.
  for (const Value& shown : {Value(0), Value(12)}) {
    SCOPED_TRACE(shown.real());
    CInstance* n = Make(100, 200, shown);
    // One step short of the alarm: the counter goes from 1 to 30 and y has risen 29 * 0.25 = 7.25
    // pixels.
    game.Step(29);
    EXPECT_EQ(Var(n, "fading"), 0);
    EXPECT_EQ(Var(n, "draw_alpha"), 0.75);
    EXPECT_EQ(Var(n, "counter"), 30);
    EXPECT_EQ(n->depth, -15996);
    EXPECT_FLOAT_EQ(n->y, 200 - 29 * 0.25f);
    game.Step();  // the alarm fires before the Step: the first subtraction
    EXPECT_EQ(Var(n, "fading"), 1);
    EXPECT_NEAR(Var(n, "draw_alpha"), 0.725, 1e-9);
    // With the one above, 30 subtractions of 0.025 use up the whole 0.75. The number goes only
    // once its alpha is below zero, which takes the 31st.
    game.Step(29);
    ASSERT_TRUE(Alive(n)) << "30 subtractions leave 0 within the comparison's tolerance";
    EXPECT_NEAR(Var(n, "draw_alpha"), 0, 1e-5);
    game.Step();
    EXPECT_FALSE(Alive(n));
  }
}

struct DrawCase {
  const char* name;
  Value damage;
  double colour;
  double counter;
  // 1 hides the number and 0 shows it, the reverse of what the name suggests.
  double drawUi;
  bool drawn;
  const char* text;  // what is drawn
  // Checked for undrawn cases too, because the recolouring can happen without any drawing.
  double colourAfter;
};

TEST_F(DmgNumberTest, DrawGuiShowsTextsAndNumbersInTheirColours) {
  // The last two rows fix the order of the event: a hidden UI stops it before the recolouring,
  // while a counter of 1 stops only the drawing after it.
  const DrawCase cases[] = {
      {"a number of 0", Value(0), kWhite, 2, 0, false, "", kWhite},
      {"a text that reads as 0", Value("0"), kWhite, 2, 0, false, "", kWhite},
      {"a white number", Value(12), kWhite, 2, 0, true, "12", kWhite},
      {"a white text turns orange", Value("Blinded"), kWhite, 2, 0, true, "Blinded", kOrange},
      {"another colour's text turns orange", Value("STUNNED"), 255, 2, 0, true, "STUNNED", kOrange},
      {"a green gain stays green", Value("+1"), kLime, 2, 0, true, "+1", kLime},
      {"a critical number gets its mark", Value(7), kCriticalRed, 2, 0, true, "7!", kCriticalRed},
      {"a critical text keeps red", Value("STUNNED"), kCriticalRed, 2, 0, true, "STUNNED!", kCriticalRed},
      {"before its first step: coloured, not drawn", Value("Blinded"), kWhite, 1, 0, false, "", kOrange},
      {"with the UI hidden nothing runs", Value("Blinded"), kWhite, 2, 1, false, "", kWhite},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    game.SetGlobal("draw_ui", c.drawUi);
    CInstance* n = Make(120, 60, c.damage);
    n->SetPosition(120, 60);
    game.Set(n, "draw_color", c.colour);
    game.Set(n, "counter", c.counter);
    game.Set(n, "draw_alpha", 0.5);
    // The recorded calls pile up over all cases, so each case counts only what its own draw added.
    const size_t before = game.Calls("draw_text_color").size();
    DrawGui(n);
    const std::vector<StandInCall> calls = game.Calls("draw_text_color");
    EXPECT_EQ(Var(n, "draw_color"), c.colourAfter);
    ASSERT_EQ(calls.size(), before + (c.drawn ? 1 : 0));
    if (!c.drawn) continue;
    const std::vector<Value>& a = calls.back().arguments;
    ASSERT_EQ(a.size(), 8u);
    EXPECT_NEAR(a[0].real(), 240, 1e-3);
    EXPECT_NEAR(a[1].real(), 120, 1e-3);
    // The text argument may arrive as a number or as a string; both are compared in written form.
    EXPECT_EQ(a[2].is_string() ? std::string(a[2].text()) : std::to_string(static_cast<int>(a[2].real())), c.text);
    for (int corner = 3; corner < 7; ++corner) EXPECT_EQ(a[corner].real(), c.colourAfter);
    // Set to 0.5 above rather than left at the default 0.75, so this shows that the current
    // draw_alpha is used.
    EXPECT_EQ(a[7].real(), 0.5);
  }
}

TEST_F(DmgNumberTest, DrawGuiCentresTheTextInItsFontTruncated) {
  CInstance* n = Make(120, 60, 3);
  // 7.8 tells truncation from rounding, which would give 8.
  game.Set(n, "draw_font", 7.8);
  game.Set(n, "counter", 2);
  DrawGui(n);
  ASSERT_EQ(game.Calls("draw_set_font").size(), 1u);
  EXPECT_EQ(game.Calls("draw_set_font")[0].arguments.at(0).real(), 7);
  EXPECT_EQ(game.Calls("draw_set_halign").at(0).arguments.at(0).real(), 1);
  EXPECT_EQ(game.Calls("draw_set_valign").at(0).arguments.at(0).real(), 1);
}

// One "!" however long it lives; the font change shows from the next frame.
TEST_F(DmgNumberTest, ACriticalNumberIsMarkedOnceAndTakesTheLargeFontFromTheNextFrame) {
  CInstance* n = Make(120, 60, 15);
  game.Set(n, "draw_color", kCriticalRed);
  // Any font other than kFont24 will do, so that the switch can be seen.
  game.Set(n, "draw_font", 9);
  game.Set(n, "counter", 2);
  // The first draw sets font 9 before it switches draw_font, yet already shows the mark. Later
  // draws must not add another, so the text stays "15!" and crit_mod stays 1.
  for (int frame = 0; frame < 3; ++frame) DrawGui(n);
  const std::vector<StandInCall> texts = game.Calls("draw_text_color");
  ASSERT_EQ(texts.size(), 3u);
  for (const StandInCall& c : texts) {
    EXPECT_EQ(std::string(c.arguments.at(2).text()), "15!");
    EXPECT_EQ(c.arguments.at(3).real(), kCriticalRed);
  }
  const std::vector<StandInCall> fonts = game.Calls("draw_set_font");
  ASSERT_EQ(fonts.size(), 3u);
  EXPECT_EQ(fonts[0].arguments.at(0).real(), 9);
  EXPECT_EQ(fonts[1].arguments.at(0).real(), kFont24);
  EXPECT_EQ(Var(n, "crit_mod"), 1);
}

struct DmgNumberPushCase {
  const char* name;
  double selfCollision;
  double otherOwner;  // self's owner is 100001
  float otherX, otherY;
  float selfXAfter, selfYAfter;
};

// Self at (100, 100); the collision event moves self only.
TEST_F(DmgNumberTest, OverlapPushesANumberAwayFromAnotherOfTheSameOwner) {
  // The push is a fixed quarter pixel on each axis, whatever the distance: gaps of 2 and 3 both
  // move self by 0.25. An x of 100.000008 is a different float from 100 but within the
  // comparison's tolerance, so it counts as equal.
  const DmgNumberPushCase cases[] = {
      {"other above left", 1, 100001, 98, 97, 100.25f, 100.25f},
      {"other below right", 1, 100001, 103, 101, 99.75f, 99.75f},
      {"same x: only y moves", 1, 100001, 100.000008f, 96, 100, 100.25f},
      {"same place: nothing moves", 1, 100001, 100, 100, 100, 100},
      {"another owner", 1, 100002, 98, 97, 100, 100},
      {"collision off", 0, 100001, 98, 97, 100, 100},
  };
  // Calling the event directly fixes which number is self and keeps the rise and the collision
  // phase out of the result.
  const CompiledFunctionEntry* push =
      CompiledCode_Find((std::string("xyl_Object_obj_dmg_number_Collision_") + kPartnerGuid).c_str());
  ASSERT_NE(push, nullptr);
  for (const DmgNumberPushCase& c : cases) {
    SCOPED_TRACE(c.name);
    CInstance* self = Make(0, 0, 5, 100001);
    CInstance* other = Make(0, 0, 5, c.otherOwner);
    self->SetPosition(100, 100);
    other->SetPosition(c.otherX, c.otherY);
    game.Set(self, "collision", c.selfCollision);
    push->event(self, other);
    EXPECT_FLOAT_EQ(self->x, c.selfXAfter);
    EXPECT_FLOAT_EQ(self->y, c.selfYAfter);
    EXPECT_FLOAT_EQ(other->x, c.otherX);
    EXPECT_FLOAT_EQ(other->y, c.otherY);
  }
}

// Through the runner's collision phase: the one that keeps its place stays, the other drifts away.
TEST_F(DmgNumberTest, InAStepTheNumberWithCollisionOffStaysWhileTheOtherMovesAway) {
  // The zero offsets keep the two exactly four pixels apart, and Make's default owner makes them
  // numbers of the same owner, which the push requires.
  CInstance* kept = Make(100, 100, "+1");
  CInstance* pushed = Make(104, 100, "+1");
  game.Set(kept, "collision", 0);
  game.Step();
  EXPECT_FLOAT_EQ(kept->x, 100);
  EXPECT_GT(pushed->x, 104);
  EXPECT_FLOAT_EQ(kept->y, pushed->y) << "they differ on x only, and both rise alike";
}

}  // namespace
}  // namespace xyl::test
