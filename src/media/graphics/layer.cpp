// Draw layers and the bitmap-font printf.
#include "media/graphics/layer.h"

#include <algorithm>
#include <cstdarg>
#include <string>

#include "core/log.h"
#include "media/graphics/blit.h"
#include "media/graphics/display.h"
#include "media/graphics/draw_trace.h"
#include "media/graphics/surface.h"

namespace {

struct cTextureKey {
  DDSURFACEDATA* lpSD;
  int bHasCell;
  int x, y;
  int64_t nBase;
};

// Room a layer keeps for sorting its draws, so that the sorts of later frames allocate nothing.
struct cSortRoom {
  struct cKey {
    int64_t nOrder;
    int nIndex;
    int nPosition;  // where the draw stands in the queue
  };
  std::vector<cKey> keys;
  std::vector<DDLAYERDRAW> draws;
};

struct cLayer {
  int bQueue = 1;
  std::vector<DDLAYERDRAW> draws;
  int nSequence = 0;
  int bGroup = 0;
  std::vector<cTextureKey> keys;
  std::vector<gfx::Vertex> vertices;  // the quads of the join being drawn
  cSortRoom sortRoom;
  // Opens the layer afresh; its lists keep their memory, so that a frame's layers allocate nothing
  // once the first frames have sized them. A first opening makes room for a screenful of quads, so
  // that a join larger than any before it (a crowd coming into view late in a stage) seldom grows it.
  static constexpr size_t kFirstRoom = 256;
  void Open(int group) {
    if (draws.capacity() < kFirstRoom) {
      draws.reserve(kFirstRoom);
      keys.reserve(kFirstRoom);
      vertices.reserve(4 * kFirstRoom);
    }
    bQueue = 1;
    draws.clear();
    nSequence = 0;
    bGroup = group;
    keys.clear();
  }
};

// The open layers are the first g_nLayerDepth slots; closed slots stay for reuse.
std::vector<cLayer> g_Layers;
int g_nLayerDepth = 0;

cLayer* CurrentLayer() { return g_nLayerDepth == 0 ? nullptr : &g_Layers[static_cast<size_t>(g_nLayerDepth) - 1]; }

bool SameJoin(const DDLAYERDRAW& a, const DDLAYERDRAW& b) {
  return a.lpSrc == b.lpSrc && a.lpDst == b.lpDst && a.dwVertexColor == b.dwVertexColor && a.nFlags == b.nFlags &&
         a.nColorOp == b.nColorOp && a.nAlphaOp == b.nAlphaOp && a.nReserved == b.nReserved;
}

// A group layer draws by order, then by queueing (a total order, so the sort is the same whatever
// the algorithm); other layers draw as queued. A queue already in that order stays as it is; any
// other is sorted by its small keys, and the draws, which are large, are then moved once each.
void SortDraws(bool group, std::vector<DDLAYERDRAW>& draws, cSortRoom& room) {
  if (!group) return;
  auto before = [](int64_t orderA, int indexA, int64_t orderB, int indexB) {
    return orderA != orderB ? orderA < orderB : indexA < indexB;
  };
  if (std::is_sorted(draws.begin(), draws.end(), [&](const DDLAYERDRAW& a, const DDLAYERDRAW& b) {
        return before(a.nOrder, a.nIndex, b.nOrder, b.nIndex);
      }))
    return;
  room.keys.clear();
  room.keys.reserve(draws.size());
  for (size_t i = 0; i < draws.size(); ++i)
    room.keys.push_back({draws[i].nOrder, draws[i].nIndex, static_cast<int>(i)});
  std::sort(room.keys.begin(), room.keys.end(), [&](const cSortRoom::cKey& a, const cSortRoom::cKey& b) {
    return before(a.nOrder, a.nIndex, b.nOrder, b.nIndex);
  });
  room.draws.clear();
  room.draws.reserve(draws.size());
  for (const cSortRoom::cKey& k : room.keys) room.draws.push_back(draws[static_cast<size_t>(k.nPosition)]);
  draws.swap(room.draws);
}

void DrawJoin(const DDLAYERDRAW* first, size_t n, std::vector<gfx::Vertex>& vertices) {
  DDSURFACEDATA* src = first->lpSrc;
  DDSURFACEDATA* dst = first->lpDst;
  if (!src->lpDT || !src->lpDT->lpTexture) return;
  gfx::Device* d = g_lpDevice;
  const float tw = static_cast<float>(src->nTexWidth), th = static_cast<float>(src->nTexHeight);
  vertices.resize(n * 4);
  for (size_t k = 0; k < n; ++k) {
    const DDLAYERDRAW& r = first[k];
    DDMakeQuad(&vertices[4 * k], r.x, r.y, r.w, r.h, r.dwVertexColor, r.sx / tw, r.sy / th, (r.sx + r.sw) / tw,
               (r.sy + r.sh) / th);
  }
  if (DDBeginScene() && DDSetTarget(dst)) {
    d->SetTextureStageState(0, gfx::kTssColorOp, first->nColorOp);
    d->SetTextureStageState(0, gfx::kTssColorArg1, gfx::kTaTexture);
    d->SetTextureStageState(0, gfx::kTssColorArg2, gfx::kTaDiffuse);
    d->SetTextureStageState(0, gfx::kTssAlphaOp, first->nAlphaOp);
    d->SetTextureStageState(0, gfx::kTssAlphaArg1, gfx::kTaTexture);
    d->SetTextureStageState(0, gfx::kTssAlphaArg2, gfx::kTaDiffuse);
    // An opaque copy of a keyed picture: every rectangle of the join is cleared before any quad of
    // the join is drawn, unless the picture covers it whole.
    if (first->nFlags == 0 && src->lpDT->bColorKey) {
      for (size_t k = 0; k < n; ++k) {
        const DDLAYERDRAW& r = first[k];
        if (!DDQuadHidesTarget(src->lpDT->lpTexture, first->dwVertexColor, r.sx, r.sy, r.sw, r.sh, r.w, r.h))
          DDClearToTransparent(dst, r.x, r.y, r.w, r.h);
      }
    }
    d->SetTexture(0, src->lpDT->lpTexture);
    d->SetFVF(gfx::kFvfXyzrhwDiffuseTex1);
    DDDrawQuadStrips(vertices.data(), n);
  }
  DDSetIdleTarget();
}

}  // namespace

int DDLayerDepth() { return g_nLayerDepth; }

void DDBeginLayer(int group) {
  if (DDTracing() && DDTraceCall("DDBeginLayer", nullptr, nullptr, {double(group)})) return;
  if (!lpDTCon || g_nLayerDepth >= kMaxLayers) return;
  if (static_cast<size_t>(g_nLayerDepth) == g_Layers.size()) g_Layers.emplace_back();
  g_Layers[static_cast<size_t>(g_nLayerDepth++)].Open(group);
}

bool DDLayerQueue(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
                  int flags) {
  cLayer* layer = CurrentLayer();
  if (!lpDTCon || !layer || !layer->bQueue) return false;
  int64_t order = 0;
  bool inherited = false;
  if (layer->bGroup) {
    for (const DDLAYERDRAW& r : layer->draws) {
      if ((!r.bCellMatched && r.lpSrc == src) || (r.bCellMatched && r.lpSrc == src && r.sx == sx && r.sy == sy)) {
        order = r.nOrder;
        inherited = true;
        break;
      }
    }
  }
  int cellMatched = 0;
  if (!inherited) {
    order = layer->nSequence++;
    for (const cTextureKey& key : layer->keys) {
      if (key.lpSD != src) continue;
      if (key.bHasCell) {
        if (key.x == sx && key.y == sy) {
          order += key.nBase;
          cellMatched = 1;
        }
      } else {
        order += key.nBase;
      }
    }
  }
  layer->draws.push_back({static_cast<int>(layer->draws.size()), order, dst, src, x, y, w, h, sx, sy, sw, sh, flags,
                          lpDTCon->dwVertexColor, lpDTCon->nColorOp, lpDTCon->nAlphaOp, 0, cellMatched});
  return true;
}

namespace {
void AddKey(DDSURFACEDATA* lpSD, int hasCell, int x, int y) {
  cLayer* layer = CurrentLayer();
  if (!lpDTCon || !layer || !layer->bQueue || !layer->bGroup || !lpSD) return;
  DDFollowAlias(lpSD);
  for (const cTextureKey& k : layer->keys) {
    if (k.lpSD != lpSD) continue;
    if (!k.bHasCell || !hasCell) return;
    if (k.x == x && k.y == y) return;
  }
  layer->keys.push_back({lpSD, hasCell, x, y, static_cast<int64_t>(layer->keys.size() + 1) * kLayerKeyBase});
}
}  // namespace

void DDLayerAddCell(DDSURFACEDATA* lpSD, int x, int y) {
  if (DDTracing() && DDTraceCall("DDLayerAddCell", nullptr, lpSD, {double(x), double(y)})) return;
  AddKey(lpSD, 1, x, y);
}
void DDLayerAddTexture(DDSURFACEDATA* lpSD) {
  if (DDTracing() && DDTraceCall("DDLayerAddTexture", nullptr, lpSD, {})) return;
  AddKey(lpSD, 0, 0, 0);
}

void DDSuspendLayer() {
  if (DDTracing() && DDTraceCall("DDSuspendLayer", nullptr, nullptr, {})) return;
  if (lpDTCon && CurrentLayer()) CurrentLayer()->bQueue = 0;
}
void DDResumeLayer() {
  if (DDTracing() && DDTraceCall("DDResumeLayer", nullptr, nullptr, {})) return;
  if (lpDTCon && CurrentLayer()) CurrentLayer()->bQueue = 1;
}

std::vector<DDLAYERDRAW> DDLayerDrawOrder() {
  cLayer* layer = CurrentLayer();
  if (!layer) return {};
  std::vector<DDLAYERDRAW> draws = layer->draws;
  cSortRoom room;
  SortDraws(layer->bGroup != 0, draws, room);
  return draws;
}

void DDEndLayer() {
  if (DDTracing() && DDTraceCall("DDEndLayer", nullptr, nullptr, {})) return;
  if (!lpDTCon || g_nLayerDepth == 0) return;
  // Closed before it draws: nothing drawn now is queued into it. Drawing opens no layer, so the
  // slot stays as it is until the next DDBeginLayer.
  cLayer& layer = g_Layers[static_cast<size_t>(--g_nLayerDepth)];
  // After the fatal stop the frame is being abandoned: the layer is closed without drawing, so that
  // the stack stays matched with its DDBeginLayer calls.
  if (g_bQuit.load()) return;
  if (!layer.draws.empty()) {
    std::vector<DDLAYERDRAW>& draws = layer.draws;
    SortDraws(layer.bGroup != 0, draws, layer.sortRoom);
    size_t i = 0;
    while (i < draws.size()) {
      size_t j = i + 1;
      // A join of more than 16384 quads is drawn in parts, each clearing its own rectangles first.
      while (j < draws.size() && j - i < 16384 && SameJoin(draws[i], draws[j])) ++j;
      DrawJoin(&draws[i], j - i, layer.vertices);
      i = j;
    }
  }
}

void DDPrintf(DDSURFACEDATA* dst, int x, int y, int cw, int ch, DDSURFACEDATA* sheet, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatBounded(256, format, args);
  va_end(args);
  DDBeginLayer(0);
  int c = 0;
  for (unsigned char b : text) {
    if (b == '\n') {
      c = 0;
      y += ch;
      continue;
    }
    int row = b >> 4;
    if (b >= 0xA6 && b <= 0xBF) {
      row -= 10;
    } else if (b >= 0xC0 && b <= 0xDD) {
      row -= 4;
    }
    int column = b & 15;
    DDBlt(dst, x + c, y, cw, ch, sheet, column * cw, row * ch, 1);
    c += cw;
    if (c >= g_nDisplayWidth) {
      c = 0;
      y += ch;
    }
  }
  DDEndLayer();
}
