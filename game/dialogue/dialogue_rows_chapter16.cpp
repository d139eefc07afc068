// The conversations of the last chapter.
#include "game/dialogue/DialogueRows.h"

namespace xyl {

namespace {

// Choosing who goes inside the research facility.
constexpr DialogueMessageRow kLevel16Start[] = {
    {1,
     "\"Zede Zirozu wasn't at her office, but I found a reference on her personal datapad to a hidden research "
     "facility operated by Zirozu-Krauss. If I were her, that's where I'd be hiding out right now.\"",
     {{"[Continue.]", "focus_dodor", "Message2"}}},
    {2,
     "\"Damn. She must already know that we're coming after her. That research facility will be guarded like a "
     "fortress. What's our plan for getting in?\"",
     {{"[Continue.]", "focus_spider", "Message7"}}},
    {7,
     "\"One of us should handle surveillance while another deals with perimeter security and ensures we have a "
     "clear escape route.\"",
     {{"[Continue.]", "focus_vaz", "Message3"}}},
    {3,
     "\"That means that only one of you will be able to go inside and confront Zede Zirozu face to face. Who's it "
     "going to be?\"",
     {{"[Select Dodor.]", "char_pick=dodor", "focus_dodor", "Message6"},
      {"[Select Ziv.]", "char_pick=ziv", "focus_ziv", "Message4"},
      {"[Select Vudodu.]", "char_pick=spider", "focus_spider", "Message5"}}},
    {4, "\"I'll go. It's time Zede Zirozu paid for what she did to Darav.\"", {{"[End conversation.]", "Exit1"}}},
    {5,
     "\"I'll go. It's time Zede Zirozu paid for what she did to Justin and the Harmonious Path.\"",
     {{"[End conversation.]", "Exit1"}}},
    {6,
     "\"I'll go. It's time Zede Zirozu paid for what she did to Ziduv and Central City.\"",
     {{"[End conversation.]", "Exit1"}}},
};

constexpr DialogueSectionRow kSections[] = {
    {"level16_start", "Message1", kLevel16Start, 1, {-726, 108}, {1453, 309}},
    // The one section without a message node.
    {"level16_end_1", nullptr, {}, 0, {0, 0}},
};

}  // namespace

std::span<const DialogueSectionRow> DialogueSectionsChapter16() { return kSections; }

}  // namespace xyl
