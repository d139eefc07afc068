#pragma once
// The keys of the hitbox objects as the game's collision handlers name their partners.
namespace xyl::test {

inline constexpr const char* kPlayerHitboxKey = "cf81c632_612c_4784_a667_d7bc58b9222f";
inline constexpr const char* kEnemyHitboxKey = "9c16b8bd_40e1_4fbf_be79_935e41619590";
inline constexpr const char* kNpcHitboxKey = "607573a0_48ec_4d24_9fe0_58f660d854b2";

}  // namespace xyl::test
