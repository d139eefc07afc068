// The conversations of the third chapter.
#include "game/dialogue/DialogueRows.h"

namespace xyl {

namespace {

// Outside the clinic: the conversation opens at its second node.
constexpr DialogueMessageRow kLevel3_1[] = {
    {2,
     "\"You're the one asking around about the clinic. Keep your voice down.\"",
     {{"\"Who's asking?\"", "Message1"}, {"[Say nothing.]", "Message3"}}},
    {1,
     "\"Someone who'd rather not end up like the last patient they carried out of there.\"",
     {{"\"What happened to them?\"", "Message4"}}},
    {3,
     "*Sigh.* \"Fine, don't talk. Just listen. The back door is watched, the roof isn't.\"",
     {{"\"Why tell me?\"", "Message5"}, {"[Leave.]", "Exit1"}}},
    {4,
     "\"Nobody knows. The doors open at night and the ambulances leave empty.\"",
     {{"\"Then I'll find out.\"", "Message6"}}},
    {5,
     "\"Because my brother went in for a check-up three weeks ago.\"",
     {{"\"I'll look for him.\"", "Message6"}, {"[Leave.]", "Exit1"}}},
    {6, "\"Be careful in there. Whatever they do, they don't like witnesses.\"", {{"[Leave.]", "Exit1"}}},
};

constexpr DialogueSectionRow kSections[] = {
    {"level3_1", "Message2", kLevel3_1},
};

}  // namespace

std::span<const DialogueSectionRow> DialogueSectionsChapter3() { return kSections; }

}  // namespace xyl
