// The skeleton built-ins called as compiled code calls them, with an instance showing the test
// skeleton as self: defaults without a skeleton, the argument readings, the name lists and their
// errors, sprite attachments made once, bounds arrays and the collision draw's colour.
#include <cstring>
#include <memory>

#include "runner/Animation/Skeleton.h"
#include "runner/Animation/SkeletonRuntime.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Function/Function_Sprite.h"
#include "runner/Function/Function_SpriteDraw.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Object/CInstance.h"
#include "runner/Sprite/SpriteMask.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Animation/SkeletonFixture.h"
#include "tests/runner/Function/BuiltinDisplayTest.h"
#include "tests/runner/Function/ResourceBuiltinsFixture.h"

namespace skeleton_builtins_test {

class SkeletonBuiltinsTest : public BuiltinDisplayTest {
 protected:
  void SetUp() override {
    BuiltinDisplayTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("skeleton_animation_set", &index)) Skeleton_RegisterBuiltins();
    GR_Draw_InitDefaults();
    Sprite_FreeTable();
    // Sprite 0: the skeleton; sprite 1: a bitmap.
    ASSERT_TRUE(skelfix::LoadSkeletonAndBlock(file_));
    self_ = new CInstance(100, 100, Instance_NewId(), -1, false);
    self_->sprite_index = 0;
    list_ = DsList_Create();
    map_ = DsMap_Create();
    ClearErrors();
  }
  void TearDown() override {
    delete self_;
    DsMap_DestroyIndex(map_);
    delete DsList_Lookup(list_);
    DS_SetSlot(DS_KIND_LIST, list_, nullptr);
    FlushVertexBatch();
    Sprite_FreeAll();
    TexturePages_Reset();
    Texture_FreeAll();
    BuiltinDisplayTest::TearDown();
  }
  RValue* Self(const char* name, std::vector<RValue*> args) {
    RValue* result = NewValue();
    CallBuiltinByIndex(self_, self_, result, static_cast<int>(args.size()), IndexOf(name), args.data());
    return result;
  }
  std::vector<std::string> ListTexts() {
    std::vector<std::string> out;
    CDS_List* l = DsList_Lookup(list_);
    for (int32_t i = 0; i < l->Size(); ++i) out.push_back(RValue_GetText(l->ItemAt(i)));
    return out;
  }
  sprfix::SpriteFile file_;
  CInstance* self_ = nullptr;
  int32_t list_ = -1, map_ = -1;
};

TEST_F(SkeletonBuiltinsTest, DefaultsWithoutASkeleton) {
  self_->sprite_index = 1;
  EXPECT_EQ(Self("skeleton_animation_set", {Str("walk")})->val, 0);
  EXPECT_EQ(Self("skeleton_animation_set_ext", {Str("walk"), Real(0)})->val, -1);
  EXPECT_EQ(std::string(RValue_GetText(Self("skeleton_animation_get", {}))), "");
  EXPECT_EQ(Self("skeleton_slot_colour_get", {Str("body")})->val, -1);
  EXPECT_EQ(Self("skeleton_get_num_bounds", {})->val, 0);
  RValue* minmax = Self("skeleton_get_minmax", {});
  ASSERT_EQ(RowLength(minmax, 0), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Element(minmax, 0, i), 0);
}

// Room creation code and the game-end scripts may run with the global object as self, and with
// may make a plain object self: neither is an instance, so the built-ins find no skeleton and read
// no instance field past its end.
TEST_F(SkeletonBuiltinsTest, ASelfThatIsNoInstanceHasNoSkeleton) {
  auto plain = std::make_unique<TBObjectBase>(0, kInstanceDefaultKindUnset);
  CInstance* kept = self_;
  self_ = reinterpret_cast<CInstance*>(plain.get());
  EXPECT_EQ(Self("skeleton_animation_set", {Str("walk")})->val, 0);
  EXPECT_EQ(Self("skeleton_animation_set_ext", {Str("walk"), Real(0)})->val, -1);
  EXPECT_EQ(std::string(RValue_GetText(Self("skeleton_animation_get", {}))), "");
  EXPECT_EQ(std::string(RValue_GetText(Self("skeleton_skin_get", {Real(0), Real(0)}))), "");
  EXPECT_EQ(Self("skeleton_slot_colour_get", {Str("body")})->val, -1);
  EXPECT_EQ(Self("skeleton_collision_draw_set", {Real(1)})->val, -1);
  EXPECT_EQ(Self("skeleton_slot_data_instance", {Real(list_)})->val, -1);
  EXPECT_EQ(Self("skeleton_get_num_bounds", {})->val, 0);
  EXPECT_EQ(RowLength(Self("skeleton_get_minmax", {}), 0), 4);
  EXPECT_EQ(RowLength(Self("skeleton_get_bounds", {Real(0)}), 0), 2);
  EXPECT_EQ(RValue_Kind(Self("skeleton_find_slot", {Real(0), Real(0), Real(list_)})), VALUE_UNDEFINED);
  Self("draw_skeleton", {Real(0), Str("walk"), Str("default"), Real(0), Real(0), Real(0), Real(1), Real(1), Real(0),
                         Real(0xFFFFFF), Real(1)});
  self_ = kept;
  EXPECT_EQ(plain->objectKind, OBJECT_KIND_PLAIN);
}

TEST_F(SkeletonBuiltinsTest, AnimationAndTrackReadings) {
  EXPECT_EQ(Self("skeleton_animation_set", {Str("idle")})->val, 1);
  EXPECT_EQ(self_->image_index, 0);
  EXPECT_EQ(std::string(RValue_GetText(Self("skeleton_animation_get", {}))), "idle");
  EXPECT_EQ(std::string(RValue_GetText(Self("skeleton_animation_get_ext", {}))), "idle") << "no argument: track 0";
  EXPECT_EQ(Self("skeleton_animation_set_ext", {Str("walk"), Real(2)})->val, 1);
  EXPECT_EQ(std::string(RValue_GetText(Self("skeleton_animation_get_ext", {Real(2)}))), "walk");
  EXPECT_EQ(Self("skeleton_animation_get_frames", {Str("walk")})->val, 30);
  EXPECT_EQ(Self("skeleton_animation_get_duration", {Str("idle")})->val, 2);
  Self("skeleton_animation_set_frame", {Real(0), Real(45)});
  EXPECT_NEAR(Self("skeleton_animation_get_frame", {Real(0)})->val, 45, 1e-3);
  EXPECT_EQ(Self("skeleton_skin_set", {Str("bare")})->val, 1) << "reads one argument though registered with two";
  EXPECT_EQ(std::string(RValue_GetText(Self("skeleton_skin_get", {}))), "bare");
  EXPECT_EQ(Self("skeleton_animation_mix", {Str("walk"), Str("idle"), Real(0.5)})->val, 1);
  EXPECT_EQ(Self("skeleton_animation_clear", {Real(2)})->val, 0);
  EXPECT_EQ(std::string(RValue_GetText(Self("skeleton_animation_get_ext", {Real(2)}))), "");
}

TEST_F(SkeletonBuiltinsTest, SlotsAndBones) {
  EXPECT_EQ(Self("skeleton_slot_colour_set", {Str("body"), Real(0x0000FF), Real(0.5)})->val, 1);
  EXPECT_EQ(Self("skeleton_slot_colour_get", {Str("body")})->val, 4278190335.0);
  EXPECT_EQ(Self("skeleton_slot_alpha_get", {Str("body")})->val, 0.5);
  EXPECT_EQ(Self("skeleton_slot_colour_get", {Str("nope")})->val, 4294967295.0);
  EXPECT_EQ(Self("skeleton_bone_data_get", {Str("arm"), Real(map_)})->val, 1);
  CDS_Map* m = DsMap_Get(map_);
  RValue key{};
  RValue_SetString(&key, "parent");
  EXPECT_EQ(std::string(RValue_GetText(&m->Find(&key)->value)), "root");
  RValue_SetString(&key, "x");
  EXPECT_EQ(m->Find(&key)->value.val, 4);
  RValue_Free(&key);
  EXPECT_EQ(Self("skeleton_bone_data_get", {Str("nope"), Real(map_)})->val, 0);
  DsMap_Get(map_)->Clear();
  DsMap_AddRealByIndex(map_, "angle", 30);
  EXPECT_EQ(Self("skeleton_bone_state_set", {Str("arm"), Real(map_)})->val, 1);
  EXPECT_EQ(self_->GetSkeletonInstance()->skeleton->bones[1].rotation, 30);
  EXPECT_EQ(Self("skeleton_bone_state_get", {Str("arm"), Real(map_)})->val, 1);
  EXPECT_EQ(DsMap_Get(map_)->Size(), 13);
  EXPECT_EQ(Self("skeleton_slot_data_instance", {Real(list_)})->val, 1);
  EXPECT_EQ(DsList_Lookup(list_)->Size(), 3);
}

TEST_F(SkeletonBuiltinsTest, AttachmentsFromSpritesAreMadeOnceAndWarnWhenCropped) {
  ClearErrors();
  EXPECT_EQ(Self("skeleton_attachment_set", {Str("arm"), Real(1)})->val, 1);
  EXPECT_EQ(std::string(RValue_GetText(Self("skeleton_attachment_get", {Str("arm")}))), "spr_block");
  EXPECT_NE(DebugText().find("WARNING: Sprite 'spr_block' is cropped, sprites used by Spine must be uncropped\n"),
            std::string::npos);
  CSkeletonInstance* si = self_->GetSkeletonInstance();
  EXPECT_EQ(si->made.size(), 1u);
  Self("skeleton_attachment_set", {Str("body"), Real(1)});
  Self("skeleton_attachment_set", {Str("arm"), Real(1)});
  EXPECT_EQ(si->made.size(), 1u) << "reused by name";
  Self("skeleton_attachment_set", {Str("no_such_slot"), Real(1)});
  Self("skeleton_attachment_set", {Str("no_such_slot"), Real(1)});
  EXPECT_EQ(si->made.size(), 1u) << "a slot the skeleton lacks finds the made one by name too";
  Self("skeleton_attachment_set", {Str("arm"), Real(99)});
  EXPECT_EQ(std::string(RValue_GetText(Self("skeleton_attachment_get", {Str("arm")}))), "") << "no sprite: cleared";
  Self("skeleton_attachment_set", {Str("arm"), Str("arm")});
  EXPECT_EQ(std::string(RValue_GetText(Self("skeleton_attachment_get", {Str("arm")}))), "arm");

  EXPECT_EQ(Self("skeleton_attachment_create", {Str("made"), Real(1), Real(0), Real(2), Real(2), Real(1), Real(1),
                                                 Real(0)})->val, 1);
  EXPECT_EQ(Self("skeleton_attachment_create", {Str("bad"), Real(1), Real(-1), Real(0), Real(0), Real(1), Real(1),
                                                 Real(0)})->val, -1);
  ClearErrors();
  EXPECT_EQ(Self("skeleton_attachment_create_colour", {Str("x"), Real(0), Real(0), Real(0), Real(0), Real(1), Real(1),
                                                        Real(0), Real(0xFF), Real(1)})->val, -1);
  EXPECT_EQ(Errors(), "ERROR: Sprite 'spr_skel' is not valid for use as an attachment (must be a bitmap)\n");
  EXPECT_EQ(si->made.size(), 2u);
  const SkAttachment& made = *si->made.back();
  EXPECT_EQ(made.width, 2);
  EXPECT_EQ(made.x, 1) << "x origin less the item's target x";
}

TEST_F(SkeletonBuiltinsTest, SpriteListsAndTheirErrors) {
  Call("skeleton_animation_list", {Real(0), Real(list_)});
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"walk", "idle"}));
  DsList_Lookup(list_)->Clear();
  Call("skeleton_bone_list", {Real(0), Real(list_)});
  Call("skeleton_skin_list", {Real(0), Real(list_)});
  Call("skeleton_slot_list", {Real(0), Real(list_)});
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"root", "arm", "default", "bare", "body", "arm", "hit"}));
  DsList_Lookup(list_)->Clear();
  EXPECT_EQ(CallReal("skeleton_slot_data", {Real(0), Real(list_)}), 1);
  ASSERT_EQ(DsList_Lookup(list_)->Size(), 3);
  CDS_Map* hit = DsMap_Get(static_cast<int32_t>(DsList_Lookup(list_)->ItemAt(2)->val));
  ASSERT_NE(hit, nullptr);
  RValue key{};
  RValue_SetString(&key, "attachment");
  EXPECT_EQ(std::string(RValue_GetText(&hit->Find(&key)->value)), "hit");
  RValue_Free(&key);

  struct Case {
    const char* name;
    const char* error;
  };
  for (const Case c : {Case{"skeleton_animation_list", "skeleton_animation_list: Sprite is not a Skeleton"},
                       Case{"skeleton_skin_list", "skeleton_skin_list: Sprite is not a Skeleton"},
                       Case{"skeleton_slot_data", "skeleton_slot_map: Sprite is not a Skeleton"},
                       Case{"skeleton_bone_list", "skeleton_bone_list: Sprite is not a Skeleton"},
                       Case{"skeleton_slot_list", "skeleton_slot_list: Sprite is not a Skeleton"}}) {
    ClearErrors();
    Call(c.name, {Real(1), Real(list_)});
    EXPECT_TRUE(SawError(c.error)) << c.name;
  }
  ClearErrors();
  Call("skeleton_animation_list", {Real(0), Real(12345)});
  EXPECT_TRUE(SawError("Data structure with index does not exist."));
}

TEST_F(SkeletonBuiltinsTest, BoundsArraysAndSlotsUnderAPoint) {
  CollisionRect box{};
  ASSERT_TRUE(Skeleton_BoundingBox(self_->GetSkeletonInstance(), 0, 100, 100, 1, 1, 0, &box));
  EXPECT_EQ(Self("skeleton_get_num_bounds", {})->val, 1);
  RValue* polygon = Self("skeleton_get_bounds", {Real(0)});
  ASSERT_EQ(RowLength(polygon, 0), 10);
  EXPECT_EQ(Element(polygon, 0, 0), 4);
  EXPECT_EQ(std::string(RValue_GetText(&polygon->pArray->rows[0].items[1])), "hit");
  EXPECT_EQ(Element(polygon, 0, 2), 96);
  RValue* past = Self("skeleton_get_bounds", {Real(1)});
  ASSERT_EQ(RowLength(past, 0), 2);
  EXPECT_EQ(Element(past, 0, 0), 0);
  EXPECT_EQ(std::string(RValue_GetText(&past->pArray->rows[0].items[1])), "");
  RValue* minmax = Self("skeleton_get_minmax", {});
  EXPECT_EQ(Element(minmax, 0, 0), 96);
  EXPECT_EQ(Element(minmax, 0, 3), 100);

  // (100, 96) lies in the body and the hit box; the later slot (topmost) comes first.
  Self("skeleton_find_slot", {Real(100), Real(96), Real(list_)});
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"hit", "body"}));
  Self("skeleton_find_slot", {Real(106), Real(96), Real(list_)});
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"arm"}));
  Self("skeleton_find_slot", {Real(104), Real(96), Real(list_)});
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{})) << "a point on the edges hits nothing";
  // Flipped, the corners run the other way round: the point still hits.
  self_->image_xscale = -1;
  Self("skeleton_find_slot", {Real(100), Real(96), Real(list_)});
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"hit", "body"}));
}

TEST_F(SkeletonBuiltinsTest, CollisionDrawTakesTheDrawColourAndInstanceDrawsReportMissingInstances) {
  GR_SetDrawColour(0x00FF00);
  FlushVertexBatch();
  display_.Rec().Reset();
  Call("draw_skeleton_collision", {Real(0), Str("walk"), Real(0), Real(50), Real(50), Real(1), Real(1), Real(0),
                                   Real(0x0000FF)});
  FlushVertexBatch();
  ASSERT_FALSE(display_.Rec().draws.empty());
  const auto& d = display_.Rec().draws[0];
  uint32_t colour = 0;
  std::memcpy(&colour, d.vertices.data() + 12, 4);
  EXPECT_EQ(colour & 0xFFFFFFu, 0x00FF00u);

  ClearErrors();
  Call("draw_skeleton_instance", {Real(-5), Str("walk"), Str("default"), Real(0), Real(0), Real(0), Real(1), Real(1),
                                  Real(0), Real(0xFFFFFF), Real(1)});
  EXPECT_NE(DebugText().find("skeleton_draw_instance: could not find specified instance -5\n"), std::string::npos);
}

// draw_self and the sprite residency built-ins on the skeleton sprite.
class SkeletonSpriteBuiltinsTest : public SkeletonBuiltinsTest {
 protected:
  void SetUp() override {
    SkeletonBuiltinsTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("draw_self", &index)) SpriteDraw_RegisterBuiltins();
    if (!Code_Function_Find("asset_get_type", &index)) RegisterForNewerDataFiles(Resource_RegisterBuiltins);
  }
  // The vertices one draw_self of self puts out.
  size_t DrawSelfVertices() {
    FlushVertexBatch();
    display_.Rec().Reset();
    Self("draw_self", {});
    FlushVertexBatch();
    size_t n = 0;
    for (const auto& d : display_.Rec().draws) n += d.vertices.size();
    return n;
  }
};

TEST_F(SkeletonSpriteBuiltinsTest, DrawSelfPosesTheInstancesOwnSkeleton) {
  // The walk shows body and arm; the idle animation hides the arm. Without the instance's own
  // state the sprite's first animation (the walk) would be drawn either way.
  Self("skeleton_animation_set", {Str("walk")});
  const size_t walking = DrawSelfVertices();
  ASSERT_GT(walking, 0u);
  Self("skeleton_animation_set", {Str("idle")});
  const size_t idle = DrawSelfVertices();
  EXPECT_GT(idle, 0u) << "the body is still drawn";
  EXPECT_LT(idle, walking);
  EXPECT_EQ(Skeleton_CurrentInstance(), nullptr) << "no drawing instance is left behind";
  // Inside another instance's draw, that instance is the drawing instance again afterwards.
  CInstance outer(0, 0, Instance_NewId(), -1, false);
  CInstance* before = Skeleton_SwapCurrentInstance(&outer);
  GR_DrawSelf(self_);
  EXPECT_EQ(Skeleton_CurrentInstance(), &outer);
  Skeleton_SwapCurrentInstance(before);
  EXPECT_EQ(Errors(), "");
  // A missing sprite is reported.
  self_->sprite_index = 7;
  GR_DrawSelf(self_);
  EXPECT_TRUE(SawError("Trying to draw non-existing sprite.")) << Errors();
}

TEST_F(SkeletonSpriteBuiltinsTest, ResidencyReachesTheAtlasPages) {
  const CSkeletonSprite* skeleton = Skeleton_SpriteData(0);
  ASSERT_EQ(CSkeletonSprite_GetPageCount(skeleton), 1);
  GPUTexture* page = Texture_GetTexture(CSkeletonSprite_GetPageTexture(skeleton, 0));
  ASSERT_NE(page, nullptr);
  GPUTexture* bitmapPage = Texture_GetTexture(TexturePage_TextureId(0));
  ASSERT_NE(bitmapPage, nullptr);
  GR_Texture_Flush(page);
  GR_Texture_Flush(bitmapPage);
  ClearErrors();
  EXPECT_EQ(CallReal("sprite_prefetch", {Real(0)}), -1);
  EXPECT_NE(page->objects, nullptr);
  EXPECT_EQ(CallReal("sprite_flush", {Real(0)}), -1);
  EXPECT_EQ(page->objects, nullptr);
  // The list forms end at the skeleton: the bitmap sprite after it is not visited.
  EXPECT_EQ(CallReal("sprite_prefetch_multi", {Numbers({0, 1})}), -1);
  EXPECT_NE(page->objects, nullptr);
  EXPECT_EQ(bitmapPage->objects, nullptr);
  EXPECT_EQ(CallReal("sprite_prefetch", {Real(1)}), 0);
  EXPECT_NE(bitmapPage->objects, nullptr);
  EXPECT_EQ(CallReal("sprite_flush_multi", {Numbers({0, 1})}), -1);
  EXPECT_EQ(page->objects, nullptr);
  EXPECT_NE(bitmapPage->objects, nullptr);
  EXPECT_EQ(DebugText(), "");
}

TEST_F(SkeletonBuiltinsTest, DeletingTheSpriteLeavesItsInstancesWithoutASkeleton) {
  CSkeletonInstance* si = self_->GetSkeletonInstance();
  ASSERT_NE(si, nullptr);
  CSkeletonInstance* copy = Skeleton_Clone(si);
  ASSERT_NE(copy->skeleton, nullptr);
  ASSERT_TRUE(Sprite_Delete(0));
  EXPECT_EQ(copy->skeleton, nullptr) << "a copy lets go of the data too";
  Skeleton_Destroy(copy);
  EXPECT_EQ(Self("skeleton_animation_set", {Str("walk")})->val, 0);
  EXPECT_EQ(std::string(RValue_GetText(Self("skeleton_animation_get", {}))), "");
  EXPECT_EQ(Self("skeleton_slot_colour_get", {Str("body")})->val, -1);
  EXPECT_EQ(Self("skeleton_get_num_bounds", {})->val, 0);
  EXPECT_EQ(Self("skeleton_animation_get_frames", {Str("walk")})->val, 0);
  CollisionRect box{};
  EXPECT_FALSE(Skeleton_BoundingBox(si, 0, 100, 100, 1, 1, 0, &box));
}

// A skeleton sprite whose data failed to load is no skeleton to the list built-ins.
TEST_F(SkeletonBuiltinsTest, SlotDataOfAnInvalidSkeletonFailsWithItsError) {
  Sprite_FreeTable();
  file_ = sprfix::SpriteFile{};
  file_.secondGeneration = false;
  file_.sprites = {skelfix::Sprite("spr_bad", "{ not json", skelfix::kAtlas)};
  ASSERT_TRUE(file_.Build());
  ASSERT_TRUE(file_.Load());
  ClearErrors();
  EXPECT_EQ(CallReal("skeleton_slot_data", {Real(0), Real(list_)}), -1);
  EXPECT_TRUE(SawError("skeleton_slot_map: Sprite is not a Skeleton"));
}

}  // namespace skeleton_builtins_test
