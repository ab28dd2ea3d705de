// The ten trajectories a flying shot follows: straight, aiming once, homing, wave and fall. Every
// step count derived from a distance divides by the trajectory speed only when that speed is not 0
// (a shot of speed 0 aims, steers or falls at once), and the wave's phase only by a non-zero period.
#include <cmath>
#include <numbers>

#include "objects/hero.h"
#include "objects/object_bounds.h"
#include "objects/play_objects.h"
#include "objects/shot_pattern.h"
#include "objects/stage_physics.h"
#include "objects/stage_state.h"

namespace {

// Steps to cover a distance in half blocks at the trajectory speed; 0 without either.
int32_t StepsFor(int halfBlocks, double speed) {
  // For example, 4 half blocks at speed 2 take 64 / 2 = 32 steps. A distance or speed of 0 gives 0
  // steps, so the action falls on the very first step.
  if (halfBlocks == 0 || speed == 0) return 0;
  return static_cast<int32_t>((halfBlocks * 16) / speed);
}

// The first step of every trajectory but the straight one.
void StartTrajectory(cShot& shot) {
  const cEdShot& s = shot.m_Settings;
  // Gives the per-sub-step speed, including this clone's speed step. For example, a speed of 30
  // with no step is 3.0, which becomes 0.75 with 4 sub-steps.
  shot.m_dTrajSpeed = (s.m_nSpeed + s.m_nSpeedStep * shot.m_nClone) * 0.1 / StageSubStepsD();
  shot.m_bTrajStarted = 1;
  shot.m_nTrajStep = 0;
}

bool Alive(const cCharaBase* chara) { return chara && !chara->m_bDead; }

cCharaBase* Hero() { return g_HeroList.empty() ? nullptr : &g_HeroList[0]; }

// The group index must exist, and the frame's search budget must still have room. The nearest
// character is measured from the shot's screen centre, with mode 2 when the stage asks for
// on-screen characters only.
cCharaBase* NearestOfGroup(cShot& shot, int group) {
  cStageState* stage = g_lpSceneStage;
  if (!stage || group < 0 || static_cast<size_t>(group) >= stage->CharaGroups().size()) return nullptr;
  // Past the frame's bound on objects looked through, a shot finds none (it keeps its course).
  if (!RoomToSearchGroups(*stage, group, group)) return nullptr;
  shot.UpdateScreenRect();
  return FindNearestInGroups(*stage, shot.ScreenCentreX(), shot.ScreenCentreY(), group, group,
                             g_StageFile.m_bNearestOnScreen ? 2 : 0, nullptr);
}

// Steers exactly once, on the step that equals the start step, then marks the trajectory done. If
// no target is found on that step, the shot keeps its course and still counts as done.
void AimOnce(cShot& shot, cCharaBase* (*find)(cShot&)) {
  if (shot.m_bTrajDone) return;
  if (!shot.m_bTrajStarted) {
    StartTrajectory(shot);
    shot.m_nTrajStart = StepsFor(shot.m_Settings.m_anTrajectory[0], shot.m_dTrajSpeed);
  }
  if (shot.m_nTrajStep == shot.m_nTrajStart) {
    if (cCharaBase* target = find(shot)) SteerTo(shot, *target);
    shot.m_bTrajDone = 1;
  }
  ++shot.m_nTrajStep;
}

// Steers on every step from the start step up to, but not including, the end step, then marks the
// trajectory done. An end of 0 ends it on the first call without steering.
void Home(cShot& shot, cCharaBase* (*find)(cShot&)) {
  if (shot.m_bTrajDone) return;
  if (!shot.m_bTrajStarted) {
    StartTrajectory(shot);
    shot.m_nTrajStart = StepsFor(shot.m_Settings.m_anTrajectory[0], shot.m_dTrajSpeed);
    shot.m_nTrajEnd = StepsFor(shot.m_Settings.m_anTrajectory[1], shot.m_dTrajSpeed);
  }
  if (shot.m_nTrajStep >= shot.m_nTrajEnd) {
    shot.m_bTrajDone = 1;
    return;
  }
  if (shot.m_nTrajStep >= shot.m_nTrajStart) {
    if (cCharaBase* target = find(shot)) SteerTo(shot, *target);
  }
  ++shot.m_nTrajStep;
}

// A dead hero is not aimed at, so the shot flies on.
cCharaBase* FindHero(cShot&) {
  cCharaBase* hero = Hero();
  return Alive(hero) ? hero : nullptr;
}
cCharaBase* FindTarget(cShot& shot) { return Alive(shot.m_lpTarget) ? shot.m_lpTarget : nullptr; }
// Aiming takes its group from m_anTrajectory[1], while homing uses m_anTrajectory[2].
cCharaBase* FindNearestAim(cShot& shot) { return NearestOfGroup(shot, shot.m_Settings.m_anTrajectory[1]); }
cCharaBase* FindNearestHoming(cShot& shot) { return NearestOfGroup(shot, shot.m_Settings.m_anTrajectory[2]); }

// A component gains a change, stopping at 0 instead of changing its sign.
void AddNoReverse(double& component, double change) {
  // For example, 0.3 + (−0.5) gives 0 instead of −0.2. A component already at 0 can take either
  // sign.
  const double result = component + change;
  component = (component > 0 && result < 0) || (component < 0 && result > 0) ? 0.0 : result;
}

}  // namespace

// AimAtPoint sets the velocity towards the target's screen centre at the trajectory speed. The
// facing it writes is discarded.
void SteerTo(cShot& shot, const cCharaBase& target) {
  shot.UpdateScreenRect();
  int facing = 0;
  AimAtPoint(shot.m_dVelX, shot.m_dVelY, facing, &target, shot.ScreenCentreX(), shot.ScreenCentreY(),
             target.ScreenCentreX(), target.ScreenCentreY(), shot.m_dTrajSpeed, shot.m_bSyncScroll, 1, 0);
  if (shot.m_bAccelerate) shot.SplitAcceleration(shot.m_dVelX, shot.m_dVelY, shot.m_dAccel);
}

void TrajectoryStraight(cShot&) {}
void TrajectoryAimHero(cShot& shot) { AimOnce(shot, FindHero); }
void TrajectoryAimNearest(cShot& shot) { AimOnce(shot, FindNearestAim); }
void TrajectoryAimTarget(cShot& shot) { AimOnce(shot, FindTarget); }
void TrajectoryHomeHero(cShot& shot) { Home(shot, FindHero); }
void TrajectoryHomeNearest(cShot& shot) { Home(shot, FindNearestHoming); }
void TrajectoryHomeTarget(cShot& shot) { Home(shot, FindTarget); }

void TrajectoryWave(cShot& shot) {
  cEdShot& s = shot.m_Settings;
  const double period = s.m_anTrajectory[1];
  if (!shot.m_bTrajStarted) {
    StartTrajectory(shot);
    // The amplitude is converted to dots in the settings themselves, only once, because the
    // started flag prevents it from being scaled again.
    s.m_anTrajectory[0] = static_cast<int16_t>(s.m_anTrajectory[0] * 16);
    // Facing left (0) shifts the start angle by half a turn, and the phase is that fraction of the
    // period scaled by the sub-steps.
    const double start = shot.m_nFacing ? s.m_anTrajectory[2] : s.m_anTrajectory[2] + 180;
    shot.m_dWavePhase = period != 0 ? StageSubStepsD() * (start / period) : 0.0;
    // The wave runs at right angles to the initial velocity, 90° behind its angle. The first step
    // adds the wave's speed along that direction.
    const double cross = std::atan2(shot.m_dVelY, shot.m_dVelX) - std::numbers::pi / 2;
    shot.m_dWaveCos = std::cos(cross);
    shot.m_dWaveSin = std::sin(cross);
    const double gain = WaveSpeed(s.m_anTrajectory[0], period, shot.m_dWavePhase, 1.0, 0.0);
    shot.m_dVelX += gain * shot.m_dWaveCos;
    shot.m_dVelY += gain * shot.m_dWaveSin;
  } else {
    // Later steps add the wave's acceleration per component without letting either component
    // change sign.
    const double gain = WaveAccel(s.m_anTrajectory[0], period, shot.m_dWavePhase, 1.0, 0.0);
    AddNoReverse(shot.m_dVelX, gain * shot.m_dWaveCos);
    AddNoReverse(shot.m_dVelY, gain * shot.m_dWaveSin);
  }
  if (shot.m_bAccelerate) shot.SplitAcceleration(shot.m_dVelX, shot.m_dVelY, shot.m_dAccel);
}

void TrajectoryFall(cShot& shot) {
  if (shot.m_bTrajDone) return;
  if (!shot.m_bTrajStarted) {
    StartTrajectory(shot);
    shot.m_nTrajStart = StepsFor(shot.m_Settings.m_anTrajectory[0], shot.m_dTrajSpeed);
  }
  // After the start steps, the vertical velocity is handed over to m_dSpeedY and gravity is turned
  // back on, once.
  if (shot.m_nTrajStep >= shot.m_nTrajStart) {
    shot.m_dSpeedY = shot.m_dVelY;
    shot.m_bGravityFree = 0;
    shot.m_bTrajDone = 1;
  }
  ++shot.m_nTrajStep;
}

// The table is indexed by trajectory number, and entries 5 and 7 both home on the nearest
// character in the group.
const TrajectoryFunction g_TrajectoryFunctions[kTrajectoryFunctions] = {
    TrajectoryStraight,    TrajectoryAimHero,    TrajectoryAimNearest,  TrajectoryAimTarget, TrajectoryHomeHero,
    TrajectoryHomeNearest, TrajectoryHomeTarget, TrajectoryHomeNearest, TrajectoryWave,      TrajectoryFall,
};
