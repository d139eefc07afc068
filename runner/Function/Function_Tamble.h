#pragma once
// The application surface, GUI space, device and virtual key built-ins.
void Tamble_RegisterBuiltins();
