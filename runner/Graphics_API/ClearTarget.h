#pragma once
// Clearing the targets bound at the current level of the target stack (the screen target when
// none is bound).
#include <cstdint>

constexpr uint32_t kClearColour = 1;
constexpr uint32_t kClearDepthStencil = 2;

// colour: red in the low byte, alpha on top. Nothing without a device or with flags 0. A device
// viewport smaller than the first bound target is cleared by drawing over the viewport alone.
void GR_ClearTarget(uint32_t colour, float depth, uint32_t flags);
