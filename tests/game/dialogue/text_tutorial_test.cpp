// The tutorial text panel: its pad icon lists, the area test with the rebuild at each entry, the
// fade, the wording swap on a device change, the player freed from standing still, the prologue
// panel's end, the icon animation, and the prompt's box, text, key words and icons.
#include "game/dialogue/TooltipGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

// Fixture for the panel tests. StepBox runs the panel's logic and DrawGui its drawing, after which
// Calls returns the draw calls made, so a test can check either half alone.
class TextTutorialTest : public TooltipTest {
 protected:
  void SetUp() override {
    TooltipTest::SetUp();
    // The key names and bindings the prompt builder reads: interact is E, or the first face button.
    const Value names = game.Call("ds_map_create");
    game.Call("ds_map_add", {names, 69, "e"});
    game.SetGlobal("keyboard_key_to_name", names);
    const char* actions[] = {"stealth", "interact", "melee", "shoot", "e_ability", "f_ability", "q_ability"};
    // All seven actions share one key and one button, so a wording that shows E does not tell
    // which action's binding was read.
    for (const char* a : actions) {
      game.SetGlobal(std::string(a) + "_keyboard", 69);
      game.SetGlobal(std::string(a) + "_controller", 32769);
    }
    const Value keys = game.Call("ds_grid_create", {9, 1});
    for (int x = 0; x < 9; ++x) game.Call("ds_grid_set", {keys, x, 0, "E"});
    // The width and height globals have to agree with the 9 by 1 grid made above, since they are
    // set by hand and not derived from it.
    game.SetGlobal("keybind_grid", keys);
    game.SetGlobal("keybind_grid_width", 9);
    game.SetGlobal("keybind_grid_height", 1);
  }
  // An interact panel at (100, 100) and the player somewhere.
  CInstance* Panel(const char* id = "interact") {
    // The panel is created before its text_id is set, so the id can take effect only in code that
    // runs later, such as the first step.
    CInstance* panel = game.Create("obj_text_tutorial", 100, 100);
    game.Set(panel, "text_id", id);
    return panel;
  }
  CInstance* Player(double x, double y) {
    CInstance* p = game.Create("obj_dodor", static_cast<float>(x), static_cast<float>(y));
    SetB(p, "visible", 1);
    game.Set(p, "state", 0);
    // With all four draw flags at 0 the text keeps its place near the bottom edge; setting q_draw
    // to 1 is what lifts it over the ability bar.
    for (const char* slot : {"f_draw", "p_draw", "e_draw", "q_draw"}) game.Set(p, slot, 0);
    return p;
  }
  // Only the position changes here. The panel notices that the player has entered or left at the
  // next StepBox.
  void Move(CInstance* p, double x, double y) {
    SetB(p, "x", x);
    SetB(p, "y", y);
  }
  // A panel drawn at full opacity with a one-line wording.
  CInstance* Shown(const std::string& wording) {
    // Setting draw_alpha straight to 1 spares the drawing tests a player in the area and the
    // twenty steps of fading in.
    CInstance* panel = Panel("");
    game.Set(panel, "single_line", 1);
    game.Set(panel, "paragraph", 1);
    game.Set(panel, "message", wording.c_str());
    game.Set(panel, "draw_alpha", 1);
    return panel;
  }
};

// What one platform's icon list should hold. The value "first" is expected at both index 0 and
// index 1, "face2" at index 2, and "size" counts the doubled entry too.
struct IconCase {
  int os;
  size_t size;
  double first;
  double face2;
  double last;
};

class TextTutorialIconTest : public TextTutorialTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(TextTutorialIconTest, TheIconListFollowsThePlatform) {
  // The platform has to be set before the panel exists: the list is read straight after creation,
  // with no step run in between.
  game.SetOsType(GetParam().os);
  CInstance* panel = Panel();
  const auto icons = game.ListItems(game.Get(panel, "xbox_sprite_list"));
  // An assertion rather than an expectation, because the lines below index the list and would read
  // past the end of a short one.
  ASSERT_EQ(icons.size(), GetParam().size);
  EXPECT_EQ(icons[0].real(), GetParam().first);
  EXPECT_EQ(icons[1].real(), GetParam().first);
  EXPECT_EQ(icons[2].real(), GetParam().face2);
  EXPECT_EQ(icons.back().real(), GetParam().last);
}

// The sizes fit a run of sprite ids with the first entry doubled: 1004 to 1019 is 16 ids, plus one
// makes 17, and 1039 to 1056 is 18, plus one makes 19. On platform 21 the second face icon has the
// lower id, 1021 against 1022.
INSTANTIATE_TEST_SUITE_P(Platforms, TextTutorialIconTest,
                         ::testing::Values(IconCase{21, 17, 1022, 1021, 1036}, IconCase{14, 19, 1039, 1040, 1056},
                                           IconCase{0, 17, 1004, 1005, 1019}));

TEST_F(TextTutorialTest, APlayerOnTheAreasEdgeIsInside) {
  CInstance* panel = Panel();
  CInstance* player = Player(100, 100);
  StepBox(panel);
  EXPECT_EQ(Num(panel, "flag_active"), 1);
  EXPECT_EQ(Text(panel, "message"), "Press E to interact with nearby items.");
  // Half a pixel past the edge already counts as outside, so the comparison includes the edge
  // itself and does no rounding.
  Move(player, 100.5, 100);
  StepBox(panel);
  EXPECT_EQ(Num(panel, "flag_active"), 0);
  // Leaving sets update_text again, which is what makes the next entry rebuild the wording.
  EXPECT_EQ(Num(panel, "update_text"), 1);
}

TEST_F(TextTutorialTest, WalkingInAndOutEveryStepRebuildsAtEachEntryAndKeepsTheFadeInRange) {
  CInstance* panel = Panel();
  CInstance* player = Player(100, 100);
  for (int step = 0; step < 40; ++step) {
    const bool in = step % 2 == 0;
    Move(player, in ? 100 : 300, 100);
    // The marker is overwritten only if this entry really rebuilds the text; a wording kept from
    // an earlier visit would leave "stale" in place.
    if (in) game.Set(panel, "message_kbm", "stale");
    StepBox(panel);
    if (in) {
      EXPECT_EQ(Text(panel, "message_kbm"), "Press E to interact with nearby items.") << step;
    }
    const double a = Num(panel, "draw_alpha");
    // Repeatedly adding and subtracting 0.05 can leave a tiny remainder below zero, so the lower
    // bound has a small tolerance.
    EXPECT_GE(a, -1e-5);
    EXPECT_LE(a, 1);
    // The fade moves in steps of 0.05, so twenty times the alpha must be close to a whole number.
    EXPECT_NEAR(a * 20, std::round(a * 20), 1e-6);
  }
}

TEST_F(TextTutorialTest, TheFadeTakesTwentyStepsEachWay) {
  CInstance* panel = Panel();
  CInstance* player = Player(100, 100);
  for (int i = 0; i < 19; ++i) StepBox(panel);
  EXPECT_NEAR(Num(panel, "draw_alpha"), 0.95, 1e-9);
  // The second of these is the 21st step. Without a cap the alpha would reach about 1.05, so the
  // exact 1 below also proves that it stops there.
  StepBox(panel);
  StepBox(panel);
  EXPECT_EQ(Num(panel, "draw_alpha"), 1);
  Move(player, 300, 100);
  for (int i = 0; i < 20; ++i) StepBox(panel);
  EXPECT_NEAR(Num(panel, "draw_alpha"), 0, 1e-5);
  StepBox(panel);
  EXPECT_NEAR(Num(panel, "draw_alpha"), 0, 1e-5) << "stops once it reads as 0";
}

TEST_F(TextTutorialTest, AConversationHidesThePanelAndItComesBackWithFreshTexts) {
  CInstance* panel = Panel();
  Player(100, 100);
  StepBox(panel);
  CInstance* talk = game.Create("o_speech_parent");
  game.Set(talk, "flag_active", 1);
  // The player never moves in this test, so the conversation's flag alone makes the panel inactive
  // and later active again.
  StepBox(panel);
  EXPECT_EQ(Num(panel, "flag_active"), 0);
  EXPECT_EQ(Num(panel, "update_text"), 1);
  game.Set(panel, "message_kbm", "stale");
  game.Set(talk, "flag_active", 0);
  StepBox(panel);
  EXPECT_EQ(Num(panel, "flag_active"), 1);
  EXPECT_EQ(Text(panel, "message_kbm"), "Press E to interact with nearby items.");
}

TEST_F(TextTutorialTest, ADeviceSwitchSwapsTheWordingInTheSameStepOnOrOffScreen) {
  CInstance* panel = Panel();
  CInstance* player = Player(100, 100);
  StepBox(panel);
  game.SetGlobal("controller", 1);
  StepBox(panel);
  EXPECT_EQ(Text(panel, "message"), "Press  ---  to interact with nearby items.");
  Move(player, 300, 100);
  // This step makes the panel inactive before the device changes, so the swap below is checked on
  // a panel that is not showing.
  StepBox(panel);
  game.SetGlobal("controller", 0);
  StepBox(panel);
  EXPECT_EQ(Text(panel, "message"), "Press E to interact with nearby items.") << "off screen too";
}

TEST_F(TextTutorialTest, ADeviceSwitchBeforeAnyWordingIsSetChangesNothing) {
  // No player is created, so the panel is never entered and no wording is built for the swap to
  // choose from.
  CInstance* panel = Panel("");
  game.Set(panel, "message", "kept");
  game.SetGlobal("controller", 1);
  StepBox(panel);
  EXPECT_EQ(Text(panel, "message"), "kept");
  EXPECT_TRUE(game.errors().Dialogs().empty()) << game.LastError();
}

TEST_F(TextTutorialTest, APlayerHeldStillIsFreedOnEntering) {
  CInstance* panel = Panel();
  CInstance* player = Player(100, 100);
  game.Set(player, "state", 13);
  StepBox(panel);
  EXPECT_EQ(Num(player, "state"), 0);
  // The player is already inside by now, so this state is set after the entry and must survive the
  // step: the reset belongs to entering, not to standing in the area.
  game.Set(player, "state", 5);
  StepBox(panel);
  EXPECT_EQ(Num(player, "state"), 5);
}

TEST_F(TextTutorialTest, AProloguePanelGoesInItsFirstStepWithoutAConversationTrigger) {
  CInstance* panel = Panel();
  game.Set(panel, "kill_with_phone", 1);
  // While a trigger exists the panel survives its steps; the first step after the trigger is
  // destroyed removes it.
  CInstance* trigger = game.Create("o_speech_trigger");
  StepBox(panel);
  EXPECT_TRUE(Alive(panel, "obj_text_tutorial"));
  game.Call("instance_destroy", {Id(trigger)});
  StepBox(panel);
  EXPECT_FALSE(Alive(panel, "obj_text_tutorial"));
}

TEST_F(TextTutorialTest, IconsChangeFrameEveryAnimationPeriodWhileActive) {
  for (double speed : {10.0, 30.0}) {
    CInstance* panel = Panel();
    CInstance* player = Player(100, 100);
    game.Set(panel, "button_anim_speed", speed);
    StepBox(panel);  // the entry: the counters start in the next step
    // At a speed of 10, nine counted steps leave frame 0 and the tenth brings frame 1. Ninety more
    // make a hundred, which is ten frames, and the count wraps to 0.
    for (int i = 0; i < speed - 1; ++i) StepBox(panel);
    EXPECT_EQ(Num(panel, "button_sprite_frame"), 0) << speed;
    StepBox(panel);
    EXPECT_EQ(Num(panel, "button_sprite_frame"), 1) << speed;
    for (int i = 0; i < speed * 9; ++i) StepBox(panel);
    EXPECT_EQ(Num(panel, "button_sprite_frame"), 0) << "ten frames a cycle";
    Move(player, 300, 100);
    // Two whole periods, so an animation that kept running would have reached frame 2 by now.
    for (int i = 0; i < speed * 2; ++i) StepBox(panel);
    EXPECT_EQ(Num(panel, "button_sprite_frame"), 0) << "still while inactive";
    game.Call("instance_destroy", {Id(panel)});
    game.Call("instance_destroy", {Id(player)});
  }
}

TEST_F(TextTutorialTest, TheFirstActiveStepTranslatesTheWordingOnce) {
  SetTable({{"Press E to interact with nearby items.", "Appuyez sur E pour interagir."}});
  game.SetGlobal("language_index", 1);
  CInstance* panel = Panel("");
  game.Set(panel, "message", "Press E to interact with nearby items.");
  Player(100, 100);
  // The panel becomes active during this step but was not so at its start, so the translation
  // waits for the next one.
  StepBox(panel);
  EXPECT_EQ(Text(panel, "message"), "Press E to interact with nearby items.") << "not active when the step began";
  StepBox(panel);
  EXPECT_EQ(Text(panel, "message"), "Appuyez sur E pour interagir.");
  EXPECT_EQ(Num(panel, "first_step"), 0);
}

// ---- the screen ----

TEST_F(TextTutorialTest, TheTextStandsFiftyPixelsAboveTheBottomOrOverTheAbilityBar) {
  CInstance* panel = Shown("Press E to interact");  // 190 wide, 30 high
  DrawGui(panel);
  const auto box = Calls("draw_roundrect_color_ext").at(0);
  // The text's top is 1080 - 30 - 50 = 1000 and its left edge 960 - 95 = 865. The box adds 24
  // pixels at each side and 16 above and below.
  EXPECT_THAT(Args(box), ElementsAre(960 - 95 - 24, 1000 - 16, 960 + 95 + 24, 1000 + 30 + 16, 10, 10, 0, 0, 0));
  EXPECT_DOUBLE_EQ(box.alpha, 0.8);
  const auto text = Calls("draw_text_color").at(0);
  EXPECT_EQ(Args(text)[0], 865);
  EXPECT_EQ(Args(text)[1], 1000);
  EXPECT_EQ(Args(text)[7], 1);
  CInstance* player = Player(0, 0);
  game.Set(player, "q_draw", 1);
  DrawGui(panel);
  EXPECT_EQ(Args(Calls("draw_text_color").at(0))[1], 1080 - 30 - 300);
  const auto composite = Calls("draw_surface_stretched_ext");
  ASSERT_EQ(composite.size(), 1u);
  // The surface is stretched to 1921 pixels, one more than twice the centre of 960.
  EXPECT_THAT(Args(composite[0]), ElementsAre(Num(panel, "menu_surface"), 0, 0, 1921, 1080, 16777215, 1));
}

// A paragraph prompt's box spans half the GUI and is as high as its untagged text wrapped there;
// the measures take fnt_24, or fnt_30 for a panel whose paragraph flag is 0, and every draw
// starts again at the first icon.
TEST_F(TextTutorialTest, AParagraphPromptsBoxSpansHalfTheGuiOverItsWrappedText) {
  game.SetGlobal("controller", 1);
  std::string stripped = "ab";
  for (int i = 1; i < 150; ++i) stripped += " ab";  // 32 words to a 960-pixel line: five lines
  for (const double paragraph : {1.0, 0.0}) {
    CInstance* panel = Panel("");
    game.Set(panel, "message",
             game.RunScript("justify_parse_text_colored", {"Press [c=030303]---[c=ffffff] to sneak.", 24}, panel));
    game.Set(panel, "text_stripped", stripped.c_str());
    game.Set(panel, "paragraph", paragraph);
    game.Set(panel, "draw_alpha", 1);
    Value icons;
    icons.set_at(0, 1004);
    game.Set(panel, "button_sprites", icons);
    // The index starts past the only icon, so the placeholder can get sprite 1004 only if drawing
    // sets the index back to 0 first.
    game.Set(panel, "button_sprites_index", 1);
    DrawGui(panel);
    const auto box = Calls("draw_roundrect_color_ext");
    ASSERT_EQ(box.size(), 1u);
    // 30 high plus 30 for each of four more lines, its top 50 above the bottom of the GUI.
    EXPECT_THAT(Args(box[0]), ElementsAre(480 - 24, 880 - 16, 1440 + 24, 880 + 150 + 16, 10, 10, 0, 0, 0));
    EXPECT_EQ(box[0].font, paragraph == 1 ? 24 : 30);
    EXPECT_DOUBLE_EQ(box[0].alpha, 0.8);
    const auto sprites = Calls("draw_sprite");
    ASSERT_EQ(sprites.size(), 1u) << "the placeholder gets the first icon";
    EXPECT_EQ(Args(sprites[0])[0], 1004);
    EXPECT_EQ(Args(sprites[0])[3], 880);
    // Destroyed so that the next round starts with its own panel only.
    game.Call("instance_destroy", {Id(panel)});
  }
}

TEST_F(TextTutorialTest, BothPlaceholdersGetTheirIconAtTheSameFrame) {
  game.SetGlobal("controller", 1);
  const std::string wording = "Move using  ---   and move your crosshair using  - -  ";
  CInstance* panel = Shown(wording);
  Value icons;
  icons.set_at(0, 1014);
  icons.set_at(1, 1015);
  game.Set(panel, "button_sprites", icons);
  game.Set(panel, "button_sprite_frame", 4);
  DrawGui(panel);
  // The wording has 54 characters of 10 pixels, so it starts at 960 - 270 = 690. The placeholders
  // at characters 12 and 49 put the icons at 810 and 1180.
  const double x0 = std::floor(960 - 10.0 * wording.size() / 2);
  const auto sprites = Calls("draw_sprite");
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_THAT(Args(sprites[0]), ElementsAre(1014, 4, x0 + 10 * wording.find("---"), 1000));
  EXPECT_THAT(Args(sprites[1]), ElementsAre(1015, 4, x0 + 10 * wording.find("- -"), 1000));
  const auto covers = Calls("draw_text_color");
  // One call draws the wording and one more covers each placeholder in colour 0, so that the white
  // dashes do not show behind the icon.
  ASSERT_EQ(covers.size(), 3u);
  EXPECT_EQ(TextArg(covers[1], 2), "---");
  EXPECT_EQ(Args(covers[1])[3], 0);
  EXPECT_EQ(Args(covers[1])[7], 2);
}

TEST_F(TextTutorialTest, AMissingIconLeavesTheWhitePlaceholder) {
  game.SetGlobal("controller", 1);
  CInstance* panel = Shown("Press  ---  to interact with nearby items.");
  DrawGui(panel);
  EXPECT_TRUE(Calls("draw_sprite").empty());
  EXPECT_EQ(Calls("draw_text_color").size(), 1u);
  Value one;
  one.set_at(0, 1004);
  // The "- -" placeholder takes the second icon, and the list holds only the first.
  game.Set(panel, "message", "Use  - -  now");
  game.Set(panel, "button_sprites", one);
  DrawGui(panel);
  EXPECT_TRUE(Calls("draw_sprite").empty()) << "no second icon";
  EXPECT_TRUE(game.errors().Dialogs().empty()) << game.LastError();
}

TEST_F(TextTutorialTest, TheKeyboardWordingLightsItsKeyWordsAtTheirFirstOccurrence) {
  CInstance* panel = Shown("Press E to interact. E again.");
  game.Call("ds_list_add", {game.Get(panel, "substring_list"), "E"});
  // This word does not occur in the wording, so it must add no draw call.
  game.Call("ds_list_add", {game.Get(panel, "substring_list"), "MOUSE"});
  DrawGui(panel);
  const auto texts = Calls("draw_text_color");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(TextArg(texts[1], 2), "E");
  // The wording is 290 pixels wide and starts at 815. The first E is character 6, hence the 60;
  // the later E at character 21 is not lit.
  EXPECT_EQ(Args(texts[1])[0], std::floor(960 - 145.0) + 60);
  EXPECT_EQ(Args(texts[1])[3], 3426811);
}

TEST_F(TextTutorialTest, UnderAnActiveMenuNothingIsDrawnWhileTheFadeGoesOn) {
  CInstance* panel = Panel();
  Player(100, 100);
  CInstance* menu = game.Create("obj_test_menu");
  game.Set(menu, "active", 1);
  // The step still runs under the menu and adds one 0.05 to the fade; only the drawing is held
  // back.
  StepBox(panel);
  DrawGui(panel);
  EXPECT_TRUE(record->calls.empty());
  EXPECT_NEAR(Num(panel, "draw_alpha"), 0.05, 1e-9);
}

TEST_F(TextTutorialTest, CleanUpReleasesTheSurfaceAndBothLists) {
  CInstance* panel = Shown("Hi");
  // The surface is made while drawing, so one draw is needed before there is anything to release.
  // The handles are read before the panel is destroyed.
  DrawGui(panel);
  const double surface = Num(panel, "menu_surface");
  const Value icons = game.Get(panel, "xbox_sprite_list");
  const Value words = game.Get(panel, "substring_list");
  game.Call("instance_destroy", {Id(panel)});
  EXPECT_FALSE(surfaces->live.count(static_cast<int>(surface)));
  // Type 2 asks about a list; the same number could also belong to a structure of another type.
  EXPECT_FALSE(game.Call("ds_exists", {icons, 2}).real() > 0.5);
  EXPECT_FALSE(game.Call("ds_exists", {words, 2}).real() > 0.5);
}

TEST_F(TextTutorialTest, ASurfaceThatCannotBeMadeSkipsTheFrame) {
  // Set before the first draw, so the panel never gets a surface. It must then leave the draw
  // target alone and raise no error dialog.
  surfaces->failing = true;
  CInstance* panel = Shown("Hi");
  DrawGui(panel);
  EXPECT_TRUE(Calls("surface_set_target").empty());
  EXPECT_TRUE(game.errors().Dialogs().empty()) << game.LastError();
}

}  // namespace
}  // namespace xyl::test
