#pragma once
// The description of the machine appended to the report log at every start, so that a player's
// problem report carries what a developer needs: the operating system, the processor and its clock,
// memory, free disk space, the screen and the dialogs' face; once graphics are up, the display mode
// and the drawing device with its table of usable formats. Every line keeps its layout; a fact this
// system cannot give shows what its query gives when it fails (an empty text, 0).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/gfx_types.h"
#include "platform/system_info.h"

struct cEnvironmentFacts {
  OsInfo os;
  CpuInfo cpu;
  MemoryInfo memory;
  int32_t diskFreeBytes = 0;  // as GetDiskFreeBytes gives it (at most the largest int32)
  int screenWidth = 0;
  int screenHeight = 0;
  // The face the dialogs are drawn with: name, width (0: the face's own), height in pixels, pitch
  // and family (0: not told).
  std::string systemFontFace;
  int systemFontWidth = 0;
  int systemFontHeight = 0;
  unsigned systemFontPitchAndFamily = 0;
};

// The format table of the Direct3D report: 11 usages, each checked for a surface and a texture.
constexpr int kFormatCheckCount = 22;

struct cDisplayFacts {
  int windowed = 1;
  int bpp = 32;
  bool direct3d = false;  // a Direct3D device exists (else DirectDraw)
  DisplayInfo display;
  int refreshRate = 0;  // DirectDraw: the refresh rate the device presents with
  // DirectDraw: its video memory in bytes, all of it and what is free.
  uint64_t videoMemoryTotal = 0;
  uint64_t videoMemoryFree = 0;
  // Direct3D: the texture memory available, in bytes; the driver's version; the device's capabilities.
  int64_t textureMemoryBytes = 0;
  unsigned driverVersion = 0;
  int maxTextureWidth = 0;
  int maxTextureHeight = 0;
  int maxTextureBlendStages = 0;
  int maxSimultaneousTextures = 0;
  bool alphaFullscreenFlipOrDiscard = false;
  bool pow2Textures = false;
  bool squareOnlyTextures = false;
  bool dynamicTextures = false;
  // The answers of the format checks, in the table's order (surface, then texture, per usage).
  std::array<gfx::Result, kFormatCheckCount> formatChecks{};
};

// The operating system's name: the distribution, the kernel and the machine (empty parts left out).
std::string OsVersionText(const OsInfo& os);

// The report's lines, without line ends, in Shift-JIS.
std::vector<std::string> EnvironmentReportLines(const cEnvironmentFacts& facts);
std::vector<std::string> DisplayReportLines(const cDisplayFacts& facts);

// The facts of this machine and of the display now.
cEnvironmentFacts ReadEnvironmentFacts();
cDisplayFacts ReadDisplayFacts();

// Append the reports to the report log; 1, or 0 when the log cannot be written.
int ReportEnvironment();
int ReportDisplay();
