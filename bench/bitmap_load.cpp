// Loading a large bitmap file into a surface: qc4's loader (DDCreateSurfaceFromFile in DirectDraw
// mode, the display at 32 and at 16 bits; "BM_LoadBitmap/<case>/<bits>") beside SDL_LoadBMP followed
// by SDL_ConvertSurfaceFormat to the same pixel format ("BM_SdlLoadBitmap/<case>/<bits>": ARGB8888
// and RGB565), both reading the same generated files, both freeing what they made in the loop.
//
// Cases: run-length 8-bit 8192 x 8192, 8-bit 4096 x 4096, 24-bit 4096 x 4096, 32-bit 2048 x 2048 and
// 4-bit 4096 x 4096. Each row reports megapixels a second ("MPix/s"); the ratio of each qc4 row to
// its SDL row is printed at the end, by the wall clock and by processor time (the steadier of the
// two on a busy machine). Target: 3.0 or more in every case.
//
// Every row loads its file twice untimed first: on a virtual machine whose host takes back the memory
// a guest freed a few seconds ago, the first writes of such memory cost some 1.5 ms a megabyte,
// however it is asked for; a row that came after a long one met them and the row after that reused
// its memory warm. Warmed up, both loaders of a case are timed on memory of the same kind.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "media/graphics/graphics.h"
#include "media/graphics/rows_when_read.h"
#include "platform/clock.h"
#include "run_times.h"

namespace {

// ---- the files ------------------------------------------------------------------------------------

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// A bitmap with an info header: `colours` colour-table entries (0 for true colour), then `pixels`
// (bottom-up rows, as the file stores them).
std::vector<uint8_t> BmpFile(int width, int height, int bits, uint32_t compression, int colours,
                             const std::vector<uint8_t>& pixels) {
  const size_t offset = 14 + 40 + 4 * static_cast<size_t>(colours);
  std::vector<uint8_t> b(offset);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(offset + pixels.size()));
  Put32(b, 10, static_cast<uint32_t>(offset));
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(width));
  Put32(b, 22, static_cast<uint32_t>(height));
  Put16(b, 26, 1);
  Put16(b, 28, static_cast<uint32_t>(bits));
  Put32(b, 30, compression);
  Put32(b, 34, static_cast<uint32_t>(pixels.size()));
  Put32(b, 46, static_cast<uint32_t>(colours));
  // A colour table of smooth ramps, every entry different.
  for (int i = 0; i < colours; ++i) {
    const uint32_t c = static_cast<uint32_t>(i * 255 / std::max(colours - 1, 1));
    Put32(b, 54 + 4 * static_cast<size_t>(i), c << 16 | (255 - c) << 8 | ((c * 7) & 255));
  }
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

// A picture of bands and gradients (what a background or a sheet looks like to a decoder): the
// value at (x, y) in 0..255.
uint32_t Scene(int x, int y) { return static_cast<uint32_t>((x / 24 + y / 16) * 13 + ((x ^ y) >> 5)) & 255; }

std::vector<uint8_t> UncompressedFile(int width, int height, int bits) {
  const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  std::vector<uint8_t> pixels(stride * height, 0);
  for (int r = 0; r < height; ++r) {
    uint8_t* row = pixels.data() + stride * r;
    const int y = height - 1 - r;
    for (int x = 0; x < width; ++x) {
      const uint32_t v = Scene(x, y);
      switch (bits) {
        case 4: row[x / 2] |= static_cast<uint8_t>((v >> 4) << ((x & 1) ? 0 : 4)); break;
        case 8: row[x] = static_cast<uint8_t>(v); break;
        case 24:
        case 32: {
          uint8_t* p = row + static_cast<size_t>(x) * (bits / 8);
          p[0] = static_cast<uint8_t>(v);
          p[1] = static_cast<uint8_t>(x * 255 / width);
          p[2] = static_cast<uint8_t>(y * 255 / height);
          if (bits == 32) p[3] = 0;
          break;
        }
      }
    }
  }
  return BmpFile(width, height, bits, 0, bits <= 8 ? 1 << bits : 0, pixels);
}

// Run-length 8-bit: each row runs of 4 to 67 pixels and literals of 3 to 18, then an end of line.
std::vector<uint8_t> Rle8File(int width, int height) {
  std::vector<uint8_t> data;
  data.reserve(static_cast<size_t>(width) * height / 4);
  for (int r = 0; r < height; ++r) {
    const int y = height - 1 - r;
    int x = 0;
    bool run = true;
    while (x < width) {
      const uint32_t h = Scene(x, y) * 2654435761u >> 24;
      if (run) {
        const int n = std::min(width - x, 4 + static_cast<int>(h % 64));
        data.push_back(static_cast<uint8_t>(n));
        data.push_back(static_cast<uint8_t>(Scene(x, y)));
        x += n;
      } else {
        int n = std::min(width - x, 3 + static_cast<int>(h % 16));
        if (n < 3) {
          data.push_back(static_cast<uint8_t>(n));
          data.push_back(static_cast<uint8_t>(Scene(x, y)));
        } else {
          data.push_back(0);
          data.push_back(static_cast<uint8_t>(n));
          for (int i = 0; i < n; ++i) data.push_back(static_cast<uint8_t>(Scene(x + i, y) + i));
          if (n & 1) data.push_back(0);
        }
        x += n;
      }
      run = !run;
    }
    data.push_back(0);
    data.push_back(0);
  }
  data.push_back(0);
  data.push_back(1);
  return BmpFile(width, height, 8, 1, 256, data);
}

struct cCase {
  const char* name;
  const char* file;
  int width, height;
};
constexpr cCase kCases[] = {{"rle8_8192x8192", "Rle8.bmp", 8192, 8192},
                            {"pal8_4096x4096", "Pal8.bmp", 4096, 4096},
                            {"rgb24_4096x4096", "Rgb24.bmp", 4096, 4096},
                            {"rgb32_2048x2048", "Rgb32.bmp", 2048, 2048},
                            {"pal4_4096x4096", "Pal4.bmp", 4096, 4096}};

// The game folder with the palette picture and the five files, made once for the whole run.
class GameFolder {
 public:
  GameFolder() {
    char tmpl[] = "/tmp/qc4_bench_bitmaps_XXXXXX";
    m_dir = mkdtemp(tmpl);
    std::filesystem::create_directories(m_dir / "bmp/plt");
    Write("bmp/plt/Palette.bmp", UncompressedFile(32, 24, 8));
    Write("bmp/Rle8.bmp", Rle8File(8192, 8192));
    Write("bmp/Pal8.bmp", UncompressedFile(4096, 4096, 8));
    Write("bmp/Rgb24.bmp", UncompressedFile(4096, 4096, 24));
    Write("bmp/Rgb32.bmp", UncompressedFile(2048, 2048, 32));
    Write("bmp/Pal4.bmp", UncompressedFile(4096, 4096, 4));
  }
  ~GameFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }
  const std::filesystem::path& Dir() const { return m_dir; }

 private:
  void Write(const char* name, const std::vector<uint8_t>& bytes) const {
    FILE* f = std::fopen((m_dir / name).c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::filesystem::path m_dir;
};

GameFolder* g_folder = nullptr;

void ReportPixels(benchmark::State& state, const cCase& c) {
  state.counters["MPix/s"] =
      benchmark::Counter(static_cast<double>(c.width) * c.height / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// ---- the two loaders --------------------------------------------------------------------------------

// Untimed loads before each row's timed ones (see the top of the file).
constexpr int kWarmUpLoads = 2;

void LoadBitmap(benchmark::State& state, const cCase& c, int bpp) {
  SetVirtualClock(true);
  // Every row converted in the load, as the SDL row does: a large picture would otherwise be made
  // when its rows are first read, and its load convert none.
  const int64_t rowsWhenRead = DDRowsWhenReadBytes();
  DDSetRowsWhenReadBytes(std::numeric_limits<int64_t>::max());
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(g_folder->Dir());
  if (!DDInit(0, nullptr, 640, 480, bpp, 1, 1, 1, 60, 0, g_SurfaceData, g_SurfaceInfo, kSurfaceTableSize, 0)) {
    state.SkipWithError("DDInit failed");
    std::filesystem::current_path(old);
    return;
  }
  DDLoadPaletteFromFile(g_GamePalette, "bmp\\plt\\Palette.bmp", 0);
  std::copy(g_GamePalette, g_GamePalette + 256, g_WorkPalette);
  DDSetTransmitFromFile("bmp\\plt\\Palette.bmp");
  const std::string path = std::string("bmp\\") + c.file;
  auto load = [&] {
    DDSURFACEDATA sd{};
    if (DDCreateSurfaceFromFile(&sd, path.c_str(), 1, bpp, 1, 0, 0, 0, 0, 0, 0) != 0) return false;
    benchmark::DoNotOptimize(sd.lpDD);
    DDReleaseSurface(&sd);
    return true;
  };
  for (int i = 0; i < kWarmUpLoads; ++i) load();
  for (auto _ : state) {
    if (!load()) {
      state.SkipWithError("the bitmap did not load");
      break;
    }
  }
  ReportPixels(state, c);
  DDRelease();
  for (DDSURFACEDATA& sd : g_SurfaceData) DDInitSurfaceData(&sd);
  std::filesystem::current_path(old);
  DDSetRowsWhenReadBytes(rowsWhenRead);
}

void SdlLoadBitmap(benchmark::State& state, const cCase& c, uint32_t format) {
  const std::string path = (g_folder->Dir() / "bmp" / c.file).string();
  auto load = [&] {
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (!loaded) return false;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, format, 0);
    benchmark::DoNotOptimize(converted);
    SDL_FreeSurface(converted);
    SDL_FreeSurface(loaded);
    return true;
  };
  for (int i = 0; i < kWarmUpLoads; ++i) load();
  for (auto _ : state) {
    if (!load()) {
      state.SkipWithError(SDL_GetError());
      break;
    }
  }
  ReportPixels(state, c);
}

// Prints qc4's rows as ratios to SDL's, by the wall clock and by processor time.
class RatioReporter : public cRunTimesReporter {
 public:
  void PrintRatio(const std::string& ours, const std::string& sdl) const {
    const double a = Seconds(ours), b = Seconds(sdl);
    if (a <= 0 || b <= 0) return;
    const double oursCpu = CpuSeconds(ours), sdlCpu = CpuSeconds(sdl);
    std::printf("%-34s %8.1f ms   SDL %8.1f ms   ratio %.2f   (processor time %.1f / %.1f ms: %.2f)\n", ours.c_str(),
                a * 1e3, b * 1e3, b / a, oursCpu * 1e3, sdlCpu * 1e3, oursCpu > 0 ? sdlCpu / oursCpu : 0.0);
  }
};

struct cFormat {
  const char* name;
  int bpp;
  uint32_t sdlFormat;
};
constexpr cFormat kFormats[] = {{"32", 32, SDL_PIXELFORMAT_ARGB8888}, {"16", 16, SDL_PIXELFORMAT_RGB565}};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  GameFolder folder;
  g_folder = &folder;
  for (const cCase& c : kCases) {
    for (const cFormat& f : kFormats) {
      const std::string suffix = std::string(c.name) + "/" + f.name;
      benchmark::RegisterBenchmark(("BM_LoadBitmap/" + suffix).c_str(),
                                   [c, f](benchmark::State& state) { LoadBitmap(state, c, f.bpp); })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("BM_SdlLoadBitmap/" + suffix).c_str(),
                                   [c, f](benchmark::State& state) { SdlLoadBitmap(state, c, f.sdlFormat); })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nqc4's loader against SDL_LoadBMP + SDL_ConvertSurfaceFormat (target: ratio 3.0 or more):\n");
  for (const cCase& c : kCases)
    for (const cFormat& f : kFormats) {
      const std::string suffix = std::string(c.name) + "/" + f.name;
      reporter.PrintRatio("BM_LoadBitmap/" + suffix, "BM_SdlLoadBitmap/" + suffix);
    }
  g_folder = nullptr;
  benchmark::Shutdown();
  return 0;
}
