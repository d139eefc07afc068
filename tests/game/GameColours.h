#pragma once
// The colours the game draws with, as colour numbers (red + green * 256 + blue * 65536), in one
// place so that test files that share a unit never define them twice.
namespace xyl::test {

// The colour number of (r, g, b).
constexpr double Rgb(int r, int g, int b) { return r + g * 256.0 + b * 65536.0; }

inline constexpr double kWhite = 16777215;
// The game's red (251, 73, 52): warnings, damage, the health bar's low end, the selected red box.
inline constexpr double kRed = 251 + 73 * 256 + 52 * 65536;
// A critical hit's damage number is the game's red.
inline constexpr double kCriticalRed = kRed;
// The game's amber (250, 189, 47): alarms, markers, prompts; the menus call it gold.
inline constexpr double kAmber = 250 + 189 * 256 + 47 * 65536;
inline constexpr double kGold = kAmber;
// The game's highlight orange (254, 143, 25): menus, conversations, credits and damage numbers
// draw with it.
inline constexpr double kOrange = 254 + 143 * 256 + 25 * 65536;
// The smoke grenade's cloud (109, 255, 172).
inline constexpr double kSmokeGreen = 109 + 255 * 256 + 172 * 65536;
// The targeting grid and overlay (110, 205, 211).
inline constexpr double kTargetingTeal = 110 + 205 * 256 + 211 * 65536;
// The runtime's named colours the game uses.
inline constexpr double kLime = 65280;             // c_lime (0, 255, 0)
inline constexpr double kAqua = 16776960;          // c_aqua (0, 255, 255)
inline constexpr double kTeal = 8421376;           // c_teal (0, 128, 128)
inline constexpr double kGrey = 4210752;           // c_dkgray (64, 64, 64)
inline constexpr double kDarkRed = 153;            // (153, 0, 0)

}  // namespace xyl::test
