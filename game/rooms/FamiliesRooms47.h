#pragma once
// Room creation-code families of chapter 16 and the ending whose statement sequences differ from
// those of Families.h and FamiliesRooms45.h: the ending's room-audio forms, the timed date card,
// the cinematic controller of the ending, patrols without a return point, the hub's kill-count
// conversations, the closing conversation, the epilogue order, the phone and the epilogue exits.
#include "game/framework/Value.h"

namespace xyl {

// The ending's room-audio forms. Every test of a dim flag is the runtime's comparison with 1.
struct EndingAudio {
  enum class Shape {
    Layer,        // a layer from silence under the first set music flag; clears sound, ambience, its flag
    Cinematic,    // layer 2 under dim_music (which stays set), the ambience under dim_ambience
    Epilogue,     // the mouse and current_level first, then the cinematic tests
    LevelSelect,  // dim_music := 1 only
  };
  Shape shape = Shape::Layer;
  Value layer = 1;  // layer form: 1, 2 or 3
  Value music{};
  Value ambience{};
  bool clearDim3 = false;  // cinematic and epilogue forms
};
void room_audio_setup(const EndingAudio& audio);

// The ending's date card: its lines, the music at full gain under dim_music, then its alarms 4 and 0.
void title_card_timed_setup(const char* date, const char* place, const Value& music);

// The cinematic controller of an ending room: its animation, the room after it, then the
// cinematic audio form on layer 2.
struct CinematicRoom {
  Value sprite{};
  Value nextRoom{};
  Value music{};
  Value ambience{};
  bool clearDim3 = false;
};
void cinematic_room_setup(const CinematicRoom& cinematic);

// A guard walking path P at a third of its speed from position Q; no return point is kept.
void patrol_guard_setup(const Value& path, const Value& position);

// A hub prop spawner's conversation, chosen by the kills of its character's own chapters.
struct HubKillCount {
  Value sprite{};
  Value character{};
  int chapters[5] = {};
  const char* low = "";
  const char* medium = "";
  const char* high = "";
  Value portrait{};
  const char* name = "";
};
void kill_count_dialogue_setup(const HubKillCount& conversation);

// The end scene's conversation with the boss: the played character's portrait, name and section.
void closing_dialogue_setup();

// The end scene's spawner: a cinematic entry, and the epilogue that comes last, saved at once.
void epilogue_order_setup();

// The phone of Dodor's epilogue: it teleports the message box, and is gone when Dodor's variant
// is the one that closes with his own lines.
void phone_removal_setup();

// An epilogue room's exit: two seconds of black unless this room's epilogue is the last one.
void epilogue_exit_setup(const Value& lastOrder, bool keepFirstLayer);

}  // namespace xyl
