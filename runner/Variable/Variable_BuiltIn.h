#pragma once
// The built-in variables: their registration in index order, the conversions their setters share,
// the runner state only they own, and the hooks into subsystems that are linked in later.
#include <cstdint>

#include "runner/Code/Variable_Registry.h"

struct RValue;
struct CInstance;
struct PhysicsWorld;
struct InstancePathState;

// One variable of a family: its name and accessors (setter null: read-only).
struct BuiltinVariableDef {
  const char* name;
  BuiltinVariableGetter getter;
  BuiltinVariableSetter setter;
};
struct BuiltinVariableDefList {
  const BuiltinVariableDef* items;
  int32_t count;
};

// The families, each from its own file.
BuiltinVariableDefList BuiltinVariables_InstanceDefs();
BuiltinVariableDefList BuiltinVariables_PhysicsDefs();
BuiltinVariableDefList BuiltinVariables_ArgumentDefs();
BuiltinVariableDefList BuiltinVariables_GameDefs();
BuiltinVariableDefList BuiltinVariables_RoomDefs();
BuiltinVariableDefList BuiltinVariables_ViewDefs();
BuiltinVariableDefList BuiltinVariables_InputDefs();

// The registration groups, in index order.
void Variable_BuiltIn_RegisterInstance();
void Variable_BuiltIn_RegisterGlobal();
void Variable_BuiltIn_RegisterPlatform();
// Number of names each group registers.
int32_t Variable_BuiltIn_InstanceGroupSize();
int32_t Variable_BuiltIn_GlobalGroupSize();
int32_t Variable_BuiltIn_PlatformGroupSize();
// Points the registry's group seams at the groups above and builds the registry (start-up hook).
void BuiltinVariables_RegisterAll();

// ---- setter conversions ------------------------------------------------------------------
// A number's payload as it is, anything else through RValue_ToReal.
double BuiltinVar_Number(const RValue* value);
float BuiltinVar_Single(const RValue* value);
// Nearest, ties to even; NaN, infinities and values outside the signed 32-bit range give 0.
int32_t BuiltinVar_RoundInteger(double d);
int32_t BuiltinVar_Integer(const RValue* value);
int32_t BuiltinVar_SingleInteger(const RValue* value);
// Integer of 1 or more.
bool BuiltinVar_Flag(const RValue* value);
// Single integer other than 0.
bool BuiltinVar_NonzeroFlag(const RValue* value);
// The array index, or 0 when outside 0..count-1 or when none was given.
int32_t BuiltinVar_Element(int32_t arrayIndex, int32_t count);

// ---- getter results --------------------------------------------------------------------
void BuiltinVar_SetNumber(RValue* result, double d);
// A string holding the text with a separator appended unless it already ends in one.
void RValue_SetDirectoryText(RValue* result, const char* text);

// ---- runner state owned by the variables --------------------------------------------------
struct BuiltinVariableState {
  bool showLives = false;
  bool showHealth = false;
  bool captionChanged = false;
  int32_t currentView = 0;
  int32_t fontTexturePageSize = 1024;
  char* workingDirectory = nullptr;  // tracked; kept for the life of the process
};
extern BuiltinVariableState g_BuiltinVariableState;
// Start-up values (the working directory is kept).
void BuiltinVariables_ResetState();
// Builds the working-directory text once from the game file path.
void Variable_MakeWorkingDirectory();
// Frees the working-directory text (tests, process end).
void Variable_FreeWorkingDirectory();

// ---- hooks ----------------------------------------------------------------------------------
// Fields of the path and time-line block.
enum BuiltinPathField : int32_t {
  kPathField_Index,
  kPathField_Position,
  kPathField_PositionPrevious,
  kPathField_Speed,
  kPathField_Scale,
  kPathField_Orientation,
  kPathField_EndAction,
  kPathField_TimelineIndex,
  kPathField_TimelinePosition,
  kPathField_TimelineSpeed,
};

// What the physics getters read of a body.
struct BuiltinPhysicsBody {
  float angle = 0;  // radians
  float angularVelocity = 0;
  float x = 0, y = 0;    // metres
  float vx = 0, vy = 0;  // metres per step
  float angularDamping = 0, linearDamping = 0;
  bool bullet = false, fixedRotation = false, active = false, awake = false;
  int32_t type = 0;  // 0 static, 1 kinematic, 2 dynamic
  float mass = 0;
  float inertia = 0;  // about the centre of mass
  float localCentreX = 0, localCentreY = 0;
  float worldCentreX = 0, worldCentreY = 0;
  float previousX = 0, previousY = 0;  // metres
};

struct BuiltinCalendar {
  int32_t year, month, day, weekday, hour, minute, second;  // year as given, month 1-12, Sunday 0
};

// Null members fall back to the defaults documented per member.
struct BuiltinVariableSeams {
  // Motion setters that keep polar and Cartesian speeds consistent (default: the relations of the
  // motion model, in single precision).
  void (*setHspeed)(CInstance* self, float v) = nullptr;
  void (*setVspeed)(CInstance* self, float v) = nullptr;
  void (*setSpeed)(CInstance* self, float v) = nullptr;
  void (*setDirection)(CInstance* self, float v) = nullptr;
  // Sprite width, height and origin; false when the sprite does not exist (default: false).
  bool (*spriteGeometry)(int32_t sprite, int32_t* w, int32_t* h, int32_t* ox, int32_t* oy) = nullptr;
  // A field of an existing block (default: the block's start values).
  double (*pathRead)(const InstancePathState* state, BuiltinPathField field) = nullptr;
  // Writes a field, creating the block first; the clamping rules are the path module's
  // (default: nothing is stored).
  void (*pathWrite)(CInstance* self, BuiltinPathField field, double value) = nullptr;
  // Event maps (default -1), display, clock, surfaces.
  int32_t (*asyncLoad)() = nullptr;
  int32_t (*eventData)() = nullptr;
  int32_t (*iapData)() = nullptr;
  int32_t (*displayAA)() = nullptr;        // default 0
  int64_t (*deltaTime)() = nullptr;        // default 0
  int32_t (*fps)() = nullptr;              // default 0
  float (*fpsReal)() = nullptr;            // default 0
  int32_t (*applicationSurface)() = nullptr;  // default -1
  uint64_t (*microseconds)() = nullptr;    // default Timing_GetMicroseconds
  bool (*calendarNow)(BuiltinCalendar* out) = nullptr;  // default local time
  // Game speed: game-speed mode and the game clock (default: room speed mode).
  bool (*gameSpeedMode)() = nullptr;
  double (*gameClockGetSpeed)() = nullptr;
  void (*gameClockSetSpeed)(double speed) = nullptr;
  void (*invalidateCullBounds)() = nullptr;  // GR_InvalidateCullBounds
  // Mouse in room coordinates (default: the window geometry's mapping).
  int32_t (*mouseRoomX)(int32_t device) = nullptr;
  int32_t (*mouseRoomY)(int32_t device) = nullptr;
  bool (*actionRelative)() = nullptr;   // default false
  int32_t (*eventAction)() = nullptr;   // default 0
  const char* (*gameFilePath)() = nullptr;  // default the runner's data file path
  // Platform built-ins (default 0).
  double (*osDevice)() = nullptr;
  double (*osVersion)() = nullptr;
  double (*browserWidth)() = nullptr;
  double (*browserHeight)() = nullptr;
  // Physics: the body's state (false: no body), its setters (metres, degrees as named), contacts.
  bool (*physicsRead)(CInstance* self, BuiltinPhysicsBody* out) = nullptr;
  void (*physicsSetRotation)(CInstance* self, float degrees) = nullptr;
  void (*physicsSetAngularVelocity)(CInstance* self, float degrees) = nullptr;
  void (*physicsSetPosition)(CInstance* self, float x, float y) = nullptr;
  void (*physicsSetLinearVelocity)(CInstance* self, float vx, float vy) = nullptr;
  void (*physicsSetAngularDamping)(CInstance* self, float v) = nullptr;
  void (*physicsSetLinearDamping)(CInstance* self, float v) = nullptr;
  void (*physicsSetBullet)(CInstance* self, bool on) = nullptr;
  void (*physicsSetFixedRotation)(CInstance* self, bool on) = nullptr;
  void (*physicsSetActive)(CInstance* self, bool on) = nullptr;
  int32_t (*physicsContactCount)(CInstance* self) = nullptr;
  bool (*physicsContactPoint)(CInstance* self, int32_t i, float* x, float* y) = nullptr;
  bool (*physicsContactNormal)(CInstance* self, int32_t i, float* x, float* y) = nullptr;
};
BuiltinVariableSeams& BuiltinVariable_Seams();

// The game speed the physics speeds scale by: the clock's in game-speed mode, else the room's.
double BuiltinVar_GameSpeed();
