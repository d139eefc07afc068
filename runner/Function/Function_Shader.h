#pragma once
// The shader_* built-ins, texture stages and texel sizes, and the uniform setter compiled code
// calls directly.
struct RValue;

void Shader_RegisterBuiltins();
void Direct_shader_set_uniform_f(int argc, RValue* args);
