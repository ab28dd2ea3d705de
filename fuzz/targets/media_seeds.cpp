// Seeds of the media and settings targets, built byte by byte (and the Ogg ones by the encoder the
// sound tests use): every depth, compression and header of a bitmap the reader takes, WAVE files of
// each sample format with chunks it steps over, single and chained Ogg songs, MIDI files of both
// formats with what their readers join, drop and time, and a "System.ini" as a game ships it.
#include <string>
#include <vector>

#include "../../tests/test_support/audio_files.h"
#include "seeds/generated_seeds.h"
#include "targets/media_seeds.h"

namespace {

void Put16(std::vector<uint8_t>& v, uint32_t x) { test_audio::Put16(v, static_cast<uint16_t>(x)); }
void Put32(std::vector<uint8_t>& v, uint32_t x) { test_audio::Put32(v, x); }

// A bitmap file: file header, an info header of `headerSize` bytes (or the 12-byte core header), the
// masks, a colour table of `colours` entries and the pixel bytes as they go in the file.
struct cBitmapSeed {
  int width = 6;
  int height = 5;  // negative: rows top first
  int bits = 8;
  uint32_t compression = 0;
  uint32_t headerSize = 40;
  std::vector<uint32_t> masks;
  int colours = 0;
  std::vector<uint8_t> pixels;

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> header;
    Put32(header, headerSize);
    if (headerSize == 12) {
      Put16(header, static_cast<uint32_t>(width));
      Put16(header, static_cast<uint32_t>(height));
      Put16(header, 1);
      Put16(header, static_cast<uint32_t>(bits));
    } else {
      Put32(header, static_cast<uint32_t>(width));
      Put32(header, static_cast<uint32_t>(height));
      Put16(header, 1);
      Put16(header, static_cast<uint32_t>(bits));
      Put32(header, compression);
      Put32(header, static_cast<uint32_t>(pixels.size()));
      Put32(header, 2835);
      Put32(header, 2835);
      Put32(header, static_cast<uint32_t>(colours));
      Put32(header, 0);
      // Masks after a 40-byte header, or inside a longer one as far as it reaches.
      for (uint32_t mask : masks)
        if (headerSize == 40 || header.size() + 4 <= headerSize) Put32(header, mask);
      while (header.size() < headerSize) header.push_back(0);
    }
    for (int i = 0; i < colours; ++i) {
      header.insert(header.end(),
                    {static_cast<uint8_t>(i * 37), static_cast<uint8_t>(i * 11), static_cast<uint8_t>(i * 5)});
      if (headerSize != 12) header.push_back(0);
    }
    std::vector<uint8_t> file{'B', 'M'};
    const uint32_t offset = static_cast<uint32_t>(14 + header.size());
    Put32(file, static_cast<uint32_t>(offset + pixels.size()));
    Put32(file, 0);
    Put32(file, offset);
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
  }
};

// Uncompressed rows of a pattern, each padded to four bytes; indexes stay below `colours`.
cBitmapSeed Plain(int bits, int colours) {
  cBitmapSeed seed;
  seed.bits = bits;
  seed.colours = colours;
  const int rowBytes = (seed.width * bits + 31) / 32 * 4;
  for (int y = 0; y < seed.height; ++y)
    for (int i = 0; i < rowBytes; ++i) {
      const int value = i * 29 + y * 13;
      // A short colour table (fewer than 2^bits entries) is named only below its end.
      seed.pixels.push_back(static_cast<uint8_t>(bits == 8 && colours > 0 && colours < 256 ? value % colours : value));
    }
  return seed;
}

// Run-length rows (RLE8 or RLE4) of `height` rows: runs, literals, a jump and the end of the picture,
// tall enough for the reader to note where rows start.
cBitmapSeed RunLengths(int bits, int height) {
  cBitmapSeed seed;
  seed.bits = bits;
  seed.compression = bits == 8 ? 1 : 2;
  seed.colours = 16;
  seed.width = 8;
  seed.height = height;
  std::vector<uint8_t>& p = seed.pixels;
  for (int y = 0; y < height; ++y) {
    const uint8_t colour = static_cast<uint8_t>(y % 16);
    if (y % 3 == 0) {
      p.insert(p.end(), {8, static_cast<uint8_t>(bits == 8 ? colour : colour << 4 | (15 - colour))});
    } else if (y % 3 == 1) {
      p.insert(p.end(), {4, static_cast<uint8_t>(bits == 8 ? colour : 0x12)});
      if (bits == 8)
        p.insert(p.end(), {0, 4, 1, 2, 3, 4});  // a literal of four
      else
        p.insert(p.end(), {0, 4, 0x12, 0x34});
    } else {
      p.insert(p.end(), {0, 2, 3, 0});  // a jump three across, then a run to the row's end
      p.insert(p.end(), {5, static_cast<uint8_t>(bits == 8 ? colour : 0x55)});
    }
    p.insert(p.end(), {0, 0});
  }
  p.insert(p.end(), {0, 1});
  return seed;
}

void AddBitmapSeeds(std::vector<cGeneratedSeed>& seeds) {
  seeds.push_back({"bmp_1", Plain(1, 2).Bytes()});
  seeds.push_back({"bmp_4", Plain(4, 16).Bytes()});
  seeds.push_back({"bmp_8", Plain(8, 256).Bytes()});
  seeds.push_back({"bmp_8_short_table", Plain(8, 12).Bytes()});
  cBitmapSeed topDown = Plain(8, 256);
  topDown.height = -topDown.height;
  seeds.push_back({"bmp_8_top_down", topDown.Bytes()});
  cBitmapSeed core = Plain(8, 256);
  core.headerSize = 12;
  seeds.push_back({"bmp_8_core", core.Bytes()});
  seeds.push_back({"bmp_16", Plain(16, 0).Bytes()});
  cBitmapSeed rgb565 = Plain(16, 0);
  rgb565.compression = 3;
  rgb565.masks = {0xF800, 0x07E0, 0x001F};
  seeds.push_back({"bmp_16_565", rgb565.Bytes()});
  seeds.push_back({"bmp_24", Plain(24, 0).Bytes()});
  for (uint32_t headerSize : {52u, 56u, 64u, 108u, 124u}) {
    cBitmapSeed longer = Plain(24, 0);
    longer.headerSize = headerSize;
    seeds.push_back({"bmp_24_header_" + std::to_string(headerSize), longer.Bytes()});
  }
  seeds.push_back({"bmp_32", Plain(32, 0).Bytes()});
  cBitmapSeed fields32 = Plain(32, 0);
  fields32.compression = 3;
  fields32.masks = {0x00FF0000, 0x0000FF00, 0x000000FF};
  seeds.push_back({"bmp_32_fields", fields32.Bytes()});
  cBitmapSeed odd32 = fields32;
  odd32.masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
  seeds.push_back({"bmp_32_fields_10bit", odd32.Bytes()});
  cBitmapSeed alpha = fields32;
  alpha.compression = 6;
  alpha.masks.push_back(0xFF000000);
  seeds.push_back({"bmp_32_alpha_fields", alpha.Bytes()});
  cBitmapSeed v4 = fields32;
  v4.headerSize = 108;
  seeds.push_back({"bmp_32_fields_v4", v4.Bytes()});
  seeds.push_back({"bmp_rle8", RunLengths(8, 40).Bytes()});
  seeds.push_back({"bmp_rle4", RunLengths(4, 40).Bytes()});
  seeds.push_back({"bmp_rle8_small", RunLengths(8, 3).Bytes()});
}

std::vector<uint8_t> Ramp(size_t bytes) {
  std::vector<uint8_t> samples(bytes);
  for (size_t i = 0; i < bytes; ++i) samples[i] = static_cast<uint8_t>(i * 7);
  return samples;
}

void AddWaveSeeds(std::vector<cGeneratedSeed>& seeds) {
  seeds.push_back({"wave_8_mono", test_audio::WavePcm(1, 8, 8000, Ramp(64))});
  seeds.push_back({"wave_16_stereo", test_audio::WavePcm(2, 16, 44100, Ramp(128))});
  seeds.push_back({"wave_16_fmt18", test_audio::Wave16(32, 1000, 18, 0)});
  // A list chunk of odd size (padded) before the samples, and a stray byte after the last frame.
  std::vector<uint8_t> chunks = test_audio::WavePcm(2, 8, 22050, Ramp(33));
  const std::vector<uint8_t> list{'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  chunks.insert(chunks.begin() + 36, list.begin(), list.end());
  const uint32_t riff = static_cast<uint32_t>(chunks.size() - 8);
  for (int i = 0; i < 4; ++i) chunks[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
  seeds.push_back({"wave_chunks", chunks});
}

void AddOggSeeds(std::vector<cGeneratedSeed>& seeds) {
  const std::vector<uint8_t> song = test_audio::SineOggBytes(8000, 1600, 440.0);
  seeds.push_back({"ogg_song", song});
  seeds.push_back({"ogg_chained", test_audio::ChainedOgg(song, 3)});
}

void AddMidiSeeds(std::vector<cGeneratedSeed>& seeds) {
  using test_audio::Smf;
  // Tempo, notes in running status, a text event, a split system-exclusive message, a controller, a
  // program change and a pitch bend.
  const std::vector<uint8_t> track{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0x90, 0x3C, 0x40, 0x10, 0x3E,
                                   0x40, 0x00, 0xFF, 0x01, 0x02, 'h',  'i',  0x00, 0xF0, 0x03, 0x43, 0x12, 0x00,
                                   0x08, 0xF7, 0x02, 0x01, 0xF7, 0x00, 0xB0, 0x07, 0x64, 0x00, 0xC1, 0x05, 0x00,
                                   0xE0, 0x00, 0x40, 0x20, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};
  seeds.push_back({"midi_format0", Smf(0, 96, {track})});
  const std::vector<uint8_t> second{0x05, 0x91, 0x40, 0x50, 0x30, 0x81, 0x40, 0x00, 0x00, 0xFF, 0x2F, 0x00};
  seeds.push_back({"midi_format1", Smf(1, 480, {track, second})});
  // SMPTE time: 25 frames a second of 40 ticks; a longer header chunk.
  seeds.push_back({"midi_smpte", Smf(0, 0xE728, {second}, 8)});
  // A track cut before its end: read up to the fault.
  seeds.push_back({"midi_cut", Smf(0, 96, {{0x00, 0x90, 0x3C, 0x40, 0x60}})});
}

std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

void AddSystemIniSeeds(std::vector<cGeneratedSeed>& seeds) {
  seeds.push_back({"ini_shipped", Text("Direct3D=2\r\nWindowMode=1\r\nBpp=0\r\nVSync=1\r\nD3D_FontCache=0\r\n"
                                       "DD_FontCache=1\r\nDD_VideoStretch=0\r\nShowFps=0\r\n"
                                       "FreeStage=data\\stg4\\c01-1.stg4\r\nEnglish=0\r\nMidi_DirectMusic=1\r\n"
                                       "Exit\r\n")});
  seeds.push_back({"ini_replay_keys", Text("Replay_On=1 // on\nReplay_AutomaticSave=5\nReplay_PlaybackOrder=-1\n"
                                           "Replay_AutomaticMessageProgress=30\tWindowMode=2\nExit\n")});
  seeds.push_back({"ini_no_exit", Text("Direct3D=0\nBpp=16")});
}

}  // namespace

void AddMediaSeeds(const std::string& target, std::vector<cGeneratedSeed>& seeds) {
  if (target == "bitmap") AddBitmapSeeds(seeds);
  if (target == "wave") AddWaveSeeds(seeds);
  if (target == "ogg") AddOggSeeds(seeds);
  if (target == "midi") AddMidiSeeds(seeds);
  if (target == "system_ini") AddSystemIniSeeds(seeds);
}
