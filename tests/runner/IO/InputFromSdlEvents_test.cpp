// Keys, typed text and clicks pushed on SDL's own event queue (offscreen driver) reach the step
// tables through the message pump and the window procedure.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "host/window/EventPump.h"
#include "host/window/SdlWindow.h"
#include "runner/Graphics/Window.h"
#include "runner/IO/IO_Input.h"

namespace hw = host::window;

namespace input_from_sdl_events_test {

// Stands in for the live keyboard state, so that key state in these tests comes from the queued
// events alone.
bool NoKeyHeld(int) { return false; }
// Answers that no cursor position is known and leaves both outputs unwritten; the expected pointer
// position then comes from the queued mouse events.
bool NoCursor(int*, int*) { return false; }

// The helpers only queue events. Nothing shows in the step tables until Step runs, so all events
// queued between two Step calls belong to the same step.
class InputFromSdlEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(hw::InitVideo(true)) << SDL_GetError();
    window_ = hw::CreateGameWindow("input", 0, 0, 64, 64, hw::kStylePopup);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    Window_ResetState();
    IO_ResetAll();
    IO_Seams().keyHeld = &NoKeyHeld;
    IO_Seams().cursorScreen = &NoCursor;
    Step();  // drains the window's own start-up events and takes the reset request
  }
  void TearDown() override {
    IO_ResetSeams();
    IO_ResetAll();
    Window_ResetState();
    // TearDown also runs when an assertion in SetUp failed, possibly before there was a window.
    if (window_ != nullptr) hw::DestroyWindow(window_);
  }
  void Key(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(window_);
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    // Only the scancode is filled in; the keycode stays 0, so the key has to be recognised by its
    // scancode.
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
  }
  void Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(window_);
    // The event starts zeroed and the last byte is never written, so the text stays terminated;
    // anything longer than the field is cut off.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
  }
  void Click(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window_);
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  void Move(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window_);
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  }
  void Step() {
    // Pumping comes first, so that the update builds its tables from the events just delivered
    // instead of showing them a step late.
    hw::PumpMessages(window_);
    IO_UpdateStep();
  }
  hw::WindowHandle window_ = nullptr;
};

TEST_F(InputFromSdlEvents, KeyBetweenTwoStepsIsPressedAndReleasedAndARepeatIsNeverAPress) {
  Key(SDL_KEYDOWN, SDL_SCANCODE_A);
  Key(SDL_KEYUP, SDL_SCANCODE_A);
  Step();
  // Press and release are both kept for the step although the key is already up at its end. The
  // last key stays 'A', while the current key is back to 0.
  EXPECT_TRUE(IO_KeyPressed('A'));
  EXPECT_TRUE(IO_KeyReleased('A'));
  EXPECT_FALSE(IO_KeyDown('A'));
  EXPECT_EQ(IO_GetLastKey(), 'A');
  EXPECT_EQ(IO_GetKey(), 0);

  Key(SDL_KEYDOWN, SDL_SCANCODE_B);
  Step();
  EXPECT_TRUE(IO_KeyPressed('B'));
  for (int i = 0; i < 3; ++i) {
    Key(SDL_KEYDOWN, SDL_SCANCODE_B, true);
    Step();
    EXPECT_FALSE(IO_KeyPressed('B')) << "repeat " << i;
    EXPECT_TRUE(IO_KeyDown('B')) << "repeat " << i;
    EXPECT_EQ(IO_GetKey(), 'B') << "repeat " << i;
  }
  // Cleared while held (keyboard_clear), the key is down again at its next repeat, not pressed.
  IO_ClearKey('B');
  Step();
  // No key-up arrived, yet the key stays up after the clear until a repeat comes.
  EXPECT_FALSE(IO_KeyDown('B'));
  Key(SDL_KEYDOWN, SDL_SCANCODE_B, true);
  Step();
  EXPECT_TRUE(IO_KeyDown('B'));
  EXPECT_FALSE(IO_KeyPressed('B'));
  Key(SDL_KEYUP, SDL_SCANCODE_B);
  Step();
  EXPECT_TRUE(IO_KeyReleased('B'));
  // A step without events ends the release, which lasts for one step only.
  Step();
  EXPECT_FALSE(IO_KeyReleased('B'));
}

TEST_F(InputFromSdlEvents, TypedTextAndBackspaceMakeTheKeyboardString) {
  Text("k\xC3\xA9");
  Text("\xF0\x9F\x98\x80");
  Step();
  EXPECT_STREQ(IO_GetKeyboardString(), "k\xC3\xA9\xF0\x9F\x98\x80");
  // The last character is a whole code point, not the final byte of its four-byte UTF-8 form.
  EXPECT_EQ(IO_GetLastChar(), 0x1F600);
  Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE);
  // A repeat deletes too, and each deletion takes a whole character: first the four bytes of the
  // emoji, then the two of the accented letter, leaving "k".
  Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, true);
  Key(SDL_KEYUP, SDL_SCANCODE_BACKSPACE);
  Step();
  EXPECT_STREQ(IO_GetKeyboardString(), "k");
  EXPECT_EQ(IO_GetLastChar(), 8);
  EXPECT_TRUE(IO_KeyPressed(8));
}

TEST_F(InputFromSdlEvents, ClickBetweenTwoStepsAndThePointerPosition) {
  Move(12, 34);
  Click(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 12, 34);
  Click(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 12, 34);
  Step();
  // SDL numbers the right button 3, but the step tables know it as button 2.
  EXPECT_TRUE(IO_MouseButtonPressed(2, 0));
  EXPECT_TRUE(IO_MouseButtonReleased(2, 0));
  EXPECT_FALSE(IO_MouseButtonDown(2, 0));
  EXPECT_EQ(IO_GetLastMouseButton(0), 2);
  EXPECT_EQ(IO_GetMouseWindowX(0), 12);
  EXPECT_EQ(IO_GetMouseWindowY(0), 34);

  Click(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 12, 34);
  Step();
  EXPECT_TRUE(IO_MouseButtonDown(1, 0));
  EXPECT_EQ(IO_InputSnapshot[0].flags, kIO_PointerDown | 3u);
  Step();
  // The press lasts one step; the held state goes on without further events until the button-up.
  EXPECT_FALSE(IO_MouseButtonPressed(1, 0));
  EXPECT_TRUE(IO_MouseButtonDown(1, 0));
  Click(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 12, 34);
  Step();
  EXPECT_TRUE(IO_MouseButtonReleased(1, 0));
  EXPECT_EQ(IO_GetMouseButton(0), 0);
}

}  // namespace input_from_sdl_events_test
