#pragma once
// The surface_* built-ins.
void Surface_RegisterBuiltins();
