// The card surface, sound volume and closing fade shared by the logo, title and thanks cards.
#include "game/boot/CardFrame.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, gui_height, AppWidth, AppHeight, sound_volume, sound_volume_def, sound_volume_scalar, sound_em,
           sound_fade_in, dim_sound);
KW_INSTANCE_VARS(menu_surface, dim_speed, dim_alpha, alarm_time, dim_music_flag, next_location);
KW_FUNCTIONS(surface_set_target, surface_reset_target, surface_get_target, surface_exists, draw_clear_alpha,
             audio_emitter_gain, instance_create_layer);
KW_SCRIPTS(surface_rebuild, draw_surface_stretched_ext_safe, surface_free_safe);
KW_OBJECTS(obj_dim);

void card_begin_surface() {
  // The handle is stored back because the rebuild may return a different surface from the one
  // passed in.
  menu_surface = surface_rebuild(menu_surface, global::gui_width, global::gui_height);
  surface_set_target(menu_surface);
  // Clears to alpha 0, so whatever the card leaves undrawn stays transparent when the surface is
  // presented.
  draw_clear_alpha(0, 0);
}

void card_present_surface() {
  // The target has to be reset first, or the surface would be drawn onto itself.
  surface_reset_target();
  draw_surface_stretched_ext_safe(menu_surface, 0, 0, global::AppWidth + 1, global::AppHeight, 16777215, 1);
}

void card_free_surface() {
  if (surface_exists(menu_surface)) {
    // Popped before the free, so the surface is not released while still the drawing target.
    if (surface_get_target() != -1) surface_reset_target();
    surface_free_safe(menu_surface);
  }
}

void card_full_sound_volume() {
  global::sound_volume = global::sound_volume_def * global::sound_volume_scalar;
  // Sets the emitter's gain at once; clearing the two fade variables then keeps a pending fade
  // from changing it again.
  audio_emitter_gain(global::sound_em, global::sound_volume);
  global::sound_fade_in = 0;
  global::dim_sound = 0;
}

void card_fade_to(const Value& next) {
  Value i = instance_create_layer(0, 0, "controllers", obj_dim);
  // The object's Create event has already run, so these values replace its defaults. of(i) writes
  // to the new instance, not to the card that is self.
  dim_speed.of(i) = -0.01;
  dim_alpha.of(i) = 0;
  alarm_time.of(i) = 1;
  dim_music_flag.of(i) = 0;
  next_location.of(i) = next;
}

}  // namespace xyl
