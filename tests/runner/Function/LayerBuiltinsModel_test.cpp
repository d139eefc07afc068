// Random sequences of layer built-ins against small models: the structure members against a
// room's layer order and each layer's element order (read back through layer_get_all and
// layer_get_all_elements), and the tilemap members against a grid of words (read back cell by
// cell through tilemap_get).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "LayerBuiltinTestSupport.h"
#include "runner/Background/Background.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Room/Tilemap.h"

namespace layer_builtins_model_test {

// An element of the model: a sprite element by its id, an instance element by its instance's id.
struct Token {
  bool instance = false;
  int32_t id = 0;
  // Compares both fields, so a sprite element and an instance that share an id number are
  // different tokens. std::find and the vector comparison in Disagreement rely on this.
  bool operator==(const Token&) const = default;
};

// Kept in a vector whose order stands for the room's layer order, lowest depth first; elements
// runs front to back as layer_get_all_elements lists them.
struct ModelLayer {
  int32_t id = 0;
  int32_t depth = 0;
  std::vector<Token> elements;
};

std::string Describe(const std::vector<Token>& tokens) {
  std::string out;
  for (const Token& t : tokens) out += (t.instance ? "i" : "s") + std::to_string(t.id) + " ";
  return out;
}

class LayerBuiltinsModelTest : public LayerBuiltinTest {
 protected:
  // The numbers of an array result; a result that is no array gives {NaN}, which matches nothing.
  std::vector<double> Numbers(const RValue* r) {
    std::vector<double> out;
    // NaN equals no number, and the single item also differs in length from an empty list, so a
    // failed call cannot pass for a layer without elements.
    if (RValue_Kind(r) != VALUE_ARRAY) return {std::nan("")};
    const CountedArray* a = r->pArray;
    // An array without rows counts as empty and so agrees with an empty model.
    const int32_t length = a->rowCount > 0 ? a->rows[0].length : 0;
    for (int32_t i = 0; i < length; ++i) out.push_back(a->rows[0].items[i].val);
    return out;
  }

  // The model's insertion rule: instance elements at the front, others after the leading ones.
  static void Link(ModelLayer& l, Token t) {
    // With elements i1 s5, linking instance 2 gives i2 i1 s5, while linking sprite 6 gives i1 s6
    // s5: the newest of each kind comes first within its kind.
    if (t.instance) {
      l.elements.insert(l.elements.begin(), t);
      return;
    }
    auto at = l.elements.begin();
    while (at != l.elements.end() && at->instance) ++at;
    l.elements.insert(at, t);
  }

  // Moves the layer past others of its new depth in either direction. From depths 0, 5, 10,
  // lowering the last to 5 puts it before the old 5; raising the first to 5 puts it after the old
  // 5. layer_create differs: a new layer goes behind its equals.
  static void SetDepth(std::vector<ModelLayer>& order, size_t index, int32_t depth) {
    const int32_t old = order[index].depth;
    // An unchanged depth must not reorder layers of equal depth, which the scans below would do.
    if (old == depth) return;
    ModelLayer moved = order[index];
    moved.depth = depth;
    // Once the layer is out, index names the one that followed it. The downward scan therefore
    // starts just below index and the upward scan at index itself.
    order.erase(order.begin() + static_cast<std::ptrdiff_t>(index));
    size_t at = 0;
    if (depth < old) {
      // After the last layer before it of a lower depth.
      at = 0;
      for (size_t k = index; k-- > 0;) {
        if (order[k].depth < depth) {
          at = k + 1;
          break;
        }
      }
    } else {
      // Before the first layer after it of a greater depth.
      at = order.size();
      for (size_t k = index; k < order.size(); ++k) {
        if (order[k].depth > depth) {
          at = k;
          break;
        }
      }
    }
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), moved);
  }

  // Gives the first difference as text and "" when room and model agree, so the assertion in the
  // test prints what went wrong.
  std::string Disagreement(const std::vector<ModelLayer>& model, const std::map<int32_t, int32_t>& instanceDepth) {
    std::vector<double> want;
    for (const ModelLayer& l : model) want.push_back(l.id);
    if (Numbers(Call("layer_get_all", {})) != want) return "layer order";
    for (const ModelLayer& l : model) {
      std::vector<Token> got;
      for (double e : Numbers(Call("layer_get_all_elements", {double(l.id)}))) {
        const double instance = Number("layer_instance_get_instance", {e});
        // An answer of -4 marks an element that holds no instance. Such an element is known by its
        // own id, an instance element by its instance's id, because the model never records the
        // element id behind an instance.
        got.push_back(instance == -4 ? Token{false, int32_t(e)} : Token{true, int32_t(instance)});
        if (Number("layer_get_element_layer", {e}) != l.id) return "element layer of " + std::to_string(int(e));
      }
      if (got != l.elements) {
        return "elements of layer " + std::to_string(l.id) + ": " + Describe(got) + "want " + Describe(l.elements);
      }
      for (const Token& t : l.elements) {
        if (t.instance && Number("layer_has_instance", {double(l.id), double(t.id)}) != 1) return "has instance";
      }
    }
    // Covers just the instances that have an entry: one gets in when it is put on a layer and
    // drops out when its element is destroyed.
    for (const auto& [id, depth] : instanceDepth) {
      if (InstanceIdMap_Find(id)->depth != float(depth)) return "depth of instance " + std::to_string(id);
    }
    return "";
  }
};

TEST_F(LayerBuiltinsModelTest, RandomCallsKeepTheLayerAndElementOrders) {
  const int32_t depths[] = {-10, 0, 5, 10, 100};
  for (int seed = 1; seed <= 150; ++seed) {
    std::mt19937 rng(static_cast<uint32_t>(seed));
    // The modulo keeps a seed's sequence the same with any standard library, which the standard
    // distributions do not promise. n must not be 0.
    const auto pick = [&](size_t n) { return static_cast<size_t>(rng() % static_cast<uint32_t>(n)); };
    std::vector<ModelLayer> model;
    std::map<int32_t, int32_t> instanceDepth;
    std::vector<int32_t> instances;
    for (int k = 0; k < 4; ++k) {
      // The ids do not overlap between seeds: seed 1 uses 100010 to 100013, seed 2 uses 100020 to
      // 100023.
      const int32_t id = 100000 + seed * 10 + k;
      Spawn(id, 0);
      instances.push_back(id);
    }
    std::string done;
    for (int step = 0; step < 50; ++step) {
      const size_t op = pick(7);
      // Records the number drawn, even where the step turns into a create or is skipped below.
      // Read a failure message with that in mind.
      done += std::to_string(op) + " ";
      const size_t li = model.empty() ? 0 : pick(model.size());
      // With no layer left, whatever was drawn becomes a create, since the other branches index
      // model[li].
      if (op == 0 || model.empty()) {
        const int32_t depth = depths[pick(5)];
        const double id = pick(2) != 0 ? Number("layer_create", {double(depth)})
                                       : Number("layer_create", {double(depth), std::string("named")});
        ModelLayer l{int32_t(id), depth, {}};
        // Goes behind layers of equal depth: 5 added to 0, 5, 10 lands at index 2.
        size_t at = 0;
        while (at < model.size() && model[at].depth <= depth) ++at;
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), l);
      } else if (op == 1) {
        const int32_t depth = depths[pick(5)];
        const int32_t id = model[li].id;
        // Instances on the layer take its new depth. This has to run before SetDepth, which
        // reorders the model so that li may name another layer.
        if (model[li].depth != depth) {
          for (const Token& t : model[li].elements) {
            if (t.instance) instanceDepth[t.id] = depth;
          }
        }
        Call("layer_depth", {double(id), double(depth)});
        SetDepth(model, li, depth);
      } else if (op == 2) {
        const bool holdsInstances = std::any_of(model[li].elements.begin(), model[li].elements.end(),
                                                [](const Token& t) { return t.instance; });
        // A layer holding instances is left alone here. Nothing has changed on either side, so the
        // comparison can be skipped as well.
        if (holdsInstances) continue;
        Call("layer_destroy", {double(model[li].id)});
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(li));
      } else if (op == 3) {
        const double id = Number("layer_sprite_create", {double(model[li].id), 1.0, 2.0, -1.0});
        Link(model[li], Token{false, int32_t(id)});
      } else if (op == 4 || op == 5) {
        // Lists each element as a pair of layer index and position, so one draw picks evenly among
        // elements rather than among layers.
        std::vector<std::pair<size_t, size_t>> all;
        for (size_t a = 0; a < model.size(); ++a) {
          for (size_t b = 0; b < model[a].elements.size(); ++b) all.emplace_back(a, b);
        }
        if (all.empty()) continue;
        const auto [from, index] = all[pick(all.size())];
        // A copy, because the erase below would invalidate a reference into the vector.
        const Token t = model[from].elements[index];
        // The element's id, read back from the room.
        const std::vector<double> ids = Numbers(Call("layer_get_all_elements", {double(model[from].id)}));
        // The model's position is valid in the room's list because the last comparison found both
        // orders equal.
        const double element = ids.at(index);
        if (op == 4) {
          // Onto its own layer it stays where it is.
          Call("layer_element_move", {element, double(model[li].id)});
          if (from != li) {
            model[from].elements.erase(model[from].elements.begin() + static_cast<std::ptrdiff_t>(index));
            Link(model[li], t);
          }
        } else {
          // Also used on instance elements: the element goes, the instance itself stays registered
          // and can be added to a layer again later.
          Call("layer_sprite_destroy", {element});
          model[from].elements.erase(model[from].elements.begin() + static_cast<std::ptrdiff_t>(index));
          if (t.instance) instanceDepth.erase(t.id);
        }
      } else {
        const int32_t instance = instances[pick(instances.size())];
        Call("layer_add_instance", {double(model[li].id), double(instance)});
        // An instance sits on one layer at most. It is taken out even when it is already on the
        // target, so adding it again brings it to the front.
        for (ModelLayer& l : model) {
          auto at = std::find(l.elements.begin(), l.elements.end(), Token{true, instance});
          if (at != l.elements.end()) l.elements.erase(at);
        }
        Link(model[li], Token{true, instance});
        instanceDepth[instance] = model[li].depth;
      }
      ASSERT_EQ(Disagreement(model, instanceDepth), "") << "seed " << seed << ", operations " << done;
      ASSERT_EQ(DebugText(), "") << "seed " << seed << ", operations " << done;
      ASSERT_EQ(MainText(), "") << "seed " << seed << ", operations " << done;
    }
    InstanceDepthChangeList.Clear();
    RoomLayers_ClearRoom(room_);
    for (int32_t id : instances) {
      CInstance* i = InstanceIdMap_Find(id);
      // The flag and layer id are reset by hand after the room is cleared, while the instance can
      // still be found by its id.
      i->instanceFlags &= ~INSTANCE_ON_LAYER;
      i->layer = -1;
      InstanceIdMap_Remove(id);
    }
  }
}

// A grid of tile words with its two masks, as the tilemap members keep it.
struct ModelMap {
  int32_t width = 0, height = 0;
  // Row by row: cell x, y is at y * width + x.
  std::vector<uint32_t> cells;
  uint32_t mask = 0x7FFFFFFFu;
  void Resize(int32_t w, int32_t h) {
    // Must come before the clamp: a 0 by 3 map set to its own size stays empty, whereas giving it
    // height 5 makes it 1 by 5.
    if (w == width && h == height) return;
    w = std::max(w, 1);
    h = std::max(h, 1);
    std::vector<uint32_t> grown(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (int32_t y = 0; y < std::min(h, height); ++y) {
      // Reads with the old width and writes with the new one. From 3 by 2 to 2 by 2, cell 1,1
      // moves from index 4 to index 3; new cells stay 0.
      for (int32_t x = 0; x < std::min(w, width); ++x) grown[size_t(y * w + x)] = cells[size_t(y * width + x)];
    }
    width = w;
    height = h;
    cells = std::move(grown);
  }
};

TEST_F(LayerBuiltinsModelTest, RandomTilemapCallsKeepTheGrid) {
  constexpr int32_t kTileCount = 10;
  Background_FreeAll();
  const int32_t tileset = Background_AddEmpty();
  CBackground* tiles = Background_Data(tileset);
  ASSERT_NE(tiles, nullptr);
  tiles->tileWidth = 16;
  tiles->tileHeight = 8;
  tiles->tileCount = kTileCount;
  // The low 19 bits are the tile index compared with the tile count: 9 is the last that fits and
  // 10 the first refused, while 0x80000 has index 0 and fits.
  const uint32_t words[] = {0, 1, 9, 10, 11, 0x7FFFF, 0x80000, 0x10000003u, 0x60000009u, 0x8000000Au, 0xFFFFFFFFu};
  // Masks change which words fit: under 0x7, word 10 counts as tile 2 and is accepted; under 0,
  // each word does.
  const uint32_t masks[] = {0x7FFFFFFFu, 0xFFFFFFFFu, 0x7u, 0u, 0x7FFF0u};
  for (int seed = 1; seed <= 60; ++seed) {
    std::mt19937 rng(static_cast<uint32_t>(seed));
    const auto pick = [&](size_t n) { return static_cast<size_t>(rng() % static_cast<uint32_t>(n)); };
    const double layer = Number("layer_create", {0.0});
    const float lx = float(pick(5)) * 8.5f, ly = float(pick(5)) * 3.25f, ex = float(pick(3)) * 5.0f;
    Call("layer_x", {layer, double(lx)});
    Call("layer_y", {layer, double(ly)});
    ModelMap model;
    // Made with a side of 0, the grid is empty until it is resized.
    model.width = int32_t(pick(6));
    model.height = int32_t(pick(6));
    model.cells.assign(size_t(model.width * model.height), 0);
    const double map = Number("layer_tilemap_create", {layer, double(ex), 0.0, double(tileset), double(model.width),
                                                       double(model.height)});
    uint32_t global = 0x7FFFFFFFu;
    std::string done;
    for (int step = 0; step < 80; ++step) {
      const size_t op = pick(8);
      done += std::to_string(op) + " ";
      const uint32_t word = words[pick(std::size(words))];
      // The masks serve this test alone. An accepted word is stored whole, with the bits they
      // hide.
      const auto fits = [&] { return ((word & model.mask & global) & 0x7FFFFu) < uint32_t(kTileCount); };
      // A point around the grid, as a 32-bit float, and the cell under it (or none).
      const float px = float(int(pick(400)) - 40) * 0.5f + lx + ex, py = float(int(pick(200)) - 20) * 0.5f + ly;
      const float gx = px - (ex + lx), gy = py - ly;
      // The far edges are outside: with 2 columns of 16, x 31.5 is in column 1 and x 32 is in
      // none.
      const bool inside = gx >= 0 && gx < float(model.width * 16) && gy >= 0 && gy < float(model.height * 8);
      const int32_t cx = inside ? std::min(int32_t(std::floor(double(gx * (1.0f / 16)))), model.width - 1) : -1;
      const int32_t cy = inside ? std::min(int32_t(std::floor(double(gy * (1.0f / 8)))), model.height - 1) : -1;
      if (op == 0) {
        // Runs from -1 to the width or height, one cell beyond the grid on each side.
        const int32_t x = int32_t(pick(size_t(model.width) + 2)) - 1, y = int32_t(pick(size_t(model.height) + 2)) - 1;
        const bool in = x >= 0 && x < model.width && y >= 0 && y < model.height;
        const bool stored = in && fits();
        EXPECT_EQ(Call("tilemap_set", {map, double(word), double(x), double(y)})->val, stored ? 1 : 0) << done;
        if (stored) model.cells[size_t(y * model.width + x)] = word;
      } else if (op == 1) {
        // Sizes from -2 to 6, so sides of 0 and below are asked for too.
        Call(pick(2) != 0 ? "tilemap_set_width" : "tilemap_set_height", {map, double(int(pick(9)) - 2)});
        // Which one was called is read back from the room.
        model.Resize(int32_t(Number("tilemap_get_width", {map})), int32_t(Number("tilemap_get_height", {map})));
      } else if (op == 2) {
        Call("tilemap_clear", {map, double(word)});
        // Clearing takes the word without the tile index test that the set calls apply.
        std::fill(model.cells.begin(), model.cells.end(), word);
      } else if (op == 3) {
        const bool stored = inside && fits();
        EXPECT_EQ(Call("tilemap_set_at_pixel", {map, double(word), double(px), double(py)})->val, stored ? 1 : 0)
            << done;
        if (stored) model.cells[size_t(cy * model.width + cx)] = word;
      } else if (op == 4) {
        // Words are read back as unsigned numbers, so a stored 0xFFFFFFFF gives 4294967295 and
        // stays distinct from the -1 for no cell.
        const double want = inside ? double(model.cells[size_t(cy * model.width + cx)]) : -1;
        EXPECT_EQ(Number("tilemap_get_at_pixel", {map, double(px), double(py)}), want) << done;
        EXPECT_EQ(Number("tilemap_get_cell_x_at_pixel", {map, double(px), double(py)}), inside ? cx : -1) << done;
        EXPECT_EQ(Number("tilemap_get_cell_y_at_pixel", {map, double(px), double(py)}), inside ? cy : -1) << done;
      } else if (op == 5) {
        // Affects later set calls only; cells already stored keep their words.
        model.mask = masks[pick(std::size(masks))];
        Call("tilemap_set_mask", {map, double(model.mask)});
      } else if (op == 6) {
        global = masks[pick(std::size(masks))];
        Call("tilemap_set_global_mask", {double(global)});
      } else {
        EXPECT_EQ(Number("tilemap_get_mask", {map}), double(model.mask)) << done;
        EXPECT_EQ(Number("tilemap_get_global_mask", {}), double(global)) << done;
      }
      ASSERT_EQ(Number("tilemap_get_width", {map}), model.width) << "seed " << seed << ", operations " << done;
      ASSERT_EQ(Number("tilemap_get_height", {map}), model.height) << "seed " << seed << ", operations " << done;
      // Includes a border of one cell around the grid, where -1 is expected.
      for (int32_t y = -1; y <= model.height; ++y) {
        for (int32_t x = -1; x <= model.width; ++x) {
          const bool in = x >= 0 && x < model.width && y >= 0 && y < model.height;
          const double want = in ? double(model.cells[size_t(y * model.width + x)]) : -1;
          ASSERT_EQ(Number("tilemap_get", {map, double(x), double(y)}), want)
              << "cell " << x << "," << y << ", seed " << seed << ", operations " << done;
        }
      }
    }
    // Every line a refused word printed; nothing else.
    std::string lines = DebugText();
    for (const char* line : {"tilemap_set() - tile index outside tile set size\n",
                             "tilemap_set_at_pixel() - tile index outside tile set count\n"}) {
      // Searches from the start again after each erase, since the text behind it has shifted.
      for (size_t at = lines.find(line); at != std::string::npos; at = lines.find(line)) {
        lines.erase(at, std::string(line).size());
      }
    }
    EXPECT_EQ(lines, "") << "seed " << seed;
    EXPECT_EQ(MainText(), "") << "seed " << seed;
    ClearConsoles();
    Call("layer_destroy", {layer});
    // The global mask outlives the layer and its map, so it is put back to the value the next
    // seed's model starts with.
    TilemapGlobalMask = 0x7FFFFFFFu;
  }
  Background_FreeAll();
}

}  // namespace layer_builtins_model_test
