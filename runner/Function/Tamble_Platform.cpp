#include "runner/Function/Tamble_Platform.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "host/os/Process.h"
#include "host/os/SystemInfo.h"
#include "runner/Base/Sha1.h"
#include "runner/Code/Console.h"
#include "runner/Code/Error.h"
#include "runner/Code/RValue.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_Registry.h"

namespace {

struct LanguageRow {
  int id;  // the primary language identifier of a locale (its low 10 bits)
  const char* code;
};
// Searched in order, the first match winning: identifiers listed twice keep their first code.
const LanguageRow kLanguages[] = {
    {54, "af"},   {28, "sq"},   {132, "gsw"}, {94, "am"},   {1, "ar"},    {43, "hy"},   {77, "as"},
    {44, "az"},   {109, "ba"},  {45, "eu"},   {35, "be"},   {69, "bn"},   {126, "br"},  {2, "bg"},
    {146, "ku"},  {92, "chr"},  {3, "ca"},    {4, "zh"},    {131, "co"},  {26, "hr"},   {5, "cs"},
    {6, "da"},    {140, "prs"}, {101, "dv"},  {19, "nl"},   {9, "en"},    {37, "et"},   {56, "fo"},
    {100, "fil"}, {11, "fi"},   {12, "fr"},   {98, "fy"},   {86, "gl"},   {55, "ka"},   {7, "de"},
    {8, "el"},    {111, "kl"},  {71, "gu"},   {104, "ha"},  {117, "haw"}, {13, "he"},   {57, "hi"},
    {14, "hu"},   {15, "is"},   {112, "ig"},  {33, "id"},   {93, "iu"},   {60, "ga"},   {52, "xh"},
    {53, "zu"},   {16, "it"},   {17, "ja"},   {75, "kn"},   {63, "kk"},   {83, "km"},   {134, "qut"},
    {135, "rw"},  {87, "kok"},  {18, "ko"},   {64, "ky"},   {84, "lo"},   {38, "lv"},   {39, "lt"},
    {46, "dsb"},  {110, "lb"},  {47, "mk"},   {62, "ms"},   {76, "ml"},   {58, "mt"},   {129, "mi"},
    {122, "arn"}, {78, "mr"},   {124, "moh"}, {80, "mn"},   {97, "ne"},   {20, "no"},   {130, "oc"},
    {72, "or"},   {99, "ps"},   {21, "pl"},   {22, "pt"},   {103, "ff"},  {70, "pa"},   {107, "quz"},
    {24, "ro"},   {23, "rm"},   {25, "ru"},   {133, "sah"}, {59, "smn"},  {79, "sa"},   {108, "nso"},
    {50, "tn"},   {91, "si"},   {27, "sk"},   {36, "sl"},   {10, "es"},   {65, "sw"},   {29, "sv"},
    {90, "syr"},  {40, "tg"},   {95, "tzm"},  {73, "ta"},   {68, "tt"},   {74, "te"},   {30, "th"},
    {81, "bo"},   {115, "ti"},  {31, "tr"},   {66, "tk"},   {34, "uk"},   {46, "hsb"},  {32, "ur"},
    {128, "ug"},  {67, "uz"},   {3, "ca"},    {42, "vi"},   {82, "cy"},   {136, "wo"},  {120, "ii"},
    {106, "yo"},
};
static_assert(std::size(kLanguages) == 120);

// Locale codes of languages that share one primary identifier with a code of the table: the
// system files them under that identifier (Norwegian Bokmal and Nynorsk, the Serbo-Croatian
// family, the Sami languages, Central Kurdish).
const LanguageRow kSharedIdentifiers[] = {
    {20, "nb"}, {20, "nn"}, {26, "sr"}, {26, "bs"}, {59, "se"}, {59, "sma"}, {59, "smj"}, {59, "sms"}, {146, "ckb"},
};

// The part of a locale name before its country, code set and modifier: "fr" of "fr_CA.UTF-8".
std::string LanguageOf(const std::string& locale) {
  const size_t end = locale.find_first_of("_.@");
  std::string language = locale.substr(0, end);
  for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return language;
}

void Report(const char* line) {
  DebugConsole->Output("%s\n", line);
  Error_ReportRuntime("Could not launch openUrl", false);
}

bool HasScheme(const std::string& url, const char* scheme) {
  const size_t n = std::strlen(scheme);
  if (url.size() <= n || url[n] != ':') return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  }
  return true;
}

}  // namespace

const char* Platform_LanguageCodeOfId(int primaryLanguage) {
  for (const LanguageRow& row : kLanguages) {
    if (row.id == primaryLanguage) return row.code;
  }
  return nullptr;
}

// The locale names its language by code; the code stands for the table's language identifier,
// whose first code is the answer (so a second code of an identifier gives the first).
std::string Platform_LanguageCodeOfLocale(const std::string& locale) {
  const std::string language = LanguageOf(locale);
  for (const LanguageRow& row : kLanguages) {
    if (language == row.code) return Platform_LanguageCodeOfId(row.id);
  }
  for (const LanguageRow& row : kSharedIdentifiers) {
    if (language == row.code) return Platform_LanguageCodeOfId(row.id);
  }
  return "--";
}

std::string Platform_RegionCodeOfLocale(const std::string& locale) {
  const size_t start = locale.find('_');
  if (start == std::string::npos) return std::string();
  const std::string region = locale.substr(start + 1, locale.find_first_of(".@", start) - start - 1);
  if (region.size() != 2) return std::string();
  std::string code;
  for (char c : region) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return std::string();
    code += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return code;
}

std::string Platform_GetLanguageCode() { return Platform_LanguageCodeOfLocale(host::os::UserLocaleName()); }

std::string Platform_GetRegionCode() { return Platform_RegionCodeOfLocale(host::os::UserLocaleName()); }

double Platform_GetOSVersion() {
  int major = 0;
  int minor = 0;
  if (!host::os::KernelVersion(&major, &minor) || major < 0 || minor < 0 || minor > 0xFFFF) return -1;
  return static_cast<double>(major) * 65536.0 + minor;
}

bool Platform_IsNetworkConnected() { return host::os::NetworkConnected(); }

// The machine's own identifier is not handed out: games see a digest of it for this runner,
// stable for the installation, written like a GUID.
std::string Platform_GetMachineId() {
  std::string machine;
  if (!host::os::MachineId(&machine)) return "NOT SUPPORTED";
  static const char kPurpose[] = "Loamwright device identifier:";
  Sha1Context sha;
  Sha1_Init(&sha);
  Sha1_Update(&sha, kPurpose, sizeof kPurpose - 1);
  Sha1_Update(&sha, machine.data(), machine.size());
  Sha1_Final(&sha);
  char text[40];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%04x%08x", sha.state[0], sha.state[1] >> 16,
                sha.state[1] & 0xFFFF, sha.state[2] >> 16, sha.state[2] & 0xFFFF, sha.state[3]);
  return text;
}

// Only the adapter's description is known on this platform; the numbers it does not report are 0.
int Platform_FillVideoInfo() {
  DsLock();
  const int32_t index = DsMap_Create();
  CDS_Map* map = DsMap_Get(index);
  if (map != nullptr) {
    map->AddStringKey("video_adapter_description", 0, g_Display.adapterDescription);
    for (const char* key : {"video_adapter_vendorid", "video_adapter_deviceid", "video_adapter_subsysid",
                            "video_adapter_revision", "video_adapter_dedicatedvideomemory",
                            "video_adapter_dedicatedsystemmemory", "video_adapter_sharedsystemmemory"}) {
      map->AddStringKey(key, 0, nullptr);
    }
    RValue key;
    RValue value;
    RValue_InitUnset(&key);
    RValue_InitUnset(&value);
    RValue_SetString(&key, "video_d3d11_device");
    RValue_SetPtr(&value, g_Display.device);
    DsMap_AddByIndex(index, &key, &value);
    RValue_Free(&key);
    RValue_SetString(&key, "video_d3d11_context");
    RValue_SetPtr(&value, g_Display.context);
    DsMap_AddByIndex(index, &key, &value);
    RValue_Free(&key);
    RValue_Free(&value);
  }
  DsUnlock();
  return index;
}

std::string Platform_NormaliseUrl(const char* url) {
  std::string text = url != nullptr ? url : "";
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  for (size_t at = text.find("//"); at != std::string::npos; at = text.find("//", at)) {
    if (at > 0 && text[at - 1] == ':') {
      ++at;  // the two slashes after a scheme's colon stay
    } else {
      text.erase(at, 1);
    }
  }
  return text;
}

// The desktop's opener starts whatever program is registered for what it is given, so only web
// and mail addresses go to it; the URL travels as one argument, never through a shell.
int OpenURL(const char* url) {
  std::string text = Platform_NormaliseUrl(url);
  std::string quoted;
  for (char c : text) quoted += c == '"' ? std::string("%22") : std::string(1, c);
  if (!HasScheme(quoted, "http") && !HasScheme(quoted, "https") && !HasScheme(quoted, "mailto")) {
    Report("OpenURL: only http, https and mailto URLs are opened.");
    return 1;
  }
  if (!host::os::ProgramOnPath("xdg-open")) {
    Report("OpenURL: Failed to identify registry key.");
    return 1;
  }
  host::os::ProcessHandle process;
  if (!host::os::SpawnProgram("xdg-open", {quoted}, nullptr, &process)) {
    Report("OpenURL: ShellExecute failed.");
    return 1;
  }
  host::os::DetachProcess(&process);
  return 0;
}
