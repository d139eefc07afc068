// The built-in variables: index order, setter conversions and side effects, messages, reached the
// way compiled code reaches them (Variable_GetValue / Variable_SetValue by index).
#include <gtest/gtest.h>

#include "runner/Graphics_API/DebugOverlay.h"

#include <cmath>
#include <ctime>
#include <set>
#include <string>

#include "runner/Code/CountedString.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/RValue.h"
#include "runner/Font/Font.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Room/CollisionTree.h"
#include "runner/IO/IO_Input.h"
#include "runner/Physics/PhysicsWorld.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Room/RoomWorld.h"
#include "runner/Runner/FrameLoop.h"
#include "runner/Runner/GameClock.h"
#include "runner/Runner/Step.h"
#include "runner/Script/Script.h"
#include "runner/Support/DateTime.h"
#include "runner/Support/RunState.h"
#include "runner/Support/Timing.h"
#include "runner/Variable/Variable_BuiltIn.h"
#include "testkit/ScopedEnv.h"

namespace builtin_variables_test {

// An unknown name fails the test but does not stop it: the negative result is still returned, and
// the caller goes on to use it as an index.
int32_t Index(const char* name) {
  const int32_t i = BuiltinVariable_Find(name);
  EXPECT_GE(i, 0) << name;
  return i;
}

// The value is made unset before it gets its number, the order used for each RValue in these
// tests. A number holds no counted text, so callers do not free the result.
RValue Real(double d) {
  RValue v;
  RValue_InitUnset(&v);
  RValue_SetReal(&v, d);
  return v;
}

// Fixture with one live instance, `self`, of obj_a. Its helpers turn a name into an index and then
// read or write through the same two calls, so a test covers registration, dispatch and accessor
// together. obj_a handles "other" events 6 and 9, the ones the lives and health test counts; obj_b
// handles none.
class BuiltinVariablesTest : public RoomWorldTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    // Index looks names up in the registry, so the registry has to be filled before the first
    // helper call.
    BuiltinVariables_RegisterAll();
    // The caption is cleared through Runner_SetText first, because the assignment that follows
    // overwrites the pointer and would lose any text it still held.
    Runner_SetText(&g_RunnerGlobals.captionScore, nullptr);
    g_RunnerGlobals = RunnerGlobals{};
    LoadAndBuild({Obj("obj_a", -1, {Ev(EVENT_OTHER, 6, 1), Ev(EVENT_OTHER, 9, 2)}), Obj("obj_b")});
    self = Make(0, 0, 10, 20);
  }
  void TearDown() override {
    Runner_SetText(&g_RunnerGlobals.captionScore, nullptr);
    g_RunnerGlobals = RunnerGlobals{};
    BuiltinVariables_ResetState();
    // The directory text is built on the first read and then kept, so without this a later test
    // would still read the path made from an earlier test's data file.
    Variable_FreeWorkingDirectory();
    Variable_BuiltIn_Free();
    RoomWorldTest::TearDown();
  }

  // Reads name[arrayIndex] of self as compiled code does.
  RValue Get(const char* name, int32_t arrayIndex = ARRAY_INDEX_NONE) {
    // The result starts unset, so a getter that reports success without writing anything shows up
    // as the wrong kind. The caller owns what comes back and has to free a string.
    RValue r;
    RValue_InitUnset(&r);
    EXPECT_TRUE(Variable_GetValue(self, Index(name), arrayIndex, &r)) << name;
    return r;
  }
  // A wrong kind fails the test but the number is returned all the same, so one bad variable does
  // not hide the checks after it.
  double Num(const char* name, int32_t arrayIndex = ARRAY_INDEX_NONE) {
    RValue r = Get(name, arrayIndex);
    EXPECT_EQ(RValue_Kind(&r), VALUE_REAL) << name;
    return r.val;
  }
  // Hands back the setter's own answer, which is false for a refused write. Tests of refusals
  // check it; many others ignore it and look only at the stored value.
  bool Set(const char* name, double d, int32_t arrayIndex = ARRAY_INDEX_NONE) {
    RValue v = Real(d);
    return Variable_SetValue(self, Index(name), arrayIndex, &v);
  }
  bool SetText(const char* name, const char* text) {
    RValue v;
    RValue_InitUnset(&v);
    // The text value is freed right after the write, so a setter that keeps the text needs its own
    // copy or reference. The reads that follow a SetText in the tests would show it if it had
    // neither.
    RValue_SetString(&v, text);
    const bool ok = Variable_SetValue(self, Index(name), ARRAY_INDEX_NONE, &v);
    RValue_Free(&v);
    return ok;
  }
  std::string Text(const char* name) {
    RValue r = Get(name);
    EXPECT_EQ(RValue_Kind(&r), VALUE_STRING) << name;
    const char* t = RValue_GetText(&r);
    // The text is copied out before the value is freed, since the pointer belongs to the value. A
    // string value without text gives an empty string instead of a null pointer.
    std::string s = t != nullptr ? t : "";
    RValue_Free(&r);
    return s;
  }
  std::string ErrorText() const { return consoles.Main(); }
  // A fatal report ends the game; later reports are dropped until the next one is allowed.
  void ClearError() {
    g_ErrorState.endingByError = false;
    // The captured text is emptied too, so a message found afterwards must come from the write
    // being tested and not from the previous round of a loop.
    consoles.MainConsoleCapture().Clear();
  }

  // Made anew by SetUp for each test. Tests read its fields directly as well as through the
  // getters, so a setter and a getter that are wrong in the same way are still caught.
  CInstance* self = nullptr;
};

// ---- registry order ---------------------------------------------------------------------------

TEST_F(BuiltinVariablesTest, IndicesFollowTheRegistrationOrder) {
  // The groups follow one another in the index space: 87 instance variables take 0 to 86, 120
  // global ones 87 to 206, and 6 platform ones 207 to 212, which makes 213 in all.
  EXPECT_EQ(Variable_BuiltIn_InstanceGroupSize(), 87);
  EXPECT_EQ(Variable_BuiltIn_GlobalGroupSize(), 120);
  EXPECT_EQ(Variable_BuiltIn_PlatformGroupSize(), 6);
  EXPECT_EQ(BuiltinVariable_Count(), 213);
  // The rows include both ends of each group, so a variable added or dropped in the middle shifts
  // later rows and fails. The numbered arguments are consecutive: argumentN sits at 89 + N, so
  // argument10 is 99 and argument15 is 104.
  const struct {
    int32_t index;
    const char* name;
  } kTable[] = {
      {0, "x"},
      {1, "y"},
      {8, "direction"},
      {13, "in_collision_tree"},
      {15, "id"},
      {16, "alarm"},
      {20, "depth"},
      {27, "image_single"},
      {39, "mask_index"},
      {47, "timeline_index"},
      {52, "async_load"},
      {55, "phy_rotation"},
      {58, "phy_angular_velocity"},
      {82, "phy_col_normal_y"},
      {85, "webgl_enabled"},
      {86, "layer"},
      {87, "argument_relative"},
      {88, "argument"},
      {89, "argument0"},
      {98, "argument9"},
      {99, "argument10"},
      {104, "argument15"},
      {105, "argument_count"},
      {111, "infinity"},
      {112, "room"},
      {117, "score"},
      {118, "lives"},
      {119, "health"},
      {128, "instance_count"},
      {133, "room_speed"},
      {135, "background_color"},
      {137, "background_colour"},
      {154, "view_enabled"},
      {173, "mouse_x"},
      {181, "cursor_sprite"},
      {188, "fps"},
      {198, "event_type"},
      {202, "secure_mode"},
      {203, "error_occurred"},
      {204, "error_last"},
      {206, "font_texture_page_size"},
      {207, "os_type"},
      {212, "browser_height"},
  };
  // Both directions are checked because a name registered twice could give the right name for this
  // index and yet be found at another one.
  for (const auto& row : kTable) {
    EXPECT_STREQ(BuiltinVariable_GetName(row.index), row.name) << row.index;
    EXPECT_EQ(BuiltinVariable_Find(row.name), row.index) << row.name;
  }
}

TEST_F(BuiltinVariablesTest, EveryRegisteredNameHasItsOwnAccessors) {
  std::set<std::string> defined;
  for (auto family : {&BuiltinVariables_InstanceDefs, &BuiltinVariables_AnySelfDefs, &BuiltinVariables_PhysicsDefs,
                      &BuiltinVariables_ArgumentDefs, &BuiltinVariables_GameDefs, &BuiltinVariables_RoomDefs,
                      &BuiltinVariables_ViewDefs, &BuiltinVariables_InputDefs}) {
    const BuiltinVariableDefList list = family();
    // The insert reports false when the name is already in the set, so a variable defined twice,
    // in one family or in two, fails here by name.
    for (int32_t i = 0; i < list.count; ++i) EXPECT_TRUE(defined.insert(list.items[i].name).second) << list.items[i].name;
  }
  // The size and the loop work together: the loop shows that no registered name lacks a
  // definition, and the size shows that no definition is left over beyond the 213 registered
  // names.
  EXPECT_EQ(defined.size(), 213u);
  for (int32_t i = 0; i < BuiltinVariable_Count(); ++i) EXPECT_TRUE(defined.count(BuiltinVariable_GetName(i))) << i;
}

TEST_F(BuiltinVariablesTest, ReadOnlyVariablesRefuseWrites) {
  for (const char* name : {"id", "object_index", "in_collision_tree", "bbox_left", "image_number", "sprite_width",
                           "path_index", "async_load", "phy_mass", "phy_speed", "webgl_enabled", "argument_count",
                           "debug_mode", "room_first", "instance_count", "instance_id", "game_id",
                           "working_directory", "view_current", "mouse_x", "fps", "current_time", "event_type",
                           "secure_mode", "application_surface", "os_type", "browser_height"}) {
    EXPECT_EQ(BuiltinVariable_Entry(Index(name))->canSet, 0) << name;
  }
  const int32_t id = self->id;
  // The table flag alone would not prove a refusal, so one read-only variable is also written for
  // real: the call answers false and the id stays as it was.
  EXPECT_FALSE(Set("id", 5));
  EXPECT_EQ(self->id, id);
}

// Struct methods and the global object's code (room creation code, game end) run with a self
// that is no instance: its instance variables are refused without reading past the object.
TEST_F(BuiltinVariablesTest, InstanceVariablesOfASelfThatIsNoInstanceAreRefused) {
  EXPECT_EQ(Variable_BuiltIn_InstanceGroupSize(), kBuiltinInstanceVariableCount);
  // A single slot that starts unset. It is checked again after the loops to show that none of the
  // refused writes landed in the object.
  TBObjectBase* plain = TBObjectBase_Alloc(1, VALUE_UNSET, true);
  const struct {
    const char* what;
    CInstance* self;
  } selves[] = {{"plain object", Variable_ObjectInstance(plain)}, {"no self", nullptr}};
  const struct {
    const char* name;
    int32_t arrayIndex;
  } variables[] = {{"x", ARRAY_INDEX_NONE},           {"alarm", 2},
                   {"depth", ARRAY_INDEX_NONE},       {"sprite_index", ARRAY_INDEX_NONE},
                   {"path_speed", ARRAY_INDEX_NONE},  {"phy_rotation", ARRAY_INDEX_NONE},
                   {"layer", ARRAY_INDEX_NONE}};
  for (const auto& s : selves) {
    for (const auto& v : variables) {
      RValue r;
      RValue_InitUnset(&r);
      EXPECT_FALSE(Variable_GetValue(s.self, Index(v.name), v.arrayIndex, &r)) << s.what << " " << v.name;
      // A refused read leaves the result unset. That differs from a variable that is served but
      // has no value, such as a missing argument, where the read succeeds and gives undefined.
      EXPECT_EQ(RValue_Kind(&r), VALUE_UNSET) << s.what << " " << v.name;
      RValue value = Real(3);
      EXPECT_FALSE(Variable_SetValue(s.self, Index(v.name), v.arrayIndex, &value)) << s.what << " " << v.name;
    }
  }
  EXPECT_EQ(RValue_Kind(&plain->slots[0]), VALUE_UNSET);

  // The global group serves any self.
  RValue value = Real(40);
  EXPECT_TRUE(Variable_SetValue(Variable_ObjectInstance(plain), Index("score"), ARRAY_INDEX_NONE, &value));
  RValue r;
  RValue_InitUnset(&r);
  // The score was written with the plain object as self and is read back with no self at all. Both
  // reach the same 40, because the value belongs to the game and not to the caller.
  EXPECT_TRUE(Variable_GetValue(nullptr, Index("score"), ARRAY_INDEX_NONE, &r));
  EXPECT_EQ(r.val, 40);
  EXPECT_TRUE(Variable_GetValue(Variable_ObjectInstance(plain), Index("room"), ARRAY_INDEX_NONE, &r));
  EXPECT_EQ(r.val, CurrentRoomIndex);
  // A real instance is served as before.
  EXPECT_TRUE(Set("x", 7));
  EXPECT_EQ(Num("x"), 7);
  delete plain;
}

// The game's own state kept among the instance variables reads no instance: a struct method, the
// global object's code and code without an instance get the same answer as an instance does.
TEST_F(BuiltinVariablesTest, TheGamesStateAmongTheInstanceVariablesServesAnySelf) {
  TBObjectBase* plain = TBObjectBase_Alloc(1, VALUE_UNSET, true);
  const int32_t savedMask = g_Display.supportedSampleMask;
  // With this mask display_aa reads 6 instead of 0, so at least one of the compared answers cannot
  // be matched by a getter that just falls back to zero.
  g_Display.supportedSampleMask = 2 | 4;
  for (const char* name : {"async_load", "event_data", "iap_data", "display_aa", "delta_time", "webgl_enabled"}) {
    const double expected = Num(name);
    for (CInstance* other : {Variable_ObjectInstance(plain), static_cast<CInstance*>(nullptr)}) {
      RValue r;
      RValue_InitUnset(&r);
      EXPECT_TRUE(Variable_GetValue(other, Index(name), ARRAY_INDEX_NONE, &r)) << name;
      EXPECT_EQ(RValue_Kind(&r), VALUE_REAL) << name;
      EXPECT_EQ(r.val, expected) << name;
    }
  }
  // The checks above are EXPECTs, which do not leave the test on failure, so the saved mask is put
  // back even when one of them fails.
  g_Display.supportedSampleMask = savedMask;
  delete plain;
}

TEST_F(BuiltinVariablesTest, ColourSpellingsShareTheirAccessors) {
  for (auto pair : {std::make_pair("background_color", "background_colour"),
                    std::make_pair("background_showcolor", "background_showcolour")}) {
    const BuiltinVariableEntry* a = BuiltinVariable_Entry(Index(pair.first));
    const BuiltinVariableEntry* b = BuiltinVariable_Entry(Index(pair.second));
    // Comparing the function pointers shows that the two spellings cannot drift apart. The write
    // through one spelling and read through the other then shows that they share the stored value
    // too.
    EXPECT_EQ(a->getter, b->getter);
    EXPECT_EQ(a->setter, b->setter);
  }
  EXPECT_TRUE(Set("background_colour", 0x123456));
  EXPECT_EQ(Num("background_color"), 0x123456);
}

// ---- conversions ------------------------------------------------------------------------------

TEST(BuiltinVariableConversions, IntegerRoundsTiesToEvenAndZeroesTheUnrepresentable) {
  // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Values outside the 32-bit range
  // give 0 and are not clamped: 1e10 and -3e9 both become 0, while 2147483647 is the largest that
  // still passes.
  const struct {
    double in;
    int32_t out;
  } kTable[] = {{2.5, 2},   {3.5, 4},      {-2.5, -2},         {2.7, 3},         {-0.5, 0},
                {0.6, 1},   {1e10, 0},     {-3e9, 0},          {2147483647.0, 2147483647},
                {NAN, 0},   {INFINITY, 0}, {-INFINITY, 0}};
  for (const auto& row : kTable) EXPECT_EQ(BuiltinVar_RoundInteger(row.in), row.out) << row.in;
}

TEST(BuiltinVariableConversions, FlagsAndSinglesFollowTheirOwnRounding) {
  // Both flags treat 0.5 as off and 0.6 as on. They part on negative numbers: -3 is off as a plain
  // flag and on as a nonzero flag, so a setter must use the right one of the two.
  const struct {
    double in;
    bool flag;
    bool nonzero;
  } kTable[] = {{0.6, true, true}, {0.5, false, false}, {-3, false, true}, {1.5, true, true}, {1, true, true}, {0, false, false}};
  for (const auto& row : kTable) {
    RValue v = Real(row.in);
    EXPECT_EQ(BuiltinVar_Flag(&v), row.flag) << row.in;
    EXPECT_EQ(BuiltinVar_NonzeroFlag(&v), row.nonzero) << row.in;
  }
  // 16777217 is not a single: its single rounds to 16777216 before the integer is taken.
  RValue big = Real(16777217.0);
  EXPECT_EQ(BuiltinVar_Integer(&big), 16777217);
  EXPECT_EQ(BuiltinVar_SingleInteger(&big), 16777216);
  RValue text;
  RValue_InitUnset(&text);
  RValue_SetString(&text, "12.5");
  // Text that spells a number is accepted where a number is wanted, so a setter using this
  // conversion sees 12.5 and not a failure.
  EXPECT_EQ(BuiltinVar_Number(&text), 12.5);
  RValue_Free(&text);
}

TEST(BuiltinVariableConversions, DirectoryTextEndsWithASeparator) {
  // Either slash counts as a separator, so a path that already ends in one is left alone and only
  // a missing one is added. Empty text becomes a lone slash.
  const struct {
    const char* in;
    const char* out;
  } kTable[] = {{"", "/"}, {"/a/b", "/a/b/"}, {"/a/b/", "/a/b/"}, {"c:\\x\\", "c:\\x\\"}};
  for (const auto& row : kTable) {
    RValue r;
    RValue_InitUnset(&r);
    RValue_SetDirectoryText(&r, row.in);
    EXPECT_STREQ(RValue_GetText(&r), row.out) << row.in;
    RValue_Free(&r);
  }
}

// ---- instance variables -----------------------------------------------------------------------

TEST_F(BuiltinVariablesTest, AlarmFoldsItsIndexAndFloorsTheCount) {
  // There are twelve alarms, 0 to 11. An index outside that range does not fail but goes to alarm
  // 0, so 12, -1 and no index at all reach the same alarm, while 11 still has its own.
  EXPECT_TRUE(Set("alarm", 5, 12));
  EXPECT_EQ(self->alarm[0], 5);
  EXPECT_EQ(Num("alarm", -1), 5);
  EXPECT_EQ(Num("alarm"), 5);
  // The count is floored, not rounded as most integer variables are: 2.7 gives 2 where rounding
  // gives 3, and -0.5 gives -1 where rounding gives 0.
  Set("alarm", 2.7, 3);
  EXPECT_EQ(self->alarm[3], 2);
  Set("alarm", -0.5, 3);
  EXPECT_EQ(self->alarm[3], -1);
  Set("alarm", 9, 11);
  EXPECT_EQ(Num("alarm", 11), 9);
}

TEST_F(BuiltinVariablesTest, StateBitsUseTheNonzeroFlag) {
  // The bit is set beforehand so that writing 0.5 has something to clear; otherwise a setter that
  // did nothing would pass.
  self->instanceFlags |= INSTANCE_SOLID;
  Set("solid", 0.5);
  EXPECT_FALSE(self->HasFlag(INSTANCE_SOLID));
  // The stale bit is cleared by hand, so finding it set after the next write proves that changing
  // solid marks the bounding box for recomputing.
  self->instanceFlags &= ~INSTANCE_BBOX_STALE;
  Set("solid", -3);
  EXPECT_TRUE(self->HasFlag(INSTANCE_SOLID));
  EXPECT_TRUE(self->HasFlag(INSTANCE_BBOX_STALE));
  self->instanceFlags &= ~INSTANCE_VISIBLE;
  Set("visible", -1);
  EXPECT_TRUE(self->HasFlag(INSTANCE_VISIBLE));
  EXPECT_EQ(Num("visible"), 1);
  Set("persistent", 1.5);
  EXPECT_TRUE(self->HasFlag(INSTANCE_PERSISTENT));
  // The time-line bits take the plain flag.
  Set("timeline_running", 0.6);
  EXPECT_TRUE(self->HasFlag(INSTANCE_TIMELINE_RUNNING));
  Set("timeline_running", -3);
  EXPECT_FALSE(self->HasFlag(INSTANCE_TIMELINE_RUNNING));
}

// Clearing solid takes the instance out of the collision tree unless the tree holds every instance.
TEST_F(BuiltinVariablesTest, SolidOffLeavesTheCollisionTree) {
  const bool savedHoldsAll = CollisionTreeHoldsAll;
  // The flags and the event list are set by hand to put the instance in the state of one already
  // held by the tree, without depending on the code that inserts it.
  self->instanceFlags |= INSTANCE_SOLID | INSTANCE_IN_COLLISION_TREE;
  CollisionEventList_PushFront(self);
  CollisionTreeHoldsAll = true;
  Set("solid", 0);
  EXPECT_FALSE(self->HasFlag(INSTANCE_SOLID));
  EXPECT_EQ(Num("in_collision_tree"), 1);
  EXPECT_TRUE(CollisionEventList_Contains(self));
  CollisionTreeHoldsAll = false;
  // Solid is already off at this point, and the instance is still taken out. The removal follows
  // from the value written and the current tree mode, not from a change of the bit.
  Set("solid", 0);
  EXPECT_EQ(Num("in_collision_tree"), 0);
  EXPECT_FALSE(CollisionEventList_Contains(self));
  CollisionTree_Remove(self);  // never left on a list, whatever failed above
  CollisionTreeHoldsAll = savedHoldsAll;
}

TEST_F(BuiltinVariablesTest, ImageSingleSwitchesAnimation) {
  // Writing -1 starts animation at speed 1 and keeps the current image, here 2. Writing 3 stops it
  // and shows image 3. The getter mirrors this: -1 while animating, the image index once stopped.
  self->image_index = 2;
  Set("image_single", -1);
  EXPECT_EQ(self->image_speed, 1.0f);
  EXPECT_EQ(self->image_index, 2.0f);
  EXPECT_EQ(Num("image_single"), -1);
  Set("image_single", 3);
  EXPECT_EQ(self->image_speed, 0.0f);
  EXPECT_EQ(self->image_index, 3.0f);
  EXPECT_EQ(Num("image_single"), 3);
}

TEST_F(BuiltinVariablesTest, AlphaAndBlendKeepTheDefaultTransformBit) {
  // The bit stands for alpha 1 together with blend 0xFFFFFF. It has to come back when the last
  // differing value is restored, so the setters work it out again on each write and do not merely
  // clear it.
  Set("image_alpha", 0.5);
  EXPECT_FALSE(self->HasFlag(INSTANCE_DEFAULT_TRANSFORM));
  Set("image_alpha", 1);
  EXPECT_TRUE(self->HasFlag(INSTANCE_DEFAULT_TRANSFORM));
  Set("image_blend", 0xFF0000);
  EXPECT_FALSE(self->HasFlag(INSTANCE_DEFAULT_TRANSFORM));
  EXPECT_EQ(Num("image_blend"), 0xFF0000);
  Set("image_blend", 0xFFFFFF);
  EXPECT_TRUE(self->HasFlag(INSTANCE_DEFAULT_TRANSFORM));
}

TEST_F(BuiltinVariablesTest, DepthJoinsTheDepthChangeListOnlyOnChange) {
  InstanceDepthChangeList.Clear();
  Set("depth", self->depth);
  EXPECT_EQ(InstanceDepthChangeList.count, 0);
  Set("depth", 10);
  Set("depth", 20);
  // Two real changes leave one entry: the second finds the instance already on the list. The
  // earlier write of the unchanged depth added nothing.
  EXPECT_EQ(InstanceDepthChangeList.count, 1);
  EXPECT_EQ(self->depth, 20.0f);
}

TEST_F(BuiltinVariablesTest, PositionAndMotionStayConsistent) {
  // Positions are stored in single precision, so the field is compared with 1.1f; the double 1.1
  // would not be equal to it. Writing x must leave the starting y of 20 alone.
  Set("x", 1.1);
  EXPECT_EQ(self->x, 1.1f);
  EXPECT_EQ(self->y, 20.0f);
  // Writing a component recomputes speed and direction. The y axis points down, so a vspeed of 3
  // is direction 270, and 3 with -3 is 45 degrees at a speed of sqrt(18), about 4.2426.
  Set("hspeed", 0);
  Set("vspeed", 3);
  EXPECT_EQ(Num("direction"), 270);
  EXPECT_EQ(Num("speed"), 3);
  Set("hspeed", 3);
  Set("vspeed", -3);
  EXPECT_EQ(Num("direction"), 45);
  EXPECT_EQ(self->speed, 4.2426405f);
  Set("speed", 1);
  Set("direction", 90);
  // The zero has to be exact. The cosine of 90 degrees taken in radians comes out as a tiny
  // nonzero number in floating point, so a plain product of speed and cosine would not pass.
  EXPECT_EQ(self->hspeed, 0.0f);
  EXPECT_EQ(self->vspeed, -1.0f);
  // Directions wrap into one full turn: 450 - 360 = 90.
  Set("direction", 450);
  EXPECT_EQ(self->direction, 90.0f);
}

TEST_F(BuiltinVariablesTest, PathAndTimelineReadTheirStartValuesWithoutABlock) {
  EXPECT_EQ(Num("path_index"), -1);
  EXPECT_EQ(Num("path_position"), 0);
  EXPECT_EQ(Num("timeline_index"), -1);
  // The two time-line numbers read -1 until a block exists; the block then starts them at 1 and 0.
  EXPECT_EQ(Num("timeline_speed"), -1);
  EXPECT_EQ(Num("timeline_position"), -1);
}

// The first write makes the instance's path block; the positions stay within 0..1.
TEST_F(BuiltinVariablesTest, PathAndTimelineWritesMakeTheBlock) {
  EXPECT_TRUE(Set("path_endaction", 2.5));
  // This stops the test when the first write made no block, since the checks after it are all
  // about values kept in that block.
  ASSERT_NE(self->pathState, nullptr);
  EXPECT_TRUE(Set("timeline_position", 1.25));
  EXPECT_TRUE(Set("timeline_index", 3));
  EXPECT_TRUE(Set("path_position", 1.5));
  EXPECT_TRUE(Set("path_positionprevious", -0.5));
  EXPECT_EQ(Num("path_endaction"), 2);
  EXPECT_EQ(Num("timeline_position"), 1.25);
  EXPECT_EQ(Num("timeline_index"), 3);
  EXPECT_EQ(Num("path_position"), 1);
  EXPECT_EQ(Num("path_positionprevious"), 0);
  // Fields that were not written show the new block's starting values. timeline_speed is now 1,
  // although it reads -1 while the instance has no block.
  EXPECT_EQ(Num("path_index"), -1);
  EXPECT_EQ(Num("path_scale"), 0);
  EXPECT_EQ(Num("timeline_speed"), 1);
}

TEST_F(BuiltinVariablesTest, LayerReadsOnlyLayersThatAreNotAutomatic) {
  EXPECT_EQ(Num("layer"), -1);
  CLayer* automatic = RoomLayers_CreateAutomaticLayer(room, 100);
  RoomLayers_AddInstanceToLayer(room, automatic, self);
  EXPECT_EQ(Num("layer"), -1);
  CLayer* named = RoomLayers_CreateLayer(room, 50, "Named");
  // The id is cut to a whole number, not rounded: with 0.9 added, rounding would name the next id
  // and miss this layer.
  Set("layer", named->id + 0.9);
  EXPECT_EQ(self->layer, named->id);
  EXPECT_EQ(Num("layer"), named->id);
  // A layer id that names nothing is kept, off every layer.
  Set("layer", 999);
  EXPECT_EQ(self->layer, 999);
  EXPECT_EQ(Num("layer"), -1);
}

// Setting `layer` to the layer the instance is already on leaves it there: taking it off first
// would destroy an automatic layer it stands on alone.
TEST_F(BuiltinVariablesTest, LayerSetToTheInstancesOwnLayerKeepsItThere) {
  struct Case {
    const char* label;
    bool automatic;
    bool shared;  // another instance stands on the same layer
  };
  const Case cases[] = {
      {"own automatic layer, alone", true, false},
      {"own automatic layer, shared", true, true},
      {"own named layer", false, false},
  };
  int32_t depth = 100;
  for (const Case& c : cases) {
    CLayer* own =
        c.automatic ? RoomLayers_CreateAutomaticLayer(room, depth) : RoomLayers_CreateLayer(room, depth, "Own");
    // The id is copied before the write because the write could destroy the layer, after which
    // `own` must not be read. The checks after it find the layer again by this id.
    const int32_t ownId = own->id;
    depth += 10;
    // In later rounds self still stands on the layer of the round before, so it is taken off first
    // and belongs to one layer only when the write is made.
    RoomLayers_RemoveInstance(room, self);
    RoomLayers_AddInstanceToLayer(room, own, self);
    CInstance* other = c.shared ? Make(1, 5) : nullptr;
    if (other != nullptr) {
      RoomLayers_RemoveInstance(room, other);
      RoomLayers_AddInstanceToLayer(room, own, other);
    }
    ASSERT_EQ(self->layer, ownId) << c.label;

    EXPECT_TRUE(Set("layer", ownId)) << c.label;
    EXPECT_TRUE(self->HasFlag(INSTANCE_ON_LAYER)) << c.label;
    EXPECT_EQ(self->layer, ownId) << c.label;
    ASSERT_NE(RoomLayers_FindLayerById(room, ownId), nullptr) << c.label;
    EXPECT_EQ(RoomLayers_LayerIdOfInstance(room, self->id), ownId) << c.label;
    // Being on the layer is not enough: the room's element map must also still lead from the
    // instance's id to this very instance.
    EXPECT_EQ(room->layers->instanceElementMap.FindEntry(self->id)->value->instance, self) << c.label;
    if (other != nullptr) {
      EXPECT_EQ(RoomLayers_LayerIdOfInstance(room, other->id), ownId) << c.label;
    }
    CLayer* made = RoomLayers_CreateLayer(room, 0, "Fresh");
    EXPECT_EQ(made->elements.count, 0) << c.label;
  }
}

// ---- room, lives and health -------------------------------------------------------------------

TEST_F(BuiltinVariablesTest, InstanceIdCountsFromTheFirstActiveInstance) {
  // Unlike alarms and views, instance_id does not fold an index out of range. With two instances,
  // 0 and 1 give their ids, and both 2 and -1 give -4.
  CInstance* second = Make(1, 5);
  EXPECT_EQ(Num("instance_count"), 2);
  EXPECT_EQ(Num("instance_id", 0), self->id);
  EXPECT_EQ(Num("instance_id", 1), second->id);
  EXPECT_EQ(Num("instance_id", 2), -4);
  EXPECT_EQ(Num("instance_id", -1), -4);
}

TEST_F(BuiltinVariablesTest, RoomSpeedRefusesSpeedsBelowOne) {
  room->speed = 30;
  errors.SetDialogAnswer(0);
  for (double bad : {0.0, 0.4, -5.0}) {
    ClearError();
    EXPECT_FALSE(Set("room_speed", bad)) << bad;
    EXPECT_EQ(room->speed, 30);
    EXPECT_NE(ErrorText().find("Trying to set the room speed to a value <= 0."), std::string::npos) << bad;
  }
  // Accepted speeds are cut to whole numbers, so 60.7 is kept as 60. Yet 0.6 is accepted and kept
  // as 1, while 0.4 in the loop above is refused: the cut value alone does not decide what is too
  // small.
  EXPECT_TRUE(Set("room_speed", 60.7));
  EXPECT_EQ(room->speed, 60);
  EXPECT_TRUE(Set("room_speed", 0.6));
  EXPECT_EQ(room->speed, 1);
  EXPECT_FALSE(g_ErrorState.endingByError);  // not fatal
}

// The game clock is not readable yet: games stay in room-speed mode, so the room keeps the speed.
// Second-generation games run in game-speed mode: room_speed is the game clock's; older games
// keep the speed in the room.
TEST_F(BuiltinVariablesTest, RoomSpeedGoesToTheClockInGameSpeedModeAndToTheRoomOtherwise) {
  EXPECT_FALSE(GameClock_InGameSpeedMode());
  room->speed = 30;
  EXPECT_TRUE(Set("room_speed", 59.94));
  EXPECT_EQ(room->speed, 59);
  EXPECT_EQ(Num("room_speed"), 59);
  EXPECT_DOUBLE_EQ(BuiltinVar_GameSpeed(), 59.0);

  g_GameFile.secondGeneration = true;
  g_GameClock = GameClock{};
  EXPECT_TRUE(GameClock_InGameSpeedMode());
  EXPECT_TRUE(Set("room_speed", 59.94));
  // The clock keeps the fraction that the room's whole number loses: 59.94 reads back complete
  // here but came back as 59 in room-speed mode.
  EXPECT_EQ(g_GameClock.GetSpeed(), 59.94);
  EXPECT_EQ(room->speed, 59);
  EXPECT_EQ(Num("room_speed"), 59.94);
  g_GameFile.secondGeneration = false;
  g_GameClock = GameClock{};
}

TEST_F(BuiltinVariablesTest, FrameRateAndStepTimeComeFromTheFrameLoop) {
  g_FrameTimer.fps = 57;
  EXPECT_EQ(Num("fps"), 57);
  g_FrameTimer.fps = 0;
  EXPECT_EQ(Num("fps"), 0);
  EXPECT_EQ(Num("delta_time"), static_cast<double>(Step_DeltaTime()));
}

TEST_F(BuiltinVariablesTest, LivesAndHealthRunTheirEventsWhenTheyRunOut) {
  // With self this makes two instances of obj_a and one of obj_b. Only obj_a handles the events,
  // so a run-out is expected to log exactly two.
  Make(0);
  Make(1);
  // The event runs only when the value passes from above zero to zero or below. So 1 to 0 fires, 0
  // to -1 does not fire again, and health going from 0.5 to 0.25 stays quiet because it is still
  // above zero.
  const struct {
    const char* name;
    double from, to;
    size_t events;
    int number;
  } kTable[] = {
      {"lives", 1, 0, 2, 6}, {"lives", 0, -1, 0, 6}, {"lives", 3, 2, 0, 6},
      {"health", 5, 0, 2, 9}, {"health", 0, -5, 0, 9}, {"health", 0.5, 0.25, 0, 9},
  };
  for (const auto& row : kTable) {
    Set(row.name, row.from);
    // The write before this only sets the starting value, and anything it logged must not be
    // counted with the change being tested.
    log.clear();
    Set(row.name, row.to);
    EXPECT_EQ(Num(row.name), row.to) << row.name;
    ASSERT_EQ(log.size(), row.events) << row.name << " " << row.from << " -> " << row.to;
    for (const EventRecord& e : log) {
      EXPECT_EQ(e.type, EVENT_OTHER);
      EXPECT_EQ(e.number, row.number);
    }
  }
}

TEST_F(BuiltinVariablesTest, ScoreTakesTheInteger) {
  // Both variables round ties to the even number: a score of 2.5 becomes 2 and a cursor sprite of
  // 3.5 becomes 4.
  Set("score", 2.5);
  EXPECT_EQ(Num("score"), 2);
  Set("cursor_sprite", 3.5);
  EXPECT_EQ(g_RunnerGlobals.cursorSprite, 4);
}

// The variable and font_set_dynamic_texture_size are two ways to one setting.
TEST_F(BuiltinVariablesTest, FontTexturePageSizeIsTheFontsGlyphPageSize) {
  Font_SetGlyphPageSize(2048);
  EXPECT_EQ(Num("font_texture_page_size"), 2048);
  EXPECT_TRUE(Set("font_texture_page_size", 512));
  EXPECT_EQ(Font_GetGlyphPageSize(), 512);
  EXPECT_EQ(Num("font_texture_page_size"), 512);
  // The page size is not among the things TearDown resets here, and the test of the constants
  // expects to read 1024, so it is put back by hand.
  Font_SetGlyphPageSize(1024);
}

TEST_F(BuiltinVariablesTest, TransitionKindIsPutBackToZero) {
  Set("transition_kind", 3);
  EXPECT_EQ(Num("transition_kind"), 0);
  EXPECT_EQ(consoles.Debug(),
            "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn.cpp "
            "SV_TransitionKind() .\n");
  // The write is accepted, yet the variable still reads 0, as transition_kind does.
  EXPECT_TRUE(Set("transition_steps", 7));
  EXPECT_EQ(Num("transition_steps"), 0);
}

TEST_F(BuiltinVariablesTest, RoomWriteRequestsTheRoomAfterTheStep) {
  // Rooms are added so that index 1 names a real one. Writing 1.4 rounds to 1 and only records a
  // request; the variable goes on reading the current room until the change is carried out.
  Room_AddNew();
  Room_AddNew();
  const int32_t current = CurrentRoomIndex;
  EXPECT_TRUE(Set("room", 1.4));
  EXPECT_EQ(NewRoomRequest, 1);
  EXPECT_EQ(Num("room"), current);
}

TEST_F(BuiltinVariablesTest, RoomCaptionCopiesStringsAndClearsForOtherValues) {
  EXPECT_TRUE(SetText("room_caption", "Caves"));
  EXPECT_STREQ(room->caption, "Caves");
  EXPECT_EQ(Text("room_caption"), "Caves");
  // A number is not turned into caption text: the caption is dropped and its pointer becomes null.
  Set("room_caption", 4);
  EXPECT_EQ(room->caption, nullptr);
}

TEST_F(BuiltinVariablesTest, ViewsAndBackgroundsFoldTheirIndex) {
  room->views[0].visible = true;
  Set("view_visible", 0.5, 0);
  EXPECT_FALSE(room->views[0].visible);
  // Index 9 is past the last view and goes to view 0, not to a wrapped position. The 0.6 turns the
  // view back on after 0.5 turned it off.
  Set("view_visible", 0.6, 9);
  EXPECT_TRUE(room->views[0].visible);
  EXPECT_TRUE(Set("view_xview", 12.25, 3));
  // Port sizes are whole numbers, so 320.5 is stored as 320, while the view position above keeps
  // its fraction of 12.25.
  EXPECT_TRUE(Set("view_wport", 320.5, 3));
  EXPECT_TRUE(Set("view_hborder", 7, 3));
  EXPECT_EQ(room->views[3].x, 12.25f);
  EXPECT_EQ(room->views[3].portWidth, 320);
  EXPECT_EQ(room->views[3].hborder, 7);
  // Background 7 is the last one with a place of its own; index 8 on the next line already goes to
  // background 0.
  Set("background_alpha", 0.25, 7);
  Set("background_index", 2.5, 8);
  EXPECT_EQ(room->backgrounds[7].alpha, 0.25f);
  EXPECT_EQ(room->backgrounds[0].index, 2);
  EXPECT_EQ(Num("background_width", 0), 0);
}

// ---- arguments --------------------------------------------------------------------------------

class BuiltinArgumentsTest : public BuiltinVariablesTest {
 protected:
  void SetUp() override {
    BuiltinVariablesTest::SetUp();
    for (RValue& v : items) RValue_InitUnset(&v);
    RValue_SetReal(&items[0], 7);
    saved = *Script_ArgumentState();
    *Script_ArgumentState() = ScriptArgumentState{items, 1};
  }
  void TearDown() override {
    *Script_ArgumentState() = saved;
    // The saved argument state is back in place before the values are freed, so the script state
    // never points at released arguments.
    for (RValue& v : items) RValue_Free(&v);
    BuiltinVariablesTest::TearDown();
  }
  // There is room for two values but the state announces only one. The second is there to show
  // that the limit is the announced count and not the storage behind it.
  RValue items[2];
  ScriptArgumentState saved{};
};

TEST_F(BuiltinArgumentsTest, ReadsGiveThePassedArgumentsOnly) {
  EXPECT_EQ(Num("argument0"), 7);
  EXPECT_EQ(Num("argument", 0), 7);
  EXPECT_EQ(Num("argument_count"), 1);
  // The two ways to read a missing argument differ: argument1 quietly gives undefined, while
  // argument[1] also gives undefined but reports a fatal error.
  RValue missing = Get("argument1");
  EXPECT_EQ(RValue_Kind(&missing), VALUE_UNDEFINED);
  EXPECT_FALSE(g_ErrorState.shown);
  RValue r = Get("argument", 1);
  EXPECT_EQ(RValue_Kind(&r), VALUE_UNDEFINED);
  EXPECT_NE(ErrorText().find("illegal access of argument, argument is not provided to script"), std::string::npos);
  EXPECT_TRUE(g_ErrorState.endingByError);  // fatal
}

TEST_F(BuiltinArgumentsTest, WritesPastThePassedArgumentsAreRefused) {
  EXPECT_TRUE(Set("argument0", 9));
  // The write goes straight into the running script's argument array, not into a copy.
  EXPECT_EQ(items[0].val, 9);
  EXPECT_TRUE(Set("argument", 11, 20));  // an index outside 0..15 names argument 0
  EXPECT_EQ(items[0].val, 11);
  for (auto [name, index] : {std::make_pair("argument1", ARRAY_INDEX_NONE), std::make_pair("argument15", 0),
                             std::make_pair("argument", 1)}) {
    ClearError();
    EXPECT_FALSE(Set(name, 5, index)) << name;
    EXPECT_NE(ErrorText().find("illegal access of argument, argument is not provided to script"), std::string::npos);
  }
  // The second value exists in memory but was never passed, and it stays unset after all the
  // refused writes.
  EXPECT_EQ(RValue_Kind(&items[1]), VALUE_UNSET);
}

TEST_F(BuiltinArgumentsTest, NoRunningScriptHasNoArguments) {
  *Script_ArgumentState() = ScriptArgumentState{nullptr, 0};
  EXPECT_EQ(Num("argument_count"), 0);
  // With no script running the array pointer is null, so the write has to be refused on the count
  // before the array is touched.
  EXPECT_FALSE(Set("argument0", 1));
  EXPECT_NE(ErrorText().find("illegal access of argument"), std::string::npos);
}

// ---- game, input, errors ----------------------------------------------------------------------

TEST_F(BuiltinVariablesTest, ConstantsHaveTheirKinds) {
  RValue p = Get("pointer_invalid");
  EXPECT_EQ(RValue_Kind(&p), VALUE_PTR);
  EXPECT_EQ(reinterpret_cast<intptr_t>(p.ptr), -1);
  RValue n = Get("pointer_null");
  EXPECT_EQ(RValue_Kind(&n), VALUE_PTR);
  EXPECT_EQ(n.ptr, nullptr);
  RValue u = Get("undefined");
  EXPECT_EQ(RValue_Kind(&u), VALUE_UNDEFINED);
  // NaN is not equal to itself, so an equality check would fail even on the right value.
  EXPECT_TRUE(std::isnan(Num("NaN")));
  EXPECT_EQ(Num("infinity"), INFINITY);
  EXPECT_EQ(Num("secure_mode"), 0);
  EXPECT_EQ(Num("os_type"), 0);
  EXPECT_EQ(Num("os_browser"), -1);
  EXPECT_EQ(Num("webgl_enabled"), 1);
  EXPECT_EQ(Num("async_load"), -1);
  EXPECT_EQ(Num("application_surface"), -1);
  EXPECT_EQ(Num("font_texture_page_size"), 1024);
}

// Without the assets and event maps they name: no sprite, no event map, no running action.
TEST_F(BuiltinVariablesTest, AbsentAssetsAndMapsGiveTheirAbsentAnswers) {
  // The index is 0 and not -1, so the getters cannot stop at "no sprite chosen": they have to look
  // the sprite up and cope with finding none.
  self->sprite_index = 0;
  for (const char* name : {"sprite_width", "sprite_height", "sprite_xoffset", "sprite_yoffset"}) {
    EXPECT_EQ(Num(name), 0) << name;
  }
  EXPECT_EQ(Num("event_data"), -1);
  EXPECT_EQ(Num("iap_data"), -1);
  EXPECT_EQ(Num("argument_relative"), 0);
  EXPECT_EQ(Num("event_action"), 0);
  room->backgrounds[0].index = 0;
  EXPECT_EQ(Num("background_width", 0), 0);
  EXPECT_EQ(Num("background_height", 0), 0);
}

// display_aa sums the sample counts the device supports; the browser page is the back buffer,
// the window's display size once known, else the swap chain's.
TEST_F(BuiltinVariablesTest, DisplayAntiAliasingAndBrowserSizeComeFromTheDisplay) {
  const DisplayDevice savedDisplay = g_Display;
  const WindowDisplayInfo savedWindow = g_WindowDisplay;
  struct Case {
    int32_t mask, dispW, dispH, clientW, clientH;
    double aa, width, height;
  };
  // In the first two cases the window's display size is 0 and the client size is used. In the last
  // both are known, and 1280 by 720 wins over 640 by 480. The mask bits 2, 4, 8 and 16 add up to
  // 30.
  for (const Case& c : {Case{0, 0, 0, 640, 480, 0, 640, 480}, Case{2 | 4, 0, 0, 800, 600, 6, 800, 600},
                        Case{2 | 4 | 8 | 16, 1280, 720, 640, 480, 30, 1280, 720}}) {
    g_Display.supportedSampleMask = c.mask;
    g_Display.clientWidth = c.clientW;
    g_Display.clientHeight = c.clientH;
    g_WindowDisplay.dispW = c.dispW;
    g_WindowDisplay.dispH = c.dispH;
    EXPECT_EQ(Num("display_aa"), c.aa) << c.mask;
    EXPECT_EQ(Num("browser_width"), c.width) << c.dispW;
    EXPECT_EQ(Num("browser_height"), c.height) << c.dispH;
  }
  g_Display = savedDisplay;
  g_WindowDisplay = savedWindow;
}

// The platform: no phone or tablet, the kernel's version as major * 65536 + minor.
TEST_F(BuiltinVariablesTest, OperatingSystemVariables) {
  EXPECT_EQ(Num("os_type"), 0);
  EXPECT_EQ(Num("os_device"), -1);
  EXPECT_EQ(Num("os_browser"), -1);
  const double version = Num("os_version");
  // The host's kernel is not known in advance, so only the form is checked. A kernel 5.15 would
  // read 5 * 65536 + 15 = 327695, the smallest value with a major number is 65536, and -1 is also
  // allowed.
  EXPECT_TRUE(version == -1 || version >= 65536) << version;
}

// The fields are the local time's, with the full year and months counted from one.
TEST_F(BuiltinVariablesTest, FpsRealIsTheRateOfTheOverlaysLastFrame) {
  DebugOverlay_ResetState();
  // Right after a reset no frame has been measured, and the rate reads 0 instead of dividing by a
  // missing frame time.
  EXPECT_EQ(Num("fps_real"), 0);
  DebugOverlay_BeginFrame();
  DebugOverlay_EndFrame();
  EXPECT_FLOAT_EQ(static_cast<float>(Num("fps_real")), DebugOverlay_FpsReal());
  DebugOverlay_ResetState();
}

TEST_F(BuiltinVariablesTest, CalendarFieldsCountFromOne) {
  // A second boundary between the reads and the reference would mix two times: try again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::time_t before = std::time(nullptr);
    const double year = Num("current_year"), month = Num("current_month"), day = Num("current_day");
    const double weekday = Num("current_weekday"), hour = Num("current_hour"), minute = Num("current_minute");
    const double second = Num("current_second");
    if (std::time(nullptr) != before) continue;
    std::tm tm{};
    ASSERT_NE(localtime_r(&before, &tm), nullptr);
    EXPECT_EQ(year, tm.tm_year + 1900);
    EXPECT_EQ(month, tm.tm_mon + 1);
    EXPECT_EQ(day, tm.tm_mday);
    // The weekday is passed on as the C library counts it, from 0 for Sunday; only the month and
    // the year are shifted.
    EXPECT_EQ(weekday, tm.tm_wday);
    EXPECT_EQ(hour, tm.tm_hour);
    EXPECT_EQ(minute, tm.tm_min);
    EXPECT_EQ(second, tm.tm_sec);
    return;
  }
  FAIL() << "the clock kept crossing second boundaries";
}

// The date built-ins' UTC setting holds for the calendar variables too.
TEST_F(BuiltinVariablesTest, CalendarFieldsFollowTheDateTimeZone) {
  // In a TZ string the sign is reversed, so this zone is five hours ahead of UTC. Local and UTC
  // hours therefore differ, and a getter that ignored the setting could not pass by chance.
  ScopedEnv zone("TZ", "XST-5");
  Date_SetLocal(false);
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::time_t before = std::time(nullptr);
    const double hour = Num("current_hour");
    if (std::time(nullptr) != before) continue;
    std::tm tm{};
    ASSERT_NE(gmtime_r(&before, &tm), nullptr);
    EXPECT_EQ(hour, tm.tm_hour);
    // This leaves the loop and not the test, so that the switch back to local time after the loop
    // still runs.
    break;
  }
  Date_SetLocal(true);
}

// current_time is the runner's microsecond clock in whole milliseconds.
TEST_F(BuiltinVariablesTest, CurrentTimeIsTheClockInMilliseconds) {
  // The clock is read before and after, and the variable must lie between the two readings once
  // both are cut to whole milliseconds.
  const uint64_t before = Timing_GetMicroseconds();
  const double now = Num("current_time");
  const uint64_t after = Timing_GetMicroseconds();
  EXPECT_GE(now, static_cast<double>(before / 1000));
  EXPECT_LE(now, static_cast<double>(after / 1000));
  EXPECT_EQ(now, std::floor(now));
}

TEST_F(BuiltinVariablesTest, WorkingDirectoryIsBuiltOnceFromTheGameFile) {
  // The path is pointed at arrays local to this test, so the saved pointer has to be restored
  // before they go out of scope.
  char* const saved = g_RunnerState.dataFilePath;
  char first[] = "/games/kestrune/data.win";
  char second[] = "/elsewhere/data.win";
  g_RunnerState.dataFilePath = first;
  EXPECT_EQ(Text("working_directory"), "/games/kestrune/");
  const std::string hashes(70, '#');
  EXPECT_EQ(consoles.Silent(), hashes + "\n####!!!!$$$$$$ pwd - /games/kestrune/\n" + hashes + "\n");
  // The data file path changes but the directory does not: the text made by the first read is kept
  // until it is freed in TearDown.
  g_RunnerState.dataFilePath = second;
  EXPECT_EQ(Text("working_directory"), "/games/kestrune/");
  g_RunnerState.dataFilePath = saved;
  const std::string save = Text("game_save_id");
  // The next line takes the last character, which is undefined for an empty string, so an empty
  // result has to stop the test here.
  ASSERT_FALSE(save.empty());
  EXPECT_EQ(save.back(), '/');
  EXPECT_EQ(Text("temp_directory").back(), '/');
  EXPECT_EQ(Text("program_directory").back(), '/');
}

TEST_F(BuiltinVariablesTest, CaptionsAndErrorLastKeepStrings) {
  EXPECT_TRUE(SetText("caption_score", "Points: "));
  EXPECT_STREQ(g_RunnerGlobals.captionScore, "Points: ");
  EXPECT_EQ(Text("caption_score"), "Points: ");
  Set("caption_score", 1);
  EXPECT_EQ(g_RunnerGlobals.captionScore, nullptr);
  // The mark is cleared first, so finding it set afterwards shows that writing show_score asks for
  // the caption to be redrawn or rebuilt.
  g_RunnerGlobals.captionChanged = false;
  Set("show_score", 0.4);
  EXPECT_FALSE(g_RunnerGlobals.showScore);
  EXPECT_TRUE(g_RunnerGlobals.captionChanged);

  RValue message;
  RValue_InitUnset(&message);
  RValue_SetString(&message, "broken");
  EXPECT_TRUE(Variable_SetValue(self, Index("error_last"), ARRAY_INDEX_NONE, &message));
  // The setter shares the counted string and does not copy its text. The count of 2 is made up of
  // the local value and the error state.
  EXPECT_EQ(Error_GetLastString(), message.pString);
  EXPECT_EQ(message.pString->refCount, 2);
  RValue read = Get("error_last");
  EXPECT_EQ(read.pString, message.pString);
  RValue_Free(&read);
  RValue_Free(&message);
  // Both local values have been freed by now, so the text survives only through the error state's
  // own reference.
  EXPECT_STREQ(Error_GetLast(), "broken");
  // Here 0.5 already counts as on, unlike the plain and nonzero flags, which round it to off.
  Set("error_occurred", 0.5);
  EXPECT_EQ(Num("error_occurred"), 1);
  Set("error_occurred", 0.4);
  EXPECT_EQ(Num("error_occurred"), 0);
}

TEST_F(BuiltinVariablesTest, InputWritesKeepOnlyValidValues) {
  IO_ResetAll();
  Set("mouse_button", 2);
  EXPECT_EQ(Num("mouse_button"), 2);
  // An invalid value is ignored, not clamped or reset, so the earlier button 2 stays; the key code
  // 300 below leaves 65 in the same way.
  Set("mouse_button", 5);
  EXPECT_EQ(Num("mouse_button"), 2);
  Set("keyboard_key", 65);
  Set("keyboard_key", 300);
  EXPECT_EQ(Num("keyboard_key"), 65);
  SetText("keyboard_lastchar", "Qx");
  EXPECT_EQ(Text("keyboard_lastchar"), "Q");
  // A number is not taken as a character code here and changes nothing. For keyboard_string,
  // further down, a number clears the text instead.
  Set("keyboard_lastchar", 66);
  EXPECT_EQ(Text("keyboard_lastchar"), "Q");
  // The empty text's first byte is its terminator: the last character is cleared.
  SetText("keyboard_lastchar", "");
  EXPECT_EQ(IO_GetLastChar(), 0);
  EXPECT_EQ(Text("keyboard_lastchar"), "");
  SetText("keyboard_string", "hello");
  EXPECT_EQ(Text("keyboard_string"), "hello");
  Set("keyboard_string", 3);
  EXPECT_EQ(Text("keyboard_string"), "");
  IO_ResetAll();
}

// A typed character is its whole code point, read back as its UTF-8 encoding; what the encoder
// makes of a code point that is no character is passed through as it is.
TEST_F(BuiltinVariablesTest, KeyboardLastCharIsTheTypedCodePointInUtf8) {
  // An example of the encoding: 0x0436 is 16 * 64 + 54, so its two bytes are 0xC0 + 16 = 0xD0 and
  // 0x80 + 54 = 0xB6. The rows cover the last code point of the two-byte form and values beyond
  // the valid range.
  const struct {
    const char* what;
    int code;
    const char* text;
  } kCases[] = {
      {"a Cyrillic letter", 0x0436, "\xD0\xB6"},
      {"ASCII", 'A', "A"},
      {"Latin-1", 0x00E9, "\xC3\xA9"},
      {"the last two-byte code point", 0x07FF, "\xDF\xBF"},
      {"a three-byte code point", 0x20AC, "\xE2\x82\xAC"},
      {"a four-byte code point", 0x1F600, "\xF0\x9F\x98\x80"},
      {"the last code point", 0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {"a lone surrogate", 0xD800, "\xED\xA0\x80"},
      {"past the last code point", 0x110000, "\xF4\x90\x80\x80"},
      {"a control character", 8, "\x08"},
      {"none", 0, ""},
  };
  // The device queries are replaced by "no key held" and "no cursor", so the copied input state
  // depends only on the posted characters and not on the machine running the test.
  IO_Seams().keyHeld = [](int) { return false; };
  IO_Seams().cursorScreen = [](int*, int*) { return false; };
  for (const auto& c : kCases) {
    IO_ResetAll();
    IO_CopyMessageState();  // takes the reset request
    // A posted character becomes visible to the variables only after the next copy of the message
    // state, which is why the copy is repeated before the read.
    IO_PostChar(c.code);
    IO_CopyMessageState();
    EXPECT_EQ(Text("keyboard_lastchar"), c.text) << c.what;
  }
  // A script still sets one byte, taken as signed; it reads back as that byte's code point.
  SetText("keyboard_lastchar", "\xC3\xA9");
  // The first byte, 0xC3, is 195, and as a signed byte that is 195 - 256 = -61. The read takes it
  // as code point 195 = 3 * 64 + 3, which encodes as 0xC3 0x83.
  EXPECT_EQ(IO_GetLastChar(), -61);
  EXPECT_EQ(Text("keyboard_lastchar"), "\xC3\x83");
  SetText("keyboard_lastchar", "\x7F");
  EXPECT_EQ(Text("keyboard_lastchar"), "\x7F");
  IO_ResetSeams();
  IO_ResetAll();
}

// ---- physics ----------------------------------------------------------------------------------

TEST_F(BuiltinVariablesTest, PhysicsGettersNeedABody) {
  // The physics variables have consecutive indices, so the loop covers the whole range with both
  // ends included. Without a body the read still succeeds and gives undefined; it is not refused.
  for (int32_t i = Index("phy_rotation"); i <= Index("phy_col_normal_y"); ++i) {
    RValue r;
    RValue_InitUnset(&r);
    EXPECT_TRUE(Variable_GetValue(self, i, 0, &r));
    EXPECT_EQ(RValue_Kind(&r), VALUE_UNDEFINED) << BuiltinVariable_GetName(i);
  }
}

TEST_F(BuiltinVariablesTest, PhysicsSettersReportMissingBodyOrWorld) {
  EXPECT_FALSE(Set("phy_rotation", 45));
  EXPECT_NE(ErrorText().find("Can not set the physics property for object \"obj_a\", as physics have not been "
                             "enabled for this object."),
            std::string::npos);
  ClearError();
  // This setter needs the room's world before it looks at the body, so in a room without physics
  // it reports the room and not the object.
  EXPECT_FALSE(Set("phy_position_x", 1));
  EXPECT_NE(ErrorText().find("Can not set any physics properties as physics has not been in this room."),
            std::string::npos);
}

// In a room with a world, an instance that was never given a body reads undefined and every
// write reports the missing body.
TEST_F(BuiltinVariablesTest, PhysicsFindsNoBodyEvenInARoomWithAWorld) {
  room->physicsWorld = Physics_CreateWorld(0.1f, 50);
  room->pixelsToMetres = 0.1f;
  room->speed = 50;
  for (int32_t i = Index("phy_rotation"); i <= Index("phy_col_normal_y"); ++i) {
    RValue r;
    RValue_InitUnset(&r);
    EXPECT_TRUE(Variable_GetValue(self, i, 0, &r));
    EXPECT_EQ(RValue_Kind(&r), VALUE_UNDEFINED) << BuiltinVariable_GetName(i);
  }
  // Now that the room has a world, the position setter gets past that check and reports the
  // missing body like the others.
  for (const char* name : {"phy_rotation", "phy_position_y", "phy_speed_x", "phy_active"}) {
    ClearError();
    EXPECT_FALSE(Set(name, 1)) << name;
    EXPECT_NE(ErrorText().find("Can not set the physics property for object \"obj_a\", as physics have not been "
                               "enabled for this object."),
              std::string::npos)
        << name;
  }
  Physics_DestroyWorld(room->physicsWorld);
  // The pointer is cleared after the world is destroyed, so that nothing run during teardown can
  // reach it through the room.
  room->physicsWorld = nullptr;
}

}  // namespace builtin_variables_test

namespace builtin_variables_test {

// The loader binds the names compiled code uses to registry indices; the code then reads and
// writes through those indices only.
TEST_F(BuiltinVariablesTest, CompiledCodeReachesVariablesThroughBoundIndices) {
  // The ids start at -1 and are filled in by the binding, so the indices checked below cannot be
  // left over from the setup.
  CompiledVariableRecord x{"x", -1}, alarm{"alarm", -1}, roomSpeed{"room_speed", -1}, fps{"fps", -1};
  // The list has no separate count; the null pointer at its end marks where it stops.
  CompiledVariableRecord* variables[] = {&x, &alarm, &roomSpeed, &fps, nullptr};
  CompiledCodeLink link{};
  link.variables = variables;
  CompiledCode_Install(&link);
  EXPECT_EQ(CompiledCode_BindNames(), 0);
  EXPECT_EQ(x.id, 0);
  EXPECT_EQ(alarm.id, 16);
  EXPECT_EQ(roomSpeed.id, 133);
  EXPECT_EQ(fps.id, 188);

  RValue v = Real(7.5);
  EXPECT_TRUE(Variable_SetValue(self, x.id, ARRAY_INDEX_NONE, &v));
  RValue_SetReal(&v, 4);
  EXPECT_TRUE(Variable_SetValue(self, alarm.id, 2, &v));
  RValue_SetReal(&v, 45);
  EXPECT_TRUE(Variable_SetValue(self, roomSpeed.id, ARRAY_INDEX_NONE, &v));
  // A read-only variable binds like any other; only the write through its index is refused.
  EXPECT_FALSE(Variable_SetValue(self, fps.id, ARRAY_INDEX_NONE, &v));
  RValue r;
  RValue_InitUnset(&r);
  EXPECT_TRUE(Variable_GetValue(self, x.id, ARRAY_INDEX_NONE, &r));
  EXPECT_EQ(r.val, 7.5);
  EXPECT_TRUE(Variable_GetValue(self, alarm.id, 2, &r));
  EXPECT_EQ(r.val, 4);
  EXPECT_EQ(room->speed, 45);
  // The link and its records are local to this test, so they are uninstalled before they go out of
  // scope.
  CompiledCode_Install(nullptr);
}

}  // namespace builtin_variables_test
