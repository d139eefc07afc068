// The external call built-ins over the test library (tests/extlib), with their argument checks and
// messages, and extension_get_string over an options document.
#include "runner/Function/Function_External.h"

#include <gtest/gtest.h>

#include "BuiltinTestSupport.h"
#include "runner/Base/IniFile.h"
#include "runner/Extension/ExternalCall.h"
#include "runner/Runner/LoadGame.h"

namespace function_external_test {

constexpr const char* kLibrary = KW_TEST_EXTENSION;

class ExternalBuiltinTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("external_define", &index)) External_RegisterBuiltins();
    if (!Code_Function_Find("extension_get_string", &index)) ExtensionOption_RegisterBuiltins();
  }
  void TearDown() override {
    DLL_Reset();
    LoadGame_ReplaceOptionsIni(nullptr);
    BuiltinTest::TearDown();
  }
};

TEST_F(ExternalBuiltinTest, DefineAndCallWithEachForm) {
  const double add = CallReal("external_define", {Str(kLibrary), Str("ext_add"), Real(0), Real(0), Real(2), Real(0), Real(0)});
  ASSERT_GE(add, 0);
  EXPECT_EQ(CallReal("external_call", {Real(add), Real(2), Real(5)}), 7.0);
  EXPECT_EQ(CallReal("external_call2", {Real(add), Real(1), Real(1)}), 2.0);
  const double concat = CallReal("external_define2", {Str(kLibrary), Str("ext_concat"), Real(1), Real(1), Real(1)});
  ASSERT_GE(concat, 0);
  EXPECT_EQ(CallText("external_call2", {Real(concat), Str("a"), Str("b")}), "a+b");
  const double zero = CallReal("external_define0", {Str(kLibrary), Str("ext_zero"), Real(0)});
  EXPECT_EQ(CallReal("external_call0", {Real(zero)}), 42.0);
  const double sum5 = CallReal("external_define5", {Str(kLibrary), Str("ext_sum5"), Real(0)});
  EXPECT_EQ(CallReal("external_call5", {Real(sum5), Real(1), Real(1), Real(1), Real(1), Real(1)}), 15.0);
  EXPECT_EQ(Errors(), "");
}

TEST_F(ExternalBuiltinTest, CallsThatMatchNoDefinition) {
  const double add = CallReal("external_define2", {Str(kLibrary), Str("ext_add"), Real(0), Real(0), Real(0)});
  EXPECT_EQ(CallReal("external_call1", {Real(add), Real(1)}), 0.0);
  EXPECT_EQ(CallReal("external_call", {Real(-1)}), -1.0);
  std::vector<RValue*> many{Real(add)};
  for (int i = 0; i < 17; ++i) many.push_back(Real(1));
  EXPECT_EQ(CallReal("external_call", many), 0.0);
}

TEST_F(ExternalBuiltinTest, FreeUnbindsTheLibrary) {
  const double zero = CallReal("external_define0", {Str(kLibrary), Str("ext_zero"), Real(0)});
  Call("external_free", {Str(kLibrary)});
  EXPECT_EQ(CallReal("external_call0", {Real(zero)}), 0.0);
}

struct DefineCase {
  const char* name;
  std::vector<double> tail;  // calltype, restype, argcount, then the argument types
  const char* error;         // empty: defines
};

class ExternalDefineTest : public ExternalBuiltinTest, public ::testing::WithParamInterface<DefineCase> {};

TEST_P(ExternalDefineTest, ChecksItsArguments) {
  const DefineCase& c = GetParam();
  std::vector<RValue*> args{Str(kLibrary), Str("ext_sum16")};
  for (double d : c.tail) args.push_back(Real(d));
  const double id = CallReal("external_define", args);
  if (*c.error == 0) {
    EXPECT_GE(id, 0);
    EXPECT_EQ(Errors(), "");
  } else {
    EXPECT_EQ(id, -1);
    EXPECT_TRUE(SawError(c.error)) << Errors();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Define, ExternalDefineTest,
    ::testing::Values(DefineCase{"CountDisagrees", {0, 0, 2, 0}, "Wrong number of arguments to external_define()"},
                      DefineCase{"TooFew", {0, 0}, "Wrong number of arguments to external_define()"},
                      DefineCase{"LargestCount", {0, 0, 2147483647.0},
                                 "Wrong number of arguments to external_define()"},
                      DefineCase{"NegativeCount", {0, 0, -1}, "Wrong number of arguments to external_define()"},
                      DefineCase{"OneTypeTooMany", {0, 0, 2, 0, 0, 0},
                                 "Wrong number of arguments to external_define()"},
                      DefineCase{"Seventeen", {0, 0, 17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                 "DLL functions can have at most 16 arguments"},
                      DefineCase{"FiveWithAString", {0, 0, 5, 0, 1, 0, 0, 0},
                                 "DLL functions with more than 4 arguments cannot have string arguments"},
                      DefineCase{"SixteenNumbers", {0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExternalBuiltinTest, AFailedDefinitionIsReported) {
  EXPECT_EQ(CallReal("external_define0", {Str(kLibrary), Str("ext_missing"), Real(0)}), -1.0);
  EXPECT_TRUE(SawError("Error defining an external function.")) << Errors();
}

TEST_F(ExternalBuiltinTest, ExtensionGetStringReadsTheOptions) {
  auto* ini = new IniFile();
  IniFile_LoadFromString(ini, "[Galaxy]\nclient_id=1234\n");
  LoadGame_ReplaceOptionsIni(ini);
  EXPECT_EQ(CallText("extension_get_string", {Str("Galaxy"), Str("client_id")}), "1234");
  EXPECT_EQ(CallText("extension_get_string", {Str("Galaxy"), Str("missing")}), "<none>");
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(CallText("extension_get_string", {Str("Nothing"), Str("client_id")}), "");
  EXPECT_TRUE(SawError("extension_get_string() - Extension not found, extension name not listed with options"));
}

}  // namespace function_external_test
