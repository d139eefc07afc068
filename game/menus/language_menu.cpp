// obj_language_menu: the nine languages under their own names and a "Confirm" button. Its fields,
// the Step that makes an accepted language the current one (the setting "language", and the
// font set that Russian, Chinese and Japanese draw with) or hands control back to the settings
// hub, and the End Step that keeps "Confirm" and the title in the current language.
#include "game/menus/MenuInput.h"
#include "game/menus/SettingsHub.h"
#include "game/platform/Localisation.h"
#include "game/state/PersistSections.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, gui_height, sound_em, language_index);
KW_INSTANCE_VARS(menu_surface, menu, title_text, mpos, stored_language_index, dim_alpha, dim_alpha_increase, dim_out,
                 dim_object, selected, text_scale, active, interactable, w_width, w_height, space, mouse_active,
                 mouse_hover_flag, guix_prev, guiy_prev, cycle_down, cycle_up);
KW_BUILTIN_VARS(id, cursor_sprite, depth);
KW_FUNCTIONS(audio_play_sound_on, mouse_check_button_released);
KW_SCRIPTS(game_settings_write);

namespace {

constexpr int kSoundChosen = 206;
constexpr int kConfirmRow = 9;
// Rows 5 to 8 (Russian, Simplified and Traditional Chinese, Japanese) draw with a font set added
// at run time.
constexpr int kFirstAddedFontRow = 5;

void play(int sound) { audio_play_sound_on(global::sound_em, sound, 0, 100); }

// The language of row k becomes the current one at once; the settings file is written by the
// hub's "Back" row. Choosing the language already chosen does nothing.
void choose(int k) {
  if (selected == mpos) return;
  global::language_index = k;
  game_settings_write("language", global::language_index);
  selected = mpos;
  // The persistent controller's loader: the set of the current language, unless it is loaded.
  if (k >= kFirstAddedFontRow) persist_language_fonts();
  play(kSoundChosen);
}

}  // namespace

KW_EVENT(obj_language_menu, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_language_menu, Create_0) {
  event_inherited();
  menu_surface = -1;
  // Each language under its own name; Russian's first letter is a Latin capital P.
  menu[0] = "English";
  menu[1] = "Français";
  menu[2] = "Español";
  menu[3] = "Deutsch";
  menu[4] = "Português";
  menu[5] = "P\u0443\u0441\u0441\u043a\u0438\u0439";
  menu[6] = "简体中文";
  menu[7] = "繁體中文";
  menu[8] = "日本語";
  menu[9] = "Confirm";
  title_text = "LANGUAGES";
  mpos = 0;
  stored_language_index = 0;
  dim_alpha = 1;
  dim_alpha_increase = 0.1;
  dim_out = 0;
  dim_object = id;
  selected = global::language_index;
  cursor_sprite = 995;
  depth = -9999;
  text_scale = 1;
  active = 0;
  interactable = 0;
  w_width = global::gui_width;
  w_height = global::gui_height;
  space = w_height / 10;
  mouse_active = 1;
  mouse_hover_flag = 0;
  guix_prev = 0;
  guiy_prev = 0;
  cycle_down = 0;
  cycle_up = 0;
}

KW_EVENT(obj_language_menu, Destroy_0) { cursor_sprite = 999; }

KW_EVENT(obj_language_menu, Step_0) {
  event_inherited();
  if (interactable != 1) return;
  depth = -15998;
  if (menu_back_pressed()) settings_hub_hand_back(0);
  if (!menu_accepted()) return;
  for (int k = 0; k < kConfirmRow; ++k) {
    if (mpos == k) {
      choose(k);
      return;
    }
  }
  // A click on "Confirm" leaves the hub on row 9, which it does not have.
  if (mpos == kConfirmRow) settings_hub_hand_back(mouse_check_button_released(1) ? Value(mpos) : Value(0));
}

// The parent's hand-over, then "Confirm" and the title in the current language (the language
// names never change).
KW_EVENT(obj_language_menu, Step_2) {
  event_inherited();
  if (stored_language_index == global::language_index) return;
  menu[kConfirmRow] = local_csv_translate(menu[kConfirmRow]);
  title_text = local_csv_translate(title_text);
  stored_language_index = global::language_index;
}

}  // namespace xyl
