#pragma once
// Our own small text-entry dialog window, drawn in software with SDL: text entry, log-in and
// file names typed as a plain path, for when no desktop dialog program is present.
#include "host/dialogs/Dialogs.h"

namespace host::dialogs {

// Shows the window modally and fills `answer` (OK with the typed texts, or cancelled). False
// when no window can be made: no video, no font, or not on the main thread, where SDL keeps
// its windows and their events. An SDL_QUIT arriving meanwhile cancels the dialog and is put
// back for the game; input meant for other windows is dropped, their window events kept.
bool ShowEntryWindow(const Request& request, Answer* answer);

}  // namespace host::dialogs
