// "System.ini", the hand-edited settings a finished game comes with: read over the project's key table
// as start-up reads it, then the stage it names looked for as a direct start looks for it.
#include <cstring>
#include <string>
#include <string_view>

#include "core/file_helpers.h"
#include "core/log.h"
#include "data/system_data.h"
#include "fuzz_targets.h"
#include "shell/system_ini.h"
#include "targets/round_trip.h"

bool FuzzSystemIniFile(const uint8_t* data, size_t size) {
  FreshRun();
  const std::vector<cSysParam>& keys = FreshRecord<cSystemData>().m_aIniKeys;
  INISETTINGS settings;
  SetIniDefaults(settings, keys);
  (void)ParseSystemIni(std::string_view(reinterpret_cast<const char*>(data), size), settings, keys);
  // What was read stays inside the settings: the stage's name ends inside its field, the replay keys
  // inside their choices.
  if (std::memchr(settings.FreeStage, '\0', kFreeStageSize) == nullptr) return false;
  for (const INIREPLAYKEY* key : {&settings.Replay_On, &settings.Replay_AutomaticSave, &settings.Replay_PlaybackOrder})
    if (key->bPresent && (key->nValue < 0 || key->nValue > 2)) return false;
  const INIREPLAYKEY& message = settings.Replay_AutomaticMessageProgress;
  if (message.bPresent && (message.nValue < 0 || message.nValue > 21)) return false;
  // The stage named for a direct start, and its newest numbered file (none is there).
  std::string newest;
  if (settings.FreeStage[0] != '\0') (void)FindLastNumberedFileStr(newest, settings.FreeStage, "stg4");
  return true;
}
