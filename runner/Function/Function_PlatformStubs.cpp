// Windows Phone tiles, the Windows 8 and UWP store-app families and local push notifications:
// none exists on this platform, so each answers as the platform without them.
#include "runner/Function/Function_PlatformStubs.h"

#include "runner/Code/Arguments.h"
#include "runner/Code/Console.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"

namespace {

// Each winphone_tile_* built-in below can print this one text. It carries its own newline and is
// passed through "%s", so it is printed as it stands and not read as a format.
constexpr const char* kWinPhoneNotice = "Windows Phone functionality not supported on this platform\n";

// The count is tested first, so args[0] is not read when the call has no arguments. A single real
// such as 5 fails the kind test, and two strings fail the count test.
bool OneString(int argc, const RValue* args) { return argc == 1 && RValue_Kind(&args[0]) == VALUE_STRING; }

// Expands to a whole built-in for the names that take one string. OneString picks the text: the
// notice for a well-formed call, otherwise the usage line given to the macro. The result is 0 in
// both cases, so a script can't tell a bad call from a good one by the value. The usage text needs
// its own newline, because the format adds none.
#define WINPHONE_STRING(fn, usage)                                           \
  KW_BUILTIN(fn) {                                                           \
    DebugConsole->Output("%s", OneString(argc, args) ? kWinPhoneNotice : usage); \
    RValue_SetReal(result, 0.0);                                             \
  }
// One instance per name, each differing only in its usage line. winphone_tile_title("Hi") prints
// the notice, while winphone_tile_title(5) prints this text; both answer 0.
WINPHONE_STRING(F_winphone_tile_title, "incorrect arguments to winphone_tile_title( title )\n")
WINPHONE_STRING(F_winphone_tile_back_title, "incorrect arguments to winphone_tile_back_title( title )\n")
WINPHONE_STRING(F_winphone_tile_back_content, "incorrect arguments to winphone_tile_back_content( content )\n")
WINPHONE_STRING(F_winphone_tile_back_content_wide,
                "incorrect arguments to winphone_tile_back_content_wide( content )\n")
WINPHONE_STRING(F_winphone_tile_front_image, "incorrect arguments to winphone_tile_front_image( filename )\n")
WINPHONE_STRING(F_winphone_tile_front_image_small,
                "incorrect arguments to winphone_tile_front_image_small( filename )\n")
WINPHONE_STRING(F_winphone_tile_front_image_wide,
                "incorrect arguments to winphone_tile_front_image_wide( filename )\n")
WINPHONE_STRING(F_winphone_tile_back_image, "incorrect arguments to winphone_tile_back_image( filename )\n")
WINPHONE_STRING(F_winphone_tile_back_image_wide,
                "incorrect arguments to winphone_tile_back_image_wide( filename )\n")
WINPHONE_STRING(F_winphone_tile_icon_image, "incorrect arguments to winphone_tile_icon_image( filename )\n")
WINPHONE_STRING(F_winphone_tile_small_icon_image,
                "incorrect arguments to winphone_tile_small_icon_image( filename )\n")
WINPHONE_STRING(F_winphone_tile_small_background_image,
                "incorrect arguments to winphone_tile_small_background_image( filename )\n")

KW_BUILTIN(F_winphone_tile_count) { DebugConsole->Output("%s", kWinPhoneNotice); }
// Serves both the color and the colour spelling in the table. It doesn't inspect its argument and
// leaves result as it was handed in.
KW_BUILTIN(F_winphone_tile_background_colour) { DebugConsole->Output("%s", kWinPhoneNotice); }
// Unlike the one-string names, this prints the notice whatever the arguments are, and then answers
// 0.
KW_BUILTIN(F_winphone_tile_wide_content) {
  DebugConsole->Output("%s", kWinPhoneNotice);
  RValue_SetReal(result, 0.0);
}
// The one tile name here with a variable argument count. Its table row has -1 in place of a count,
// so the range of 1 to 9 is checked in the body.
KW_BUILTIN(F_winphone_tile_cycle_images) {
  // Set before the checks, so the early return below also leaves 0 in result.
  RValue_SetReal(result, 0.0);
  // The count tests come before the kind test, which keeps args[0] from being read in an empty
  // call. Calls with 0 or 10 arguments are turned away, as is a call whose first argument is not a
  // string; 1 to 9 arguments starting with a string go on.
  if (argc < 1 || argc > 9 || RValue_Kind(&args[0]) != VALUE_STRING) {
    DebugConsole->Output(
        "incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to filename9 )\n");
    // The usage line goes to the console and this goes to the error reporter as well. The same
    // message covers a wrong count and a first argument of the wrong kind.
    Error_ReportRuntime("Illegal argument count", false);
    return;
  }
  // Reads the string arguments and discards the values. An argument after the first that is not a
  // string is passed over without a message, so ("a", 3, "b") reads entries 0 and 2 and still ends
  // in the notice.
  for (int i = 0; i < argc; ++i) {
    if (RValue_Kind(&args[i]) == VALUE_STRING) (void)Arg_GetString(args, i);
  }
  // Reached only when the checks passed, so a call prints either the usage line or the notice, not
  // both.
  DebugConsole->Output("%s", kWinPhoneNotice);
}

// Script names bound to the handlers above. The last number of a row is the argument count its
// handler goes with, and -1 marks the handler that checks the count itself. Two names may share
// one handler, as the color and colour spellings do.
const BuiltinRow kWinPhoneRows[] = {
    {"winphone_tile_title", F_winphone_tile_title, 1},
    {"winphone_tile_count", F_winphone_tile_count, 1},
    {"winphone_tile_back_title", F_winphone_tile_back_title, 1},
    {"winphone_tile_back_content", F_winphone_tile_back_content, 1},
    {"winphone_tile_back_content_wide", F_winphone_tile_back_content_wide, 1},
    {"winphone_tile_front_image", F_winphone_tile_front_image, 1},
    {"winphone_tile_front_image_small", F_winphone_tile_front_image_small, 1},
    {"winphone_tile_front_image_wide", F_winphone_tile_front_image_wide, 1},
    {"winphone_tile_back_image", F_winphone_tile_back_image, 1},
    {"winphone_tile_back_image_wide", F_winphone_tile_back_image_wide, 1},
    {"winphone_tile_background_color", F_winphone_tile_background_colour, 1},
    {"winphone_tile_background_colour", F_winphone_tile_background_colour, 1},
    {"winphone_tile_icon_image", F_winphone_tile_icon_image, 1},
    {"winphone_tile_small_icon_image", F_winphone_tile_small_icon_image, 1},
    {"winphone_tile_small_background_image", F_winphone_tile_small_background_image, 1},
    {"winphone_tile_wide_content", F_winphone_tile_wide_content, 2},
    {"winphone_tile_cycle_images", F_winphone_tile_cycle_images, -1},
};

// Stands behind every win8_* row. It ignores its arguments, so one handler fits rows with 0 to 8
// of them. Queries get the same 0 as commands: win8_device_touchscreen_available answers 0, which
// a script reads as false.
KW_BUILTIN(Win8_NotSupported) {
  RValue_SetReal(result, 0.0);
  DebugConsole->Output("Windows8 functionality not supported\n");
}
// The uwp_* counterpart, kept apart from the Windows 8 handler only because the console line
// differs. The answer is 0 here too.
KW_BUILTIN(Uwp_NotSupported) {
  RValue_SetReal(result, 0.0);
  DebugConsole->Output("Windows UWP functionality not supported\n");
}
// The only push name that prints a line. It answers 0, whereas the other push names answer -1.
KW_BUILTIN(Push_LocalNotification) {
  RValue_SetReal(result, 0.0);
  DebugConsole->Output("Push notification functionality not supported on this platform\n");
}
// Answers -1 without any console output, so a script that polls these names doesn't fill the log.
// For the badge number, -1 can't be mistaken for a real count such as 0.
KW_BUILTIN(Push_NotSupported) { RValue_SetReal(result, -1.0); }

// Holds the win8_* and the uwp_* names in one table, so a single registration call brings in both.
// A new name needs just a row with its argument count and the handler of its family. The counts
// can differ between the families: win8_appbar_add_element takes 6 and uwp_appbar_add_element
// takes 7.
const BuiltinRow kWin8Rows[] = {
    {"win8_livetile_tile_notification", Win8_NotSupported, 4},
    {"win8_livetile_tile_clear", Win8_NotSupported, 0},
    {"win8_livetile_badge_notification", Win8_NotSupported, 1},
    {"win8_livetile_badge_clear", Win8_NotSupported, 0},
    {"win8_livetile_queue_enable", Win8_NotSupported, 1},
    {"win8_appbar_enable", Win8_NotSupported, 1},
    {"win8_appbar_add_element", Win8_NotSupported, 6},
    {"win8_appbar_remove_element", Win8_NotSupported, 1},
    {"win8_share_image", Win8_NotSupported, 3},
    {"win8_share_screenshot", Win8_NotSupported, 2},
    {"win8_share_file", Win8_NotSupported, 3},
    {"win8_share_url", Win8_NotSupported, 3},
    {"win8_share_text", Win8_NotSupported, 3},
    {"win8_settingscharm_add_entry", Win8_NotSupported, 2},
    {"win8_settingscharm_add_html_entry", Win8_NotSupported, 3},
    {"win8_settingscharm_add_xaml_entry", Win8_NotSupported, 4},
    {"win8_settingscharm_set_xaml_property", Win8_NotSupported, 4},
    {"win8_settingscharm_get_xaml_property", Win8_NotSupported, 3},
    {"win8_settingscharm_remove_entry", Win8_NotSupported, 1},
    {"win8_search_enable", Win8_NotSupported, 1},
    {"win8_search_disable", Win8_NotSupported, 0},
    {"win8_search_add_suggestions", Win8_NotSupported, 1},
    {"win8_device_touchscreen_available", Win8_NotSupported, 0},
    {"win8_secondarytile_pin", Win8_NotSupported, 8},
    {"win8_secondarytile_delete", Win8_NotSupported, 1},
    {"win8_secondarytile_badge_notification", Win8_NotSupported, 2},
    {"win8_livetile_notification_begin", Win8_NotSupported, 1},
    {"win8_livetile_notification_secondary_begin", Win8_NotSupported, 2},
    {"win8_livetile_notification_expiry", Win8_NotSupported, 1},
    {"win8_livetile_notification_tag", Win8_NotSupported, 1},
    {"win8_livetile_notification_text_add", Win8_NotSupported, 1},
    {"win8_livetile_notification_image_add", Win8_NotSupported, 1},
    {"win8_livetile_notification_end", Win8_NotSupported, 0},
    {"uwp_livetile_tile_clear", Uwp_NotSupported, 0},
    {"uwp_livetile_badge_notification", Uwp_NotSupported, 1},
    {"uwp_livetile_badge_clear", Uwp_NotSupported, 0},
    {"uwp_livetile_queue_enable", Uwp_NotSupported, 1},
    {"uwp_secondarytile_pin", Uwp_NotSupported, 8},
    {"uwp_secondarytile_delete", Uwp_NotSupported, 1},
    {"uwp_secondarytile_badge_notification", Uwp_NotSupported, 2},
    {"uwp_secondarytile_tile_clear", Uwp_NotSupported, 1},
    {"uwp_secondarytile_badge_clear", Uwp_NotSupported, 1},
    {"uwp_livetile_notification_begin", Uwp_NotSupported, 1},
    {"uwp_livetile_notification_secondary_begin", Uwp_NotSupported, 2},
    {"uwp_livetile_notification_expiry", Uwp_NotSupported, 1},
    {"uwp_livetile_notification_tag", Uwp_NotSupported, 1},
    {"uwp_livetile_notification_text_add", Uwp_NotSupported, 1},
    {"uwp_livetile_notification_image_add", Uwp_NotSupported, 1},
    {"uwp_livetile_notification_end", Uwp_NotSupported, 0},
    {"uwp_livetile_notification_template_add", Uwp_NotSupported, 1},
    {"uwp_appbar_enable", Uwp_NotSupported, 1},
    {"uwp_appbar_add_element", Uwp_NotSupported, 7},
    {"uwp_appbar_remove_element", Uwp_NotSupported, 1},
    {"uwp_device_touchscreen_available", Uwp_NotSupported, 0},
};

// Only the first row, which posts a notification, leads to the handler that prints. The lookups,
// the cancel call and the badge calls share the quiet -1.
const BuiltinRow kPushRows[] = {
    {"push_local_notification", Push_LocalNotification, 4},
    {"push_get_first_local_notification", Push_NotSupported, 1},
    {"push_get_next_local_notification", Push_NotSupported, 1},
    {"push_cancel_local_notification", Push_NotSupported, 1},
    {"push_get_application_badge_number", Push_NotSupported, 0},
    {"push_set_application_badge_number", Push_NotSupported, 1},
};

}  // namespace

// The table and its handlers are local to this source file, so this call is the way in for the
// tile names.
void WinPhone_RegisterBuiltins() { RegisterBuiltinRows(kWinPhoneRows); }
// Registers the UWP names along with the Windows 8 ones, since they share the table.
void Win8_RegisterBuiltins() { RegisterBuiltinRows(kWin8Rows); }

void Push_RegisterBuiltins() {
  // The second debug console is the silent one: shown only with -debugoutput.
  SilentConsole->Output("InitPushFunctions...");
  // The rows are registered whether or not the line above is displayed.
  RegisterBuiltinRows(kPushRows);
}

// The push built-ins above keep no queue and no pending notification, so a tick has nothing to
// deliver.
void Push_Tick() {}
// The handlers above store no text from their arguments, so there is nothing to release.
void Push_FreeStrings() {}
