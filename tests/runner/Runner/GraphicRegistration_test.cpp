// Every graphics built-in with the argument count it is registered with, family by family, as
// the start-up registers them; colour/color spellings share one routine. Counts are those each
// body reads (display_reset reads two; draw_skeleton_instance eleven).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/Function.h"
#include "runner/Runner/StartUp.h"
#include "runner/Runner/Subsystems.h"
#include "testkit/ConsoleCapture.h"

namespace graphic_registration_test {

// Checks the table of built-in functions that start-up fills against expected rows, one table of
// rows per family. The fixture clears the registry and runs the real registration before each
// test, so the tests look at what start-up leaves and register nothing themselves. Two tests go
// from the rows to the registry: each name is looked up, its index is turned into an entry, and
// the entry's argument count is compared with the row. The third goes the other way, walking the
// registry by index and pairing spellings without using the rows. The registry is shared global
// state, which is why it is cleared on both sides of each test.
struct Row {
  // The exact spelling handed to the lookup, and also the label a failure prints. The rows point
  // at string literals, so nothing has to own or free them.
  const char* name;
  // Compared for equality with the registered count, so -1 is an ordinary expected value here: it
  // matches an entry registered with -1 and no other.
  int count;
};

// draw colour and alpha state
const Row k_draw_colour_and_alpha_state[] = {
    {"draw_enable_drawevent", 1},
    {"draw_getpixel", 2},
    {"draw_getpixel_ext", 2},
    {"draw_set_color", 1},
    {"draw_set_colour", 1},
    {"draw_set_alpha", 1},
    {"draw_get_color", 0},
    {"draw_get_colour", 0},
    {"draw_get_alpha", 0},
    {"make_color", 3},
    {"make_colour", 3},
    {"make_color_rgb", 3},
    {"make_colour_rgb", 3},
    {"make_color_hsv", 3},
    {"make_colour_hsv", 3},
    {"color_get_red", 1},
    {"colour_get_red", 1},
    {"color_get_green", 1},
    {"colour_get_green", 1},
    {"color_get_blue", 1},
    {"colour_get_blue", 1},
    {"color_get_hue", 1},
    {"colour_get_hue", 1},
    {"color_get_saturation", 1},
    {"colour_get_saturation", 1},
    {"color_get_value", 1},
    {"colour_get_value", 1},
    {"merge_color", 3},
    {"merge_colour", 3},
    {"draw_set_blend_mode", 1},
    {"draw_set_blend_mode_ext", 2},
    {"draw_set_color_write_enable", 4},
    {"draw_set_colour_write_enable", 4},
    {"draw_set_alpha_test", 1},
    {"draw_set_alpha_test_ref_value", 1},
    {"draw_get_alpha_test", 0},
    {"draw_get_alpha_test_ref_value", 0},
    {"draw_clear", 1},
    {"draw_clear_alpha", 2},
    {"draw_get_circle_precision", 0},
    {"draw_set_circle_precision", 1},
    {"draw_get_font", 0},
    {"draw_set_font", 1},
    {"draw_get_halign", 0},
    {"draw_set_halign", 1},
    {"draw_get_valign", 0},
    {"draw_set_valign", 1},
    {"shader_enable_corner_id", 1},
    {"draw_enable_skeleton_blendmodes", 1},
    {"draw_get_enable_skeleton_blendmodes", 0},
    {"draw_enable_swf_aa", 1},
    {"draw_set_swf_aa_level", 1},
    {"draw_get_swf_aa_level", 0},
};

// primitive shapes and draw_primitive
const Row k_primitive_shapes_and_draw_primitive[] = {
    {"draw_point", 2},
    {"draw_line", 4},
    {"draw_line_width", 5},
    {"draw_rectangle", 5},
    {"draw_roundrect", 5},
    {"draw_roundrect_ext", 7},
    {"draw_triangle", 7},
    {"draw_circle", 4},
    {"draw_ellipse", 5},
    {"draw_arrow", 5},
    {"draw_button", 5},
    {"draw_healthbar", 11},
    {"draw_path", 4},
    {"draw_point_color", 3},
    {"draw_point_colour", 3},
    {"draw_line_color", 6},
    {"draw_line_colour", 6},
    {"draw_line_width_color", 7},
    {"draw_line_width_colour", 7},
    {"draw_rectangle_color", 9},
    {"draw_rectangle_colour", 9},
    {"draw_roundrect_color", 7},
    {"draw_roundrect_colour", 7},
    {"draw_roundrect_color_ext", 9},
    {"draw_roundrect_colour_ext", 9},
    {"draw_triangle_color", 10},
    {"draw_triangle_colour", 10},
    {"draw_circle_color", 6},
    {"draw_circle_colour", 6},
    {"draw_ellipse_color", 7},
    {"draw_ellipse_colour", 7},
    {"draw_primitive_begin", 1},
    {"draw_primitive_begin_texture", 2},
    {"draw_primitive_end", 0},
    {"draw_vertex", 2},
    {"draw_vertex_color", 4},
    {"draw_vertex_colour", 4},
    {"draw_vertex_texture", 4},
    {"draw_vertex_texture_color", 6},
    {"draw_vertex_texture_colour", 6},
};

// sprite, background and surface drawing
const Row k_sprite_background_and_surface_drawing[] = {
    {"screen_save", 1},
    {"screen_save_part", 5},
    {"background_get_uvs", 2},
    {"background_get_texture", 1},
    {"collision_shape", 9},
    {"draw_self", 0},
    {"draw_sprite", 4},
    {"draw_shape", 12},
    {"draw_shape_string", 11},
    {"draw_sprite_ext", 9},
    {"draw_sprite_pos", 11},
    {"draw_sprite_stretched", 6},
    {"draw_sprite_stretched_ext", 8},
    {"draw_sprite_part", 8},
    {"draw_sprite_part_ext", 12},
    {"draw_sprite_general", 16},
    {"draw_sprite_tiled", 4},
    {"draw_sprite_tiled_ext", 8},
    {"draw_background", 3},
    {"draw_background_ext", 8},
    {"draw_background_stretched", 5},
    {"draw_background_stretched_ext", 7},
    {"draw_background_part", 7},
    {"draw_background_part_ext", 11},
    {"draw_background_general", 15},
    {"draw_background_tiled", 3},
    {"draw_background_tiled_ext", 7},
    {"draw_surface", 3},
    {"draw_surface_ext", 8},
    {"draw_surface_stretched", 5},
    {"draw_surface_stretched_ext", 7},
    {"draw_surface_part", 7},
    {"draw_surface_part_ext", 11},
    {"draw_surface_general", 15},
    {"draw_surface_tiled", 3},
    {"draw_surface_tiled_ext", 7},
};

// legacy tiles
const Row k_legacy_tiles[] = {
    {"tile_get_x", 1},
    {"tile_get_y", 1},
    {"tile_get_left", 1},
    {"tile_get_top", 1},
    {"tile_get_width", 1},
    {"tile_get_height", 1},
    {"tile_get_depth", 1},
    {"tile_get_visible", 1},
    {"tile_get_xscale", 1},
    {"tile_get_yscale", 1},
    {"tile_get_blend", 1},
    {"tile_get_alpha", 1},
    {"tile_get_background", 1},
    {"tile_set_visible", 2},
    {"tile_set_background", 2},
    {"tile_set_region", 5},
    {"tile_set_position", 3},
    {"tile_set_depth", 2},
    {"tile_set_scale", 3},
    {"tile_set_blend", 2},
    {"tile_set_alpha", 2},
    {"tile_get_count", 0},
    {"tile_get_id", 1},
    {"tile_get_ids", 0},
    {"tile_get_ids_at_depth", 1},
    {"tile_add", 8},
    {"tile_exists", 1},
    {"tile_delete", 1},
    {"tile_layer_hide", 1},
    {"tile_layer_show", 1},
    {"tile_layer_delete", 1},
    {"tile_layer_shift", 3},
    {"tile_layer_find", 3},
    {"tile_layer_delete_at", 3},
    {"tile_layer_depth", 2},
};

// surfaces
const Row k_surfaces[] = {
    {"surface_create", 2},
    {"surface_create_ext", 3},
    {"surface_create_special", 3},
    {"surface_resize", 3},
    {"surface_free", 1},
    {"surface_exists", 1},
    {"surface_get_width", 1},
    {"surface_get_height", 1},
    {"surface_get_texture", 1},
    {"surface_get_target", 0},
    {"surface_set_target", 1},
    {"surface_get_target_ext", 1},
    {"surface_set_target_ext", 2},
    {"surface_reset_target", 0},
    {"surface_depth_disable", 1},
    {"surface_get_depth_disable", 0},
    {"surface_save", 2},
    {"surface_save_part", 6},
    {"surface_getpixel", 3},
    {"surface_getpixel_ext", 3},
    {"surface_copy", 4},
    {"surface_copy_part", 8},
};

// text
const Row k_text[] = {
    {"font_get_uvs", 2},
    {"font_get_texture", 1},
    {"string_width", 1},
    {"string_height", 1},
    {"string_width_ext", 3},
    {"string_height_ext", 3},
    {"draw_text", 3},
    {"draw_text_ext", 5},
    {"draw_text_transformed", 6},
    {"draw_text_ext_transformed", 8},
    {"draw_text_color", 8},
    {"draw_text_colour", 8},
    {"draw_text_transformed_color", 11},
    {"draw_text_transformed_colour", 11},
    {"draw_text_ext_color", 10},
    {"draw_text_ext_colour", 10},
    {"draw_text_ext_transformed_color", 13},
    {"draw_text_ext_transformed_colour", 13},
};

// textures
const Row k_textures[] = {
    {"texture_exists", 1},
    {"texture_set_interpolation", 1},
    {"texture_set_interpolation_ext", 2},
    {"texture_set_blending", 1},
    {"texture_set_repeat", 1},
    {"texture_set_repeat_ext", 2},
    {"texture_get_width", 1},
    {"texture_get_height", 1},
    {"texture_preload", 1},
    {"texture_set_priority", 2},
    {"texture_global_scale", 1},
    {"texture_get_uvs", 1},
};

// skeleton sprites
const Row k_skeleton_sprites[] = {
    {"skeleton_animation_set", 1},
    {"skeleton_animation_get", 0},
    {"skeleton_animation_mix", 3},
    {"skeleton_animation_set_ext", 2},
    {"skeleton_animation_get_ext", 1},
    {"skeleton_animation_get_duration", 1},
    {"skeleton_animation_get_frames", 1},
    {"skeleton_animation_clear", 1},
    {"skeleton_skin_set", 2},
    {"skeleton_skin_get", 2},
    {"skeleton_attachment_set", 2},
    {"skeleton_attachment_get", 2},
    {"skeleton_attachment_create", 8},
    {"skeleton_attachment_create_colour", 10},
    {"skeleton_attachment_create_color", 10},
    {"skeleton_collision_draw_set", 1},
    {"skeleton_bone_data_get", 2},
    {"skeleton_bone_data_set", 2},
    {"skeleton_bone_state_get", 2},
    {"skeleton_bone_state_set", 2},
    {"draw_skeleton", 11},
    {"draw_skeleton_time", 11},
    {"draw_skeleton_instance", 11},
    {"draw_skeleton_collision", 9},
    {"skeleton_animation_list", 2},
    {"skeleton_skin_list", 2},
    {"skeleton_bone_list", 2},
    {"skeleton_slot_list", 2},
    {"skeleton_slot_data", 2},
    {"skeleton_slot_data_instance", 1},
    {"skeleton_slot_colour_set", 3},
    {"skeleton_slot_color_set", 3},
    {"skeleton_slot_colour_get", 1},
    {"skeleton_slot_color_get", 1},
    {"skeleton_slot_alpha_get", 1},
    {"skeleton_animation_get_frame", 1},
    {"skeleton_animation_set_frame", 2},
    {"skeleton_get_minmax", 0},
    {"skeleton_get_num_bounds", 0},
    {"skeleton_get_bounds", 1},
    {"skeleton_find_slot", 3},
};

// sprite textures
const Row k_sprite_textures[] = {
    {"sprite_get_uvs", 2},
    {"sprite_get_texture", 2},
};

// window and display
const Row k_window_and_display[] = {
    {"display_get_width", 0},
    {"display_get_height", 0},
    {"display_get_colordepth", 0},
    {"display_get_frequency", 0},
    {"display_get_orientation", 0},
    {"display_set_size", 2},
    {"display_set_colordepth", 1},
    {"display_set_frequency", 1},
    {"display_set_all", 4},
    {"display_test_all", 4},
    {"display_reset", 2},
    {"display_mouse_get_x", 0},
    {"display_mouse_get_y", 0},
    {"display_mouse_set", 2},
    {"display_get_windows_vertex_buffer_method", 0},
    {"display_get_windows_alternate_sync", 0},
    {"display_set_windows_vertex_buffer_method", 1},
    {"display_set_windows_alternate_sync", 1},
    {"display_set_ui_visibility", 1},
    {"display_set_timing_method", 1},
    {"display_get_timing_method", 0},
    {"display_set_sleep_margin", 1},
    {"display_get_sleep_margin", 0},
    {"window_set_visible", 1},
    {"window_get_visible", 0},
    {"window_set_fullscreen", 1},
    {"window_get_fullscreen", 0},
    {"window_set_showborder", 1},
    {"window_get_showborder", 0},
    {"window_set_showicons", 1},
    {"window_get_showicons", 0},
    {"window_set_stayontop", 1},
    {"window_get_stayontop", 0},
    {"window_set_sizeable", 1},
    {"window_get_sizeable", 0},
    {"window_set_caption", 1},
    {"window_get_caption", 0},
    {"window_set_cursor", 1},
    {"window_get_cursor", 0},
    {"window_set_color", 1},
    {"window_set_colour", 1},
    {"window_get_color", 0},
    {"window_get_colour", 0},
    {"window_set_min_width", 1},
    {"window_set_max_width", 1},
    {"window_set_min_height", 1},
    {"window_set_max_height", 1},
    {"window_set_position", 2},
    {"window_set_size", 2},
    {"window_set_rectangle", 4},
    {"window_center", 0},
    {"window_default", 0},
    {"window_get_x", 0},
    {"window_get_y", 0},
    {"window_get_width", 0},
    {"window_get_height", 0},
    {"window_get_visible_rects", 4},
    {"window_mouse_get_x", 0},
    {"window_mouse_get_y", 0},
    {"window_mouse_set", 2},
    {"window_view_mouse_get_x", 1},
    {"window_view_mouse_get_y", 1},
    {"window_view_mouse_set", 3},
    {"window_views_mouse_get_x", 0},
    {"window_views_mouse_get_y", 0},
    {"window_views_mouse_set", 2},
};
// cameras and views
const Row k_cameras_and_views[] = {
    {"camera_create", 0}, {"camera_create_view", 4}, {"camera_destroy", 1}, {"camera_apply", 1},
    {"camera_get_active", 0}, {"camera_get_default", 0}, {"camera_set_default", 1}, {"camera_set_view_mat", 2},
    {"camera_set_proj_mat", 2}, {"camera_set_update_script", 2}, {"camera_set_begin_script", 2},
    {"camera_set_end_script", 2}, {"camera_set_view_pos", 3}, {"camera_set_view_size", 3},
    {"camera_set_view_speed", 3}, {"camera_set_view_border", 3}, {"camera_set_view_angle", 2},
    {"camera_set_view_target", 2}, {"camera_get_view_mat", 1}, {"camera_get_proj_mat", 1},
    {"camera_get_update_script", 1}, {"camera_get_begin_script", 1}, {"camera_get_end_script", 1},
    {"camera_get_view_x", 1}, {"camera_get_view_y", 1}, {"camera_get_view_width", 1},
    {"camera_get_view_height", 1}, {"camera_get_view_speed_x", 1}, {"camera_get_view_speed_y", 1},
    {"camera_get_view_border_x", 1}, {"camera_get_view_border_y", 1}, {"camera_get_view_angle", 1},
    {"camera_get_view_target", 1}, {"view_get_camera", 1}, {"view_get_visible", 1}, {"view_get_xport", 1},
    {"view_get_yport", 1}, {"view_get_wport", 1}, {"view_get_hport", 1}, {"view_get_surface_id", 1},
    {"view_set_camera", 2}, {"view_set_visible", 2}, {"view_set_xport", 2}, {"view_set_yport", 2},
    {"view_set_wport", 2}, {"view_set_hport", 2}, {"view_set_surface_id", 2},
};

// shaders (-1: any number)
const Row k_shaders[] = {
    {"shader_set", 1}, {"shader_reset", 1}, {"shader_current", 0}, {"shader_get_name", 1},
    {"shader_get_uniform", 2}, {"shader_get_sampler_index", 2}, {"shader_is_compiled", 1},
    {"shader_set_uniform_f", -1}, {"shader_set_uniform_i", -1}, {"shader_set_uniform_f_array", 2},
    {"shader_set_uniform_i_array", 2}, {"shader_set_uniform_matrix", 1}, {"shader_set_uniform_matrix_array", 2},
    {"shaders_are_supported", 0}, {"texture_set_stage", 2}, {"texture_get_texel_width", 1},
    {"texture_get_texel_height", 1},
};

// Gives each test a freshly filled registry and two ways to question it: ExpectRows reports
// failures itself, while Routine hands back a pointer and leaves the judgement to the caller.
// GoogleTest builds a new fixture object per test, so no state passes between tests through its
// members, only through the global registry.
class GraphicRegistrationTest : public ::testing::Test {
 protected:
  // The order matters: the reset and the free come first and the registration last, because the
  // tests need the entries that InitXYLFunctions adds to be still there when they run.
  void SetUp() override {
    Runner_ResetPhases();
    // Clears here as well as in TearDown, so that entries left by another suite in the same test
    // program do not mix with the ones registered next.
    Code_Function_Free();
    InitXYLFunctions();
  }
  // Runs after a failed or skipped test too, so the entries do not outlive the test that needed
  // them.
  void TearDown() override { Code_Function_Free(); }

  // Taking the array by reference keeps its length in the type, so families of different sizes
  // need no separate count and a row added to a table is checked with no change here. The return
  // type has to stay void, because ASSERT_TRUE leaves the function with a plain return.
  template <size_t N>
  void ExpectRows(const Row (&rows)[N]) {
    for (const Row& r : rows) {
      // Reset for every row, so an index found for one name cannot carry over to the next.
      int index = -1;
      // A missing name ends this call, since there is no valid index to read an entry with. The
      // return leaves only ExpectRows: the remaining rows of this family go unchecked, but the
      // calling test continues with its next family.
      ASSERT_TRUE(Code_Function_Find(r.name, &index)) << r.name;
      // Starts at -2 because -1 is a real expected count. For shader_set_uniform_f, whose row says
      // -1, a count that was never written would stay -2 and fail the comparison, where a start of
      // -1 would let it pass.
      int count = -2;
      // Only the count is wanted, so the entry and routine outputs are passed as null.
      Code_Function_GetEntry(index, nullptr, nullptr, &count);
      // Unlike the lookup above, a wrong count does not stop the loop, so one run lists all the
      // wrong counts among the rows it reaches.
      EXPECT_EQ(count, r.count) << r.name;
    }
  }
  // Looks a name up and returns its routine, or null when the name is not registered. An absent
  // name is an ordinary answer here and not a failure, which lets the tests use it to ask whether
  // an optional name is present.
  static BuiltinRoutine Routine(const char* name) {
    int index = -1;
    if (!Code_Function_Find(name, &index)) return nullptr;
    // Starts as null, so an entry that yields no routine reads the same to callers as a name that
    // was not found.
    BuiltinRoutine f = nullptr;
    Code_Function_GetEntry(index, nullptr, &f, nullptr);
    return f;
  }

  // As a member it is constructed before SetUp and destroyed after TearDown, so its lifetime spans
  // both the registration and the clearing.
  ConsoleCapture consoles_;
};

// Each family has its own call, so a missing name in one does not hide the results of the others.
// The calls only read the registry and can stand in any order. The skeleton table is left out
// because its names may be absent, and a new table needs a call here to be checked at all.
TEST_F(GraphicRegistrationTest, EveryNameWithItsArgumentCount) {
  ExpectRows(k_draw_colour_and_alpha_state);
  ExpectRows(k_primitive_shapes_and_draw_primitive);
  ExpectRows(k_sprite_background_and_surface_drawing);
  ExpectRows(k_legacy_tiles);
  ExpectRows(k_surfaces);
  ExpectRows(k_text);
  ExpectRows(k_textures);
  ExpectRows(k_sprite_textures);
  ExpectRows(k_window_and_display);
  ExpectRows(k_cameras_and_views);
  // The only family with -1 rows, for the two uniform setters that take any number of arguments.
  ExpectRows(k_shaders);
}

// The skeleton family arrives with the skeleton runtime's built-ins.
TEST_F(GraphicRegistrationTest, SkeletonNamesWithTheirArgumentCounts) {
  // One name stands for the whole family. If it is absent the test is skipped, and the macro
  // returns before the rows are looked at, since the first lookup would otherwise fail. If it is
  // present, all the other skeleton names are required as well.
  if (Routine("skeleton_animation_set") == nullptr) GTEST_SKIP() << "the skeleton built-ins are not linked in";
  ExpectRows(k_skeleton_sprites);
}

// Starts from each name containing "colour" and looks for its "color" twin, so a pair is met once
// and not from both sides. Names that only have the short form, such as display_get_colordepth, do
// not contain "colour" and are passed over.
TEST_F(GraphicRegistrationTest, ColourAndColorSpellingsShareOneRoutine) {
  // Counts the pairs actually compared, for the check after the loop.
  int pairs = 0;
  // Walks the live registry instead of the tables, so pairs from every registered family are
  // covered, the skeleton ones included when they are present.
  for (int i = 0; i < Code_Function_Count(); ++i) {
    BuiltinFunctionEntry* row = nullptr;
    BuiltinRoutine f = nullptr;
    Code_Function_GetEntry(i, &row, &f, nullptr);
    // A copy as a std::string, so the search and the replacement below work on local text and
    // leave the registered name alone.
    const std::string name = row->name;
    const size_t at = name.find("colour");
    if (at == std::string::npos) continue;
    std::string other = name;
    // Six letters give way to five and the rest of the name is kept: in make_colour_rgb the match
    // is at 5, giving make_color_rgb. Only the first occurrence is replaced.
    other.replace(at, 6, "color");
    const BuiltinRoutine g = Routine(other.c_str());
    if (g == nullptr) continue;  // only some families spell both
    ++pairs;
    // Compares the routine pointers themselves, so two separate routines with identical behaviour
    // would still fail. The loop goes on after a mismatch and reports each differing pair by its
    // "colour" name.
    EXPECT_EQ(f, g) << name;
  }
  // Without this the test would pass on an empty registry, or if no twin were ever found, because
  // the comparison in the loop would never run.
  EXPECT_GT(pairs, 0);
}

}  // namespace graphic_registration_test
