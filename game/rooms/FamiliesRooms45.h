#pragma once
// Room creation-code families of chapters 9 to 12 whose statement sequences differ from those of
// Families.h: the five room-audio forms of these chapters, the title card that also asks the next
// room for its ambience, conversation triggers that write their fields in their own order, a few
// single overrides and the choice check of a story figure.
#include <initializer_list>
#include <optional>

#include "game/framework/Value.h"

namespace xyl {

// The room's music entry. Every test of a dim flag is the runtime's comparison with 1.
struct AudioForm {
  enum class Kind {
    Ride,       // music from silence and the sound effects, under dim_music; then current_level
    Floor,      // full music, sound, ambience, under dim_music; then the tail
    Hub,        // current_act first, then the floor block, an optional ambience-only else, current_level
    TwoBranch,  // the hub form without current_act
    Apartment,  // character, the ambience always, current_level, then the music from silence
  };
  // What a floor writes after its block, in this order.
  enum class Tail { None, CharacterThenLevel, Character, Level, LevelThenCharacter };
  Kind kind = Kind::Floor;
  Value music{};
  std::optional<Value> ambience{};
  std::optional<Value> act{};            // hub
  std::optional<Value> elseAmbience{};   // hub, two-branch: the ambience-only restart
  Tail tail = Tail::None;                // floor
  std::optional<Value> character{};      // floor tail, apartment
};
void room_audio_setup(const AudioForm& audio);

// A chapter title card; the next room restarts its ambience.
void title_card_ambience_setup(const char* date, const char* place, const Value& music);

// A posted character that has already shot and may move: the posted guard, then has_shot 1 and
// stop_moving 0.
void posted_guard_shot_setup(const Value& angle, const Value& idle);

// The player's start with the mouse centred only under keyboard and mouse.
void player_start_controller_setup(const Value& angle);

// One field of a conversation trigger; `seconds` makes it room_speed x value.
struct TriggerField {
  const char* name;
  Value value;
  bool seconds = false;
};
// A conversation trigger writing its fields once each, in the entry's order.
void dialogue_fields_setup(std::initializer_list<TriggerField> fields);

// Single overrides: a camera-snap doodad with its sprite; a security camera that starts its sweep
// the other way.
void snap_doodad_setup(const Value& sprite);
void rotate_reverse_setup();

// A story figure that stays only when choice `choice` of choices_list is not 1.
void choice_check_setup(int choice);

}  // namespace xyl
