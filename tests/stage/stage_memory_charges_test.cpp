// The stage's memory ledger charges each object what the allocator really hands out for it: a large
// crowd of any kind (items, characters with the command states their flows reached, shots, summoned
// block cells, message windows, shown pictures, effects) grows the ledger as much as it grows the
// heap in use, within a tenth. Measured in the allocator's own counts, which hold only for glibc's
// malloc: under the sanitizers, whose allocator rounds its own way, the cases are skipped.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/anim_scripts.h"
#include "data/chara_type.h"
#include "data/database.h"
#include "data/item_type.h"
#include "data/move_shot.h"
#include "flow/cmd_tables.h"
#include "flow/object_cmds.h"
#include "media/graphics/font.h"
#include "media/graphics/graphics_fixture.h"
#include "objects/chara.h"
#include "objects/play_objects.h"
#include "objects/shot_pattern.h"
#include "objects/stage_memory.h"
#include "platform/large_page_blocks.h"
#include "stage/summons.h"
#include "test_support/fixed_metric_font.h"
#include "test_support/flow_harness.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPlainAllocator = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kPlainAllocator = false;
#else
constexpr bool kPlainAllocator = true;
#endif
#else
constexpr bool kPlainAllocator = true;
#endif

// Bytes the heap hands out now: small chunks, mapped blocks, and the node pool's 2 MB blocks (mapped
// on their own).
int64_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<int64_t>(info.uordblks + info.hblkhd + LargePageBlocksHeld() * kLargePageBlockBytes);
}

struct cGrowth {
  int64_t ledger = 0;
  int64_t heap = 0;
};

// The ledger's growth and the heap's while `make` makes a crowd.
cGrowth Measure(const std::function<void()>& make) {
  malloc_trim(0);
  const int64_t ledger = StageMemoryHeld();
  const int64_t heap = HeapInUse();
  make();
  return {StageMemoryHeld() - ledger, HeapInUse() - heap};
}

constexpr double kCell = 32.0;

// A wide empty flow stage: 200 x 100 cells, the hero in a corner.
cHarnessSetup WideStage() {
  cHarnessSetup setup;
  setup.map.assign(100, std::string(200, '.'));
  setup.map[0][0] = 'H';
  return setup;
}

// A point of the wide stage for the i-th object of a crowd: one a cell, row by row.
double CrowdX(int i) { return (10 + i % 200) * kCell; }
double CrowdY(int i) { return (10 + i / 200 % 100) * kCell; }

// A command of the kind with its parameters (and its text).
cFlowCmd Cmd(int kind, std::vector<int32_t> params, std::string text = "") {
  cFlowCmd cmd;
  cmd.m_nKind = static_cast<int8_t>(kind);
  cmd.m_anParams = std::move(params);
  cmd.m_strText = std::move(text);
  return cmd;
}

// A computer character with two flows of 48 commands each, shared by every character of the type.
cCharaType CharaTypeWithFlows() {
  cCharaType type = HarnessCharaType();
  cFlow flow;
  flow.m_aCmds = std::vector<cFlowCmd>(48, Cmd(37, {}, "A = A + 1"));
  type.m_aFlows.assign(2, flow);
  return type;
}

// A block with conditions and a name: its cell holds lists of its own.
cBlockType BlockWithLists() {
  cBlockType type = HarnessBlockType();
  type.m_aConds.resize(3);
  type.m_strName = "a block with a long name of its own";
  return type;
}

// A display that makes real surfaces, a picture file of 20 x 10 and an effect of four frames in the
// database, for the windows, pictures and effects a flow shows.
class StageMemoryCharges : public ::testing::Test {
 protected:
  StageMemoryCharges() {
    gfxtest::WriteFile(display.Dir() / "bmp/picture/a.bmp", gfxtest::MakeBmp(20, 10, [](int, int) { return 1u; }));
  }

  // The database entries, in the fresh run of a harness.
  static void FillDatabase() {
    g_Database.m_aPicture.assign(2, cPictureData());
    g_Database.m_aPicture[1].m_strFileName = "bmp\\picture\\a.bmp";
    cEffectData effect;
    effect.m_nCellWidth = effect.m_nCellHeight = 32;
    effect.m_aFrames.assign(4, cEffectFrame{});
    g_Database.m_aEffect = {effect, effect};
    BuildEffectScripts(g_EffectScripts);
  }

  gfxtest::Display display{{0, 32, "DD32"}};
  cFixedMetricFont font;
};

}  // namespace

TEST_F(StageMemoryCharges, ACrowdOfEachKindGrowsTheLedgerAsItGrowsTheHeap) {
  if (!kPlainAllocator) GTEST_SKIP() << "the sanitizers' allocator rounds its own way";
  ASSERT_TRUE(display.ok);
  struct Case {
    const char* what;
    std::function<void(cFlowHarness&)> make;
    // What the ledger charges beyond the memory held: a shown picture is charged its pixels at 4
    // bytes besides, as drawing it every frame weighs (flow/shown_bounds.h).
    int64_t chargedBeyondHeld = 0;
  };
  const Case cases[] = {
      {"items",
       [](cFlowHarness& h) {
         const cItemType type = HarnessItemType();
         const cEdShot settings;
         for (int i = 0; i < 40000; ++i)
           SummonItemInto(g_ItemList, CrowdX(i), CrowdY(i), type, settings, h.Stage().m_nNextItemId);
       }},
      {"characters with the command states their flows reached",
       [](cFlowHarness& h) {
         const cCharaType type = CharaTypeWithFlows();
         const cEdShot settings;
         for (int i = 0; i < 10000; ++i)
           SummonCharaInto(g_CharaList, CrowdX(i), CrowdY(i), type, settings, h.Stage().m_nNextCharaId, nullptr);
         // Half of them ran their first flow to its 40th command.
         int n = 0;
         for (cChara& chara : g_CharaList)
           if (n++ % 2 == 0) chara.m_aFlowStates[0].ReachCmd(39);
       }},
      {"shots",
       [](cFlowHarness& h) {
         const cEdShot settings;
         cCmdState state;
         for (int i = 0; i < 40000; ++i) {
           SHOTLAUNCH launch;
           launch.nX = static_cast<int32_t>(CrowdX(i));
           launch.nY = static_cast<int32_t>(CrowdY(i));
           FireShotOrSummon(h.Stage().m_ShotList, launch, h.Hero(), state, settings);
         }
       }},
      {"summoned block cells",
       [](cFlowHarness&) {
         const cBlockType type = BlockWithLists();
         const cEdShot settings;
         for (int i = 0; i < 20000; ++i) SummonBlockAt(CrowdX(i), CrowdY(i), settings, type);
       }},
      {"message windows",
       [](cFlowHarness& h) {
         // Text windows closed by the stage: each stays, with its text and its surface.
         std::vector<int32_t> params(21, 0);
         params[6] = 1;
         for (int i = 0; i < 5000; ++i) {
           ++h.Stage().m_nFrameCount;
           CmdMessage(h.Hero(), Cmd(19, params, "window " + std::to_string(i)), 0);
         }
       }},
      {"shown pictures",
       [](cFlowHarness& h) {
         std::vector<int32_t> params(16, 0);
         params[0] = 1;
         params[7] = 100;
         for (int i = 0; i < 5000; ++i) {
           ++h.Stage().m_nFrameCount;
           CmdShowPicture(h.Hero(), Cmd(32, params));
         }
       },
       5000 * 20 * 10 * 4},
      {"effects",
       [](cFlowHarness& h) {
         for (int i = 0; i < 20000; ++i) CmdRunEffect(h.Hero(), Cmd(29, {1, 0, 0, 0, 0, 0, 0, 100, 0, 0}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cFlowHarness h(WideStage());
    FillDatabase();
    const cGrowth growth = Measure([&] { c.make(h); });
    ASSERT_GT(growth.heap, 1 << 20);
    const double expected = static_cast<double>(growth.heap + c.chargedBeyondHeld);
    EXPECT_NEAR(static_cast<double>(growth.ledger), expected, 0.1 * expected)
        << "ledger " << growth.ledger << ", heap " << growth.heap;
  }
}
