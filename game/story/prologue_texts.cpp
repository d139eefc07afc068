// The prologue's texts, as the game shows them in every language (they are not looked up).
#include "game/story/PrologueTexts.h"

namespace xyl {

// Holds the wording that the typewriter panels type out one character at a time. Adjacent literals
// are joined with nothing between them, so each break inside a sentence needs its space at the end
// of one piece or the start of the next. The escaped quotation marks are part of the text and are
// typed too. A const at namespace scope is private to its file unless already declared extern, so
// the header must stay included here.
const char* const kPrologueBulletin1 =
    "\"Clashes between police and Central City residents continued this week, as protests over the closure"
    " of the last public clinics spread from the river district to the old financial quarter. Officers in"
    " riot gear cleared three blocks of makeshift camps on Tuesday night, and at least forty people were "
    "taken into custody. Residents say the raids came without warning and that families were given "
    "minutes to gather their belongings. City Hall has called the camps a danger to public order, while "
    "community leaders accuse the administration of serving the corporations that own most of the "
    "district. With ration cards running short and the curfew extended, tension is expected to rise.\"";

// Keep a bulletin under about 1000 characters: a press adds 1000.5 to the count, and a longer one
// might need a second press to complete.
const char* const kPrologueBulletin2 =
    "\"Mayor Montgomery is expected to make a decision soon on the proposal to hand the policing of the "
    "outer districts to private security contractors. Supporters of the plan say it would restore order "
    "to streets the city can no longer afford to patrol. Critics warn that it would put whole "
    "neighbourhoods under the rule of companies answerable to no one. The council meets on Friday; a "
    "crowd is already gathering outside.\"";

const char* const kPrologueParagraph =
    "By the middle of the 21st century, the world plunged into a period of economic downturn no "
    "government could reverse. Factories fell silent, savings vanished at once and the great cities "
    "emptied into sprawling slums. Where the states withdrew, the corporations stepped in, buying up "
    "streets, hospitals and police forces one district at a time. Law became a service for those who "
    "could pay. In the shadows of the towers, a few people still took the work nobody else would do, for "
    "a price, and for the people left behind.";

// Contains no line break; the 175-wide column it is drawn in decides where it wraps.
const char* const kPrologueCaption = "New York City November 17th, 2048";

}  // namespace xyl
