/*
 * Exercises the fixups that fill in placeholder words once chunk positions are known. Tests add
 * fixups, labels and checks to a Relocations object, then Apply resolves them against the payload
 * offsets and a string resolver and patches the payloads in place. A fixup names the place to
 * patch, the target, an optional base to subtract and a mask of the bits it may change. Apply
 * returns false with a message when something cannot be resolved or a check does not hold.
 */
#include "tools/datafile/Relocations.h"

#include <gtest/gtest.h>

#include "tools/datafile/ByteWriter.h"

namespace datafile {
namespace {

// Supplies two zeroed 16-byte payloads placed at 100 and 200, so a resolved value shows at once
// which chunk it came from.
class DatafileRelocations : public ::testing::Test {
 protected:
  void SetUp() override {
    payloads.resize(2);
    payloads[0].Zeros(16);
    payloads[1].Zeros(16);
  }
  uint32_t Word(uint32_t chunk, uint32_t off) {
    uint32_t v = 0;
    payloads[chunk].ReadU32(off, &v);
    return v;
  }
  bool Apply() { return relocs.Apply(offsets, strings, payloads, &error); }

  Relocations relocs;
  std::vector<ByteWriter> payloads;
  std::vector<uint32_t> offsets{100, 200};
  // Knows ids 0 and 1, at 1000 and 1010, and refuses the rest to stand for missing strings.
  Relocations::StringResolver strings = [](uint32_t id, uint32_t* out) {
    if (id > 1) return false;
    *out = 1000 + 10 * id;
    return true;
  };
  std::string error;
};

// Chunk positions add the payload offset, 200 + 12 = 212, and a label adds its addend, 200 + 4 + 2
// = 206. A plain value is stored unchanged.
TEST_F(DatafileRelocations, ResolvesEveryTargetKind) {
  LabelId later = relocs.NewLabel();
  relocs.Add({Target::Chunk({0, 0}), Target::String(1), std::nullopt, 0xFFFFFFFFu});
  relocs.Add({Target::Chunk({0, 4}), Target::Chunk({1, 12}), std::nullopt, 0xFFFFFFFFu});
  relocs.Add({Target::Chunk({0, 8}), Target::Label(later, 2), std::nullopt, 0xFFFFFFFFu});
  relocs.Add({Target::Chunk({0, 12}), Target::Value(77), std::nullopt, 0xFFFFFFFFu});
  // Binding after the fixup was added is allowed, because labels are looked up in Apply.
  relocs.Bind(later, {1, 4});
  ASSERT_TRUE(Apply()) << error;
  EXPECT_EQ(Word(0, 0), 1010u);
  EXPECT_EQ(Word(0, 4), 212u);
  EXPECT_EQ(Word(0, 8), 206u);
  EXPECT_EQ(Word(0, 12), 77u);
}

TEST_F(DatafileRelocations, DistanceUnderAMaskKeepsTheOtherBits) {
  payloads[1].PatchU32(0, 0xA0000000u);
  LabelId a = relocs.NewLabel(), b = relocs.NewLabel();
  relocs.Bind(a, {0, 8});
  relocs.Bind(b, {1, 4});
  // 204 - 108 = 96 into the low 28 bits; the placeholder itself sits at a label.
  relocs.Add({Target::Label(b, 0xFFFFFFFCu), Target::Label(b), Target::Label(a), 0x0FFFFFFFu});
  ASSERT_TRUE(Apply()) << error;
  EXPECT_EQ(Word(1, 0), 0xA0000000u | 96u);
}

// 100 - 112 = -12 is 0xFFFFFFF4, and the mask cuts off its top four bits.
TEST_F(DatafileRelocations, NegativeDistanceWrapsInsideTheMask) {
  LabelId a = relocs.NewLabel();
  relocs.Bind(a, {0, 12});
  relocs.Add({Target::Chunk({0, 0}), Target::Chunk({0, 0}), Target::Label(a), 0x0FFFFFFFu});
  ASSERT_TRUE(Apply()) << error;
  EXPECT_EQ(Word(0, 0), 0x0FFFFFF4u);
}

// A resolver that returns false gives the string message. The placeholder at 14 would need bytes
// 14 to 17 of a 16-byte payload.
TEST_F(DatafileRelocations, FailuresNameTheirCause) {
  struct Case {
    const char* name;
    Fixup fixup;
    const char* message;
  };
  LabelId named = relocs.Named("ROOM/4");
  const Case cases[] = {
      {"unbound named label",
       {Target::Chunk({0, 0}), Target::Label(named), std::nullopt, 0xFFFFFFFFu},
       "unbound label ROOM/4"},
      {"unknown string",
       {Target::Chunk({0, 0}), Target::String(5), std::nullopt, 0xFFFFFFFFu},
       "string 5 is used but the file has no string chunk"},
      {"missing chunk",
       {Target::Chunk({0, 0}), Target::Chunk({7, 0}), std::nullopt, 0xFFFFFFFFu},
       "reference to chunk 7 which does not exist"},
      {"placeholder past the payload",
       {Target::Chunk({0, 14}), Target::Value(1), std::nullopt, 0xFFFFFFFFu},
       "placeholder outside its chunk"},
      {"placeholder at an unbound label",
       {Target::Label(named), Target::Value(1), std::nullopt, 0xFFFFFFFFu},
       "placeholder at unbound label ROOM/4"},
  };
  for (const auto& c : cases) {
    Relocations r;
    // The cases carry a label id from the fixture's object. It is valid here because this is the
    // first label in both objects, so keep this call ahead of other labels.
    r.Named("ROOM/4");
    r.Add(c.fixup);
    std::string err;
    EXPECT_FALSE(r.Apply(offsets, strings, payloads, &err)) << c.name;
    EXPECT_EQ(err, c.message) << c.name;
  }
}

// A check holds while its first position is not beyond its second: 200 against 108 fails, and
// equal positions pass.
TEST_F(DatafileRelocations, ChecksCompareResolvedOffsets) {
  relocs.AddCheck(Target::Chunk({1, 0}), Target::Chunk({0, 8}), "too far");
  EXPECT_FALSE(Apply());
  EXPECT_EQ(error, "too far");
  Relocations ok;
  ok.AddCheck(Target::Chunk({0, 8}), Target::Chunk({0, 8}), "never");
  EXPECT_TRUE(ok.Apply(offsets, strings, payloads, &error));
}

// Asking for a name again returns the same label, which lets a reference and its target meet by
// name. Position is empty until Bind.
TEST_F(DatafileRelocations, NamedLabelsAreSharedByName) {
  LabelId a = relocs.Named("x");
  EXPECT_EQ(relocs.Named("x"), a);
  EXPECT_NE(relocs.Named("y"), a);
  EXPECT_FALSE(relocs.Position(a).has_value());
  relocs.Bind(a, {1, 8});
  ASSERT_TRUE(relocs.Position(a).has_value());
  EXPECT_EQ(relocs.Position(a)->chunk, 1u);
  EXPECT_EQ(relocs.Position(a)->offset, 8u);
}

}  // namespace
}  // namespace datafile
