#include "runner/Runner/Subsystems.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <string>

#include "host/os/Debugger.h"
#include "runner/Background/Background.h"
#include "runner/Base/Crc32.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/BufferAsync.h"
#include "runner/Buffer/VertexBuffer.h"
#include "runner/Code/CCode.h"
#include "runner/Code/CodeSeams.h"
#include "runner/Code/Constants.h"
#include "runner/Code/Error.h"
#include "runner/Code/ErrorReporting.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/Function.h"
#include "runner/Code/GC.h"
#include "runner/Code/VM.h"
#include "runner/Code/VariableNames.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Code/Console.h"
#include "runner/Debug/DebugMessages.h"
#include "runner/Debug/Debugger.h"
#include "runner/Debug/Profiler.h"
#include "runner/Extension/Extension.h"
#include "runner/Font/Font.h"
#include "runner/Function/Function_Action.h"
#include "runner/Function/Function_Array.h"
#include "runner/Function/Function_Audio.h"
#include "runner/Javascript/Javascript.h"
#include "runner/Function/Function_Buffer.h"
#include "runner/Function/Function_File.h"
#include "runner/Function/Function_Clipboard.h"
#include "runner/Function/Function_Date.h"
#include "runner/Function/Function_Dialog.h"
#include "runner/Function/Function_DS.h"
#include "runner/Function/Function_Display.h"
#include "runner/Function/Function_Draw.h"
#include "runner/Function/Function_GPU.h"
#include "runner/Function/Function_Camera.h"
#include "runner/Function/Function_Matrix.h"
#include "runner/Function/Function_Surface.h"
#include "runner/Function/Function_Gif.h"
#include "runner/Function/Function_Tamble.h"
#include "runner/Function/Function_VertexBuffer.h"
#include "runner/Function/Function_VertexFormat.h"
#include "runner/Function/Function_Geometry.h"
#include "runner/Function/Function_Instance.h"
#include "runner/Function/Function_Keyboard.h"
#include "runner/Function/Function_Layer.h"
#include "runner/Function/Function_Math.h"
#include "runner/Function/Function_Network.h"
#include "runner/Function/Function_Misc.h"
#include "runner/Function/Function_Motion.h"
#include "runner/Function/Function_MotionPlanning.h"
#include "runner/Function/Function_Particle.h"
#include "runner/Function/Function_Path.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Function/Function_Physics.h"
#include "runner/Function/Function_PlatformStubs.h"
#include "runner/Function/HighScore.h"
#include "runner/Function/Tamble_Functions.h"
#include "runner/Graphics/Camera.h"
#include "runner/Graphics/Draw.h"
#include "runner/Graphics/EmbeddedImages.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics/GuiDisplay.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/MessagePump.h"
#include "runner/Graphics/Splash.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Function/Function_Sprite.h"
#include "runner/Function/Function_Shader.h"
#include "runner/Function/Function_SpriteDraw.h"
#include "runner/Function/Function_Tile.h"
#include "runner/Function/Function_Texture.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Graphics_API/DebugOverlay.h"
#include "runner/Graphics_API/ShaderProgram.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics_API/VertexFormat.h"
#include "runner/IO/Gamepad.h"
#include "runner/IO/Gamepad_Class.h"
#include "runner/IO/GamepadMapping.h"
#include "runner/IO/Gesture.h"
#include "runner/IO/IO_Input.h"
#include "runner/Language/Language_Manager.h"
#include "runner/Motion/MotionStep.h"
#include "runner/Networking/HttpRequests.h"
#include "runner/Networking/Networking.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Object/ObjectSeams.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Particle/Particle.h"
#include "runner/Path/Path.h"
#include "runner/Path/PathTable.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/Thread.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Room/RoomRoots.h"
#include "runner/Room/RoomSeams.h"
#include "runner/Run/RunSeams.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Run/Run_Room.h"
#include "runner/Run/Run_Score.h"
#include "runner/Run/Run_Targets.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Runner/CodeChunks.h"
#include "runner/Runner/CodeUnits.h"
#include "runner/Runner/FrameLoop.h"
#include "runner/Runner/GameHeader.h"
#include "runner/Runner/GestureDelivery.h"
#include "runner/Runner/LoadGame.h"
#include "runner/Runner/PrepareGame.h"
#include "runner/Runner/StartUp.h"
#include "runner/Runner/Step.h"
#include "runner/Script/Script.h"
#include "runner/Sound/Audio.h"
#include "runner/Sound/Devices.h"
#include "runner/Sound/LegacySound.h"
#include "runner/Sound/Sound.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Steam/Steam.h"
#include "runner/Support/Csv.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Support/DataView.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/OptionsRecord.h"
#include "runner/Support/RunState.h"
#include "runner/Support/Timing.h"
#include "runner/Timeline/Timeline.h"
#include "runner/Variable/Variable_BuiltIn.h"

bool RunnerStep_Always() { return true; }

namespace {

// A routine that cannot fail, as a step.
template <void (*Routine)()>
bool Do() {
  Routine();
  return true;
}

// The miscellaneous family: the runtime's own rows, the dates, the GIF writer, then the
// interpreter's call-stack query.
void RegisterMiscBuiltins() {
  Misc_RegisterBuiltins();
  Date_RegisterBuiltins();
  // The GIF writer exists only in games of the newer format.
  if (g_GameFile.header.majorVersion >= 2) Gif_RegisterBuiltins();
  VM_RegisterBuiltins();
  Clipboard_RegisterBuiltins();
  Dialog_RegisterBuiltins();
}

// The steps whose routine is not there yet although their module is: the runner has never called
// one (a built-in family with no routines linked, a release the shut-down has not made so far);
// the step keeps its place in the order.
bool NothingYet() { return true; }

bool NotHeadless() { return !g_CommandLine.headless; }
bool Headless() { return g_CommandLine.headless; }
bool ProfileDumpArmed() { return g_CommandLine.profileDumpArmed; }

// The profiler exists only in games whose header leaves the debugger allowed.
bool DebuggerAllowed() { return g_GameFile.header.debuggerDisabled == 0; }

void InitProfiler() {
  const CommandLineOptions& o = g_CommandLine;
  Profiler_Init(o.profileDumpArmed ? o.profileDumpFile.c_str() : nullptr, o.profileDumpFrames,
                !g_GameFile.secondGeneration);
}

// The math family, then the object model's internal built-ins (the array literal among them, in
// its place in their order), present whether or not the model is built.
void MathAndArrayLiteral() {
  Math_RegisterBuiltins();
  JS_RegisterInternalBuiltins(&F_NewXYLArray);
}

// CSV files are read from the save area when there, else from the game bundle.
bool ResolveCsvFile(const char* name, std::string* path) {
  *path = File_ExistingPath(name);
  return !path->empty();
}

// The game family: collision and geometry, motion and paths, motion planning.
void GameFamily() {
  FunctionGame_RegisterBuiltins();
  Geometry_RegisterBuiltins();
  Motion_RegisterBuiltins();
  MotionPlanning_RegisterBuiltins();
  RoomLayers_RegisterBuiltins();
}

// The graphics family: draw colour and state, the shapes, the display built-ins, the texture
// ones, the matrices, the surfaces, then the cameras.
void GraphicBuiltins() {
  DrawColour_RegisterBuiltins();
  Text_RegisterBuiltins();
  DrawShapes_RegisterBuiltins();
  SpriteDraw_RegisterBuiltins();
  Display_RegisterBuiltins();
  Texture_RegisterBuiltins();
  Sprite_RegisterTextureBuiltins();
  Skeleton_RegisterBuiltins();
  Matrix_RegisterBuiltins();
  Surface_RegisterBuiltins();
  Camera_RegisterBuiltins();
  Tile_RegisterBuiltins();
  Shader_RegisterBuiltins();
}

// The OS, runner-control and digest rows, the application surface and GUI rows, then the
// achievement, cloud, ads and analytics rows.
// The action names in their fixed order: the world actions, then drawing, media and window.
void ActionBuiltins() {
  ActionWorld_RegisterBuiltins();
  ActionMedia_RegisterBuiltins();
}

void RegisterTambleBuiltins() {
  PlatformFunctions_RegisterBuiltins();
  Tamble_RegisterBuiltins();
  Services_RegisterBuiltins();
}

// The buffer family: the buffer built-ins, then the vertex buffers.
void BufferBuiltins() {
  Buffer_RegisterBuiltins();
  VertexBuffer_RegisterBuiltins();
}

// The open GIF animations (each writes into a buffer of its own), an asynchronous group still
// open (its files name this game's buffers, and the next game must be able to open its own), the
// buffers, then the vertex buffers (their device buffers went with the device objects).
void FreeBuffers() {
  Gif_FreeAll();
  Buffer_AsyncReset();
  Buffer_FreeAll();
  VertexBuffer_FreeAll();
}

// Without the collector the global object outlives the release of all script objects; the next
// pass makes its own, so no value of this game's globals reaches the next game.
void ReleaseGlobalObject() {
  TBObjectBase* global = Variable_Global_Instance();
  if (global == nullptr) return;
  Variable_Global_SetInstance(nullptr, 0);
  GC_FreeObject(global, false);
}

// The tables every pass registers again: constants, built-in functions, the rooms' code units
// (which point into the file image), variable names, and the gamepad mappings that the gamepad
// family reads in as it registers.
void FreeCodeTables() {
  Code_Constant_Free();
  Code_Function_Free();
  Code_Main_Free();
  Code_Variable_Free();
  GamepadMapping_ClearList();
}

bool RunOneFrame() {
  FrameLoop_Frame();
  return true;
}

// The variable slots of a new instance: the compiled game's instance count when one is linked (as
// for its globals), else the code chunks' count. Either way the cells live in the member hash until
// written; a count of 0 would make the runtime's own accessors (variable_instance_get/set) skip them.
int32_t InstanceVariableCount() {
  if (const CompiledCodeLink* link = CompiledCode_GetLink()) {
    if (link->instanceSlotCount >= 1) return link->instanceSlotCount;
  }
  return g_VariableCounts.instances;
}

// "VM Init": the interpreter's start-up state, its trace switch ("-trace", the options file's
// "Trace", "-vmtrace") and the locals count of the data.
void InitInterpreter() {
  VM_Init();
  VM_SetTrace(g_CommandLine.traceExecution || g_CommandLine.vmTrace);
  VM_SetLocalsSlotCount(g_VariableCounts.locals);
}

// ---- the phases, in order ------------------------------------------------------------------

const auto kDefaultEarlyInit = std::to_array<RunnerStep>({
    {.name = "EmbeddedImagesInit", .run = Do<EmbeddedImages_InitBuiltin>},
    {.name = "TimingInit", .run = Do<Timing_Init>},
    {.name = "Crc32Init", .run = Do<Crc32_BuildTable>},
    {.name = "InputSnapshotClear", .run = Do<IO_InputSnapshotClear>},
    {.name = "TempDirectory", .run = Do<Runner_SetTempDirectory>},
    {.name = "DrawingDefaults", .run = Do<Draw_InitDefaults>},
    {.name = "BuiltinConstants", .run = Do<Code_Constant_RegisterBuiltins>},
    {.name = "WindowDisplayDefaults", .run = Do<Display_InitGuiDefaults>},
    {.name = "ParticleInit", .run = Do<Particle_InitModule>},
    {.name = "RunDefaults", .run = Do<Runner_SetRunDefaults>},
    {.name = "HeadlessAudioDriver", .run = Do<ALC_UseHeadlessOutput>, .wanted = Headless},
    {.name = "SoundStart", .run = Do<Sound_NoOpHook>},
    {.name = "BuiltinVariables", .run = Do<BuiltinVariables_RegisterAll>},
    {.name = "PathResetNameTable", .run = Do<Path_ResetNameTable>},
    {.name = "HighScoreInit", .run = Do<Highscore_Clear>},
    {.name = "PendingListsClear", .run = Do<PendingLists_Clear>},
    {.name = "CameraInit", .run = Do<Camera_Init>},
    {.name = "PumpMessages", .run = Do<Win32_PumpMessages>},
});
auto g_EarlyInit = kDefaultEarlyInit;

const auto kDefaultStartUp = std::to_array<RunnerStep>({
    {.name = "CreateErrorForm", .run = Do<Error_CreateForm>, .announce = "Create Error Form\n"},
    // The memory manager gives no notice of its start on this platform.
    {.name = "MemoryManagerStarted", .run = NothingYet},
    {.name = "Banner", .run = Do<Runner_ShowBanner>},
    {.name = "MemoryManagerMutex", .run = Do<MemoryManagerMutex_Create>},
    {.name = "MainThreadStorage", .run = Do<RunnerTls_InitMainThread>},
    {.name = "LoadGameFile", .run = Runner_LoadGameFile},
    {.name = "StartTime", .run = Do<Runner_RecordStartTime>},
    {.name = "ScanGameHeaderChunks", .run = Do<ScanGameHeaderChunks>, .announce = "Get Resolution\n"},
    {.name = "CreateGameWindow", .run = Window_CreateFromConfig, .announce = "Create Window\n"},
    {.name = "InitGraphics", .run = Startup_InitGraphics, .announce = "Init Graphics\n"},
    {.name = "IOInit", .run = IO_Init, .announce = "IO Init\n"},
    {.name = "PumpMessages", .run = Do<Win32_PumpMessages>, .announce = "Process Messages\n"},
    {.name = "ShowSplash", .run = Do<Runner_ShowSplash>, .announce = "Splash!\n", .wanted = NotHeadless},
    {.name = "StartFrame", .run = Do<Display_StartFrameHook>, .announce = "Start Frame\n"},
    {.name = "ParticleCreateTextures", .run = Do<Particle_CreateTextures>, .announce = "Part Create Textures\n"},
    {.name = "DebugInitRemoteInterface",
     .run = Do<Debugger_InitRemoteInterface>,
     .announce = "Debug Init Remote Interface\n"},
    {.name = "VMInit", .run = Do<InitInterpreter>, .announce = "VM Init\n"},
    {.name = "PrepareGame", .run = PrepareGame, .announce = "Create Score Form\nCreate Load Form\nDo The Work\n"},
});
auto g_StartUp = kDefaultStartUp;

const auto kDefaultGraphics = std::to_array<RunnerStep>({
    {.name = "GraphicsDeviceInit", .run = Display_StartUpHook, .announce = "GR_D3D_Init()\n"},
    {.name = "BackgroundInitTextures",
     .run = Do<Background_InitTextures>,
     .announce = "Background_InitTextures()\nSprite_InitTextures()\n"},
    {.name = "SpriteInitTextures", .run = Do<Sprite_InitTextures>},
    {.name = "GraphicsInitExtra", .run = Do<GR_AfterInitTextures>},
    {.name = "SurfacesInit", .run = Do<Surface_Init>},
});
auto g_Graphics = kDefaultGraphics;

// InitXYLFunctions: the registration order decides the built-ins' indices.
const auto kDefaultBuiltinFamilies = std::to_array<RunnerStep>({
    {.name = "HighScore", .run = Do<HighScore_RegisterBuiltins>, .announce = "HighScore.."},
    {.name = "Game", .run = Do<GameFamily>, .announce = "Game.."},
    {.name = "Math", .run = Do<MathAndArrayLiteral>, .announce = "Math.."},
    {.name = "Graphic", .run = Do<GraphicBuiltins>, .announce = "Graphic.."},
    {.name = "Action", .run = Do<ActionBuiltins>, .announce = "Action.."},
    {.name = "File", .run = Do<File_RegisterBuiltins>, .announce = "File.."},
    {.name = "Resource", .run = Do<Resource_RegisterBuiltins>, .announce = "Resource.."},
    {.name = "Interaction", .run = Do<InputBuiltins_Register>, .announce = "Interaction.."},
    {.name = "3D", .run = Do<D3D_RegisterBuiltins>, .announce = "3D.."},
    {.name = "Particle", .run = Do<Particle_RegisterBuiltins>, .announce = "Particle.."},
    {.name = "Misc", .run = Do<RegisterMiscBuiltins>, .announce = "Misc.."},
    {.name = "DS", .run = Do<DS_RegisterBuiltins>, .announce = "DS.."},
    {.name = "Sound", .run = Do<Audio_RegisterBuiltins>, .announce = "Sound.."},
    {.name = "Physics", .run = Do<Physics_RegisterBuiltins>, .announce = "Physics.."},
    {.name = "Gamepad", .run = Do<Gamepad_RegisterBuiltins>, .announce = "Gamepad.."},
    {.name = "Buffers", .run = Do<BufferBuiltins>, .announce = "Buffers.."},
    {.name = "Networking", .run = Do<Network_RegisterBuiltins>, .announce = "Networking.."},
    // Steam and the push notifications belong to the "Shaders.." family, before "Tamble..".
    {.name = "Shaders", .run = Do<VertexFormat_RegisterBuiltins>, .announce = "Shaders.."},
    {.name = "Steam", .run = Do<Steam_RegisterBuiltins>},
    {.name = "Push", .run = Do<Push_RegisterBuiltins>},
    {.name = "Tamble", .run = Do<RegisterTambleBuiltins>, .announce = "Tamble.."},
    {.name = "Win8", .run = Do<Win8_RegisterBuiltins>},
});
auto g_BuiltinFamilies = kDefaultBuiltinFamilies;

const auto kDefaultLoadGame = std::to_array<RunnerStep>({
    {.name = "Crc32Init", .run = Do<Crc32_BuildTable>},
    {.name = "LoadGameData", .run = LoadGameData},
});
auto g_LoadGame = kDefaultLoadGame;

const auto kDefaultPrepareGame = std::to_array<RunnerStep>({
    {.name = "VariableGlobalInitFlags", .run = Do<Variable_Global_InitFlags>},
    {.name = "GamePrepareSteps", .run = Game_PrepareSteps, .announce = "PrepareGame()\n"},
    {.name = "RunStart", .run = Do<Run_Start>, .announce = "Run_Start\n"},
    {.name = "PostAudioSystemAvailable", .run = Do<Audio_PostSystemAvailable>},
});
auto g_PrepareGame = kDefaultPrepareGame;

// A game started for debugging waits here for the debugger's breakpoints.
bool PrepareScripts() {
  if (!Script_Prepare()) return false;
  Debugger_WaitForBreakpoints();
  return true;
}

// Room_Prepare's answer is not checked.
bool PrepareRooms() {
  Room_Prepare();
  return true;
}

const auto kDefaultPrepareSteps = std::to_array<RunnerStep>({
    {.name = "Extension_Prepare",
     .run = Extension_Prepare,
     .announce = "Extension_Prepare() \n",
     .failure = "Failed to prepare extension packages."},
    {.name = "Code_Constant_Prepare",
     .run = PrepareGame_Constants,
     .announce = "Code_Constant_Prepare() \n",
     .failure = "Failed to define the constants."},
    {.name = "Script_Prepare",
     .run = PrepareScripts,
     .announce = "Script_Prepare() \n",
     .failure = "Failed to compile the scripts."},
    {.name = "TimeLine_Prepare",
     .run = TimeLine_Prepare,
     .announce = "TimeLine_Prepare() \n",
     .failure = "Failed to compile the actions in the time lines."},
    {.name = "Object_Prepare",
     .run = Object_Prepare,
     .announce = "Object_Prepare() \n",
     .failure = "Failed to compile the actions in the objects."},
    {.name = "Room_Prepare", .run = PrepareRooms, .announce = "Room_Prepare() \n"},
    {.name = "Sound_LegacyStart", .run = Do<Sound_SystemInit>, .announce = "Sound_Prepare() \n"},
    {.name = "Sound_Prepare", .run = Sound_Prepare, .failure = "Failed to prepare the sounds."},
    {.name = "Sound_ReleaseAssetData", .run = Do<Sound_ReleaseAssetData>},
});
auto g_PrepareSteps = kDefaultPrepareSteps;

const auto kDefaultFramesBegin = std::to_array<RunnerStep>({
    {.name = "FocusGameWindow", .run = Do<Window_Focus>},
    {.name = "ProfilerInit", .run = Do<InitProfiler>, .wanted = DebuggerAllowed},
});
auto g_FramesBegin = kDefaultFramesBegin;

const auto kDefaultFrame = std::to_array<RunnerStep>({
    {.name = "InputSnapshotCopy", .run = Do<IO_InputSnapshotCopy>},
    {.name = "RunFrame", .run = RunOneFrame},
    {.name = "AchievementCache", .run = Do<Achievements_CacheStep>},
    {.name = "PumpMessages", .run = Do<Win32_PumpMessages>},
});
auto g_Frame = kDefaultFrame;

const auto kDefaultFramesEnd = std::to_array<RunnerStep>({
    {.name = "StopAllVoices", .run = Do<Sound_StopAllVoices>},
    {.name = "GameFinish", .run = Do<Game_Finish>},
});
auto g_FramesEnd = kDefaultFramesEnd;

const auto kDefaultShutDown = std::to_array<RunnerStep>({
    {.name = "InputShutDown", .run = Do<IO_Shutdown>},
    {.name = "HttpWorkers", .run = Do<Http_Shutdown>},
    {.name = "LegacySoundShutDown", .run = Sound_Shutdown},
    {.name = "ProfilerDump", .run = Do<Profiler_Dump>, .wanted = ProfileDumpArmed},
});
auto g_ShutDown = kDefaultShutDown;

// Runner_FreeAll, in this order. NothingYet marks a release the shut-down has never made: the
// routine exists (or its module keeps nothing to release on this platform), and calling it is a
// change of behaviour of its own.
const auto kDefaultFreeAll = std::to_array<RunnerStep>({
    {.name = "Gestures", .run = Do<Gesture_Free>},
    {.name = "ScriptObjectsAndCollector", .run = Do<GC_FreeAll>},
    {.name = "DataStructures", .run = Do<DS_DestroyAll>},
    {.name = "PlatformFunctions", .run = NothingYet},
    {.name = "DebuggerLink", .run = Do<Debugger_Shutdown>},
    {.name = "NetworkSockets", .run = Do<Network_FreeSockets>},
    {.name = "Steam", .run = Do<Steam_Shutdown>},
    {.name = "AchievementCache", .run = Do<Services_Shutdown>},
    {.name = "PushStrings", .run = Do<Push_FreeStrings>},
    {.name = "HighScoreSave", .run = Do<Highscore_SaveIfChanged>},
    {.name = "ConstantsFunctionsCodeVariables", .run = Do<FreeCodeTables>},
    {.name = "MotionGrids", .run = Do<MotionGrid_FreeAll>},
    {.name = "ScriptRunState", .run = NothingYet},
    {.name = "Instances", .run = Do<RunRoom_FreeAll>},
    {.name = "PersistentInstances", .run = Do<PersistentCopies_Free>},
    {.name = "Objects", .run = Do<Object_FreeAll>},
    {.name = "ParticleSystems", .run = Do<Particle_FreeAll>},
    {.name = "Sprites", .run = Do<Sprite_FreeAll>},
    {.name = "VertexFormats", .run = Do<VertexFormat_FreeAll>},
    {.name = "Display", .run = Do<Display_Shutdown>},
    {.name = "Backgrounds", .run = Do<Background_FreeAll>},
    {.name = "TexturePages", .run = Do<TexturePage_FreeAll>},
    {.name = "Scripts", .run = Do<Script_Free>},
    {.name = "BuiltinVariables", .run = Do<Variable_BuiltIn_Free>},
    {.name = "FontTextures", .run = Do<Font_FreeTextures>},
    {.name = "TextDrawing", .run = Do<Font_FreeTextDrawing>},
    {.name = "PushNotifications", .run = NothingYet},
    {.name = "OpenFiles", .run = Do<File_CloseAllHandles>},
    {.name = "TimeLines", .run = Do<TimeLine_FreeAll>},
    {.name = "Extensions", .run = Do<Extension_Free>},
    {.name = "GameData", .run = Do<GameData_Free>},
    {.name = "Sounds", .run = Do<Sound_DeleteAll>},
    {.name = "Profiler", .run = Do<Profiler_Free>},
    {.name = "DeviceObjects", .run = Do<GR_FreeDeviceObjects>},
    {.name = "GameWindow", .run = Do<Window_DestroyGameWindow>},
    {.name = "GdiShutDown", .run = NothingYet},
    {.name = "Interpreter", .run = Do<VM_Free>},
    {.name = "Buffers", .run = Do<FreeBuffers>},
});
auto g_FreeAll = kDefaultFreeAll;

const auto kDefaultFreeGlobals = std::to_array<RunnerStep>({
    {.name = "ReleaseGlobalObject", .run = Do<ReleaseGlobalObject>},
    // Last of all: the collected objects waiting for reuse.
    {.name = "ScriptObjectFreePool", .run = Do<GC_DrainFreePool>},
});
auto g_FreeGlobals = kDefaultFreeGlobals;

RunnerSteps StepsOf(RunnerStep* rows, size_t count) { return RunnerSteps{rows, count}; }

// ---- the chunk readers ------------------------------------------------------------------------

bool ReadObjects(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd) {
  DataView view(image, imageEnd);
  uint64_t offset = 0;
  if (!view.OffsetOf(payload, &offset) || !view.Contains(offset, size)) {
    GameFile_MarkCorrupt("OBJT chunk lies outside the game data");
    return false;
  }
  if (Object_LoadChunk(view, static_cast<uint32_t>(offset), static_cast<uint32_t>(size),
                       g_GameFile.formatVersion)) {
    return true;
  }
  const char* why = Object_LoadError();
  GameFile_MarkCorrupt(why != nullptr && *why != 0 ? why : "OBJT chunk is damaged");
  return false;
}

bool ReadPaths(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd) {
  if (Path_LoadChunk(payload, size, image, imageEnd)) return true;
  GameFile_MarkCorrupt(Path_LoadError());
  return false;
}

bool ReadTimeLines(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd) {
  if (TimeLine_LoadChunk(payload, size, image, imageEnd)) return true;
  GameFile_MarkCorrupt(TimeLine_LoadError());
  return false;
}

// SOND, AUDO (the data file's own, group 0) and AGRP.
// Without the audio system the legacy sound layer reads SOND and AUDO.
bool ReadSounds(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd) {
  if (!Options_Has(kOption_AudioSystem)) {
    if (Sound_Init(payload, size, image, imageEnd)) return true;
    GameFile_MarkCorrupt(Sound_LoadError());
    return false;
  }
  if (Audio_Load(payload, size, image, imageEnd)) return true;
  GameFile_MarkCorrupt(Audio_LoadError());
  return false;
}

bool ReadWaves(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd) {
  if (!Options_Has(kOption_AudioSystem)) {
    if (Wave_Init(payload, size, image, imageEnd)) return true;
    GameFile_MarkCorrupt(Sound_LoadError());
    return false;
  }
  if (Audio_WAVs(payload, size, image, imageEnd, 0)) return true;
  GameFile_MarkCorrupt(Audio_LoadError());
  return false;
}

// The loader goes on without extensions when the chunk is damaged.
bool ReadExtensions(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd) {
  if (!Extension_LoadChunk(payload, size, image, imageEnd)) {
    DebugConsole->Output("EXTN chunk is damaged: no extension packages loaded\n");
  }
  return true;
}

// Legacy sound fades count in steps of the game speed (newer data files) or the room speed.
int32_t LegacyFadeSpeed() {
  if (g_GameFile.secondGeneration) {
    const double speed = g_GameClock.GetSpeed();
    return speed < 2147483647.0 ? static_cast<int32_t>(speed) : 2147483647;
  }
  return CurrentRoom != nullptr ? CurrentRoom->speed : 30;
}

const char* RoomName(int room) { return Room_Exists(room) ? Room_GetName(room) : nullptr; }

// Game start: the options' default draw colour ("@@DrawColour", black when not given).
void ApplyStartDrawColour() { Draw_SetColour(g_Options.drawColour); }

// Game start: the arrow when the options show the cursor, else none; the texture interpolation
// the display was started with.
void ApplyStartOptions() {
  Window_SetCursor(Options_Has(kOption_ShowCursor) ? 0 : -1);
  GR_SetTextureInterpolationAll((g_Display.displayFlags & kDisplayFlagInterpolate) != 0);
}

// Game end: the default cursor, text drawing and render state, for a restart to begin from.
void RestoreGameDefaults() {
  Window_SetCursor(0);
  GR_Text_ResetDefaults();
  RenderState_InitDefaults();
  GR_ApplyDefaultStates();
}

// Alt+F4 in a game started by a game change: game_end without an exit code.
void EndGameFromWindow() { Game_EndWithCode(false, 0); }

void SetRoomRequest(int request) { NewRoomRequest = request; }

// The game clock of the frame loop, as the world sets and reads it.
void SetClockSpeed(double framesPerSecond) { g_GameClock.SetSpeed(framesPerSecond); }
double ClockSpeed() {
  const double speed = g_GameClock.GetSpeed();
  return speed > 0 ? speed : 30.0;
}

// The legacy joysticks run the step's Mouse events of the objects that have them.
int32_t MouseEventObjectCount(int32_t subtype) {
  const ObjectEventList* list = ObjectEventLists_Get(EVENT_MOUSE, subtype);
  return list != nullptr ? list->count : 0;
}

// The error report's dialog and the calls it makes up into the shell.
void InstallErrorReporting() {
  ErrorSink_Seams().runDialog = Error_RunDialog;
  CodeSeams& code = Code_Seams();
  code.eventName = Error_EventName;
  code.postQuit = Win32_PostQuit;
  code.pumpMessages = Win32_PumpMessages;
  code.ioClear = IO_Clear;
  code.beforeModalDialog = GR_BeforeModalDialog;
  code.debuggerConnected = Debug_IsConnected;
  code.debuggerShowError = Debugger_ShowError;
  code.debuggerText = Debug_AppendOutput;
  code.systemDebugText = host::DebuggerOutput;
  ErrorDialogSeams& dialog = ErrorDialog_Seams();
  dialog.pumpMessages = &Win32_PumpMessages;
  dialog.windowCaption = &Window_GetCaption;
  dialog.beforeModalDialog = &GR_BeforeModalDialog;
}

}  // namespace

void Runner_InstallAssetLookups() {
  CodeSeams& code = Code_Seams();
  code.findAsset[kConstantAsset_Sprite] = Sprite_Find;
  code.findAsset[kConstantAsset_LegacySound] = Sound_Find;
  code.findAsset[kConstantAsset_Object] = Object_FindByName;
  code.findAsset[kConstantAsset_Sound] = Audio_FindSoundIndex;
  code.findAsset[kConstantAsset_Background] = Background_Find;
  code.findAsset[kConstantAsset_Path] = Path_FindByName;
  code.findAsset[kConstantAsset_Font] = Font_Find;
  code.findAsset[kConstantAsset_TimeLine] = TimeLine_Find;
  code.findAsset[kConstantAsset_Script] = Script_Find;
  code.findAsset[kConstantAsset_Room] = Room_FindByName;
  code.findAsset[kConstantAsset_Shader] = Shader_FindByName;
}

void Runner_InstallWorldIntoCode() {
  Runner_InstallAssetLookups();
  CodeSeams& code = Code_Seams();
  code.getContext = PerformEvent_GetErrorContext;
  code.objectName = Object_GetName;
  code.roomName = RoomName;
  code.setRoomRequest = SetRoomRequest;
  code.getFromTarget = VariableTargets_GetFromTarget;
  code.setOnTarget = VariableTargets_SetOnTarget;
  code.getSlotFromTarget = VariableTargets_GetSlotFromTarget;
  code.setSlotOnTarget = VariableTargets_SetSlotOnTarget;
  code.targetObjectName = VariableTargets_ObjectName;
  code.instanceFlags = VariableTargets_InstanceFlags;
  code.instanceObjectIndex = VariableTargets_ObjectIndex;
  code.findInstanceById = InstanceIdMap_Find;
  code.visitRoomActive = VariableTargets_VisitRoomActive;
  code.visitObjectInstances = VariableTargets_VisitObjectInstances;
  code.visitReRegistrations = VariableTargets_VisitReRegistrations;
  code.visitActivationChanges = VariableTargets_VisitActivationChanges;
}

namespace {
// The window mapping's view of the running room: its size and which views draw to the
// application surface. Without it the pointer built-ins (mouse_x, mouse_y) gave window pixels.
const WindowRoomInfo* RunningRoomForWindow() {
  static WindowRoomInfo info;
  const CRoomClass* room = CurrentRoom;
  if (room == nullptr) return nullptr;
  info.width = room->width;
  info.height = room->height;
  for (int i = 0; i < kWindowRoomViews; ++i) {
    const bool shown = room->viewsEnabled && i < kRoomViewCount && room->views[i].visible;
    info.views[i] = WindowRoomView{shown, i < kRoomViewCount ? room->views[i].surface : -1};
  }
  return &info;
}
}  // namespace

namespace {
// The particle shapes look for their replacement images as soon as the images are known.
// The built-in images (particle shapes, the overlay font) become textures through the texture layer.
GPUTexture* EmbeddedImageTexture(const uint8_t* data, int32_t size, int32_t flag) {
  return GR_Texture_CreateFromData(data, size, nullptr, flag);
}

bool EmbeddedImagesAndParticleShapes(const uint8_t* payload, size_t size, const uint8_t* image,
                                     const uint8_t* imageEnd) {
  const bool ok = EmbeddedImage_Load(payload, size, image, imageEnd);
  Particle_BindShapeImages();
  return ok;
}
}  // namespace

// The tags a built subsystem reads; a known tag without a row is passed over by the loader.
const ChunkReaderRow kChunkReaders[] = {
    {"OBJT", ReadObjects},
    {"ROOM", Room_LoadChunk},
    {"PATH", ReadPaths},
    {"LANG", Language_LoadChunk},
    {"SPRT", Sprite_Load},
    {"BGND", Background_Load},
    {"FONT", Font_Load},
    {"TPAG", TexturePageItems_Load},
    {"TGIN", TextureGroup_Load},
    {"TXTR", Texture_LoadPages},
    {"EMBI", EmbeddedImagesAndParticleShapes},
    {"SOND", ReadSounds},
    {"AUDO", ReadWaves},
    {"AGRP", AudioGroup_Load},
    {"EXTN", ReadExtensions},
    {"SHDR", Shader_Load},
    {"TMLN", ReadTimeLines},
};
const size_t kChunkReaderCount = std::size(kChunkReaders);

RunnerSteps Runner_Phase(RunnerPhase phase) {
  switch (phase) {
    case RunnerPhase::kEarlyInit: return StepsOf(g_EarlyInit.data(), g_EarlyInit.size());
    case RunnerPhase::kStartUp: return StepsOf(g_StartUp.data(), g_StartUp.size());
    case RunnerPhase::kGraphics: return StepsOf(g_Graphics.data(), g_Graphics.size());
    case RunnerPhase::kBuiltinFamilies: return StepsOf(g_BuiltinFamilies.data(), g_BuiltinFamilies.size());
    case RunnerPhase::kLoadGame: return StepsOf(g_LoadGame.data(), g_LoadGame.size());
    case RunnerPhase::kPrepareGame: return StepsOf(g_PrepareGame.data(), g_PrepareGame.size());
    case RunnerPhase::kPrepareSteps: return StepsOf(g_PrepareSteps.data(), g_PrepareSteps.size());
    case RunnerPhase::kFramesBegin: return StepsOf(g_FramesBegin.data(), g_FramesBegin.size());
    case RunnerPhase::kFrame: return StepsOf(g_Frame.data(), g_Frame.size());
    case RunnerPhase::kFramesEnd: return StepsOf(g_FramesEnd.data(), g_FramesEnd.size());
    case RunnerPhase::kShutDown: return StepsOf(g_ShutDown.data(), g_ShutDown.size());
    case RunnerPhase::kFreeAll: return StepsOf(g_FreeAll.data(), g_FreeAll.size());
    case RunnerPhase::kFreeGlobals: return StepsOf(g_FreeGlobals.data(), g_FreeGlobals.size());
    case RunnerPhase::kCount: break;
  }
  return StepsOf(nullptr, 0);
}

void Runner_ResetPhases() {
  g_EarlyInit = kDefaultEarlyInit;
  g_StartUp = kDefaultStartUp;
  g_Graphics = kDefaultGraphics;
  g_BuiltinFamilies = kDefaultBuiltinFamilies;
  g_LoadGame = kDefaultLoadGame;
  g_PrepareGame = kDefaultPrepareGame;
  g_PrepareSteps = kDefaultPrepareSteps;
  g_FramesBegin = kDefaultFramesBegin;
  g_Frame = kDefaultFrame;
  g_FramesEnd = kDefaultFramesEnd;
  g_ShutDown = kDefaultShutDown;
  g_FreeAll = kDefaultFreeAll;
  g_FreeGlobals = kDefaultFreeGlobals;
}

void Runner_InstallSubsystems() {
  InstallErrorReporting();
  CodeSeams& code = Code_Seams();
  code.extensionFind = Extension_FindFunction;
  code.extensionKind = Extension_FunctionKind;
  code.extensionDefinition = Extension_FunctionDefinition;
  code.dllCall = DLL_Call;
  code.profilerEnter = Profiler_Enter;
  code.profilerLeave = Profiler_Leave;
  code.extensionCallFunction = Extension_CallFunctionByIndex;
  code.codeCount = Code_UnitCount;
  Object_Seams().instanceVariableCount = InstanceVariableCount;
  code.describe = Code_DescribeUnit;
  // A fatal error in a game started by a game change ends that game as game_end does.
  code.gameChangePending = [] { return g_RunnerState.launchedByGameChange; };
  code.gameEnd = [] { Game_EndWithCode(false, 0); };
  code.timelineName = [](int timeline) -> const char* {
    return TimeLine_Exists(timeline) ? TimeLine_GetName(timeline) : nullptr;
  };
  code.showErrorMessageBox = [](const char* text) { ShowErrorMessageBox(text); };
  code.headerFormat = [] { return g_GameFile.header.majorVersion; };
  ScriptSeams& scripts = Script_Seams();
  scripts.objectReferenceMode = [] { return g_GameFile.objectModel; };
  scripts.holdForDebugger = [] { return g_CommandLine.debug; };
  scripts.tickDebugger = [] {
    Debugger_WaitForBreakpoints();
    return true;
  };
  Runner_InstallWorldIntoCode();
  Room_Seams().gameSpeed = ClockSpeed;
  GC_SetRootSource(Room_VisitCollectorRoots);
  RunSeams& run = Run_Seams();
  run.mainLoopEnter = MainLoop_Enter;
  run.setGameSpeed = SetClockSpeed;
  run.debuggerWaits = Debugger_WaitsAtStart;
  run.debugQueueMessage = [](const char* text, int32_t kind) { Debug_QueueMessage(kind, "%s", text); };
  run.debugNoteRoomSwitch = [](const char* text) { Debug_QueueMessage(2, "%s", text); };
  run.applyStartDrawColour = ApplyStartDrawColour;
  run.applyStartOptions = ApplyStartOptions;
  run.restoreDefaults = RestoreGameDefaults;
  GamepadSeams& pads = Gamepad_Seams();
  pads.mouseEventObjectCount = MouseEventObjectCount;
  pads.performMouseEvent = Mouse_PerformGlobalEvent;
  Window_Seams().currentRoom = RunningRoomForWindow;
  Window_Seams().gameEnd = EndGameFromWindow;
  GestureSeams& gestures = Gesture_Seams();
  gestures.findTargets = Gesture_FindTargets;
  gestures.perform = Gesture_PerformEvent;
  Sound_SetFadeSpeedSource(LegacyFadeSpeed);
  DebugOverlay_SetAudioViews(Audio_DrawDebugOverlay, Audio_DrawSyncGroupDebug);
  DebugOverlay_SetDebuggerQuery(Debug_IsConnected);
  Csv_SetResolver(ResolveCsvFile);
  GR_EmbeddedImages_SetTextureFactory(EmbeddedImageTexture);
}
