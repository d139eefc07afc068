#pragma once
// The debug overlay drawn over every frame.
// Not built yet: DebugOverlayStub.cpp answers as if it were absent.

void Overlay_InitDevice();
void Overlay_ReleaseDevice();
void Overlay_StartFrame();
void Overlay_EndFrame();
