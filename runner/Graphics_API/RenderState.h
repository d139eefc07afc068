#pragma once
// The render state and the state manager's picture of the device.
// Not built yet: RenderStateStub.cpp answers as if it were absent.

void RenderState_InitDefaults();
// Puts the device back to the default states (first-generation games).
void RenderState_ApplyDefaults();
// Sets every state the render state holds on the device again (second-generation games).
void RenderState_ApplyAll();
// At the start of a step: the states a frame changed are set again.
void RenderState_Reapply();
void RenderState_SetWorldIdentity();
// The device changed behind the state manager's back: every state is sent again.
void StateManager_DirtyAll();
void StateManager_Release();
