/*
 * Checks how a game's options reach the runner's global state. Most tests build a small data file
 * with an options chunk in the old or new layout, load it, and look at the options, the window
 * settings, the timing and the list of constants. Others damage the chunk, call the chunk loader
 * directly, or apply an INI file on top of a parsed command line. As the results are globals,
 * tests that load several good files in a loop call Reset before each one.
 */
#include "runner/Option/Options.h"

#include <gmock/gmock.h>

#include <optional>

#include "runner/Base/IniFile.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Runner/LoadGameFixture.h"
#include "runner/Support/DataView.h"

namespace options_test {

class OptionsTest : public LoadGameFixture {
 protected:
  // Adds the options chunk to an otherwise minimal game file and loads it through the normal path,
  // so defaults and chunk are applied in their real order. The version is the file's format
  // version, not that of the options layout.
  bool LoadWith(const datafile::OptionsDef& o, uint8_t version = 17) {
    auto w = MinimalWriter(version);
    datafile::AddOptionsChunk(w, o);
    return Load(Finish(w).bytes);
  }
};


TEST_F(OptionsTest, NewLayoutRoundTrip) {
  datafile::OptionsDef o;
  o.bits = kOption_FullScreen | kOption_SwitchDisplayMode | kOption_FreezeWhileInactive | kOption_ErrorOption |
           kOption_AudioSystem;
  o.windowColour = 0x123456;
  o.colourDepth = 2;
  o.resolution = 4;
  o.refresh = 1;
  o.constants = {{"VersionMajor", "3"}, {"VersionMinor", "14"}, {"LEVEL_CAP", "\"forty\""}};
  ASSERT_TRUE(LoadWith(o)) << console_.Main();
  EXPECT_TRUE(g_Options.fullScreen);
  EXPECT_TRUE(Options_Has(kOption_FreezeWhileInactive));
  EXPECT_TRUE(Options_Has(kOption_AudioSystem));
  EXPECT_FALSE(Options_Has(kOption_ShowCursor));
  EXPECT_TRUE(Options_Has(kOption_CollisionTree | kOption_CollisionOption));  // second generation
  // Comes from kOption_ErrorOption in the chunk: the option is also copied into the error state.
  EXPECT_TRUE(g_ErrorState.abortOnEveryError);
  EXPECT_EQ(Window_GetColour(), 0x123456);
  int size = 0, refresh = 0, depth = 0;
  ASSERT_TRUE(Options_FullScreenModeCodes(&size, &refresh, &depth));
  EXPECT_EQ(size, 4);
  EXPECT_EQ(refresh, 1);
  EXPECT_EQ(depth, 2);
  EXPECT_EQ(g_Options.versionMajor, 3);
  EXPECT_EQ(g_Options.versionMinor, 14);
  // VersionMajor and VersionMinor are applied above and still stay in the list, unlike the "@@"
  // constants tested further down.
  ASSERT_EQ(Options_ConstantCount(), 3u);
  EXPECT_STREQ(Options_ConstantName(2), "LEVEL_CAP");
  // The value is kept as source text, with its own quotes.
  EXPECT_STREQ(Options_ConstantValue(2), "\"forty\"");
}

// Numbers past 32 bits stop at the nearest end instead of wrapping round to the other sign.
TEST_F(OptionsTest, VersionNumbersPast32BitsStopAtTheEnds) {
  datafile::OptionsDef o;
  // The first number is one more than INT32_MAX and would wrap to INT32_MIN; the second lies far
  // below INT32_MIN.
  o.constants = {{"VersionMajor", "2147483648"}, {"VersionMinor", "-9999999999"}};
  ASSERT_TRUE(LoadWith(o)) << console_.Main();
  EXPECT_EQ(g_Options.versionMajor, INT32_MAX);
  EXPECT_EQ(g_Options.versionMinor, INT32_MIN);
}

TEST_F(OptionsTest, OldLayoutRoundTrip) {
  datafile::OptionsDef o;
  o.layout = datafile::OptionsDef::Layout::Old;
  o.bits = kOption_ShowCursor | kOption_FullScreenKey | kOption_FreezeWhileInactive | (1u << 22) | (1u << 23);
  o.windowColour = 0xABCDEF;
  o.resolution = 2;
  o.constants = {{"A", "1"}};
  ASSERT_TRUE(LoadWith(o, 17));
  // The load turns on the two collision bits by itself for this game, so they are masked out
  // before comparing with what the chunk gave.
  EXPECT_EQ(g_Options.bits & ~uint32_t{kOption_CollisionTree | kOption_CollisionOption}, o.bits);
  EXPECT_EQ(g_Options.windowColour, 0xABCDEFu);
  EXPECT_EQ(g_Options.resolutionCode, 2);
  EXPECT_EQ(Options_ConstantCount(), 1u);
}

TEST_F(OptionsTest, BitTwentyThreeIsReadAboveFormatFourOnly) {
  datafile::OptionsDef o;
  o.bits = 1u << 23;
  // Format 4 drops the bit, while the old-layout test above loads the same bit at format 17 and
  // finds it kept.
  ASSERT_TRUE(LoadWith(o, 4));
  EXPECT_FALSE(Options_Has(kOption_Bit23));
}

TEST_F(OptionsTest, NewLayoutVersionOneIsRefusedAndDefaultsStay) {
  datafile::OptionsDef o;
  o.layoutVersion = 1;
  o.bits = kOption_FullScreen;
  o.constants = {{"@@SleepMargin", "1"}};
  // The load succeeds although the chunk is refused. Nothing of it may be applied: the sleep
  // margin stays at its default 10 and not the chunk's 1, and no constant is listed.
  ASSERT_TRUE(LoadWith(o));
  EXPECT_FALSE(g_Options.fullScreen);
  EXPECT_TRUE(Options_Has(kOption_ShowCursor));
  EXPECT_EQ(Timing_SleepMargin, 10);
  EXPECT_EQ(Options_ConstantCount(), 0u);
}

// Second-generation games have the collision tree and its option on whatever the options chunk
// says, and also when there is none or it is refused; first-generation games have them off.
TEST_F(OptionsTest, SecondGenerationAlwaysHasTheCollisionTreeAndItsOption) {
  constexpr uint32_t kBoth = kOption_CollisionTree | kOption_CollisionOption;
  struct Case {
    const char* name;
    uint32_t majorVersion;
    std::optional<int32_t> layoutVersion;  // no options chunk when empty
    bool on;
  };
  const Case cases[] = {
      {"no chunk", 2, std::nullopt, true},
      {"refused chunk", 2, 1, true},
      {"chunk without the bits", 2, 2, true},
      {"first generation, no chunk", 1, std::nullopt, false},
      {"first generation, chunk without the bits", 1, 2, false},
  };
  for (const Case& c : cases) {
    Reset();
    // The file is put together by hand because the header needs its own major version and the
    // options chunk may be left out.
    datafile::DataFileWriter w;
    datafile::HeaderDef h;
    h.formatVersion = 17;
    h.majorVersion = c.majorVersion;
    datafile::AddHeaderChunk(w, h);
    w.AddStringChunk();
    if (c.layoutVersion) {
      datafile::OptionsDef o;
      o.layoutVersion = *c.layoutVersion;
      datafile::AddOptionsChunk(w, o);
    }
    ASSERT_TRUE(Load(Finish(w).bytes)) << c.name << ": " << console_.Main();
    // Both bits are compared together, so a game with only one of them counts as off.
    EXPECT_EQ((g_Options.bits & kBoth) == kBoth, c.on) << c.name;
  }
}

// The window procedure reads the show-cursor and full-screen-key options as the chunk set them;
// a refused chunk, and the defaults of the next game, leave both on.
TEST_F(OptionsTest, TheWindowLearnsTheCursorAndFullScreenKeyOptions) {
  struct Case {
    const char* name;
    datafile::OptionsDef::Layout layout;
    int32_t layoutVersion;
    uint32_t bits;
    bool showCursor, altEnter;
  } cases[] = {
      {"both", datafile::OptionsDef::Layout::New, 2, kOption_ShowCursor | kOption_FullScreenKey, true, true},
      {"neither", datafile::OptionsDef::Layout::New, 2, 0, false, false},
      {"cursor only", datafile::OptionsDef::Layout::New, 2, kOption_ShowCursor, true, false},
      {"key only", datafile::OptionsDef::Layout::Old, 2, kOption_FullScreenKey, false, true},
      {"old layout, neither", datafile::OptionsDef::Layout::Old, 2, 0, false, false},
      {"refused chunk", datafile::OptionsDef::Layout::New, 1, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    datafile::OptionsDef o;
    o.layout = c.layout;
    o.layoutVersion = c.layoutVersion;
    o.bits = c.bits;
    ASSERT_TRUE(LoadWith(o)) << console_.Main();
    EXPECT_EQ(g_WindowGameConfig.optionShowCursor, c.showCursor);
    EXPECT_EQ(g_WindowGameConfig.optionAltEnterFullscreen, c.altEnter);
  }
  Options_SetDefaults(true);
  EXPECT_TRUE(g_WindowGameConfig.optionShowCursor);
  EXPECT_TRUE(g_WindowGameConfig.optionAltEnterFullscreen);
  datafile::OptionsDef off;
  // With no bits set the load turns both settings off, so finding them on after Options_Free shows
  // that freeing puts the defaults back.
  off.bits = 0;
  ASSERT_TRUE(LoadWith(off));
  Options_Free();
  EXPECT_TRUE(g_WindowGameConfig.optionShowCursor);
  EXPECT_TRUE(g_WindowGameConfig.optionAltEnterFullscreen);
}

TEST_F(OptionsTest, InAWindowIgnoresFullScreen) {
  // Set before the load, because the flag has to override the chunk's full-screen bit while the
  // options are applied.
  g_CommandLine.inAWindow = true;
  datafile::OptionsDef o;
  o.bits = kOption_FullScreen;
  ASSERT_TRUE(LoadWith(o));
  EXPECT_FALSE(g_Options.fullScreen);
}

TEST_F(OptionsTest, RunnerConstantsAreAppliedAndDropped) {
  struct Case {
    const char* drawColour;
    uint32_t expected;
  };
  // A value past 32 bits stops at the top rather than wrapping round to another colour.
  for (const Case& c : {Case{"0xff00ff", 0xff00ffu}, Case{"010", 8u}, Case{"255", 255u},
                        Case{"4294967295", 0xffffffffu}, Case{"0x1000000ff", 0xffffffffu},
                        Case{"4294967296", 0xffffffffu}, Case{"-2", 0xfffffffeu}, Case{" 0x10", 16u},
                        Case{"red", 0u}}) {
    Reset();
    datafile::OptionsDef o;
    // The two "@@" constants are used and removed, which moves KEEP from index 2 to index 0.
    // Colours follow C number prefixes, so "010" is octal 8 and "0x10" is 16, with a leading blank
    // allowed. "0x1000000ff" would wrap to 0xff and stops at 0xffffffff instead. "red" gives 0 but
    // still counts as a colour given.
    o.constants = {{"@@SleepMargin", "2"}, {"@@DrawColour", c.drawColour}, {"KEEP", "1"}};
    ASSERT_TRUE(LoadWith(o));
    EXPECT_TRUE(g_Options.drawColourGiven) << c.drawColour;
    EXPECT_EQ(g_Options.drawColour, c.expected) << c.drawColour;
    EXPECT_EQ(Timing_SleepMargin, 2);
    ASSERT_EQ(Options_ConstantCount(), 1u);
    EXPECT_STREQ(Options_ConstantName(0), "KEEP");
  }
}

TEST_F(OptionsTest, NoErrorsLastsOnlyUntilTheDefaults) {
  Runner_ParseCommandLine("-noerrors");
  // Dialogs are turned off by hand after -noerrors is parsed. Loading a file to which no options
  // chunk was added turns them on again, so the command line does not outlast the defaults.
  g_ErrorState.dialogsEnabled = false;
  auto w = MinimalWriter();
  ASSERT_TRUE(Load(Finish(w).bytes));
  EXPECT_TRUE(g_ErrorState.dialogsEnabled);
}

// A constant's name outside the file, a constant count running past the chunk and a constant
// without a name are damage, not a chunk to pass over: the load fails with the reason.
TEST_F(OptionsTest, DamagedConstantsFailTheLoad) {
  struct Case {
    const char* name;
    datafile::OptionsDef::Layout layout;
    uint32_t at;  // payload offset of the patched word
    uint32_t value;
  };
  // The constant count is the last word of the fixed part, at 60 in the new layout and 140 in the
  // old, and the first constant's name offset follows it at 64. The third row claims 2 constants
  // where the chunk holds 1, so even a count one too high must be caught.
  const Case cases[] = {
      {"name outside the file", datafile::OptionsDef::Layout::New, 64, 0xFFFFFFF0u},
      {"count past the chunk", datafile::OptionsDef::Layout::New, 60, 0x10000000u},
      {"count past the old chunk", datafile::OptionsDef::Layout::Old, 140, 2},
      {"name of no string", datafile::OptionsDef::Layout::New, 64, 0},
  };
  for (const Case& c : cases) {
    console_.Clear();
    auto w = MinimalWriter();
    datafile::OptionsDef o;
    o.layout = c.layout;
    o.windowColour = 0x123456;
    o.constants = {{"A", "1"}};
    datafile::AddOptionsChunk(w, o);
    datafile::DataFile file = Finish(w);
    // The patch goes in after the file is finished, so the rest of it stays well formed and only
    // this word can make the load fail. The payload offset turns the chunk's offset into one for
    // the whole file.
    datafile::PatchU32(file.bytes, file.layout.Find("OPTN")->payloadOffset + c.at, c.value);
    EXPECT_FALSE(Load(file.bytes)) << c.name;
    EXPECT_THAT(console_.Main(), ::testing::HasSubstr("OPTN: options lie outside the chunk or the file")) << c.name;
  }
}

// Every constant is a copy of two texts of the file: a list that names one long text over and over
// would copy far more than the file holds, and is damage rather than an out-of-memory end.
TEST_F(OptionsTest, ConstantsCopyingMoreThanTheFileHoldsFailTheLoad) {
  const std::string longText(16 * 1024, 'x');
  // The second round uses a constant that is applied and not kept in the list. Its copies must
  // count towards the limit as well.
  for (const bool sleepMargin : {false, true}) {
    console_.Clear();
    Reset();
    datafile::OptionsDef o;
    for (int i = 0; i < 64; ++i) {
      // 64 values of 16 KiB ask for 1 MiB of copies.
      o.constants.emplace_back(sleepMargin ? "@@SleepMargin" : "K" + std::to_string(i), longText);
    }
    EXPECT_FALSE(LoadWith(o)) << sleepMargin;
    EXPECT_THAT(console_.Main(), ::testing::HasSubstr("OPTN: options lie outside the chunk or the file"));
    // A failed load leaves no part of the list behind.
    EXPECT_EQ(Options_ConstantCount(), 0u);
  }
  // The same long text, named a few times, is an ordinary list.
  Reset();
  datafile::OptionsDef o;
  // Two copies, 32 KiB in all, must still be accepted, so the limit may not refuse every repeated
  // text.
  o.constants = {{"A", longText}, {"B", longText}};
  ASSERT_TRUE(LoadWith(o)) << console_.Main();
  ASSERT_EQ(Options_ConstantCount(), 2u);
  EXPECT_EQ(Options_ConstantValue(1), longText);
}

// A chunk shorter than the words of its layout is damaged as well; only a new layout of another
// version is passed over, leaving the defaults.
TEST_F(OptionsTest, ChunkShorterThanItsLayoutIsDamaged) {
  for (const auto layout : {datafile::OptionsDef::Layout::New, datafile::OptionsDef::Layout::Old}) {
    auto w = MinimalWriter();
    datafile::OptionsDef o;
    o.layout = layout;
    datafile::AddOptionsChunk(w, o);
    datafile::DataFile file = Finish(w);
    const datafile::ChunkInfo* chunk = file.layout.Find("OPTN");
    DataView view(file.bytes.data(), file.bytes.data() + file.bytes.size());
    // Bytes before the first constant, up to and including the constant count.
    const size_t fixed = layout == datafile::OptionsDef::Layout::New ? 64 : 144;
    // Tries an empty chunk, one that ends after 8 bytes, and one a single word short: 60 bytes for
    // the new layout, 140 for the old.
    for (const size_t size : {size_t{0}, size_t{8}, fixed - 4}) {
      // Each call gets its own copy of the view, so a failure recorded for one size cannot be
      // mistaken for a failure of the next.
      DataView fresh = view;
      EXPECT_FALSE(Options_LoadChunk(fresh, chunk->payloadOffset, size, 17, true)) << size;
      EXPECT_TRUE(fresh.Failed()) << size;
    }
    DataView whole = view;
    // The real size passes on the same bytes, which shows that the refusals above come from the
    // length alone.
    EXPECT_TRUE(Options_LoadChunk(whole, chunk->payloadOffset, chunk->size, 17, true));
    EXPECT_FALSE(whole.Failed());
  }
  auto w = MinimalWriter();
  datafile::OptionsDef o;
  o.layoutVersion = 1;
  datafile::AddOptionsChunk(w, o);
  datafile::DataFile file = Finish(w);
  DataView view(file.bytes.data(), file.bytes.data() + file.bytes.size());
  // False has two meanings here, and the view tells them apart: Failed() means damage, while a
  // view that has not failed means a chunk passed over. Eight bytes are enough to reach the
  // version.
  EXPECT_FALSE(Options_LoadChunk(view, file.layout.Find("OPTN")->payloadOffset, 8, 17, true));
  EXPECT_FALSE(view.Failed()) << "the version is read before the length is asked for";
}

// One INI text with the arguments parsed before it, and the three settings expected afterwards. A
// struct of this name with other fields exists in IniFile_test.cpp; the namespaces keep them apart
// if both are linked into one program.
struct IniCase {
  const char* name;
  const char* arguments;
  const char* ini;
  int sleepMargin;
  int vertexBufferMethod;
  bool alternateSync;
};

// The load fixture already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class OptionsIniTest : public LoadGameFixture, public ::testing::WithParamInterface<IniCase> {};

TEST_P(OptionsIniTest, KeysAndTheirCommandLineGuards) {
  const IniCase& c = GetParam();
  // The arguments must be parsed before the INI file is read, since the reader checks them to
  // decide which keys to skip.
  Runner_ParseCommandLine(c.arguments);
  IniFile ini;
  IniFile_LoadFromString(&ini, c.ini);
  Options_ReadIni(&ini);
  EXPECT_EQ(Timing_SleepMargin, c.sleepMargin);
  EXPECT_EQ(g_OptionsIni.vertexBufferMethod, c.vertexBufferMethod);
  EXPECT_EQ(g_OptionsIni.alternateSyncMethod, c.alternateSync);
}

// Without a usable key the settings are 10, 0 and false, so rows expecting these show a key being
// ignored. A margin of -4 is raised to 0, while a method of 3 is not brought into range but
// dropped. With "-sleepmargin 3" the INI value 5 loses.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsIniTest,
    ::testing::Values(
        IniCase{"AllRead", "", "[Windows]\nSleepMargin=5\nVertexBufferMethod=2\nAlternateSyncMethod=1\n", 5, 2, true},
        IniCase{"NegativeMarginIsZero", "", "[Windows]\nSleepMargin=-4\n", 0, 0, false},
        IniCase{"MethodOutOfRangeIgnored", "", "[Windows]\nVertexBufferMethod=3\n", 10, 0, false},
        IniCase{"SleepMarginArgumentWins", "-sleepmargin 3", "[Windows]\nSleepMargin=5\n", 3, 0, false},
        IniCase{"MultiVbSkipsMethod", "-multivb", "[Windows]\nVertexBufferMethod=1\n", 10, 0, false},
        IniCase{"NoVbSkipsMethod", "-novb", "[Windows]\nVertexBufferMethod=1\n", 10, 0, false},
        IniCase{"ManualVsyncSkipsSync", "-manualvsync", "[Windows]\nAlternateSyncMethod=1\n", 10, 0, false},
        IniCase{"KeysAreCaseSensitive", "", "[windows]\nsleepmargin=5\n", 10, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsTest, DefaultSectionKeys) {
  IniFile ini;
  IniFile_LoadFromString(&ini,
                         "[DEFAULT]\nOrientLandscape=True\nOrientLandscapeFlipped=False\nOrientPortrait=true\n"
                         "OrientPortraitFlipped=7\nDebug=1\nTrace=0\n");
  // The four orientation keys fill slots 0 to 3 in the order of the text. "True" gives 1 and
  // "False" gives 0, "true" in lower case is not taken as a yes and gives 0, and a number such as
  // 7 is stored as it is.
  Options_ReadIni(&ini);
  EXPECT_EQ(g_OptionsIni.orientation[0], 1);
  EXPECT_EQ(g_OptionsIni.orientation[1], 0);
  EXPECT_EQ(g_OptionsIni.orientation[2], 0);
  EXPECT_EQ(g_OptionsIni.orientation[3], 7);
  // Debug and Trace go into the command-line state, so later code sees them as if they had been
  // given as arguments.
  EXPECT_TRUE(g_CommandLine.debug);
  EXPECT_FALSE(g_CommandLine.traceExecution);
}

}  // namespace options_test
