// Dodor's shooting animation (scr_shoot_sprite_dodor): the legs by aim quarter and movement, the
// body through the living-entity base, and the arm rotated to the aim, bobbing with the walk and
// showing the recoil frame, behind the body when he aims up. The shot itself is the state's.
#include "game/items/AttackAnimation.h"
#include "game/player/ShootSprite.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(attack_speed, shoot_sprite_index, shoot_sprite_speed, attack_angle);
KW_BUILTIN_VARS(x, y);
KW_FUNCTIONS(floor, ds_list_find_value);

namespace {

constexpr int kWhite = 16777215;

// The arm's lift by legs frame, right, up, left, down.
constexpr LegsTable kRunLift[4] = {
    {-1, 0, 1, 0, -1, 0, 1, 0}, {-2, -1, 0, -1, -2, -1, 0, -1}, {-1, 0, 1, 0, -1, 0, 1, 0}, {0, -1, 0, 1, 0, -1, 0, 1}};
constexpr LegsTable kSneakLift[4] = {
    {0, 0, 1, 1, 0, 0, 1, 1}, {-3, -3, -2, -2, -3, -3, -2, -2}, {0, 0, 1, 1, 0, 0, 1, 1}, {-1, -1, 0, 0, -1, -1, 0, 0}};

}  // namespace

KW_SCRIPT(scr_shoot_sprite_dodor) {
  const Value lists[6] = {argument[0], argument[1], argument[2], argument[3], argument[4], argument[5]};
  const bool sneaking = shoot_anim_sneaking();
  const Value moveList = sneaking ? lists[3] : lists[2];
  attack_speed = 15;
  shoot_anim_aim({.stickNeedsAttack = false, .stillWhenNothing = false, .stillWhenDead = true, .conversationShot = true});
  const Value armFrame = floor(shoot_sprite_index / shoot_sprite_speed);
  const int f = attack_anim_facing();
  attack_anim_legs(f, moveList, sneaking ? lists[1] : lists[0]);
  Value armOffset = 0;
  if (attack_anim_moving()) attack_anim_bob(sneaking ? kSneakLift[f] : kRunLift[f], &armOffset);

  const Value angle = attack_angle;
  switch (f) {
    case kFacingRight:
      event_inherited();
      if (sneaking) {
        shoot_anim_arm(ds_list_find_value(lists[5], 0), armFrame, x - 3, y - 17 - armOffset, angle, kWhite);
      } else {
        shoot_anim_arm(ds_list_find_value(lists[4], 0), armFrame, x + 2, y - 22 - armOffset, angle, kWhite);
      }
      break;
    case kFacingUp:
      // Aiming up, the arm is behind him.
      shoot_anim_arm(ds_list_find_value(lists[4], 1), armFrame, x + 6, y - 25 - armOffset, angle - 90, kWhite);
      event_inherited();
      break;
    case kFacingLeft:
      event_inherited();
      shoot_anim_arm(ds_list_find_value(sneaking ? lists[5] : lists[4], 2), armFrame, x - 3,
                     y - (sneaking ? 17 : 22) - armOffset, angle + 180, kWhite);
      break;
    default:
      event_inherited();
      shoot_anim_arm(ds_list_find_value(lists[5], 3), armFrame, x - 6, y - 24 - armOffset, angle + 90, kWhite);
      break;
  }
  return 0;
}

}  // namespace xyl
