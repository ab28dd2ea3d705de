// Summoning and removing many characters: each summoned character is linked from the hero (its first
// target) and from its summoner (its parent) and joins its group; going, it leaves all three. The
// time per character must stay flat from a thousand characters to a hundred thousand, the oldest
// going first (as they leave the screen) or the newest.
#include <benchmark/benchmark.h>

#include <list>

#include "objects/chara.h"
#include "objects/hero.h"
#include "objects/play_objects.h"
#include "objects/stage_state.h"

namespace {

void SummonAndRemove(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  const bool newestFirst = state.range(1) != 0;
  g_HeroList.resize(1);
  cStageState stage;
  for (auto _ : state) {
    std::list<cChara> charas;
    cChara& summoner = charas.emplace_back();
    for (size_t i = 0; i < count; ++i) {
      cChara& chara = charas.emplace_back();
      chara.m_nKind = 2;
      chara.LinkHeroAndParent(&summoner);
      stage.JoinCharaGroup(chara);
    }
    while (charas.size() > 1) {
      auto going = newestFirst ? std::prev(charas.end()) : std::next(charas.begin());
      going->UnlinkAll();
      stage.LeaveCharaGroup(*going);
      charas.erase(going);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
  g_HeroList.clear();
}

BENCHMARK(SummonAndRemove)
    ->ArgNames({"charas", "newest_first"})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
