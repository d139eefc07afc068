#include "runner/Function/Function_Clipboard.h"

#include "host/window/SdlWindow.h"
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

TEST_F(ClipboardBuiltinsTest, WindowHandleIsNullWithoutAWindow) {
  RValue* handle = Call("window_handle", {});
  EXPECT_EQ(handle->kind, VALUE_PTR);
  EXPECT_FALSE(Window_HasFocus());
}

}  // namespace clipboard_builtins_test
