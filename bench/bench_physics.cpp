// Falling boxes: one world step of the room physics world (bodies moved back to their instances,
// the contact stack filled and its Collision events dispatched) against the same scene stepped
// through Box2D directly, in the same run. Argument: box count. Each run steps one fixed
// sequence of 200 steps from a fresh scene, so both sides see the same states.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Object/ObjectEvent.h"
#include "runner/Physics/PhysicsFixture.h"
#include "runner/Physics/PhysicsWorld.h"
#include "runner/Room/CRoom.h"

namespace {

constexpr int kSteps = 200;
constexpr float kScale = 0.1f;  // metres per pixel
constexpr float kHalf = 5.0f;   // box half extent, pixels
constexpr float kSpacing = 12.0f;

// Box i starts at column i % side, row i / side, above a ground spanning every column.
void Place(int i, int side, float* x, float* y) {
  *x = static_cast<float>(i % side) * kSpacing;
  *y = -static_cast<float>(i / side) * kSpacing;
}

struct RunnerScene {
  CRoomClass* room = nullptr;
  std::vector<CInstance*> instances;

  explicit RunnerScene(int count) {
    Object_FreeAll();
    auto* box = new CObjectClass(0);
    box->AddOwnEvent(EVENT_COLLISION, 0, new CObjectEvent());  // boxes collide with boxes
    Object_Insert(box);
    Object_SetCount(1);
    Object_BuildEventLists();
    room = new CRoomClass();
    room->speed = 60;
    Room_SetCurrent(0, room);
    room->physicsWorld = Physics_CreateWorld(kScale, 60);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const int32_t fixture = PhysicsFixture_Create();
    PhysicsFixture_SetBox(fixture, side * kSpacing * kScale, kHalf * kScale);
    int32_t id = 100001;
    Add(fixture, side * kSpacing * 0.5f, 40, id++);
    PhysicsFixture_SetBox(fixture, kHalf * kScale, kHalf * kScale);
    PhysicsFixture_SetDensity(fixture, 1);
    for (int i = 0; i < count; ++i) {
      float x = 0, y = 0;
      Place(i, side, &x, &y);
      Add(fixture, x, y, id++);
    }
    PhysicsFixture_Delete(fixture);
  }
  void Add(int32_t fixture, float x, float y, int32_t id) {
    auto* inst = new CInstance(x, y, id, 0, true);
    room->active.InsertByDepth(inst);
    instances.push_back(inst);
    PhysicsWorld_BindFixture(fixture, inst, 0, 0);
  }
  ~RunnerScene() {
    for (CInstance* inst : instances) {
      room->active.Unlink(inst);
      delete inst;
    }
    Physics_DestroyWorld(room->physicsWorld);
    room->physicsWorld = nullptr;
    Room_SetCurrent(-1, nullptr);
    delete room;
    Object_FreeAll();
    Physics_FreeAll();
  }
};

struct PlainScene {
  b2World world{b2Vec2(0, 10)};

  explicit PlainScene(int count) {
    world.SetAutoClearForces(false);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    b2PolygonShape shape;
    shape.SetAsBox(side * kSpacing * kScale, kHalf * kScale);
    Add(shape, 0, side * kSpacing * 0.5f, 40);
    shape.SetAsBox(kHalf * kScale, kHalf * kScale);
    for (int i = 0; i < count; ++i) {
      float x = 0, y = 0;
      Place(i, side, &x, &y);
      Add(shape, 1, x, y);
    }
  }
  void Add(const b2PolygonShape& shape, float density, float x, float y) {
    b2BodyDef def;
    def.type = density > 0 ? b2_dynamicBody : b2_staticBody;
    def.position.Set(x * kScale, y * kScale);
    b2Body* body = world.CreateBody(&def);
    b2FixtureDef f;
    f.shape = &shape;
    f.density = density;
    f.friction = 0.2f;
    body->CreateFixture(&f);
  }
};

void BM_RunnerWorld(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    RunnerScene* scene = new RunnerScene(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) Physics_UpdateRoom(scene->room, 60, false);
    state.PauseTiming();
    delete scene;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}

void BM_PlainBox2D(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    PlainScene* scene = new PlainScene(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) {
      scene->world.Step(1.0f / 60.0f, 10, 10);
      scene->world.ClearForces();
    }
    state.PauseTiming();
    delete scene;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}

BENCHMARK(BM_PlainBox2D)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RunnerWorld)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
