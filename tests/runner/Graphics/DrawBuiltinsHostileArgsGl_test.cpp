// Every drawing built-in of the colour, shape, surface, sprite and 3-D primitive families called
// with hostile arguments (not-a-number, infinities, values far out of any range, strings, 64-bit
// integers) on the GL back end (SDL's offscreen driver): no call may crash or touch memory it does
// not own, and once the state the calls set is put back a plain shape draws its pixels again.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "runner/Font/Font.h"
#include "runner/Function/Function_Draw.h"
#include "runner/Function/Function_SpriteDraw.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Prim3D.h"
#include "runner/Graphics/Primitives.h"
#include "tests/runner/Graphics/SurfaceGlFixture.h"

namespace xyl::test { namespace draw_builtins_hostile_args_gl_test {

// The built-ins that save or load files are left out: random calls would only litter the save area.
const char* const kNames[] = {
    "draw_getpixel", "draw_getpixel_ext", "draw_set_color", "draw_set_colour", "draw_set_alpha", "draw_get_color",
    "draw_get_colour", "draw_get_alpha", "make_color", "make_colour", "make_color_rgb", "make_colour_rgb",
    "make_color_hsv", "make_colour_hsv", "color_get_red", "colour_get_red", "color_get_green", "colour_get_green",
    "color_get_blue", "colour_get_blue", "color_get_hue", "colour_get_hue", "color_get_saturation",
    "colour_get_saturation", "color_get_value", "colour_get_value", "merge_color", "merge_colour",
    "draw_set_blend_mode", "draw_set_blend_mode_ext", "draw_set_color_write_enable",
    "draw_set_colour_write_enable", "draw_set_alpha_test", "draw_set_alpha_test_ref_value", "draw_get_alpha_test",
    "draw_get_alpha_test_ref_value", "draw_clear", "draw_clear_alpha", "draw_get_circle_precision",
    "draw_set_circle_precision", "draw_get_font", "draw_set_font", "draw_get_halign", "draw_set_halign",
    "draw_get_valign", "draw_set_valign", "shader_enable_corner_id", "draw_enable_skeleton_blendmodes",
    "draw_get_enable_skeleton_blendmodes", "draw_enable_swf_aa", "draw_set_swf_aa_level", "draw_get_swf_aa_level",
    "draw_point", "draw_line", "draw_line_width", "draw_rectangle", "draw_roundrect", "draw_roundrect_ext",
    "draw_triangle", "draw_circle", "draw_ellipse", "draw_arrow", "draw_button", "draw_healthbar", "draw_path",
    "draw_point_color", "draw_point_colour", "draw_line_color", "draw_line_colour", "draw_line_width_color",
    "draw_line_width_colour", "draw_rectangle_color", "draw_rectangle_colour", "draw_roundrect_color",
    "draw_roundrect_colour", "draw_roundrect_color_ext", "draw_roundrect_colour_ext", "draw_triangle_color",
    "draw_triangle_colour", "draw_circle_color", "draw_circle_colour", "draw_ellipse_color", "draw_ellipse_colour",
    "draw_primitive_begin", "draw_primitive_begin_texture", "draw_primitive_end", "draw_vertex",
    "draw_vertex_color", "draw_vertex_colour", "draw_vertex_texture", "draw_vertex_texture_color",
    "draw_vertex_texture_colour", "surface_create", "surface_create_ext", "surface_create_special",
    "surface_resize", "surface_free", "surface_exists", "surface_get_width", "surface_get_height",
    "surface_get_texture", "surface_get_target", "surface_get_target_ext", "surface_set_target",
    "surface_set_target_ext", "surface_reset_target", "surface_depth_disable", "surface_get_depth_disable",
    "surface_getpixel", "surface_getpixel_ext", "surface_copy", "surface_copy_part", "background_get_uvs",
    "background_get_texture", "collision_shape", "draw_self", "draw_sprite", "draw_shape", "draw_shape_string",
    "draw_sprite_ext", "draw_sprite_pos", "draw_sprite_stretched", "draw_sprite_stretched_ext", "draw_sprite_part",
    "draw_sprite_part_ext", "draw_sprite_general", "draw_sprite_tiled", "draw_sprite_tiled_ext", "draw_background",
    "draw_background_ext", "draw_background_stretched", "draw_background_stretched_ext", "draw_background_part",
    "draw_background_part_ext", "draw_background_general", "draw_background_tiled", "draw_background_tiled_ext",
    "draw_surface", "draw_surface_ext", "draw_surface_stretched", "draw_surface_stretched_ext",
    "draw_surface_part", "draw_surface_part_ext", "draw_surface_general", "draw_surface_tiled",
    "draw_surface_tiled_ext", "d3d_primitive_begin", "d3d_primitive_begin_texture", "d3d_primitive_end",
    "d3d_vertex", "d3d_vertex_color", "d3d_vertex_colour", "d3d_vertex_texture", "d3d_vertex_texture_color",
    "d3d_vertex_texture_colour", "d3d_vertex_normal", "d3d_vertex_normal_color", "d3d_vertex_normal_colour",
    "d3d_vertex_normal_texture", "d3d_vertex_normal_texture_color", "d3d_vertex_normal_texture_colour",
    "d3d_draw_block", "d3d_draw_cylinder", "d3d_draw_cone", "d3d_draw_ellipsoid", "d3d_draw_wall",
    "d3d_draw_floor",
};

// Fixture for the random calls. It registers the built-ins that are named in kNames, and
// PutStateBack serves twice: in the test just before the final picture, and again in TearDown,
// which also covers a test that stopped early.
class DrawBuiltinsHostileArgsGlTest : public surfacegl::SurfaceGlTest {
 protected:
  void SetUp() override {
    surfacegl::SurfaceGlTest::SetUp();
    // GTEST_SKIP in the base SetUp returns from that function only, so without this check the
    // registration would go on after a skip.
    if (IsSkipped()) return;
    int index = -1;
    // One name stands for its whole family: a family is registered only when its probe name is not
    // found, so built-ins already in the table are not added twice.
    if (!Code_Function_Find("draw_getpixel", &index)) DrawColour_RegisterBuiltins();
    if (!Code_Function_Find("draw_line", &index)) DrawShapes_RegisterBuiltins();
    if (!Code_Function_Find("draw_sprite", &index)) SpriteDraw_RegisterBuiltins();
    if (!Code_Function_Find("d3d_primitive_begin", &index)) D3DModel_RegisterBuiltins();
  }
  void TearDown() override {
    // A skipped SetUp leaves no window, and the flush and state calls need a display to work on.
    if (window_ != nullptr) PutStateBack();
    surfacegl::SurfaceGlTest::TearDown();
  }
  // The order matters: targets are popped first, then pending vertices are flushed, and only then
  // do the defaults go in. The loop relies on each Surface_ResetTarget taking one entry off the
  // stack.
  static void PutStateBack() {
    while (Surface_StackCount() > 0) Surface_ResetTarget();
    FlushVertexBatch();
    // Random order can begin a primitive and never end it, so the primitive state is reset along
    // with colours, text and render state.
    Prim3D_ResetState();
    GR_Draw_InitDefaults();
    GR_Text_ResetDefaults();
    RenderState_InitDefaults();
    GR_SetTextureInterpolationAll(false);
  }
  // The count starts at 0 and the caller's loop runs only while it is above 0, so a count of zero
  // or less means a call without arguments.
  int ArgCount(const char* name) {
    BuiltinFunctionEntry* row = nullptr;
    BuiltinRoutine routine = nullptr;
    int count = 0;
    Code_Function_GetEntry(IndexOf(name), &row, &routine, &count);
    return count;
  }
};

TEST_F(DrawBuiltinsHostileArgsGlTest, HostileArgumentsNeitherCrashNorLeaveDrawingBroken) {
  // A live surface whose id is mixed into the values lets some calls get past the check for a
  // missing surface. Since surface_free and surface_resize are among the names, the same number
  // may later stand for a freed or resized one.
  const int32_t surface = PatternSurface();
  // The values sit on the edges of number conversion: 2147483648 is one above the largest int32,
  // -2147483649 one below the smallest, and 4294967295 is the largest uint32.
  const double values[] = {NAN,    INFINITY, -INFINITY, 1e30,  -1e30,        0,         -1,    1,    2,   3,
                           4,      5,        6,         7,     0.5,          -0.0,      1e-30, 100,  1000, 8192,
                           8193,   16385,    65536,     1e9,   2147483648.0, 4294967295.0, -2147483649.0, 16777215,
                           static_cast<double>(surface)};
  constexpr int kValues = sizeof values / sizeof values[0];
  // The fixed seed makes a build repeat the same calls on each run, so a crash can be reproduced.
  std::mt19937 rng(20270104);
  for (int call = 0; call < 20000; ++call) {
    const char* name = kNames[rng() % (sizeof kNames / sizeof kNames[0])];
    std::vector<RValue*> args;
    for (int i = ArgCount(name); i > 0; --i) {
      const unsigned kind = rng() % 40;
      // kind runs from 0 to 39 and the table has 29 entries, so 29 in 40 arguments come from it.
      // The branches below share the rest: 5 small integers, 2 scaled fractions, 2 strings and 2
      // large integers. A longer table takes its share from the small integers first.
      if (kind < kValues) {
        args.push_back(Real(values[kind]));
      } else if (kind < 34) {
        // Gives -50 to 149. The cast to int comes before the subtraction because an unsigned value
        // would wrap below zero.
        args.push_back(Real(static_cast<double>(static_cast<int>(rng() % 200) - 50)));
      } else if (kind < 36) {
        // The fraction lies in [-0.5, 0.5) and is scaled by 2 to the power 0 to 79, so magnitudes
        // reach 2^78, about 3e23.
        args.push_back(Real(std::ldexp(static_cast<double>(rng()) / 4294967296.0 - 0.5, static_cast<int>(rng() % 80))));
      } else if (kind < 38) {
        args.push_back(Str("x"));
      } else {
        // The shift leaves values just under 2^52 at most: a draw of 4096 becomes 2^32, whose low
        // 32 bits are all zero.
        args.push_back(Int64(static_cast<int64_t>(rng()) << 20));
      }
    }
    Call(name, args);
    // Nested targets are the scripts' to balance; errors are expected and only kept short.
    if (call % 250 == 249) {
      while (Surface_StackCount() > 0) Surface_ResetTarget();
      // Runs after calls 249, 499 and so on up to 19999, the last one, so the final check starts
      // with no errors left over.
      ClearErrors();
    }
  }
  PutStateBack();
  FlushVertexBatch();
  Display_BindScreenTarget();
  // A failed clear has to stop the test, since the pixels read below would then be left from the
  // random calls.
  ASSERT_TRUE(Display_Clear(0xFF000000u, 1.0f, 7));
  // Viewport and view area get the same size, so one unit is one pixel and the coordinates below
  // can be read as pixels.
  GR_SetViewport(0, 0, surfacegl::kScreen, surfacegl::kScreen);
  GR_SetViewArea(0, 0, surfacegl::kScreen, surfacegl::kScreen, 0);
  Call("draw_set_colour", {Real(0xFFFFFF)});
  Call("draw_rectangle", {Real(4), Real(4), Real(9), Real(9), Real(0)});
  const std::vector<uint8_t> px = Screen();
  // The rectangle covers pixels 4 to 9 both ways. Pixel (6, 6) shows that drawing works again, and
  // (20, 20) that nothing spilled over the cleared screen.
  EXPECT_EQ(gputest::Pixel(px, surfacegl::kScreen, 6, 6), 0xFFFFFFFFu);
  EXPECT_EQ(gputest::Pixel(px, surfacegl::kScreen, 20, 20), 0xFF000000u);
}

}  // namespace draw_builtins_hostile_args_gl_test
}  // namespace xyl::test
