#pragma once
// The enemies' state numbers, as the game's state variables hold them.
namespace xyl::test {

inline constexpr int kPatrol = 33;
inline constexpr int kInvestigate = 34;
inline constexpr int kAggro = 35;
inline constexpr int kAttack = 36;
inline constexpr int kAlarmRun = 38;
inline constexpr int kStunned = 177;
inline constexpr int kIdle = 178;

}  // namespace xyl::test
