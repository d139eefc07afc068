#pragma once
// Status codes of the device layer, in the 32-bit signed form the renderer checks and prints
// ("HRESULT: 0x%x"): negative values are failures, zero and positive values successes.
#include <cstdint>

namespace host::gpu {

using Result = int32_t;

constexpr Result kOk = 0;
constexpr Result kFalse = 1;
constexpr Result kFail = static_cast<Result>(0x80004005u);
constexpr Result kInvalidArg = static_cast<Result>(0x80070057u);
constexpr Result kOutOfMemory = static_cast<Result>(0x8007000Eu);
constexpr Result kNoInterface = static_cast<Result>(0x80004002u);
constexpr Result kErrorInvalidCall = static_cast<Result>(0x887A0001u);
constexpr Result kErrorNotFound = static_cast<Result>(0x887A0002u);
constexpr Result kErrorUnsupported = static_cast<Result>(0x887A0004u);
constexpr Result kErrorDeviceRemoved = static_cast<Result>(0x887A0005u);
constexpr Result kErrorDeviceHung = static_cast<Result>(0x887A0006u);
constexpr Result kErrorDeviceReset = static_cast<Result>(0x887A0007u);
constexpr Result kErrorWasStillDrawing = static_cast<Result>(0x887A000Au);
constexpr Result kErrorNotCurrentlyAvailable = static_cast<Result>(0x887A0022u);
constexpr Result kStatusOccluded = static_cast<Result>(0x087A0001u);

constexpr bool Failed(Result r) { return r < 0; }
constexpr bool Succeeded(Result r) { return r >= 0; }

}  // namespace host::gpu
