// The skeleton built-ins called as compiled code calls them, with an instance showing the test
// skeleton as self: defaults without a skeleton, the argument readings, the name lists and their
// errors, sprite attachments made once, bounds arrays and the collision draw's colour.
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>

#include "runner/Animation/Skeleton.h"
#include "runner/Animation/SkeletonRuntime.h"
#include "runner/Function/Function_Draw.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Function/Function_Sprite.h"
#include "runner/Function/Function_SpriteDraw.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/PngCache.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Object/CInstance.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/SpriteMask.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/Paths.h"
#include "testkit/ScratchDir.h"
#include "tests/runner/Animation/SkeletonFixture.h"
#include "tests/runner/Function/BuiltinDisplayTest.h"
#include "tests/runner/Function/ResourceBuiltinsFixture.h"
#include "tests/runner/Sprite/VectorFixture.h"

namespace skeleton_builtins_test {

// These tests send skeleton and sprite built-ins through the same call by index that compiled code
// uses, and compare their results, the errors they report and the vertices they draw. The fixture
// supplies one instance at (100, 100) showing sprite 0, the skeleton, together with a bitmap as
// sprite 1 and a list and a map for the built-ins to fill. A derived fixture registers the drawing
// and residency built-ins too. Sprite table, data structures, error log and vertex batch are
// shared by the whole process, so set-up and tear-down have to leave them empty.
class SkeletonBuiltinsTest : public BuiltinDisplayTest {
 protected:
  // The registry of built-ins belongs to the process and may be filled already, so one known name
  // is looked up first. The sprite table is freed before the load, which lets the file's sprites
  // take indices 0 and 1 that the tests write as plain numbers.
  void SetUp() override {
    BuiltinDisplayTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("skeleton_animation_set", &index)) Skeleton_RegisterBuiltins();
    GR_Draw_InitDefaults();
    Sprite_FreeTable();
    // Sprite 0: the skeleton; sprite 1: a bitmap.
    ASSERT_TRUE(skelfix::LoadSkeletonAndBlock(file_));
    // The position matters to the bounds test, whose expected 96 and 104 lie 4 to either side of
    // this 100.
    self_ = new CInstance(100, 100, Instance_NewId(), -1, false);
    self_->sprite_index = 0;
    list_ = DsList_Create();
    map_ = DsMap_Create();
    // Comes last, so that messages from the load are not taken for those of a test.
    ClearErrors();
  }
  // The instance goes first, while the sprite whose skeleton data it refers to still exists. The
  // batch is flushed before sprites, pages and textures are freed, because queued vertices may
  // still need them.
  void TearDown() override {
    delete self_;
    DsMap_DestroyIndex(map_);
    // The list is deleted by hand, so its slot must be cleared on the next line, or the registry
    // would keep a pointer to freed memory.
    delete DsList_Lookup(list_);
    DS_SetSlot(DS_KIND_LIST, list_, nullptr);
    FlushVertexBatch();
    Sprite_FreeAll();
    TexturePages_Reset();
    Texture_FreeAll();
    BuiltinDisplayTest::TearDown();
  }
  // Calls a built-in with the test instance as both self and other, where the fixture's Call gives
  // none. The argument count is the size of the vector, so a test can pass fewer arguments than
  // the built-in was registered with.
  RValue* Self(const char* name, std::vector<RValue*> args) {
    RValue* result = NewValue();
    CallBuiltinByIndex(self_, self_, result, static_cast<int>(args.size()), IndexOf(name), args.data());
    return result;
  }
  // Reads the list as it stands, in its own order, without clearing it. Whether old entries show
  // up therefore depends on whether the built-in appends or replaces.
  std::vector<std::string> ListTexts() {
    std::vector<std::string> out;
    CDS_List* l = DsList_Lookup(list_);
    for (int32_t i = 0; i < l->Size(); ++i) out.push_back(RValue_GetText(l->ItemAt(i)));
    return out;
  }
  sprfix::SpriteFile file_;
  CInstance* self_ = nullptr;
  // Indices into the data structure registry, handed to the built-ins as numbers. They are -1
  // until set-up has created the list and the map.
  int32_t list_ = -1, map_ = -1;
};

// The instance shows the bitmap, so there is no skeleton to act on. The defaults differ by
// built-in: skeleton_animation_set answers 0, its _ext form -1, the name getters an empty string.
TEST_F(SkeletonBuiltinsTest, DefaultsWithoutASkeleton) {
  self_->sprite_index = 1;
  EXPECT_EQ(Self("skeleton_animation_set", {Str("walk")})->val, 0);
  EXPECT_EQ(Self("skeleton_animation_set_ext", {Str("walk"), Real(0)})->val, -1);
  EXPECT_EQ(std::string(RValue_GetText(Self("skeleton_animation_get", {}))), "");
  EXPECT_EQ(Self("skeleton_slot_colour_get", {Str("body")})->val, -1);
  EXPECT_EQ(Self("skeleton_get_num_bounds", {})->val, 0);
  RValue* minmax = Self("skeleton_get_minmax", {});
  // The array keeps its four entries even without a skeleton, so a script may read all four. The
  // length is asserted first because the loop reads them unchecked.
  ASSERT_EQ(RowLength(minmax, 0), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Element(minmax, 0, i), 0);
}

// Room creation code and the game-end scripts may run with the global object as self, and with
// may make a plain object self: neither is an instance, so the built-ins find no skeleton and read
// no instance field past its end.
TEST_F(SkeletonBuiltinsTest, ASelfThatIsNoInstanceHasNoSkeleton) {
  // The plain object is allocated on its own with the size of its base type, so a read of a
  // CInstance field beyond that would leave its memory block.
  auto plain = std::make_unique<TBObjectBase>(0, kInstanceDefaultKindUnset);
  // Self() passes self_, so the member itself is swapped and the real instance kept aside. The
  // checks up to the restore are EXPECT, not ASSERT: an early return would leave self_ on an
  // object that unique_ptr frees, and TearDown would delete it a second time.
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
  // This draw names its sprite, animation and skin in the arguments. It has no result to compare
  // and has to return with a self that is no instance.
  Self("draw_skeleton", {Real(0), Str("walk"), Str("default"), Real(0), Real(0), Real(0), Real(1), Real(1), Real(0),
                         Real(0xFFFFFF), Real(1)});
  self_ = kept;
  // The calls must not have written to the object as if it were an instance either.
  EXPECT_EQ(plain->objectKind, OBJECT_KIND_PLAIN);
}

TEST_F(SkeletonBuiltinsTest, AnimationAndTrackReadings) {
  EXPECT_EQ(Self("skeleton_animation_set", {Str("idle")})->val, 1);
  // Setting an animation starts it from its first image.
  EXPECT_EQ(self_->image_index, 0);
  EXPECT_EQ(std::string(RValue_GetText(Self("skeleton_animation_get", {}))), "idle");
  EXPECT_EQ(std::string(RValue_GetText(Self("skeleton_animation_get_ext", {}))), "idle") << "no argument: track 0";
  // Track 2 gets an animation of its own, while track 0 goes on with idle. The two readings below
  // depend on that.
  EXPECT_EQ(Self("skeleton_animation_set_ext", {Str("walk"), Real(2)})->val, 1);
  EXPECT_EQ(std::string(RValue_GetText(Self("skeleton_animation_get_ext", {Real(2)}))), "walk");
  EXPECT_EQ(Self("skeleton_animation_get_frames", {Str("walk")})->val, 30);
  EXPECT_EQ(Self("skeleton_animation_get_duration", {Str("idle")})->val, 2);
  // Track 0 still plays idle. Frame 45 lies past the 30 frames of walk, so reading it back
  // unwrapped shows that the frame is measured against idle.
  Self("skeleton_animation_set_frame", {Real(0), Real(45)});
  EXPECT_NEAR(Self("skeleton_animation_get_frame", {Real(0)})->val, 45, 1e-3);
  EXPECT_EQ(Self("skeleton_skin_set", {Str("bare")})->val, 1) << "reads one argument though registered with two";
  EXPECT_EQ(std::string(RValue_GetText(Self("skeleton_skin_get", {}))), "bare");
  EXPECT_EQ(Self("skeleton_animation_mix", {Str("walk"), Str("idle"), Real(0.5)})->val, 1);
  // Clearing a track answers 0 where the setters answer 1. The empty name read next shows that the
  // track is really free.
  EXPECT_EQ(Self("skeleton_animation_clear", {Real(2)})->val, 0);
  EXPECT_EQ(std::string(RValue_GetText(Self("skeleton_animation_get_ext", {Real(2)}))), "");
}

TEST_F(SkeletonBuiltinsTest, SlotsAndBones) {
  EXPECT_EQ(Self("skeleton_slot_colour_set", {Str("body"), Real(0x0000FF), Real(0.5)})->val, 1);
  // 4278190335 is 0xFF0000FF: the colour 0x0000FF with a full top byte, although the alpha was set
  // to 0.5. The alpha has to be read with its own built-in.
  EXPECT_EQ(Self("skeleton_slot_colour_get", {Str("body")})->val, 4278190335.0);
  EXPECT_EQ(Self("skeleton_slot_alpha_get", {Str("body")})->val, 0.5);
  // An unknown slot of a real skeleton gives 4294967295, or 0xFFFFFFFF, which differs from the -1
  // given when there is no skeleton at all.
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
  // The map still holds the set-up data of the arm. It is cleared so that the state set below
  // receives the angle and nothing else.
  DsMap_Get(map_)->Clear();
  DsMap_AddRealByIndex(map_, "angle", 30);
  EXPECT_EQ(Self("skeleton_bone_state_set", {Str("arm"), Real(map_)})->val, 1);
  // Bone 1 is the arm, since the root takes index 0. The angle must arrive in the instance's own
  // skeleton, not just in the map.
  EXPECT_EQ(self_->GetSkeletonInstance()->skeleton->bones[1].rotation, 30);
  EXPECT_EQ(Self("skeleton_bone_state_get", {Str("arm"), Real(map_)})->val, 1);
  // The map already held the angle when the state was read into it, so the 13 shows that an
  // existing key is overwritten and not entered twice.
  EXPECT_EQ(DsMap_Get(map_)->Size(), 13);
  EXPECT_EQ(Self("skeleton_slot_data_instance", {Real(list_)})->val, 1);
  // One entry for each of the slots body, arm and hit.
  EXPECT_EQ(DsList_Lookup(list_)->Size(), 3);
}

TEST_F(SkeletonBuiltinsTest, AttachmentsFromSpritesAreMadeOnceAndWarnWhenCropped) {
  ClearErrors();
  EXPECT_EQ(Self("skeleton_attachment_set", {Str("arm"), Real(1)})->val, 1);
  EXPECT_EQ(std::string(RValue_GetText(Self("skeleton_attachment_get", {Str("arm")}))), "spr_block");
  EXPECT_NE(DebugText().find("WARNING: Sprite 'spr_block' is cropped, sprites used by Spine must be uncropped\n"),
            std::string::npos);
  CSkeletonInstance* si = self_->GetSkeletonInstance();
  // The list of made attachments belongs to the skeleton instance. It must not grow when the same
  // sprite is set again, or a script that sets an attachment at each step would add to it without
  // end.
  EXPECT_EQ(si->made.size(), 1u);
  // Another slot and then the first slot again: the made attachment is looked up by the sprite's
  // name and not by slot, so one serves both.
  Self("skeleton_attachment_set", {Str("body"), Real(1)});
  Self("skeleton_attachment_set", {Str("arm"), Real(1)});
  EXPECT_EQ(si->made.size(), 1u) << "reused by name";
  Self("skeleton_attachment_set", {Str("no_such_slot"), Real(1)});
  Self("skeleton_attachment_set", {Str("no_such_slot"), Real(1)});
  EXPECT_EQ(si->made.size(), 1u) << "a slot the skeleton lacks finds the made one by name too";
  Self("skeleton_attachment_set", {Str("arm"), Real(99)});
  EXPECT_EQ(std::string(RValue_GetText(Self("skeleton_attachment_get", {Str("arm")}))), "") << "no sprite: cleared";
  // A number names a sprite to make an attachment from, while a string names an attachment that
  // the skeleton has itself.
  Self("skeleton_attachment_set", {Str("arm"), Str("arm")});
  EXPECT_EQ(std::string(RValue_GetText(Self("skeleton_attachment_get", {Str("arm")}))), "arm");

  EXPECT_EQ(Self("skeleton_attachment_create", {Str("made"), Real(1), Real(0), Real(2), Real(2), Real(1), Real(1),
                                                 Real(0)})->val, 1);
  // The same sprite with image -1 is refused with -1, and no attachment is made for it.
  EXPECT_EQ(Self("skeleton_attachment_create", {Str("bad"), Real(1), Real(-1), Real(0), Real(0), Real(1), Real(1),
                                                 Real(0)})->val, -1);
  ClearErrors();
  // Sprite 0 is the skeleton itself. An attachment needs the pixels of a bitmap, so this is
  // refused with an error as well as with -1.
  EXPECT_EQ(Self("skeleton_attachment_create_colour", {Str("x"), Real(0), Real(0), Real(0), Real(0), Real(1), Real(1),
                                                        Real(0), Real(0xFF), Real(1)})->val, -1);
  EXPECT_EQ(Errors(), "ERROR: Sprite 'spr_skel' is not valid for use as an attachment (must be a bitmap)\n");
  // The two are spr_block and the one called made. The two refused calls left nothing behind, so
  // the last entry is the one examined next.
  EXPECT_EQ(si->made.size(), 2u);
  const SkAttachment& made = *si->made.back();
  EXPECT_EQ(made.width, 2);
  EXPECT_EQ(made.x, 1) << "x origin less the item's target x";
}

TEST_F(SkeletonBuiltinsTest, SpriteListsAndTheirErrors) {
  // The sprite is given by index and Call passes no instance, so these lists come from the
  // sprite's data and not from an instance's state.
  Call("skeleton_animation_list", {Real(0), Real(list_)});
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"walk", "idle"}));
  DsList_Lookup(list_)->Clear();
  // The three calls share a list that is not cleared in between, so the built-ins must append: 2
  // bones, 2 skins and 3 slots make the 7 names below. The name arm appears twice, first as a bone
  // and then as a slot.
  Call("skeleton_bone_list", {Real(0), Real(list_)});
  Call("skeleton_skin_list", {Real(0), Real(list_)});
  Call("skeleton_slot_list", {Real(0), Real(list_)});
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"root", "arm", "default", "bare", "body", "arm", "hit"}));
  DsList_Lookup(list_)->Clear();
  EXPECT_EQ(CallReal("skeleton_slot_data", {Real(0), Real(list_)}), 1);
  ASSERT_EQ(DsList_Lookup(list_)->Size(), 3);
  // The items of this list are not names but indices of maps, one for each slot. Item 2 is the
  // third slot, hit.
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
  // The error texts are compared as scripts see them. The one for skeleton_slot_data speaks of
  // skeleton_slot_map, so a text built from the name of the called built-in would not match.
  for (const Case c : {Case{"skeleton_animation_list", "skeleton_animation_list: Sprite is not a Skeleton"},
                       Case{"skeleton_skin_list", "skeleton_skin_list: Sprite is not a Skeleton"},
                       Case{"skeleton_slot_data", "skeleton_slot_map: Sprite is not a Skeleton"},
                       Case{"skeleton_bone_list", "skeleton_bone_list: Sprite is not a Skeleton"},
                       Case{"skeleton_slot_list", "skeleton_slot_list: Sprite is not a Skeleton"}}) {
    // Cleared for each case, so that an error left by the case before cannot satisfy this one.
    ClearErrors();
    Call(c.name, {Real(1), Real(list_)});
    EXPECT_TRUE(SawError(c.error)) << c.name;
  }
  ClearErrors();
  // The sprite is valid here and the list index is not, so the error must come from the lookup of
  // the list.
  Call("skeleton_animation_list", {Real(0), Real(12345)});
  EXPECT_TRUE(SawError("Data structure with index does not exist."));
}

TEST_F(SkeletonBuiltinsTest, BoundsArraysAndSlotsUnderAPoint) {
  CollisionRect box{};
  // Poses the skeleton at frame 0, at (100, 100), unscaled and unrotated. Nothing has been drawn
  // in this test, so the bounds read below rest on this pose.
  ASSERT_TRUE(Skeleton_BoundingBox(self_->GetSkeletonInstance(), 0, 100, 100, 1, 1, 0, &box));
  EXPECT_EQ(Self("skeleton_get_num_bounds", {})->val, 1);
  RValue* polygon = Self("skeleton_get_bounds", {Real(0)});
  // Ten entries are the corner count, the name and four pairs of x and y: 1 + 1 + 8.
  ASSERT_EQ(RowLength(polygon, 0), 10);
  EXPECT_EQ(Element(polygon, 0, 0), 4);
  EXPECT_EQ(std::string(RValue_GetText(&polygon->pArray->rows[0].items[1])), "hit");
  // The first corner's x lies 4 left of the instance: 100 - 4 = 96. The points are room positions,
  // not positions within the skeleton.
  EXPECT_EQ(Element(polygon, 0, 2), 96);
  // There is one polygon, so index 1 is past the end. The array then has just the count 0 and an
  // empty name, and a script that reads the count first finds no corners.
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
  // The list is not cleared between these searches, yet the old names are gone afterwards: this
  // built-in replaces the contents, unlike the name lists, which append.
  Self("skeleton_find_slot", {Real(106), Real(96), Real(list_)});
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"arm"}));
  Self("skeleton_find_slot", {Real(104), Real(96), Real(list_)});
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{})) << "a point on the edges hits nothing";
  // Flipped, the corners run the other way round: the point still hits.
  self_->image_xscale = -1;
  // The flip mirrors the skeleton about x = 100, and the point lies on that axis, so the same two
  // slots are expected in the same order.
  Self("skeleton_find_slot", {Real(100), Real(96), Real(list_)});
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"hit", "body"}));
}

TEST_F(SkeletonBuiltinsTest, CollisionDrawTakesTheDrawColourAndInstanceDrawsReportMissingInstances) {
  // The draw colour is green, while the call below passes 0x0000FF as its last argument. Two
  // different colours are needed to tell which one ends up in the vertices.
  GR_SetDrawColour(0x00FF00);
  // Anything queued earlier is sent out before the recorder is reset, so draws[0] belongs to the
  // call under test.
  FlushVertexBatch();
  display_.Rec().Reset();
  Call("draw_skeleton_collision", {Real(0), Str("walk"), Real(0), Real(50), Real(50), Real(1), Real(1), Real(0),
                                   Real(0x0000FF)});
  FlushVertexBatch();
  ASSERT_FALSE(display_.Rec().draws.empty());
  const auto& d = display_.Rec().draws[0];
  uint32_t colour = 0;
  // The colour is read from offset 12 of the first vertex. The bytes are copied out because the
  // buffer need not be aligned for a 32-bit read, and the mask below leaves out the alpha.
  std::memcpy(&colour, d.vertices.data() + 12, 4);
  EXPECT_EQ(colour & 0xFFFFFFu, 0x00FF00u);

  ClearErrors();
  // No instance has the id -5. The draw reports this as debug text and goes on, and the message
  // says skeleton_draw_instance, not the name the script called.
  Call("draw_skeleton_instance", {Real(-5), Str("walk"), Str("default"), Real(0), Real(0), Real(0), Real(1), Real(1),
                                  Real(0), Real(0xFFFFFF), Real(1)});
  EXPECT_NE(DebugText().find("skeleton_draw_instance: could not find specified instance -5\n"), std::string::npos);
}

// draw_self and the sprite residency built-ins on the skeleton sprite.
class SkeletonSpriteBuiltinsTest : public SkeletonBuiltinsTest {
 protected:
  // The skeleton set-up comes first, since it makes the sprites and the instance. The lookups
  // after it avoid registering a family that an earlier test has already registered.
  void SetUp() override {
    SkeletonBuiltinsTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("draw_self", &index)) SpriteDraw_RegisterBuiltins();
    // A registration for an older data file leaves the family without the rows only newer files
    // have (sprite_set_speed among them): probed by one of those as well.
    if (!Code_Function_Find("asset_get_type", &index) || !Code_Function_Find("sprite_get_speed_type", &index))
      RegisterForNewerDataFiles(Resource_RegisterBuiltins);
  }
  // The vertices one draw_self of self puts out.
  size_t DrawSelfVertices() {
    // Flushing before the reset throws away what others had queued. The flush after the draw is
    // needed as well, because draw_self may leave its vertices in the batch, where the recorder
    // does not see them.
    FlushVertexBatch();
    display_.Rec().Reset();
    Self("draw_self", {});
    FlushVertexBatch();
    size_t n = 0;
    // This adds up the sizes of the recorded vertex data, so the result is good for comparing two
    // draws and is not a number of corners.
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
  // The swap hands back the instance that was current before, so it can be restored. GR_DrawSelf
  // has to save and restore in the same way for a draw inside a draw to work.
  CInstance* before = Skeleton_SwapCurrentInstance(&outer);
  GR_DrawSelf(self_);
  EXPECT_EQ(Skeleton_CurrentInstance(), &outer);
  // Must happen before the local instance goes out of scope, or the global pointer would be left
  // on a dead object.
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
  // The skeleton has an atlas page of its own, while the bitmap lies on texture page 0. Two
  // separate textures let the test see which sprites a call reached.
  GPUTexture* bitmapPage = Texture_GetTexture(TexturePage_TextureId(0));
  ASSERT_NE(bitmapPage, nullptr);
  // Both textures start out flushed, so a non-null objects pointer later on can be put down to the
  // prefetch being tested.
  GR_Texture_Flush(page);
  GR_Texture_Flush(bitmapPage);
  ClearErrors();
  // For a skeleton the answer is -1 even though the page does become resident, as the next check
  // shows. The bitmap further down answers 0, so -1 does not mean that nothing was done.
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
  // Both textures are resident at this point. The list stops at the skeleton again, so its page is
  // flushed and the bitmap's stays.
  EXPECT_EQ(CallReal("sprite_flush_multi", {Numbers({0, 1})}), -1);
  EXPECT_EQ(page->objects, nullptr);
  EXPECT_NE(bitmapPage->objects, nullptr);
  EXPECT_EQ(DebugText(), "");
}

TEST_F(SkeletonBuiltinsTest, DeletingTheSpriteLeavesItsInstancesWithoutASkeleton) {
  CSkeletonInstance* si = self_->GetSkeletonInstance();
  ASSERT_NE(si, nullptr);
  // The copy has a state of its own but refers to the same sprite data, so deleting the sprite has
  // to reach both of them.
  CSkeletonInstance* copy = Skeleton_Clone(si);
  ASSERT_NE(copy->skeleton, nullptr);
  ASSERT_TRUE(Sprite_Delete(0));
  EXPECT_EQ(copy->skeleton, nullptr) << "a copy lets go of the data too";
  // The copy belongs to the test, as no instance holds it, so it is destroyed here even though its
  // skeleton is already gone.
  Skeleton_Destroy(copy);
  // The instance still has sprite_index 0, now an emptied slot. The answers are the same defaults
  // as for an instance that shows a bitmap.
  EXPECT_EQ(Self("skeleton_animation_set", {Str("walk")})->val, 0);
  EXPECT_EQ(std::string(RValue_GetText(Self("skeleton_animation_get", {}))), "");
  EXPECT_EQ(Self("skeleton_slot_colour_get", {Str("body")})->val, -1);
  EXPECT_EQ(Self("skeleton_get_num_bounds", {})->val, 0);
  EXPECT_EQ(Self("skeleton_animation_get_frames", {Str("walk")})->val, 0);
  CollisionRect box{};
  // The state itself outlives the deletion and loses just its link to the data, so this pointer
  // must still be usable and the box must fail instead of reading freed bones.
  EXPECT_FALSE(Skeleton_BoundingBox(si, 0, 100, 100, 1, 1, 0, &box));
}

// Long random runs of the sprite and skeleton built-ins over the data file's skeleton and bitmap,
// bitmap, skeleton and vector sprites added from files, and their run-time copies, with hostile
// numbers (NaN, endless, past the 32-bit range, negative) and names known and unknown: no call
// ends the game but by a runtime error it reports, and every sprite left stays whole enough for
// the mask tests and the draws of each of its frames.
TEST_F(SkeletonSpriteBuiltinsTest, RandomRunsOfTheSpriteAndSkeletonBuiltinsNeverEndTheGame) {
  int index = -1;
  if (!Code_Function_Find("sprite_get_uvs", &index)) Sprite_RegisterTextureBuiltins();
  // The save area holds a three-frame strip with clear and half-clear pixels, and the test
  // skeleton as files, for the adds, replacements and saves.
  testkit::ScratchDir dir("spriterandom");
  Paths_SetSavePrePend((dir.path().string() + "/").c_str());
  // A failed ASSERT returns from the middle of the test, so the save path is put back by a
  // destructor. It is declared after the directory and is therefore destroyed first, before the
  // directory goes.
  struct SaveAreaBack {
    ~SaveAreaBack() { Paths_SetSavePrePend(nullptr); }
  } saveAreaBack;
  // Twelve by three pixels, cut into three frames of 4 by 3 when added as a strip.
  std::vector<uint32_t> strip(12 * 3);
  // The test for 5 comes first: pixels 0, 5, 10 and 15 are clear, pixels 3, 6 and 9 have alpha
  // 0x80, and pixels 1, 2 and 4 are opaque. Pixel 15 divides by both and is clear.
  for (size_t i = 0; i < strip.size(); ++i) strip[i] = (i % 5 == 0 ? 0u : i % 3 == 0 ? 0x80u : 0xFFu) << 24 | 0x3366CCu;
  ASSERT_TRUE(write_png_file("strip.png", reinterpret_cast<const uint8_t*>(strip.data()), 12, 3));
  ASSERT_TRUE(write_png_file("page.png", reinterpret_cast<const uint8_t*>(strip.data()), 12, 3));
  // The stream is a temporary, so the file is closed at the end of the statement and complete
  // before a built-in opens it.
  std::ofstream(dir.File("skel.json")) << skelfix::kJson;
  std::ofstream(dir.File("skel.atlas")) << skelfix::kAtlas;
  // A vector square with one mask: 20 x 20 pixels, the top half solid.
  vecfix::Extra withMask;
  withMask.masks = {{0xFF, 0xFF, 0xFF, 0x7F, 0x7F, 0x7F}};
  withMask.maskWidth = withMask.maskHeight = 20;
  const std::vector<uint8_t> shape = vecfix::Data(vecfix::Square{}, {{1, 0, 0}}, withMask);
  std::ofstream(dir.File("shape.tbs"), std::ios::binary)
      .write(reinterpret_cast<const char*>(shape.data()), static_cast<std::streamsize>(shape.size()));
  struct Row {
    const char* name;
    int args;
  };
  // The rows are drawn with equal chance. A name with two accepted counts has two rows, as
  // sprite_add has with 6 and 8 arguments, and so comes up twice as often.
  const Row rows[] = {
      {"sprite_get_number", 1}, {"sprite_get_width", 1}, {"sprite_get_bbox_left", 1}, {"sprite_get_name", 1},
      {"sprite_set_offset", 3}, {"sprite_set_bbox_mode", 2}, {"sprite_set_bbox", 5}, {"sprite_set_precise", 2},
      {"sprite_collision_mask", 9}, {"sprite_duplicate", 1}, {"sprite_assign", 2}, {"sprite_merge", 2},
      {"sprite_set_alpha_from_sprite", 2}, {"sprite_set_speed", 3}, {"sprite_get_uvs", 2},
      {"sprite_get_texture", 2}, {"sprite_prefetch", 1}, {"sprite_flush", 1}, {"draw_sprite", 4},
      {"draw_sprite_ext", 9}, {"draw_sprite_part", 8}, {"draw_sprite_general", 16}, {"draw_sprite_pos", 11},
      {"draw_sprite_stretched", 6}, {"draw_sprite_tiled", 4}, {"draw_self", 0},
      {"skeleton_animation_set", 1}, {"skeleton_animation_set_ext", 2}, {"skeleton_animation_get_ext", 1},
      {"skeleton_animation_mix", 3}, {"skeleton_animation_clear", 1}, {"skeleton_animation_get_frames", 1},
      {"skeleton_animation_get_frame", 1}, {"skeleton_animation_set_frame", 2}, {"skeleton_skin_set", 2},
      {"skeleton_attachment_set", 2}, {"skeleton_attachment_create", 8}, {"skeleton_attachment_create_colour", 10},
      {"skeleton_slot_colour_set", 3}, {"skeleton_slot_alpha_get", 1}, {"skeleton_bone_state_set", 2},
      {"skeleton_bone_data_set", 2}, {"skeleton_get_minmax", 0}, {"skeleton_get_bounds", 1},
      {"skeleton_find_slot", 3}, {"skeleton_animation_list", 2}, {"skeleton_slot_data", 2},
      {"draw_skeleton", 11}, {"draw_skeleton_time", 11}, {"draw_skeleton_instance", 11},
      {"draw_skeleton_collision", 9}, {"sprite_add", 6}, {"sprite_add", 8}, {"sprite_replace", 7},
      {"sprite_save", 3}, {"sprite_save_strip", 2}, {"sprite_delete", 1},
  };
  // 2147483648 and -2147483649 lie one step outside the signed 32-bit range and 2147483647 is its
  // last value. A conversion that does not check its range first would give an undefined result
  // for those outside.
  const double numbers[] = {std::nan(""), INFINITY, -INFINITY, 1e10, -1e10, 2147483648.0, -2147483649.0, 2147483647,
                            -1, 0, 1, 2, 3, 0.5, -0.5, 7, 64, 1e5, -3e9, 4294967295.0};
  const char* names[] = {"walk", "idle", "body", "arm", "hit", "root", "default", "bare", "", "nope", "spr_block",
                         "strip.png", "skel.json", "SKEL.JSON", "page.png", "missing.png", "shape.tbs"};
  std::mt19937 random(5202);
  // The tables are not reset between the runs, so each one goes on with the sprites, attachments
  // and list contents that the one before left.
  for (int run = 0; run < 4; ++run) {
    for (int step = 0; step < 600; ++step) {
      const Row& row = rows[random() % std::size(rows)];
      std::vector<RValue*> args;
      for (int a = 0; a < row.args; ++a) {
        switch (random() % 4) {
          // With two sprites this gives -1 to 2. The cast to double comes before the subtraction,
          // because the unsigned remainder 0 would otherwise wrap round to a huge number.
          case 0: args.push_back(Real(static_cast<double>(random() % (Sprite_Number() + 2)) - 1)); break;
          case 1: args.push_back(Str(names[random() % std::size(names)])); break;
          // List and map are real indices, so the built-ins that fill or read them get past their
          // lookup. The map is offered just in second place, where the bone built-ins take it.
          case 2: args.push_back(Real(a == 1 && random() % 2 == 0 ? map_ : list_)); break;
          default: args.push_back(Real(numbers[random() % std::size(numbers)])); break;
        }
      }
      // The table stays small: new sprites past a few are not made.
      if ((std::strcmp(row.name, "sprite_duplicate") == 0 || std::strcmp(row.name, "sprite_add") == 0) &&
          Sprite_Number() > 12)
        continue;
      // Deletes are rarer, so that most runs keep sprites of every kind to the end.
      if (std::strcmp(row.name, "sprite_delete") == 0 && random() % 4 != 0) continue;
      Self(row.name, args);
      // Only a reported runtime error ends the game.
      ASSERT_TRUE(Fatals() == 0 || !Errors().empty()) << row.name;
      ClearErrors();
      // The instance moves between the two sprites that came from the data file, though by now
      // either slot may have been replaced, reassigned or deleted. The image index is drawn from
      // the hostile numbers, NaN included.
      self_->sprite_index = static_cast<int32_t>(random() % 2);
      self_->image_index = numbers[random() % std::size(numbers)];
    }
    for (int32_t i = 0; i < Sprite_Number(); ++i) {
      CSprite* s = Sprite_Data(i);
      // A deleted slot may give no data. Skeletons are left out, as the checks below are about
      // bitmap-style masks.
      if (s == nullptr || s->kind == kSpriteKind_Skeleton) continue;
      s->BuildMasks();
      // A sprite may end up without masks, which is allowed. If it has them there must be at least
      // one, and its size must follow the present width and height, also after an assignment or
      // replacement: 20 by 20 pixels need 400.
      if (s->masksBuilt != 0) {
        ASSERT_GE(s->maskCount, 1) << i;
        for (int32_t m = 0; m < s->maskCount; ++m) ASSERT_EQ(s->masks[m].size, s->width * s->height) << i;
      }
      const CollisionRect box{-4, -4, 40, 40};
      // The frames go from one before the first up to the count itself, which is one past the
      // last: with 3 frames they are -1, 0, 1, 2, 3. The limit of 4 keeps sprites with long strips
      // from taking up the run.
      for (int32_t f = -1; f <= std::min(s->frameCount, 4); ++f) {
        s->CollidePoint(f, 8, 8, 1, 1, 0, 9, 9);
        s->CollideRect(f, box, 8, 8, -2, 1, 30, box);
        s->CollideLine(f, box, 8, 8, 1, 1, 0, -4, 3, 40, 17);
        // The sprite is tested against itself with the following frame, mirrored and turned by 45
        // degrees, so both sides of the comparison meet frame numbers out of range.
        PreciseCollision(s, f, box, 8, 8, 1, 1, 0, s, f + 1, box, 9, 7, 1, -1, 45);
        Self("draw_sprite_ext", {Real(i), Real(f), Real(20), Real(20), Real(1), Real(1), Real(0), Real(0xFFFFFF),
                                 Real(1)});
      }
    }
    ClearErrors();
  }
  FlushVertexBatch();
}

// A skeleton sprite whose data failed to load is no skeleton to the list built-ins.
TEST_F(SkeletonBuiltinsTest, SlotDataOfAnInvalidSkeletonFailsWithItsError) {
  // The table is emptied so that the damaged sprite takes index 0, where the skeleton of the
  // set-up was.
  Sprite_FreeTable();
  file_ = sprfix::SpriteFile{};
  file_.secondGeneration = false;
  // The atlas is the good one and just the JSON cannot be parsed, so the refusal below is due to
  // the skeleton data.
  file_.sprites = {skelfix::Sprite("spr_bad", "{ not json", skelfix::kAtlas)};
  ASSERT_TRUE(file_.Build());
  // Loading the file still succeeds: a sprite whose skeleton cannot be read does not make the
  // whole load fail.
  ASSERT_TRUE(file_.Load());
  ClearErrors();
  EXPECT_EQ(CallReal("skeleton_slot_data", {Real(0), Real(list_)}), -1);
  EXPECT_TRUE(SawError("skeleton_slot_map: Sprite is not a Skeleton"));
}

// A skeleton with every kind of attachment, constraint and key the reader knows, on the test
// atlas's two regions.
const char* kRichJson = R"({"skeleton": {"spine": "3.8"},
  "bones": [{"name": "root"}, {"name": "upper", "parent": "root", "length": 10, "scaleX": 1.5, "shearX": 10},
    {"name": "lower", "parent": "upper", "x": 10, "length": 10, "transform": "noScale"},
    {"name": "hand", "parent": "lower", "x": 10}, {"name": "target", "parent": "root", "x": 12, "y": 8},
    {"name": "b1", "parent": "root", "length": 8}, {"name": "b2", "parent": "root", "length": 8}],
  "slots": [{"name": "clip", "bone": "root", "attachment": "c", "blend": "additive"},
    {"name": "body", "bone": "upper", "attachment": "m", "color": "ff00ff80", "dark": "102030"},
    {"name": "arm", "bone": "lower", "attachment": "arm", "blend": "multiply"},
    {"name": "hit", "bone": "root", "attachment": "hit"}, {"name": "track", "bone": "root", "attachment": "p"},
    {"name": "w", "bone": "root", "attachment": "wm", "blend": "screen"}],
  "ik": [{"name": "reach", "bones": ["upper", "lower"], "target": "target", "bendPositive": false, "mix": 0.7}],
  "transform": [{"name": "tc", "bones": ["b1"], "target": "hand", "rotateMix": 0.5, "translateMix": 1, "x": 3}],
  "path": [{"name": "follow", "bones": ["b2"], "target": "track", "positionMode": "fixed", "position": 3,
    "spacingMode": "percent", "rotateMode": "chain"}],
  "skins": {"default": {
    "clip": {"c": {"type": "clipping", "end": "arm", "vertexCount": 4, "vertices": [-8, -8, 8, -8, 8, 8, -8, 8]}},
    "body": {"m": {"type": "mesh", "path": "body", "uvs": [0, 0, 1, 0, 1, 1, 0, 1], "triangles": [0, 1, 2, 2, 3, 0],
      "vertices": [-4, -4, 4, -4, 4, 4, -4, 4], "hull": 4}},
    "arm": {"arm": {"x": 4, "y": 4, "width": 8, "height": 8, "rotation": 30}},
    "hit": {"hit": {"type": "boundingbox", "vertexCount": 4, "vertices": [-4, 0, 4, 0, 4, 8, -4, 8]}},
    "track": {"p": {"type": "path", "vertexCount": 6, "vertices": [-5, 0, 0, 0, 10, 0, 20, 10, 20, 20, 20, 30]}},
    "w": {"wm": {"type": "mesh", "path": "arm", "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2],
      "vertices": [1, 0, 0, 0, 1, 1, 1, 1, 0, 1, 2, 0, 5, 5, 0.5, 1, 0, 0, 0.5]}}},
    "bare": {"arm": {"stump": {"path": "body", "x": 4, "y": 4, "width": 4, "height": 4}}}},
  "events": {"step": {"int": 3, "float": 1.5, "string": "left"}},
  "animations": {
    "walk": {
      "bones": {"lower": {"rotate": [{"time": 0, "angle": 0, "curve": [0.2, 0.9, 0.4, 1]}, {"time": 1, "angle": 90}],
        "scale": [{"time": 0, "x": 1}, {"time": 0.5, "x": 2, "y": 0.5, "curve": "stepped"}, {"time": 1}],
        "shear": [{"time": 0.2, "x": 5}], "translate": [{"time": 0.3, "x": 3, "y": -2}]}},
      "slots": {"body": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "00000000"}],
        "twoColor": [{"time": 0, "light": "ffffffff", "dark": "000000"}]},
        "arm": {"attachment": [{"time": 0.5, "name": null}, {"time": 0.8, "name": "arm"}]}},
      "ik": {"reach": [{"time": 0, "mix": 1, "bendPositive": true}, {"time": 1, "mix": 0}]},
      "transform": {"tc": [{"time": 0, "rotateMix": 0}, {"time": 1, "rotateMix": 1}]},
      "path": {"follow": {"position": [{"time": 0, "position": 0}, {"time": 1, "position": 20}],
        "mix": [{"time": 0.5, "rotateMix": 0.5}]}},
      "deform": {"default": {"body": {"m": [{"time": 0}, {"time": 1, "offset": 2, "vertices": [4, 6]}]},
        "w": {"wm": [{"time": 0, "curve": "stepped"}, {"time": 1, "offset": 4, "vertices": [1, 1, 2, 2]}]}}},
      "drawOrder": [{"time": 0.5, "offsets": [{"slot": "body", "offset": 3}, {"slot": "hit", "offset": -1}]},
        {"time": 1}],
      "events": [{"time": 0.5, "name": "step"}, {"time": 0.7, "name": "step", "int": 9}]
    },
    "idle": {"slots": {"arm": {"attachment": [{"time": 0, "name": null}]}},
      "bones": {"root": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 2, "x": 10, "y": 0}]}}}
  }
})";

// Skeleton and vector sprite files in the save area, damaged at random (numbers and values
// replaced by far, negative, empty or wrongly typed ones, bytes cut, copied and changed): each
// sprite_add gives a sprite or -1, and every sprite it gives draws, poses, shows its shapes and
// answers the collision tests without ending the game.
TEST_F(SkeletonSpriteBuiltinsTest, DamagedSkeletonAndVectorFilesLoadOrAreRefused) {
  int index = -1;
  // The vector part below switches this setting between files, so its built-in must be registered.
  if (!Code_Function_Find("draw_enable_swf_aa", &index)) DrawColour_RegisterBuiltins();
  testkit::ScratchDir dir("damagedsprites");
  Paths_SetSavePrePend((dir.path().string() + "/").c_str());
  struct SaveAreaBack {
    ~SaveAreaBack() { Paths_SetSavePrePend(nullptr); }
  } saveAreaBack;
  // The page image stays whole throughout. Damage goes into the JSON and the atlas text, so a
  // refusal does not come from a broken picture.
  std::vector<uint32_t> px(16 * 16, 0xFF00FF00u);
  ASSERT_TRUE(write_png_file("page.png", reinterpret_cast<const uint8_t*>(px.data()), 16, 16));
  std::mt19937 random(5203);
  const CollisionRect box{-4, -4, 140, 140};
  // Draws, shapes and collision tests of the sprite just added; then it goes again.
  const auto exercise = [&](int32_t sprite) {
    CSprite* s = Sprite_Data(sprite);
    ASSERT_NE(s, nullptr);
    // draw_self and the skeleton built-ins work on the sprite of self, so the instance has to show
    // the one just added.
    self_->sprite_index = sprite;
    if (s->kind == kSpriteKind_Skeleton) {
      // A sprite that was given an index must be fully usable. Data that cannot be used has to be
      // refused with -1 and not come back as an invalid sprite.
      ASSERT_TRUE(s->skeletonSprite != nullptr && s->skeletonSprite->Valid());
      // The damage may have removed or renamed either animation, so setting it can fail. The draws
      // then go on with whatever the instance shows.
      for (const char* animation : {"walk", "idle"}) {
        Self("skeleton_animation_set", {Str(animation)});
        // The frames cover the start, a fraction, a whole frame in the middle, frame 29, one past
        // the 30 frames of an undamaged walk, and a negative one.
        for (double frame : {0.0, 7.0, 15.5, 29.0, 31.0, -3.0}) {
          self_->image_index = frame;
          Self("draw_self", {});
          Self("skeleton_get_minmax", {});
          Self("skeleton_get_bounds", {Real(0)});
          Self("skeleton_find_slot", {Real(100), Real(100), Real(list_)});
          CSkeletonInstance* si = self_->GetSkeletonInstance();
          // Without a state there is nothing to pass to the direct calls below, which take the
          // pointer itself. The built-ins above look the state up on their own.
          if (si == nullptr) continue;
          CollisionRect out{};
          Skeleton_BoundingBox(si, static_cast<float>(frame), 100, 100, 1, -2, 30, &out);
          Skeleton_CollidePoint(si, 100, 100);
          Skeleton_CollideRect(si, 90, 90, 110, 110);
          Skeleton_CollideBBox(si, CollisionRect{90, 90, 110, 110});
        }
      }
      // Sprite 1 is the data file's bitmap. An attachment made from it is put on a skeleton whose
      // slots may be damaged, and the skin is changed while it is in place.
      Self("skeleton_attachment_set", {Str("arm"), Real(1)});
      Self("skeleton_skin_set", {Str("bare")});
      Self("draw_skeleton_instance", {Real(self_->id), Str("walk"), Str("bare"), Real(3), Real(0), Real(0), Real(1),
                                      Real(1), Real(0), Real(0xFFFFFF), Real(1)});
      Self("draw_skeleton_time", {Real(sprite), Str("walk"), Str("bare"), Real(0.3), Real(0), Real(0), Real(1),
                                  Real(1), Real(0), Real(0xFFFFFF), Real(1)});
    } else {
      // The file is added with a frame count of 1, so -1 and 5 lie outside whatever a small file
      // holds.
      for (double frame : {0.0, 1.0, -1.0, 5.0}) {
        Self("draw_sprite_ext", {Real(sprite), Real(frame), Real(50), Real(50), Real(1.5), Real(-2), Real(30),
                                 Real(0xFFFFFF), Real(1)});
        Self("draw_sprite_tiled_ext", {Real(sprite), Real(frame), Real(3), Real(3), Real(0.5), Real(2),
                                       Real(0xFFFFFF), Real(1)});
        Self("collision_shape", {Real(sprite), Real(7), Real(10), Real(10), Real(30), Real(1), Real(1), Real(12),
                                 Real(12)});
      }
      for (double shape : {-1.0, 7.0, 8.0, -2.0})
        Self("draw_shape", {Real(sprite), Real(shape), Real(1), Real(3), Real(10), Real(10), Real(1), Real(1),
                            Real(20), Real(0xFFFFFF), Real(0), Real(1)});
      // Masks may be missing from a damaged file. Those that are built must match the sprite's
      // size, as the collision tests after this read them.
      s->BuildMasks();
      if (s->masksBuilt != 0) {
        for (int32_t m = 0; m < s->maskCount; ++m) ASSERT_EQ(s->masks[m].size, s->width * s->height);
      }
      s->CollidePoint(0, 8, 8, 1, 1, 0, 9, 9);
      s->CollideRect(0, box, 8, 8, -2, 1, 30, box);
      PreciseCollision(s, 0, box, 8, 8, 1, 1, 0, s, 1, box, 9, 7, 1, -1, 45);
    }
    // A runtime error is an acceptable answer to a damaged file, but it must have been reported.
    // This is checked before the log is cleared for the next file.
    ASSERT_TRUE(Fatals() == 0 || !Errors().empty());
    // The instance goes back to the sound skeleton before the added sprite is deleted, so it is
    // not left showing an emptied slot when the next file is added.
    self_->sprite_index = 0;
    ASSERT_TRUE(Sprite_Delete(sprite));
    FlushVertexBatch();
    ClearErrors();
  };
  // The texts are put into the JSON as they are. 1e39 fits a double but not a float, 65536 and
  // 4294967296 are one past the 16-bit and 32-bit ranges, null and the brackets have the wrong
  // type. The names arm and root exist, so they can produce wrong links, such as a bone that is
  // its own parent.
  const char* values[] = {"1e39", "-1e39", "1e300", "-5", "0", "4294967296", "null", "[]", "{}", "\"x\"", "-1",
                          "65536", "2147483648", "\"arm\"", "\"root\"", "true", "0.0001"};
  // Each round starts from whole texts again. Damage does not add up from round to round, and one
  // file has 1 to 6 edits.
  for (int iter = 0; iter < 250; ++iter) {
    std::string json = kRichJson, atlas = skelfix::kAtlas;
    for (int edit = 0, edits = 1 + static_cast<int>(random() % 6); edit < edits; ++edit) {
      // About one edit in six goes into the atlas, the rest into the longer JSON.
      std::string& t = random() % 6 == 0 ? atlas : json;
      const size_t at = random() % t.size();
      // Of the ten numbers, 0 to 3 replace a number, 4 to 7 a value, 8 cuts and 9 copies. The
      // replacements mostly leave the text readable, so that much of the damage gets past the
      // parser to the code that builds the skeleton.
      const uint32_t pick = random() % 10;
      if (pick < 4) {  // a number
        const size_t k = t.find_first_of("0123456789", at);
        // The replaced run starts at a digit, so a minus sign before it stays: -8 with 1e39
        // becomes -1e39, and with null it becomes text that does not parse. If the run reaches the
        // end of the text, the length becomes very large and replace cuts it to what is there.
        if (k != std::string::npos) t.replace(k, t.find_first_not_of("0123456789.-e", k) - k, values[random() % std::size(values)]);
      } else if (pick < 8) {  // a value
        // The value reaches from the colon to the next comma or closing bracket. A single number
        // is replaced whole, while an array such as [1, 2] loses just its first part and leaves
        // the text unbalanced.
        const size_t k = t.find(':', at);
        const size_t end = k != std::string::npos ? t.find_first_of(",}]", k) : std::string::npos;
        if (end != std::string::npos) t.replace(k + 1, end - k - 1, values[random() % std::size(values)]);
      } else if (pick == 8) {
        // Cuts 0 to 7 characters, fewer at the end of the text.
        t.erase(at, random() % 8);
      } else {
        // Copies up to 59 characters to another place, which can repeat a key, a name or a piece
        // of an array.
        t.insert(random() % t.size(), t.substr(at, std::min<size_t>(random() % 60, t.size() - at)));
      }
    }
    std::ofstream(dir.File("skel.json"), std::ios::trunc) << json;
    std::ofstream(dir.File("skel.atlas"), std::ios::trunc) << atlas;
    const double sprite = CallReal("sprite_add", {Str("skel.json"), Real(1), Real(0), Real(0), Real(0), Real(0)});
    if (sprite >= 0) exercise(static_cast<int32_t>(sprite));
    // An ASSERT inside the lambda returns from the lambda alone, so the loop has to ask for itself
    // whether to stop.
    if (HasFatalFailure()) return;
  }
  // Three sound files serve as starting points: one with three frames and a mask, one with a
  // gradient fill, and one with a bitmap fill written as version 8. Between them the damage
  // reaches different parts of the reader.
  std::vector<std::vector<uint8_t>> vectors;
  vecfix::Extra masked;
  masked.masks = {{0xFF, 0xFF, 0x7F}};
  masked.maskWidth = masked.maskHeight = 20;
  vectors.push_back(vecfix::Data(vecfix::Square{}, {{1, 0, 0}, {2, 3, 5}, {4, 0, -3}}, masked));
  vecfix::Square radial;
  radial.gradientFill = true;
  radial.gradientKind = 1;
  vectors.push_back(vecfix::Data(radial, {{1, 2, 0}, {2, 0, 0}}));
  vecfix::Square bitmap;
  bitmap.bitmapFill = true;
  bitmap.bitmapKind = 1;
  vecfix::Extra newer;
  newer.version = 8;
  vectors.push_back(vecfix::Data(bitmap, {{1, 0, 0}}, newer));
  // A word may land on a count, an offset or a float, as the edit does not know the layout. The
  // list therefore mixes small numbers, the ends of the 32-bit ranges and bit patterns that read
  // as infinite or not a number when taken for a float.
  const uint32_t words[] = {0,     1,     2,           3,           0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 65535,
                            65536, 8,     0x7F800000u, 0x7FC00000u, 0xFF800000u, 0x4F000000u};
  for (int iter = 0; iter < 400; ++iter) {
    std::vector<uint8_t> d = vectors[random() % vectors.size()];
    // A cut can leave little or nothing of the file. The edits stop below 8 bytes, which also
    // keeps size / 4 from becoming a zero divisor on the next line.
    for (int edit = 0, edits = 1 + static_cast<int>(random() % 4); edit < edits && d.size() >= 8; ++edit) {
      // Picks the start of a whole word: with 10 bytes, 10 / 4 is 2, so it is 0 or 4 and the four
      // bytes written there stay inside the data.
      const size_t at = random() % (d.size() / 4) * 4;
      // Half of the edits overwrite a word, a quarter flip one bit and a quarter cut the file.
      const uint32_t pick = random() % 4;
      if (pick < 2) {
        const uint32_t w = words[random() % std::size(words)];
        std::memcpy(&d[at], &w, 4);
      } else if (pick == 2) {
        // Changes one bit in one of the word's four bytes, which gives values close to the sound
        // ones that the fixed list does not contain.
        d[at + random() % 4] ^= static_cast<uint8_t>(1u << (random() % 8));
      } else {
        // The file ends at a word boundary and may become empty when that is the first word.
        d.resize(at);
      }
    }
    // Binary mode matters: in text mode some platforms turn a newline byte into two, which would
    // shift everything after it.
    std::ofstream(dir.File("shape.tbs"), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(d.data()), static_cast<std::streamsize>(d.size()));
    const double sprite = CallReal("sprite_add", {Str("shape.tbs"), Real(1), Real(0), Real(0), Real(3), Real(4)});
    // Switched on and off from file to file, after the load and before the draws, so the added
    // sprites are drawn in both settings.
    Call("draw_enable_swf_aa", {Real(iter % 2)});
    if (sprite >= 0) exercise(static_cast<int32_t>(sprite));
    if (HasFatalFailure()) return;
  }
}

}  // namespace skeleton_builtins_test
