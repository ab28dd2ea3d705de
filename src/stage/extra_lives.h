#pragma once
// Extra lives for the score at a stage's end: one per score step crossed by the score total.
#include <cstdint>

#include "data/save_data.h"

// Lives stop here.
constexpr int32_t kMaxLives = 99;

// The most score steps one stage end shows: far more than any designed step brings (each is shown
// for half a second), so that a step of 1 with a score of billions cannot hold the game for years.
constexpr int64_t kMaxExtraLivesShown = 999;

// The extra lives a raise of the score total from oldTotal to newTotal brings, given to progress:
// none with unlimited lives, without the project's extra lives by score or with a step of 0 or
// below. Every score step crossed is one life, shown (chime and window) even when the lives have
// already reached 99, where they stay; at most kMaxExtraLivesShown steps count. showLife is called
// once per step counted (its display); it may be null. Returns the steps counted.
int GrantExtraLives(cSaveData& progress, int64_t oldTotal, int64_t newTotal, void (*showLife)());
