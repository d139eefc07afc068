#pragma once
// Mixing the playing sources of the current context into blocks of a device's samples.
#include <cstdint>

class ALCdevice_struct;
struct ALCcontext;
struct ALsource;

// Mixes one block of frames into out, interleaved in the device format. Without a current
// context nothing is written.
void aluMixData(ALCdevice_struct* device, void* out, int32_t frames);
// Moves the playing sources past the block just mixed.
void aluAdvanceSources(ALCdevice_struct* device, int32_t frames);
// What a device does for each block: aluMixData then aluAdvanceSources, with the context mutex
// held across both.
void aluMixBlock(ALCdevice_struct* device, void* out, int32_t frames);

// The ten values {nine channel gains by output slot, pitch factor} of one source.
void CalcSourceParams(const ALsource* source, const ALCcontext* context, const ALCdevice_struct* device,
                      float gain, float gains[10]);
// Adds frames of scratch samples into the accumulation buffer out (deviceChannels per frame,
// starting at frame offset), gliding each slot's gain from previous to target over rampFrames.
void aluMixWithRamp(int32_t sourceChannels, const float* scratch, int32_t deviceChannels, float* out,
                    const float* previousGains, const float* targetGains, int32_t rampFrames, int32_t offset,
                    int32_t frames);
// The share of stereo source channel c (0 left, 1 right) that goes to output slot j.
float aluStereoChannelGain(int32_t deviceChannels, int32_t sourceChannel, int32_t outputSlot);

// Output channel count, speaker order and panning table of a device, from its format.
void aluInitPanning(ALCdevice_struct* device);
// Angle in radians of panning-table row pos (0 ahead, 128 right, 256 behind, 384 left).
double aluLUTpos2Angle(int32_t pos);
