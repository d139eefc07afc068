#pragma once
// The game's highlight orange (254, 143, 25) as a colour number: menus, conversations, credits and
// damage numbers draw with it.
namespace xyl::test {

inline constexpr double kOrange = 254 + 143 * 256 + 25 * 65536;

}  // namespace xyl::test
