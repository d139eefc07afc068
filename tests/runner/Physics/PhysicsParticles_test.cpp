// Physics particles: single particles, groups and their slots, flags and categories, region
// deletion, the data export layout, the particle built-ins' messages, and a deterministic solver.
#include <gtest/gtest.h>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"

#include <cstring>
#include <map>
#include <random>
#include <set>

#include "runner/Javascript/JS_Object.h"
#include "runner/Physics/PhysicsParticles.h"
#include "runner/Physics/PhysicsTestSupport.h"
#include "runner/Platform/ScriptObjectTestSupport.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/DS_Registry.h"
#include "tests/runner/Javascript/JSTestSupport.h"

namespace physics_particles_test {

class PhysicsParticleTest : public PhysicsTest {
 protected:
  double P(const char* name, std::vector<double> args) { return Real(name, nullptr, std::move(args)); }
  void Begin(double x, double y) {
    Call("physics_particle_group_begin", nullptr, {0, 0, x, y, 0, 0, 0, 0, 0xFF, 1, 1, 0});
  }
};

TEST_F(PhysicsParticleTest, SingleParticlesTakeIndicesColoursAndCategories) {
  EXPECT_EQ(P("physics_particle_create", {0, 10, 20, 0, 0, 0x336699, 0.5, 7}), 0);
  EXPECT_EQ(P("physics_particle_create", {4, 30, 40, 1, 2, 0, 1, 0}), 1);
  EXPECT_EQ(P("physics_particle_count", {}), 2);
  std::vector<uint8_t> out;
  PhysicsWorld_GetParticleData(World(), 1 | 2 | 4 | 8 | 16, 0, 1, &out);
  ASSERT_EQ(out.size(), 4u + 8 + 8 + 4 + 4);
  uint32_t flags, colour;
  float xy[2];
  int32_t category;
  std::memcpy(&flags, &out[0], 4);
  std::memcpy(xy, &out[4], 8);
  std::memcpy(&colour, &out[20], 4);
  std::memcpy(&category, &out[24], 4);
  EXPECT_EQ(flags, 0u);
  EXPECT_FLOAT_EQ(xy[0], 10);
  EXPECT_FLOAT_EQ(xy[1], 20);
  EXPECT_EQ(colour, 127u << 24 | 0x99u << 16 | 0x66u << 8 | 0x33u);  // alpha, red, green, blue
  EXPECT_EQ(category, 7);
}

TEST_F(PhysicsParticleTest, DataOfPositionsAndColoursComesInThatOrder) {
  P("physics_particle_create", {0, 1, 2, 0, 0, 0xFF, 1, 0});
  P("physics_particle_create", {0, 3, 4, 0, 0, 0xFF00, 1, 0});
  std::vector<uint8_t> out;
  PhysicsWorld_GetParticleData(World(), 2 | 8, 0, 2, &out);
  ASSERT_EQ(out.size(), 24u);
  float x;
  uint32_t c;
  std::memcpy(&x, &out[12], 4);
  std::memcpy(&c, &out[20], 4);
  EXPECT_FLOAT_EQ(x, 3);
  EXPECT_EQ(c, 0xFF00FF00u);
  out.clear();
  PhysicsWorld_GetParticleData(World(), 2, 2, 2, &out);  // first past the count: nothing
  EXPECT_TRUE(out.empty());
}

TEST_F(PhysicsParticleTest, DataGoesIntoAScriptBufferAtItsPositionWhichStays) {
  P("physics_particle_create", {0, 1, 2, 0, 0, 0xFF, 1, 0});
  P("physics_particle_create", {0, 3, 4, 0, 0, 0xFF00, 1, 0});
  const int32_t index = Buffer_Create(4, eBuffer_Grow, 4);
  IBuffer* buffer = Buffer_Get(index);
  ASSERT_NE(buffer, nullptr);
  buffer->Seek(eBuffer_SeekStart, 2);  // the first value is aligned to 4, the position comes back to 2
  EXPECT_EQ(P("physics_particle_get_data", {static_cast<double>(index), 2 | 8}), -1);
  EXPECT_EQ(buffer->m_Position, 2);
  ASSERT_GE(buffer->m_Size, 4 + 24);
  float x;
  uint32_t c;
  std::memcpy(&x, buffer->m_pData + 4 + 12, 4);
  std::memcpy(&c, buffer->m_pData + 4 + 20, 4);
  EXPECT_FLOAT_EQ(x, 3);
  EXPECT_EQ(c, 0xFF00FF00u);
  // One particle, at the position.
  buffer->Seek(eBuffer_SeekStart, 0);
  P("physics_particle_get_data_particle", {1, static_cast<double>(index), 2});
  std::memcpy(&x, buffer->m_pData, 4);
  EXPECT_FLOAT_EQ(x, 3);
  Buffer_DeleteByIndex(index);
  EXPECT_EQ(P("physics_particle_get_data", {static_cast<double>(index), 2}), -1);
  EXPECT_TRUE(Saw("Illegal Buffer Index"));
}

// An index past the particles, the last index an integer holds among them, writes nothing and
// leaves the buffer as it was.
TEST_F(PhysicsParticleTest, DataOfAParticleThatIsNotThereWritesNothing) {
  P("physics_particle_create", {0, 1, 2, 0, 0, 0xFF, 1, 0});
  const int32_t index = Buffer_Create(8, eBuffer_Fixed, 1);
  IBuffer* buffer = Buffer_Get(index);
  ASSERT_NE(buffer, nullptr);
  for (double particle : {1.0, -1.0, 2147483647.0, -2147483648.0}) {
    std::memset(buffer->m_pData, 0xAB, 8);
    EXPECT_EQ(P("physics_particle_get_data_particle", {particle, static_cast<double>(index), 2}), -1) << particle;
    EXPECT_EQ(buffer->m_Position, 0) << particle;
    for (int k = 0; k < 8; ++k) EXPECT_EQ(buffer->m_pData[k], 0xAB) << particle << " " << k;
  }
  Buffer_DeleteByIndex(index);
}

TEST_F(PhysicsParticleTest, GroupSlotsAreReusedFromTheLowest) {
  Begin(100, 100);
  Call("physics_particle_group_circle", nullptr, {20});
  EXPECT_EQ(P("physics_particle_group_end", {}), 0);
  Begin(300, 100);
  EXPECT_EQ(P("physics_particle_group_end", {}), 1);  // the shape stays for the next group
  EXPECT_GT(P("physics_particle_group_count", {0}), 0);
  Call("physics_particle_group_delete", nullptr, {0});
  EXPECT_EQ(P("physics_particle_group_count", {0}), 0);
  Begin(100, 300);
  EXPECT_EQ(P("physics_particle_group_end", {}), 0);
  EXPECT_EQ(P("physics_particle_group_count", {7}), 0);  // out of range
}

// Groups that catch no particle: each still takes a slot, holds it while it stays empty and gives
// it back when deleted or joined.
class PhysicsEmptyGroupTest;
struct EmptyGroupCase {
  const char* name;
  void (*shape)(PhysicsEmptyGroupTest*);
};

class PhysicsEmptyGroupTest : public PhysicsParticleTest, public ::testing::WithParamInterface<EmptyGroupCase> {
 public:
  void Shape() { GetParam().shape(this); }
  void Do(const char* name, std::vector<double> args) { Call(name, nullptr, std::move(args)); }
};

const EmptyGroupCase kEmptyGroupCases[] = {
    {"NoShape", [](PhysicsEmptyGroupTest*) {}},
    {"EmptyPolygon", [](PhysicsEmptyGroupTest* t) { t->Do("physics_particle_group_polygon", {}); }},
    {"TwoPointPolygon",
     [](PhysicsEmptyGroupTest* t) {
       t->Do("physics_particle_group_polygon", {});
       t->Do("physics_particle_group_add_point", {0, 0});
       t->Do("physics_particle_group_add_point", {10, 0});
     }},
    {"SystemFull",
     [](PhysicsEmptyGroupTest* t) {
       t->Do("physics_particle_set_max_count", {1});
       t->Do("physics_particle_create", {0, 700, 700, 0, 0, 0, 1, 0});
       t->Do("physics_particle_group_circle", {20});
     }},
};

TEST_P(PhysicsEmptyGroupTest, TakesASlotAndKeepsIt) {
  Begin(100, 200);
  Shape();
  const double particles = P("physics_particle_count", {});
  EXPECT_EQ(P("physics_particle_group_end", {}), 0);
  EXPECT_EQ(P("physics_particle_count", {}), particles);
  EXPECT_EQ(P("physics_particle_group_count", {0}), 0);
  EXPECT_NEAR(P("physics_particle_group_get_x", {0}), 100, 1e-3);  // the group is there, at its place
  EXPECT_NEAR(P("physics_particle_group_get_y", {0}), 200, 1e-3);
  EXPECT_EQ(P("physics_particle_group_end", {}), 1);  // slot 0 stays taken
  // Particles going elsewhere do not take the empty group with them.
  P("physics_particle_create", {0, 700, 700, 0, 0, 0, 1, 0});
  Call("physics_particle_delete_region_circle", nullptr, {700, 700, 5});
  EXPECT_NEAR(P("physics_particle_group_get_x", {0}), 100, 1e-3);
  Call("physics_particle_group_delete", nullptr, {0});
  EXPECT_EQ(P("physics_particle_group_get_x", {0}), 0);
  EXPECT_EQ(P("physics_particle_group_end", {}), 0);
  EXPECT_EQ(Errors(), "");  // silent without the debug assertion hook
}

TEST_P(PhysicsEmptyGroupTest, JoinedIntoAnotherGivesItsSlotBack) {
  Begin(300, 100);
  Shape();
  ASSERT_EQ(P("physics_particle_group_end", {}), 0);
  Call("physics_particle_set_max_count", nullptr, {0});
  Begin(100, 100);
  Call("physics_particle_group_circle", nullptr, {10});
  ASSERT_EQ(P("physics_particle_group_end", {}), 1);
  const double na = P("physics_particle_group_count", {1});
  ASSERT_GT(na, 0);
  Call("physics_particle_group_join", nullptr, {1, 0});
  EXPECT_EQ(P("physics_particle_group_count", {1}), na);
  EXPECT_EQ(P("physics_particle_group_get_x", {0}), 0);
  Begin(300, 100);
  EXPECT_EQ(P("physics_particle_group_end", {}), 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PhysicsEmptyGroupTest, ::testing::ValuesIn(kEmptyGroupCases),
                         [](const ::testing::TestParamInfo<EmptyGroupCase>& info) { return info.param.name; });

TEST_F(PhysicsParticleTest, AGroupWhoseLastParticleGoesGivesItsSlotBack) {
  Begin(100, 100);
  Call("physics_particle_group_circle", nullptr, {10});
  ASSERT_EQ(P("physics_particle_group_end", {}), 0);
  ASSERT_GT(P("physics_particle_group_count", {0}), 0);
  Call("physics_particle_delete_region_circle", nullptr, {100, 100, 30});
  EXPECT_EQ(P("physics_particle_count", {}), 0);
  EXPECT_EQ(P("physics_particle_group_get_x", {0}), 0);
  Begin(100, 100);
  EXPECT_EQ(P("physics_particle_group_end", {}), 0);
}

TEST_F(PhysicsParticleTest, AGroupPolygonOfTwoPointsIsReportedWithDebuggingOn) {
  Physics_InstallAssertHandler();
  Begin(0, 0);
  Call("physics_particle_group_polygon", nullptr, {});
  Call("physics_particle_group_add_point", nullptr, {0, 0});
  Call("physics_particle_group_add_point", nullptr, {10, 0});
  EXPECT_EQ(P("physics_particle_group_end", {}), 0);
  EXPECT_TRUE(Saw("3 <= count && count <= b2_maxPolygonVertices"));
  EXPECT_EQ(P("physics_particle_count", {}), 0);
}

// Points in a line enclose nothing: the group is made empty and reported, however long the line
// (the fit check, which goes by area, let a long one fill its whole length with particles).
TEST_F(PhysicsParticleTest, AGroupPolygonOfPointsInALineIsEmptyAndReported) {
  Physics_InstallAssertHandler();
  for (const double length : {200.0, 2e7}) {
    SCOPED_TRACE(length);
    Begin(0, 0);
    Call("physics_particle_group_polygon", nullptr, {});
    for (const double t : {0.0, 100.0, length}) Call("physics_particle_group_add_point", nullptr, {t, t});
    EXPECT_EQ(P("physics_particle_group_end", {}), 0);
    EXPECT_EQ(P("physics_particle_count", {}), 0);
    Call("physics_particle_group_delete", nullptr, {0});
  }
  EXPECT_TRUE(Saw("polygon points too close together or in a line"));
}

// A polygon is the convex hull of its points, whatever their order, as the engine's polygon set-up
// makes it: a square given corner by corner across (a bowtie) and a square with a notch cut into
// one side both fill, and delete, as the square.
TEST_F(PhysicsParticleTest, AGroupOrRegionPolygonIsTheHullOfItsPoints) {
  using Points = std::vector<std::pair<double, double>>;
  const Points square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  const struct {
    const char* what;
    Points points;
  } cases[] = {{"in order", square},
               {"across", {{0, 0}, {100, 100}, {100, 0}, {0, 100}}},
               {"notched", {{0, 0}, {100, 0}, {100, 100}, {50, 20}, {0, 100}}}};
  double filled = -1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Begin(0, 0);
    Call("physics_particle_group_polygon", nullptr, {});
    for (const auto& [x, y] : c.points) Call("physics_particle_group_add_point", nullptr, {x, y});
    EXPECT_EQ(P("physics_particle_group_end", {}), 0);
    const double count = P("physics_particle_count", {});
    if (filled < 0) filled = count;
    EXPECT_GT(count, 0);
    EXPECT_EQ(count, filled);
    std::vector<float> xy;
    for (const auto& [x, y] : c.points) {
      xy.push_back(static_cast<float>(x));
      xy.push_back(static_cast<float>(y));
    }
    PhysicsWorld_DestroyParticlesInPolygon(World(), xy.data(), static_cast<int32_t>(c.points.size()));
    EXPECT_EQ(P("physics_particle_count", {}), 0);
    Call("physics_particle_group_delete", nullptr, {0});
  }
  EXPECT_EQ(Errors(), "");
}

TEST_F(PhysicsParticleTest, AZeroBoxExtentBecomesOne) {
  Physics_SetScale(World(), 1.0f);
  Call("physics_particle_set_radius", nullptr, {0.25});
  Begin(0, 0);
  Call("physics_particle_group_box", nullptr, {0, 5});
  EXPECT_EQ(P("physics_particle_group_end", {}), 0);
  // A 2 x 10 box on a lattice of 0.375: 6 columns by 27 rows.
  const double x0 = P("physics_particle_group_get_centre_x", {0});
  EXPECT_NEAR(x0, 0, 0.5);
  std::vector<uint8_t> out;
  int32_t first = 0, end = 0;
  ASSERT_TRUE(PhysicsWorld_GroupRange(World(), 0, &first, &end));
  PhysicsWorld_GetParticleData(World(), 2, first, end, &out);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (size_t i = 0; i < out.size(); i += 8) {
    float p[2];
    std::memcpy(p, &out[i], 8);
    minX = std::min(minX, p[0]);
    maxX = std::max(maxX, p[0]);
    minY = std::min(minY, p[1]);
    maxY = std::max(maxY, p[1]);
  }
  EXPECT_GE(minX, -1.0f);
  EXPECT_LE(maxX, 1.0f);
  EXPECT_GE(minY, -5.0f);
  EXPECT_LE(maxY, 5.0f);
  EXPECT_GT(maxY - minY, 9.0f);
}

TEST_F(PhysicsParticleTest, ANinthPolygonPointIsIgnored) {
  Physics_SetScale(World(), 1.0f);
  Begin(0, 0);
  Call("physics_particle_group_polygon", nullptr, {});
  for (int i = 0; i < 9; ++i) {
    const double a = 2 * 3.14159265 * i / 8;
    Call("physics_particle_group_add_point", nullptr, {10 * std::cos(a), 10 * std::sin(a)});
  }
  EXPECT_EQ(P("physics_particle_group_end", {}), 0);
  EXPECT_EQ(Errors(), "");
}

TEST_F(PhysicsParticleTest, JoiningMovesBsParticlesIntoA) {
  Begin(100, 100);
  Call("physics_particle_group_circle", nullptr, {10});
  const double a = P("physics_particle_group_end", {});
  Begin(300, 100);
  const double b = P("physics_particle_group_end", {});
  const double na = P("physics_particle_group_count", {a}), nb = P("physics_particle_group_count", {b});
  P("physics_particle_create", {0, 0, 0, 0, 0, 0, 1, 0});
  Call("physics_particle_group_join", nullptr, {a, b});
  EXPECT_EQ(P("physics_particle_group_count", {a}), na + nb);
  EXPECT_EQ(P("physics_particle_group_count", {b}), 0);
}

TEST_F(PhysicsParticleTest, CategoryZeroSetsEveryParticlesFlags) {
  P("physics_particle_create", {0, 0, 0, 0, 0, 0, 1, 1});
  P("physics_particle_create", {0, 5, 0, 0, 0, 0, 1, 2});
  Call("physics_particle_set_category_flags", nullptr, {2, kParticleWall});
  std::vector<uint8_t> out;
  PhysicsWorld_GetParticleData(World(), 1, 0, 2, &out);
  uint32_t f[2];
  std::memcpy(f, out.data(), 8);
  EXPECT_EQ(f[0], 0u);
  EXPECT_EQ(f[1], kParticleWall);
  Call("physics_particle_set_category_flags", nullptr, {0, kParticleViscous});
  out.clear();
  PhysicsWorld_GetParticleData(World(), 1, 0, 2, &out);
  std::memcpy(f, out.data(), 8);
  EXPECT_EQ(f[0], kParticleViscous);
  EXPECT_EQ(f[1], kParticleViscous);
}

TEST_F(PhysicsParticleTest, RegionsDeleteWhatTheyCover) {
  for (int i = 0; i < 10; ++i) P("physics_particle_create", {0, double(i * 10), 0, 0, 0, 0, 1, 0});
  Call("physics_particle_delete_region_circle", nullptr, {0, 0, 15});  // 0 and 10
  EXPECT_EQ(P("physics_particle_count", {}), 8);
  Call("physics_particle_delete_region_box", nullptr, {40, 0, 5, 5});  // 40
  EXPECT_EQ(P("physics_particle_count", {}), 7);
  Call("physics_particle_delete", nullptr, {0});
  EXPECT_EQ(P("physics_particle_count", {}), 6);
  const float square[] = {55, -5, 75, -5, 75, 5, 55, 5};  // 60 and 70
  PhysicsWorld_DestroyParticlesInPolygon(World(), square, 4);
  EXPECT_EQ(P("physics_particle_count", {}), 4);
}

// What the first point's valueOf does to the list of points before it answers 55.
enum class PolyListChange { kDestroy, kClear, kGrow };
PolyListChange g_PolyListChange = PolyListChange::kDestroy;
int32_t g_PolyList = -1;

void PolyListValueOf(RValue* result, CInstance*, CInstance*, int, RValue*) {
  if (g_PolyListChange == PolyListChange::kDestroy) {
    DsList_DestroyIndex(g_PolyList);
  } else if (CDS_List* list = DsList_Lookup(g_PolyList)) {
    if (g_PolyListChange == PolyListChange::kClear) list->Clear();
    RValue far;
    RValue_InitUnset(&far);
    RValue_SetReal(&far, 1000);
    for (int i = 0; g_PolyListChange == PolyListChange::kGrow && i < 1000; ++i) list->Add(&far);
  }
  RValue_SetReal(result, 55);
}

// The polygon is the list's points as they stood when the call took them: converting a point
// runs script code that may destroy, clear or grow the list under the reading.
TEST_F(PhysicsParticleTest, RegionPolygonReadsItsPointsBeforeConvertingThem) {
  for (PolyListChange change : {PolyListChange::kDestroy, PolyListChange::kClear, PolyListChange::kGrow}) {
    SCOPED_TRACE(static_cast<int>(change));
    ScriptObjectTest_ResetAll();
    ScriptObjectTest_StartStandardObjects();
    for (int i = 0; i < 10; ++i) P("physics_particle_create", {0, double(i * 10), 0, 0, 0, 0, 1, 0});
    TBObjectBase* object = JS_AllocObject(0);
    JS_InitStandardObject(object);
    JS_DefineMethod(object, "valueOf", &PolyListValueOf, 0);
    g_PolyListChange = change;
    g_PolyList = DsList_Create();
    CDS_List* list = DsList_Lookup(g_PolyList);
    RValue first = jstest::Obj(object);
    list->Add(&first);
    const double rest[] = {-5, 75, -5, 75, 5, 55, 5};  // with 55 first: the square over 60 and 70
    for (double d : rest) {
      RValue v;
      RValue_InitUnset(&v);
      RValue_SetReal(&v, d);
      list->Add(&v);
    }
    Call("physics_particle_delete_region_poly", nullptr, {double(g_PolyList)});
    EXPECT_EQ(P("physics_particle_count", {}), 8);
    DsList_DestroyIndex(g_PolyList);
    Call("physics_particle_delete_region_box", nullptr, {0, 0, 1000, 1000});
    ScriptObjectTest_ResetAll();
  }
}

TEST_F(PhysicsParticleTest, BuiltinsWithoutAWorldNameThemselves) {
  Physics_DestroyWorld(room->physicsWorld);
  room->physicsWorld = nullptr;
  EXPECT_EQ(P("physics_particle_count", {}), -1);
  EXPECT_TRUE(Saw("physics_particle_count() The current room does not have a physics world representation"));
  Call("physics_particle_draw", nullptr, {0, 0, 0, 0});
  EXPECT_TRUE(Saw("physics_particles_draw() The current room does not have a physics world representation"));
  EXPECT_EQ(P("physics_particle_get_radius", {}), -1);
  EXPECT_TRUE(Saw("physics_particle_radius() The current room does not have a physics world representation"));
}

TEST_F(PhysicsParticleTest, ParametersRoundTrip) {
  Call("physics_particle_set_radius", nullptr, {4});
  EXPECT_NEAR(P("physics_particle_get_radius", {}), 4, 1e-5);
  Call("physics_particle_set_density", nullptr, {2});
  EXPECT_EQ(P("physics_particle_get_density", {}), 2);
  Call("physics_particle_set_gravity_scale", nullptr, {0.5});
  EXPECT_EQ(P("physics_particle_get_gravity_scale", {}), 0.5);
  Call("physics_particle_set_max_count", nullptr, {1});
  EXPECT_EQ(P("physics_particle_create", {0, 0, 0, 0, 0, 0, 1, 0}), 0);
  EXPECT_EQ(P("physics_particle_create", {0, 0, 0, 0, 0, 0, 1, 0}), -1);
}

// Liquid falls onto a static floor, spreads and stays above it; the same seeded scene run twice
// gives the same bytes.
std::vector<uint8_t> RunLiquid(PhysicsParticleTest* t, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> jitter(-2, 2);
  t->Call("physics_particle_set_radius", nullptr, {3});
  for (int i = 0; i < 200; ++i) {
    const uint32_t flags = i % 3 == 0 ? kParticleViscous : 0;
    t->Call("physics_particle_create", nullptr,
            {double(flags), 100 + (i % 20) * 5 + jitter(rng), 50 + (i / 20) * 5 + jitter(rng), 0, 0, 0xFF, 1, 0});
  }
  for (int i = 0; i < 90; ++i) Physics_UpdateRoom(t->room, 60, false);
  std::vector<uint8_t> out;
  PhysicsWorld_GetParticleData(t->World(), 2 | 4, 0, PhysicsWorld_ParticleCount(t->World()), &out);
  return out;
}

TEST_F(PhysicsParticleTest, LiquidRestsOnTheFloorAndSeededRunsAreEqual) {
  LoadAndBuild({Obj("obj_floor")});
  CInstance* floor = Spawn(0, 0, 150, 200);
  BindBox(floor, 300, 10, 0);
  const std::vector<uint8_t> first = RunLiquid(this, 42);
  for (size_t i = 0; i < first.size(); i += 16) {
    float p[2];
    std::memcpy(p, &first[i], 8);
    EXPECT_LT(p[1], 190.5f) << i / 16;  // above the floor's top
    EXPECT_GT(p[1], 100.0f) << i / 16;  // and fallen onto it
  }
  Physics_DestroyWorld(room->physicsWorld);
  room->physicsWorld = Physics_CreateWorld(0.1f, 60);
  floor->physicsBody = nullptr;
  BindBox(floor, 300, 10, 0);
  const std::vector<uint8_t> second = RunLiquid(this, 42);
  EXPECT_EQ(first, second);
}

// ---- groups too large to make ---------------------------------------------------------------------

// A lattice row or column stepped in float stops moving once its coordinate's rounding step passes
// the stride: the fill goes by index. A group the system cannot hold is refused before it fills
// the memory; with a maximum count set the fill stops at it instead.
struct HugeGroupCase {
  const char* name;
  void (*shape)(PhysicsParticleTest*);
};

class PhysicsHugeGroupTest : public PhysicsParticleTest, public ::testing::WithParamInterface<HugeGroupCase> {};

const HugeGroupCase kHugeGroupCases[] = {
    {"Circle", [](PhysicsParticleTest* t) { t->Call("physics_particle_group_circle", nullptr, {1e9}); }},
    {"Box", [](PhysicsParticleTest* t) { t->Call("physics_particle_group_box", nullptr, {1e9, 1e9}); }},
    {"InfiniteCircle", [](PhysicsParticleTest* t) { t->Call("physics_particle_group_circle", nullptr, {INFINITY}); }},
    {"Polygon",
     [](PhysicsParticleTest* t) {
       t->Call("physics_particle_group_polygon", nullptr, {});
       for (auto [x, y] : {std::pair{-1e9, -1e9}, {1e9, -1e9}, {0.0, 1e9}}) {
         t->Call("physics_particle_group_add_point", nullptr, {x, y});
       }
     }},
};

TEST_P(PhysicsHugeGroupTest, IsRefusedWithAMessage) {
  Begin(0, 0);
  GetParam().shape(this);
  EXPECT_EQ(P("physics_particle_group_end", {}), -1);
  EXPECT_EQ(P("physics_particle_count", {}), 0);
  EXPECT_NE(consoles.Debug().find("physics_particle_group_end(): a group of about"), std::string::npos)
      << consoles.Debug();
  // The next group that fits takes slot 0.
  Begin(0, 0);
  Call("physics_particle_group_circle", nullptr, {10});
  EXPECT_EQ(P("physics_particle_group_end", {}), 0);
}

TEST_P(PhysicsHugeGroupTest, FillsUpToTheMaximumCountWhenOneIsSet) {
  Call("physics_particle_set_max_count", nullptr, {50});
  Begin(0, 0);
  GetParam().shape(this);
  EXPECT_EQ(P("physics_particle_group_end", {}), 0);
  const double made = P("physics_particle_count", {});
  EXPECT_EQ(made, GetParam().name == std::string("InfiniteCircle") ? 0 : 50);
  EXPECT_EQ(P("physics_particle_group_count", {0}), made);
  EXPECT_EQ(Errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Shapes, PhysicsHugeGroupTest, ::testing::ValuesIn(kHugeGroupCases),
                         [](const ::testing::TestParamInfo<HugeGroupCase>& info) { return info.param.name; });

// The fill walks each row only where the shape can be; it finds the same lattice points.
TEST_F(PhysicsParticleTest, ARotatedThinBoxFillsItsWholeLength) {
  Physics_SetScale(World(), 1.0f);
  Call("physics_particle_set_radius", nullptr, {0.5});  // stride 0.75
  Call("physics_particle_group_begin", nullptr, {0, 0, 0, 0, 30, 0, 0, 0, 0xFF, 1, 1, 0});
  Call("physics_particle_group_box", nullptr, {300, 0.5});
  ASSERT_EQ(P("physics_particle_group_end", {}), 0);
  // Its length (600) over the stride, give or take a lattice row at the ends and the sides.
  const double n = P("physics_particle_group_count", {0});
  EXPECT_GT(n, 600 / 0.75 * 0.8);
  EXPECT_LT(n, 600 / 0.75 * 2.4);
  EXPECT_NEAR(P("physics_particle_group_get_centre_x", {0}), 0, 5);
  EXPECT_NEAR(P("physics_particle_group_get_centre_y", {0}), 0, 5);
}

// Random making, joining, deleting and stepping of groups among loose particles, zombies and
// walls: after every operation each group's slot still names exactly the particles made for it
// (and for the groups joined into it), in one block, whatever moved the indices.
TEST_F(PhysicsParticleTest, GroupsKeepTheirParticlesThroughRandomOperations) {
  std::mt19937 rng(20270105);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // Each group is made with a category of its own: slot -> the categories its particles carry.
  std::map<int, std::set<int32_t>> members;
  int32_t nextCategory = 1;
  for (int op = 0; op < 1500; ++op) {
    const double flags = pick(0, 20) == 0 ? kParticleZombie : pick(0, 3) == 0 ? kParticleWall : 0;
    switch (pick(0, 7)) {
      case 0:
        P("physics_particle_create", {flags, uniform(0, 200), uniform(0, 200), 0, 0, 0xFF, 1, 0});
        break;
      case 1:
        Call("physics_particle_delete", nullptr, {double(pick(0, int(P("physics_particle_count", {}))))});
        break;
      case 2:
        Call("physics_particle_delete_region_circle", nullptr, {uniform(0, 200), uniform(0, 200), uniform(0, 15)});
        break;
      case 3: {
        const int32_t category = nextCategory++;
        Call("physics_particle_group_begin", nullptr,
             {flags, 0, uniform(0, 200), uniform(0, 200), uniform(-90, 90), 0, 0, 0, 0xFF, 1, 1, double(category)});
        if (pick(0, 1) == 0) {
          Call("physics_particle_group_circle", nullptr, {uniform(2, 12)});
        } else {
          Call("physics_particle_group_box", nullptr, {uniform(2, 12), uniform(2, 12)});
        }
        const int slot = static_cast<int>(P("physics_particle_group_end", {}));
        ASSERT_GE(slot, 0);
        members[slot] = {category};
        break;
      }
      case 4: {
        const int a = pick(0, 6), b = pick(0, 6);
        Call("physics_particle_group_join", nullptr, {double(a), double(b)});
        if (a != b && members.count(a) != 0 && members.count(b) != 0) {
          members[a].insert(members[b].begin(), members[b].end());
          members.erase(b);
        }
        break;
      }
      case 5: {
        const int slot = pick(0, 6);
        Call("physics_particle_group_delete", nullptr, {double(slot)});
        members.erase(slot);
        break;
      }
      default:
        Update();
        break;
    }
    // Categories of every particle, in index order.
    std::vector<uint8_t> bytes;
    const int32_t count = PhysicsWorld_ParticleCount(World());
    PhysicsWorld_GetParticleData(World(), 16, 0, count, &bytes);
    std::vector<int32_t> category(static_cast<size_t>(count));
    if (count > 0) std::memcpy(category.data(), bytes.data(), bytes.size());
    for (auto it = members.begin(); it != members.end();) {
      int32_t first = 0, end = 0;
      if (!PhysicsWorld_GroupRange(World(), it->first, &first, &end)) {
        // A group whose last particle went is gone, and its slot free.
        for (const int32_t c : category) ASSERT_EQ(it->second.count(c), 0u) << "op " << op;
        it = members.erase(it);
        continue;
      }
      for (int32_t i = 0; i < count; ++i) {
        const bool inside = i >= first && i < end;
        ASSERT_EQ(inside, it->second.count(category[static_cast<size_t>(i)]) != 0)
            << "op " << op << ", slot " << it->first << ", particle " << i;
      }
      ASSERT_EQ(P("physics_particle_group_count", {double(it->first)}), end - first);
      ++it;
    }
  }
  EXPECT_EQ(Errors(), "");
}

}  // namespace physics_particles_test
