// SDL events turned into window messages, on SDL's offscreen video driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>

#include "host/window/EventPump.h"
#include "host/window/KeyCodes.h"
#include "host/window/Messages.h"
#include "host/window/SdlEvents.h"
#include "host/window/SdlWindow.h"

namespace hw = host::window;

namespace {

// The window is null, so these tests translate events without creating one. The messages come back
// in the order they were produced, and the list is empty when the event yields none.
std::vector<hw::WindowMessage> Translate(const SDL_Event& e) {
  std::vector<hw::WindowMessage> out;
  hw::TranslateEvent(e, nullptr, &out);
  return out;
}

// Zeroing the event leaves the window ID and the key symbol at 0, so translation has only the
// scancode, modifiers and repeat flag to go by. Tests that push the event through a real window
// must set the window ID themselves.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, Uint16 mod, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.type = type;
  e.key.keysym.scancode = code;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// The extended flag separates keys that share a code: left and right Alt are both 18, but only the
// right one is extended. Likewise 38 from the arrow key is extended, while 38 from keypad 8 with
// NumLock off is not. Right Shift is the exception and stays plain.
TEST(HostKeyCodes, ScancodeTable) {
  struct Case {
    SDL_Scancode code;
    bool numLock;
    int vk;
    bool extended;
  } cases[] = {
      {SDL_SCANCODE_A, true, 65, false},       {SDL_SCANCODE_0, true, 48, false},
      {SDL_SCANCODE_F4, true, 115, false},     {SDL_SCANCODE_LALT, true, 18, false},
      {SDL_SCANCODE_RALT, true, 18, true},     {SDL_SCANCODE_RCTRL, true, 17, true},
      {SDL_SCANCODE_RSHIFT, true, 16, false},  {SDL_SCANCODE_KP_ENTER, true, 13, true},
      {SDL_SCANCODE_UP, true, 38, true},       {SDL_SCANCODE_KP_8, true, 104, false},
      {SDL_SCANCODE_KP_8, false, 38, false},   {SDL_SCANCODE_SEMICOLON, true, 186, false},
      {SDL_SCANCODE_F13, true, 124, false},    {SDL_SCANCODE_UNKNOWN, true, 0, false},
  };
  for (const Case& c : cases) {
    const hw::KeyCode k = hw::ScancodeToKeyCode(c.code, c.numLock);
    EXPECT_EQ(k.vk, c.vk) << c.code;
    EXPECT_EQ(k.extended, c.extended) << c.code;
  }
  // SDL_NUM_SCANCODES is one past the last scancode, so these two values lie just outside the
  // range on either side and must give no key.
  EXPECT_EQ(hw::ScancodeToKeyCode(-1, true).vk, 0);
  EXPECT_EQ(hw::ScancodeToKeyCode(SDL_NUM_SCANCODES, true).vk, 0);
}

// A key held right now reads by the code its key messages carry: with NumLock off a keypad
// digit is the navigation key printed on it. (SDL fills its key array only from the system's
// events; the test writes the array itself.)
TEST(HostKeyCodes, HeldKeypadKeysFollowNumLock) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ASSERT_TRUE(hw::InitVideo(true)) << SDL_GetError();
  int count = 0;
  // SDL hands out a pointer to its own live array, so a write here is seen by IsKeyHeld at once.
  // No event goes with it, so each entry must be set back to 0 by hand.
  auto* keys = const_cast<Uint8*>(SDL_GetKeyboardState(&count));
  // The period key has the highest scancode among the cases, so this one check keeps the writes
  // below inside the array.
  ASSERT_GT(count, SDL_SCANCODE_KP_PERIOD);
  // The modifier state belongs to the whole process; it is put back at the end so that later tests
  // do not inherit a changed NumLock.
  const SDL_Keymod mods = SDL_GetModState();
  struct Case {
    SDL_Scancode code;
    int digitKey, navigationKey;
  } cases[] = {
      {SDL_SCANCODE_KP_8, 104, hw::vk::kUp},     {SDL_SCANCODE_KP_0, 96, hw::vk::kInsert},
      {SDL_SCANCODE_KP_5, 101, hw::vk::kClear},  {SDL_SCANCODE_KP_PERIOD, hw::vk::kDecimal, hw::vk::kDelete},
  };
  for (const Case& c : cases) {
    keys[c.code] = 1;
    SDL_SetModState(KMOD_NUM);
    EXPECT_TRUE(hw::IsKeyHeld(c.digitKey)) << c.code;
    EXPECT_FALSE(hw::IsKeyHeld(c.navigationKey)) << c.code;
    // The key stays down while NumLock goes off, so the answer has to follow the modifier state at
    // the time of the question: keypad 8 stops reading as 104 and starts reading as the up key.
    SDL_SetModState(KMOD_NONE);
    EXPECT_FALSE(hw::IsKeyHeld(c.digitKey)) << c.code << " with NumLock off";
    EXPECT_TRUE(hw::IsKeyHeld(c.navigationKey)) << c.code << " with NumLock off";
    keys[c.code] = 0;
  }
  SDL_SetModState(mods);
}

// A held key that has no code of its own (volume, media) sends no key message, and no code reads
// it as held: 0 is no key.
TEST(HostKeyCodes, HeldKeyWithoutACodeReadsAsNoKey) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ASSERT_TRUE(hw::InitVideo(true)) << SDL_GetError();
  int count = 0;
  auto* keys = const_cast<Uint8*>(SDL_GetKeyboardState(&count));
  for (SDL_Scancode code : {SDL_SCANCODE_VOLUMEUP, SDL_SCANCODE_AUDIONEXT, SDL_SCANCODE_LANG9}) {
    ASSERT_LT(static_cast<int>(code), count);
    ASSERT_EQ(hw::ScancodeToKeyCode(code, true).vk, 0) << code;
    keys[code] = 1;
    EXPECT_TRUE(Translate(KeyEvent(SDL_KEYDOWN, code, KMOD_NONE)).empty()) << code;
    // The loop starts at 0 on purpose. These scancodes map to 0, so a plain comparison of codes
    // would report key 0 as held.
    for (int key = 0; key < 256; ++key) EXPECT_FALSE(hw::IsKeyHeld(key)) << code << " as " << key;
    keys[code] = 0;
  }
}

TEST(HostEventTranslation, KeysCharsAndSystemKeys) {
  auto m = Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RALT, KMOD_RALT));
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].message, hw::kMsgSysKeyDown);
  EXPECT_EQ(m[0].wParam, 18u);
  EXPECT_NE(m[0].lParam & hw::kKeyFlagExtended, 0);

  // Return brings its own character message, because SDL sends no text event for it. Alt makes
  // that a system character, still with the value 13.
  m = Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT));
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[1].message, hw::kMsgSysChar);
  EXPECT_EQ(m[1].wParam, 13u);

  m = Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, KMOD_NONE, true));
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].message, hw::kMsgKeyDown);
  EXPECT_NE(m[0].lParam & hw::kKeyFlagWasDown, 0);
  EXPECT_EQ(m[1].message, hw::kMsgChar);
  EXPECT_EQ(m[1].wParam, 8u);

  // A letter's own character comes with SDL's text event; with Ctrl held it is a control character.
  m = Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_C, KMOD_NONE));
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].message, hw::kMsgKeyDown);
  // C is the third letter, so with Ctrl its control character is 3. It follows the key message as
  // a second one.
  m = Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_C, KMOD_LCTRL));
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[1].message, hw::kMsgChar);
  EXPECT_EQ(m[1].wParam, 3u);
  m = Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_1, KMOD_RCTRL));
  EXPECT_EQ(m.size(), 1u) << "only letters";

  m = Translate(KeyEvent(SDL_KEYUP, SDL_SCANCODE_B, KMOD_NONE));
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].message, hw::kMsgKeyUp);
  EXPECT_EQ(m[0].wParam, 66u);

  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  // Seven bytes of UTF-8 hold three characters of one, two and four bytes. The last must arrive as
  // a single message with the whole code point 0x1F600, not as two halves.
  std::snprintf(t.text.text, sizeof t.text.text, "a\xC3\xA9\xF0\x9F\x98\x80");
  m = Translate(t);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[1].wParam, 0xE9u);
  EXPECT_EQ(m[2].wParam, 0x1F600u);
}

// NumLock switched while a keypad key is held: its repeats and its release carry the code it
// went down as, or the key that went down would stay held for the game.
TEST(HostEventTranslation, KeypadKeyReleasesTheCodeItWentDownAs) {
  struct Case {
    Uint16 downMod, laterMod;
    uintptr_t vk;
  } cases[] = {{KMOD_NUM, KMOD_NONE, 104u}, {KMOD_NONE, KMOD_NUM, 38u}};
  // The code is remembered between Translate calls. With NumLock on at the press, keypad 8 goes
  // down as 104, and the repeat and the release still say 104 though NumLock is off by then. Each
  // pass ends with the release, which clears the memory for the next case.
  for (const Case& c : cases) {
    auto m = Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_8, c.downMod));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].wParam, c.vk);
    m = Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_8, c.laterMod, true));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].wParam, c.vk) << "repeat";
    m = Translate(KeyEvent(SDL_KEYUP, SDL_SCANCODE_KP_8, c.laterMod));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].message, hw::kMsgKeyUp);
    EXPECT_EQ(m[0].wParam, c.vk) << "release";
  }
  // Once released, the key maps by the state of its next press again.
  auto m = Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_8, KMOD_NONE));
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].wParam, 38u);
  // This release also drops the remembered code, so no later test starts with keypad 8 down.
  m = Translate(KeyEvent(SDL_KEYUP, SDL_SCANCODE_KP_8, KMOD_NONE));
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].wParam, 38u);
}

TEST(HostEventTranslation, MouseWindowAndDevices) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = -2;
  auto m = Translate(e);
  ASSERT_EQ(m.size(), 1u);
  // Each notch counts 120 and scrolling down is negative, so -2 notches give -240, held in the
  // high 16 bits of wParam.
  EXPECT_EQ(hw::HighSigned16(static_cast<intptr_t>(m[0].wParam)), -240);
  e.wheel.y = 0;
  EXPECT_TRUE(Translate(e).empty());

  // SDL_Event is a union, so the event is zeroed before each change of type; otherwise bytes of
  // the wheel event would be read as button fields.
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_MIDDLE;
  e.button.x = -4;
  e.button.y = 9;
  m = Translate(e);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].message, hw::kMsgMButtonDown);
  // A pointer left of the window has a negative x. It must be read back as signed 16 bits, or -4
  // would come out as 65532.
  EXPECT_EQ(hw::LowSigned16(m[0].lParam), -4);
  EXPECT_EQ(hw::HighSigned16(m[0].lParam), 9);

  e = SDL_Event{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  m = Translate(e);
  // Losing the focus yields four messages. Only the third is checked here: the application is told
  // it is no longer active by a wParam of 0.
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[2].message, hw::kMsgActivateApp);
  EXPECT_EQ(m[2].wParam, 0u);
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  // Using at() makes an empty result throw and fail the test, where plain indexing would read past
  // the end.
  EXPECT_EQ(Translate(e).at(0).message, hw::kMsgClose);

  e = SDL_Event{};
  e.type = SDL_CONTROLLERDEVICEADDED;
  EXPECT_EQ(Translate(e).at(0).message, hw::kMsgDeviceChange);
}

// A fast spin or a flipped wheel reports many notches in one event: the delta keeps its direction.
TEST(HostEventTranslation, WheelDeltaKeepsItsDirection) {
  struct Case {
    int notches;
    uint32_t direction;
    int delta;
  };
  // Notches times 120, negated when flipped, then limited to the signed 16-bit range: 300 notches
  // would be 36000 and become 32767. The INT32 extremes check that neither the multiplication nor
  // the negation wraps round and turns the direction over.
  const Case cases[] = {
      {1, SDL_MOUSEWHEEL_NORMAL, 120},          {-3, SDL_MOUSEWHEEL_NORMAL, -360},
      {2, SDL_MOUSEWHEEL_FLIPPED, -240},        {300, SDL_MOUSEWHEEL_NORMAL, 32767},
      {-300, SDL_MOUSEWHEEL_NORMAL, -32768},    {INT32_MAX, SDL_MOUSEWHEEL_NORMAL, 32767},
      {INT32_MIN, SDL_MOUSEWHEEL_FLIPPED, 32767}, {INT32_MIN, SDL_MOUSEWHEEL_NORMAL, -32768},
  };
  for (const Case& c : cases) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = c.notches;
    e.wheel.direction = c.direction;
    const auto m = Translate(e);
    ASSERT_EQ(m.size(), 1u) << c.notches;
    EXPECT_EQ(m[0].message, hw::kMsgMouseWheel);
    EXPECT_EQ(hw::HighSigned16(static_cast<intptr_t>(m[0].wParam)), c.delta) << c.notches << " " << c.direction;
  }
}

// Global because the window procedure is a plain function with nowhere to carry a test's own data.
// Tests clear it after their first pump, so that it holds only what they cause.
std::vector<hw::WindowMessage> g_seen;
// Each message is stored before the default procedure handles it, so a message that the handling
// gives rise to is listed after its cause. Close also asks to quit, which makes PumpMessages
// return true.
intptr_t Record(hw::WindowHandle, uint32_t m, uintptr_t w, intptr_t l) {
  if (m == hw::kMsgClose) hw::PostQuitMessage();
  g_seen.push_back(hw::WindowMessage{m, w, l});
  return hw::DefaultWindowProc(nullptr, m, w, l);
}

TEST(HostEventPump, OffscreenWindowPumpsInjectedEvents) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ASSERT_TRUE(hw::InitVideo(true)) << SDL_GetError();
  hw::WindowHandle window = hw::CreateGameWindow("test", 10, 10, 320, 240, hw::kStyleCaption);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  int w = 0, h = 0;
  EXPECT_TRUE(hw::ClientSize(window, &w, &h));
  EXPECT_GT(w, 0);
  hw::RegisterWindowProcedure(&Record);
  // Creating the window may queue events of its own; this pump drains them before recording
  // starts.
  hw::PumpMessages(window);
  g_seen.clear();

  SDL_Event e = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F4, KMOD_LALT);
  e.key.windowID = SDL_GetWindowID(window);
  SDL_PushEvent(&e);
  // Posted after the key event was pushed, yet expected first: the order of the two queues
  // decides, not the time of arrival.
  hw::PostWindowMessage(hw::kMsgDeviceChange, 0, 0);
  EXPECT_TRUE(hw::PumpMessages(window));  // Alt+F4 closes through the default procedure
  ASSERT_GE(g_seen.size(), 3u);
  EXPECT_EQ(g_seen[0].message, hw::kMsgDeviceChange);  // posted messages come first
  EXPECT_EQ(g_seen[1].message, hw::kMsgSysKeyDown);
  EXPECT_EQ(g_seen[2].message, hw::kMsgClose);

  // The procedure and the posted messages outlive the window, so both are reset here to keep them
  // out of the next test.
  hw::RegisterWindowProcedure(nullptr);
  hw::ClearPostedMessages();
  hw::DestroyWindow(window);
}

// A size the program sets reaches the procedure before the call returns; the input waiting in
// the queue stays there, in its order.
TEST(HostEventPump, TheProgramsOwnResizeIsReportedAtOnce) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ASSERT_TRUE(hw::InitVideo(true)) << SDL_GetError();
  hw::WindowHandle window = hw::CreateGameWindow("test", 10, 10, 320, 240, hw::kStyleCaption);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  hw::RegisterWindowProcedure(&Record);
  hw::PumpMessages(window);
  g_seen.clear();
  for (SDL_Scancode code : {SDL_SCANCODE_A, SDL_SCANCODE_B}) {
    SDL_Event e = KeyEvent(SDL_KEYDOWN, code, KMOD_NONE);
    e.key.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&e);
  }
  // Two key events are already waiting. Exactly one recorded message after this call shows that
  // the size was delivered directly and the keys were left alone, with the width in the low half
  // of lParam and the height in the high half.
  hw::SetClientSize(window, 400, 300);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].message, hw::kMsgSize);
  EXPECT_EQ(hw::LowUnsigned16(g_seen[0].lParam), 400);
  EXPECT_EQ(hw::HighUnsigned16(g_seen[0].lParam), 300);
  // False because nothing asked to quit. One size and two keys make three messages; a fourth would
  // mean that SDL's own resize event was reported as well.
  EXPECT_FALSE(hw::PumpMessages(window));
  ASSERT_EQ(g_seen.size(), 3u) << "the size is not reported twice";
  EXPECT_EQ(g_seen[1].wParam, 65u);
  EXPECT_EQ(g_seen[2].wParam, 66u);

  hw::RegisterWindowProcedure(nullptr);
  hw::ClearPostedMessages();
  hw::DestroyWindow(window);
}

}  // namespace
