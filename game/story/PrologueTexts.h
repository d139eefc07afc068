#pragma once
// The prologue's texts: the two news bulletins (682 and 418 characters, quote marks included),
// the opening paragraph (518) and the caption (33).

namespace xyl {

extern const char* const kPrologueBulletin1;
extern const char* const kPrologueBulletin2;
extern const char* const kPrologueParagraph;
extern const char* const kPrologueCaption;

}  // namespace xyl
