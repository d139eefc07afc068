// scr_find_player_hitbox: the centre of the player's hitbox and its four corners, 3 pixels inside
// the box of the hitbox sprite, stored on the calling enemy or turret as aim and sight targets.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(px, py, px_br, py_br, px_tl, py_tl, px_tr, py_tr, px_bl, py_bl);
KW_BUILTIN_VARS(x, y);
KW_FUNCTIONS(sprite_get_bbox_right, sprite_get_bbox_bottom);
KW_OBJECTS(obj_player_hitbox_dodor);

namespace {

constexpr int kHitboxSprite = 66;
constexpr int kInset = 3;

}  // namespace

KW_SCRIPT(scr_find_player_hitbox) {
  const Value w = sprite_get_bbox_right(kHitboxSprite) / Value(2);
  const Value h = sprite_get_bbox_bottom(kHitboxSprite) / Value(2);
  px = x.of(obj_player_hitbox_dodor);
  py = y.of(obj_player_hitbox_dodor);
  px_br = x.of(obj_player_hitbox_dodor) + w - kInset;
  py_br = y.of(obj_player_hitbox_dodor) + h - kInset;
  px_tl = x.of(obj_player_hitbox_dodor) - w + kInset;
  py_tl = y.of(obj_player_hitbox_dodor) - h + kInset;
  px_tr = x.of(obj_player_hitbox_dodor) + w - kInset;
  py_tr = y.of(obj_player_hitbox_dodor) - h + kInset;
  px_bl = x.of(obj_player_hitbox_dodor) - w + kInset;
  py_bl = y.of(obj_player_hitbox_dodor) + h - kInset;
  return 0;
}

}  // namespace xyl
