// Boxed texts: the font's skin picture with a frame, and a text inside it.
#include <cstdarg>
#include <string>

#include "core/log.h"
#include "media/graphics/blit.h"
#include "media/graphics/composite_draw.h"
#include "media/graphics/draw_trace.h"
#include "media/graphics/font.h"

namespace {
// A coordinate equal to this value centres the box on the skin picture's own size, not the
// target's: with a skin 640 wide and w 200, x becomes 320 - 100 = 220.
constexpr int kCentred = 10000;
}

void cFont::DrawBox(DDSURFACEDATA* dst, int x, int y, int w, int h) {
  if (DDTracing() && DDTraceCall("cFont::DrawBox", dst, nullptr, {double(x), double(y), double(w), double(h)})) return;
  if (!m_lpSkin) return;
  if (x == kCentred) x = (m_lpSkin->nWidth >> 1) - (w >> 1);
  if (y == kCentred) y = (m_lpSkin->nHeight >> 1) - (h >> 1);
  DDBltFramed(dst, x, y, w, h, m_lpSkin, m_nFrame, static_cast<uint32_t>(m_nFrameColor));
}

void cFont::DrawBoxStringEx(DDSURFACEDATA* dst, int x, int y, int w, int h, const char* text, int margin) {
  if (!m_lpSkin || !text) return;
  // A zero width or height is taken from the measured text: the width becomes margin plus text
  // width, the height the text height.
  if (w == 0 || h == 0) {
    int tw = 0, th = 0;
    Measure(text, &tw, &th);
    if (w == 0) w = margin + tw;
    if (h == 0) h = th;
  }
  if (x == kCentred) x = (m_lpSkin->nWidth >> 1) - (w >> 1);
  if (y == kCentred) y = (m_lpSkin->nHeight >> 1) - (h >> 1);
  // Order matters: the skin is copied first, then the text over it, then the frame last.
  DDBlt(dst, x, y, w, h, m_lpSkin, 0, 0, 1);
  DrawString(dst, x + margin, y, text, 0);
  const int t = m_nFrame;
  // The frame lies outside the box, so it never covers the text: with t 2 and w 100 it starts 2
  // dots left and is 104 wide.
  DDFrameRect(dst, x - t, y - t, w + 2 * t, h + 2 * t, t, static_cast<uint32_t>(m_nFrameColor));
}

void cFont::DrawBoxString(DDSURFACEDATA* dst, int x, int y, int w, int h, const char* text, int margin) {
  if (DDTracing() && DDTraceCall("cFont::DrawBoxString", dst, nullptr,
                                 {double(x), double(y), double(w), double(h), double(margin)}, text))
    return;
  DrawBoxStringEx(dst, x, y, w, h, text, margin);
}

void cFont::DrawBoxStringF(DDSURFACEDATA* dst, int x, int y, int w, int h, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatBounded(512, format, args);
  va_end(args);
  // This calls the Ex form directly, so no trace is made, and the margin is always 0.
  DrawBoxStringEx(dst, x, y, w, h, text.c_str(), 0);
}
