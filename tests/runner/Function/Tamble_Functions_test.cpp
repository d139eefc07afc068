/*
 * Calls a mixed set of built-ins by name and checks their answers, reports and effects on global
 * state: locale, device information, mouse, pause, URLs, digests, base64 and the change to another
 * game. A scratch folder holds a bundle and a save area; the fixture points the global path
 * settings at it before a test and clears them afterwards. The URL tests go further and replace
 * PATH, so a small script receives the address and leaves it in a file to be read back. Tests of
 * input, pause and runner state write the shared globals first, then query them through the
 * built-ins, and the pause also needs a platform step between request and answer.
 */
#include "runner/Function/Tamble_Functions.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "runner/Function/Function_DS.h"
#include "runner/Function/Tamble_Platform.h"
#include "runner/IO/IO_Input.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/PlatformStep.h"
#include "runner/Runner/Runner_Main.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/Paths.h"
#include "runner/Support/RunState.h"
#include "testkit/ScopedEnv.h"
#include "testkit/ScratchDir.h"
#include "tests/runner/Function/BuiltinTestSupport.h"

namespace tamble_functions_test {

namespace fs = std::filesystem;

// Makes missing parent folders first, since opening a stream does not create them. Binary mode
// keeps the bytes as given, and an existing file is replaced.
void Put(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as the empty string. UrlOpenTest::Opened relies on this when
// no opener ran, and so does the machine-id check on a system without that file.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lower-case hexadecimal digits in groups of 8-4-4-4-12.
bool IsGuid(const std::string& text) {
  // 8 + 4 + 4 + 4 + 12 = 32 digits plus four dashes make 36 characters.
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // Each dash sits after the groups before it and their dashes: 8, then 8 + 1 + 4 = 13, 18 and
    // 23.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = text[i];
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// root/game holds the data file (the bundle), root/save is the save area.
class TambleBuiltinsTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    int index = -1;
    // One name stands for its whole group: the group is registered when that name is not known
    // yet, so a table that already has it is not filled twice.
    if (!Code_Function_Find("os_get_language", &index)) PlatformFunctions_RegisterBuiltins();
    if (!Code_Function_Find("ds_grid_get", &index)) DS_RegisterBuiltins();
    // Later tests compare whole paths as text, so symbolic links in the temporary folder's path
    // are resolved once here.
    root_ = fs::weakly_canonical(dir_.path()).string();
    fs::create_directories(root_ + "/game");
    fs::create_directories(root_ + "/save");
    Paths_SetDataFilePath((root_ + "/game/data.win").c_str());
    // The prefix is joined to names as plain text, so the closing slash is needed.
    Paths_SetSavePrePend((root_ + "/save/").c_str());
    Pause_Reset();
  }
  // These settings are process-wide; left in place they would point later tests at a scratch
  // folder that is gone.
  void TearDown() override {
    Paths_SetSavePrePend("");
    Paths_SetDataFilePath("");
    File_SetParentSaveDirectory(nullptr);
    Runner_ClearPendingGameChange();
    Pause_Reset();
    BuiltinTest::TearDown();
  }
  std::string Text(const char* name, const char* argument) { return CallText(name, {Str(argument)}); }

  testkit::ScratchDir dir_{"tamble"};
  std::string root_;
};

// ---- language and region -------------------------------------------------------------------

TEST_F(TambleBuiltinsTest, LanguageAndRegionComeFromTheUserLocale) {
  // Both variables outrank LANG. Clearing them lets the LANG value of each row decide, whatever
  // the host has set.
  ScopedEnv all("LC_ALL", nullptr);
  ScopedEnv messages("LC_MESSAGES", nullptr);
  struct Case {
    const char* lang;
    const char* language;
    const char* region;
  };
  // The language is the part before the underscore, the region the part after it up to a dot or an
  // at sign. Letter case is evened out, so EN_gb gives en and GB. A language the table lacks
  // answers "--" but keeps its region, as xx_YY does, and a locale without an underscore has an
  // empty region.
  const Case cases[] = {
      {"fr_CA.UTF-8", "fr", "CA"}, {"da_DK", "da", "DK"},      {"de_AT.UTF-8@euro", "de", "AT"},
      {"ja_JP.eucJP", "ja", "JP"}, {"zh_TW.UTF-8", "zh", "TW"}, {"EN_gb", "en", "GB"},
      // The table's second code of an identifier answers with its first.
      {"hsb_DE.UTF-8", "dsb", "DE"}, {"xx_YY.UTF-8", "--", "YY"}, {"C", "--", ""},
      // Languages the system files under an identifier of the table by another code.
      {"nb_NO.UTF-8", "no", "NO"},   {"nn_NO", "no", "NO"},       {"sr_RS@latin", "hr", "RS"},
      {"bs_BA.UTF-8", "hr", "BA"},   {"se_NO.UTF-8", "smn", "NO"}, {"ckb_IQ.UTF-8", "ku", "IQ"},
      {"C.UTF-8", "--", ""},         {"POSIX", "--", ""},         {"", "--", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    ScopedEnv lang("LANG", c.lang);
    EXPECT_EQ(CallText("os_get_language", {}), c.language);
    EXPECT_EQ(CallText("os_get_region", {}), c.region);
  }
  ScopedEnv lang("LANG", "fr_CA.UTF-8");
  {
    // LC_MESSAGES beats LANG, and LC_ALL, added two lines below while this one is still set, beats
    // both. The inner scope takes the two overrides away again.
    ScopedEnv overriding("LC_MESSAGES", "es_MX.UTF-8");
    EXPECT_EQ(CallText("os_get_language", {}), "es");
    ScopedEnv first("LC_ALL", "it_IT.UTF-8");
    EXPECT_EQ(CallText("os_get_language", {}), "it");
    EXPECT_EQ(CallText("os_get_region", {}), "IT");
  }
  // The identifiers as the table lists them, first match winning.
  EXPECT_STREQ(Platform_LanguageCodeOfId(0x0C), "fr");
  EXPECT_STREQ(Platform_LanguageCodeOfId(0x06), "da");
  // The same answer the hsb_DE row gets above.
  EXPECT_STREQ(Platform_LanguageCodeOfId(0x2E), "dsb");
  EXPECT_STREQ(Platform_LanguageCodeOfId(3), "ca");
  // An unknown identifier gives null here, so the "--" of the built-in is not an entry found by
  // this lookup.
  EXPECT_EQ(Platform_LanguageCodeOfId(0x3FF), nullptr);
}

// ---- configuration, information, constants ---------------------------------------------------

TEST_F(TambleBuiltinsTest, InformationMapConfigurationAndFixedAnswers) {
  g_GameFile.header.configName = "Release";
  EXPECT_EQ(CallText("os_get_config", {}), "Release");
  EXPECT_EQ(CallText("Tamble_GetConfig", {}), "Release");
  // The header is global, so the name must not stay behind for other tests.
  g_GameFile.header.configName.clear();

  // Each call makes a new map and hands over its index; the caller has to destroy it. Two are
  // taken so that the udid can be compared between calls.
  const int first = static_cast<int>(CallReal("os_get_info", {}));
  const int second = static_cast<int>(CallReal("os_get_info", {}));
  EXPECT_NE(first, second);
  std::string udid;
  for (int index : {first, second}) {
    CDS_Map* map = DsMap_Get(index);
    ASSERT_NE(map, nullptr);
    for (const char* key : {"video_adapter_description", "video_adapter_vendorid", "video_adapter_deviceid",
                            "video_adapter_subsysid", "video_adapter_revision", "video_adapter_dedicatedvideomemory",
                            "video_adapter_dedicatedsystemmemory", "video_adapter_sharedsystemmemory",
                            "video_d3d11_device", "video_d3d11_context", "udid"}) {
      RValue name;
      RValue_InitUnset(&name);
      RValue_SetString(&name, key);
      const DsMapEntry* entry = map->Find(&name);
      // Freed before the assertion, because a failing ASSERT returns from the test at once and
      // would skip a later free.
      RValue_Free(&name);
      ASSERT_NE(entry, nullptr) << key;
      if (std::string(key) == "udid") {
        ASSERT_EQ(RValue_Kind(&entry->value), VALUE_STRING);
        const std::string text = RValue_GetText(&entry->value);
        // The first map supplies the reference value and the second is held against it.
        if (udid.empty()) udid = text;
        EXPECT_EQ(text, udid);  // the same for the installation, call after call
      }
    }
  }
  // A digest of the machine's identifier in GUID form, never the identifier itself.
  EXPECT_TRUE(IsGuid(udid) || udid == "NOT SUPPORTED") << udid;
  // Looks for the first eight characters of the udid in the machine's identifier, so a digest that
  // merely reformatted the identifier's leading digits would be caught.
  EXPECT_EQ(Slurp("/etc/machine-id").find(udid.substr(0, 8)), std::string::npos);
  // The maps live in the registry until destroyed by index, so dropping the local pointers would
  // not release them.
  DsMap_DestroyIndex(first);
  DsMap_DestroyIndex(second);

  struct Fixed {
    const char* name;
    double value;
  };
  const Fixed fixed[] = {{"code_is_compiled", 1},    {"extension_stubfunc_real", 0}, {"Tamble_GetPlatform", 0},
                         {"Tamble_GetDevice", -1},   {"Tamble_GetCPUDetails", 0},    {"Tamble_GetSessionKey", 0}};
  for (const Fixed& f : fixed) EXPECT_EQ(CallReal(f.name, {}), f.value) << f.name;
  EXPECT_EQ(CallReal("os_check_permission", {Str("camera")}), 0);
  EXPECT_EQ(CallReal("os_request_permission", {Str("camera")}), 0);
  EXPECT_EQ(CallReal("os_lock_orientation", {Real(1)}), 0);
  EXPECT_EQ(CallText("extension_stubfunc_string", {}), "");
  EXPECT_EQ(CallText("url_get_domain", {Real(3)}), "localhost");
  // These two set no result at all, which differs from the real 0 the calls above give.
  EXPECT_EQ(Call("os_powersave_enable", {Real(1)})->kind, VALUE_UNDEFINED);
  EXPECT_EQ(Call("shop_leave_rating", {Str("a"), Str("b"), Str("c"), Str("d")})->kind, VALUE_UNDEFINED);
  const double before = CallReal("get_timer", {});
  // Equal values are accepted, since both calls can fall on the same tick of the clock.
  EXPECT_GE(CallReal("Tamble_GetTimer", {}), before);
  const double version = Platform_GetOSVersion();
  EXPECT_TRUE(version == -1 || version >= 65536) << version;
}

// ---- the mouse of a device -------------------------------------------------------------------

TEST_F(TambleBuiltinsTest, DeviceMouseButtonsAndPosition) {
  IO_ResetAll();
  IO_StepSide.mouseDown[2][0] = 1;  // device 2, left button
  // Down and pressed are set alike because both built-ins are checked against the same column in
  // the table below.
  IO_StepSide.mousePressed[2][0] = 1;
  struct Case {
    int device, button;
    double down;
  };
  // Buttons count from 1, so button 1 reads array slot 0. Button -1 asks for any button, and
  // button 0 asks whether none is active: device 2 answers 0 to it, the idle device 1 answers 1.
  // Devices 12 and -1 are out of range and answer 0 to everything asked here, even to button 0, so
  // "no such device" is not taken for "nothing pressed".
  const Case cases[] = {{2, 1, 1}, {2, -1, 1}, {2, 0, 0}, {2, 2, 0}, {1, 1, 0}, {1, 0, 1},
                        {1, -1, 0}, {2, 4, 0}, {12, 1, 0}, {-1, 1, 0}, {12, 0, 0}};
  for (const Case& c : cases) {
    // Packs the pair into one number for the failure message: device 2 with button -1 prints 199.
    SCOPED_TRACE(c.device * 100 + c.button);
    EXPECT_EQ(CallReal("device_mouse_check_button", {Real(c.device), Real(c.button)}), c.down);
    EXPECT_EQ(CallReal("Tamble_MouseCheckButtonPressed", {Real(c.device), Real(c.button)}), c.down);
  }
  // Nothing was put in the released state, so button 1 gives 0, and button 0, meaning no button
  // was released, gives 1.
  EXPECT_EQ(CallReal("device_mouse_check_button_released", {Real(2), Real(1)}), 0);
  EXPECT_EQ(CallReal("device_mouse_check_button_released", {Real(2), Real(0)}), 1);
  IO_ResetAll();
  // Device 40 is outside the table and reads as 0.
  EXPECT_EQ(CallReal("device_mouse_x", {Real(40)}), 0);
  EXPECT_EQ(CallReal("Tamble_MouseY", {Real(3)}), IO_GetMouseWindowY(3));
}

// ---- the pause event ----------------------------------------------------------------------------

TEST_F(TambleBuiltinsTest, PausedForExactlyOneStepAfterTheFocusWentElsewhere) {
  EXPECT_EQ(CallReal("os_is_paused", {}), 0);
  // The request is only noted. The next Platform_Step turns it into the paused state, and the step
  // after that ends it, so a script sees it for one whole step.
  Pause_Request();  // the window procedure: another application was activated
  EXPECT_EQ(CallReal("os_is_paused", {}), 0);
  Platform_Step();
  EXPECT_EQ(CallReal("os_is_paused", {}), 1);
  EXPECT_EQ(CallReal("Tamble_OSPauseEvent", {}), 1);
  Platform_Step();
  EXPECT_EQ(CallReal("os_is_paused", {}), 0);
  // A further step must add nothing to the log, which the exact comparison below confirms: one
  // line for the start, one for the end.
  Platform_Step();
  EXPECT_EQ(DebugText(), "Pause event has been registered for this frame\nPause event has been unregistered\n");
}

// ---- URLs ---------------------------------------------------------------------------------------

// A stand-in for the desktop opener on PATH: it writes each argument it gets on a line of its own.
class UrlOpenTest : public TambleBuiltinsTest {
 protected:
  void SetUp() override {
    TambleBuiltinsTest::SetUp();
    fs::create_directories(bin_);
    // The script writes to a ".part" file and then renames it, because Opened waits for log_ to
    // exist and could otherwise read it half written. /bin/mv is spelled out since PATH holds
    // nothing but bin_ during these tests. With one line per argument, an address split at a space
    // would show up as two lines.
    Put(bin_ / "xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + log_.string() +
                               ".part\"\n/bin/mv \"" + log_.string() + ".part\" \"" + log_.string() + "\"\n");
    // A newly written file has no execute permission, and the opener could not be started without
    // it.
    fs::permissions(bin_ / "xdg-open", fs::perms::owner_all);
  }
  // The arguments the opener got, waiting for it a little while.
  std::string Opened() {
    // Waits at most 500 x 10 ms, about five seconds, because the opener runs as a process of its
    // own. If the file does not appear, Slurp gives the empty string and the comparison fails.
    for (int i = 0; i < 500 && !fs::exists(log_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string text = Slurp(log_);
    // Removed so that the next call waits for a new file instead of reading this one. Read each
    // opened address before opening another.
    fs::remove(log_);
    return text;
  }
  // The base class and its dir_ are constructed before the members here, so their initialisers may
  // use it.
  fs::path bin_ = dir_.path() / "bin";
  fs::path log_ = dir_.path() / "opened.txt";
};

TEST_F(UrlOpenTest, WebAndMailAddressesGoToTheOpenerAsOneArgument) {
  ScopedEnv path("PATH", bin_.c_str());
  // The space stays as it is, and the double quote becomes %22. A result of 0 means the opener was
  // started.
  EXPECT_EQ(CallReal("url_open", {Str("https://example.com/a b\"c?q=1")}), 0);
  EXPECT_EQ(Opened(), "https://example.com/a b%22c?q=1\n");
  // In the C++ literal every doubled backslash is one, so the address starts with two. They all
  // turn into slashes, and the upper-case scheme is accepted and kept.
  EXPECT_EQ(CallReal("url_open_ext", {Str("HTTP:\\\\example.com\\\\x\\y"), Str("_blank")}), 0);
  EXPECT_EQ(Opened(), "HTTP://example.com/x/y\n");
  EXPECT_EQ(CallReal("url_open_full", {Str("mailto:someone@example.com"), Str("_blank"), Str("")}), 0);
  EXPECT_EQ(Opened(), "mailto:someone@example.com\n");
  EXPECT_EQ(CallReal("Tamble_OpenURL", {Str("http:///example.com//a///b")}), 0);
  EXPECT_EQ(Opened(), "http://example.com/a/b\n");
  EXPECT_EQ(Errors(), "");
  // With no scheme in front, the leading pair shrinks as well.
  EXPECT_EQ(Platform_NormaliseUrl("//a//b"), "/a/b");
}

TEST_F(UrlOpenTest, EverythingElseIsRefusedWithItsOwnReport) {
  ScopedEnv path("PATH", bin_.c_str());
  // Because this file exists, "page.html" gets past the missing-protocol check and is turned down
  // at the later stage, with result 1.
  Put(root_ + "/save/page.html", "<p>saved</p>");
  struct Case {
    std::vector<RValue*> args;
    double result;
    const char* error;
    const char* debug;
  };
  // The result alone does not tell success: it is 1 when the address reached the launch stage and
  // was refused there, but 0 when an earlier check reported an error. That is why each row also
  // names its report and its debug text, which stays empty for the early checks. "C:/missing.html"
  // shows that a drive letter does not count as a protocol, and "FILE:/etc/passwd" that the file
  // scheme is recognised in upper case and with a single slash.
  const Case cases[] = {
      {{Str("page.html")}, 1, "Could not launch openUrl", "OpenURL: only http, https and mailto URLs are opened.\n"},
      {{Str("C:/missing.html")}, 0,
       "Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or included file.",
       ""},
      {{Str("nothing-here")}, 0,
       "Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or included file.",
       ""},
      {{Str("FILE:/etc/passwd")}, 0, "file URI protocol not support.", ""},
      {{Str("file:///etc/passwd")}, 0, "file URI protocol not support.", ""},
      {{Str("ftp://example.com/x")}, 1, "Could not launch openUrl",
       "OpenURL: only http, https and mailto URLs are opened.\n"},
      {{Str("javascript:alert(1)")}, 1, "Could not launch openUrl",
       "OpenURL: only http, https and mailto URLs are opened.\n"},
      {{Str("http://a"), Str("b")}, 0, "Illegal argument count", ""},
      {{}, 0, "Illegal argument count", ""},
      {{Real(5)}, 0, "Illegal argument type", ""},
  };
  for (const Case& c : cases) {
    ClearErrors();
    // The debug text keeps growing across rows, so its length is noted and only what this call
    // adds is compared.
    const size_t debugBefore = DebugText().size();
    EXPECT_EQ(CallReal("url_open", c.args), c.result);
    EXPECT_TRUE(SawError(c.error)) << c.error << "\n" << Errors();
    EXPECT_EQ(DebugText().substr(debugBefore), c.debug);
    // A refused address is reported as an ordinary error and does not end the game.
    EXPECT_EQ(Fatals(), 0);
  }
  EXPECT_FALSE(fs::exists(log_));

  // No opener at all, or one that cannot run.
  ClearErrors();
  {
    // This folder is not created, so the search along PATH finds no opener. The address itself is
    // acceptable, which leaves the launch as the failing part.
    ScopedEnv none("PATH", (dir_.path() / "empty").c_str());
    EXPECT_EQ(CallReal("url_open", {Str("https://example.com")}), 1);
    EXPECT_TRUE(SawError("Could not launch openUrl"));
    EXPECT_NE(DebugText().find("OpenURL: Failed to identify registry key.\n"), std::string::npos);
  }
}

// ---- digests and base64 --------------------------------------------------------------------------

// Expected digests from Python's hashlib (md5 / sha1 of the bytes named in each row).
TEST_F(TambleBuiltinsTest, DigestsMatchPythonHashlib) {
  struct Case {
    const char* name;
    const char* text;
    const char* digest;
  };
  // The two families hash different bytes: the utf8 ones the text as stored, the unicode ones two
  // bytes for each 16-bit unit, low byte first. The empty text has no bytes either way, so both
  // md5 rows share one digest. No terminating zero is hashed, as that would change the digests of
  // the empty text.
  const Case cases[] = {
      {"md5_string_utf8", "", "d41d8cd98f00b204e9800998ecf8427e"},
      {"sha1_string_utf8", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"md5_string_unicode", "", "d41d8cd98f00b204e9800998ecf8427e"},
      // b"A\x00"
      {"md5_string_unicode", "A", "8214d1003f68a7d9b0356c0cbd7eee1a"},
      {"sha1_string_unicode", "A", "ef420abfddbda7b9ee665d85ef62e4a437554003"},
      // U+1F600: b"\x00\xf6\x01\x00", its low and high halves, not a surrogate pair
      {"md5_string_unicode", "\xF0\x9F\x98\x80", "3a027bf5e5541e10f98dc576cc42b991"},
      {"sha1_string_unicode", "\xF0\x9F\x98\x80", "c7caa935d2910f33488d8a17bd12be06d29cee1c"},
      // "héllo wörld ✓" as UTF-8, and as UTF-16LE
      {"md5_string_utf8", "h\xC3\xA9llo w\xC3\xB6rld \xE2\x9C\x93", "aa0c8a307a4488bfe0cb56530da19bc3"},
      {"sha1_string_utf8", "h\xC3\xA9llo w\xC3\xB6rld \xE2\x9C\x93", "a5e7f35caea50aa6f3bc37d2f24a540fc0b3cb32"},
      {"md5_string_unicode", "h\xC3\xA9llo w\xC3\xB6rld \xE2\x9C\x93", "7cdda3aad01492ad568376a3248d6103"},
      {"sha1_string_unicode", "h\xC3\xA9llo w\xC3\xB6rld \xE2\x9C\x93", "41e8ed60e5d468dfd3bc90bc742f769348a70cf7"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.name, c.text), c.digest) << c.name << " " << c.text;
  // A number is hashed as its text.
  EXPECT_EQ(CallText("md5_string_utf8", {Real(12)}), CallText("md5_string_utf8", {Str("12")}));
  // A sequence cut short by the end of the text stops there.
  EXPECT_EQ(Digest_UnicodeUnits("a\xE2\x9C").substr(0, 2), std::string("a\0", 2));

  // bytes(range(256)) * 20 + b"tail" in the save area, b"bundle file\n" beside the data file.
  std::string saved;
  // 20 x 256 + 4 = 5124 bytes with every byte value in them, so stopping at a zero byte or
  // translating line ends would change the digest.
  for (int i = 0; i < 20; ++i) {
    for (int b = 0; b < 256; ++b) saved += static_cast<char>(b);
  }
  saved += "tail";
  Put(root_ + "/save/blob.bin", saved);
  Put(root_ + "/game/readme.txt", "bundle file\n");
  EXPECT_EQ(Text("md5_file", "blob.bin"), "1cc746193256e3e4e6dba1d4d4d1d56e");
  EXPECT_EQ(Text("sha1_file", "blob.bin"), "410c74e022d70bca78089ea48f156f1ce444e339");
  // The file is absent from the save area, so the lookup goes on to the bundle.
  EXPECT_EQ(Text("md5_file", "readme.txt"), "f37bcd176cdf5b8e78938bc73771a802");
  EXPECT_EQ(Text("sha1_file", "readme.txt"), "d78769032eb406c6da6f783755820bd2198b47bd");
  // A file that is not there gives the empty string and reports nothing, as the error check at the
  // end confirms. A path that climbs out of the save area gets the same answer.
  EXPECT_EQ(Text("md5_file", "missing.bin"), "");
  EXPECT_EQ(Text("sha1_file", "../outside.bin"), "");
  EXPECT_EQ(Errors(), "");
}

// A file of 2 GiB is hashed in pieces: read whole it was refused and gave the empty string.
TEST_F(TambleBuiltinsTest, FileDigestCoversAFileTooLargeToReadWhole) {
  Put(root_ + "/save/huge.bin", "");
  // 1 << 31 is 2147483648, one more than a signed 32-bit size can hold. The shift is done in
  // uintmax_t because it would not fit an int either. The unwritten part reads as zero bytes.
  fs::resize_file(root_ + "/save/huge.bin", uintmax_t{1} << 31);  // sparse: no disk space
  // hashlib.md5(bytes(2**31)).hexdigest()
  EXPECT_EQ(Text("md5_file", "huge.bin"), "a981130cf2b7e09f4686dc273cf7187e");
  // A folder is no file.
  fs::create_directories(root_ + "/save/folder");
  EXPECT_EQ(Text("sha1_file", "folder"), "");
}

TEST_F(TambleBuiltinsTest, Base64OfTexts) {
  // Three bytes make four digits. One byte needs two digits and two padding signs, while
  // "h\xC3\xA9llo" is six bytes and comes to eight digits without padding.
  EXPECT_EQ(Text("base64_encode", ""), "");
  EXPECT_EQ(Text("base64_encode", "a"), "YQ==");
  EXPECT_EQ(Text("base64_encode", "h\xC3\xA9llo"), "aMOpbGxv");
  EXPECT_EQ(Text("base64_decode", "aMOpbGxv"), "h\xC3\xA9llo");
  // The three bytes 61 00 62: the text ends at the zero byte.
  EXPECT_EQ(Text("base64_decode", "YQBi"), "a");
  // Decoding stops at the space: "YWJj" gives "abc", and the valid group after it is not read.
  EXPECT_EQ(Text("base64_decode", "YWJj ZGVm"), "abc");
  // One digit carries six bits, too few for a byte, so nothing comes out.
  EXPECT_EQ(Text("base64_decode", "Y"), "");
  EXPECT_EQ(Text("base64_decode", "!!!!"), "");
}

// ---- runner control ------------------------------------------------------------------------------

TEST_F(TambleBuiltinsTest, ReleaseModeSwapsTheGridAccessors) {
  BuiltinRoutine checked = nullptr;
  BuiltinRoutine now = nullptr;
  // The routine registered at the start is kept as the reference. Comparing pointers shows which
  // accessor the table holds without having to call it on a grid.
  Code_Function_GetEntry(IndexOf("ds_grid_get"), nullptr, &checked, nullptr);
  EXPECT_EQ(Call("xyl_release_mode", {Real(1)})->kind, VALUE_UNDEFINED);
  Code_Function_GetEntry(IndexOf("ds_grid_get"), nullptr, &now, nullptr);
  EXPECT_NE(now, checked);
  // The argument counts as on from 0.5 upwards and as off at 0.49.
  Call("xyl_release_mode", {Real(0.5)});
  Code_Function_GetEntry(IndexOf("ds_grid_get"), nullptr, &now, nullptr);
  EXPECT_NE(now, checked);
  Call("xyl_release_mode", {Real(0.49)});
  Code_Function_GetEntry(IndexOf("ds_grid_get"), nullptr, &now, nullptr);
  // Switching off brings back the very routine from the start, which also leaves the shared table
  // as other tests expect it.
  EXPECT_EQ(now, checked);
}

TEST_F(TambleBuiltinsTest, PlayerRunPreparesTheGameChange) {
  const std::string current = root_ + "/game/data.win";
  // The running game's path has to be set first, since it becomes the file to return to.
  Runner_SetText(&g_RunnerState.dataFilePath, current.c_str());
  Put(root_ + "/game/other game.win", "FORM");
  // The space in the file name and the quotes in the save name are there to show that both are
  // stored unchanged.
  EXPECT_EQ(Call("tbg_player_run", {Str("other game.win"), Str("slot \"1\""), Real(0), Real(0)})->kind,
            VALUE_UNDEFINED);
  ASSERT_TRUE(g_PendingGameChange.pending);
  EXPECT_STREQ(g_PendingGameChange.dataFile, (root_ + "/game/other game.win").c_str());
  EXPECT_STREQ(g_PendingGameChange.returnFile, current.c_str());
  // The save prefix is the current prefix with the argument appended, with no slash added at the
  // end.
  EXPECT_STREQ(g_PendingGameChange.savePrefix, (root_ + "/save/slot \"1\"").c_str());
  EXPECT_EQ(DebugText(), "Launching game from tbg_player_run..\n");
  // The rebuilt line names exactly these files.
  const std::string line = Runner_GameChangeLine(g_PendingGameChange.dataFile, g_PendingGameChange.returnFile);
  // Each path stands in quotes, so the space in "other game.win" does not split it into two
  // arguments.
  EXPECT_EQ(line, "-game \"" + root_ + "/game/other game.win\" -exit \"" + current + "\"");

  // A game in the save area wins over the bundle; one found nowhere is named in the save area.
  Put(root_ + "/save/other game.win", "FORM");
  // The same name now exists in both places. Each call replaces the pending change, so the checks
  // see the latest one.
  Call("tbg_player_run", {Str("other game.win"), Str("s"), Real(0), Real(0)});
  EXPECT_STREQ(g_PendingGameChange.dataFile, (root_ + "/save/other game.win").c_str());
  Call("tbg_player_run", {Str("nowhere.win"), Str("s"), Real(0), Real(0)});
  EXPECT_STREQ(g_PendingGameChange.dataFile, (root_ + "/save/nowhere.win").c_str());
  // Clears the global path, which would otherwise still name the scratch folder.
  Runner_SetText(&g_RunnerState.dataFilePath, nullptr);
}

TEST_F(TambleBuiltinsTest, RestartedAndLaunchArguments) {
  // The built-in answers the opposite of firstPass, so 1 means the game has already gone through a
  // start.
  g_RunnerState.firstPass = true;
  EXPECT_EQ(CallReal("tbg_player_restarted", {}), 0);
  g_RunnerState.firstPass = false;
  EXPECT_EQ(CallReal("tbg_player_restarted", {}), 1);
  // Put back to true, because the flag outlives this test.
  g_RunnerState.firstPass = true;
  g_CommandLine.launchArgument = "level/7";
  EXPECT_EQ(CallText("tbg_player_launch_args", {}), "level/7");
  g_CommandLine.launchArgument.clear();
  EXPECT_EQ(CallText("tbg_player_launch_args", {}), "");
}

}  // namespace tamble_functions_test
