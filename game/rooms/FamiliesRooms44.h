#pragma once
// Room creation-code families of the later chapters whose statement order differs from the
// families in Families.h; several are those families with a statement added before or after.
#include "game/rooms/Families.h"

namespace xyl {

// A room audio block followed, outside its test, by the playable character.
void room_audio_then_character(const RoomAudio& audio, const Value& character);

// A journey room: the music restarts silent and fades in with the sound effects, the ambience is
// left to the journey itself; the room becomes the current level in every case.
void travel_room_audio_setup(const Value& music);

// Vudodu's rooms that always swap the ambience: the character and the ambience first, then the
// current level, then the music fade-in under the dim test.
void ambience_first_room_audio_setup(const Value& music, const Value& ambience);

// A title card that always starts its music: it asks for the swap itself before its test.
void forced_title_card_setup(const char* date, const char* place, const Value& music);

// A conversation whose closing fade dims music, sound and ambience: the trigger's settings, the
// three dim flags at 1 and then its wait.
void dimming_dialogue_trigger_setup(const DialogueTrigger& trigger, const Value& alarmSeconds);

}  // namespace xyl
