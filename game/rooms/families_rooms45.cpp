// Families of chapters 9 to 12's room creation code whose statement order is their own; the
// blocks of music, sound and ambience are those of the other room-audio forms.
#include <cstring>

#include "game/rooms/Families.h"
#include "game/rooms/FamiliesRooms44.h"
#include "game/rooms/FamiliesRooms45.h"
#include "game/rooms/RoomAudioBlocks.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Carries out room audio according to a kind and a tail, and sets up title cards, posted guards,
// the player's start, dialogue fields and choice checks. FloorBlock is the shared core of the
// audio: it restarts music, sound and ambience if dim_music is 1, lowers the three dim flags and
// reports whether it ran. The callers then record level, act or character in the order their kind
// asks for. Dialogue fields are found by name, first among this file's variables and then through
// NamedVariable.
KW_GLOBALS(current_level, current_act, character, dim_music, dim_sound, dim_ambience, controller, choices_list);
KW_INSTANCE_VARS(text1, text2, first_room, move_angle, sprite_list_idle, has_shot, stop_moving, object_follow,
                 spawn_dim, restart_game, section, portrait_sprite_npc, portrait_sprite_player, npc_name, player_name,
                 alarm_time, activate_time, rotate_direction);
KW_BUILTIN_VARS(room, room_speed, sprite_index);
KW_FUNCTIONS(ds_list_find_value, real, instance_destroy);

namespace {

// The floor block: everything restarts when the previous room faded the music out.
bool FloorBlock(const AudioForm& audio) {
  if (global::dim_music == 1) {
    music_full(audio.music);
    sound_from_silence();
    // The ambience is dereferenced without a test, so a form that reaches this block must carry
    // one.
    ambience_from_silence(*audio.ambience);
    global::dim_music = 0;
    global::dim_sound = 0;
    global::dim_ambience = 0;
    mouse_centre();
    return true;
  }
  return false;
}

}  // namespace

void room_audio_setup(const AudioForm& audio) {
  using Kind = AudioForm::Kind;
  using Tail = AudioForm::Tail;
  switch (audio.kind) {
    case Kind::Ride:
      // No level is written here because travel_room_audio_setup records it itself.
      travel_room_audio_setup(audio.music);
      break;
    case Kind::Floor:
      FloorBlock(audio);
      // The tail picks what is written and in which order: CharacterThenLevel writes character
      // first, LevelThenCharacter last, and Character or Level just the one. A tail that names the
      // character needs audio.character to be set, as it is dereferenced.
      if (audio.tail == Tail::CharacterThenLevel || audio.tail == Tail::Character) global::character = *audio.character;
      if (audio.tail == Tail::CharacterThenLevel || audio.tail == Tail::Level || audio.tail == Tail::LevelThenCharacter) {
        global::current_level = room;
      }
      if (audio.tail == Tail::LevelThenCharacter) global::character = *audio.character;
      break;
    case Kind::Hub:
    case Kind::TwoBranch:
      // Hub differs from TwoBranch in this line alone, and needs audio.act.
      if (audio.kind == Kind::Hub) global::current_act = *audio.act;
      // FloorBlock does its work inside the condition, so it must stay leftmost: && would skip it
      // if a test before it failed. The ambience branch is for a room where dim_music isn't 1 but
      // dim_ambience is.
      if (!FloorBlock(audio) && audio.elseAmbience && global::dim_ambience == 1) {
        ambience_from_silence(*audio.elseAmbience);
        global::dim_ambience = 0;
        mouse_centre();
      }
      global::current_level = room;
      break;
    case Kind::Apartment:
      global::character = *audio.character;
      // Started without testing dim_ambience, so this kind restarts its ambience on each call; the
      // music below still waits for dim_music.
      ambience_from_silence(*audio.ambience);
      global::dim_ambience = 0;
      global::current_level = room;
      if (global::dim_music == 1) {
        music_from_silence(audio.music);
        mouse_centre();
      }
      break;
  }
}

void title_card_ambience_setup(const char* date, const char* place, const Value& music) {
  text1 = date;
  text2 = place;
  first_room = 0;
  // Raised whether or not the music starts, so a later block that tests dim_ambience will find it
  // set.
  global::dim_ambience = 1;
  if (global::dim_music == 1) {
    music_from_silence(music);
    mouse_centre();
  }
}

void posted_guard_shot_setup(const Value& angle, const Value& idle) {
  move_angle = angle;
  // Here idle is the list index itself, unlike player_start_controller_setup, which derives it
  // from the angle.
  sprite_index = ds_list_find_value(sprite_list_idle, idle);
  has_shot = 1;
  stop_moving = 0;
}

void player_start_controller_setup(const Value& angle) {
  move_angle = angle;
  // The list holds one sprite per quarter turn: 0 gives index 0, 90 gives 1, 180 gives 2 and 270
  // gives 3. Angles should be multiples of 90.
  sprite_index = ds_list_find_value(sprite_list_idle, angle / 90);
  // The mouse is left alone when a controller is in use.
  if (global::controller == 0) mouse_centre();
}

void dialogue_fields_setup(std::initializer_list<TriggerField> fields) {
  static InstanceVariable* const kFields[] = {&object_follow,       &spawn_dim,   &restart_game,
                                              &section,             &portrait_sprite_npc,
                                              &portrait_sprite_player, &npc_name, &player_name,
                                              &alarm_time,          &activate_time};
  // Fields are applied in list order, so if a name comes twice the later value stays.
  for (const TriggerField& f : fields) {
    InstanceVariable* target = nullptr;
    for (InstanceVariable* v : kFields) {
      if (std::strcmp(v->name(), f.name) == 0) target = v;
    }
    // A name outside kFields goes to NamedVariable, which answers an unknown name with a spare
    // variable, so a misspelt field changes nothing in the game and raises no error.
    InstanceVariable& field = target != nullptr ? *target : NamedVariable(f.name);
    if (f.seconds) {
      // At a room_speed of 60, a value of 1.5 marked as seconds becomes 90 steps.
      field = room_speed * f.value;
    } else {
      field = f.value;
    }
  }
}

void snap_doodad_setup(const Value& sprite) {
  NamedVariable("create_snap") = 1;
  sprite_index = sprite;
}

void rotate_reverse_setup() { rotate_direction = rotate_direction * -1; }

// The figure removes itself; what was set on it before stays unused.
void choice_check_setup(int choice) {
  if (real(ds_list_find_value(global::choices_list, choice)) == 1) instance_destroy();
}

}  // namespace xyl
