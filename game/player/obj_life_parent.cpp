// obj_life_parent: the root of every living thing. Its defaults, the depth that follows the feet,
// the two-phase hit flash on alarm 10 (with its own after-effect for taser hits) and the drawing
// of the body: the reactive-armour overlay, the tint of allies and the shader of each flash phase.
// obj_hitbox_parent, the hitboxes' parent, lives here too: it has nothing but its Pre-Create.
#include "game/player/LifeHitPhase.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(hp, hit, hit_after, taser_hit, taser_hit_after, shadow_y_shift, targeted, hovered, life_type,
                 draw_reactive_armor, sight_angle_list, fail_safe_threshold, fail_safe_index, reactive_armor_index,
                 shoot_height, armor_light, designation, invisible, stim, stim_color, state, _uniSeed, _seed);
KW_BUILTIN_VARS(x, y, depth, alarm, room_speed, image_blend, image_alpha);
KW_FUNCTIONS(draw_sprite, draw_self, floor, instance_exists, make_colour_rgb, shader_set, shader_reset,
             shader_get_uniform, shader_set_uniform_f, random_range);
KW_SCRIPTS(outline_init, outline_start, outline_end);

namespace {

constexpr int kReactiveArmourSprite = 717;
constexpr int kAfterGlowShader = 0;  // the after-glow, and stunned enemies
constexpr int kTaserShader = 2;
constexpr int kFlashShader = 3;
constexpr int kStunnedState = 177;  // scr_stunned_state

void draw_with_shader(int shader) {
  shader_set(shader);
  draw_self();
  shader_reset();
}

}  // namespace

KW_EVENT(obj_life_parent, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_life_parent, Create_0) {
  outline_init();
  hp = 50;
  hit = 0;
  hit_after = 0;
  taser_hit = 0;
  taser_hit_after = 0;
  shadow_y_shift = -1;
  targeted = 0;
  hovered = 0;
  life_type = "human";
  draw_reactive_armor = 0;
  sight_angle_list = -1;
  fail_safe_threshold = 100;
  fail_safe_index = 0;
}

KW_EVENT(obj_life_parent, Step_0) {
  depth = -y;
  // A running timer is never restarted: the phase ends on time whatever hits it meanwhile.
  if (hit && alarm[10] <= 0) alarm[10] = room_speed * Value(0.04);
  if (hit_after && alarm[10] <= 0) alarm[10] = room_speed * Value(0.08);
}

void life_hit_phase_next() {
  if (hit_after) hit_after = 0;
  if (taser_hit_after) taser_hit_after = 0;
  if (hit) {
    hit = 0;
    hit_after = 1;
  }
  if (taser_hit) {
    hit = 0;
    taser_hit = 0;
    hit_after = 0;
    taser_hit_after = 1;
  }
}

KW_EVENT(obj_life_parent, Alarm_10) { life_hit_phase_next(); }

KW_EVENT(obj_life_parent, Draw_0) {
  if (draw_reactive_armor == 1) {
    draw_sprite(kReactiveArmourSprite, floor(reactive_armor_index), x, y - shoot_height);
    // A light that is gone has nothing left to fade (reading it would stop the game).
    if (instance_exists(armor_light)) image_alpha.of(armor_light) = image_alpha.of(armor_light) - Value(0.02);
  }
  if (designation == "ally") {
    if (invisible) {
      image_blend = 0;
      image_alpha = 0.2;
      outline_start(1, make_colour_rgb(110, 205, 211));
    } else {
      image_blend = stim ? Value(stim_color) : Value(16777215);
    }
  }
  if (hit || taser_hit) {
    draw_with_shader(kFlashShader);
  } else if (state == kStunnedState && !hit && !taser_hit_after) {
    draw_with_shader(kAfterGlowShader);
  } else if (hit_after) {
    draw_with_shader(kAfterGlowShader);
  } else if (taser_hit_after) {
    _uniSeed = shader_get_uniform(kTaserShader, "u_seed");
    _seed = random_range(-100, 100);
    shader_set(kTaserShader);
    shader_set_uniform_f(_uniSeed, _seed);
    draw_self();
    shader_reset();
  } else {
    draw_self();
  }
  outline_end();
}

KW_EVENT(obj_hitbox_parent, PreCreate_0) { event_inherited(); }

}  // namespace xyl
