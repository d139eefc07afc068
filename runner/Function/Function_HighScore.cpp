// The high-score built-ins. The table's own window is not shown: the built-ins that would show it
// only clear the input state; draw_highscore draws the table into the room.
#include <cstdio>

#include "runner/Code/Arguments.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Font/Font.h"
#include "runner/Function/HighScore.h"
#include "runner/IO/IO_Input.h"
#include "runner/Run/Run_Score.h"
#include "runner/Support/RunState.h"

namespace {

std::string Text(RValue* args, int i) {
  const char* text = Arg_GetString(args, i);
  return text != nullptr ? text : "";
}

KW_BUILTIN(F_highscore_add) {
  KW_NEED_ARGS(2);
  const char* name = Arg_GetString(args, 0);
  Highscore_Insert(name, Arg_GetInt32(args, 1));
}

KW_BUILTIN(F_highscore_add_current) {
  Highscore_Insert("DEFAULT", static_cast<int32_t>(g_RunnerGlobals.score));
  IO_Clear();
}

KW_BUILTIN(F_highscore_clear) { Highscore_Clear(); }

KW_BUILTIN(F_highscore_value) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, Highscore_GetScore(Arg_GetInt32(args, 0)));
}

KW_BUILTIN(F_highscore_name) {
  KW_NEED_ARGS(1);
  RValue_SetString(result, Highscore_GetName(Arg_GetInt32(args, 0)));
}

KW_BUILTIN(F_highscore_set_strings) {
  KW_NEED_ARGS(3);
  HighscoreSettings& s = Highscore_Settings();
  s.caption = Text(args, 0);
  s.emptyPlace = Text(args, 1);
  s.escapeHint = Text(args, 2);
}

KW_BUILTIN(F_highscore_set_background) {
  KW_NEED_ARGS(1);
  Highscore_Settings().background = Arg_GetInt32(args, 0);
}

KW_BUILTIN(F_highscore_set_border) {
  KW_NEED_ARGS(1);
  Highscore_Settings().border = Arg_GetBool(args, 0);
}

KW_BUILTIN(F_highscore_set_colors) {
  KW_NEED_ARGS(3);
  HighscoreSettings& s = Highscore_Settings();
  s.backgroundColour = Arg_GetInt32(args, 0);
  s.newEntryColour = Arg_GetInt32(args, 1);
  s.otherColour = Arg_GetInt32(args, 2);
}

KW_BUILTIN(F_highscore_set_font) {
  KW_NEED_ARGS(3);
  HighscoreSettings& s = Highscore_Settings();
  s.fontName = Text(args, 0);
  s.fontSize = Arg_GetInt32(args, 1);
  s.fontStyle = Arg_GetInt32(args, 2);
}

KW_BUILTIN(F_highscore_show) { IO_Clear(); }

KW_BUILTIN(F_highscore_show_ext) {
  KW_NEED_ARGS(7);
  HighscoreSettings& s = Highscore_Settings();
  s.background = Arg_GetInt32(args, 1);
  s.border = Arg_GetBool(args, 2);
  s.newEntryColour = Arg_GetInt32(args, 3);
  s.otherColour = Arg_GetInt32(args, 4);
  s.fontName = Text(args, 5);
  s.fontSize = Arg_GetInt32(args, 6);
  IO_Clear();
}

KW_BUILTIN(F_draw_highscore) {
  KW_NEED_ARGS(4);
  HighScore_Draw(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3));
}

const BuiltinRow kRows[] = {
    {"highscore_show", F_highscore_show, 1},
    {"highscore_set_background", F_highscore_set_background, 1},
    {"highscore_set_border", F_highscore_set_border, 1},
    {"highscore_set_font", F_highscore_set_font, 3},
    {"highscore_set_strings", F_highscore_set_strings, 3},
    {"highscore_set_colors", F_highscore_set_colors, 3},
    {"highscore_show_ext", F_highscore_show_ext, 7},
    {"highscore_clear", F_highscore_clear, 0},
    {"highscore_add", F_highscore_add, 2},
    {"highscore_add_current", F_highscore_add_current, 0},
    {"highscore_value", F_highscore_value, 1},
    {"highscore_name", F_highscore_name, 1},
    {"draw_highscore", F_draw_highscore, 4},
};

}  // namespace

void HighScore_Draw(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // In 64 bits: corners of any two 32-bit values give their distance without overflowing.
  const int64_t step = (int64_t{y2} - y1) / kHighscorePlaces;
  for (int32_t place = 1; place <= kHighscorePlaces; ++place) {
    const float y = static_cast<float>(y1 + (place - 1) * step);
    GR_Text_Draw(static_cast<float>(x1), y, Highscore_GetName(place), -1, -1);
    char score[16];
    std::snprintf(score, sizeof score, "%d", Highscore_GetScore(place));
    GR_Text_Draw(static_cast<float>(int64_t{x2} - GR_Text_StringWidth(score, -1, -1)), y, score, -1, -1);
  }
}

void HighScore_RegisterBuiltins() {
  RegisterBuiltinRows(kRows);
  Highscore_Load();
}
