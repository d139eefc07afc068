#pragma once
// The test harness of game code. Each test gets a fresh runner: consoles and errors captured, the
// built-in families, constants and variables registered, and the game's compiled entries linked.
// A test describes a small game (objects by name, rooms with layers and placed instances), loads
// it through the real loader and prepare steps, then creates instances, runs one event, a script
// or whole steps, and reads globals, instance variables, the console and the error reports:
//
//   class PersistTest : public GameTest {};
//   TEST_F(PersistTest, ...) {
//     game.AddObject({"obj_persist"});
//     ASSERT_TRUE(game.Load());
//     game.Start();
//     CInstance* persist = game.Create("obj_persist");
//     EXPECT_EQ(game.Global("player_grid").real(), -1);
//   }
//
// Objects get the event handlers that the game code registered under their name
// (xyl_Object_<name>_<Event>_<n>). Runtime built-ins that are not built yet can be stood in for:
// StandIn("font_exists", answer) records each call and answers with `answer`. One service that
// most game code needs (variable_global_exists) has a stand-in that behaves as that built-in
// will, used whenever the runtime lacks it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/framework/Value.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"
#include "testkit/ScratchDir.h"

struct CInstance;

namespace xyl::test {

struct TestObject {
  TestObject(std::string objectName, std::string parentName = "", bool isPersistent = false, bool withGameCode = true)
      : name(std::move(objectName)), parent(std::move(parentName)), persistent(isPersistent), gameCode(withGameCode) {}
  std::string name;
  std::string parent;  // empty: none
  bool persistent;
  // false: a stand-in of that name, without the handlers the game code has for it
  bool gameCode;
  std::string sprite;  // the name of a sprite added with AddSprite (empty: none)
};

struct PlacedInstance {
  PlacedInstance(std::string objectName, float px = 0, float py = 0, std::string layerName = "Instances")
      : object(std::move(objectName)), x(px), y(py), layer(std::move(layerName)) {}
  std::string object;
  float x;
  float y;
  std::string layer;
  std::string creationCode;  // the compiled name of its creation code (empty: none)
  float xscale = 1;           // the room editor's scale, in place before its Create runs
  float yscale = 1;
  float angle = 0;  // the room editor's rotation, in place before its Create runs
};

struct TestRoom {
  explicit TestRoom(std::string roomName, std::vector<PlacedInstance> placed = {},
                    std::vector<std::string> layerNames = {"Instances", "Controllers"})
      : name(std::move(roomName)), layers(std::move(layerNames)), instances(std::move(placed)) {}
  std::string name;
  std::vector<std::string> layers;
  std::vector<PlacedInstance> instances;
  int speed = 60;
  std::string creationCode;  // the compiled name of the room's own creation code (empty: none)
};

struct StandInCall {
  std::string name;
  std::vector<Value> arguments;
};
using StandInAnswer = std::function<Value(const std::vector<Value>& arguments)>;

class GameHarness {
 public:
  GameHarness();
  ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  // ---- the game data -------------------------------------------------------------------------
  // Objects take their index in the order they are added.
  void AddObject(const TestObject& object);
  // Rooms form the room order in the order they are added; without any, Load adds "rm_test".
  void AddRoom(const TestRoom& room);
  // Scripts take their index in the order they are added; each is bound to xyl_Script_<name>. An
  // empty name leaves its index without a script.
  void AddScript(const std::string& name);
  // A sprite of that many frames (no pictures): objects that animate get their frame count and
  // Animation End from it.
  void AddSprite(const std::string& name, int frames);
  // A sprite of that size in pixels, origin at its top-left corner, whose collision box is the
  // whole frame (sprite_width, bounding boxes and collisions follow it).
  void AddSprite(const std::string& name, int frames, int width, int height);
  // The other object of the collision handlers whose compiled names end in this GUID; handlers
  // of a GUID without one are left out, as before.
  void AddCollisionPartner(const std::string& guid, const std::string& otherObject);
  // Global initialisation code the prepare step runs, in the order added (a compiled name).
  void AddGlobalScript(const std::string& compiledName);
  // A script (added with AddScript) that an extension package of the game names as its
  // initialisation function: the runner runs it at game start, before the first room.
  void AddExtensionInit(const std::string& script);
  // Writes the data file, loads it through both chunk passes and runs the prepare steps.
  bool Load();
  // Loads a data file written elsewhere (the generated game's) through the same steps.
  bool LoadFile(const std::string& path);
  // Enters the first room: its placed instances run Pre-Create and Create.
  void Start();

  // ---- running ---------------------------------------------------------------------------------
  // Creates an instance on a layer of the current room; its Pre-Create and Create run.
  CInstance* Create(const std::string& object, float x = 0, float y = 0, const std::string& layer = "Instances");
  // Runs one event of the instance as the runtime dispatches it (inherited handlers included).
  void RunEvent(CInstance* instance, int type, int subtype);
  // Runs a game script by name (xyl_Script_<name>) with self and other = `self`.
  Value RunScript(const std::string& name, const std::vector<Value>& arguments = {}, CInstance* self = nullptr);
  // Calls a runtime built-in by name, as compiled code does.
  Value Call(const std::string& builtin, const std::vector<Value>& arguments = {});
  // Runs whole game steps; on a device each step's frame ends with it, as in the frame loop.
  void Step(int count = 1);
  // Ends the game as the runner does: Room End, Game End, then the instances are removed.
  void EndGame();
  // The step's asynchronous phase on its own: every issued save and load does its file work in
  // the test's save area and its result is delivered (event 72 on every instance that has it),
  // newest first. A request fails when its file cannot be written or read there.
  void AsyncPhase();
  // Delivers one result map made of these entries as the asynchronous event of that sub-type,
  // as the runner would (no request behind it): stale ids, results of other kinds.
  void DeliverAsync(const std::vector<std::pair<std::string, Value>>& entries, int subtype = 72);

  // ---- inspecting ------------------------------------------------------------------------------
  bool GlobalExists(const std::string& name) const;
  Value Global(const std::string& name) const;
  void SetGlobal(const std::string& name, const Value& value);
  // A variable of an instance: one of its own, or a built-in one through the built-in variable
  // registry, as compiled code reaches it (an element of an array one as "alarm[3]").
  Value Get(CInstance* instance, const std::string& name) const;
  void Set(CInstance* instance, const std::string& name, const Value& value);
  // The live instances of an object (children included), in the object's list order.
  std::vector<CInstance*> Instances(const std::string& object) const;
  int ObjectIndex(const std::string& name) const;
  // The name of the layer of the current room that holds the instance ("" when none).
  std::string LayerOf(CInstance* instance) const;
  // Map and list contents through the runtime's own built-ins.
  Value MapGet(const Value& map, const Value& key);
  int MapSize(const Value& map);
  std::vector<Value> ListItems(const Value& list);

  // The test's own save area (a scratch folder, never the user's): the folder that file names of
  // the save area resolve in.
  std::string SaveArea() const { return scratch_.File("save"); }

  ConsoleCapture& console() { return console_; }
  const ErrorCapture& errors() const { return *errors_; }
  // The text of the last runtime error report ("" when none).
  std::string LastError() const;

  // ---- stand-ins for runtime services ---------------------------------------------------------
  // Every call of the built-in is recorded and answered (undefined without an answer). Takes the
  // place of a registered built-in of that name for this test.
  void StandIn(const std::string& name, StandInAnswer answer = {});
  std::vector<StandInCall> Calls(const std::string& name) const;
  // Every stand-in call of the test, in order.
  const std::vector<StandInCall>& Calls() const { return calls_; }
  // What the read-only `os_type` gives for the rest of the test (0 is the desktop).
  void SetOsType(int platform);
  // What the read-only `current_time` gives for the rest of the test, in milliseconds.
  void SetCurrentTime(double milliseconds);

  static GameHarness* Current() { return current_; }
  // Used by the stand-in routine.
  Value Answer(const std::string& name, const std::vector<Value>& arguments);
  int osType = 0;
  double currentTime = 0;

 private:
  void Reset();
  void ShutDownSound();
  void FreeDataStructures();

  static inline GameHarness* current_ = nullptr;
  ConsoleCapture console_;
  std::unique_ptr<ErrorCapture> errors_;
  std::vector<TestObject> objects_;
  std::vector<TestRoom> rooms_;
  std::vector<std::string> scripts_;
  std::vector<std::pair<std::string, int>> sprites_;
  std::map<std::string, std::pair<int, int>> spriteSizes_;
  std::map<std::string, std::string> collisionPartners_;
  std::vector<std::string> globalScripts_;
  std::vector<std::string> extensionInits_;
  std::map<std::string, StandInAnswer> answers_;
  std::vector<StandInCall> calls_;
  testkit::ScratchDir scratch_{"game"};
  bool loaded_ = false;
};

// A gtest fixture holding the harness.
class GameTest : public ::testing::Test {
 protected:
  // An instance's variable as a number.
  double Var(CInstance* i, const char* name) { return game.Get(i, name).real(); }
  // A global's value as a number.
  double G(const char* name) { return game.Global(name).real(); }

  GameHarness game;
};

}  // namespace xyl::test
