// Vudodu's melee swing animation (scr_melee_sprite_spider): the legs as the others', the upper
// body placed by a shift pair instead of a bob, and, while she is cloaked, handed to the limb
// objects (obj_spider_limb) that draw it as a dark silhouette; uncloaked she draws it in white.
#include "game/items/AttackAnimation.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Draws one frame of the swing in a fixed order: frame number and damage volume, legs, the
// inherited event, then the upper body. Three separate conditions steer it: the state picks the
// sprite lists, the stealth key picks the shifts while moving, and `invisible` decides who draws
// the body. The shift pair is finished in locals first, so the direct draw and the limbs get the
// same numbers.
KW_INSTANCE_VARS(melee_index, melee_sprite_index, melee_sprite_speed, melee_right_switch, melee_up_switch,
                 melee_left_switch, melee_down_switch, stored_state, state, stealth_key, invisible, creator,
                 sprite_index_list, x_shift, y_shift, animation_index, melee_switch);
KW_BUILTIN_VARS(x, y, id, image_alpha);
KW_FUNCTIONS(floor, ds_list_find_value, instance_exists, instance_create_layer, shader_reset, draw_sprite_ext);
KW_OBJECTS(obj_spider_limb);

namespace {

constexpr int kStealthState = 3;
constexpr int kWhite = 16777215;

// Each table runs a four-step rise and fall twice. The values are heights, since the draw
// subtracts them from y; the left table's -1 to 1 becomes 1 to 3 once the last switch adds 2.
constexpr LegsTable kRightSteps = {1, 2, 3, 2, 1, 2, 3, 2};
constexpr LegsTable kUpSteps = {2, 3, 4, 3, 2, 3, 4, 3};
constexpr LegsTable kLeftSteps = {-1, 0, 1, 0, -1, 0, 1, 0};
constexpr LegsTable kDownSteps = {0, 1, 2, 1, 0, 1, 2, 1};

Value FacingSwitch(int facing) {
  switch (facing) {
    case kFacingRight: return melee_right_switch;
    case kFacingUp: return melee_up_switch;
    case kFacingLeft: return melee_left_switch;
    default: return melee_down_switch;
  }
}

// Run with a limb as self.
void HandToLimb(const Value& bodyList, const Value& dx, const Value& dy, int facing, const Value& facingSwitch) {
  sprite_index_list = bodyList;
  x_shift = dx;
  y_shift = dy;
  animation_index = 2 * facing;
  melee_switch = facingSwitch;
}

}  // namespace

KW_SCRIPT(scr_melee_sprite_spider) {
  // In order: standing legs, sneaking standing legs, moving legs, sneaking moving legs, body,
  // sneaking body.
  const Value lists[6] = {argument[0], argument[1], argument[2], argument[3], argument[4], argument[5]};
  Value xShift = 0;
  Value yShift = 1;
  melee_index = floor(melee_sprite_index / melee_sprite_speed);
  const bool sneaking = stored_state == kStealthState || state == kStealthState;
  const Value movingList = sneaking ? lists[3] : lists[2];
  melee_anim_damage_volume(melee_index);
  const int f = attack_anim_facing();
  const bool standing = attack_anim_legs(f, movingList, sneaking ? lists[1] : lists[0]);
  if (standing) {
    if (f == kFacingLeft) yShift = -1;
    if (f == kFacingDown && sneaking) yShift = -1;
  }
  // These shifts follow the key, not `sneaking`, so they can differ from the state that chose the
  // sprites.
  if (attack_anim_moving()) {
    const bool stealthPressed = static_cast<bool>(stealth_key);
    switch (f) {
      case kFacingRight:
        if (stealthPressed) {
          yShift = 1;
        } else {
          xShift = 1;
          attack_anim_bob(kRightSteps, &yShift);
        }
        break;
      case kFacingUp:
        if (!stealthPressed) attack_anim_bob(kUpSteps, &yShift);
        break;
      case kFacingLeft:
        xShift = -1;
        if (stealthPressed) {
          yShift = -1;
          xShift = 0;
        } else {
          attack_anim_bob(kLeftSteps, &yShift);
        }
        break;
      default:
        if (stealthPressed) {
          yShift = -1;
        } else {
          attack_anim_bob(kDownSteps, &yShift);
        }
        break;
    }
  }
  event_inherited();
  attack_anim_hit_tint();
  const Value bodyList = sneaking ? lists[5] : lists[4];
  Value dx = xShift;
  Value dy = yShift;
  // Final correction per facing. Standing and facing left, yShift is -1, so dy is 1 and the body
  // is drawn one pixel above y.
  switch (f) {
    case kFacingUp: dx = sneaking ? 0 : -1; break;
    case kFacingLeft: dy = yShift + Value(2); break;
    case kFacingDown:
      dx = sneaking ? 0 : -1;
      dy = sneaking ? yShift + Value(2) : yShift - Value(1);
      break;
    default: break;
  }
  // Read before any `with`, because inside one these names would mean the limb's own variables.
  const Value facingSwitch = FacingSwitch(f);
  // Any value other than 0 or 1 draws no body. Existing limbs are updated in place; one is
  // created, with its creator set, only when there is none.
  if (invisible == 1) {
    if (instance_exists(obj_spider_limb)) {
      with (obj_spider_limb) HandToLimb(bodyList, dx, dy, f, facingSwitch);
    } else {
      const Value limb = instance_create_layer(x, y, "Instances", obj_spider_limb);
      creator.of(limb) = id;
      with (limb) HandToLimb(bodyList, dx, dy, f, facingSwitch);
    }
  } else if (invisible == 0) {
    // Each facing owns two neighbouring list entries: facing 1 with switch 1 reads entry 3.
    draw_sprite_ext(attack_anim_whole(ds_list_find_value(bodyList, Value(2 * f) + facingSwitch)),
                    attack_anim_whole(melee_index), x + dx, y - dy, 1, 1, 0, kWhite, image_alpha);
  }
  shader_reset();
  return 0;
}

}  // namespace xyl
