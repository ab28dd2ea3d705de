#pragma once
// Whether characters' shot links are exactly those of the live shots: each character holds one link
// {shot, 0} for every shot that aims at it and one {shot, 4} for every shot it fired, in any order,
// and nothing else; and a shot entered in the links finds its own entry where it noted it, so that
// it leaves without searching.
//
//   EXPECT_TRUE(ShotLinksMatch({&owner, &target}, liveShots));
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "objects/chara_base.h"
#include "objects/shot.h"

inline bool HoldsAt(const cCharaBase& chara, int32_t slot, const cShotLink& link) {
  return slot >= 0 && static_cast<size_t>(slot) < chara.m_aShotLinks.size() &&
         chara.m_aShotLinks[static_cast<size_t>(slot)] == link;
}

template <class Shots>
::testing::AssertionResult ShotLinksMatch(const std::vector<const cCharaBase*>& charas, const Shots& shots) {
  for (size_t c = 0; c < charas.size(); ++c) {
    std::vector<cShotLink> expected;
    for (const cShot& shot : shots) {
      if (shot.m_lpTarget == charas[c]) expected.push_back({const_cast<cShot*>(&shot), kShotLinkTarget});
      if (shot.m_lpOwner == charas[c]) expected.push_back({const_cast<cShot*>(&shot), kShotLinkOwner});
    }
    const cShotLinks& links = charas[c]->m_aShotLinks;
    if (links.size() != expected.size() || !std::is_permutation(links.begin(), links.end(), expected.begin()))
      return ::testing::AssertionFailure()
             << "character " << c << " holds " << links.size() << " links, " << expected.size() << " expected";
  }
  for (const cShot& shot : shots) {
    if (shot.m_lpLinksEntered != &shot) continue;
    cShot* self = const_cast<cShot*>(&shot);
    if ((shot.m_lpTarget && !HoldsAt(*shot.m_lpTarget, shot.m_nTargetLinkSlot, {self, kShotLinkTarget})) ||
        (shot.m_lpOwner && !HoldsAt(*shot.m_lpOwner, shot.m_nOwnerLinkSlot, {self, kShotLinkOwner})))
      return ::testing::AssertionFailure() << "shot " << shot.m_nNumber << " lost its place in its links";
  }
  return ::testing::AssertionSuccess();
}
