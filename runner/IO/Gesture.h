#pragma once
// Touch gestures.
// Not built yet: GestureStub.cpp answers as if it were absent.

// The step's gesture events, before the mouse events.
void Gesture_Step();
// Shut-down.
void Gesture_Free();
