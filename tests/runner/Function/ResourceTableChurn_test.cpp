// Random runs over the resource tables: sprites, backgrounds, fonts, paths and objects made,
// copied, assigned, merged, changed and deleted through their built-ins. Every live asset stays
// findable by its name and kind, a deleted one is never found again, and the queries of every slot
// answer; hostile arguments of every kind to every resource built-in end no call badly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "runner/Background/Background.h"
#include "runner/Font/Font.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Object/Object.h"
#include "runner/Path/PathTable.h"
#include "runner/Runner/Subsystems.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"
#include "tests/runner/Function/ResourceBuiltinsFixture.h"

namespace xyl::test {
namespace resource_table_churn_test {

// The tests here drive the resource built-ins from a fixed random seed, so a failing run can be
// repeated, and then ask the same tables what they hold. The fixture empties the process-wide
// tables before and after a test, which makes indices start afresh and keeps one test's assets out
// of the next. One test makes a single change per step and sweeps all slots after it, comparing
// exists, name and asset lookups with one another. The other calls a long list of built-ins with
// mismatched arguments and looks mainly for a call that does not return.
class ResourceTableChurn : public ResourceBuiltinTest {
 protected:
  // The base set-up runs first, so that whatever it or an earlier test left in the tables is
  // dropped before the lookups by name are installed.
  void SetUp() override {
    ResourceBuiltinTest::SetUp();
    FreeTables();
    Runner_InstallAssetLookups();
  }
  // The two font settings and the debug level are put back by hand: the hostile test passes random
  // values to font_add_enable_aa, font_set_dynamic_texture_size and texture_debug_messages, and a
  // later test in the same process would inherit them.
  void TearDown() override {
    FreeTables();
    Font_SetAddAntiAlias(true);
    Font_SetGlyphPageSize(1024);
    g_TextureDebugLevel = 0;
    ResourceBuiltinTest::TearDown();
  }
  // Runs at set-up, at tear-down and after each seed. The assets go first and the texture pages
  // and textures last, so no sprite, background or font still in a table is left pointing at
  // texture storage that has gone.
  static void FreeTables() {
    Font_Init();
    Object_FreeAll();
    Path_ResetTable();
    Sprite_FreeAll();
    Background_FreeAll();
    TexturePages_Reset();
    Texture_FreeAll();
  }
  // A run-time sprite of its own frames, as one loaded from a file is.
  static int32_t OwnFrames(int32_t frames, int32_t w, int32_t h, uint32_t seed) {
    // The frames lie side by side in one strip that CreateFromPixels cuts by p.frames: 2 frames of
    // 3 by 3 make a strip 6 wide and 3 high, 18 pixels in all.
    const int32_t index = Sprite_AddEmpty();
    std::vector<uint32_t> px(static_cast<size_t>(frames) * w * h);
    // Two pixels out of three are forced opaque, while those at k = 0, 3, 6 and so on keep
    // whatever top byte the product and the seed give, so alpha is mixed. At k = 0 the pixel is
    // the seed itself.
    for (size_t k = 0; k < px.size(); ++k) px[k] = (k * 2654435761u + seed) | (k % 3 != 0 ? 0xFF000000u : 0u);
    SpriteLoadParams p;
    p.frames = frames;
    Sprite_Data(index)->CreateFromPixels(px.data(), frames * w, h, p);
    return index;
  }
};

// The families whose slots are checked, with what asset_get_type calls them.
struct Family {
  const char* exists;
  const char* name;
  // A function and not a number, because the tables grow during a run and the sweep needs the
  // count of the moment.
  int32_t (*count)();
  double type;
};
// The position in this array is the first half of the key in the map of seen names, so the array
// must stay the same while a run is going on.
const Family kFamilies[] = {
    {"sprite_exists", "sprite_get_name", Sprite_Number, 1},
    {"background_exists", "background_get_name", Background_Number, 4},
    {"path_exists", "path_get_name", Path_Count, 5},
    {"font_exists", "font_get_name", Font_Number, 7},
    {"object_exists", "object_get_name", Object_Count, 0},
};

TEST_F(ResourceTableChurn, NamesFollowTheTablesThroughRandomChanges) {
  for (uint32_t seed = 0; seed < 4; ++seed) {
    std::mt19937 rng(seed);
    // n must be above zero, as the remainder by zero is undefined. The cast keeps the arithmetic
    // unsigned, so the result lies in 0 to n - 1.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // An index of the table, or one just outside it.
    auto id = [&](int32_t count) { return Real(pick(count + 3) - 1); };
    // The 11 must equal the number of entries in kValues. The values serve as counts, modes,
    // coordinates and sizes alike, so a call may get a fraction, a negative or 1e9 where it wants
    // a small whole number.
    auto num = [&]() {
      static const double kValues[] = {0, 1, -1, 2, 3, 0.5, 7, 100, -5, 1e9, 16};
      return Real(kValues[pick(11)]);
    };
    // Each family's names of slots seen live, by slot.
    std::map<std::pair<size_t, int32_t>, std::string> seen;
    for (int step = 0; step < 300; ++step) {
      // The counts are read before the change, so the indices drawn refer to the tables as the
      // last step left them. With 5 sprites, id(ns) gives -1 to 6: five live or emptied slots, one
      // index below and two past the end.
      const int32_t ns = Sprite_Number(), nb = Background_Number(), nf = Font_Number(), np = Path_Count(),
                    no = Object_Count();
      // The numbers run from 0 to 37 and the last falls to the default. A new case needs a larger
      // bound here, or it will not be drawn.
      switch (pick(38)) {
        case 0: OwnFrames(1 + pick(3), 1 + pick(6), 1 + pick(6), rng()); break;
        case 1: Call("sprite_duplicate", {id(ns)}); break;
        case 2: Call("sprite_delete", {id(ns)}); break;
        // Both indices are drawn separately here and in the other two-asset calls, so source and
        // target may be the same slot, an emptied slot or out of range.
        case 3: Call("sprite_assign", {id(ns), id(ns)}); break;
        case 4: Call("sprite_merge", {id(ns), id(ns)}); break;
        case 5: Call("sprite_set_alpha_from_sprite", {id(ns), id(ns)}); break;
        case 6: Call("sprite_set_offset", {id(ns), num(), num()}); break;
        case 7: Call("sprite_set_bbox_mode", {id(ns), num()}); break;
        case 8: Call("sprite_set_bbox", {id(ns), num(), num(), num(), num()}); break;
        case 9: Call("sprite_set_precise", {id(ns), num()}); break;
        case 10: Call("sprite_collision_mask", {id(ns), num(), num(), num(), num(), num(), num(), num(), num()}); break;
        case 11: Call("background_create_colour", {num(), num(), Real(0xFF00FF)}); break;
        case 12: Call("background_create_gradient", {num(), num(), Real(0xFF), Real(0xFF00), num()}); break;
        case 13: Call("background_duplicate", {id(nb)}); break;
        case 14: Call("background_delete", {id(nb)}); break;
        case 15: Call("background_assign", {id(nb), id(nb)}); break;
        case 16: Call("background_set_alpha_from_background", {id(nb), id(nb)}); break;
        // A font made from a sprite can outlive it, since a later step may delete or reassign that
        // sprite. The font queries at the end of each step then run on such a font.
        case 17: Call("font_add_sprite", {id(ns), num(), num(), num()}); break;
        case 18: Call("font_add_sprite_ext", {id(ns), Str("abc d"), num(), num()}); break;
        case 19: Call("font_replace_sprite", {id(nf), id(ns), num(), num(), num()}); break;
        case 20: Call("font_replace_sprite_ext", {id(nf), id(ns), Str("xyz"), num(), num()}); break;
        case 21: Call("font_delete", {id(nf)}); break;
        case 22: Call("path_add", {}); break;
        case 23: Call("path_duplicate", {id(np)}); break;
        case 24: Call("path_assign", {id(np), id(np)}); break;
        case 25: Call("path_append", {id(np), id(np)}); break;
        case 26: Call("path_delete", {id(np)}); break;
        case 27: Call("path_add_point", {id(np), num(), num(), num()}); break;
        case 28: Call("path_insert_point", {id(np), num(), num(), num(), num()}); break;
        case 29: Call("path_delete_point", {id(np), num()}); break;
        case 30: Call("path_set_kind", {id(np), num()}); break;
        case 31: Call("path_set_closed", {id(np), num()}); break;
        case 32: Call(pick(2) != 0 ? "path_rotate" : "path_rescale", {id(np), num(), num()}); break;
        case 33: Call("path_set_precision", {id(np), num()}); break;
        case 34: Call("object_add", {}); break;
        case 35: Call("object_delete", {id(no)}); break;
        // An object may be offered itself or one of its own descendants as parent. The ancestor
        // queries that close the step must still come to an end on whatever chain results.
        case 36: Call("object_set_parent", {id(no), id(no)}); break;
        default: Call("object_set_sprite", {id(no), id(ns)}); break;
      }
      std::ostringstream where;
      where << "seed " << seed << " step " << step;
      // A slot emptied since its name was seen: that name no longer finds it.
      for (const auto& [slot, name] : seen) {
        const Family& f = kFamilies[slot.first];
        // A slot that is live again is passed over here, as its present name is checked in the
        // sweep below.
        if (CallReal(f.exists, {Real(slot.second)}) != 0) continue;
        // An index alone does not tell the families apart, since 2 may be a sprite as well as a
        // path. The old name counts as still found when both index and kind match.
        const bool stillFound = CallReal("asset_get_index", {Str(name.c_str())}) == slot.second &&
                                CallReal("asset_get_type", {Str(name.c_str())}) == f.type;
        EXPECT_FALSE(stillFound) << where.str() << ": deleted " << name;
      }
      for (size_t k = 0; k < std::size(kFamilies); ++k) {
        const Family& f = kFamilies[k];
        // The range takes in one index on either side of the table: with 3 slots it is -1, 0, 1,
        // 2, 3.
        for (int32_t i = -1; i <= f.count(); ++i) {
          const bool exists = CallReal(f.exists, {Real(i)}) != 0;
          const std::string name = CallText(f.name, {Real(i)});
          if (!exists) {
            EXPECT_EQ(name, "<undefined>") << where.str() << ": " << f.name << "(" << i << ")";
            continue;
          }
          // A slot filled again by an assignment after its deletion has no name.
          if (name == "<undefined>") continue;
          // The entry outlives its slot. Once the slot is missing the sweep skips it, so the last
          // name stays here and is tried again in the later steps of this seed.
          seen[{k, i}] = name;
          // Names made at run time carry their kind and index: no other asset has them.
          EXPECT_EQ(CallReal("asset_get_index", {Str(name.c_str())}), i) << where.str() << ": " << name;
          EXPECT_EQ(CallReal("asset_get_type", {Str(name.c_str())}), f.type) << where.str() << ": " << name;
        }
      }
      // The results of these queries are dropped. They are run for slots that may be emptied,
      // merged or just out of range, and what counts is that they return.
      for (int32_t i = -1; i <= Sprite_Number(); ++i)
        for (const char* q : {"sprite_get_number", "sprite_get_width", "sprite_get_bbox_left", "sprite_get_precise"})
          Call(q, {Real(i)});
      for (int32_t i = -1; i <= Font_Number(); ++i)
        for (const char* q : {"font_get_first", "font_get_last", "font_get_size"}) Call(q, {Real(i)});
      for (int32_t i = -1; i <= Path_Count(); ++i) {
        for (const char* q : {"path_get_length", "path_get_number", "path_get_kind"}) Call(q, {Real(i)});
        // A path fresh from path_add has no points, and others may hold the same point several
        // times, so a position is also asked of paths without any length.
        Call("path_get_x", {Real(i), Real(0.3)});
        Call("path_get_time", {Real(i), Real(0.7)});
      }
      // The added 1 keeps pick from being called with zero when there is no object, and lets the
      // second index be one past the end.
      for (int32_t i = -1; i <= Object_Count(); ++i) Call("object_is_ancestor", {Real(i), Real(pick(Object_Count() + 1))});
      // The checks above use EXPECT, so all mismatches of one step are listed together. The run
      // stops here, because later steps on inconsistent tables would only repeat them.
      ASSERT_FALSE(HasFailure()) << where.str();
    }
    // The map of seen names ends with this seed, so the tables have to be emptied with it: the
    // next seed hands out the same indices again.
    FreeTables();
  }
  EXPECT_EQ(Fatals(), 0);
}

// Every resource built-in, called over and over with a number of arguments around its own and
// arguments of every kind, among tables that hold assets of each family: no call reads or writes
// past anything.
TEST_F(ResourceTableChurn, HostileArgumentsToEveryResourceBuiltin) {
  struct Rows {
    // The count that the number of arguments is drawn around, one less to one more.
    int args;
    const char* names;
  };
  // Neighbouring string literals join without a gap, so each piece ends in a space. Without it the
  // last name of one row and the first of the next would become a single unknown name and be
  // dropped from the calls.
  const Rows kRows[] = {
      {0,
       "font_add_get_enable_aa font_get_dynamic_texture_size path_add object_add "},
      {1,
       "sprite_exists sprite_get_name sprite_name sprite_get_number sprite_get_width sprite_get_height "
       "sprite_get_transparent sprite_get_smooth sprite_get_preload sprite_get_xoffset "
       "sprite_get_yoffset sprite_get_bbox_mode sprite_get_bbox_left sprite_get_bbox_right "
       "sprite_get_bbox_top sprite_get_bbox_bottom sprite_get_precise sprite_delete sprite_duplicate "
       "sprite_prefetch sprite_prefetch_multi sprite_flush sprite_flush_multi sprite_add_sprite "
       "sprite_get_speed_type sprite_get_speed background_exists background_get_name background_name "
       "background_get_width background_get_height background_get_transparent background_get_smooth "
       "background_get_preload background_delete background_duplicate background_prefetch "
       "background_prefetch_multi background_flush background_flush_multi background_add_background "
       "font_exists font_get_name font_name font_get_fontname font_get_size font_get_bold "
       "font_get_italic font_get_first font_get_last font_delete font_add_enable_aa "
       "font_set_dynamic_texture_size path_duplicate path_delete path_exists path_clear_points "
       "path_reverse path_mirror path_flip path_get_name path_name path_get_closed object_exists "
       "object_get_name object_name object_get_sprite object_get_mask object_get_parent "
       "object_get_solid object_get_visible object_get_persistent object_get_physics object_delete "
       "object_get_depth script_exists script_get_name script_get_text asset_get_index asset_get_type "
       "texture_prefetch texture_flush texture_is_ready texture_debug_messages "
       "texturegroup_get_textures texturegroup_get_sprites texturegroup_get_fonts "
       "texturegroup_get_tilesets path_get_length path_get_kind path_get_precision path_get_number "},
      {2,
       "sprite_set_cache_size sprite_get_tpe sprite_set_bbox_mode sprite_set_precise "
       "sprite_set_alpha_from_sprite sprite_assign sprite_merge sprite_replace_sprite "
       "background_set_alpha_from_background background_assign background_replace_background "
       "font_set_cache_size path_assign path_append path_delete_point path_set_kind path_set_closed "
       "path_set_precision path_rotate path_get_point_x path_get_point_y path_get_point_speed "
       "path_get_x path_get_y path_get_speed path_get_time object_is_ancestor object_set_sprite "
       "object_set_mask object_set_solid object_set_visible object_set_persistent object_set_collisions "
       "object_set_parent object_set_depth "},
      {3,
       "sprite_set_cache_size_ext sprite_set_offset sprite_set_speed background_create_color "
       "background_create_colour background_add path_rescale path_shift object_event_clear "},
      {4,
       "background_replace font_add_sprite font_add_sprite_ext path_add_point object_event_add "},
      {5,
       "sprite_set_bbox background_create_gradient font_replace_sprite font_replace_sprite_ext "
       "path_insert_point path_change_point "},
      {6,
       "sprite_add background_create_from_screen font_add "},
      {7,
       "sprite_add_from_screen sprite_replace background_create_from_surface "},
      {8,
       "sprite_create_from_screen sprite_add_from_surface "},
      {9,
       "sprite_create_from_surface sprite_collision_mask "},
  };
  std::vector<std::pair<std::string, int>> calls;
  for (const Rows& r : kRows) {
    std::istringstream names(r.names);
    // Names of the older format only are not registered for this game's.
    int index = -1;
    for (std::string name; names >> name;)
      if (Code_Function_Find(name.c_str(), &index)) calls.emplace_back(name, r.args);
  }
  std::mt19937 rng(7);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 60; ++round) {
    // The list of calls contains the deletes, so the tables are filled again at rounds 0, 10, 20,
    // 30, 40 and 50 to give the other calls live assets to work on.
    if (round % 10 == 0) {
      OwnFrames(2, 3, 3, rng());
      Call("background_create_colour", {Real(4), Real(4), Real(0xFF)});
      // Two points 10 apart give the path a length, so the position queries have something to
      // measure.
      const double path = CallReal("path_add", {});
      Call("path_add_point", {Real(path), Real(0), Real(0), Real(100)});
      Call("path_add_point", {Real(path), Real(10), Real(0), Real(100)});
      Call("object_add", {});
      // Takes the last sprite slot of the table. The frames added at the top of this refill ensure
      // that there is one.
      Call("font_add_sprite", {Real(Sprite_Number() - 1), Real(32), Real(1), Real(1)});
    }
    for (const auto& [name, count] : calls) {
      // A count of 4 gives 3, 4 or 5 arguments. A count of 0 gives 0, 0 or 1, as the maximum lifts
      // the -1.
      const int n = std::max(0, count + pick(3) - 1);
      std::vector<RValue*> args;
      for (int a = 0; a < n; ++a) {
        switch (pick(13)) {
          case 0: args.push_back(Undefined()); break;
          case 1: args.push_back(Str("abc")); break;
          case 2: args.push_back(Str("")); break;
          // NaN compares false with everything, so a range test that rejects values below or above
          // a bound lets it through.
          case 3: args.push_back(Real(std::nan(""))); break;
          case 4: args.push_back(Real(1e300)); break;
          case 5: args.push_back(Real(-1e300)); break;
          // The lowest 64-bit value has no positive counterpart, so negating it overflows.
          case 6: args.push_back(Int64(INT64_MIN)); break;
          case 7: args.push_back(Int32(INT32_MAX)); break;
          case 8: args.push_back(Bool(true)); break;
          case 9: args.push_back(Numbers({0, 1, 2, -1, 1e9})); break;
          case 10: args.push_back(Array({Str("x"), Real(0)})); break;
          case 11: args.push_back(Str("__newsprite0")); break;
          // Small numbers from -2 to 5, which often hit live slots and so take the call past its
          // first check.
          default: args.push_back(Real(pick(8) - 2)); break;
        }
      }
      Call(name.c_str(), args);
    }
  }
  // Names that are not registered are left out without a word, so a failed registration would
  // empty the list and let the loop pass with nothing called. This bound catches that.
  EXPECT_GT(calls.size(), 150u);
  // The tables still answer.
  for (int32_t i = 0; i < Sprite_Number(); ++i) Call("sprite_get_number", {Real(i)});
  EXPECT_GT(Sprite_Number(), 0);
}

}  // namespace resource_table_churn_test
}  // namespace xyl::test
