#pragma once
// Shaders: the built-in programs and the game's own.
// Not built yet: ShaderStub.cpp answers as if it were absent.

void Shader_InitBuiltins();
void Shader_CreateUserShaders();
void Shader_ReleaseUserShaders();
