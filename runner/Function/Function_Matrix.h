#pragma once
// The matrix_*, matrix_stack_* and frustum_* built-ins.
void Matrix_RegisterBuiltins();
// Start-up state of the script matrix stack and the frustum (tests, game restart).
void Matrix_ResetScriptState();
