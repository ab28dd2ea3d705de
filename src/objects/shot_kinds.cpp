// The six shot kinds: rows, fan, lightning, explosion and surround.
#include <cmath>
#include <numbers>

#include "data/vocabulary_tables.h"
#include "objects/object_bounds.h"
#include "objects/shot_launch.h"
#include "objects/shot_pattern.h"
#include "objects/stage_state.h"

namespace {

// Fires one row of shots that share a single velocity. PlaceLaunch sets the row's base point, step
// and velocity, and shot k starts at base + k × step. For example, with base Y 100 and a Y step of
// 20 (gap 4 plus height 16), the shots start at Y 100, 120 and 140. The row stops early once
// LaunchesLeft turns false.
void FireRow(cShotList& shots, cCharaBase& firer, cCmdState& state, const cEdShot& settings, SHOTLAUNCH& launch,
             int rule) {
  // Rule 0 starts the row just outside the firer's graphic box on the side it flies towards. Rule
  // 1 centres it on the firer's middle.
  PlaceLaunch(firer, settings, launch, rule);
  for (int k = 0; k < settings.m_nPerRow && LaunchesLeft(); ++k) {
    launch.nX = launch.nBaseX + k * launch.nRowStepX;
    launch.nY = launch.nBaseY + k * launch.nRowStepY;
    FireShotOrSummon(shots, launch, firer, state, settings);
  }
}

// Shots from one point at angles first, first + step, ...
void FireAtAngles(cShotList& shots, cCharaBase& firer, cCmdState& state, const cEdShot& settings, SHOTLAUNCH& launch,
                  double first, double step) {
  // Only the velocity changes from shot to shot, so every shot of the pattern starts from the
  // point already stored in launch.nX and launch.nY.
  for (int k = 0; k < settings.m_nPerRow && LaunchesLeft(); ++k) {
    VelocityAtAngle(first + step * k, launch.dSpeed, launch.dVelX, launch.dVelY);
    FireShotOrSummon(shots, launch, firer, state, settings);
  }
}

// The one start point of a pattern whose shots all leave from the same place (fan, explosion): the
// place of a single shot of a row, outside the firer's graphic box on the side of the direction,
// offsets added.
void PlaceSingleStart(cCharaBase& firer, const cEdShot& settings, SHOTLAUNCH& launch) {
  // A row of one with aiming off makes PlaceLaunch compute one start centred across the direction.
  // Aiming is left to the caller, which also overwrites the velocity.
  cEdShot single = settings;
  single.m_nPerRow = 1;
  single.m_bAim = 0;
  const int angle = launch.nAngle;
  // The angle is zeroed so that PlaceLaunch does no extra rotation, then restored because the
  // caller reads launch.nAngle right after this call.
  launch.nAngle = 0;
  PlaceLaunch(firer, single, launch, 0);
  launch.nAngle = angle;
}

}  // namespace

// Straight A uses rule 0, so the row starts at the edge of the firer's box.
void ShotKindStraightA(cShotList& shots, cCharaBase& firer, cCmdState& state, const cEdShot& settings,
                       SHOTLAUNCH& launch) {
  FireRow(shots, firer, state, settings, launch, 0);
}

// Straight B uses rule 1, so the row starts from the firer's centre.
void ShotKindStraightB(cShotList& shots, cCharaBase& firer, cCmdState& state, const cEdShot& settings,
                       SHOTLAUNCH& launch) {
  FireRow(shots, firer, state, settings, launch, 1);
}

void ShotKindFan(cShotList& shots, cCharaBase& firer, cCmdState& state, const cEdShot& settings, SHOTLAUNCH& launch) {
  const int count = settings.m_nPerRow;
  // A non-positive count fires nothing; this also keeps the half-width below from being taken from
  // a negative count.
  if (count <= 0) return;
  PlaceSingleStart(firer, settings, launch);
  const int angle = launch.nAngle;
  // The angle between neighbouring shots of the fan, in degrees.
  const double step = settings.m_anPattern[0];
  // When aiming, the fan's centre line points from the middle of the single start point towards
  // the target. Otherwise it follows the direction.
  const double centre =
      settings.m_bAim ? AimAngle(launch.nX + launch.nWidth / 2, launch.nY + launch.nHeight / 2, firer, settings, launch)
                      : DirectionAngle(launch.nDirection);
  // Half the fan's width in steps, so the fan stays symmetric. With 5 shots this is 2, giving
  // offsets −2s to +2s. With 4 it is 4/2 − 0.5 = 1.5, giving −1.5s, −0.5s, 0.5s and 1.5s.
  const double half = (count % 2) ? count / 2 : count / 2 - 0.5;
  FireAtAngles(shots, firer, state, settings, launch, centre + angle - step * half, step);
}

void ShotKindLightning(cShotList& shots, cCharaBase& firer, cCmdState& state, const cEdShot& settings,
                       SHOTLAUNCH& launch) {
  // With no target, the lightning kind fires nothing.
  cCharaBase* target = PatternTarget(firer, settings);
  if (!target) return;
  const cIntRect box = GraphicBoxOnMap(*target);
  const cStageState* stage = g_lpSceneStage;
  // The top of the view in map dots, taken from the truncated vertical scroll; it is 0 without a
  // stage.
  const int top = stage ? TruncToInt(stage->m_ScrollY.m_dPosition) : 0;
  const int w = launch.nWidth;
  const int h = launch.nHeight;
  const int columns = settings.m_nPerRow;
  // The gap between columns, converted from half blocks to dots.
  const int gap = settings.m_anPattern[0] * 16;
  // Centres the columns on the target's graphic centre. With target left 100, graphic width 32, 3
  // columns, gap 16 and w 16, the result is 100 + 16 − 32 − 8 = 76. The columns then sit at 76,
  // 108 and 140, and the middle one's centre, 116, matches the target's centre.
  const int firstX = box.left + target->m_nGraphicWidth / 2 - (columns - 1) * (gap + w) / 2 - w / 2;
  // The shots of a column are S3[2] half blocks apart ("列の間隔").
  const int stackStep = settings.m_anPattern[2] * 16 + h;
  // Columns fall from the top of the view onto the target, stacked upward: a firer standing on the
  // ground strikes as well as one flying above its target.
  VelocityAtAngle(DirectionAngle(kMoveDirDown) + launch.nAngle, launch.dSpeed, launch.dVelX, launch.dVelY);
  launch.nRowStepX = gap + w;
  launch.nRowStepY = 0;
  for (int c = 0; c < columns && LaunchesLeft(); ++c) {
    // Column c gets m_anPattern[1] shots. Both loops stop as soon as LaunchesLeft is false.
    for (int k = 0; k < settings.m_anPattern[1] && LaunchesLeft(); ++k) {
      launch.nX = firstX + c * (gap + w) + launch.nOffsetX;
      // The k-th shot of a column starts stackStep higher than the one before it. With top 0, h 16
      // and stackStep 48, shots start at −16, −64 and −112.
      launch.nY = top - h - k * stackStep + launch.nOffsetY;
      FireShotOrSummon(shots, launch, firer, state, settings);
    }
  }
}

void ShotKindExplosion(cShotList& shots, cCharaBase& firer, cCmdState& state, const cEdShot& settings,
                       SHOTLAUNCH& launch) {
  const int count = settings.m_nPerRow;
  if (count <= 0) return;
  PlaceSingleStart(firer, settings, launch);
  // The count shots are spread evenly over a full turn, starting at the direction's angle plus
  // nAngle. For example, 8 shots are 45° apart.
  FireAtAngles(shots, firer, state, settings, launch, DirectionAngle(launch.nDirection) + launch.nAngle, 360.0 / count);
}

void ShotKindSurround(cShotList& shots, cCharaBase& firer, cCmdState& state, const cEdShot& settings,
                      SHOTLAUNCH& launch) {
  cCharaBase* target = PatternTarget(firer, settings);
  const int count = settings.m_nPerRow;
  if (!target || count <= 0) return;
  const cIntRect box = GraphicBoxOnMap(*target);
  // Places a shot's top-left corner so that its middle lands on the target's graphic centre, then
  // adds the launch offsets.
  const int centreX = box.left + target->m_nGraphicWidth / 2 - launch.nWidth / 2 + launch.nOffsetX;
  const int centreY = box.top + target->m_nGraphicHeight / 2 - launch.nHeight / 2 + launch.nOffsetY;
  // The circle's radius, converted from half blocks to dots.
  const double radius = settings.m_anPattern[0] * 16;
  const double base = DirectionAngle(launch.nDirection) + launch.nAngle;
  for (int k = 0; k < count && LaunchesLeft(); ++k) {
    const double theta = base + k * 360.0 / count;
    const double radians = theta * std::numbers::pi / 180.0;
    // Each coordinate is rounded half up with floor(v + 0.5). With radius 32 at θ 0, the shot
    // starts 32 dots right of the centre and level with it.
    launch.nX = centreX + static_cast<int>(std::floor(radius * std::cos(radians) + 0.5));
    launch.nY = centreY + static_cast<int>(std::floor(radius * std::sin(radians) + 0.5));
    // The velocity is −(cos θ, sin θ) times the speed while the position is at +(cos θ, sin θ)
    // times the radius, so every shot moves inward towards the target.
    VelocityAtAngle(theta, launch.dSpeed, launch.dVelX, launch.dVelY);
    FireShotOrSummon(shots, launch, firer, state, settings);
  }
}

// The table is indexed by settings.m_nShotKind, and RunPattern checks that index before calling an
// entry.
const ShotKindFunction g_ShotKindFunctions[kShotKindFunctions] = {
    ShotKindStraightA, ShotKindStraightB, ShotKindFan, ShotKindLightning, ShotKindExplosion, ShotKindSurround,
};
