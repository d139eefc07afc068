// The entry dialog's form driven with synthesized SDL events: typing, editing, fields, buttons,
// and what it draws.
#include "host/dialogs/EntryForm.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "testkit/ScratchDir.h"


namespace {

using host::dialogs::EntryForm;
using host::dialogs::FormRect;
using host::dialogs::FormState;
using host::dialogs::Kind;
using host::dialogs::PixelBuffer;
using host::dialogs::Request;

// Feeds hand-made SDL events to an EntryForm and checks its fields, focus, state, answer and drawn
// pixels, with no window opened. Text, Key and Button build single events and Click joins two of
// them; TextEntry and Login build the requests a form starts from. A form stays kOpen until an
// event accepts or cancels it, and its answer is read after that. The drawing tests render into a
// PixelBuffer and either count dark pixels or compare whole areas, so they do not depend on exact
// glyph shapes.
SDL_Event Text(const char* text, uint32_t window = 0) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = window;
  // The event is zeroed and the copy stops one byte short, so the text always ends in a null. A
  // longer text is cut without notice, possibly inside a character, so long input has to be sent
  // in pieces or given as the default text.
  std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
  return e;
}

// Window 0 is what a form answers to before SetWindowId has been called, so most tests can leave
// it out.
SDL_Event Key(SDL_Keycode key, uint16_t mod = KMOD_NONE, uint32_t window = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = window;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event Button(uint32_t type, const FormRect& r, uint8_t button = SDL_BUTTON_LEFT, uint32_t window = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = window;
  e.button.button = button;
  // Aims at the middle of the rectangle, well clear of its borders.
  e.button.x = r.x + r.w / 2;
  e.button.y = r.y + r.h / 2;
  return e;
}

// Both halves are needed: a button takes effect when the mouse is released over the same button it
// was pressed on.
void Click(EntryForm* form, const FormRect& r) {
  form->HandleEvent(Button(SDL_MOUSEBUTTONDOWN, r));
  form->HandleEvent(Button(SDL_MOUSEBUTTONUP, r));
}

Request TextEntry(const std::string& prompt, const std::string& defaultText = "") {
  Request r;
  r.kind = Kind::kTextEntry;
  r.caption = "Caption";
  r.prompt = prompt;
  r.defaultText = defaultText;
  return r;
}

Request Login() {
  Request r;
  r.kind = Kind::kLogin;
  r.caption = "Log in";
  // The default text of a login fills the user name; the password field starts empty.
  r.defaultText = "ann";
  return r;
}

// Pixels clearly darker than the light backgrounds: text, the caret, borders.
int DarkPixels(const PixelBuffer& b, const FormRect& r) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) {
      // Looks at the lowest byte of the pixel alone, which is enough for dark marks on a light
      // ground. Nothing checks the bounds, so the rectangle must lie within the buffer.
      if ((b.pixels[static_cast<size_t>(y * b.width + x)] & 0xFF) < 0x80) ++n;
    }
  }
  return n;
}

// Takes 2 px off each side so that a field's or button's border is not counted as text: 100 by 20
// becomes 96 by 16.
FormRect Inside(const FormRect& r) { return {r.x + 2, r.y + 2, r.w - 4, r.h - 4}; }

// Copies the area row by row, so that == compares two areas of the same size pixel for pixel.
std::vector<uint32_t> Pixels(const PixelBuffer& b, const FormRect& r) {
  std::vector<uint32_t> out;
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) out.push_back(b.pixels[static_cast<size_t>(y * b.width + x)]);
  }
  return out;
}

TEST(EntryForm, TypingAndBackspaceWorkOnWholeCharacters) {
  EntryForm form(TextEntry("Name?", "Jo"));
  // Without a font the form could not measure or draw text, so there is no point in going on.
  ASSERT_TRUE(form.HasFont());
  EXPECT_EQ(form.fieldCount(), 1);
  EXPECT_EQ(form.field(0), "Jo");
  // One, two, three and four bytes a character.
  for (const char* piece : {"e", "\xC3\xAB", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) form.HandleEvent(Text(piece));
  EXPECT_EQ(form.field(0), "Joe\xC3\xAB\xE2\x82\xAC\xF0\x9F\x98\x80");
  // The first four steps remove 4, 3, 2 and 1 bytes, one character each. The seventh backspace
  // meets an empty field and must do nothing.
  const char* after[] = {"Joe\xC3\xAB\xE2\x82\xAC", "Joe\xC3\xAB", "Joe", "Jo", "J", "", ""};
  for (const char* expected : after) {
    form.HandleEvent(Key(SDLK_BACKSPACE));
    EXPECT_EQ(form.field(0), expected);
  }
  // Control characters never enter the single-line field.
  form.HandleEvent(Text("a\tb\nc"));
  EXPECT_EQ(form.field(0), "abc");
  EXPECT_EQ(form.state(), FormState::kOpen);
}

TEST(EntryForm, ReturnEscapeAndClosingAnswer) {
  struct Case {
    const char* name;
    SDL_Event event;
    FormState state;
  };
  // SDL sends a window event when one window is closed and a quit event when the whole program is
  // asked to end; both have to cancel the form.
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  const Case cases[] = {{"Return", Key(SDLK_RETURN), FormState::kOk},
                        {"keypad Enter", Key(SDLK_KP_ENTER), FormState::kOk},
                        {"Escape", Key(SDLK_ESCAPE), FormState::kCancelled},
                        {"window closed", close, FormState::kCancelled},
                        {"quit", quit, FormState::kCancelled}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryForm form(TextEntry("p", "x"));
    // Makes the text differ from the default, so "xy" proves that typing counts, and a cancelled
    // form has something to leave out of its answer.
    form.HandleEvent(Text("y"));
    EXPECT_TRUE(form.HandleEvent(c.event));
    EXPECT_EQ(form.state(), c.state);
    const host::dialogs::Answer a = form.answer();
    EXPECT_EQ(a.ok, c.state == FormState::kOk);
    EXPECT_EQ(a.text, a.ok ? "xy" : "");
  }
}

TEST(EntryForm, LoginTabsBetweenUserNameAndPassword) {
  EntryForm form(Login());
  ASSERT_EQ(form.fieldCount(), 2);
  EXPECT_EQ(form.focus(), 0);
  form.HandleEvent(Text("e"));
  form.HandleEvent(Key(SDLK_TAB));
  EXPECT_EQ(form.focus(), 1);
  // The t may follow \xA9 directly because it is no hex digit; a letter from a to f would be read
  // as part of the escape.
  form.HandleEvent(Text("s3cr\xC3\xA9t"));
  // Tab wraps from the last field to the first, and Shift+Tab below wraps the other way.
  form.HandleEvent(Key(SDLK_TAB));
  EXPECT_EQ(form.focus(), 0);
  form.HandleEvent(Key(SDLK_TAB, KMOD_LSHIFT));
  EXPECT_EQ(form.focus(), 1);
  // Takes the final t from the password, the field with the focus, and leaves the user name alone.
  form.HandleEvent(Key(SDLK_BACKSPACE));
  form.HandleEvent(Key(SDLK_RETURN));
  const host::dialogs::Answer a = form.answer();
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.text, "anne");
  EXPECT_EQ(a.password, "s3cr\xC3\xA9");
}

TEST(EntryForm, ClicksOnFieldsAndButtons) {
  {
    EntryForm form(Login());
    Click(&form, form.fieldRect(1));
    EXPECT_EQ(form.focus(), 1);
    // Released off the button it went down on: nothing happens.
    form.HandleEvent(Button(SDL_MOUSEBUTTONDOWN, form.okRect()));
    form.HandleEvent(Button(SDL_MOUSEBUTTONUP, form.cancelRect()));
    // Only the left button presses buttons.
    form.HandleEvent(Button(SDL_MOUSEBUTTONDOWN, form.okRect(), SDL_BUTTON_RIGHT));
    form.HandleEvent(Button(SDL_MOUSEBUTTONUP, form.okRect(), SDL_BUTTON_RIGHT));
    // Also a condition for the rest: once answered, the form could not show that the next clicks
    // work.
    EXPECT_EQ(form.state(), FormState::kOpen);
    Click(&form, form.fieldRect(0));
    EXPECT_EQ(form.focus(), 0);
    Click(&form, form.okRect());
    EXPECT_EQ(form.state(), FormState::kOk);
    EXPECT_EQ(form.answer().text, "ann");
  }
  // A new form, as the first has already been accepted.
  EntryForm form(TextEntry("p", "kept?"));
  Click(&form, form.cancelRect());
  EXPECT_EQ(form.state(), FormState::kCancelled);
  EXPECT_FALSE(form.answer().ok);
}

TEST(EntryForm, EventsForAnotherWindowAreLeftAlone) {
  EntryForm form(TextEntry("p"));
  form.SetWindowId(5);
  // The result false tells the caller that the event was not taken, so it can be passed on. The
  // empty field and open state below show that it had no effect either.
  EXPECT_FALSE(form.HandleEvent(Text("no", 7)));
  EXPECT_FALSE(form.HandleEvent(Key(SDLK_ESCAPE, KMOD_NONE, 7)));
  EXPECT_FALSE(form.HandleEvent(Button(SDL_MOUSEBUTTONDOWN, form.okRect(), SDL_BUTTON_LEFT, 7)));
  EXPECT_FALSE(form.HandleEvent(Button(SDL_MOUSEBUTTONUP, form.okRect(), SDL_BUTTON_LEFT, 7)));
  EXPECT_EQ(form.state(), FormState::kOpen);
  EXPECT_EQ(form.field(0), "");
  EXPECT_TRUE(form.HandleEvent(Text("yes", 5)));
  EXPECT_TRUE(form.HandleEvent(Key(SDLK_RETURN, KMOD_NONE, 5)));
  EXPECT_EQ(form.answer().text, "yes");
}

TEST(EntryForm, FileChooserIsAPathField) {
  testkit::ScratchDir levels("levels");
  Request r;
  r.kind = Kind::kSaveFile;
  // There is no caption in this request, so the title comes from the prompt.
  r.prompt = "Save the level";
  r.directory = levels.path().string();
  r.defaultText = "one.lvl";
  EntryForm form(r);
  EXPECT_EQ(form.title(), "Save the level");
  ASSERT_EQ(form.fieldCount(), 1);
  // The field starts as the folder and the default name joined into one path.
  EXPECT_EQ(form.field(0), levels.File("one.lvl"));
  form.HandleEvent(Key(SDLK_RETURN));
  EXPECT_EQ(form.answer().text, levels.File("one.lvl"));
}

// As the system's choosers do, an open takes only a file that is there and a save only a name in
// a folder that is there and is no folder itself; anything else keeps the form open and says why.
TEST(EntryForm, FileChoosersTakeOnlyPathsThatCanBeUsed) {
  testkit::ScratchDir dir("chooser");
  // Gives the cases a file that exists. Saving over it is accepted, so the form itself does not
  // refuse or ask about overwriting.
  std::ofstream(dir.File("there.txt")) << "x";
  struct Case {
    Kind kind;
    std::string path;
    const char* notice;  // empty: taken
  };
  // For a save the end of the path decides: with a trailing slash there is no name, while the same
  // path without it names the folder itself. An empty path counts as a missing name, not a missing
  // folder. An open refuses a folder just as it refuses an absent file.
  const Case cases[] = {{Kind::kOpenFile, dir.File("there.txt"), ""},
                        {Kind::kOpenFile, dir.File("absent.txt"), "File not found"},
                        {Kind::kOpenFile, dir.path().string(), "File not found"},
                        {Kind::kOpenFile, "", "File not found"},
                        {Kind::kSaveFile, dir.File("new.txt"), ""},
                        {Kind::kSaveFile, dir.File("there.txt"), ""},
                        {Kind::kSaveFile, dir.File("no-folder/new.txt"), "Folder not found"},
                        {Kind::kSaveFile, dir.path().string() + "/", "No file name"},
                        {Kind::kSaveFile, dir.path().string(), "Is a folder"},
                        {Kind::kSaveFile, dir.File(".."), "Is a folder"},
                        {Kind::kSaveFile, "", "No file name"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Request r;
    r.kind = c.kind;
    r.defaultText = c.path;
    // Return and the OK button must go through the same check, so each path is tried with both on
    // a fresh form.
    for (bool click : {false, true}) {
      EntryForm form(r);
      if (click) {
        Click(&form, form.okRect());
      } else {
        form.HandleEvent(Key(SDLK_RETURN));
      }
      EXPECT_EQ(form.state(), c.notice[0] == '\0' ? FormState::kOk : FormState::kOpen);
      EXPECT_EQ(form.notice(), c.notice);
      // A refused path stays in the form but is not handed out as an answer.
      EXPECT_EQ(form.answer().text, c.notice[0] == '\0' ? c.path : "");
    }
  }
}

TEST(EntryForm, DrawsTheTypedTextInTheField) {
  EntryForm form(TextEntry("Your name?"));
  PixelBuffer empty;
  form.Draw(&empty);
  ASSERT_EQ(empty.width, form.width());
  ASSERT_EQ(empty.height, form.height());
  ASSERT_EQ(empty.pixels.size(), static_cast<size_t>(empty.width * empty.height));
  const FormRect field = Inside(form.fieldRect(0));
  // The caret is dark too, so it is counted first; the margin of 40 must then come from the
  // letters.
  const int caretOnly = DarkPixels(empty, field);
  form.HandleEvent(Text("Hello"));
  PixelBuffer typed;
  form.Draw(&typed);
  EXPECT_GT(DarkPixels(typed, field), caretOnly + 40);
  // The prompt and the buttons' labels are drawn too.
  const FormRect prompt{0, form.fieldRect(0).y - 30, form.width(), 28};
  EXPECT_GT(DarkPixels(typed, prompt), 20);
  EXPECT_GT(DarkPixels(typed, Inside(form.okRect())), 10);
  EXPECT_GT(DarkPixels(typed, Inside(form.cancelRect())), 10);
  // A text longer than the field shows its end and stays inside the field.
  for (int i = 0; i < 40; ++i) form.HandleEvent(Text("WWW"));
  PixelBuffer longText;
  form.Draw(&longText);
  const FormRect f = form.fieldRect(0);
  // Covers everything from the field's right edge to the form's, where overflowing text would show
  // up.
  EXPECT_EQ(DarkPixels(longText, {f.x + f.w, f.y, form.width() - f.x - f.w, f.h}), 0);
}

TEST(EntryForm, APageLongTextShowsTheSameEndAsAShortOne) {
  // Cutting the leading characters one by one and measuring what was left each time took hours
  // for a text this long; the field shows the end that fits, as for a short text.
  std::string end;
  for (int i = 0; i < 4; ++i) end += "the end of a long text, 0123456789 ";  // wider than the field
  // Uses a new form each time and passes the text as the default, so no event limits its length.
  const auto field = [](const std::string& text) {
    EntryForm form(TextEntry("Paste", text));
    PixelBuffer b;
    form.Draw(&b);
    return Pixels(b, form.fieldRect(0));
  };
  std::string page;
  while (page.size() < 100000) page += "Lorem ipsum dolor sit amet \xC3\xA9\xE2\x82\xAC. ";
  EXPECT_EQ(field(page + end), field(end));
  // Guards the line above, which would also hold if the field drew nothing at all.
  EXPECT_NE(field(end), field("short"));
}

TEST(EntryForm, PasswordShowsDotsNotItsCharacters) {
  const auto draw = [](const char* user, const char* password) {
    EntryForm form(Login());
    form.HandleEvent(Text(user));
    form.HandleEvent(Key(SDLK_TAB));
    form.HandleEvent(Text(password));
    // With the focus left on the password, its caret would be part of the compared pixels.
    form.HandleEvent(Key(SDLK_TAB));  // caret back in the user-name field
    PixelBuffer b;
    form.Draw(&b);
    return std::pair{Pixels(b, form.fieldRect(0)), Pixels(b, form.fieldRect(1))};
  };
  const auto [userAb, passAb] = draw("ab", "ab");
  const auto [userXy, passXy] = draw("xy", "xy");
  // The user-name field must differ between the two texts, which shows that the drawing does
  // depend on what was typed. The password fields can then be equal only because dots hide the
  // letters.
  EXPECT_NE(userAb, userXy);
  EXPECT_EQ(passAb, passXy);
  const auto [userOne, passLonger] = draw("ab", "abc");
  // One more character must show as one more dot.
  EXPECT_NE(passAb, passLonger);
}

TEST(EntryForm, PromptKeepsLineBreaksAndCutsLongLines) {
  EntryForm one(TextEntry("first second"));
  EntryForm two(TextEntry("first\nsecond"));
  EXPECT_GT(two.height(), one.height());
  // The field moves down by exactly the height the form gained, so the second prompt line goes
  // above the field and the layout below it keeps its spacing.
  EXPECT_EQ(two.fieldRect(0).y - one.fieldRect(0).y, two.height() - one.height());
  EntryForm wide(TextEntry(std::string(400, 'W')));
  PixelBuffer b;
  wide.Draw(&b);
  const FormRect promptRows{0, wide.fieldRect(0).y - 30, wide.width(), 28};
  // Shows that the cut line is still drawn; an empty strip would pass the margin check below as
  // well.
  EXPECT_GT(DarkPixels(b, promptRows), 100);
  // Nothing within the right margin.
  EXPECT_EQ(DarkPixels(b, {wide.width() - 12, promptRows.y, 12, promptRows.h}), 0);
  // The caption is drawn in white on its band at the top.
  int white = 0;
  for (int x = 0; x < b.width; ++x) {
    for (int y = 0; y < 20; ++y) white += b.pixels[static_cast<size_t>(y * b.width + x)] == 0xFFFFFFFF;
  }
  EXPECT_GT(white, 5);
}

}  // namespace
