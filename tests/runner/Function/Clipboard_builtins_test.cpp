#include "runner/Function/Function_Clipboard.h"

#include <SDL.h>

#include "host/dialogs/MessageBox.h"
#include "host/window/SdlWindow.h"
#include "runner/Function/Function_Display.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics/WindowGeometry.h"
#include "testkit/MalformedUtf8.h"
#include "tests/runner/Function/BuiltinTestSupport.h"

namespace clipboard_builtins_test {

class ClipboardBuiltinsTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("clipboard_set_text", &index)) Clipboard_RegisterBuiltins();
  }
};

TEST_F(ClipboardBuiltinsTest, TextGoesThroughTheSystemClipboard) {
  if (!host::window::InitVideo(true)) GTEST_SKIP() << "no video driver";
  EXPECT_EQ(CallReal("clipboard_set_text", {Str("caf\xC3\xA9 \xE6\x97\xA5")}), 0);
  EXPECT_EQ(CallReal("clipboard_has_text", {}), 1);
  EXPECT_EQ(CallText("clipboard_get_text", {}), "caf\xC3\xA9 \xE6\x97\xA5");
  // A number is no text: the clipboard keeps what it had.
  CallReal("clipboard_set_text", {Real(5)});
  EXPECT_EQ(CallText("clipboard_get_text", {}), "caf\xC3\xA9 \xE6\x97\xA5");
  CallReal("clipboard_set_text", {Str("")});
  EXPECT_EQ(CallReal("clipboard_has_text", {}), 0);
  EXPECT_EQ(CallText("clipboard_get_text", {}), "");
}

// The clipboard holds UTF-16: a malformed byte crosses it as U+FFFD, both ways, so a script never
// reads back (nor hands other programs) text that is not UTF-8.
TEST_F(ClipboardBuiltinsTest, MalformedTextCrossesAsReplacementCharacters) {
  if (!host::window::InitVideo(true)) GTEST_SKIP() << "no video driver";
  struct Case {
    const char* text;
    const char* read;
  };
  const Case cases[] = {
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"caf\xC3", "caf\xEF\xBF\xBD"},
      {"\xE6\x97", "\xEF\xBF\xBD"},
      {"ok \xF0\x9F\x98\x80", "ok \xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    CallReal("clipboard_set_text", {Str(c.text)});
    EXPECT_EQ(host::GetClipboardText(), c.read) << c.text;
    EXPECT_EQ(CallText("clipboard_get_text", {}), c.read) << c.text;
  }
  // What another program left there is read the same way.
  ASSERT_TRUE(host::SetClipboardText("x\x80y"));
  EXPECT_EQ(CallText("clipboard_get_text", {}), "x\xEF\xBF\xBDy");
  // A large text goes through whole.
  const std::string large(1 << 20, 'q');
  CallReal("clipboard_set_text", {Str(large.c_str())});
  EXPECT_EQ(CallText("clipboard_get_text", {}), large);
  CallReal("clipboard_set_text", {Str("")});
}

// Both title setters give the title bar the text's well-formed form. window_get_caption answers
// the caption as the script set it; set_application_title leaves that caption alone.
TEST_F(ClipboardBuiltinsTest, TitlesReachTheTitleBarWellFormed) {
  if (!host::window::InitVideo(true)) GTEST_SKIP() << "no video driver";
  int index = -1;
  if (!Code_Function_Find("window_set_caption", &index)) Display_RegisterBuiltins();
  SDL_Window* window = host::window::CreateGameWindow("", 0, 0, 64, 64, host::window::kStyleCaption);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  g_WindowState.handle = window;
  for (const testkit::MalformedUtf8Case& c : testkit::kMalformedUtf8) {
    SCOPED_TRACE(c.name);
    CallReal("window_set_caption", {Str(c.text)});
    EXPECT_STREQ(SDL_GetWindowTitle(window), c.crossed);
    EXPECT_EQ(CallText("window_get_caption", {}), c.text);
    CallReal("window_set_caption", {Str("kept \xFF")});
    CallReal("set_application_title", {Str(c.text)});
    EXPECT_STREQ(SDL_GetWindowTitle(window), c.crossed);
    EXPECT_EQ(CallText("window_get_caption", {}), "kept \xFF");
  }
  g_WindowState.handle = nullptr;
  host::window::DestroyWindow(window);
  Window_SetCaption(nullptr, true);
}

TEST_F(ClipboardBuiltinsTest, WindowHandleIsNullWithoutAWindow) {
  RValue* handle = Call("window_handle", {});
  EXPECT_EQ(handle->kind, VALUE_PTR);
  EXPECT_FALSE(Window_HasFocus());
}

}  // namespace clipboard_builtins_test
