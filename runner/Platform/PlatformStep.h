#pragma once
// What the platform does once per game step (system events of platforms that send them).
// Not built yet: PlatformStepStub.cpp answers as if it were absent.

void Platform_Step();
