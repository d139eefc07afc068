/*
 * Checks the table of built-in functions and the bridge that calls its rows. Rows are found by
 * name, the lookup yields an index, and CallBuiltinByIndex turns that index into a call with
 * copied arguments and a current-function record that the argument errors read. The routines
 * called here are plain functions without a context pointer, so they report through globals such
 * as g_Log and g_Ext, which must be set before a call. The table, the seams and the loaded scripts
 * outlive a single test, so the fixtures clear them around each one. The last test covers
 * extension calls, which hold their arguments differently from built-in calls.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/Arguments.h"
#include "runner/Code/CodeSeams.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Script/Script.h"
#include "runner/Script/ScriptTestSupport.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"
#include "testkit/OwnerlessArray.h"

namespace function_test {

// Two routines with the same empty body: the tests compare their addresses to tell which one a row
// holds.
void NoOp(RValue*, CInstance*, CInstance*, int, RValue*) {}
void Other(RValue*, CInstance*, CInstance*, int, RValue*) {}

class FunctionRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    // Row indices are asserted as exact numbers, so each test has to start from an empty table
    // whatever ran before it.
    Code_Function_Free();
    Code_ResetSeams();
  }
  void TearDown() override {
    Code_Function_Free();
    // The lookup test loads scripts and installs compiled code; both are released here so that
    // they cannot change name lookups in a later test.
    Script_Free();
    CompiledCode_Free();
    Code_ResetSeams();
  }
  // As members these captures are built before SetUp and destroyed after TearDown, so they span
  // the cleanup calls as well.
  ErrorCapture errors_;
  ConsoleCapture consoles_;
};

TEST_F(FunctionRegistry, TableGrowsBy500AndKeepsRegistrationOrder) {
  std::vector<std::string> names;
  for (int i = 0; i < 501; ++i) names.push_back("fn_" + std::to_string(i));
  // The declared argument count cycles through -1, 0 and 1. Row 500 below gets 2, a value none of
  // these rows has, so reading the wrong row would show.
  for (int i = 0; i < 500; ++i) RegisterBuiltinFunction(names[i].c_str(), &NoOp, i % 3 - 1);
  // 500 rows fill the table exactly; it grows only when row 501 arrives, and then by another 500.
  EXPECT_EQ(Code_Function_Capacity(), 500);
  RegisterBuiltinFunction(names[500].c_str(), &NoOp, 2);
  EXPECT_EQ(Code_Function_Capacity(), 1000);
  EXPECT_EQ(Code_Function_Count(), 501);
  for (int i = 0; i < 501; ++i) {
    // No row has index -7, so a lookup that reports success without writing the index fails the
    // comparison.
    int index = -7;
    ASSERT_TRUE(Code_Function_Find(names[i].c_str(), &index));
    EXPECT_EQ(index, i);
  }
  BuiltinFunctionEntry* row = nullptr;
  BuiltinRoutine routine = nullptr;
  int argc = 0;
  Code_Function_GetEntry(500, &row, &routine, &argc);
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(row->name, "fn_500");
  EXPECT_EQ(routine, &NoOp);
  EXPECT_EQ(argc, 2);
  EXPECT_EQ(row->reserved, -1);
}

TEST_F(FunctionRegistry, GetEntryOutsideTheTableLeavesOutputsAlone) {
  RegisterBuiltinFunction("a", &NoOp, 1);
  BuiltinFunctionEntry* row = nullptr;
  BuiltinRoutine routine = &Other;
  int argc = 42;
  // With one row, index 1 is the first invalid one and -1 lies below the table. The outputs start
  // with values the row does not hold, so any write to them would be seen.
  Code_Function_GetEntry(1, &row, &routine, &argc);
  Code_Function_GetEntry(-1, &row, &routine, &argc);
  EXPECT_EQ(row, nullptr);
  EXPECT_EQ(routine, &Other);
  EXPECT_EQ(argc, 42);
}

TEST_F(FunctionRegistry, NamesAreCutTo63Bytes) {
  std::string longName(70, 'n');
  RegisterBuiltinFunction(longName.c_str(), &NoOp, 0);
  int index = -1;
  // Only the stored name is cut, not the name looked up: 70 characters are compared with a row of
  // 63 and do not match, while the first 63 alone do.
  EXPECT_FALSE(Code_Function_Find(longName.c_str(), &index));
  EXPECT_TRUE(Code_Function_Find(longName.substr(0, 63).c_str(), &index));
  EXPECT_EQ(index, 0);
}

TEST_F(FunctionRegistry, FirstRowWinsAndReplaceSwapsOnlyIt) {
  RegisterBuiltinFunction("dup", &NoOp, 0);
  // A repeated name is not merged or refused: it gets a row of its own, which a lookup by name
  // never reaches because row 0 matches first.
  RegisterBuiltinFunction("dup", &NoOp, 1);
  int index = -1;
  ASSERT_TRUE(Code_Function_Find("dup", &index));
  EXPECT_EQ(index, 0);
  Code_Function_Replace("dup", &Other);
  // Replacing an unknown name adds no row, which the count of 2 at the end confirms.
  Code_Function_Replace("absent", &Other);
  BuiltinRoutine first = nullptr, second = nullptr;
  // Outputs the caller does not want may be null.
  Code_Function_GetEntry(0, nullptr, &first, nullptr);
  Code_Function_GetEntry(1, nullptr, &second, nullptr);
  EXPECT_EQ(first, &Other);
  EXPECT_EQ(second, &NoOp);
  EXPECT_EQ(Code_Function_Count(), 2);
}

TEST_F(FunctionRegistry, AFreedTableFindsNoneOfItsNames) {
  RegisterBuiltinFunction("gone", &NoOp, 0);
  RegisterBuiltinFunction("kept", &NoOp, 0);
  Code_Function_Free();
  // "kept" was row 1 with NoOp and comes back as row 0 with Other, so an answer surviving from the
  // freed table would give a wrong index or routine.
  RegisterBuiltinFunction("kept", &Other, 1);
  int index = -1;
  EXPECT_FALSE(Code_Function_Find("gone", &index));
  ASSERT_TRUE(Code_Function_Find("kept", &index));
  EXPECT_EQ(index, 0);
  BuiltinRoutine routine = nullptr;
  Code_Function_GetEntry(index, nullptr, &routine, nullptr);
  EXPECT_EQ(routine, &Other);
}

// One lookup and its expected answer. `compiled` tells whether compiled code is still installed
// when the lookup runs; `index` is also checked for a failed lookup, which must write -1.
struct LookupCase {
  const char* name;
  bool compiled;
  bool found;
  int index;
};

class FunctionLookup : public FunctionRegistry, public ::testing::WithParamInterface<LookupCase> {};

// The result's range tells where the name was found: 100007 is script 7 counted from 100000,
// 500003 is extension function 3 counted from 500000, and small numbers are built-in rows.
// script_execute gives 499999 without compiled code, but its plain row 3 with it.
TEST_P(FunctionLookup, ScriptThenExtensionThenScriptExecuteThenBuiltin) {
  const LookupCase& c = GetParam();
  RegisterBuiltinFunction("abs", &NoOp, 1);
  RegisterBuiltinFunction("scr_both", &NoOp, 1);
  RegisterBuiltinFunction("ext_both", &NoOp, 1);
  RegisterBuiltinFunction("script_execute", &NoOp, -1);
  // scr_both is script 7 of a real script table.
  static CompiledCodeLink link{nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
  // The link is static because TearDown frees the compiled code after this body has returned. It
  // is installed for the script load in every case and removed afterwards where the case asks, so
  // the cases differ only at the lookup.
  CompiledCode_Install(&link);
  // Seven empty entries come first so that scr_both lands at index 7.
  std::vector<std::optional<datafile::ScriptDef>> scripts(7);
  scripts.push_back(datafile::ScriptDef{"scr_both", 0, std::nullopt});
  ScriptImage image(scripts);
  ASSERT_TRUE(image.Load());
  if (!c.compiled) CompiledCode_Free();
  // The extension also claims scr_both, and both names have built-in rows, so each expected index
  // proves precedence and not merely that the name was found.
  Code_Seams().extensionFind = [](const char* n) {
    return std::strcmp(n, "ext_both") == 0 || std::strcmp(n, "scr_both") == 0 ? 3 : -1;
  };
  int index = 12345;
  EXPECT_EQ(Code_Function_Find(c.name, &index), c.found);
  EXPECT_EQ(index, c.index);
}

INSTANTIATE_TEST_SUITE_P(FunctionLookupOrder, FunctionLookup,
                         ::testing::Values(LookupCase{"scr_both", false, true, 100007},
                                           LookupCase{"ext_both", false, true, 500003},
                                           LookupCase{"script_execute", false, true, 499999},
                                           LookupCase{"script_execute", true, true, 3},
                                           LookupCase{"abs", true, true, 0},
                                           LookupCase{"nothing", false, false, -1},
                                           LookupCase{"", false, false, -1},
                                           LookupCase{nullptr, false, false, -1}));

// ---- the call bridge ----------------------------------------------------------------------

struct CallLog {
  // Taken before the routine writes its result, so it shows what the bridge handed over.
  std::vector<uint32_t> resultKindsOnEntry;
  std::vector<int> argcs;
  // Reference counts read inside the call, where a reference taken by the bridge would still be
  // counted.
  std::vector<int32_t> stringRefsSeen;
  std::vector<std::string> currentNames;
  double lastSum = 0;
};
CallLog* g_Log = nullptr;
// Row of the built-in that OuterCallingInner calls; the nested test sets it before the call.
int g_InnerIndex = -1;

void Summing(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  g_Log->resultKindsOnEntry.push_back(RValue_Kind(result));
  g_Log->argcs.push_back(argc);
  g_Log->currentNames.emplace_back(Code_Function_Current()->name);
  double sum = 0;
  for (int i = 0; i < argc; ++i) {
    // Strings are left out of the sum and only have their reference count recorded, so one call
    // can check both numbers and borrowing.
    if (RValue_Kind(&args[i]) == VALUE_STRING) {
      g_Log->stringRefsSeen.push_back(args[i].pString->refCount);
    } else {
      sum += Arg_GetReal(args, i);
    }
  }
  g_Log->lastSum = sum;
  RValue_SetReal(result, sum);
}

void Inner(RValue* result, CInstance*, CInstance*, int, RValue*) {
  g_Log->currentNames.emplace_back(Code_Function_Current()->name);
  RValue_SetReal(result, 1);
}

void OuterCallingInner(RValue* result, CInstance* self, CInstance* other, int, RValue* args) {
  RValue inner;
  // The bridge releases what a result holds before the call, so the value has to be initialised
  // first.
  RValue_InitUnset(&inner);
  CallBuiltinByIndex(self, other, &inner, 0, g_InnerIndex, nullptr);
  // Logged after the inner call has returned: this is where a current function that was not
  // restored would show up as the inner name.
  g_Log->currentNames.emplace_back(Code_Function_Current()->name);
  RValue_SetReal(result, Arg_GetReal(args, 0));  // reports with the outer name
}

class FunctionCall : public FunctionRegistry {
 protected:
  void SetUp() override {
    FunctionRegistry::SetUp();
    // Set after the base set-up and cleared before the base tear-down; log_ belongs to this test
    // object, so the pointer must not outlive it.
    g_Log = &log_;
  }
  void TearDown() override {
    g_Log = nullptr;
    FunctionRegistry::TearDown();
  }
  CallLog log_;
};

TEST_F(FunctionCall, ResultIsReleasedAndArgumentsAreBorrowed) {
  RegisterBuiltinFunction("sum", &Summing, -1);
  RValue a, b, s, result;
  RValue_InitUnset(&a);
  RValue_InitUnset(&b);
  RValue_InitUnset(&s);
  RValue_InitUnset(&result);
  RValue_SetReal(&a, 1.5);
  RValue_SetInt32(&b, 2);
  RValue_SetString(&s, "text");
  RValue_SetString(&result, "old result");
  RValue* args[] = {&a, &b, &s};
  EXPECT_EQ(CallBuiltinByIndex(nullptr, nullptr, &result, 3, 0, args), &result);
  EXPECT_EQ(log_.resultKindsOnEntry, std::vector<uint32_t>{VALUE_UNDEFINED});
  // A count of 1 during the call means the argument copy took no reference of its own; the
  // caller's value has to keep the string alive.
  EXPECT_EQ(log_.stringRefsSeen, std::vector<int32_t>{1});
  EXPECT_EQ(s.pString->refCount, 1);
  EXPECT_EQ(RValue_Kind(&result), VALUE_REAL);
  // 1.5 + 2 = 3.5, with the string argument skipped.
  EXPECT_EQ(result.val, 3.5);
  EXPECT_EQ(Code_Function_Current(), nullptr);
  RValue_Free(&s);
}

TEST_F(FunctionCall, ManyArgumentsArePassedInOrder) {
  RegisterBuiltinFunction("sum", &Summing, -1);
  std::vector<RValue> values(40);
  std::vector<RValue*> pointers;
  for (int i = 0; i < 40; ++i) {
    RValue_InitUnset(&values[i]);
    RValue_SetReal(&values[i], i);
    pointers.push_back(&values[i]);
  }
  RValue result;
  RValue_InitUnset(&result);
  CallBuiltinByIndex(nullptr, nullptr, &result, 40, 0, pointers.data());
  EXPECT_EQ(log_.argcs, std::vector<int>{40});
  // 0 + 1 + ... + 39 = 39 * 40 / 2 = 780, so a dropped or repeated non-zero argument changes the
  // sum.
  EXPECT_EQ(result.val, 780.0);
}

TEST_F(FunctionCall, NestedCallRestoresTheOuterBuiltinForItsArgumentErrors) {
  RegisterBuiltinFunction("outer_fn", &OuterCallingInner, 1);
  // The count before registering is the index the next row will get, here 1.
  g_InnerIndex = Code_Function_Count();
  RegisterBuiltinFunction("inner_fn", &Inner, 0);
  RValue arg, result;
  RValue_InitUnset(&arg);
  RValue_InitUnset(&result);
  // An undefined argument makes Arg_GetReal in the outer routine report an error, whose text
  // carries the current function's name.
  RValue_SetUndefined(&arg);
  RValue* args[] = {&arg};
  CallBuiltinByIndex(nullptr, nullptr, &result, 1, 0, args);
  EXPECT_EQ(log_.currentNames, (std::vector<std::string>{"inner_fn", "outer_fn"}));
  // The message counts arguments from one, so args[0] appears as argument 1.
  EXPECT_NE(std::string(Error_GetLast()).find("outer_fn argument 1 incorrect type (undefined) expecting a Number (TBGR)"),
            std::string::npos);
  EXPECT_EQ(Code_Function_Current(), nullptr);
}

TEST_F(FunctionCall, IndexOutsideTheTableIsNeverCalled) {
  RegisterBuiltinFunction("sum", &Summing, -1);
  RValue result;
  RValue_InitUnset(&result);
  RValue_SetReal(&result, 9);
  EXPECT_EQ(CallBuiltinByIndex(nullptr, nullptr, &result, 0, 1, nullptr), &result);
  EXPECT_EQ(CallBuiltinByIndex(nullptr, nullptr, &result, 0, -1, nullptr), &result);
  EXPECT_TRUE(log_.argcs.empty());
  // The old result survives, so the index is checked before the result is released or reset.
  EXPECT_EQ(result.val, 9.0);
}

// Overwrites every argument it was given, so that a caller's value changing would show.
void Scribbling(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  g_Log->resultKindsOnEntry.push_back(result->kind);
  g_Log->argcs.push_back(argc);
  g_Log->currentNames.emplace_back(Code_Function_Current()->name);
  for (int i = 0; i < argc; ++i) {
    // Raw field writes release nothing, which is fine for the plain numbers passed here but would
    // lose a reference to a string or array.
    args[i].v64 = -1;
    args[i].flags = 0;
    args[i].kind = VALUE_INT64;
  }
  RValue_SetReal(result, argc);
}

TEST_F(FunctionCall, EveryCallCopiesArgumentsAndStartsFromAnUndefinedResult) {
  RegisterBuiltinFunction("scribble", &Scribbling, -1);
  enum class Prior { Number, Undefined, String };
  struct Case {
    Prior prior;
    int argc;
    int argcSeen;
  };
  // 16 and 17 arguments lie on either side of the switch to the path for long lists. A negative
  // count reaches the routine as 0.
  const Case cases[] = {
      {Prior::Number, 0, 0},     {Prior::Number, 3, 3},   {Prior::Number, 16, 16}, {Prior::Number, 17, 17},
      {Prior::Undefined, 2, 2},  {Prior::String, 2, 2},   {Prior::String, 40, 40}, {Prior::Number, -3, 0},
      {Prior::String, -1, 0},
  };
  for (const Case& c : cases) {
    // The trace number joins both inputs: a string result (2) with 40 arguments gives 2040.
    SCOPED_TRACE(static_cast<int>(c.prior) * 1000 + c.argc);
    log_ = CallLog{};
    // All 40 values exist in every case, so those beyond argc are checked for stray writes too.
    std::vector<RValue> values(40);
    std::vector<RValue*> pointers;
    for (int i = 0; i < 40; ++i) {
      RValue_InitUnset(&values[i]);
      RValue_SetReal(&values[i], i + 0.5);
      pointers.push_back(&values[i]);
    }
    RValue result;
    RValue_InitUnset(&result);
    if (c.prior == Prior::Number) RValue_SetReal(&result, 9);
    if (c.prior == Prior::Undefined) RValue_SetUndefined(&result);
    if (c.prior == Prior::String) RValue_SetString(&result, "old result");
    EXPECT_EQ(CallBuiltinByIndex(nullptr, nullptr, &result, c.argc, 0, pointers.data()), &result);
    EXPECT_EQ(log_.resultKindsOnEntry, std::vector<uint32_t>{VALUE_UNDEFINED});
    EXPECT_EQ(log_.argcs, std::vector<int>{c.argcSeen});
    EXPECT_EQ(log_.currentNames, std::vector<std::string>{"scribble"});
    EXPECT_EQ(Code_Function_Current(), nullptr);
    EXPECT_EQ(RValue_Kind(&result), VALUE_REAL);
    // The routine returns the count it saw, so a case with argc -3 ends with 0.
    EXPECT_EQ(result.val, c.argcSeen);
    for (int i = 0; i < 40; ++i) {
      EXPECT_EQ(RValue_Kind(&values[i]), VALUE_REAL);
      EXPECT_EQ(values[i].val, i + 0.5);
    }
  }
}

TEST_F(FunctionCall, ARowWithoutRoutineIsNeverCalled) {
  RegisterBuiltinFunction("nothing", nullptr, -1);
  RValue result;
  RValue_InitUnset(&result);
  RValue_SetReal(&result, 9);
  // Row 0 exists but has no routine; the call returns with the result as it was, not reset to
  // undefined.
  EXPECT_EQ(CallBuiltinByIndex(nullptr, nullptr, &result, 0, 0, nullptr), &result);
  EXPECT_EQ(RValue_Kind(&result), VALUE_REAL);
  EXPECT_EQ(result.val, 9.0);
}

// Built-ins that take an array argument the way real ones do: one keeps a copy of it, one reads
// an element. Both copy from their own copy of the argument, which an ownerless array takes for
// its owner. The address of that copy is recorded.
RValue g_Kept;
// Only compared as an address after the call, never read through, because the copy it points to no
// longer exists by then.
const RValue* g_ArgumentCopy = nullptr;

void KeepingFirst(RValue*, CInstance*, CInstance*, int, RValue* args) {
  g_ArgumentCopy = &args[0];
  // Assigning shares the array instead of duplicating it, which gives the count of 2 checked
  // later.
  RValue_Assign(&g_Kept, &args[0]);
}

void ReadingFirst(RValue* result, CInstance*, CInstance*, int, RValue* args) {
  g_ArgumentCopy = &args[0];
  RValue_GetIndexed(result, &args[0], 0);
}

// A call's copies of its arguments are gone once it returns: an array one of them came to own
// owns nothing again, so no value later standing at that address takes it for its own and writes
// in place while the array is shared.
TEST_F(FunctionCall, AnArrayArgumentIsNotLeftOwnedByTheCallsCopy) {
  // Registration order matters: Case::index picks keep_first as row 0 and read_first as row 1.
  RegisterBuiltinFunction("keep_first", &KeepingFirst, -1);
  RegisterBuiltinFunction("read_first", &ReadingFirst, -1);
  struct Case {
    int index;
    int argc;       // 17 takes the path for long argument lists
    bool ownedByCaller;
    bool stringResult;  // a result holding a string takes the general path too
  };
  const Case cases[] = {
      {0, 1, false, false}, {0, 17, false, false}, {0, 1, false, true}, {1, 1, false, false},
      {1, 17, false, false}, {0, 1, true, false},  {1, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index * 100 + c.argc * 10 + (c.ownedByCaller ? 1 : 0));
    RValue_InitUnset(&g_Kept);
    g_ArgumentCopy = nullptr;
    RValue held, result;
    RValue_InitUnset(&held);
    RValue_InitUnset(&result);
    // Nobody owns the array, unless the caller takes it first.
    testkit::MakeOwnerlessArray(&held);
    ASSERT_EQ(held.pArray->owner, nullptr);
    if (c.ownedByCaller) held.pArray->owner = &held;
    if (c.stringResult) RValue_SetString(&result, "old result");
    // Each pointer names the same value, so with 17 arguments there are 17 copies of one array
    // that could be taken for its owner.
    std::vector<RValue*> pointers(static_cast<size_t>(c.argc), &held);
    CallBuiltinByIndex(nullptr, nullptr, &result, c.argc, c.index, pointers.data());
    ASSERT_NE(g_ArgumentCopy, nullptr);
    EXPECT_NE(held.pArray->owner, g_ArgumentCopy);
    // Ownership must come back as it was before the call: none, or the caller's.
    EXPECT_EQ(held.pArray->owner, c.ownedByCaller ? &held : nullptr);
    if (c.index == 0) {
      // Sharing it with the kept copy, the caller writes a copy of its own.
      EXPECT_EQ(held.pArray->refCount, 2);
      RValue_SetReal(RValue_ArrayElementForWrite(&held, 0), 9);
      // An owner may write in place even while the array is shared, so the kept value is certain
      // to stay 1.0 only when the caller was not the owner.
      if (!c.ownedByCaller) {
        EXPECT_EQ(RValue_ArrayElementOrNull(&g_Kept, 0)->val, 1.0);
      }
    }
    RValue_Free(&result);
    RValue_Free(&held);
    // g_Kept holds a reference of its own, and the next round's RValue_InitUnset would forget it
    // without releasing it.
    RValue_Free(&g_Kept);
  }
}

RValue* g_CallerValue = nullptr;

// Reads its array argument, then overwrites the caller's value that held the only reference.
void ReadingThenDroppingTheCallersArray(RValue* result, CInstance*, CInstance*, int, RValue* args) {
  // The element has to be read first: the next line drops the last reference, after which args[0]
  // points to a freed array.
  RValue_GetIndexed(result, &args[0], 0);
  RValue_SetReal(g_CallerValue, 0);
}

// The array is gone when the call ends: nothing of it is read afterwards (the sanitizer build
// would stop at a read of the freed record).
TEST_F(FunctionCall, AnArrayArgumentFreedDuringTheCallIsLeftAlone) {
  RegisterBuiltinFunction("read_then_drop", &ReadingThenDroppingTheCallersArray, -1);
  // One count for each path, since both have to cope with the array vanishing.
  for (int argc : {1, 17}) {
    SCOPED_TRACE(argc);
    RValue made, held, result;
    RValue_InitUnset(&made);
    RValue_InitUnset(&held);
    RValue_InitUnset(&result);
    RValue_SetReal(RValue_ArrayElementForWrite(&made, 0), 4);
    RValue_Assign(&held, &made);
    // Overwriting `made` leaves `held` with the only reference, so overwriting `held` inside the
    // call really frees the array.
    RValue_SetReal(&made, 0);
    g_CallerValue = &held;
    std::vector<RValue*> pointers(static_cast<size_t>(argc), &held);
    CallBuiltinByIndex(nullptr, nullptr, &result, argc, 0, pointers.data());
    EXPECT_EQ(RValue_Kind(&held), VALUE_REAL);
    EXPECT_EQ(RValue_Kind(&result), VALUE_REAL);
    EXPECT_EQ(result.val, 4.0);
    g_CallerValue = nullptr;
  }
}

struct ExtensionLog {
  int kind = 0;
  std::vector<std::string> calls;
  // The string argument's count as seen inside the library call, to compare with the count after
  // it.
  int32_t refDuringCall = 0;
};
ExtensionLog* g_Ext = nullptr;

TEST_F(FunctionCall, ExtensionCallsCopyArgumentsAndPickThePathByKind) {
  ExtensionLog ext;
  g_Ext = &ext;
  CodeSeams& seams = Code_Seams();
  seams.extensionKind = [](int) { return g_Ext->kind; };
  // Adding 40 makes the definition number differ from the function number, so the log shows which
  // of the two each path receives.
  seams.extensionDefinition = [](int n) { return n + 40; };
  seams.dllCall = [](int definition, int argc, RValue* args, RValue* result) {
    g_Ext->calls.push_back("dll " + std::to_string(definition) + " " + std::to_string(argc));
    g_Ext->refDuringCall = args[0].pString->refCount;
    RValue_SetReal(result, 5);
  };
  seams.extensionCallFunction = [](int n, int argc, RValue*, RValue* result) {
    g_Ext->calls.push_back("ext " + std::to_string(n) + " " + std::to_string(argc));
    RValue_SetReal(result, 6);
  };
  RValue s, result;
  RValue_InitUnset(&s);
  RValue_InitUnset(&result);
  RValue_SetString(&s, "arg");
  RValue* args[] = {&s};

  ext.kind = 0;
  Extension_CallByIndex(nullptr, nullptr, &result, 1, 500002, args);
  // Unlike a built-in call, an extension call's copies hold references: the count is 2 during the
  // call and back to 1 afterwards.
  EXPECT_EQ(ext.refDuringCall, 2);
  EXPECT_EQ(s.pString->refCount, 1);
  EXPECT_EQ(result.val, 5.0);

  // Kind 2 goes to the extension's own code with the function number itself, 500003 - 500000 = 3,
  // while the library path above got definition 2 + 40 = 42.
  ext.kind = 2;
  Extension_CallByIndex(nullptr, nullptr, &result, 1, 500003, args);
  EXPECT_EQ(result.val, 6.0);

  ext.kind = 1;  // neither library nor extension code: the caller's result stays
  Extension_CallByIndex(nullptr, nullptr, &result, 1, 500004, args);
  EXPECT_EQ(result.val, 6.0);
  EXPECT_EQ(ext.calls, (std::vector<std::string>{"dll 42 1", "ext 3 1"}));
  EXPECT_EQ(s.pString->refCount, 1);
  RValue_Free(&s);
  // `ext` is local to this test, so the global must not keep its address; the seams that use it
  // are reset in TearDown.
  g_Ext = nullptr;
}

}  // namespace function_test
