/*
 * Feeds bracket-tag strings to the parser and checks the text left to draw, the style of each
 * character and the link payloads. Parsed text reaches its looks in two steps: a per-character
 * entry in style picks a record in styles, which holds colour, flags and link number. The
 * legibility step then rewrites those colours in place, so it has to run after parsing.
 */
#include <gtest/gtest.h>

#include "platform/ui/markup.hpp"
#include "support/contrast.hpp"

namespace lectio::ui {
namespace {

using engine::Color;

struct Case {
  const char* input;
  const char* plain;
};

TEST(Markup, DrawnTextTable) {
  // A colour tag needs exactly six hex digits, in either case, so four or eight digits stay in the
  // text. Tag names are lower case only: [b] vanishes while [B] is drawn.
  const Case cases[] = {
      {"plain", "plain"},
      {"[FF0000]red[-] back", "red back"},
      {"[ff00aa]lower hex[-]", "lower hex"},
      {"[b]bold[/b] [u]under[/u] [sup]1[/sup]", "bold under 1"},
      {"[url=12|3|4]link[/url]", "link"},
      {"[url=]empty payload[/url]", "empty payload"},
      // Not tags: drawn as they stand.
      {"[FF00]short", "[FF00]short"},
      {"[GG0000]not hex", "[GG0000]not hex"},
      {"[FF0000AA]eight", "[FF0000AA]eight"},
      {"[i]italic[/i] [s]x[/s] [sub]y[/sub]", "[i]italic[/i] [s]x[/s] [sub]y[/sub]"},
      {"[B]upper[/B]", "[B]upper[/B]"},
      {"open [ bracket", "open [ bracket"},
      {"[url=never closed", "[url=never closed"},
      {"a[-]b[/url]c", "abc"},  // pops and ends without an opening are consumed
      {"1 [b][FF0000]시편[-][/b] 日本語", "1 시편 日本語"},
  };
  for (const auto& c : cases) EXPECT_EQ(StripMarkup(c.input), c.plain) << c.input;
}

TEST(Markup, ColourStackPopsToPreviousAndKeepsBase) {
  const Color base{0.5f, 0.5f, 0.5f, 1};
  // Trace of the stack: b pushes red, c pushes green, the first pop returns d to red, the second
  // returns e to the base, and the third finds nothing to pop.
  const MarkupText t = ParseMarkup("a[FF0000]b[00FF00]c[-]d[-]e[-]f", base);
  // Stops the test on a wrong length, since the lookups below index up to character 5.
  ASSERT_EQ(t.text, U"abcdef");
  auto color = [&](size_t i) { return t.styles[t.style[i]].color; };
  EXPECT_EQ(color(0), base);
  EXPECT_EQ(color(1), (Color{1, 0, 0, 1}));
  EXPECT_EQ(color(2), (Color{0, 1, 0, 1}));
  EXPECT_EQ(color(3), (Color{1, 0, 0, 1}));
  EXPECT_EQ(color(4), base);
  EXPECT_EQ(color(5), base);  // popping an empty stack leaves the label's colour
}

// Under dark ink every colour reaches 4.5:1 on the lightest pages and on the darkest (the bars),
// keeping its hue; under light ink every colour stays.
TEST(Markup, ColoursReachBodyTextContrastOnlyUnderDarkInk) {
  const Color darkInk{0.15f, 0.13f, 0.1f, 1}, lightInk{1, 1, 1, 1};
  const char* text = "[FFFF00]u[-][00FF00]n[-][FF0000]h[-][8B5536]a[-]";
  // Each of the four letters carries its own colour, so index i below is both the letter and the
  // colour under test.
  MarkupText onPaper = ParseMarkup(text, darkInk);
  KeepColorsLegible(onPaper, darkInk);
  auto color = [](const MarkupText& t, size_t i) { return t.styles[t.style[i]].color; };
  const Color white{1, 1, 1, 1}, paper{0.965f, 0.945f, 0.906f, 1}, band{0.925f, 0.894f, 0.839f, 1};
  for (size_t i : {0u, 1u, 2u, 3u}) {
    for (const Color& page : {white, paper, band}) EXPECT_GE(testing::Contrast(color(onPaper, i), page), 4.5f) << i;
    EXPECT_GT(testing::Contrast(color(onPaper, i), band), 4.3f) << i << " darkened no further than it needs";
  }
  const Color yellow = color(onPaper, 0);
  EXPECT_FLOAT_EQ(yellow.r, yellow.g);  // the hue stays
  EXPECT_EQ(yellow.b, 0);
  EXPECT_GT(color(onPaper, 2).r, 0.3f);
  EXPECT_EQ(color(onPaper, 2).g, 0);  // red stays red, only darker

  // Parsed afresh because the first copy's colours were already changed.
  MarkupText onDark = ParseMarkup(text, lightInk);
  KeepColorsLegible(onDark, lightInk);
  EXPECT_EQ(color(onDark, 0), (Color{1, 1, 0, 1}));
  EXPECT_EQ(color(onDark, 1), (Color{0, 1, 0, 1}));
}

TEST(Markup, StylesAndLinks) {
  const MarkupText t = ParseMarkup("[url=1|1|1][b]A[/b][u]B[/u][sup]C[/sup][/url]D[url=2|2|2]E[/url]", {1, 1, 1, 1});
  ASSERT_EQ(t.text, U"ABCDE");
  auto st = [&](size_t i) { return t.styles[t.style[i]]; };
  EXPECT_TRUE(st(0).bold);
  EXPECT_FALSE(st(0).underline);
  EXPECT_TRUE(st(1).underline);
  EXPECT_FALSE(st(1).bold);
  EXPECT_TRUE(st(2).sup);
  ASSERT_EQ(t.links.size(), 2u);
  EXPECT_EQ(t.links[0], "1|1|1");
  EXPECT_EQ(t.links[1], "2|2|2");
  EXPECT_EQ(st(0).link, 0);
  EXPECT_EQ(st(2).link, 0);
  // Text outside a link has link -1; inside one it holds the index into links, counted from 0 in
  // order of opening.
  EXPECT_EQ(st(3).link, -1);
  EXPECT_EQ(st(4).link, 1);
}

TEST(Markup, EncodingOffAndBadUtf8) {
  EXPECT_EQ(ParseMarkup("[b]x[/b]", {}, false).text, U"[b]x[/b]");
  // The literal is split because a hex escape takes every hex digit that follows, so the b would
  // join \xFF. The stray byte gives one replacement character and the cut-off three-byte sequence
  // gives one for each of its two bytes.
  EXPECT_EQ(DecodeUtf8("a\xFF"
                       "b\xE4\xB8"),
            U"a\uFFFDb\uFFFD\uFFFD");
  EXPECT_EQ(EncodeUtf8(DecodeUtf8("시편 119:1 日本")), "시편 119:1 日本");
}

}  // namespace
}  // namespace lectio::ui
