/*
 * Keeps the scenes in slots, with only the wanted one alive: switching deletes all the others and
 * builds the wanted one through the installed creation hook, or as an empty scene when no hook is
 * installed. It also sends music requests to the main window, skipping a repeat of the music
 * already requested, and provides the bouncing counter used by the palette pulse.
 */
#include "shell/scene_mgr.h"

#include <new>
#include <utility>

#include "core/log.h"
#include "core/numbers.h"
#include "media/sound/music_requests.h"
#include "media/sound/sound_effects.h"
#include "shell/main_window.h"
#include "shell/scene.h"

cSceneMgr g_SceneMgr;

namespace {
cSceneHooks g_sceneHooks;

// A scene whose class is not part of this build: it draws nothing and stays in its first phase.
class cEmptyScene : public cScene {};
}  // namespace

cSceneHooks SetSceneHooks(const cSceneHooks& hooks) { return std::exchange(g_sceneHooks, hooks); }

// The stage and option scenes use slots 7 and 6; every other id is its own slot.
int SceneSlotOf(int id) {
  if (id == kSceneStage) return 7;
  if (id == kSceneOption) return 6;
  return id;
}

cScene* cSceneMgr::SceneAt(int id) const {
  if (id < 0 || id >= kSceneCount) return nullptr;
  return m_apScenes[SceneSlotOf(id)];
}

void cSceneMgr::SwitchScene(int id) {
  for (int other = 0; other < kSceneCount; ++other) {
    if (other == id) continue;
    cScene*& slot = m_apScenes[SceneSlotOf(other)];
    if (!slot) continue;
    delete slot;
    slot = nullptr;
  }
  // An out-of-range id leaves every scene deleted.
  if (id < 0 || id >= kSceneCount) return;
  cScene*& slot = m_apScenes[SceneSlotOf(id)];
  // A scene already in place is kept with its state rather than rebuilt.
  if (slot) return;
  try {
    auto create = g_sceneHooks.createScene[id];
    slot = create ? create() : new cEmptyScene;
  } catch (const std::bad_alloc&) {
    slot = nullptr;
    OutOfMemoryQuit();
    return;
  } catch (const char* text) {
    slot = nullptr;
    // A scene constructor may throw a message text; it is logged and the program quits.
    ECLogAndQuit(g_hMainWnd.load(), "%s", text ? text : "");
    return;
  }
}

void cSceneMgr::DestroyAllScenes() {
  for (auto*& scene : m_apScenes) {
    delete scene;
    scene = nullptr;
  }
}

void cSceneMgr::RequestBgm(int number, int flag, int situation, int force) {
  // A repeat of the current number with both flags set is skipped unless forced; a number or flag
  // of 0 is always sent.
  if (!force && number != 0 && flag != 0 && number == m_nLastBgm && m_nLastBgmFlag != 0) return;
  m_nLastBgm = number;
  m_nLastBgmFlag = flag;
  // Sound effects queued so far go to the window first, so they come before the music.
  SendSoundRequests();
  SendMessage(g_hMainWnd.load(), WM_PLAYBGM, static_cast<WPARAM>(situation), 0);
}

// Moves value back and forth by step between the bounds, undoing any step that reaches a bound;
// returns 1 only when it turns back up at the minimum. Step 100, bounds 0 to 255: 0, 100, 200,
// then 300 undone to 200 turning down, 100, then 0 undone to 100 turning up, returning 1.
int PulseValue(int& value, int& direction, int step, int minimum, int maximum) {
  // The step comes from the game's data: any value wraps as the original's 32-bit arithmetic did.
  if (direction == 0) {
    value = WrappingAdd32(value, step);
    if (value >= maximum) {
      value = WrappingSub32(value, step);
      direction = 1;
    }
    return 0;
  }
  value = WrappingSub32(value, step);
  if (value <= minimum) {
    value = WrappingAdd32(value, step);
    direction = 0;
    return 1;
  }
  return 0;
}
