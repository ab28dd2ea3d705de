#include "objects/cmd_reach.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "objects/chara_base.h"
#include "objects/hero.h"
#include "objects/play_objects.h"

namespace {

// The status operation's destination (P0) and owner (P3) codes that stay near: a variable, a flow
// variable, the actor, a target slot or the stage's values (time, auto-scroll speeds, score, lives:
// none moves a character at once).
constexpr int kStatusToVariable = 1;
constexpr int kStatusToFlowVar = 2;
constexpr int kStatusToOwner = 0;
constexpr int kOwnerActor = 0;
constexpr int kOwnerStage = 5;

bool StatusOpStaysNear(const cFlowCmd& cmd) {
  // Asked before the body reads them: a command short of them is the body's to refuse.
  if (cmd.m_anParams.size() < 4) return false;
  const int destination = Param(cmd, 0);
  if (destination == kStatusToVariable || destination == kStatusToFlowVar) return true;
  if (destination != kStatusToOwner) return false;
  const int owner = Param(cmd, 3);
  return owner >= kOwnerActor && owner <= kOwnerStage;
}

}  // namespace

bool ReachesOnlyNear(const cFlowCmd& cmd) {
  switch (cmd.m_nKind) {
    case 0:  // the empty row
    case 1:  // "ウエイト"
    case 2:  // "直線移動" .. "ジャンプ": the actor's own motion (a target is only looked at)
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:  // "ショット", "ソード", the summons: objects added at the lists' ends
    case 12:
    case 13:
    case 14:
    case 15:
    case 17:  // "ステージクリア", "ゲームウエイト", "メッセージ"
    case 18:
    case 19:
    case 21:  // "ターゲットの設定": the actor's own slots
    case 29:  // "エフェクトの実行"
    case 31:  // "画面エフェクトの実行" .. "BGMの再生"
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:  // "コードの実行": the actor's, the hero's and the targets' fields, variables, stage values
    case 38:  // "アレンジ": the actor's next commands
    case 39:  // "ループ"
      return true;
    case 22: return StatusOpStaysNear(cmd);  // "ステータスの操作"
    default: return false;
  }
}

void NoteNearCharas(cCharaBase& actor, std::vector<cCharaBase*>& log) {
  // The characters one command notes (its actor, four targets and the hero), noted again by the
  // actor's next command, are not noted twice: a flow of many commands notes them once.
  static constexpr size_t kRecent = 8;
  auto note = [&log](cCharaBase* chara) {
    if (!chara) return;
    const auto recent = log.end() - static_cast<std::ptrdiff_t>(std::min(log.size(), kRecent));
    if (std::find(recent, log.end(), chara) == log.end()) log.push_back(chara);
  };
  note(&actor);
  for (cCharaBase* target : actor.m_apTargets) note(target);
  if (!g_HeroList.empty()) note(&g_HeroList.front());
}
