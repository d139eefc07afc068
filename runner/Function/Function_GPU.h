#pragma once
// The alpha-blend switch, draw_flush and draw_texture_flush, and (second-generation games) the
// gpu_* render-state built-ins.
void D3D_RegisterBuiltins();
