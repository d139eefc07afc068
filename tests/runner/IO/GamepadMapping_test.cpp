// Mapping records and texts: the binding forms, malformed lines with their exact reports, the
// platform rule, the runner's own table, SDL's own database as real-world input, the text form
// and the mapping file read from the save area or the bundle.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "host/input/VirtualPads.h"
#include "runner/Code/Function.h"
#include "runner/IO/Gamepad.h"
#include "runner/IO/GamepadMapping.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/Paths.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ScopedEnv.h"
#include "testkit/ScratchDir.h"

namespace gamepad_mapping_test {

// Parsed rows go onto one process-wide list that outlives a test. Clearing it on both entry and
// exit keeps rows left by an earlier test out of the counts and head checks here, and keeps this
// test's rows out of later lookups.
struct ListReset {
  ListReset() { GamepadMapping_ClearList(); }
  ~ListReset() { GamepadMapping_ClearList(); }
};

// GamepadMapping_ToText hands over a buffer that the caller must release with MemFree, so the text
// is copied into the string before the buffer goes.
std::string Text(const GamepadMapping* m) {
  char* t = GamepadMapping_ToText(m);
  std::string s = t;
  MemFree(t);
  return s;
}

// Starts from the unbound state, so a field the parser leaves alone shows up as -1 (or 0 for kind
// and modifiers) in the expected values.
GamepadBinding Parsed(const char* value) {
  GamepadBinding b{0, -1, -1, 0};
  GamepadBinding_Parse(&b, value);
  return b;
}

TEST(GamepadMapping, NewRecordIsUnboundAndKeepsNullTexts) {
  GamepadMapping m;
  GamepadMapping_Construct(&m, nullptr, "Pad");
  EXPECT_EQ(m.next, nullptr);
  EXPECT_EQ(m.guid, nullptr);
  EXPECT_STREQ(m.description, "Pad");
  EXPECT_EQ(m.platform, 0);
  EXPECT_FALSE(m.listed);
  for (const GamepadBinding& b : m.bindings) {
    EXPECT_EQ(b.kind, 0);
    EXPECT_EQ(b.index, -1);
    EXPECT_EQ(b.extra, -1);
  }
  // The record is on the stack and its guid is null, so the description is the one thing left to
  // release.
  MemFree(m.description);
}

// The letter picks the kind: a gives 1, b gives 2, h gives 3. A missing number reads as 0, so "b"
// is button 0 and "h" is hat 0 with mask 0. Extra holds the hat mask after the dot and stays -1
// for the other kinds.
TEST(GamepadMapping, BindingForms) {
  struct Case {
    const char* value;
    // Modifiers is a set of bits: 1 for a leading plus, 2 for a leading minus, 4 for a trailing
    // tilde. "-a1~" therefore gives 2 + 4 = 6, while "a12~" keeps index 12 and sets no bit.
    int32_t kind, index, extra, modifiers;
  } const cases[] = {
      {"b3", 2, 3, -1, 0},  {"a1", 1, 1, -1, 0},     {"a1~", 1, 1, -1, 4},  {"a12~", 1, 12, -1, 0},
      {"+a2", 1, 2, -1, 1}, {"-a5", 1, 5, -1, 2},    {"-a1~", 1, 1, -1, 6}, {"h0.1", 3, 0, 1, 0},
      {"+h0.1", 3, 0, 1, 1}, {"h1.8", 3, 1, 8, 0},   {"b", 2, 0, -1, 0},    {"h", 3, 0, 0, 0},
      {"a", 1, 0, -1, 0},
  };
  for (const Case& c : cases) {
    const GamepadBinding b = Parsed(c.value);
    EXPECT_EQ(b.kind, c.kind) << c.value;
    EXPECT_EQ(b.index, c.index) << c.value;
    EXPECT_EQ(b.extra, c.extra) << c.value;
    EXPECT_EQ(b.modifiers, c.modifiers) << c.value;
  }
  // h0.1 and +h0.1 are the same binding apart from the sign flag.
  EXPECT_EQ(Parsed("h0.1").extra, Parsed("+h0.1").extra);
}

TEST(GamepadMapping, UnknownLetterIsReportedAndLeavesTheBinding) {
  ConsoleCapture consoles;
  GamepadBinding b{2, 7, -1, 0};
  GamepadBinding_Parse(&b, "x4");
  EXPECT_EQ(b.kind, 2);
  EXPECT_EQ(b.index, 7);
  EXPECT_EQ(consoles.Main(), "Unable to parse gamepad mapping value - x4");
  // A sign before the unknown letter is part of the refused value: the old flags stay.
  GamepadBinding signed_{1, 3, -1, 4};
  // Had the minus been stored before the letter was checked, the modifiers would no longer be the
  // plain 4 set above.
  GamepadBinding_Parse(&signed_, "-x4");
  EXPECT_EQ(signed_.kind, 1);
  EXPECT_EQ(signed_.index, 3);
  EXPECT_EQ(signed_.modifiers, 4);
}

TEST(GamepadMapping, TextLinesCommentsAndMalformedRows) {
  ListReset reset;
  ConsoleCapture consoles;
  // The rows that count are "Only Name" and "Full". The comment line is skipped silently, the row
  // with a single comma is reported, and the two empty lines lead to one report with no text.
  const std::string text =
      "\n# a comment\r\n"
      "0123456789abcdef0123456789abcdef,Only Name,\r\n\r\n"
      "one,comma\n"
      "ABCDEF00000000000000504944564944,Full,a:b0,lefty:a1~,dpup:h0.1,guide:,bogus:b9,platform:windows,";
  EXPECT_EQ(GamepadMapping_ParseText(text.c_str(), static_cast<int>(text.size())), 2);
  EXPECT_EQ(consoles.Debug(),
            "Unable to parse mapping string - \n"
            "Unable to parse mapping string - one,comma\n");
  // New rows are put at the head of the list, so the last line parsed comes first and "Only Name"
  // follows it.
  const GamepadMapping* full = GamepadMapping_List();
  ASSERT_NE(full, nullptr);
  EXPECT_TRUE(full->listed);
  EXPECT_STREQ(full->description, "Full");
  EXPECT_EQ(full->bindings[8].kind, 0) << "guide: with nothing after the colon is skipped";
  EXPECT_EQ(full->bindings[17].modifiers, 4);
  // The text is rebuilt from the record, not echoed: the platform comes right after the name, in
  // the table's own spelling, and bindings follow in slot order, so dpup moves ahead of lefty. The
  // tilde is kept in the record as bit 4 but is not written, and the guid keeps its upper case.
  EXPECT_EQ(Text(full), "ABCDEF00000000000000504944564944,Full,platform:Windows,a:b0,dpup:h0.1,lefty:a1,");
  const GamepadMapping* bare = full->next;
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(Text(bare), "0123456789abcdef0123456789abcdef,Only Name,platform:Windows,");
  EXPECT_EQ(GamepadMapping_ParseText(nullptr, 10), 0);
  EXPECT_EQ(GamepadMapping_ParseText("x", 0), 0);
}

TEST(GamepadMapping, FieldWithoutColonEndsTheLine) {
  ListReset reset;
  // ParseOne returns a record that is not on the list, so ListReset will not release it and the
  // test must delete it. Parsing stops at "stop", so b:b2 is not reached and binding 1 stays
  // unbound.
  GamepadMapping* m = GamepadMapping_ParseOne("g,n,a:b1,stop,b:b2,");
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(m->listed);
  EXPECT_EQ(m->bindings[0].index, 1);
  EXPECT_EQ(m->bindings[1].kind, 0);
  GamepadMapping_Delete(m);
  EXPECT_EQ(GamepadMapping_ParseOne("only,one"), nullptr);
  EXPECT_EQ(GamepadMapping_ParseOne(nullptr), nullptr);
}

TEST(GamepadMapping, PlatformDecidesWhetherALookupFindsTheRow) {
  ListReset reset;
  // Vendor 0x054c and product 0x05c4 are stored low byte first, followed by zeros and the letters
  // PIDVID, which read 504944564944 in hex.
  const uint8_t guid[16] = {0x4c, 0x05, 0xc4, 0x05, 0, 0, 0, 0, 0, 0, 'P', 'I', 'D', 'V', 'I', 'D'};
  const std::string onLinux = "4c05c405000000000000504944564944,On Linux,a:b1,platform:Linux,";
  GamepadMapping_ParseText(onLinux.c_str(), static_cast<int>(onLinux.size()));
  EXPECT_EQ(GamepadMapping_FindForGuid(guid), nullptr);
  // An unknown platform word leaves the row on the default platform, Windows, so this one is
  // found. Its hex digits are in upper case, which shows that the lookup does not depend on their
  // case.
  const std::string other = "4C05C405000000000000504944564944,Elsewhere,a:b1,platform:Solaris,";
  GamepadMapping_ParseText(other.c_str(), static_cast<int>(other.size()));
  const GamepadMapping* found = GamepadMapping_FindForGuid(guid);
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->description, "Elsewhere");
  const struct {
    const char* word;
    const char* written;
  } words[] = {{"Mac OS X", "Mac OS X"}, {"ANDROID", "android"}, {"linux", "linux"}, {"Windows", "Windows"}};
  for (const auto& w : words) {
    GamepadMapping* m = GamepadMapping_ParseOne((std::string("g,n,platform:") + w.word + ",").c_str());
    EXPECT_EQ(Text(m), std::string("g,n,platform:") + w.written + ",");
    GamepadMapping_Delete(m);
  }
}

// Keys are matched exactly; only the platform word after the colon ignores case.
TEST(GamepadMapping, KeysMatchExactlyButPlatformWordsIgnoreCase) {
  // A key in the wrong case is dropped like an unknown one, without ending the line.
  // "PLATFORM:Linux" thus leaves the default Windows in place, and of "DPUP:h0.4,dpup:h0.1" just
  // the second binds.
  ListReset reset;
  ConsoleCapture consoles;
  const struct {
    const char* line;
    const char* text;
  } cases[] = {
      {"g,n,A:b5,LeftX:a3,PLATFORM:Linux,", "g,n,platform:Windows,"},
      {"g,n,a:b5,leftx:a3,platform:Linux,", "g,n,platform:linux,a:b5,leftx:a3,"},
      {"g,n,Platform:linux,", "g,n,platform:Windows,"},
      {"g,n,platform:LINUX,", "g,n,platform:linux,"},
      {"g,n,platform:mac os x,", "g,n,platform:Mac OS X,"},
      {"g,n,platform:AnDrOiD,", "g,n,platform:android,"},
      {"g,n,Back:b1,DPUP:h0.4,dpup:h0.1,back:b2,", "g,n,platform:Windows,dpup:h0.1,back:b2,"},
      {"g,n,leftX:a1,RightTrigger:a5,righttrigger:a4,", "g,n,platform:Windows,righttrigger:a4,"},
  };
  for (const auto& c : cases) {
    GamepadMapping* m = GamepadMapping_ParseOne(c.line);
    ASSERT_NE(m, nullptr) << c.line;
    EXPECT_EQ(Text(m), c.text) << c.line;
    GamepadMapping_Delete(m);
  }
  EXPECT_EQ(consoles.Main(), "") << "an ignored key is not reported";
}

TEST(GamepadMapping, BuiltinTableHasItsRowsAndTheLaterDuplicateWins) {
  ListReset reset;
  ConsoleCapture consoles;
  // Rows are counted as they are parsed, so two rows with the same guid both count. The later one
  // sits nearer the head of the list and is the one a lookup returns.
  EXPECT_EQ(GamepadMapping_ParseText(GamepadMapping_BuiltinText(), GamepadMapping_BuiltinTextLength()), 47);
  EXPECT_EQ(consoles.Debug(), "");
  EXPECT_EQ(std::strncmp(GamepadMapping_BuiltinText(), "# Windows - DINPUT\n", 19), 0);
  const uint8_t ds4[16] = {0x4c, 0x05, 0xc4, 0x05, 0, 0, 0, 0, 0, 0, 'P', 'I', 'D', 'V', 'I', 'D'};
  EXPECT_EQ(Text(GamepadMapping_FindForGuid(ds4)),
            "4c05c405000000000000504944564944,Sony DualShock 4,platform:Windows,a:b1,b:b2,x:b0,y:b3,"
            "leftshoulder:b4,rightshoulder:b5,lefttrigger:a3,righttrigger:a4,guide:b12,start:b9,leftstick:b10,"
            "rightstick:b11,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,leftx:a0,lefty:a1,rightx:a2,"
            "righty:a5,back:b13,");
  const uint8_t sven[16] = {0xff, 0x11, 0x31, 0x33, 0, 0, 0, 0, 0, 0, 'P', 'I', 'D', 'V', 'I', 'D'};
  EXPECT_STREQ(GamepadMapping_FindForGuid(sven)->description, "Gembird JPD-DualForce");
  const uint8_t ngs[16] = {0x79, 0x00, 0x06, 0x00, 0, 0, 0, 0, 0, 0, 'P', 'I', 'D', 'V', 'I', 'D'};
  EXPECT_STREQ(GamepadMapping_FindForGuid(ngs)->description, "NGS Phantom");
  const uint8_t battalife[16] = {0xc0, 0x11, 0x13, 0x52, 0, 0, 0, 0, 0, 0, 'P', 'I', 'D', 'V', 'I', 'D'};
  EXPECT_EQ(Text(GamepadMapping_FindForGuid(battalife)),
            "c0111352000000000000504944564944,Battalife Joystick,platform:Windows,a:b6,b:b7,x:b4,y:b5,"
            "leftshoulder:b0,rightshoulder:b1,start:b3,leftx:a0,lefty:a1,back:b2,");
}

TEST(GamepadMapping, SdlControllerDatabaseParsesWithoutError) {
  ListReset reset;
  ConsoleCapture consoles;
  const std::string db = host::input::SdlMappingDatabase();
  int lines = 0;
  for (char c : db) lines += c == '\n' ? 1 : 0;
  // Guards the next check: with an empty database, zero rows would equal zero lines and the test
  // would pass without parsing anything.
  ASSERT_GT(lines, 100);
  // Expects a row on each line whatever its platform, so a comment or blank line in the database
  // would break the equality.
  EXPECT_EQ(GamepadMapping_ParseText(db.c_str(), static_cast<int>(db.size())), lines);
  EXPECT_EQ(consoles.Debug(), "");
  EXPECT_EQ(consoles.Main(), "");
  // Each row keeps every binding SDL wrote; the text form gives them back in slot order.
  int bound = 0;
  for (const GamepadMapping* m = GamepadMapping_List(); m != nullptr; m = m->next) {
    for (const GamepadBinding& b : m->bindings) bound += b.kind != 0 ? 1 : 0;
  }
  // Unknown keys are ignored without a report, so clean consoles do not prove that bindings were
  // kept. An average above ten per row does.
  EXPECT_GT(bound, lines * 10);
}

TEST(GamepadMapping, FileFromTheSaveAreaHidesTheBundle) {
  ListReset reset;
  testkit::ScratchDir save("padsave");
  // The prefix ends in a slash because it is put directly in front of file names.
  const std::string prefix = save.path().string() + "/";
  Paths_SetSavePrePend(prefix.c_str());
  // The comment line is not counted, so this file gives 2, and "Two", parsed last, heads the list.
  std::ofstream(save.File("pads.txt")) << "# mine\r\naa,One,a:b0,\r\nbb,Two,b:b1,\r\n";
  EXPECT_EQ(GamepadMapping_LoadFile("pads.txt"), 2);
  EXPECT_STREQ(GamepadMapping_List()->description, "Two");
  std::ofstream(save.File("empty.txt")).close();
  EXPECT_EQ(GamepadMapping_LoadFile("empty.txt"), 0);
  EXPECT_EQ(GamepadMapping_LoadFile("missing.txt"), 0);
  // Names that would leave the save area are not read; a full path inside it is.
  testkit::ScratchDir elsewhere("padother");
  std::ofstream(elsewhere.File("pads.txt")) << "cc,Three,a:b0,\r\n";
  // Both refused names have to give 0, the same result as a missing file.
  EXPECT_EQ(GamepadMapping_LoadFile("../pads.txt"), 0);
  EXPECT_EQ(GamepadMapping_LoadFile(elsewhere.File("pads.txt").c_str()), 0);
  EXPECT_EQ(GamepadMapping_LoadFile(save.File("pads.txt").c_str()), 2);
  // The prefix is process-wide state, so it is taken back before the scratch directory goes away.
  Paths_SetSavePrePend(nullptr);
}

TEST(GamepadMapping, StartUpReadsTableThenFileThenEnvironment) {
  ListReset reset;
  testkit::ScratchDir save("padstart");
  const std::string prefix = save.path().string() + "/";
  Paths_SetSavePrePend(prefix.c_str());
  std::ofstream(save.File("gamecontrollerdb.txt")) << "f1,From File,a:b0,\nf2,From File Too,a:b1,\n";
  // The variable has to be set before Gamepad_RegisterBuiltins, which reads it while loading the
  // mappings.
  ScopedEnv env("SDL_GAMECONTROLLERCONFIG", "e1,From Environment,b:b2,");
  Code_Function_Free();
  Gamepad_RegisterBuiltins();
  int count = 0;
  for (const GamepadMapping* m = GamepadMapping_List(); m != nullptr; m = m->next) ++count;
  // 47 built-in rows, 2 from the file and 1 from the environment.
  EXPECT_EQ(count, 47 + 2 + 1);
  const GamepadMapping* head = GamepadMapping_List();
  EXPECT_STREQ(head->description, "From Environment");
  EXPECT_TRUE(head->listed);
  EXPECT_STREQ(head->next->description, "From File Too");
  // As each row goes in at the head, the list runs backwards through the loading order:
  // environment, f2, f1, then the last row of the built-in table. Changing the order of the
  // sources would move these names.
  EXPECT_STREQ(head->next->next->next->description, "Nintendo Switch Pro Controller");
  Code_Function_Free();
  Paths_SetSavePrePend(nullptr);
}

}  // namespace gamepad_mapping_test
