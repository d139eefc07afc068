/*
 * Builds the table of function pointers that start-up, the frame loop and shut-down call through.
 * Defaults fills every entry, either with a real subsystem function or with a stub matching the
 * hook's signature, so callers need no null test. The global table is filled from it during static
 * initialisation, and RunnerHooks_Reset assigns a fresh copy, dropping any hook replaced since.
 */
#include "runner/Runner/RunnerHooks.h"

#include "runner/Code/Constants.h"
#include "runner/Function/Function_Array.h"
#include "runner/Function/Function_DS.h"
#include "runner/Function/Function_Display.h"
#include "runner/Function/Function_Geometry.h"
#include "runner/Function/Function_Keyboard.h"
#include "runner/Function/Function_Math.h"
#include "runner/Graphics/EmbeddedImages.h"
#include "runner/Graphics/Splash.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Graphics_API/Display.h"
#include "runner/IO/IO_Input.h"
#include "runner/Option/Options.h"
#include "runner/Runner/LoadGame.h"
#include "runner/Run/Run_Room.h"
#include "runner/Runner/FrameLoop.h"
#include "runner/Runner/PrepareGame.h"
#include "runner/Variable/Variable_BuiltIn.h"

// Matched to FreeAllStep by position alone: kFree_Instances is 10, so entry 10 must be
// "Instances". A step added to the enum needs its name at the same place here; one name too few
// still compiles and leaves a null pointer at the end.
const char* const RunnerHooks_FreeAllNames[kFree_StepCount] = {
    "Gestures",          "ScriptObjectsAndCollector", "DataStructures", "PlatformFunctions",
    "NetworkSockets",    "Steam",                     "HighScoreSave",  "ConstantsFunctionsCodeVariables",
    "MotionGrids",       "ScriptRunState",            "Instances",      "PersistentInstances",
    "Objects",           "ParticleSystems",           "Sprites",        "VertexFormats",
    "Display",           "Backgrounds",               "TexturePages",   "Scripts",
    "BuiltinVariables",  "FontTextures",              "TextDrawing",    "PushNotifications",
    "OpenFiles",         "TimeLines",                 "GameData",       "Sounds",
    "Profiler",          "DeviceObjects",             "GameWindow",     "GdiShutDown",
    "Interpreter",       "Buffers",
};

namespace {

void Nothing() {}
// The array literal belongs with the object model's internal built-ins; until those exist it
// registers with the math family so compiled code can bind it at load.
void MathAndArrayLiteral() {
  Math_RegisterBuiltins();
  ArrayLiteral_RegisterBuiltin();
}
[[maybe_unused]] bool Yes() { return true; }
[[maybe_unused]] bool No() { return false; }
// Reports a cancelled dialog. The buffer is also ended at its first byte, so a caller that reads
// it despite the false result finds an empty string; the size test prevents a write into a
// zero-length buffer.
bool NoFileChosen(char* buffer, size_t size) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  return false;
}
void KeepDisplayMode(int, int, int, int) {}
// Returning a constant touches no shared state, which keeps this default usable inside a signal
// handler.
const char* NoCodeName() { return nullptr; }
const char* UnknownObjectName(int) { return "<undefined>"; }
const char* GameWindowCaption() { return Window_GetCaption(); }
void RunOneFrame() { FrameLoop_Frame(); }

RunnerHooks Defaults() {
  // The braces set every pointer to null first, so a hook added to the struct but not assigned
  // below would crash when called.
  RunnerHooks h{};
  h.EmbeddedImagesInit = EmbeddedImages_InitBuiltin;
  h.Crc32Init = Nothing;
  h.InputSnapshotClear = IO_InputSnapshotClear;
  h.DrawingDefaults = Nothing;
  h.BuiltinConstants = Code_Constant_RegisterBuiltins;
  h.WindowDisplayDefaults = Nothing;
  h.ParticleInit = Nothing;
  h.SoundStart = Nothing;
  h.BuiltinVariables = BuiltinVariables_RegisterAll;
  h.PathResetNameTable = Nothing;
  h.HighScoreInit = Nothing;
  h.PendingListsClear = Nothing;
  h.CameraInit = Nothing;

  h.MemoryManagerStarted = Nothing;
  h.AskForGameFile = NoFileChosen;
  h.RunnerLoadGame = RunnerLoadGame;
  h.ScanGameHeaderChunks = ScanGameHeaderChunks;
  h.CreateGameWindow = Window_CreateFromConfig;
  h.FullScreenModeCodes = Options_FullScreenModeCodes;
  h.SetDisplayMode = KeepDisplayMode;
  h.GraphicsDeviceInit = Display_StartUpHook;
  h.BackgroundInitTextures = Nothing;
  h.SpriteInitTextures = Nothing;
  h.GraphicsInitExtra = Nothing;
  h.IOInit = IO_Init;
  h.ShowSplash = Runner_ShowSplash;
  h.StartFrame = Display_StartFrameHook;
  h.ParticleCreateTextures = Nothing;
  h.DebugInitRemoteInterface = Nothing;
  h.VMInit = Nothing;
  h.InstallPhysicsAssertHandler = Nothing;

  h.LoadGameData = LoadGameData;
  h.VariableGlobalInitFlags = Nothing;
  h.GamePrepareSteps = Game_PrepareSteps;
  h.RunStart = Run_Start;
  h.PostAudioSystemAvailable = Nothing;
  // The blanket fill must come before the specific entries, or it would erase them. Call order
  // follows the XYLFamily index, not the order of these assignments: kXYL_Game (1) precedes
  // kXYL_Math (2).
  for (auto& family : h.RegisterFamily) family = Nothing;
  h.RegisterFamily[kXYL_Math] = MathAndArrayLiteral;
  h.RegisterFamily[kXYL_DS] = DS_RegisterBuiltins;
  h.RegisterFamily[kXYL_Game] = Geometry_RegisterBuiltins;
  h.RegisterFamily[kXYL_Graphic] = Display_RegisterBuiltins;
  h.RegisterFamily[kXYL_Interaction] = InputBuiltins_Register;

  h.FocusGameWindow = Window_Focus;
  h.InputSnapshotCopy = IO_InputSnapshotCopy;
  h.RunFrame = RunOneFrame;
  h.DispatchWindowMessages = Window_DispatchMessages;
  h.GameFinish = Game_Finish;

  h.InputShutDown = IO_Shutdown;
  h.LegacySoundShutDown = Nothing;
  h.ProfilerDump = Nothing;
  // Same pattern as the families: fill, then override. By index, instances (10) go before game
  // data (26), then device objects (29), and the window (30) after the device objects.
  for (auto& step : h.FreeAll) step = Nothing;
  h.FreeAll[kFree_DeviceObjects] = GR_FreeDeviceObjects;
  h.FreeAll[kFree_GameWindow] = Window_DestroyGameWindow;
  h.FreeAll[kFree_GameData] = GameData_Free;
  h.FreeAll[kFree_Instances] = RunRoom_FreeAll;
  h.ReleaseGlobalObject = Nothing;

  h.CurrentCodeName = NoCodeName;
  h.ObjectName = UnknownObjectName;
  h.WindowCaption = GameWindowCaption;
  h.BeforeModalDialog = GR_BeforeModalDialog;
  return h;
}

}  // namespace

// Static initialisers in other source files may run before this one, so they should neither call
// hooks nor install their own.
RunnerHooks g_RunnerHooks = Defaults();

// Only the pointers are restored; whatever earlier hooks already did stays in effect.
void RunnerHooks_Reset() { g_RunnerHooks = Defaults(); }
