// The light update: each Aura light that asks for it and is in view gets its light surface redrawn,
// its sprite in white on black with the shadows of nearby casters and of every tile box cut out as
// black triangles. A caster's shadow is the quad each outline edge sweeps away from the light.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(aura_view, aura_tiles, aura_tile_list, aura_tile_length, aura_light_enabled, aura_light_surface,
                 aura_light_update, aura_light_radius, aura_light_static, aura_shadow_points, aura_shadow_x,
                 aura_shadow_y, aura_shadow_length, a_len);
KW_BUILTIN_VARS(x, y, id, sprite_index, image_index, image_xscale, image_yscale, image_angle);
KW_FUNCTIONS(surface_exists, surface_set_target, surface_reset_target, draw_clear_alpha, draw_sprite_ext,
             vertex_begin, vertex_position, vertex_colour, vertex_end, vertex_submit, point_direction,
             lengthdir_x, lengthdir_y, ds_list_size, ds_list_find_value, ds_map_find_value);
KW_SCRIPTS(in_view, in_light, Aura_Light_ReInit);
KW_OBJECTS(obj_Aura_Light_Parent, obj_Aura_ShadowCaster_Parent, obj_Aura_Control);
KW_CONSTANTS(c_black, c_white, pr_trianglelist);

namespace {

// One outline's points on the light surface and the same points pushed away from the light.
// Entries past the outline being worked on are left from earlier ones and never read.
struct Outline {
  Value nearX, nearY, farX, farY;

  void SetNear(int i, const Value& px, const Value& py) {
    nearX.set_at(i, px);
    nearY.set_at(i, py);
  }
  // Point i moved `length` further along the ray from the light centre (r, r) through it.
  void Project(int i, const Value& r, const Value& length) {
    const Value d = point_direction(nearX.at(i), nearY.at(i), r, r) + Value(180);
    farX.set_at(i, nearX.at(i) + lengthdir_x(length, d));
    farY.set_at(i, nearY.at(i) + lengthdir_y(length, d));
  }
};

void ShadowVertex(const Value& buffer, const Value& px, const Value& py) {
  vertex_position(buffer, px, py);
  vertex_colour(buffer, c_black, 1);
}

// The quad that edge i -> j sweeps: triangles (near i, far i, near j) and (far i, far j, near j).
void EdgeQuad(const Value& buffer, const Outline& o, int i, int j) {
  ShadowVertex(buffer, o.nearX.at(i), o.nearY.at(i));
  ShadowVertex(buffer, o.farX.at(i), o.farY.at(i));
  ShadowVertex(buffer, o.nearX.at(j), o.nearY.at(j));
  ShadowVertex(buffer, o.farX.at(i), o.farY.at(i));
  ShadowVertex(buffer, o.farX.at(j), o.farY.at(j));
  ShadowVertex(buffer, o.nearX.at(j), o.nearY.at(j));
}

}  // namespace

// Run by the controller with its shadow vertex format and buffer.
KW_SCRIPT(Aura_Light_Update) {
  const Value format = argument.at(0);
  const Value buffer = argument.at(1);
  const Value view = aura_view;
  const Value tiles = aura_tiles;
  Outline o;
  with (obj_Aura_Light_Parent) {
    if (!aura_light_enabled) continue;
    if (!surface_exists(aura_light_surface)) {
      Aura_Light_ReInit(25);  // flags the light again: it is redrawn on the next pass
      continue;
    }
    if (!aura_light_update) continue;
    if (!in_view(view)) continue;  // the flag stays: redrawn once it comes into view
    surface_set_target(aura_light_surface);
    draw_clear_alpha(0, 1);
    const Value r = aura_light_radius;
    draw_sprite_ext(sprite_index, image_index, r, r, image_xscale, image_yscale, image_angle, c_white, 1);
    const Value light = id;
    const Value lx = x;
    const Value ly = y;
    vertex_begin(buffer, format);
    with (obj_Aura_ShadowCaster_Parent) {
      if (!in_light(light)) continue;
      for (Value i = 0; i < aura_shadow_points; ++i) {
        o.SetNear(i.int32(), x + aura_shadow_x[i] - lx + r, y + aura_shadow_y[i] - ly + r);
        o.Project(i.int32(), r, aura_shadow_length);
      }
      // Every edge, whichever way it faces; the last one closes the outline.
      for (Value i = 0; i < aura_shadow_points; ++i) {
        const int j = i == aura_shadow_points - Value(1) ? 0 : i.int32() + 1;
        EdgeQuad(buffer, o, i.int32(), j);
      }
    }
    // Tile boxes are many and fixed: they are not culled.
    if (tiles) {
      a_len = aura_tile_length.of(obj_Aura_Control);
      for (Value t = 0; t < ds_list_size(aura_tile_list.of(obj_Aura_Control)); ++t) {
        const Value box = ds_list_find_value(aura_tile_list.of(obj_Aura_Control), t);
        const char* const keys[4][2] = {{"x1", "y1"}, {"x2", "y2"}, {"x3", "y3"}, {"x4", "y4"}};
        for (int k = 0; k < 4; ++k) {
          o.SetNear(k, ds_map_find_value(box, keys[k][0]) - lx + r, ds_map_find_value(box, keys[k][1]) - ly + r);
          o.Project(k, r, a_len);
        }
        for (int k = 0; k < 4; ++k) EdgeQuad(buffer, o, k, k == 3 ? 0 : k + 1);
      }
    }
    vertex_end(buffer);
    vertex_submit(buffer, pr_trianglelist, -1);
    surface_reset_target();
    if (aura_light_static) aura_light_update = 0;
  }
  return 0;
}

}  // namespace xyl
