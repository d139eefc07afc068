#pragma once
// Drawing surfaces.
// Not built yet: SurfaceStub.cpp answers as if it were absent.

// Frees every surface (device reset, shut-down).
void Surface_FreeAll();
