/*
 * Checks the runtime's table of named constants from registration to release. Registration fills
 * it with built-ins chosen by header format, game generation and external-call lockout; later
 * definitions go behind them, and a prepare step realigns the built-ins before adding the game's
 * declared constants. One lookup ignores letter case and reads constants alone; the other matches
 * exactly and asks the asset finders first. The fixture puts globals in place of the header, the
 * finders and the message box, so a test sets those globals before the call that reads them.
 */
#include "runner/Code/Constants.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runner/Code/CodeSeams.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/GC.h"
#include "runner/Code/RValue.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Code/ErrorReporting.h"
#include "runner/Platform/TBObjectBase.h"
#include "runner/Runner/Subsystems.h"
#include "testkit/ConsoleCapture.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"

namespace constants_test {

// Stands in for the loaded game header. The format reaches the constants code through a seam,
// while the generation has to be copied to g_GameFile as well, so a test that changes the header
// by hand sets both places.
struct HeaderState {
  int32_t format = 0;
  bool secondGeneration = false;
};
HeaderState g_Header;

// Exact-name assets for the resolution tests: {kind, name, index}.
struct FakeAsset {
  ConstantAssetKind kind;
  const char* name;
  int32_t index;
};
std::vector<FakeAsset> g_Assets;

// A finder receives a name and nothing else, so the asset kind is fixed as a template argument.
// One instance per kind lets the tests see which kind answered when several assets share a name.
template <ConstantAssetKind Kind>
int32_t FindFake(const char* name) {
  for (const FakeAsset& a : g_Assets) {
    // The comparison is exact, so "C_RED" and "c_red" are two different assets here. That matters
    // to the resolution tests, which must not get case-insensitivity from the fake.
    if (a.kind == Kind && std::strcmp(a.name, name) == 0) return a.index;
  }
  // A miss is negative because 0 is a usable asset index: the "shader_only" shader has index 0 and
  // must still count as found.
  return -1;
}

// Expands over the indices 0 to kConstantAsset_KindCount - 1 and stores the matching FindFake
// instance in each slot, so a newly added kind gets its fake without an edit here.
template <size_t... I>
void InstallFakeFinders(std::index_sequence<I...>) {
  ((Code_Seams().findAsset[I] = &FindFake<static_cast<ConstantAssetKind>(I)>), ...);
}

std::vector<std::string> g_Boxes;

class ConstantsTest : public ::testing::Test {
 protected:
  // The resets come before the fakes are installed, since a later reset would put the default
  // seams back. Freeing the table first keeps constants of an earlier test out of the counts and
  // positions checked below.
  void SetUp() override {
    Code_Constant_Free();
    Error_ResetAll();
    Code_ResetSeams();
    g_Header = HeaderState{};
    g_Assets.clear();
    g_Boxes.clear();
    // Reads the global at the time of the call, not now. A test can therefore register under one
    // format, change g_Header.format, and have the prepare step see the new value.
    Code_Seams().headerFormat = [] { return g_Header.format; };
    InstallFakeFinders(std::make_index_sequence<kConstantAsset_KindCount>());
    ErrorDialog_ResetSeams();
    // Keeps the text and drops the caption, so the tests compare box messages without depending on
    // a window title.
    ErrorDialog_Seams().showMessageBox = [](const char*, const char* text) { g_Boxes.emplace_back(text); };
  }
  void TearDown() override {
    // These two switches are process-wide and SetUp does not touch them, so they are put back
    // here. A test left with the Steam switch on would otherwise hide the calling-convention
    // constants from the next one.
    g_GameFile.secondGeneration = false;
    g_CommandLine.steam = false;
    Code_Constant_Free();
    Code_ResetSeams();
    ErrorDialog_ResetSeams();
    Error_ResetAll();
  }

  // Puts the format and the generation in place first, because the choice of built-ins is made
  // inside the registration call. It can be called repeatedly in one test: registration starts the
  // table over, so the counts describe the latest call.
  void Register(int32_t format, bool secondGeneration = false) {
    g_Header.format = format;
    g_Header.secondGeneration = secondGeneration;
    g_GameFile.secondGeneration = secondGeneration;
    Code_Constant_RegisterBuiltins();
  }

  // The number a constant holds; fails the test for a missing or non-numeric constant.
  static double Number(const char* name) {
    const RValue* v = Code_Constant_Find(name);
    EXPECT_NE(v, nullptr) << name;
    // A function that returns a value can't use the ASSERT macros, so a missing constant is
    // recorded as a failure and then answered with a number that no test here expects.
    if (v == nullptr) return -12345.0;
    EXPECT_EQ(RValue_Kind(v), VALUE_REAL) << name;
    return v->val;
  }

  static int CountNamed(const char* name) {
    int n = 0;
    // Walks the whole table instead of using a lookup, because a lookup shows just the winning
    // definition. A match adds 1 and a mismatch 0, so hidden duplicates are counted too; the
    // comparison is case-sensitive.
    for (int32_t i = 0; i < Code_Constant_Count(); ++i) n += std::strcmp(Code_Constant_NameAt(i), name) == 0;
    return n;
  }

  // Captures console output for the tests that compare the printed form of a refused name with the
  // text in the box.
  ConsoleCapture console_;
};

struct Expected {
  const char* name;
  double value;
};

TEST_F(ConstantsTest, BuiltinValuesFromEveryFamily) {
  Register(0);
  // Samples from many families, with aliases checked in pairs: vk_enter and vk_return are both 13.
  // Colours hold red in the low byte, then green, then blue: c_orange is 4235519, or 0x40A0FF,
  // which is red 255, green 160, blue 64.
  const Expected cases[] = {
      // instance targets and booleans
      {"self", -1}, {"other", -2}, {"all", -3}, {"noone", -4}, {"global", -5}, {"local", -7},
      {"true", 1}, {"false", 0},
      // primitives and colours
      {"pr_pointlist", 1}, {"pr_trianglefan", 6}, {"c_aqua", 16776960}, {"c_black", 0},
      {"c_dkgray", 4210752}, {"c_red", 255}, {"c_silver", 12632256}, {"c_ltgray", 12632256},
      {"c_white", 16777215}, {"c_orange", 4235519}, {"c_teal", 8421376},
      // blend modes, filters, mip
      {"bm_normal", 0}, {"bm_subtract", 3}, {"bm_zero", 1}, {"bm_src_colour", 3}, {"bm_inv_src_color", 4},
      {"bm_inv_src_colour", 4}, {"bm_dest_color", 9}, {"bm_dest_colour", 9}, {"bm_inv_dest_colour", 10},
      {"bm_src_alpha_sat", 11}, {"tf_anisotropic", 2}, {"mip_markedonly", 2},
      // audio, alignment, mouse
      {"audio_falloff_exponent_distance_clamped", 6}, {"audio_new_system", 1}, {"audio_3d", 2},
      {"fa_center", 1}, {"fa_bottom", 2}, {"mb_any", -1}, {"mb_none", 0}, {"mb_left", 1}, {"mb_right", 2},
      {"mb_middle", 3},
      // keys
      {"vk_nokey", 0}, {"vk_anykey", 1}, {"vk_enter", 13}, {"vk_return", 13}, {"vk_backspace", 8},
      {"vk_pause", 19}, {"vk_printscreen", 44}, {"vk_pagedown", 34}, {"vk_f1", 112}, {"vk_f12", 123},
      {"vk_numpad0", 96}, {"vk_numpad9", 105}, {"vk_divide", 111}, {"vk_multiply", 106}, {"vk_decimal", 110},
      {"vk_lshift", 160}, {"vk_rshift", 161}, {"vk_lcontrol", 162}, {"vk_ralt", 165},
      // gamepad
      {"gp_face1", 32769}, {"gp_face4", 32772}, {"gp_shoulderrb", 32776}, {"gp_select", 32777},
      {"gp_padr", 32784}, {"gp_axislh", 32785}, {"gp_axislv", 32786}, {"gp_axisrh", 32787}, {"gp_axisrv", 32788},
      // events
      {"ev_create", 0}, {"ev_alarm", 2}, {"ev_collision", 4}, {"ev_other", 7}, {"ev_trigger", 11},
      {"ev_cleanup", 12}, {"ev_clean_up", 12}, {"ev_pre_create", 14}, {"ev_global_release", 13},
      {"ev_joystick1_down", 19}, {"ev_joystick1_button8", 28}, {"ev_joystick2_left", 31},
      {"ev_joystick2_button1", 36}, {"ev_global_middle_release", 58}, {"ev_mouse_wheel_down", 61},
      {"ev_no_more_health", 9}, {"ev_user0", 10}, {"ev_user15", 25}, {"ev_close_button", 30},
      {"ev_step_end", 2}, {"ev_async", 62}, {"ev_gui", 64}, {"ev_iap", 66}, {"ev_system_event", 75},
      // files, cursors, particles, effects, display
      {"ty_string", 1}, {"dll_stdcall", 1}, {"fa_archive", 32}, {"cr_none", -1}, {"cr_beam", -4},
      {"cr_size_nesw", -6}, {"cr_size_all", -22}, {"pt_shape_snow", 13}, {"ps_distr_invgaussian", 2},
      {"ps_shape_line", 3}, {"ps_change_motion", 2}, {"ef_snow", 11}, {"display_portrait_flipped", 3},
      // systems, physics, matrices, social
      {"os_unknown", -1}, {"os_win32", 0}, {"os_windows", 0}, {"os_linux", 6}, {"os_ps4", 14},
      {"os_xboxone", 15}, {"os_uwp", 18}, {"os_amazon", 19}, {"os_tvos", 20}, {"phy_joint_reaction_torque", 6},
      {"phy_joint_motor_speed", 7}, {"phy_joint_angle", 8}, {"phy_joint_frequency", 18},
      {"phy_debug_render_collision_pairs", 64}, {"matrix_world", 2}, {"ov_achievements", 5},
      {"lb_disp_time_ms", 3}, {"ugc_query_RankedByTextSearch", 11}, {"ugc_sortorder_ForModeration", 6},
      {"ugc_list_Followed", 8}, {"ugc_match_ControllerBindings", 11},
      // time, buffers
      {"timezone_utc", 1}, {"buffer_vbuffer", 4}, {"buffer_grow", 1}, {"buffer_u8", 1}, {"buffer_f64", 9},
      {"buffer_text", 13}, {"buffer_seek_end", 2}, {"buffer_surface_copy", 0},
      // platform: devices, browsers, achievements, assets, ds kinds
      {"device_emulator", 256}, {"device_tablet", 2}, {"browser_not_a_browser", -1},
      {"browser_ie_mobile", 10}, {"achievement_stat_event", 1015}, {"asset_timeline", 8},
      {"os_llvm_winphone", 65543}, {"ds_type_map", 1}, {"ds_type_list", 2}, {"ds_type_stack", 3},
      {"ds_type_queue", 4}, {"ds_type_grid", 5}, {"ds_type_priority", 6},
  };
  // Exact comparison is fine for doubles here, since whole numbers of this size are represented
  // without rounding.
  for (const Expected& c : cases) EXPECT_EQ(Number(c.name), c.value) << c.name;
  // Single-precision pi, widened.
  EXPECT_EQ(Number("pi"), 3.1415927410125732);
  // An unknown name and a null name both come back as a null pointer, so a caller has to test the
  // result before reading a value.
  EXPECT_EQ(Code_Constant_Find("no_such_constant"), nullptr);
  EXPECT_EQ(Code_Constant_Find(nullptr), nullptr);
}

TEST_F(ConstantsTest, FindIgnoresLetterCase) {
  Register(0);
  // The same names resolve in lower case elsewhere in these tests; here the capitals vary per
  // entry, so a lookup that folded just the first letter or just the prefix would fail.
  const Expected cases[] = {{"C_RED", 255}, {"Vk_Escape", 27}, {"GP_FACE1", 32769}, {"EV_STEP", 3},
                            {"Ds_Type_Grid", 5}, {"BUFFER_TEXT", 13}};
  for (const Expected& c : cases) EXPECT_EQ(Number(c.name), c.value) << c.name;
}

TEST_F(ConstantsTest, GestureConstantsOnlyWithFormatTwoOrMore) {
  const char* gestureNames[] = {"ev_gesture", "ev_gesture_tap", "ev_gesture_rotate_end", "ev_global_gesture_tap",
                                "ev_global_gesture_rotate_end"};
  // Format 1 is the last one without gestures and format 2 the first with them, so the pair of
  // loops pins both sides of the boundary.
  for (int32_t format : {0, 1}) {
    Register(format);
    for (const char* name : gestureNames) EXPECT_EQ(Code_Constant_Find(name), nullptr) << name << " format " << format;
    // A neighbour that doesn't depend on the format must stay, which shows that the gesture group
    // alone is left out and not the events around it.
    EXPECT_EQ(Number("ev_pre_create"), 14);
  }
  for (int32_t format : {2, 3}) {
    Register(format);
    // The global gesture events sampled here are the local numbers plus 64: tap is 0 and 64,
    // rotate_end is 12 and 76. The plain ev_gesture is 13, one past the last local number, and is
    // the event type, not a subtype.
    const Expected cases[] = {{"ev_gesture", 13},
                              {"ev_gesture_tap", 0},
                              {"ev_gesture_double_tap", 1},
                              {"ev_gesture_flick", 5},
                              {"ev_gesture_pinch_end", 9},
                              {"ev_gesture_rotate_end", 12},
                              {"ev_global_gesture_tap", 64},
                              {"ev_global_gesture_pinch_in", 71},
                              {"ev_global_gesture_rotate_end", 76},
                              {"ev_pre_create", 14}};
    for (const Expected& c : cases) EXPECT_EQ(Number(c.name), c.value) << c.name << " format " << format;
  }
}

TEST_F(ConstantsTest, PlatformConstantsFollowTheGameGeneration) {
  Register(0, false);
  EXPECT_EQ(Code_Constant_Find("kbv_type_default"), nullptr);
  EXPECT_EQ(CountNamed("os_psp"), 2);  // the built-in and the platform definition
  // Registering again replaces the first-generation set, so the count of os_psp falls from 2 to 1.
  // The value stays 2 because the built-in entry is the one that remains.
  Register(0, true);
  EXPECT_EQ(Number("kbv_type_default"), 0);
  EXPECT_EQ(Number("kbv_returnkey_emergency"), 11);
  EXPECT_EQ(Number("kbv_autocapitalize_characters"), 3);
  EXPECT_EQ(CountNamed("os_psp"), 1);
  EXPECT_EQ(Number("os_psp"), 2);
}

// The built-ins are registered before the header is read. Once it is, the prepare step registers
// them again when the header asks for other ones, keeping what was defined after them; with the
// same header, or with no built-ins registered, the table stays as it is.
TEST_F(ConstantsTest, PrepareMakesTheBuiltinsFollowTheHeader) {
  // The two header fields act independently, and the four cases cover their combinations: format 2
  // brings the gestures, the second generation brings the keyboard constants and takes one os_psp
  // entry away.
  struct Case {
    int32_t format;
    bool secondGeneration;
    bool gestures, keyboard;
    int osPsp;
  } cases[] = {
      {2, true, true, true, 1}, {2, false, true, false, 2}, {0, true, false, true, 1}, {0, false, false, false, 2}};
  for (const Case& c : cases) {
    // Each case starts from format 0, first generation. The last case asks for that same header
    // again, so it covers the path where the prepare step finds nothing to change.
    Register(0, false);
    Code_Constant_AddReal("ext_value", 5);
    Code_Constant_AddReal("ev_gesture", 99);  // an extension's constant hides the built-in
    // Changes the header without registering again, as happens when the game file is read after
    // start-up. From here on the table is out of step with the header until the prepare step runs.
    g_Header.format = c.format;
    g_Header.secondGeneration = c.secondGeneration;
    g_GameFile.secondGeneration = c.secondGeneration;
    const ConstantDeclaration options[] = {{"opt", "1"}};
    ASSERT_TRUE(Code_Constant_Prepare(options, 1));
    EXPECT_EQ(Code_Constant_Find("ev_gesture_tap") != nullptr, c.gestures) << c.format << c.secondGeneration;
    EXPECT_EQ(Code_Constant_Find("kbv_type_default") != nullptr, c.keyboard) << c.format << c.secondGeneration;
    EXPECT_EQ(CountNamed("os_psp"), c.osPsp) << c.format << c.secondGeneration;
    // The later definition has to stay behind the rebuilt built-ins. With format 2 the table also
    // gains a built-in ev_gesture of 13, and the lookup would return that if the rebuild put it
    // after the extension's entry.
    EXPECT_EQ(Number("ev_gesture"), 99);
    // Positions are counted from the end because the number of built-ins in front differs per
    // case. The last three entries must be the two extension constants in their old order, then
    // the option's.
    const int32_t count = Code_Constant_Count();
    EXPECT_STREQ(Code_Constant_NameAt(count - 3), "ext_value");
    EXPECT_STREQ(Code_Constant_NameAt(count - 2), "ev_gesture");
    EXPECT_STREQ(Code_Constant_NameAt(count - 1), "opt");
    // A second call with an unchanged header must not add or rebuild anything, so the count is a
    // check against built-ins being stacked on each repeat.
    ASSERT_TRUE(Code_Constant_Prepare(nullptr, 0));
    EXPECT_EQ(Code_Constant_Count(), count);
  }
  // Without the built-ins the prepare step defines only the options' constants.
  Code_Constant_Free();
  // Asking for format 2 with an empty table would add gesture constants if the prepare step
  // registered built-ins by itself; a count of 1 shows that it doesn't.
  g_Header.format = 2;
  const ConstantDeclaration options[] = {{"opt", "1"}};
  ASSERT_TRUE(Code_Constant_Prepare(options, 1));
  EXPECT_EQ(Code_Constant_Count(), 1);
}

// "-steam" or the header's Steam flag (which sets the same switch when the header is read) locks
// the external calls out, and their two constants with them.
TEST_F(ConstantsTest, TheExternalCallLockoutKeepsTheCallingConventionsOut) {
  struct Case {
    const char* name;
    bool lockedAtStart;   // "-steam"
    bool lockedByHeader;  // set once the header is read, before the prepare step
    bool conventions;
  } cases[] = {{"SteamSwitch", true, false, false},
               {"SteamFlagInTheHeader", false, true, false},
               {"SwitchAndFlag", true, true, false},
               {"NoLockout", false, false, true}};
  for (const Case& c : cases) {
    // Set before registration, so a lock present from the start is already known when the
    // built-ins go in.
    g_CommandLine.steam = c.lockedAtStart;
    Register(0);
    Code_Constant_AddReal("ext_value", 5);
    // Set after registration, so the two constants are in the table by now and the prepare step
    // has to take them out again. The header format is unchanged, so the lock by itself must be
    // enough to cause that.
    if (c.lockedByHeader) g_CommandLine.steam = true;
    ASSERT_TRUE(Code_Constant_Prepare(nullptr, 0));
    EXPECT_EQ(Code_Constant_Find("dll_cdecl") != nullptr, c.conventions) << c.name;
    EXPECT_EQ(Code_Constant_Find("dll_stdcall") != nullptr, c.conventions) << c.name;
    if (c.conventions) {
      EXPECT_EQ(Number("dll_cdecl"), 0) << c.name;
      EXPECT_EQ(Number("dll_stdcall"), 1) << c.name;
    }
    // Only those two go: their neighbours and what was defined after the built-ins stay.
    EXPECT_EQ(Number("ty_string"), 1) << c.name;
    EXPECT_EQ(Number("fa_readonly"), 1) << c.name;
    // Defined behind the built-ins before the prepare step, so it would be lost if removing the
    // two constants cut off the end of the table.
    EXPECT_EQ(Number("ext_value"), 5) << c.name;
    g_CommandLine.steam = false;
  }
}

TEST_F(ConstantsTest, AudioNamesAreDefinedTwiceAndPlatformOsNamesComeLast) {
  Register(0);
  // The audio names appear twice with equal lookups, while c_red serves as the control: one entry
  // shows that the table as a whole isn't doubled.
  EXPECT_EQ(CountNamed("audio_falloff_none"), 2);
  EXPECT_EQ(CountNamed("audio_3d"), 2);
  EXPECT_EQ(CountNamed("c_red"), 1);
  // The platform's os names follow every built-in entry.
  int32_t lastBuiltin = -1;
  // Both variables end up with the last matching position because the scan doesn't stop at a hit.
  // That is needed for os_windows, where an earlier built-in entry of the same name must not be
  // the one compared.
  int32_t lastOsWindows = -1;
  for (int32_t i = 0; i < Code_Constant_Count(); ++i) {
    if (std::strcmp(Code_Constant_NameAt(i), "buffer_surface_copy") == 0) lastBuiltin = i;
    if (std::strcmp(Code_Constant_NameAt(i), "os_windows") == 0) lastOsWindows = i;
  }
  EXPECT_GT(lastOsWindows, lastBuiltin);
  // Positions just outside either end, -1 and the count itself, give null instead of reading
  // beyond the table.
  EXPECT_EQ(Code_Constant_NameAt(-1), nullptr);
  EXPECT_EQ(Code_Constant_ValueAt(Code_Constant_Count()), nullptr);
}

// A redefinition appends instead of overwriting: the count is 2 while both lookups return the
// newer value. Searching from the front would return 1.
TEST_F(ConstantsTest, LastDefinitionWinsForBothLookups) {
  Code_Constant_AddReal("dup_name", 1);
  Code_Constant_AddReal("dup_name", 2);
  EXPECT_EQ(Number("dup_name"), 2);
  RValue out;
  // The out value has to be initialised before the first resolve, because resolving releases
  // whatever it held; unset memory would be taken for content.
  RValue_InitUnset(&out);
  EXPECT_TRUE(Code_Constant_ResolveAssetName("dup_name", &out));
  EXPECT_EQ(out.val, 2);
  EXPECT_EQ(Code_Constant_Count(), 2);
  RValue_Free(&out);
}

TEST_F(ConstantsTest, ResolveAssetNameIsCaseSensitiveAndAssetsComeFirst) {
  Register(0);
  RValue out;
  RValue_InitUnset(&out);
  // Capitals: the case-insensitive lookup finds it, resolution does not.
  EXPECT_FALSE(Code_Constant_ResolveAssetName("C_RED", &out));
  EXPECT_EQ(RValue_Kind(&out), VALUE_REAL);
  // A failed resolve still writes its out value, setting it to the real number -1, so old content
  // can't be mistaken for a result.
  EXPECT_EQ(out.val, -1);
  EXPECT_TRUE(Code_Constant_ResolveAssetName("c_red", &out));
  EXPECT_EQ(out.val, 255);
  EXPECT_FALSE(Code_Constant_ResolveAssetName(nullptr, &out));
  // The out value held 255 from the successful call before, so -1 here proves that a null name
  // also takes the path that overwrites it.
  EXPECT_EQ(out.val, -1);

  // A sprite named like a constant hides it for resolution only.
  g_Assets.push_back({kConstantAsset_Sprite, "c_red", 4});
  // The asset finders are asked before the constants, so the sprite's index 4 wins over the
  // colour's 255. The case-insensitive lookup doesn't consult assets and still gives 255.
  EXPECT_TRUE(Code_Constant_ResolveAssetName("c_red", &out));
  EXPECT_EQ(out.val, 4);
  EXPECT_EQ(Number("c_red"), 255);

  // Kinds are asked in their fixed order; a capitalised asset name resolves only exactly.
  g_Assets.push_back({kConstantAsset_Shader, "thing", 9});
  // The list order is shader, room, object, yet the object's 3 is expected. FindFake filters by
  // kind, so the position in g_Assets has no influence and the result shows the order in which the
  // kinds are asked.
  g_Assets.push_back({kConstantAsset_Room, "thing", 7});
  g_Assets.push_back({kConstantAsset_Object, "thing", 3});
  g_Assets.push_back({kConstantAsset_Script, "C_RED", 5});
  EXPECT_TRUE(Code_Constant_ResolveAssetName("thing", &out));
  EXPECT_EQ(out.val, 3);
  EXPECT_TRUE(Code_Constant_ResolveAssetName("C_RED", &out));
  EXPECT_EQ(out.val, 5);
  EXPECT_TRUE(Code_Constant_ResolveAssetName("shader_only", &out) == false);
  g_Assets.push_back({kConstantAsset_Shader, "shader_only", 0});
  // Index 0 is a real hit. A resolver that treated 0 as a miss would return false here and leave
  // -1 in the out value.
  EXPECT_TRUE(Code_Constant_ResolveAssetName("shader_only", &out));
  EXPECT_EQ(out.val, 0);

  // The out value's old content is released.
  RValue_SetString(&out, "old text");
  EXPECT_TRUE(Code_Constant_ResolveAssetName("vk_escape", &out));
  EXPECT_EQ(RValue_Kind(&out), VALUE_REAL);
  EXPECT_EQ(out.val, 27);
  RValue_Free(&out);
}

TEST_F(ConstantsTest, IsValidName) {
  struct Case {
    const char* text;
    bool valid;
  };
  // A name starts with an ASCII letter or underscore and goes on with letters, digits or
  // underscores. Letters beyond ASCII are refused byte by byte, and empty and null text are
  // refused as well.
  const Case cases[] = {{"a", true},       {"7", false},        {"_", true},      {"_a1", true},
                        {"Name_2", true},  {"", false},         {nullptr, false}, {"1abc", false},
                        {"a-b", false},    {"a b", false},      {"a.b", false},   {"\xC3\xA9t\xC3\xA9", false},
                        {"Z9_z", true},    {"$hex", false}};
  for (const Case& c : cases) EXPECT_EQ(Code_Constant_IsValidName(c.text), c.valid) << (c.text ? c.text : "null");
}

TEST_F(ConstantsTest, DefineFromStringTrimsAndRefusesInvalidNames) {
  struct Case {
    const char* text;
    const char* definedName;  // null: refused
    const char* shownName;    // the name in the message when refused
  };
  // Blanks, tabs and line ends are trimmed before the name is checked, and the message shows the
  // trimmed form. Text that is nothing but white space is therefore refused as an empty name.
  const Case cases[] = {
      {"  spaced_name \t", "spaced_name", nullptr},
      // Bytes above 127 belong to UTF-8 characters and are not trimmed away.
      {" \xC3\xA9t\xC3\xA9 ", nullptr, "\xC3\xA9t\xC3\xA9"},
      {"_a1", "_a1", nullptr},
      {"1abc", nullptr, "1abc"},
      {"  has-minus ", nullptr, "has-minus"},
      {"", nullptr, ""},
      {" \t\r\n ", nullptr, ""},
      {"two words", nullptr, "two words"},
  };
  for (const Case& c : cases) {
    g_Boxes.clear();
    console_.Clear();
    // New constants are appended, so the count taken here is also the position at which the new
    // entry must appear. On a refusal the same number shows that nothing was added.
    const int32_t before = Code_Constant_Count();
    const bool ok = Code_Constant_DefineFromString(c.text);
    if (c.definedName != nullptr) {
      EXPECT_TRUE(ok) << c.text;
      EXPECT_EQ(Code_Constant_Count(), before + 1);
      EXPECT_STREQ(Code_Constant_NameAt(before), c.definedName);
      // Text without "=" defines a name with no value, which is stored as the number 0.
      EXPECT_EQ(Number(c.definedName), 0);
      EXPECT_TRUE(g_Boxes.empty());
    } else {
      EXPECT_FALSE(ok) << c.text;
      EXPECT_EQ(Code_Constant_Count(), before);
      // The message has two spaces after the name, and the tests compare it exactly. An empty name
      // leaves three spaces in a row: one before it and two after.
      const std::string message = std::string("Constant name ") + c.shownName + "  is not valid.";
      ASSERT_EQ(g_Boxes.size(), 1u) << c.text;
      EXPECT_EQ(g_Boxes[0], message);
      EXPECT_EQ(console_.Main(), message + "\n");
    }
  }
}

TEST_F(ConstantsTest, InvalidNameMessageIsBoundedAndStillPrintedHeadless) {
  // Headless mode keeps the box away but not the console line, so a run without a display still
  // reports the refused name.
  g_ErrorState.headless = true;
  const std::string longName(3000, '-');
  EXPECT_FALSE(Code_Constant_DefineFromString(longName.c_str()));
  EXPECT_TRUE(g_Boxes.empty());
  // The prefix is 14 characters, so a limit of 1023 keeps 1009 of the 3000 dashes and the closing
  // words are cut off. The newline is added after the cut and isn't lost with them.
  const std::string expected = ("Constant name " + longName).substr(0, 1023) + "\n";
  EXPECT_EQ(console_.Main(), expected);
}

TEST_F(ConstantsTest, DeclaredValuesAreKept) {
  Register(0);
  g_Assets.push_back({kConstantAsset_Sprite, "spr_player", 12});
  struct Case {
    const char* text;
    const char* name;
    uint32_t kind;
    double number;
    const char* string;
  };
  // A value that is wholly a number is stored as one; quoted text loses its quotes; a constant or
  // asset name gives its number; other text stays a string. "12abc" is thus text, and so is "inf".
  // The first "=" splits the declaration, so a second one inside quotes belongs to the value. An
  // empty or blank value is 0.
  const Case cases[] = {
      {" version_major = 1 ", "version_major", VALUE_REAL, 1, nullptr},
      {"ratio=2.5", "ratio", VALUE_REAL, 2.5, nullptr},
      {"neg= -3e2", "neg", VALUE_REAL, -300, nullptr},
      {"hexed=0x1F", "hexed", VALUE_REAL, 31, nullptr},
      {"quoted = \"Kestrune = game\" ", "quoted", VALUE_STRING, 0, "Kestrune = game"},
      {"colour=c_red", "colour", VALUE_REAL, 255, nullptr},
      {"sprite=spr_player", "sprite", VALUE_REAL, 12, nullptr},
      {"word = hello there", "word", VALUE_STRING, 0, "hello there"},
      {"empty=", "empty", VALUE_REAL, 0, nullptr},
      {"blank=   ", "blank", VALUE_REAL, 0, nullptr},
      {"almost=12abc", "almost", VALUE_STRING, 0, "12abc"},
      {"inf_word=inf", "inf_word", VALUE_STRING, 0, "inf"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Code_Constant_DefineFromString(c.text)) << c.text;
    const RValue* v = Code_Constant_Find(c.name);
    ASSERT_NE(v, nullptr) << c.text;
    EXPECT_EQ(RValue_Kind(v), c.kind) << c.text;
    // The number is compared for real values alone, since the 0 listed for the string cases is
    // just a filler.
    if (c.kind == VALUE_REAL) {
      EXPECT_EQ(v->val, c.number) << c.text;
    }
    if (c.string != nullptr) {
      EXPECT_STREQ(RValue_GetText(v), c.string) << c.text;
    }
  }
  // The name before "=" is still checked.
  EXPECT_FALSE(Code_Constant_DefineFromString("9lives=9"));
  ASSERT_EQ(g_Boxes.size(), 1u);
  EXPECT_EQ(g_Boxes[0], "Constant name 9lives  is not valid.");
}

TEST_F(ConstantsTest, PrepareDefinesTheOptionConstantsWithTheirValues) {
  Register(0);
  // Names and values are trimmed separately, so " VersionMinor " with " 4 " becomes a constant
  // that "versionminor" finds, holding 4. The values follow the same rules as text after "=".
  const ConstantDeclaration options[] = {
      {"VersionMajor", "1"}, {" VersionMinor ", " 4 "}, {"GameTitle", "\"Kestrune\""}, {"BackColour", "c_black"},
      {"Flag", ""},
  };
  EXPECT_TRUE(Code_Constant_Prepare(options, 5));
  EXPECT_EQ(Number("VersionMajor"), 1);
  EXPECT_EQ(Number("versionminor"), 4);
  EXPECT_STREQ(RValue_GetText(Code_Constant_Find("GameTitle")), "Kestrune");
  EXPECT_EQ(Number("BackColour"), 0);
  EXPECT_EQ(Number("Flag"), 0);
  EXPECT_TRUE(g_Boxes.empty());

  // An empty list counts as success, whether the array is null or the count is 0 with a real array
  // behind it.
  EXPECT_TRUE(Code_Constant_Prepare(nullptr, 0));
  EXPECT_TRUE(Code_Constant_Prepare(options, 0));
}

TEST_F(ConstantsTest, PrepareStopsAtTheFirstInvalidName) {
  // Two of the four names are invalid, but one box is expected, because the step ends at the
  // second entry and never reaches "4th". The constants defined before the stop stay; there is no
  // rollback.
  const ConstantDeclaration options[] = {{"first", "1"}, {"bad name", "2"}, {"third", "3"}, {"4th", "4"}};
  EXPECT_FALSE(Code_Constant_Prepare(options, 4));
  EXPECT_EQ(Number("first"), 1);
  EXPECT_EQ(Code_Constant_Find("third"), nullptr);
  ASSERT_EQ(g_Boxes.size(), 1u);
  EXPECT_EQ(g_Boxes[0], "Constant name bad name  is not valid.");
}

TEST_F(ConstantsTest, DefineKeepsItsOwnCopies) {
  // A string value is shared, not moved: releasing the caller's copy keeps the constant's.
  RValue text;
  RValue_InitUnset(&text);
  RValue_SetString(&text, "shared text");
  // A writable array instead of a literal, so the name can be altered after the call. The lookup
  // under the old spelling then succeeds only if the table took its own copy.
  char name[] = "named_text";
  Code_Constant_Define(name, &text);
  RValue_Free(&text);
  name[0] = 'X';
  EXPECT_STREQ(RValue_GetText(Code_Constant_Find("named_text")), "shared text");

  // Redefining from the table's own entries survives the table's growth.
  for (int i = 0; i < 150; ++i) Code_Constant_Define(Code_Constant_NameAt(0), Code_Constant_ValueAt(0));
  EXPECT_STREQ(RValue_GetText(Code_Constant_Find("named_text")), "shared text");
  // One original and 150 redefinitions give 151 entries, since equal names are kept side by side.
  EXPECT_EQ(Code_Constant_Count(), 151);

  Code_Constant_Define("undefined_value", nullptr);
  // A null value defines a constant that exists but is undefined, which is different from a name
  // that isn't found.
  EXPECT_EQ(RValue_Kind(Code_Constant_Find("undefined_value")), VALUE_UNDEFINED);
  Code_Constant_Define(nullptr, nullptr);
  // The undefined constant raised the count from 151 to 152; the call with a null name added
  // nothing.
  EXPECT_EQ(Code_Constant_Count(), 152);
}

// The runtime has no collector yet, so copies out of the table need no write target.
TEST_F(ConstantsTest, CopiesOutOfTheTableNeedNoCollector) {
  ASSERT_FALSE(GC_IsEnabled());
  Code_Constant_AddReal("one", 1);
  RValue out;
  RValue_InitUnset(&out);
  EXPECT_TRUE(Code_Constant_ResolveAssetName("one", &out));
  EXPECT_EQ(RValue_Kind(&out), VALUE_REAL);
  EXPECT_EQ(out.val, 1.0);
  // Repeated on an out value that already holds a number, so the overwriting path is covered as
  // well as the first write.
  EXPECT_TRUE(Code_Constant_ResolveAssetName("one", &out));
  EXPECT_EQ(out.val, 1.0);
}

TEST_F(ConstantsTest, FreeAndReRegistrationLeaveNothingBehind) {
  // With the pools off, small allocations become tracked blocks too, so the total can show a
  // single lost name or string. The old setting is kept to be put back at the end.
  const bool pools = MemoryManager_EnablePools(false);
  const size_t before = MemoryManager_TrackedTotal();
  Register(2, true);
  const int32_t fullCount = Code_Constant_Count();
  EXPECT_GT(fullCount, 600);
  // Registering again starts over instead of stacking a second copy.
  Register(2, true);
  EXPECT_EQ(Code_Constant_Count(), fullCount);
  EXPECT_TRUE(Code_Constant_DefineFromString("title = \"a string value\""));
  EXPECT_TRUE(Code_Constant_DefineFromString("word = plain text"));
  // Both definitions hold string values, so the release below has to drop text owned by the values
  // as well as the entries and their names.
  EXPECT_GT(MemoryManager_TrackedTotal(), before);

  Code_Constant_Free();
  EXPECT_EQ(Code_Constant_Count(), 0);
  EXPECT_EQ(Code_Constant_Find("c_red"), nullptr);
  EXPECT_EQ(Code_Constant_NameAt(0), nullptr);
  // An exact return to the starting total, not just a lower one, is what rules out a leak from the
  // first registration that the second one replaced.
  EXPECT_EQ(MemoryManager_TrackedTotal(), before);
  Code_Constant_Free();  // a second free is harmless
  EXPECT_EQ(Code_Constant_Count(), 0);

  Register(0);
  EXPECT_EQ(Number("c_red"), 255);
  Code_Constant_Free();
  EXPECT_EQ(MemoryManager_TrackedTotal(), before);
  // The checks above are EXPECTs, which don't leave the test early, so this line is reached even
  // after a failure and later tests get the pool setting they started with.
  MemoryManager_EnablePools(pools);
}

TEST_F(ConstantsTest, StartUpRegistersTheConstants) {
  Runner_ResetPhases();
  // Empties the table so that finding c_red afterwards can be credited to the start-up step alone.
  Code_Constant_Free();
  const RunnerStep* registration = nullptr;
  for (const RunnerStep& step : Runner_Phase(RunnerPhase::kEarlyInit)) {
    // The step is looked up by name and not by position, so other steps can be added to the early
    // phase without touching this test.
    if (std::string(step.name) == "BuiltinConstants") registration = &step;
  }
  // This one is an ASSERT because the next line dereferences the pointer.
  ASSERT_NE(registration, nullptr);
  EXPECT_TRUE(registration->run());
  EXPECT_EQ(Number("c_red"), 255);
  Code_Constant_Free();
}

}  // namespace constants_test
