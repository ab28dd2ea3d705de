// QC4_TEST_DISPLAYS, the display numbers the real-window tests may take on a shared machine: the
// list is read as written (numbers, ranges, spaces after commas) and refused whole when it is not
// one; an X server is started on the first free number of the list, and one in use is passed over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "test_support/temp_dir.h"
#include "test_support/test_displays.h"
#include "test_support/x_session.h"

namespace fs = std::filesystem;
using x_session::cXServer;

namespace {

TEST(TestDisplays, ListsAreReadAsWrittenAndRefusedWholeWhenMalformed) {
  struct Case {
    const char* list;
    bool ok;
    std::vector<int> numbers;
  };
  const Case cases[] = {
      {"", true, {}},
      {"7", true, {7}},
      {"20-23", true, {20, 21, 22, 23}},
      {"5,7, 40-41 ,3", true, {5, 7, 40, 41, 3}},
      {"65535", true, {65535}},
      {"x", false, {}},
      {"5,,7", false, {}},
      {"9-3", false, {}},
      {"3-", false, {}},
      {"65536", false, {}},
      {"4 5", false, {}},
      {":5", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> numbers{99};
    EXPECT_EQ(ParseTestDisplays(c.list, numbers), c.ok) << c.list;
    EXPECT_EQ(numbers, c.numbers) << c.list;
  }
}

// Sets QC4_TEST_DISPLAYS while it lives, and puts the old value back.
class cDisplaysSetting {
 public:
  explicit cDisplaysSetting(const std::string& list) {
    if (const char* old = std::getenv("QC4_TEST_DISPLAYS")) m_Old = old;
    ::setenv("QC4_TEST_DISPLAYS", list.c_str(), 1);
  }
  ~cDisplaysSetting() {
    if (m_Old)
      ::setenv("QC4_TEST_DISPLAYS", m_Old->c_str(), 1);
    else
      ::unsetenv("QC4_TEST_DISPLAYS");
  }
  cDisplaysSetting(const cDisplaysSetting&) = delete;
  cDisplaysSetting& operator=(const cDisplaysSetting&) = delete;

 private:
  std::optional<std::string> m_Old;
};

// Two numbers that no X server holds (no lock file), from the numbers the machine's own
// QC4_TEST_DISPLAYS allows, or from a range far above the usual ones when it is unset.
std::vector<int> TwoFreeNumbers() {
  std::vector<int> allowed;
  bool given = false;
  if (!TestDisplaysFromEnvironment(allowed, given)) return {};
  if (!given)
    for (int n = 700; n < 800; ++n) allowed.push_back(n);
  std::vector<int> free;
  for (int n : allowed)
    if (free.size() < 2 && !fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) free.push_back(n);
  return free;
}

TEST(TestDisplays, TheXServerTakesTheFirstFreeNumberOfTheList) {
  const std::vector<int> free = TwoFreeNumbers();
  if (free.size() < 2) GTEST_SKIP() << "fewer than two free display numbers to try";
  const fs::path dir = TestTempDir() / "test-displays";
  fs::create_directories(dir);
  const std::string first = std::to_string(free[0]), second = std::to_string(free[1]);

  cXServer holder;
  {
    const cDisplaysSetting only(first);
    ASSERT_NO_FATAL_FAILURE(holder.Start("320x240", 24, dir / "xvfb-first.log"));
  }
  EXPECT_EQ(holder.Name(), ":" + first);
  // The first number is taken now: the next server passes over it.
  cXServer next;
  {
    const cDisplaysSetting both(first + "," + second);
    ASSERT_NO_FATAL_FAILURE(next.Start("320x240", 24, dir / "xvfb-second.log"));
  }
  EXPECT_EQ(next.Name(), ":" + second);
}

}  // namespace
