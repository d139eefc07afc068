// Room records with every kind of list and layer, damaged a few words at a time: each file either
// reads, and then starts, steps and ends as a room without any record losing track of another, or
// is refused with a reason. Nothing in between may crash or touch memory outside the image.
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "runner/Room/LayerUpdate.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Room/RoomWorld.h"
#include "runner/Room/Tilemap.h"
#include "tools/datafile/DataFileWriter.h"

namespace room_chunk_mutation_test {

// Writes a room record that uses each kind of list and layer into a ROOM chunk, overwrites one to
// five of its words per seed, and loads the result. A refused file must give its reason. A file
// that loads has each of its rooms copied, built, checked by Misplaced, stepped, edited and taken
// down before the next one starts. Those rooms share global state with the fixture, namely the
// current room, the room table and the format settings, so each round puts back what it changed.
datafile::RoomDef EveryList() {
  datafile::RoomDef d;
  d.name = "rm_lists";
  d.formatLevel = 2;
  for (int32_t k = 0; k < 3; ++k) {
    datafile::InstanceDef i;
    i.object = k;
    i.id = 100001 + k;
    i.x = 20 * k;
    d.instances.push_back(i);
  }
  datafile::TileDef t;
  t.background = 0;
  t.width = 16;
  t.height = 16;
  t.depth = 10;
  t.id = 10000001;
  // The same tile, id included, stands twice here and twice more in the Assets layer, so repeated
  // ids occur even before any damage.
  d.tiles = {t, t};
  datafile::RoomBackgroundDef b;
  b.index = 0;
  b.stretch = true;
  d.backgrounds = {b, b};
  datafile::ViewDef v;
  v.visible = true;
  d.views = {v};
  datafile::LayerDef instances;
  instances.name = "Instances";
  instances.id = 5;
  instances.kind = datafile::LayerDef::Instances;
  // The third instance is listed nowhere; 100009 names no record.
  instances.instances = {100001, 100002, 100009};
  datafile::LayerDef assets;
  assets.name = "Assets";
  assets.id = 6;
  assets.kind = datafile::LayerDef::Assets;
  assets.depth = 50;
  assets.tiles = {t, t};
  datafile::SpriteAssetDef s;
  s.name = "lamp";
  s.sprite = 0;
  assets.sprites = {s, s};
  datafile::LayerDef ground;
  ground.name = "Ground";
  ground.id = 7;
  ground.kind = datafile::LayerDef::Tiles;
  ground.depth = 100;
  ground.tileset = 0;
  ground.width = 3;
  ground.height = 2;
  ground.cells = {1, 2, 3, 4, 5, 6};
  datafile::LayerDef back;
  back.name = "Back";
  back.id = 8;
  back.kind = datafile::LayerDef::Background;
  back.depth = 1000;
  back.background.sprite = 0;
  d.layers = {instances, assets, ground, back};
  return d;
}

class RoomChunkMutationTest : public RoomWorldTest {
 protected:
  // "" when every instance of the running room stands on exactly one of its layers, which knows it,
  // and the layers, their lists and the room's maps agree.
  static std::string Misplaced(CRoomClass* r) {
    // Only the active list is walked. An instance names its layer by id, so the lookup fails if
    // damage left it pointing at a layer that was never made.
    for (CInstance* i = r->active.first; i != nullptr; i = i->next) {
      CLayer* l = RoomLayers_FindLayerById(r, i->layer);
      if (!i->HasFlag(INSTANCE_ON_LAYER) || l == nullptr) return "instance " + std::to_string(i->id) + " on no layer";
      int held = 0;
      for (CLayerElementBase* e = l->elements.first; e != nullptr; e = e->next) {
        // The kind is tested before the cast, and the result adds 0 or 1. Counting instead of
        // stopping at the first match catches an instance listed twice as well as one listed
        // nowhere.
        held += e->kind == eLayerElement_Instance && static_cast<CLayerInstanceElement*>(e)->instance == i;
      }
      if (held != 1) return "instance " + std::to_string(i->id) + " held " + std::to_string(held) + " times";
    }
    // Every element stands in its layer's list and in the room's maps; the instances lead.
    RoomLayerState* s = r->layers;
    int32_t elements = 0;
    for (CLayer* l = s->first; l != nullptr; l = l->next) {
      auto* mapped = s->layerMap.FindEntry(l->id);
      // Two layers under one id fail here: the map's entry can equal only one of the two pointers.
      if (mapped == nullptr || mapped->value != l) return "layer map misses layer " + std::to_string(l->id);
      int32_t count = 0;
      bool other = false;
      // The count goes up in the loop header so that the continue below still counts its element.
      for (CLayerElementBase* e = l->elements.first; e != nullptr; e = e->next, ++count) {
        auto* found = s->elementMap.FindEntry(e->id);
        if (e->layer != l || found == nullptr || found->value != e) return "element " + std::to_string(e->id);
        const CInstance* i = e->kind == eLayerElement_Instance ? static_cast<CLayerInstanceElement*>(e)->instance : nullptr;
        // An instance element with no instance behind it is treated like any other kind: a real
        // instance after it is out of order.
        if (i == nullptr) {
          other = true;
          continue;
        }
        if (other) return "instance " + std::to_string(i->id) + " behind another element";
        auto* held = s->instanceElementMap.FindEntry(i->id);
        if (held == nullptr || held->value != e) return "instance-element map misses " + std::to_string(i->id);
      }
      if (count != l->elements.count) return "element count of layer " + std::to_string(l->id);
      elements += count;
    }
    // The checks above find listed elements that the map lacks. Comparing totals finds the
    // reverse, a map entry whose element is in no list.
    if (elements != s->elementMap.count) return "element map count";
    return "";
  }
};

TEST_F(RoomChunkMutationTest, DamagedRecordsReadAndRunOrFailWithAReason) {
  LoadAndBuild({Obj("obj_a"), Obj("obj_b", 0), Obj("obj_c")});
  // Saves both globals before they are changed. The destructor restores them on every way out,
  // including a failed ASSERT and the early return below.
  struct Restore {
    bool second = g_GameFile.secondGeneration;
    uint32_t version = g_GameFile.formatVersion;
    ~Restore() {
      g_GameFile.secondGeneration = second;
      g_GameFile.formatVersion = version;
    }
  } restore;
  g_GameFile.secondGeneration = true;
  CRoomClass* fixtureRoom = CurrentRoom;
  int read = 0, refused = 0;
  for (const uint32_t version : {5u, 17u}) {
    g_GameFile.formatVersion = version;
    datafile::DataFileWriter w;
    w.SetFormatVersion(version);
    w.AddStringChunk();
    datafile::AddRoomChunk(w, {EveryList(), std::nullopt, EveryList()});
    const datafile::DataFile file = w.Finish();
    ASSERT_TRUE(file.ok()) << file.error;
    const datafile::ChunkInfo* chunk = file.layout.Find("ROOM");
    const auto size = static_cast<uint32_t>(file.bytes.size());
    // Values likely to upset counts, offsets and ids: small numbers, the signed and unsigned
    // limits, the file's own size and chunk offset, and two ids in use, the first instance's
    // 100001 and the Ground layer's 7.
    const uint32_t telling[] = {0, 1, 2, 4, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x10000u, 0x40000000u,
                                size, size - 4, chunk->payloadOffset, 100001, 7};
    for (uint32_t seed = 1; seed <= 1500; ++seed) {
      // Seeded from the seed and version alone, so a failing file comes out the same on each run.
      std::mt19937 rng(seed * 2 + version);
      std::vector<uint8_t> bytes = file.bytes;
      std::string damage;
      for (uint32_t k = 0, n = 1 + rng() % 5; k < n; ++k) {
        // Picks a whole word inside the chunk. With a size of 1000 there are 250 words and the
        // last offset is 996, so the four bytes written never pass the end.
        const uint32_t at = chunk->payloadOffset + (rng() % (chunk->size / 4)) * 4;
        uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        const uint32_t how = rng() % 3;
        // One of three kinds of damage: a value from the table, a random word, or a nudge of -4 to
        // +4. The nudge wraps, so 2 can become 0xFFFFFFFE.
        value = how == 0 ? telling[rng() % std::size(telling)] : how == 1 ? static_cast<uint32_t>(rng()) : value + rng() % 9 - 4;
        std::memcpy(bytes.data() + at, &value, 4);
        damage += std::to_string(at) + "=" + std::to_string(value) + " ";
      }
      const std::string label = "version " + std::to_string(version) + ", " + damage;
      Room_FreeAll();
      if (!Room_LoadChunk(bytes.data() + chunk->payloadOffset, chunk->size, bytes.data(), bytes.data() + bytes.size())) {
        ++refused;
        // Finding the prefix at position 0 means the message starts with it; an empty reason fails
        // too.
        EXPECT_EQ(std::string(Room_LoadError()).rfind("ROOM: ", 0), 0u) << label << Room_LoadError();
        continue;
      }
      ++read;
      for (int32_t r = 0; r < Room_Count(); ++r) {
        CRoomClass* definition = Room_Get(r);
        if (definition == nullptr) continue;
        auto* running = new CRoomClass();
        Room_SetCurrent(r, running);
        running->CopyFrom(definition, false, true);
        RoomLayers_BuildRoom(running);
        // Checked straight after the build, before stepping and editing can change the lists.
        const std::string misplaced = Misplaced(running);
        EXPECT_EQ(misplaced, "") << label;

        for (int step = 0; step < 2; ++step) RoomLayers_UpdateLayers(running);
        for (CLayer* l = running->layers->first; l != nullptr; l = l->next) {
          for (CLayerElementBase* e = l->elements.first; e != nullptr; e = e->next) {
            if (e->kind != eLayerElement_Tilemap) continue;
            auto* map = static_cast<CLayerTilemapElement*>(e);
            Tilemap_Clear(map, 3);
            // Clearing and then widening by a column puts a damaged width or height to use, where
            // loading alone might only store it.
            TilemapElement_Resize(map, map->width + 1, map->height);
          }
        }
        running->SortTilesByDepth();
        // Every layer goes, and with it every instance it holds; the rest leave with the room.
        while (running->layers->first != nullptr) RoomLayers_DestroyLayer(running, running->layers->first->id, true);
        running->RemoveDeadInstances();
        RoomLayers_TearDownRoom(running);
        running->Clear();
        delete running;
        Room_SetCurrent(0, fixtureRoom);
        // Stops at the first misplaced room so one fault isn't reported for thousands of files.
        // The running room is already deleted and the fixture's is current again, leaving only the
        // loaded definitions to free.
        if (!misplaced.empty()) {
          Room_FreeAll();
          return;
        }
      }
    }
  }
  Room_FreeAll();
  // Both roads are taken often.
  EXPECT_GT(read, 300);
  // The two counts add up to 3000, from two versions of 1500 seeds, so each outcome needs more
  // than a tenth. A loader that refused everything could not pass.
  EXPECT_GT(refused, 300);
}

}  // namespace room_chunk_mutation_test
