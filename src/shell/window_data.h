#pragma once
// "user_data\Window.dat": where the window stood and how large its client area was at the last close.
#include <cstdint>

#include "core/record.h"

constexpr const char* kWindowDataPath = "user_data\\Window.dat";

class cWindowData : public cRecord {
 public:
  cWindowData();
  void DeclareFields(uint32_t version) override;
  // Reads the record and holds its corner to the desktop (`HoldCorner` with the full-screen client
  // size of this desktop), so that the record holds the position the window is moved to.
  bool Load(cDataFile& file) override;

  // x to 0 .. maxX and y to 0 .. maxY (a negative value becomes 0).
  void HoldCorner(int maxX, int maxY);
  // Whether the stored client size is one the window can have had: within the largest zoom
  // (kLargestZoom x 640 by kLargestZoom x 480), whatever the desktop. A size larger than today's
  // desktop is the player's (a larger screen before), but a damaged file must not open a window of
  // many ten thousand pixels.
  bool SizeWithinLargestZoom() const;

  // The client size to restore in a window mode of "System.ini" (1 multiples of 640 across and of
  // 480 down, each its own, 2 any size). false when the stored size is not to be used and the window
  // takes its largest zoom instead: in mode 1 a size that is no such multiple or lies beyond the
  // largest zoom, in any other mode always. In mode 2 the stored size is used as it stands; only a
  // damaged one (below 100 pixels, beyond the largest zoom) is brought within those bounds.
  bool ClientSizeFor(int windowMode, int& width, int& height) const;

  int32_t m_nX = 0;
  int32_t m_nY = 0;
  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  int32_t m_bZoomed = 0;
};

// The smallest client side a freely sized window is restored with.
constexpr int kMinFreeClientSide = 100;
