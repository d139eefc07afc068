#pragma once
// Fixture for the collision tests: objects, events and the running room from the dispatch
// fixture, plus a sprite table and the two collision option bits; the tree is deleted afterwards.
#include <memory>
#include <vector>

#include "runner/Room/CollisionTree.h"
#include "runner/Room/CollisionBBox.h"
#include "runner/Room/CollisionPhase.h"
#include "runner/Room/CollisionQuery.h"
#include "runner/Object/EventRecorder.h"
#include "runner/Option/Options.h"
#include "runner/Sprite/SpriteMask.h"

class CollisionTest : public EventRecorderTest {
 protected:
  void SetUp() override {
    EventRecorderTest::SetUp();
    owner_ = this;
    savedBits_ = g_Options.bits;
    SetFlags(false, false);
    Sprite_SetCollisionLookup([](int32_t i) -> SpriteCollisionData* {
      if (owner_ == nullptr || i < 0 || i >= static_cast<int32_t>(owner_->sprites_.size())) return nullptr;
      return owner_->sprites_[static_cast<size_t>(i)].get();
    });
    CollisionTreeHoldsAll = false;
    CollisionTree_Delete();
  }
  void TearDown() override {
    EventRecorderTest::TearDown();  // deletes the instances, which leave the tree and its lists
    CollisionTree_Delete();
    while (CollisionEventList_PopFront() != nullptr) {
    }
    Collision_ResetPhaseState();
    CollisionTreeHoldsAll = false;
    Sprite_SetCollisionLookup(nullptr);
    g_Options.bits = savedBits_;
    owner_ = nullptr;
  }

 public:
  static void SetFlags(bool tree, bool nearest) {
    g_Options.bits &= ~uint32_t{kOption_CollisionTree | kOption_CollisionOption};
    if (tree) g_Options.bits |= kOption_CollisionTree;
    if (nearest) g_Options.bits |= kOption_CollisionOption;
  }

  // A sprite of one frame per mask (or `frames` frames without masks); returns its index.
  int32_t AddSprite(int32_t width, int32_t height, int32_t xOrigin, int32_t yOrigin, CollisionRect box,
                    int32_t kind = kSpriteCollision_Rectangle, int32_t frames = 1) {
    auto s = std::make_unique<SpriteCollisionData>();
    s->width = width;
    s->height = height;
    s->xOrigin = xOrigin;
    s->yOrigin = yOrigin;
    s->bbox = box;
    s->collisionKind = kind;
    s->frameCount = frames;
    sprites_.push_back(std::move(s));
    return static_cast<int32_t>(sprites_.size() - 1);
  }
  // A w × h sprite whose box is the whole frame, origin at (0, 0).
  int32_t AddBlock(int32_t w, int32_t h, int32_t kind = kSpriteCollision_Rectangle) {
    return AddSprite(w, h, 0, 0, {0, 0, w - 1, h - 1}, kind);
  }
  SpriteCollisionData* Sprite(int32_t index) { return sprites_[static_cast<size_t>(index)].get(); }
  // Rows of '#' (solid) and '.' as the sprite's masks, one string vector per frame.
  void SetMasks(int32_t sprite, const std::vector<std::vector<const char*>>& frames) {
    SpriteCollisionData* s = Sprite(sprite);
    std::vector<std::vector<uint8_t>> bytes;
    for (const auto& rows : frames) {
      std::vector<uint8_t> mask;
      for (const char* row : rows)
        for (const char* p = row; *p != '\0'; ++p) mask.push_back(*p == '#' ? 1 : 0);
      bytes.push_back(std::move(mask));
    }
    std::vector<const uint8_t*> pointers;
    for (const auto& m : bytes) pointers.push_back(m.data());
    s->SetMasks(pointers.data(), static_cast<int32_t>(pointers.size()));
  }

  // An instance in the running room, entered in the tree as a room does for a new instance.
  CInstance* Make(int32_t object, float x, float y, int32_t sprite = -2) {
    CInstance* instance = Spawn(object, 0, x, y);
    if (sprite != -2) instance->SetSpriteIndex(sprite);
    instance->MarkBoundsStale();
    CollisionTree_Insert(instance);
    return instance;
  }

 private:
  static inline CollisionTest* owner_ = nullptr;
  std::vector<std::unique_ptr<SpriteCollisionData>> sprites_;
  uint32_t savedBits_ = 0;
};
