// Families of the later chapters' rooms: the workshop audio, the sound-only menu audio, the
// sprite override and the datapad that keeps its look.
#include "game/rooms/FamiliesRooms46.h"

#include "game/rooms/Families.h"
#include "game/rooms/RoomAudioBlocks.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(current_level, character, dim_music, dim_sound, dim_ambience);
KW_INSTANCE_VARS(objective_y, message_item, portrait_name, portrait_sprite);
KW_BUILTIN_VARS(room, sprite_index);

void room_audio_ambience_branch_setup(const Value& music, const Value& ambience) {
  if (global::dim_music == 1) {
    room_audio_setup({.music = RoomAudio::Music::Immediate,
                      .musicTrack = music,
                      .soundBlock = true,
                      .ambience = ambience,
                      .centre = true});
  } else if (global::dim_ambience == 1) {
    // The untested ambience block: stop, start from silence, fade in, clear dim_ambience.
    room_audio_setup({.untestedAmbience = ambience});
    mouse_centre();
  }
  global::current_level = room;
}

void room_audio_sound_only_setup(const Value& who) {
  global::character = who;
  if (global::dim_music == 1) {
    sound_from_silence();
    global::dim_music = 0;
    global::dim_sound = 0;
    mouse_centre();
  }
  global::current_level = room;
}

void datapad_lines_setup(const PlainDatapad& pad) {
  objective_y = pad.objectiveRow;
  int n = 0;
  for (const char* item : pad.items) message_item[n++] = item;
  message_items_add(n);
  portrait_name = pad.portraitName;
  portrait_sprite = pad.portraitSprite;
}

}  // namespace xyl
