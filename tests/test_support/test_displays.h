#pragma once
// The X display numbers the real-window tests may start their X servers on: QC4_TEST_DISPLAYS, a
// list of numbers and ranges ("20-29", "5,7,40-44"), so that tests on a shared machine keep to the
// numbers set aside for them. Unset or empty: any free number (the X server picks it).
#include <cstdlib>
#include <string>
#include <vector>

// The numbers of `list` in its order; false with nothing for a list that is not one (a word, a
// range running backwards, a number past the X server's 65535).
inline bool ParseTestDisplays(const std::string& list, std::vector<int>& numbers) {
  numbers.clear();
  size_t at = 0;
  auto number = [&](int& out) {
    const size_t start = at;
    long value = 0;
    while (at < list.size() && list[at] >= '0' && list[at] <= '9' && value <= 65535)
      value = value * 10 + (list[at++] - '0');
    out = static_cast<int>(value);
    return at > start && value <= 65535;
  };
  auto skipSpaces = [&] {
    while (at < list.size() && list[at] == ' ') ++at;
  };
  skipSpaces();
  while (at < list.size()) {
    int first = 0, last = 0;
    if (!number(first)) return numbers.clear(), false;
    last = first;
    if (at < list.size() && list[at] == '-') {
      ++at;
      if (!number(last) || last < first) return numbers.clear(), false;
    }
    for (int n = first; n <= last; ++n) numbers.push_back(n);
    skipSpaces();
    if (at < list.size() && list[at] != ',') return numbers.clear(), false;
    if (at < list.size()) ++at;
    skipSpaces();
  }
  return true;
}

// QC4_TEST_DISPLAYS as it stands in the environment; `given` tells whether it names any number.
inline bool TestDisplaysFromEnvironment(std::vector<int>& numbers, bool& given) {
  const char* list = std::getenv("QC4_TEST_DISPLAYS");
  given = list && *list;
  if (!given) {
    numbers.clear();
    return true;
  }
  return ParseTestDisplays(list, numbers);
}
