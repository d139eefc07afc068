#pragma once
// Fixture for object and dispatch tests: loads objects through a written OBJT chunk, binds code
// indices 0..63 to compiled functions that log (event, sub-event, self, other, event object) and
// then run an optional per-code action, and keeps a running room (the current room) whose active
// list holds the instances it spawns.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "runner/Code/CompiledCode.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Object/ObjectSeams.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Room/CRoom.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Support/DataView.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/ObjectChunk.h"

struct EventRecord {
  int type;
  int number;
  int self;
  int other;
  int object;
  bool operator==(const EventRecord&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const EventRecord& r) {
  return os << "{" << r.type << "," << r.number << "," << r.self << "," << r.other << "," << r.object << "}";
}

class EventRecorderTest : public ::testing::Test {
 public:
  static constexpr int kCodes = 64;
  static inline EventRecorderTest* current = nullptr;

  std::vector<EventRecord> log;
  std::function<void(CInstance*, CInstance*)> actions[kCodes];
  CRoomClass* room = nullptr;
  ConsoleCapture consoles;
  ErrorCapture errors;
  std::string loadError;

  static void Run(int code, CInstance* self, CInstance* other) {
    EventRecorderTest* t = current;
    t->log.push_back({g_EventState.type, g_EventState.number, self != nullptr ? self->id : -1,
                      other != nullptr ? other->id : -1, g_EventState.object});
    if (t->actions[code]) t->actions[code](self, other);
  }
  template <int N>
  static void Trampoline(CInstance* self, CInstance* other) {
    Run(N, self, other);
  }
  template <int... N>
  static void RegisterAll(std::integer_sequence<int, N...>) {
    (CompiledCode_Register(("code_" + std::to_string(N)).c_str(), &Trampoline<N>), ...);
  }

 protected:
  void SetUp() override {
    current = this;
    RegisterAll(std::make_integer_sequence<int, kCodes>{});
    for (int i = 0; i < kCodes; ++i) names_.push_back("code_" + std::to_string(i));
    for (const std::string& n : names_) namePointers_.push_back(n.c_str());
    CompiledCode_Install(&link_);
    CompiledCode_BindTable(namePointers_.data(), kCodes);
    Instance_ResetGlobals();
    PerformEvent_ResetState();
    RunRequests_Reset();
    Object_ResetSeams();
    Room_SetCurrent(-1, nullptr);
    room = new CRoomClass();
    Room_SetCurrent(0, room);
  }
  void TearDown() override {
    ReleaseRoom();
    Object_FreeAll();
    CompiledCode_Free();
    CompiledCode_ClearRegistry();
    Instance_ResetGlobals();
    PerformEvent_ResetState();
    RunRequests_Reset();
    Object_ResetSeams();
    current = nullptr;
  }
  // Deletes the fixture's instances, then the running room with the instances it still holds.
  void ReleaseRoom() {
    for (CInstance* instance : instances_) {
      if (room != nullptr) room->UnlinkInstance(instance);
      delete instance;
    }
    instances_.clear();
    Room_SetCurrent(-1, nullptr);
    if (room != nullptr) {
      room->Clear();
      delete room;
      room = nullptr;
    }
  }

 public:
  // Writes the objects into an OBJT chunk of the given format version and reads it back.
  bool Load(std::vector<std::optional<datafile::ObjectDef>> objects, uint32_t version = 17) {
    datafile::DataFileWriter w;
    w.SetFormatVersion(version);
    w.AddStringChunk();
    datafile::AddObjectChunk(w, std::move(objects));
    file_ = w.Finish();
    EXPECT_TRUE(file_.ok()) << file_.error;
    const datafile::ChunkInfo* chunk = file_.layout.Find("OBJT");
    DataView view(file_.bytes.data(), file_.bytes.data() + file_.bytes.size());
    const bool ok = Object_LoadChunk(view, chunk->payloadOffset, chunk->size, version);
    loadError = Object_LoadError();
    return ok;
  }
  std::vector<uint8_t>& Bytes() { return file_.bytes; }
  const datafile::FileLayout& Layout() const { return file_.layout; }

  // Loads and prepares: parents linked, event lists built.
  void LoadAndBuild(std::vector<std::optional<datafile::ObjectDef>> objects) {
    ASSERT_TRUE(Load(std::move(objects))) << loadError;
    Object_BuildEventLists();
  }

  // A new instance in the running room (id map and active list), owned by the fixture.
  CInstance* Spawn(int32_t object, float depth = 0, float x = 0, float y = 0) {
    auto* instance = new CInstance(x, y, Instance_NewId(), object, true);
    instance->depth = depth;
    InstanceIdMap_Insert(instance->id, instance);
    room->active.InsertByDepth(instance);
    instances_.push_back(instance);
    return instance;
  }

  // Binds the code table again with the compiled scripts after the fixture's event code: script
  // k is code unit kCodes + k, named "code_" + its name (the caller registers the functions).
  void BindScriptCode(const std::vector<const char*>& scripts) {
    for (const char* s : scripts) names_.push_back(std::string("code_") + s);
    namePointers_.clear();
    for (const std::string& n : names_) namePointers_.push_back(n.c_str());
    CompiledCode_BindTable(namePointers_.data(), static_cast<int>(namePointers_.size()));
  }

 private:
  CompiledCodeLink link_{};
  std::vector<std::string> names_;
  std::vector<const char*> namePointers_;
  datafile::DataFile file_;
  std::vector<CInstance*> instances_;
};

// Short builders.
inline datafile::EventDef Ev(int type, int subtype, int code) { return {type, subtype, {code}}; }
inline datafile::ObjectDef Obj(const std::string& name, int parent = -1, std::vector<datafile::EventDef> events = {}) {
  datafile::ObjectDef d;
  d.name = name;
  d.parent = parent;
  d.events = std::move(events);
  return d;
}
