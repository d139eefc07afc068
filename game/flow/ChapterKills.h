#pragma once
// A chapter's kill count in `kills_list`.
#include "game/framework/Value.h"

namespace xyl {

// The count as a number: a continued game's list keeps the form its saved text gave each entry
// (numeric text or a whole number), and a chapter the list does not reach yet counts as none.
Value chapter_kills(const Value& chapter);

}  // namespace xyl
