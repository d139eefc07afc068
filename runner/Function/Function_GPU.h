#pragma once
// The alpha-blend switch, draw_flush and draw_texture_flush, and (second-generation games) the
// gpu_* render-state built-ins; the d3d family (first generation) or the draw_light family
// (second generation) with them.
void D3D_RegisterBuiltins();
