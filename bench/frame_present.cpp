// Putting one 640 x 480 frame into the game window's pixels (FramePresenter::Put), as the
// user-interface thread does for every frame shown: unscaled, zoomed 2 and 3 times, and full screen
// on a 1920 x 1080 desktop, into 32-bit pixels and into the 16-bit pixels of a 16-bit desktop.
// Reports frames per second ("fps"). Target: every case above 240 fps (a quarter of a 60-fps frame).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/gfx/frame_mailbox.h"
#include "platform/window/frame_present.h"

namespace {
gfx::Frame TestFrame() {
  gfx::Frame frame;
  frame.width = 640;
  frame.height = 480;
  frame.pixels.resize(640 * 480);
  for (size_t i = 0; i < frame.pixels.size(); ++i) frame.pixels[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
  return frame;
}

void PutFrame(benchmark::State& state, uint32_t format, int width, int height, bool fullscreen) {
  const gfx::Frame frame = TestFrame();
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, SDL_BITSPERPIXEL(format), format);
  FramePresenter presenter;
  for (auto _ : state) {
    if (!presenter.Put(frame, target, fullscreen)) state.SkipWithError("the frame was not put");
    benchmark::DoNotOptimize(target->pixels);
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  presenter.Detach();
  SDL_FreeSurface(target);
}

void Args(benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); }

BENCHMARK_CAPTURE(PutFrame, bits32_zoom1, SDL_PIXELFORMAT_RGB888, 640, 480, false)->Apply(Args);
BENCHMARK_CAPTURE(PutFrame, bits32_zoom2, SDL_PIXELFORMAT_RGB888, 1280, 960, false)->Apply(Args);
BENCHMARK_CAPTURE(PutFrame, bits32_zoom3, SDL_PIXELFORMAT_RGB888, 1920, 1440, false)->Apply(Args);
BENCHMARK_CAPTURE(PutFrame, bits32_fullscreen1080, SDL_PIXELFORMAT_RGB888, 1920, 1080, true)->Apply(Args);
BENCHMARK_CAPTURE(PutFrame, bits16_zoom1, SDL_PIXELFORMAT_RGB565, 640, 480, false)->Apply(Args);
BENCHMARK_CAPTURE(PutFrame, bits16_zoom2, SDL_PIXELFORMAT_RGB565, 1280, 960, false)->Apply(Args);
BENCHMARK_CAPTURE(PutFrame, bits16_zoom3, SDL_PIXELFORMAT_RGB565, 1920, 1440, false)->Apply(Args);
BENCHMARK_CAPTURE(PutFrame, bits16_fullscreen1080, SDL_PIXELFORMAT_RGB565, 1920, 1080, true)->Apply(Args);
}  // namespace

BENCHMARK_MAIN();
