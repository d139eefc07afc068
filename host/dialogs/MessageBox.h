#pragma once
// Modal message boxes and the clipboard, over SDL2.
#include <string>

namespace host {

enum class MessageBoxIcon { kError, kWarning, kInformation };

struct MessageBoxButton {
  int id;
  const char* text;
  bool returnKeyDefault;
  bool escapeKeyDefault;
};

// Shows a modal box without an owner window. Returns the id of the button pressed, or -1
// when no box could be shown (no display, for example).
int ShowMessageBox(const char* title, const char* text, MessageBoxIcon icon, const MessageBoxButton* buttons,
                   int buttonCount);

// Puts UTF-8 text on the clipboard; false when there is no clipboard (no video system yet).
bool SetClipboardText(const char* text);
// Whether the clipboard holds text; false without a clipboard.
bool ClipboardHasText();
// The clipboard's text as UTF-8; empty when there is none or no clipboard.
std::string GetClipboardText();

}  // namespace host
