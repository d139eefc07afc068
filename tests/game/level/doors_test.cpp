// The door parent, the sliding halves, the sliding door and the tutorial door, and a long random
// drive of both doors against a model of their rules. The player's
// interaction is a neighbour's: the tests ask a door to open as it does, by setting `interact`.
#include <random>
#include <string>
#include <vector>

#include "game/level/LevelGame.h"
#include "runner/IO/IO_Input.h"
#include "runner/Support/DS_Registry.h"

namespace xyl::test {
namespace doors_test {

// The quotation marks are part of the text the box shows, so the expected `message_length` of 59
// is 57 characters of sentence plus the two quotes.
constexpr const char* kLockedText = "\"This door is locked. I need to find a keycard to open it.\"";
// Key handed to `PartnerOf` to get the object a door meets in the collision phase. The fade and
// depth tests place such partners behind or in front of a door.
constexpr const char* kBehind = "ee11a9c8_cde4_4cb1_bd7b_f860a3aba6ee";

// Holds one door and its two halves. The tests change instance variables, run frames and then read
// variables back or search the log of engine calls. That log grows over the whole test, so a check
// on a single frame needs the last entries or a difference of counts. `left` and `right` are plain
// pointers taken once. After a half may have gone, look it up again through the door's `door_left`
// or `door_right`.
class DoorsTest : public LevelGameTest {
 protected:
  // A door at (200, 200): its halves at (200, 200) and (232, 200).
  CInstance* MakeDoor(const char* object = "obj_door") {
    // The door makes its halves during its own creation, so their ids can be read at once, without
    // running a frame.
    door = game.Create(object, 200, 200);
    left = ById(V(door, "door_left"));
    right = ById(V(door, "door_right"));
    return door;
  }
  // Only raises the flag. The door acts on it in its next Step and clears it, so a `Frame()` must
  // follow, and two calls without a frame between them count as one request.
  void Ask() { S(door, "interact", 1); }
  // Returns the sound of each call since the test began: 177 when a door opens, 178 when it is
  // locked. The check on emitter 7 holds for the first door made in a test; a second door gets
  // emitter 8, so this helper suits tests in which only the first door plays sounds.
  std::vector<double> Sounds() {
    std::vector<double> out;
    for (const StandInCall& c : game.Calls("audio_play_sound_on")) {
      EXPECT_EQ(c.arguments[0].real(), 7) << "on the door's emitter";
      out.push_back(c.arguments[1].real());
    }
    return out;
  }
  // Returns the corners x1, y1, x2, y2 of each rectangle since the test began, two for each frame
  // in which both halves draw their floor shadow.
  std::vector<std::vector<double>> Rectangles() {
    std::vector<std::vector<double>> out;
    for (const StandInCall& c : game.Calls("draw_rectangle_color")) {
      out.push_back({c.arguments[0].real(), c.arguments[1].real(), c.arguments[2].real(), c.arguments[3].real()});
    }
    return out;
  }
  CInstance* door = nullptr;
  CInstance* left = nullptr;
  CInstance* right = nullptr;
};

// No frame is run, so these values come from creation alone and no Step has had a chance to change
// them.
TEST_F(DoorsTest, TheDoorParentGivesEveryDoorItsSharedState) {
  LoadLevelGame();
  CInstance* bare = game.Create("obj_door_parent", 64, 80);
  for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
           {"open", 0}, {"clicked", 0}, {"interact", 0}, {"clickable", 1}, {"sec_open", 0}, {"pickup_range", 32},
           {"starting_x", 64}, {"image_speed", 0.6}}) {
    EXPECT_NEAR(Real(bare, name), value, 1e-6) << name;
  }
  EXPECT_EQ(Real(bare, "uni_thick"), 3) << "the outline's uniforms are looked up";
}

// This room has no `obj_camera_follow`, the object the outline test adds to switch the free look
// on. The reset still has to come once for each Draw, even though no shader was set.
TEST_F(DoorsTest, WithoutTheFreeLookTheParentDrawsPlainlyAndStillResetsTheShader) {
  LoadLevelGame();
  game.Create("obj_door_parent", 64, 80);
  Frame();
  EXPECT_EQ(CallCount("draw_self"), 1u);
  EXPECT_EQ(CallCount("shader_set"), 0u);
  EXPECT_EQ(CallCount("shader_reset"), 1u);
}

// One mouse position in the window and whether the outline is expected there.
struct OutlineCase {
  const char* what;
  int mouseX, mouseY;
  bool outlined;
};

// A door of 64 x 96 pixels at (100, 100): the distance is measured from the mouse along the line to
// the door's origin, at most 20 pixels.
TEST_F(DoorsTest, TheGoldOutlineShowsWhileTheFreeLookIsOnAndTheMouseIsWithinTwentyPixels) {
  // The distance that counts is the one to the door's box, not to its origin. From (90, 95) to the
  // corner (100, 100) it is about 11.2, within 20. (120, 150) is about 54 from the origin but
  // inside the box, so it is outlined. (75, 100) is 25 from the left edge and is not.
  const std::vector<OutlineCase> cases = {
      {"11 pixels up and left", 90, 95, true},
      {"inside the box", 120, 150, true},
      {"25 pixels left", 75, 100, false},
      {"far", 300, 300, false},
  };
  LoadLevelGame();
  CInstance* bare = game.Create("obj_door_parent", 100, 100);
  // Switches the free look on; without it no mouse position would bring up the outline.
  game.Create("obj_camera_follow", 0, 0);
  for (const OutlineCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The mouse is placed directly in the input state. Only the Draw event is run afterwards, so
    // no input step comes between the placing and the drawing.
    IO_StepSide.mouseWindowX[0] = c.mouseX;
    IO_StepSide.mouseWindowY[0] = c.mouseY;
    // The log carries over from case to case, so each case counts only the calls made after this
    // point.
    const size_t shaders = CallCount("shader_set");
    const size_t resets = CallCount("shader_reset");
    game.RunEvent(bare, EVENT_DRAW, 0);
    EXPECT_EQ(CallCount("shader_set") - shaders, c.outlined ? 1u : 0u);
    EXPECT_EQ(CallCount("shader_reset") - resets, 1u) << "outline_end in every Draw";
    if (c.outlined) {
      EXPECT_EQ(game.Calls("shader_set").back().arguments[0].real(), 5);
      // The colour reaches the shader as r, g, b over 255.
      const StandInCall colour = game.Calls("shader_set_uniform_f")[2];
      // Argument 0 is the uniform's handle, so the colour components start at argument 1.
      EXPECT_NEAR(colour.arguments[1].real(), 250.0 / 255, 1e-6);
      EXPECT_NEAR(colour.arguments[2].real(), 189.0 / 255, 1e-6);
      EXPECT_NEAR(colour.arguments[3].real(), 47.0 / 255, 1e-6);
    }
  }
  // The input state is global and outlives this test, so the mouse position is cleared for the
  // tests that follow.
  IO_ResetAll();
}

// A smaller depth is drawn in front. The controller normally lies one behind its halves, at offset
// + 3 against offset + 2, and moves one in front of them, to offset + 1, when a player is near, so
// that the halves don't cover its prompt.
TEST_F(DoorsTest, TheHalvesKeepThemselvesAndTheControllerJustBelowTheWallTiles) {
  LoadLevelGame();
  MakeDoor();
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(Real(left, "x"), 200);
  EXPECT_EQ(Real(right, "x"), 232);
  EXPECT_EQ(Real(right, "starting_x"), 232);
  EXPECT_EQ(Real(right, "creator"), Value(door->id).real());
  EXPECT_EQ(game.LayerOf(left), "doors");
  EXPECT_EQ(game.Instances("obj_door_parent").size(), 1u) << "the halves are no doors";
  EXPECT_EQ(Real(left, "aura_shadow_points"), 4) << "a box caster";
  // The expected depths are built from the layer's actual depth, so the test doesn't depend on
  // where the room puts that layer.
  const double offset = game.Call("layer_get_depth", {"tile_walls_offset"}).real();
  Frame();
  EXPECT_EQ(Real(left, "depth"), offset + 2);
  EXPECT_EQ(Real(right, "depth"), offset + 2);
  EXPECT_EQ(Real(door, "depth"), offset + 3);
  EXPECT_EQ(Real(door, "_visible"), 0) << "no player near";
  // The door's bottom edge is at y 296. A player at 400 is 104 pixels below it and out of range;
  // moved to 310 it is 14 pixels below and counts as near.
  CInstance* player = game.Create("obj_dodor", 240, 400);
  Frame();
  EXPECT_EQ(Real(door, "_visible"), 0) << "out of range";
  S(player, "y", 310);
  Frame();
  EXPECT_EQ(Real(door, "depth"), offset + 1);
  EXPECT_EQ(Real(door, "_visible"), 1);
  // Set by hand, so the prompt is tested against `open` alone, with no keycard and no request
  // involved.
  S(door, "open", 1);
  Frame();
  EXPECT_EQ(Real(door, "_visible"), 0) << "an open door raises no prompt";
}

// The layer list leaves out `tile_walls_offset`. The order stays the same around the fallback of
// 1: the controller is at 2 behind the halves and at 0 in front of them once a player is near.
TEST_F(DoorsTest, WithoutTheWallOffsetLayerTheHalvesTakeDepthOne) {
  LoadLevelGame({"Instances", "doors", "bullet_collisions", "collisions"});
  MakeDoor();
  Frame();
  EXPECT_EQ(Real(left, "depth"), 1);
  EXPECT_EQ(Real(door, "depth"), 2);
  game.Create("obj_ziv", 210, 250);
  Frame();
  EXPECT_EQ(Real(door, "depth"), 0);
}

// Each half draws its own shadow, the left one first, with its larger x as x1. With g as the
// distance slid, the moving edges are 243 - g for the left and 221 + g for the right. At g = 11
// both give 232, the resting position, so the shrinking sets in without a jump. At g = 15 they
// give 228 and 236.
TEST_F(DoorsTest, TheFloorShadowsStayForElevenPixelsThenShrinkAndGoAtThirtyOneAndThreeQuarters) {
  LoadLevelGame();
  MakeDoor();
  Frame();
  // At rest: right from x to x + 19, left from x + 11 to x + 32.
  EXPECT_EQ(Rectangles(), (std::vector<std::vector<double>>{{200 + 32, 252, 200 + 11, 307}, {232, 252, 251, 307}}));
  game.SetGlobal("key_temp", 1);
  Ask();
  // Runs frames until the right half has moved this far. A half moves 0.25 a frame, which is exact
  // in binary, so any multiple of a quarter pixel is reached without overshooting.
  auto stepsTo = [&](double moved) {
    while (Real(right, "x") - 232 < moved - 1e-9) Frame();
  };
  stepsTo(11);
  EXPECT_EQ(Real(right, "x"), 243);
  std::vector<std::vector<double>> r = Rectangles();
  // The newest frame's two rectangles are the last two in the log.
  std::vector<std::vector<double>> last(r.end() - 2, r.end());
  EXPECT_EQ(last, (std::vector<std::vector<double>>{{232, 252, 211, 307}, {232, 252, 251, 307}})) << "unchanged";
  stepsTo(15);
  r = Rectangles();
  last.assign(r.end() - 2, r.end());
  // Right from starting_x + g - 11 to starting_x + 19, left from starting_x + 11 to starting_x + 43 - g.
  EXPECT_EQ(last, (std::vector<std::vector<double>>{{228, 252, 211, 307}, {236, 252, 251, 307}})) << "shrinking";
  const size_t before = Rectangles().size();
  stepsTo(31.5);
  const size_t at31 = Rectangles().size();
  // From 15 to 31.5 is 16.5 pixels, or 66 frames at 0.25 each, with two rectangles a frame.
  EXPECT_EQ(at31 - before, 2u * 66u);
  Frame();
  EXPECT_EQ(Rectangles().size(), at31) << "none from 31.75";
  const StandInCall alpha = game.Calls("draw_set_alpha").front();
  EXPECT_EQ(alpha.arguments[0].real(), 0.3);
}

// The strip loses 0.05 a draw: 1 - 15 x 0.05 = 0.25, and the sixteenth draw reaches 0.2, where it
// stops. The opening frame already counts as the first.
TEST_F(DoorsTest, TheBottomStripFallsToAFifthInSixteenDrawsAndNeverRises) {
  LoadLevelGame();
  MakeDoor();
  game.SetGlobal("key_temp", 1);
  Ask();
  Frame(15);
  EXPECT_NEAR(Real(left, "image_alpha_fade_bottom"), 0.25, 1e-9);
  Frame();
  EXPECT_NEAR(Real(left, "image_alpha_fade_bottom"), 0.2, 1e-9);
  // The left half opens with a negative `hspeed`, so a positive one moves it back. Neither moving
  // back nor standing still may raise the strip's alpha again.
  S(left, "hspeed", 0.25);  // sliding back
  Frame(5);
  EXPECT_NEAR(Real(left, "image_alpha_fade_bottom"), 0.2, 1e-9);
  S(left, "hspeed", 0);
  Frame();
  EXPECT_NEAR(Real(left, "image_alpha_fade_bottom"), 0.2, 1e-9);
  // The two parts of the sprite: all but the bottom 32 rows at y, the bottom rows at y + 64.
  const std::vector<StandInCall> parts = game.Calls("draw_sprite_part");
  ASSERT_GE(parts.size(), 2u);
  const StandInCall& strip = parts.back();
  // Arguments 3, 4, 5 and 7 are the part's top row, width, height and the y it is drawn at: the
  // strip starts at sprite row 64 and is drawn at 200 + 64 = 264.
  EXPECT_EQ(strip.arguments[3].real(), 64);
  EXPECT_EQ(strip.arguments[4].real(), 32);
  EXPECT_EQ(strip.arguments[5].real(), 96);
  EXPECT_EQ(strip.arguments[7].real(), 264);
}

// Each tutorial half makes one area, 12 pixels left of and 52 below its own origin, and owns it:
// destroying the half removes that area and leaves the other half's alone.
TEST_F(DoorsTest, TutorialHalvesMakeAShadowAreaAndTakeItWithThem) {
  LoadLevelGame();
  MakeDoor("obj_door_tutorial");
  Frame();
  const std::vector<CInstance*> areas = game.Instances("obj_shadow");
  ASSERT_EQ(areas.size(), 2u);
  for (CInstance* a : areas) {
    EXPECT_EQ(Real(a, "image_xscale"), 3.5);
    EXPECT_EQ(Real(a, "image_yscale"), 3.5);
    EXPECT_EQ(Real(a, "y"), 252);
  }
  // The sum of the two x values is compared, so the order in which the instances are listed
  // doesn't matter.
  EXPECT_EQ(Real(areas[0], "x") + Real(areas[1], "x"), 188 + 220);
  game.Call("instance_destroy", {Value(left->id)});
  EXPECT_EQ(game.Instances("obj_shadow").size(), 1u);
  Frame();
  EXPECT_EQ(game.Instances("obj_shadow").size(), 1u) << "built once";
}

// Both requests fall into one step, so the count goes from 2 to 1 and not to 0. In that same step
// the halves start to move apart, the opening sound plays and the bullet blocker goes.
TEST_F(DoorsTest, AKeycardOpensTheDoorAndOneRequestSpendsOne) {
  LoadLevelGame();
  MakeDoor();
  game.SetGlobal("key_temp", 2);
  Ask();
  Ask();  // asked twice in a step: `interact` is a flag
  Frame();
  EXPECT_EQ(game.Global("key_temp").real(), 1);
  EXPECT_EQ(Real(door, "open"), 1);
  EXPECT_EQ(Real(door, "interact"), 0);
  EXPECT_EQ(Real(left, "hspeed"), -0.25);
  EXPECT_EQ(Real(right, "hspeed"), 0.25);
  EXPECT_EQ(Sounds(), (std::vector<double>{177}));
  EXPECT_TRUE(game.Instances("obj_bullet_collision_block").empty()) << "the blocker goes when the door opens";
  EXPECT_EQ(Real(door, "_visible"), 0);
  // With a keycard still in hand, further frames must not spend it, because the request flag has
  // been cleared.
  Frame(3);
  EXPECT_EQ(game.Global("key_temp").real(), 1);
}

// Here a frame separates the two requests, so each is answered by itself, with its own sound and
// its own box. The box stands at the player's x and records the door as its creator.
TEST_F(DoorsTest, EachRequestWithoutAKeycardPlaysTheLockedSoundAndOpensANewBox) {
  LoadLevelGame();
  MakeDoor();
  CInstance* player = game.Create("obj_dodor", 216, 310);
  // A second character far away, which must affect neither the box's position nor its portrait.
  game.Create("obj_ziv", 900, 900);
  Ask();
  Frame();
  Ask();
  Frame();
  EXPECT_EQ(Sounds(), (std::vector<double>{178, 178}));
  EXPECT_EQ(Real(door, "open"), 0);
  EXPECT_EQ(game.Global("key_temp").real(), 0);
  const std::vector<CInstance*> boxes = game.Instances("obj_dialogue");
  ASSERT_EQ(boxes.size(), 2u);
  CInstance* box = boxes[0];
  EXPECT_EQ(Real(box, "x"), Real(player, "x"));
  EXPECT_EQ(Real(box, "creator"), Value(door->id).real());
  EXPECT_EQ(std::string(V(box, "portrait_name").text()), "Dodor");
  EXPECT_EQ(Real(box, "portrait_sprite"), 885);
  const std::string text = V(box, "message").text();
  EXPECT_EQ(text, kLockedText);
  EXPECT_EQ(text.front(), '"');
  EXPECT_EQ(text.back(), '"');
  EXPECT_EQ(std::string(V(box, "message_item").at(0).text()), kLockedText);
  const std::vector<Value> lines = game.ListItems(V(box, "message_list"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(std::string(lines[0].text()), kLockedText);
  EXPECT_EQ(Real(box, "messages_to_write"), 1);
  EXPECT_EQ(Real(box, "message_length"), 59);
  EXPECT_EQ(Real(box, "hide_ui"), 1);
  for (const char* flag : {"f_draw", "e_draw", "q_draw", "p_draw", "gun_draw", "menu_draw"}) EXPECT_EQ(Real(box, flag), 1) << flag;
  EXPECT_EQ(game.LayerOf(box), "Instances");
}

// The characters in the room, in order of creation, and the portrait expected for them. `sprite`
// isn't checked when `name` is null.
struct PortraitCase {
  std::vector<const char*> characters;
  const char* name;  // nullptr: the box keeps its own
  double sprite;
};

// The search order is fixed: Dodor, then Ziv, then Vudodu. In the first case Dodor is created last
// and all three stand on the same spot, so neither age nor distance can explain the result. A bare
// `obj_player_parent` is enough for a box but leaves the portrait alone.
TEST_F(DoorsTest, TheLockedBoxShowsThePortraitOfTheFirstCharacterFound) {
  const std::vector<PortraitCase> cases = {
      {{"obj_ziv", "obj_spider", "obj_dodor"}, "Dodor", 885},
      {{"obj_spider", "obj_ziv"}, "Ziv", 887},
      {{"obj_spider"}, "Vudodu", 886},
      {{"obj_player_parent"}, nullptr, 0},
  };
  LoadLevelGame();
  MakeDoor();
  for (const PortraitCase& c : cases) {
    SCOPED_TRACE(c.characters.front());
    // Searching for the parent also finds the characters derived from it. The list is a copy, so
    // destroying instances while walking it is fine.
    for (CInstance* p : game.Instances("obj_player_parent")) game.Call("instance_destroy", {Value(p->id)});
    for (CInstance* b : game.Instances("obj_dialogue")) game.Call("instance_destroy", {Value(b->id)});
    for (const char* character : c.characters) game.Create(character, 100, 400);
    Ask();
    Frame();
    CInstance* box = Only("obj_dialogue");
    ASSERT_NE(box, nullptr);
    if (c.name == nullptr) {
      EXPECT_FALSE(V(box, "portrait_name").is_string());
    } else {
      EXPECT_EQ(std::string(V(box, "portrait_name").text()), c.name);
      EXPECT_EQ(Real(box, "portrait_sprite"), c.sprite);
    }
  }
  for (CInstance* p : game.Instances("obj_player_parent")) game.Call("instance_destroy", {Value(p->id)});
  Ask();
  Frame();
  // Four sounds from the cases and one from this last request. The one box still there is the one
  // the last case left.
  EXPECT_EQ(Sounds().size(), 5u) << "without a player the sound still plays";
  EXPECT_EQ(game.Instances("obj_dialogue").size(), 1u) << "and no box is made";
}

// `clicked` opens the door without looking at keycards: the count is 0 before and after. The flag
// is used up in the same step, and the bullet blocker is made and removed within it, which
// `spawn_bullet_flag` still shows.
TEST_F(DoorsTest, ARestoredDoorOpensInItsFirstStepWithoutAKeycard) {
  LoadLevelGame();
  MakeDoor();
  S(door, "clicked", 1);
  Frame();
  EXPECT_EQ(Real(door, "open"), 1);
  EXPECT_EQ(Real(door, "clicked"), 0);
  EXPECT_EQ(game.Global("key_temp").real(), 0);
  EXPECT_EQ(Real(door, "spawn_bullet_flag"), 1);
  EXPECT_TRUE(game.Instances("obj_bullet_collision_block").empty()) << "made and destroyed in that step";
}

// The halves go when a Step sees more than 32 pixels, not at 32 exactly. Movement follows the
// Step, so frames 1 to 128 bring them to 32, the Step of frame 129 still sees 32, and that of
// frame 130 sees 32.25 and removes them.
TEST_F(DoorsTest, TheHalvesGoInTheFirstStepBeyondThirtyTwoPixelsAfterTheGridIsRebuilt) {
  LoadLevelGame();
  MakeDoor();
  CInstance* guard = game.Create("obj_enemy_parent", 600, 400);
  // 40 x 40 cells of 16 pixels, so the block at (320, 320) falls into cell (20, 20). A blocked
  // cell reads -1 and a free one 0.
  const Value grid = game.Call("mp_grid_create", {0, 0, 40, 40, 16, 16});
  S(guard, "grid", grid);
  // No obstacle stands in this cell, so only clearing the grid and filling it anew can free it. Up
  // to the frame in which the halves go it must still read -1.
  game.Call("mp_grid_add_cell", {grid, 1, 1});  // a stale mark
  game.Create("obj_low_collision_block_auto_no_shadow", 320, 320);
  game.SetGlobal("key_temp", 1);
  Ask();
  Frame();
  Frame(127);
  ASSERT_NE(ById(V(door, "door_left")), nullptr);
  EXPECT_EQ(Real(right, "x"), 264);
  Frame();
  ASSERT_NE(ById(V(door, "door_left")), nullptr) << "its Step saw exactly 32 pixels";
  EXPECT_EQ(game.Call("mp_grid_get_cell", {grid, 1, 1}).real(), -1);
  Frame();
  EXPECT_EQ(ById(V(door, "door_left")), nullptr);
  EXPECT_EQ(ById(V(door, "door_right")), nullptr);
  EXPECT_EQ(game.Call("mp_grid_get_cell", {grid, 1, 1}).real(), 0) << "cleared";
  EXPECT_EQ(game.Call("mp_grid_get_cell", {grid, 20, 20}).real(), -1) << "the obstacles added again";
  EXPECT_TRUE(game.Instances("obj_door").size() == 1u) << "the controller stays";
  Frame(3);
  EXPECT_EQ(game.LastError(), "");
  // The grid was made by this test, so the test frees it.
  game.Call("mp_grid_destroy", {grid});
}

// The blocker is made once, in the door's first Step, so the door's scale and `bullet_top` have to
// be set before the first frame. It lies 48 pixels below the door's origin, or 64 with
// `bullet_top` set.
TEST_F(DoorsTest, TheBulletBlockerStandsAcrossTheDoorway) {
  LoadLevelGame();
  MakeDoor();
  S(door, "image_xscale", 2);
  Frame();
  CInstance* blocker = Only("obj_bullet_collision_block");
  ASSERT_NE(blocker, nullptr);
  EXPECT_EQ(Real(blocker, "x"), 200);
  EXPECT_EQ(Real(blocker, "y"), 248);
  EXPECT_EQ(Real(blocker, "image_xscale"), 8);
  EXPECT_EQ(Real(blocker, "image_yscale"), 1);
  EXPECT_EQ(Real(door, "bullet_col"), Value(blocker->id).real());
  EXPECT_EQ(game.LayerOf(blocker), "bullet_collisions");
  Frame(2);
  EXPECT_EQ(game.Instances("obj_bullet_collision_block").size(), 1u) << "once";
  CInstance* top = game.Create("obj_door", 400, 200);
  S(top, "bullet_top", 1);
  Frame();
  // Two blockers stand in the room now, so this one is found through its own door's `bullet_col`.
  CInstance* raised = ById(V(top, "bullet_col"), "obj_bullet_collision_block");
  ASSERT_NE(raised, nullptr);
  EXPECT_EQ(Real(raised, "y"), 264);
}

// One missing half is enough to stop the opening. The keycard is kept, and because the player does
// hold one, the locked sound stays silent too.
TEST_F(DoorsTest, ADoorWithoutItsHalvesNeitherOpensNorSpendsAKeycard) {
  LoadLevelGame();
  MakeDoor();
  game.Call("instance_destroy", {Value(left->id)});
  game.SetGlobal("key_temp", 1);
  Ask();
  Frame();
  EXPECT_EQ(Real(door, "open"), 0);
  EXPECT_EQ(game.Global("key_temp").real(), 1);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_EQ(game.LastError(), "");
}

// A closed door gains 0.05 a frame up to 1 and an open one loses 0.05 a frame down to 0.2. The
// halves are given the value before it is clamped, so they can read 1.05 or 0.15 while the door
// itself holds 1 or 0.2.
TEST_F(DoorsTest, TheFadeClimbsWhileClosedFallsWhenOpenAndDropsForEachPartnerBehind) {
  LoadLevelGame();
  MakeDoor();
  Frame();
  EXPECT_EQ(Real(door, "image_alpha_fade"), 1);
  EXPECT_NEAR(Real(left, "image_alpha_fade"), 1.05, 1e-9) << "the halves get it before the clamp";
  CInstance* a = game.Create(PartnerOf(kBehind), 210, 220);
  CInstance* b = game.Create(PartnerOf(kBehind), 230, 220);
  S(a, "depth", -220);
  S(b, "depth", -221);
  Frame();
  // Two partners behind the door make it fall by 0.1 a frame: from 1 to 0.9 here, then to 0.7 two
  // frames later.
  EXPECT_NEAR(Real(door, "image_alpha_fade"), 0.9, 1e-9);
  EXPECT_EQ(Real(door, "fading"), 1);
  // The collision phase meets the newest instance first, so a is the partner met last.
  EXPECT_EQ(Real(door, "depth"), -221) << "drawn in front of the last partner met";
  Frame(2);
  EXPECT_NEAR(Real(door, "image_alpha_fade"), 0.7, 1e-9);
  // Both partners stop counting, one by its depth and the other by its distance, so the fade
  // climbs again from 0.7 to 0.75.
  S(a, "depth", -400);  // in front of the door's bottom edge (-296)
  S(b, "x", 900);
  Frame();
  EXPECT_NEAR(Real(door, "image_alpha_fade"), 0.75, 1e-9);
  Frame(5);
  EXPECT_EQ(Real(door, "image_alpha_fade"), 1);
  game.SetGlobal("key_temp", 1);
  Ask();
  // From 1 to 0.2 takes 16 frames, so 20 are enough to show that it stops there.
  Frame(20);
  EXPECT_NEAR(Real(door, "image_alpha_fade"), 0.2, 1e-9);
  EXPECT_NEAR(Real(left, "image_alpha_fade"), 0.15, 1e-9);
}

// Each door owns one emitter, 7 for the first and 8 for the second, and frees exactly its own. The
// second door is destroyed by itself; the first is still alive when the game ends and has to free
// its emitter then.
TEST_F(DoorsTest, TheEmitterGoesWithTheDoorAndWithTheRoom) {
  LoadLevelGame();
  MakeDoor();
  Frame();
  ASSERT_EQ(CallCount("audio_emitter_falloff"), 1u);
  EXPECT_EQ(game.Calls("audio_emitter_falloff")[0].arguments[1].real(), 250);
  EXPECT_EQ(game.Calls("audio_emitter_gain")[0].arguments[1].real(), 0.5);
  game.SetGlobal("sound_volume", 0.25);
  Frame();
  EXPECT_EQ(game.Calls("audio_emitter_gain").back().arguments[1].real(), 0.25) << "follows the setting";
  EXPECT_EQ(CallCount("audio_emitter_free"), 0u);
  CInstance* other = game.Create("obj_door", 500, 200);
  game.Call("instance_destroy", {Value(other->id)});
  ASSERT_EQ(CallCount("audio_emitter_free"), 1u);
  EXPECT_EQ(game.Calls("audio_emitter_free")[0].arguments[0].real(), 8);
  game.EndGame();
  ASSERT_EQ(CallCount("audio_emitter_free"), 2u);
  EXPECT_EQ(game.Calls("audio_emitter_free")[1].arguments[0].real(), 7);
}

// ---- the tutorial door ----------------------------------------------------------------------------

TEST_F(DoorsTest, ALockedTutorialRequestExplainsKeycardsAndPlacesOneOnlyWhenNoneIsLeft) {
  // Each locked request opens a box, but a keycard is placed only while the room holds no
  // `obj_key`. The second request therefore adds a box and no keycard, and the third, after the
  // keycard is destroyed, places one again.
  LoadLevelGame();
  MakeDoor("obj_door_tutorial");
  game.Create("obj_spider", 216, 310);
  Ask();
  Frame();
  EXPECT_EQ(Sounds(), (std::vector<double>{178}));
  CInstance* key = Only("obj_key");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(Real(key, "x"), 906);
  EXPECT_EQ(Real(key, "y"), 2170);
  CInstance* box = Only("obj_dialogue");
  ASSERT_NE(box, nullptr);
  const std::vector<std::string> lines = {
      "Since the door is locked, you will need to find a keycard to open it.",
      "Keycards are single-use items and are consumed upon use.",
      "Pick up the keycard from on top of the box using SPACE, then open the door."};
  const std::vector<Value> list = game.ListItems(V(box, "message_list"));
  ASSERT_EQ(list.size(), 3u);
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(std::string(list[k].text()), lines[k]);
  EXPECT_EQ(Real(box, "messages_to_write"), 3);
  EXPECT_EQ(std::string(V(box, "message").text()), lines[0]);
  EXPECT_EQ(Real(box, "message_length"), static_cast<double>(lines[0].size()));
  EXPECT_EQ(Real(box, "gun_draw"), 1);
  EXPECT_EQ(Real(box, "replace_text"), 1);
  EXPECT_EQ(Real(box, "replace_text_length"), 3);
  EXPECT_EQ(std::string(V(box, "message_replace_item").at(1).text()), lines[1]);
  // The replacement lines match the originals except for the button named in the last one, A
  // instead of SPACE.
  EXPECT_EQ(std::string(V(box, "message_replace_item").at(2).text()),
            "Pick up the keycard from on top of the box using A, then open the door.");
  EXPECT_FALSE(V(box, "creator").is_number()) << "no creator is set";
  EXPECT_FALSE(V(box, "portrait_name").is_string());
  Ask();
  Frame();
  EXPECT_EQ(game.Instances("obj_key").size(), 1u) << "keycards never stack";
  EXPECT_EQ(game.Instances("obj_dialogue").size(), 2u);
  game.Call("instance_destroy", {Value(key->id)});
  Ask();
  Frame();
  EXPECT_EQ(game.Instances("obj_key").size(), 1u);
}

// The door keeps no list of the boxes it opens: each box takes its three lines with it.
TEST_F(DoorsTest, EachTutorialBoxTakesItsLinesWithIt) {
  LoadLevelGame();
  MakeDoor("obj_door_tutorial");
  game.Create("obj_spider", 216, 310);
  // The baseline is taken after the door and the player exist, so the only lists added to it are
  // those of the boxes.
  const int32_t lists = DsList_CountLive();
  for (int request = 0; request < 2; ++request) {
    Ask();
    Frame();
  }
  EXPECT_EQ(game.Instances("obj_dialogue").size(), 2u);
  for (CInstance* box : game.Instances("obj_dialogue")) game.Call("instance_destroy", {Value(box->id)});
  Frame();
  EXPECT_EQ(DsList_CountLive(), lists);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(DoorsTest, OneKeycardOpensTheTutorialDoorWhichGoesASecondAfterItsHalves) {
  LoadLevelGame();
  MakeDoor("obj_door_tutorial");
  game.Create("obj_spider", 216, 310);
  game.SetGlobal("key_temp", 1);
  Ask();
  Frame();
  EXPECT_EQ(game.Global("key_temp").real(), 0);
  EXPECT_EQ(Real(door, "open"), 1);
  EXPECT_TRUE(game.Instances("obj_dialogue").empty());
  EXPECT_EQ(Sounds(), (std::vector<double>{177}));
  // Starts at 1 because the opening frame has already run. The limit of 200 keeps a door that
  // fails to clear its halves from hanging the test.
  int steps = 1;
  while (!game.Instances("obj_door_left_tutorial").empty() && steps < 200) {
    Frame();
    ++steps;
  }
  EXPECT_EQ(steps, 130) << "the opening step, 128 steps to 32 pixels, and the step that sees 32.25";
  EXPECT_TRUE(game.Instances("obj_shadow").empty()) << "the halves took their areas";
  // The id is copied now because the instance behind `door` is gone by the time it is looked up.
  const double doorId = door->id;
  int after = 0;
  while (!game.Instances("obj_door_tutorial").empty() && after < 200) {
    // The emitter must live on through the wait and be freed only when the door itself goes.
    EXPECT_EQ(CallCount("audio_emitter_free"), 0u);
    Frame();
    ++after;
  }
  EXPECT_EQ(after, 60) << "room_speed steps";
  EXPECT_EQ(game.Call("instance_exists", {doorId}).real(), 0);
  ASSERT_EQ(CallCount("audio_emitter_free"), 1u);
  EXPECT_EQ(game.Calls("audio_emitter_free")[0].arguments[0].real(), 7);
}

// -320 is smaller than the partner's -220, so the halves are drawn over it. At -400 the partner is
// in front of the door, and the halves return to their usual depth behind the wall tiles.
TEST_F(DoorsTest, APartnerBehindTheTutorialDoorPutsTheHalvesInFrontOfIt) {
  LoadLevelGame();
  MakeDoor("obj_door_tutorial");
  CInstance* partner = game.Create(PartnerOf(kBehind), 210, 220);
  S(partner, "depth", -220);
  Frame();
  EXPECT_EQ(Real(left, "depth"), -320);
  EXPECT_EQ(Real(right, "depth"), -320);
  S(partner, "depth", -400);
  Frame();
  EXPECT_EQ(Real(left, "depth"), game.Call("layer_get_depth", {"tile_walls_offset"}).real() + 2);
}

// No player is in the room, so this prompt doesn't depend on one being near. The first frame draws
// three times; in the second the door opens in its Step, before the Draw, so only the two halves
// are added and the total is 5.
TEST_F(DoorsTest, TheTutorialPromptDrawsFromTheFirstFrameWhileClosed) {
  LoadLevelGame();
  MakeDoor("obj_door_tutorial");
  Frame();
  EXPECT_EQ(CallCount("draw_self"), 3u) << "the prompt and the two halves";
  EXPECT_EQ(CallCount("shader_reset"), 1u);
  S(door, "clicked", 1);
  Frame();
  EXPECT_EQ(CallCount("draw_self"), 5u) << "an opening door shows no prompt";
}

// A long random drive against a model of the rules: requests with and without keycards, reloads
// that reopen, halves that go missing.
class DoorDriveTest : public LevelGameTest {
 protected:
  // The drive needs just one standard room, so it is loaded here; the tests above load their own
  // because one of them passes a different layer list.
  void SetUp() override { LoadLevelGame(); }
};

// Each round makes random requests, works out in the model what the doors must do, runs one real
// step and compares the two. The model has to handle the doors in creation order because they
// share the keycards: with one left and two doors asked, the first opens and the second is locked.
// Assertions stop at the first difference, since later rounds would only repeat it.
TEST_F(DoorDriveTest, KeycardsOpenDoorsOnceAndOnlyWhileBothHalvesStand) {
  // A fixed seed, so a failing step number can be reached again. Requests are drawn only for
  // closed doors, so changing a rule also changes the random sequence after it.
  std::mt19937 rng(17112);
  // A locked door makes no box without a player, and the box count of the model relies on one
  // being there.
  game.Create("obj_player_parent", 50, 50);
  struct Model {
    CInstance* door;
    // Kept apart from the pointer because a door that has removed itself may be looked up only by
    // id.
    double id;
    bool tutorial;
    bool open = false;
    bool halves = true;  // both halves stand
    double slid = 0;     // how far each half has slid
    bool gone = false;   // the tutorial door removed itself
    int removeIn = -1;   // steps until then
  };
  std::vector<Model> doors;
  double keys = 0;
  size_t boxes = 0, keycards = 0;
  int opened = 0, locked = 0;
  for (int step = 0; step < 6000; ++step) {
    const unsigned roll = rng() % 100;
    // One roll decides both things: 0 and 1 may add a door, and anything below 10, those two
    // included, also resets the keycards to 0, 1 or 2. Doors stand 80 pixels apart and are 64
    // wide, so they don't overlap.
    if (roll < 2 && doors.size() < 12) {
      const bool tutorial = rng() % 3 == 0;
      CInstance* d = game.Create(tutorial ? "obj_door_tutorial" : "obj_door", 100 + 80 * doors.size(), 300);
      doors.push_back({d, static_cast<double>(d->id), tutorial});
    }
    if (roll < 10) {
      keys = static_cast<double>(rng() % 3);
      game.SetGlobal("key_temp", keys);
    }
    // Requests of this step, as the player's interaction and a reload make them.
    std::vector<int> interact(doors.size(), 0), clicked(doors.size(), 0);
    for (size_t k = 0; k < doors.size(); ++k) {
      Model& m = doors[k];
      if (m.gone) continue;
      if (!m.open && rng() % 15 == 0) {
        interact[k] = 1;
        S(m.door, "interact", 1);
      }
      if (!m.open && rng() % 120 == 0) {
        clicked[k] = 1;
        S(m.door, "clicked", 1);
      }
      // Only the left half is destroyed. The right one stays where it is, and the door can no
      // longer open.
      if (m.halves && !m.open && rng() % 400 == 0) {
        game.Call("instance_destroy", {V(m.door, "door_left")});
        m.halves = false;
      }
    }
    // The model of each door's Step, in instance order.
    for (size_t k = 0; k < doors.size(); ++k) {
      Model& m = doors[k];
      if (m.gone) continue;
      // Counted before the new count is set further down, so the step that removes the halves
      // doesn't use one up: 60 set in step n removes the door in step n + 60.
      if (m.removeIn >= 0 && --m.removeIn == 0) {
        m.gone = true;
        continue;
      }
      // Added at the start of the step after the opening one, so `slid` is the distance this Step
      // sees. It exceeds 32 in the 130th step, counting the opening one as the first.
      if (m.open && m.halves) {
        m.slid += 0.25;
      }
      const bool asked = (interact[k] == 1 && keys > 0) || clicked[k] == 1;
      // A request made with a keycard but without both halves matches neither branch: nothing
      // opens, nothing is spent and no box appears.
      if (asked && m.halves) {
        // When a reload and the player ask in the same step, the reload wins and the keycard is
        // kept.
        if (clicked[k] == 0) keys -= 1;
        m.open = true;
        ++opened;
      } else if (interact[k] == 1 && keys == 0 && !m.open) {
        ++locked;
        ++boxes;
        // Nothing picks up keycard objects during the drive, so this count goes from 0 to 1 once
        // and stays there, whichever tutorial door placed it.
        if (m.tutorial && keycards == 0) ++keycards;
      }
      if (m.halves && m.slid > 32) {
        m.halves = false;
        if (m.tutorial) m.removeIn = 60;
      }
    }
    game.Step();
    ASSERT_EQ(game.Global("key_temp").real(), keys) << "step " << step;
    ASSERT_EQ(game.Instances("obj_dialogue").size(), boxes) << "step " << step;
    ASSERT_EQ(game.Instances("obj_key").size(), keycards) << "step " << step;
    for (size_t k = 0; k < doors.size(); ++k) {
      const Model& m = doors[k];
      const bool exists = game.Call("instance_exists", {Value(m.id)}).real() > 0.5;
      ASSERT_EQ(exists, !m.gone) << "door " << k << " step " << step;
      if (m.gone) continue;
      ASSERT_EQ(Real(m.door, "open"), m.open ? 1 : 0) << "door " << k << " step " << step;
      ASSERT_EQ(Real(m.door, "interact"), 0) << "door " << k << " step " << step;
      const bool right = game.Call("instance_exists", {V(m.door, "door_right")}).real() > 0.5;
      // After an early loss of the left half the right one still stands although `halves` is
      // false, so the check is left out until the halves have slid apart.
      if (m.halves || m.slid > 32) {
        ASSERT_EQ(right, m.halves) << "door " << k << " step " << step;
      }
    }
  }
  // Makes sure the random rounds really reached both outcomes; otherwise the comparisons above
  // could pass with little tested.
  EXPECT_GT(opened, 5);
  EXPECT_GT(locked, 5);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace doors_test
}  // namespace xyl::test
