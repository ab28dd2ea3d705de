/*
 * Runs DDCreateSurfaceFromFile on a worker thread that takes turns with the game rather than
 * running beside it. m_bMakersTurn, under m_mutex, says whose turn it is. TakeTurn hands the turn
 * to the worker and blocks until the worker hands it back. BeforeRow, called before each row,
 * either spends the allowance or hands the turn back. Advance and GiveUp set the shared fields
 * first and then take a turn.
 */
#include "media/graphics/paced_picture_making.h"

#include "media/graphics/surface.h"

cPacedPictureMaking::cPacedPictureMaking(DDSURFACEDATA& made, const char* path, int bColorKey, int bpp, int memoryType,
                                         int memoryKind, int mirrorX, int mirrorY)
    : m_made(made),
      m_path(path ? path : ""),
      m_nColorKey(bColorKey),
      m_nBpp(bpp),
      m_nMemoryType(memoryType),
      m_nMemoryKind(memoryKind),
      m_nMirrorX(mirrorX),
      m_nMirrorY(mirrorY) {
  // The thread starts here, but Make waits for m_bMakersTurn, so nothing decodes until the
  // TakeTurn below.
  m_thread = std::thread([this] { Make(); });
  // The first turn, of no pixels: up to the first row.
  TakeTurn();
}

cPacedPictureMaking::~cPacedPictureMaking() {
  // A thread detached by Abandon is neither given up nor joined.
  if (!m_thread.joinable()) return;
  GiveUp();
  m_thread.join();
}

int64_t cPacedPictureMaking::Advance(int64_t pixels) {
  if (m_bFinished || pixels <= 0) return 0;
  int64_t before = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nAllowance = pixels;
    before = m_nDecoded;
  }
  TakeTurn();
  std::lock_guard<std::mutex> lock(m_mutex);
  // Only whole rows count: with an allowance of 1000 and rows of 300 this returns 900, and a row
  // wider than the allowance gives 0. The leftover allowance is overwritten by the next Advance.
  return m_nDecoded - before;
}

void cPacedPictureMaking::GiveUp() {
  if (m_bFinished) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bGivenUp = true;
  }
  TakeTurn();
}

void cPacedPictureMaking::Abandon() {
  if (m_thread.joinable()) m_thread.detach();
}

bool cPacedPictureMaking::BeforeRow(int pixels) {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    // Checked on every wake, so a GiveUp resumes a paused making only to have it drop its
    // remaining rows.
    if (m_bGivenUp) return false;
    if (pixels <= m_nAllowance) {
      m_nAllowance -= pixels;
      m_nDecoded += pixels;
      return true;
    }
    // Paused until the game's next turn.
    m_bMakersTurn = false;
    m_turnChanged.notify_all();
    m_turnChanged.wait(lock, [this] { return m_bMakersTurn; });
  }
}

void cPacedPictureMaking::Make() {
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_turnChanged.wait(lock, [this] { return m_bMakersTurn; });
  }
  SetBmpRowPacer(this);
  const int code = DDCreateSurfaceFromFile(&m_made, m_path.c_str(), m_nColorKey, m_nBpp, m_nMemoryType, m_nMemoryKind,
                                           0, 0, m_nMirrorX, m_nMirrorY, 0);
  SetBmpRowPacer(nullptr);
  std::lock_guard<std::mutex> lock(m_mutex);
  m_nCode = code;
  m_bFinished = true;
  // Clearing the turn releases whichever TakeTurn is waiting, even when the file failed before any
  // row.
  m_bMakersTurn = false;
  m_turnChanged.notify_all();
}

void cPacedPictureMaking::TakeTurn() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_bMakersTurn = true;
  m_turnChanged.notify_all();
  m_turnChanged.wait(lock, [this] { return !m_bMakersTurn; });
}
