#pragma once
// A picture made from its file over several frames. The making is DDCreateSurfaceFromFile's own,
// step for step, run on a thread of its own but never beside the game: the game hands it an
// allowance of pixels and waits while it decodes that many rows, and it pauses before the row that
// would pass the allowance until the next one. So a picture of any size costs a frame no more than
// its allowance, the frame the picture is whole in follows from the allowances alone (never from a
// clock), and the picture is made exactly as it would be at once.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "media/graphics/surface_data.h"
#include "platform/bmp/bmp_rows.h"

class cPacedPictureMaking final : BmpRowPacer {
 public:
  // Starts making `made` (zeroed; it must stay where it is) from the file of `path`, as
  // DDCreateSurfaceFromFile does without alias, colour map nor reuse: before this returns the file
  // is read and checked and the surface made, so that a file that cannot be made has Finished with
  // its error code; its rows then come with the allowances.
  cPacedPictureMaking(DDSURFACEDATA& made, const char* path, int bColorKey, int bpp, int memoryType, int memoryKind,
                      int mirrorX, int mirrorY);
  // Gives an unfinished making up, and waits for its thread.
  ~cPacedPictureMaking();
  cPacedPictureMaking(const cPacedPictureMaking&) = delete;
  cPacedPictureMaking& operator=(const cPacedPictureMaking&) = delete;

  // Decodes the rows that `pixels` afford; returns the pixels of the rows decoded.
  int64_t Advance(int64_t pixels);
  // Gives the making up: the rows left are dropped and the making runs to its end at once (its
  // record, made in part, is then the owner's to release).
  void GiveUp();
  // At the process's end, when what the making would finish may be gone: its thread is left paused
  // for good, never resumed.
  void Abandon();

  bool Finished() const { return m_bFinished; }
  int Code() const { return m_nCode; }  // DDCreateSurfaceFromFile's, once finished

 private:
  bool BeforeRow(int pixels) override;
  void Make();
  // Gives the making thread its turn and waits until it pauses or ends.
  void TakeTurn();

  DDSURFACEDATA& m_made;
  std::string m_path;
  int m_nColorKey, m_nBpp, m_nMemoryType, m_nMemoryKind, m_nMirrorX, m_nMirrorY;

  std::mutex m_mutex;
  std::condition_variable m_turnChanged;
  bool m_bMakersTurn = false;
  bool m_bGivenUp = false;
  bool m_bFinished = false;
  int m_nCode = 0;
  int64_t m_nAllowance = 0;
  int64_t m_nDecoded = 0;
  std::thread m_thread;
};
