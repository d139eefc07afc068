// The game-wide built-in variables: constants and modes, score, lives, health and captions, the
// game's names and folders, the clock, the running event, errors, and the platform group.
#include <cstring>
#include <ctime>

#include "runner/Code/Arguments.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/RValue.h"
#include "runner/Font/Font.h"
#include "runner/Function/Function_Action.h"
#include "runner/Function/Tamble_Platform.h"
#include "runner/Graphics/GuiDisplay.h"
#include "runner/Graphics/Surface.h"
#include "runner/Object/Object.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Runner/GameClock.h"
#include "runner/Runner/StartUp.h"
#include "runner/Support/DateTime.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/Paths.h"
#include "runner/Support/RunState.h"
#include "runner/Support/Timing.h"
#include "runner/Variable/Variable_BuiltIn.h"

namespace {

// Event numbers under EVENT_OTHER, raised by the lives and health setters when the value drops
// from above 0 to 0 or less.
constexpr int32_t kOtherNoMoreLives = 6;
constexpr int32_t kOtherNoMoreHealth = 9;

// ---- constants and modes ------------------------------------------------------------------

bool Get_debug_mode(CInstance*, int32_t, RValue* r) {
  // The header flag has the opposite sense, and only bit 0 counts: a field of 2 gives 1.0 and a
  // field of 3 gives 0.0.
  return BuiltinVar_Real(r, (g_GameFile.header.debuggerDisabled & 1) == 0 ? 1.0 : 0.0);
}
bool Get_pointer_invalid(CInstance*, int32_t, RValue* r) {
  RValue_Free(r);
  // An address with all bits set, so the value differs from pointer_null. It is a marker and must
  // not be dereferenced.
  RValue_SetPtr(r, reinterpret_cast<void*>(static_cast<intptr_t>(-1)));
  return true;
}
bool Get_pointer_null(CInstance*, int32_t, RValue* r) {
  RValue_Free(r);
  RValue_SetPtr(r, nullptr);
  return true;
}
bool Get_undefined(CInstance*, int32_t, RValue* r) { return BuiltinVar_Undefined(r); }
bool Get_NaN(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, __builtin_nan("")); }
bool Get_infinity(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, __builtin_inf()); }
bool Get_secure_mode(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, 0); }

// ---- score, lives, health and captions ------------------------------------------------------

bool Get_score(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, g_RunnerGlobals.score); }
// The score is stored as a rounded integer, so 2.5 becomes 2. Unlike lives and health, no event
// follows.
bool Set_score(CInstance*, int32_t, RValue* v) {
  g_RunnerGlobals.score = BuiltinVar_Integer(v);
  return true;
}
bool Get_lives(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, g_RunnerGlobals.lives); }
bool Set_lives(CInstance*, int32_t, RValue* v) {
  // Taken before the store, since the event depends on crossing zero and not on the new value
  // alone.
  const double old = g_RunnerGlobals.lives;
  const int32_t lives = BuiltinVar_Integer(v);
  g_RunnerGlobals.lives = lives;
  // Raised after the store, so handlers read the new number. Going from 3 to 0 raises it; going
  // from 0 to -1 does not, so a handler that writes 0 again does not raise it a second time. A
  // written 0.4 rounds to 0 and counts as none left.
  if (old > 0 && lives <= 0) PerformEventForAll(EVENT_OTHER, kOtherNoMoreLives);
  return true;
}
bool Get_health(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, g_RunnerGlobals.health); }
bool Set_health(CInstance*, int32_t, RValue* v) {
  const double old = g_RunnerGlobals.health;
  // Health keeps its fraction, unlike lives: 0.4 is still above 0 and raises nothing, and a later
  // 0 then raises the event.
  const double health = BuiltinVar_Number(v);
  g_RunnerGlobals.health = health;
  if (old > 0 && health <= 0) PerformEventForAll(EVENT_OTHER, kOtherNoMoreHealth);
  return true;
}

bool Get_show_score(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, g_RunnerGlobals.showScore ? 1 : 0); }
bool Set_show_score(CInstance*, int32_t, RValue* v) {
  g_RunnerGlobals.showScore = BuiltinVar_Flag(v);
  // Raised on every write, even one that leaves the flag as it was.
  g_RunnerGlobals.captionChanged = true;
  return true;
}
bool Get_show_lives(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, g_RunnerGlobals.showLives ? 1 : 0); }
bool Set_show_lives(CInstance*, int32_t, RValue* v) {
  g_RunnerGlobals.showLives = BuiltinVar_Flag(v);
  return true;
}
bool Get_show_health(CInstance*, int32_t, RValue* r) {
  return BuiltinVar_Real(r, g_RunnerGlobals.showHealth ? 1 : 0);
}
bool Set_show_health(CInstance*, int32_t, RValue* v) {
  g_RunnerGlobals.showHealth = BuiltinVar_Flag(v);
  return true;
}

// The runner keeps its captions as texts; a value that is not a string clears the caption.
bool SetCaption(char** slot, const RValue* v) {
  // The kind is tested before the text is fetched, so a number is not turned into text: writing 5
  // to a caption clears it instead of showing "5". The caption setters share this by passing the
  // address of their own slot.
  Runner_SetText(slot, RValue_Kind(v) == VALUE_STRING ? RValue_GetText(v) : nullptr);
  return true;
}
bool Get_caption_score(CInstance*, int32_t, RValue* r) {
  RValue_SetString(r, g_RunnerGlobals.captionScore);
  return true;
}
bool Set_caption_score(CInstance*, int32_t, RValue* v) { return SetCaption(&g_RunnerGlobals.captionScore, v); }
bool Get_caption_lives(CInstance*, int32_t, RValue* r) {
  RValue_SetString(r, g_RunnerGlobals.captionLives);
  return true;
}
bool Set_caption_lives(CInstance*, int32_t, RValue* v) { return SetCaption(&g_RunnerGlobals.captionLives, v); }
bool Get_caption_health(CInstance*, int32_t, RValue* r) {
  RValue_SetString(r, g_RunnerGlobals.captionHealth);
  return true;
}
bool Set_caption_health(CInstance*, int32_t, RValue* v) { return SetCaption(&g_RunnerGlobals.captionHealth, v); }

// ---- game, files and time ------------------------------------------------------------------

bool Get_game_id(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, g_GameFile.header.gameId); }
bool Get_game_guid(CInstance*, int32_t, RValue* r) {
  RValue_SetString(r, nullptr);
  return true;
}
bool Get_game_display_name(CInstance*, int32_t, RValue* r) {
  RValue_SetString(r, g_GameFile.header.displayName.c_str());
  return true;
}
bool Get_game_project_name(CInstance*, int32_t, RValue* r) {
  RValue_SetString(r, g_GameFile.header.gameName.c_str());
  return true;
}
bool Get_game_save_id(CInstance*, int32_t, RValue* r) {
  // RValue_SetDirectoryText adds the closing separator where it is missing, so scripts can append
  // a file name directly. The other folder variables go through it too.
  RValue_SetDirectoryText(r, GetSavePrePend());
  return true;
}
bool Get_working_directory(CInstance*, int32_t, RValue* r) {
  // Has to run before the read below, because the text is built on first use. If no text could be
  // built, the pointer is still null, which RValue_SetDirectoryText accepts as an empty text.
  Variable_MakeWorkingDirectory();
  RValue_SetDirectoryText(r, g_BuiltinVariableState.workingDirectory);
  return true;
}
bool Get_temp_directory(CInstance*, int32_t, RValue* r) {
  RValue_SetDirectoryText(r, Runner_GetTempDirectory());
  return true;
}
bool Get_program_directory(CInstance*, int32_t, RValue* r) {
  const char* path = GetExecutablePath();
  // strrchr and memcpy below need a real string, so a missing path is replaced by an empty one.
  if (path == nullptr) path = "";
  const char* slash = std::strrchr(path, '/');
  const char* back = std::strrchr(path, '\\');
  // The later of the two separators wins, so mixed paths work: in "C:\app/bin\run" the slash is at
  // 6 and the last backslash at 10, giving "C:\app/bin\". Both pointers lie in the same string, so
  // comparing them is valid.
  const char* cut = slash != nullptr && (back == nullptr || slash > back) ? slash : back;
  // Counts the separator as part of the folder. A path without one gives 0 and so an empty text.
  const size_t n = cut != nullptr ? static_cast<size_t>(cut - path) + 1 : 0;
  char* dir = static_cast<char*>(MemoryManager_Alloc(n + 1, __FILE__, __LINE__, true));
  std::memcpy(dir, path, n);
  dir[n] = '\0';
  RValue_SetDirectoryText(r, dir);
  // Only a working copy, needed because the path cannot be cut in place through a const pointer.
  MemoryManager_Free(dir);
  return true;
}

bool Get_fps(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, GameClock_GetFps()); }
bool Get_fps_real(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, GameClock_GetFpsReal()); }
bool Get_current_time(CInstance*, int32_t, RValue* r) {
  // Microseconds to milliseconds: 2000000 gives 2000.
  return BuiltinVar_Real(r, static_cast<double>(Timing_GetMicroseconds() / 1000));
}

struct Calendar {
  int32_t year, month, day, weekday, hour, minute, second;  // year as given, month 1-12, Sunday 0
};
// In the date built-ins' time zone; all zero when it cannot be had.
Calendar Now() {
  // Zero-filled as the answer for failure. A month or day of 0 can be told from a real date, but
  // an hour, minute, second or weekday of 0 cannot.
  Calendar c{};
  std::tm tm{};
  if (!Date_CurrentTime(&tm)) return c;
  // std::tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 becomes year
  // 2024, month 1. The weekday already starts at Sunday 0 and needs no shift.
  return Calendar{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}
// Each getter asks the clock again, so two variables read one after the other may fall on either
// side of a change: hour 10 read just before 11:00 can be followed by minute 0.
#define CALENDAR(name, field) \
  bool Get_##name(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, Now().field); }
CALENDAR(current_year, year)
CALENDAR(current_month, month)
CALENDAR(current_day, day)
CALENDAR(current_weekday, weekday)
CALENDAR(current_hour, hour)
CALENDAR(current_minute, minute)
CALENDAR(current_second, second)
#undef CALENDAR

bool Get_application_surface(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, Surface_GetApplicationSurface()); }

// ---- events and errors ---------------------------------------------------------------------

bool Get_event_type(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, g_EventState.type); }
bool Get_event_number(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, g_EventState.number); }
bool Get_event_object(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, g_EventState.object); }
// The action comes from the action functions, while type, number and object are read from
// g_EventState.
bool Get_event_action(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, Action_GetEventAction()); }
bool Get_error_occurred(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, g_ErrorState.shown ? 1 : 0); }
bool Set_error_occurred(CInstance*, int32_t, RValue* v) {
  // Compares the unrounded number, so 0.5 already sets the flag, where BuiltinVar_Flag would round
  // it to 0 and clear it. NaN fails the comparison and clears it.
  g_ErrorState.shown = BuiltinVar_Number(v) >= 0.5;
  return true;
}
bool Get_error_last(CInstance*, int32_t, RValue* r) {
  RValue_SetCountedString(r, Error_GetLastString());
  return true;
}
// Only a string carries a text record; any other value leaves no last error.
bool Set_error_last(CInstance*, int32_t, RValue* v) {
  // The kind check guards the pString read, as other kinds hold no string record there. Null is
  // how the last error is cleared.
  Error_SetLastString(RValue_Kind(v) == VALUE_STRING ? v->pString : nullptr);
  return true;
}
bool Get_font_texture_page_size(CInstance*, int32_t, RValue* r) {
  return BuiltinVar_Real(r, Font_GetGlyphPageSize());
}
bool Set_font_texture_page_size(CInstance*, int32_t, RValue* v) {
  // Treats the value as argument 0 of a one-element argument list, so the conversion is the one
  // for function arguments and not BuiltinVar_Integer.
  Font_SetGlyphPageSize(Arg_GetInt32(v, 0));
  return true;
}

// ---- platform group ----------------------------------------------------------------------------

bool Get_os_type(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, 0); }
// os_type, os_device and os_browser are fixed numbers; only os_version asks the platform layer.
bool Get_os_device(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, -1); }
bool Get_os_version(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, Platform_GetOSVersion()); }
bool Get_os_browser(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, -1); }
// Outside a browser the page is the back buffer.
bool Get_browser_width(CInstance*, int32_t, RValue* r) {
  // Both are needed because the call fills in the two sizes together. Starting at 0 gives them a
  // defined value whatever the call does.
  int32_t width = 0, height = 0;
  Display_BackBufferSize(&width, &height);
  return BuiltinVar_Real(r, width);
}
bool Get_browser_height(CInstance*, int32_t, RValue* r) {
  int32_t width = 0, height = 0;
  Display_BackBufferSize(&width, &height);
  return BuiltinVar_Real(r, height);
}

// Builds the table name and the accessor names from one word: RW(score) is {"score", &Get_score,
// &Set_score}. A variable without a setter has to use RO, or the missing Set_ name stops the
// build.
#define RW(name) {#name, &Get_##name, &Set_##name}
#define RO(name) {#name, &Get_##name, nullptr}
// The order here is free, as entries are found by name. A new entry also needs its name in one of
// the order lists of Variable_BuiltIn.cpp, or it is not registered; a name spelt differently there
// gets the undefined getter instead.
const BuiltinVariableDef kDefs[] = {
    RO(debug_mode), RO(pointer_invalid), RO(pointer_null), RO(undefined), RO(NaN), RO(infinity),
    RO(secure_mode), RW(score), RW(lives), RW(health), RW(show_score), RW(show_lives), RW(show_health),
    RW(caption_score), RW(caption_lives), RW(caption_health), RO(game_id), RO(game_guid),
    RO(game_display_name), RO(game_project_name), RO(game_save_id), RO(working_directory),
    RO(temp_directory), RO(program_directory), RO(fps), RO(fps_real), RO(current_time), RO(current_year),
    RO(current_month), RO(current_day), RO(current_weekday), RO(current_hour), RO(current_minute),
    RO(current_second), RO(application_surface), RO(event_type), RO(event_number), RO(event_object),
    RO(event_action), RW(error_occurred), RW(error_last), RW(font_texture_page_size), RO(os_type),
    RO(os_device), RO(os_version), RO(os_browser), RO(browser_width), RO(browser_height),
};
#undef RO
#undef RW

}  // namespace

// The table has static storage, so the returned pointer stays valid after the call, and the count
// follows the table when entries are added.
BuiltinVariableDefList BuiltinVariables_GameDefs() {
  return {kDefs, static_cast<int32_t>(sizeof kDefs / sizeof kDefs[0])};
}
