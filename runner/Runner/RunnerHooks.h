#pragma once
// The runner's calls into subsystems that start, run and stop with it. Start-up, the frame loop
// and the shut-down reach other modules only through this table; a module that is not linked
// in keeps the do-nothing default, so the sequence and its texts stay the same either way.
#include <cstddef>

// Built-in function families, registered in this order by InitXYLFunctions.
enum XYLFamily {
  kXYL_HighScore,
  kXYL_Game,
  kXYL_Math,
  kXYL_Graphic,
  kXYL_Action,
  kXYL_File,
  kXYL_Resource,
  kXYL_Interaction,
  kXYL_3D,
  kXYL_Particle,
  kXYL_Misc,
  kXYL_DS,
  kXYL_Sound,
  kXYL_Physics,
  kXYL_Gamepad,
  kXYL_Buffers,
  kXYL_Networking,
  kXYL_Shaders,
  kXYL_Tamble,
  kXYL_FamilyCount
};

// Runner_FreeAll, in this order.
enum FreeAllStep {
  kFree_Gestures,
  kFree_ScriptObjectsAndCollector,
  kFree_DataStructures,
  kFree_PlatformFunctions,
  kFree_NetworkSockets,
  kFree_Steam,
  kFree_HighScoreSave,
  kFree_ConstantsFunctionsCodeVariables,
  kFree_MotionGrids,
  kFree_ScriptRunState,
  kFree_Instances,
  kFree_PersistentInstances,
  kFree_Objects,
  kFree_ParticleSystems,
  kFree_Sprites,
  kFree_VertexFormats,
  kFree_Display,
  kFree_Backgrounds,
  kFree_TexturePages,
  kFree_Scripts,
  kFree_BuiltinVariables,
  kFree_FontTextures,
  kFree_TextDrawing,
  kFree_PushNotifications,
  kFree_OpenFiles,
  kFree_TimeLines,
  kFree_GameData,
  kFree_Sounds,
  kFree_Profiler,
  kFree_DeviceObjects,
  kFree_GameWindow,
  kFree_GdiShutDown,
  kFree_Interpreter,
  kFree_Buffers,
  kFree_StepCount
};

// Names of the steps above, for diagnostics and tests.
extern const char* const RunnerHooks_FreeAllNames[kFree_StepCount];

struct RunnerHooks {
  // Runner_EarlyInit.
  void (*EmbeddedImagesInit)();      // GR_EmbeddedImages_Init
  void (*Crc32Init)();
  void (*InputSnapshotClear)();
  void (*DrawingDefaults)();
  void (*BuiltinConstants)();
  void (*WindowDisplayDefaults)();
  void (*ParticleInit)();
  void (*SoundStart)();
  void (*BuiltinVariables)();        // Variable_BuiltIn_RegisterAll
  void (*PathResetNameTable)();
  void (*HighScoreInit)();
  void (*PendingListsClear)();
  void (*CameraInit)();

  // Runner_StartUp.
  void (*MemoryManagerStarted)();
  // Open-file dialog; false when the user picked no file.
  bool (*AskForGameFile)(char* buffer, size_t size);
  // RunnerLoadGame on a file that exists; false when no image could be read.
  bool (*RunnerLoadGame)(const char* path);
  void (*ScanGameHeaderChunks)();
  void (*CreateGameWindow)();
  // The options' full-screen mode codes; false when no full-screen mode was asked for.
  bool (*FullScreenModeCodes)(int* size, int* refresh, int* depth);
  // -1 in a field keeps the current value.
  void (*SetDisplayMode)(int width, int height, int refresh, int depth);
  bool (*GraphicsDeviceInit)();      // GR_D3D_Init
  void (*BackgroundInitTextures)();
  void (*SpriteInitTextures)();
  void (*GraphicsInitExtra)();
  void (*IOInit)();
  void (*ShowSplash)();              // Runner_ShowSplash; skipped under -headless by the caller
  void (*StartFrame)();
  void (*ParticleCreateTextures)();
  void (*DebugInitRemoteInterface)();
  void (*VMInit)();
  void (*InstallPhysicsAssertHandler)();

  // PrepareGame.
  bool (*LoadGameData)();
  void (*VariableGlobalInitFlags)();
  bool (*GamePrepareSteps)();
  void (*RunStart)();
  void (*PostAudioSystemAvailable)();

  void (*RegisterFamily[kXYL_FamilyCount])();

  // The pass's frame loop.
  void (*FocusGameWindow)();
  void (*InputSnapshotCopy)();
  void (*RunFrame)();
  // Translates and dispatches the window's pending messages; true when a quit message came.
  bool (*DispatchWindowMessages)();
  void (*GameFinish)();

  // Runner_ShutDownServices.
  void (*InputShutDown)();
  void (*LegacySoundShutDown)();
  void (*ProfilerDump)();
  void (*FreeAll[kFree_StepCount])();
  void (*ReleaseGlobalObject)();

  // Crash reporting: called inside a signal handler, so it must only read memory.
  const char* (*CurrentCodeName)();

  // Error reporting.
  const char* (*ObjectName)(int object);
  const char* (*WindowCaption)();
  void (*BeforeModalDialog)();       // GR_BeforeModalDialog
};

extern RunnerHooks g_RunnerHooks;

// Puts every hook back to its default.
void RunnerHooks_Reset();
