// obj_smoke and obj_smoke2: the older smoke clouds that rooms may place. They hold and fade like
// Dodor's cloud but only tick damage every second and label the enemies of their first collision
// pass; while they hold, their two partner kinds draw in front of them. obj_smoke2 shows itself
// only through a particle stream over a fixed square.
#include "game/combat/SmokeCloud.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(dodor_f2_flag, P_System, smoke3);
KW_INSTANCE_VARS(fade, image_alpha_max, damage, damage_threshold, damage_counter, scale_factor, scale_now, smoke_emit,
                 creator, hp, state, collision);
KW_BUILTIN_VARS(alarm, image_alpha, mask_index, sprite_index, image_speed, image_blend, image_xscale, image_yscale,
                room_speed, x, y);
KW_FUNCTIONS(make_colour_rgb, instance_exists, draw_self, part_emitter_create, part_emitter_region,
             part_emitter_stream, part_emitter_clear, part_emitter_destroy);
KW_OBJECTS(obj_dodor);
KW_CONSTANTS(ps_shape_ellipse, ps_distr_linear);

namespace {

constexpr int kOther = -2;
constexpr double kTickSteps = 60;
constexpr double kFadeRate = 0.005;
constexpr double kEmitterHalfSize = 125;
constexpr int kParticlesPerStep = 45;
constexpr int kAggro = 35;
constexpr int kAttack = 36;

void create_holding_cloud() {
  fade = 0;
  image_alpha = 1;
  image_alpha_max = 1;
  alarm[0] = smoke_dodor_value(DodorGrenade::Duration) - room_speed * 3;
  mask_index = sprite_index;
}

void set_damage() {
  damage = smoke_dodor_value(DodorGrenade::Damage);
  damage_threshold = kTickSteps;
  damage_counter = 0;
}

void touch_enemy_hitbox() {
  const Value owner = creator.of(kOther);
  // A hitbox may outlive its owner until its own Step removes it.
  if (!instance_exists(owner)) return;
  if (damage_counter % damage_threshold == 0) {
    hp.of(owner) = hp.of(owner) - damage;
    if (damage > 0) smoke_label(owner, damage);
  }
  if (damage_counter < 1 && !(state.of(owner) == kAggro) && !(state.of(owner) == kAttack)) {
    const Value label = smoke_label(owner, "Blinded");
    collision.of(label) = 0;
  }
}

void touch_partner() {
  if (fade == 0) smoke_bring_other_forward();
}

}  // namespace

KW_EVENT(obj_smoke, Create_0) {
  create_holding_cloud();
  image_speed = 2.75;
  if (global::dodor_f2_flag == 1) image_blend = make_colour_rgb(109, 255, 172);
  image_xscale = 0;
  image_yscale = 0;
  scale_factor = 0;
  scale_now = 0;
  set_damage();
}

KW_EVENT(obj_smoke, Alarm_0) { fade = 1; }
KW_EVENT(obj_smoke, Step_0) { smoke_cloud_step(true, kFadeRate); }
KW_EVENT(obj_smoke, Collision_9c16b8bd_40e1_4fbf_be79_935e41619590) { touch_enemy_hitbox(); }
KW_EVENT(obj_smoke, Collision_be49647e_91e7_4c46_9070_7a74e2c87216) { touch_partner(); }
KW_EVENT(obj_smoke, Collision_4771216e_27e2_40f7_9328_407f985cd668) { touch_partner(); }
KW_EVENT(obj_smoke, Draw_0) { draw_self(); }
KW_EVENT(obj_smoke, CleanUp_0) {}

KW_EVENT(obj_smoke2, Create_0) {
  create_holding_cloud();
  if (instance_exists(obj_dodor)) {
    image_xscale = smoke_dodor_value(DodorGrenade::Scale);
    image_yscale = smoke_dodor_value(DodorGrenade::Scale);
  }
  set_damage();
  smoke_emit = part_emitter_create(global::P_System);
  part_emitter_region(global::P_System, smoke_emit, x - kEmitterHalfSize, x + kEmitterHalfSize, y - kEmitterHalfSize,
                      y + kEmitterHalfSize, ps_shape_ellipse, ps_distr_linear);
  part_emitter_stream(global::P_System, smoke_emit, global::smoke3, kParticlesPerStep);
}

KW_EVENT(obj_smoke2, Alarm_0) {
  fade = 1;
  // The stream stops; the particles already out live on.
  part_emitter_clear(global::P_System, smoke_emit);
}

KW_EVENT(obj_smoke2, Step_0) { smoke_cloud_step(false, kFadeRate); }
KW_EVENT(obj_smoke2, Collision_9c16b8bd_40e1_4fbf_be79_935e41619590) { touch_enemy_hitbox(); }
KW_EVENT(obj_smoke2, Collision_be49647e_91e7_4c46_9070_7a74e2c87216) { touch_partner(); }
KW_EVENT(obj_smoke2, Collision_4771216e_27e2_40f7_9328_407f985cd668) { touch_partner(); }
// Only its particles show.
KW_EVENT(obj_smoke2, Draw_0) {}

KW_EVENT(obj_smoke2, CleanUp_0) {
  part_emitter_clear(global::P_System, smoke_emit);
  part_emitter_destroy(global::P_System, smoke_emit);
}

}  // namespace xyl
