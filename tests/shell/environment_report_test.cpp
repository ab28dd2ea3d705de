// The environment report in "Report_Game.txt": the machine's lines in their layout (numbers in MB with
// their widths, the clock in whole MHz, the system's UTF-8 names in Shift-JIS), every line also when
// its value is unknown (then empty or 0), the display lines of each drawing mode with the Direct3D
// device's format table, and the report appended to a real log on this machine.
#include "shell/environment_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/log.h"
#include "test_support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::vector<std::string> fileLines(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

cEnvironmentFacts sampleMachine() {
  cEnvironmentFacts f;
  f.os = {"Debian GNU/Linux 12 (bookworm)", "Linux", "6.1.0-18-amd64", "#1 SMP", "x86_64"};
  f.cpu.vendor = "GenuineIntel";
  f.cpu.brand = "Intel(R) Xeon(R) Processor";
  f.cpu.clockHz = 2599.998e6;
  f.memory.totalBytes = 24682292ull * 1024;
  f.memory.availableBytes = 18245528ull * 1024;
  f.memory.virtualTotalBytes = 1ull << 47;
  f.memory.virtualAvailableBytes = (1ull << 47) - 3892ull * 1024;
  f.diskFreeBytes = 2147483647;  // a drive with more free than an int32 holds reads as its largest value
  f.screenWidth = 1920;
  f.screenHeight = 1080;
  f.systemFontFace = "IPAPGothic";
  f.systemFontHeight = 12;
  return f;
}

TEST(EnvironmentReport, MachineLinesInTheirLayout) {
  const std::vector<std::string> expected = {
      "OS : Debian GNU/Linux 12 (bookworm) Linux 6.1.0-18-amd64 x86_64",
      "CPU : GenuineIntel Intel(R) Xeon(R) Processor 2599",
      "Mem Total : 24103.801MB",
      "Mem Free : 17818MB",
      "Vir Total : 134217728.000MB",
      "Vir Free : 134217724MB",
      "HD Free : 2048MB",
      "Display : (1920,1080)",
      "System Font : IPAPGothic (0,12) 0",
  };
  EXPECT_EQ(EnvironmentReportLines(sampleMachine()), expected);
}

TEST(EnvironmentReport, WhatTheSystemDoesNotSayStaysEmptyOrZero) {
  cEnvironmentFacts f;  // nothing could be read
  const std::vector<std::string> expected = {
      "OS : ",
      "CPU :   0",
      "Mem Total : 0.000MB",
      "Mem Free :   0MB",
      "Vir Total : 0.000MB",
      "Vir Free :   0MB",
      "HD Free :   0MB",
      "Display : (0,0)",
      "System Font :  (0,0) 0",
  };
  EXPECT_EQ(EnvironmentReportLines(f), expected);
  // Small amounts keep the three-column width; a processor without a brand keeps both separators.
  f.memory.availableBytes = 5ull << 20;
  f.cpu.vendor = "AuthenticAMD";
  f.cpu.clockHz = 999.9e6;
  const std::vector<std::string> lines = EnvironmentReportLines(f);
  EXPECT_EQ(lines[1], "CPU : AuthenticAMD  999");
  EXPECT_EQ(lines[3], "Mem Free :   5MB");
}

TEST(EnvironmentReport, SystemNamesAreWrittenInShiftJis) {
  cEnvironmentFacts f = sampleMachine();
  f.os.distribution = U8(u8"ゲームOS 1");
  f.cpu.brand = U8(u8"処理装置 \U0001F600");  // a character Shift-JIS lacks becomes "?"
  f.systemFontFace = U8(u8"IPAPゴシック");
  f.systemFontWidth = 6;
  f.systemFontPitchAndFamily = 0x22;
  const std::vector<std::string> lines = EnvironmentReportLines(f);
  EXPECT_EQ(lines[0], "OS : ゲームOS 1 Linux 6.1.0-18-amd64 x86_64");
  EXPECT_EQ(lines[1], "CPU : GenuineIntel 処理装置 ? 2599");
  EXPECT_EQ(lines[8], "System Font : IPAPゴシック (6,12) 34");
}

TEST(EnvironmentReport, OsTextLeavesOutWhatIsUnknown) {
  EXPECT_EQ(OsVersionText({"", "Linux", "6.1.0", "#1", "aarch64"}), "Linux 6.1.0 aarch64");
  EXPECT_EQ(OsVersionText({"Alpine Linux v3.19", "", "", "", ""}), "Alpine Linux v3.19");
}

TEST(EnvironmentReport, DirectDrawLinesShowTheVideoMemory) {
  cDisplayFacts dd;
  dd.windowed = 1;
  dd.bpp = 32;
  dd.refreshRate = 60;
  dd.videoMemoryTotal = 64ull << 20;
  dd.videoMemoryFree = (12ull << 20) + (1ull << 19);
  EXPECT_EQ(DisplayReportLines(dd), (std::vector<std::string>{"Mode : Window", "Bpp : 32", "VRAM Total : 64.000MB",
                                                              "VRAM Free : 12.500MB", "RR : 60"}));
  // Nothing known: the lines stay, with 0.
  dd.videoMemoryTotal = dd.videoMemoryFree = 0;
  dd.windowed = 0;
  dd.bpp = 8;
  EXPECT_EQ(DisplayReportLines(dd), (std::vector<std::string>{"Mode : Fullscreen", "Bpp : 8", "VRAM Total : 0.000MB",
                                                              "VRAM Free : 0.000MB", "RR : 60"}));
}

// The Direct3D lines: the texture memory, the one adapter with its description, driver (and driver
// version), largest texture, blend stages and capability names, then the format table, one line per
// usage, each entry's label followed by the answer of the format check. No refresh-rate or video
// memory lines; the graphics runtime names no version of its own here, so no version line.
TEST(EnvironmentReport, Direct3DLinesWithTheFormatTable) {
  cDisplayFacts d3d;
  d3d.windowed = 0;
  d3d.bpp = 16;
  d3d.direct3d = true;
  d3d.textureMemoryBytes = (3ll << 20) + (1ll << 19);
  d3d.maxTextureWidth = 4096;
  d3d.maxTextureHeight = 2048;
  d3d.maxTextureBlendStages = 1;
  d3d.maxSimultaneousTextures = 1;
  d3d.pow2Textures = true;
  d3d.dynamicTextures = true;
  d3d.formatChecks.fill(gfx::kErrNotAvailable);
  d3d.formatChecks[1] = gfx::kErrOutOfMemory;  // AU-TE: any other answer
  d3d.formatChecks[2] = gfx::kErrInvalidCall;  // DE-SU
  d3d.formatChecks[9] = gfx::kOk;              // DY-TE
  d3d.formatChecks[17] = gfx::kOk;             // RE-TE
  const std::vector<std::string> table = {
      "AU-SU× AU-TE－ ", "DE-SU？ DE-TE× ", "DM-SU× DM-TE× ", "DO-SU× DO-TE× ", "DY-SU× DY-TE○ ", "NP-SU× NP-TE× ",
      "PO-SU× PO-TE× ",  "RT-SU× RT-TE× ",  "RE-SU× RE-TE○ ", "SO-SU× SO-TE× ", "WR-SU× WR-TE× ",
  };
  std::vector<std::string> expected = {"Mode : Fullscreen",
                                       "Bpp : 16",
                                       "TextureMem : 3MB",
                                       "---デバイス0",
                                       "Description : ",
                                       "Driver :  0",
                                       "TextureMaxSize : (4096,2048)",
                                       "TextureMaxBlend : (1,1)",
                                       "D3DPTEXTURECAPS_POW2",
                                       "D3DCAPS2_DYNAMICTEXTURES"};
  expected.insert(expected.end(), table.begin(), table.end());
  EXPECT_EQ(DisplayReportLines(d3d), expected);

  // With a video system: its display and renderer name the adapter; its version follows the table.
  d3d.display.known = true;
  d3d.display.videoDriver = "x11";
  d3d.display.displayName = "Screen 0";
  d3d.display.rendererName = "opengl";
  d3d.alphaFullscreenFlipOrDiscard = true;
  d3d.squareOnlyTextures = true;
  d3d.pow2Textures = false;
  d3d.dynamicTextures = false;
  const std::vector<std::string> lines = DisplayReportLines(d3d);
  ASSERT_EQ(lines.size(), 10u + table.size() + 1u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.begin() + 10),
            (std::vector<std::string>{"---デバイス0", "Description : Screen 0", "Driver : opengl 0",
                                      "TextureMaxSize : (4096,2048)", "TextureMaxBlend : (1,1)",
                                      "D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD", "D3DPTEXTURECAPS_SQUAREONLY"}));
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 10, lines.end() - 1), table);
  EXPECT_THAT(lines.back(), testing::MatchesRegex(R"(SDL [0-9]+\.[0-9]+\.[0-9]+ \(x11\))"));
}

// This machine's report, appended after the log's first line: every line there and well-formed.
TEST(EnvironmentReport, AppendedToTheReportLogOnThisMachine) {
  const fs::path dir = TestTempDir() / "environment_report";
  fs::create_directories(dir);
  const fs::path log = dir / "Report_Game.txt";
  ASSERT_TRUE(ReportLogInit(log.c_str()));
  ReportLogPrintf("App : ver %s", "986");
  ASSERT_EQ(ReportEnvironment(), 1);

  const std::vector<std::string> lines = fileLines(log);
  // Whole lines, in POSIX extended expressions (GoogleTest's): std::regex made GCC warn of its own
  // internals.
  const char* const patterns[] = {
      R"(App : ver 986)",
      R"(OS : [^[:space:]].* Linux [^[:space:]]+ [^[:space:]]+)",
      R"(CPU : .* [0-9]+)",
      R"(Mem Total : [0-9]+\.[0-9]{3}MB)",
      R"(Mem Free : [ 0-9]{2}[0-9]+MB)",
      R"(Vir Total : [0-9]+\.[0-9]{3}MB)",
      R"(Vir Free : [ 0-9]{2}[0-9]+MB)",
      R"(HD Free : [ 0-9]{2}[0-9]+MB)",
      R"(Display : \([0-9]+,[0-9]+\))",
      R"(System Font : .* \([0-9]+,[0-9]+\) [0-9]+)",
  };
  ASSERT_EQ(lines.size(), std::size(patterns)) << testing::PrintToString(lines);
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_THAT(lines[i], testing::MatchesRegex(patterns[i]));
  // The free disk space is what the game sees of its own folder, at most 2048 MB.
  const int hdFree = std::stoi(lines[7].substr(lines[7].find(':') + 1));
  EXPECT_GE(hdFree, 0);
  EXPECT_LE(hdFree, 2048);

  // A log that cannot be written: the report is skipped and says so.
  fs::remove_all(dir);
  EXPECT_EQ(ReportEnvironment(), 0);
  EXPECT_FALSE(fs::exists(log));
}

}  // namespace
