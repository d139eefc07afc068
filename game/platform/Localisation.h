#pragma once
// The localisation lookup that every text-showing object makes: the text is looked for in every
// cell of the table (column by column, each from row 0) and replaced by its row's cell of the
// current language; a text the table does not hold stays as it is.
#include "game/framework/Value.h"

namespace xyl {

// On the master text table (local_csv).
Value local_csv_translate(const Value& text);
// On the key-name table (keybind_grid).
Value keybind_translate(const Value& text);

}  // namespace xyl
