#include "runner/Runner/RunnerHooks.h"

#include "runner/Function/Function_Array.h"
#include "runner/Function/Function_DS.h"
#include "runner/Function/Function_Math.h"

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
bool Yes() { return true; }
bool No() { return false; }
bool NoFileChosen(char* buffer, size_t size) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  return false;
}
// Until the data-file loader is linked in there is nothing to read: the file is accepted here
// and the second chunk pass (LoadGameData) reports the failure.
bool AcceptGameFile(const char*) { return true; }
bool NoFullScreenMode(int*, int*, int*) { return false; }
void KeepDisplayMode(int, int, int, int) {}
const char* NoCodeName() { return nullptr; }
const char* UnknownObjectName(int) { return "<undefined>"; }
const char* NoCaption() { return ""; }

RunnerHooks Defaults() {
  RunnerHooks h{};
  h.EmbeddedImagesInit = Nothing;
  h.Crc32Init = Nothing;
  h.InputSnapshotClear = Nothing;
  h.DrawingDefaults = Nothing;
  h.BuiltinConstants = Nothing;
  h.WindowDisplayDefaults = Nothing;
  h.ParticleInit = Nothing;
  h.SoundStart = Nothing;
  h.BuiltinVariables = Nothing;
  h.PathResetNameTable = Nothing;
  h.HighScoreInit = Nothing;
  h.PendingListsClear = Nothing;
  h.CameraInit = Nothing;

  h.MemoryManagerStarted = Nothing;
  h.AskForGameFile = NoFileChosen;
  h.RunnerLoadGame = AcceptGameFile;
  h.ScanGameHeaderChunks = Nothing;
  h.CreateGameWindow = Nothing;
  h.FullScreenModeCodes = NoFullScreenMode;
  h.SetDisplayMode = KeepDisplayMode;
  h.GraphicsDeviceInit = Yes;
  h.BackgroundInitTextures = Nothing;
  h.SpriteInitTextures = Nothing;
  h.GraphicsInitExtra = Nothing;
  h.IOInit = Nothing;
  h.ShowSplash = Nothing;
  h.StartFrame = Nothing;
  h.ParticleCreateTextures = Nothing;
  h.DebugInitRemoteInterface = Nothing;
  h.VMInit = Nothing;
  h.InstallPhysicsAssertHandler = Nothing;

  h.LoadGameData = No;
  h.VariableGlobalInitFlags = Nothing;
  h.GamePrepareSteps = Yes;
  h.RunStart = Nothing;
  h.PostAudioSystemAvailable = Nothing;
  for (auto& family : h.RegisterFamily) family = Nothing;
  h.RegisterFamily[kXYL_Math] = MathAndArrayLiteral;
  h.RegisterFamily[kXYL_DS] = DS_RegisterBuiltins;

  h.FocusGameWindow = Nothing;
  h.InputSnapshotCopy = Nothing;
  h.RunFrame = Nothing;
  h.DispatchWindowMessages = No;
  h.GameFinish = Nothing;

  h.InputShutDown = Nothing;
  h.LegacySoundShutDown = Nothing;
  h.ProfilerDump = Nothing;
  for (auto& step : h.FreeAll) step = Nothing;
  h.ReleaseGlobalObject = Nothing;

  h.CurrentCodeName = NoCodeName;
  h.ObjectName = UnknownObjectName;
  h.WindowCaption = NoCaption;
  h.BeforeModalDialog = Nothing;
  return h;
}

}  // namespace

RunnerHooks g_RunnerHooks = Defaults();

void RunnerHooks_Reset() { g_RunnerHooks = Defaults(); }
