// The cameras block of a saved game: every camera comes back under its id with its matrices,
// settings and flags; cameras made after the save are dropped; damaged blocks change nothing and
// fail the check as they fail the load; the instance the camera scripts run with stays.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "runner/Code/ValueBytes.h"
#include "runner/Graphics/Camera.h"
#include "runner/Object/CInstance.h"

namespace camera_save_test {

class CameraSaveTest : public ::testing::Test {
 protected:
  void SetUp() override { Camera_Init(); }
  void TearDown() override { Camera_Init(); }

  static std::vector<uint8_t> Save() {
    ValueMemoryStream out;
    CameraManager_Write(&out);
    return {out.Data(), out.Data() + out.Size()};
  }
  static bool Load(const std::vector<uint8_t>& bytes) {
    ValueMemoryStream in(bytes.data(), bytes.size());
    return CameraManager_Read(&in);
  }
  static bool Check(const std::vector<uint8_t>& bytes) {
    ValueMemoryStream in(bytes.data(), bytes.size());
    return CameraManager_Check(&in);
  }
  static int32_t Word(const std::vector<uint8_t>& bytes, size_t index) {
    int32_t w;
    std::memcpy(&w, bytes.data() + 4 * index, 4);
    return w;
  }
  static void PutWord(std::vector<uint8_t>& bytes, size_t index, int32_t w) { std::memcpy(bytes.data() + 4 * index, &w, 4); }
};

// Words of one camera record: id, 6 x 16 matrix values, 9 scalars, 4 indices, 2 flags.
constexpr size_t kRecordWords = 1 + 96 + 9 + 4 + 2;

TEST_F(CameraSaveTest, RoundTripRestoresEveryCameraUnderItsId) {
  CCamera* a = CameraManager_Create();  // slot 0
  CCamera* gone = CameraManager_Create();  // slot 1, destroyed before the save
  CCamera* b = CameraManager_Create();  // slot 2
  CameraManager_Destroy(gone->id);
  a->viewX = 10, a->viewY = 20, a->viewWidth = 640, a->viewHeight = 360;
  a->speedX = 3.5f, a->speedY = -1, a->borderX = 32, a->borderY = 16, a->angle = 30;
  a->target = 100004, a->beginScript = 1, a->endScript = 2, a->updateScript = 3;
  Camera_Rebuild(a);
  b->viewWidth = 320, b->viewHeight = 240;
  Camera_BuildPerspective(b, 160, 120);
  b->dirty = true;
  b->temporary = true;
  b->keep = true;
  const CCamera savedA = *a, savedB = *b;
  const int32_t idA = a->id, idB = b->id;
  const std::vector<uint8_t> bytes = Save();
  // Slot count, then per slot a flag and, when set, the record.
  const int32_t slots = Word(bytes, 0);
  ASSERT_GE(slots, 3);
  EXPECT_EQ(bytes.size(), 4u * (1 + slots + 2 * kRecordWords));
  EXPECT_EQ(Word(bytes, 1), 1);
  EXPECT_EQ(Word(bytes, 2), idA);
  EXPECT_EQ(std::bit_cast<float>(Word(bytes, 3)), savedA.projMat[0]);
  EXPECT_EQ(Word(bytes, 2 + kRecordWords), 0);  // the destroyed slot

  // After the save: another camera appears and the saved ones change.
  CCamera* later = CameraManager_Create();
  const int32_t laterId = later->id;
  a->viewX = 999;
  CameraManager_Destroy(idB);
  ASSERT_TRUE(Load(bytes));

  // The later camera took the free slot 1, which was empty in the save.
  ASSERT_EQ(laterId, 1);
  EXPECT_EQ(CameraManager_Find(laterId), nullptr);
  for (const CCamera* want : {&savedA, &savedB}) {
    const CCamera* got = CameraManager_Find(want->id);
    ASSERT_NE(got, nullptr) << want->id;
    EXPECT_EQ(got->id, want->id);
    EXPECT_EQ(std::memcmp(got->projMat, want->projMat, sizeof want->projMat), 0);
    EXPECT_EQ(std::memcmp(got->viewMat, want->viewMat, sizeof want->viewMat), 0);
    EXPECT_EQ(std::memcmp(got->viewProjMat, want->viewProjMat, sizeof want->viewProjMat), 0);
    EXPECT_EQ(std::memcmp(got->invProjMat, want->invProjMat, sizeof want->invProjMat), 0);
    EXPECT_EQ(std::memcmp(got->invViewMat, want->invViewMat, sizeof want->invViewMat), 0);
    EXPECT_EQ(std::memcmp(got->invViewProjMat, want->invViewProjMat, sizeof want->invViewProjMat), 0);
    EXPECT_EQ(got->viewX, want->viewX);
    EXPECT_EQ(got->viewY, want->viewY);
    EXPECT_EQ(got->viewWidth, want->viewWidth);
    EXPECT_EQ(got->viewHeight, want->viewHeight);
    EXPECT_EQ(got->speedX, want->speedX);
    EXPECT_EQ(got->speedY, want->speedY);
    EXPECT_EQ(got->borderX, want->borderX);
    EXPECT_EQ(got->borderY, want->borderY);
    EXPECT_EQ(got->angle, want->angle);
    EXPECT_EQ(got->target, want->target);
    EXPECT_EQ(got->beginScript, want->beginScript);
    EXPECT_EQ(got->endScript, want->endScript);
    EXPECT_EQ(got->updateScript, want->updateScript);
    EXPECT_EQ(got->is2D, want->is2D);
    EXPECT_EQ(got->dirty, want->dirty);
    // Room bookkeeping is not saved.
    EXPECT_FALSE(got->temporary);
    EXPECT_FALSE(got->keep);
  }
  EXPECT_FALSE(CameraManager_Find(idB)->is2D);
  EXPECT_TRUE(CameraManager_Find(idB)->dirty);
}

TEST_F(CameraSaveTest, AnEmptyTableRoundTrips) {
  const std::vector<uint8_t> bytes = Save();
  EXPECT_EQ(Word(bytes, 0), CameraManager_Capacity());
  CameraManager_Create();
  ASSERT_TRUE(Load(bytes));
  for (int32_t id = 0; id < CameraManager_Capacity(); ++id) EXPECT_EQ(CameraManager_Find(id), nullptr) << id;
}

TEST_F(CameraSaveTest, DamagedBlocksAreRefusedAndLeaveTheCameras) {
  CameraManager_Create();
  CameraManager_Create();
  const std::vector<uint8_t> good = Save();
  const int32_t slots = Word(good, 0);
  struct Damage {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Damage> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"cut inside a record", std::vector<uint8_t>(good.begin(), good.begin() + 4 * 10)});
  cases.push_back({"cut before the last flag", std::vector<uint8_t>(good.begin(), good.end() - 4)});
  {
    std::vector<uint8_t> b = good;
    PutWord(b, 0, -1);
    cases.push_back({"negative count", b});
  }
  {
    std::vector<uint8_t> b = good;
    PutWord(b, 0, 0x7FFFFFFF);
    cases.push_back({"count past the data", b});
  }
  {
    std::vector<uint8_t> b = good;
    PutWord(b, 2, slots);  // first record's id outside the table
    cases.push_back({"id past the slots", b});
  }
  {
    std::vector<uint8_t> b = good;
    PutWord(b, 2, -7);
    cases.push_back({"negative id", b});
  }
  {
    // A set flag means a record follows: one slot whose flag is 2, and no record.
    std::vector<uint8_t> b(8);
    PutWord(b, 0, 1);
    PutWord(b, 1, 2);
    cases.push_back({"set flag without a record", b});
  }
  EXPECT_TRUE(Check(good));
  for (const Damage& d : cases) {
    Camera_Init();
    CCamera* kept = CameraManager_Create();
    kept->viewX = 77;
    // The checking pass of a saved game reads the block as a load does.
    EXPECT_FALSE(Check(d.bytes)) << d.name;
    EXPECT_FALSE(Load(d.bytes)) << d.name;
    ASSERT_EQ(CameraManager_Find(kept->id), kept) << d.name;
    EXPECT_EQ(kept->viewX, 77) << d.name;
  }
}

// The present flag and the camera's two flags are saved booleans: true above 0.5, so only the
// whole numbers from 1 up. A slot whose flag is not set holds no record, whatever its word.
TEST_F(CameraSaveTest, SavedFlagsAreSetOnlyAboveOneHalf) {
  const struct {
    int32_t word;
    bool set;
  } rows[] = {{0, false}, {1, true}, {-1, false}, {2, true}, {INT32_MIN, false}, {INT32_MAX, true}};
  CCamera* c = CameraManager_Create();
  ASSERT_EQ(c->id, 0);
  c->viewX = 5;
  const std::vector<uint8_t> good = Save();
  ASSERT_EQ(Word(good, 1), 1);
  const size_t is2DAt = 2 + kRecordWords - 2, dirtyAt = 2 + kRecordWords - 1;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.word);
    for (const size_t at : {is2DAt, dirtyAt}) {
      std::vector<uint8_t> b = good;
      PutWord(b, at, row.word);
      ValueMemoryStream in(b.data(), b.size());
      ASSERT_TRUE(CameraManager_Read(&in));
      EXPECT_EQ(in.Remaining(), 0u);
      const CCamera* back = CameraManager_Find(0);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(at == is2DAt ? back->is2D : back->dirty, row.set) << (at == is2DAt ? "2-D flag" : "dirty flag");
    }
    // The present flag: a record follows only when it is set.
    std::vector<uint8_t> b = good;
    PutWord(b, 1, row.word);
    if (!row.set) b.erase(b.begin() + 4 * 2, b.begin() + 4 * (2 + kRecordWords));
    ValueMemoryStream in(b.data(), b.size());
    EXPECT_TRUE(Check(b));
    ASSERT_TRUE(CameraManager_Read(&in));
    EXPECT_EQ(in.Remaining(), 0u);
    const CCamera* back = CameraManager_Find(0);
    EXPECT_EQ(back != nullptr, row.set);
    if (back != nullptr) {
      EXPECT_EQ(back->viewX, 5.0f);
    }
  }
}

// The instance the camera scripts run with is made at a room start and freed at the room end; a
// load starts no room, so it keeps it: the cameras are replaced, the scripts still have their self.
TEST_F(CameraSaveTest, ALoadKeepsTheInstanceTheCameraScriptsRunWith) {
  auto* scripts = new CInstance(0, 0, 0, -1, false);
  CameraManager_SetScriptInstance(scripts);
  CameraManager_Create();
  ASSERT_TRUE(Load(Save()));
  EXPECT_EQ(Camera_ScriptInstance(), scripts);
  CameraManager_SetScriptInstance(nullptr);
  delete scripts;
}

}  // namespace camera_save_test
