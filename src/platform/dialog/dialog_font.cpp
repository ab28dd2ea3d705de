/*
 * Finds the file of the dialogs' face, else the Japanese fallback.
 */
#include "platform/dialog/dialog_font.h"

ResolvedFontFile DialogFontFile() {
  ResolvedFontFile font = ResolveFontFace("ＭＳ Ｐゴシック");
  if (!font.ok()) font = ResolveJapaneseFallback();
  return font;
}
