/*
 * Turns script sources into frame lists and plays them. LoadScripts copies each script, closes it
 * with a control frame and caches the byte size. SetAnime and ChangeAnime pick an animation, and
 * StepAnime advances the shared animation, frame and step counters through control frames. The
 * free functions filter, pause or resume a character's overlay list by serial or animation number.
 */
#include "objects/anim_seq.h"

#include <algorithm>
#include <iterator>

#include "core/containers.h"
#include "data/system_data.h"
#include "objects/heap_bytes.h"

template <class ScriptAt>
void cAnimSeq::LoadScripts(size_t scriptCount, ScriptAt scriptAt) {
  const int32_t count = static_cast<int32_t>(scriptCount);
  m_aAnims.assign(scriptCount, {});
  for (size_t a = 0; a < scriptCount; ++a) {
    std::vector<cAnimFrame>& frames = m_aAnims[a];
    // The steps up to the first negative one, or all and an end mark, in one allocation: what follows
    // a negative step is never copied, and a long tail must not be held by every copy.
    const auto& script = scriptAt(a);
    const auto firstNegative =
        std::find_if(script.begin(), script.end(), [](const cScriptStep& step) { return step.nPattern < 0; });
    // One slot for each step before the first negative one, plus one for that negative step or for
    // the added end mark.
    frames.reserve(static_cast<size_t>(std::distance(script.begin(), firstNegative)) + 1);
    for (const cScriptStep step : script) {
      frames.push_back({step.nPattern, step.nFrames, static_cast<uint8_t>(step.bLock ? 1 : 0)});
      if (step.nPattern < 0) break;
    }
    // A script with patterns 5 and 3 and no negative step becomes 5, 3, -4. An empty script
    // becomes a lone end frame.
    if (frames.empty() || frames.back().nPattern >= 0) frames.push_back({kAnimEnd, 0, 0});

    cAnimFrame& control = frames.back();
    // Whether a real pattern frame stands before the control frame, so that a hold has something
    // to repeat.
    const bool hasPrevious = frames.size() > 1;
    switch (control.nPattern) {
      case kAnimHold:
        if (!hasPrevious) control.nPattern = kAnimEnd;
        break;
      case kAnimRestart:
      case kAnimEnd: break;
      case kAnimJump:
        // With 3 animations, a jump to 3 or to -1 turns into a hold when a frame precedes it, and
        // into an end otherwise.
        if (control.nDuration < 0 || control.nDuration >= count) control.nPattern = hasPrevious ? kAnimHold : kAnimEnd;
        break;
      default: control.nPattern = kAnimEnd; break;
    }
  }
  m_nAnime = 0;
  m_nFrame = 0;
  m_nTime = 0;
  m_LoadedBytes.nBytes = CountHeldBytes();
}

void cAnimSeq::LoadAnimePatterns(const std::vector<cFrameScript>* source) {
  if (source) LoadScripts(source->size(), [source](size_t a) -> const cFrameScript& { return (*source)[a]; });
}

void cAnimSeq::LoadAnimePatterns(const cAnimeScripts* source) {
  if (source) LoadScripts(source->size(), [source](size_t a) { return (*source)[a]; });
}

void cAnimSeq::LoadAnimePatterns(const cEffectScript& script) {
  LoadScripts(1, [&script](size_t) -> const cEffectScript& { return script; });
}

int64_t cAnimSeq::HeldBytes() const { return m_LoadedBytes.nBytes >= 0 ? m_LoadedBytes.nBytes : CountHeldBytes(); }

int64_t cAnimSeq::CountHeldBytes() const {
  int64_t bytes = VectorBytes(m_aAnims);
  for (const std::vector<cAnimFrame>& frames : m_aAnims) bytes += VectorBytes(frames);
  return bytes;
}

cAnimFrame& cAnimSeq::CurrentFrame() { return VecAt(VecAt(m_aAnims, m_nAnime), m_nFrame); }

int cAnimSeq::SetAnime(int n, int force) {
  // The lock is only checked when animations exist, since CurrentFrame cannot index an empty list.
  if (!force && !m_aAnims.empty() && CurrentFrame().bLock) return 0;
  m_nAnime = n;
  m_nFrame = 0;
  m_nTime = 0;
  return 1;
}

int cAnimSeq::ChangeAnime(int n, int force) {
  if (n == m_nAnime) return 1;
  return SetAnime(n, force);
}

int cAnimSeq::StepAnime() {
  if (m_aAnims.empty()) return 0;
  ++m_nTime;
  // A frame of duration 4 is left on the fourth step after it became current, because m_nTime
  // restarts at 0 on entry.
  if (m_nTime >= CurrentFrame().nDuration) {
    const int32_t frameCount = static_cast<int32_t>(VecAt(m_aAnims, m_nAnime).size());
    // An ended animation (or one whose control frame is current for any other reason) stays on
    // its last frame rather than stepping past it.
    if (m_nFrame + 1 < frameCount) {
      m_nTime = 0;
      ++m_nFrame;
      const cAnimFrame& frame = CurrentFrame();
      switch (frame.nPattern) {
        // Forced, so a locked frame cannot block the jump; the target starts at its frame 0.
        case kAnimJump: SetAnime(frame.nDuration, 1); break;
        case kAnimRestart: m_nFrame = 0; break;
        // Steps back onto the frame before the hold. That frame runs its duration again, reaches
        // the hold again and repeats indefinitely.
        case kAnimHold: m_nFrame = m_nFrame > 0 ? m_nFrame - 1 : 0; break;
        default: break;
      }
    } else {
      // Staying on the last frame, normally the end mark, so each later step returns its pattern
      // again.
      m_nTime = 0;
    }
  }
  return CurrentFrame().nPattern;
}

int cAnimSeq::CurrentPattern() {
  if (m_aAnims.empty()) return 0;
  return CurrentFrame().nPattern;
}

void RemoveOverlaysOfSerial(cAnimOverlayList& overlays, int serial) {
  overlays.remove_if([serial](const cAnimOverlay& o) { return o.nSerial == serial; });
}

void RemoveOverlaysOfAnime(cAnimOverlayList& overlays, int anime) {
  overlays.remove_if([anime](const cAnimOverlay& o) { return o.nAnime == anime; });
}

void HaltOverlaysOfSerial(cAnimOverlayList& overlays, int serial) {
  for (auto it = overlays.begin(); it != overlays.end();) {
    if (it->nSerial != serial) {
      ++it;
      continue;
    }
    // An overlay with nRemaining 0 and nExtra 0 gives -1 here and is erased under the legacy
    // switch. Otherwise it is only paused.
    if (g_SystemData.m_bLegacy904 && it->nRemaining + it->nExtra - 1 < 0) {
      it = overlays.erase(it);
    } else {
      it->bPaused = 1;
      ++it;
    }
  }
}

void ResumeOverlaysOfSerial(cAnimOverlayList& overlays, int serial) {
  for (auto& o : overlays)
    if (o.nSerial == serial) o.bPaused = 0;
}
