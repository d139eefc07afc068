// The ability gates, their trigger and the walk area, on stand-in characters: gates 32 x 32 from
// their top-left corner, characters 16 x 16.
#include <string>
#include <utility>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

// Flags that a gate copies to characters and hands on to other gates. The tests loop over this
// list to set, clear and check them, so a flag left out goes unchecked. allow_dermal is kept out
// on purpose: a gate has it, but characters must never receive it, so it is set and checked by
// name.
const std::vector<std::string> kCarriedFlags = {
    "allow_healthbar", "allow_dodge",    "allow_stealth", "allow_attack",    "allow_pickup",
    "allow_grenade",   "allow_reload",   "allow_shoot",   "allow_vision",    "allow_targeting",
    "allow_medkit",    "allow_deadeye",  "allow_electro", "allow_charge",    "allow_stim",
    "allow_holo",      "allow_invis",    "allow_info",    "allow_objective", "allow_battery",
};
// Switches on the characters, not on the gates. Which flag feeds a slot differs by character, as
// the SlotCase rows show.
const std::vector<std::string> kDrawSlots = {"p_draw", "e_draw", "f_draw", "q_draw", "gun_draw"};
// It must differ from both 0 and 1, so that writing either one shows up as a change.
constexpr double kUntouched = 7;  // a value no gate writes

// Each test calls LoadGates first, because Gate and Character create instances of the objects
// registered there.
class AbilityGatesTest : public GameTest {
 protected:
  // Returns void because ASSERT_TRUE can only be used in a function without a return value.
  void LoadGates() {
    game.AddSprite("spr_gate", 1, 32, 32);
    game.AddSprite("spr_body", 1, 16, 16);
    auto add = [this](const char* name, const char* parent, const char* sprite, bool code) {
      TestObject o(name, parent, false, code);
      o.sprite = sprite;
      game.AddObject(o);
    };
    // Only these three objects run their own code. Everything below them is bare, so a changed
    // field on a character comes from a gate, the trigger or the walk area.
    add("obj_ability_allow", "", "spr_gate", true);
    add("obj_ability_allow_trigger", "", "spr_gate", true);
    add("obj_player_walk", "", "spr_gate", true);
    add("obj_player_parent", "", "spr_body", false);
    add("obj_dodor", "obj_player_parent", "spr_body", false);
    add("obj_ziv", "obj_player_parent", "spr_body", false);
    add("obj_spider", "obj_player_parent", "spr_body", false);
    add("obj_player_hitbox_dodor", "", "spr_body", false);
    add("o_speech_collide", "", "", false);
    // Gives two collision events the objects they react to. Naming the parent in the second covers
    // Dodor, Ziv and Spider, which are its children.
    game.AddCollisionPartner("cf81c632_612c_4784_a667_d7bc58b9222f", "obj_player_hitbox_dodor");
    game.AddCollisionPartner("e0e95724_74ce_45b9_b194_08049127678d", "obj_player_parent");
    ASSERT_TRUE(game.Load());
    game.Start();
  }
  // A character far from every gate, every carried flag and HUD switch at kUntouched.
  CInstance* Character(const char* object, float x = 500, float y = 500) {
    // The default place, 500, 500, covers 500 to 515 on both axes. That is clear of the gates near
    // y 100 and of those at 600, 600.
    CInstance* c = game.Create(object, x, y);
    for (const std::string& f : kCarriedFlags) game.Set(c, f, kUntouched);
    for (const std::string& f : kDrawSlots) game.Set(c, f, kUntouched);
    game.Set(c, "allow_dermal", kUntouched);
    // State 0 with dialogue_kill 0 is a condition from which a cinematic gate can start the walk.
    // The walk test overrides both.
    game.Set(c, "state", 0);
    game.Set(c, "dialogue_kill", 0);
    return c;
  }
  // The gate's Create has already set every flag to 0, so only the names in `allowed` end up at 1.
  CInstance* Gate(float x, float y, const std::vector<std::string>& allowed = {}) {
    CInstance* g = game.Create("obj_ability_allow", x, y);
    for (const std::string& f : allowed) game.Set(g, f, 1);
    return g;
  }
  // No step runs between the two writes, so a gate sees only the final position.
  void MoveTo(CInstance* i, float x, float y) {
    game.Call("variable_instance_set", {i->id, "x", x});
    game.Call("variable_instance_set", {i->id, "y", y});
  }
  double R(CInstance* i, const std::string& name) { return game.Get(i, name).real(); }
};

TEST_F(AbilityGatesTest, AGateStartsWithEveryFlagForbiddenUnmarkedAndSwitchedOn) {
  LoadGates();
  CInstance* g = Gate(0, 0);
  // trigger -1 means unmarked; the trigger test gives gates other values.
  std::vector<std::pair<std::string, double>> expected = {
      {"allow_dermal", 0}, {"trigger", -1}, {"cinematic_flag", 0}, {"active", 1}};
  for (const std::string& f : kCarriedFlags) expected.emplace_back(f, 0);
  for (const auto& [name, value] : expected) EXPECT_EQ(R(g, name), value) << name;
}

// While a character stands in an all-0 gate it is forbidden everything carried and every existing
// character's slots are hidden; allow_dermal is no carried flag.
TEST_F(AbilityGatesTest, AClosedGateForbidsEveryCarriedFlagAndHidesEverySlot) {
  LoadGates();
  Gate(100, 100);
  CInstance* dodor = Character("obj_dodor", 110, 110);
  // Ziv and Spider stay at 500, 500, outside the gate. Their zeros show that contact by one
  // character writes to all of them.
  CInstance* ziv = Character("obj_ziv");
  CInstance* spider = Character("obj_spider");
  game.Step();
  for (CInstance* c : {dodor, ziv, spider}) {
    for (const std::string& f : kCarriedFlags) EXPECT_EQ(R(c, f), 0) << f;
    for (const std::string& f : kDrawSlots) EXPECT_EQ(R(c, f), 0) << f;
    EXPECT_EQ(R(c, "allow_dermal"), kUntouched) << "never carried";
  }
}

TEST_F(AbilityGatesTest, NothingIsWrittenWhileNoCharacterOverlapsOrTheGateIsSwitchedOff) {
  struct Case {
    const char* what;
    float x, y;
    double active;
  };
  // The gate covers 100 to 131 on both axes, so a character at 132 starts one pixel past its edge.
  // The 0.9 case would pass an ordinary truth test, which accepts values above 0.5, so it pins the
  // comparison with exactly 1.
  const std::vector<Case> cases = {
      {"just right of the gate", 132, 110, 1},
      {"just below the gate", 110, 132, 1},
      {"inside, switched off", 110, 110, 0},
      {"inside, active not exactly 1", 110, 110, 0.9},
  };
  LoadGates();
  CInstance* gate = Gate(100, 100, {"allow_stealth"});
  CInstance* dodor = Character("obj_dodor");
  // Gate and character are shared by all cases and never reset to kUntouched, so a stray write in
  // one case also fails the later ones.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.Set(gate, "active", c.active);
    MoveTo(dodor, c.x, c.y);
    game.Step();
    for (const std::string& f : kCarriedFlags) EXPECT_EQ(R(dodor, f), kUntouched) << f;
    for (const std::string& f : kDrawSlots) EXPECT_EQ(R(dodor, f), kUntouched) << f;
  }
}

TEST_F(AbilityGatesTest, AlarmZeroSwitchesTheGateOnAgain) {
  LoadGates();
  CInstance* gate = Gate(100, 100, {"allow_stealth"});
  CInstance* dodor = Character("obj_dodor", 110, 110);
  game.Set(gate, "active", 0);
  // Runs the handler directly instead of waiting for the alarm to count down.
  game.RunEvent(gate, EVENT_ALARM, 0);
  EXPECT_EQ(R(gate, "active"), 1);
  game.Step();
  EXPECT_EQ(R(dodor, "allow_stealth"), 1);
  EXPECT_EQ(R(dodor, "allow_shoot"), 0);
}

// Gate A allows stealth and gate B shooting; whatever A allowed, B passes on too, and a 0 never
// lowers another gate's 1.
TEST_F(AbilityGatesTest, AFlagOnceAllowedStaysAllowedAtEveryGateOfTheRoom) {
  LoadGates();
  CInstance* a = Gate(100, 100, {"allow_stealth"});
  CInstance* b = Gate(300, 100, {"allow_shoot"});
  CInstance* c = Gate(500, 100);
  CInstance* dodor = Character("obj_dodor", 110, 110);
  // Dodor stands in A only. A's stealth 1 reaches B and C in this step, while B's shooting 1 stays
  // put because nobody touches B.
  game.Step();
  EXPECT_EQ(R(b, "allow_stealth"), 1) << "handed on";
  EXPECT_EQ(R(c, "allow_stealth"), 1) << "handed on";
  EXPECT_EQ(R(a, "allow_shoot"), 0) << "a 0 is not handed on";
  EXPECT_EQ(R(dodor, "allow_shoot"), 0);
  // 310 lies inside B, which covers 300 to 331. B now holds its own shooting 1 and the stealth 1
  // from A, and hands shooting back to A.
  MoveTo(dodor, 310, 110);
  game.Step();
  EXPECT_EQ(R(dodor, "allow_stealth"), 1);
  EXPECT_EQ(R(dodor, "allow_shoot"), 1);
  EXPECT_EQ(R(a, "allow_shoot"), 1);
  MoveTo(dodor, 510, 110);
  game.Step();
  EXPECT_EQ(R(dodor, "allow_stealth"), 1) << "gate C's own 0 was raised";
  EXPECT_EQ(R(dodor, "allow_shoot"), 1);
  EXPECT_EQ(R(dodor, "allow_attack"), 0);
  EXPECT_EQ(R(b, "allow_shoot"), 1) << "C's 0 lowers nothing";
}

TEST_F(AbilityGatesTest, TwoGatesUnderTheCharacterGiveItEveryFlagEitherAllowsInEitherOrder) {
  LoadGates();
  // Two pairs of overlapping gates, created in both orders.
  Gate(100, 100, {"allow_stealth", "allow_medkit"});
  // This gate covers x 110 to 141 and the one before it 100 to 131, so a character at 120 to 135
  // touches both. The second pair repeats this 200 pixels to the right with the flags swapped, so
  // a result that depended on which gate ran last would fail for one of the characters.
  Gate(110, 100, {"allow_shoot"});
  Gate(300, 100, {"allow_shoot"});
  Gate(310, 100, {"allow_stealth", "allow_medkit"});
  CInstance* first = Character("obj_dodor", 120, 110);
  CInstance* second = Character("obj_dodor", 320, 110);
  game.Step();
  for (CInstance* c : {first, second}) {
    for (const char* f : {"allow_stealth", "allow_shoot", "allow_medkit"}) EXPECT_EQ(R(c, f), 1) << f;
    // No gate allows attacking, so this must have been written down from 7 to 0.
    EXPECT_EQ(R(c, "allow_attack"), 0);
  }
}

// One row is one step with a single flag raised on the gate. The named character must then have
// that slot at 1 and its other four at 0.
struct SlotCase {
  const char* flag;  // the one flag the gate allows
  const char* character;
  const char* slot;  // the one slot of that character it lights ("" none)
};

// Each character's slots from the gate's flags; allow_dermal lights Ziv's p slot and nothing else.
TEST_F(AbilityGatesTest, EachCharacterShowsExactlyTheSlotsOfItsOwnAbilities) {
  const std::vector<SlotCase> cases = {
      {"allow_deadeye", "obj_dodor", "p_draw"},  {"allow_electro", "obj_dodor", "e_draw"},
      {"allow_grenade", "obj_dodor", "f_draw"},  {"allow_medkit", "obj_dodor", "q_draw"},
      {"allow_shoot", "obj_dodor", "gun_draw"},  {"allow_dermal", "obj_dodor", ""},
      {"allow_dermal", "obj_ziv", "p_draw"},     {"allow_charge", "obj_ziv", "e_draw"},
      {"allow_grenade", "obj_ziv", "f_draw"},    {"allow_stim", "obj_ziv", "q_draw"},
      {"allow_shoot", "obj_ziv", "gun_draw"},    {"allow_deadeye", "obj_ziv", ""},
      {"allow_battery", "obj_spider", "p_draw"}, {"allow_holo", "obj_spider", "e_draw"},
      {"allow_grenade", "obj_spider", "f_draw"}, {"allow_invis", "obj_spider", "q_draw"},
      {"allow_shoot", "obj_spider", "gun_draw"}, {"allow_dermal", "obj_spider", ""},
  };
  LoadGates();
  CInstance* gate = Gate(100, 100);
  // Only Dodor touches the gate; his contact drives the slots of the other two as well.
  CInstance* mover = Character("obj_dodor", 110, 110);
  std::vector<std::pair<std::string, CInstance*>> characters = {
      {"obj_dodor", mover}, {"obj_ziv", Character("obj_ziv")}, {"obj_spider", Character("obj_spider")}};
  for (const SlotCase& c : cases) {
    SCOPED_TRACE(std::string(c.flag) + " for " + c.character);
    for (const std::string& f : kCarriedFlags) game.Set(gate, f, 0);
    game.Set(gate, "allow_dermal", 0);
    game.Set(gate, c.flag, 1);
    game.Step();
    for (const auto& [name, who] : characters) {
      // Other characters are skipped because one flag may light slots on several: allow_grenade
      // lights f_draw for all three.
      if (name != c.character) continue;
      // An empty slot name matches none of the five, so such a row expects all of them at 0.
      for (const std::string& slot : kDrawSlots) EXPECT_EQ(R(who, slot), slot == c.slot ? 1 : 0) << slot;
    }
    // Later cases must not find the flag raised on the gate by hand-on.
    for (CInstance* g : game.Instances("obj_ability_allow")) game.Set(g, c.flag, 0);
  }
  // The gate's allow_dermal was 1 in three of the rows, yet Dodor's own field is still 7: the gate
  // reads it for Ziv's slot without copying it.
  EXPECT_EQ(R(mover, "allow_dermal"), kUntouched);
}

TEST_F(AbilityGatesTest, WithoutZivTheOtherCharactersSlotsAreStillWritten) {
  LoadGates();
  Gate(100, 100, {"allow_shoot", "allow_holo"});
  CInstance* dodor = Character("obj_dodor", 110, 110);
  CInstance* spider = Character("obj_spider");
  game.Step();
  // Addressing the absent obj_ziv must not raise an error, which could cut the step short before
  // Spider's slots are written.
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(R(dodor, "gun_draw"), 1);
  // allow_holo feeds Spider's e slot; Dodor's reads allow_electro, which is 0 here.
  EXPECT_EQ(R(dodor, "e_draw"), 0);
  EXPECT_EQ(R(spider, "gun_draw"), 1);
  EXPECT_EQ(R(spider, "e_draw"), 1);
  EXPECT_EQ(R(spider, "allow_holo"), 1) << "every character gets the carried flags";
}

// state and dialogueKill are given to both characters, and expectedState must hold for both.
struct WalkCase {
  const char* what;
  double cinematic;
  bool speech;
  bool inside;
  double state;
  double dialogueKill;
  double active;
  double expectedState;
};

TEST_F(AbilityGatesTest, ACinematicGateStartsTheWalkOnlyIntoAConversationAndFromAFreeState) {
  // State 10 is the walk. It is entered from 0 and from 9, while 5, 8 and 178 are kept. Each
  // blocked row from state 0 changes one condition of the first row, so a failure points at that
  // condition.
  const std::vector<WalkCase> cases = {
      {"walks", 1, true, true, 0, 0, 1, 10},
      {"walks even while the gate is switched off", 1, true, true, 0, 0, 0, 10},
      {"not a cinematic gate", 0, true, true, 0, 0, 1, 0},
      {"no conversation", 1, false, true, 0, 0, 1, 0},
      {"not in the gate", 1, true, false, 0, 0, 1, 0},
      {"in a conversation", 1, true, true, 8, 0, 1, 8},
      {"idle", 1, true, true, 178, 0, 1, 178},
      {"shooting", 1, true, true, 5, 0, 1, 5},
      {"killed during a conversation", 1, true, true, 0, 1, 1, 0},
      {"on the stairs", 1, true, true, 9, 0, 1, 10},
  };
  LoadGates();
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.what);
    CInstance* gate = Gate(100, 100);
    game.Set(gate, "cinematic_flag", c.cinematic);
    game.Set(gate, "active", c.active);
    CInstance* dodor = Character("obj_dodor", c.inside ? 110 : 200, 110);
    CInstance* ziv = Character("obj_ziv");  // outside, but every character walks
    game.Set(dodor, "state", c.state);
    game.Set(ziv, "state", c.state);
    game.Set(dodor, "dialogue_kill", c.dialogueKill);
    game.Set(ziv, "dialogue_kill", c.dialogueKill);
    CInstance* speech = c.speech ? game.Create("o_speech_collide") : nullptr;
    // Runs just the gate's Step, so the states are read before anything else in a frame could
    // change them.
    game.RunEvent(gate, EVENT_STEP, 0);
    EXPECT_EQ(R(dodor, "state"), c.expectedState);
    EXPECT_EQ(R(ziv, "state"), c.expectedState);
    for (CInstance* i : {gate, dodor, ziv, speech}) {
      // Everything is removed after each case; a leftover o_speech_collide would make the "no
      // conversation" row walk.
      if (i != nullptr) game.Call("instance_destroy", {i->id});
    }
    game.Step();
  }
}

TEST_F(AbilityGatesTest, TheTriggerOpensAttackAndShootingAtTheMarkedGatesOnceAndGoes) {
  struct Case {
    const char* what;
    double trigger;
    double opened;
  };
  // The mark 2 row shows that the trigger looks for exactly 1, not for any positive mark.
  const std::vector<Case> cases = {{"marked", 1, 1}, {"unmarked", -1, 0}, {"other mark", 2, 0}};
  LoadGates();
  std::vector<CInstance*> gates;
  for (const Case& c : cases) {
    // The gates share one spot far from both hitboxes, so they are opened by their mark and not by
    // contact.
    CInstance* g = Gate(600, 600);
    game.Set(g, "trigger", c.trigger);
    gates.push_back(g);
  }
  game.Create("obj_ability_allow_trigger", 100, 100);
  game.Create("obj_player_hitbox_dodor", 400, 400);
  game.Step();
  EXPECT_EQ(game.Instances("obj_ability_allow_trigger").size(), 1u) << "no contact yet";
  // This hitbox lies within the trigger's 100 to 131 square, unlike the one at 400, 400.
  game.Create("obj_player_hitbox_dodor", 110, 110);
  game.Step();
  EXPECT_TRUE(game.Instances("obj_ability_allow_trigger").empty());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(R(gates[i], "allow_attack"), cases[i].opened);
    EXPECT_EQ(R(gates[i], "allow_shoot"), cases[i].opened);
    EXPECT_EQ(R(gates[i], "allow_stealth"), 0);
  }
}

TEST_F(AbilityGatesTest, ATriggerInARoomWithoutMarkedGatesOnlyRemovesItself) {
  LoadGates();
  game.Create("obj_ability_allow_trigger", 100, 100);
  game.Create("obj_player_hitbox_dodor", 110, 110);
  game.Step();
  // With no gate in the room, the search for marked ones must come up empty without an error.
  EXPECT_EQ(game.LastError(), "");
  EXPECT_TRUE(game.Instances("obj_ability_allow_trigger").empty());
}

TEST_F(AbilityGatesTest, TheWalkAreaTouchesTheCharacterWithoutChangingIt) {
  LoadGates();
  game.Create("obj_player_walk", 100, 100);
  CInstance* dodor = Character("obj_dodor", 110, 110);
  // The overlap exists from the start, so the contact is handled before the checks.
  game.Step(2);
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(game.Call("variable_instance_get", {dodor->id, "x"}).real(), 110);
  EXPECT_EQ(R(dodor, "state"), 0);
  // Unlike the trigger, the walk area outlives the contact.
  EXPECT_EQ(game.Instances("obj_player_walk").size(), 1u);
}

}  // namespace
}  // namespace xyl::test
