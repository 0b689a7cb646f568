#include "platform/ui/text/layout.hpp"

#include <linebreak.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/ui/text/font_library.hpp"

namespace lectio::ui::text {
namespace {

constexpr float kLineFactor = 1.3f;
constexpr float kBaselineFactor = 1.0f;
constexpr float kSupScale = 0.75f;
constexpr float kSupRaise = 0.38f;

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }
bool IsBreakChar(char32_t c) { return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029 || c == 0x85; }

bool IsHangul(char32_t c) {
  return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) ||
         (c >= 0xA960 && c <= 0xA97F) || (c >= 0xD7B0 && c <= 0xD7FF);
}

bool IsWordChar(char32_t c) {
  return IsHangul(c) || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

int SupSize(int fontSize) { return std::max(1, static_cast<int>(std::lround(fontSize * kSupScale))); }

}  // namespace

float LineHeightFor(int fontSize) { return std::round(static_cast<float>(fontSize) * kLineFactor); }
float BaselineFor(int fontSize) { return std::round(static_cast<float>(fontSize) * kBaselineFactor); }

TextLayout Layout(const MarkupText& mt, const LayoutParams& p) {
  TextLayout out;
  const size_t n = mt.text.size();
  const int fontSize = std::max(1, p.fontSize);
  out.lineHeight = LineHeightFor(fontSize);
  const float lineStep = out.lineHeight + p.spacingY;
  if (n == 0) return out;

  static std::once_flag once;
  std::call_once(once, [] { init_linebreak(); });
  std::vector<char> brks(n);
  static_assert(sizeof(utf32_t) == sizeof(char32_t));
  // libunibreak aborts on two kinds of character: U+FFFF, which it reads as the end of the text,
  // and a regional indicator (a flag's half) beside anything. For the breaks they stand in as the
  // replacement character (which breaks the same way) and a letter (a flag's halves stay together).
  auto standIn = [](char32_t c) {
    if (c == 0xFFFF) return char32_t{0xFFFD};
    return c >= 0x1F1E6 && c <= 0x1F1FF ? U'A' : c;
  };
  const char32_t* breakText = mt.text.data();
  std::u32string safe;
  if (std::any_of(mt.text.begin(), mt.text.end(), [&](char32_t c) { return standIn(c) != c; })) {
    safe = mt.text;
    std::transform(safe.begin(), safe.end(), safe.begin(), standIn);
    breakText = safe.data();
  }
  set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(breakText), n, p.language, brks.data());
  // Korean is wrapped between words (the spaces), not between syllables: a break between two
  // letters of which one is Hangul is taken away. A word wider than the line is still cut.
  for (size_t i = 0; i + 1 < n; ++i) {
    if (brks[i] != LINEBREAK_ALLOWBREAK) continue;
    const char32_t a = mt.text[i], b = mt.text[i + 1];
    if ((IsHangul(a) || IsHangul(b)) && IsWordChar(a) && IsWordChar(b)) brks[i] = LINEBREAK_NOBREAK;
  }

  // Per character: face, size and advance.
  FontLibrary& fonts = FontLibrary::Get();
  const int supSize = SupSize(fontSize);
  std::vector<float> adv(n);
  std::vector<uint8_t> face(n);
  for (size_t i = 0; i < n; ++i) {
    const char32_t cp = mt.text[i];
    if (IsBreakChar(cp)) continue;
    const TextStyle& st = mt.styles[mt.style[i]];
    const int size = st.sup ? supSize : fontSize;
    const int f = fonts.FaceFor(cp == '\t' ? U' ' : cp, st.bold, p.language);
    face[i] = static_cast<uint8_t>(f);
    float a = static_cast<float>(fonts.Advance(f, size, cp == '\t' ? U' ' : cp));
    if (cp == '\t') a *= 4;
    adv[i] = a > 0 ? a + p.spacingX : 0;
  }

  // Greedy line filling over the break opportunities.
  struct Span {
    size_t begin, end;  // [begin, end) characters of the line, break character excluded
  };
  std::vector<Span> spans;
  const bool wrap = p.maxWidth > 0;
  size_t start = 0;
  float x = 0;
  size_t lastBreak = SIZE_MAX;  // a break is allowed after this character
  for (size_t i = 0; i < n; ++i) {
    const char32_t cp = mt.text[i];
    if (IsBreakChar(cp)) {
      spans.push_back({start, i});
      // "\r\n" is one break.
      if (cp == '\r' && i + 1 < n && mt.text[i + 1] == '\n') ++i;
      start = i + 1;
      x = 0;
      lastBreak = SIZE_MAX;
      continue;
    }
    x += adv[i];
    if (wrap && x > p.maxWidth && !IsSpace(cp) && i > start) {
      size_t cut = (lastBreak != SIZE_MAX && lastBreak >= start && lastBreak < i) ? lastBreak + 1 : i;
      spans.push_back({start, cut});
      start = cut;
      x = 0;
      for (size_t k = start; k <= i; ++k) x += adv[k];
      lastBreak = SIZE_MAX;
      // A single character wider than the line stays alone on its line.
    }
    if (brks[i] == LINEBREAK_ALLOWBREAK) lastBreak = i;
  }
  spans.push_back({start, n});

  // Place glyphs line by line.
  out.lines.reserve(spans.size());
  out.glyphs.reserve(n);
  const float baseline = BaselineFor(fontSize);
  const float supRaise = std::round(static_cast<float>(fontSize) * kSupRaise);
  for (size_t li = 0; li < spans.size(); ++li) {
    const Span s = spans[li];
    TextLine line;
    line.top = static_cast<float>(li) * lineStep;
    line.height = out.lineHeight;
    line.firstChar = static_cast<uint32_t>(s.begin);
    line.charCount = static_cast<uint32_t>(s.end - s.begin);
    // Width without the spaces that hang at the end.
    size_t visibleEnd = s.end;
    while (visibleEnd > s.begin && IsSpace(mt.text[visibleEnd - 1])) --visibleEnd;
    float w = 0;
    for (size_t k = s.begin; k < visibleEnd; ++k) w += adv[k];
    if (w > 0) w -= p.spacingX;
    line.width = w;
    out.width = std::max(out.width, w);
    out.lines.push_back(line);
  }
  const float alignWidth = wrap ? p.maxWidth : out.width;
  const float alignFactor = p.align == Align::Center ? 0.5f : p.align == Align::Right ? 1.0f : 0.0f;

  for (auto& line : out.lines) {
    const float x0 = alignFactor > 0 ? std::round((alignWidth - line.width) * alignFactor) : 0;
    line.firstGlyph = static_cast<uint32_t>(out.glyphs.size());
    float pen = x0;
    const size_t b = line.firstChar, e = line.firstChar + line.charCount;
    int ulStyle = -1, linkIndex = -1;
    float ulStart = 0, linkStart = 0;
    auto closeUnderline = [&](float at) {
      if (ulStyle >= 0 && at > ulStart)
        out.underlines.push_back({ulStart, line.top, at - ulStart, line.height, ulStyle});
      ulStyle = -1;
    };
    auto closeLink = [&](float at) {
      if (linkIndex >= 0 && at > linkStart)
        out.links.push_back({linkStart, line.top, at - linkStart, line.height, linkIndex});
      linkIndex = -1;
    };
    // Hanging spaces are neither underlined nor part of a link at the line's end.
    size_t visibleEnd = e;
    while (visibleEnd > b && IsSpace(mt.text[visibleEnd - 1])) --visibleEnd;
    for (size_t k = b; k < e; ++k) {
      const char32_t cp = mt.text[k];
      const uint16_t si = mt.style[k];
      const TextStyle& st = mt.styles[si];
      const bool inVisible = k < visibleEnd;
      const int ul = (st.underline && inVisible) ? si : -1;
      if (ul != ulStyle) {
        closeUnderline(pen);
        if (ul >= 0) ulStyle = ul, ulStart = pen;
      }
      const int link = inVisible ? st.link : -1;
      if (link != linkIndex) {
        closeLink(pen);
        if (link >= 0) linkIndex = link, linkStart = pen;
      }
      if (!IsSpace(cp) && adv[k] > 0) {
        const uint16_t size = static_cast<uint16_t>(st.sup ? supSize : fontSize);
        out.glyphs.push_back({cp, pen, line.top + baseline - (st.sup ? supRaise : 0.0f), si, size, face[k]});
      }
      pen += adv[k];
    }
    closeUnderline(pen);
    closeLink(pen);
    line.glyphCount = static_cast<uint32_t>(out.glyphs.size()) - line.firstGlyph;
  }
  out.height = static_cast<float>(out.lines.size()) * lineStep - p.spacingY;
  return out;
}

}  // namespace lectio::ui::text
