/*
 * Translates the host's message box and clipboard calls into SDL2 ones, turning null texts into
 * empty strings and SDL failures into plain return values.
 */
#include "host/dialogs/MessageBox.h"

#include <SDL.h>

#include <vector>

namespace host {

int ShowMessageBox(const char* title, const char* text, MessageBoxIcon icon, const MessageBoxButton* buttons,
                   int buttonCount) {
  std::vector<SDL_MessageBoxButtonData> data;
  for (int i = 0; i < buttonCount; ++i) {
    Uint32 flags = 0;
    if (buttons[i].returnKeyDefault) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (buttons[i].escapeKeyDefault) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    // The button text is borrowed, not copied, so the caller's strings must live until the box
    // closes.
    data.push_back(SDL_MessageBoxButtonData{flags, buttons[i].id, buttons[i].text});
  }
  SDL_MessageBoxData box{};
  switch (icon) {
    case MessageBoxIcon::kError:
      box.flags = SDL_MESSAGEBOX_ERROR;
      break;
    case MessageBoxIcon::kWarning:
      box.flags = SDL_MESSAGEBOX_WARNING;
      break;
    case MessageBoxIcon::kInformation:
      box.flags = SDL_MESSAGEBOX_INFORMATION;
      break;
  }
  box.window = nullptr;
  box.title = title != nullptr ? title : "";
  box.message = text != nullptr ? text : "";
  box.numbuttons = static_cast<int>(data.size());
  // Taken after the last push_back, since growing the vector may move its storage.
  box.buttons = data.data();
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) return -1;
  return pressed;
}

bool SetClipboardText(const char* text) {
  // SDL's clipboard belongs to its video system, so each clipboard function tests for that first.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  return SDL_SetClipboardText(text != nullptr ? text : "") == 0;
}

bool ClipboardHasText() { return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_HasClipboardText() == SDL_TRUE; }

std::string GetClipboardText() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return std::string();
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return std::string();
  // Copied before SDL_free, because SDL allocated the buffer and the caller must release it.
  std::string out = text;
  SDL_free(text);
  return out;
}

}  // namespace host
