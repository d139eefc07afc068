#pragma once
// The contents of our own text-entry dialog: a caption, a prompt, one field (two for a log-in)
// and OK and Cancel buttons. It keeps the state, takes SDL events and draws itself into a pixel
// buffer; the window around it lives in EntryWindow.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/dialogs/Dialogs.h"

union SDL_Event;

namespace host::dialogs {

// 0xAARRGGBB pixels, row after row, `width` pixels a row.
struct PixelBuffer {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

struct FormRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

enum class FormState { kOpen, kOk, kCancelled };

class EntryForm {
 public:
  // Text entry, log-in (user name and password) or a file chooser's plain path field.
  explicit EntryForm(const Request& request);
  ~EntryForm();
  EntryForm(const EntryForm&) = delete;
  EntryForm& operator=(const EntryForm&) = delete;

  // Whether a face to draw text with was found; without one the form cannot be read.
  bool HasFont() const;
  // Events carrying another window's id are left alone (id 0 means no window in particular).
  void SetWindowId(uint32_t id) { windowId_ = id; }
  // Takes one event; false when it was not meant for this form.
  bool HandleEvent(const SDL_Event& event);
  // Draws the whole form into `out`, sized to the form.
  void Draw(PixelBuffer* out) const;

  FormState state() const { return state_; }
  // Why the last OK was refused (a file to open that is not there, a folder to save in that is
  // not there); empty when it was not.
  const std::string& notice() const { return notice_; }
  void Cancel() { state_ = FormState::kCancelled; }
  Answer answer() const;

  int width() const { return width_; }
  int height() const { return height_; }
  int fieldCount() const { return static_cast<int>(fields_.size()); }
  int focus() const { return focus_; }
  const std::string& field(int i) const { return fields_[static_cast<size_t>(i)]; }
  const std::string& title() const { return title_; }
  FormRect fieldRect(int i) const { return fieldRects_[static_cast<size_t>(i)]; }
  FormRect okRect() const { return ok_; }
  FormRect cancelRect() const { return cancel_; }

 private:
  class Face;
  void Type(const std::string& text);
  void Backspace();
  void Layout();
  // OK as the file choosers take it: an open needs an existing file, a save an existing folder.
  void Accept();

  std::unique_ptr<Face> face_;
  Kind kind_ = Kind::kTextEntry;
  bool login_ = false;
  std::string notice_;
  std::string title_;
  std::vector<std::string> promptLines_;
  std::vector<std::string> labels_;
  std::vector<std::string> fields_;
  std::vector<FormRect> fieldRects_;
  std::vector<int> labelBaselines_;
  FormRect captionBand_, ok_, cancel_;
  int promptTop_ = 0;
  int lineHeight_ = 0;
  int width_ = 0;
  int height_ = 0;
  int focus_ = 0;
  int pressed_ = -1;  // the button a left press went down on: 0 OK, 1 Cancel
  uint32_t windowId_ = 0;
  FormState state_ = FormState::kOpen;
};

}  // namespace host::dialogs
