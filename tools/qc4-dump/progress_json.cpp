/*
 * Writes a save's progress as one JSON object: its record fields, then the save time split into
 * named parts, then the carry-over, stage-result and challenge lists and the flag and variable
 * arrays. Each carry-over hero nests its character type in the same shape as a palette character.
 */
#include "progress_json.h"

#include "game_data_json.h"
#include "record_json.h"

void WriteProgress(cJsonWriter& out, const char* key, const cSaveData& save) {
  out.Key(key);
  out.BeginObject();
  WriteRecordFields(out, save);
  out.Key("m_SaveTime");
  out.BeginObject();
  const SAVETIME& t = save.m_SaveTime;
  // The table fixes the key order, from year down to milliseconds, and each part is written as an
  // unsigned number.
  const struct {
    const char* name;
    uint16_t value;
  } parts[] = {
      {"wYear", t.wYear}, {"wMonth", t.wMonth},   {"wDayOfWeek", t.wDayOfWeek}, {"wDay", t.wDay},
      {"wHour", t.wHour}, {"wMinute", t.wMinute}, {"wSecond", t.wSecond},       {"wMilliseconds", t.wMilliseconds}};
  for (const auto& part : parts) {
    out.Key(part.name);
    out.UInt(part.value);
  }
  out.EndObject();
  WriteValueList(out, "m_abCarryStored", save.m_abCarryStored);
  // Each carry-over slot: its five values, then the character type the hero carries, whole.
  WriteRecordList<cSaveHero>(out, "m_aCarryOver", save.m_aCarryOver, [](cJsonWriter& w, const cSaveHero& hero) {
    w.Key("m_CharaType");
    w.BeginObject();
    // Record fields first, then WriteCharaTypeMembers adds cell, flags, conditions, carried item
    // and flows.
    WriteRecordFields(w, hero.m_CharaType);
    WriteCharaTypeMembers(w, hero.m_CharaType);
    w.EndObject();
  });
  WriteRecordList(out, "m_aStageResults", save.m_aStageResults);
  WriteRecordList(out, "m_aChallenge", save.m_aChallenge);
  WriteValueList(out, "m_anWorldFlags", save.m_anWorldFlags);
  WriteValueList(out, "m_anCommonVars", save.m_anCommonVars);
  WriteValueList(out, "m_anCommonVarsBackup", save.m_anCommonVarsBackup);
  out.EndObject();
}
