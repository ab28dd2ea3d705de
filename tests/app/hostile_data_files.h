#pragma once
// Writers of hostile database, replay and picture files, from the file format: a u32 version header,
// then records as int32 field count, the fields, int32 string count, the strings, and int32-counted
// lists. An empty record (no field, no string) is 8 zero bytes: the long runs of empty records these
// files are made of are left as holes in the file (read back as zeros), so that a file of 240 MB is
// written in no time and takes no disk. So are a black picture's pixels.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_support/program_run.h"

namespace hostile_data {

inline void PutI32(std::ofstream& out, int32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); }
inline void PutI16(std::ofstream& out, int16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); }

// Ends the file at `bytes`, the rest zeros.
inline bool ZerosUpTo(const std::filesystem::path& path, uintmax_t bytes) {
  std::error_code error;
  std::filesystem::resize_file(path, bytes, error);
  return !error;
}

// A black bitmap of side x side at 24 bits a pixel, uncompressed: at 8192 (the largest a picture may
// be) a file of 192 MB, read and converted whole wherever it is loaded.
inline bool WriteBlackBitmap(const std::filesystem::path& path, int32_t side) {
  const uint32_t rowBytes = (static_cast<uint32_t>(side) * 3 + 3) & ~3u;
  const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(side);
  constexpr uint32_t kHeaders = 14 + 40;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write("BM", 2);
    for (uint32_t v : {kHeaders + pixelBytes, 0u, kHeaders, 40u}) PutI32(out, static_cast<int32_t>(v));
    PutI32(out, side);
    PutI32(out, side);
    PutI16(out, 1);   // planes
    PutI16(out, 24);  // bits a pixel
    for (uint32_t v : {0u, pixelBytes, 2835u, 2835u, 0u, 0u}) PutI32(out, static_cast<int32_t>(v));
    if (!out) return false;
  }
  return ZerosUpTo(path, kHeaders + uintmax_t{pixelBytes});
}

// Anime.dat or Effect.dat (the same layout for what is written here) of one entry without fields or
// strings whose `frames` empty frames follow.
inline bool WriteFramesFile(const std::filesystem::path& path, int32_t frames) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    PutI32(out, 986);
    PutI32(out, 1);  // one entry
    PutI32(out, 0);  // no field
    PutI32(out, 0);  // no string
    PutI32(out, frames);
    if (!out) return false;
  }
  return ZerosUpTo(path, 20 + uintmax_t{8} * static_cast<uintmax_t>(frames));
}

// Anime.dat of one animation of the newest layout whose frames (empty bodies, 8 bytes each) fill the
// file: settings P, Q and R, no name.
inline void WriteLongAnimation(const std::filesystem::path& path, int32_t frames) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    PutI32(out, 986);
    PutI32(out, 1);
    PutI32(out, 3);
    PutI16(out, 0);
    out.put(1);
    PutI16(out, 0);
    PutI32(out, 1);
    PutI32(out, 1);
    PutI32(out, frames);
  }
  ZerosUpTo(path, 29 + uintmax_t{8} * static_cast<uintmax_t>(frames));
}

// AnimeSet.dat of version 118, `sets` sets of 12 bytes each (no field, no string, no animation):
// each makes the four basic animations a file that old lacks.
inline bool WriteOldAnimationSets(const std::filesystem::path& path, int32_t sets) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    PutI32(out, 118);
    PutI32(out, sets);
    if (!out) return false;
  }
  return ZerosUpTo(path, 8 + uintmax_t{12} * static_cast<uintmax_t>(sets));
}

// A recorded replay of the demo with its input replaced by `runs` one-frame runs a channel, the
// states turn about: a file of 12 bytes a run besides the stage.
inline bool WriteLongReplay(const std::filesystem::path& recorded, const std::filesystem::path& path, int32_t runs) {
  const std::string bytes = readFile(recorded);
  // The input log follows the stage's trailer: its field count 2, seed, cleared flag, string count 0.
  const char marker[8] = {0x15, static_cast<char>(0xCD), 0x5B, 0x07, 2, 0, 0, 0};
  const size_t at = bytes.rfind(std::string(marker, 8));
  if (at == std::string::npos) return false;
  size_t p = at + 4 + 16;
  auto skipList = [&](size_t elementBytes) {
    int32_t n = 0;
    std::memcpy(&n, bytes.data() + p, 4);
    p += 4 + static_cast<size_t>(std::max(n, 0)) * elementBytes;
  };
  skipList(2);
  skipList(2);
  const size_t values = p;
  skipList(4);
  const std::string valueList = bytes.substr(values, p - values);
  skipList(4);
  skipList(4);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(at + 4 + 16));
  std::vector<int16_t> states(static_cast<size_t>(runs));
  for (size_t i = 0; i < states.size(); ++i) states[i] = static_cast<int16_t>(i & 1);
  const std::vector<int32_t> ones(static_cast<size_t>(runs), 1);
  for (int channel = 0; channel < 2; ++channel) {
    PutI32(out, runs);
    out.write(reinterpret_cast<const char*>(states.data()), static_cast<std::streamsize>(2 * states.size()));
  }
  out.write(valueList.data(), static_cast<std::streamsize>(valueList.size()));
  for (int channel = 0; channel < 2; ++channel) {
    PutI32(out, runs);
    out.write(reinterpret_cast<const char*>(ones.data()), static_cast<std::streamsize>(4 * ones.size()));
  }
  out.write(bytes.data() + p, static_cast<std::streamsize>(bytes.size() - p));
  return static_cast<bool>(out);
}

}  // namespace hostile_data
