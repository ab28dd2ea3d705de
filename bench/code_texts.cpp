// Long code texts of the "コードの実行" command, evaluated for one character: a sum of 100,000 terms
// ("C1 = 1 + 1 + ... + 1"), a row of 100,000 groups ("C1 = (1) + (1) + ... + (1)"), a word of
// 100,000 brackets after a name ("C1 = a(a(...))"), which stay in the word and read as 0, and
// groups nested 100,000 deep ("C1 = ((...1...))"). A game's flow may carry such a text, and the
// stage evaluates it in set-up or in a frame. One iteration evaluates the text once; reported
// besides: the text's length in bytes. Target: each within 50 ms. Beside them a short text of a few
// groups and a call, as flows run by the thousand every frame.
#include <benchmark/benchmark.h>

#include <string>

#include "data/save_data.h"
#include "flow/expression.h"
#include "objects/chara.h"
#include "platform/message_box.h"

namespace {

constexpr int kTerms = 100000;

std::string Repeat(const std::string& unit, int count) {
  std::string out;
  out.reserve(unit.size() * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out += unit;
  return out;
}

std::string LongSum() { return "C1 = 1" + Repeat(" + 1", kTerms - 1); }
std::string RowOfGroups() { return "C1 = " + Repeat("(1) + ", kTerms - 1) + "(1)"; }
std::string NestedBrackets() { return "C1 = " + Repeat("a(", kTerms) + Repeat(")", kTerms); }
std::string NestedGroups() { return "C1 = " + Repeat("(", kTerms) + "1" + Repeat(")", kTerms); }
// A text as flows carry them by the thousand: a few groups and a call.
std::string Ordinary() { return "C1 = (4 + 3) * (rand(2, 2) + (9 - 1) / 2)"; }

void BM_CodeText(benchmark::State& state, std::string (*makeText)(), int32_t expected) {
  int boxes = 0;
  SetMessageBoxHandler([&boxes](const char*, const char*, unsigned) {
    ++boxes;
    return IDOK;
  });
  g_SaveData.ResetProgress(0);
  cChara chara;
  const std::string text = makeText();
  int ok = 1;
  for (auto _ : state) {
    g_SaveData.m_anCommonVars[1] = -1;
    ok &= EvalCode(text, chara);
  }
  SetMessageBoxHandler(nullptr);
  if (!ok || boxes || g_SaveData.m_anCommonVars[1] != expected) state.SkipWithError("the text gave a wrong result");
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK_CAPTURE(BM_CodeText, long_sum, LongSum, kTerms)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CodeText, row_of_groups, RowOfGroups, kTerms)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CodeText, nested_brackets, NestedBrackets, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CodeText, nested_groups, NestedGroups, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CodeText, ordinary, Ordinary, 42);

}  // namespace

BENCHMARK_MAIN();
