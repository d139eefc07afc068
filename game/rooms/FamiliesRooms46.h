#pragma once
// Room creation code families of the later chapters whose statements no family of Families.h
// has: the workshop audio with its ambience-only branch, the menu room that only brings the sound
// effects back, a datapad that keeps its own look, and a sprite set after the Create.
#include <initializer_list>
#include <optional>

#include "game/framework/Value.h"

namespace xyl {

// Full audio swap when the previous room dimmed the music; otherwise, when it dimmed only the
// ambience, the ambience alone restarts from silence. current_level := room either way.
void room_audio_ambience_branch_setup(const Value& music, const Value& ambience);

// A menu room: character first; the sound effects fade back in after a fade, the music is left
// playing; current_level := room last.
void room_audio_sound_only_setup(const Value& character);

// A datapad whose entry leaves its look alone: objective row, lines, reader.
struct PlainDatapad {
  Value objectiveRow{};
  std::initializer_list<const char*> items{};
  const char* portraitName = nullptr;
  Value portraitSprite{};
};
void datapad_lines_setup(const PlainDatapad& pad);

}  // namespace xyl
