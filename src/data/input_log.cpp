/*
 * Records and plays back a replay's input: two channels of run-length coded words and a list of
 * choice values. The runs live either in the four vectors or, for a large log read through a
 * windowed reader, in a shared cInputRunsFile. Playback reads that file a block at a time through
 * one window per channel. Recording, Save, playback and the queries each check which of the two
 * holds the runs; HoldRunsInMemory moves a file-held log into the vectors, where the same cursors
 * index the same runs. Assign, Take and Reset clear both windows, since they cache blocks of the
 * runs file held before.
 */
#include "data/input_log.h"

#include <algorithm>

namespace {
// One channel of a recorded frame.
void RecordChannel(std::vector<int16_t>& states, std::vector<int32_t>& runs, int16_t word) {
  // A run at INT32_MAX is not lengthened: the same word starts a new state instead, so each run
  // stays within int32.
  if (!states.empty() && !runs.empty() && states.back() == word && runs.back() < INT32_MAX) {
    ++runs.back();
    return;
  }
  states.push_back(word);
  runs.push_back(1);
}

// True only when the two lists have the same length and every run is at least 1; frames is then
// the channel's run total, summed in int64.
bool ChannelPlayable(const std::vector<int16_t>& states, const std::vector<int32_t>& runs, int64_t& frames) {
  frames = 0;
  if (states.size() != runs.size()) return false;
  for (int32_t run : runs) {
    if (run < 1) return false;
    frames += run;
  }
  return true;
}
}  // namespace

cInputLog::cInputLog() {}

void cInputLog::DeclareFields(uint32_t version) {
  ClearFieldTables();
  QC4_DECLARE(m_nSeed);
  if (version >= kReplayClearedVersion) QC4_DECLARE(m_bCleared);
}

bool cInputLog::Load(cDataFile& file) {
  const uint32_t version = g_nFileVersion;
  if (!cRecord::Load(file)) return false;
  // Only a fresh log read through a windowed reader leaves its runs in the file; any other log
  // reads all five lists into the vectors below.
  if (file.Reader() && !m_pRunsFile && m_anDirStates.empty() && m_anButtonStates.empty() && m_anDirRuns.empty() &&
      m_anButtonRuns.empty()) {
    // Left in the file, read once here to check them: a log of millions of runs makes nothing. A
    // short log is then read into the lists.
    auto runs = std::make_shared<cInputRunsFile>();
    runs->reader = file.Reader();
    // This order (direction states, button states, choice values, direction runs, button runs) is
    // the one both Save paths write.
    if (!cInputRunsFile::ReadSpan(file, 2, runs->states[0]) || !cInputRunsFile::ReadSpan(file, 2, runs->states[1]))
      return false;
    if (version >= kReplayValuesVersion && !LoadValueList(file, m_anValues)) return false;
    if (!cInputRunsFile::ReadSpan(file, 4, runs->runs[0]) || !cInputRunsFile::ReadSpan(file, 4, runs->runs[1]))
      return false;
    // Check reads every run once to work out frames, playable and the block sums that later reads
    // are compared with; a failed read there fails the load.
    if (!runs->Check(file)) return false;
    const size_t bytes = runs->Bytes();
    m_pRunsFile = std::move(runs);
    m_aRunsWindows[0].Clear();
    m_aRunsWindows[1].Clear();
    // A log of some minutes' play is held as read, charged as it is.
    if (bytes <= kInputRunsHeldBytes) {
      if (!file.ChargeAccount(bytes)) return false;
      HoldRunsInMemory();
    }
    return true;
  }
  if (!LoadValueList(file, m_anDirStates) || !LoadValueList(file, m_anButtonStates)) return false;
  if (version >= kReplayValuesVersion && !LoadValueList(file, m_anValues)) return false;
  return LoadValueList(file, m_anDirRuns) && LoadValueList(file, m_anButtonRuns);
}

bool cInputLog::SaveRunsFile(cDataFile& file) const {
  // The lists as the file holds them, a chunk at a time.
  std::vector<int32_t> chunk(cInputRunsWindow::kRuns);
  // Each chunk starts at a multiple of kRuns, which is one block, so every read covers whole
  // blocks as ReadList requires. States are read as int16 into the int32 buffer and written as n·2
  // bytes.
  auto saveList = [&](const cInputListSpan& span, size_t elementBytes, int channel) {
    file.WriteInt32(static_cast<int32_t>(span.count));
    for (uint32_t at = 0; at < span.count; at += cInputRunsWindow::kRuns) {
      const uint32_t n = std::min(cInputRunsWindow::kRuns, span.count - at);
      const bool read = elementBytes == 2
                            ? m_pRunsFile->ReadStates(channel, at, n, reinterpret_cast<int16_t*>(chunk.data()))
                            : m_pRunsFile->ReadRuns(channel, at, n, chunk.data());
      // A block that changed since the load fails the save, with the lists before it already
      // written.
      if (!read) return false;
      file.Write(chunk.data(), size_t{n} * elementBytes);
    }
    return true;
  };
  if (!saveList(m_pRunsFile->states[0], 2, 0) || !saveList(m_pRunsFile->states[1], 2, 1)) return false;
  SaveValueList(file, m_anValues);
  return saveList(m_pRunsFile->runs[0], 4, 0) && saveList(m_pRunsFile->runs[1], 4, 1);
}

bool cInputLog::Save(cDataFile& file) {
  if (!cRecord::Save(file)) return false;
  if (m_pRunsFile) return SaveRunsFile(file);
  SaveValueList(file, m_anDirStates);
  SaveValueList(file, m_anButtonStates);
  SaveValueList(file, m_anValues);
  SaveValueList(file, m_anDirRuns);
  SaveValueList(file, m_anButtonRuns);
  return true;
}

void cInputLog::RecordInputFrame(int16_t dir, int16_t button) {
  // Appending needs the runs in the vectors, so a file-held log is read into them first and the
  // new frame continues its last runs.
  if (m_pRunsFile) HoldRunsInMemory();
  RecordChannel(m_anDirStates, m_anDirRuns, dir);
  RecordChannel(m_anButtonStates, m_anButtonRuns, button);
}

int cInputLog::PlayInputFrame(int16_t& dir, int16_t& button) {
  if (m_pRunsFile) {
    // The same walk over the runs as read from the file; a file cut short since it loaded ends the
    // play where it was cut.
    cInputRunsWindow& dirs = m_aRunsWindows[0];
    cInputRunsWindow& buttons = m_aRunsWindows[1];
    // Hold fails when the channel's runs are used up or its file no longer holds that block as it
    // did at the load; either case ends the play.
    if (!dirs.Hold(*m_pRunsFile, 0, m_nDirIndex) || !buttons.Hold(*m_pRunsFile, 1, m_nButtonIndex)) return 1;
    dir = dirs.states[m_nDirIndex - dirs.first];
    // For a run of 3 the position goes 1, 2, 3; at 3 the cursor moves to the next state and the
    // position returns to 0.
    if (++m_nDirRunPos >= dirs.runs[m_nDirIndex - dirs.first]) {
      m_nDirRunPos = 0;
      ++m_nDirIndex;
    }
    button = buttons.states[m_nButtonIndex - buttons.first];
    if (++m_nButtonRunPos >= buttons.runs[m_nButtonIndex - buttons.first]) {
      m_nButtonRunPos = 0;
      ++m_nButtonIndex;
    }
    return 0;
  }
  // A channel whose runs fall short of its states ends where its runs end: the frame count of a
  // state without a run is unknown.
  if (m_nDirIndex >= m_anDirStates.size() || m_nDirIndex >= m_anDirRuns.size()) return 1;
  if (m_nButtonIndex >= m_anButtonStates.size() || m_nButtonIndex >= m_anButtonRuns.size()) return 1;
  dir = m_anDirStates[m_nDirIndex];
  if (++m_nDirRunPos >= m_anDirRuns[m_nDirIndex]) {
    m_nDirRunPos = 0;
    ++m_nDirIndex;
  }
  button = m_anButtonStates[m_nButtonIndex];
  if (++m_nButtonRunPos >= m_anButtonRuns[m_nButtonIndex]) {
    m_nButtonRunPos = 0;
    ++m_nButtonIndex;
  }
  return 0;
}

void cInputLog::RecordInputValue(int32_t value) { m_anValues.push_back(value); }

int32_t cInputLog::PlayInputValue() {
  // Past the last value each call returns 0 and the cursor stays where it is.
  if (m_nValueIndex >= m_anValues.size()) return 0;
  return m_anValues[m_nValueIndex++];
}

void cInputLog::AssignInputLog(const cInputLog& source) {
  if (&source == this) return;
  m_anDirStates = source.m_anDirStates;
  m_anButtonStates = source.m_anButtonStates;
  m_anDirRuns = source.m_anDirRuns;
  m_anButtonRuns = source.m_anButtonRuns;
  m_anValues = source.m_anValues;
  m_nSeed = source.m_nSeed;
  m_bCleared = source.m_bCleared;
  // The runs file is shared, not copied: both logs play from the same read-only cInputRunsFile,
  // each through its own windows and cursors.
  m_pRunsFile = source.m_pRunsFile;
  m_aRunsWindows[0].Clear();
  m_aRunsWindows[1].Clear();
}

void cInputLog::TakeInputLog(cInputLog& source) {
  if (&source == this) return;
  m_anDirStates = std::move(source.m_anDirStates);
  m_anButtonStates = std::move(source.m_anButtonStates);
  m_anDirRuns = std::move(source.m_anDirRuns);
  m_anButtonRuns = std::move(source.m_anButtonRuns);
  m_anValues = std::move(source.m_anValues);
  m_nSeed = source.m_nSeed;
  m_bCleared = source.m_bCleared;
  m_pRunsFile = std::move(source.m_pRunsFile);
  m_aRunsWindows[0].Clear();
  m_aRunsWindows[1].Clear();
  // The source is then reset, so its seed, flag, lists and cursors are cleared.
  source.ResetInputLog();
}

void cInputLog::ResetInputLog() {
  ResetFields();
  m_anDirStates.clear();
  m_anButtonStates.clear();
  m_anDirRuns.clear();
  m_anButtonRuns.clear();
  m_anValues.clear();
  m_pRunsFile.reset();
  m_aRunsWindows[0].Clear();
  m_aRunsWindows[1].Clear();
  RewindPlayback();
}

void cInputLog::RewindPlayback() {
  m_nDirIndex = 0;
  m_nButtonIndex = 0;
  m_nValueIndex = 0;
  m_nDirRunPos = 0;
  m_nButtonRunPos = 0;
}

bool cInputLog::IsPlayable() const {
  if (m_pRunsFile) return m_pRunsFile->playable;
  int64_t dirFrames = 0, buttonFrames = 0;
  return ChannelPlayable(m_anDirStates, m_anDirRuns, dirFrames) &&
         ChannelPlayable(m_anButtonStates, m_anButtonRuns, buttonFrames) && dirFrames == buttonFrames;
}

int64_t cInputLog::RecordedFrames() const {
  if (m_pRunsFile) return m_pRunsFile->frames[0];
  int64_t frames = 0;
  for (int32_t run : m_anDirRuns) frames += run;
  return frames;
}

bool cInputLog::IsEmpty() const { return m_anDirStates.empty() && (!m_pRunsFile || m_pRunsFile->states[0].count == 0); }

void cInputLog::HoldRunsInMemory() {
  if (!m_pRunsFile) return;
  // Moving the pointer out leaves m_pRunsFile null, so the log is memory-held from here on, while
  // the local keeps the file alive for the reads. The cursors are kept and index the same runs.
  const std::shared_ptr<const cInputRunsFile> runs = std::move(m_pRunsFile);
  m_aRunsWindows[0].Clear();
  m_aRunsWindows[1].Clear();
  std::vector<int16_t>* states[2] = {&m_anDirStates, &m_anButtonStates};
  std::vector<int32_t>* lengths[2] = {&m_anDirRuns, &m_anButtonRuns};
  for (int channel = 0; channel < 2; ++channel) {
    // A file cut short since it loaded keeps what it still holds of a list: nothing.
    states[channel]->resize(runs->states[channel].count);
    if (!runs->ReadStates(channel, 0, runs->states[channel].count, states[channel]->data())) states[channel]->clear();
    lengths[channel]->resize(runs->runs[channel].count);
    if (!runs->ReadRuns(channel, 0, runs->runs[channel].count, lengths[channel]->data())) lengths[channel]->clear();
  }
}
