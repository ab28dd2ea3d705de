// The sound requests of game logic, asked on a thread other than the main window's: they wait, in
// order, and reach the main window together in one message when they are sent; asked on the main
// window's own thread, a request plays at once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/log.h"
#include "media/sound/sound_effects.h"
#include "platform/messages.h"

namespace sound_requests_test {
namespace {

constexpr uint32_t kAskOnTheWindowThread = WM_USER + 60;

// What the main window was sent, written on its own thread while the sender waits.
struct cArrived {
  uint32_t nMessage = 0;
  std::vector<int32_t> anSlots;
  bool operator==(const cArrived&) const = default;
};
std::vector<cArrived> s_Arrived;

LRESULT RecordingProc(HWND, uint32_t msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PLAYSOUND) s_Arrived.push_back({msg, {static_cast<int32_t>(wParam)}});
  if (msg == WM_PLAYSOUNDS) {
    const auto* slots = reinterpret_cast<const int32_t*>(lParam);
    s_Arrived.push_back({msg, std::vector<int32_t>(slots, slots + wParam)});
  }
  if (msg == kAskOnTheWindowThread) RequestSound(static_cast<int>(wParam));
  return 0;
}

TEST(SoundRequests, WaitInOrderUntilSentTogetherAndPlayAtOnceOnTheWindowsThread) {
  std::atomic<HWND> window{nullptr};
  std::thread owner([&] {
    window = CreateMessageWindow(&RecordingProc);
    MSG m;
    while (GetMessage(&m)) DispatchMessage(&m);
    DestroyMessageWindow(window);
  });
  while (!window.load()) std::this_thread::yield();
  const HWND previous = g_hMainWnd.exchange(window);
  s_Arrived.clear();

  RequestSound(3);
  RequestDataSound(2);
  RequestDataSound(0);  // none
  RequestSound(3);
  // A message of the window's own answers after the requests, which have not gone yet.
  SendMessage(window, WM_NULL, 0, 0);
  EXPECT_TRUE(s_Arrived.empty());
  SendSoundRequests();
  EXPECT_EQ(s_Arrived, (std::vector<cArrived>{{WM_PLAYSOUNDS, {3, 18, 3}}}));
  SendSoundRequests();  // none waiting: nothing is sent
  EXPECT_EQ(s_Arrived.size(), 1u);

  // On the window's own thread the request plays at once, after those that waited.
  RequestSound(7);
  SendMessage(window, kAskOnTheWindowThread, 5, 0);
  EXPECT_EQ(s_Arrived, (std::vector<cArrived>{{WM_PLAYSOUNDS, {3, 18, 3}}, {WM_PLAYSOUNDS, {7}}, {WM_PLAYSOUND, {5}}}));

  g_hMainWnd = previous;
  ASSERT_TRUE(PostThreadMessage(GetWindowThreadId(window), WM_QUIT, 0, 0));
  owner.join();
}

}  // namespace
}  // namespace sound_requests_test
