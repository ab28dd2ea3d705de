// A frame limit that falls while a stage loads, in a whole headless run of the demo game played from
// its title: the close it makes cuts the load short, and the run ends quietly, as any close does,
// without telling the player that the stage file cannot be read (a headless run would also fail on
// that box, which nothing answers).
#include <gtest/gtest.h>

#include <string>

#include "test_support/demo_run_test.h"

namespace {

using LoadCutByFrameLimitTest = cDemoRunTest;

// "チャレンジ" (two rows down) opens the stage select; button 1 there, at frame 150, loads the first
// world's stage in that same frame, the run's last.
TEST_F(LoadCutByFrameLimitTest, TheRunEndsQuietlyWithoutSayingTheStageCannotBeRead) {
  const char* const input =
      "40 press DOWN\n42 release DOWN\n"
      "46 press DOWN\n48 release DOWN\n"
      "60 press Z\n62 release Z\n"
      "150 press Z\n152 release Z\n";
  EXPECT_EQ(Run(150, input), 0) << Log();
  EXPECT_EQ(Log().find("が読み込めません"), std::string::npos) << Log();
  EXPECT_EQ(Log().find("[エラー]"), std::string::npos) << Log();
}

}  // namespace
