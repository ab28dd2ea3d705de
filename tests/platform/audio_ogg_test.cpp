// Ogg Vorbis music: a file made here with the encoder is decoded, played once, looped without a gap,
// resampled from 44.1 kHz and played at its volume, a level taken in decibels.
#include <gtest/gtest.h>
#include "test_support/audio_files.h"
#include "test_support/temp_dir.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/ogg_links.h"
#include "platform/audio/ogg_stream.h"

namespace {

using test_audio::ChainedOgg;
using test_audio::SineOggBytes;
using test_audio::WriteBytes;
using test_audio::WriteSineOgg;

class AudioOgg : public ::testing::Test {
 protected:
  void SetUp() override {
    path48 = TestTempPath("audio_ogg_test_48k.ogg");
    path44 = TestTempPath("audio_ogg_test_44k.ogg");
    ASSERT_TRUE(WriteSineOgg(path48, 48000, 4800, 1000.0));  // 0.1 s, a whole number of cycles
    ASSERT_TRUE(WriteSineOgg(path44, 44100, 4410, 1000.0));
    mixer.OpenPullOnly();
  }
  void TearDown() override {
    std::remove(path48.c_str());
    std::remove(path44.c_str());
  }
  std::vector<float> Pull(int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    for (int done = 0; done < frames; done += 512) mixer.Render(out.data() + done * 2, std::min(512, frames - done));
    return out;
  }
  static int LastSounding(const std::vector<float>& s) {
    for (int i = static_cast<int>(s.size()) / 2 - 1; i >= 0; --i)
      if (std::fabs(s[i * 2]) > 0.01f) return i;
    return -1;
  }
  std::string path48, path44;
  cAudioMixer mixer;
};

TEST_F(AudioOgg, PlaysOnceThenStops) {
  cOggStream ogg(mixer);
  ASSERT_TRUE(ogg.Load(path48));
  EXPECT_EQ(ogg.SourceRate(), 48000);
  ogg.SetLoopCount(0);
  ogg.Play();
  const std::vector<float> out = Pull(9600);
  EXPECT_FALSE(ogg.IsPlaying());
  const int last = LastSounding(out);
  EXPECT_GT(last, 4700);
  EXPECT_LT(last, 4800);
  float peak = 0;
  for (int i = 1000; i < 4000; ++i) peak = std::max(peak, std::fabs(out[i * 2]));
  EXPECT_NEAR(peak, 0.5f, 0.05f);
}

TEST_F(AudioOgg, LoopsWithoutAGap) {
  cOggStream ogg(mixer);
  ASSERT_TRUE(ogg.Load(path48));
  ogg.SetLoopCount(cOggStream::kLoopForever);
  ogg.Play();
  const std::vector<float> out = Pull(4800 * 5 + 100);
  EXPECT_TRUE(ogg.IsPlaying());
  // Every 1 kHz cycle (48 frames) keeps its amplitude across the joins: no silence, no gap.
  for (int start = 0; start + 48 <= 4800 * 5; start += 48) {
    float peak = 0;
    for (int i = start; i < start + 48; ++i) peak = std::max(peak, std::fabs(out[i * 2]));
    ASSERT_GT(peak, 0.35f) << "cycle at frame " << start;
  }
}

TEST_F(AudioOgg, LoopCountPlaysThatManyRepeats) {
  cOggStream ogg(mixer);
  ASSERT_TRUE(ogg.Load(path48));
  ogg.SetLoopCount(2);
  ogg.Play();
  const std::vector<float> out = Pull(4800 * 4);
  EXPECT_FALSE(ogg.IsPlaying());
  EXPECT_GT(LastSounding(out), 4800 * 3 - 100);
  EXPECT_LT(LastSounding(out), 4800 * 3);
}

TEST_F(AudioOgg, ResamplesFromAnotherRate) {
  cOggStream ogg(mixer);
  ASSERT_TRUE(ogg.Load(path44));
  EXPECT_EQ(ogg.SourceRate(), 44100);
  ogg.Play();
  const std::vector<float> out = Pull(9600);
  const int last = LastSounding(out);
  EXPECT_GT(last, 4700);  // 0.1 s at 48 kHz
  EXPECT_LT(last, 4810);
  float peak = 0;
  for (int i = 1000; i < 4000; ++i) peak = std::max(peak, std::fabs(out[i * 2]));
  EXPECT_NEAR(peak, 0.5f, 0.05f);
}

// The volume is a music level: 60 dB from level 1 down to level 0+, linear in decibels, and level 0
// silent. So the levels of the options screen's top steps (1, 0.95, 0.89) lie 3 and 3.6 dB apart.
TEST_F(AudioOgg, TheVolumeIsALevelInDecibels) {
  const struct {
    float level;
    double decibels;  // below the full level; NAN: silent
  } cases[] = {{1.0f, 0.0}, {0.95f, -3.0}, {0.89f, -6.6}, {0.5f, -30.0}, {0.2f, -48.0}, {0.0f, NAN}};
  float full = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    cOggStream ogg(mixer);
    ASSERT_TRUE(ogg.Load(path48));
    ogg.SetVolume(c.level);
    ogg.Play();
    const std::vector<float> out = Pull(4000);
    float peak = 0;
    for (int i = 1000; i < 4000; ++i) peak = std::max(peak, std::fabs(out[i * 2]));
    if (c.level == 1.0f) full = peak;
    ASSERT_GT(full, 0.4f);
    if (std::isnan(c.decibels)) {
      EXPECT_EQ(peak, 0.0f);
    } else {
      EXPECT_NEAR(20 * std::log10(peak / full), c.decibels, 0.1);
    }
  }
}

TEST_F(AudioOgg, AFileAboveTheMixerRatePlaysToItsEnd) {
  // At 96 kHz two source frames pass per mixed frame, so the last step can land beyond the decoded
  // frames; the buffer of played frames must still be trimmed within its bounds.
  const std::string path96 = TestTempPath("audio_ogg_test_96k.ogg");
  ASSERT_TRUE(WriteSineOgg(path96, 96000, 96000 / 2 + 1, 1000.0));
  cOggStream ogg(mixer);
  ASSERT_TRUE(ogg.Load(path96));
  ogg.Play();
  const std::vector<float> out = Pull(48000 / 4 * 2 + 7);
  EXPECT_FALSE(ogg.IsPlaying());
  const int last = LastSounding(out);
  EXPECT_GT(last, 24000 - 100);
  EXPECT_LE(last, 24001);
  std::remove(path96.c_str());
}

TEST_F(AudioOgg, RefusesOtherFilesAndStopsOnPrepare) {
  cOggStream ogg(mixer);
  EXPECT_FALSE(ogg.Load(std::string(QC4_TESTDATA_DIR) + "/midi/test-c-major-scale.mid"));
  EXPECT_FALSE(ogg.Load("/nonexistent.ogg"));
  ogg.Play();  // nothing loaded: stays silent
  EXPECT_FALSE(ogg.IsPlaying());
  ASSERT_TRUE(ogg.Load(path48));
  ogg.Play();
  Pull(512);
  ogg.Prepare();
  EXPECT_FALSE(ogg.IsPlaying());
  EXPECT_EQ(LastSounding(Pull(512)), -1);
}

// A file loaded again while it is the one held is not opened again, and plays exactly as a file
// opened anew: sample for sample, from its start.
TEST_F(AudioOgg, TheFileHeldIsNotOpenedAgain) {
  cOggStream fresh(mixer);
  ASSERT_TRUE(fresh.Load(path48));
  fresh.Play();
  const std::vector<float> first = Pull(2000);
  fresh.Prepare();

  cOggStream ogg(mixer);
  ASSERT_TRUE(ogg.Load(path48));
  ogg.Play();
  Pull(3000);  // played part of the way, then named again
  ASSERT_TRUE(ogg.Load(path48));
  EXPECT_EQ(ogg.FilesOpened(), 1u);
  ogg.Play();
  EXPECT_EQ(Pull(2000), first);
  // Another file is opened; naming the first after it opens that again (one file is held).
  ASSERT_TRUE(ogg.Load(path44));
  ASSERT_TRUE(ogg.Load(path48));
  EXPECT_EQ(ogg.FilesOpened(), 3u);
}

// A file whose headers end after its first page (the stream's start, then nothing the decoder can
// read) is refused and not opened again while it stays the same: the decoder loses a few bytes each
// time it refuses such headers. Once the file is whole it loads.
TEST_F(AudioOgg, AFileOfBrokenHeadersIsNotOpenedAgain) {
  const std::vector<uint8_t> song = SineOggBytes(48000, 480, 1000.0);
  ASSERT_GT(song.size(), 28u);
  size_t firstPage = 27 + song[26];
  for (size_t i = 0; i < song[26]; ++i) firstPage += song[27 + i];
  const std::string path = TestTempPath("audio_ogg_test_first_page.ogg");
  ASSERT_TRUE(WriteBytes(path, std::vector<uint8_t>(song.begin(), song.begin() + firstPage)));
  cOggStream ogg(mixer);
  EXPECT_EQ(ogg.LoadFile(path), eOggLoad::kNotOgg);
  EXPECT_EQ(ogg.LoadFile(path), eOggLoad::kRefusedBefore);
  EXPECT_EQ(ogg.FilesOpened(), 1u);
  ASSERT_TRUE(WriteBytes(path, song));
  EXPECT_EQ(ogg.LoadFile(path), eOggLoad::kLoaded);
  EXPECT_EQ(ogg.FilesOpened(), 2u);
  std::remove(path.c_str());
}

// A chained file of more links than any song holds is refused before the decoder walks it, and not
// looked at again while it stays the same; a few links play as before. What an open file holds is
// charged to the music memory and given back when it goes.
TEST_F(AudioOgg, AChainOfTooManyLinksIsRefused) {
  const std::vector<uint8_t> link = SineOggBytes(48000, 480, 1000.0);
  ASSERT_FALSE(link.empty());
  const std::string few = TestTempPath("audio_ogg_test_3_links.ogg");
  const std::string many = TestTempPath("audio_ogg_test_too_many_links.ogg");
  ASSERT_TRUE(WriteBytes(few, ChainedOgg(link, 3)));
  ASSERT_TRUE(WriteBytes(many, ChainedOgg(link, kMaxOggLinks + 1)));
  {
    cOggStream ogg(mixer);
    EXPECT_EQ(ogg.LoadFile(many), eOggLoad::kTooManyLinks);
    EXPECT_EQ(ogg.LoadFile(many), eOggLoad::kRefusedBefore);
    EXPECT_EQ(ogg.FilesOpened(), 1u);
    EXPECT_EQ(mixer.MusicMemory().Held(), 0u);
    ASSERT_EQ(ogg.LoadFile(few), eOggLoad::kLoaded);
    EXPECT_GT(mixer.MusicMemory().Held(), 0u);
    ogg.Play();
    // All three links play one after the other: 3 x 480 frames.
    const int last = LastSounding(Pull(4800));
    EXPECT_GT(last, 3 * 480 - 100);
    EXPECT_LT(last, 3 * 480);
  }
  EXPECT_EQ(mixer.MusicMemory().Held(), 0u);
  // Without room in the music memory a file is refused too.
  const size_t old = mixer.MusicMemory().SetLimit(1024);
  {
    cOggStream ogg(mixer);
    EXPECT_EQ(ogg.LoadFile(few), eOggLoad::kNoRoom);
  }
  mixer.MusicMemory().SetLimit(old);
  std::remove(few.c_str());
  std::remove(many.c_str());
}

// The links are counted from the page headers: stream beginnings grouped at a link's start, a page
// of a stream no earlier beginning named, and bytes between pages stepped over.
TEST(OggLinks, CountsLinksAsTheDecoderFindsThem) {
  const std::vector<uint8_t> link = SineOggBytes(48000, 480, 1000.0);
  ASSERT_FALSE(link.empty());
  const std::string path = TestTempPath("ogg_links_test.ogg");
  struct cCase {
    const char* what;
    std::vector<uint8_t> bytes;
    int maxLinks;
    bool within;
  };
  std::vector<uint8_t> withJunk = ChainedOgg(link, 2);
  withJunk.insert(withJunk.begin() + static_cast<std::ptrdiff_t>(link.size()), 5000, uint8_t{'O'});
  std::vector<uint8_t> foreignPage = link;
  foreignPage[14] ^= 1;  // the first page's stream number differs from the ones after it
  const cCase cases[] = {
      {"one link", link, 1, true},
      {"two links, one allowed", ChainedOgg(link, 2), 1, false},
      {"two links allowed", ChainedOgg(link, 2), 2, true},
      {"junk between the links", withJunk, 1, false},
      {"a page of another stream starts a link", foreignPage, 1, false},
      {"no Ogg at all", std::vector<uint8_t>(100000, 0x55), 1, true},
  };
  for (const cCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteBytes(path, c.bytes));
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(OggLinksWithinBounds(file, c.maxLinks), c.within);
    EXPECT_EQ(std::ftell(file), 0L);  // left at the start for the decoder
    std::fclose(file);
  }
  std::remove(path.c_str());
}

bool AlwaysStop() { return true; }

// A closing run stops the scan between the blocks it reads: the file is then not found within the
// bounds (nor opened), and is left at its start.
TEST(OggLinks, AClosingRunStopsTheScan) {
  const std::string path = TestTempPath("ogg_links_stop_test.ogg");
  ASSERT_TRUE(WriteBytes(path, SineOggBytes(48000, 480, 1000.0)));
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(OggLinksWithinBounds(file, kMaxOggLinks, kMaxOggStreamsPerLink, AlwaysStop));
  EXPECT_EQ(std::ftell(file), 0L);
  EXPECT_TRUE(OggLinksWithinBounds(file, kMaxOggLinks, kMaxOggStreamsPerLink, nullptr));
  std::fclose(file);
  cOggStream ogg;
  ogg.SetLoadStop(AlwaysStop);
  EXPECT_EQ(ogg.LoadFile(path), eOggLoad::kStopped);
  ogg.SetLoadStop(nullptr);
  EXPECT_EQ(ogg.LoadFile(path), eOggLoad::kLoaded);
  std::remove(path.c_str());
}

}  // namespace
