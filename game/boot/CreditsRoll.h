#pragma once
// The two credits rolls: their lines, top of the list first, and what both screens do alike (the
// skip keys and the fade that sends the game back to its first room).
#include <span>

namespace xyl {

enum class CreditsLineKind { Heading, Person, SectionEnd };

// A heading (`first` only), a person (`first` the name, `second` the role) or, in the second
// roll, the end of a section (no texts).
struct CreditsLine {
  CreditsLineKind kind;
  const char* first;
  const char* second;
};

// obj_credits: nine sections, each closed by a blank heading, then the closing heading.
std::span<const CreditsLine> end_credits_lines();
// obj_credits1: seven sections, each closed by a section end.
std::span<const CreditsLine> second_credits_lines();

// Escape, or else the Start button of player 0's gamepad, went down in this step.
bool credits_skip_pressed();
// Makes the fade object that darkens the screen and the music and restarts the game.
void credits_hand_over();

}  // namespace xyl
