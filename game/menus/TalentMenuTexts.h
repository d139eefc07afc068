#pragma once
// The talent screen's texts: the six menu texts and the current character's tree and talent texts,
// set in English on self and then translated into the current language.

namespace xyl {

void talent_menu_set_texts();

}  // namespace xyl
