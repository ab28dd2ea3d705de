#include "core/log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <utility>

#include "core/sjis.h"
#include "platform/files.h"
#include "platform/message_box.h"

std::atomic<int> g_bQuit{0};
std::atomic<HWND> g_hMainWnd{nullptr};
std::atomic<int> g_bDisplayReady{0};
std::atomic<int> g_bWindowed{1};

namespace {
cAppMesBoxHooks g_appMesBoxHooks;
std::mutex g_logMutex;
std::string g_reportPath;
// The report log, opened once when it is begun and written through this descriptor only: a name looked
// up again for each line could by then lead elsewhere (a link or another file put in its place, the
// game folder moved away and its old path made to lead out).
int g_reportFd = -1;
bool g_ecEnabled = false;
std::string g_ecPath;

bool writeLine(int fd, const char* text) {
  std::string line = text;
  line += '\n';
  return write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

int appendReportLine(const char* text) {
  std::lock_guard lock(g_logMutex);
  if (g_reportFd < 0) return 0;
  // A log removed while the game runs has no name left to be read by: its lines are lost.
  struct stat st;
  if (fstat(g_reportFd, &st) != 0 || st.st_nlink == 0) return 0;
  return writeLine(g_reportFd, text) ? 1 : 0;
}

int appendLine(const std::string& path, const char* text) {
  std::lock_guard lock(g_logMutex);
  if (path.empty()) return 0;
  // A log that was never created is not made here (the line is then lost), and one whose place holds
  // a link, FIFO or device is not written through.
  const int fd = OpenRegularFileForAppending(path);
  if (fd < 0) return 0;
  const bool whole = writeLine(fd, text);
  close(fd);
  return whole ? 1 : 0;
}
}  // namespace

size_t FormatBoundedInto(char* buffer, size_t size, const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(buffer, size, format, copy);
  va_end(copy);
  size_t written = 0;
  if (n >= 0) {
    written = static_cast<size_t>(n) < size ? static_cast<size_t>(n) : size - 1;
    if (static_cast<size_t>(n) >= size) written = SjisFitLength(buffer, written, size - 1);
  }
  buffer[written] = '\0';
  return written;
}

std::string FormatBounded(size_t size, const char* format, va_list args) {
  // Formatted on the stack first: most texts are short, and a string of `size` zeros made for each
  // one (a report line for every summon of a missing type, thousands a frame) cost far more than the
  // formatting. A text that does not fit is formatted again at its bound.
  char shortText[512];
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(shortText, sizeof shortText, format, copy);
  va_end(copy);
  if (n >= 0 && static_cast<size_t>(n) < sizeof shortText && static_cast<size_t>(n) < size)
    return std::string(shortText, static_cast<size_t>(n));
  std::string buffer(size, '\0');
  buffer.resize(FormatBoundedInto(buffer.data(), size, format, args));
  return buffer;
}

#define QC4_FORMAT(size, format, out)       \
  va_list args_;                            \
  va_start(args_, format);                  \
  out = FormatBounded(size, format, args_); \
  va_end(args_)

void FormatStr(std::string& out, const char* format, ...) {
  std::string text;
  QC4_FORMAT(kFormatBufferSize, format, text);
  out = std::move(text);
}

void AppendFormat(std::string& out, const char* format, ...) {
  std::string text;
  QC4_FORMAT(kFormatBufferSize, format, text);
  out += text;
}

int ReportLogInit(const char* path) {
  if (!path) return 0;
  std::lock_guard lock(g_logMutex);
  // Begun empty as a new file that replaces the old log, as a save replaces its file: a link in its
  // place is refused (the log would be written elsewhere), and another name of the old file (a hard
  // link, which may lie anywhere) keeps what it held, where emptying the file in place would empty it.
  // The new file is kept open from its making: it is never looked up by name again.
  const int fd = BeginFileAnewForAppending(path);
  if (fd < 0) return 0;
  if (g_reportFd >= 0) close(g_reportFd);
  g_reportFd = fd;
  g_reportPath = path;
  return 1;
}

std::string ReportLogPath() {
  std::lock_guard lock(g_logMutex);
  return g_reportPath;
}

int ReportLogPuts(const char* text) { return appendReportLine(text ? text : ""); }

int ReportLogPrintf(const char* format, ...) {
  std::string text;
  QC4_FORMAT(kFormatBufferSize, format, text);
  return ReportLogPuts(text.c_str());
}

int LogPrintf(const char* format, ...) {
  std::string text;
  QC4_FORMAT(kLogBufferSize, format, text);
  if (!ReportLogPuts(text.c_str())) return 0;
  ECLogPuts(text.c_str());
  return 1;
}

int LogErrorBoxf(const char* format, ...) {
  std::string text;
  QC4_FORMAT(kLogBufferSize, format, text);
  if (!ReportLogPuts(text.c_str())) return 0;
  ECLogPuts(text.c_str());
  ErrorBox(text.c_str());
  return 1;
}

void ECLogInit(int enable, const char* path) {
  std::lock_guard lock(g_logMutex);
  g_ecEnabled = enable != 0;
  g_ecPath = path ? path : "";
}

int ECLogPuts(const char* text) {
  std::string path;
  {
    std::lock_guard lock(g_logMutex);
    if (!g_ecEnabled) return 0;
    path = g_ecPath;
  }
  return appendLine(path, text ? text : "");
}

int ECLogWrite(const char* text) { return ECLogPuts(text); }

int ECLogPrintf(const char* format, ...) {
  {
    std::lock_guard lock(g_logMutex);
    if (!g_ecEnabled) return 0;
  }
  std::string text;
  QC4_FORMAT(kLogBufferSize, format, text);
  return ECLogPuts(text.c_str());
}

void ECLogAndQuit(HWND window, const char* format, ...) {
  std::string text;
  QC4_FORMAT(kLogBufferSize, format, text);
  ECLogPuts(text.c_str());
  FatalStopTo(window);
}

cAppMesBoxHooks SetAppMesBoxHooks(const cAppMesBoxHooks& hooks) { return std::exchange(g_appMesBoxHooks, hooks); }

int AppMesBox(const char* text, const char* caption, unsigned type) {
  auto showOverDisplay = g_appMesBoxHooks.showOverDisplay;
  if (g_bDisplayReady.load() && !g_bWindowed.load() && showOverDisplay) return showOverDisplay(text, caption, type);
  return ShowMessageBox(text, caption, type);
}

int ErrorBox(const char* text) { return AppMesBox(text, "エラー", MB_OK); }

int ErrorBoxf(const char* format, ...) {
  std::string text;
  QC4_FORMAT(kLogBufferSize, format, text);
  return ErrorBox(text.c_str());
}

int DebugErrorBoxf(const char* format, ...) {
  {
    std::lock_guard lock(g_logMutex);
    if (!g_ecEnabled) return 0;
  }
  std::string text;
  QC4_FORMAT(kLogBufferSize, format, text);
  return ErrorBox(text.c_str());
}

void OutOfMemoryQuit() {
  ErrorBox("メモリが不足しています！");
  FatalStop();
}

void FatalStopTo(HWND window) {
  g_bQuit.store(1);
  PostMessage(window, WM_CLOSE, 0, 0);
}

void FatalStop() { FatalStopTo(g_hMainWnd.load()); }
