#pragma once
// The start-up splash: five frames of a picture fitted into the window, from the built-in
// splash image (header option flag 0x10000) or else from "splash.png" in the game bundle.
#include <cstddef>
#include <cstdint>

constexpr int kSplashFrames = 5;
constexpr int64_t kSplashPauseMicroseconds = 500000;
constexpr uint32_t kSplashClearColour = 0xff000000u;
extern const char* const kSplashFileName;  // "splash.png"

// A texture the splash draws; `object` is the splash's own.
struct SplashTexture {
  void* object = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

// One vertex as the textured vertex layout takes it.
struct SplashVertex {
  float u, v;
  uint32_t colour;
  float x, y, z;
};

// The splash draws on the display device itself: its textures are made from the decoded picture
// and drawn with the textured programs, until the texture, batch and render-state layers exist.

// Texture interpolation of the splash's drawing (the render state's, while it does not exist).
bool Splash_GetInterpolation();
void Splash_SetInterpolation(bool linear);

// The built-in image when the header asks for it, or "splash.png" in the bundle.
bool Splash_IsAvailable();
// The start-up step "Splash!": nothing under "-headless" or without a splash.
void Runner_ShowSplash();
// Draws splash frame i (making the texture on first use); -1 releases what the file gave.
void Splash_DrawFrame(int frame);

// The drawing calls made in this process; every one after the first pauses.
int32_t Splash_DrawCount();
// Releases everything and forgets the count (tests; a process never resets it).
void Splash_ResetState();
