#pragma once
// What the platform does once per game step, in the input phase: the platform's own service
// tick and the pause event. The window procedure requests the pause event when another
// application takes the focus; the next step turns the request into the pause event, and the
// step after that clears it, so os_is_paused sees it during exactly one step.

void Platform_Step();
// Called by the window procedure; the request lasts until the next step.
void Pause_Request();
// Whether this step has the pause event.
bool Pause_IsPaused();
// Tests and restarts: no request, no event.
void Pause_Reset();
