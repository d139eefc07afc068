#pragma once
// One game step: input, then every event phase in its fixed order, the instance-list update
// after each phase, and an early end as soon as a phase asks for a room change.
#include <cstdint>

struct CInstance;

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
// The mouse event for the instances whose shape holds the mouse room position.
void Mouse_PerformInstanceEvent(int32_t subtype);
// Mouse enter (6, 10) and leave (6, 11) for the instances whose shape the mouse entered or left.
void Mouse_UpdateEnterLeave();
void Async_PerformOtherEvent(int32_t subtype);

// delta_time in microseconds and the clock at the start of the last step.
int64_t Step_DeltaTime();
void Step_SetStartTime(int64_t microseconds);

// Mouse events are delivered while this is set (true at start).
extern bool MouseEventsEnabled;

// Start values (pause marks, step clock, mouse state).
void Step_Reset();
