/*
 * Checks how errors are put into words and shown to the user. Table-driven tests pin the names
 * given to keys, mouse events and other events, which error texts quote. The dialog tests feed a
 * scripted row of button answers through seams and record what would have been shown, copied or
 * slept. The message-box tests do the same for the simpler captioned box, which also prints to the
 * console. A guard resets the shared error state around the tests that change it, and it must run
 * before their seams are installed.
 */
#include "runner/Code/ErrorReporting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/CodeSeams.h"
#include "runner/Code/Console.h"
#include "runner/Code/ErrorState.h"
#include "runner/Platform/MemoryManager.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/MalformedUtf8.h"

namespace error_reporting_test {

using ::testing::ElementsAre;

// The error state and the dialog's seams at their start values before and after a test.
class ErrorReportingGuard {
 public:
  // Resets on entry as well as on exit, so a test doesn't depend on what ran before it and doesn't
  // pass its own changes on.
  ErrorReportingGuard() { Reset(); }
  ~ErrorReportingGuard() { Reset(); }
  ErrorReportingGuard(const ErrorReportingGuard&) = delete;
  ErrorReportingGuard& operator=(const ErrorReportingGuard&) = delete;

 private:
  static void Reset() {
    Error_ResetAll();
    ErrorDialog_ResetSeams();
    Code_ResetSeams();
    Console_ResetRouting();
    g_Error_BreakOnError = false;
  }
};

TEST(ErrorNames, KeyNames) {
  struct Case {
    int key;
    const char* name;
  };
  // Function keys count from 112, so 113 is F2, and keypad digits from 96, which is why 97 is
  // "Keypad-1" and not a lower-case letter. The entries 108, 124 and -1 probe a gap, the end of
  // the function keys and a negative code.
  const Case cases[] = {{0, "<no key>"},    {1, "<any key>"},   {8, "<Backspace>"}, {9, "<Tab>"},
                        {13, "<Enter>"},    {16, "<Shift>"},    {17, "<Ctrl>"},     {18, "<Alt>"},
                        {27, "<Escape>"},   {32, "<Space>"},    {33, "<Page Up>"},  {34, "<Page Down>"},
                        {35, "<End>"},      {36, "<Home>"},     {37, "<Left>"},     {38, "<Up>"},
                        {39, "<Right>"},    {40, "<Down>"},     {45, "<Insert>"},   {46, "<Delete>"},
                        {106, "Keypad *"},  {107, "Keypad +"},  {109, "Keypad -"},  {110, "Keypad ."},
                        {111, "Keypad /"},  {48, "0-key"},      {57, "9-key"},      {65, "A-key"},
                        {90, "Z-key"},      {96, "Keypad-0"},   {97, "Keypad-1"},   {105, "Keypad-9"},
                        {112, "F1"},        {113, "F2"},        {123, "F12"},       {200, "<unknown>"},
                        {108, "<unknown>"}, {124, "<unknown>"}, {-1, "<unknown>"},  {97 - 32, "A-key"}};
  for (const Case& c : cases) EXPECT_STREQ(Error_KeyName(c.key), c.name) << c.key;
}

TEST(ErrorNames, MouseEventNames) {
  struct Case {
    int sub;
    const char* name;
  };
  // Joystick buttons are numbered from the subtype: 21 to 28 are buttons 1 to 8 of the first
  // stick, 36 to 43 those of the second. The global names aren't simply the local ones plus 50:
  // "Middle Released" is 9 locally and 58 globally. The unknown entries sit in the gaps between
  // the groups.
  const Case cases[] = {{0, "Left Button"},          {3, "No Button"},
                        {9, "Middle Released"},      {10, "Mouse Enter"},
                        {11, "Mouse Leave"},         {12, "<unknown>"},
                        {16, "Joystick 1 Left"},     {19, "Joystick 1 Down"},
                        {20, "<unknown>"},           {21, "Joystick 1 Button 1"},
                        {28, "Joystick 1 Button 8"}, {29, "<unknown>"},
                        {31, "Joystick 2 Left"},     {34, "Joystick 2 Down"},
                        {35, "<unknown>"},           {36, "Joystick 2 Button 1"},
                        {43, "Joystick 2 Button 8"}, {44, "<unknown>"},
                        {50, "Glob Left Button"},    {58, "Glob Middle Released"},
                        {59, "<unknown>"},           {60, "Mouse Wheel Up"},
                        {61, "Mouse Wheel Down"},    {62, "<unknown>"}};
  for (const Case& c : cases) EXPECT_STREQ(Error_MouseEventName(c.sub), c.name) << c.sub;
}

TEST(ErrorNames, OtherAndAsyncEventNames) {
  struct Case {
    int sub;
    const char* name;
  };
  // Numbered names are computed from the start of their range: 25 is 10 + 15, so "User Defined
  // 15", and 47 is 40 + 7, so "Outside View 7". The values just past a range must give "<unknown>"
  // and not a number that runs on.
  const Case other[] = {{0, "Outside Room"},     {9, "No More Health"},     {10, "User Defined 0"},
                        {25, "User Defined 15"}, {26, "<unknown>"},         {30, "Close Button"},
                        {40, "Outside View 0"},  {47, "Outside View 7"},    {50, "Boundary View 0"},
                        {57, "Boundary View 7"}, {58, "Animation Update"},  {59, "<unknown>"}};
  for (const Case& c : other) EXPECT_STREQ(Error_OtherEventName(c.sub), c.name) << c.sub;
  const Case async[] = {{60, "Image Loaded"}, {62, "HTTP"},          {64, "<unknown>"},     {65, "<unknown>"},
                        {66, "IAP"},          {72, "Save-Load"},     {75, "System Event"},  {76, "<unknown>"}};
  for (const Case& c : async) EXPECT_STREQ(Error_AsyncEventName(c.sub), c.name) << c.sub;
}

TEST(ErrorNames, EventNames) {
  ErrorReportingGuard guard;
  // The names come from the world's object table, as every other error text's do.
  Code_Seams().objectName = [](int object) -> const char* { return object == 54 ? "obj_dodor" : nullptr; };
  struct Case {
    int type, sub;
    const char* name;
  };
  // The type selects the wording and the subtype fills in the detail through the name functions
  // tested above. Type 7 is split by its subtype: 62 is reported as an async event and 30 as one
  // of the other events.
  const Case cases[] = {{0, 0, "Create Event"},
                        {1, 0, "Destroy Event"},
                        {2, 3, "Alarm Event for alarm 3"},
                        {3, 0, " Step Event0"},
                        {3, 2, " Step Event2"},
                        {4, 54, " Step Eventobj_dodor"},
                        {4, 55, " Step Event<undefined>"},
                        {5, 65, "Keyboard Event for A-key Key"},
                        {6, 4, "Mouse Event for Left Pressed"},
                        {7, 62, "Async Event: HTTP"},
                        {7, 30, "Other Event: Close Button"},
                        {8, 0, "Draw Event"},
                        {9, 13, "Key Press Event for <Enter> Key"},
                        {10, 113, "Key Release Event for F2 Key"},
                        {14, 0, "PreCreate Event"},
                        {11, 0, "<Unknown Event>"},
                        {12, 0, "<Unknown Event>"},
                        {13, 0, "<Unknown Event>"},
                        {99, 0, "<Unknown Event>"}};
  for (const Case& c : cases) EXPECT_STREQ(Error_EventName(c.type, c.sub), c.name) << c.type << "," << c.sub;
}

// Both the input and the record of one dialog run: the buttons to press in order, and what the
// dialog asked of the platform in return.
struct DialogScript {
  std::vector<int> answers;
  size_t next = 0;
  std::vector<std::string> shownTexts;
  std::vector<bool> ignoreOffered;
  std::vector<std::string> clipboard;
  int sleeps = 0;
};
// The seams are set with lambdas that capture nothing, so they reach the current test's script
// through this pointer. It is valid between SetUp and TearDown.
DialogScript* g_Script = nullptr;

class ErrorDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Script = &script_;
    ErrorDialogSeams& s = ErrorDialog_Seams();
    s.showBox = [](const char* text, bool canIgnore) {
      g_Script->shownTexts.emplace_back(text);
      g_Script->ignoreOffered.push_back(canIgnore);
      // Once the answers run out the box reports -1, which ends the dialog. A loop that asks more
      // often than planned therefore finishes with a wrong count instead of hanging the test.
      return g_Script->next < g_Script->answers.size() ? g_Script->answers[g_Script->next++] : -1;
    };
    s.setClipboard = [](const char* text) {
      g_Script->clipboard.emplace_back(text);
      return true;
    };
    // Adds up the requested delay without waiting, which keeps the tests fast and lets them check
    // the amount.
    s.sleepMilliseconds = [](int ms) { g_Script->sleeps += ms; };
  }
  void TearDown() override {
    // The text may already be null here, because the Clear button empties the record during a run.
    MemFree(record_.text);
    g_Script = nullptr;
  }
  void SetText(const char* text) {
    // Allocated with the runtime's own allocator, not as a literal, since the record owns its text
    // and the dialog may drop it on Clear. The extra byte is for the terminator.
    record_.text = static_cast<char*>(MemAlloc(std::strlen(text) + 1));
    std::strcpy(record_.text, text);
  }

  // Declared first, so it is built before the script and the record and its closing reset comes
  // after both are gone.
  ErrorReportingGuard guard_;
  DialogScript script_;
  ErrorDialogRecord record_;
};

TEST_F(ErrorDialogTest, AbortAndIgnoreEndTheDialog) {
  SetText("report");
  record_.canIgnore = true;
  script_.answers = {kErrorButtonIgnore};
  EXPECT_EQ(Error_RunDialog(&record_), 0);
  script_.answers = {kErrorButtonAbort};
  // The answers were replaced but the read position wasn't, so it is rewound; otherwise the second
  // run would find no answer and return -1.
  script_.next = 0;
  EXPECT_EQ(Error_RunDialog(&record_), 1);
  EXPECT_THAT(script_.shownTexts, ElementsAre("report", "report"));
  // Two runs with one box each ask for 400 milliseconds in total. Nothing is really slept.
  EXPECT_EQ(script_.sleeps, 400);
}

TEST_F(ErrorDialogTest, IgnoreIsOfferedOnlyForNonFatalErrors) {
  SetText("fatal");
  record_.canIgnore = false;
  script_.answers = {kErrorButtonAbort};
  Error_RunDialog(&record_);
  record_.canIgnore = true;
  script_.next = 0;
  Error_RunDialog(&record_);
  EXPECT_THAT(script_.ignoreOffered, ElementsAre(false, true));
}

TEST_F(ErrorDialogTest, CopyPutsTheTextOnTheClipboardAndKeepsTheDialogOpen) {
  SetText("line one\r\nline two");
  record_.canIgnore = true;
  // Copy doesn't end the loop, so a second answer is needed to close the dialog. That is why two
  // boxes are expected for one call.
  script_.answers = {kErrorButtonCopy, kErrorButtonIgnore};
  EXPECT_EQ(Error_RunDialog(&record_), 0);
  EXPECT_THAT(script_.clipboard, ElementsAre("line one\r\nline two"));
  EXPECT_EQ(script_.shownTexts.size(), 2u);
}

TEST_F(ErrorDialogTest, CopyAfterClearPutsNothingOnTheClipboard) {
  SetText("text");
  record_.canIgnore = true;
  script_.answers = {kErrorButtonClear, kErrorButtonCopy, kErrorButtonAbort};
  EXPECT_EQ(Error_RunDialog(&record_), 1);
  EXPECT_EQ(record_.text, nullptr);
  EXPECT_TRUE(script_.clipboard.empty());
  // With the text cleared, the box is given a single space instead of a null pointer. It is shown
  // that way twice: for the Copy that has nothing to copy and for the Abort.
  EXPECT_THAT(script_.shownTexts, ElementsAre("text", " ", " "));
}

// A report quoting a script's malformed string shows, and is copied, with U+FFFD for each bad
// sequence; the record keeps the report as it was made.
TEST_F(ErrorDialogTest, MalformedReportTextCrossesAsReplacementCharacters) {
  record_.canIgnore = true;
  for (const testkit::MalformedUtf8Case& c : testkit::kMalformedUtf8) {
    SCOPED_TRACE(c.name);
    // SetText overwrites the pointer without freeing it, so the text of the previous case is
    // released first.
    MemFree(record_.text);
    SetText(c.text);
    // Replaces the contents and not the object, so g_Script still points at it while recordings
    // and read position start from empty.
    script_ = DialogScript{};
    script_.answers = {kErrorButtonCopy, kErrorButtonIgnore};
    EXPECT_EQ(Error_RunDialog(&record_), 0);
    EXPECT_THAT(script_.shownTexts, ElementsAre(c.crossed, c.crossed));
    EXPECT_THAT(script_.clipboard, ElementsAre(c.crossed));
    // The conversion happens on the way out to the box and the clipboard; the stored text must
    // keep its original bytes.
    EXPECT_STREQ(record_.text, c.text);
  }
}

TEST_F(ErrorDialogTest, NoBoxCountsAsGoingOn) {
  SetText("text");
  script_.answers = {};
  EXPECT_EQ(Error_RunDialog(&record_), -1);
}

TEST_F(ErrorDialogTest, NeverShownUnderHeadlessOrNoErrors) {
  SetText("text");
  // An answer is ready, so a dialog that was shown by mistake would return 1 and record a text,
  // and both checks would notice.
  script_.answers = {kErrorButtonAbort};
  g_ErrorState.headless = true;
  EXPECT_EQ(Error_RunDialog(&record_), -1);
  // Headless is switched off again so that the second run is held back by dialogsEnabled alone.
  g_ErrorState.headless = false;
  g_ErrorState.dialogsEnabled = false;
  EXPECT_EQ(Error_RunDialog(&record_), -1);
  EXPECT_TRUE(script_.shownTexts.empty());
}

std::vector<std::string>* g_Boxes = nullptr;

// Each box shown, as "caption|text".
class ErrorMessageBox : public ::testing::Test {
 protected:
  // Runs after the members are built, so the guard's reset has already happened and can't remove
  // the seam installed here. The address of the box list is valid for the same reason.
  ErrorMessageBox() {
    g_Boxes = &boxes;
    ErrorDialog_Seams().showMessageBox = [](const char* caption, const char* text) {
      g_Boxes->push_back(std::string(caption) + "|" + text);
    };
  }
  // Clears the pointer before the members are destroyed, so it never refers to a list that is
  // gone.
  ~ErrorMessageBox() override { g_Boxes = nullptr; }

  ErrorReportingGuard guard;
  ConsoleCapture console;
  std::vector<std::string> boxes;
};

TEST_F(ErrorMessageBox, ShowsTheTextWithTheCaptionAndPrintsIt) {
  ErrorDialog_Seams().windowCaption = [] { return "Kestrune"; };
  // The call returns 1 both with the box shown and, further down, in headless mode, so the result
  // doesn't tell whether anyone saw it.
  EXPECT_EQ(ShowErrorMessageBox("Unable to find game!!: x.win"), 1);
  EXPECT_THAT(boxes, ElementsAre("Kestrune|Unable to find game!!: x.win"));
  EXPECT_EQ(console.Main(), "Unable to find game!!: x.win\n");

  g_ErrorState.headless = true;
  EXPECT_EQ(ShowErrorMessageBox("again"), 1);
  // Headless mode leaves the box count at 1 while the console gains a second line: printing
  // doesn't depend on the box.
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(console.Main(), "Unable to find game!!: x.win\nagain\n");
}

// Lets the caption seam, which captures nothing, return a different string for each case of the
// test below.
const char* g_Caption = "";

// The box's caption (the window caption as kept, which may hold what a script set) and its text
// cross to the window system in their well-formed form.
TEST_F(ErrorMessageBox, MalformedCaptionAndTextShowAsReplacementCharacters) {
  ErrorDialog_Seams().windowCaption = [] { return g_Caption; };
  for (const testkit::MalformedUtf8Case& c : testkit::kMalformedUtf8) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    g_Caption = c.text;
    ShowErrorMessageBox(c.text);
    // Caption and text get the same malformed input, so both halves around the bar must come out
    // converted; a conversion applied to one of them alone would fail.
    EXPECT_THAT(boxes, ElementsAre(std::string(c.crossed) + "|" + c.crossed));
  }
  g_Caption = "";
}

}  // namespace error_reporting_test
