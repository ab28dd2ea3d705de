// Sound effects: slot loading, rotation through the duplicates, volumes and the master volume step,
// refused WAVE files, the request messages and the main window's handler.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/log.h"
#include "data/database.h"
#include "data/system_data.h"
#include "media/sound/sound_effects.h"
#include "platform/audio/audio_mixer.h"
#include "sound_test_files.h"
#include "test_support/fresh_game_data.h"
#include "test_support/hooks_guard.h"

using namespace sound_test;

namespace {

class SoundEffects : public ::testing::Test {
 protected:
  cFreshGameData m_FreshGameData;
  void SetUp() override {
    DS_InitPullOnly();
    ASSERT_TRUE(WriteBytes(loud, Wave16(4800, 16384)));
    ASSERT_TRUE(WriteBytes(extended, Wave16(100, 1, 18, 22)));
    ASSERT_TRUE(WriteBytes(plain18, Wave16(100, 1, 18, 0)));
  }
  void TearDown() override {
    for (DSSOUNDDATA* slot : {&a, &b, &c})
      for (int id : slot->buffers) cAudioMixer::Shared().ReleaseBuffer(id);
    DS_Release();
    g_SoundSlots.clear();
    for (const auto& p : {loud, extended, plain18}) std::remove(p.c_str());
  }
  static std::vector<float> Pull(int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    cAudioMixer::Shared().Render(out.data(), frames);
    return out;
  }
  DSSOUNDDATA a, b, c;  // slots owned by the test, released in TearDown
  std::string loud = TempPath("loud.wav"), extended = TempPath("extended.wav"), plain18 = TempPath("plain18.wav");
};

TEST_F(SoundEffects, FourthPlayOfAThreeBufferSlotRestartsTheFirstBuffer) {
  DSSOUNDDATA& slot = a;
  ASSERT_TRUE(DS_LoadSound(slot, loud.c_str(), 3, 0));
  ASSERT_EQ(slot.count, 3);
  EXPECT_STREQ(slot.name, loud.c_str());
  auto& mixer = cAudioMixer::Shared();
  for (int play = 0; play < 3; ++play) {
    EXPECT_EQ(slot.next, play);
    DS_Play(slot, 0);
    Pull(1000);
  }
  EXPECT_EQ(slot.next, 0);
  EXPECT_EQ(mixer.GetPosition(slot.buffers[0]), 3000);
  EXPECT_TRUE(mixer.IsPlaying(slot.buffers[2]));
  DS_Play(slot, 0);  // all three sound: the oldest one starts again
  EXPECT_EQ(mixer.GetPosition(slot.buffers[0]), 0);
  EXPECT_EQ(slot.next, 1);
  // Three copies sound together at 0.5 each, limited to full scale.
  EXPECT_EQ(Pull(10)[0], 1.0f);
}

TEST_F(SoundEffects, SlotVolumeScalesTheMixedOutput) {
  DSSOUNDDATA& slot = a;
  ASSERT_TRUE(DS_LoadSound(slot, loud.c_str(), 1, -2000));
  DS_Play(slot, 0);
  const auto out = Pull(100);
  EXPECT_NEAR(out[0], 0.05f, 1e-6f);
  EXPECT_NEAR(out[199], 0.05f, 1e-6f);
}

TEST_F(SoundEffects, WaveFormatChunks) {
  DSSOUNDDATA& slot = a;
  EXPECT_TRUE(DS_LoadSound(slot, plain18.c_str(), 2, 0));
  EXPECT_EQ(slot.count, 2);
  DSSOUNDDATA& refused = b;
  EXPECT_FALSE(DS_LoadSound(refused, extended.c_str(), 2, 0));
  EXPECT_TRUE(refused.buffers.empty());
  DS_Play(refused, 0);  // an empty slot plays nothing
  EXPECT_EQ(Pull(10)[0], 0.0f);
  DSSOUNDDATA& missing = c;
  EXPECT_FALSE(DS_LoadSound(missing, TempPath("none.wav").c_str(), 1, 0));
}

// Many database sounds naming one sound file (through other names of it too) hold its samples once,
// at the file's own size: 8-bit mono at 8 kHz stays one byte a sample, and every entry plays it.
TEST_F(SoundEffects, EntriesNamingOneFileShareItsSamplesAtTheFilesOwnSize) {
  constexpr size_t kFileSamples = 80000;  // ten seconds
  const std::string file = TempPath("shared.wav"), link = TempPath("shared_link.wav");
  ASSERT_TRUE(WriteBytes(file, WavePcm(1, 8, 8000, std::vector<uint8_t>(kFileSamples, 192))));  // 192: +0.5
  std::remove(link.c_str());
  ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
  auto& mixer = cAudioMixer::Shared();
  const int buffersBefore = mixer.BufferCount(), clipsBefore = mixer.ClipCount();
  const size_t bytesBefore = mixer.ClipBytes();

  g_SystemData.m_astrSystemSounds.assign(17, "");
  g_Database.m_aSound.assign(61, cSoundData{});  // record 0 stands for none
  for (int k = 1; k <= 60; ++k) g_Database.m_aSound[k].m_strFileName = k % 2 == 0 ? file : link;
  ASSERT_TRUE(InitSoundEffects(nullptr, 10));
  ASSERT_EQ(g_SoundSlots.size(), 16u + 61u);
  for (int k = 1; k <= 60; ++k) ASSERT_EQ(g_SoundSlots[16 + k].count, kSoundBuffersPerSlot) << k;
  EXPECT_EQ(mixer.BufferCount() - buffersBefore, 60 * kSoundBuffersPerSlot);
  EXPECT_EQ(mixer.ClipCount() - clipsBefore, 1);
  EXPECT_GE(mixer.ClipBytes() - bytesBefore, kFileSamples);
  EXPECT_LE(mixer.ClipBytes() - bytesBefore, kFileSamples + kFileSamples / 8);

  EXPECT_EQ(PlaySoundSlot(16 + 60), 0);
  const auto out = Pull(4800);
  EXPECT_EQ(out[0], 0.5f);
  EXPECT_EQ(out[4799 * 2 + 1], 0.5f);
  DS_Release();
  EXPECT_EQ(mixer.ClipCount(), clipsBefore);
  std::remove(link.c_str());
  std::remove(file.c_str());
}

// Slots that share one file's samples still have buffers of their own: each plays from its own
// position at its own volume, and rotates through its own duplicates.
TEST_F(SoundEffects, SlotsSharingAFileKeepTheirOwnPositionsVolumesAndDuplicates) {
  const std::string ramp = TempPath("ramp.wav");
  std::vector<uint8_t> samples;
  for (int k = 0; k < 4800; ++k)
    samples.insert(samples.end(), {uint8_t((1000 + 8 * k) & 0xFF), uint8_t((1000 + 8 * k) >> 8)});
  ASSERT_TRUE(WriteBytes(ramp, WavePcm(1, 16, 48000, samples)));
  const auto at = [](int k) { return (1000 + 8 * k) / 32768.0f; };
  auto& mixer = cAudioMixer::Shared();
  const int clipsBefore = mixer.ClipCount();
  ASSERT_TRUE(DS_LoadSound(a, ramp.c_str(), 3, 0));
  ASSERT_TRUE(DS_LoadSound(b, ramp.c_str(), 2, 0));
  EXPECT_EQ(mixer.ClipCount() - clipsBefore, 1);

  DS_Play(a, 0);
  Pull(100);
  DS_Play(b, 0);  // b starts from its start while a goes on
  EXPECT_FLOAT_EQ(Pull(1)[0], at(100) + at(0));
  DS_SetVolume(b, 0, kVolumeMin, 0);  // silences b's first buffer only
  EXPECT_FLOAT_EQ(Pull(1)[0], at(101));
  EXPECT_EQ(DS_SetVolume(a, 0, 0, 1), 0);
  EXPECT_EQ(DS_SetVolume(b, 1, 0, 1), 0);
  DS_Play(b, 0);  // b's second buffer, at its own full volume
  EXPECT_EQ(b.next, 0);
  EXPECT_EQ(a.next, 1);
  EXPECT_FLOAT_EQ(Pull(1)[0], at(102) + at(0));
  std::remove(ramp.c_str());
}

// The mixer pulls on its own thread while the game loads, plays and releases slots that share files
// (run under ThreadSanitizer with the sound tests).
TEST_F(SoundEffects, SlotsLoadPlayAndGoWhileTheMixerPullsOnItsOwnThread) {
  const std::string low = TempPath("low.wav"), high = TempPath("high.wav");
  ASSERT_TRUE(WriteBytes(low, WavePcm(1, 8, 11025, std::vector<uint8_t>(2000, 96))));
  ASSERT_TRUE(WriteBytes(high, WavePcm(2, 16, 44100, std::vector<uint8_t>(8000, 32))));
  auto& mixer = cAudioMixer::Shared();
  const int clipsBefore = mixer.ClipCount();
  std::atomic<bool> stop{false};
  std::thread puller([&stop] {
    std::vector<float> out(256 * 2);
    while (!stop) cAudioMixer::Shared().Render(out.data(), 256);
  });
  std::vector<DSSOUNDDATA> slots(24);
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < slots.size(); ++i) {
      ASSERT_TRUE(DS_LoadSound(slots[i], (i % 2 ? low : high).c_str(), 3, -100 * static_cast<int>(i)));
      DS_Play(slots[i], 0);
      DS_SetVolume(slots[i], 0, -50, 1);
    }
    EXPECT_EQ(mixer.ClipCount() - clipsBefore, 2);
    for (DSSOUNDDATA& slot : slots) {
      for (int id : slot.buffers) mixer.ReleaseBuffer(id);
      slot = DSSOUNDDATA{};
    }
  }
  stop = true;
  puller.join();
  EXPECT_EQ(mixer.ClipCount(), clipsBefore);
  for (const auto& p : {low, high}) std::remove(p.c_str());
}

// The sound files together hold at most the bound: a file past what is left is refused with the
// failed-load line of the report log, and the sounds before and after it load and play.
TEST_F(SoundEffects, AFilePastTheBoundOnAllSoundsIsRefusedAndTheGamePlaysOn) {
  const std::string report = TempPath("report.txt");
  ASSERT_EQ(ReportLogInit(report.c_str()), 1);
  const std::string first = TempPath("first.wav"), second = TempPath("second.wav"), small = TempPath("small.wav");
  ASSERT_TRUE(WriteBytes(first, WavePcm(1, 8, 22050, std::vector<uint8_t>(6000, 192))));
  ASSERT_TRUE(WriteBytes(second, WavePcm(1, 8, 22050, std::vector<uint8_t>(6000, 64))));
  ASSERT_TRUE(WriteBytes(small, WavePcm(1, 8, 22050, std::vector<uint8_t>(3000, 192))));
  const size_t oldLimit = SetSoundEffectByteLimit(cAudioMixer::Shared().ClipBytes() + 10000);

  EXPECT_TRUE(DS_LoadSound(a, first.c_str(), 3, 0));
  EXPECT_FALSE(DS_LoadSound(b, second.c_str(), 3, 0));
  EXPECT_TRUE(b.buffers.empty());
  EXPECT_TRUE(DS_LoadSound(c, first.c_str(), 3, 0));  // already held: costs nothing more
  DSSOUNDDATA after;
  EXPECT_TRUE(DS_LoadSound(after, small.c_str(), 1, 0));
  SetSoundEffectByteLimit(oldLimit);

  std::ifstream in(report);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find(second + " の読み込みに失敗しました！"), std::string::npos) << log;
  EXPECT_EQ(log.find(first), std::string::npos) << log;
  DS_Play(b, 0);  // the refused slot plays nothing; the others play
  DS_Play(after, 0);
  EXPECT_EQ(Pull(10)[0], 0.5f);
  for (int id : after.buffers) cAudioMixer::Shared().ReleaseBuffer(id);
  for (const auto& p : {first, second, small, report}) std::remove(p.c_str());
}

TEST_F(SoundEffects, SetVolumeIsClampedAndCanBeRelative) {
  DSSOUNDDATA& slot = a;
  ASSERT_TRUE(DS_LoadSound(slot, loud.c_str(), 2, -9500));
  EXPECT_EQ(DS_SetVolume(slot, 0, -600, 1), -10000);
  EXPECT_EQ(DS_SetVolume(slot, 1, 300, 0), 0);
  EXPECT_EQ(DS_SetVolume(slot, 1, -500, 1), -500);
  EXPECT_EQ(DS_SetVolume(slot, 2, -500, 0), 0);  // no such buffer
  EXPECT_EQ(cAudioMixer::Shared().GetVolume(slot.buffers[0]), -10000);
}

TEST_F(SoundEffects, MasterStepOverridesOwnVolumesExceptAtFullLevel) {
  std::vector<DSSOUNDDATA> slots(2);
  std::vector<SOUNDINFO> infos{{loud, 2, -1000}, {loud, 1, -3000}};
  DS_LoadAll(slots, infos, SoundVolumeForStep(7));
  auto& mixer = cAudioMixer::Shared();
  EXPECT_EQ(mixer.GetVolume(slots[0].buffers[0]), -400);
  EXPECT_EQ(mixer.GetVolume(slots[0].buffers[1]), -400);
  EXPECT_EQ(mixer.GetVolume(slots[1].buffers[0]), -400);
  std::vector<DSSOUNDDATA> own(2);
  DS_LoadAll(own, infos, SoundVolumeForStep(10));
  EXPECT_EQ(mixer.GetVolume(own[0].buffers[1]), -1000);
  EXPECT_EQ(mixer.GetVolume(own[1].buffers[0]), -3000);
  EXPECT_EQ(SoundVolumeForStep(0), -10000);
  DS_Release();  // releases the slots DS_LoadAll was given last
  EXPECT_TRUE(own[0].buffers.empty());
}

TEST_F(SoundEffects, CursorSoundFollowsTheAxes) {
  g_SoundSlots.assign(1, DSSOUNDDATA{});
  ASSERT_TRUE(DS_LoadSound(g_SoundSlots[0], loud.c_str(), 3, 0));
  DS_PlayCursorSound(1 /*left*/, 2, 0);
  EXPECT_EQ(g_SoundSlots[0].next, 0);
  DS_PlayCursorSound(8 /*down*/, 2, 0);
  EXPECT_EQ(g_SoundSlots[0].next, 1);
  DS_PlayCursorSound(2 | 4, 3, 0);  // both axes fire
  EXPECT_EQ(g_SoundSlots[0].next, 0);
}

std::vector<WPARAM> s_played;
LRESULT RecordingProc(HWND, uint32_t msg, WPARAM wParam, LPARAM) {
  if (msg == WM_PLAYSOUND) s_played.push_back(wParam);
  return 0;
}

TEST_F(SoundEffects, RequestsGoToTheMainWindow) {
  HWND window = CreateMessageWindow(&RecordingProc);
  const HWND previous = g_hMainWnd.exchange(window);
  s_played.clear();
  RequestSound(3);
  RequestDataSound(2);
  RequestDataSound(0);
  EXPECT_EQ(s_played, (std::vector<WPARAM>{3, 18}));
  g_hMainWnd = previous;
  DestroyMessageWindow(window);
}

TEST_F(SoundEffects, HandlerPlaysASlotAndIgnoresABadNumber) {
  g_SoundSlots.assign(17, DSSOUNDDATA{});
  ASSERT_TRUE(DS_LoadSound(g_SoundSlots[16], loud.c_str(), 1, 0));
  EXPECT_EQ(PlaySoundSlot(16), 0);
  EXPECT_TRUE(cAudioMixer::Shared().IsPlaying(g_SoundSlots[16].buffers[0]));
  EXPECT_EQ(PlaySoundSlot(17), 0);
  EXPECT_EQ(PlaySoundSlot(static_cast<WPARAM>(-1)), 0);
  EXPECT_EQ(g_bQuit.load(), 0);  // logged, not a fatal stop
}

TEST_F(SoundEffects, StartUpFillsSystemAndDatabaseSlots) {
  g_SystemData.m_astrSystemSounds.assign(17, "");
  g_SystemData.m_astrSystemSounds[1] = loud;
  g_Database.m_aSound.assign(3, cSoundData{});
  g_Database.m_aSound[2].m_strFileName = loud;
  ASSERT_TRUE(InitSoundEffects(nullptr, 3));
  ASSERT_EQ(g_SoundSlots.size(), 19u);  // 16 + three records (record 0 stands for none)
  EXPECT_EQ(g_SoundSlots[1].count, kSoundBuffersPerSlot);
  EXPECT_EQ(g_SoundSlots[18].count, kSoundBuffersPerSlot);
  EXPECT_TRUE(g_SoundSlots[0].buffers.empty());  // no file named
  EXPECT_EQ(cAudioMixer::Shared().GetVolume(g_SoundSlots[18].buffers[2]), -1300);
  ApplySoundVolumeStep(10);
  EXPECT_EQ(cAudioMixer::Shared().GetVolume(g_SoundSlots[18].buffers[0]), 0);
  // The duplicates follow: a play on any of them sounds at the chosen volume.
  for (int i = 1; i < kSoundBuffersPerSlot; ++i)
    EXPECT_EQ(cAudioMixer::Shared().GetVolume(g_SoundSlots[18].buffers[i]), 0) << i;
}

}  // namespace

namespace {
std::vector<int> g_tracedSlots;
void RecordSlot(int slot) { g_tracedSlots.push_back(slot); }
}  // namespace

TEST(SoundTrace, RequestsAreReportedInsteadOfSentWhileATraceIsInstalled) {
  g_tracedSlots.clear();
  {
    cHooksGuard guard(SetSoundTraceHooks, cSoundTraceHooks{RecordSlot});
    RequestSound(8);
    RequestDataSound(0);  // database sound 0 plays nothing
    RequestDataSound(3);  // database sound n is slot n + 16
  }
  RequestSound(9);
  EXPECT_EQ(g_tracedSlots, (std::vector<int>{8, 19}));
}
