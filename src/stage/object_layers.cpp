// The objects of one depth layer of the stage picture: the hero, the items, the characters and the
// shots, and the ends of the hero's and the characters' defeat displays.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <list>
#include <vector>

#include "core/walk_ahead.h"
#include "media/graphics/display.h"
#include "media/graphics/draw_trace.h"
#include "media/graphics/layer.h"
#include "media/graphics/pixel_bound.h"
#include "media/graphics/surface.h"
#include "media/graphics/surface_table.h"
#include "objects/graphic_source.h"
#include "objects/play_objects.h"
#include "objects/screen_origin.h"
#include "objects/shot.h"
#include "stage/deferred_removals.h"
#include "stage/drawable_row.h"
#include "stage/kept_counts_check.h"
#include "stage/kept_row.h"
#include "stage/list_trails.h"
#include "stage/object_layers.h"
#include "stage/project_rules.h"
#include "stage/scene_stage.h"

namespace {

// The accessory sheet's gauge cells that characters draw (two columns of five 2-dot rows).
constexpr int kGaugeCellColumns[] = {0, 64};
constexpr int kGaugeCellRows[] = {208, 210, 212, 214, 216};
// Rows drawn from in a character pass besides the character sheets: the shot sheet and the shot
// cell sheets (an icon's or a picture's graphic), the item sheet, the marks and the small items.
constexpr int kCharaPassRows[] = {20, 64, 21, 65, 40, 43, 42};

// With the texture grouping, the character pass ranks its sheets so that the draws from one sheet
// follow each other: the block sheet, the dedicated bitmaps as loaded, the character sheets, the
// other sheets characters draw from, the gauge cells.
void RegisterCharaTextures(std::vector<DDSURFACEDATA>& charaExc) {
  DDLayerAddTexture(&g_SurfaceData[kSlotBlockSheet]);
  DDLayerAddTexture(&g_SurfaceData[kSlotBlockCopy]);
  for (size_t i = 0; i + 1 < charaExc.size(); i += 4) {
    DDLayerAddTexture(&charaExc[i]);
    DDLayerAddTexture(&charaExc[i + 1]);
  }
  for (int row = kSlotCharaSheet; row <= kSlotCharaSheet + 2 * kCharaSheetCount - 2; ++row)
    DDLayerAddTexture(&g_SurfaceData[row]);
  for (int row : kCharaPassRows) DDLayerAddTexture(&g_SurfaceData[row]);
  for (int x : kGaugeCellColumns)
    for (int y : kGaugeCellRows) DDLayerAddCell(&g_SurfaceData[kSlotGaugeSheet], x, y);
}

// Under the check of the kept counts: a character whose gauges drawing left unread shows none.
void CheckNoGaugeShows(const cChara& chara) {
  if (KeptCountsChecked() && (chara.m_HpGauge.nShowTimer > 0 || chara.m_SpGauge.nShowTimer > 0))
    std::fprintf(stderr, "qc4: kept counts differ from a walk: drawing left out a gauge that shows\n");
}

}  // namespace

int DepthLayerOf(int layerByte) { return std::clamp(layerByte, 0, kDepthLayers - 1); }

int DepthLayerCount() { return g_StageFile.m_bDrawByLayer ? kDepthLayers : 1; }

void cSceneStage::DrawHeroLayer(int frozen) {
  if (g_HeroList.empty()) return;
  cHero& hero = g_HeroList[0];
  hero.UpdateHeroScreenRect();
  if (!hero.m_bDead) {
    hero.DrawHero(&g_BackBufferSD, frozen);
    hero.DrawHpGauge(&g_BackBufferSD);
    hero.DrawSpGauge(&g_BackBufferSD);
    return;
  }
  if (!hero.DrawDefeated(&g_BackBufferSD, frozen)) return;
  // The display stays over once it is: what follows is decided once, in the play phase where the
  // hero fell (the continue menu and the game-over display that follow draw the fallen hero too). A
  // wait's nested loop draws while the game thread is inside a command of this very attempt: the
  // next play frame decides.
  if (m_nPhase != kStagePhasePlay || RemovalsDeferred()) return;
  HeroDefeatOver();
}

bool cSceneStage::DrawCharaLayer(cChara& chara, int frozen) {
  if (chara.m_bDead) {
    chara.UpdateScreenRect();
    return chara.DrawDefeated(&g_BackBufferSD, frozen) != 0;
  }
  if (!chara.m_bOnScreen) {
    // Out of sight an acting character's animation and effect go on.
    if (chara.m_bActing) {
      chara.UpdateScreenRect();
      chara.StepAnimePattern(frozen);
      chara.RunCharaEffectHidden(frozen);
    }
    return false;
  }
  chara.UpdateScreenRect();
  // An invisible character only steps its animation and effect (DrawChara draws nothing of it) and
  // shows its gauges.
  chara.DrawChara(&g_BackBufferSD, frozen);
  // The gauges' timers lie far off in the character: they are read only where one may show.
  if (chara.m_bGaugeMayShow) {
    chara.DrawHpGauge(&g_BackBufferSD);
    chara.DrawSpGauge(&g_BackBufferSD);
  } else {
    CheckNoGaugeShows(chara);
  }
  if (!chara.m_Type.m_nOpt18) chara.DrawCarriedItemIcon(&g_BackBufferSD);
  return false;
}

namespace {

// The characters and shots of each layer in list order, taken in one walk of each list; per thread,
// keeping their capacity so that a frame allocates nothing once they have grown to the stage.
struct cLayerMembers {
  std::vector<cCharaList::iterator> aCharas[kDepthLayers];
  std::vector<cShot*> aShots[kDepthLayers];
  std::vector<cItem*> aItems[kDepthLayers];  // those on screen and not taken, in the list's order
};
thread_local cLayerMembers t_Members;

// The hero's part of a pass, when it belongs to the layer.
void DrawLayerHero(cSceneStage& scene, int layer, bool all, int frozen) {
  if (g_HeroList.empty() || (!all && DepthLayerOf(g_HeroList[0].m_Type.m_nLayer) != layer)) return;
  // The player's hero is drawn whatever the others took.
  const cCountedPass lifted(scene.m_FramePixels, false);
  scene.DrawHeroLayer(frozen);
}

// The scroll does not move while the objects are drawn: each item's screen rectangle comes from the
// view's place taken once for the pass.
// (Without a stage no rectangle is refreshed: origin is null.)
void DrawItemIfShown(cItem& item, const cScreenOrigin* origin, int frozen) {
  if (!item.m_bOnScreen || item.m_bTaken) return;
  if (origin) item.UpdateScreenRectFrom(*origin);
  item.DrawItem(&g_BackBufferSD, frozen);
}

struct cItemsOrigin {
  cScreenOrigin origin;
  const cScreenOrigin* lpOrigin = nullptr;
  cItemsOrigin() {
    if (const cStageState* stage = g_lpSceneStage) {
      origin = ScreenOriginOf(stage->m_ScrollX, stage->m_ScrollY);
      lpOrigin = &origin;
    }
  }
};

// An item's animation lies apart from it in two steps, its animations and the frames of the one it
// shows: asked for as the walk meets the item and one item on, the item handed on one after that.
void FetchItemAnims(const cItem& item) { __builtin_prefetch(item.m_Anim.m_aAnims.data() + item.m_Anim.m_nAnime); }
void FetchItemFrame(const cItem& item) {
  const cAnimSeq& anim = item.m_Anim;
  const auto at = static_cast<size_t>(anim.m_nAnime);
  if (at < anim.m_aAnims.size()) __builtin_prefetch(anim.m_aAnims[at].data() + anim.m_nFrame);
}

// Calls f(item) for each item on screen, in the list's order: those the kept items found on screen
// (a list not kept item by item, as some tests make it, is walked whole).
template <class F>
void ForEachItemOnScreen(F&& f) {
  const cKeptItems& kept = g_PlayObjects.m_KeptItems;
  // A long walk waits on memory: it fetches ahead the items it reads.
  cWalkAhead walk(ItemListTrail());
  cItem* held[2] = {};
  size_t met = 0;
  const auto reach = [&](cItem& item) {
    walk.Reach(&item, {{-kListLinkBytes, static_cast<std::ptrdiff_t>(sizeof(cItem))}});
    if (!item.m_bOnScreen) return;
    FetchItemAnims(item);
    if (met >= 1) FetchItemFrame(*held[(met - 1) % 2]);
    if (met >= 2) f(*held[met % 2]);
    held[met % 2] = &item;
    ++met;
  };
  if (kept.ListedCount() == g_ItemList.size()) {
    kept.ForEachOnScreen(reach);
  } else {
    for (cItem& item : g_ItemList) reach(item);
  }
  for (size_t k = met > 2 ? met - 2 : 0; k < met; ++k) f(*held[k % 2]);
}

void DrawLayerItems(int layer, bool all, int frozen) {
  DDBeginLayer(1);
  DDLayerAddTexture(&g_SurfaceData[kSlotIconSheet]);
  const cItemsOrigin view;
  ForEachItemOnScreen([&](cItem& item) {
    if (all || DepthLayerOf(item.m_Type.m_nLayer) == layer) DrawItemIfShown(item, view.lpOrigin, frozen);
  });
  DDEndLayer();
}

// The same from the layer's members, taken once for all layers.
void DrawLayerItemMembers(const std::vector<cItem*>& items, int frozen) {
  DDBeginLayer(1);
  DDLayerAddTexture(&g_SurfaceData[kSlotIconSheet]);
  const cItemsOrigin view;
  for (cItem* item : items) DrawItemIfShown(*item, view.lpOrigin, frozen);
  DDEndLayer();
}

// Draws the characters of a pass, given each as a position in the character list; a character
// whose defeat display is over goes (its position is not used again).
template <class Charas>
void DrawLayerCharas(cSceneStage& scene, int frozen, Charas&& charas) {
  const bool grouped = lpDTCon && !NoCharaTextureGrouping();
  if (grouped) {
    DDBeginLayer(1);
    RegisterCharaTextures(scene.m_CharaExcPictures.m_aSurfaces);
  }
  charas();
  if (grouped) DDEndLayer();
}

// A shot's animation lies apart from it, two fetches deep (its list of animations, then the frames
// of the current one), and drawing steps it: a walk over the shot list asks for both a few shots
// ahead, following the list itself (its links are on their way through the walk's trail).
class cShotAnimsAhead {
 public:
  explicit cShotAnimsAhead(cShotList& list) : m_Far(list.begin()), m_Near(list.begin()), m_End(list.end()) {
    for (int i = 0; i < kFar && m_Far != m_End; ++i) {
      if (i < kNear) AskFrames(*m_Near++);
      AskAnims(*m_Far++);
    }
  }
  // The walk moves on by one shot.
  void Step() {
    if (m_Far != m_End) AskAnims(*m_Far++);
    if (m_Near != m_End) AskFrames(*m_Near++);
  }

 private:
  static constexpr int kFar = 4;
  static constexpr int kNear = 2;
  // A shot stepping its sheet's cells reads no frames.
  static void AskAnims(const cShot& shot) {
    if (shot.m_bSheetCells) return;
    const cAnimSeq& anim = shot.m_Anim;
    if (static_cast<size_t>(anim.m_nAnime) < anim.m_aAnims.size())
      __builtin_prefetch(anim.m_aAnims.data() + anim.m_nAnime);
  }
  static void AskFrames(const cShot& shot) {
    if (shot.m_bSheetCells) return;
    const cAnimSeq& anim = shot.m_Anim;
    if (static_cast<size_t>(anim.m_nAnime) >= anim.m_aAnims.size()) return;
    const std::vector<cAnimFrame>& frames = anim.m_aAnims[static_cast<size_t>(anim.m_nAnime)];
    if (static_cast<size_t>(anim.m_nFrame) < frames.size()) __builtin_prefetch(frames.data() + anim.m_nFrame);
  }

  cShotList::iterator m_Far;
  cShotList::iterator m_Near;
  cShotList::iterator m_End;
};

// Draws the shots of a walk that are on screen. The frame's bound on pixels, once spent, stays spent
// for the rest of the walk (nothing in it starts another counted pass): from then on each shot only
// does what drawing does past the bound, without asking the bound again for each of a million shots.
class cShotDrawing {
 public:
  void DrawIfOnScreen(cShot& shot, int frozen) {
    const cStageState* stage = g_lpSceneStage;
    if (!stage || !shot.IsOnScreenAt(stage->m_ScrollX.m_dPosition, stage->m_ScrollY.m_dPosition)) return;
    if (!m_bBoundSpent) m_bBoundSpent = DDPixelBoundSpent(&g_BackBufferSD) && !DDTracing();
    if (m_bBoundSpent)
      shot.StepPastPixelBound(frozen);
    else
      shot.DrawShotWithinBound(&g_BackBufferSD, frozen);
  }

 private:
  bool m_bBoundSpent = false;
};

// One pass walking the lists themselves: the whole picture in one pass, or a layer once the hero's
// defeat display may have set the stage up anew.
// Under the check of the kept counts: every character the drawing row leaves out is one drawing
// does nothing with.
void CheckUndrawableLeftOut(const std::vector<cCharaList::iterator>& drawable) {
  CheckKeptRowLeavesOut(
      drawable, [](const cChara& chara) { return !CharaMayDraw(chara); }, "drawing", "which it draws",
      "the drawing row");
}

void DrawLayerByWalking(cSceneStage& scene, int layer, int frozen) {
  const bool all = DepthLayerCount() == 1;
  DrawLayerHero(scene, layer, all, frozen);
  DrawLayerItems(layer, all, frozen);
  DrawLayerCharas(scene, frozen, [&] {
    // The activity pass found the characters drawing does something with (drawable_row.h).
    if (const std::vector<cCharaList::iterator>* drawable = DrawableRow(scene)) {
      CheckUndrawableLeftOut(*drawable);
      const std::vector<cCharaList::iterator>& row = *drawable;
      for (size_t i = 0; i < row.size(); ++i) {
        if (i + cWalkAhead::kAhead < row.size()) {
          const cChara& ahead = *row[i + cWalkAhead::kAhead];
          cWalkAhead::ReachAhead(&ahead,
                                 {{OffsetIn(ahead, ahead.m_bOnScreen), EndIn(ahead, ahead.m_bOnScreen)},
                                  {OffsetIn(ahead, ahead.m_bDead), EndIn(ahead, ahead.m_bDead)},
                                  {OffsetIn(ahead, ahead.m_bActing), EndIn(ahead, ahead.m_bActing)},
                                  {OffsetIn(ahead, ahead.m_Type.m_nLayer), EndIn(ahead, ahead.m_Type.m_nLayer)}});
        }
        const cCharaList::iterator it = row[i];
        if (!all && DepthLayerOf(it->m_Type.m_nLayer) != layer) continue;
        if (scene.DrawCharaLayer(*it, frozen)) RemoveDrawnChara(it);
      }
      return;
    }
    // Most characters of a large stage are out of sight and idle: the walk asks ahead for what tells.
    cWalkAhead walk(CharaListTrail());
    for (auto it = g_CharaList.begin(); it != g_CharaList.end();) {
      const cChara& chara = *it;
      walk.Reach(&chara, {{-kListLinkBytes, 0},
                          {OffsetIn(chara, chara.m_bOnScreen), EndIn(chara, chara.m_bOnScreen)},
                          {OffsetIn(chara, chara.m_bDead), EndIn(chara, chara.m_bDead)},
                          {OffsetIn(chara, chara.m_bActing), EndIn(chara, chara.m_bActing)},
                          {OffsetIn(chara, chara.m_Type.m_nLayer), EndIn(chara, chara.m_Type.m_nLayer)}});
      if (!all && DepthLayerOf(it->m_Type.m_nLayer) != layer) {
        ++it;
        continue;
      }
      it = scene.DrawCharaLayer(*it, frozen) ? RemoveDrawnChara(it) : std::next(it);
    }
  });
  DDBeginLayer(0);
  cWalkAhead walk(ShotListTrail());
  cShotAnimsAhead anims(scene.m_ShotList);
  cShotDrawing drawing;
  for (cShot& shot : scene.m_ShotList) {
    // What drawing reads of most shots (those past the frame's pixel bound, which only step their
    // cells): the place, the animation's, whether it is hidden, its layer.
    walk.Reach(&shot, {{-kListLinkBytes, EndIn(shot, shot.m_dY2)},
                       {OffsetIn(shot, shot.m_Anim.m_nAnime), EndIn(shot, shot.m_Anim.m_nTime)},
                       {OffsetIn(shot, shot.m_bIsShot), EndIn(shot, shot.m_bIsShot)},
                       {OffsetIn(shot, shot.m_Settings.m_bHidden), EndIn(shot, shot.m_Settings.m_bHidden)},
                       {OffsetIn(shot, shot.m_nLayer), EndIn(shot, shot.m_bSheetCells)}});
    anims.Step();
    if (all || DepthLayerOf(shot.m_nLayer) == layer) drawing.DrawIfOnScreen(shot, frozen);
  }
  DDEndLayer();
}

// The characters and shots sorted into their layers. Drawing adds none and removes only the
// character being drawn, so the layers taken before the first pass hold for all of them.
void TakeLayerMembers(cSceneStage& scene, cLayerMembers& members) {
  for (int layer = 0; layer < kDepthLayers; ++layer) {
    members.aCharas[layer].clear();
    members.aShots[layer].clear();
    members.aItems[layer].clear();
  }
  ForEachItemOnScreen([&](cItem& item) {
    if (!item.m_bTaken) members.aItems[DepthLayerOf(item.m_Type.m_nLayer)].push_back(&item);
  });
  for (auto it = g_CharaList.begin(); it != g_CharaList.end(); ++it)
    members.aCharas[DepthLayerOf(it->m_Type.m_nLayer)].push_back(it);
  for (cShot& shot : scene.m_ShotList) members.aShots[DepthLayerOf(shot.m_nLayer)].push_back(&shot);
}

bool HeroDead() { return !g_HeroList.empty() && g_HeroList[0].m_bDead; }

}  // namespace

namespace {

void DrawDepthLayersBounded(cSceneStage& scene, int frozen);

}  // namespace

void DrawDepthLayers(cSceneStage& scene, int frozen) {
  // Counted also when one of its passes sets the stage up anew.
  const cCountedPass counted(scene.m_FramePixels);
  DrawDepthLayersBounded(scene, frozen);
}

namespace {

void DrawDepthLayersBounded(cSceneStage& scene, int frozen) {
  const int layers = DepthLayerCount();
  // Only a fallen hero's pass may set the stage up anew (its defeat display ends there): from such a
  // pass on, each pass walks the lists as they then stand.
  if (layers == 1 || HeroDead()) {
    for (int layer = 0; layer < layers; ++layer) DrawLayerByWalking(scene, layer, frozen);
    return;
  }
  cLayerMembers& members = t_Members;
  TakeLayerMembers(scene, members);
  for (int layer = 0; layer < layers; ++layer) {
    if (HeroDead()) {
      for (; layer < layers; ++layer) DrawLayerByWalking(scene, layer, frozen);
      return;
    }
    DrawLayerHero(scene, layer, false, frozen);
    DrawLayerItemMembers(members.aItems[layer], frozen);
    DrawLayerCharas(scene, frozen, [&] {
      for (cCharaList::iterator it : members.aCharas[layer])
        if (scene.DrawCharaLayer(*it, frozen)) RemoveDrawnChara(it);
    });
    DDBeginLayer(0);
    cShotDrawing drawing;
    for (cShot* shot : members.aShots[layer]) drawing.DrawIfOnScreen(*shot, frozen);
    DDEndLayer();
  }
}

}  // namespace
