// The window system's library opens with its first call: a hint set before that reaches the library
// as it opens, with the value set last; one set after goes to it directly.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(SdlLibraryTest, HintsSetBeforeTheLibraryOpensReachIt) {
  SDL_SetHint("QC4_TEST_HINT_EARLY", "first");
  SDL_SetHint("QC4_TEST_HINT_EARLY", "second");
  // Asking for a hint opens the library (when nothing has yet).
  const char* early = SDL_GetHint("QC4_TEST_HINT_EARLY");
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(std::string(early), "second");

  SDL_SetHint("QC4_TEST_HINT_LATE", "late");
  const char* late = SDL_GetHint("QC4_TEST_HINT_LATE");
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(std::string(late), "late");
}

// A hint cleared (set to no value) before the library opens is cleared in it, not set to empty text;
// a hint the environment names keeps the environment's value, and setting it reports the refusal.
TEST(SdlLibraryEarlyHintTest, ClearedAndEnvironmentHintsBehaveAsTheLibraryWould) {
  setenv("QC4_TEST_HINT_FROM_ENV", "env", 1);
  EXPECT_EQ(SDL_SetHint("QC4_TEST_HINT_FROM_ENV", "program"), SDL_FALSE);
  SDL_SetHint("QC4_TEST_HINT_CLEARED", "set");
  SDL_SetHint("QC4_TEST_HINT_CLEARED", nullptr);

  EXPECT_EQ(SDL_GetHint("QC4_TEST_HINT_CLEARED"), nullptr);
  const char* fromEnv = SDL_GetHint("QC4_TEST_HINT_FROM_ENV");
  ASSERT_NE(fromEnv, nullptr);
  EXPECT_EQ(std::string(fromEnv), "env");
  unsetenv("QC4_TEST_HINT_FROM_ENV");
}
