// Builders of the hostile picture stages: games whose picture files are as large as a bitmap may be
// (8192 x 8192, a few hundred KB run-length encoded), named by many entries at once. Each stage's
// builder writes its pictures and database files into a game folder and returns the stage. The
// hostile picture tests play them within their bounds, the hostile frames benchmark times their
// frames. Nothing here needs a test framework.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/stage_builders.h"
#include "data/byte_builder.h"
#include "data/stage_bytes.h"
#include "stage/stage_placements.h"

namespace hostile_picture_stages {

using stage_builders::cBytes;

constexpr int kHugeSide = 8192;

// Appends to run-length encoded rows `count` pixels of colour index `colour`, in runs of 255 at most.
inline void PushRuns(cBytes& rows, int count, uint8_t colour) {
  for (int left = count; left > 0; left -= 255) {
    rows.push_back(static_cast<uint8_t>(left < 255 ? left : 255));
    rows.push_back(colour);
  }
}

// A side x side bitmap of 8 bits a pixel, run-length encoded, of `colours(y)` (y from the top, the
// colour index of each half of that row, a grey of that level); rows are stored bottom-up.
template <class Colours>
inline cBytes HalvesBitmap(int side, Colours colours) {
  cBytes rows;
  for (int y = side - 1; y >= 0; --y) {
    const std::pair<uint8_t, uint8_t> halves = colours(y);
    PushRuns(rows, side / 2, halves.first);
    PushRuns(rows, side - side / 2, halves.second);
    rows.push_back(0);  // end of the row
    rows.push_back(0);
  }
  rows.push_back(0);  // end of the bitmap
  rows.push_back(1);
  constexpr uint32_t kHeaders = 14 + 40 + 256 * 4;
  cByteBuilder b;
  b.U8('B').U8('M').U32(kHeaders + static_cast<uint32_t>(rows.size())).U32(0).U32(kHeaders);
  b.U32(40).I32(side).I32(side).I16(1).I16(8).U32(1).U32(static_cast<uint32_t>(rows.size()));
  b.I32(2835).I32(2835).U32(256).U32(0);
  for (int i = 0; i < 256; ++i)
    b.U8(static_cast<uint8_t>(i)).U8(static_cast<uint8_t>(i)).U8(static_cast<uint8_t>(i)).U8(0);
  cBytes file = b.Get();
  file.insert(file.end(), rows.begin(), rows.end());
  return file;
}

// A side x side bitmap every pixel of colour index `colour`: at kHugeSide some 550 KB that decode to
// 64 M pixels.
inline cBytes HugeBitmap(uint8_t colour, int side = kHugeSide) {
  return HalvesBitmap(side, [colour](int) { return std::pair{colour, colour}; });
}

// A side x side bitmap whose quarters are greys of their own: `quarters` gives the top left, top
// right, bottom left and bottom right.
inline cBytes QuarteredBitmap(const uint8_t (&quarters)[4], int side = kHugeSide) {
  return HalvesBitmap(side, [&quarters, side](int y) {
    const int top = y < side / 2 ? 0 : 2;
    return std::pair{quarters[top], quarters[top + 1]};
  });
}

// The game's path of huge bitmap n, as the data names it, and the writing of bitmaps 0 to count - 1
// (each a grey of its own) into the game's bmp folder.
inline std::string HugeBitmapPath(int n) { return "bmp\\huge" + std::to_string(n) + ".bmp"; }

inline void WriteHugeBitmaps(const std::filesystem::path& game, int count) {
  for (int n = 0; n < count; ++n)
    WriteBytes(game / "bmp" / ("huge" + std::to_string(n) + ".bmp"), HugeBitmap(static_cast<uint8_t>(16 + n)));
}

// A database file of version 986 with these entries.
inline cBytes DatabaseFile(const std::vector<cBytes>& entries) {
  cByteBuilder b;
  b.U32(986).I32(static_cast<int32_t>(entries.size()));
  for (const cBytes& entry : entries) b.Bytes(entry);
  return b.Get();
}

// A dedicated character bitmap entry, and a picture entry, naming the file.
inline cBytes CharaExcEntry(const std::string& file) {
  cByteBuilder b;
  b.I32(3).I32(0).I32(0).I32(2).I32(2).Str("huge").Str(file);
  return b.Get();
}
inline cBytes PictureEntry(const std::string& file) {
  cByteBuilder b;
  b.I32(1).I32(0).I32(2).Str("huge").Str(file);
  return b.Get();
}

// An effect entry cut into cells of width x height of the file, enlargeable, playing cell 0 for
// `tenths` tenths of a second.
inline cBytes EffectEntry(const std::string& file, int width, int height, int tenths) {
  cByteBuilder b;
  b.I32(4).I32(0).I32(width).I32(height).I32(1).I32(2).Str("huge").Str(file);
  b.I32(1).I32(2).I32(0).I32(tenths).I32(0);
  return b.Get();
}

inline void WriteDatabase(const std::filesystem::path& game, const char* name, const std::vector<cBytes>& entries) {
  WriteBytes(game / "data" / "database" / name, DatabaseFile(entries));
}

// "ピクチャーの表示" of database picture `picture` as numbered picture 1, shown until the stage ends.
inline cBytes ShowNumberedPicture(int picture) {
  std::vector<int32_t> params(16, 0);
  params[0] = picture;
  params[10] = 0;
  params[12] = 1;
  params[13] = 1;
  params[14] = 1;
  return stage_builders::Cmd(32, params, 1);
}

// The database's list of dedicated character bitmaps: sixty entries (after the empty entry 0)
// naming one file.
inline cBytes SixtyCharacterBitmapsOfOneFile(const std::filesystem::path& game) {
  WriteHugeBitmaps(game, 1);
  std::vector<cBytes> entries(61, CharaExcEntry(HugeBitmapPath(0)));
  WriteDatabase(game, "Bmp_CharaExc.dat", entries);
  return stage_builders::HeroFlows({});
}

// A numbered picture that a flow of the hero switches between database pictures 1 and 2, two
// files, twice every frame from the first.
inline cBytes NumberedPictureSwitchedEveryFrame(const std::filesystem::path& game) {
  using namespace stage_builders;
  WriteHugeBitmaps(game, 2);
  WriteDatabase(game, "Picture.dat",
                {PictureEntry(""), PictureEntry(HugeBitmapPath(0)), PictureEntry(HugeBitmapPath(1))});
  return HeroFlows({Flow(kAlways, {ShowNumberedPicture(1), ShowNumberedPicture(2)})});
}

// Two hundred background layers of the stage naming eight files in turn.
inline cBytes TwoHundredLayersOfEightFiles(const std::filesystem::path& game) {
  using namespace stage_builders;
  WriteHugeBitmaps(game, 8);
  cStageBytes s = HeroStage({});
  for (int i = 0; i < 200; ++i) s.layers.push_back(LayerBody(986, {}, HugeBitmapPath(i % 8)));
  return StageOf(s);
}

// "エフェクトの実行" of effect `effect` at the screen's centre, in layer 1, at `percent` % of its cell,
// not waiting; run on.
inline cBytes RunEffect(int effect, int percent) {
  return stage_builders::Cmd(29, {effect, 0, 0, 0, 0, 0, 1, percent, 0, 0}, 1);
}

// The greys of the huge effect's quarters.
constexpr uint8_t kEffectQuarters[4] = {40, 90, 140, 190};

// Fifty effects started every frame, each an 8192 x 8192 cell (its quarters of kEffectQuarters) drawn
// at `percent` % centred on the screen, for a minute: they pile up, fifty more every frame. At 1000 %
// (81920 x 81920 dots, over twenty thousand times the screen) each covers the whole screen, 3000 of
// them after a second; at 1 % each covers 81 x 81 dots.
inline cBytes HugeEffectsAFrame(const std::filesystem::path& game, int percent) {
  using namespace stage_builders;
  WriteBytes(game / "bmp" / "quarters.bmp", QuarteredBitmap(kEffectQuarters));
  WriteDatabase(game, "Effect.dat",
                {EffectEntry("", 32, 32, 1), EffectEntry("bmp\\quarters.bmp", kHugeSide, kHugeSide, 600)});
  return HeroFlows({Flow(kAlways, {Repeat(50, 1), RunEffect(1, percent), Cmd(1)})});
}
inline cBytes FiftyHugeEffectsAFrame(const std::filesystem::path& game) { return HugeEffectsAFrame(game, 1000); }

// "ピクチャーの表示" of database picture `picture` as numbered picture `number` at the screen's centre,
// in the upper layer, at `percent` % of its size, shown until the stage ends.
inline cBytes ShowStretchedPicture(int picture, int number, int percent) {
  std::vector<int32_t> params(16, 0);
  params[0] = picture;
  params[6] = 1;
  params[7] = percent;
  params[12] = 1;
  params[13] = number;
  params[14] = 1;
  return stage_builders::Cmd(32, params, 1);
}

// A hundred numbered pictures shown every frame, each a 256 x 256 picture of kEffectQuarters at
// `percent` % centred on the screen: at 1000 % each covers the whole screen. (A shown picture holds
// its pixels: the stage's memory holds only a few of 8192 x 8192.)
inline cBytes HundredStretchedPictures(const std::filesystem::path& game, int percent) {
  using namespace stage_builders;
  WriteBytes(game / "bmp" / "quarters.bmp", QuarteredBitmap(kEffectQuarters, 256));
  WriteDatabase(game, "Picture.dat", {PictureEntry(""), PictureEntry("bmp\\quarters.bmp")});
  cByteList shows;
  for (int number = 1; number <= 100; ++number) shows.push_back(ShowStretchedPicture(1, number, percent));
  shows.push_back(Cmd(1));
  return HeroFlows({Flow(kAlways, shows)});
}

}  // namespace hostile_picture_stages
