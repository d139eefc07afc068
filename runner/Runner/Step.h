#pragma once
// One game step: input, then every event phase in its fixed order, the instance-list update
// after each phase, and an early end as soon as a phase asks for a room change.
#include <cstdint>

struct CInstance;
struct CRoomClass;

void DoAStep();
// kind 0 Step, 1 Begin Step, 2 End Step.
void HandleStep(int32_t kind);
void HandleAlarm();
void HandleKeyboard();
void HandleMouse();
void HandleOther();
void HandleTimeLines();
// True when the physics world moved the instances.
bool HandleInstanceMovement(bool anyPath);
void Instance_UpdateAnimation(CInstance* instance);
void Keyboard_PerformKeyEvent(int32_t key);
void Keyboard_PerformKeyPress(int32_t key);
void Keyboard_PerformKeyRelease(int32_t key);
void Mouse_PerformGlobalEvent(int32_t subtype);
void Async_PerformOtherEvent(int32_t subtype);

// delta_time in microseconds and the clock at the start of the last step.
int64_t Step_DeltaTime();
void Step_SetStartTime(int64_t microseconds);

// Mouse events are delivered while this is set (true at start).
extern bool MouseEventsEnabled;

// Neighbours of the step; null members do nothing (or answer "no").
struct StepSeams {
  int64_t (*now)() = nullptr;                 // null: Timing_GetMicroseconds
  void (*collectorStep)() = nullptr;
  void (*renderStateReapply)() = nullptr;
  bool (*loadPendingSave)() = nullptr;        // loads a waiting saved game; true when one was loaded
  void (*inputUpdate)() = nullptr;            // null: IO_UpdateStep
  void (*platformStep)() = nullptr;
  bool (*freezeWhileInactive)() = nullptr;    // option on and the window inactive
  void (*updateLayers)(CRoomClass* room) = nullptr;  // null: RoomLayers_UpdateLayers
  void (*networkPoll)() = nullptr;
  void (*steamCallbacks)() = nullptr;
  void (*joystickEvents)() = nullptr;
  void (*gestureStep)() = nullptr;
  // Room position of mouse device 0; null: the window position mapped to the room.
  void (*mouseRoomPosition)(float* x, float* y) = nullptr;
  // The mouse point lies in the instance's shape (precise test); null: its bounding box.
  bool (*containsPoint)(CInstance* instance, float x, float y) = nullptr;
  // Steps the room's physics world; null: rooms have no world.
  void (*physicsUpdate)(CRoomClass* room) = nullptr;
  void (*applyFrictionGravity)(CInstance* instance) = nullptr;
  // Advances the instance's path; true when the path ended in this step.
  bool (*advancePath)(CInstance* instance) = nullptr;
  bool (*followsPath)(CInstance* instance) = nullptr;
  void (*savePathPosition)(CInstance* instance) = nullptr;
  // Time lines: the instance's state (false: none) and the moment walk.
  bool (*runTimeLine)(CInstance* instance) = nullptr;
  void (*asyncResults)() = nullptr;
  void (*collisions)() = nullptr;             // null: HandleCollision
  void (*particles)() = nullptr;
  void (*drawRoom)() = nullptr;               // room drawing; none until it exists
  void (*scrollBackgrounds)(CRoomClass* room) = nullptr;  // null: Room_ScrollBackgrounds
  // Sprite animation speed: false when the sprite has none (image_speed alone then counts).
  bool (*spriteSpeed)(int32_t sprite, float* speed, int32_t* speedType) = nullptr;
  double (*gameSpeed)() = nullptr;            // null: the game clock's
  // A second-generation view's camera area: its corners (V0..V3) and bounding rectangle.
  bool (*cameraArea)(int32_t view, float corners[8], int32_t rect[4]) = nullptr;
};
StepSeams& Step_Seams();

// Start values (pause marks, step clock, mouse state).
void Step_Reset();
