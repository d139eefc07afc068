// The story families of room creation code: conversation triggers, the travel map, control
// prompts, title cards, the cinematic controller and the player hidden for a cutscene.
#include <string_view>

#include "game/rooms/Families.h"
#include "game/rooms/RoomAudioBlocks.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Prepares dialogue triggers, travel texts, control prompts, title cards, cinematic rooms and a
// player without HUD. The trigger and travel functions copy optional fields and leave absent ones
// untouched. tutorial_tooltip_setup is the entry for prompts: without an id it builds the movement
// text here, and with one it runs the panel's builder and then lays a room's own wording over the
// result. Each prompt is kept in a keyboard and a gamepad version, and the controller global
// decides which becomes the shown message.
KW_GLOBALS(dim_music, dim_ambience, dim_music_2, music_track_2, music_em_2, music_volume_2, music_fade_in_2, controller,
           language_index, up_keyboard, left_keyboard, down_keyboard, right_keyboard, fnt_24);
KW_INSTANCE_VARS(object_follow, spawn_dim, restart_game, activate_time, section, spawn_tooltip_message,
                 portrait_sprite_npc, portrait_sprite_player, npc_name, player_name, alarm_time, origin_text,
                 destination_text, text_id, update_text, button_sprites, message_kbm, message_con, message,
                 substring_list, replace_text, paragraph, single_line, kill_with_phone, button_anim_speed, text1, text2,
                 first_room, cinema_sprite, next_location, q_draw, e_draw, f_draw, p_draw, gun_draw, menu_draw, state,
                 ammo_clip, cinema_vert, text_kbm, text_kbm_stripped, text_con, text_con_stripped, text_stripped);
KW_BUILTIN_VARS(room_speed);
KW_FUNCTIONS(audio_stop_sound, audio_play_sound_on, audio_emitter_gain, ds_list_add, string);
KW_SCRIPTS(keyboard_key_name, scr_tutorial_update, justify_parse_text_colored);

void dialogue_trigger_setup(const DialogueTrigger& t) {
  if (t.objectFollow) object_follow = *t.objectFollow;
  if (t.spawnDim) spawn_dim = *t.spawnDim;
  if (t.restartGame) restart_game = *t.restartGame;
  if (t.centre) mouse_centre();
  // Seconds become steps: 0.5 at a room_speed of 60 is 30.
  if (t.activateSeconds) activate_time = room_speed * *t.activateSeconds;
  section = t.section;
  if (t.spawnTooltip) spawn_tooltip_message = *t.spawnTooltip;
  if (t.portraitNpc) portrait_sprite_npc = *t.portraitNpc;
  if (t.portraitPlayer) portrait_sprite_player = *t.portraitPlayer;
  if (t.npcName != nullptr) npc_name = t.npcName;
  if (t.playerName != nullptr) player_name = t.playerName;
  // This form can just zero the flags. dimming_dialogue_trigger_setup calls this function first
  // and then writes 1 to the same three, so these lines must not move behind the call's return.
  if (t.clearDims) {
    NamedVariable("dim_music_flag") = 0;
    NamedVariable("dim_sound_flag") = 0;
    NamedVariable("dim_ambience_flag") = 0;
  }
  if (t.alarmSeconds) alarm_time = room_speed * *t.alarmSeconds;
}

void travel_text_setup(const TravelText& travel) {
  // The music and sound flags take the value given, 0 included, while ambienceFlag is a plain yes
  // that writes 1.
  if (travel.musicFlag) NamedVariable("dim_music_flag") = *travel.musicFlag;
  if (travel.soundFlag) NamedVariable("dim_sound_flag") = *travel.soundFlag;
  if (travel.ambienceFlag) NamedVariable("dim_ambience_flag") = 1;
  // The wait is fixed at three seconds; without it alarm_time keeps its earlier value.
  if (travel.wait) alarm_time = room_speed * 3;
  if (travel.origin != nullptr) origin_text = travel.origin;
  if (travel.destination != nullptr) destination_text = travel.destination;
}

namespace {

// The movement prompt per language: the keyboard text around the joined keys, and the gamepad
// text with its two gaps.
struct MovementText {
  const char* lead;
  const char* tail;
  const char* con;
};
// The row number is the language_index, so rows can't be reordered, and a new language needs a row
// at the end as well as a higher loop bound in MovementPrompt.
constexpr MovementText kMovement[] = {
    {"Move using the ", " keys, and move your crosshair using the MOUSE.", "Move using  ---   and move your crosshair using  - -  "},
    {"Utilisez les touches ", " pour vous déplacer, et la SOURIS pour déplacer votre curseur.", "Utilisez le  ---   pour vous déplacer, et le  - -   pour déplacer votre curseur."},
    {"Usa las teclas ", " para moverte y el RATÓN para mover el puntero.", "Usa el  ---   para moverte y el  - -   para mover el puntero."},
    {"Bewege dich mit den ", "-Tasten und dein Fadenkreuz mit der MAUS.", "Bewege dich mit dem  ---   und dein Fadenkreuz mit dem  - -  "},
    {"Mova-se usando as teclas ", " e movimente a mira usando o MOUSE.", "Mova-se usando o  ---   e movimente a mira usando o  - -  "},
    {"Для движения используйте кнопки ", " для перемещения прицела используйте МЫШЬ.", "Для движения используйте  ---   для перемещения прицела используйте  - -  "},
    {"使用 ", " 键移动，使用鼠标移动十字准线。", "使用   ---    移动，并使用   - -    移动十字准线"},
    {"使用 ", " 鍵移動，滑鼠移動準星。", "使用   ---    移動   - -    移動準星"},
    {"", " キ ー ク で 移 動 し、 マ ウ ス で 十 字 を 動 か し ま す。", " ---  キ ー ク で 移 動 し、  - -  で 十 字 を 動 か し ま す。"},
};

// The movement prompt shows the map names as they are: neither upper-cased nor translated.
void MovementPrompt() {
  button_sprites[0] = 1014;
  button_sprites[1] = 1015;
  // Joined as up, left, down, right: with the key names W, A, S and D this gives "WASD", and the
  // first row reads "Move using the WASD keys, and move your crosshair using the MOUSE."
  const Value keys = string(keyboard_key_name(global::up_keyboard)) + string(keyboard_key_name(global::left_keyboard)) +
                     string(keyboard_key_name(global::down_keyboard)) +
                     string(keyboard_key_name(global::right_keyboard));
  // Nine passes for the nine rows. An index outside 0 to 8 matches none, and both messages keep
  // what they held.
  for (int language = 0; language < 9; ++language) {
    if (global::language_index == language) {
      const MovementText& t = kMovement[language];
      // The first operand is wrapped in Value so that + joins Values; two plain char pointers
      // can't be added in C++.
      message_kbm = Value(t.lead) + keys + t.tail;
      message_con = t.con;
      break;
    }
  }
  // The last entry is the very string placed in message_kbm, so remapped keys stay the same in
  // both.
  ds_list_add(substring_list, "MOUSE", "SOURIS", "RATÓN", "MAUS", "МЫШЬ", "鼠标", "滑鼠", "マウス", keys);
  // Chosen once, when the prompt is built; both versions stay stored, so the other can still be
  // shown later.
  if (global::controller == 1) {
    message = message_con.get();
  } else {
    message = message_kbm.get();
  }
  replace_text = 1;
  paragraph = 1;
  single_line = 1;
  button_anim_speed = 10;
}

}  // namespace

// A prompt with an id is built exactly as the panel rebuilds it on entering its area.
namespace {
// A room's own wording of a key-less prompt where it differs from the panel's rebuild: the room
// text of the passive battery repeats "to", the rebuild on entering the area does not.
struct RoomPromptWording {
  const char* id;
  double language;
  const char* kbm;
  const char* kbm_plain;
};
// A row applies to one id in one language. Each needs its wording twice, with colour tags for
// drawing and without them, so edit both texts together.
constexpr RoomPromptWording kRoomPromptWordings[] = {
    {"nanobattery", 0,
     "Your passive ability is [c=fb4934]NANOBATTERY.[c=ffffff] This ability allows you to to access expanded power "
     "reserves, providing 1 additional energy point that regenerates over 10 seconds.",
     "Your passive ability is NANOBATTERY. This ability allows you to to access expanded power reserves, providing 1 "
     "additional energy point that regenerates over 10 seconds."},
};

void RoomPromptWordingOver(const char* id) {
  for (const RoomPromptWording& w : kRoomPromptWordings) {
    // string_view compares the characters rather than the pointers. It needs a non-null id, which
    // the caller ensures by taking its other branch for null.
    if (std::string_view(w.id) != id || !(global::language_index == w.language)) continue;
    text_kbm = w.kbm;
    text_kbm_stripped = w.kbm_plain;
    // The wording names no key, so the gamepad texts are copies of the keyboard ones.
    text_con = text_kbm.get();
    text_con_stripped = text_kbm_stripped.get();
    // The parsed messages come from the texts, so they have to be built again after those change;
    // otherwise the earlier wording would still be drawn.
    message_kbm = justify_parse_text_colored(text_kbm, global::fnt_24);
    message_con = justify_parse_text_colored(text_con, global::fnt_24);
    // message and text_stripped must come from the same version, since they are the tagged and
    // plain forms of one text.
    if (global::controller == 1) {
      message = message_con.get();
      text_stripped = text_con_stripped.get();
    } else {
      message = message_kbm.get();
      text_stripped = text_kbm_stripped.get();
    }
  }
}
}  // namespace

void tutorial_tooltip_setup(const TutorialTooltip& prompt) {
  // A null id stands for the movement prompt, which has its own texts and doesn't go through the
  // panel's builder.
  if (prompt.id == nullptr) {
    MovementPrompt();
  } else {
    // The builder clears its request flag; the panel's own request stands, so that the player's
    // first walk into the area still builds the texts afresh.
    const Value request = update_text.get();
    // The id and the request must both be set before scr_tutorial_update runs, as it builds the
    // prompt they ask for.
    text_id = prompt.id;
    update_text = 1;
    scr_tutorial_update();
    update_text = request;
    // Must come after the builder, which would otherwise write its own texts over the room's
    // wording.
    RoomPromptWordingOver(prompt.id);
  }
  if (prompt.killWithPhone) kill_with_phone = 1;
}

void title_card_setup(const char* date, const char* place, const Value& music) {
  text1 = date;
  text2 = place;
  first_room = 0;
  // The card's texts are set in any case; the music changes only on a request. Unlike
  // forced_title_card_setup, this form doesn't raise the request itself.
  if (global::dim_music == 1) {
    music_from_silence(music);
    mouse_centre();
  }
}

void cinematic_room_setup(const Value& sprite, const Value& nextRoom, const Value& music2, const Value& ambience) {
  cinema_sprite = sprite;
  next_location = nextRoom;
  // Layer 2's own flag is tested here, whereas the CinematicRoom overload starts the same layer on
  // dim_music.
  if (global::dim_music_2 == 1) {
    // The emitter is silenced before the new track is played on it, so the track begins at gain 0
    // and the fade-in flag brings it up.
    global::music_volume_2 = 0;
    audio_emitter_gain(global::music_em_2, global::music_volume_2);
    global::music_fade_in_2 = 1;
    global::dim_music_2 = 0;
    // Stop comes before the assignment, as music_track_2 still names the old track at this point.
    audio_stop_sound(global::music_track_2);
    global::music_track_2 = music2;
    audio_play_sound_on(global::music_em_2, global::music_track_2, 1, 300);
  }
  // Separate from the music test, so either can restart without the other.
  if (global::dim_ambience == 1) {
    ambience_from_silence(ambience);
    global::dim_ambience = 0;
  }
}

void hud_hidden_player_setup(const HudHiddenPlayer& player) {
  // The six switches are cleared on each call; the three fields below are changed on request and
  // otherwise keep what the player object gave them.
  q_draw = 0;
  e_draw = 0;
  f_draw = 0;
  p_draw = 0;
  gun_draw = 0;
  menu_draw = 0;
  if (player.walk) state = 10;
  if (player.fullClip) ammo_clip = 99;
  if (player.noCinemaVert) cinema_vert = 0;
}

}  // namespace xyl
