// The key names that --help and docs/command-line.md give for input scripts: every named key is there, and
// every name given is one the script reader takes.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/input/virtual_keys.h"
#include "shell/command_line.h"

namespace {

// The names listed after `marker` up to the next empty line, after the list's "):" opening; ranges
// such as "F1..F24" are expanded.
std::set<std::string> ListedKeyNames(const std::string& text, const std::string& marker) {
  std::set<std::string> names;
  size_t start = text.find(marker);
  if (start == std::string::npos) return names;
  start = text.find("):", start);
  if (start == std::string::npos) return names;
  const size_t end = text.find("\n\n", start);
  std::string list = text.substr(start + 2, end - start - 2);
  for (char& c : list)
    if (c == ',' || c == '\n') c = ' ';
  std::istringstream words(list);
  std::string word;
  while (words >> word) {
    const size_t dots = word.find("..");
    if (dots == std::string::npos && word.back() == '.') word.pop_back();  // the sentence's end
    if (dots == std::string::npos) {
      names.insert(word);
      continue;
    }
    // "A..Z", "0..9", "F1..F24", "NUMPAD0..NUMPAD9": a shared prefix and the first and last value.
    const std::string first = word.substr(0, dots), last = word.substr(dots + 2);
    size_t prefix = 0;
    while (prefix < first.size() && !std::isdigit(static_cast<unsigned char>(first[prefix]))) ++prefix;
    if (first.size() == 1) {
      for (char c = first[0]; c <= last[0]; ++c) names.insert(std::string(1, c));
    } else {
      const int from = std::stoi(first.substr(prefix)), to = std::stoi(last.substr(prefix));
      for (int i = from; i <= to; ++i) names.insert(first.substr(0, prefix) + std::to_string(i));
    }
  }
  return names;
}

std::set<std::string> NamedKeys() {
  std::set<std::string> names;
  for (int vk = 1; vk <= 255; ++vk)
    if (*VirtualKeyName(vk)) names.insert(VirtualKeyName(vk));
  return names;
}

TEST(UsageText, ListsEveryKeyNameOfInputScripts) {
  const std::set<std::string> listed = ListedKeyNames(UsageText(), "Key names of --input");
  EXPECT_EQ(listed, NamedKeys());
  for (const std::string& name : listed) EXPECT_GT(VirtualKeyFromName(name.c_str()), 0) << name;
  EXPECT_GT(VirtualKeyFromName("ESC"), 0);
  EXPECT_GT(VirtualKeyFromName("ENTER"), 0);
}

// The keys that play: the moving keys and game buttons of the fixed key table, the pause and replay
// keys with when a game may switch them off, and how the options screen is used.
TEST(UsageText, ListsThePlayKeysAndTheOptionsScreen) {
  const std::string text = UsageText();
  const size_t at = text.find("Play keys");
  ASSERT_NE(at, std::string::npos) << text;
  const std::string keys = text.substr(at, text.find("\n\n", at) - at);
  for (const char* row : {"  LEFT RIGHT UP DOWN ", "  Z X C V A S D F ", "  SPACE ", "  F1 / F2 ", "  F3 ", "  ESC "})
    EXPECT_NE(keys.find(std::string("\n") + row), std::string::npos) << row << "\n" << keys;
  EXPECT_NE(keys.find("where the game lets stages pause"), std::string::npos) << keys;
  EXPECT_NE(keys.find("where the game keeps\n                     replays"), std::string::npos) << keys;
  EXPECT_NE(keys.find("The options screen: choose a row"), std::string::npos) << keys;
  for (size_t from = 0, end; (end = keys.find('\n', from)) != std::string::npos; from = end + 1)
    EXPECT_LE(end - from, 96u) << keys.substr(from, end - from);
}

TEST(UsageText, TheCommandLineDocListsTheSameKeyNames) {
  std::ifstream in(std::string(QC4_SOURCE_DIR) + "/docs/command-line.md", std::ios::binary);
  const std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(doc.empty());
  std::string list = doc;
  std::erase(list, '`');
  EXPECT_EQ(ListedKeyNames(list, "Key names of --input"), NamedKeys());
}

// scripts/play answers --help and checks options from its copy of the help text, without a build: the
// copy is the text as qc4 prints it (after a change to the text, write it again with
// `build/release/src/qc4 --help > scripts/qc4-usage.txt`).
TEST(UsageText, ThePlayScriptsCopyIsTheTextAsPrinted) {
  std::ifstream in(std::string(QC4_SOURCE_DIR) + "/scripts/qc4-usage.txt", std::ios::binary);
  const std::string copy((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(copy, UsageText());
}

// What a player reaches for beside the game keys: the hang-up's exit status (128 + SIGHUP) among the
// exit statuses, and the full-screen switch among the window keys, in --help and in the README and the command line's
// doc alike.
TEST(UsageText, TheHangUpsStatusAndTheFullScreenSwitchAreListedInHelpAndReadme) {
  std::ifstream in(std::string(QC4_SOURCE_DIR) + "/README.md", std::ios::binary);
  const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(readme.empty());
  std::ifstream docIn(std::string(QC4_SOURCE_DIR) + "/docs/command-line.md", std::ios::binary);
  const std::string doc((std::istreambuf_iterator<char>(docIn)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(doc.empty());
  const std::string help = UsageText();
  const std::string statuses = help.substr(help.find("Exit status:"));
  EXPECT_NE(statuses.find("129"), std::string::npos) << statuses;
  EXPECT_NE(statuses.find("SIGHUP"), std::string::npos) << statuses;
  EXPECT_NE(doc.find("\n| 129, 130, 143 | a hang-up (SIGHUP"), std::string::npos);
  const std::string windowKeys = help.substr(help.find("Window keys:"));
  EXPECT_NE(windowKeys.find("Alt+Enter or F11 switches between the window and full screen"), std::string::npos)
      << windowKeys;
  EXPECT_NE(readme.find("\n| Alt+Enter, F11 | switch between the window and full screen"), std::string::npos);
}

}  // namespace
