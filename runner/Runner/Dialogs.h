#pragma once
// The modal dialogs beneath the dialog built-ins: text entry, question and the file choosers.
// Texts are UTF-8; the typed text passes the 4097-unit UTF-16 field of the entry box and comes
// back sized to its UTF-8 form. Under -headless a dialog is never shown: it is answered as
// cancelled unless a scripted answer is installed.
#include <string>

namespace host::dialogs {
struct Request;
struct Answer;
}  // namespace host::dialogs

// Size of the dialog text buffer: the default text going in keeps at most kDialogTextBytes - 1
// bytes. Typed text is not cut to it: its UTF-8 form can be longer than the buffer.
constexpr size_t kDialogTextBytes = 8194;
constexpr size_t kDialogFieldUnits = 4097;
constexpr size_t kDialogFileNameBytes = 260;

// The back end that shows a dialog: the platform's by default, scripted answers in tests.
struct DialogSeams {
  void (*show)(const host::dialogs::Request& request, host::dialogs::Answer* answer);
};
DialogSeams& Dialog_Seams();
void Dialog_ResetSeams();

// Shows a dialog through the seam; under -headless without a scripted answer it is cancelled at
// once. Safe from any thread when the seam is.
void Dialog_Show(const host::dialogs::Request& request, host::dialogs::Answer* answer);
// The typed text as the entry field holds it: at most 4097 UTF-16 units, back in UTF-8.
std::string Dialog_ThroughField(const std::string& text);

bool Dialog_InputQueryModal(const char* caption, const char* prompt, const char* defaultText, std::string* out);
bool Dialog_QuestionModal(const char* caption, const char* prompt);
// The chosen path, or false when cancelled.
bool Dialog_GetOpenFileName(const char* filter, const char* fileName, const char* directory, const char* title,
                            std::string* path);
bool Dialog_GetSaveFileName(const char* filter, const char* fileName, const char* directory, const char* title,
                            std::string* path);
// The save dialog's default extension: the text after the first '.' that follows the first
// '|', up to the next separator.
std::string Dialog_DefaultExtension(const char* filter);
// Cuts a UTF-8 text to at most maxBytes bytes without splitting a character.
std::string Dialog_CutText(const char* text, size_t maxBytes);
