#pragma once
// The rooms whose level end also ends a chapter, where the chapter's achievements are awarded.
#include "game/framework/Value.h"

namespace xyl {

// The chapter (1 to 16) that the room named `name` ends, else 0.
int chapter_ended_in(const Value& name);

}  // namespace xyl
