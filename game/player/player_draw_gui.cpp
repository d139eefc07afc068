// obj_player_parent's GUI layer. Draw GUI composes, on gui_surface0, the red tint of a character
// without health, the HUD, the mission's objective list with the key count and the hit flash, and
// re-opens the ability gates; Draw GUI End shows the invincibility notice and plays the death
// sequence (flashes, sounds, the darkening vignette and the death animation on gui_surface1).
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, gui_height, AppWidth, AppHeight, draw_ui, in_mission, fnt_16, fnt_22, mission_text,
           objective_grid_checkpoint_temp, room_num, key_temp, language_index, god_mode, sound_em);
KW_INSTANCE_VARS(gui_surface0, gui_surface1, hp, state, active, hit_rect_flag, hit_rect_alpha_max,
                 hit_rect_alpha_current, hit_rect_alpha_decay, keys_array, allow_dodge, allow_stealth, allow_attack,
                 allow_interact, allow_grenade, allow_reload, allow_shoot, allow_objective, allow_escape, allow_info,
                 vignette_black_alpha, death_index, death_anim_index, death_sprite, body_fade_alpha, zoom);
KW_BUILTIN_VARS(x, y, sprite_index, view_camera, view_xport, view_yport);
KW_FUNCTIONS(surface_set_target, surface_reset_target, draw_clear_alpha, draw_set_alpha, draw_set_colour,
             draw_set_font, draw_set_halign, draw_set_valign, draw_rectangle, draw_rectangle_colour, draw_line_width,
             draw_line_width_colour, draw_text, draw_text_ext_colour, draw_sprite_ext, string_width, string_height,
             make_colour_rgb, display_get_width, camera_get_view_x, camera_get_view_y, camera_get_view_width,
             camera_get_view_height, ds_grid_height, ds_grid_get, real, string, clamp, display_get_gui_width,
             display_get_gui_height, application_get_position, instance_exists, audio_play_sound_on);
KW_SCRIPTS(surface_rebuild, draw_surface_stretched_ext_safe, draw_set_blend_mode_ext, draw_set_blend_mode,
           scr_draw_hud);
KW_OBJECTS(obj_menu_parent, obj_player_parent, obj_display_manager);
KW_CONSTANTS(c_white, c_gray, c_black, fa_left, fa_top, fa_center, bm_one, bm_inv_src_alpha, bm_normal);

namespace {

// Draw GUI skips the HUD, hit flash and gate block in this state, and Draw GUI End runs its death
// part only in it. kDeathSound has the same value by coincidence: that one is a sound index.
constexpr int kDeathState = 12;
constexpr int kDeathSound = 12;
constexpr int kDeathSoundLate = 10;
constexpr int kDeathRoomSprite = 999;
// The objective list: margin, line pitch, text opacity.
constexpr int kMargin = 14;
constexpr int kPitch = 32;
constexpr double kTextAlpha = 0.8;

Value red() { return make_colour_rgb(251, 73, 52); }

// Fills with the current draw alpha, so callers set draw_set_alpha first.
void fill_gui(const Value& colour) {
  draw_rectangle_colour(0, 0, global::gui_width, global::gui_height, colour, colour, colour, colour, false);
}

// Passes its own opacity, so draw_set_alpha has no effect on it. Lines wrap at a width of 1000 and
// then sit 100 apart.
void text(const Value& at_x, const Value& at_y, const Value& what, const Value& colour) {
  draw_text_ext_colour(at_x, at_y, what, 100, 1000, colour, colour, colour, colour, kTextAlpha);
}

// Grid column 0 holds the room an entry belongs to, column 1 its text and column 2 a flag that is
// 1 for the greyed, struck entries.
void draw_objectives() {
  draw_set_halign(fa_left);
  draw_set_valign(fa_top);
  draw_set_font(global::fnt_16);
  draw_set_colour(c_white);
  draw_set_alpha(kTextAlpha);
  text(kMargin, kMargin, global::mission_text, c_white);
  const Value w = string_width(global::mission_text);
  const Value h = string_height(global::mission_text);
  draw_line_width_colour(kMargin, kMargin + h, kMargin + w, kMargin + h, 1, c_white, c_white);

  const Value grid = global::objective_grid_checkpoint_temp;
  // Counts drawn rows, not grid rows; the title takes row 0. Matches at i = 2 and i = 5 land at y
  // = 46 and 78, and the key count follows at 110.
  Value n = 1;
  for (Value i = 0; i < ds_grid_height(grid); i += 1) {
    if (!(ds_grid_get(grid, 0, i) == global::room_num)) continue;
    draw_set_alpha(1);
    Value colour = c_white;
    draw_set_colour(c_white);
    // Half the line height is the side of the tick box. With a height of 20, b is 10: row 1 starts
    // at y = 46, its centre is 56, the box spans 51 to 61 and x 14 to 24, and the text starts at x
    // = 34.
    const Value b = string_height("|") / Value(2);
    const Value centre = kMargin + kPitch * n + b;
    if (real(ds_grid_get(grid, 2, i)) == 1) {
      colour = c_gray;
      draw_set_colour(c_gray);
      draw_line_width(kMargin, centre - b / Value(2), kMargin + b, centre + b / Value(2), 2);
    }
    text(kMargin + 2 * b, kMargin + kPitch * n, ds_grid_get(grid, 1, i), colour);
    draw_rectangle(kMargin, centre - b / Value(2), kMargin + b, centre + b / Value(2), true);
    n += 1;
  }
  // n is now the first free row, so without any entry for this room the key count sits right under
  // the title.
  text(kMargin, kMargin + kPitch * n, keys_array[global::language_index] + string(global::key_temp), c_white);
}

// The character's place on the GUI layer.
Value gui_x_of_self() {
  // The position as a fraction of the camera view, scaled to the GUI and shifted by the
  // application surface and the view port. With the view at 100, 400 wide, x = 300 gives 0.5, or
  // 640 on a GUI 1280 wide, before the offsets.
  const Value camera = view_camera[0];
  return application_get_position().at(0) +
         (x - camera_get_view_x(camera)) / camera_get_view_width(camera) * global::gui_width + view_xport[0];
}
Value gui_y_of_self() {
  const Value camera = view_camera[0];
  return application_get_position().at(1) +
         (y - camera_get_view_y(camera)) / camera_get_view_height(camera) * global::gui_height + view_yport[0];
}

}  // namespace

KW_EVENT(obj_player_parent, Draw_64) {
  // Surfaces are volatile and can be lost between frames, so the handle is renewed before each
  // use.
  gui_surface0 = surface_rebuild(gui_surface0, global::gui_width, global::gui_height);
  surface_set_target(gui_surface0);
  draw_clear_alpha(c_black, 0);

  // A menu that is fading out still counts.
  bool menu_open = false;
  // Inside the block, active belongs to each menu instance, while menu_open is a plain local that
  // outlives the loop.
  with (obj_menu_parent) {
    if (active == 1) menu_open = true;
  }

  // State is not tested here, so the tint also shows during the death state. It is drawn first and
  // lies under the HUD.
  if (hp < 1 && !menu_open) {
    draw_set_alpha(hit_rect_alpha_max);
    fill_gui(red());
  }

  if (!(state == kDeathState) && !menu_open) {
    if (global::draw_ui == 0) scr_draw_hud();
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    draw_set_font(global::fnt_22);
    draw_set_colour(c_white);
    draw_set_alpha(1);
    if (global::draw_ui == 0 && global::in_mission == 1 && allow_objective.of(obj_player_parent) == 1) {
      draw_objectives();
    }

    // The flag works once per hit: setting it to 1 restarts the flash at its maximum, even while
    // an earlier one is fading.
    if (hit_rect_flag == 1) {
      hit_rect_alpha_current = hit_rect_alpha_max;
      hit_rect_flag = 0;
    }
    draw_set_alpha(hit_rect_alpha_current);
    fill_gui(red());
    draw_set_alpha(1);
    // Lowered after drawing, so the first frame shows the full maximum. A maximum of 0.4 with a
    // decay of 0.1 shows about 0.4, 0.3, 0.2 and 0.1.
    if (hit_rect_alpha_current > 0) hit_rect_alpha_current -= hit_rect_alpha_decay;

    // A gate the character touches closes them again in its next Begin Step.
    allow_dodge = 1;
    allow_stealth = 1;
    allow_attack = 1;
    allow_interact = 1;
    allow_grenade = 1;
    allow_reload = 1;
    allow_shoot = 1;
    allow_objective = 1;
    allow_escape = 1;
    allow_info = 1;
  }

  surface_reset_target();
  // Colours on the surface were already multiplied by their alpha when drawn there. Normal
  // blending would multiply them again and darken translucent parts; the normal mode is restored
  // for later drawing.
  draw_set_blend_mode_ext(bm_one, bm_inv_src_alpha);
  draw_surface_stretched_ext_safe(gui_surface0, 0, 0, global::AppWidth, global::AppHeight, c_white, 1);
  draw_set_blend_mode(bm_normal);
}

KW_EVENT(obj_player_parent, Draw_75) {
  draw_set_colour(c_white);
  draw_set_font(global::fnt_16);
  draw_set_alpha(1);
  draw_set_halign(fa_left);
  draw_set_valign(fa_top);
  if (global::god_mode == 1) {
    draw_set_font(global::fnt_22);
    draw_set_halign(fa_center);
    draw_set_valign(fa_top);
    draw_text(display_get_width() / Value(2), string_height("|") / Value(2), "Invincibility Active");
  }
  draw_set_font(global::fnt_16);
  draw_set_halign(fa_left);
  draw_set_valign(fa_top);

  // From here on, each call is one frame of the death sequence, and the counters below advance per
  // draw.
  if (!(state == kDeathState)) return;
  draw_set_alpha(vignette_black_alpha);
  draw_rectangle_colour(0, 0, display_get_gui_width(), display_get_gui_height(), c_black, c_black, c_black, c_black,
                        false);
  draw_set_alpha(1);
  // Equality is enough to play each sound once, because death_index rises by exactly one per call.
  if (death_index == 1) audio_play_sound_on(global::sound_em, kDeathSound, false, 10);
  if (death_index == 45) audio_play_sound_on(global::sound_em, kDeathSoundLate, false, 10);
  vignette_black_alpha += 0.01;
  // Three white frames, then three red ones, at full alpha, so they cover the vignette drawn
  // before them.
  if (death_index >= 0 && death_index <= 2) {
    fill_gui(c_white);
  } else if (death_index >= 3 && death_index <= 5) {
    fill_gui(red());
  }
  death_index += 1;
  // The vignette is fully black at 1; the count beyond that serves as a timer. From 0 it takes
  // about 150 draws to pass 1.5, and a body at alpha 1 then fades out in 40.
  if (vignette_black_alpha > 1.5) body_fade_alpha -= 0.025;
  if (vignette_black_alpha > 0) {
    death_anim_index += 0.15;
    if (instance_exists(obj_display_manager)) {
      sprite_index = kDeathRoomSprite;
      gui_surface1 = surface_rebuild(gui_surface1, global::gui_width, global::gui_height);
      surface_set_target(gui_surface1);
      draw_clear_alpha(c_black, 0);
      const Value z = zoom.of(obj_display_manager);
      // Drawn after the vignette, so the body stays visible on the black, and scaled by the
      // display manager's zoom; without that manager it is not drawn.
      draw_sprite_ext(death_sprite, death_anim_index, gui_x_of_self(), gui_y_of_self(), z, z, 0, c_white,
                      body_fade_alpha);
      surface_reset_target();
      draw_surface_stretched_ext_safe(gui_surface1, 0, 0, global::AppWidth, global::AppHeight, c_white, 1);
    }
  }
  // Holds the animation at 16, which a start from 0 reaches after about 107 draws.
  death_anim_index = clamp(death_anim_index, 0, 16);
}

}  // namespace xyl
