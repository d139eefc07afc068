// The conversations of the game, one row per node.
#include "game/dialogue/DialogueRows.h"

namespace xyl {

namespace {

using K = DialogueNodeKind;

constexpr DialogueNodeRow kRows[] = {
    // Choosing who goes inside the research facility.
    {"level16_start", "Init", K::Init, -726, 108, "Message1", {}},
    {"level16_start", "Message1", K::Message, -420, 108,
     "\"Zede Zirozu wasn't at her office, but I found a reference on her personal datapad to a hidden research "
     "facility operated by Zirozu-Krauss. If I were her, that's where I'd be hiding out right now.\"",
     {{"[Continue.]", "focus_dodor", "", "Message2"}}},
    {"level16_start", "Message2", K::Message, -120, 108,
     "\"Damn. She must already know that we're coming after her. That research facility will be guarded like a "
     "fortress. What's our plan for getting in?\"",
     {{"[Continue.]", "focus_spider", "", "Message7"}}},
    {"level16_start", "Message7", K::Message, 180, 108,
     "\"One of us should handle surveillance while another deals with perimeter security and ensures we have a "
     "clear escape route.\"",
     {{"[Continue.]", "focus_vaz", "", "Message3"}}},
    {"level16_start", "Message3", K::Message, 480, 108,
     "\"That means that only one of you will be able to go inside and confront Zede Zirozu face to face. Who's it "
     "going to be?\"",
     {{"[Select Dodor.]", "char_pick=dodor", "focus_dodor", "Message6"},
      {"[Select Ziv.]", "char_pick=ziv", "focus_ziv", "Message4"},
      {"[Select Vudodu.]", "char_pick=spider", "focus_spider", "Message5"}}},
    {"level16_start", "Message4", K::Message, 800, 0,
     "\"I'll go. It's time Zede Zirozu paid for what she did to Darav.\"",
     {{"[End conversation.]", "", "", "Exit1"}}},
    {"level16_start", "Message5", K::Message, 800, 200,
     "\"I'll go. It's time Zede Zirozu paid for what she did to Justin and the Harmonious Path.\"",
     {{"[End conversation.]", "", "", "Exit1"}}},
    {"level16_start", "Message6", K::Message, 800, 400,
     "\"I'll go. It's time Zede Zirozu paid for what she did to Ziduv and Central City.\"",
     {{"[End conversation.]", "", "", "Exit1"}}},
    {"level16_start", "Exit1", K::Exit, 1453, 309, nullptr, {}},

    // The one section without a message node.
    {"level16_end_1", "Init", K::Init, 0, 0, nullptr, {}},

    // Outside the clinic: the conversation opens at its second node.
    {"level3_1", "Init", K::Init, -600, 0, "Message2", {}},
    {"level3_1", "Message2", K::Message, -300, 0,
     "\"You're the one asking around about the clinic. Keep your voice down.\"",
     {{"\"Who's asking?\"", "", "", "Message1"}, {"[Say nothing.]", "", "", "Message3"}}},
    {"level3_1", "Message1", K::Message, 0, -150,
     "\"Someone who'd rather not end up like the last patient they carried out of there.\"",
     {{"\"What happened to them?\"", "", "", "Message4"}}},
    {"level3_1", "Message3", K::Message, 0, 150,
     "*Sigh.* \"Fine, don't talk. Just listen. The back door is watched, the roof isn't.\"",
     {{"\"Why tell me?\"", "", "", "Message5"}, {"[Leave.]", "", "", "Exit1"}}},
    {"level3_1", "Message4", K::Message, 300, -150,
     "\"Nobody knows. The doors open at night and the ambulances leave empty.\"",
     {{"\"Then I'll find out.\"", "", "", "Message6"}}},
    {"level3_1", "Message5", K::Message, 300, 150,
     "\"Because my brother went in for a check-up three weeks ago.\"",
     {{"\"I'll look for him.\"", "", "", "Message6"}, {"[Leave.]", "", "", "Exit1"}}},
    {"level3_1", "Message6", K::Message, 600, 0,
     "\"Be careful in there. Whatever they do, they don't like witnesses.\"",
     {{"[Leave.]", "", "", "Exit1"}}},
    {"level3_1", "Exit1", K::Exit, 900, 0, nullptr, {}},
};

}  // namespace

std::span<const DialogueNodeRow> DialogueDatabaseRows() { return kRows; }

}  // namespace xyl
