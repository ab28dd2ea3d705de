/*
 * Writes two blocks of system facts to the report log. Each block is built in two steps. A
 * Read...Facts function fills a plain facts struct from the platform and the program's graphics
 * globals. A ...ReportLines function then turns that struct into formatted lines, converting
 * system texts from UTF-8 to Shift-JIS. appendLines joins the lines and passes them to
 * ReportLogPuts in a single call.
 */
#include "shell/environment_report.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>

#include "core/log.h"
#include "media/graphics/display.h"
#include "platform/dialog/dialog_font.h"
#include "platform/disk_space.h"
#include "platform/encoding.h"
#include "platform/gfx/d3d_device.h"
#include "platform/gfx/directdraw.h"
#include "platform/window/game_window.h"
#include "shell/app_globals.h"

namespace {
// The software display shows 60 frames a second whatever the desktop runs at.
constexpr int kPresentRefreshRate = 60;

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Formats like printf into a string bounded by kLogBufferSize; the attribute lets the compiler
// check each call's arguments against its format.
std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = FormatBounded(kLogBufferSize, fmt, args);
  va_end(args);
  return text;
}

// Bytes to binary megabytes: 1048576 bytes give 1.0.
double megabytes(uint64_t bytes) { return static_cast<double>(bytes) / 1048576.0; }

// The system's texts are UTF-8; the report is Shift-JIS.
std::string sjis(const std::string& text) { return Utf8ToCp932(text); }

// The format table: per line one usage (automatic mip-maps, depth-stencil, displacement map, no
// clipping, dynamic, N-patches, points, RT-patches, render target, software processing, write-only),
// checked for a surface ("-SU") and a texture ("-TE"). `deviceUsage` is the device's flag for the
// usage; a usage the device has no flag for is not available.
struct cFormatUsage {
  const char* surfaceLabel;
  const char* textureLabel;
  bool deviceHasIt;
  uint32_t deviceUsage;
};
// Holds one row per usage, each checked twice, so the array has half of kFormatCheckCount entries:
// row r owns check 2r (surface) and check 2r+1 (texture). Only the dynamic and render-target rows
// are ever queried; every other row records not available.
constexpr cFormatUsage kFormatUsages[kFormatCheckCount / 2] = {
    {"AU-SU", "AU-TE", false, 0},
    {"DE-SU", "DE-TE", false, 0},
    {"DM-SU", "DM-TE", false, 0},
    {"DO-SU", "DO-TE", false, 0},
    {"DY-SU", "DY-TE", true, gfx::kUsageDynamic},
    {"NP-SU", "NP-TE", false, 0},
    {"PO-SU", "PO-TE", false, 0},
    {"RT-SU", "RT-TE", false, 0},
    {"RE-SU", "RE-TE", true, gfx::kUsageRenderTarget},
    {"SO-SU", "SO-TE", false, 0},
    {"WR-SU", "WR-TE", false, 0},
};

// Gives one symbol per check result: success, not available, invalid call, and a fourth for any
// other result.
const char* formatSymbol(gfx::Result r) {
  if (r == gfx::kOk) return "○ ";
  if (r == gfx::kErrNotAvailable) return "× ";
  if (r == gfx::kErrInvalidCall) return "？ ";
  return "－ ";
}

// Writes the lines as one block at the log's end.
int appendLines(const std::vector<std::string>& lines) {
  std::string block;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Newlines go only between lines, none after the last.
    if (i) block += '\n';
    block += lines[i];
  }
  return ReportLogPuts(block.c_str());
}
}  // namespace

std::string OsVersionText(const OsInfo& os) {
  std::string text;
  // Joins the non-empty parts with single spaces, so a missing part leaves no double space; if all
  // parts are empty the result is an empty string.
  for (const std::string* part : {&os.distribution, &os.kernelName, &os.kernelRelease, &os.machine}) {
    if (part->empty()) continue;
    if (!text.empty()) text += ' ';
    text += *part;
  }
  return text;
}

std::vector<std::string> EnvironmentReportLines(const cEnvironmentFacts& f) {
  std::vector<std::string> lines;
  lines.push_back(format("OS : %s", sjis(OsVersionText(f.os)).c_str()));
  lines.push_back(format("CPU : %s %s %d", sjis(f.cpu.vendor).c_str(), sjis(f.cpu.brand).c_str(),
                         static_cast<int>(f.cpu.clockHz * 0.000001)));
  lines.push_back(format("Mem Total : %.3fMB", megabytes(f.memory.totalBytes)));
  // "%3.f" rounds the value to a whole number padded to at least three characters, while the
  // totals keep three decimals.
  lines.push_back(format("Mem Free : %3.fMB", megabytes(f.memory.availableBytes)));
  lines.push_back(format("Vir Total : %.3fMB", megabytes(f.memory.virtualTotalBytes)));
  lines.push_back(format("Vir Free : %3.fMB", megabytes(f.memory.virtualAvailableBytes)));
  lines.push_back(
      format("HD Free : %3.fMB", megabytes(static_cast<uint64_t>(f.diskFreeBytes < 0 ? 0 : f.diskFreeBytes))));
  lines.push_back(format("Display : (%d,%d)", f.screenWidth, f.screenHeight));
  lines.push_back(format("System Font : %s (%d,%d) %u", sjis(f.systemFontFace).c_str(), f.systemFontWidth,
                         f.systemFontHeight, f.systemFontPitchAndFamily));
  return lines;
}

std::vector<std::string> DisplayReportLines(const cDisplayFacts& f) {
  std::vector<std::string> lines;
  lines.push_back(f.windowed ? "Mode : Window" : "Mode : Fullscreen");
  lines.push_back(format("Bpp : %d", f.bpp));
  // Without the Direct3D context, only the mode, depth, video memory and refresh rate are written.
  if (!f.direct3d) {
    lines.push_back(format("VRAM Total : %.3fMB", megabytes(f.videoMemoryTotal)));
    lines.push_back(format("VRAM Free : %.3fMB", megabytes(f.videoMemoryFree)));
    lines.push_back(format("RR : %u", static_cast<unsigned>(f.refreshRate)));
    return lines;
  }
  // The graphics runtime's version line is written only for a non-empty text; the software device
  // names none.
  lines.push_back(format("TextureMem : %dMB", static_cast<int>(f.textureMemoryBytes >> 20)));
  // One adapter: the display it shows on and the renderer that shows its frames.
  lines.push_back(format("---デバイス%d", 0));
  lines.push_back(format("Description : %s", sjis(f.display.displayName).c_str()));
  lines.push_back(format("Driver : %s %d", sjis(f.display.rendererName).c_str(), static_cast<int>(f.driverVersion)));
  lines.push_back(format("TextureMaxSize : (%d,%d)", f.maxTextureWidth, f.maxTextureHeight));
  lines.push_back(format("TextureMaxBlend : (%d,%d)", f.maxTextureBlendStages, f.maxSimultaneousTextures));
  if (f.alphaFullscreenFlipOrDiscard) lines.emplace_back("D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD");
  if (f.pow2Textures) lines.emplace_back("D3DPTEXTURECAPS_POW2");
  if (f.squareOnlyTextures) lines.emplace_back("D3DPTEXTURECAPS_SQUAREONLY");
  if (f.dynamicTextures) lines.emplace_back("D3DCAPS2_DYNAMICTEXTURES");
  // Each row prints the surface label and its result, then the texture label and its result, on
  // one line.
  for (int row = 0; row < kFormatCheckCount / 2; ++row) {
    const cFormatUsage& u = kFormatUsages[row];
    lines.push_back(std::string(u.surfaceLabel) + formatSymbol(f.formatChecks[row * 2]) + u.textureLabel +
                    formatSymbol(f.formatChecks[row * 2 + 1]));
  }
  // After the table: the window system that shows the pictures.
  if (f.display.known) {
    SDL_version v;
    SDL_GetVersion(&v);
    std::string system = format("SDL %d.%d.%d", v.major, v.minor, v.patch);
    if (!f.display.videoDriver.empty()) system += " (" + f.display.videoDriver + ")";
    lines.push_back(sjis(system));
  }
  return lines;
}

cEnvironmentFacts ReadEnvironmentFacts() {
  cEnvironmentFacts f;
  f.os = ReadOsInfo();
  f.cpu = ReadCpuInfo();
  f.memory = ReadMemoryInfo();
  f.diskFreeBytes = GetDiskFreeBytes(nullptr);
  const QcRect desk = DesktopBounds();
  f.screenWidth = desk.Width();
  f.screenHeight = desk.Height();
  const ResolvedFontFile font = DialogFontFile();
  if (font.ok()) {
    f.systemFontFace = font.family;
    // Only the face name and height are filled in; the width and the pitch-and-family value keep
    // the struct's initial values.
    f.systemFontHeight = kDialogFontPixels;
  }
  return f;
}

cDisplayFacts ReadDisplayFacts() {
  cDisplayFacts f;
  f.windowed = g_Windowed;
  f.bpp = g_nDisplayBpp;
  f.direct3d = lpDTCon != nullptr;
  f.display = ReadDisplayInfo();
  // Always the fixed 60, whatever rate the desktop runs at.
  f.refreshRate = kPresentRefreshRate;
  // Video memory is asked for only when the DirectDraw object exists; otherwise both values stay
  // at their initial values.
  if (g_lpDD) {
    int64_t total = 0, free = 0;
    g_lpDD->GetAvailableVidMem(&total, &free);
    f.videoMemoryTotal = static_cast<uint64_t>(total);
    f.videoMemoryFree = static_cast<uint64_t>(free);
  }
  if (lpDTCon) {
    const gfx::DeviceCaps& caps = lpDTCon->caps;
    if (g_lpDevice) f.textureMemoryBytes = g_lpDevice->GetAvailableTextureMem();
    f.maxTextureWidth = caps.maxTextureWidth;
    f.maxTextureHeight = caps.maxTextureHeight;
    f.maxTextureBlendStages = caps.maxTextureBlendStages;
    f.maxSimultaneousTextures = caps.maxSimultaneousTextures;
    f.alphaFullscreenFlipOrDiscard = caps.alphaFullscreenFlipOrDiscard;
    f.pow2Textures = caps.pow2Textures;
    f.squareOnlyTextures = caps.squareOnlyTextures;
    f.dynamicTextures = caps.dynamicTextures;
    // Checked in the display's own format, as a surface and as a texture.
    const gfx::Format displayFormat =
        lpDTCon->fmtBackBuffer != gfx::Format::Unknown ? lpDTCon->fmtBackBuffer : gfx::Format::X8R8G8B8;
    for (int row = 0; row < kFormatCheckCount / 2; ++row) {
      const cFormatUsage& u = kFormatUsages[row];
      for (int texture = 0; texture < 2; ++texture) {
        const gfx::ResourceType type = texture ? gfx::ResourceType::Texture : gfx::ResourceType::Surface;
        // A usage without a device flag, or a missing D3D object, records not available without
        // asking the device.
        f.formatChecks[row * 2 + texture] = u.deviceHasIt && g_lpD3D
                                                ? g_lpD3D->CheckDeviceFormat(u.deviceUsage, type, displayFormat)
                                                : gfx::kErrNotAvailable;
      }
    }
  }
  return f;
}

int ReportEnvironment() { return appendLines(EnvironmentReportLines(ReadEnvironmentFacts())); }

int ReportDisplay() { return appendLines(DisplayReportLines(ReadDisplayFacts())); }
