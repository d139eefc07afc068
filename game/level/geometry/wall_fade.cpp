// obj_wall_fade, the trigger area of a fading wall: cleared each Begin Step, raised by whichever
// partner overlaps it in the step (most only when drawn behind the wall), read by its wall block at
// the End Step.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(entered, not_bullet_flag, creator, fade);
KW_BUILTIN_VARS(y, id, depth, image_yscale);
KW_FUNCTIONS(instance_exists, layer_get_depth, layer_get_id);
KW_OBJECTS(obj_smoke_new);

namespace {

constexpr int kOther = -2;

void raise() {
  entered = 1;
  not_bullet_flag = 1;
}

// The partner exists and is drawn behind this wall.
void raise_if_behind(bool needsInstance) {
  const Value partner = id.of(kOther);
  if (needsInstance && !instance_exists(partner)) return;
  if (depth.of(kOther) > depth) raise();
}

}  // namespace

KW_EVENT(obj_wall_fade, Create_0) {
  entered = 1;
  not_bullet_flag = 0;
}

KW_EVENT(obj_wall_fade, Step_1) {
  entered = 0;
  not_bullet_flag = 0;
}

KW_EVENT(obj_wall_fade, Step_0) { depth = -y - Value(16) * image_yscale; }

KW_EVENT(obj_wall_fade, Collision_607573a0_48ec_4d24_9fe0_58f660d854b2) {
  const Value owner = creator.of(kOther);
  if (instance_exists(owner) && depth.of(owner) > depth) raise();
}

KW_EVENT(obj_wall_fade, Collision_2be976c1_3037_4559_b67a_640ab7780a37) { raise(); }

KW_EVENT(obj_wall_fade, Collision_3af20b98_2445_42ee_89e5_ed5c7b657e4e) {
  if (!instance_exists(obj_smoke_new) || fade.of(kOther) == 0) raise();
}

KW_EVENT(obj_wall_fade, Collision_4771216e_27e2_40f7_9328_407f985cd668) { raise(); }

KW_EVENT(obj_wall_fade, Collision_9e1c0dba_4fb6_4f89_b180_802a6ab8b83b) { raise_if_behind(true); }

KW_EVENT(obj_wall_fade, Collision_90c2880a_fc9e_4eb8_a025_9be6b20ee532) { raise(); }

KW_EVENT(obj_wall_fade, Collision_ccd2197d_b202_4f7a_8cb3_7489615ac1ff) { raise(); }

KW_EVENT(obj_wall_fade, Collision_8ba6136b_00f9_4548_a2c2_7f5861329484) { raise(); }

KW_EVENT(obj_wall_fade, Collision_ecfda0fa_233a_4779_a2b6_c0020dbb16e8) { raise_if_behind(false); }

KW_EVENT(obj_wall_fade, Collision_d2ae18c9_ba36_4504_bb9b_6782f8b0b30b) { raise(); }

KW_EVENT(obj_wall_fade, Collision_cca0e39f_cb19_4f49_b6c9_30b60d308982) { raise_if_behind(false); }

// The floor layer's depth holds until the next Step: later partners of this step compare with it.
KW_EVENT(obj_wall_fade, Collision_763ebfeb_1787_48f9_90a6_f0ada572057f) {
  depth = layer_get_depth(layer_get_id("tile_floor3")) - Value(2);
  raise();
}

KW_EVENT(obj_wall_fade, Collision_8de1e922_9d1f_4b40_a1d2_417e077fa074) { raise_if_behind(true); }

}  // namespace xyl
