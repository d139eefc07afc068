// The vision cones: a fan of light on the floor that shows how far and how wide a watcher sees,
// cut by the shadows of the sight blockers' boxes, amber turning dark red as the watcher's
// suspicion meter fills. Each cone renders into a light surface the size of the view and adds
// that surface over the scene. The cones only show the watcher's sight; they decide nothing.
// Guards carry the standard cone; the big robot adds a rear cone, spider bots and turrets carry
// cones that they point themselves, cameras a cone cast from their ground point.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(creator, point_grid, vision_length, vision_length_prev, move_angle_prev, stealth_alpha, in_smoke,
                 set_flag, vision_rate, light_surf, fan_divisions, has_drawn, redraw_index, redraw_threshold, alpha,
                 layer_tile_floor3_depth, cx, cy, gx, gy, state, hidden, detection_rad_normal_def,
                 detection_rad_normal, detection_rad_hidden, detection_rad_smoke_def, move_angle, sight_angle,
                 cone_angle, sight_angle_2, see_time, see_time_current, mine_aggro, activate_aggro, aggro, on, active);
KW_BUILTIN_VARS(x, y, depth, sprite_index, sprite_height, bbox_left, bbox_top, bbox_right, bbox_bottom, view_camera);
KW_FUNCTIONS(layer_get_id, layer_get_depth, instance_exists, instance_destroy, instance_find, place_meeting, abs, clamp,
             point_distance, sprite_get_yoffset, merge_color, make_colour_rgb, draw_set_alpha, surface_exists,
             camera_get_view_width, camera_get_view_height, camera_get_view_x, camera_get_view_y, surface_set_target,
             draw_clear_alpha, draw_primitive_begin, draw_vertex_colour, draw_primitive_end, lengthdir_x, lengthdir_y,
             surface_reset_target, draw_set_blend_mode_ext, draw_set_blend_mode, ds_exists, ds_grid_destroy);
KW_SCRIPTS(surface_create_safe, surface_free_safe, draw_surface_ext_safe);
KW_OBJECTS(obj_smoke_new, obj_player_parent, obj_collision_sight_parent);
KW_CONSTANTS(c_black, c_white, c_maroon, pr_trianglefan, pr_trianglelist, bm_one, bm_normal, ds_type_grid);

namespace {

// Enemy states that hide a cone: aggressive, attacking, stunned.
constexpr int kAggroState = 35;
constexpr int kAttackState = 36;
constexpr int kStunnedState = 177;
constexpr int kStealthState = 3;  // the player sneaks

enum class Kind { Standard, BigBotRear, Quad, Camera };

Value FloorDepth() { return layer_get_depth(layer_get_id("tile_floor3")); }

// Follows the creator's eye point; a cone without its creator removes itself.
void Follow() {
  if (instance_exists(creator)) {
    depth = layer_tile_floor3_depth - 2;
    x = cx.of(creator);
    y = cy.of(creator);
    if (set_flag == 0) {
      vision_length = detection_rad_normal_def.of(creator);
      set_flag = 1;
    }
  } else {
    instance_destroy();
  }
}

// The cones that keep a flag of their own: in smoke they draw over almost everything.
void OwnSmokeEndStep() {
  in_smoke = 0;
  Follow();
  if (place_meeting(x, y, obj_smoke_new)) {
    depth = -10000;
    in_smoke = 1;
  }
}

// The cones that follow their creator's depth in smoke. Without a creator the depth stays: the
// cone is gone at the end of the step anyway.
void CreatorDepthSmokeEndStep() {
  Follow();
  if (place_meeting(x, y, obj_smoke_new) && instance_exists(creator)) depth = depth.of(creator);
}

void FreeLightSurface() {
  if (surface_exists(light_surf)) surface_free_safe(light_surf);
}

// Eases the cone's length toward the creator's sight range now.
void EaseLength(const Value& playerInSmoke, const Value& playerHidden) {
  const Value smokeDef = detection_rad_smoke_def.of(creator);
  const Value normal = detection_rad_normal.of(creator);
  if (in_smoke.of(creator) == 1 || playerInSmoke == 1) {
    vision_length -= abs(smokeDef - vision_length) * vision_rate;
    vision_length = clamp(vision_length, smokeDef, normal);
  } else if (playerHidden == 1) {
    const Value target = detection_rad_hidden.of(creator);
    const Value step = abs(target - vision_length) * vision_rate;
    if (vision_length < target) {
      vision_length += step;
      vision_length = clamp(vision_length, smokeDef, target);
    } else {
      vision_length -= step;
      vision_length = clamp(vision_length, target, normal);
    }
  } else {
    vision_length += abs(normal - vision_length) * vision_rate;
    vision_length = clamp(vision_length, smokeDef, normal);
  }
}

// Black triangles over the part of the surface that each blocker hides from the origin; only the
// edges within 175 pixels of the origin along their axis cast.
void Shadows(const Value& camX, const Value& camY, const Value& originX, const Value& originY) {
  const Value reach = 10000;
  const Value range = 175;
  with (obj_collision_sight_parent) {
    const Value edge = 1;
    const Value dl = abs(bbox_left - camX - originX);
    const Value dt = abs(bbox_top - camY - originY);
    const Value dr = abs(bbox_right - camX - originX);
    const Value db = abs(bbox_bottom - camY - originY);
    const Value fl = (bbox_left - camX - originX) * reach;
    const Value ft = (bbox_top - camY - originY) * reach;
    const Value fr = (bbox_right - camX - originX) * reach;
    const Value fb = (bbox_bottom - camY - originY) * reach;
    const Value l = bbox_left - camX;
    const Value r = bbox_right - camX + edge;
    const Value t = bbox_top - camY;
    const Value b = bbox_bottom - camY + edge;
    const bool nl = dl < range, nt = dt < range, nr = dr < range, nb = db < range;
    auto tri = [](const Value& x1, const Value& y1, const Value& x2, const Value& y2, const Value& x3,
                  const Value& y3) {
      draw_vertex_colour(x1, y1, c_black, 1);
      draw_vertex_colour(x2, y2, c_black, 1);
      draw_vertex_colour(x3, y3, c_black, 1);
    };
    draw_primitive_begin(pr_trianglelist);
    if (nr && nb) tri(r, t, r, b, fr, fb);
    if (nr && nb && nt) tri(r, t, fr, ft, fr, fb);
    if (nr && nt) tri(r, t, fr, ft, l, t);
    if (nr && nt && nl) tri(l, t, fr, ft, fl, ft);
    if (nl && nt) tri(l, t, l, b, fl, ft);
    if (nl && nb && nt) tri(l, b, fl, fb, fl, ft);
    if (nl && nb) tri(r, b, l, b, fl, fb);
    if (nr && nb && nl) tri(r, b, fr, fb, fl, fb);
    draw_primitive_end();
  }
}

bool GateShut(Kind kind) {
  switch (kind) {
    case Kind::Camera:
      return !on.of(creator) || static_cast<bool>(active.of(creator));
    case Kind::Quad: {
      const Value s = state.of(creator);
      if (s == kAggroState || s == kAttackState || s == kStunnedState || mine_aggro.of(creator) != 0 ||
          activate_aggro.of(creator) != 0 || aggro.of(creator) != 0) {
        stealth_alpha = clamp(stealth_alpha - 0.05, 0, 1);
        return true;
      }
      return false;
    }
    default: {
      const Value s = state.of(creator);
      return s == kAggroState || s == kAttackState || s == kStunnedState;
    }
  }
}

void DrawCone(Kind kind) {
  // A creator removed after this step's End Step (a robot killed in another End Step) cannot be
  // read; the cone goes in its next End Step.
  if (!instance_exists(creator)) return;
  if (GateShut(kind)) return;
  const bool playerExists = static_cast<bool>(instance_exists(obj_player_parent));
  const Value player = playerExists ? instance_find(obj_player_parent, 0) : Value(noone);
  const Value playerState = playerExists ? state.of(player) : Value(0);
  if (playerState == kStealthState && stealth_alpha < 1) {
    stealth_alpha += 0.05;
  } else if (playerState != kStealthState && stealth_alpha > 0) {
    stealth_alpha -= 0.05;
  }
  if (stealth_alpha <= 0) return;
  // The opacity needs the player's position: a cone still fading out with no player waits.
  if (!playerExists) return;
  EaseLength(in_smoke.of(player), hidden.of(player));

  const bool capped = kind == Kind::Quad || kind == Kind::Camera;
  const Value playerCentreY =
      y.of(player) - sprite_get_yoffset(sprite_index.of(player)) + sprite_height.of(player) / Value(2);
  const Value playerDistance = point_distance(x, y, x.of(player), playerCentreY);
  const Value reachDef = detection_rad_normal_def.of(creator);
  Value coneAlpha = clamp(reachDef / playerDistance - (playerDistance - reachDef) / Value(100), 0, capped ? 0.4 : 0.6);
  coneAlpha *= stealth_alpha;
  const Value smoky = kind == Kind::Camera ? in_smoke.of(creator) : in_smoke.get();
  if (smoky) coneAlpha /= 2;

  if (coneAlpha < 0.02) {
    FreeLightSurface();
  } else {
    const Value seeRatio = see_time.of(creator) / see_time_current.of(creator);
    const Value coneColour = merge_color(make_colour_rgb(250, 189, 47), c_maroon, seeRatio);
    draw_set_alpha(coneAlpha);
    if (!surface_exists(light_surf)) {
      light_surf = surface_create_safe(camera_get_view_width(view_camera[0]), camera_get_view_height(view_camera[0]));
    }
    const Value camX = camera_get_view_x(view_camera[0]);
    const Value camY = camera_get_view_y(view_camera[0]);
    const bool throttled = kind != Kind::Quad;
    if (!throttled || redraw_index == redraw_threshold) {
      const Value apexX = kind == Kind::Camera ? gx.of(creator) : x.get();
      const Value apexY = kind == Kind::Camera ? gy.of(creator) : y.get();
      Value facing;
      Value half;
      if (kind == Kind::BigBotRear) {
        facing = cone_angle.of(creator);
        half = sight_angle_2.of(creator);
      } else {
        facing = kind == Kind::Quad ? move_angle.get() : move_angle.of(creator);
        half = sight_angle.of(creator);
      }
      surface_set_target(light_surf);
      draw_clear_alpha(c_black, 1);
      draw_primitive_begin(pr_trianglefan);
      draw_vertex_colour(apexX - camX, apexY - camY, coneColour, coneAlpha);
      const Value startAngle = facing - half;
      const Value angleStep = half * Value(2) / fan_divisions;
      for (Value i = 0; i <= fan_divisions; ++i) {
        const Value a = startAngle + angleStep * i;
        // The rim is four times fainter than the centre, so the fan fades outward.
        draw_vertex_colour(apexX - camX + lengthdir_x(vision_length, a), apexY - camY + lengthdir_y(vision_length, a),
                           coneColour, coneAlpha / Value(4));
      }
      draw_primitive_end();
      Shadows(camX, camY, apexX - camX, apexY - camY);
      surface_reset_target();
      if (throttled) redraw_index = -1;
    }
    draw_set_blend_mode_ext(bm_one, bm_one);
    draw_surface_ext_safe(light_surf, camX, camY, 1, 1, 0, c_white, 0.1);
    draw_set_blend_mode(bm_normal);
    draw_set_alpha(1);
    has_drawn = 1;
    if (throttled) redraw_index += 1;
  }

  vision_length_prev = vision_length;
  if (kind == Kind::Quad) return;
  move_angle_prev = kind == Kind::BigBotRear ? cone_angle.of(creator) : move_angle.of(creator);
}

// The ray-point grid of the polygon script, when one was ever built for this cone.
void CleanUpCone() {
  FreeLightSurface();
  if (point_grid != -1 && ds_exists(point_grid, ds_type_grid)) ds_grid_destroy(point_grid);
}

// The defaults of the robots' cones, which keep their own point grid (obj_vision_cone sets the
// same values in another order, so it keeps its own list).
void SweepingConeDefaults() {
  creator = noone;
  point_grid = -1;
  vision_length_prev = 0;
  move_angle_prev = -4;
  stealth_alpha = 0;
  in_smoke = 0;
  set_flag = 0;
  vision_rate = 0.2;
  layer_tile_floor3_depth = FloorDepth();
  light_surf = -4;
  fan_divisions = 20;
  has_drawn = 0;
}

// The defaults of the cones that follow their creator's depth and keep no point grid.
void FollowingConeDefaults(double fans) {
  creator = noone;
  stealth_alpha = 0;
  set_flag = 0;
  vision_rate = 0.2;
  layer_tile_floor3_depth = FloorDepth();
  light_surf = -4;
  fan_divisions = fans;
  redraw_index = 0;
  redraw_threshold = 0;
}

}  // namespace

KW_EVENT(obj_vision_cone, Create_0) {
  creator = noone;
  point_grid = -1;
  vision_length_prev = 0;
  move_angle_prev = -4;
  stealth_alpha = 0;
  in_smoke = 0;
  set_flag = 0;
  vision_rate = 0.2;
  light_surf = -4;
  fan_divisions = 20;
  has_drawn = 0;
  redraw_index = 0;
  redraw_threshold = 0;
  alpha = 0;
  layer_tile_floor3_depth = FloorDepth();
}

KW_EVENT(obj_vision_cone, Step_2) { OwnSmokeEndStep(); }
KW_EVENT(obj_vision_cone, Draw_0) { DrawCone(Kind::Standard); }
KW_EVENT(obj_vision_cone, CleanUp_0) { CleanUpCone(); }

KW_EVENT(obj_vision_cone_bigbot, Create_0) {
  SweepingConeDefaults();
  redraw_index = 0;
  redraw_threshold = 0;
  alpha = 0;
}

KW_EVENT(obj_vision_cone_bigbot, Step_2) { OwnSmokeEndStep(); }
KW_EVENT(obj_vision_cone_bigbot, Draw_0) { DrawCone(Kind::BigBotRear); }
KW_EVENT(obj_vision_cone_bigbot, CleanUp_0) { CleanUpCone(); }

// A cone that keeps a cone's bookkeeping but never draws.
KW_EVENT(obj_vision_cone_bigbot_1, Create_0) {
  FollowingConeDefaults(16);
}

KW_EVENT(obj_vision_cone_bigbot_1, Step_2) { CreatorDepthSmokeEndStep(); }
KW_EVENT(obj_vision_cone_bigbot_1, Draw_0) {}
KW_EVENT(obj_vision_cone_bigbot_1, CleanUp_0) { FreeLightSurface(); }

KW_EVENT(obj_vision_cone_spiderbot_quad, Create_0) {
  SweepingConeDefaults();
}

KW_EVENT(obj_vision_cone_spiderbot_quad, Step_2) { OwnSmokeEndStep(); }
KW_EVENT(obj_vision_cone_spiderbot_quad, Draw_0) { DrawCone(Kind::Quad); }
KW_EVENT(obj_vision_cone_spiderbot_quad, CleanUp_0) { CleanUpCone(); }

KW_EVENT(obj_vision_cone_camera, Create_0) {
  FollowingConeDefaults(20);
}

KW_EVENT(obj_vision_cone_camera, Step_2) { CreatorDepthSmokeEndStep(); }
KW_EVENT(obj_vision_cone_camera, Draw_0) { DrawCone(Kind::Camera); }
KW_EVENT(obj_vision_cone_camera, CleanUp_0) { FreeLightSurface(); }

}  // namespace xyl
