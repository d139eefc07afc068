#pragma once
// The background assets.
// Not built yet: BackgroundStub.cpp answers as if it were absent.

// Start-up: the textures of the backgrounds.
void Background_InitTextures();
// Shut-down.
void Background_FreeAll();
