// The key name tables, read the way the input library's two lookup scripts read them: a name is
// lower-cased and looked up in keyboard_name_to_key (-1 when absent), a code is looked up in
// keyboard_key_to_name ("" when absent).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"
#include "testkit/StartUpGlobals.h"

namespace xyl::test {
namespace {

// Creates the persistent controller in a started harness and questions the two global maps that
// its Create fills, one from code to display name, the other from accepted name to code. SetUp
// keeps both map handles, and KeyCode and KeyName look things up through them. The tests check
// sizes, samples, the round trip over all codes and the stored types, and finally that a repeated
// Create leaves the maps alone.
class KeyNamesTest : public GameTest {
 protected:
  void SetUp() override {
    game.AddObject({"obj_persist"});
    game.AddObject({"obj_Particle_Controller"});
    ASSERT_TRUE(game.Load());
    game.Start();
    // The settings store, the save queue and the desktop's save folder, as at game start.
    game.RunScript("game_settings_ini");
    game.RunScript("buffer_async_ini");
    game.SetGlobal("UserId", -1);
    SetNoLanguageFonts(game);
    persist_ = game.Create("obj_persist");
    ASSERT_NE(persist_, nullptr);
    // Read once, after Create; the last test compares these handles with the globals to notice
    // replaced maps.
    toName_ = game.Global("keyboard_key_to_name");
    toKey_ = game.Global("keyboard_name_to_key");
  }
  // A missing name gives -1 and not 0, because 0 is a real answer: both the empty name and "none"
  // lead to it.
  double KeyCode(const Value& name) {
    const Value code = game.MapGet(toKey_, game.Call("string_lower", {name}));
    return code.is_undefined() ? -1 : code.real();
  }
  std::string KeyName(const Value& code) {
    const Value name = game.MapGet(toName_, code);
    return name.is_undefined() ? "" : name.text();
  }
  CInstance* persist_ = nullptr;
  Value toName_;
  Value toKey_;
};

TEST_F(KeyNamesTest, TheTablesHoldEveryCodeAndEveryName) {
  EXPECT_EQ(game.MapSize(toName_), 256);
  // There are more names than the 256 codes because several names share one, such as "slash" and
  // "?" for 191.
  EXPECT_EQ(game.MapSize(toKey_), 472);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(KeyNamesTest, NamesGiveTheirCodes) {
  struct Case {
    const char* name;
    double code;
  };
  // A bare digit means the same key as its num form: "0" and "num0" give 96, while "d0" and
  // "digit0" give 48. The form "mb" plus a code works beside a proper name, so "mb27" equals
  // "esc", but "mb0" and "mb256" lie outside the range and give -1.
  const Case cases[] = {
      {"/", 111},    {"slash", 191},  {"?", 191},     {"0", 96},       {"num0", 96},    {"d0", 48},
      {"dig0", 48},  {"digit0", 48},  {"D0", 48},     {"9", 105},      {"digit9", 57},  {"SPACE", 32},
      {"SHIFT", 16}, {"LEFTCTRL", 162}, {"MB1", 1},   {"MB2", 2},      {"F12", 123},    {"", 0},
      {"none", 0},   {"less", 188},   {"more", 190},  {"break", 19},   {"sysrq", 44},   {"F24", 135},
      {"f25", -1},   {"num10", -1},   {"mb256", -1},  {"mb0", -1},     {"esc", 27},     {"mb27", 27},
      {"MB93", 93},  {"mb93", 93},    {"Mb93", 93},   {"`", 192},      {"\\", 220},     {"|", 220},
      {"\"", 222},   {"'", 222},      {"*", 106},     {"+", 107},      {"-", 109},      {"numperiod", 110},
      {"a", 65},     {"Z", 90},       {"windows", 91}, {"rsys", 92},   {"rightctrl", 163}, {"no such key", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyCode(c.name), c.code) << '"' << c.name << '"';
}

TEST_F(KeyNamesTest, CodesGiveTheirDisplayNames) {
  struct Case {
    double code;
    const char* name;
  };
  const Case cases[] = {
      {96, "0"},  {48, "D0"},   {0, "None"},    {93, "MB93"},  {27, "Escape"}, {1, "MB1"},   {255, "MB255"},
      {65, "A"},  {135, "F24"}, {111, "Divide"}, {191, "Slash"}, {110, "NumpadDelete"}, {162, "LeftCtrl"},
      {-1, ""},   {256, ""},    {1000, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyName(c.code), c.name) << c.code;
}

TEST_F(KeyNamesTest, EveryDisplayNameLeadsBackToItsCodeInAnyCase) {
  for (int code = 0; code <= 255; ++code) {
    const std::string name = KeyName(code);
    // Code 0 is exempt from this check; an empty name would lead back to 0 anyway.
    ASSERT_FALSE(name.empty() && code != 0) << code;
    EXPECT_EQ(KeyCode(name.c_str()), code) << name;
    // For example 162 shows as "LeftCtrl", is raised to "LEFTCTRL" and must still give 162.
    EXPECT_EQ(KeyCode(game.Call("string_upper", {name.c_str()})), code) << name;
  }
}

TEST_F(KeyNamesTest, CodesAndNamesAreStoredAsNumbersAndTexts) {
  EXPECT_TRUE(game.MapGet(toKey_, "space").is_number());
  EXPECT_TRUE(game.MapGet(toName_, 32).is_string());
}

TEST_F(KeyNamesTest, ASecondCreateMakesNoNewMapsAndChangesNoEntry) {
  // 999 takes the place of 32 as a marker: a Create that filled the table again would wipe it out.
  game.Call("ds_map_set", {toKey_, "space", 999});
  // Runs the event on the existing instance, so no second controller comes into being.
  game.RunEvent(persist_, EVENT_CREATE, 0);
  EXPECT_TRUE(game.Global("keyboard_key_to_name") == toName_);
  EXPECT_TRUE(game.Global("keyboard_name_to_key") == toKey_);
  EXPECT_EQ(game.MapSize(toName_), 256);
  EXPECT_EQ(game.MapSize(toKey_), 472);
  EXPECT_EQ(KeyCode("space"), 999);
}

}  // namespace
}  // namespace xyl::test
