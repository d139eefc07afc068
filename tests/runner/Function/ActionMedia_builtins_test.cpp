// The drawing, sprite, particle, sound, resource and window actions: what each draws is exactly
// what the built-in it stands for draws with the arguments the action works out (compared on the
// pending vertex batch), and the messages of the checks the actions make themselves.
#include <gmock/gmock.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runner/Background/Background.h"
#include "runner/Font/Font.h"
#include "runner/Graphics/Primitives.h"
#include "runner/Code/ErrorState.h"
#include "runner/Graphics/Window.h"
#include "runner/Function/Function_Action.h"
#include "runner/Function/Function_Draw.h"
#include "runner/Function/Function_Particle.h"
#include "runner/Function/Function_SpriteDraw.h"
#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/EventRunCode.h"
#include "runner/Particle/Particle.h"
#include "runner/Sound/Audio.h"
#include "runner/Sprite/SpriteMask.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"
#include "tests/runner/Font/FontFixture.h"
#include "tests/runner/Function/BuiltinDisplayTest.h"
#include "tests/runner/Function/BuiltinTestSupport.h"
#include "tests/runner/Function/TextDrawTest.h"

using ::testing::HasSubstr;

namespace action_media_builtins_test {

// The pending batch as it would be submitted.
struct Batch {
  int32_t type = -1;
  int32_t format = 0;
  std::vector<uint8_t> bytes;
  // Memberwise comparison: two batches match only when primitive type, vertex format and every
  // vertex byte agree. A shape at the wrong place, in another colour or with its corners in
  // another order therefore counts as different.
  bool operator==(const Batch&) const = default;
};

class ActionMediaTest : public BuiltinTest {
 protected:
  // Registration is skipped when one known name of a group is already in the registry, because the
  // registry outlives a test. Registering a group again would put its names in twice, which the
  // count of 136 names below would show.
  void SetUp() override {
    BuiltinTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("draw_rectangle", &index)) DrawShapes_RegisterBuiltins();
    if (!Code_Function_Find("draw_set_colour", &index)) DrawColour_RegisterBuiltins();
    if (!Code_Function_Find("part_system_create", &index)) {
      // With the layer members, as the other particle fixtures register them.
      const bool secondGeneration = g_GameFile.secondGeneration;
      g_GameFile.secondGeneration = true;
      Particle_RegisterBuiltins();
      // Put back at once: the flag is raised only for the registration call, and tests that care
      // about the game's format set it themselves.
      g_GameFile.secondGeneration = secondGeneration;
    }
    if (!Code_Function_Find("action_move", &index)) ActionWorld_RegisterBuiltins();
    if (!Code_Function_Find("action_draw_line", &index)) ActionMedia_RegisterBuiltins();
    GR_Draw_InitDefaults();
    FlushVertexBatch();
    ActionRelativeFlag = 0;
    // The instance is built directly, without a room. Its position (10, 20) is what the relative
    // checks count on: an action given (1, 2) then draws at (11, 22).
    self_ = std::make_unique<CInstance>(10.0f, 20.0f, 100001, 0, false);
    savedHealth_ = g_RunnerGlobals.health;
    savedEngine_ = g_AudioEngine;
  }
  void TearDown() override {
    // The actions keep their system's id: freed below, it would be taken as made by the next test.
    Act("action_partsyst_destroy", std::vector<RValue*>{});
    Particle_FreeAll();
    FlushVertexBatch();
    GR_Draw_InitDefaults();
    ActionRelativeFlag = 0;
    // Released only after the destroy action above, because Act passes this instance to every
    // action it calls.
    self_.reset();
    g_RunnerGlobals.health = savedHealth_;
    g_AudioEngine = savedEngine_;
    BuiltinTest::TearDown();
  }

  // Looks the name up in the registry and calls it by index, with self_ as both self and other.
  // The result starts as undefined, so an action that writes no result can be told from one that
  // returns 0.
  RValue* Act(const char* name, std::vector<RValue*> args) {
    RValue* result = NewValue();
    RValue_SetUndefined(result);
    CallBuiltinByIndex(self_.get(), self_.get(), result, static_cast<int>(args.size()), IndexOf(name), args.data());
    return result;
  }
  // Number-only shorthand: each number becomes a real value and the call goes on to the overload
  // above. An action that takes a text needs that overload directly.
  RValue* Act(const char* name, std::initializer_list<double> numbers) {
    std::vector<RValue*> args;
    for (double d : numbers) args.push_back(Real(d));
    return Act(name, args);
  }
  // The batch one call leaves, then dropped.
  Batch Drawn(const char* name, std::initializer_list<double> numbers) {
    // Emptying the batch first makes the bytes copied below belong to this call alone. What is
    // compared is the pending batch, so a call that submitted vertices halfway through would leave
    // only its last part here.
    FlushVertexBatch();
    Act(name, numbers);
    Batch out;
    out.type = g_VertexBatch.type;
    out.format = g_VertexBatch.format;
    // The size in bytes is the vertex count times the stride, widened before multiplying. The copy
    // has to be taken before the closing flush, which empties the batch for the next comparison.
    out.bytes.assign(g_VertexBatch.array, g_VertexBatch.array + static_cast<size_t>(g_VertexBatch.count) * g_VertexBatch.stride);
    FlushVertexBatch();
    return out;
  }

  std::unique_ptr<CInstance> self_;

 private:
  double savedHealth_ = 0;
  bool savedEngine_ = false;
};

// Checks the registry rather than the drawing: each media action must be there with the argument
// count in its row. The two spellings of colour are separate entries and have a row each.
TEST_F(ActionMediaTest, EveryActionNameIsRegisteredOnceWithItsArgumentCount) {
  const std::pair<const char*, int> rows[] = {
      {"action_draw_sprite", 4}, {"action_draw_background", 4}, {"action_draw_text", 3},
      {"action_draw_text_transformed", 6}, {"action_draw_variable", 3}, {"action_draw_score", 3},
      {"action_draw_life", 3}, {"action_draw_life_images", 3}, {"action_draw_health", 6},
      {"action_draw_rectangle", 5}, {"action_draw_gradient_hor", 6}, {"action_draw_gradient_vert", 6},
      {"action_draw_ellipse", 5}, {"action_draw_ellipse_gradient", 6}, {"action_draw_line", 4},
      {"action_draw_arrow", 5}, {"action_effect", 6}, {"action_highscore_show", 11}, {"action_color", 1},
      {"action_colour", 1}, {"action_font", 2}, {"action_fullscreen", 1}, {"action_snapshot", 1},
      {"action_set_cursor", 2}, {"action_message", 1}, {"action_show_info", 0}, {"action_show_video", 3},
      {"action_webpage", 1}, {"action_set_sprite", 2}, {"action_sprite_set", 3}, {"action_sprite_transform", 4},
      {"action_sprite_color", 2}, {"action_sprite_colour", 2}, {"action_sound", 2}, {"action_end_sound", 1},
      {"action_if_sound", 1}, {"action_cd_play", 2}, {"action_cd_stop", 0}, {"action_cd_pause", 0},
      {"action_cd_resume", 0}, {"action_cd_present", 0}, {"action_cd_playing", 0},
      {"action_replace_sprite", 3}, {"action_replace_sound", 2}, {"action_replace_background", 2},
      {"action_draw_font", 1}, {"action_draw_font_old", 6}, {"action_fill_color", 1}, {"action_fill_colour", 1},
      {"action_line_color", 1}, {"action_line_colour", 1}, {"action_partsyst_create", 1},
      {"action_partsyst_destroy", 0}, {"action_partsyst_clear", 0}, {"action_parttype_create", 6},
      {"action_parttype_create_old", 6}, {"action_parttype_color", 6}, {"action_parttype_colour", 6},
      {"action_parttype_life", 3}, {"action_parttype_speed", 6}, {"action_parttype_gravity", 3},
      {"action_parttype_secondary", 5}, {"action_partemit_create", 6}, {"action_partemit_destroy", 1},
      {"action_partemit_burst", 3}, {"action_partemit_stream", 3},
  };
  for (const auto& [name, argc] : rows) {
    // A count no action has, so a lookup that failed to write the count could not pass for an
    // action with 0 arguments.
    int registered = -99;
    Code_Function_GetEntry(IndexOf(name), nullptr, nullptr, &registered);
    EXPECT_EQ(registered, argc) << name;
  }
  // With the world actions: 136 names, none twice.
  std::multiset<std::string> names;
  // Walks the whole registry and keeps repeats, which is why a multiset is used: comparing its
  // size with that of a plain set shows whether a name was registered twice.
  for (int i = 0; i < Code_Function_Count(); ++i) {
    BuiltinFunctionEntry* row = nullptr;
    Code_Function_GetEntry(i, &row, nullptr, nullptr);
    if (row != nullptr && std::strncmp(row->name, "action_", 7) == 0) names.insert(row->name);
  }
  // The 66 rows above and the 70 of the world action table make 136. Adding an action means
  // changing this total as well as the table it belongs to.
  EXPECT_EQ(names.size(), 136u);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

// Each action is paired with the built-in call it should equal, first with the relative flag off,
// when the numbers are used as they stand, and then with it on.
TEST_F(ActionMediaTest, ShapesDrawWhatTheirBuiltinsDrawAtTheRelativePlace) {
  EXPECT_EQ(Drawn("action_draw_rectangle", {1, 2, 30, 40, 0}), Drawn("draw_rectangle", {1, 2, 30, 40, 0}));
  EXPECT_EQ(Drawn("action_draw_line", {1, 2, 30, 40}), Drawn("draw_line", {1, 2, 30, 40}));
  EXPECT_EQ(Drawn("action_draw_arrow", {1, 2, 30, 40, 8}), Drawn("draw_arrow", {1, 2, 30, 40, 8}));
  EXPECT_EQ(Drawn("action_draw_ellipse", {1, 2, 30, 40, 0}), Drawn("draw_ellipse", {1, 2, 30, 40, 0}));
  // The two colours are spread over the four corners, which run clockwise from the top left.
  // First, second, second, first puts the first colour on the left side and the second on the
  // right.
  EXPECT_EQ(Drawn("action_draw_gradient_hor", {1, 2, 30, 40, 0x11, 0x22}),
            Drawn("draw_rectangle_colour", {1, 2, 30, 40, 0x11, 0x22, 0x22, 0x11, 0}));
  // With the corners in the same order, first, first, second, second gives the top edge the first
  // colour and the bottom edge the second. The closing 0 asks for a filled shape.
  EXPECT_EQ(Drawn("action_draw_gradient_vert", {1, 2, 30, 40, 0x11, 0x22}),
            Drawn("draw_rectangle_colour", {1, 2, 30, 40, 0x11, 0x11, 0x22, 0x22, 0}));
  EXPECT_EQ(Drawn("action_draw_ellipse_gradient", {1, 2, 30, 40, 0x11, 0x22}),
            Drawn("draw_ellipse_colour", {1, 2, 30, 40, 0x11, 0x22, 0}));

  Act("action_set_relative", {1});  // self is at (10, 20)
  // Both corners move by self's position: (1, 2) becomes (11, 22) and (30, 40) becomes (40, 60).
  // The built-in used for comparison takes its numbers as absolute even while the flag is on.
  const Batch moved = Drawn("action_draw_rectangle", {1, 2, 30, 40, 0});
  EXPECT_EQ(moved, Drawn("draw_rectangle", {11, 22, 40, 60, 0}));
  // Shows that the comparison can tell the two places apart, so the match above means that the
  // rectangle really moved.
  EXPECT_NE(moved, Drawn("draw_rectangle", {1, 2, 30, 40, 0}));
  EXPECT_EQ(Drawn("action_draw_line", {0, 0, 5, 5}), Drawn("draw_line", {10, 20, 15, 25}));
}

TEST_F(ActionMediaTest, HealthBarColoursByIndex) {
  g_RunnerGlobals.health = 40;
  struct Case {
    // The first two fields are the indices given to the action; the others are what those indices
    // should turn into: the back colour, the bar's colours at low, middle and high health, and
    // whether the back is drawn. Colours are written 0xBBGGRR.
    double back, bar;
    uint32_t backColour, low, middle, high;
    bool showBack;
  };
  const Case cases[] = {
      {0, 0, 0, 0x0000FF, 0x00FFFF, 0x00FF00, false},         // no background; red through yellow to lime
      {3, 12, 0xC0C0C0, 0x0000FF, 0x0000FF, 0x0000FF, true},  // silver shown; red for all three
      {99, 1, 0, 0x000000, 0x808080, 0xFFFFFF, true},         // black, gray, white; unknown back black
      {2, 40, 0x808080, 0, 0, 0, true},                       // unknown bar black
  };
  for (const Case& k : cases) {
    FlushVertexBatch();
    // The expected bar is drawn straight through the graphics call with health 40, the value set
    // in the globals above, because the action takes its health from there and not from an
    // argument.
    GR_Draw_Healthbar(0, 0, 100, 10, 40, k.backColour, k.low, k.middle, k.high, 0, k.showBack, true);
    // Copied before Drawn runs, since Drawn begins by flushing the batch and the expected vertices
    // would be gone.
    Batch direct;
    direct.type = g_VertexBatch.type;
    direct.format = g_VertexBatch.format;
    direct.bytes.assign(g_VertexBatch.array,
                        g_VertexBatch.array + static_cast<size_t>(g_VertexBatch.count) * g_VertexBatch.stride);
    EXPECT_EQ(Drawn("action_draw_health", {0, 0, 100, 10, k.back, k.bar}), direct) << k.back << "/" << k.bar;
  }
}

// The bar's fill as the device receives it: bar colour 0 passes through yellow, not through the
// mix of red and lime that draw_healthbar's two colours give.
class ActionHealthBarTest : public BuiltinDisplayTest {
 protected:
  void SetUp() override {
    BuiltinDisplayTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("action_draw_line", &index)) ActionMedia_RegisterBuiltins();
    GR_Draw_InitDefaults();
    FlushVertexBatch();
    ActionRelativeFlag = 0;
    savedHealth_ = g_RunnerGlobals.health;
  }
  void TearDown() override {
    FlushVertexBatch();
    GR_Draw_InitDefaults();
    g_RunnerGlobals.health = savedHealth_;
    BuiltinDisplayTest::TearDown();
  }
  // The colour (0xBBGGRR) of the first triangle-list draw of the action.
  uint32_t FillColour(double health) {
    // Draws the bar through the action and reads its colour back from the recorded device draws.
    // Back index 0 draws no background, so the first triangle list with a whole vertex in it
    // belongs to the fill.
    g_RunnerGlobals.health = health;
    display_.Rec().Reset();
    display_.Rec().enabled = true;
    std::vector<RValue*> args;
    for (double d : {0.0, 0.0, 100.0, 10.0, 0.0, 0.0}) args.push_back(Real(d));
    Call("action_draw_health", args);
    // The action only fills the batch. Without this flush nothing would have reached the recorder
    // when the loop looks through its draws.
    FlushVertexBatch();
    for (const host::gpu::DrawRecord& d : display_.Rec().draws) {
      if (d.topology != host::gpu::PrimitiveTopology::kTriangleList || d.vertices.size() < sizeof(VertexTexColourPos)) {
        continue;
      }
      VertexTexColourPos v;  // the device's layout of the batch
      // Copied out because the record is a plain byte vector, which promises no alignment for the
      // vertex type. Only the first vertex is read, and the mask on the return drops its alpha.
      std::memcpy(&v, d.vertices.data(), sizeof v);
      return v.colour & 0xFFFFFFu;
    }
    // Reported as a failure of its own because the 0 returned after it is also a valid colour,
    // black.
    ADD_FAILURE() << "no fill drawn";
    return 0;
  }
  double savedHealth_ = 0;
};

TEST_F(ActionHealthBarTest, BarColourZeroRunsFromRedThroughYellowToLime) {
  // Just above zero there is still health to show, but the step toward yellow is too small to
  // change an eight-bit channel. At 50 the middle colour stands alone, where an even mix of red
  // and lime would be near 0x007F7F.
  EXPECT_EQ(FillColour(0.001), 0x0000FFu);  // red
  EXPECT_EQ(FillColour(50), 0x00FFFFu);     // yellow
  EXPECT_EQ(FillColour(100), 0x00FF00u);    // lime
}

TEST_F(ActionMediaTest, ColourSettingGoesThroughTheDrawColour) {
  Act("action_colour", {0x123456});
  EXPECT_EQ(GR_GetDrawColour() & 0xFFFFFFu, 0x123456u);
  Act("action_color", {0x00FF00});
  EXPECT_EQ(GR_GetDrawColour() & 0xFFFFFFu, 0x00FF00u);
}

TEST_F(ActionMediaTest, SpriteTransformMirrorsAndColourSetsBlendAndAlpha) {
  // The last argument chooses the mirroring: 3 negates both scales, so (2, 1) becomes (-2, -1),
  // while 2 negates only the vertical one, so (2, 3) becomes (2, -3).
  Act("action_sprite_transform", {2, 1, 0, 3});
  EXPECT_FLOAT_EQ(self_->image_xscale, -2);
  EXPECT_FLOAT_EQ(self_->image_yscale, -1);
  Act("action_sprite_transform", {2, 3, 45, 2});
  EXPECT_FLOAT_EQ(self_->image_xscale, 2);
  EXPECT_FLOAT_EQ(self_->image_yscale, -3);
  EXPECT_FLOAT_EQ(self_->image_angle, 45);
  Act("action_sprite_colour", {0x0000FF, 0.5});
  EXPECT_EQ(self_->image_blend, 0x0000FFu);
  EXPECT_FLOAT_EQ(self_->image_alpha, 0.5f);
  // An instance with its own scale, angle or blend must no longer be marked as having the default
  // transform.
  EXPECT_FALSE(self_->HasFlag(INSTANCE_DEFAULT_TRANSFORM));

  // After the unknown-sprite message the action does nothing further.
  const float index = self_->image_index, speed = self_->image_speed;
  // The 5 would change the scale if the action went on after its message, so the scales are
  // checked against the 2 and -3 left by the transform above.
  Act("action_set_sprite", {77, 5});
  EXPECT_THAT(Errors(), HasSubstr("Setting instance to non-existing sprite: 77"));
  EXPECT_FLOAT_EQ(self_->image_xscale, 2);
  EXPECT_FLOAT_EQ(self_->image_yscale, -3);
  ClearErrors();
  // Image 3 and speed 0.25 must likewise not be taken over. The errors were cleared just before,
  // so the same message found again has to come from this action.
  Act("action_sprite_set", {77, 3, 0.25});
  EXPECT_THAT(Errors(), HasSubstr("Setting instance to non-existing sprite: 77"));
  EXPECT_FLOAT_EQ(self_->image_index, index);
  EXPECT_FLOAT_EQ(self_->image_speed, speed);
}

TEST_F(ActionMediaTest, MissingSpritesBackgroundsAndResourcesGiveTheActionsMessages) {
  Act("action_draw_sprite", {5, 0, 0, 0});
  EXPECT_THAT(Errors(), HasSubstr("Trying to draw a non-existing sprite."));
  Act("action_draw_background", {5, 0, 0, 1});
  EXPECT_THAT(Errors(), HasSubstr("Trying to draw a non-existing background."));
  ClearErrors();
  Act("action_draw_life_images", {0, 0, 5});  // unknown sprite: nothing, no message
  EXPECT_EQ(Errors(), "");
  // The vector is written out because one argument is a text, which the overload for plain numbers
  // cannot take.
  Act("action_replace_sprite", {std::vector<RValue*>{Real(5), Str("x.png"), Real(1)}});
  EXPECT_THAT(Errors(), HasSubstr("Trying to replace non-existing resource."));
  EXPECT_EQ(Fatals(), 0);
}

// A data file may give a sprite any width: the places of the later images run past 32 bits.
SpriteCollisionData* g_WideLifeSprite = nullptr;

TEST_F(ActionMediaTest, LifeImagesOfAVeryWideSpriteWorkTheirPlacesOutWide) {
  auto wide = std::make_unique<SpriteCollisionData>();
  // With four lives the images go at 0, 2^30, 2^31 and 3 * 2^30. The third is already one past
  // 2147483647, the largest 32-bit place, so the products have to be worked out in a wider type.
  wide->width = 1 << 30;
  wide->height = 8;
  wide->frameCount = 1;
  g_WideLifeSprite = wide.get();
  Sprite_SetCollisionLookup([](int32_t i) { return i == 0 ? g_WideLifeSprite : nullptr; });
  // Saved here because the fixture puts back health and the audio engine flag, but not the lives.
  const double savedLives = g_RunnerGlobals.lives;
  g_RunnerGlobals.lives = 4;
  Act("action_draw_life_images", {0, 0, 0});
  g_RunnerGlobals.lives = savedLives;
  // The lookup is removed before the sprite it hands out is destroyed at the end of the test.
  Sprite_SetCollisionLookup(nullptr);
  g_WideLifeSprite = nullptr;
  EXPECT_EQ(Fatals(), 0);
}

TEST_F(ActionMediaTest, OldSoundActionsReportMissingSounds) {
  // Selects the older sound path; TearDown restores the flag. Playing or stopping a missing sound
  // reports an error there, while asking whether it plays answers 0 without one.
  g_AudioEngine = false;
  Act("action_sound", {3, 0});
  EXPECT_THAT(Errors(), HasSubstr("Trying to play non-existing sound."));
  Act("action_end_sound", {3});
  EXPECT_THAT(Errors(), HasSubstr("Trying to stop non-existing sound."));
  ClearErrors();
  RValue* playing = Act("action_if_sound", {3});
  ASSERT_EQ(RValue_Kind(playing), VALUE_REAL);
  EXPECT_EQ(playing->val, 0);
  EXPECT_EQ(Errors(), "");
}

TEST_F(ActionMediaTest, ParticleSlotsAndTheEmitterCheck) {
  Act("action_partsyst_create", {5});
  // The system exists but emitter slot 3 has not been filled, so the burst is refused with a
  // message. The same call succeeds further down, once the type and the emitter have been made.
  Act("action_partemit_burst", {3, 0, 10});
  EXPECT_THAT(Errors(), HasSubstr("The particle emitter must first be created."));
  ClearErrors();
  Act("action_parttype_create", {0, 1, -1, 0.5, 1, 0});
  Act("action_parttype_life", {0, 10, 20});
  Act("action_partemit_create", {3, 0, 0, 100, 0, 100});
  Act("action_partemit_burst", {3, 0, 10});
  Act("action_partemit_stream", {3, 0, 2});
  EXPECT_EQ(Errors(), "");
  // System 0 is the first one made, as TearDown frees the particle tables after each test. The
  // count is 10 and not 12: the burst makes its particles at once, while the stream of 2 has had
  // no step to run in.
  RValue* count = Call("part_particles_count", {Real(0)});
  ASSERT_EQ(RValue_Kind(count), VALUE_REAL);
  EXPECT_EQ(count->val, 10);
  Act("action_partsyst_clear", {});
  // Clearing removes the particles but not the system; that goes only with the destroy action,
  // which the last check confirms.
  EXPECT_EQ(Call("part_particles_count", {Real(0)})->val, 0);
  Act("action_partemit_destroy", {3});
  Act("action_partsyst_destroy", {});
  EXPECT_EQ(Call("part_system_exists", {Real(0)})->val, 0);
  EXPECT_EQ(Fatals(), 0);
}

TEST_F(ActionMediaTest, FullscreenModesAndToggle) {
  const bool start = Window_IsFullscreen();
  // Mode 2 is fullscreen, 1 is windowed and 0 switches to the other. Beginning with 2 gives the
  // toggles a known state whatever the window was in before, and that first state is put back at
  // the end.
  Act("action_fullscreen", {2});
  EXPECT_TRUE(Window_IsFullscreen());
  Act("action_fullscreen", {0});
  EXPECT_FALSE(Window_IsFullscreen());
  Act("action_fullscreen", {0});
  EXPECT_TRUE(Window_IsFullscreen());
  Act("action_fullscreen", {1});
  EXPECT_FALSE(Window_IsFullscreen());
  Window_SetFullscreen(start);
}

TEST_F(ActionMediaTest, CursorSpriteAndSystemCursor) {
  const int32_t savedSprite = g_RunnerGlobals.cursorSprite;
  const int savedCursor = Window_GetCursor();
  // The first argument is the cursor sprite, the second whether the system cursor shows. They are
  // independent: here a sprite is set while the system cursor is hidden, and the next call does
  // the reverse.
  Act("action_set_cursor", {3, 0});
  EXPECT_EQ(g_RunnerGlobals.cursorSprite, 3);
  EXPECT_EQ(Window_GetCursor(), -1);  // none
  Act("action_set_cursor", {-1, 1});
  EXPECT_EQ(g_RunnerGlobals.cursorSprite, -1);
  EXPECT_EQ(Window_GetCursor(), 0);  // the default arrow
  g_RunnerGlobals.cursorSprite = savedSprite;
  Window_SetCursor(savedCursor);
}

TEST_F(ActionMediaTest, CursorShowFlagOverridesTheGamesOption) {
  const bool savedOption = g_WindowGameConfig.optionShowCursor;
  const int32_t savedSprite = g_RunnerGlobals.cursorSprite;
  const int savedCursor = Window_GetCursor();
  struct Case {
    bool optionBefore;
    double show;
    bool optionAfter;
    int cursor;
  };
  // Values above zero show the cursor and the others hide it, so 2 acts as 1 and -1 as 0. The
  // option ends up following the argument whether or not it already agreed with it.
  const Case cases[] = {{false, 1, true, 0}, {false, 2, true, 0}, {true, 0, false, -1}, {true, -1, false, -1},
                        {true, 1, true, 0},  {false, 0, false, -1}};
  for (const Case& c : cases) {
    g_WindowGameConfig.optionShowCursor = c.optionBefore;
    Act("action_set_cursor", {-1, c.show});
    EXPECT_EQ(g_WindowGameConfig.optionShowCursor, c.optionAfter) << c.optionBefore << " " << c.show;
    EXPECT_EQ(Window_GetCursor(), c.cursor) << c.optionBefore << " " << c.show;
  }
  g_WindowGameConfig.optionShowCursor = savedOption;
  g_RunnerGlobals.cursorSprite = savedSprite;
  Window_SetCursor(savedCursor);
}

TEST_F(ActionMediaTest, AWebpageThatCannotBeOpenedIsReported) {
  Act("action_webpage", std::vector<RValue*>{Str("ftp://example.org/")});  // only web and mail open
  EXPECT_THAT(Errors(), HasSubstr("Failed to open the webpage."));
  EXPECT_EQ(Fatals(), 0);
}

TEST_F(ActionMediaTest, SlotsOutsideTheSixteenAreIgnored) {
  // With a system in place, only the slot numbers can be at fault. Slots run from 0 to 15: 16 is
  // the first one past the end and -1 the last one before the start, and a slot outside gives no
  // message, not even the one about a missing emitter.
  Act("action_partsyst_create", {0});
  Act("action_parttype_life", {16, 1, 2});
  Act("action_parttype_life", {-1, 1, 2});
  Act("action_partemit_create", {99, 0, 0, 1, 0, 1});
  Act("action_partemit_burst", {-5, 0, 1});
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(Fatals(), 0);
}

// What the background actions draw, on a device: the background's own image.
class ActionBackgroundTest : public BuiltinDisplayTest {
 protected:
  void SetUp() override {
    BuiltinDisplayTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("draw_background_ext", &index)) SpriteDraw_RegisterBuiltins();
    if (!Code_Function_Find("action_draw_line", &index)) ActionMedia_RegisterBuiltins();
    GR_Draw_InitDefaults();
    FlushVertexBatch();
    ActionRelativeFlag = 0;
    secondGeneration_ = g_GameFile.secondGeneration;
    // Tiling fills the visible area, so fixed bounds keep the tiles of the direct call and those
    // of the action the same.
    GR_SetCullBounds(0, 0, 16, 16);  // the tiles of a view of 16 x 16
  }
  void TearDown() override {
    FlushVertexBatch();
    Background_FreeAll();
    GR_ResetCullBounds();
    g_GameFile.secondGeneration = secondGeneration_;
    BuiltinDisplayTest::TearDown();
  }
  // The vertices waiting in the batch, then dropped.
  static std::vector<uint8_t> Pending() {
    std::vector<uint8_t> out(g_VertexBatch.array,
                             g_VertexBatch.array + static_cast<size_t>(g_VertexBatch.count) * g_VertexBatch.stride);
    FlushVertexBatch();
    return out;
  }
  bool secondGeneration_ = false;
};

// Newer-format games have backgrounds too, although their draw_background built-ins name sprites
// (and there is no sprite 0 here).
TEST_F(ActionBackgroundTest, DrawsTheBackgroundInEitherFormat) {
  // The two reference pictures come from the background's own draw calls: once at (4, 5), and
  // tiled from there. The action has to match them byte for byte.
  const int32_t b = Background_AddEmpty();
  Background_Data(b)->CreateColour(3, 2, 0xFFFFFFFFu, true);
  Background_Data(b)->DrawExt(4, 5, 1, 1, 0, 0xFFFFFF, 1);
  const std::vector<uint8_t> once = Pending();
  Background_Data(b)->DrawTiled(4, 5, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1);
  const std::vector<uint8_t> tiled = Pending();
  // Both references must hold vertices, or an action that drew nothing would match them.
  ASSERT_FALSE(once.empty());
  ASSERT_FALSE(tiled.empty());
  for (bool secondGeneration : {false, true}) {
    g_GameFile.secondGeneration = secondGeneration;
    for (double tiling : {0, 1}) {
      std::vector<RValue*> args;
      for (double d : {static_cast<double>(b), 4.0, 5.0, tiling}) args.push_back(Real(d));
      Call("action_draw_background", args);
      EXPECT_EQ(Pending(), tiling > 0 ? tiled : once) << secondGeneration << "/" << tiling;
    }
  }
  EXPECT_EQ(Errors(), "");
}


// What the text actions draw, with a font whose every printable character has a glyph.
class ActionTextTest : public TextDrawTest {
 protected:
  void SetUp() override {
    TextDrawTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("action_draw_line", &index)) ActionMedia_RegisterBuiltins();
    ActionRelativeFlag = 0;
    score_ = g_RunnerGlobals.score;
  }
  void TearDown() override {
    g_RunnerGlobals.score = score_;
    TextDrawTest::TearDown();
  }
  double score_ = 0;
};

// The text reaches the screen turned once: in a first-generation game "#" breaks the line of
// draw_text only, "\#" stays a "#" there, and draw_variable shows its value's "#" as it is.
TEST_F(ActionTextTest, HashesAreTurnedOnceAndOnlyWhereTheActionTurnsThem) {
  g_RunnerGlobals.score = 10;
  struct Case {
    bool secondGeneration;
    const char* action;
    const char* text;
    // The expected text goes through draw_text, which in a first-generation game turns "#" itself.
    // A "#" that should appear on screen is therefore written as "\#" in this column, and a line
    // break as a real one.
    const char* shown;  // what draw_text shows from this text
  } cases[] = {
      {false, "action_draw_text", "a#b", "a\nb"},
      {false, "action_draw_text", "a\\#b", "a\\#b"},
      {false, "action_draw_text_transformed", "a\\#b", "a\\#b"},
      {false, "action_draw_variable", "a#b", "a\\#b"},
      {false, "action_draw_variable", "a\\#b", "a\\\\#b"},
      {false, "action_draw_score", "s\\#", "s\\#10"},
      {false, "action_draw_score", "s#", "s\n10"},
      {true, "action_draw_text", "a#b", "a#b"},
      {true, "action_draw_variable", "a\\#b", "a\\#b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + c.text + (c.secondGeneration ? " (newer format)" : ""));
    // Set before both draws, so the reference and the action read their text under the same rules.
    g_GameFile.secondGeneration = c.secondGeneration;
    const bool transformed = std::strcmp(c.action, "action_draw_text_transformed") == 0;
    std::vector<RValue*> want = {Real(10), Real(11), Str(c.shown)};
    // Scale 1 by 1 and angle 0 leave the text where plain draw_text would put it; only the call
    // differs.
    if (transformed) want.insert(want.end(), {Real(1), Real(1), Real(0)});
    const std::vector<uint8_t> shown = Drawn(transformed ? "draw_text_transformed" : "draw_text", want);
    ASSERT_FALSE(shown.empty());
    std::vector<RValue*> args = {Str(c.text), Real(10), Real(11)};
    if (transformed) args.insert(args.end(), {Real(1), Real(1), Real(0)});
    // The score action takes its place first and its caption last, the other way round from the
    // text actions. It adds the score to the caption, so "s#" with a score of 10 shows as "s", a
    // line break and "10".
    if (std::strcmp(c.action, "action_draw_score") == 0) args = {Real(10), Real(11), Str(c.text)};
    EXPECT_EQ(Drawn(c.action, args), shown);
  }
  EXPECT_EQ(Errors(), "");
}

}  // namespace action_media_builtins_test
