#pragma once
// The tutorial prompt texts: per id and language, the literal pieces of the keyboard texts (a key
// name goes between every two pieces) and the whole controller texts.
#include <span>

namespace xyl {

enum class PromptKind { Key, Interact, Literal, Copy };

struct PromptText {
  const char* id;
  int language;
  // Keyboard text and its plain form: one piece more than the entry has key places; a piece
  // that would stand before or after a key at the very start or end is "". Literal and copy
  // entries use piece 0 only. "interact": the plain keyboard message around its key (no tags).
  const char* kbm[3];
  const char* kbm_plain[3];
  // Controller text and its plain form, placeholders written in. "interact": con is the message.
  const char* con;
  const char* con_plain;
};

struct PromptId {
  const char* id;
  PromptKind kind;
  int key_places;  // in the keyboard text: 0, 1 or 2
};

// The 18 ids in the order the builder tests them.
std::span<const PromptId> TutorialPromptIds();
// Every entry of the table.
std::span<const PromptText> TutorialPromptTexts();
// The entry of an id in a language, or nullptr.
const PromptText* TutorialPromptText(const char* id, int language);

}  // namespace xyl
