// Vudodu's shooting animation (scr_shoot_sprite_spider): Dodor's steps with her own offsets and a
// sneaking arm in every quarter. While she is cloaked the arm is not drawn here but handed to her
// limb (obj_spider_limb), which draws it as her dark, outlined silhouette.
#include "game/items/AttackAnimation.h"
#include "game/player/ShootSprite.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(attack_speed, shoot_angle_limb, shoot_index, shoot_sprite_index, shoot_sprite_speed, attack_angle,
                 invisible, sprite_list_arm_shoot, sprite_list_arm_sneak_shoot, creator, sprite_index_list, x_shift,
                 y_shift, animation_index);
KW_BUILTIN_VARS(x, y, id);
KW_FUNCTIONS(floor, ds_list_find_value, instance_exists, instance_create_layer, shader_reset);
KW_OBJECTS(obj_spider_limb);

namespace {

constexpr int kWhite = 16777215;

// The arm's lift by legs frame, right, up, left, down.
constexpr LegsTable kRunLift[4] = {
    {1, 2, 3, 2, 1, 2, 3, 2}, {2, 3, 4, 3, 2, 3, 4, 3}, {1, 2, 3, 2, 1, 2, 3, 2}, {-2, -1, 0, -1, -2, -1, 0, -1}};
constexpr LegsTable kSneakLift[4] = {
    {1, 1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 3, 2, 2, 2, 3}, {1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 2, 2, 1, 1, 2, 1}};

// The arm's place from her feet (x + dx, y - dy), sneaking or not, right, up, left, down.
constexpr double kArmDx[2][4] = {{2, 2, -3, -4}, {-5, 6, 4, -7}};
constexpr double kArmDy[2][4] = {{20, 20, 20, 23}, {18, 16, 18, 17}};
constexpr double kArmTurn[4] = {0, -90, 180, 90};

// Run with a limb as self.
void SetUpLimb(const Value& list, const Value& dx, const Value& dy, int facing) {
  sprite_index_list = list;
  x_shift = dx;
  y_shift = dy;
  animation_index = facing;
}

}  // namespace

KW_SCRIPT(scr_shoot_sprite_spider) {
  const Value lists[6] = {argument[0], argument[1], argument[2], argument[3], argument[4], argument[5]};
  const bool sneaking = shoot_anim_sneaking();
  const Value moveList = sneaking ? lists[3] : lists[2];
  attack_speed = 15;
  shoot_angle_limb = 0;
  Value armShift = 0;
  shoot_anim_aim({.stickNeedsAttack = true, .stillWhenNothing = false, .stillWhenDead = true, .conversationShot = true});
  shoot_index = floor(shoot_sprite_index / shoot_sprite_speed);
  const int f = attack_anim_facing();
  attack_anim_legs(f, moveList, sneaking ? lists[1] : lists[0]);
  Value armOffset = 0;
  if (attack_anim_moving()) {
    if (f == kFacingUp || f == kFacingDown) armShift = 1;
    attack_anim_bob(sneaking ? kSneakLift[f] : kRunLift[f], &armOffset);
  }

  // The one-pixel shift moves the sneaking up arm and the standing-tall down arm.
  const int s = sneaking ? 1 : 0;
  Value dx = kArmDx[s][f];
  if ((sneaking && f == kFacingUp) || (!sneaking && f == kFacingDown)) dx = dx - armShift;
  const Value dy = kArmDy[s][f];
  const Value turn = attack_angle + Value(kArmTurn[f]);

  if (f != kFacingUp) event_inherited();
  attack_anim_hit_tint();
  if (invisible == 1) {
    shoot_angle_limb = turn;
    const Value list = sneaking ? sprite_list_arm_sneak_shoot : sprite_list_arm_shoot;
    if (instance_exists(obj_spider_limb)) {
      with (obj_spider_limb) SetUpLimb(list, dx, armOffset + dy, f);
    } else {
      const Value me = id;
      const Value limb = instance_create_layer(x, y, "Instances", obj_spider_limb);
      creator.of(limb) = me;
      with (limb) SetUpLimb(list, dx, armOffset + dy, f);
    }
  } else if (invisible == 0) {
    shoot_anim_draw(ds_list_find_value(lists[4 + s], f), shoot_index, x + dx, y - dy - armOffset, turn, kWhite);
  }
  shader_reset();
  // Aiming up, the arm is behind her.
  if (f == kFacingUp) event_inherited();
  return 0;
}

}  // namespace xyl
