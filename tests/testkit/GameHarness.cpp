#include "testkit/GameHarness.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "game/framework/Context.h"
#include "game/framework/EntryNames.h"
#include "game/framework/Registration.h"
#include "runner/Background/Background.h"
#include "runner/Code/CodeSeams.h"
#include "runner/Code/CCode.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Code/Constants.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Code/VariableNames.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/BufferAsync.h"
#include "runner/Extension/Extension.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Room/CollisionTree.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Particle/Particle.h"
#include "runner/Platform/ScriptObjectTestSupport.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Run/Run_Instance.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Run/Run_Room.h"
#include "runner/Code/ErrorReporting.h"
#include "runner/Runner/FrameLoop.h"
#include "runner/Runner/LoadGame.h"
#include "runner/Runner/AsyncResults.h"
#include "runner/Runner/PrepareGame.h"
#include "runner/Runner/RunnerTestState.h"
#include "runner/Runner/StartUp.h"
#include "runner/Runner/Step.h"
#include "runner/Runner/Subsystems.h"
#include "runner/Script/Script.h"
#include "runner/Support/Paths.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Variable/Variable_BuiltIn.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Extension/Extension.h"
#include "runner/Font/Font.h"
#include "runner/Graphics/Camera.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Option/Options.h"
#include "runner/Sound/Audio.h"
#include "runner/Sound/Sound.h"
#include "runner/Sprite/Sprite.h"
#include "tools/datafile/DataFile.h"
#include "tools/datafile/ExtensionChunk.h"

namespace xyl::test {

namespace {

// ---- stand-ins --------------------------------------------------------------------------------

void SetResult(RValue* result, const Value& value) { RValue_Assign(result, value.raw()); }

KW_BUILTIN(StandInRoutine) {
  GameHarness* harness = GameHarness::Current();
  BuiltinFunctionEntry* row = Code_Function_Current();
  if (harness == nullptr || row == nullptr) return;
  std::vector<Value> arguments;
  for (int i = 0; i < argc; ++i) arguments.emplace_back(args[i]);
  SetResult(result, harness->Answer(row->name, arguments));
}

// variable_global_exists (name): a global that holds a value that was set.
KW_BUILTIN(StandIn_variable_global_exists) {
  KW_NEED_ARGS(1);
  const char* name = RValue_GetText(&args[0]);
  bool exists = false;
  if (name != nullptr) {
    const int32_t slot = Code_Variable_FindGlobal(name);
    RValue value;
    value.v64 = 0;
    value.flags = 0;
    // Starting from unset separates a global that is known by name but was never assigned from one
    // that holds a value. A global set to undefined still counts as existing.
    value.kind = VALUE_UNSET;
    // Slots count from 0 while variable ids start at kVariableSlotBase, so slot 3 is read as
    // kVariableSlotBase + 3.
    if (slot >= 0 && Variable_Global_GetValue(kVariableSlotBase + slot, ARRAY_INDEX_NONE, &value)) {
      exists = RValue_Kind(&value) != VALUE_UNSET;
    }
    RValue_Free(&value);
  }
  RValue_SetBool(result, exists);
}

// Put into the variable table by SetOsType. It reads the harness at each call, so a later change
// of osType shows at once.
bool OsTypeGetter(CInstance*, int32_t, RValue* result) {
  GameHarness* harness = GameHarness::Current();
  RValue_SetReal(result, harness != nullptr ? harness->osType : 0);
  return true;
}

// The counterpart for SetCurrentTime: the game sees the time the test chose, not a running clock.
bool CurrentTimeGetter(CInstance*, int32_t, RValue* result) {
  GameHarness* harness = GameHarness::Current();
  RValue_SetReal(result, harness != nullptr ? harness->currentTime : 0);
  return true;
}

void StandInWhenMissing(const char* name, BuiltinRoutine routine, int argCount) {
  int index = -1;
  if (!Code_Function_Find(name, &index)) RegisterBuiltinFunction(name, routine, argCount);
}

}  // namespace

// ---- set-up and teardown ------------------------------------------------------------------------

GameHarness::GameHarness() {
  current_ = this;
  // Must come before the registrations below, because Reset frees the function and constant tables
  // that they fill.
  Reset();
  // Created ahead of the two settings that follow, since its constructor calls Error_ResetAll.
  // From here on an exit request is recorded and the test process goes on.
  errors_ = std::make_unique<ErrorCapture>();
  g_ErrorState.headless = true;
  ErrorDialog_Seams().showMessageBox = [](const char*, const char*) {};
  Runner_InstallSubsystems();
  Code_Constant_RegisterBuiltins();
  BuiltinVariables_RegisterAll();
  InitXYLFunctions();
  // Comes after InitXYLFunctions, so that a function registered there under this name is found and
  // kept.
  StandInWhenMissing("variable_global_exists", StandIn_variable_global_exists, 1);
  // Reset sets this prefix to an empty string, so it can be set only afterwards.
  Paths_SetSavePrePend((SaveArea() + "/").c_str());
}

GameHarness::~GameHarness() {
  Reset();
  errors_.reset();
  current_ = nullptr;
}

// Destroys what is left in the six data structure tables by calling the destroy built-in of each
// kind, the same routine a script would use, for each index whose entry is not null.
void GameHarness::FreeDataStructures() {
  struct Kind {
    const char* destroy;
    void** (*table)(int32_t*);
  };
  // Each table has its own element type. The lambdas bring them to one signature, which is enough
  // here because entries are only compared with null and never followed.
  const Kind kinds[] = {
      {"ds_map_destroy", [](int32_t* n) { return reinterpret_cast<void**>(DsMap_GetTable(n)); }},
      {"ds_list_destroy", [](int32_t* n) { return reinterpret_cast<void**>(DsList_GetTable(n)); }},
      {"ds_grid_destroy", [](int32_t* n) { return reinterpret_cast<void**>(DsGrid_GetTable(n)); }},
      {"ds_stack_destroy", [](int32_t* n) { return reinterpret_cast<void**>(DsStack_GetTable(n)); }},
      {"ds_queue_destroy", [](int32_t* n) { return reinterpret_cast<void**>(DsQueue_GetTable(n)); }},
      {"ds_priority_destroy", [](int32_t* n) { return reinterpret_cast<void**>(DsPriority_GetTable(n)); }},
  };
  for (const Kind& kind : kinds) {
    int index = -1;
    // With no destroy routine registered, as when the function table is empty, the kind is
    // skipped.
    if (!Code_Function_Find(kind.destroy, &index)) continue;
    int32_t count = 0;
    void** table = kind.table(&count);
    for (int32_t i = 0; i < count; ++i) {
      if (table == nullptr || table[i] == nullptr) continue;
      RValue argument;
      // A structure's id is its index in the table, passed as a real: entry 2 is destroyed by
      // calling the built-in with 2.0.
      argument.val = i;
      argument.flags = 0;
      argument.kind = VALUE_REAL;
      RValue* pointer = &argument;
      RValue result;
      result.v64 = 0;
      result.flags = 0;
      result.kind = VALUE_UNDEFINED;
      CallBuiltinByIndex(nullptr, nullptr, &result, 1, index, &pointer);
      RValue_Free(&result);
      // The table and its count are fetched again after each call, so the loop doesn't rely on a
      // pointer taken before the destroy routine ran.
      table = kind.table(&count);
    }
  }
}

// The game's end as the runner orders it: every voice stops, the mixer closes (its thread is
// joined) and the sound tables go, all before the file image that the sounds' samples point into
// is freed. (Closing the mixer only after the image went let the audio thread read freed samples.)
void GameHarness::ShutDownSound() {
  Sound_StopAllVoices();
  Sound_Shutdown();
  Sound_DeleteAll();
  Audio_ResetForTests();
}

// The order below matters: users go before what they use, such as sounds and sprites before the
// file image, and rooms and instances before the objects they point to. It also runs on a harness
// that has loaded nothing, so a step added here must cope with empty state.
void GameHarness::Reset() {
  ShutDownSound();
  // Particle systems and types outlive rooms, as they do until game end.
  ParticleSystem_DestroyAll();
  ParticleType_DestroyAll();
  g_Run = RunContext{};
  RunRoom_FreeAll();
  RunRoom_Reset();
  RunInstance_Reset();
  RunRequests_Reset();
  Room_ResetGlobals();
  Instance_ResetGlobals();
  InstanceActivationList.Free();
  InstanceReRegistrationList.Free();
  InstanceDepthChangeList.Free();
  PerformEvent_ResetState();
  // Requests still queued hold buffers: they go first.
  Async_ResetForTests();
  Buffer_AsyncReset();
  Buffer_FreeAll();
  Extension_Free();
  Paths_SetSavePrePend("");
  Step_Reset();
  FrameLoop_Reset();
  CollisionTree_Reset();
  // A game left inside a room keeps its camera script instance: it goes with that world.
  Camera_RoomEnd(nullptr);
  Camera_Init();
  // The views' ports that mouse positions map through.
  WindowGeometry_Reset();
  Object_FreeAll();
  // Has to stay above Code_Function_Free, because it finds the destroy routines by name in the
  // function table and calls them.
  FreeDataStructures();
  Code_Main_Free();
  Script_Free();
  // Sprites, fonts and page items point into the file image: they go before it, as at game end.
  Sprite_FreeAll();
  Background_FreeAll();
  Font_FreeTextures();
  TexturePage_FreeAll();
  Extension_Free();
  LoadGame_FreeAll();
  // The next file's options chunk (or its absence) decides the audio engine afresh.
  Options_Free();
  // The constructor registers functions and constants again after its Reset; Reset alone leaves
  // both tables empty.
  Code_Function_Free();
  Code_Constant_Free();
  ScriptObjectTest_DeleteAllObjects();
  Code_ResetSeams();
  Variable_Global_SetInstance(nullptr, 0);
  Variable_Global_FreeFlags();
  Variable_BuiltIn_Free();
  Code_Variable_Init(0, 0);
  ResetRunnerState();
  objects_.clear();
  rooms_.clear();
  scripts_.clear();
  sprites_.clear();
  spriteSizes_.clear();
  globalScripts_.clear();
  extensionInits_.clear();
  answers_.clear();
  calls_.clear();
  osType = 0;
  currentTime = 0;
  // From here ObjectIndex searches objects_ again and no longer asks the runner.
  loaded_ = false;
}

// ---- the game data ------------------------------------------------------------------------------

void GameHarness::AddObject(const TestObject& object) { objects_.push_back(object); }
void GameHarness::AddRoom(const TestRoom& room) { rooms_.push_back(room); }
// Takes the script's name without its prefix; Load looks for "xyl_Script_" plus the name. An empty
// name reserves an empty place in the script list.
void GameHarness::AddScript(const std::string& name) { scripts_.push_back(name); }
// Without a size the sprite keeps the bounds that SpriteDef starts with.
void GameHarness::AddSprite(const std::string& name, int frames) { sprites_.emplace_back(name, frames); }
// Sizes are kept by name, so sprites that share a name share the last size given.
void GameHarness::AddSprite(const std::string& name, int frames, int width, int height) {
  sprites_.emplace_back(name, frames);
  spriteSizes_[name] = {width, height};
}
// Compiled collision events name the other object by GUID. This ties the GUID to one of the test's
// objects, and Load leaves out a collision event whose GUID has no partner here.
void GameHarness::AddCollisionPartner(const std::string& guid, const std::string& otherObject) {
  collisionPartners_[guid] = otherObject;
}
// Unlike AddScript, this takes the full name of the compiled entry, with no prefix added.
void GameHarness::AddGlobalScript(const std::string& compiledName) { globalScripts_.push_back(compiledName); }
void GameHarness::AddExtensionInit(const std::string& script) { extensionInits_.push_back(script); }

// The chunks refer to each other by position: code by its place in names, sprites by their place
// in sprites_, objects by their place in objects_. Entries must therefore be written in list order
// and none may be dropped. A code name that isn't found fails the test but the build goes on with
// -1; false is returned when the file can't be built, written or loaded.
bool GameHarness::Load() {
  if (rooms_.empty()) AddRoom(TestRoom("rm_test"));
  datafile::DataFileWriter w;
  datafile::HeaderDef header;
  header.gameName = "KestruneGameTest";
  header.majorVersion = 2;
  header.gameSpeed = 60.0f;
  // Placed instances are numbered from 100001 further down, so 100000 of them fit up to this id.
  header.lastInstanceId = 200000;
  // Rooms follow each other in the order they were added: three rooms give 0, 1, 2.
  for (size_t i = 0; i < rooms_.size(); ++i) header.roomOrder.push_back(static_cast<int32_t>(i));
  datafile::AddHeaderChunk(w, header);

  // The code list: every entry of the game code, by name.
  const std::vector<std::string> names = GameCode_SortedNames();
  datafile::AddCodeChunk(w, datafile::CompiledCodeUnits(names));
  // The code chunk was written from this same list, so a name's position in it is also its code
  // index in the file.
  auto codeOf = [&names](const std::string& name) {
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) {
      ADD_FAILURE() << "no compiled entry named " << name;
      return -1;
    }
    return static_cast<int32_t>(found - names.begin());
  };
  if (!scripts_.empty()) {
    std::vector<std::optional<datafile::ScriptDef>> scripts;
    for (const std::string& name : scripts_) {
      if (name.empty()) {
        // The empty place keeps later indices steady: with "a", "" and "b", script b stays at
        // index 2.
        scripts.emplace_back(std::nullopt);
      } else {
        scripts.emplace_back(datafile::ScriptDef{name, codeOf("xyl_Script_" + name), {}});
      }
    }
    datafile::AddScriptChunk(w, std::move(scripts));
  }
  if (!globalScripts_.empty()) {
    std::vector<int32_t> codes;
    for (const std::string& name : globalScripts_) codes.push_back(codeOf(name));
    datafile::AddGlobalInitChunk(w, std::move(codes));
  }

  if (!extensionInits_.empty()) {
    // One package of files without functions, each naming its initialisation script.
    datafile::ExtensionPackageDef package;
    package.name = "game";
    for (const std::string& script : extensionInits_) {
      datafile::ExtensionFileDef file;
      file.initName = script;
      package.files.emplace_back(std::move(file));
    }
    std::vector<std::optional<datafile::ExtensionPackageDef>> packages;
    packages.emplace_back(std::move(package));
    datafile::AddExtensionChunk(w, std::move(packages));
  }

  if (!sprites_.empty()) {
    std::vector<std::optional<datafile::SpriteDef>> sprites;
    for (const auto& [name, frames] : sprites_) {
      datafile::SpriteDef def;
      def.name = name;
      // The number of frames is carried by the length of this list: three frames give three
      // entries of -1.
      def.frames.assign(static_cast<size_t>(frames), -1);
      if (const auto size = spriteSizes_.find(name); size != spriteSizes_.end()) {
        def.width = size->second.first;
        def.height = size->second.second;
        // The right and bottom edges are inclusive, so a width of 16 covers columns 0 to 15.
        def.bboxRight = def.width - 1;
        def.bboxBottom = def.height - 1;
        def.collisionKind = 0;  // the box, not a per-pixel mask
        def.bboxMode = 2;       // the box as given
      }
      // One frame a step at image_speed 1, whatever the game speed.
      def.extendedHeader = true;
      def.playbackSpeed = 1;
      def.playbackSpeedType = 1;
      if (const auto size = spriteSizes_.find(name); size != spriteSizes_.end()) {
        def.width = size->second.first;
        def.height = size->second.second;
        def.bboxRight = def.width - 1;
        def.bboxBottom = def.height - 1;
        def.bboxMode = 1;
      }
      sprites.emplace_back(def);
    }
    datafile::AddSpriteChunk(w, std::move(sprites), true);
  }

  std::vector<std::optional<datafile::ObjectDef>> objects;
  for (const TestObject& object : objects_) {
    datafile::ObjectDef def;
    def.name = object.name;
    // The search runs to the end, so among sprites of the same name the last one is taken. A name
    // that matches none leaves the definition's default.
    for (size_t s = 0; s < sprites_.size(); ++s) {
      if (sprites_[s].first == object.sprite) def.sprite = static_cast<int32_t>(s);
    }
    def.persistent = object.persistent;
    // The lookup covers the whole list and not just the objects written so far, so a parent may be
    // added after its child.
    if (!object.parent.empty()) def.parent = ObjectIndex(object.parent);
    // Collision events (named by the other object's GUID) are left to the tests that need them.
    for (size_t code = 0; code < names.size() && object.gameCode; ++code) {
      const auto event = ObjectEventOf(names[code], object.name);
      if (event && event->collisionGuid.empty()) def.events.push_back({event->type, event->subtype, {static_cast<int32_t>(code)}});
      if (event && !event->collisionGuid.empty()) {
        const auto other = collisionPartners_.find(event->collisionGuid);
        if (other != collisionPartners_.end()) {
          // For a collision the subtype is the index of the other object, which is why the GUID
          // has to be resolved before the event can be written.
          def.events.push_back({event->type, ObjectIndex(other->second), {static_cast<int32_t>(code)}});
        }
      }
    }
    objects.emplace_back(def);
  }
  datafile::AddObjectChunk(w, std::move(objects));

  std::vector<std::optional<datafile::RoomDef>> rooms;
  // Instance and layer ids run on through all rooms and don't start again in each, so no two
  // placed instances in the file share an id.
  int32_t nextId = 100001;
  int32_t nextLayerId = 1;
  for (const TestRoom& room : rooms_) {
    datafile::RoomDef def;
    def.name = room.name;
    def.speed = room.speed;
    if (!room.creationCode.empty()) def.creationCode = codeOf(room.creationCode);
    for (size_t k = 0; k < room.layers.size(); ++k) {
      datafile::LayerDef layer;
      layer.name = room.layers[k];
      layer.id = nextLayerId++;
      // Depth falls by 100 a layer in the order the names are listed: the first three get 0, -100
      // and -200.
      layer.depth = -100 * static_cast<int32_t>(k);
      def.layers.push_back(layer);
    }
    for (const PlacedInstance& placed : room.instances) {
      datafile::InstanceDef instance;
      instance.object = ObjectIndex(placed.object);
      // Room positions are whole numbers and the cast cuts toward zero: 10.7 becomes 10 and -10.7
      // becomes -10.
      instance.x = static_cast<int32_t>(placed.x);
      instance.y = static_cast<int32_t>(placed.y);
      instance.xscale = placed.xscale;
      instance.yscale = placed.yscale;
      instance.rotation = placed.angle;
      instance.id = nextId++;
      if (!placed.creationCode.empty()) instance.creationCode = codeOf(placed.creationCode);
      def.instances.push_back(instance);
      // A layer refers to its instances by id. If no layer has the wanted name, the instance is
      // still in the room's list but belongs to no layer.
      for (datafile::LayerDef& layer : def.layers) {
        if (layer.name && *layer.name == placed.layer) layer.instances.push_back(instance.id);
      }
    }
    rooms.emplace_back(def);
  }
  datafile::AddRoomChunk(w, std::move(rooms));
  w.AddStringChunk();

  datafile::DataFile file = w.Finish();
  if (!file.ok()) {
    ADD_FAILURE() << "the test game could not be written: " << file.error;
    return false;
  }
  // The image goes through a real file because LoadFile takes a path; the game is then read by the
  // runner's own loader.
  const std::string path = scratch_.File("game.win");
  std::string error;
  if (!datafile::WriteFile(path, file.bytes, &error)) {
    ADD_FAILURE() << error;
    return false;
  }
  return LoadFile(path);
}

// Runs the load steps in the order they depend on each other and stops at the first that fails.
// loaded_ is set only after the last one, since it makes ObjectIndex rely on the runner's object
// table.
bool GameHarness::LoadFile(const std::string& path) {
  // As the runner does before it loads another game: the rooms of the last one and their
  // instances go before the objects they point to, and its sprites, fonts and page items before
  // the image they point into, which this load frees.
  if (loaded_) {
    RunRoom_FreeAll();
    PersistentCopies_Free();
    Sprite_FreeAll();
    Background_FreeAll();
    Font_FreeTextures();
    TexturePage_FreeAll();
  }
  if (!RunnerLoadGame(path.c_str())) return false;
  ScanGameHeaderChunks();
  if (!LoadGameData()) return false;
  if (!Game_PrepareSteps()) return false;
  loaded_ = true;
  return true;
}

// Needs a successful load. The running flag is set first, so code that runs during Game_Start
// already finds it true.
void GameHarness::Start() {
  g_RunnerState.running = true;
  Game_Start();
}

// ---- running ------------------------------------------------------------------------------------

CInstance* GameHarness::Create(const std::string& object, float x, float y, const std::string& layer) {
  return Instance_CreateLayerName(ObjectIndex(object), x, y, layer.c_str());
}

// The instance is passed twice, so it also takes the place of the other party in the event. A null
// instance is ignored.
void GameHarness::RunEvent(CInstance* instance, int type, int subtype) {
  if (instance == nullptr) return;
  PerformEventForInstance(instance, instance, type, subtype);
}

namespace {

// The arguments as the pointer array calls take.
std::vector<RValue*> ArgumentPointers(const std::vector<Value>& arguments) {
  // The pointers lead to the given values themselves, so the vector must outlive the call, and a
  // routine that writes to an argument changes the caller's value.
  std::vector<RValue*> pointers;
  for (const Value& a : arguments) pointers.push_back(const_cast<RValue*>(a.raw()));
  return pointers;
}

// A fully set cell to call with: a routine that returns without writing a result then yields
// undefined and not stray memory.
RValue UndefinedResult() {
  RValue result;
  result.v64 = 0;
  result.flags = 0;
  result.kind = VALUE_UNDEFINED;
  return result;
}

}  // namespace

// Calls the compiled script directly, so it need not have been added with AddScript: "foo" is
// looked up as "xyl_Script_foo". self serves as both self and other and is null if the test gives
// none.
Value GameHarness::RunScript(const std::string& name, const std::vector<Value>& arguments, CInstance* self) {
  const CompiledFunctionEntry* entry = CompiledCode_Find(("xyl_Script_" + name).c_str());
  if (entry == nullptr || entry->kind != COMPILED_SCRIPT) {
    ADD_FAILURE() << "no script " << name;
    return Value();
  }
  std::vector<RValue*> pointers = ArgumentPointers(arguments);
  RValue result = UndefinedResult();
  entry->script(self, self, &result, static_cast<int>(pointers.size()), pointers.data());
  // Adopt takes the raw cell over, so it must not be freed here as well.
  return Value::Adopt(result);
}

// Goes through the function table, so a built-in replaced with StandIn gives the test's answer
// here too and the call is recorded. Self and other are null, which suits only built-ins that need
// no calling instance.
Value GameHarness::Call(const std::string& builtin, const std::vector<Value>& arguments) {
  int index = -1;
  if (!Code_Function_Find(builtin.c_str(), &index)) {
    ADD_FAILURE() << "no built-in " << builtin;
    return Value();
  }
  std::vector<RValue*> pointers = ArgumentPointers(arguments);
  RValue result = UndefinedResult();
  CallBuiltinByIndex(nullptr, nullptr, &result, static_cast<int>(pointers.size()), index, pointers.data());
  return Value::Adopt(result);
}

void GameHarness::Step(int count) {
  for (int i = 0; i < count; ++i) {
    DoAStep();
    // The frame ends with the step, as in the frame loop: vertex buffers are taken back into use
    // only in a later frame, so without it a run on a device would take a new one every step.
    if (g_Display.device != nullptr) {
      Batch_Flush();
      Batch_EndFrame();
    }
    // A room change requested during a step is applied once that step is over. With a count of 2,
    // a request from the first step means the second already runs in the new room, and one from
    // the last step is applied before this returns.
    FrameLoop_ApplyRoomRequest();
  }
}

// The flag stays true while Game_Finish runs, so code run by the ending still finds a running
// game.
void GameHarness::EndGame() {
  Game_Finish();
  g_RunnerState.running = false;
}

void GameHarness::AsyncPhase() { AsyncEvent_Dispatch(); }

// Plays one async result: the entries go into a new map, which is the load map just while the
// event runs. It is unset before it is destroyed, so a handler must copy what it wants to keep.
void GameHarness::DeliverAsync(const std::vector<std::pair<std::string, Value>>& entries, int subtype) {
  const Value map = Call("ds_map_create");
  for (const auto& [key, value] : entries) Call("ds_map_set", {map, key.c_str(), value});
  Async_SetLoadMap(map.int32());
  Async_PerformOtherEvent(subtype);
  Async_SetLoadMap(-1);
  Call("ds_map_destroy", {map});
}

// ---- inspecting ---------------------------------------------------------------------------------

bool GameHarness::GlobalExists(const std::string& name) const {
  // An unknown name simply gives false here, while Global and SetGlobal fail the test for it.
  const int32_t slot = Code_Variable_FindGlobal(name.c_str());
  if (slot < 0) return false;
  const int32_t id = kVariableSlotBase + slot;
  RValue value;
  value.v64 = 0;
  value.flags = 0;
  value.kind = VALUE_UNSET;
  const bool found = Variable_Global_GetValue(id, ARRAY_INDEX_NONE, &value) && RValue_Kind(&value) != VALUE_UNSET;
  RValue_Free(&value);
  return found;
}

// Tells two cases apart: a name the loaded game doesn't know fails the test, while a known global
// that was never set quietly gives an empty Value.
Value GameHarness::Global(const std::string& name) const {
  const int32_t slot = Code_Variable_FindGlobal(name.c_str());
  if (slot < 0) {
    ADD_FAILURE() << "no global variable named " << name;
    return Value();
  }
  const int32_t id = kVariableSlotBase + slot;
  RValue value;
  value.v64 = 0;
  value.flags = 0;
  value.kind = VALUE_UNSET;
  if (!Variable_Global_GetValue(id, ARRAY_INDEX_NONE, &value) || RValue_Kind(&value) == VALUE_UNSET) {
    RValue_Free(&value);
    return Value();
  }
  // The cell is handed over to the returned Value; only the early return above has to free it.
  return Value::Adopt(value);
}

// Can't create a global: the name must already have a slot in the variable registry.
void GameHarness::SetGlobal(const std::string& name, const Value& value) {
  const int32_t slot = Code_Variable_FindGlobal(name.c_str());
  if (slot < 0) {
    ADD_FAILURE() << "no global variable named " << name;
    return;
  }
  const int32_t id = kVariableSlotBase + slot;
  Variable_Global_SetValue(id, ARRAY_INDEX_NONE, const_cast<RValue*>(value.raw()));
}

namespace {

// The registry index of a built-in variable named "name" or "name[k]" (k then in *arrayIndex), or -1.
int32_t FindBuiltinVariable(const std::string& name, int32_t* arrayIndex) {
  *arrayIndex = ARRAY_INDEX_NONE;
  // For "alarm[3]" the bracket is at 5, so the name is the first five characters, "alarm", and
  // stoi reads 3 and stops at the closing bracket. A name without brackets is looked up whole.
  const size_t open = name.find('[');
  if (open == std::string::npos || name.back() != ']') return BuiltinVariable_Find(name.c_str());
  *arrayIndex = std::stoi(name.substr(open + 1));
  return BuiltinVariable_Find(name.substr(0, open).c_str());
}

}  // namespace

Value GameHarness::Get(CInstance* instance, const std::string& name) const {
  int32_t arrayIndex;
  // Built-in variables are tried first, so one hides an instance variable of the same name. The
  // instance is checked only after this branch, so a null one is passed on to the built-in read.
  if (const int32_t builtin = FindBuiltinVariable(name, &arrayIndex); builtin >= 0) {
    RValue cell{};
    if (!Variable_GetValue(instance, builtin, arrayIndex, &cell)) ADD_FAILURE() << "the built-in variable " << name << " did not read";
    // The Value is made from the cell before the cell is freed; the order can't be swapped.
    Value read(cell);
    RValue_Free(&cell);
    return read;
  }
  const int32_t slot = Code_Variable_FindInstanceSlot(name.c_str());
  if (instance == nullptr || slot < 0) {
    ADD_FAILURE() << "no instance or no instance variable named " << name;
    return Value();
  }
  TBObjectBase* object = Variable_InstanceObject(instance);
  // An instance keeps its variables either in a flat array or in a store searched by FindVar. The
  // array may be shorter than the registry: with slotCount 4, slot 6 has no cell yet and must not
  // be indexed.
  const RValue* cell = object->slots != nullptr ? (slot < object->slotCount ? &object->slots[slot] : nullptr)
                                                : object->FindVar(slot);
  // The name is known but this instance never set it; that gives an empty Value and no test
  // failure.
  if (cell == nullptr || RValue_Kind(cell) == VALUE_UNSET) return Value();
  return Value(*cell);
}

void GameHarness::Set(CInstance* instance, const std::string& name, const Value& value) {
  int32_t arrayIndex;
  if (const int32_t builtin = FindBuiltinVariable(name, &arrayIndex); builtin >= 0) {
    // Variable_SetValue needs a writable cell, so it gets a copy and the caller's value can't be
    // changed by it.
    Value written = value;
    if (!Variable_SetValue(instance, builtin, arrayIndex, written.raw())) ADD_FAILURE() << "the built-in variable " << name << " did not take the value";
    return;
  }
  const int32_t slot = Code_Variable_FindInstanceSlot(name.c_str());
  if (instance == nullptr || slot < 0) {
    ADD_FAILURE() << "no instance or no instance variable named " << name;
    return;
  }
  if (RValue* cell = Variable_InstanceObject(instance)->GetSlot(slot)) RValue_Assign(cell, value.raw());
}

// Gives the object's instances in the order of its own list, without those that are no longer
// alive but still linked there. An unknown object gives an empty result.
std::vector<CInstance*> GameHarness::Instances(const std::string& object) const {
  std::vector<CInstance*> found;
  CObjectClass* o = Object_FindByIndex(ObjectIndex(object));
  if (o == nullptr) return found;
  for (ObjectInstanceNode* node = o->allInstances.first; node != nullptr; node = node->next) {
    if (node->instance != nullptr && node->instance->Alive()) found.push_back(node->instance);
  }
  return found;
}

// Before a load, an object's position in objects_ is the index it will have in the file, which
// lets Load resolve parents and placed instances before the runner knows them. After a load the
// runner's table decides, so this also works for a file given to LoadFile.
int GameHarness::ObjectIndex(const std::string& name) const {
  if (loaded_) return Object_FindByName(name.c_str());
  for (size_t i = 0; i < objects_.size(); ++i) {
    if (objects_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

Value GameHarness::MapGet(const Value& map, const Value& key) { return Call("ds_map_find_value", {map, key}); }
int GameHarness::MapSize(const Value& map) { return Call("ds_map_size", {map}).int32(); }
// Reads through the same built-ins a script would call, so the items come in list order.
std::vector<Value> GameHarness::ListItems(const Value& list) {
  std::vector<Value> items;
  const int size = Call("ds_list_size", {list}).int32();
  for (int i = 0; i < size; ++i) items.push_back(Call("ds_list_find_value", {list, i}));
  return items;
}

// Searches the current room only. No instance, no room, no matching layer and a layer without a
// name all give an empty string.
std::string GameHarness::LayerOf(CInstance* instance) const {
  if (instance == nullptr || CurrentRoom == nullptr) return "";
  CLayer* layer = RoomLayers_FindLayerById(CurrentRoom, instance->layer);
  return layer != nullptr && layer->name != nullptr ? layer->name : "";
}

std::string GameHarness::LastError() const { return Error_GetLast(); }

// ---- stand-ins ----------------------------------------------------------------------------------

void GameHarness::StandIn(const std::string& name, StandInAnswer answer) {
  // Giving a second answer for the same name replaces the first, while the calls recorded so far
  // are kept.
  answers_[name] = std::move(answer);
  int index = -1;
  // Only an existing built-in row is replaced in place. A name that isn't found, or whose index
  // lies at kScriptFunctionBase or above, gets a new row below.
  if (Code_Function_Find(name.c_str(), &index) && index >= 0 && index < kScriptFunctionBase) {
    // The row keeps its index: names bound to it call the stand-in now.
    Code_Function_Replace(name.c_str(), StandInRoutine);
    return;
  }
  RegisterBuiltinFunction(name.c_str(), StandInRoutine, -1);
  // Names bound at an earlier load find the new row too.
  if (loaded_) CompiledCode_BindNames();
}

// Returns copies in the order the calls were made, so the result doesn't change when further calls
// come in.
std::vector<StandInCall> GameHarness::Calls(const std::string& name) const {
  std::vector<StandInCall> found;
  for (const StandInCall& call : calls_) {
    if (call.name == name) found.push_back(call);
  }
  return found;
}

// The call is recorded before the answer runs, so an answer that asks for Calls finds its own call
// there. A name with no answer, or with an empty one, gives an empty Value.
Value GameHarness::Answer(const std::string& name, const std::vector<Value>& arguments) {
  calls_.push_back(StandInCall{name, arguments});
  auto it = answers_.find(name);
  return it != answers_.end() && it->second ? it->second(arguments) : Value();
}

// Changes the getter in the runner's own variable table, so each later read of os_type goes to
// OsTypeGetter. The constructor has already registered that table, so this can be called before
// Load.
void GameHarness::SetOsType(int platform) {
  osType = platform;
  const int32_t index = BuiltinVariable_Find("os_type");
  if (auto* entry = const_cast<BuiltinVariableEntry*>(BuiltinVariable_Entry(index))) entry->getter = OsTypeGetter;
}

// Time stands still after this: reads of current_time give the same number until the test sets
// another, however many steps run.
void GameHarness::SetCurrentTime(double milliseconds) {
  currentTime = milliseconds;
  const int32_t index = BuiltinVariable_Find("current_time");
  if (auto* entry = const_cast<BuiltinVariableEntry*>(BuiltinVariable_Entry(index))) entry->getter = CurrentTimeGetter;
}

}  // namespace xyl::test
