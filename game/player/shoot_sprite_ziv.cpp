// Ziv's shooting animation (scr_shoot_sprite_ziv) and its older variant that nothing runs
// (scr_shoot_sprite_ziv1): Dodor's steps with the stim tint, a path walk counting as moving, arm
// layers behind and in front of the body to the sides, and the overlay sprite over the down arm.
#include "game/items/AttackAnimation.h"
#include "game/player/ShootSprite.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(attack_speed, shoot_sprite_index, shoot_sprite_speed, attack_angle, stim, stim_color, stop_moving,
                 stored_state);
KW_BUILTIN_VARS(x, y, sprite_index);
KW_FUNCTIONS(floor, ds_list_find_value, instance_exists, shader_reset);
KW_OBJECTS(obj_player_path);

namespace {

constexpr int kWhite = 16777215;
constexpr int kStealthState = 3;
constexpr int kOverlay = 245;
constexpr int kSneakOverlay = 246;

struct ZivMember {
  bool pathWalkMoves;       // a path walk counts as moving forward
  bool sneakStandingLegs;   // standing uses the sneaking legs while sneaking
  bool liftSneakIsStored;   // the lift table's sneak test reads stored_state alone
  bool sneakDownArm;        // sneaking, the down arm is the sneaking list's, with its own overlay
  bool downGroupsOverlay;   // the overlay is drawn inside the down arm's shader group
  double standingLift[4];   // arm offset when standing
  double standingOverlay;   // overlay offset when standing in the down quarter, not sneaking
  LegsTable runLift[4];
  LegsTable sneakLift[4];
};

constexpr ZivMember kZiv = {
    true, true, false, true, true, {-3, 0, -3, 0}, -2,
    {{-1, 0, 1, 0, -1, 0, 1, 0}, {-2, -1, 0, -1, -2, -1, 0, -1}, {-1, 0, 1, 0, -1, 0, 1, 0}, {1, 2, 3, 2, 1, 2, 3, 2}},
    {{-3, -3, -3, -2, -3, -3, -3, -2},
     {-2, -3, -3, -2, -2, -3, -3, -2},
     {-3, -3, -3, -2, -3, -3, -3, -2},
     {0, -1, -1, 0, 0, -1, -1, 0}},
};

constexpr ZivMember kZivOld = {
    false, false, true, false, false, {-2, -2, -2, -2}, 0,
    {{-1, 0, 1, 0, -1, 0, 1, 0}, {0, 1, 2, 1, 0, 1, 2, 1}, {-1, 0, 1, 0, -1, 0, 1, 0}, {1, 2, 3, 2, 1, 2, 3, 2}},
    {{0, -1, -1, 0, -1, -1, 0, 0}, {0, -1, -1, 0, -1, -1, 0, 0}, {0, -1, -1, 0, -1, -1, 0, 0}, {1, 0, 0, 1, 0, 0, 0, 0}},
};

bool PathWalk() { return instance_exists(obj_player_path) && stop_moving.of(obj_player_path) == 0; }

void ShootSprite(const ZivMember& member, const Value* lists, const ShootAimRules& aim) {
  const Value tint = stim ? Value(stim_color) : Value(kWhite);
  const bool sneaking = shoot_anim_sneaking();
  const Value moveList = sneaking ? lists[3] : lists[2];
  attack_speed = 15;
  shoot_anim_aim(aim);
  const Value armFrame = floor(shoot_sprite_index / shoot_sprite_speed);
  const int f = attack_anim_facing();

  const bool pathWalk = member.pathWalkMoves && PathWalk();
  const Value standingList = member.sneakStandingLegs && sneaking ? lists[1] : lists[0];
  bool standing = false;
  if (pathWalk) {
    sprite_index = ds_list_find_value(moveList, f);
  } else {
    standing = attack_anim_legs(f, moveList, standingList);
  }
  Value armOffset = 0;
  Value overlayOffset = 0;
  if (standing) {
    armOffset = member.standingLift[f];
    if (f == kFacingDown && !sneaking) overlayOffset = member.standingOverlay;
  } else {
    const bool liftSneaking = member.liftSneakIsStored ? stored_state == kStealthState : sneaking;
    attack_anim_bob(liftSneaking ? member.sneakLift[f] : member.runLift[f], &armOffset);
  }

  const Value angle = attack_angle;
  switch (f) {
    case kFacingRight:
      shoot_anim_arm(ds_list_find_value(lists[4], 1), armFrame, x - 1, y - 26 - armOffset, angle, tint);
      event_inherited();
      shoot_anim_arm(ds_list_find_value(lists[4], 0), armFrame, x - 1, y - 26 - armOffset, angle, tint);
      break;
    case kFacingUp:
      shoot_anim_arm(ds_list_find_value(lists[4], 2), armFrame, x + 4, y - 20 - armOffset, angle - 90, tint);
      event_inherited();
      break;
    case kFacingLeft:
      shoot_anim_arm(ds_list_find_value(lists[4], 4), armFrame, x + 1, y - 26 - armOffset, angle + 180, tint);
      event_inherited();
      shoot_anim_arm(ds_list_find_value(lists[4], 3), armFrame, x + 1, y - 26 - armOffset, angle + 180, tint);
      break;
    default: {
      event_inherited();
      const bool sneakArm = member.sneakDownArm && sneaking;
      if (sneakArm) overlayOffset = -2;
      attack_anim_hit_tint();
      if (sneakArm) {
        shoot_anim_draw(ds_list_find_value(lists[5], 5), armFrame, x - 1, y - 22 - armOffset, angle + 90, tint);
      } else {
        shoot_anim_draw(ds_list_find_value(lists[4], 5), armFrame, x, y - 26 - armOffset, angle + 90, tint);
      }
      if (member.downGroupsOverlay) {
        shoot_anim_draw(sneakArm ? kSneakOverlay : kOverlay, 0, x, y - armOffset - 2 - overlayOffset, 0, tint);
        shader_reset();
      } else {
        shader_reset();
        shoot_anim_draw(kOverlay, 0, x, y - armOffset - 2, 0, tint);
      }
      break;
    }
  }
}

}  // namespace

KW_SCRIPT(scr_shoot_sprite_ziv) {
  const Value lists[6] = {argument[0], argument[1], argument[2], argument[3], argument[4], argument[5]};
  ShootSprite(kZiv, lists,
              {.stickNeedsAttack = false, .stillWhenNothing = true, .stillWhenDead = true, .conversationShot = true});
  return 0;
}

KW_SCRIPT(scr_shoot_sprite_ziv1) {
  const Value lists[6] = {argument[0], argument[1], argument[2], argument[3], argument[4], argument[5]};
  ShootSprite(kZivOld, lists,
              {.stickNeedsAttack = true, .stillWhenNothing = false, .stillWhenDead = false, .conversationShot = false});
  return 0;
}

}  // namespace xyl
