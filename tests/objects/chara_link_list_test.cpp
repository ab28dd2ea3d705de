// A character's back-links keep the order they were made in whatever is taken out of them, short
// lists and the long ones of a hero that thousands of characters target alike, and each link is
// held once however often it is added.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "objects/chara.h"
#include "objects/chara_link_list.h"

namespace {

// Characters to link (only their addresses are used).
std::vector<cChara>& Charas() {
  static std::vector<cChara> charas(3000);
  return charas;
}

cCharaLink LinkTo(size_t i, int slot = 0) { return cCharaLink{&Charas()[i], slot}; }

// The newest link of a slot, walking from the end as the link searches do.
const cCharaLink* NewestOfSlot(const cCharaLinkList& links, int slot) {
  for (auto link = links.rbegin(); link != links.rend(); ++link)
    if (link->lpChara && link->nSlot == slot) return &*link;
  return nullptr;
}

TEST(CharaLinkList, KeepsTheOrderMadeWhateverGoes) {
  struct Case {
    const char* what;
    size_t count;
    std::function<bool(size_t)> goes;  // by the order made
  };
  for (const Case& c : {
           Case{"a short list, every other", 6, [](size_t i) { return i % 2 == 0; }},
           Case{"oldest half first", 200, [](size_t i) { return i < 100; }},
           Case{"newest half", 200, [](size_t i) { return i >= 100; }},
           Case{"all but every seventh", 3000, [](size_t i) { return i % 7 != 3; }},
           Case{"all", 500, [](size_t) { return true; }},
       }) {
    cCharaLinkList links;
    std::vector<cCharaLink> kept;
    for (size_t i = 0; i < c.count; ++i) links.AddOnce(LinkTo(i, static_cast<int>(i % 5)));
    for (size_t i = 0; i < c.count; ++i) {
      if (c.goes(i))
        links.RemoveAll(LinkTo(i, static_cast<int>(i % 5)));
      else
        kept.push_back(LinkTo(i, static_cast<int>(i % 5)));
    }
    EXPECT_EQ(links.Links(), kept) << c.what;
    EXPECT_EQ(links.size(), kept.size()) << c.what;
    // Every walk passes over what went: the newest link kept is found from the end.
    const auto newest = std::find_if(kept.rbegin(), kept.rend(), [](const cCharaLink& l) { return l.nSlot == 3; });
    const cCharaLink* found = NewestOfSlot(links, 3);
    if (newest == kept.rend()) {
      EXPECT_EQ(found, nullptr) << c.what;
    } else {
      ASSERT_NE(found, nullptr) << c.what;
      EXPECT_EQ(*found, *newest) << c.what;
    }
    // A link made after the removals goes to the end, once (one that stayed stays where it is).
    links.AddOnce(LinkTo(1, 2));
    links.AddOnce(LinkTo(1, 2));
    if (std::find(kept.begin(), kept.end(), LinkTo(1, 2)) == kept.end()) kept.push_back(LinkTo(1, 2));
    EXPECT_EQ(links.Links(), kept) << c.what;
  }
}

TEST(CharaLinkList, HoldsEachLinkOnceAndTakesItOutWherever) {
  for (size_t count : {size_t{4}, size_t{100}}) {  // searched, and indexed
    cCharaLinkList links;
    for (size_t i = 0; i < count; ++i) links.AddOnce(LinkTo(i));
    links.AddOnce(LinkTo(0));              // there already: stays where it is
    links.AddOnce(LinkTo(0, kLinkChild));  // another slot of the same character is another link
    EXPECT_EQ(links.size(), count + 1) << count;
    EXPECT_EQ(links.Links().front(), LinkTo(0)) << count;
    EXPECT_EQ(links.Links().back(), LinkTo(0, kLinkChild)) << count;
    // Taken out and made again, a link moves to the end.
    links.RemoveAll(LinkTo(0));
    links.AddOnce(LinkTo(0));
    EXPECT_EQ(links.Links().back(), LinkTo(0)) << count;
    EXPECT_EQ(links.Links().front(), LinkTo(1)) << count;
    links.RemoveAll(LinkTo(count + 5));  // never linked: nothing changes
    EXPECT_EQ(links.size(), count + 1) << count;
  }
}

TEST(CharaLinkList, EqualLinksAppendedTwiceAllGo) {
  cCharaLinkList links = {LinkTo(0), LinkTo(1), LinkTo(0), LinkTo(2)};
  for (size_t i = 3; i < 60; ++i) links.AddOnce(LinkTo(i));
  EXPECT_EQ(std::count(links.begin(), links.end(), LinkTo(0)), 2);
  links.RemoveAll(LinkTo(0));
  EXPECT_EQ(std::count(links.begin(), links.end(), LinkTo(0)), 0);
  EXPECT_EQ(links.Links().front(), LinkTo(1));
  EXPECT_EQ(links.size(), 59u);
}

TEST(CharaLinkList, ACopyKeepsTheOrderAndChangesApart) {
  cCharaLinkList links;
  for (size_t i = 0; i < 80; ++i) links.AddOnce(LinkTo(i));
  for (size_t i = 10; i < 30; ++i) links.RemoveAll(LinkTo(i));
  cCharaLinkList copy = links;
  EXPECT_EQ(copy.Links(), links.Links());
  copy.RemoveAll(LinkTo(50));
  copy.AddOnce(LinkTo(5));  // there already in the copy
  EXPECT_EQ(copy.size(), 59u);
  EXPECT_EQ(links.size(), 60u);
  cCharaLinkList moved = std::move(copy);
  EXPECT_EQ(moved.size(), 59u);
  EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved-from list is empty
}

}  // namespace
