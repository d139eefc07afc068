// obj_shadow_controller: draws every shadow block (obj_shadow) as one darkened area. The blocks go
// opaque into one room-sized surface, which is drawn at alpha 0.3, so overlaps darken no more than
// one block. The frozen buffer and the surface are rebuilt only when the block count changes or the
// surface was lost; a block that moves at a constant count keeps its old shadow.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(surface_toggle, shadow_surf_main, shadow_count, shadow_vb, shadow_vb_format);
KW_BUILTIN_VARS(x, y, image_xscale, image_yscale, room_width, room_height);
KW_FUNCTIONS(instance_number, vertex_format_begin, vertex_format_add_position, vertex_format_add_color,
             vertex_format_end, vertex_format_delete, surface_exists, surface_set_target, surface_reset_target,
             draw_clear_alpha, vertex_create_buffer, vertex_delete_buffer, vertex_begin, vertex_position,
             vertex_colour, vertex_end, vertex_freeze, vertex_get_number, vertex_submit);
KW_SCRIPTS(surface_create_safe, surface_free_safe, draw_surface_ext_safe);
KW_OBJECTS(obj_shadow);

namespace {
constexpr int kTriangleList = 4;
}  // namespace

KW_EVENT(obj_shadow_controller, Create_0) {
  surface_toggle = 1;
  shadow_surf_main = -1;
  shadow_count = 0;
  shadow_vb = -1;
  vertex_format_begin();
  vertex_format_add_position();
  vertex_format_add_color();
  shadow_vb_format = vertex_format_end();
}

KW_EVENT(obj_shadow_controller, Step_1) {
  if (surface_toggle) {
    if (surface_exists(shadow_surf_main)) surface_free_safe(shadow_surf_main);
    shadow_surf_main = surface_create_safe(room_width, room_height);
    surface_toggle = 0;
  }
}

KW_EVENT(obj_shadow_controller, Draw_0) {
  const Value n = instance_number(obj_shadow);
  const bool stale = shadow_count != n && n > 0;
  if (stale) {
    if (shadow_vb != -1) {
      vertex_delete_buffer(shadow_vb);
      shadow_vb = -1;
    }
    shadow_vb = vertex_create_buffer();
    const Value vb = shadow_vb;
    vertex_begin(vb, shadow_vb_format);
    with (obj_shadow) {
      const Value w = Value(16) * image_xscale;
      const Value h = Value(16) * image_yscale;
      const Value corners[6][2] = {{x, y}, {x, y + h}, {x + w, y + h}, {x, y}, {x + w, y + h}, {x + w, y}};
      for (const auto& corner : corners) {
        vertex_position(vb, corner[0], corner[1]);
        vertex_colour(vb, 0, 1);
      }
    }
    vertex_end(vb);
    vertex_freeze(vb);
  }
  if (surface_exists(shadow_surf_main)) {
    if (stale) {
      surface_set_target(shadow_surf_main);
      draw_clear_alpha(0, 0);
      if (shadow_vb != -1 && vertex_get_number(shadow_vb) > 0) vertex_submit(shadow_vb, kTriangleList, -1);
      surface_reset_target();
    }
    draw_surface_ext_safe(shadow_surf_main, 0, 0, 1, 1, 0, 16777215, 0.3);
    shadow_count = n;
  } else {
    // Lost (or not made yet): a new one now, rendered and drawn from the next frame.
    shadow_surf_main = surface_create_safe(room_width, room_height);
    shadow_count = 0;
  }
}

KW_EVENT(obj_shadow_controller, CleanUp_0) {
  if (surface_exists(shadow_surf_main)) surface_free_safe(shadow_surf_main);
  if (shadow_vb != -1) vertex_delete_buffer(shadow_vb);
  vertex_format_delete(shadow_vb_format);
}

}  // namespace xyl
