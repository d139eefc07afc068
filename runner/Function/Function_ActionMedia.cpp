// The event-action built-ins of drawing, the instance's sprite, the action particle system,
// sound and CD, resources, and the window. Most run the script built-in they stand for through
// the built-in table, so an action and its built-in can never drift apart.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/ErrorReporting.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Background/Background.h"
#include "runner/Function/Function_Action.h"
#include "runner/Function/Function_Instance.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Function/HighScore.h"
#include "runner/Function/Tamble_Platform.h"
#include "runner/Graphics/Primitives.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/IO/IO_Input.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/EventRunCode.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Room/CRoom.h"
#include "runner/Sound/Audio.h"
#include "runner/Sound/LegacySound.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"

namespace {

// As a blend colour this leaves a sprite's or background's own colours unchanged.
constexpr uint32_t kWhite = 0xFFFFFF;
// Valid slots are 0 to 15. SlotArg enforces that range before a slot indexes the type or emitter
// array.
constexpr int kSlots = 16;
// Upper bound on the arguments one Builtin can hold. The longest calls here, draw_sprite_ext and
// draw_rectangle_colour, pass 9.
constexpr int kMaxArgs = 12;

// The action particle system (-1: none) and its type and emitter slots (below 0: not made yet).
struct ActionParticles {
  // Holds the id that part_system_create returned. ActionSystem fills it on first use, and any
  // value below 0 makes it create a new system.
  double system = -1;
  double types[kSlots] = {};
  double emitters[kSlots] = {};
};
// One set for the whole game, not one per instance: whichever instance runs a particle action
// works on the same system and slots.
ActionParticles g_Particles;

// One call of a registered built-in with number and text arguments.
class Builtin {
 public:
  // Keeps only the pointer, so the name must outlive the object. The callers here pass string
  // literals.
  explicit Builtin(const char* name) : name_(name) {}
  ~Builtin() {
    // Frees just the first count_ entries; those beyond were never initialised and must not be
    // touched.
    for (int i = 0; i < count_; ++i) RValue_Free(&values_[i]);
  }
  // A copy would hold the same values and its destructor would free them a second time.
  Builtin(const Builtin&) = delete;
  Builtin& operator=(const Builtin&) = delete;

  // Appends a number and returns the object, so a call reads as a chain in the built-in's own
  // argument order. Arguments past kMaxArgs are dropped without an error.
  Builtin& N(double d) {
    if (count_ < kMaxArgs) {
      // The array starts as raw storage, so each value is initialised before the setter writes to
      // it.
      RValue_InitUnset(&values_[count_]);
      RValue_SetReal(&values_[count_++], d);
    }
    return *this;
  }
  // Text counterpart of N, sharing the same array and counter, so numbers and texts can be mixed
  // in any order. A null pointer is passed on as an empty text.
  Builtin& S(const char* text) {
    if (count_ < kMaxArgs) {
      RValue_InitUnset(&values_[count_]);
      RValue_SetString(&values_[count_++], text != nullptr ? text : "");
    }
    return *this;
  }
  // Runs it for self; the result as a number (0 when it gave none).
  double Run(CInstance* self) {
    int index = -1;
    // A name absent from the table gives 0, the same answer as a built-in that returned no number,
    // so the caller sees no difference.
    if (!Code_Function_Find(name_, &index)) return 0;
    RValue* pointers[kMaxArgs];
    // The call takes an array of pointers rather than of values; only the first count_ are filled,
    // and count_ goes along with them.
    for (int i = 0; i < count_; ++i) pointers[i] = &values_[i];
    RValue result;
    RValue_InitUnset(&result);
    // Gives the result a known kind before the call, so a built-in that leaves it alone is read
    // below as having returned no number.
    RValue_SetUndefined(&result);
    // The running instance is passed as both self and other.
    CallBuiltinByIndex(self, self, &result, count_, index, pointers);
    double number = 0;
    const auto kind = RValue_Kind(&result);
    // Only number kinds are converted. A text, array or undefined result leaves the number at 0
    // instead of going through a conversion.
    if (kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL) {
      number = Arg_GetReal(&result, 0);
    }
    // The result may own memory, such as a text, so it is released on this path whatever its kind.
    RValue_Free(&result);
    return number;
  }

 private:
  const char* name_;
  RValue values_[kMaxArgs];
  int count_ = 0;
};

bool Relative() { return ActionRelativeFlag != 0; }
// The global object (room creation code, the game-end scripts) or a plain object (with) as self is
// no instance: relative to nothing, and no sprite of its own to set.
float RelX(CInstance* self, float x) {
  // Yields null when self is no instance, which is why the pointer is tested before its position
  // is read. With self at x 100, an argument of 20 gives 120 when relative and 20 otherwise.
  self = Variable_AsInstance(self);
  return Relative() && self != nullptr ? x + self->x : x;
}
float RelY(CInstance* self, float y) {
  self = Variable_AsInstance(self);
  return Relative() && self != nullptr ? y + self->y : y;
}
// Reads the argument and applies the offset in one step. Actions taking two corners use this for
// both, so a relative shape moves as a whole: with self at x 100, the edges 0 and 32 become 100
// and 132.
float ArgX(CInstance* self, RValue* args, int i) { return RelX(self, Arg_GetFloat(args, i)); }
float ArgY(CInstance* self, RValue* args, int i) { return RelY(self, Arg_GetFloat(args, i)); }

// ---- drawing ------------------------------------------------------------------------------------

KW_BUILTIN(F_action_draw_sprite) {
  KW_NEED_ARGS(4);
  const int32_t sprite = Arg_GetInt32(args, 0);
  if (!Sprite_Exists(sprite)) {
    Error_ReportRuntime("Trying to draw a non-existing sprite.", false);
    return;
  }
  // Read as a whole number but kept as a double, because the image_index that may replace it can
  // have a fraction.
  double frame = Arg_GetInt32(args, 3);
  CInstance* instance = Variable_AsInstance(self);
  // A negative frame means the instance's current one. Without an instance there is none to take,
  // so frame 0 is drawn.
  if (frame < 0) frame = instance != nullptr ? instance->image_index : 0;
  Builtin("draw_sprite_ext")
      .N(sprite).N(frame).N(ArgX(self, args, 1)).N(ArgY(self, args, 2)).N(1).N(1).N(0).N(kWhite).N(1)
      .Run(self);
}

// Drawn by the background itself: in newer-format games the draw_background built-ins name
// sprites instead.
KW_BUILTIN(F_action_draw_background) {
  KW_NEED_ARGS(4);
  const int32_t index = Arg_GetInt32(args, 0);
  const float x = ArgX(self, args, 1), y = ArgY(self, args, 2);
  const bool tiled = Arg_GetInt32(args, 3) > 0;
  // Taken after the other arguments are read: an object's valueOf may delete the background.
  CBackground* background = Background_Data(index);
  if (background == nullptr) {
    Error_ReportRuntime("Trying to draw a non-existing background.", false);
    return;
  }
  if (tiled) {
    // Without a current room the size handed to the tiled drawing is 0 by 0.
    const float w = CurrentRoom != nullptr ? static_cast<float>(CurrentRoom->width) : 0.0f;
    const float h = CurrentRoom != nullptr ? static_cast<float>(CurrentRoom->height) : 0.0f;
    background->DrawTiled(x, y, 1, 1, true, true, 0, 0, w, h, kWhite, 1);
  } else {
    background->DrawExt(x, y, 1, 1, 0, kWhite, 1);
  }
}

// The text layer of draw_text turns "#" into line breaks itself in first-generation games: every
// "#" still in the action's text is meant to show, so it goes there escaped.
std::string ForTextLayer(const std::string& text) {
  // Second-generation games get the text unchanged, since the escape is only needed where
  // draw_text treats "#" as a line break.
  if (g_GameFile.secondGeneration) return text;
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Puts a backslash before each "#": "A#B" becomes "A\#B".
    if (c == '#') out += '\\';
    out += c;
  }
  return out;
}

// Shared end of the text, variable, score and life actions. It expects text already passed through
// Action_TextForm, and coordinates already made relative, so neither step may be repeated here.
void DrawText(CInstance* self, const std::string& text, float x, float y) {
  Builtin("draw_text").N(x).N(y).S(ForTextLayer(text).c_str()).Run(self);
}

// Line breaks are made first, by Action_TextForm, and the escaping in DrawText comes after. In the
// other order the breaks the user asked for would be escaped as well.
KW_BUILTIN(F_action_draw_text) {
  KW_NEED_ARGS(3);
  DrawText(self, Action_TextForm(&args[0], true), ArgX(self, args, 1), ArgY(self, args, 2));
}

// The action takes its text first while the built-in wants it third, after x and y, so the
// arguments are reordered. The last three are passed on as the x scale, y scale and angle.
KW_BUILTIN(F_action_draw_text_transformed) {
  KW_NEED_ARGS(6);
  const std::string text = ForTextLayer(Action_TextForm(&args[0], true));
  Builtin("draw_text_transformed")
      .N(ArgX(self, args, 1)).N(ArgY(self, args, 2)).S(text.c_str())
      .N(Arg_GetFloat(args, 3)).N(Arg_GetFloat(args, 4)).N(Arg_GetFloat(args, 5))
      .Run(self);
}

// Passes false for hashBreaks, unlike the text action: a "#" inside a variable's value is data and
// shows as a character.
KW_BUILTIN(F_action_draw_variable) {
  KW_NEED_ARGS(3);
  DrawText(self, Action_TextForm(&args[0], false), ArgX(self, args, 1), ArgY(self, args, 2));
}

// The caption is the last argument but is drawn before the number. The cast drops any fraction, so
// a caption of "Score: " and a score of 12.9 draw "Score: 12".
KW_BUILTIN(F_action_draw_score) {
  KW_NEED_ARGS(3);
  const std::string text = Action_TextForm(&args[2], true) +
                           std::to_string(static_cast<int32_t>(g_RunnerGlobals.score));
  DrawText(self, text, ArgX(self, args, 0), ArgY(self, args, 1));
}

// Same layout as the score action, with the lives counter: position first, caption last, fraction
// dropped.
KW_BUILTIN(F_action_draw_life) {
  KW_NEED_ARGS(3);
  const std::string text = Action_TextForm(&args[2], true) +
                           std::to_string(static_cast<int32_t>(g_RunnerGlobals.lives));
  DrawText(self, text, ArgX(self, args, 0), ArgY(self, args, 1));
}

KW_BUILTIN(F_action_draw_life_images) {
  KW_NEED_ARGS(3);
  const int32_t sprite = Arg_GetInt32(args, 2);
  int32_t width = 0, height = 0, xo = 0, yo = 0;
  // A sprite with no geometry to give ends the action without a message, where action_draw_sprite
  // would report an error. Only the width is used; the other three outputs just satisfy the call.
  if (!Sprite_GetGeometry(sprite, &width, &height, &xo, &yo)) return;
  const float x = ArgX(self, args, 0), y = ArgY(self, args, 1);
  const int32_t lives = static_cast<int32_t>(g_RunnerGlobals.lives);
  // Draws frame 0 once per life, each one sprite width further right: at x 10 with a width of 16,
  // three lives land at 10, 26 and 42. Zero or negative lives draw nothing.
  for (int32_t i = 0; i < lives; ++i) {
    // A data file's sprite may be of any width: the offset is taken wide.
    const float offset = static_cast<float>(int64_t{i} * width);
    Builtin("draw_sprite_ext")
        .N(sprite).N(0).N(x + offset).N(y).N(1).N(1).N(0).N(kWhite).N(1)
        .Run(self);
  }
}

// The sixteen named colours (0xBBGGRR) in their menu order.
constexpr uint32_t kNamedColours[16] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080, 0x008000,
                                        0x008080, 0x800000, 0x800080, 0x808000, 0x0000FF, 0x00FF00,
                                        0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00};

// The menu counts from 1 here, so 11 picks entry 10, 0x0000FF, which is red. Anything outside 1 to
// 16 gives black.
uint32_t BackColour(int32_t index) {
  return index >= 1 && index <= 16 ? kNamedColours[index - 1] : 0;  // 0 and 1 both black
}

// Arguments 0 to 3 are the corners, 4 the backdrop colour and 5 the colour scheme of the bar.
KW_BUILTIN(F_action_draw_health) {
  KW_NEED_ARGS(6);
  const int32_t back = Arg_GetInt32(args, 4), bar = Arg_GetInt32(args, 5);
  // (minimum, middle, maximum) colours of the bar.
  uint32_t low = 0, middle = 0, high = 0;
  // Choices 0 and 1 are three-colour ramps and 2 to 17 are one flat colour. The named colours
  // therefore start two places later than their table index: 12 picks entry 10, red. Other values
  // leave all three colours black.
  if (bar == 0) {
    low = 0x0000FF;     // red
    middle = 0x00FFFF;  // yellow
    high = 0x00FF00;    // lime
  } else if (bar == 1) {
    low = 0x000000;
    middle = 0x808080;
    high = 0xFFFFFF;
  } else if (bar >= 2 && bar <= 17) {
    low = middle = high = kNamedColours[bar - 2];
  }
  // Argument 4 is used twice: as the backdrop colour and, read as a bool, as the flag for drawing
  // a backdrop. That is how 0 and 1 differ although BackColour gives black for both.
  GR_Draw_Healthbar(ArgX(self, args, 0), ArgY(self, args, 1), ArgX(self, args, 2), ArgY(self, args, 3),
                    static_cast<float>(g_RunnerGlobals.health), BackColour(back), low, middle, high, 0,
                    Arg_GetBool(args, 4), true);
}

// Argument 4 becomes the outline flag of draw_rectangle: above 0 draws the outline only, 0 or less
// fills the shape.
void Rectangle(CInstance* self, RValue* args) {
  Builtin("draw_rectangle")
      .N(ArgX(self, args, 0)).N(ArgY(self, args, 1)).N(ArgX(self, args, 2)).N(ArgY(self, args, 3))
      .N(Arg_GetInt32(args, 4) > 0 ? 1 : 0)
      .Run(self);
}

KW_BUILTIN(F_action_draw_rectangle) {
  KW_NEED_ARGS(5);
  Rectangle(self, args);
}

// Corners in draw_rectangle_colour's order: top-left, top-right, bottom-right, bottom-left.
void Gradient(CInstance* self, RValue* args, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4) {
  // The trailing 0 is the outline flag, so gradients are always filled.
  Builtin("draw_rectangle_colour")
      .N(ArgX(self, args, 0)).N(ArgY(self, args, 1)).N(ArgX(self, args, 2)).N(ArgY(self, args, 3))
      .N(c1).N(c2).N(c3).N(c4).N(0)
      .Run(self);
}

KW_BUILTIN(F_action_draw_gradient_hor) {
  KW_NEED_ARGS(6);
  const uint32_t left = Arg_GetUInt32(args, 4), right = Arg_GetUInt32(args, 5);
  // Both left corners share one colour and both right corners the other, so the colour changes
  // only from left to right.
  Gradient(self, args, left, right, right, left);
}

KW_BUILTIN(F_action_draw_gradient_vert) {
  KW_NEED_ARGS(6);
  const uint32_t top = Arg_GetUInt32(args, 4), bottom = Arg_GetUInt32(args, 5);
  // The two top corners share one colour and the two bottom corners the other, so the colour
  // changes only from top to bottom.
  Gradient(self, args, top, top, bottom, bottom);
}

// The fifth argument is the outline flag, reduced to exactly 1 or 0.
KW_BUILTIN(F_action_draw_ellipse) {
  KW_NEED_ARGS(5);
  Builtin("draw_ellipse")
      .N(ArgX(self, args, 0)).N(ArgY(self, args, 1)).N(ArgX(self, args, 2)).N(ArgY(self, args, 3))
      .N(Arg_GetBool(args, 4) ? 1 : 0)
      .Run(self);
}

// The first colour is used at the centre and the second at the edge; the final 0 asks for a filled
// ellipse.
KW_BUILTIN(F_action_draw_ellipse_gradient) {
  KW_NEED_ARGS(6);
  Builtin("draw_ellipse_colour")
      .N(ArgX(self, args, 0)).N(ArgY(self, args, 1)).N(ArgX(self, args, 2)).N(ArgY(self, args, 3))
      .N(Arg_GetUInt32(args, 4)).N(Arg_GetUInt32(args, 5)).N(0)
      .Run(self);
}

KW_BUILTIN(F_action_draw_line) {
  KW_NEED_ARGS(4);
  Builtin("draw_line")
      .N(ArgX(self, args, 0)).N(ArgY(self, args, 1)).N(ArgX(self, args, 2)).N(ArgY(self, args, 3))
      .Run(self);
}

// Runs from the first point to the second, with the head at the second. Argument 4 is the head's
// size and is never made relative.
KW_BUILTIN(F_action_draw_arrow) {
  KW_NEED_ARGS(5);
  Builtin("draw_arrow")
      .N(ArgX(self, args, 0)).N(ArgY(self, args, 1)).N(ArgX(self, args, 2)).N(ArgY(self, args, 3))
      .N(Arg_GetFloat(args, 4))
      .Run(self);
}

// Argument 5 picks the built-in, below or above the instances. The rest are kind, position, size
// and colour, and only the position can be relative.
KW_BUILTIN(F_action_effect) {
  KW_NEED_ARGS(6);
  Builtin(Arg_GetBool(args, 5) ? "effect_create_below" : "effect_create_above")
      .N(Arg_GetInt32(args, 0)).N(ArgX(self, args, 1)).N(ArgY(self, args, 2)).N(Arg_GetInt32(args, 3))
      .N(Arg_GetInt32(args, 4))
      .Run(self);
}

// The high-score table over a 200 by 200 box in the middle of the room.
KW_BUILTIN(F_action_highscore_show) {
  // Integer halves of the room size: a 640 by 480 room gives a box from (220, 140) to (420, 340).
  // Without a room the centre is (0, 0). The action's arguments are not read.
  const int32_t cx = CurrentRoom != nullptr ? CurrentRoom->width / 2 : 0;
  const int32_t cy = CurrentRoom != nullptr ? CurrentRoom->height / 2 : 0;
  HighScore_Draw(cx - 100, cy - 100, cx + 100, cy + 100);
}

// ---- drawing settings, window and media ---------------------------------------------------------

KW_BUILTIN(F_action_color) {
  KW_NEED_ARGS(1);
  Builtin("draw_set_colour").N(Arg_GetInt32(args, 0)).Run(self);
}

// Both settings are draw state, so they stay in force for later text drawing and not just for this
// action.
KW_BUILTIN(F_action_font) {
  KW_NEED_ARGS(2);
  Builtin("draw_set_font").N(Arg_GetInt32(args, 0)).Run(self);
  Builtin("draw_set_halign").N(Arg_GetInt32(args, 1)).Run(self);
}

KW_BUILTIN(F_action_fullscreen) {
  KW_NEED_ARGS(1);
  const int32_t mode = Arg_GetInt32(args, 0);
  // Mode 1 means windowed and 2 means fullscreen; every other value switches to the opposite of
  // the current state.
  Window_SetFullscreen(mode == 1 ? false : (mode == 2 ? true : !Window_IsFullscreen()));
}

KW_BUILTIN(F_action_snapshot) {
  KW_NEED_ARGS(1);
  Screen_SaveToFile(Arg_GetString(args, 0));
}

constexpr int kCursorDefault = 0;
constexpr int kCursorNone = -1;

KW_BUILTIN(F_action_set_cursor) {
  KW_NEED_ARGS(2);
  // The sprite cursor is set independently of the system cursor, so a game can show either, both
  // or neither.
  g_RunnerGlobals.cursorSprite = Arg_GetInt32(args, 0);
  const int32_t show = Arg_GetInt32(args, 1);
  // The action decides whether the system cursor shows at all, over the game's own option.
  g_WindowGameConfig.optionShowCursor = show > 0;
  Window_SetCursor(show >= 1 ? kCursorDefault : kCursorNone);
}

KW_BUILTIN(F_action_message) {
  KW_NEED_ARGS(1);
  const std::string text = Action_TextForm(&args[0], true);
  ShowErrorMessageBox(text.c_str());
  // Cleared after the box rather than before, so input collected up to that point does not carry
  // over into the game.
  IO_Clear();
}

// Shows nothing; clearing the input state is its whole effect.
KW_BUILTIN(F_action_show_info) { IO_Clear(); }

// This platform has no video player: it reports success without playing, so only the input
// state is cleared.
KW_BUILTIN(F_action_show_video) {
  KW_NEED_ARGS(3);
  IO_Clear();
}

KW_BUILTIN(F_action_webpage) {
  KW_NEED_ARGS(1);
  const char* url = Arg_GetString(args, 0);
  // A missing address and a non-zero answer from OpenURL are reported alike. The null test comes
  // first, so OpenURL is never given a null pointer.
  if (url == nullptr || OpenURL(url) != 0) Error_ReportRuntime("Failed to open the webpage.", false);
}

KW_BUILTIN(F_action_set_sprite) {
  KW_NEED_ARGS(2);
  self = Variable_AsInstance(self);
  if (self == nullptr) return;
  // After its message an action does nothing further.
  if (!Instance_SetSpriteChecked(self, Arg_GetInt32(args, 0))) return;
  const float scale = Arg_GetFloat(args, 1);
  // A scale of 0 or less keeps the instance's present scaling; a positive one is applied to both
  // axes.
  if (scale > 0) {
    self->SetImageXScale(scale);
    self->SetImageYScale(scale);
  }
}

KW_BUILTIN(F_action_sprite_set) {
  KW_NEED_ARGS(3);
  self = Variable_AsInstance(self);
  if (self == nullptr) return;
  if (!Instance_SetSpriteChecked(self, Arg_GetInt32(args, 0))) return;
  const float frame = Arg_GetFloat(args, 1);
  // A negative frame keeps the current image_index. It is written after the sprite change, so the
  // frame asked for has the last word.
  if (frame >= 0) self->image_index = frame;
  // Set without a range check, so a negative speed is accepted and plays the animation backwards.
  self->image_speed = Arg_GetFloat(args, 2);
}

KW_BUILTIN(F_action_sprite_transform) {
  KW_NEED_ARGS(4);
  self = Variable_AsInstance(self);
  if (self == nullptr) return;
  const float xscale = Arg_GetFloat(args, 0), yscale = Arg_GetFloat(args, 1);
  self->SetImageXScale(xscale);
  self->SetImageYScale(yscale);
  self->SetImageAngle(Arg_GetFloat(args, 2));
  const int32_t mirror = Arg_GetInt32(args, 3);
  // Mirror 1 flips horizontally, 2 vertically and 3 both ways; other values flip nothing. The sign
  // is taken from the argument, not from the current scale, so running the action twice does not
  // flip back: xscale 2 with mirror 1 gives -2 each time.
  if (mirror == 1 || mirror == 3) self->SetImageXScale(-xscale);
  if (mirror == 2 || mirror == 3) self->SetImageYScale(-yscale);
}

KW_BUILTIN(F_action_sprite_color) {
  KW_NEED_ARGS(2);
  self = Variable_AsInstance(self);
  if (self == nullptr) return;
  // Colour and opacity are set together, so an action meant to change one must also pass the
  // wanted value of the other.
  self->SetImageBlend(Arg_GetUInt32(args, 0));
  self->SetImageAlpha(Arg_GetFloat(args, 1));
}

// ---- sound and CD -------------------------------------------------------------------------------

KW_BUILTIN(F_action_sound) {
  KW_NEED_ARGS(2);
  const int32_t index = Arg_GetInt32(args, 0);
  const bool loop = Arg_GetBool(args, 1);
  // Exactly one of the two sound systems serves a call. With the audio engine on, the index goes
  // straight to it and the legacy sound list is not consulted.
  if (g_AudioEngine) {
    Audio_PlaySimpleSound(index, 1, loop ? 1 : 0);
    return;
  }
  CLegacySound* sound = Sound_Get(index);
  if (sound == nullptr) {
    Error_ReportRuntime("Trying to play non-existing sound.", false);
    return;
  }
  // The legacy functions identify a sound by its file name together with its handle, which is why
  // the sound must be looked up first.
  Sound_HardwarePlay(sound->fileName.c_str(), sound->GetHandle(), loop);
}

KW_BUILTIN(F_action_end_sound) {
  KW_NEED_ARGS(1);
  const int32_t index = Arg_GetInt32(args, 0);
  // Must branch the same way as action_sound, or a sound would be started in one system and
  // stopped in the other.
  if (g_AudioEngine) {
    Audio_Stop(index);
    return;
  }
  CLegacySound* sound = Sound_Get(index);
  if (sound == nullptr) {
    Error_ReportRuntime("Trying to stop non-existing sound.", false);
    return;
  }
  Sound_HardwareStop(sound->fileName.c_str(), sound->GetHandle());
}

KW_BUILTIN(F_action_if_sound) {
  KW_NEED_ARGS(1);
  const int32_t index = Arg_GetInt32(args, 0);
  // Stays false for a legacy index with no sound: the question is answered with 0 and no error is
  // reported, unlike in the play and stop actions.
  bool playing = false;
  if (g_AudioEngine) {
    playing = Audio_IsPlaying(index);
  } else if (CLegacySound* sound = Sound_Get(index)) {
    playing = Sound_HardwareIsPlaying(sound->fileName.c_str(), sound->GetHandle());
  }
  RValue_SetReal(result, playing ? 1 : 0);
}

// The two numbers are the first and the last track to play.
KW_BUILTIN(F_action_cd_play) {
  KW_NEED_ARGS(2);
  Builtin("cd_play").N(Arg_GetInt32(args, 0)).N(Arg_GetInt32(args, 1)).Run(self);
}
KW_BUILTIN(F_action_cd_stop) { Builtin("cd_stop").Run(self); }
KW_BUILTIN(F_action_cd_pause) { Builtin("cd_pause").Run(self); }
KW_BUILTIN(F_action_cd_resume) { Builtin("cd_resume").Run(self); }
// The built-in's answer is reduced to exactly 1 or 0, so the action works as a plain yes or no
// test.
KW_BUILTIN(F_action_cd_present) { RValue_SetReal(result, Builtin("cd_present").Run(self) != 0 ? 1 : 0); }
KW_BUILTIN(F_action_cd_playing) { RValue_SetReal(result, Builtin("cd_playing").Run(self) != 0 ? 1 : 0); }

// ---- replacing resources ------------------------------------------------------------------------

// The checks the replace actions make before replacing; the resource keeps its own settings.
bool CanReplace(bool exists, const char* file) {
  // The resource is checked before the file, so when both are missing only the first message
  // appears. The caller passes in the existence result because each kind of resource has its own
  // lookup.
  if (!exists) {
    Error_ReportRuntime("Trying to replace non-existing resource.", false);
    return false;
  }
  // Either place is enough: the save area or the files shipped with the game. The null test comes
  // first so that neither lookup receives a null name.
  if (file == nullptr || !(File_SaveExists(file) || File_BundleExists(file))) {
    Error_ReportRuntime("File does not exist.", false);
    return false;
  }
  return true;
}

KW_BUILTIN(F_action_replace_sprite) {
  KW_NEED_ARGS(3);
  const int32_t index = Arg_GetInt32(args, 0);
  const char* file = Arg_GetString(args, 1);
  // Read before the sprite is taken: an object's valueOf may delete it.
  const int32_t frames = Arg_GetInt32(args, 2);
  // Everything after this line relies on the sprite existing, which is why s is used without a
  // null test.
  if (!CanReplace(Sprite_Exists(index), file)) return;
  const CSprite* s = Sprite_Data(index);
  int32_t width = 0, height = 0, xOrigin = 0, yOrigin = 0;
  Sprite_GetGeometry(index, &width, &height, &xOrigin, &yOrigin);
  // Precision, transparency, smoothing, preloading and origin come from the present sprite; only
  // the file and frame count are new.
  Sprite_Replace(index, file, frames, s->precise(), s->transparent != 0, s->smooth != 0, s->preload != 0,
                 xOrigin, yOrigin);
  // The new image may differ in size or shape, so the bounding boxes of instances using this
  // sprite are brought up to date after the replacement.
  Sprite_RefreshInstanceBBoxes(index);
}
KW_BUILTIN(F_action_replace_sound) {
  KW_NEED_ARGS(2);
  const int32_t index = Arg_GetInt32(args, 0);
  const char* file = Arg_GetString(args, 1);
  if (g_AudioEngine) {
    // The audio engine's sounds are not replaced from files; only the checks apply.
    CanReplace(Audio_Exists(index), file);
    return;
  }
  const CLegacySound* sound = Sound_Get(index);
  // A null sound makes CanReplace return false, so the fields read on the next line are only
  // reached with a valid pointer.
  if (!CanReplace(sound != nullptr, file)) return;
  Sound_Replace(index, file, sound->kind, sound->preload != 0);
}
KW_BUILTIN(F_action_replace_background) {
  KW_NEED_ARGS(2);
  const int32_t index = Arg_GetInt32(args, 0);
  const char* file = Arg_GetString(args, 1);
  // The name and index are read before this check, and the background is fetched only after it, so
  // its settings come from a background that exists.
  if (!CanReplace(Background_Exists(index), file)) return;
  const CBackground* b = Background_Data(index);
  Background_Replace(index, file, b->transparent, b->smooth, b->preload);
}

// Kept for old games: these actions do nothing at run time.
KW_BUILTIN(F_action_ignored) {}

// ---- the action particle system -----------------------------------------------------------------

double ActionSystem(CInstance* self) {
  // The system is made on demand, so an emitter action works even if the game never ran
  // action_partsyst_create.
  if (g_Particles.system < 0) g_Particles.system = Builtin("part_system_create").Run(self);
  return g_Particles.system;
}

bool SlotArg(RValue* args, int i, int* slot) {
  *slot = Arg_GetInt32(args, i);
  // Callers stop without a message when this is false. The number is stored either way, so it may
  // index an array only after a true result: 15 passes, 16 and -1 do not.
  return *slot >= 0 && *slot < kSlots;
}

// The type in a slot, made when the slot has none yet.
double TypeIn(CInstance* self, int slot) {
  // The id is kept in the slot, so several actions naming the same slot go on refining one
  // particle type.
  if (g_Particles.types[slot] < 0) g_Particles.types[slot] = Builtin("part_type_create").Run(self);
  return g_Particles.types[slot];
}

KW_BUILTIN(F_action_partsyst_create) {
  KW_NEED_ARGS(1);
  const double system = ActionSystem(self);
  // An existing system is emptied and reused rather than joined by a second one.
  Builtin("part_system_clear").N(system).Run(self);
  Builtin("part_system_depth").N(system).N(Arg_GetFloat(args, 0)).Run(self);
  // Marks every slot as not made yet, so the next action on a slot creates a new type or emitter
  // instead of using an id from before the clear.
  for (int i = 0; i < kSlots; ++i) g_Particles.types[i] = g_Particles.emitters[i] = -1;
}

KW_BUILTIN(F_action_partsyst_destroy) {
  if (g_Particles.system >= 0) Builtin("part_system_destroy").N(g_Particles.system).Run(self);
  // Also done when there was no system. The next action that needs one then gets a new one from
  // ActionSystem.
  g_Particles.system = -1;
}

// Removes only the living particles; the system, types and emitters stay usable. With no system it
// does nothing and does not create one.
KW_BUILTIN(F_action_partsyst_clear) {
  if (g_Particles.system >= 0) Builtin("part_particles_clear").N(g_Particles.system).Run(self);
}

KW_BUILTIN(F_action_parttype_create) {
  KW_NEED_ARGS(6);
  int slot = 0;
  if (!SlotArg(args, 0, &slot)) return;
  const double t = TypeIn(self, slot);
  Builtin("part_type_shape").N(t).N(Arg_GetInt32(args, 1)).Run(self);
  // The fixed values ask for an animated sprite, not stretched over the particle's life, starting
  // at its first frame.
  Builtin("part_type_sprite").N(t).N(Arg_GetInt32(args, 2)).N(1).N(0).N(0).Run(self);
  // Smallest size, largest size and change per step come from the action; the random wiggle is
  // fixed at 0.
  Builtin("part_type_size")
      .N(t).N(Arg_GetFloat(args, 3)).N(Arg_GetFloat(args, 4)).N(Arg_GetFloat(args, 5)).N(0)
      .Run(self);
}

// Differs from action_parttype_create in having no sprite and no size change, and in setting the
// two colours itself. Its size arguments therefore sit one place earlier.
KW_BUILTIN(F_action_parttype_create_old) {
  KW_NEED_ARGS(6);
  int slot = 0;
  if (!SlotArg(args, 0, &slot)) return;
  const double t = TypeIn(self, slot);
  Builtin("part_type_shape").N(t).N(Arg_GetInt32(args, 1)).Run(self);
  Builtin("part_type_size").N(t).N(Arg_GetFloat(args, 2)).N(Arg_GetFloat(args, 3)).N(0).N(0).Run(self);
  Builtin("part_type_color2").N(t).N(Arg_GetInt32(args, 4)).N(Arg_GetInt32(args, 5)).Run(self);
}

KW_BUILTIN(F_action_parttype_color) {
  KW_NEED_ARGS(6);
  int slot = 0;
  if (!SlotArg(args, 0, &slot)) return;
  const double t = TypeIn(self, slot);
  // 0 gives each particle a random mix of the two colours; any other value makes it fade from the
  // first to the second over its life.
  Builtin(Arg_GetInt32(args, 1) == 0 ? "part_type_color_mix" : "part_type_color2")
      .N(t).N(Arg_GetInt32(args, 2)).N(Arg_GetInt32(args, 3))
      .Run(self);
  Builtin("part_type_alpha2").N(t).N(Arg_GetFloat(args, 4)).N(Arg_GetFloat(args, 5)).Run(self);
}

KW_BUILTIN(F_action_parttype_life) {
  KW_NEED_ARGS(3);
  int slot = 0;
  if (!SlotArg(args, 0, &slot)) return;
  // Shortest and longest lifetime, in steps; each particle gets one between them.
  Builtin("part_type_life").N(TypeIn(self, slot)).N(Arg_GetInt32(args, 1)).N(Arg_GetInt32(args, 2)).Run(self);
}

KW_BUILTIN(F_action_parttype_speed) {
  KW_NEED_ARGS(6);
  int slot = 0;
  if (!SlotArg(args, 0, &slot)) return;
  const double t = TypeIn(self, slot);
  // The action's last argument slows particles down while the built-in takes a change per step,
  // hence the minus sign: 0.5 is passed as -0.5.
  Builtin("part_type_speed")
      .N(t).N(Arg_GetFloat(args, 1)).N(Arg_GetFloat(args, 2)).N(-Arg_GetFloat(args, 5)).N(0)
      .Run(self);
  Builtin("part_type_direction").N(t).N(Arg_GetFloat(args, 3)).N(Arg_GetFloat(args, 4)).N(0).N(0).Run(self);
}

KW_BUILTIN(F_action_parttype_gravity) {
  KW_NEED_ARGS(3);
  int slot = 0;
  if (!SlotArg(args, 0, &slot)) return;
  Builtin("part_type_gravity").N(TypeIn(self, slot)).N(Arg_GetFloat(args, 1)).N(Arg_GetFloat(args, 2)).Run(self);
}

KW_BUILTIN(F_action_parttype_secondary) {
  KW_NEED_ARGS(5);
  int slot = 0, stepSlot = 0, deathSlot = 0;
  // All three slots are checked before anything is changed, so one bad slot leaves the type
  // untouched.
  if (!SlotArg(args, 0, &slot) || !SlotArg(args, 1, &stepSlot) || !SlotArg(args, 3, &deathSlot)) return;
  const double t = TypeIn(self, slot);
  // The step and death slots are used as they are, even when not made yet.
  Builtin("part_type_step").N(t).N(Arg_GetInt32(args, 2)).N(g_Particles.types[stepSlot]).Run(self);
  // The action gives the slot before the count, but the built-in wants the count before the type.
  // That is why argument 4 is passed ahead of the slot taken from argument 3.
  Builtin("part_type_death").N(t).N(Arg_GetInt32(args, 4)).N(g_Particles.types[deathSlot]).Run(self);
}

KW_BUILTIN(F_action_partemit_create) {
  KW_NEED_ARGS(6);
  int slot = 0;
  if (!SlotArg(args, 0, &slot)) return;
  const double system = ActionSystem(self);
  // An emitter belongs to a system, so the system is fetched first and its id passed along. A slot
  // that already has an emitter keeps it and only gets a new region.
  if (g_Particles.emitters[slot] < 0) g_Particles.emitters[slot] = Builtin("part_emitter_create").N(system).Run(self);
  // The four bounds are room coordinates, read without ArgX and ArgY, so the relative flag does
  // not move them. Argument 1 is the shape, passed after the bounds, and the final 0 selects the
  // even distribution.
  Builtin("part_emitter_region")
      .N(system).N(g_Particles.emitters[slot]).N(Arg_GetFloat(args, 2)).N(Arg_GetFloat(args, 3))
      .N(Arg_GetFloat(args, 4)).N(Arg_GetFloat(args, 5)).N(Arg_GetInt32(args, 1)).N(0)
      .Run(self);
}

KW_BUILTIN(F_action_partemit_destroy) {
  KW_NEED_ARGS(1);
  int slot = 0;
  if (!SlotArg(args, 0, &slot) || g_Particles.emitters[slot] < 0) return;
  Builtin("part_emitter_destroy").N(ActionSystem(self)).N(g_Particles.emitters[slot]).Run(self);
}

// Common body of burst and stream, which take the same arguments and differ only in the built-in
// named.
void Emit(CInstance* self, RValue* args, const char* name) {
  int slot = 0, typeSlot = 0;
  if (!SlotArg(args, 0, &slot) || !SlotArg(args, 1, &typeSlot)) return;
  // A missing emitter is an error because its region cannot be guessed, while a missing type is
  // simply made by TypeIn below. Testing here, before ActionSystem, keeps a failed call from
  // creating a system.
  if (g_Particles.emitters[slot] < 0) {
    Error_ReportRuntime("The particle emitter must first be created.", false);
    return;
  }
  const double system = ActionSystem(self);
  Builtin(name)
      .N(system).N(g_Particles.emitters[slot]).N(TypeIn(self, typeSlot)).N(Arg_GetInt32(args, 2))
      .Run(self);
}

// Emits the given number of particles once.
KW_BUILTIN(F_action_partemit_burst) {
  KW_NEED_ARGS(3);
  Emit(self, args, "part_emitter_burst");
}

// Sets a number to be emitted at every step, which goes on until it is changed.
KW_BUILTIN(F_action_partemit_stream) {
  KW_NEED_ARGS(3);
  Emit(self, args, "part_emitter_stream");
}

// Each row holds the script name, the function and its argument count, which must cover what the
// function reads. The color and colour spellings share one function, so a change reaches both.
const BuiltinRow kRows[] = {
    {"action_draw_sprite", F_action_draw_sprite, 4},
    {"action_draw_background", F_action_draw_background, 4},
    {"action_draw_text", F_action_draw_text, 3},
    {"action_draw_text_transformed", F_action_draw_text_transformed, 6},
    {"action_draw_variable", F_action_draw_variable, 3},
    {"action_draw_score", F_action_draw_score, 3},
    {"action_draw_life", F_action_draw_life, 3},
    {"action_draw_life_images", F_action_draw_life_images, 3},
    {"action_draw_health", F_action_draw_health, 6},
    {"action_draw_rectangle", F_action_draw_rectangle, 5},
    {"action_draw_gradient_hor", F_action_draw_gradient_hor, 6},
    {"action_draw_gradient_vert", F_action_draw_gradient_vert, 6},
    {"action_draw_ellipse", F_action_draw_ellipse, 5},
    {"action_draw_ellipse_gradient", F_action_draw_ellipse_gradient, 6},
    {"action_draw_line", F_action_draw_line, 4},
    {"action_draw_arrow", F_action_draw_arrow, 5},
    {"action_effect", F_action_effect, 6},
    {"action_highscore_show", F_action_highscore_show, 11},
    {"action_color", F_action_color, 1},
    {"action_colour", F_action_color, 1},
    {"action_font", F_action_font, 2},
    {"action_fullscreen", F_action_fullscreen, 1},
    {"action_snapshot", F_action_snapshot, 1},
    {"action_set_cursor", F_action_set_cursor, 2},
    {"action_message", F_action_message, 1},
    {"action_show_info", F_action_show_info, 0},
    {"action_show_video", F_action_show_video, 3},
    {"action_webpage", F_action_webpage, 1},
    {"action_set_sprite", F_action_set_sprite, 2},
    {"action_sprite_set", F_action_sprite_set, 3},
    {"action_sprite_transform", F_action_sprite_transform, 4},
    {"action_sprite_color", F_action_sprite_color, 2},
    {"action_sprite_colour", F_action_sprite_color, 2},
    {"action_sound", F_action_sound, 2},
    {"action_end_sound", F_action_end_sound, 1},
    {"action_if_sound", F_action_if_sound, 1},
    {"action_cd_play", F_action_cd_play, 2},
    {"action_cd_stop", F_action_cd_stop, 0},
    {"action_cd_pause", F_action_cd_pause, 0},
    {"action_cd_resume", F_action_cd_resume, 0},
    {"action_cd_present", F_action_cd_present, 0},
    {"action_cd_playing", F_action_cd_playing, 0},
    {"action_replace_sprite", F_action_replace_sprite, 3},
    {"action_replace_sound", F_action_replace_sound, 2},
    {"action_replace_background", F_action_replace_background, 2},
    {"action_draw_font", F_action_ignored, 1},
    {"action_draw_font_old", F_action_ignored, 6},
    {"action_fill_color", F_action_ignored, 1},
    {"action_fill_colour", F_action_ignored, 1},
    {"action_line_color", F_action_ignored, 1},
    {"action_line_colour", F_action_ignored, 1},
    {"action_partsyst_create", F_action_partsyst_create, 1},
    {"action_partsyst_destroy", F_action_partsyst_destroy, 0},
    {"action_partsyst_clear", F_action_partsyst_clear, 0},
    {"action_parttype_create", F_action_parttype_create, 6},
    {"action_parttype_create_old", F_action_parttype_create_old, 6},
    {"action_parttype_color", F_action_parttype_color, 6},
    {"action_parttype_colour", F_action_parttype_color, 6},
    {"action_parttype_life", F_action_parttype_life, 3},
    {"action_parttype_speed", F_action_parttype_speed, 6},
    {"action_parttype_gravity", F_action_parttype_gravity, 3},
    {"action_parttype_secondary", F_action_parttype_secondary, 5},
    {"action_partemit_create", F_action_partemit_create, 6},
    {"action_partemit_destroy", F_action_partemit_destroy, 1},
    {"action_partemit_burst", F_action_partemit_burst, 3},
    {"action_partemit_stream", F_action_partemit_stream, 3},
};

}  // namespace

// Starts with a fresh particle state, so no id from an earlier registration is used again. No
// destroy built-in is called for the ids it forgets.
void ActionMedia_RegisterBuiltins() {
  g_Particles = ActionParticles{};
  RegisterBuiltinRows(kRows);
}
