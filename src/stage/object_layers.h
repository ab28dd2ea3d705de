#pragma once
// The depth layers of the stage picture: characters, items and shots carry a layer byte 0-7 (a shot
// the layer of the character that fired it); a stage that draws by layers draws layer 0 first and
// layer 7 last, each with its hero, items, characters and shots in this order. A stage that does
// not draws everything in one pass, the hero first.
#include <cstdint>

class cSceneStage;

constexpr int kDepthLayers = 8;

// The layer an object's layer byte puts it in: a byte outside 0-7 (damaged data) counts as the
// nearest layer, so that the object is still drawn.
int DepthLayerOf(int layerByte);
// The passes of the stage being played: 8 when it draws by layers, else 1.
int DepthLayerCount();
// Every pass in order, layer 0 first. A pass: the hero (when it belongs to it), then the items, the
// characters and the shots of the layer; a character whose defeat display is over is removed.
// The objects of one drawn frame cover at most this many pixels (some 55 screens of 640 x 480; a
// screen packed with 32 x 32 objects holds 300): a stage that piles millions of them onto the screen
// draws the first in their passes' order and leaves the rest out of that picture, which the report log
// says once a stage. What drawing steps (their animations, their defeat displays) goes on for all.
constexpr int64_t kMaxObjectPixelsPerFrame = int64_t{1} << 24;
void DrawDepthLayers(cSceneStage& scene, int frozen);
