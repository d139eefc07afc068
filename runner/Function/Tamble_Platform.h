#pragma once
// The platform layer under the platform-query built-ins: one plain operation per service of the
// operating system (language and region, version, machine identifier, network state, video
// adapter, opening a URL in the browser).
#include <string>

// The ISO 639 code of the user's language, "--" when the language table does not know it.
std::string Platform_GetLanguageCode();
// The user's two-letter country code; empty when the locale names none.
std::string Platform_GetRegionCode();
// The operating system's version as major * 65536 + minor; -1 when unknown.
double Platform_GetOSVersion();
bool Platform_IsNetworkConnected();
// A stable identifier of this installation, or "NOT SUPPORTED".
std::string Platform_GetMachineId();
// A new ds_map with the video adapter's properties; its index.
int Platform_FillVideoInfo();
// Opens the URL in the user's browser: 0 when the browser was started, 1 when not (after the
// runtime error "Could not launch openUrl").
int OpenURL(const char* url);

// The language-table lookups behind Platform_GetLanguageCode: a primary language id to its code
// (null when absent) and a language name of a locale ("fr_CA.UTF-8") to the table's code.
const char* Platform_LanguageCodeOfId(int primaryLanguage);
std::string Platform_LanguageCodeOfLocale(const std::string& locale);
std::string Platform_RegionCodeOfLocale(const std::string& locale);
// Backslashes become slashes and doubled slashes collapse, except the two after a colon.
std::string Platform_NormaliseUrl(const char* url);
