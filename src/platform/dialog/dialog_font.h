#pragma once
// The face the dialogs are drawn with: their 9-point proportional Gothic at 96 dots per inch.
#include "platform/font/font_faces.h"

// The dialogs' text height in pixels.
constexpr int kDialogFontPixels = 12;

// The installed file of the dialogs' face, else of the Japanese fallback; !ok() when neither is
// installed (the dialogs are then drawn with the drawing library's own small face).
ResolvedFontFile DialogFontFile();
