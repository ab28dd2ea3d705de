// The MIDI output stream and the music component's player, timed against a recording synthesiser;
// and one render of the real synthesiser.
#include <gtest/gtest.h>
#include "test_support/audio_files.h"
#include "test_support/temp_dir.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "platform/midi/fluid_synth.h"
#include "platform/midi/midi_file_player.h"
#include "platform/midi/midi_playback.h"
#include "platform/midi/midi_renderer.h"
#include "platform/midi/midi_stream_out.h"
#include "platform/midi/smf_song.h"

// A namespace of this file's own: its test program compiles several test files as one.
namespace midi_stream_test {
namespace {

using test_audio::cRecordingSink;
using test_audio::Put32;
using test_audio::Smf;

void ShortEvent(std::vector<uint8_t>& v, uint32_t delta, uint32_t word) {
  Put32(v, delta);
  Put32(v, 0);
  Put32(v, word);
}

struct cStreamFixture : ::testing::Test {
  cRecordingSink sink;
  cMidiRenderer renderer{sink, 48000};
  void Run(int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    renderer.Render(out.data(), frames);
  }
  MIDIHDR Header(std::vector<uint8_t>& bytes) {
    MIDIHDR h;
    h.lpData = bytes.data();
    h.dwBufferLength = h.dwBytesRecorded = static_cast<uint32_t>(bytes.size());
    return h;
  }
};

using MidiStream = cStreamFixture;

TEST_F(MidiStream, TimesEventsByTempoAndDivision) {
  int result = -1;
  auto stream = cMidiStreamOut::Open(0, &result, &renderer);
  ASSERT_EQ(result, kMidiOk);
  ASSERT_EQ(stream->SetTimeDivision(96), kMidiOk);
  std::vector<uint8_t> bytes;
  ShortEvent(bytes, 0, 0x00403C90);                                        // note at 0
  ShortEvent(bytes, 96, 0x00403E90);                                       // one beat at 120 bpm: 0.5 s
  ShortEvent(bytes, 0, (MEVT_TEMPO << 24) | 250000);                       // 240 bpm from here
  ShortEvent(bytes, 96, 0x00404090);                                       // + 0.25 s
  ShortEvent(bytes, 48, 0x00002FFF | (MEVT_NOP << 24) | MEVT_F_CALLBACK);  // + 0.125 s
  MIDIHDR h = Header(bytes);
  EXPECT_EQ(stream->Out(&h), kMidiErrUnprepared);
  ASSERT_EQ(stream->PrepareHeader(&h), kMidiOk);
  ASSERT_EQ(stream->Out(&h), kMidiOk);
  EXPECT_TRUE(h.dwFlags & MHDR_INQUEUE);
  Run(4800);
  EXPECT_TRUE(sink.NotesOn().empty());  // opened paused
  ASSERT_EQ(stream->Restart(), kMidiOk);
  Run(48000);
  const auto notes = sink.NotesOn();
  ASSERT_EQ(notes.size(), 3u);
  const long start = 4800;
  EXPECT_NEAR(notes[0].frame - start, 0, 64);
  EXPECT_NEAR(notes[1].frame - start, 24000, 64);
  EXPECT_NEAR(notes[2].frame - start, 36000, 64);
  EXPECT_EQ(stream->TicksPlayed(), 240u);
  EXPECT_FALSE(h.dwFlags & MHDR_INQUEUE);  // handed back once played
  EXPECT_TRUE(h.dwFlags & MHDR_DONE);
  EXPECT_EQ(stream->UnprepareHeader(&h), kMidiOk);
  for (const auto& e : sink.events) EXPECT_NE(e.shortMsg & 0xFF, 0xFFu);  // no system reset sent
}

TEST_F(MidiStream, PostsPositionCallbacksToTheCallbackThread) {
  EnsureMessageQueue();
  MSG drain;
  while (PeekMessage(&drain, true)) {}
  auto stream = cMidiStreamOut::Open(GetCurrentThreadId(), nullptr, &renderer);
  ASSERT_NE(stream, nullptr);
  std::vector<uint8_t> bytes;
  ShortEvent(bytes, 10, 0x00403C90);
  const uint8_t sysex[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  Put32(bytes, 0);
  Put32(bytes, 0);
  Put32(bytes, MEVT_F_LONG | MEVT_F_CALLBACK | sizeof sysex);
  bytes.insert(bytes.end(), sysex, sysex + sizeof sysex);
  bytes.resize(bytes.size() + 2, 0);  // padded to four
  MIDIHDR h = Header(bytes);
  stream->PrepareHeader(&h);
  stream->Out(&h);
  stream->Restart();
  Run(4800);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, true));
  EXPECT_EQ(msg.message, MM_MOM_POSITIONCB);
  EXPECT_EQ(reinterpret_cast<MIDIHDR*>(msg.lParam), &h);
  EXPECT_EQ(h.dwOffset, 12u);
  // After the channel defaults of a new stream: the note, then the message.
  ASSERT_EQ(sink.events.size(), 80u + 2u);
  EXPECT_EQ(sink.events[80].shortMsg, 0x00403C90u);
  EXPECT_EQ(sink.events[81].longMsg, std::vector<uint8_t>(sysex, sysex + sizeof sysex));
}

TEST_F(MidiStream, PauseHoldsTimeAndStopHandsBuffersBackWithNotesOff) {
  auto stream = cMidiStreamOut::Open(0, nullptr, &renderer);
  std::vector<uint8_t> a, b;
  ShortEvent(a, 0, 0x00403C90);
  ShortEvent(a, 96, 0x00403D90);
  ShortEvent(b, 96, 0x00403E90);
  MIDIHDR ha = Header(a), hb = Header(b);
  stream->PrepareHeader(&ha);
  stream->PrepareHeader(&hb);
  stream->Out(&ha);
  stream->Out(&hb);
  stream->Restart();
  Run(12000);  // a quarter second: first note only
  ASSERT_EQ(sink.NotesOn().size(), 1u);
  stream->Pause();
  Run(48000);
  EXPECT_EQ(sink.NotesOn().size(), 1u);
  size_t notesOff = 0;
  for (const auto& e : sink.events) notesOff += (e.shortMsg & 0xFFF0) == ((123u << 8) | 0xB0);
  EXPECT_EQ(notesOff, 16u);  // pausing silences every channel
  stream->Restart();
  Run(12000 + 64);
  EXPECT_EQ(sink.NotesOn().size(), 2u);
  EXPECT_TRUE(hb.dwFlags & MHDR_INQUEUE);
  EXPECT_EQ(stream->UnprepareHeader(&hb), kMidiErrStillPlaying);
  stream->Stop();
  EXPECT_FALSE(hb.dwFlags & MHDR_INQUEUE);
  EXPECT_EQ(stream->TicksPlayed(), 0u);
  Run(48000);
  EXPECT_EQ(sink.NotesOn().size(), 2u);
}

TEST(MidiSmfSong, MergesTracksInTimeThenTrackOrder) {
  const auto bytes = Smf(1, 96,
                         {{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x60, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00},
                          {0x60, 0x91, 0x40, 0x40, 0x10, 0x41, 0x40, 0x00, 0xFF, 0x2F, 0x00}});
  cSmfSong song;
  ASSERT_TRUE(ParseSmfSong(bytes.data(), bytes.size(), song));
  ASSERT_EQ(song.events.size(), 4u);
  EXPECT_EQ(song.BytesOf(0)[0], 0xFF);                                   // tempo at 0
  EXPECT_EQ(song.BytesOf(1), (std::vector<uint8_t>{0x90, 0x3C, 0x40}));  // track 0 first at 96
  EXPECT_EQ(song.BytesOf(2), (std::vector<uint8_t>{0x91, 0x40, 0x40}));
  EXPECT_EQ(song.BytesOf(3), (std::vector<uint8_t>{0x91, 0x41, 0x40}));  // running status
  EXPECT_EQ(song.events[3].tick, 112u);
  EXPECT_EQ(song.endTick, 112u);
}

bool AlwaysStop() { return true; }

// A song of many events gives way to a closing run between runs of its events: nothing is kept.
TEST(MidiSmfSong, AClosingRunStopsALongSong) {
  std::vector<uint8_t> track = {0x00, 0x90, 0x3C, 0x40};
  for (int i = 0; i < 100000; ++i) track.insert(track.end(), {0x01, 0x3C, static_cast<uint8_t>(i % 2 ? 0x40 : 0x00)});
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  const auto bytes = Smf(0, 96, {track});
  cSmfSong song;
  EXPECT_FALSE(ParseSmfSong(bytes.data(), bytes.size(), song, AlwaysStop));
  EXPECT_TRUE(song.events.empty());
  ASSERT_TRUE(ParseSmfSong(bytes.data(), bytes.size(), song));
  EXPECT_EQ(song.events.size(), 100001u);
}

TEST(MidiSmfSong, EveryTestFileIsReadOrRefusedCleanly) {
  int read = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(QC4_TESTDATA_DIR) + "/midi")) {
    if (entry.path().extension() != ".mid") continue;
    cSmfSong song;
    if (LoadSmfSong(entry.path().string(), song)) ++read;
  }
  EXPECT_GT(read, 50);
  cSmfSong song;
  EXPECT_FALSE(LoadSmfSong(std::string(QC4_TESTDATA_DIR) + "/midi/test-not-a-midi-file.mid", song));
  EXPECT_FALSE(LoadSmfSong(std::string(QC4_TESTDATA_DIR) + "/midi/test-2-tracks-type-2.mid", song));
  // Stray system bytes inside a track are stepped over: the whole scale is still there.
  ASSERT_TRUE(LoadSmfSong(std::string(QC4_TESTDATA_DIR) + "/midi/test-illegal-message-all.mid", song));
  std::vector<int> notes;
  for (size_t i = 0; i < song.events.size(); ++i) {
    const auto b = song.BytesOf(i);
    if ((b[0] & 0xF0) == 0x90 && b.size() == 3 && b[2] != 0) notes.push_back(b[1]);
  }
  EXPECT_EQ(notes, (std::vector<int>{60, 62, 64, 65, 67, 69, 71, 72}));
}

// Writes a song of one note (middle C, velocity 64) lasting half a second; returns its path.
std::string WriteOneNoteSong(const char* name) {
  const std::string path = TestTempPath(name);
  EXPECT_TRUE(test_audio::WriteBytes(
      path, Smf(0, 96, {{0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00}})));
  return path;
}

TEST(MidiFilePlayer, PlaysLoopsAndStops) {
  const std::string path = WriteOneNoteSong("midi_file_player_test.mid");

  cRecordingSink sink;
  cMidiRenderer renderer(sink, 48000);
  cMidiFilePlayer player;
  EXPECT_EQ(player.Play(true, 0), kMidiPlayerNoDevice);
  ASSERT_EQ(player.OpenDevice(&renderer), kMidiPlayerOk);
  EXPECT_EQ(player.AddListFromFile("/nonexistent.mid", 0), kMidiPlayerBadFile);
  ASSERT_EQ(player.AddListFromFile(path, 0), kMidiPlayerOk);
  EXPECT_EQ(player.Play(true, 5), kMidiPlayerNoSong);
  ASSERT_EQ(player.Play(true, 0), kMidiPlayerOk);
  player.SetMasterVolume(-127);
  std::vector<float> out(48000 * 2);
  renderer.Render(out.data(), 47000);  // just under a second: the half-second song twice
  EXPECT_EQ(sink.gain, 0.0f);
  const auto notes = sink.NotesOn();
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_NEAR(notes[1].frame - notes[0].frame, 24000, 64);
  EXPECT_EQ(player.GetStatus().state, 1);
  player.Stop();
  EXPECT_EQ(player.GetStatus().state, 0);
  ASSERT_EQ(player.Play(false, 0), kMidiPlayerOk);
  renderer.Render(out.data(), 48000);
  EXPECT_EQ(player.GetStatus().state, 0);  // once through, then stopped
  EXPECT_EQ(sink.NotesOn().size(), 3u);
  player.CloseDevice();
  std::remove(path.c_str());
}

// A song is read and parsed once: named again, or switched with another every request, it comes
// from what was kept; a file changed on disk is read anew. The notes played stay the same.
TEST(MidiFilePlayer, ASongNamedAgainIsNotParsedAgain) {
  const std::string first = WriteOneNoteSong("midi_kept_first.mid");
  const std::string second = WriteOneNoteSong("midi_kept_second.mid");
  cRecordingSink sink;
  cMidiRenderer renderer(sink, 48000);
  cMidiFilePlayer player;
  ASSERT_EQ(player.OpenDevice(&renderer), kMidiPlayerOk);
  std::vector<float> out(48000 * 2);
  for (int request = 0; request < 10; ++request) {
    ASSERT_EQ(player.AddListFromFile(request % 2 == 0 ? first : second, 0), kMidiPlayerOk);
    ASSERT_EQ(player.Play(false, 0), kMidiPlayerOk);
    renderer.Render(out.data(), 4800);
  }
  EXPECT_EQ(player.FilesParsed(), 2u);
  EXPECT_EQ(sink.NotesOn().size(), 10u);  // every request played its song from the start
  // Another name of a kept file is the same file.
  const std::string linked = TestTempPath("midi_kept_link.mid");
  std::remove(linked.c_str());
  std::filesystem::create_hard_link(first, linked);
  ASSERT_EQ(player.AddListFromFile(linked, 0), kMidiPlayerOk);
  EXPECT_EQ(player.FilesParsed(), 2u);
  // A file written anew (another size) is read again; so is one that is no song, once.
  ASSERT_TRUE(test_audio::WriteBytes(
      first,
      Smf(0, 96, {{0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x00, 0x00, 0x90, 0x3E, 0x40, 0x00, 0xFF, 0x2F, 0x00}})));
  ASSERT_EQ(player.AddListFromFile(first, 0), kMidiPlayerOk);
  EXPECT_EQ(player.FilesParsed(), 3u);
  ASSERT_TRUE(test_audio::WriteBytes(second, {'n', 'o', ' ', 's', 'o', 'n', 'g'}));
  EXPECT_EQ(player.AddListFromFile(second, 0), kMidiPlayerBadFile);
  EXPECT_EQ(player.AddListFromFile(second, 0), kMidiPlayerBadFile);
  EXPECT_EQ(player.FilesParsed(), 4u);
  player.CloseDevice();
  for (const std::string& path : {first, second, linked}) std::remove(path.c_str());
}

// While the synthesiser is still loading the renderer has no sink: a song started then waits,
// whatever is pulled, and plays from its first event once the sink arrives; a song stopped while
// waiting leaves nothing behind.
TEST(MidiFilePlayer, ASongStartedBeforeTheSynthesiserIsReadyPlaysFromItsStart) {
  const std::string path = WriteOneNoteSong("midi_late_sink_test.mid");

  cMidiRenderer renderer(48000);
  EXPECT_FALSE(renderer.HasSink());
  cMidiFilePlayer player;
  ASSERT_EQ(player.OpenDevice(&renderer), kMidiPlayerOk);
  ASSERT_EQ(player.AddListFromFile(path, 0), kMidiPlayerOk);
  ASSERT_EQ(player.Play(false, 0), kMidiPlayerOk);
  player.SetMasterVolume(0);
  std::vector<float> out(48000 * 2);
  for (int i = 0; i < 3; ++i) renderer.Render(out.data(), 48000);  // three seconds: the song would be over
  EXPECT_EQ(player.GetStatus().state, 1);
  EXPECT_EQ(player.GetStatus().tick, 0);

  cRecordingSink sink;
  renderer.SetSink(sink);
  EXPECT_TRUE(renderer.HasSink());
  renderer.Render(out.data(), 12000);
  EXPECT_EQ(sink.gain, 1.0f);
  const auto notes = sink.NotesOn();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].shortMsg, 0x00403C90u);
  EXPECT_LT(notes[0].frame, 64);  // in the first slice: nothing of the song was skipped
  EXPECT_EQ(player.GetStatus().state, 1);

  // Stopped and closed before any sink came: detaching hands nothing to anybody.
  cMidiRenderer waiting(48000);
  cMidiFilePlayer other;
  ASSERT_EQ(other.OpenDevice(&waiting), kMidiPlayerOk);
  ASSERT_EQ(other.AddListFromFile(path, 0), kMidiPlayerOk);
  ASSERT_EQ(other.Play(true, 0), kMidiPlayerOk);
  waiting.Render(out.data(), 4800);
  other.Stop();
  other.CloseDevice();
  EXPECT_FALSE(waiting.HasSink());
  player.CloseDevice();
  std::remove(path.c_str());
}

// The most events one 1/60 s pull may hand to the synthesiser (each takes it microseconds, and the
// pull must stay short) beside the channel set-up of a new song.
constexpr size_t kMostEventsInAPull = 2000;
constexpr int kPullFrames = 800;

// Events (beyond a new song's channel set-up) the sink received in each pull of 1/60 s.
std::vector<size_t> EventsPerPull(cMidiRenderer& renderer, cRecordingSink& sink, int pulls) {
  std::vector<float> out(kPullFrames * 2);
  std::vector<size_t> counts;
  for (int i = 0; i < pulls; ++i) {
    const size_t before = sink.events.size();
    renderer.Render(out.data(), kPullFrames);
    counts.push_back(sink.events.size() - before);
  }
  return counts;
}

// A song of `count` note-ons `delta` ticks apart; a tick lasts 1 us (division 1000, 1000 us a
// quarter note).
std::vector<uint8_t> NotePile(int count, uint8_t delta) {
  std::vector<uint8_t> track{0x00, 0xFF, 0x51, 0x03, 0x00, 0x03, 0xE8, 0x00, 0x90, 0x30, 0x40};
  for (int i = 1; i < count; ++i) track.insert(track.end(), {delta, uint8_t(0x30 + i % 48), uint8_t(1 + i % 126)});
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  return Smf(0, 1000, {track});
}

// A song that piles its events up, on one tick or 1 us apart, hands them to the synthesiser at a
// bounded pace: every pull of 1/60 s stays within the bound, and every note still comes, in order.
// Looping, such a song (of no length at all) keeps to the bound too.
TEST(MidiFilePlayer, APileOfEventsGoesOutAtABoundedPaceAndNothingIsLost) {
  constexpr int kNotes = 100000;
  for (const uint8_t delta : {0, 1}) {
    const std::string path = TestTempPath("midi_pile.mid");
    ASSERT_TRUE(test_audio::WriteBytes(path, NotePile(kNotes, delta)));
    for (const bool loop : {false, true}) {
      cRecordingSink sink;
      cMidiRenderer renderer(sink, 48000);
      cMidiFilePlayer player;
      ASSERT_EQ(player.OpenDevice(&renderer), kMidiPlayerOk);
      ASSERT_EQ(player.AddListFromFile(path, 0), kMidiPlayerOk);
      ASSERT_EQ(player.Play(loop, 0), kMidiPlayerOk);
      const size_t setUp = 48 + 80;  // notes off and channel defaults of a new song
      const std::vector<size_t> pulls = EventsPerPull(renderer, sink, 1500);
      for (size_t i = 0; i < pulls.size(); ++i)
        ASSERT_LE(pulls[i] - (i == 0 ? setUp : 0), kMostEventsInAPull) << "pull " << i << ", delta " << int(delta);
      const auto notes = sink.NotesOn();
      ASSERT_GE(notes.size(), static_cast<size_t>(kNotes)) << "delta " << int(delta);
      for (int i = 0; i < kNotes; ++i)
        ASSERT_EQ(notes[i].shortMsg,
                  0x90u | (uint32_t(0x30 + i % 48) << 8) | (uint32_t(i == 0 ? 0x40 : 1 + i % 126) << 16))
            << i;
      player.CloseDevice();
    }
    std::remove(path.c_str());
  }
}

// The same for the stream player: buffer after buffer of events at delta 0.
TEST_F(MidiStream, APileOfEventsGoesOutAtABoundedPace) {
  auto stream = cMidiStreamOut::Open(0, nullptr, &renderer);
  ASSERT_NE(stream, nullptr);
  constexpr int kBuffers = 50, kPerBuffer = 2000;
  std::vector<std::vector<uint8_t>> buffers(kBuffers);
  std::vector<MIDIHDR> headers(kBuffers);
  for (int b = 0; b < kBuffers; ++b) {
    for (int i = 0; i < kPerBuffer; ++i) ShortEvent(buffers[b], 0, 0x00400090u | (uint32_t(0x30 + i % 48) << 8));
    headers[b] = Header(buffers[b]);
    ASSERT_EQ(stream->PrepareHeader(&headers[b]), kMidiOk);
    ASSERT_EQ(stream->Out(&headers[b]), kMidiOk);
  }
  stream->Restart();
  const std::vector<size_t> pulls = EventsPerPull(renderer, sink, 1500);
  for (size_t i = 0; i < pulls.size(); ++i) ASSERT_LE(pulls[i] - (i == 0 ? 80 : 0), kMostEventsInAPull) << "pull " << i;
  EXPECT_EQ(sink.NotesOn().size(), static_cast<size_t>(kBuffers * kPerBuffer));
  for (const MIDIHDR& h : headers) EXPECT_TRUE(h.dwFlags & MHDR_DONE);
}

// Ordinary songs are untouched by that bound: every event of the song reaches the synthesiser, in
// the song's order, in the slice of 64 frames in which it falls due by the song's ticks and tempo
// changes.
void ExpectEveryEventWhenItFallsDue(const std::string& path) {
  cSmfSong song;
  ASSERT_TRUE(LoadSmfSong(path, song)) << path;
  // Each event's time in frames at 48 kHz, and what the synthesiser is to get of it.
  struct cDue {
    double frame;
    std::vector<uint8_t> bytes;
  };
  std::vector<cDue> due;
  double micros = 0;
  uint64_t tick = 0;
  uint32_t tempo = 500000;
  for (size_t i = 0; i < song.events.size(); ++i) {
    const std::vector<uint8_t> bytes = song.BytesOf(i);
    micros += static_cast<double>(song.events[i].tick - tick) * MidiMicrosPerTick(song.division, tempo);
    tick = song.events[i].tick;
    if (bytes[0] == 0xFF && bytes.size() >= 5 && bytes[1] == 0x51 && (bytes[2] | bytes[3] | bytes[4]) != 0)
      tempo = (bytes[2] << 16) | (bytes[3] << 8) | bytes[4];
    if (bytes[0] < 0xF0 || bytes[0] == 0xF0) due.push_back({micros * 48000 / 1e6, bytes});
  }
  const double end =
      (micros + static_cast<double>(song.endTick - tick) * MidiMicrosPerTick(song.division, tempo)) * 48000 / 1e6;
  ASSERT_LT(end, 48000.0 * 7200) << path;  // the test songs last an hour at most

  cRecordingSink sink;
  cMidiRenderer renderer(sink, 48000);
  cMidiFilePlayer player;
  ASSERT_EQ(player.OpenDevice(&renderer), kMidiPlayerOk);
  ASSERT_EQ(player.AddListFromFile(path, 0), kMidiPlayerOk);
  ASSERT_EQ(player.Play(false, 0), kMidiPlayerOk);
  std::vector<float> out(48000 * 2);
  while (player.GetStatus().state == 1 && sink.frame < end + 48000) renderer.Render(out.data(), 48000);
  EXPECT_EQ(player.GetStatus().state, 0) << path;
  // After the new song's notes off and channel defaults; before the notes off of its end.
  const size_t first = 48 + 80;
  ASSERT_EQ(sink.events.size(), first + due.size() + 48) << path;
  for (size_t i = 0; i < due.size(); ++i) {
    const cRecordingSink::Event& got = sink.events[first + i];
    const std::vector<uint8_t>& want = due[i].bytes;
    if (want[0] == 0xF0) {
      ASSERT_EQ(got.longMsg, want) << path << " event " << i;
    } else {
      uint32_t packed = want[0];
      for (size_t k = 1; k < want.size() && k < 3; ++k) packed |= uint32_t(want[k]) << (8 * k);
      ASSERT_EQ(got.shortMsg, packed) << path << " event " << i;
    }
    // Sent at the start of the slice in which it falls due.
    ASSERT_LE(static_cast<double>(got.frame), due[i].frame + 0.5) << path << " event " << i;
    ASSERT_GT(static_cast<double>(got.frame), due[i].frame - cMidiRenderer::kSliceFrames - 0.5)
        << path << " event " << i;
  }
  player.CloseDevice();
}

TEST(MidiFilePlayer, EveryTestSongPlaysEachEventWhenItFallsDue) {
  int songs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(QC4_TESTDATA_DIR) + "/midi")) {
    cSmfSong song;  // the files the loader refuses are not songs
    if (entry.path().extension() != ".mid" || !LoadSmfSong(entry.path().string(), song)) continue;
    ExpectEveryEventWhenItFallsDue(entry.path().string());
    if (HasFatalFailure()) return;
    ++songs;
  }
  EXPECT_GT(songs, 50);
}

// A dense song: every channel set up at its start (bank, programme, volume, pan, effects and the
// pitch-bend range, 14 events each), then eight channels sweeping a controller on every tick of 480
// a quarter note at 120 beats a minute (7,680 events a second) for five seconds, with a note on
// each beat. It keeps to its time.
TEST(MidiFilePlayer, ASongOfDenseControllerSweepsKeepsItsTime) {
  std::vector<uint8_t> track;
  for (uint8_t ch = 0; ch < 16; ++ch)
    for (const auto& [cc, value] : std::initializer_list<std::pair<uint8_t, uint8_t>>{{0, 0},
                                                                                      {32, 0},
                                                                                      {7, 100},
                                                                                      {10, 64},
                                                                                      {91, 40},
                                                                                      {93, 0},
                                                                                      {11, 127},
                                                                                      {101, 0},
                                                                                      {100, 0},
                                                                                      {6, 12},
                                                                                      {38, 0},
                                                                                      {101, 127},
                                                                                      {100, 127}})
      track.insert(track.end(), {0x00, uint8_t(0xB0 | ch), cc, value});
  for (uint8_t ch = 0; ch < 16; ++ch) track.insert(track.end(), {0x00, uint8_t(0xC0 | ch), uint8_t(ch * 5)});
  constexpr int kTicks = 480 * 2 * 5;
  for (int tick = 0; tick < kTicks; ++tick) {
    for (uint8_t ch = 0; ch < 8; ++ch) {
      track.insert(track.end(), {uint8_t(ch == 0 && tick > 0 ? 1 : 0), uint8_t(0xB0 | ch), uint8_t(ch % 2 ? 1 : 11),
                                 uint8_t((tick + ch * 16) % 128)});
    }
    if (tick % 480 == 0) track.insert(track.end(), {0x00, 0x99, 0x24, 0x64});
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  const std::string path = TestTempPath("midi_sweeps.mid");
  ASSERT_TRUE(test_audio::WriteBytes(path, Smf(0, 480, {track})));
  ExpectEveryEventWhenItFallsDue(path);
  std::remove(path.c_str());
}

TEST(MidiFluidSynth, RendersANoteThatIsNotSilent) {
  const std::string font = cFluidSynth::FindSoundFont();
  if (font.empty()) GTEST_SKIP() << "no SoundFont installed";
  cFluidSynth synth(font, 48000);
  ASSERT_TRUE(synth.IsReady());
  synth.ShortMessage(0x00643C90);
  std::vector<float> out(4800 * 2, 0.0f);
  synth.RenderAdd(out.data(), 4800);
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  EXPECT_GT(peak, 0.01f);
}

}  // namespace
}  // namespace midi_stream_test
