#pragma once
// The path resource built-ins: path_add and the other path_* that create, edit, transform and
// query paths by index.

// Registers the built-ins above (the resource family).
void PathResource_RegisterBuiltins();
