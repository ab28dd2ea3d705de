#pragma once
// The state the game draws its pictures with, on a software device: no culling, blending by source
// alpha, the texel's colour times the diffuse colour, and the alpha chosen by `alphaOp` (texel
// first, diffuse second).
#include "platform/gfx/d3d_device.h"

namespace gfx {

inline void SetSpriteDrawState(Device* dev, uint32_t alphaOp) {
  dev->SetRenderState(kRsCullMode, kCullNone);
  dev->SetRenderState(kRsAlphaBlendEnable, 1);
  dev->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
  dev->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
  dev->SetTextureStageState(0, kTssColorOp, kOpModulate);
  dev->SetTextureStageState(0, kTssColorArg1, kTaTexture);
  dev->SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
  dev->SetTextureStageState(0, kTssAlphaOp, alphaOp);
  dev->SetTextureStageState(0, kTssAlphaArg1, kTaTexture);
  dev->SetTextureStageState(0, kTssAlphaArg2, kTaDiffuse);
}

}  // namespace gfx
