#pragma once
// The dialogue database as tables: one row per section, one row per message node. Start-up turns
// the rows into the database text (one JSON object of sections, each an object of node grid texts)
// and decodes that.
#include <span>

namespace xyl {

// One answer. Requirements and trigger 1 are empty throughout the database, so a row holds only
// triggers 2 and 3 and the destination key.
struct DialogueAnswerRow {
  const char* text = nullptr;
  const char* trigger2 = "";
  const char* trigger3 = "";
  const char* dest = nullptr;

  constexpr DialogueAnswerRow() = default;
  constexpr DialogueAnswerRow(const char* t, const char* d) : text(t), dest(d) {}
  constexpr DialogueAnswerRow(const char* t, const char* t2, const char* d) : text(t), trigger2(t2), dest(d) {}
  constexpr DialogueAnswerRow(const char* t, const char* t2, const char* t3, const char* d)
      : text(t), trigger2(t2), trigger3(t3), dest(d) {}
};

// The node "Message<number>".
struct DialogueMessageRow {
  int number;
  const char* text;
  DialogueAnswerRow answers[4];
};

struct DialogueCanvas {
  int x;
  int y;
};

struct DialogueSectionRow {
  const char* key;
  // The key the Init node names; nullptr stores the number 0 there instead.
  const char* first;
  std::span<const DialogueMessageRow> messages;
  // Exit nodes "Exit1" to "Exit<exits>".
  int exits = 1;
  // Where the editor of the graph drew the Init and exit nodes; no code reads them.
  DialogueCanvas init_canvas = {-300, 0};
  DialogueCanvas exit_canvas = {0, 300};
};

// Every section, in database order.
std::span<const DialogueSectionRow> DialogueDatabaseSections();

// The sections of each file of rows, in the order DialogueDatabaseSections joins them.
std::span<const DialogueSectionRow> DialogueSectionsChapters1To2();
std::span<const DialogueSectionRow> DialogueSectionsChapter3();
std::span<const DialogueSectionRow> DialogueSectionsChapters4To5();
std::span<const DialogueSectionRow> DialogueSectionsChapters7To10();
std::span<const DialogueSectionRow> DialogueSectionsChapters11To13();
std::span<const DialogueSectionRow> DialogueSectionsChapter16();

}  // namespace xyl
