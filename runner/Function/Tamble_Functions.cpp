/*
 * Answers script calls about the system, the mouse of a device, URLs, digests and base64, and lets
 * a script switch accessors or queue another game. The table near the end ties script names to
 * handlers, and PlatformFunctions_RegisterBuiltins hands it to the function registry. A handler
 * reads args and leaves its answer in result; handlers that differ in one step share a helper,
 * which takes that step as a function pointer, a flag or a digest type. Nothing is remembered
 * between calls here: lasting state lives in the runner's globals and in the services called.
 */
#include "runner/Function/Tamble_Functions.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runner/Base/Base64.h"
#include "runner/Base/MD5.h"
#include "runner/Base/Sha1.h"
#include "runner/Base/Utf8.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Console.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_DS.h"
#include "runner/Function/Function_VertexBuffer.h"
#include "runner/Function/Tamble_Platform.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/IO/IO_Input.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/PlatformStep.h"
#include "runner/Runner/Runner_Main.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/Paths.h"
#include "runner/Support/RunState.h"
#include "runner/Support/Timing.h"

namespace {

// Counted in bytes, without the terminator; F_os_get_info cuts a longer identifier to this size.
constexpr size_t kUdidMax = 2047;

// ---- queries ------------------------------------------------------------------------------------

KW_BUILTIN(F_os_get_language) { RValue_SetString(result, Platform_GetLanguageCode().c_str()); }
KW_BUILTIN(F_os_get_region) { RValue_SetString(result, Platform_GetRegionCode().c_str()); }
KW_BUILTIN(F_os_get_config) { RValue_SetString(result, g_GameFile.header.configName.c_str()); }

KW_BUILTIN(F_os_get_info) {
  // Each call creates a new map, and nothing here destroys it: the script receives the index and
  // with it the map.
  const int index = Platform_FillVideoInfo();
  std::string udid = Platform_GetMachineId();
  if (udid != "NOT YET SUPPORTED") {
    if (udid.size() > kUdidMax) udid.resize(kUdidMax);
    // The index is looked up again because Platform_FillVideoInfo returns only a number; without a
    // map the udid is left out and the index is still returned.
    CDS_Map* map = DsMap_Get(index);
    if (map != nullptr) map->AddStringKey("udid", 0, udid.c_str());
  }
  RValue_SetReal(result, index);
}

KW_BUILTIN(F_os_is_network_connected) { RValue_SetReal(result, Platform_IsNetworkConnected() ? 1 : 0); }
KW_BUILTIN(F_os_is_paused) { RValue_SetReal(result, Pause_IsPaused() ? 1 : 0); }

// Power saving and orientation have no platform service here; the arguments are still read.
KW_BUILTIN(F_os_powersave_enable) {
  KW_NEED_ARGS(1);
  Arg_GetBool(args, 0);
}
KW_BUILTIN(F_os_lock_orientation) {
  KW_NEED_ARGS(1);
  Arg_GetInt32(args, 0);
  RValue_SetReal(result, 0);
}
KW_BUILTIN(F_shop_leave_rating) {
  // Reads at most four arguments, last to first, and drops them. With argc 6 it starts at index 3;
  // with argc 0 it starts at -1 and reads nothing. No result is written.
  for (int i = argc < 4 ? argc - 1 : 3; i >= 0; --i) Arg_GetString(args, i);
}

// A double holds whole numbers exactly up to 2^53, which in microseconds is about 285 years, so
// the conversion loses nothing in practice.
KW_BUILTIN(F_get_timer) { RValue_SetReal(result, static_cast<double>(Timing_GetMicroseconds())); }

// These fixed answers serve several rows of the table at once, so changing one changes every name
// bound to it; F_zero, for instance, answers both permission calls and Tamble_GetPlatform.
KW_BUILTIN(F_zero) { RValue_SetReal(result, 0); }
KW_BUILTIN(F_one) { RValue_SetReal(result, 1); }
KW_BUILTIN(F_minus_one) { RValue_SetReal(result, -1); }
KW_BUILTIN(F_empty_string) { RValue_SetString(result, ""); }
KW_BUILTIN(F_url_get_domain) { RValue_SetString(result, "localhost"); }

// ---- the mouse of a device ------------------------------------------------------------------------

// Button 1-3 that button; -1 any of them; 0 none of them; other buttons and devices outside 0-9
// false.
void DeviceButton(RValue* result, int argc, RValue* args, bool (*test)(int, int)) {
  // With too few arguments the result is left as the caller set it, not turned into false.
  if (argc < 2) return;
  const int device = Arg_GetInt32(args, 0);
  const int button = Arg_GetInt32(args, 1);
  bool answer = false;
  if (device >= 0 && device < kIO_MouseDevices) {
    if (button >= 1 && button <= kIO_MouseButtons) {
      // The input tests take the button first and the device second, the reverse of the script's
      // argument order.
      answer = test(button, device);
    } else if (button == -1 || button == 0) {
      bool any = false;
      for (int b = 1; b <= kIO_MouseButtons; ++b) any = any || test(b, device);
      // With only button 2 down, -1 answers 1 and 0 answers 0. With no button down, the two
      // answers swap.
      answer = button == -1 ? any : !any;
    }
  }
  RValue_SetReal(result, answer ? 1 : 0);
}

KW_BUILTIN(F_device_mouse_check_button) { DeviceButton(result, argc, args, &IO_MouseButtonDown); }
KW_BUILTIN(F_device_mouse_check_button_pressed) { DeviceButton(result, argc, args, &IO_MouseButtonPressed); }
KW_BUILTIN(F_device_mouse_check_button_released) { DeviceButton(result, argc, args, &IO_MouseButtonReleased); }

// The device's position in room coordinates.
void DevicePosition(RValue* result, int argc, RValue* args, bool wantX) {
  if (argc < 1) return;
  int x = 0;
  int y = 0;
  Window_GetMouseRoomPos(Arg_GetInt32(args, 0), &x, &y);
  RValue_SetReal(result, wantX ? x : y);
}

KW_BUILTIN(F_device_mouse_x) { DevicePosition(result, argc, args, true); }
KW_BUILTIN(F_device_mouse_y) { DevicePosition(result, argc, args, false); }

// ---- URLs ---------------------------------------------------------------------------------------

bool StartsWithIgnoringCase(const char* text, const char* prefix) {
  // Only text is folded, and only A-Z, so the prefix must be given in lower case. A text shorter
  // than the prefix fails at its terminator, before anything past it is read.
  for (; *prefix != '\0'; ++text, ++prefix) {
    const char c = *text >= 'A' && *text <= 'Z' ? static_cast<char>(*text - 'A' + 'a') : *text;
    if (c != *prefix) return false;
  }
  return true;
}

void OpenUrl(RValue* result, int argc, RValue* args) {
  RValue_SetReal(result, 0);
  if (argc != 1) {
    Error_ReportRuntime("Illegal argument count", false);
    return;
  }
  if (RValue_Kind(&args[0]) != VALUE_STRING) {
    Error_ReportRuntime("Illegal argument type", false);
    return;
  }
  const char* url = Arg_GetString(args, 0);
  const char* colon = std::strchr(url, ':');
  std::string target = url;
  // No scheme, or a drive letter: the name of a saved or included file.
  if (colon == nullptr || colon - url == 1) {
    const std::string path = File_ExistingPath(url);
    if (path.empty()) {
      Error_ReportRuntime(
          "Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or included file.",
          false);
      return;
    }
    target = "file:/" + path;
  } else if (StartsWithIgnoringCase(url, "file:/")) {
    // The test ignores case, so "FILE:/x" is refused as well.
    Error_ReportRuntime("file URI protocol not support.", false);
    return;
  }
  // OpenURL answers 0 once the opener has been started and 1 when it refuses the address or cannot
  // start it.
  RValue_SetReal(result, OpenURL(target.c_str()));
}

KW_BUILTIN(F_url_open) { OpenUrl(result, argc, args); }
// The extra arguments (target, options) are not used here.
KW_BUILTIN(F_url_open_ext) { OpenUrl(result, argc < 1 ? argc : 1, args); }

// ---- digests and base64 -------------------------------------------------------------------------

std::string Hex(const uint8_t* bytes, size_t count) {
  // The high half of a byte comes first and zeros are kept: 0x0A gives "0a", so 16 digest bytes
  // always make 32 characters.
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

// The two digests fed in pieces: init on construction, Update, then Text once.
struct Md5Digest {
  Md5Context context;
  Md5Digest() { Md5_Init(&context); }
  void Update(const void* bytes, size_t count) { Md5_Update(&context, bytes, count); }
  std::string Text() {
    Md5_Final(&context);
    return Hex(context.digest, sizeof context.digest);
  }
};

// Offers the same constructor, Update and Text as Md5Digest; the templates below rely on those
// names alone, without a common base class.
struct Sha1Digest {
  Sha1Context context;
  Sha1Digest() { Sha1_Init(&context); }
  void Update(const void* bytes, size_t count) { Sha1_Update(&context, bytes, count); }
  std::string Text() {
    Sha1_Final(&context);
    // Five words of eight hex digits make 40 characters, plus the terminator.
    char text[41];
    // The words are printed as numbers, so the text doesn't depend on the machine's byte order.
    // The 08 keeps leading zeros: 0x1a becomes "0000001a".
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x%08x", context.state[0], context.state[1], context.state[2],
                  context.state[3], context.state[4]);
    return text;
  }
};

template <typename Digest>
void DigestUtf8(RValue* result, int argc, RValue* args) {
  if (argc < 1) return;
  const char* text = Arg_GetString(args, 0);
  Digest digest;
  // The terminator is not part of the input. An empty text feeds no bytes and still gets a full
  // digest, not an empty result.
  digest.Update(text, std::strlen(text));
  RValue_SetString(result, digest.Text().c_str());
}

template <typename Digest>
void DigestUnicode(RValue* result, int argc, RValue* args) {
  if (argc < 1) return;
  const std::string units = Digest_UnicodeUnits(Arg_GetString(args, 0));
  Digest digest;
  // The size comes from the string and not from strlen, because the units contain zero bytes: "A"
  // is 41 00.
  digest.Update(units.data(), units.size());
  RValue_SetString(result, digest.Text().c_str());
}

// A saved file first, then an included one; the empty string when neither exists or a read fails.
// The file is fed in pieces: a whole-file read refuses files of 2 GiB and more.
template <typename Digest>
void DigestFile(RValue* result, int argc, RValue* args) {
  if (argc < 1) return;
  // Set before the first check, so that each early return below leaves the empty string as the
  // answer.
  RValue_SetString(result, "");
  const std::string path = File_ExistingPath(Arg_GetString(args, 0));
  if (path.empty()) return;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return;
  Digest digest;
  uint8_t chunk[2048];
  // A 5000-byte file arrives as 2048, 2048 and 904 bytes; a count of 0 ends the loop. An empty
  // file therefore gets the digest of no bytes, which differs from the empty string of a failure.
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) digest.Update(chunk, n);
  // fread also returns 0 on an error, so only ferror tells a broken read from the end of the file.
  // It must be asked before fclose, after which the stream is gone.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (!failed) RValue_SetString(result, digest.Text().c_str());
}

KW_BUILTIN(F_md5_string_utf8) { DigestUtf8<Md5Digest>(result, argc, args); }
KW_BUILTIN(F_md5_string_unicode) { DigestUnicode<Md5Digest>(result, argc, args); }
KW_BUILTIN(F_md5_file) { DigestFile<Md5Digest>(result, argc, args); }
KW_BUILTIN(F_sha1_string_utf8) { DigestUtf8<Sha1Digest>(result, argc, args); }
KW_BUILTIN(F_sha1_string_unicode) { DigestUnicode<Sha1Digest>(result, argc, args); }
KW_BUILTIN(F_sha1_file) { DigestFile<Sha1Digest>(result, argc, args); }

KW_BUILTIN(F_base64_encode) {
  KW_NEED_ARGS(1);
  const char* text = Arg_GetString(args, 0);
  const size_t length = std::strlen(text);
  // Keeps the casts to int in range: at the limit the encoded text is about 1.43 billion
  // characters, still below INT_MAX.
  if (length > static_cast<size_t>(INT_MAX / 2)) {
    RValue_SetString(result, "");
    return;
  }
  // Each started group of three bytes becomes four characters, plus a terminator: 5 bytes need 4 *
  // 2 + 1 = 9. The vector starts zeroed.
  std::vector<char> out(4 * ((length + 2) / 3) + 1);
  Base64_Encode(reinterpret_cast<const uint8_t*>(text), static_cast<int>(length), out.data());
  RValue_SetString(result, out.data());
}

// The decoded bytes read as a text: they end at the first zero byte.
KW_BUILTIN(F_base64_decode) {
  KW_NEED_ARGS(1);
  const char* text = Arg_GetString(args, 0);
  const size_t length = std::strlen(text);
  if (length > static_cast<size_t>(INT_MAX / 2)) {
    RValue_SetString(result, "");
    return;
  }
  // Four characters decode to at most three bytes: 8 characters give up to 6 bytes in a buffer of
  // 10. The spare zeros end the text when it is read back below.
  std::vector<uint8_t> out(3 * length / 4 + 4, 0);
  // The number passed is the size of the output buffer, not the length of the text.
  Base64_Decode(text, static_cast<int>(out.size()), out.data(), true);
  RValue_SetString(result, reinterpret_cast<const char*>(out.data()));
}

// ---- runner control -----------------------------------------------------------------------------

// Release mode drops the argument checks of the grid and vertex writers.
KW_BUILTIN(F_xyl_release_mode) {
  KW_NEED_ARGS(1);
  // An argument of 1 drops the checks and 0 brings them back. Both families get the same flag, so
  // they change mode together.
  const bool checked = Arg_GetReal(args, 0) < 0.5;
  DS_SelectGridAccessors(checked);
  VertexBuffer_SelectAccessors(checked);
}

// The next game runs after this frame; this one is started again when that one ends.
KW_BUILTIN(F_tbg_player_run) {
  KW_NEED_ARGS(2);
  const char* game = Arg_GetString(args, 0);
  const std::string saveName = Arg_GetString(args, 1);
  std::string gamePath;
  // A saved file wins over an included one of the same name. When neither exists, the name is
  // resolved as a save path, and the launch test below decides.
  if (!File_SaveExists(game) && File_BundleExists(game)) {
    File_ResolveBundlePath(gamePath, game);
  } else {
    File_ResolveSavePath(gamePath, game);
  }
  std::string savePath;
  File_ResolveSavePath(savePath, saveName.c_str());
  std::string parentPath;
  File_ResolveSavePath(parentPath, "");
  const char* current = g_RunnerState.dataFilePath;
  // An empty game path stops here, before Runner_SetPendingGameChange is called.
  if (gamePath.empty() || !Runner_SetPendingGameChange(gamePath.c_str(), current, savePath.c_str())) {
    DebugConsole->Output("tbg_player_run: cannot launch %s\n", game);
    return;
  }
  // Done only once the change has been accepted, so a failed launch leaves the parent save
  // directory as it was.
  File_SetParentSaveDirectory(parentPath.c_str());
  DebugConsole->Output("Launching game from tbg_player_run..\n");
}

// The flag is inverted: 0 during the first pass, 1 afterwards.
KW_BUILTIN(F_tbg_player_restarted) { RValue_SetReal(result, g_RunnerState.firstPass ? 0 : 1); }
KW_BUILTIN(F_tbg_player_launch_args) { RValue_SetString(result, g_CommandLine.launchArgument.c_str()); }

// Alternative names point at one handler and so can't drift apart. url_open_ext and url_open_full
// differ only in the last number of their rows.
const BuiltinRow kRows[] = {
    {"os_get_language", F_os_get_language, 0},
    {"os_get_region", F_os_get_region, 0},
    {"os_get_config", F_os_get_config, 0},
    {"Tamble_GetConfig", F_os_get_config, 0},
    {"os_get_info", F_os_get_info, 0},
    {"os_is_network_connected", F_os_is_network_connected, 0},
    {"os_is_paused", F_os_is_paused, 0},
    {"Tamble_OSPauseEvent", F_os_is_paused, 0},
    {"os_powersave_enable", F_os_powersave_enable, 1},
    {"os_lock_orientation", F_os_lock_orientation, 1},
    {"os_check_permission", F_zero, 1},
    {"os_request_permission", F_zero, 1},
    {"get_timer", F_get_timer, 0},
    {"Tamble_GetTimer", F_get_timer, 0},
    {"Tamble_GetPlatform", F_zero, 0},
    {"Tamble_GetDevice", F_minus_one, 0},
    {"Tamble_GetCPUDetails", F_zero, 0},
    {"Tamble_GetSessionKey", F_zero, 0},
    {"url_open", F_url_open, 1},
    {"Tamble_OpenURL", F_url_open, 1},
    {"url_open_ext", F_url_open_ext, 2},
    {"Tamble_OpenURL_ext", F_url_open_ext, 2},
    {"url_open_full", F_url_open_ext, 3},
    {"Tamble_OpenURL_full", F_url_open_ext, 3},
    {"url_get_domain", F_url_get_domain, 1},
    {"md5_string_utf8", F_md5_string_utf8, 1},
    {"md5_string_unicode", F_md5_string_unicode, 1},
    {"md5_file", F_md5_file, 1},
    {"sha1_string_utf8", F_sha1_string_utf8, 1},
    {"sha1_string_unicode", F_sha1_string_unicode, 1},
    {"sha1_file", F_sha1_file, 1},
    {"base64_encode", F_base64_encode, 1},
    {"base64_decode", F_base64_decode, 1},
    {"code_is_compiled", F_one, 0},
    {"extension_stubfunc_real", F_zero, 0},
    {"extension_stubfunc_string", F_empty_string, 0},
    {"xyl_release_mode", F_xyl_release_mode, 1},
    {"tbg_player_run", F_tbg_player_run, 4},
    {"tbg_player_restarted", F_tbg_player_restarted, 0},
    {"tbg_player_launch_args", F_tbg_player_launch_args, 0},
    {"device_mouse_check_button", F_device_mouse_check_button, 2},
    {"Tamble_MouseCheckButton", F_device_mouse_check_button, 2},
    {"device_mouse_check_button_pressed", F_device_mouse_check_button_pressed, 2},
    {"Tamble_MouseCheckButtonPressed", F_device_mouse_check_button_pressed, 2},
    {"device_mouse_check_button_released", F_device_mouse_check_button_released, 2},
    {"Tamble_MouseCheckButtonReleased", F_device_mouse_check_button_released, 2},
    {"device_mouse_x", F_device_mouse_x, 1},
    {"Tamble_MouseX", F_device_mouse_x, 1},
    {"device_mouse_y", F_device_mouse_y, 1},
    {"Tamble_MouseY", F_device_mouse_y, 1},
    {"shop_leave_rating", F_shop_leave_rating, 4},
    {"Tamble_LeaveRating", F_shop_leave_rating, 4},
};

}  // namespace

std::string Digest_UnicodeUnits(const char* text) {
  std::string units;
  if (text == nullptr) return units;
  const char* p = text;
  // The loop depends on Utf8_GetChar moving p past the character it reads; nothing else advances
  // it.
  while (*p != '\0') {
    const uint32_t c = static_cast<uint32_t>(Utf8_GetChar(&p));
    units += static_cast<char>(c & 0xFF);
    units += static_cast<char>((c >> 8) & 0xFF);
    // U+00E9 gives E9 00, while U+1F600 gives 00 F6 01 00. This is not a UTF-16 surrogate pair, so
    // digests of such texts differ from those of their UTF-16 form.
    if (c > 0xFFFF) {
      units += static_cast<char>((c >> 16) & 0xFF);
      units += static_cast<char>((c >> 24) & 0xFF);
    }
  }
  return units;
}

void PlatformFunctions_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
