#include "platform/window/frame_present.h"

#include <SDL.h>

#include <cstring>

#include "platform/gfx/frame_mailbox.h"

namespace {
constexpr int kPictureWidth = 640, kPictureHeight = 480;

// Where the picture goes in a target of w x h: all of it in a window; in full screen the largest
// 4:3 rectangle, centred, as the renderer's 640 x 480 logical size places it.
SDL_Rect pictureRect(int w, int h, bool fullscreen) {
  if (!fullscreen || w * kPictureHeight == h * kPictureWidth) return SDL_Rect{0, 0, w, h};
  if (w * kPictureHeight > h * kPictureWidth) {  // wider than 4:3: bars left and right
    const int width = h * kPictureWidth / kPictureHeight;
    return SDL_Rect{(w - width) / 2, 0, width, h};
  }
  const int height = w * kPictureHeight / kPictureWidth;
  return SDL_Rect{0, (h - height) / 2, w, height};
}

// Whether the frame has a size and the pixels of it.
bool HoldsPicture(const gfx::Frame& frame) {
  return frame.width > 0 && frame.height > 0 && frame.pixels.size() >= static_cast<size_t>(frame.width) * frame.height;
}
}  // namespace

void FramePresenter::Attach(SDL_Window* window, SDL_Renderer* renderer) {
  Detach();
  m_pWindow = window;
  m_pRenderer = renderer;
  SDL_RendererInfo info;
  m_bDirect =
      renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
}

void FramePresenter::Detach() {
  if (m_pTexture) SDL_DestroyTexture(m_pTexture);
  m_pTexture = nullptr;
  if (m_pConverted) SDL_FreeSurface(m_pConverted);
  m_pConverted = nullptr;
  m_nTextureWidth = m_nTextureHeight = 0;
  m_pWindow = nullptr;
  m_pRenderer = nullptr;
  m_bDirect = false;
}

bool FramePresenter::Present(const gfx::Frame& frame, bool fullscreen) {
  if (!m_pWindow || !m_pRenderer || !HoldsPicture(frame)) return false;
  return m_bDirect ? presentDirect(frame, fullscreen) : presentThroughTexture(frame, fullscreen);
}

bool FramePresenter::presentDirect(const gfx::Frame& frame, bool fullscreen) {
  SDL_Surface* target = SDL_GetWindowSurface(m_pWindow);
  return target && Put(frame, target, fullscreen) && SDL_UpdateWindowSurface(m_pWindow) == 0;
}

bool FramePresenter::Put(const gfx::Frame& frame, SDL_Surface* target, bool fullscreen) {
  if (!target || !HoldsPicture(frame)) return false;
  // The mailbox's pixels, borrowed for the copy (SDL's RGB888, whose top byte is unused as a
  // frame's is): nothing is copied before the scaling copy into the window.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(frame.pixels.data()), frame.width,
                                                           frame.height, 32, frame.width * 4, SDL_PIXELFORMAT_RGB888);
  if (!source) return false;
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  // The whole target: the software renderer leaves the window's pixels clipped to the last rectangle
  // it drew in (a dialog's, drawn through it over the picture), and a blit keeps within that clip.
  SDL_SetClipRect(target, nullptr);
  SDL_Rect to = pictureRect(target->w, target->h, fullscreen);
  if (to.w != target->w || to.h != target->h) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  bool copied = false;
  if (to.w == frame.width && to.h == frame.height) {
    copied = SDL_BlitSurface(source, nullptr, target, &to) == 0;
  } else if (source->format->format == target->format->format) {
    copied = SDL_BlitScaled(source, nullptr, target, &to) == 0;
  } else {
    // A desktop of another depth (16 bits): SDL scales between two formats one pixel at a time,
    // some ten times slower than converting first at the picture's size and scaling within the
    // window's format (at zoom 3, more than a frame's time per frame). The same pixels either way.
    SDL_Surface* converted = convertedSurface(frame.width, frame.height, target->format->format);
    copied = converted && SDL_BlitSurface(source, nullptr, converted, nullptr) == 0 &&
             SDL_BlitScaled(converted, nullptr, target, &to) == 0;
  }
  SDL_FreeSurface(source);
  return copied;
}

SDL_Surface* FramePresenter::convertedSurface(int width, int height, uint32_t format) {
  if (m_pConverted &&
      (m_pConverted->w != width || m_pConverted->h != height || m_pConverted->format->format != format)) {
    SDL_FreeSurface(m_pConverted);
    m_pConverted = nullptr;
  }
  if (!m_pConverted) {
    m_pConverted = SDL_CreateRGBSurfaceWithFormat(0, width, height, SDL_BITSPERPIXEL(format), format);
    if (m_pConverted) SDL_SetSurfaceBlendMode(m_pConverted, SDL_BLENDMODE_NONE);
  }
  return m_pConverted;
}

bool FramePresenter::presentThroughTexture(const gfx::Frame& frame, bool fullscreen) {
  if (!m_pTexture || m_nTextureWidth != frame.width || m_nTextureHeight != frame.height) {
    if (m_pTexture) SDL_DestroyTexture(m_pTexture);
    m_pTexture = SDL_CreateTexture(m_pRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame.width,
                                   frame.height);
    m_nTextureWidth = m_nTextureHeight = 0;
    if (!m_pTexture) return false;
    SDL_SetTextureBlendMode(m_pTexture, SDL_BLENDMODE_NONE);
    m_nTextureWidth = frame.width;
    m_nTextureHeight = frame.height;
  }
  SDL_UpdateTexture(m_pTexture, nullptr, frame.pixels.data(), frame.width * 4);
  // In a window the picture covers the whole client area, whatever its shape; full screen keeps its
  // 4:3 with bars. Dialogs and boxes drawn over the picture keep the 640 x 480 coordinates either way.
  const bool stretch = !fullscreen;
  if (stretch) SDL_RenderSetLogicalSize(m_pRenderer, 0, 0);
  SDL_SetRenderDrawColor(m_pRenderer, 0, 0, 0, 255);
  SDL_RenderClear(m_pRenderer);
  SDL_RenderCopy(m_pRenderer, m_pTexture, nullptr, nullptr);
  SDL_RenderPresent(m_pRenderer);
  if (stretch) SDL_RenderSetLogicalSize(m_pRenderer, kPictureWidth, kPictureHeight);
  return true;
}
