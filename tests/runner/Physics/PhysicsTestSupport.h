#pragma once
// Fixture for the physics tests: objects and logging events from the event recorder, a running
// room with a world (scale 0.1, update speed 60, room speed 60), the physics built-ins registered
// and called the way compiled code calls them, and runtime errors printed rather than fatal.
#include <memory>
#include <string>
#include <vector>

#include "runner/Code/ErrorState.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Physics.h"
#include "runner/Object/EventRecorder.h"
#include "runner/Physics/PhysicsWorld.h"

class PhysicsTest : public EventRecorderTest {
 protected:
  void SetUp() override {
    EventRecorderTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("physics_world_create", &index)) Physics_RegisterBuiltins();
    g_ErrorState.headless = true;
    room->speed = 60;
    room->physicsWorld = Physics_CreateWorld(0.1f, 60);
  }
  void TearDown() override {
    for (auto& v : values_) RValue_Free(v.get());
    values_.clear();
    EventRecorderTest::TearDown();
    Physics_FreeAll();
  }

 public:
  PhysicsWorld* World() const { return room->physicsWorld; }

  RValue* Value(double d) {
    values_.push_back(std::make_unique<RValue>());
    RValue_InitUnset(values_.back().get());
    RValue_SetReal(values_.back().get(), d);
    return values_.back().get();
  }
  // Calls a built-in with self (other = self) and number arguments.
  RValue* Call(const char* name, CInstance* self, std::vector<double> numbers, CInstance* other = nullptr) {
    std::vector<RValue*> args;
    for (double d : numbers) args.push_back(Value(d));
    RValue* result = Value(0);
    RValue_SetUndefined(result);
    int index = -1;
    EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
    CallBuiltinByIndex(self, other != nullptr ? other : self, result, static_cast<int>(args.size()), index,
                       args.data());
    return result;
  }
  double Real(const char* name, CInstance* self, std::vector<double> numbers) {
    RValue* r = Call(name, self, std::move(numbers));
    EXPECT_EQ(RValue_Kind(r), VALUE_REAL) << name;
    return r->val;
  }

  // A box fixture of the given half extents (pixels) and density bound to the instance.
  int32_t BindBox(CInstance* inst, float hw, float hh, float density) {
    const double f = Real("physics_fixture_create", inst, {});
    Call("physics_fixture_set_box_shape", inst, {f, hw, hh});
    Call("physics_fixture_set_density", inst, {f, density});
    const double index = Real("physics_fixture_bind", inst, {f, static_cast<double>(inst->id)});
    Call("physics_fixture_delete", inst, {f});
    return static_cast<int32_t>(index);
  }
  int32_t BindCircle(CInstance* inst, float radius, float density) {
    const double f = Real("physics_fixture_create", inst, {});
    Call("physics_fixture_set_circle_shape", inst, {f, radius});
    Call("physics_fixture_set_density", inst, {f, density});
    const double index = Real("physics_fixture_bind", inst, {f, static_cast<double>(inst->id)});
    Call("physics_fixture_delete", inst, {f});
    return static_cast<int32_t>(index);
  }

  void Update(int times = 1, int32_t rate = 60) {
    for (int i = 0; i < times; ++i) Physics_UpdateRoom(room, rate, false);
  }

  // What the main console carries besides the event lists' timing line.
  std::string Errors() {
    std::string out;
    const std::string& text = consoles.Main();
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      end = end == std::string::npos ? text.size() : end + 1;
      const std::string line = text.substr(at, end - at);
      if (line.rfind("Collision Event time", 0) != 0) out += line;
      at = end;
    }
    return out;
  }
  bool Saw(const std::string& text) { return consoles.Main().find(text) != std::string::npos; }

 private:
  std::vector<std::unique_ptr<RValue>> values_;
};
