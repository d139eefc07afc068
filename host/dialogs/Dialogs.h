#pragma once
// The common dialogs: text entry, questions, messages, log-in and file choosers. Back ends are
// chosen at run time: zenity or kdialog when installed, else SDL message boxes for questions
// and messages and our own SDL entry window for text, log-in and file names; what none can
// show is answered as cancelled.
#include <string>

namespace host::dialogs {

enum class Kind { kTextEntry, kQuestion, kMessage, kLogin, kOpenFile, kSaveFile };

struct Request {
  Kind kind = Kind::kTextEntry;
  std::string caption;
  std::string prompt;        // the prompt, the message, or the file chooser's title
  std::string defaultText;   // default text, user name or file name
  std::string password;      // default password (log-in)
  std::string filter;        // "name|pattern|name|pattern..." (file choosers)
  std::string directory;     // starting directory (file choosers)
};

struct Answer {
  bool ok = false;           // OK, Yes or a chosen file
  std::string text;          // typed text, user name or chosen path
  std::string password;
};

// Shows the dialog modally on the best back end present and waits for it.
Answer Show(const Request& request);

// Called every 50 ms or so while a dialog program (zenity, kdialog) is up on the main thread: the
// game's windows must keep reading their events meanwhile, or the desktop soon takes them for
// hung. The default pumps SDL's events when video is up (they wait in SDL's queue for the game);
// null puts the default back. Tests count the calls.
using WaitHook = void (*)();
void SetWaitHook(WaitHook hook);

}  // namespace host::dialogs
