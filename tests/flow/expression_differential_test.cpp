// The game's evaluator of code texts against the straightforward rescanning one
// (flow/rescanning_expression.h): the same text from the same state must give the same value, the
// same success, the same writes, error boxes, report-log lines and random draws. The texts are a
// table of tricky ones and a few thousand generated from the language's words and brackets, with a
// few characters damaged now and then.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/numbers.h"
#include "data/save_data.h"
#include "data/stage_data.h"
#include "data/system_data.h"
#include "flow/eval_world.h"
#include "flow/expression.h"
#include "flow/expression_parts.h"
#include "flow/rescanning_expression.h"
#include "objects/status_values.h"
#include "test_support/temp_dir.h"

namespace {

// The project settings that change what a text does.
struct cProjectFlags {
  int legacy752 = 0;  // reduction keeps the right operand
  int legacy819 = 0;  // unlimited lives read as 0
  int legacy896 = 0;  // y placed by the centre
  // When set, Run starts the lives at kUnlimitedLives, which is the value legacy819 changes the
  // reading of.
  int unlimitedLives = 0;
};

// Everything an evaluation can change, and what it came to.
struct cOutcome {
  // ok is EvalCodeWith's result, value is the last value the recording evaluator returned, and
  // error is g_bEvalError afterwards. The defaulted == compares every field, so any difference in
  // boxes, log lines, random state or writes fails the comparison.
  int ok = 0;
  int32_t value = 0;
  int error = 0;
  std::string boxes;
  std::string log;
  uint32_t randState = 0;
  // common and stage hold whole variable arrays. numbers and reals are filled in a fixed order
  // (actor, hero, then the flow variables and stage settings), so entries at the same position in
  // two outcomes mean the same thing.
  std::vector<int32_t> common, stage, numbers;
  std::vector<double> reals;
  std::vector<std::string> calls;
  bool operator==(const cOutcome&) const = default;
};

// Google Test finds this PrintTo next to cOutcome to print failures. Only the first four common
// and two stage variables are shown, to keep the message short; equality still covers them all.
void PrintTo(const cOutcome& o, std::ostream* os) {
  *os << "ok " << o.ok << ", value " << o.value << ", error " << o.error << ", boxes \"" << o.boxes << "\", log \""
      << o.log << "\", rand " << o.randState << ", C0..3";
  for (size_t i = 0; i < 4 && i < o.common.size(); ++i) *os << " " << o.common[i];
  *os << ", S0..1";
  for (size_t i = 0; i < 2 && i < o.stage.size(); ++i) *os << " " << o.stage[i];
  *os << ", values";
  for (int32_t n : o.numbers) *os << " " << n;
  *os << ", positions";
  for (double d : o.reals) *os << " " << d;
  *os << ", calls";
  for (const std::string& call : o.calls) *os << " " << call;
}

// Appends the character's variables and then a fixed row of fields. Run calls it for the actor and
// then the hero, so the order has to stay the same on both sides of the comparison.
void PackChara(cOutcome& o, const cCharaBase& c) {
  const cCharaType& t = c.m_Type;
  o.numbers.insert(o.numbers.end(), c.m_anVars.begin(), c.m_anVars.end());
  // The braced list must hold one type for the range-for to deduce it, so every field that is not
  // already int32_t is cast to it.
  for (int32_t n : {c.m_nHp, c.m_nSp, t.m_nMaxHp, t.m_nMaxSp, static_cast<int32_t>(t.m_nCharaId),
                    static_cast<int32_t>(t.m_nLayer), static_cast<int32_t>(t.m_nBadge),
                    static_cast<int32_t>(t.m_nViewRange), t.m_nBodyPower, static_cast<int32_t>(t.m_nBodyImpact),
                    t.m_nDefence, static_cast<int32_t>(t.m_nImpactResist), static_cast<int32_t>(t.m_nStopEase),
                    t.m_nScore, c.m_nViewRange, c.m_HpGauge.nShowTimer, c.m_SpGauge.nShowTimer})
    o.numbers.push_back(n);
  for (double d : {c.m_dX, c.m_dY, c.m_HpGauge.dChange, c.m_SpGauge.dChange}) o.reals.push_back(d);
}

// The evaluator whose value the outcome records.
int32_t (*g_lpEvaluator)(const std::string&, cCharaBase&) = nullptr;
int32_t g_nValue = 0;
// EvalCodeWith takes a plain function pointer, which cannot capture anything, so the evaluator to
// forward to and its latest value live in globals. Each call overwrites g_nValue, so the outcome
// keeps the value of the last call.
int32_t RecordingEvaluator(const std::string& text, cCharaBase& chara) { return g_nValue = g_lpEvaluator(text, chara); }

class cReportLog {
 public:
  // Removing the old file first makes the read offset of 0 match an empty log before ReportLogInit
  // points the report log at it.
  cReportLog() : m_strPath(TestTempPath("expression_differential_report.txt")) {
    std::filesystem::remove(m_strPath);
    ReportLogInit(m_strPath.c_str());
  }
  ~cReportLog() { std::filesystem::remove(m_strPath); }
  // Copies are deleted because each copy's destructor would remove the same file.
  cReportLog(const cReportLog&) = delete;
  cReportLog& operator=(const cReportLog&) = delete;
  // The lines written since the last call.
  std::string TakeNew() {
    // Binary mode makes the byte count of the text read equal to the offset seekg needs next time.
    // If nothing was written, the result is empty and the offset stays where it was.
    std::ifstream in(m_strPath, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(m_nRead));
    std::stringstream text;
    text << in.rdbuf();
    m_nRead += text.str().size();
    return text.str();
  }

 private:
  std::string m_strPath;
  size_t m_nRead = 0;
};

// Each run builds a fresh world and sets the same flags, variables, scroll setting and seed. Two
// runs of the same text therefore start from identical state and differ only in the evaluator
// used.
cOutcome Run(const std::string& code, const cProjectFlags& flags, int32_t (*evaluator)(const std::string&, cCharaBase&),
             cReportLog& log) {
  cEvalWorld w;
  g_SystemData.m_bLegacy752 = flags.legacy752;
  g_SystemData.m_bLegacy819 = flags.legacy819;
  g_SystemData.m_bLegacy896 = flags.legacy896;
  cEvalState before;
  before.c0 = 4, before.c2 = -7, before.s0 = 5, before.s1 = 12, before.a = 2, before.b = -9, before.v1 = 6;
  if (flags.unlimitedLives) before.lives = kUnlimitedLives;
  before.Apply(w);
  // Horizontal automatic scrolling is on, so a text that writes scrlx also restarts the scroll,
  // and that change is recorded.
  g_StageFile.m_bAutoScrollX = 1;
  // Reseeding here makes the final QcRandState show how many draws each evaluator made, and keeps
  // text generation from touching evaluation.
  QcSrand(4242);
  // Discards lines written before this evaluation, including those of the previous run, so o.log
  // holds only this run's lines.
  log.TakeNew();
  g_lpEvaluator = evaluator;
  // Reset so that a text that never reaches the evaluator records 0 rather than the previous run's
  // value.
  g_nValue = 0;
  cOutcome o;
  o.ok = EvalCodeWith(code, w.Actor(), RecordingEvaluator);
  o.value = g_nValue;
  o.error = g_bEvalError;
  o.boxes = w.Boxes();
  o.log = log.TakeNew();
  o.randState = QcRandState();
  o.common = g_SaveData.m_anCommonVars;
  o.stage = w.m_Harness.Stage().m_anStageVars;
  PackChara(o, w.Actor());
  PackChara(o, w.Hero());
  for (int32_t n :
       {w.m_anFlowVars[0], w.m_anFlowVars[1], w.m_Harness.Stage().m_nTimer, g_SaveData.m_nScore, g_SaveData.m_nLives,
        w.m_Harness.Stage().m_bDefeatCheck, g_StageFile.m_nAutoScrollSpeedX, g_StageFile.m_nAutoScrollSpeedY,
        w.m_Harness.Stage().m_ScrollX.m_bAutoOn, w.m_Harness.Stage().m_ScrollY.m_bAutoOn})
    o.numbers.push_back(n);
  // Each harness call becomes its name followed by its arguments through std::to_string, so calls
  // with different arguments compare unequal.
  for (const cHarnessCall& call : w.m_Harness.Calls()) {
    std::string text = call.strName;
    for (double arg : call.adArgs) text += " " + std::to_string(arg);
    o.calls.push_back(text);
  }
  return o;
}

// Bytes outside printable ASCII, such as NUL, tabs and Shift-JIS bytes, become \xNN; for example
// byte 0x82 prints as \x82. Text longer than 300 characters is cut and ends in "...", which keeps
// the trace readable for the long texts.
std::string Printable(const std::string& code) {
  std::string out;
  for (unsigned char c : code) {
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    }
  }
  return out.size() > 300 ? out.substr(0, 300) + "..." : out;
}

void ExpectSameOutcome(const std::string& code, const cProjectFlags& flags, cReportLog& log) {
  // The trace names the text and legacy752 only; the other flags do not appear in it.
  SCOPED_TRACE("code \"" + Printable(code) + "\"" + (flags.legacy752 ? " (legacy 752)" : ""));
  // The rescanning run goes first; both runs share one report log, and TakeNew keeps their lines
  // apart.
  const cOutcome rescanned = Run(code, flags, RescanningEvalParens, log);
  const cOutcome evaluated = Run(code, flags, EvalParens, log);
  EXPECT_EQ(evaluated, rescanned);
}

std::string Repeat(const std::string& unit, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += unit;
  return out;
}

TEST(ExpressionDifferential, TrickyTextsGiveWhatRescanningGives) {
  cReportLog log;
  // The explicit length keeps the NUL and what follows it: "C1 = 5" is 6 bytes, the NUL 1, and "
  // C2 = 6" 7, giving 14. Built from the literal alone, the string would stop at the NUL.
  const std::string nul("C1 = 5\0 C2 = 6", 14);
  // 9 bytes: "C1 = (5" is 7, then the NUL and ")".
  const std::string nulInGroup("C1 = (5\0)", 9);
  // clang-format off
  const std::string texts[] = {
      // Empty and stray brackets.
      "", " ", "   ", "(", ")", "()", "( )", "(())", ") C1 = 4", "C1 = 5 )", "C1 = (2 + 3) (", "(C1 = 5) (",
      "C1 = (2 + 3", "((1)", "(1))", ")(", "C1 = ( 2 ) + ( 0 - 3 )", "C1 = (1 + (2 * 3)) * (4)",
      // Calls, arguments and names before brackets.
      "rand()", "rand(,)", "rand(1,)", "rand(,1,,2,)", "rand(1)", "rand(1,2,3)", "rand(1,2", "rand (1,2)",
      "Rand(1,2)", "rand2(1,2)", "rand(1,2)(3)", "(1)(2)", "(C1 = 5)(C2 = 6)", "a(C1 = 5)", "a( (C1 = 5) )",
      "a((1))", "x(rand(1,2))", "rand(rand(1,2),rand(3,4))", "rand((1,2),3)", "rand(1,(2),3)",
      "C1 = rand(5,1) + rand( 0 , 0 )", "C1 = rand((C2),,C2)", "C1 = rand(C1 = 3,C2 = 4) + C1",
      "C1 = rand(1,2) C2 = rand(1", "rand(-2147483648,2147483647)", "C1 = rand(1 / 0,2)", "(rand)(1,2)",
      "C1 = (rand(1)) + 1", "C1 = (1 (2) 3)", "C1 = rand(1,2)rand(1,2)", "C1 = 2(3)", "C1 = -(3)",
      // Precedence, order and operands.
      "1 + 2 * 3 - 4 / 2 % 3", "C1 = C2 = C0 = 5", "C0 = 1 C1 = 2 C2 = 3", "C2 = C1 C1 = 7", "=", "+", "= 5", "5 =",
      "C1 = = 5", "C1 = 5 + * 3", "* 3", "3 *", "C1 = 4 * + 2", "1 + 2 +", "+ 1 + 2", "1 2 3", "1 2 + 3 4",
      "C1 = 2 * 3 4 + 5 6 = 7", "C1 = 1 + 2 C2 = 3 * 4 C0 = 5 - 6", "C1 = 3 C2 = C1 + 1 C1 = C2 * 2",
      // Long chains of one precedence class, where the order of application decides the value.
      "C1 = 100 - 7 + 3 - 2 + 1 - 50 - 1", "C1 = 1000 / 3 * 7 % 50 * 2 / 3 % 7 * 9", "C1 = 0 - 1 - 2 - 3 - 4 - 5",
      "C1 = C2 = C0 = S0 = S1 = 9", "C1 = 2 * 3 - 4 / 2 + 5 % 3 * 7 - 1 C2 = 8 - 1 - 1",
      // Failures after writes: a later assignment or operation fails once earlier ones are made.
      "C1 = 5 C2 = 6 7 = 8", "C1 = 5 C2 = 6 = 7", "C1 = 4 (C2 = 5) 1 = 2", "C0 = 1 C1 = 2 C2 = 3 * 4 + 5 / 0",
      "(C0 = 1) rand(1,2,3) (C2 = 8)", "(C0 = 1) (rand(1,2,3)) (C2 = 8)", "(C0 = 1) (C1 = 7 / 0) (C2 = C1 + 8)",
      "C1 = rand(C2 = 3,C0 = 9,C1 = 1)", "(C1 = 5) (tg3.hp = 1) (C2 = 6)", "(C1 = 5) C2 = foo.hp (C0 = 6)",
      // Calls inside groups, and names (of variables and fields too) right before brackets.
      "(C1 = rand(C2 = 3,C0 = 9)) + (C2 = C2 + 1)", "((rand(2,2)) * (rand(3,3)))", "C1 = (rand((1),(2)) + rand(3,4))",
      "C1(C2 = 5)", "fA(1) = 3", "my.hp(2) = 1", "C1 = C2(3) + 1", "S1(C1 = 2) = S1", "(C1)(C2 = 4)",
      // Arithmetic at its limits.
      "C1 = 10 / 0 + (C2 = 3)", "(C2 = 3) + 10 / 0", "C1 = 10 % 0", "-2147483648 / -1", "-2147483648 % -1",
      "2147483647 * 2", "2147483647 + 1", "-2147483648 - 1", "C1 = 99999999999999999999", "C1 = -99999999999",
      "C1 = 1 << 40", "C1 = 1 >> -1", "C1 = 65536 * 65536", "C1 = 7 / -2", "C1 = -7 % 3",
      // Objects, fields and names.
      "tg2.hp = 1", "sys.hp", "sys.x_abs + 5", "C1 = sys.x_abs (C2 = 5)", "(C2 = 5) C1 = sys.y_rel",
      "foo.hp = 1", "C1 = foo.hp", "my.tg.hp = 3", "pl.my.hp", ".hp", "my..hp", "my.", "C1 = 5 .", "C1 = 1.5",
      "tg.x_rel = 50", "tg.y_abs = 60 C1 = tg.y_abs", "x_scr = 200 y_scr = 150", "pl.sight = 3", "my.sight = 50",
      "scrlx = 100 scrly = -600", "life = 3", "C1 = life", "my.hp = 0 tg.hp = 0", "my.mhp = 10 my.hp = 40",
      "my.msp = 0 C1 = sp", "cid = 150 mark = -5 z = 9 imp = -30 impd = 40 stop = 300 power = 7 def = -1",
      "getsc = 1000000", "fA = 5 fB = fA + 1", "rA = rB rB = rA", "time = 5000", "score = score + 10",
      "C5000 = 1", "S999 = 1", "C1 = S1000", "C-1 = 1", "C99999999999999 = 1", "Count = 4", "Score = 4",
      "C1=5", "C1 =\t5", "C1 = 5\nC2 = 6", "C1  =  5", "  C1 = 5  ",
      // Shift-JIS lead bytes, at the end and before the language's own characters.
      "C1 = 5 \x82", "C1 = \x82\xa0", "\x82(", "(\x82)", "C1\x82 = 5", "rand(1,\x82)", "C1 = (\x88\x9f) + 2",
      // A NUL ends the text.
      nul, nulInGroup,
      // Nesting some 64 deep, with writes at every depth.
      "C1 = " + Repeat("(", 63) + "7" + Repeat(")", 63), "C1 = " + Repeat("(", 64) + "7" + Repeat(")", 64),
      "C1 = " + Repeat("(", 65) + "7" + Repeat(")", 65), Repeat("(C1 = C1 + 1 ", 70) + Repeat(")", 70),
      Repeat("rand(1,", 63) + "2" + Repeat(")", 63), Repeat("rand(1,", 66) + "2" + Repeat(")", 66),
      Repeat("a(", 100) + Repeat(")", 100), "C1 = " + Repeat("a(", 100) + Repeat(")", 99),
      Repeat("(", 63) + "C2 = 7" + Repeat(")", 63), Repeat("(", 64) + "C2 = 7" + Repeat(")", 64) + " C0 = 3",
      Repeat("rand(1,", 64) + "2" + Repeat(")", 64), Repeat("(", 62) + "rand(1,(C2 = 2))" + Repeat(")", 62),
      Repeat("(", 61) + "rand(1,(C2 = 2))" + Repeat(")", 61), "C1 = " + Repeat("(1 + ", 63) + "1" + Repeat(")", 63),
      // Long texts.
      "C1 = 1" + Repeat(" + 1", 1000), "C1 = " + Repeat("(1) + ", 500) + "1", Repeat("C1 = C1 * 3 ", 300),
      "C1 = 5" + Repeat(" = 1", 300), "C1 = " + Repeat("2 * ", 500) + "2",
      "C1 = " + Repeat("rand(1,2) - ", 300) + "0",
      // Division messages longer than a message holds, cut inside Shift-JIS text or not.
      "C1 = 1 / 0 " + Repeat("\x82\xa0", 700), Repeat("x", 2000) + " 1 % 0",
      "(" + Repeat("\x82\xa0", 600) + " 1 / 0) C1 = 2",
  };
  // clang-format on
  for (const std::string& text : texts)
    for (int legacy752 = 0; legacy752 <= 1; ++legacy752) ExpectSameOutcome(text, {.legacy752 = legacy752}, log);
  // The project settings that change reading and writing.
  for (const char* text : {"C1 = life", "life = 5", "y_scr = 150 C1 = y_scr", "C1 = pl.y_rel"}) {
    // Each text is tried with unlimited lives under legacy819, with unlimited lives alone, and
    // with legacy896 alone.
    ExpectSameOutcome(text, {.legacy819 = 1, .unlimitedLives = 1}, log);
    ExpectSameOutcome(text, {.unlimitedLives = 1}, log);
    ExpectSameOutcome(text, {.legacy896 = 1}, log);
  }
}

// Texts from the words and brackets of the language, drawn with the game's generator from a fixed
// seed.
class cTextGenerator {
 public:
  // Seeds the game's own generator, so a text comes out the same on every run for the same seed.
  // Run reseeds it before each evaluation, so generating does not shift the evaluation's draws.
  explicit cTextGenerator(uint32_t seed) { QcSrand(seed); }

  std::string Text() {
    std::string text = Expression(0);
    // One text in four is damaged, one to three times.
    const int damage = Below(4) == 0 ? 1 + Below(3) : 0;
    for (int i = 0; i < damage && !text.empty(); ++i) Damage(text);
    return text;
  }

 private:
  static int Below(int n) { return QcRand() % n; }
  template <size_t N>
  static const char* Pick(const char* const (&table)[N]) {
    // N is deduced from the array reference, so every table picks by an index drawn below its own
    // size.
    return table[Below(static_cast<int>(N))];
  }

  std::string Space() {
    static const char* const kSpaces[] = {" ", "  ", "", "\t"};
    // A draw of 0 to 20 gives one space, and 21, 22 and 23 give the entries after it. For example,
    // 22 selects index 2, the empty space.
    const int choice = Below(24);
    return kSpaces[choice < 21 ? 0 : choice - 20];
  }

  std::string Word() {
    static const char* const kNumbers[] = {"0",     "1",           "2",          "3",    "7",    "-1",      "-3",
                                           "10",    "999999",      "1000000",    "5",    "+5",   "3x",      "abc",
                                           "65536", "-2147483648", "2147483647", "12e3", "0x10", "\x82\xa0"};
    // C0, C1 and C2 appear twice, so they are drawn twice as often as the other names.
    static const char* const kNames[] = {"C0", "C1", "C2", "C3", "S0", "S1", "C0",    "C1",
                                         "C2", "Cx", "fA", "fB", "rA", "rB", "C5000", "S-1"};
    // Nine empty prefixes out of twenty make a field without an object more likely than any single
    // prefix.
    static const char* const kObjects[] = {"",    "",    "",    "",    "",    "",     "",     "",     "",     "my.",
                                           "tg.", "pl.", "my.", "tg.", "pl.", "tg1.", "tg2.", "sys.", "foo.", "my.pl."};
    static const char* const kFields[] = {"hp",    "sp",    "mhp",   "msp",   "v1",    "v8",    "cid",
                                          "x_rel", "x_abs", "x_scr", "y_rel", "y_abs", "y_scr", "z",
                                          "mark",  "sight", "power", "imp",   "def",   "impd",  "stop",
                                          "getsc", "time",  "scrlx", "scrly", "score", "life"};
    // One word in twelve gets two prefixes in a row, such as "my.tg.hp" or "pl.sys.score".
    if (Below(12) == 0) return std::string(Pick(kObjects)) + Pick(kObjects) + Pick(kFields);  // prefixes in a row
    switch (Below(3)) {
      case 0: return Pick(kNumbers);
      case 1: return Pick(kNames);
      default: return std::string(Pick(kObjects)) + Pick(kFields);
    }
  }

  std::string Operator() {
    static const char* const kOperators[] = {"=", "+", "+", "+", "-", "-", "-", "*", "*", "*", "/", "%"};
    return Pick(kOperators);
  }

  std::string Term(int depth) {
    // Below depth 4, choices 6 to 8 open a bracket and the others give a word. From depth 4 on,
    // the choice is always 0, a word, which bounds the nesting and so ends the recursion.
    const int choice = depth < 4 ? Below(10) : 0;
    switch (choice) {
      case 6: return "(" + Space() + Expression(depth + 1) + Space() + ")";
      case 7: {
        std::string call = "rand(";
        // One call in five gets 0 to 3 arguments; the rest get two. This produces the empty,
        // one-argument and three-argument calls the evaluator rejects.
        const int args = Below(5) == 0 ? Below(4) : 2;
        for (int i = 0; i < args; ++i) call += (i ? "," : "") + Space() + Expression(depth + 1);
        return call + ")";
      }
      case 8: {
        // Names right before a bracket, including "(1)" and "rand(1,2)", which put one bracket
        // group straight after another.
        static const char* const kNames[] = {"a", "C1", "rand2", "Rand", "x_rel", "(1)", "rand(1,2)"};
        return Pick(kNames) + std::string("(") + Expression(depth + 1) + ")";
      }
      default: return Word();
    }
  }

  std::string Expression(int depth) {
    static const char* const kTargets[] = {"C1", "C2",    "S0",    "fA",    "rB",   "v1",
                                           "hp", "tg.hp", "pl.v8", "score", "x_abs"};
    std::string text;
    // A top-level text is an assignment half the time, a nested one a sixth of the time.
    if (Below(depth == 0 ? 2 : 6) == 0) text = Pick(kTargets) + Space() + "=" + Space();  // an assignment
    text += Term(depth);
    // Up to five more terms at the top and up to two inside brackets.
    const int more = Below(depth == 0 ? 6 : 3);
    for (int i = 0; i < more; ++i) {
      text += Space() + Operator() + Space();
      if (Below(30) == 0) text += Operator() + Space();  // an operator without an operand
      text += Term(depth);
      // Appended with only a space and no operator, so it reads as a second statement or a stray
      // word.
      if (depth == 0 && Below(5) == 0) text += " " + Word();  // a second statement or a stray word
    }
    return text;
  }

  void Damage(std::string& text) {
    static const char kChars[] = {'(', ')', ' ', ',', '.', '\t', '\x82', '=', '\0'};
    // The position may equal the size, so an insertion can land at the end; erasing there does
    // nothing.
    const size_t at = static_cast<size_t>(Below(static_cast<int>(text.size()) + 1));
    switch (Below(3)) {
      // sizeof gives the 9 entries of a char array, the NUL among them, so an insertion can cut
      // the text short.
      case 0: text.insert(at, 1, kChars[Below(sizeof kChars)]); break;
      case 1:
        if (at < text.size()) text.erase(at, 1);
        break;
      // Inserts a copy of up to 7 characters taken from half the position, and substr stops at the
      // end of the string. For example, with "C1 = 5", at 4 and length 3, " = " goes in to give
      // "C1 = =  5".
      default: text.insert(at, text.substr(at / 2, static_cast<size_t>(Below(8)))); break;
    }
  }
};

TEST(ExpressionDifferential, GeneratedTextsGiveWhatRescanningGives) {
  cReportLog log;
  constexpr int kTexts = 2000;
  for (int i = 0; i < kTexts; ++i) {
    // Seeding from i lets a failing text be regenerated on its own from its index.
    cTextGenerator generator(static_cast<uint32_t>(1000 + i));
    const std::string text = generator.Text();
    // The flags vary with i: legacy752 every third text, legacy896 every seventh, unlimited lives
    // every eleventh.
    const cProjectFlags flags{.legacy752 = i % 3 == 0, .legacy896 = i % 7 == 0, .unlimitedLives = i % 11 == 0};
    ExpectSameOutcome(text, flags, log);
    if (HasFailure()) break;  // one text at a time to look at
  }
}

TEST(ExpressionDifferential, DeepAndLongTextsStayWithinBounds) {
  cEvalWorld w;
  const int deep = 1000000;
  // (Groups nested a million deep: flow/expression_nesting_test.cpp.) Brackets after a name stay in
  // the word, which reads as a number without digits.
  g_SaveData.m_anCommonVars[1] = 3;
  // Each "a(" stays in one word that reads as 0, so C1 becomes 5 + 0 even a million brackets deep.
  EXPECT_EQ(EvalCode("C1 = 5 + " + Repeat("a(", deep) + Repeat(")", deep), w.Actor()), 1);
  EXPECT_EQ(g_SaveData.m_anCommonVars[1], 5);
  // One closing bracket short, the evaluation fails, leaves C1 at the 5 written before, and shows
  // the missing-bracket box.
  EXPECT_EQ(EvalCode("C1 = 2 + " + Repeat("a(", deep) + Repeat(")", deep - 1), w.Actor()), 0);
  EXPECT_EQ(g_SaveData.m_anCommonVars[1], 5);
  EXPECT_EQ(w.Boxes(), "\")\"が見つかりません！");
  // Long flat texts and long rows of groups.
  const int terms = 100000;
  // 100000 ones add up to 100000, within the variables' limit of 999,999.
  EXPECT_EQ(EvalCode("C1 = 1" + Repeat(" + 1", terms - 1), w.Actor()), 1);
  EXPECT_EQ(g_SaveData.m_anCommonVars[1], terms);
  EXPECT_EQ(EvalCode("C1 = " + Repeat("(2) - ", terms) + "1", w.Actor()), 1);
  // The first group gives 2, each of the other 99999 groups subtracts 2, and the final 1 is
  // subtracted: 2 - 199998 - 1 = -199997.
  EXPECT_EQ(g_SaveData.m_anCommonVars[1], 2 - 2 * (terms - 1) - 1);
}

}  // namespace
