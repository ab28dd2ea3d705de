// A character's shot links lie in chunks that never move, yet the stage's memory ledger counts them as
// one vector of them would hold them: after any run of the changes made to them, the links and the
// room counted must be a vector's given the same changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

#include "objects/shot_links.h"

namespace shot_links_test {
namespace {

cShot* ShotNumbered(size_t n) { return reinterpret_cast<cShot*>((n + 1) * 64); }

// The same change made to the links and to a vector of them.
struct cChange {
  const char* what;
  std::function<void(cShotLinks&)> links;
  std::function<void(std::vector<cShotLink>&)> vector;
};

template <class Links>
void PushLinks(Links& links, size_t count) {
  for (size_t n = 0; n < count; ++n) links.push_back({ShotNumbered(links.size()), n % 2 ? kShotLinkOwner : 0});
}

TEST(ShotLinks, HoldAndCountAsAVectorAfterEachChange) {
  const std::vector<cChange> changes = {
      {"links made one by one past several chunks", [](cShotLinks& l) { PushLinks(l, 9000); },
       [](std::vector<cShotLink>& v) { PushLinks(v, 9000); }},
      {"the last ones taken out",
       [](cShotLinks& l) {
         for (int n = 0; n < 5000; ++n) l.pop_back();
       },
       [](std::vector<cShotLink>& v) {
         for (int n = 0; n < 5000; ++n) v.pop_back();
       }},
      {"one in the middle taken out by the last",
       [](cShotLinks& l) {
         l[1234] = l.back();
         l.pop_back();
       },
       [](std::vector<cShotLink>& v) {
         v[1234] = v.back();
         v.pop_back();
       }},
      {"some erased in order",
       [](cShotLinks& l) { l.EraseIf([](const cShotLink& link) { return link.nKind == kShotLinkOwner; }); },
       [](std::vector<cShotLink>& v) {
         std::erase_if(v, [](const cShotLink& link) { return link.nKind == kShotLinkOwner; });
       }},
      {"more made again", [](cShotLinks& l) { PushLinks(l, 20000); },
       [](std::vector<cShotLink>& v) { PushLinks(v, 20000); }},
      {"a copy of a few over them",
       [](cShotLinks& l) {
         cShotLinks few;
         PushLinks(few, 3);
         l = few;
       },
       [](std::vector<cShotLink>& v) {
         std::vector<cShotLink> few;
         PushLinks(few, 3);
         v = few;
       }},
      {"a copy of many over them",
       [](cShotLinks& l) {
         cShotLinks many;
         PushLinks(many, 70000);
         l = many;
       },
       [](std::vector<cShotLink>& v) {
         std::vector<cShotLink> many;
         PushLinks(many, 70000);
         v = many;
       }},
      {"copied anew", [](cShotLinks& l) { l = cShotLinks(cShotLinks(l)); },
       [](std::vector<cShotLink>& v) { v = std::vector<cShotLink>(std::vector<cShotLink>(v)); }},
      {"cleared", [](cShotLinks& l) { l.clear(); }, [](std::vector<cShotLink>& v) { v.clear(); }},
      {"one made after the clear", [](cShotLinks& l) { PushLinks(l, 1); },
       [](std::vector<cShotLink>& v) { PushLinks(v, 1); }},
  };
  cShotLinks links;
  std::vector<cShotLink> vector;
  for (const cChange& change : changes) {
    change.links(links);
    change.vector(vector);
    EXPECT_EQ(links.Capacity(), vector.capacity()) << change.what;
    ASSERT_EQ(links.size(), vector.size()) << change.what;
    EXPECT_TRUE(std::equal(links.begin(), links.end(), vector.begin())) << change.what;
  }
}

}  // namespace
}  // namespace shot_links_test
