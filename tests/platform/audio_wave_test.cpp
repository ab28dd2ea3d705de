// WAVE reading: a table of headers built byte by byte, including malformed ones, the bound on the
// samples read, and clips that keep 8/16-bit mono/stereo samples at any rate as they are and give
// them in the mixer's format.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/wave_file.h"
#include "test_support/audio_files.h"
#include "test_support/temp_dir.h"

// Rows and packed builders are laid out by hand, one record or field group a line.
// clang-format off
namespace {

struct cWaveSpec {
  uint32_t fmtSize = 16;
  uint16_t tag = 1, channels = 1;
  uint32_t rate = 22050;
  uint16_t align = 1, bits = 8, cbSize = 0;
  bool withData = true;
  uint32_t declaredData = 4;
  std::vector<uint8_t> data{128, 255, 0, 128};
  bool listChunkFirst = false;
  size_t cutTo = 0;  // 0: whole file
};

void Put32(std::vector<uint8_t>& v, uint32_t x) { for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i))); }
void Put16(std::vector<uint8_t>& v, uint16_t x) { v.push_back(uint8_t(x)); v.push_back(uint8_t(x >> 8)); }
void PutId(std::vector<uint8_t>& v, const char* id) { v.insert(v.end(), id, id + 4); }

std::vector<uint8_t> BuildWave(const cWaveSpec& s) {
  std::vector<uint8_t> body;
  PutId(body, "WAVE");
  if (s.listChunkFirst) {
    PutId(body, "LIST");
    Put32(body, 3);
    body.insert(body.end(), {1, 2, 3, 0});  // odd size, padded
  }
  PutId(body, "fmt ");
  Put32(body, s.fmtSize);
  std::vector<uint8_t> fmt;
  Put16(fmt, s.tag);
  Put16(fmt, s.channels);
  Put32(fmt, s.rate);
  Put32(fmt, s.rate * s.align);
  Put16(fmt, s.align);
  Put16(fmt, s.bits);
  Put16(fmt, s.cbSize);
  fmt.resize(s.fmtSize, 0);
  body.insert(body.end(), fmt.begin(), fmt.end());
  if (s.withData) {
    PutId(body, "data");
    Put32(body, s.declaredData);
    body.insert(body.end(), s.data.begin(), s.data.end());
  }
  std::vector<uint8_t> file;
  PutId(file, "RIFF");
  Put32(file, static_cast<uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  if (s.cutTo != 0 && s.cutTo < file.size()) file.resize(s.cutTo);
  return file;
}

TEST(AudioWave, HeaderTable) {
  struct Case { const char* name; cWaveSpec spec; eWaveResult expected; size_t sampleBytes; };
  std::vector<Case> cases;
  cases.push_back({"plain 8-bit mono, 16-byte fmt", {}, eWaveResult::kOk, 4});
  { cWaveSpec s; s.fmtSize = 18; cases.push_back({"18-byte fmt, cbSize 0", s, eWaveResult::kOk, 4}); }
  { cWaveSpec s; s.fmtSize = 18; s.cbSize = 22; cases.push_back({"extensible (cbSize 22)", s, eWaveResult::kBadFormat, 0}); }
  { cWaveSpec s; s.fmtSize = 12; cases.push_back({"fmt too short", s, eWaveResult::kBadFormat, 0}); }
  { cWaveSpec s; s.tag = 3; s.bits = 32; s.align = 4; cases.push_back({"float samples", s, eWaveResult::kBadFormat, 0}); }
  { cWaveSpec s; s.tag = 2; cases.push_back({"compressed", s, eWaveResult::kBadFormat, 0}); }
  { cWaveSpec s; s.bits = 24; s.align = 3; cases.push_back({"24 bits", s, eWaveResult::kBadFormat, 0}); }
  { cWaveSpec s; s.channels = 3; s.align = 3; cases.push_back({"three channels", s, eWaveResult::kBadFormat, 0}); }
  { cWaveSpec s; s.channels = 0; s.align = 0; cases.push_back({"no channels", s, eWaveResult::kBadFormat, 0}); }
  { cWaveSpec s; s.align = 2; cases.push_back({"block alignment wrong", s, eWaveResult::kBadFormat, 0}); }
  { cWaveSpec s; s.rate = 0; cases.push_back({"rate 0", s, eWaveResult::kBadFormat, 0}); }
  { cWaveSpec s; s.rate = 500; cases.push_back({"a very low rate", s, eWaveResult::kOk, 4}); }
  { cWaveSpec s; s.withData = false; cases.push_back({"no data chunk", s, eWaveResult::kNoData, 0}); }
  { cWaveSpec s; s.declaredData = 0; s.data.clear(); cases.push_back({"empty data", s, eWaveResult::kNoData, 0}); }
  { cWaveSpec s; s.declaredData = 0x7FFFFFF0; cases.push_back({"data size beyond the file", s, eWaveResult::kOk, 4}); }
  { cWaveSpec s; s.bits = 16; s.align = 2; s.declaredData = 5; s.data = {1, 2, 3, 4, 5};
    cases.push_back({"16-bit with a stray byte", s, eWaveResult::kOk, 4}); }
  { cWaveSpec s; s.listChunkFirst = true; cases.push_back({"other chunk before fmt", s, eWaveResult::kOk, 4}); }
  { cWaveSpec s; s.cutTo = 26; cases.push_back({"cut inside fmt", s, eWaveResult::kBadFormat, 0}); }
  { cWaveSpec s; s.fmtSize = 18; s.withData = false; s.cutTo = 20 + 16;
    cases.push_back({"18-byte fmt with 16 present", s, eWaveResult::kBadFormat, 0}); }
  { cWaveSpec s; s.rate = 1000; s.data.assign(300 * 1000 + 1, 128); s.declaredData = 300 * 1000 + 1;
    cases.push_back({"over five minutes", s, eWaveResult::kTooLong, 0}); }
  { cWaveSpec s; s.rate = 1000; s.data.assign(300 * 1000, 128); s.declaredData = 300 * 1000;
    cases.push_back({"five minutes", s, eWaveResult::kOk, 300 * 1000}); }
  { cWaveSpec s; s.cutTo = 10; cases.push_back({"cut inside the RIFF header", s, eWaveResult::kNotWave, 0}); }

  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = BuildWave(c.spec);
    cWaveData wave;
    EXPECT_EQ(ParseWave(bytes.data(), bytes.size(), wave), c.expected) << c.name;
    EXPECT_EQ(wave.samples.size(), c.sampleBytes) << c.name;
  }

  std::vector<uint8_t> notRiff = BuildWave({});
  std::memcpy(notRiff.data(), "RIFX", 4);
  cWaveData wave;
  EXPECT_EQ(ParseWave(notRiff.data(), notRiff.size(), wave), eWaveResult::kNotWave);
  EXPECT_EQ(ParseWave(nullptr, 0, wave), eWaveResult::kNotWave);
  EXPECT_EQ(ReadWave("/nonexistent/file.wav", wave), eWaveResult::kUnreadable);
}

// The whole clip in the mixer's format.
std::vector<float> Converted(const cPcmClip& clip) {
  std::vector<float> out(static_cast<size_t>(clip.Frames()) * 2);
  clip.Convert(0, clip.Frames(), out.data());
  return out;
}

TEST(AudioWave, ConvertsSamplesToStereoAtTheMixerRate) {
  cWaveSpec s;
  s.rate = 48000;
  cWaveData wave;
  std::vector<uint8_t> bytes = BuildWave(s);
  ASSERT_EQ(ParseWave(bytes.data(), bytes.size(), wave), eWaveResult::kOk);
  auto clip = MakeClipFromWave(wave);
  ASSERT_EQ(clip->Frames(), 4);
  std::vector<float> out = Converted(*clip);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[1], 0.0f);
  EXPECT_NEAR(out[2], 127 / 128.0f, 1e-6f);
  EXPECT_EQ(out[4], -1.0f);
  EXPECT_EQ(out[5], -1.0f);

  cWaveSpec st;
  st.rate = 48000; st.channels = 2; st.bits = 16; st.align = 4; st.declaredData = 4;
  st.data = {0x00, 0x40, 0x00, 0xC0};  // left 16384, right -16384
  bytes = BuildWave(st);
  ASSERT_EQ(ParseWave(bytes.data(), bytes.size(), wave), eWaveResult::kOk);
  clip = MakeClipFromWave(wave);
  ASSERT_EQ(clip->Frames(), 1);
  out = Converted(*clip);
  EXPECT_EQ(out[0], 0.5f);
  EXPECT_EQ(out[1], -0.5f);

  cWaveSpec slow;
  slow.rate = 24000;
  slow.declaredData = 100;
  slow.data.assign(100, 200);
  bytes = BuildWave(slow);
  ASSERT_EQ(ParseWave(bytes.data(), bytes.size(), wave), eWaveResult::kOk);
  clip = MakeClipFromWave(wave);
  EXPECT_EQ(clip->Frames(), 200);
  EXPECT_NEAR(Converted(*clip)[150], 72 / 128.0f, 1e-6f);
}

// The sound as the mixer always heard it: every sample made float and both sides filled, the whole
// file at once, then moved to 48 kHz by linear interpolation between neighbouring frames.
std::vector<float> WholeFileAt48k(const cWaveSpec& spec) {
  const size_t frames = spec.data.size() / spec.align;
  std::vector<float> stereo(frames * 2);
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < 2; ++c) {
      const size_t at = i * spec.align + (spec.channels == 2 ? c : 0) * (spec.bits / 8);
      stereo[i * 2 + c] = spec.bits == 8 ? (static_cast<int>(spec.data[at]) - 128) / 128.0f
                                         : static_cast<int16_t>(spec.data[at] | (spec.data[at + 1] << 8)) / 32768.0f;
    }
  if (spec.rate == 48000) return stereo;
  const size_t outFrames = (static_cast<uint64_t>(frames) * 48000 + spec.rate - 1) / spec.rate;
  std::vector<float> out(outFrames * 2);
  const double step = static_cast<double>(spec.rate) / 48000;
  for (size_t i = 0; i < outFrames; ++i) {
    const double pos = i * step;
    const size_t a = std::min(static_cast<size_t>(pos), frames - 1);
    const size_t b = a + 1 < frames ? a + 1 : a;
    const float t = static_cast<float>(pos - static_cast<double>(a));
    for (int c = 0; c < 2; ++c) out[i * 2 + c] = stereo[a * 2 + c] + (stereo[b * 2 + c] - stereo[a * 2 + c]) * t;
  }
  return out;
}

// A clip keeps its file's samples and turns them into the mixer's format piece by piece as it is
// played: any stretch it gives is bit for bit that stretch of the whole file converted at once.
TEST(AudioWave, AClipKeepsItsFilesSamplesAndConvertsAnyStretchAsTheWholeFile) {
  struct Case { uint16_t channels, bits; uint32_t rate; };
  const Case cases[] = {{1, 8, 8000}, {1, 8, 22050}, {2, 8, 11025}, {1, 16, 44100}, {2, 16, 44100},
                        {2, 16, 48000}, {1, 8, 48000}, {2, 16, 96000}, {1, 16, 12345}, {2, 8, 384000}};
  for (const Case& c : cases) {
    cWaveSpec spec;
    spec.channels = c.channels; spec.bits = c.bits; spec.rate = c.rate;
    spec.align = static_cast<uint16_t>(c.channels * c.bits / 8);
    spec.data.resize(static_cast<size_t>(spec.align) * 3001);
    uint32_t noise = 12345;
    for (uint8_t& b : spec.data) b = static_cast<uint8_t>((noise = noise * 1103515245 + 12345) >> 16);
    spec.declaredData = static_cast<uint32_t>(spec.data.size());
    const std::vector<uint8_t> bytes = BuildWave(spec);
    cWaveData wave;
    ASSERT_EQ(ParseWave(bytes.data(), bytes.size(), wave), eWaveResult::kOk);
    const auto clip = MakeClipFromWave(wave);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Bytes(), spec.data.size()) << c.rate;  // the file's own size, not 48 kHz stereo float

    const std::vector<float> expected = WholeFileAt48k(spec);
    ASSERT_EQ(static_cast<size_t>(clip->Frames()) * 2, expected.size()) << c.rate;
    // In uneven pieces, as a mix of voices that started at different times takes them.
    std::vector<float> pieces(expected.size());
    for (int first = 0, size = 1; first < clip->Frames(); first += size, size = size * 3 % 517 + 1) {
      const int n = std::min(size, clip->Frames() - first);
      clip->Convert(first, n, pieces.data() + static_cast<size_t>(first) * 2);
    }
    for (size_t i = 0; i < expected.size(); ++i)
      ASSERT_EQ(std::bit_cast<uint32_t>(pieces[i]), std::bit_cast<uint32_t>(expected[i]))
          << c.channels << " channels, " << c.bits << " bits, " << c.rate << " Hz, sample " << i;
  }
}

// A file of more samples than the caller allows is refused, also when reading it would be needed
// to find out; the same file within the allowance reads.
TEST(AudioWave, ReadingIsBoundedBySampleBytes) {
  cWaveSpec spec;
  spec.data.assign(5000, 100);
  spec.declaredData = 5000;
  const std::string path = TestTempPath("audio_wave_bounded.wav");
  ASSERT_TRUE(test_audio::WriteBytes(path, BuildWave(spec)));
  cWaveData wave;
  EXPECT_EQ(ReadWave(path, wave, 4999), eWaveResult::kTooLarge);
  EXPECT_TRUE(wave.samples.empty());
  ASSERT_EQ(ReadWave(path, wave, 5000), eWaveResult::kOk);
  EXPECT_EQ(wave.samples, spec.data);

  // Larger on disk than the allowance and room for headers: refused unread.
  spec.data.assign(3u << 20, 100);
  spec.declaredData = 3u << 20;
  ASSERT_TRUE(test_audio::WriteBytes(path, BuildWave(spec)));
  EXPECT_EQ(ReadWave(path, wave, 1000), eWaveResult::kTooLarge);
  ASSERT_EQ(ReadWave(path, wave), eWaveResult::kOk);
  EXPECT_EQ(wave.samples.size(), 3u << 20);
  std::remove(path.c_str());
}

// A load stop that answers yes from its `waveStopYesFrom`-th question on, counting them.
int waveStopQuestions = 0;
int waveStopYesFrom = 0;
bool CountedWaveStop() { return ++waveStopQuestions >= waveStopYesFrom; }

// A file of tens of megabytes is read in chunks with a question between them: a stop ends its reading
// (nothing kept, no fault of the file); unasked, it reads whole.
TEST(AudioWave, AStopEndsTheReadingOfALargeFileBetweenItsChunks) {
  cWaveSpec spec;  // 20 MB of 16-bit stereo at 48000 Hz (under two minutes): two chunks
  spec.channels = 2;
  spec.rate = 48000;
  spec.align = 4;
  spec.bits = 16;
  spec.data.assign(20u << 20, 100);
  spec.declaredData = 20u << 20;
  const std::string path = TestTempPath("audio_wave_stopped.wav");
  ASSERT_TRUE(test_audio::WriteBytes(path, BuildWave(spec)));
  cWaveData wave;
  waveStopQuestions = 0;
  waveStopYesFrom = 1;
  EXPECT_EQ(ReadWave(path, wave, kMaxWaveSampleBytes, CountedWaveStop), eWaveResult::kStopped);
  EXPECT_TRUE(wave.samples.empty());
  EXPECT_EQ(waveStopQuestions, 1);
  waveStopQuestions = 0;
  waveStopYesFrom = INT32_MAX;
  ASSERT_EQ(ReadWave(path, wave, kMaxWaveSampleBytes, CountedWaveStop), eWaveResult::kOk);
  EXPECT_EQ(wave.samples.size(), 20u << 20);
  EXPECT_EQ(waveStopQuestions, 1);
  std::remove(path.c_str());
}

}  // namespace
