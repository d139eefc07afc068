#pragma once
// The texture_* built-ins: querying textures, the global texture scale, filtering and wrapping.
void Texture_RegisterBuiltins();
