#pragma once
// The dialogue database as rows: one row per node. Start-up turns the rows into the database text
// (one JSON object of sections, each an object of node grid texts) and decodes that.
#include <cstddef>
#include <span>

namespace xyl {

struct DialogueAnswerRow {
  const char* text;
  const char* trigger2;  // trigger 1 is empty throughout the database
  const char* trigger3;
  const char* dest;
};

enum class DialogueNodeKind { Init, Message, Exit };

struct DialogueNodeRow {
  const char* section;
  const char* key;
  DialogueNodeKind kind;
  int canvas_x;
  int canvas_y;
  // Init: the first message node's key (nullptr: the number 0). Message: the message text.
  const char* text;
  DialogueAnswerRow answers[4];
};

// The shipped rows.
std::span<const DialogueNodeRow> DialogueDatabaseRows();

}  // namespace xyl
