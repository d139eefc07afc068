// obj_level_select_menu: sixteen level cells and Back. Its fields, the accept input of the Step
// with the level start table (the room each level starts in and the character who plays it), the
// hand-back to the title menu, and Alarm 0, which builds a fresh game at the chosen level two
// seconds after the choice and enters the level's room.
#include "game/menus/MenuHandOver.h"
#include "game/menus/MenuInput.h"
#include "game/menus/NewGameState.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_em, character);
KW_INSTANCE_VARS(menu, max_level, rows, columns, _last_key, mpos, dim_alpha, dim_alpha_increase, dim_out, dim_object,
                 text_scale, active, interactable, level_goto, w_width, w_height, space, fade_flag, mouse_active,
                 mouse_hover_flag, guix_prev, guiy_prev, cycle_down, cycle_up, new_game, fading);
KW_BUILTIN_VARS(depth, cursor_sprite);
KW_FUNCTIONS(audio_play_sound_on, string, display_get_gui_width, display_get_gui_height, room_goto);
KW_OBJECTS(obj_start_menu);

namespace {

constexpr int kSoundAccept = 201;
constexpr int kSoundBack = 205;
constexpr int kBack = 16;

// Where each level starts: a room of the game's room order, and the object index of the character
// who plays it (54 Dodor, 55 Ziv, 56 Vudodu).
struct LevelStart {
  int room;
  int character;
};
constexpr LevelStart kLevelStarts[16] = {{5, 54},   {12, 54},  {19, 55},  {30, 55}, {36, 55},  {44, 54},
                                         {52, 54},  {59, 56},  {69, 56},  {76, 56}, {87, 56},  {102, 55},
                                         {106, 54}, {115, 56}, {119, 55}, {123, 56}};

void play(int sound) { audio_play_sound_on(global::sound_em, sound, 0, 100); }

}  // namespace

KW_EVENT(obj_level_select_menu, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_level_select_menu, Create_0) {
  event_inherited();
  for (int k = 0; k < 16; ++k) menu[k] = string(k + 1);
  max_level = 16;
  rows = 4;
  columns = 4;
  _last_key = "";
  mpos = 0;
  dim_alpha = 1;
  dim_alpha_increase = 0.1;
  dim_out = 0;
  dim_object = obj_start_menu;
  cursor_sprite = 995;
  depth = -9999;
  text_scale = 1;
  active = 0;
  interactable = 0;
  level_goto = 8;
  w_width = display_get_gui_width();
  w_height = display_get_gui_height();
  space = w_height / 10;
  fade_flag = 0;
  mouse_active = 1;
  mouse_hover_flag = 0;
  guix_prev = 0;
  guiy_prev = 0;
  cycle_down = 0;
  cycle_up = 0;
}

KW_EVENT(obj_level_select_menu, Destroy_0) { cursor_sprite = 999; }

KW_EVENT(obj_level_select_menu, Alarm_1) {}

KW_EVENT(obj_level_select_menu, Step_0) {
  event_inherited();
  if (interactable != 1) return;
  if (!menu_accepted()) return;
  if (mpos <= max_level - 1 && fade_flag == 0) {
    play(kSoundAccept);
    fade_flag = 1;
    new_game = 1;
  }
  // A further confirmation takes the cell under the cursor again, without a second sound.
  for (int cell = 0; cell < 16; ++cell) {
    if (mpos == cell) {
      level_goto = kLevelStarts[cell].room;
      global::character = kLevelStarts[cell].character;
      return;
    }
  }
  if (mpos == kBack) {
    dim_out = 1;
    dim_object = obj_start_menu;
    const Value target = dim_object;
    mpos.of(target) = 0;
    play(kSoundBack);
  }
}

KW_EVENT(obj_level_select_menu, Step_2) { menu_hand_over(false); }

KW_EVENT(obj_level_select_menu, Alarm_0) {
  fading = 0;
  // `new_game` has a value only once a cell was confirmed; without one nothing is built.
  if (new_game.is_set() && new_game == 1) {
    new_game_state(kNewGameFromLevelSelect);
    room_goto(level_goto);
  }
  new_game = 0;
}

}  // namespace xyl
