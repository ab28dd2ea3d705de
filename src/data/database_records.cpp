/*
 * Declares, reads and writes the record types behind the database lists. Each DeclareFields adds
 * only the fields a given file version holds, so a field that an older version lacks keeps the
 * value its constructor set. Each Load first runs cRecord::Load, then reads any nested list
 * (frames, animations or sword entries), then repairs values from old versions. Each Save writes
 * in the same order that Load reads. Setting S is cleared for versions below 153, and effect
 * parameters from files of version 510 or older are reset to table defaults.
 */
#include "data/database_records.h"

#include <algorithm>

#include "data/vocabulary_tables.h"

namespace {
// Files of versions 151 and 152 carry setting S but older editors left garbage in it.
constexpr uint32_t kSettingSValidFrom = 153;
}  // namespace

// ---------------------------------------------------------------------------------------------

const cFieldTables& cAnimeFrame::PlainTables(uint32_t) {
  // Built once on first use and the version argument is ignored, so every file version reads a
  // frame as pattern, duration, lock-from in that order.
  static const cFieldTables s_tables = PlainFieldTables({
      PlainField(&cAnimeFrame::m_nPattern, "m_nPattern"),
      PlainField(&cAnimeFrame::m_nDuration, "m_nDuration"),
      PlainField(&cAnimeFrame::m_bLockFrom, "m_bLockFrom"),
  });
  return s_tables;
}

cAnimeData::cAnimeData() {
  // Values assigned after ResetFields are the ones a new animation keeps: Q = 1 and a single
  // default frame.
  ResetFields();
  m_bySettingQ = 1;
  m_aFrames.assign(1, cAnimeFrame());
}

void cAnimeData::DeclareFields(uint32_t version) {
  ClearFieldTables();
  // Files older than 55 have no P, Q or R, so these keep the constructor's values.
  if (version >= 55) {
    QC4_DECLARE(m_nSettingP);
    QC4_DECLARE(m_bySettingQ);
    QC4_DECLARE(m_nSettingR);
  }
  QC4_DECLARE(m_strName);
}

// The frames come after the record's own fields; if the field read fails, the frames are not read
// and false is returned.
bool cAnimeData::Load(cDataFile& file) { return cRecord::Load(file) && LoadRecordList(file, m_aFrames); }

bool cAnimeData::Save(cDataFile& file) { return cRecord::Save(file) && SaveRecordList(file, m_aFrames); }

// ---------------------------------------------------------------------------------------------

namespace {
const char* const kBasicAnimeNames[4] = {"立ち", "立ち移動", "飛行", "飛行移動"};
}

cAnimeSetData::cAnimeSetData() {
  ResetFields();
  m_nOffsetA = 4;
  m_nOffsetB = 8;
  // A new set starts with the four basic animations, each named from kBasicAnimeNames.
  m_aAnimes.assign(4, cAnimeData());
  for (size_t i = 0; i < 4; ++i) m_aAnimes[i].m_strName = kBasicAnimeNames[i];
}

void cAnimeSetData::DeclareFields(uint32_t version) {
  ClearFieldTables();
  QC4_DECLARE(m_nOffsetA);
  QC4_DECLARE(m_nOffsetB);
  if (version >= 119) QC4_DECLARE(m_nOffsetC);
  QC4_DECLARE(m_strName);
}

size_t AnimeSetMadeBytes(uint32_t version) {
  // Version 128 and later store the basic animations in the file, so nothing extra is charged;
  // older sets get four animations (record, frame, heap block each) plus one block for their list.
  if (version >= 128) return 0;
  return 4 * (sizeof(cAnimeData) + sizeof(cAnimeFrame) + kHeapBlockBytes) + kHeapBlockBytes;
}

bool cAnimeSetData::Load(cDataFile& file) {
  // The basic animations an older file lacks are made here: charged with the set's count
  // (AnimeSetMadeBytes).
  if (!cRecord::Load(file) || !LoadRecordList(file, m_aAnimes)) return false;
  // For versions below 128, the list is cut or grown to exactly four. Growing default-constructs
  // entries, so a version-120 set with two animations gets entries 2 and 3 with empty names, which
  // the next step fills in.
  if (g_nFileVersion < 119) m_aAnimes.resize(4);
  if (g_nFileVersion < 128) {
    m_aAnimes.resize(4);
    m_aAnimes[2].m_strName = kBasicAnimeNames[2];
    m_aAnimes[3].m_strName = kBasicAnimeNames[3];
  }
  return true;
}

bool cAnimeSetData::Save(cDataFile& file) { return cRecord::Save(file) && SaveRecordList(file, m_aAnimes); }

// ---------------------------------------------------------------------------------------------

cBmpCharaExcData::cBmpCharaExcData() {
  ResetFields();
  m_nCellUnits = 2;
}

void cBmpCharaExcData::DeclareFields(uint32_t version) {
  ClearFieldTables();
  // Setting S exists only from 152 and is cleared below 153, so in practice only values from
  // version-152 files are discarded.
  if (version >= 152) QC4_DECLARE(m_nSettingS);
  // Files older than 172 have no cell-size fields and keep m_nCellUnits = 2.
  if (version >= 172) {
    QC4_DECLARE(m_bCellSize);
    QC4_DECLARE(m_nCellUnits);
  }
  QC4_DECLARE(m_strName);
  QC4_DECLARE(m_strFileName);
}

bool cBmpCharaExcData::Load(cDataFile& file) {
  if (!cRecord::Load(file)) return false;
  if (g_nFileVersion < kSettingSValidFrom) m_nSettingS = 0;
  return true;
}

// ---------------------------------------------------------------------------------------------

cSwordEntry::cSwordEntry() { ResetFields(); }

void cSwordEntry::DeclareFields(uint32_t version) {
  ClearFieldTables();
  QC4_DECLARE(m_nValue1);
  QC4_DECLARE(m_nValue2);
  if (version >= 138) {
    QC4_DECLARE(m_nValue3);
    QC4_DECLARE(m_nValue4);
  }
  QC4_DECLARE(m_nValue5);
  QC4_DECLARE(m_nValue6);
  QC4_DECLARE(m_nValue7);
  QC4_DECLARE(m_nValue8);
  QC4_DECLARE(m_nValue9);
  QC4_DECLARE(m_nValue10);
}

cSwordTypeData::cSwordTypeData() {
  ResetFields();
  m_aEntries.assign(1, cSwordEntry());
  m_aEntries[0].m_nValue10 = 1;
}

void cSwordTypeData::DeclareFields(uint32_t version) {
  ClearFieldTables();
  if (version >= 151) QC4_DECLARE(m_nSettingS);
  QC4_DECLARE(m_strName);
  QC4_DECLARE(m_strText2);
  QC4_DECLARE(m_strPicture);
}

bool cSwordTypeData::Load(cDataFile& file) {
  if (!cRecord::Load(file)) return false;
  // The entries this reader appends start with value 3 set, so that an entry of a file older than
  // 138 (which lacks values 3 and 4) loads with value 3 = 1 and value 4 = 0.
  int32_t n = 0;
  // Each entry takes at least 8 bytes. A count of 0 or less leaves the type with no entries.
  if (!ReadListCount(file, n, 8, sizeof(cSwordEntry))) return false;
  cSwordEntry prototype;
  prototype.m_nValue3 = 1;
  // Unlike LoadList, the old entries are discarded and every entry is loaded over the prototype.
  // If a read fails part way, the list is left partly loaded.
  m_aEntries.assign(static_cast<size_t>(std::max<int32_t>(n, 0)), prototype);
  for (auto& entry : m_aEntries)
    if (!entry.Load(file)) return false;
  // Setting S is declared from 151, so values from version 151 and 152 files are cleared.
  if (g_nFileVersion < kSettingSValidFrom) m_nSettingS = 0;
  return true;
}

bool cSwordTypeData::Save(cDataFile& file) { return cRecord::Save(file) && SaveRecordList(file, m_aEntries); }

// ---------------------------------------------------------------------------------------------

const cFieldTables& cEffectFrame::PlainTables(uint32_t) {
  static const cFieldTables s_tables = PlainFieldTables({
      PlainField(&cEffectFrame::m_nPattern, "m_nPattern"),
      PlainField(&cEffectFrame::m_nDuration, "m_nDuration"),
  });
  return s_tables;
}

cEffectData::cEffectData() {
  ResetFields();
  // An effect with no cell-size fields in its file uses 32 x 32 cells.
  m_nCellWidth = 32;
  m_nCellHeight = 32;
  m_aFrames.assign(1, cEffectFrame());
}

void cEffectData::DeclareFields(uint32_t version) {
  ClearFieldTables();
  if (version >= 151) QC4_DECLARE(m_nSettingS);
  QC4_DECLARE(m_nCellWidth);
  QC4_DECLARE(m_nCellHeight);
  QC4_DECLARE(m_bEnlargeable);
  QC4_DECLARE(m_strName);
  QC4_DECLARE(m_strPicture);
}

bool cEffectData::Load(cDataFile& file) {
  if (!cRecord::Load(file) || !LoadRecordList(file, m_aFrames)) return false;
  if (g_nFileVersion < kSettingSValidFrom) m_nSettingS = 0;
  return true;
}

bool cEffectData::Save(cDataFile& file) { return cRecord::Save(file) && SaveRecordList(file, m_aFrames); }

// ---------------------------------------------------------------------------------------------

cEffectKindData::cEffectKindData() {
  ResetFields();
  // A new entry has kind 1; the database sets entry 0 to kind 0 after loading.
  m_nKind = 1;
}

void cEffectKindData::DeclareFields(uint32_t) {
  ClearFieldTables();
  QC4_DECLARE(m_nKind);
  // All five parameters are declared as one field.
  QC4_DECLARE(m_anParams);
  QC4_DECLARE(m_strName);
}

namespace {
// Files of version 510 or older lack the roughness parameter that later editors added; it takes
// its table default. p is the 0-based parameter index.
constexpr uint32_t kLastVersionWithoutRoughness = 510;
}  // namespace

cCharaEffectData::cCharaEffectData() = default;

bool cCharaEffectData::Load(cDataFile& file) {
  if (!cRecord::Load(file)) return false;
  // Example: a version-500 character effect of kind 4 gets m_anParams[4] replaced with
  // CharaEffectParam(4, 4).nDefault; a kind-10 entry gets index 3 replaced instead. Other kinds
  // are left as read.
  if (g_nFileVersion <= kLastVersionWithoutRoughness) {
    if (m_nKind == 4 || m_nKind == 5) m_anParams[4] = CharaEffectParam(m_nKind, 4).nDefault;
    if (m_nKind == 10) m_anParams[3] = CharaEffectParam(m_nKind, 3).nDefault;
  }
  return true;
}

cScrEffectData::cScrEffectData() = default;

bool cScrEffectData::Load(cDataFile& file) {
  if (!cRecord::Load(file)) return false;
  if (g_nFileVersion <= kLastVersionWithoutRoughness) {
    // Same as for character effects, but for screen effects the affected kinds are 6 and 7.
    if (m_nKind == 6 || m_nKind == 7) m_anParams[4] = ScrEffectParam(m_nKind, 4).nDefault;
    if (m_nKind == 10) m_anParams[3] = ScrEffectParam(m_nKind, 3).nDefault;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------

cPictureData::cPictureData() { ResetFields(); }

void cPictureData::DeclareFields(uint32_t version) {
  ClearFieldTables();
  if (version >= 151) QC4_DECLARE(m_nSettingS);
  QC4_DECLARE(m_strName);
  QC4_DECLARE(m_strFileName);
}

bool cPictureData::Load(cDataFile& file) {
  if (!cRecord::Load(file)) return false;
  if (g_nFileVersion < kSettingSValidFrom) m_nSettingS = 0;
  return true;
}

cSoundData::cSoundData() { ResetFields(); }

void cSoundData::DeclareFields(uint32_t version) {
  ClearFieldTables();
  // Declared as name, S, file name; on disk the numeric group still precedes both strings.
  QC4_DECLARE(m_strName);
  if (version >= 151) QC4_DECLARE(m_nSettingS);
  QC4_DECLARE(m_strFileName);
}

bool cSoundData::Load(cDataFile& file) {
  if (!cRecord::Load(file)) return false;
  if (g_nFileVersion < kSettingSValidFrom) m_nSettingS = 0;
  return true;
}

cBgmData::cBgmData() {
  ResetFields();
  m_nVolume = 100;
}

void cBgmData::DeclareFields(uint32_t version) {
  ClearFieldTables();
  if (version >= 151) QC4_DECLARE(m_nSettingS);
  // Files older than 814 have no volume, so it stays at 100 percent.
  if (version >= 814) QC4_DECLARE(m_nVolume);
  QC4_DECLARE(m_strName);
  QC4_DECLARE(m_strFileName);
}

bool cBgmData::Load(cDataFile& file) {
  if (!cRecord::Load(file)) return false;
  if (g_nFileVersion < kSettingSValidFrom) m_nSettingS = 0;
  return true;
}
