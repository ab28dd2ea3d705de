// The window system's library opens with its first call: a hint set before that reaches the library
// as it opens, with the value set last; one set after goes to it directly.
#include <SDL.h>
#include <gtest/gtest.h>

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
