/*
 * Turns a dialog request into editable text fields, reacts to SDL events and paints the result
 * into a pixel buffer in software. The constructor picks labels and starting texts, then Layout
 * fixes the rectangles that both mouse handling and drawing rely on. HandleEvent edits the focused
 * field, moves the focus or ends the dialog; OK passes through Accept, which may leave the form
 * open with a notice. Draw changes no form state, so it can be repeated after any event, and
 * answer() yields texts only once the state is kOk. Field texts are UTF-8 and are walked by
 * NextCodePoint.
 */
#include "host/dialogs/EntryForm.h"

#include <SDL.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <vector>

#include "host/dialogs/MessageBox.h"
#include "host/fs/Directories.h"

namespace host::dialogs {

namespace {

constexpr int kWidth = 420;
constexpr int kMargin = 12;
constexpr int kPixelSize = 15;
constexpr int kButtonWidth = 80;
constexpr size_t kMaxPromptLines = 30;  // keeps the window on a screen whatever the prompt
constexpr uint32_t kBackground = 0xFFF0F0F0;
constexpr uint32_t kCaptionBand = 0xFF3A5A80;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kText = 0xFF101010;
constexpr uint32_t kBorder = 0xFF808080;
constexpr uint32_t kFocusBorder = 0xFF3070D0;
constexpr uint32_t kButton = 0xFFDCDCDC;

// The code point starting at s[*i]; a malformed byte reads as U+FFFD and moves one byte on.
uint32_t NextCodePoint(const std::string& s, size_t* i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(*i);
  int extra = 0;
  uint32_t cp = 0;
  if (lead < 0x80) {
    ++*i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07;
  } else {
    ++*i;
    return 0xFFFD;
  }
  if (*i + static_cast<size_t>(extra) >= s.size()) {  // cut short by the end of the text
    ++*i;
    return 0xFFFD;
  }
  // A wrong continuation byte gives up on the lead byte alone, so the next call starts on the byte
  // after it and a plain letter there is still read.
  for (int k = 1; k <= extra; ++k) {
    const unsigned char c = byte(*i + static_cast<size_t>(k));
    if ((c & 0xC0) != 0x80) {
      ++*i;
      return 0xFFFD;
    }
    // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC, the
    // euro sign.
    cp = (cp << 6) | (c & 0x3F);
  }
  *i += static_cast<size_t>(extra) + 1;
  return cp;
}

// Empty text gives no lines at all, so Layout reserves no prompt space. A trailing break does
// count: "a\n" gives "a" and an empty line, because start may equal the size once. Lines past the
// limit are dropped.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  size_t start = 0;
  while (start <= text.size() && lines.size() < kMaxPromptLines) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// A single-line field takes no control characters (a pasted line break, for example).
std::string Printable(const std::string& text) {
  std::string out;
  for (char c : text) {
    // The cast keeps UTF-8 bytes from 0x80 up: where char is signed they would compare as negative
    // and be lost.
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
  }
  return out;
}

// Joins with exactly one added slash when needed: "/home/a" and "x.sav" give "/home/a/x.sav". The
// empty test must come first, since back() needs a character.
std::string StartPath(const Request& r) {
  if (r.directory.empty()) return r.defaultText;
  return r.directory + (r.directory.back() == '/' ? "" : "/") + r.defaultText;
}

void Fill(PixelBuffer* out, const FormRect& r, uint32_t color) {
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + r.w, out->width), y1 = std::min(r.y + r.h, out->height);
  // std::fill must not get a reversed range, which a rectangle wholly to one side of the buffer
  // would produce. Reversed rows need no test, as the loop then runs zero times.
  if (x1 <= x0) return;
  for (int y = y0; y < y1; ++y) {
    std::fill(out->pixels.begin() + y * out->width + x0, out->pixels.begin() + y * out->width + x1, color);
  }
}

void Frame(PixelBuffer* out, const FormRect& r, uint32_t color) {
  Fill(out, {r.x, r.y, r.w, 1}, color);
  Fill(out, {r.x, r.y + r.h - 1, r.w, 1}, color);
  Fill(out, {r.x, r.y, 1, r.h}, color);
  Fill(out, {r.x + r.w - 1, r.y, 1, r.h}, color);
}

// Mixes the three colour channels by alpha and forces the result opaque. Alpha 0 keeps dst and 255
// gives src; a channel of 255 under 16 at alpha 128 becomes (16*128 + 255*127) / 255 = 135.
uint32_t Blend(uint32_t dst, uint32_t src, unsigned alpha) {
  uint32_t out = 0xFF000000;
  for (int shift = 0; shift < 24; shift += 8) {
    const unsigned d = (dst >> shift) & 0xFF, s = (src >> shift) & 0xFF;
    out |= ((s * alpha + d * (255 - alpha)) / 255) << shift;
  }
  return out;
}

}  // namespace

// One FreeType face at the dialog's size, found through fontconfig.
class EntryForm::Face {
 public:
  Face() {
    if (FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
      return;
    }
    int index = 0;
    const std::string file = FindFile(&index);
    if (file.empty() || FT_New_Face(library_, file.c_str(), index, &face_) != 0) {
      face_ = nullptr;
      return;
    }
    FT_Set_Pixel_Sizes(face_, 0, kPixelSize);
    // FreeType metrics are in 64ths of a pixel, so the shift yields whole pixels: 896 becomes 14.
    ascender_ = static_cast<int>(face_->size->metrics.ascender >> 6);
    lineHeight_ = static_cast<int>(face_->size->metrics.height >> 6);
  }
  ~Face() {
    // The face goes before its library, because FT_Done_FreeType also frees the faces still open
    // and would leave face_ dangling.
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  bool ok() const { return face_ != nullptr; }
  // Without a face, fixed values stand in, so Layout still gets usable sizes.
  int ascender() const { return ok() ? ascender_ : kPixelSize; }
  int lineHeight() const { return ok() ? lineHeight_ : kPixelSize + 3; }

  // A character that fails to load counts as zero wide, which matches Draw skipping it; measured
  // and drawn widths must agree for centring and for the caret.
  int Advance(uint32_t cp) const {
    if (!ok() || FT_Load_Char(face_, cp, FT_LOAD_DEFAULT) != 0) return 0;
    return static_cast<int>(face_->glyph->advance.x >> 6);
  }
  int Measure(const std::string& text) const {
    int w = 0;
    for (size_t i = 0; i < text.size();) w += Advance(NextCodePoint(text, &i));
    return w;
  }

  // Draws whole glyphs from x on the baseline while they end before `right`; returns the pen.
  int Draw(PixelBuffer* out, const std::string& text, int x, int baseline, int right, uint32_t color) const {
    if (!ok()) return x;
    for (size_t i = 0; i < text.size();) {
      // NextCodePoint has already moved i, so skipping a failed glyph cannot stall the loop.
      if (FT_Load_Char(face_, NextCodePoint(text, &i), FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot g = face_->glyph;
      const int advance = static_cast<int>(g->advance.x >> 6);
      if (x + advance > right) break;
      const FT_Bitmap& bm = g->bitmap;
      for (unsigned row = 0; row < bm.rows; ++row) {
        // bitmap_top counts upwards from the baseline while buffer rows count downwards, hence the
        // subtraction.
        const int py = baseline - g->bitmap_top + static_cast<int>(row);
        if (py < 0 || py >= out->height) continue;
        for (unsigned col = 0; col < bm.width; ++col) {
          const int px = x + g->bitmap_left + static_cast<int>(col);
          if (px < 0 || px >= out->width) continue;
          const unsigned alpha = bm.buffer[row * static_cast<unsigned>(bm.pitch) + col];
          uint32_t& p = out->pixels[static_cast<size_t>(py * out->width + px)];
          p = Blend(p, color, alpha);
        }
      }
      x += advance;
    }
    return x;
  }

 private:
  // Asks fontconfig for its best match for a generic sans-serif face. Returns an empty string on
  // failure; index tells which face to open in a file that holds several.
  static std::string FindFile(int* index) {
    // A configuration of our own, freed afterwards: the library's shared one is never released.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) return std::string();
    std::string file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    if (pattern == nullptr) {
      FcConfigDestroy(config);
      return file;
    }
    // Both substitutions have to precede FcFontMatch: they add the configured aliases and default
    // values that the match works from.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcChar8* path = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
      // The path belongs to the match pattern, so it is copied before that pattern is destroyed
      // below.
      file = reinterpret_cast<const char*>(path);
      if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
    }
    if (match != nullptr) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return file;
  }

  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  int ascender_ = 0;
  int lineHeight_ = 0;
};

EntryForm::EntryForm(const Request& request) : face_(std::make_unique<Face>()) {
  kind_ = request.kind;
  login_ = request.kind == Kind::kLogin;
  const bool file = request.kind == Kind::kOpenFile || request.kind == Kind::kSaveFile;
  // A file chooser's title comes as its prompt and it has no caption.
  title_ = !request.caption.empty() ? request.caption : request.prompt;
  if (login_) {
    labels_ = {"User name", "Password"};
    fields_ = {request.defaultText, request.password};
  } else if (file) {
    // With no caption the prompt has already become the title, and showing it here too would
    // repeat it.
    if (!request.caption.empty()) promptLines_ = SplitLines(request.prompt);
    labels_ = {"File name"};
    fields_ = {StartPath(request)};
  } else {
    promptLines_ = SplitLines(request.prompt);
    // An empty label still makes one field, but Layout gives it no label line. labels_ and fields_
    // must keep the same length, as Draw indexes both together.
    labels_ = {""};
    fields_ = {request.defaultText};
  }
  // Starting texts pass the same filter as typed ones, so a default cannot bring a line break into
  // a field.
  for (std::string& f : fields_) f = Printable(f);
  Layout();
}

EntryForm::~EntryForm() = default;

bool EntryForm::HasFont() const { return face_->ok(); }

// Stacks the parts downwards and derives the height from them. With a line height of 18, one
// prompt line and an unlabelled field: the caption band is 28 high, the prompt starts at 38, the
// field at 64 and the buttons at 100, so the form is 140 high. Must run after the prompt lines and
// labels are set.
void EntryForm::Layout() {
  lineHeight_ = face_->lineHeight();
  width_ = kWidth;
  captionBand_ = {0, 0, width_, lineHeight_ + 10};
  int y = captionBand_.h + 10;
  promptTop_ = y;
  y += static_cast<int>(promptLines_.size()) * lineHeight_;
  if (!promptLines_.empty()) y += 8;
  fieldRects_.clear();
  labelBaselines_.clear();
  for (const std::string& label : labels_) {
    labelBaselines_.push_back(y + face_->ascender());
    if (!label.empty()) y += lineHeight_ + 2;
    fieldRects_.push_back({kMargin, y, width_ - 2 * kMargin, lineHeight_ + 8});
    y += lineHeight_ + 8 + 10;
  }
  const int buttonHeight = lineHeight_ + 10;
  cancel_ = {width_ - kMargin - kButtonWidth, y, kButtonWidth, buttonHeight};
  // Buttons are placed from the right edge: Cancel at 420 - 12 - 80 = 328, OK at 328 - 8 - 80 =
  // 240.
  ok_ = {cancel_.x - 8 - kButtonWidth, y, kButtonWidth, buttonHeight};
  height_ = y + buttonHeight + kMargin;
}

// Each refusal sets a notice and returns with the state still open, so the user can correct the
// path. Text entry and log-in skip the checks and accept empty fields.
void EntryForm::Accept() {
  const std::string& path = fields_[0];
  if (kind_ == Kind::kOpenFile && !fs::FileExists(path.c_str())) {
    notice_ = "File not found";
    return;
  }
  if (kind_ == Kind::kSaveFile) {
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // "a/b.sav" checks folder "a" and a bare "b.sav" checks ".". "/b.sav" needs its own case,
    // since the text before its slash is empty.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (name.empty()) {
      notice_ = "No file name";
      return;
    }
    if (!fs::DirectoryExists(folder.c_str())) {
      notice_ = "Folder not found";
      return;
    }
    // A folder's own name (".." too) is no file to write: the game's save would fail on it.
    if (fs::DirectoryExists(path.c_str())) {
      notice_ = "Is a folder";
      return;
    }
  }
  state_ = FormState::kOk;
}

// Text is added at the end of the focused field; the form has no movable caret.
void EntryForm::Type(const std::string& text) { fields_[static_cast<size_t>(focus_)] += Printable(text); }

void EntryForm::Backspace() {
  std::string& f = fields_[static_cast<size_t>(focus_)];
  if (f.empty()) return;
  // Back over continuation bytes to the start of the last character (at most three of them).
  size_t start = f.size() - 1;
  while (start > 0 && f.size() - start < 4 && (static_cast<unsigned char>(f[start]) & 0xC0) == 0x80) --start;
  // For a text ending in C3 A9 the loop has stepped from A9 back to C3, so both bytes go together
  // and no half character remains.
  f.resize(start);
}

// True means the event was claimed, even if nothing changed. ShowEntryWindow redraws on true, and
// on false keeps window events for later.
bool EntryForm::HandleEvent(const SDL_Event& e) {
  const auto mine = [&](uint32_t id) { return id == 0 || id == windowId_; };
  switch (e.type) {
    case SDL_QUIT:
      state_ = FormState::kCancelled;
      return true;
    case SDL_WINDOWEVENT:
      if (!mine(e.window.windowID)) return false;
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) state_ = FormState::kCancelled;
      // Other window events are claimed too, so an exposed or restored window gets painted again.
      return true;
    case SDL_TEXTINPUT:
      if (!mine(e.text.windowID)) return false;
      Type(e.text.text);
      return true;
    // Only editing keys are handled here; letters arrive as SDL_TEXTINPUT, and adding them here as
    // well would double them.
    case SDL_KEYDOWN: {
      if (!mine(e.key.windowID)) return false;
      const SDL_Keycode key = e.key.keysym.sym;
      const bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
      if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        Accept();
      } else if (key == SDLK_ESCAPE) {
        state_ = FormState::kCancelled;
      } else if (key == SDLK_BACKSPACE) {
        Backspace();
      } else if (key == SDLK_TAB) {
        const int n = fieldCount();
        // Adding n - 1 steps backwards without a negative remainder: with two fields, Shift+Tab
        // from 0 gives (0 + 1) % 2 = 1. A single field keeps the focus.
        focus_ = (e.key.keysym.mod & KMOD_SHIFT) != 0 ? (focus_ + n - 1) % n : (focus_ + 1) % n;
      } else if (key == SDLK_v && ctrl) {
        Type(GetClipboardText());
      }
      return true;
    }
    case SDL_KEYUP:
      return mine(e.key.windowID);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (!mine(e.button.windowID)) return false;
      if (e.button.button != SDL_BUTTON_LEFT) return true;
      const int x = e.button.x, y = e.button.y;
      const int over = ok_.Contains(x, y) ? 0 : cancel_.Contains(x, y) ? 1 : -1;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        // A press outside both buttons stores -1, so dragging onto a button and releasing there
        // does nothing.
        pressed_ = over;
        for (int i = 0; i < fieldCount(); ++i) {
          if (fieldRects_[static_cast<size_t>(i)].Contains(x, y)) focus_ = i;
        }
      } else {
        // A button acts when released over the one it was pressed on.
        if (over == 0 && pressed_ == 0) Accept();
        if (over == 1 && pressed_ == 1) state_ = FormState::kCancelled;
        pressed_ = -1;
      }
      return true;
    }
    case SDL_MOUSEMOTION:
      return mine(e.motion.windowID);
    default:
      return false;
  }
}

// Repaints everything from the background up, so nothing of the previous frame has to be erased.
// Later parts cover earlier ones, which fixes the order: field fill, border, text, caret.
void EntryForm::Draw(PixelBuffer* out) const {
  out->width = width_;
  out->height = height_;
  out->pixels.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), kBackground);
  const int asc = face_->ascender();
  const int right = width_ - kMargin;

  Fill(out, captionBand_, kCaptionBand);
  face_->Draw(out, title_, kMargin, 5 + asc, right, kWhite);
  for (size_t i = 0; i < promptLines_.size(); ++i) {
    face_->Draw(out, promptLines_[i], kMargin, promptTop_ + static_cast<int>(i) * lineHeight_ + asc, right, kText);
  }
  for (int i = 0; i < fieldCount(); ++i) {
    const FormRect r = fieldRects_[static_cast<size_t>(i)];
    const std::string& label = labels_[static_cast<size_t>(i)];
    if (!label.empty()) face_->Draw(out, label, kMargin, labelBaselines_[static_cast<size_t>(i)], right, kText);
    Fill(out, r, kWhite);
    Frame(out, r, i == focus_ ? kFocusBorder : kBorder);
    std::string shown;
    const std::string& text = field(i);
    if (login_ && i == 1) {
      for (size_t k = 0; k < text.size();) {
        NextCodePoint(text, &k);
        shown += "\xE2\x80\xA2";  // a dot for each character of the password
      }
    } else {
      shown = text;
    }
    // The end of a long text stays in sight: leading characters go until it fits. Measured from
    // the end, so that a pasted page costs what is shown of it, not its length squared.
    const int inner = r.w - 12;
    std::vector<size_t> starts;
    for (size_t k = 0; k < shown.size(); NextCodePoint(shown, &k)) starts.push_back(k);
    size_t first = starts.size();  // the first character shown
    for (int width = 0; first > 0; --first) {
      size_t k = starts[first - 1];
      width += face_->Advance(NextCodePoint(shown, &k));
      if (width > inner) break;
    }
    // Cutting at a recorded start never splits a character. If even the last one is too wide,
    // first still equals the count and the whole text goes.
    if (first > 0) shown.erase(0, first < starts.size() ? starts[first] : shown.size());
    const int pen = face_->Draw(out, shown, r.x + 5, r.y + 4 + asc, r.x + r.w - 5, kText);
    // The caret sits one pixel past the pen Draw returned, so it follows what was actually drawn.
    if (i == focus_) Fill(out, {pen + 1, r.y + 4, 1, lineHeight_}, kText);
  }
  // The notice shares the button row and is cut off before the OK button.
  if (!notice_.empty()) face_->Draw(out, notice_, kMargin, ok_.y + 5 + asc, ok_.x - 8, kText);
  for (const auto& [rect, text] : {std::pair{ok_, "OK"}, std::pair{cancel_, "Cancel"}}) {
    Fill(out, rect, kButton);
    Frame(out, rect, kBorder);
    const int x = rect.x + (rect.w - face_->Measure(text)) / 2;
    face_->Draw(out, text, x, rect.y + 5 + asc, rect.x + rect.w, kText);
  }
}

// While open or cancelled, the answer stays empty with ok false, so typed text does not leak out
// of a dismissed dialog. The second field exists only for a log-in.
Answer EntryForm::answer() const {
  Answer a;
  a.ok = state_ == FormState::kOk;
  if (!a.ok) return a;
  a.text = fields_[0];
  if (login_) a.password = fields_[1];
  return a;
}

}  // namespace host::dialogs
