// Sword swings: the sword type's frame entries placed around the owner, one entry after another.
#include <cstdint>

#include "core/log.h"
#include "data/anim_scripts.h"
#include "data/database.h"
#include "objects/draw_modes.h"
#include "objects/shot.h"
#include "objects/stage_physics.h"
#include "objects/stage_state.h"
#include "objects/sword_entry.h"

// A type index outside the database's sword types is logged and gives null.
const cSwordTypeData* SwordTypeOf(int swordType) {
  const auto& types = g_Database.m_aSwordType;
  if (swordType < 0 || static_cast<size_t>(swordType) >= types.size()) {
    ReportLogPrintf("ソードタイプ %d がありません", swordType);
    return nullptr;
  }
  return &types[static_cast<size_t>(swordType)];
}

// A type with no entries is logged on its own. A frame out of range gives null without a log.
const cSwordEntry* SwordEntryOf(int swordType, int frame) {
  const cSwordTypeData* type = SwordTypeOf(swordType);
  if (!type) return nullptr;
  if (type->m_aEntries.empty()) {
    ReportLogPrintf("ソードタイプ %d にフレームがありません", swordType);
    return nullptr;
  }
  if (frame < 0 || static_cast<size_t>(frame) >= type->m_aEntries.size()) return nullptr;
  return &type->m_aEntries[static_cast<size_t>(frame)];
}

// Places one sword entry for the current sub-step and returns 1 when the swing is over: the owner
// is gone, the type named by m_Settings.m_nTrajectory is missing, the frame is out of range, or
// the last entry has ended. It returns 0 while the swing goes on.
int cShot::StepSword() {
  cCharaBase* owner = FindCharaById(m_nOwnerNumber);
  if (!owner) return 1;
  const cSwordTypeData* type = SwordTypeOf(m_Settings.m_nTrajectory);
  if (!type || m_nSwordFrame < 0 || static_cast<size_t>(m_nSwordFrame) >= type->m_aEntries.size()) return 1;
  const cSwordEntry& entry = type->m_aEntries[static_cast<size_t>(m_nSwordFrame)];

  // The placement below reads the owner's m_ScreenRect, so it is refreshed first.
  owner->UpdateScreenRect();
  m_nFacing = owner->m_nFacing;
  const int scale = m_Settings.m_nSize > 0 ? m_Settings.m_nSize : 1;
  // The size is taken only on an entry's first sub-step, when m_nSwordStep is 0, so it stays fixed
  // for the entry's whole time.
  if (m_nSwordStep == 0) {
    const int width = SwordEntryWidth(entry) * scale;
    const int height = SwordEntryHeight(entry) * scale;
    m_nGraphicWidth = m_nWidth = m_HitBox.nWidth = width;
    m_nGraphicHeight = m_nHeight = m_HitBox.nHeight = height;
  }

  // The owner's graphic box in map dots.
  const cStageState* stage = g_lpSceneStage;
  const int scrollX = stage ? TruncToInt(stage->m_ScrollX.m_dPosition) : 0;
  const int scrollY = stage ? TruncToInt(stage->m_ScrollY.m_dPosition) : 0;
  const int left = owner->m_ScreenRect.left + scrollX;
  const int right = owner->m_ScreenRect.right + scrollX;
  const int top = owner->m_ScreenRect.top + scrollY;
  const int bottom = owner->m_ScreenRect.bottom + scrollY;
  const int centreX = left + owner->m_nGraphicWidth / 2;
  const int centreY = top + owner->m_nGraphicHeight / 2;
  const int w = m_nGraphicWidth;
  const int h = m_nGraphicHeight;

  int x = 0;
  int y = 0;
  // Behind flips the shot's facing and uses the owner's other side. Above and below are centred
  // horizontally. Any other placement goes in front, right of the box when the owner's facing is
  // non-zero.
  switch (SwordEntryPlacement(entry)) {
    case kSwordBehind:
      m_nFacing = owner->m_nFacing ? 0 : 1;
      x = owner->m_nFacing ? left - w : right + 1;
      y = centreY - h / 2;
      break;
    case kSwordAbove:
      x = centreX - w / 2;
      y = top - h;
      break;
    case kSwordBelow:
      x = centreX - w / 2;
      y = bottom + 1;
      break;
    default:
      x = owner->m_nFacing ? right + 1 : left - w;
      y = centreY - h / 2;
      break;
  }
  const int offsetX = SwordEntryOffsetX(entry) * scale;
  const int offsetY = SwordEntryOffsetY(entry) * scale;
  // Entries with a mirror flag negate their offset while the owner faces right.
  x += (owner->m_nFacing && SwordEntryMirrorX(entry)) ? -offsetX : offsetX;
  y += (owner->m_nFacing && SwordEntryMirrorY(entry)) ? -offsetY : offsetY;
  m_dX = x;
  m_dY = y;
  ShotClampX();
  ClampToStageY(2);

  // The step counter stops at INT32_MAX instead of overflowing.
  if (m_nSwordStep < INT32_MAX) ++m_nSwordStep;
  // The entry's time (tenths of a second, from the database) in sub-steps, worked out wide.
  if (m_nSwordStep > int64_t{TenthsToFrames(SwordEntryDuration(entry))} * StageSubSteps()) {
    m_nSwordStep = 0;
    ++m_nSwordFrame;
    if (static_cast<size_t>(m_nSwordFrame) >= type->m_aEntries.size()) return 1;
  }
  return 0;
}
