#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include "platform/ui/markup.hpp"
#include "platform/ui/text/font_library.hpp"
#include "platform/ui/text/glyph_cache.hpp"
#include "platform/ui/text/layout.hpp"

namespace lectio::ui::text {
namespace {

// The lines of a layout as UTF-32 strings (spaces kept).
std::vector<std::u32string> Lines(const MarkupText& t, const TextLayout& l) {
  std::vector<std::u32string> out;
  for (const auto& line : l.lines) out.push_back(t.text.substr(line.firstChar, line.charCount));
  return out;
}

TextLayout Lay(const MarkupText& t, float width, const char* lang = nullptr, int size = 20) {
  LayoutParams p;
  p.fontSize = size;
  p.maxWidth = width;
  p.language = lang;
  return Layout(t, p);
}

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(FontLibrary::Get().ok()) << FontLibrary::Get().error(); }
};

TEST_F(LayoutTest, LatinWrapsAtSpacesAndLinesFit) {
  const MarkupText t = ParseMarkup("Quiet rivers carry the lanterns of the old town toward the sea.", {});
  const TextLayout l = Lay(t, 200);
  ASSERT_GT(l.lines.size(), 1u);
  // Every line but the last ends after a space: words are never split.
  const auto lines = Lines(t, l);
  for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].back(), U' ') << i;
  for (const auto& line : l.lines) EXPECT_LE(line.width, 200.0f);
  std::u32string joined;
  for (const auto& s : lines) joined += s;
  EXPECT_EQ(joined, t.text);
}

TEST_F(LayoutTest, MandatoryBreaksAndOverlongWords) {
  const MarkupText t = ParseMarkup("one\ntwo\r\n\nSupercalifragilisticexpialidocious", {});
  const TextLayout l = Lay(t, 120);
  const auto lines = Lines(t, l);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], U"one");
  EXPECT_EQ(lines[1], U"two");
  EXPECT_EQ(lines[2], U"");
  // The long word is cut where it no longer fits, at least one character per line.
  for (size_t i = 3; i < lines.size(); ++i) {
    EXPECT_FALSE(lines[i].empty());
    EXPECT_LE(l.lines[i].width, 120.0f);
  }
}

TEST_F(LayoutTest, KoreanWrapsBetweenWordsAndCutsOnlyOverlongOnes) {
  const MarkupText t = ParseMarkup("아침 햇살이 작은 마을의 좁은 골목을 따라 천천히 번져 가는 중이다", {});
  const TextLayout l = Lay(t, 150, "ko");
  ASSERT_GT(l.lines.size(), 2u);
  const auto lines = Lines(t, l);
  std::u32string joined;
  for (const auto& s : lines) joined += s;
  EXPECT_EQ(joined, t.text);
  for (const auto& line : l.lines) EXPECT_LE(line.width, 150.0f);
  for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].back(), U' ') << i;
  // A word wider than the line is cut between syllables rather than overflowing.
  const MarkupText longWord = ParseMarkup("가나다라마바사아자차카타파하가나다라", {});
  const TextLayout cut = Lay(longWord, 100, "ko");
  EXPECT_GT(cut.lines.size(), 2u);
  for (const auto& line : cut.lines) EXPECT_LE(line.width, 100.0f);
}

TEST_F(LayoutTest, JapaneseKeepsClosingMarksOffLineStarts) {
  // At every width, no line may start with a closing mark or end with an opening one.
  const MarkupText t = ParseMarkup("「おはようございます。」小さな町の坂道を、子どもたちが並んで歩いていく。", {});
  for (float width = 60; width <= 300; width += 7) {
    const TextLayout l = Lay(t, width, "ja");
    const auto lines = Lines(t, l);
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].empty()) continue;
      const char32_t first = lines[i].front(), last = lines[i].back();
      if (i > 0) {
        EXPECT_NE(first, U'。') << width;
        EXPECT_NE(first, U'、') << width;
        EXPECT_NE(first, U'」') << width;
      }
      if (i + 1 < lines.size()) {
        EXPECT_NE(last, U'「') << width;
      }
    }
  }
}

// The line breaker takes U+FFFF for the end of the text and aborts on what follows it.
// Han takes the forms of the text's region: the face fontconfig matches for its language; a text
// naming none takes the default language's, one naming another script the common faces.
TEST_F(LayoutTest, IdeographsAreDrawnInTheFaceOfTheTextsRegion) {
  FontLibrary& fonts = FontLibrary::Get();
  const MarkupText t = ParseMarkup("神の道", {});
  const std::string before = FontLibrary::defaultLanguage();
  const struct {
    const char* lang;
    const char* defaultLang;
    const char *family, *faceLang;
  } cases[] = {
      {"ja", "", "Noto Sans CJK JP", "ja"},
      {"zh-cn", "", "Noto Sans CJK SC", "zh-cn"},
      {"zh_TW", "", "Noto Sans CJK TC", "zh-tw"},
      {"ko", "ja", "Noto Sans CJK KR", "ko"},
      {nullptr, "zh-tw", "Noto Sans CJK TC", "zh-tw"},
      {"", "ja", "Noto Sans CJK JP", "ja"},
      {"ru", "ja", "Noto Sans CJK KR", ""},
      {nullptr, "", "Noto Sans CJK KR", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lang ? c.lang : "(none)") + " / default " + c.defaultLang);
    FontLibrary::SetDefaultLanguage(c.defaultLang);
    const TextLayout l = Lay(t, 0, c.lang);
    ASSERT_EQ(l.glyphs.size(), 3u);
    for (const PlacedGlyph& g : l.glyphs) {
      EXPECT_EQ(fonts.face(g.face).family, c.family);
      EXPECT_EQ(fonts.face(g.face).lang, c.faceLang);
    }
  }
  FontLibrary::SetDefaultLanguage(before);
}

// The serif faces: Noto Serif for the scripts it has, the region's Noto Serif CJK for Han and
// Hangul; a script the face lacks falls back as the sans faces do.
TEST_F(LayoutTest, SerifTextsTakeTheSerifFacesAndFallBackForScriptsTheyLack) {
  FontLibrary& fonts = FontLibrary::Get();
  const std::string before = FontLibrary::defaultLanguage();
  const struct {
    const char* text;
    std::string lang;
    const char* defaultLang;
    const char* family;
  } cases[] = {
      {"Light", FontLibrary::SerifFaces(""), "", "Noto Serif"},
      {"Свет", FontLibrary::SerifFaces("ru"), "", "Noto Serif"},
      {"神の道", FontLibrary::SerifFaces("ja"), "", "Noto Serif CJK JP"},
      {"빛", FontLibrary::SerifFaces("ko"), "", "Noto Serif CJK KR"},
      {"빛", FontLibrary::SerifFaces(""), "ko", "Noto Serif CJK KR"},
      {"神", FontLibrary::SerifFaces("zh_TW"), "", "Noto Serif CJK TC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang + " / default " + c.defaultLang + ": " + c.text);
    FontLibrary::SetDefaultLanguage(c.defaultLang);
    const TextLayout l = Lay(ParseMarkup(c.text, {}), 0, c.lang.c_str());
    ASSERT_FALSE(l.glyphs.empty());
    for (const PlacedGlyph& g : l.glyphs) EXPECT_EQ(fonts.face(g.face).family, c.family);
  }
  // Hangul in a serif Latin text: Noto Serif has none, the glyph comes from a face that has it.
  FontLibrary::SetDefaultLanguage("");
  const TextLayout mixed = Lay(ParseMarkup("A빛", {}), 0, FontLibrary::SerifFaces("en").c_str());
  ASSERT_EQ(mixed.glyphs.size(), 2u);
  EXPECT_EQ(fonts.face(mixed.glyphs[0].face).family, "Noto Serif");
  EXPECT_NE(fonts.face(mixed.glyphs[1].face).family, "Noto Serif");
  TTF_Font* font = fonts.Font(mixed.glyphs[1].face, 32);
  ASSERT_TRUE(font);
  EXPECT_TRUE(TTF_GlyphIsProvided32(font, U'빛'));
  FontLibrary::SetDefaultLanguage(before);
}

TEST_F(LayoutTest, NoncharacterFFFFBreaksLikeTheReplacementCharacter) {
  const MarkupText t = ParseMarkup("ab\xEF\xBF\xBF cd ef", {});
  const MarkupText replaced = ParseMarkup("ab\xEF\xBF\xBD cd ef", {});
  ASSERT_EQ(t.text, U"ab\uFFFF cd ef");
  for (float width : {0.0f, 1.0f, 40.0f}) {
    const TextLayout l = Lay(t, width), r = Lay(replaced, width);
    ASSERT_EQ(l.lines.size(), r.lines.size()) << width;
    for (size_t i = 0; i < l.lines.size(); ++i) {
      EXPECT_EQ(l.lines[i].firstChar, r.lines[i].firstChar) << width;
      EXPECT_EQ(l.lines[i].charCount, r.lines[i].charCount) << width;
    }
  }
}

// The line breaker aborts on a regional indicator beside any other character: flags, one half
// of a flag and a half between words are laid out.
TEST_F(LayoutTest, FlagsAndTheirHalvesAreLaidOut) {
  for (const char* text :
       {"ab \xF0\x9F\x87\xAB\xF0\x9F\x87\xB7 cd", "\xF0\x9F\x87\xABx", "ab \xF0\x9F\x87\xAB cd ef"}) {
    const MarkupText t = ParseMarkup(text, {});
    for (float width : {0.0f, 1.0f, 40.0f, 400.0f}) {
      const TextLayout l = Lay(t, width);
      size_t chars = 0;
      for (const auto& line : l.lines) chars += line.charCount;
      EXPECT_LE(chars, t.text.size()) << text << " " << width;
      EXPECT_FALSE(l.lines.empty()) << text << " " << width;
    }
  }
}

TEST_F(LayoutTest, LinksGetOneBoxPerLine) {
  const MarkupText t = ParseMarkup("before [url=43|3|16]a link that surely wraps over lines[/url] after", {});
  const TextLayout l = Lay(t, 160);
  ASSERT_GE(l.links.size(), 2u);
  for (const auto& b : l.links) {
    EXPECT_EQ(b.index, 0);
    EXPECT_GT(b.w, 0);
  }
  EXPECT_NE(l.links[0].y, l.links[1].y);
}

TEST_F(LayoutTest, AlignmentAndPrintedSize) {
  const MarkupText t = ParseMarkup("ab", {});
  LayoutParams p;
  p.fontSize = 20;
  p.maxWidth = 200;
  p.align = Align::Right;
  const TextLayout r = Layout(t, p);
  ASSERT_FALSE(r.glyphs.empty());
  EXPECT_NEAR(r.glyphs.back().x + FontLibrary::Get().Advance(r.glyphs.back().face, 20, U'b'), 200, 1.5);
  p.align = Align::Center;
  const TextLayout c = Layout(t, p);
  EXPECT_NEAR(c.glyphs.front().x, (200 - c.width) / 2, 1);
  EXPECT_EQ(c.height, c.lineHeight);
  EXPECT_EQ(Layout(ParseMarkup("", {}), p).height, 0);
}

// Labels that shrink to fit try many sizes: the open faces and the glyph pages stay bounded, and
// what they measure and draw does not change when a size comes back after being dropped.
TEST_F(LayoutTest, FontsAndGlyphPagesStayBoundedAcrossManySizes) {
  FontLibrary& fonts = FontLibrary::Get();
  const int first = fonts.Advance(FontLibrary::kRegular, 20, U'W');
  for (int size = 21; size < 21 + 3 * static_cast<int>(FontLibrary::kMaxOpenFonts); ++size) {
    fonts.Advance(FontLibrary::kRegular, size, U'W');
    EXPECT_LE(fonts.openFonts(), FontLibrary::kMaxOpenFonts);
  }
  EXPECT_GT(fonts.Advance(FontLibrary::kRegular, 20, U'x'), 0);
  EXPECT_EQ(fonts.Advance(FontLibrary::kRegular, 20, U'W'), first);

  GlyphCache& cache = GlyphCache::Get();
  const uint64_t generation = cache.generation();
  // Big glyphs fill pages quickly; the cache only starts afresh between draw lists.
  for (int size = 300; cache.pageCount() <= GlyphCache::kMaxPages && size < 400; ++size) {
    for (char32_t cp = U'A'; cp <= U'Z'; ++cp) cache.Glyph(FontLibrary::kRegular, size, cp);
  }
  ASSERT_GT(cache.pageCount(), GlyphCache::kMaxPages);
  EXPECT_EQ(cache.generation(), generation);
  cache.TrimIfFull();
  EXPECT_EQ(cache.pageCount(), 0u);
  EXPECT_GT(cache.generation(), generation);
  const CachedGlyph& g = cache.Glyph(FontLibrary::kRegular, 300, U'A');
  EXPECT_NE(g.page, nullptr);
  EXPECT_EQ(cache.pageCount(), 1u);
}

}  // namespace
}  // namespace lectio::ui::text
