// The player's GUI layer: the red tint, the HUD, the objective list with its key count, the hit
// flash, the ability gates, the invincibility notice and the death sequence.
#include <cmath>
#include <string>
#include <vector>

#include "game/player/PlayerBodyGame.h"

namespace xyl::test {
namespace {

// Runs one of the player's two GUI draw events per frame and checks the drawing calls it leaves in
// the game's log. Gui and GuiEnd set a mark in that log before the event, and Last, Fills and
// Texts read from the mark on, so they describe the latest event alone. Script calls such as the
// HUD's go to the recorder list instead, which the mark does not cover.
class PlayerGuiTest : public PlayerBodyGameTest {
 protected:
  void SetUp() override {
    LoadBodyGame();
    // Made by the engine's own function because colours are packed with red in the low byte: 251 +
    // 73 * 256 + 52 * 65536 = 3426811.
    red = game.Call("make_colour_rgb", {251, 73, 52}).real();
    for (const auto& [name, value] : std::vector<std::pair<const char*, Value>>{
             {"gui_width", 1920}, {"gui_height", 1080}, {"AppWidth", 1280}, {"AppHeight", 720}, {"draw_ui", 0},
             {"in_mission", 1}, {"fnt_16", 16}, {"fnt_22", 22}, {"mission_text", "Objectives"}, {"room_num", 2},
             {"key_temp", 2}, {"language_index", 0}, {"god_mode", 0}}) {
      game.SetGlobal(name, value);
    }
    // Three columns and no rows yet: room, text, done.
    grid = game.Call("ds_grid_create", {3, 0});
    game.SetGlobal("objective_grid_checkpoint_temp", grid);
    game.RunScript("surface_safe_ini");
    // This position is what the death animation's GUI coordinates are worked out from further
    // down.
    player = game.Create("obj_player_test", 340, 185);
  }
  // Appends a row: with two rows present, row is 2 and the grid grows to three. The resize has to
  // come before the writes, as the new row does not exist until then.
  void AddObjective(double room, const char* text, double done) {
    const int row = static_cast<int>(game.Call("ds_grid_height", {grid}).real());
    game.Call("ds_grid_resize", {grid, 3, row + 1});
    game.Call("ds_grid_set", {grid, 0, row, room});
    game.Call("ds_grid_set", {grid, 1, row, text});
    game.Call("ds_grid_set", {grid, 2, row, done});
  }
  size_t mark = 0;
  // Event 64 is Draw GUI; it draws the tint, the HUD, the objective list and the flash.
  void Gui() {
    mark = game.Calls().size();
    game.RunEvent(player, EVENT_DRAW, 64);
  }
  // Event 75 is Draw GUI End; it draws the invincibility notice and the death sequence.
  void GuiEnd() {
    mark = game.Calls().size();
    game.RunEvent(player, EVENT_DRAW, 75);
  }
  // The calls of the last event, in order.
  std::vector<StandInCall> Last(const std::string& name = "") const {
    std::vector<StandInCall> out;
    const auto& all = game.Calls();
    for (size_t i = mark; i < all.size(); ++i) {
      if (name.empty() || all[i].name == name) out.push_back(all[i]);
    }
    return out;
  }
  // The filled full-layer rectangles of the last event, as {colour, alpha in force}.
  std::vector<std::pair<double, double>> Fills() const {
    std::vector<std::pair<double, double>> out;
    // Alpha is drawing state, not an argument of the rectangle call, so the log is replayed and
    // the last draw_set_alpha remembered. 1 holds until the event sets another.
    double alpha = 1;
    for (const StandInCall& c : Last()) {
      if (c.name == "draw_set_alpha") alpha = c.arguments[0].real();
      // A rectangle that starts at 0, 0 counts as a full-layer fill, which leaves out the smaller
      // shapes drawn elsewhere. Argument 4 is the colour of its first corner.
      if (c.name == "draw_rectangle_colour" && c.arguments[0].real() == 0 && c.arguments[1].real() == 0) {
        out.push_back({c.arguments[4].real(), alpha});
      }
    }
    return out;
  }
  // The texts of the last event: {text, x, y, colour}.
  struct Text {
    std::string text;
    double x, y, colour;
  };
  std::vector<Text> Texts() const {
    std::vector<Text> out;
    for (const StandInCall& c : Last("draw_text_ext_colour")) {
      // Arguments 0 to 2 are x, y and the string, and 5 is the first corner's colour. A value that
      // is not a string becomes a marker, so the comparison fails with something readable.
      out.push_back({c.arguments[2].is_string() ? c.arguments[2].text() : "<not text>", c.arguments[0].real(),
                     c.arguments[1].real(), c.arguments[5].real()});
    }
    return out;
  }
  // Counts since the recorder list was last cleared, not since the mark. A test that draws several
  // frames has to clear the list before each Gui, or an earlier HUD call would still count.
  bool HudDrawn() const {
    size_t n = 0;
    for (const auto& c : PlayerBodyScriptCalls()) n += c.script == "scr_draw_hud";
    return n > 0;
  }
  // The menu stays open for the rest of the test, so a case that needs it closed has to run
  // earlier.
  void OpenMenu() {
    CInstance* menu = game.Create("obj_player_test_pause_menu");
    game.Set(menu, "active", 1);
  }
  double red = 0;
  Value grid;
  CInstance* player = nullptr;
};

TEST_F(PlayerGuiTest, TheLayerIsComposedOffScreenAndStretchedOverTheApplication) {
  Gui();
  const double surface = Var(player, "gui_surface0");
  ASSERT_EQ(surfaces.count(static_cast<int>(surface)), 1u);
  EXPECT_EQ(surfaces[static_cast<int>(surface)], (std::pair<double, double>{1920, 1080}));
  const auto calls = Last();
  std::vector<std::string> order;
  for (const StandInCall& c : calls) {
    // Keeps just the calls whose order matters. The target must be reset before the stretch, or
    // the surface would be drawn while still being the target, and the blend mode must return to
    // normal for whatever is drawn next.
    if (c.name == "surface_set_target" || c.name == "draw_clear_alpha" || c.name == "surface_reset_target" ||
        c.name == "gpu_set_blendmode_ext" || c.name == "draw_surface_stretched_ext" || c.name == "gpu_set_blendmode") {
      order.push_back(c.name);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"surface_set_target", "draw_clear_alpha", "surface_reset_target",
                                             "gpu_set_blendmode_ext", "draw_surface_stretched_ext", "gpu_set_blendmode"}));
  const auto stretched = Last("draw_surface_stretched_ext");
  ASSERT_EQ(stretched.size(), 1u);
  EXPECT_EQ(stretched[0].arguments[3].real(), 1280);
  EXPECT_EQ(stretched[0].arguments[4].real(), 720);
  // 2 and 6 are bm_one and bm_inv_src_alpha, the pair for a surface whose colours already carry
  // their alpha; 0 further down is bm_normal.
  EXPECT_EQ(Last("gpu_set_blendmode_ext")[0].arguments[0].real(), 2);
  EXPECT_EQ(Last("gpu_set_blendmode_ext")[0].arguments[1].real(), 6);
  EXPECT_EQ(Last("gpu_set_blendmode")[0].arguments[0].real(), 0);
  // The same surface serves the next frame.
  Gui();
  // A new handle here would mean a surface allocated on every frame.
  EXPECT_EQ(Var(player, "gui_surface0"), surface);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PlayerGuiTest, TheHitFlashStartsAtSixTenthsAndIsGoneAfterTwelveFrames) {
  game.Set(player, "hit_rect_flag", 1);
  std::vector<double> alphas;
  for (int frame = 0; frame < 14; ++frame) {
    Gui();
    const auto fills = Fills();
    // The fill is drawn on every frame, even once its alpha has reached 0, so the count stays at
    // one throughout.
    ASSERT_EQ(fills.size(), 1u) << frame;
    EXPECT_EQ(fills[0].first, red);
    alphas.push_back(fills[0].second);
  }
  EXPECT_EQ(Var(player, "hit_rect_flag"), 0);
  // Frame 0 shows 0.6 and frame 11 shows 0.6 - 0.55 = 0.05. Frames 12 and 13 follow at 0, which
  // shows that the alpha stops there and does not go negative.
  for (int frame = 0; frame < 12; ++frame) EXPECT_NEAR(alphas[static_cast<size_t>(frame)], 0.6 - 0.05 * frame, 1e-9) << frame;
  EXPECT_NEAR(alphas[12], 0, 1e-9);
  EXPECT_NEAR(alphas[13], 0, 1e-9);
}

TEST_F(PlayerGuiTest, AHitWhileDeadKeepsItsFlagAndNoFlashIsDrawn) {
  game.Set(player, "state", 12);
  game.Set(player, "hit_rect_flag", 1);
  // Closed on purpose: a living character's GUI event opens the gates again, so a 0 that survives
  // shows that the dead one skips that step.
  game.Set(player, "allow_shoot", 0);
  Gui();
  EXPECT_EQ(Var(player, "hit_rect_flag"), 1);
  EXPECT_EQ(Var(player, "hit_rect_alpha_current"), 0);
  EXPECT_TRUE(Fills().empty());
  EXPECT_FALSE(HudDrawn());
  // The gates stay as they were.
  EXPECT_EQ(Var(player, "allow_shoot"), 0);
}

struct TintCase {
  const char* what;
  double hp;
  bool menu;
  double state;
  bool tint;
  bool hud;
};

TEST_F(PlayerGuiTest, TheRedTintShowsWithoutHealthOnlyWithNoMenuOpen) {
  // The row with the menu has to stay last, because nothing closes the menu again. Health of 0.5
  // already counts as none.
  const TintCase cases[] = {
      {"health left", 10, false, 0, false, true},
      {"no health, no menu: the tint, the HUD over it", 0.5, false, 0, true, true},
      {"no health, dead: the tint, no HUD", 0, false, 12, true, false},
      {"no health, a menu open", 0, true, 0, false, false},
  };
  for (const TintCase& c : cases) {
    if (c.menu) OpenMenu();
    game.Set(player, "hp", c.hp);
    game.Set(player, "state", c.state);
    PlayerBodyScriptCalls().clear();
    Gui();
    const auto fills = Fills();
    // A living character also gets the flash fill, at alpha 0 when there was no hit, so a fill
    // alone does not prove a tint. The tint is drawn before the flash, hence the first fill and
    // its alpha are what is tested.
    const bool tinted = !fills.empty() && fills[0].second > 0.5;
    EXPECT_EQ(tinted, c.tint) << c.what;
    if (c.tint) {
      EXPECT_EQ(fills[0].first, red) << c.what;
      EXPECT_NEAR(fills[0].second, 0.6, 1e-9) << c.what;
    }
    EXPECT_EQ(HudDrawn(), c.hud) << c.what;
  }
}

TEST_F(PlayerGuiTest, ThreeObjectivesOfThisRoomPutTheKeysAt142) {
  AddObjective(2, "Find the lab", 0);
  AddObjective(1, "Another room's", 0);
  AddObjective(2, "Open the vault", 1);
  AddObjective(3, "A later room's", 0);
  AddObjective(2, "Leave", 0);
  Gui();
  const auto texts = Texts();
  // The heading, three objectives and the key line. Rows for rooms 1 and 3 are skipped without
  // leaving a gap, since room_num is 2: lines stand 32 apart, at 14, 46, 78, 110 and 142.
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0].text, "Objectives");
  EXPECT_EQ(texts[0].x, 14);
  EXPECT_EQ(texts[0].y, 14);
  // b = string_height("|") / 2 = 10: the text stands two boxes to the right.
  EXPECT_EQ(texts[1].text, "Find the lab");
  EXPECT_EQ(texts[1].x, 34);
  EXPECT_EQ(texts[1].y, 46);
  EXPECT_EQ(texts[1].colour, 16777215);
  EXPECT_EQ(texts[2].text, "Open the vault");
  EXPECT_EQ(texts[2].y, 78);
  // Done objectives are grey, open ones white.
  EXPECT_EQ(texts[2].colour, 8421504);
  EXPECT_EQ(texts[3].text, "Leave");
  EXPECT_EQ(texts[3].y, 110);
  EXPECT_EQ(texts[4].text, "Keys: 2");
  EXPECT_EQ(texts[4].x, 14);
  EXPECT_EQ(texts[4].y, 142);
  // Heading, objectives and keys share line spacing, wrap width and alpha.
  for (const StandInCall& c : Last("draw_text_ext_colour")) {
    EXPECT_EQ(c.arguments[3].real(), 100);
    EXPECT_EQ(c.arguments[4].real(), 1000);
    EXPECT_NEAR(c.arguments[9].real(), 0.8, 1e-9);
  }
  // The heading's underline: "Objectives" is 100 wide and 20 high here.
  const auto underline = Last("draw_line_width_colour");
  ASSERT_EQ(underline.size(), 1u);
  // From x 14 to 14 + 100, at y 14 + 20, so it sits directly under the text.
  EXPECT_EQ(underline[0].arguments[0].real(), 14);
  EXPECT_EQ(underline[0].arguments[1].real(), 34);
  EXPECT_EQ(underline[0].arguments[2].real(), 114);
  EXPECT_EQ(underline[0].arguments[4].real(), 1);
  // Only the done objective gets the diagonal, 2 pixels wide, across its box (centre 14 + 64 + 10).
  const auto diagonal = Last("draw_line_width");
  ASSERT_EQ(diagonal.size(), 1u);
  // The centre is at y 88 and half a box is 5, which gives 83 to 93; across, the box runs from 14
  // to 24.
  EXPECT_EQ((std::vector<double>{diagonal[0].arguments[0].real(), diagonal[0].arguments[1].real(),
                                 diagonal[0].arguments[2].real(), diagonal[0].arguments[3].real(),
                                 diagonal[0].arguments[4].real()}),
            (std::vector<double>{14, 83, 24, 93, 2}));
  // Three boxes, as outlines, the done one grey.
  const auto boxes = Last("draw_rectangle");
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1].arguments[1].real(), 83);
  EXPECT_EQ(boxes[1].arguments[3].real(), 93);
  EXPECT_GT(boxes[1].arguments[4].real(), 0.5);
  // draw_rectangle takes the current draw colour, so the log is replayed to find the colour in
  // force at each box. -1 would show that none had been set.
  std::vector<double> colourBeforeBox;
  double colour = -1;
  for (const StandInCall& c : Last()) {
    if (c.name == "draw_set_colour") colour = c.arguments[0].real();
    if (c.name == "draw_rectangle") colourBeforeBox.push_back(colour);
  }
  EXPECT_EQ(colourBeforeBox, (std::vector<double>{16777215, 8421504, 16777215}));
  EXPECT_EQ(game.LastError(), "");
}

// The only objective belongs to room 5, so the keys move up to 46, where the first objective would
// stand. A count of 0 is still shown, and the label follows language_index.
TEST_F(PlayerGuiTest, WithoutObjectivesForThisRoomTheKeysSitUnderTheHeading) {
  AddObjective(5, "Elsewhere", 0);
  game.SetGlobal("language_index", 3);
  game.SetGlobal("key_temp", 0);
  Gui();
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].text, "Schlüssel: 0");
  EXPECT_EQ(texts[1].y, 46);
}

struct ListCase {
  const char* what;
  // The sense is reversed: 0 shows the HUD and the list, 1 hides both.
  double drawUi;
  double inMission;
  double allowObjective;
  bool list;
  bool hud;
};

TEST_F(PlayerGuiTest, TheHudAndTheListFollowTheirSwitchesWhileFlashAndGatesGoOn) {
  const ListCase cases[] = {
      {"everything on", 0, 1, 1, true, true},
      {"draw_ui 1", 1, 1, 1, false, false},
      {"outside a mission", 0, 0, 1, false, true},
      {"objectives not allowed here", 0, 1, 0, false, true},
  };
  for (const ListCase& c : cases) {
    game.SetGlobal("draw_ui", c.drawUi);
    game.SetGlobal("in_mission", c.inMission);
    // The same event reads this gate for the list and then opens it with the others. In the last
    // row the list must therefore be missing although allow_objective is 1 afterwards; opening the
    // gates first would make the list appear.
    game.Set(player, "allow_objective", c.allowObjective);
    for (const char* gate : {"allow_dodge", "allow_stealth", "allow_attack", "allow_interact", "allow_grenade",
                             "allow_reload", "allow_shoot", "allow_escape", "allow_info"}) {
      game.Set(player, gate, 0);
    }
    game.Set(player, "hit_rect_flag", 1);
    PlayerBodyScriptCalls().clear();
    Gui();
    EXPECT_EQ(!Texts().empty(), c.list) << c.what;
    EXPECT_EQ(HudDrawn(), c.hud) << c.what;
    EXPECT_EQ(Var(player, "hit_rect_flag"), 0) << c.what;
    ASSERT_EQ(Fills().size(), 1u) << c.what;
    // Each new hit starts again at 0.6; a flash merely continuing from the previous case would be
    // at 0.55.
    EXPECT_NEAR(Fills()[0].second, 0.6, 1e-9) << c.what;
    for (const char* gate : {"allow_dodge", "allow_stealth", "allow_attack", "allow_interact", "allow_grenade",
                             "allow_reload", "allow_shoot", "allow_objective", "allow_escape", "allow_info"}) {
      EXPECT_EQ(Var(player, gate), 1) << c.what << " " << gate;
    }
  }
}

// The first GuiEnd, with god_mode at 0, shows that the notice is absent by default.
TEST_F(PlayerGuiTest, TheInvincibilityNoticeShowsWhileGodModeIsOn) {
  GuiEnd();
  EXPECT_TRUE(Last("draw_text").empty());
  game.SetGlobal("god_mode", 1);
  GuiEnd();
  const auto notice = Last("draw_text");
  ASSERT_EQ(notice.size(), 1u);
  EXPECT_EQ(std::string(notice[0].arguments[2].text()), "Invincibility Active");
  EXPECT_EQ(notice[0].arguments[0].real(), 1280);
  EXPECT_EQ(notice[0].arguments[1].real(), 10);
}

// What one frame of the death sequence did.
struct DeathFrame {
  int index;  // death_index when the frame started
  // Whether an opaque full-layer fill of that colour was drawn.
  bool white, red;
  std::vector<double> sounds;
  bool animation;
  double animIndex;  // death_anim_index after the frame
  double fade;       // body_fade_alpha after the frame
};

TEST_F(PlayerGuiTest, TheDeathSequenceFrameByFrame) {
  game.Set(player, "state", 12);
  game.Set(player, "death_sprite", 282);
  // The animation needs this instance; the next test leaves it out and gets none.
  game.Create("obj_player_test_display_manager");
  std::vector<DeathFrame> frames;
  for (int frame = 0; frame < 260; ++frame) {
    // Sounds accumulate over the whole sequence, so those past this count belong to the current
    // frame.
    const size_t sounds = Sounds().size();
    GuiEnd();
    DeathFrame f;
    f.index = frame;
    f.white = false;
    f.red = false;
    for (const auto& [colour, alpha] : Fills()) {
      // Exact comparison with 1, so a translucent fill does not count.
      if (colour == 16777215 && alpha == 1) f.white = true;
      if (colour == red && alpha == 1) f.red = true;
    }
    const std::vector<double> all = Sounds();
    f.sounds.assign(all.begin() + static_cast<long>(sounds), all.end());
    f.animation = !Last("draw_sprite_ext").empty();
    f.animIndex = Var(player, "death_anim_index");
    f.fade = Var(player, "body_fade_alpha");
    frames.push_back(f);
  }
  EXPECT_EQ(Var(player, "death_index"), 260);
  std::vector<int> soundFrames, whiteFrames, redFrames;
  int firstAnimation = -1, firstFade = -1;
  for (const DeathFrame& f : frames) {
    // Packs frame and sound into one number, frame * 100 + sound: sound 10 at frame 45 becomes
    // 4510.
    for (double s : f.sounds) soundFrames.push_back(f.index * 100 + static_cast<int>(s));
    if (f.white) whiteFrames.push_back(f.index);
    if (f.red) redFrames.push_back(f.index);
    if (f.animation && firstAnimation < 0) firstAnimation = f.index;
    if (f.fade < 1 && firstFade < 0) firstFade = f.index;
  }
  EXPECT_EQ(whiteFrames, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(redFrames, (std::vector<int>{3, 4, 5}));
  // Sound 12 at frame 1, sound 10 exactly once, at frame 45.
  EXPECT_EQ(soundFrames, (std::vector<int>{112, 4510}));
  EXPECT_EQ(firstAnimation, 50);
  EXPECT_NEAR(frames[50].animIndex, 0.15, 1e-9);
  EXPECT_NEAR(frames[51].animIndex, 0.30, 1e-9);
  // Each frame from 50 on adds 0.15, so frame 156 would reach 107 * 0.15 = 16.05 and is held at
  // 16. By frame 180 it has been standing there for a while.
  EXPECT_NEAR(frames[180].animIndex, 16, 1e-9);
  EXPECT_EQ(firstFade, 200);
  EXPECT_NEAR(frames[200].fade, 0.975, 1e-9);
  // Sixty steps from frame 200 to 259 give 1 - 1.5 = -0.5; the fade value keeps falling past 0.
  EXPECT_NEAR(frames[259].fade, 1 - 0.025 * 60, 1e-9);
  // The room sprite switches to 999; the animation stands at the character's place, zoomed.
  EXPECT_EQ(B(player, "sprite_index").real(), 999);
  // Reads the last frame alone, the one with index 259.
  const auto sprite = Last("draw_sprite_ext");
  ASSERT_EQ(sprite.size(), 1u);
  // GUI x = 10 + (340 - 100) / 480 * 1920 = 970; y = 20 + (185 - 50) / 270 * 1080 = 560.
  std::vector<double> args;
  for (const Value& v : sprite[0].arguments) args.push_back(v.real());
  EXPECT_EQ(args.size(), 9u);
  EXPECT_EQ(args[0], 282);
  // The frame is raised before the clamp: the whole part, 16, is drawn.
  EXPECT_NEAR(args[1], 16.15, 1e-9);
  EXPECT_NEAR(args[2], 970, 1e-9);
  EXPECT_NEAR(args[3], 560, 1e-9);
  EXPECT_EQ(args[4], 2);
  EXPECT_EQ(args[5], 2);
  // The sprite is drawn with the same fade value that the instance holds after the frame.
  EXPECT_NEAR(args[8], 1 - 0.025 * 60, 1e-9);
  EXPECT_EQ(surfaces.count(static_cast<int>(Var(player, "gui_surface1"))), 1u);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PlayerGuiTest, WithoutTheDisplayManagerTheDeathRunsWithoutItsAnimation) {
  game.Set(player, "state", 12);
  for (int frame = 0; frame < 60; ++frame) GuiEnd();
  EXPECT_EQ(Sounds(), (std::vector<double>{12, 10}));
  EXPECT_TRUE(game.Calls("draw_sprite_ext").empty());
  EXPECT_EQ(Var(player, "gui_surface1"), -1);
  // The frame counter advances even with nothing drawn: frames 50 to 59 make ten steps, 1.5 in
  // all. gui_surface1 at -1 means that its surface was not created.
  EXPECT_NEAR(Var(player, "death_anim_index"), 0.15 * 10, 1e-9);
}

}  // namespace
}  // namespace xyl::test
