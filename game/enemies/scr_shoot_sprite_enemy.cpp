// The ranged guards' shooting stance, drawn from their Draw event: a body sprite by the facing of
// the aim and by whether the guard walks, the body itself through the inherited Draw, and the arm
// (and at tiers 2 and 3 the rifle) turned towards the aim point at the shot frame. Tier 1 uses
// scr_shoot_sprite_enemy, tiers 2 and 3 scr_shoot_sprite_enemy_rifle; both re-aim every frame.
#include <array>

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(targetting, pause);
KW_INSTANCE_VARS(height, attack_x, attack_y, angle_spread, attack_angle, shoot_sprite_index, shoot_sprite_speed,
                 x_prev, y_prev, targeted, hovered, state, hit, hit_after, taser_hit_after, _uniSeed, _seed);
KW_BUILTIN_VARS(x, y, image_speed, sprite_index, image_alpha, object_index);
KW_FUNCTIONS(floor, point_direction, ds_list_find_value, draw_sprite_ext, shader_set, shader_reset,
             shader_get_uniform, shader_set_uniform_f, random_range, make_colour_rgb, string_copy, object_get_name);
KW_SCRIPTS(outline_start, outline_end);

namespace {

enum Facing { kRight = 0, kUp = 1, kLeft = 2, kDown = 3 };

constexpr int kWhite = 16777215;
constexpr int kTargetedShader = 1;
constexpr int kStunnedShader = 0;  // also the after-flash of a hit
constexpr int kTaserShader = 2;
constexpr int kStunnedState = 177;  // scr_stunned_state

struct Offset {
  int dx;
  int dy;
};

// The body stands still with the world; the aim keeps following.
void set_body_speed() { image_speed = global::targetting == 1 || global::pause == 1 ? Value(0) : Value(0.5); }

Value shot_frame() { return floor(shoot_sprite_index / shoot_sprite_speed); }

// The angle is left unwrapped: the spread may carry it below 0 or past 360, which faces right.
Value aim() {
  attack_angle = point_direction(x, y - height, attack_x, attack_y) + angle_spread;
  return attack_angle;
}

Facing facing_of(const Value& a) {
  if (a >= 325 || a <= 35) return kRight;
  if (a < 145) return kUp;
  if (a < 215) return kLeft;
  return kDown;
}

bool standing() { return x == x_prev && y == y_prev; }

void choose_body(Facing facing, const Value& standingList, const Value& walkingList) {
  sprite_index = ds_list_find_value(standing() ? standingList : walkingList, static_cast<int>(facing));
}

// The tint of the layer drawn next: targeted, hovered, stunned, after a hit, after a stun bolt.
void highlight() {
  if (targeted) {
    shader_set(kTargetedShader);
  } else if (hovered) {
    outline_start(1, make_colour_rgb(250, 189, 47));
  } else if (state == kStunnedState && !hit && !taser_hit_after) {
    shader_set(kStunnedShader);
  } else if (hit_after) {
    shader_set(kStunnedShader);
  } else if (taser_hit_after) {
    _uniSeed = shader_get_uniform(kTaserShader, "u_seed");
    _seed = random_range(-100, 100);
    shader_set(kTaserShader);
    shader_set_uniform_f(_uniSeed, _seed);
  }
}

void draw_layer(const Value& list, Facing facing, const Value& frame, Offset at, const Value& angle) {
  draw_sprite_ext(ds_list_find_value(list, static_cast<int>(facing)), frame, x + at.dx, y + at.dy, 1, 1, angle,
                  kWhite, image_alpha);
}

void finish() {
  shader_reset();
  outline_end();
}

// The pistol arm's place by facing: walking, then standing.
constexpr std::array<std::array<Offset, 4>, 2> kPistolArm = {{
    {{{-1, -24}, {5, -23}, {1, -24}, {-5, -25}}},
    {{{1, -26}, {5, -23}, {-1, -26}, {-5, -25}}},
}};
// Each arm sprite points its own way (right, up, left, down); the turn brings it onto the aim.
constexpr std::array<int, 4> kTurn = {0, -90, 180, 90};

struct RifleOffsets {
  std::array<Offset, 4> gun;
  Offset armRight;
  Offset armLeft;
};
constexpr RifleOffsets kTier2Rifle = {{{{0, -20}, {5, -20}, {0, -20}, {-5, -20}}}, {-2, -20}, {2, -20}};
constexpr RifleOffsets kTier3Rifle = {{{{-2, -23}, {5, -28}, {2, -23}, {-5, -20}}}, {0, -22}, {0, -22}};

}  // namespace

// Arguments: standing bodies, (not read), walking bodies, arms; each a list by facing.
KW_SCRIPT(scr_shoot_sprite_enemy) {
  set_body_speed();
  const Value frame = shot_frame();
  const Value a = aim();
  const Facing facing = facing_of(a);
  const bool still = standing();
  choose_body(facing, argument[0], argument[2]);
  // Facing up the arm goes under the body, in every other facing over it.
  if (facing != kUp) event_inherited();
  highlight();
  draw_layer(argument[3], facing, frame, kPistolArm[still ? 1 : 0][facing], a + kTurn[facing]);
  if (facing == kUp) event_inherited();
  finish();
  return 0;
}

// Arguments: standing bodies, (not read), walking bodies, arms, rifles; each a list by facing. Only
// the rifle takes the highlight; an arm drawn after the body is plain.
KW_SCRIPT(scr_shoot_sprite_enemy_rifle) {
  const RifleOffsets& place = string_copy(object_get_name(object_index), 18, 2) == "t3" ? kTier3Rifle : kTier2Rifle;
  set_body_speed();
  const Value frame = shot_frame();
  const Value a = aim();
  const Facing facing = facing_of(a);
  choose_body(facing, argument[0], argument[2]);
  const Value arms = argument[3];
  const Value rifles = argument[4];
  const Value turned = a + kTurn[facing];
  switch (facing) {
    case kRight:
    case kLeft:
      highlight();
      draw_layer(rifles, facing, frame, place.gun[facing], turned);
      event_inherited();
      draw_layer(arms, facing, frame, facing == kRight ? place.armRight : place.armLeft, turned);
      break;
    case kUp:
      highlight();
      draw_layer(rifles, facing, frame, place.gun[facing], turned);
      event_inherited();
      break;
    case kDown:
      event_inherited();
      highlight();
      draw_layer(rifles, facing, frame, place.gun[facing], turned);
      break;
  }
  finish();
  return 0;
}

}  // namespace xyl
