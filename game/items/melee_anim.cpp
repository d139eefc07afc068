// The melee swing animation of Dodor and Ziv (scr_melee_sprite_dodor, scr_melee_sprite_ziv): the
// legs keep moving with the character while the upper body plays the swing, kept on the legs by a
// small bob. The first swing frame past 0 makes the strike's damage volume, once per swing. The
// parts shared with Vudodu's member and the grenade throw are here too.
#include <cmath>

#include "game/items/AttackAnimation.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(attack_angle, attacked, damage, creator, melee_sprite_index, melee_sprite_speed, melee_right_switch,
                 melee_up_switch, melee_left_switch, melee_down_switch, stored_state, state, hit, hit_after, stim,
                 stim_color);
KW_BUILTIN_VARS(x, y, id, hspeed, vspeed, sprite_index, image_index, image_speed, image_alpha, sprite_height,
                image_angle, alarm);
KW_FUNCTIONS(floor, abs, ds_list_find_value, instance_create_layer, sprite_get_yoffset, shader_set, shader_reset,
             draw_sprite_ext);
KW_OBJECTS(obj_damage);

namespace {

constexpr int kStealthState = 3;  // scr_stealth_state
constexpr int kStrikeSprite = 67;
constexpr int kHitFlashShader = 3;
constexpr int kAfterFlashShader = 0;
constexpr int kWhite = 16777215;
constexpr double N = kUnlisted;

// One member's rules, by facing (right, up, left, down).
struct MeleeMember {
  bool sneakTestIsStoredState;     // Ziv: the bob's sneak test reads stored_state alone
  double standingWhenSneaking[4];  // N: no adjustment
  double movingSneaking[4];        // N: unchanged
  // Bob by legs frame, used when moving without the sneak bob. The bob is subtracted from y, so a
  // positive one raises the body.
  LegsTable moving[4];
  bool upSneakBobOne;
  double bodyX[2][4];  // [sneaking body list][facing], offset from x
  double bodyY[2][4];  // offset from y, before the bob is taken off
};

// Standing and sneaking while facing down, the bob is -1 and the body offset -12, so the body is
// drawn at y - 11.
constexpr MeleeMember kDodor = {
    false,
    {N, N, N, -1},
    {1, N, 1, 0},
    {{-1, 0, 1, 0, -1, 0, 1, 0}, {0, 1, 2, 1, 0, 1, 2, 1}, {-1, 0, 1, 0, -1, 0, 1, 0}, {0, -1, 0, 1, 0, -1, 0, 1}},
    true,
    {{0, 1, 2, 1}, {0, 1, 2, 1}},
    {{-13, -10, -13, -12}, {-13, -10, -13, -12}},
};

// Walking right on legs frame 2, the bob is 3 and the body offset -13, so the body is drawn at y -
// 16.
constexpr MeleeMember kZiv = {
    true,
    {-1, N, -1, -3},
    {-1, -1, -1, -3},
    {{1, 2, 3, 2, 1, 2, 3, 2}, {2, 1, 2, 3, 2, 1, 2, 3}, {1, 2, 3, 2, 1, 2, 3, 2}, {0, -1, 0, 1, 0, -1, 0, 1}},
    true,
    {{0, 0, 0, 0}, {-1, 0, 1, 0}},
    {{-13, -12, -13, -12}, {-14, -8, -14, -12}},
};

// Picks between the two body sprites a facing has in the body list; MeleeSprite adds the result to
// twice the facing.
Value FacingSwitch(int facing) {
  switch (facing) {
    case kFacingRight: return melee_right_switch;
    case kFacingUp: return melee_up_switch;
    case kFacingLeft: return melee_left_switch;
    default: return melee_down_switch;
  }
}

// lists holds, in order: standing legs, sneaking standing legs, moving legs, sneaking moving legs,
// body, sneaking body. The scripts below pass their arguments straight through, so their callers
// must keep this order.
void MeleeSprite(const MeleeMember& member, const Value* lists, const Value& colour) {
  Value bob = 0;
  const bool sneaking = stored_state == kStealthState || state == kStealthState;
  const Value movingList = sneaking ? lists[3] : lists[2];
  // The speed is a divisor, so a larger one plays the swing slower: index 7 at speed 4 is frame 1.
  // It must not be 0.
  const Value frame = floor(melee_sprite_index / melee_sprite_speed);
  // Has to come before attack_anim_legs, which replaces the sprite_index this call measures.
  melee_anim_damage_volume(frame);
  const int f = attack_anim_facing();
  const bool standing = attack_anim_legs(f, movingList, sneaking ? lists[1] : lists[0]);
  if (standing && sneaking && member.standingWhenSneaking[f] != N) bob = member.standingWhenSneaking[f];
  if (attack_anim_moving()) {
    // When only state says stealth, Ziv gets the sneaking lists and offsets but the bob of the
    // moving table.
    const bool sneakTest = member.sneakTestIsStoredState ? stored_state == kStealthState : sneaking;
    if (sneakTest) {
      if (member.movingSneaking[f] != N) bob = member.movingSneaking[f];
    } else {
      attack_anim_bob(member.moving[f], &bob);
    }
  }
  // The legs sprite is already chosen for the inherited event, and the body drawn afterwards lies
  // over whatever that event draws. The tint is set after it, so it colours the body alone.
  event_inherited();
  attack_anim_hit_tint();
  // Comes last so that it overrides any bob found above, standing or moving.
  if (sneaking && member.upSneakBobOne && f == kFacingUp) bob = 1;
  const Value bodyList = sneaking ? lists[5] : lists[4];
  const int which = sneaking ? 1 : 0;
  // Two entries per facing: left is 2, so with its switch at 1 the entry is 5.
  const Value entry = Value(2 * f) + FacingSwitch(f);
  draw_sprite_ext(attack_anim_whole(ds_list_find_value(bodyList, entry)), attack_anim_whole(frame),
                  x + Value(member.bodyX[which][f]), y + Value(member.bodyY[which][f]) - bob, 1, 1, 0, colour,
                  image_alpha);
  shader_reset();
}

}  // namespace

// Expects an angle from 0 to 360. The borders 45 and 315 count as right, 135 as left and 225 as
// down.
int attack_anim_facing() {
  const Value a = attack_angle;
  if (a >= 315 || a <= 45) return kFacingRight;
  if (a < 135) return kFacingUp;
  if (a < 225) return kFacingLeft;
  return kFacingDown;
}

bool attack_anim_moving() { return hspeed != 0 || vspeed != 0; }

// Only movement straight against the facing counts as backward; any sideways part makes it
// forward. Facing right, a speed of (-2, 0) is backward and (-2, 1) forward. Returns true only
// when both speeds are 0, the exact opposite of attack_anim_moving, so a caller's standing and
// moving bobs never both apply.
bool attack_anim_legs(int facing, const Value& movingList, const Value& standingList) {
  const Value h = hspeed;
  const Value v = vspeed;
  bool forward = false;
  bool backward = false;
  switch (facing) {
    case kFacingRight:
      forward = h > 0 || v != 0;
      backward = h < 0 && v == 0;
      break;
    case kFacingUp:
      forward = h != 0 || v < 0;
      backward = h == 0 && v > 0;
      break;
    case kFacingLeft:
      forward = h < 0 || v != 0;
      backward = h > 0 && v == 0;
      break;
    default:
      forward = h != 0 || v > 0;
      backward = h == 0 && v < 0;
      break;
  }
  if (forward) {
    sprite_index = ds_list_find_value(movingList, facing);
  } else if (backward) {
    sprite_index = ds_list_find_value(movingList, facing);
    // Taking the absolute value first keeps the speed negative on repeated draws; a plain sign
    // change would flip it each time.
    image_speed = -abs(image_speed);
  } else {
    sprite_index = ds_list_find_value(standingList, facing);
    return true;
  }
  return false;
}

// Leaves the caller's value alone when the frame is marked kUnlisted or lies past 7, so the caller
// must set a default first. An image_index of 2.7 reads entry 2.
void attack_anim_bob(const LegsTable& table, Value* value) {
  const Value legsFrame = floor(image_index);
  for (int frame = 0; frame < 8; ++frame) {
    if (legsFrame == frame) {
      if (table[frame] != kUnlisted) *value = table[frame];
      return;
    }
  }
}

// hit wins when both flags are set. The shader stays on until the caller resets it after drawing.
void attack_anim_hit_tint() {
  if (hit) {
    shader_set(kHitFlashShader);
  } else if (hit_after) {
    shader_set(kAfterFlashShader);
  }
}

// Cuts toward zero, so 2.9 gives 2 and -0.5 gives 0, where floor would give -1.
Value attack_anim_whole(const Value& v) { return Value(std::trunc(v.real())); }

void melee_anim_damage_volume(const Value& swingFrame) {
  // Testing for any frame past 0, not for frame 1 itself, still strikes when a fast swing skips a
  // frame. attacked then blocks further volumes until other code clears it.
  if (swingFrame > 0 && attacked == 0) {
    // The middle of the player's current sprite: the legs sprite of the previous draw.
    const Value volume = instance_create_layer(x, y - sprite_get_yoffset(sprite_index) + sprite_height / Value(2),
                                               "Instances", obj_damage);
    sprite_index.of(volume) = kStrikeSprite;
    image_angle.of(volume) = attack_angle;
    // The volume gets the damage the striker has at this moment.
    damage.of(volume) = damage;
    creator.of(volume) = id;
    alarm.of(volume)[0] = 2;
    attacked = 1;
  }
}

KW_SCRIPT(scr_melee_sprite_dodor) {
  const Value lists[6] = {argument[0], argument[1], argument[2], argument[3], argument[4], argument[5]};
  MeleeSprite(kDodor, lists, kWhite);
  return 0;
}

KW_SCRIPT(scr_melee_sprite_ziv) {
  const Value lists[6] = {argument[0], argument[1], argument[2], argument[3], argument[4], argument[5]};
  // stim_color is read only while stim is set, and it tints the upper body alone.
  const Value colour = stim ? Value(stim_color) : Value(kWhite);
  MeleeSprite(kZiv, lists, colour);
  return 0;
}

}  // namespace xyl
