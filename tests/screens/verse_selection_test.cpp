// The selection model: an anchor and a focus, a range only when they differ.
#include <gtest/gtest.h>

#include <vector>

#include "screens/text_ui/verse_selection.hpp"

namespace lectio {
namespace {

TEST(VerseSelection, AnchorAndFocusMakeARangeEitherWay) {
  enum Op { Set, Extend, Clear };
  const struct {
    std::vector<std::pair<Op, int>> ops;
    int first, last;
    bool range;
  } cases[] = {
      {{}, -1, -1, false},
      {{{Set, 4}}, 4, 4, false},  // one verse is a place to extend from
      {{{Set, 4}, {Extend, 7}}, 4, 7, true},
      {{{Set, 4}, {Extend, 2}}, 2, 4, true},                // backwards
      {{{Set, 4}, {Extend, 7}, {Extend, 4}}, 4, 4, false},  // back to the anchor
      {{{Extend, 5}}, 5, 5, false},                         // no anchor: the verse itself
      {{{Set, 4}, {Extend, 7}, {Set, 9}}, 9, 9, false},     // a plain choice drops the range
      {{{Set, 4}, {Extend, 7}, {Clear, 0}}, -1, -1, false},
  };
  for (const auto& c : cases) {
    VerseSelection s;
    for (const auto& [op, row] : c.ops) {
      if (op == Set) s.Set(row);
      else if (op == Extend) s.ExtendTo(row);
      else s.Clear();
    }
    EXPECT_EQ(s.isRange(), c.range);
    if (c.first >= 0) {
      EXPECT_EQ(s.first(), c.first);
      EXPECT_EQ(s.last(), c.last);
    } else {
      EXPECT_TRUE(s.empty());
    }
    EXPECT_EQ(s.Contains(c.first), c.range);
  }
  // An extension without an anchor starts from the verse given as its origin.
  VerseSelection s;
  s.ExtendTo(8, 3);
  EXPECT_EQ(s.first(), 3);
  EXPECT_EQ(s.last(), 8);
  EXPECT_FALSE(s.Contains(9));
  // Views redraw when the revision moves, and only then.
  const unsigned seen = s.revision();
  s.ExtendTo(8);
  EXPECT_EQ(s.revision(), seen);
  s.ExtendTo(9);
  EXPECT_NE(s.revision(), seen);
}

}  // namespace
}  // namespace lectio
