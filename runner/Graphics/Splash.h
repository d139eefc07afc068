#pragma once
// The start-up splash: five frames of a picture fitted into the window, from the built-in
// splash image (header option flag 0x10000) or else from "splash.png" in the game bundle.
#include <cstddef>
#include <cstdint>

constexpr int kSplashFrames = 5;
constexpr int64_t kSplashPauseMicroseconds = 500000;
constexpr uint32_t kSplashClearColour = 0xff000000u;
extern const char* const kSplashFileName;  // "splash.png"

// A texture the splash draws; `object` belongs to whoever made it.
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

// The splash's neighbours: header, bundle files, textures, the vertex batch and render state,
// the clear, the message pump and the sleep. The defaults work on the display device directly;
// the texture, batch and render-state layers repoint them when they take over.
struct SplashSeams {
  bool (*headless)();
  uint32_t (*optionFlags)();  // the header's option flags
  bool (*bundleFileExists)(const char* name);
  // The whole file from the bundle in a new block (std::free it); null when missing or unreadable.
  uint8_t* (*readBundleFile)(const char* name, size_t* size);
  // False when no texture could be made.
  bool (*createBuiltinTexture)(SplashTexture* out);
  bool (*createTextureFromData)(const uint8_t* data, size_t size, SplashTexture* out);
  void (*releaseTexture)(SplashTexture* texture);
  // Draws a triangle list with the texture, an identity world and view, and this projection
  // (row vectors, translation in elements 12-14).
  void (*drawTriangles)(const SplashTexture& texture, const SplashVertex* vertices, int count,
                        const float projection[16]);
  bool (*getInterpolation)();             // texture interpolation of stage 0
  void (*setInterpolation)(bool linear);  // for every stage
  bool (*clear)(uint32_t colour);
  void (*pumpMessages)();
  void (*sleepMicroseconds)(int64_t microseconds);
};
SplashSeams& Splash_Seams();
void Splash_ResetSeams();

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
