/*
 * Checks how condition records (cCond) and condition lists are read and written at each file
 * version. Each test builds a stored body with CondBody at a version, reads it with LoadBody at
 * that same version, and then either checks members directly or saves with SaveBody and compares
 * the result with the body CondBody builds at 986. Comparing whole bytes catches any field an
 * upgrade changes by mistake, not only the fields a row names. The other tests check the global
 * count of shown distance conditions, the list count that starts at 766, and refusal of short or
 * oversized input.
 */
#include "data/cond.h"

#include "cond_bytes.h"
#include "game_data_fixture.h"

// Rows are laid out by hand, one case a line.
// clang-format off

class CondTest : public GameDataTest {};

// Every field gets a distinct non-default value, so a field read into the wrong member, or not
// written back, shows either in the member checks or in the byte comparison.
TEST_F(CondTest, NewestLayoutRoundTripsEveryField) {
  CondFields f;
  // The negative operand (-7) and rightVarIndex (-5) check that the sign survives both the read
  // and the write.
  f.kind = 4; f.operand = -7; f.randLow = 2; f.randHigh = 9; f.leftWhose = 1; f.leftWhich = 3; f.leftSource = 1;
  f.varIndex = 300; f.leftFlowVar = 2; f.rightSource = 3; f.rightVarIndex = -5; f.rightFlowVar = 1; f.op = 5;
  f.percent = 1; f.le1 = 4; f.re2 = 6; f.shape = 2;
  cCond c;
  // This is read at 986, the newest layout, so no upgrade rule should apply and the saved body
  // must match the stored one byte for byte.
  ASSERT_TRUE(LoadBody(c, 986, CondBody(986, f)));
  EXPECT_EQ(c.m_nOperand, -7);
  EXPECT_EQ(c.m_nVarIndex, 300);
  EXPECT_EQ(c.m_nLeftFlowVar, 2);
  EXPECT_EQ(c.m_nRightVarIndex, -5);
  EXPECT_EQ(c.m_nShape, 2);
  // SaveBody takes no version and is compared with the 986 layout, so this equality shows that
  // loading altered nothing.
  EXPECT_EQ(SaveBody(c), CondBody(986, f));
}

// The versions come in pairs around each layout change (42/43, 109/110, 882/883, 892/893, 969/970,
// 972/973), so both sides of every gate are read.
TEST_F(CondTest, OldLayoutsReadTheirOwnFieldsAndNoMore) {
  // Below 110 two int16 stand in for four fields and are dropped; below 43 there is no percent flag.
  for (uint32_t v : {42u, 43u, 109u, 110u, 882u, 883u, 892u, 893u, 969u, 970u, 972u, 973u}) {
    CondFields f;
    // oldA and oldB (99, 98) are set at every version, but only layouts below 110 store them.
    f.kind = 1; f.operand = 55; f.op = 3; f.shape = 6; f.oldA = 99; f.oldB = 98; f.percent = 1;
    std::vector<uint8_t> bytes = CondBody(v, f);
    // The extra byte detects over-reading: the reader must stop exactly at the end of the body.
    bytes.push_back(0xAB);  // whatever follows must stay unread
    cCond c;
    size_t used = 0;
    ASSERT_TRUE(LoadBody(c, v, bytes, &used)) << v;
    // used counts the bytes consumed, so it must equal the body size without the appended 0xAB.
    EXPECT_EQ(used, bytes.size() - 1) << v;
    EXPECT_EQ(c.m_nOperand, 55) << v;
    EXPECT_EQ(c.m_nOperator, 3) << v;
    EXPECT_EQ(c.m_nShape, 6) << v;
    // f.percent is 1 at every version, yet at 42 the flag reads back as 0, while at 43 and later
    // it reads back as 1.
    EXPECT_EQ(c.m_bPercent, v >= 43 ? 1 : 0) << v;
    // randLow is never set, so it must stay 0 at every version; the dropped 99 and 98 must not
    // reach it.
    EXPECT_EQ(c.m_nRandLow, 0) << v;
  }
}

// Every upgrade row: a condition stored at the version below the row's gate (and, beside it, at the
// gate itself) against every field of the condition after loading. The later rows run as well.
TEST_F(CondTest, EveryUpgradeRowGivesExactValues) {
  // stored is what CondBody writes at the given version. loaded is the expected state, written at
  // 986 for the comparison.
  struct Case {
    uint32_t version;
    CondFields stored, loaded;
  };
  // C fills a default CondFields through a lambda, so each row names only the fields it changes.
  auto C = [](auto setup) { CondFields f; setup(f); return f; };
  // The upgrades stack. A kind 5 stored at 159 becomes kind 7 at the 160 gate and then takes the
  // later distance-kind rules: its leftWhose and leftSource are cleared and rightSource and
  // rightWhose become 1. Kind 4 rows stored at 984 or below gain leftFlowVar 1 and rightFlowVar 1
  // from the 985 rule. For example, at 983 a stored flow variable of 1 reads back as 2, because
  // the 984 rule counts from 1.
  const Case cases[] = {
      // 160: kinds 5 and 6 enter, older kinds from 5 up move two places
      {159, C([](CondFields& f) { f.kind = 5; f.leftWhose = 3; f.leftWhich = 4; f.leftSource = 2; f.op = 2; }),
            C([](CondFields& f) { f.kind = 7; f.leftWhich = 4; f.op = 2; f.rightSource = 1; f.rightWhose = 1; })},
      {159, C([](CondFields& f) { f.kind = 6; f.leftWhich = 2; }), C([](CondFields& f) { f.kind = 8; f.leftWhich = 2; })},
      {159, C([](CondFields& f) { f.kind = 4; f.leftWhich = 3; }),
            C([](CondFields& f) { f.kind = 4; f.leftWhich = 3; f.leftFlowVar = 1; f.rightFlowVar = 1; })},
      {160, C([](CondFields& f) { f.kind = 5; f.leftWhich = 4; }), C([](CondFields& f) { f.kind = 5; f.leftWhich = 4; })},
      // 161: kind 6 with left which 2 swaps its operator's low bit
      {160, C([](CondFields& f) { f.kind = 6; f.leftWhich = 2; }), C([](CondFields& f) { f.kind = 6; f.leftWhich = 2; f.op = 1; })},
      {160, C([](CondFields& f) { f.kind = 6; f.leftWhich = 2; f.op = 3; }), C([](CondFields& f) { f.kind = 6; f.leftWhich = 2; f.op = 2; })},
      {160, C([](CondFields& f) { f.kind = 6; f.leftWhich = 1; }), C([](CondFields& f) { f.kind = 6; f.leftWhich = 1; })},
      {161, C([](CondFields& f) { f.kind = 6; f.leftWhich = 2; }), C([](CondFields& f) { f.kind = 6; f.leftWhich = 2; })},
      // 168: a status row at 10 (then 203: at 5, 883: two at 6)
      {167, C([](CondFields& f) { f.kind = 4; f.leftWhich = 10; f.rightSource = 2; f.rightWhich = 10; }),
            C([](CondFields& f) { f.kind = 4; f.leftWhich = 14; f.rightSource = 2; f.rightWhich = 14; f.leftFlowVar = 1; f.rightFlowVar = 1; })},
      {167, C([](CondFields& f) { f.kind = 4; f.leftWhich = 9; f.rightSource = 2; f.rightWhich = 9; }),
            C([](CondFields& f) { f.kind = 4; f.leftWhich = 12; f.rightSource = 2; f.rightWhich = 12; f.leftFlowVar = 1; f.rightFlowVar = 1; })},
      {167, C([](CondFields& f) { f.kind = 4; f.leftWhose = 2; f.leftWhich = 10; f.rightWhich = 10; }),
            C([](CondFields& f) { f.kind = 4; f.leftWhose = 5; f.leftWhich = 10; f.rightWhich = 10; f.leftFlowVar = 1; f.rightFlowVar = 1; })},
      {167, C([](CondFields& f) { f.kind = 4; f.leftSource = 1; f.leftWhich = 10; f.rightSource = 2; f.rightWhose = 2; f.rightWhich = 10; }),
            C([](CondFields& f) { f.kind = 4; f.leftSource = 1; f.leftWhich = 10; f.rightSource = 2; f.rightWhose = 5; f.rightWhich = 10; f.leftFlowVar = 1; f.rightFlowVar = 1; })},
      {168, C([](CondFields& f) { f.kind = 4; f.leftWhich = 10; f.rightSource = 2; f.rightWhich = 10; }),
            C([](CondFields& f) { f.kind = 4; f.leftWhich = 13; f.rightSource = 2; f.rightWhich = 13; f.leftFlowVar = 1; f.rightFlowVar = 1; })},
      // 203
      {202, C([](CondFields& f) { f.kind = 4; f.leftWhich = 5; f.rightSource = 2; f.rightWhich = 5; }),
            C([](CondFields& f) { f.kind = 4; f.leftWhich = 8; f.rightSource = 2; f.rightWhich = 8; f.leftFlowVar = 1; f.rightFlowVar = 1; })},
      {202, C([](CondFields& f) { f.kind = 4; f.leftWhich = 4; f.rightSource = 2; f.rightWhich = 4; }),
            C([](CondFields& f) { f.kind = 4; f.leftWhich = 4; f.rightSource = 2; f.rightWhich = 4; f.leftFlowVar = 1; f.rightFlowVar = 1; })},
      {203, C([](CondFields& f) { f.kind = 4; f.leftWhich = 5; f.rightSource = 2; f.rightWhich = 5; }),
            C([](CondFields& f) { f.kind = 4; f.leftWhich = 5; f.rightSource = 2; f.rightWhich = 5; f.leftFlowVar = 1; f.rightFlowVar = 1; })},
      // 210: kind 5, a status row at 6
      {209, C([](CondFields& f) { f.kind = 5; f.leftWhich = 6; }), C([](CondFields& f) { f.kind = 5; f.leftWhich = 7; })},
      {209, C([](CondFields& f) { f.kind = 5; f.leftWhich = 5; }), C([](CondFields& f) { f.kind = 5; f.leftWhich = 5; })},
      {209, C([](CondFields& f) { f.kind = 5; f.leftWhose = 2; f.leftWhich = 6; }), C([](CondFields& f) { f.kind = 5; f.leftWhose = 5; f.leftWhich = 6; })},
      {210, C([](CondFields& f) { f.kind = 5; f.leftWhich = 6; }), C([](CondFields& f) { f.kind = 5; f.leftWhich = 6; })},
      // 657, 745, 746: the distance kind
      {656, C([](CondFields& f) { f.kind = 7; f.leftWhose = 3; f.leftSource = 2; }),
            C([](CondFields& f) { f.kind = 7; f.rightSource = 1; f.rightWhose = 1; })},
      {657, C([](CondFields& f) { f.kind = 7; f.leftWhose = 3; f.leftSource = 2; }),
            C([](CondFields& f) { f.kind = 7; f.leftWhose = 3; f.rightSource = 1; f.rightWhose = 1; })},
      {745, C([](CondFields& f) { f.kind = 7; f.leftSource = 2; }),
            C([](CondFields& f) { f.kind = 7; f.leftSource = 2; f.rightSource = 1; f.rightWhose = 1; })},
      {746, C([](CondFields& f) { f.kind = 7; f.leftSource = 2; }), C([](CondFields& f) { f.kind = 7; f.leftSource = 2; })},
      // 767: owners from 2 up move three places (kinds 4 and 5)
      {766, C([](CondFields& f) { f.kind = 4; f.leftWhose = 2; f.rightWhose = 2; }),
            C([](CondFields& f) { f.kind = 4; f.leftWhose = 5; f.rightWhose = 5; f.leftFlowVar = 1; f.rightFlowVar = 1; })},
      {766, C([](CondFields& f) { f.kind = 5; f.leftWhose = 1; f.rightWhose = 3; }), C([](CondFields& f) { f.kind = 5; f.leftWhose = 1; f.rightWhose = 6; })},
      {766, C([](CondFields& f) { f.kind = 6; f.leftWhose = 2; }), C([](CondFields& f) { f.kind = 6; f.leftWhose = 2; })},
      {767, C([](CondFields& f) { f.kind = 4; f.leftWhose = 2; f.rightWhose = 2; }),
            C([](CondFields& f) { f.kind = 4; f.leftWhose = 2; f.rightWhose = 2; f.leftFlowVar = 1; f.rightFlowVar = 1; })},
      // 883: two status rows at 6; the first extra arguments start at 0
      {882, C([](CondFields& f) { f.kind = 4; f.leftWhich = 6; f.rightSource = 2; f.rightWhich = 6; }),
            C([](CondFields& f) { f.kind = 4; f.leftWhich = 8; f.rightSource = 2; f.rightWhich = 8; f.leftFlowVar = 1; f.rightFlowVar = 1; })},
      {882, C([](CondFields& f) { f.kind = 4; f.leftWhich = 5; f.rightSource = 2; f.rightWhich = 5; }),
            C([](CondFields& f) { f.kind = 4; f.leftWhich = 5; f.rightSource = 2; f.rightWhich = 5; f.leftFlowVar = 1; f.rightFlowVar = 1; })},
      {882, C([](CondFields& f) { f.kind = 4; f.leftWhose = 5; f.leftWhich = 6; f.rightSource = 2; f.rightWhose = 5; f.rightWhich = 6; }),
            C([](CondFields& f) { f.kind = 4; f.leftWhose = 5; f.leftWhich = 6; f.rightSource = 2; f.rightWhose = 5; f.rightWhich = 6; f.leftFlowVar = 1; f.rightFlowVar = 1; })},
      {882, C([](CondFields& f) { f.kind = 4; f.leftSource = 1; f.leftWhich = 6; f.rightSource = 3; f.rightWhich = 6; }),
            C([](CondFields& f) { f.kind = 4; f.leftSource = 1; f.leftWhich = 6; f.rightSource = 3; f.rightWhich = 6; f.leftFlowVar = 1; f.rightFlowVar = 1; })},
      {883, C([](CondFields& f) { f.kind = 4; f.leftWhich = 6; f.rightSource = 2; f.rightWhich = 6; f.le1 = 3; f.re1 = 4; }),
            C([](CondFields& f) { f.kind = 4; f.leftWhich = 6; f.rightSource = 2; f.rightWhich = 6; f.le1 = 3; f.re1 = 4; f.leftFlowVar = 1; f.rightFlowVar = 1; })},
      // 892: the second extra arguments start at 0 (they are stored from 893)
      {891, C([](CondFields& f) { f.kind = 4; f.le1 = 3; f.re1 = 4; f.le2 = 5; }),
            C([](CondFields& f) { f.kind = 4; f.le1 = 3; f.re1 = 4; f.leftFlowVar = 1; f.rightFlowVar = 1; })},
      {893, C([](CondFields& f) { f.kind = 4; f.le2 = 5; f.re2 = 6; }),
            C([](CondFields& f) { f.kind = 4; f.le2 = 5; f.re2 = 6; f.leftFlowVar = 1; f.rightFlowVar = 1; })},
      // 984: flow variables count from 1; 985: 0 becomes 1
      {983, C([](CondFields& f) { f.kind = 4; f.leftSource = 2; f.leftFlowVar = 1; f.rightSource = 4; f.rightFlowVar = 1; }),
            C([](CondFields& f) { f.kind = 4; f.leftSource = 2; f.leftFlowVar = 2; f.rightSource = 4; f.rightFlowVar = 2; })},
      {983, C([](CondFields& f) { f.kind = 4; f.leftSource = 2; f.rightSource = 4; }),
            C([](CondFields& f) { f.kind = 4; f.leftSource = 2; f.leftFlowVar = 1; f.rightSource = 4; f.rightFlowVar = 1; })},
      {983, C([](CondFields& f) { f.kind = 4; f.leftSource = 1; f.leftFlowVar = 2; f.rightSource = 3; f.rightFlowVar = 2; }),
            C([](CondFields& f) { f.kind = 4; f.leftSource = 1; f.leftFlowVar = 2; f.rightSource = 3; f.rightFlowVar = 2; })},
      {984, C([](CondFields& f) { f.kind = 4; f.leftSource = 2; f.leftFlowVar = 1; f.rightSource = 4; f.rightFlowVar = 1; }),
            C([](CondFields& f) { f.kind = 4; f.leftSource = 2; f.leftFlowVar = 1; f.rightSource = 4; f.rightFlowVar = 1; })},
      {984, C([](CondFields& f) { f.kind = 4; }), C([](CondFields& f) { f.kind = 4; f.leftFlowVar = 1; f.rightFlowVar = 1; })},
      {984, C([](CondFields& f) { f.kind = 3; }), C([](CondFields& f) { f.kind = 3; })},
      {985, C([](CondFields& f) { f.kind = 4; }), C([](CondFields& f) { f.kind = 4; })},
  };
  // Every row goes through the same path, so the table alone defines the expected result of each
  // upgrade.
  for (const Case& c : cases) {
    cCond cond;
    // The body is read at the version it was written for, so every rule gated above that version
    // must apply.
    ASSERT_TRUE(LoadBody(cond, c.version, CondBody(c.version, c.stored))) << c.version;
    // The message names the version and the stored kind, because several rows share a version.
    EXPECT_EQ(SaveBody(cond), CondBody(986, c.loaded)) << "version " << c.version << " kind " << int{c.stored.kind};
  }
}

// clang-format on

// Distance conditions whose area may be shown (display setting 1 or 2; the setting came in at 745,
// older files show none) are counted as they are read, after the upgrades; other conditions are not.
TEST_F(CondTest, DistanceConditionsThatMayShowTheirAreaAreCountedAsTheyAreRead) {
  // display is the distance condition's area setting. The test writes it into the leftSource slot.
  struct cCase {
    uint32_t version;
    int8_t kind;
    int8_t display;
    bool counted;
  };
  const cCase cases[] = {
      {986, kCondDistance, 1, true},  {986, kCondDistance, 2, true}, {986, kCondDistance, 0, false},
      {986, kCondDistance, 3, false}, {986, kCondStatus, 1, false},  {745, kCondDistance, 1, true},
      {744, kCondDistance, 1, false},
  };
  for (const cCase& c : cases) {
    CondFields f;
    f.kind = c.kind;
    f.leftSource = c.display;
    // The counter is shared by every load in the run, so the test checks the change across one
    // load rather than its value.
    const uint64_t before = ShownDistanceCondsMade();
    cCond cond;
    ASSERT_TRUE(LoadBody(cond, c.version, CondBody(c.version, f)));
    // For example, display 1 is counted at 745 but not at 744, and display 3 is never counted, at
    // either version tested.
    EXPECT_EQ(ShownDistanceCondsMade() - before, c.counted ? 1u : 0u)
        << c.version << " " << int{c.kind} << " " << int{c.display};
  }
}

// clang-format off

TEST_F(CondTest, ConditionListHasItsCountFrom766) {
  // Two list bodies are built by hand: one at 765, which has no condition count, and one at 766,
  // which has one.
  cByteBuilder b;
  b.I32(2).U8(1).U8(1).I32(0);  // use flag and mode only
  b.I32(0x11223344);            // the next record starts here
  cCondList list;
  size_t used = 0;
  ASSERT_TRUE(LoadBody(list, 765, b.Get(), &used));
  // 10 bytes are I32 + U8 + U8 + I32. At 765 no count follows, so the 0x11223344 marker must stay
  // unread.
  EXPECT_EQ(used, 10u);
  EXPECT_EQ(list.m_bUse, 1);
  // Without a stored count the list holds no conditions.
  EXPECT_TRUE(list.m_aConds.empty());

  CondFields f;
  f.kind = 2;
  f.operand = 8;
  cByteBuilder withCount;
  // At 766 the I32(1) after the four leading fields is the count, and one condition body written
  // at 766 follows it.
  withCount.I32(2).U8(1).U8(0).I32(0).I32(1).Bytes(CondBody(766, f));
  ASSERT_TRUE(LoadBody(list, 766, withCount.Get()));
  ASSERT_EQ(list.m_aConds.size(), 1u);
  // An operand of 8 shows that the condition was read at the list's version from the right offset.
  EXPECT_EQ(list.m_aConds[0].m_nOperand, 8);
}

TEST_F(CondTest, TruncatedOrOversizedBodiesAreRefused) {
  CondFields f;
  std::vector<uint8_t> bytes = CondBody(986, f);
  // Cutting the last 3 bytes leaves a body too short to finish, so the read must fail.
  bytes.erase(bytes.end() - 3, bytes.end());
  cCond c;
  EXPECT_FALSE(LoadBody(c, 986, bytes));
  cByteBuilder huge;
  // A body made of nothing but one leading 1000000 must also be refused.
  huge.I32(1000000);
  EXPECT_FALSE(LoadBody(c, 986, huge.Get()));
  std::vector<cCond> list;
  cByteBuilder count;
  // A count of 0x7fffffff cannot fit in a 4-byte file. The read must fail and leave the vector
  // empty.
  count.I32(0x7fffffff);
  // cDataFile::FromBytes presents the bytes as a file, because ReadCondVector reads from a
  // cDataFile.
  auto file = cDataFile::FromBytes(count.Get());
  EXPECT_FALSE(ReadCondVector(*file, list));
  EXPECT_TRUE(list.empty());
}
