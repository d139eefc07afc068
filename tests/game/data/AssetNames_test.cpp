// The generated game's asset names as the game looks them up: asset_get_index finds each asset by
// its name and asset_get_type names its kind, so no two kinds share a name and none hides another
// (the game turns object names such as the saved character's into objects this way).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/data/GeneratedGame.h"
#include "runner/Background/Background.h"
#include "runner/Font/Font.h"
#include "runner/Object/Object.h"
#include "runner/Path/PathTable.h"
#include "runner/Room/CRoom.h"
#include "runner/Script/Script.h"
#include "runner/Sound/Audio.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Timeline/Timeline.h"
#include "testkit/ScratchDir.h"

namespace xyl::test {
namespace asset_names_test {

class GeneratedAssetNames : public GameTest {};

TEST_F(GeneratedAssetNames, EveryNameFindsItsOwnAssetAndKind) {
  testkit::ScratchDir scratch{"asset-names"};
  ASSERT_NO_FATAL_FAILURE(LoadGeneratedGame(game, scratch.File("data.win")));
  struct Kind {
    const char* what;
    int32_t count;
    const char* (*name)(int32_t);
    double type;
  };
  // The kinds of the generated game (it has no legacy sounds and no time lines).
  const Kind kinds[] = {
      {"object", Object_Count(), Object_GetName, 0},   {"sprite", Sprite_Number(), Sprite_Name, 1},
      {"sound", Audio_SoundCount(), Audio_GetSoundName, 2}, {"background", Background_Number(), Background_Name, 4},
      {"path", Path_Count(), Path_GetName, 5},         {"font", Font_Number(), Font_Name, 7},
      {"script", Script_GetCount(), Script_GetName, 6}, {"room", Room_Count(), Room_GetName, 3},
  };
  std::map<std::string, std::string> owner;
  for (const Kind& k : kinds) {
    EXPECT_GT(k.count, 0) << k.what;
    for (int32_t i = 0; i < k.count; ++i) {
      const std::string name = k.name(i);
      if (name.empty() || name == "<undefined>") continue;
      const auto [it, fresh] = owner.emplace(name, k.what);
      EXPECT_TRUE(fresh) << "'" << name << "' names a " << it->second << " and a " << k.what;
      EXPECT_EQ(game.Call("asset_get_index", {Value(name.c_str())}).real(), i) << k.what << " " << name;
      EXPECT_EQ(game.Call("asset_get_type", {Value(name.c_str())}).real(), k.type) << k.what << " " << name;
    }
  }
  // The names the start menu turns into the saved character.
  for (const char* character : {"obj_dodor", "obj_ziv", "obj_spider"}) {
    EXPECT_EQ(owner[character], "object") << character;
  }
}

}  // namespace asset_names_test
}  // namespace xyl::test
