// The sections of every file of rows, joined once in database order.
#include <vector>

#include "game/dialogue/DialogueRows.h"

namespace xyl {

std::span<const DialogueSectionRow> DialogueDatabaseSections() {
  static const std::vector<DialogueSectionRow> sections = [] {
    std::vector<DialogueSectionRow> all;
    for (std::span<const DialogueSectionRow> part :
         {DialogueSectionsChapters1To2(), DialogueSectionsChapter3(), DialogueSectionsChapters4To5(),
          DialogueSectionsChapters7To10(), DialogueSectionsChapters11To13(),
          DialogueSectionsChapter16()}) {
      all.insert(all.end(), part.begin(), part.end());
    }
    return all;
  }();
  return sections;
}

}  // namespace xyl
