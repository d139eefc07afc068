// The light update: each Aura light that asks for it and is in view gets its light surface redrawn,
// its sprite in white on black with the shadows of nearby casters and of every tile box cut out as
// black triangles. A caster's shadow is the quad each outline edge sweeps away from the light.
// The alternative update draws the same shadows in one triangle strip per caster and per tile box,
// with lengths that follow the light's radius.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(aura_view, aura_tiles, aura_tile_list, aura_tile_length, aura_light_enabled, aura_light_surface,
                 aura_light_update, aura_light_radius, aura_light_static, aura_shadow_points, aura_shadow_x,
                 aura_shadow_y, aura_shadow_length, a_len, a_px, a_py);
KW_BUILTIN_VARS(x, y, id, sprite_index, image_index, image_xscale, image_yscale, image_angle);
KW_FUNCTIONS(surface_exists, surface_set_target, surface_reset_target, draw_clear_alpha, draw_sprite_ext,
             vertex_begin, vertex_position, vertex_colour, vertex_end, vertex_submit, point_direction,
             lengthdir_x, lengthdir_y, ds_list_size, ds_list_find_value, ds_map_find_value);
KW_SCRIPTS(in_view, in_light, Aura_Light_ReInit);
KW_OBJECTS(obj_Aura_Light_Parent, obj_Aura_ShadowCaster_Parent, obj_Aura_Control);
KW_CONSTANTS(c_black, c_white, pr_trianglelist, pr_trianglestrip);

namespace {

// A point on the light surface moved `length` further along the ray from the light centre (r, r)
// through it.
struct Point {
  Value x, y;
};
Point Far(const Value& px, const Value& py, const Value& r, const Value& length) {
  const Value d = point_direction(px, py, r, r) + Value(180);
  return {px + lengthdir_x(length, d), py + lengthdir_y(length, d)};
}

// One outline's points on the light surface and the same points pushed away from the light.
// Entries past the outline being worked on are left from earlier ones and never read.
struct Outline {
  Value nearX, nearY, farX, farY;

  void SetNear(int i, const Value& px, const Value& py) {
    nearX.set_at(i, px);
    nearY.set_at(i, py);
  }
  void Project(int i, const Value& r, const Value& length) {
    const Point f = Far(nearX.at(i), nearY.at(i), r, length);
    farX.set_at(i, f.x);
    farY.set_at(i, f.y);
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

const char* const kCornerKeys[4][2] = {{"x1", "y1"}, {"x2", "y2"}, {"x3", "y3"}, {"x4", "y4"}};

// Corner k of a tile box record on the surface of the light of radius r at (lx, ly).
Point Corner(const Value& box, int k, const Value& lx, const Value& ly, const Value& r) {
  return {ds_map_find_value(box, kCornerKeys[k][0]) - lx + r, ds_map_find_value(box, kCornerKeys[k][1]) - ly + r};
}

// Run by a light: whether this pass redraws it. A lost surface is made again instead (which flags
// the light, so it is redrawn on the next pass); a flagged light out of view keeps its flag. A
// light that is redrawn has its surface as the target, cleared to black, with its sprite drawn
// white at the centre.
bool StartRedraw(const Value& view) {
  if (!aura_light_enabled) return false;
  if (!surface_exists(aura_light_surface)) {
    Aura_Light_ReInit(25);
    return false;
  }
  if (!aura_light_update) return false;
  if (!in_view(view)) return false;
  surface_set_target(aura_light_surface);
  draw_clear_alpha(0, 1);
  const Value r = aura_light_radius;
  draw_sprite_ext(sprite_index, image_index, r, r, image_xscale, image_yscale, image_angle, c_white, 1);
  return true;
}

// A static light asks once: its redraw clears its flag.
void EndRedraw() {
  surface_reset_target();
  if (aura_light_static) aura_light_update = 0;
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
    if (!StartRedraw(view)) continue;
    const Value r = aura_light_radius;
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
        for (int k = 0; k < 4; ++k) {
          const Point p = Corner(box, k, lx, ly, r);
          o.SetNear(k, p.x, p.y);
          o.Project(k, r, a_len);
        }
        for (int k = 0; k < 4; ++k) EdgeQuad(buffer, o, k, k == 3 ? 0 : k + 1);
      }
    }
    vertex_end(buffer);
    vertex_submit(buffer, pr_trianglelist, -1);
    EndRedraw();
  }
  return 0;
}

// The same surfaces as Aura_Light_Update, drawn a batch per caster and per tile box. Casters cast
// 8 radii far, tile boxes 1000; the far points of the last tile box stay on the light.
KW_SCRIPT(Aura_Light_Update_Alternative) {
  const Value format = argument.at(0);
  const Value buffer = argument.at(1);
  const Value view = aura_view;
  const Value tiles = aura_tiles;
  with (obj_Aura_Light_Parent) {
    if (!StartRedraw(view)) continue;
    const Value r = aura_light_radius;
    const Value light = id;
    const Value lx = x;
    const Value ly = y;
    with (obj_Aura_ShadowCaster_Parent) {
      if (!in_light(light)) continue;
      // The strip closes on point 0, which a caster without points does not have.
      if (aura_shadow_points < 1) continue;
      vertex_begin(buffer, format);
      // Near and far point by point, then point 0's pair again: the strip sweeps every edge.
      for (Value i = 0; i <= aura_shadow_points; ++i) {
        const Value k = i < aura_shadow_points ? i : Value(0);
        const Value px = x + aura_shadow_x[k] - lx + r;
        const Value py = y + aura_shadow_y[k] - ly + r;
        const Point f = Far(px, py, r, Value(8) * r);
        ShadowVertex(buffer, px, py);
        ShadowVertex(buffer, f.x, f.y);
      }
      vertex_end(buffer);
      vertex_submit(buffer, pr_trianglestrip, -1);
    }
    if (tiles) {
      Outline o;
      for (Value t = 0; t < ds_list_size(aura_tile_list.of(obj_Aura_Control)); ++t) {
        vertex_begin(buffer, format);
        const Value box = ds_list_find_value(aura_tile_list.of(obj_Aura_Control), t);
        for (int k = 0; k < 4; ++k) {
          const Point p = Corner(box, k, lx, ly, r);
          o.SetNear(k, p.x, p.y);
        }
        for (int k = 0; k < 4; ++k) {
          const Point f = Far(o.nearX.at(k), o.nearY.at(k), r, Value(1000) * r);
          a_px[k] = f.x;
          a_py[k] = f.y;
          o.farX.set_at(k, f.x);
          o.farY.set_at(k, f.y);
        }
        // As a strip the six vertices of an edge give its two triangles and some that cover nothing.
        for (int k = 0; k < 4; ++k) EdgeQuad(buffer, o, k, k == 3 ? 0 : k + 1);
        vertex_end(buffer);
        vertex_submit(buffer, pr_trianglestrip, -1);
      }
    }
    EndRedraw();
  }
  return 0;
}

}  // namespace xyl
