// MIDI songs that pile their events up, played looping by the music component's player on the real
// synthesiser (the SoundFont the game uses): each benchmark iteration is one pull of the mix of
// 1/60 s (800 frames at 48 kHz), as the sound device or a headless run's frame takes it, for two
// seconds of sound. The songs: 2,000,000 note-ons at tick 0 (a file of 6 MB), 100,000 note-ons 1 us
// apart, and, for comparison, an ordinary song (16 channels set up at tick 0, then chords of four
// notes sixteen times a second). Without a bound on the events a pull hands to the synthesiser,
// the first pull of the first song takes minutes. Reported besides: the longest pull in ms, in
// processor time (which other programs on a busy machine do not lengthen) and the most events
// handed over in one pull. Target: no pull longer than 8 ms of processor time (half a frame), so
// that music never holds a frame or the audio thread for long. Skipped without a SoundFont.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/midi/fluid_synth.h"
#include "platform/midi/midi_file_player.h"
#include "platform/midi/midi_renderer.h"

namespace {

constexpr int kPullFrames = 800;
constexpr int kPulls = 120;

void PutVarLen(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t bytes[4];
  int n = 0;
  do {
    bytes[n++] = value & 0x7F;
    value >>= 7;
  } while (value != 0 && n < 4);
  while (n-- > 0) out.push_back(static_cast<uint8_t>(bytes[n] | (n > 0 ? 0x80 : 0)));
}

// A format-0 file of one track: the body's events, then the end of the track.
std::vector<uint8_t> SongFile(uint16_t division, std::vector<uint8_t> body) {
  body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
  const uint32_t n = static_cast<uint32_t>(body.size());
  const uint8_t header[] = {'M',
                            'T',
                            'h',
                            'd',
                            0,
                            0,
                            0,
                            6,
                            0,
                            0,
                            0,
                            1,
                            uint8_t(division >> 8),
                            uint8_t(division),
                            'M',
                            'T',
                            'r',
                            'k',
                            uint8_t(n >> 24),
                            uint8_t(n >> 16),
                            uint8_t(n >> 8),
                            uint8_t(n)};
  body.insert(body.begin(), std::begin(header), std::end(header));
  return body;
}

// `count` note-ons (running status: three bytes each) `delta` ticks apart; with division 1000 and
// a tempo of 1000 us a quarter note, a tick lasts 1 us.
std::vector<uint8_t> NoteBurst(int count, uint32_t delta) {
  std::vector<uint8_t> body{0x00, 0xFF, 0x51, 0x03, 0x00, 0x03, 0xE8};  // 1000 us a quarter note
  body.insert(body.end(), {0x00, 0x90, 0x30, 0x40});
  for (int i = 1; i < count; ++i) {
    PutVarLen(body, delta);
    body.push_back(static_cast<uint8_t>(0x30 + i % 48));
    body.push_back(static_cast<uint8_t>(1 + i % 126));
  }
  return SongFile(1000, body);
}

std::vector<uint8_t> OrdinarySong() {
  static const uint8_t kControllers[][2] = {{0, 0}, {7, 100}, {10, 64}, {91, 40}, {93, 0}};
  std::vector<uint8_t> body;
  for (uint8_t ch = 0; ch < 16; ++ch)
    for (const auto& cc : kControllers) body.insert(body.end(), {0x00, uint8_t(0xB0 | ch), cc[0], cc[1]});
  for (uint8_t ch = 0; ch < 16; ++ch) body.insert(body.end(), {0x00, uint8_t(0xC0 | ch), uint8_t(ch * 8)});
  for (int beat = 0; beat < 64; ++beat)
    for (int note = 0; note < 4; ++note) {
      const uint8_t key = static_cast<uint8_t>(48 + (beat * 5 + note * 4) % 36);
      const uint8_t ch = static_cast<uint8_t>(note);
      body.insert(body.end(), {0x00, uint8_t(0x90 | ch), key, 0x50});
      body.insert(body.end(), {note == 3 ? uint8_t(60) : uint8_t(0), uint8_t(0x80 | ch), key, 0x00});
    }
  return SongFile(480, body);
}

// Processor time of the calling thread, which other programs on a busy machine do not lengthen.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Counts what reaches the synthesiser.
class cCountingSink : public cMidiSink {
 public:
  explicit cCountingSink(cMidiSink& inner) : m_Inner(inner) {}
  void ShortMessage(uint32_t packed) override {
    ++m_nEvents;
    m_Inner.ShortMessage(packed);
  }
  void LongMessage(const uint8_t* bytes, size_t size) override {
    ++m_nEvents;
    m_Inner.LongMessage(bytes, size);
  }
  void RenderAdd(float* out, int frames) override { m_Inner.RenderAdd(out, frames); }
  void SetMasterGain(float gain) override { m_Inner.SetMasterGain(gain); }
  long TakeEvents() { return std::exchange(m_nEvents, 0); }

 private:
  cMidiSink& m_Inner;
  long m_nEvents = 0;
};

void PlayPulls(benchmark::State& state, const std::vector<uint8_t>& file, bool loop) {
  const std::string font = cFluidSynth::FindSoundFont();
  if (font.empty()) {
    state.SkipWithError("no SoundFont installed");
    return;
  }
  const std::string path = "/tmp/qc4_bench_midi_burst.mid";
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size()) {
    if (out != nullptr) std::fclose(out);
    state.SkipWithError("cannot write the song");
    return;
  }
  std::fclose(out);
  cFluidSynth synth(font, 48000);
  cCountingSink sink(synth);
  cMidiRenderer renderer(sink, 48000);
  cMidiFilePlayer player;
  player.OpenDevice(&renderer);
  if (player.AddListFromFile(path, 0) != kMidiPlayerOk || player.Play(loop, 0) != kMidiPlayerOk) {
    state.SkipWithError("the song does not play");
    return;
  }
  std::remove(path.c_str());
  std::vector<float> mix(kPullFrames * 2);
  double longestMs = 0;
  double longestCpuMs = 0;
  long mostEvents = 0;
  long events = 0;
  for (auto _ : state) {
    std::fill(mix.begin(), mix.end(), 0.0f);
    const auto start = std::chrono::steady_clock::now();
    const double startCpu = ThreadCpuMs();
    renderer.Render(mix.data(), kPullFrames);
    longestCpuMs = std::max(longestCpuMs, ThreadCpuMs() - startCpu);
    longestMs = std::max(longestMs,
                         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    const long pulled = sink.TakeEvents();
    events += pulled;
    mostEvents = std::max(mostEvents, pulled);
    benchmark::DoNotOptimize(mix.data());
  }
  player.CloseDevice();
  state.counters["longest_pull_ms"] = longestMs;
  state.counters["longest_pull_cpu_ms"] = longestCpuMs;
  state.counters["most_events_in_a_pull"] = static_cast<double>(mostEvents);
  state.counters["events_per_pull"] = static_cast<double>(events) / static_cast<double>(state.iterations());
}

void BM_MidiTickZeroBurst(benchmark::State& state) {
  PlayPulls(state, NoteBurst(static_cast<int>(state.range(0)), 0), true);
}
void BM_MidiMicrosecondApart(benchmark::State& state) {
  PlayPulls(state, NoteBurst(static_cast<int>(state.range(0)), 1), true);
}
void BM_MidiOrdinarySong(benchmark::State& state) { PlayPulls(state, OrdinarySong(), true); }

}  // namespace

BENCHMARK(BM_MidiTickZeroBurst)->Arg(2000000)->Iterations(kPulls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MidiMicrosecondApart)->Arg(100000)->Iterations(kPulls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MidiOrdinarySong)->Iterations(kPulls)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
