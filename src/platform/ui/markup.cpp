/*
 * Turns label markup into drawn characters plus a style index per character, and adjusts the
 * resulting colours for contrast. ParseMarkup walks the bytes once: at a "[" it asks ReadTag,
 * which either changes the current style or leaves the bracket to be decoded as plain text by
 * NextCodePoint. The two colour passes run on a finished MarkupText and edit its style table in
 * place, so the indices per character stay valid. StripMarkup is the same parse with the styles
 * thrown away.
 */
#include "platform/ui/markup.hpp"

#include <cmath>

#include <algorithm>

namespace lectio::ui {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `i`, advancing it; malformed input yields U+FFFD for one byte.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  // Needs i < s.size(). A failed sequence gives up one byte, so the next call retries from the
  // byte after it: E2 82 41 yields U+FFFD, U+FFFD, "A", and the letter survives.
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) len = 2, cp = b0 & 0x1F;
  else if ((b0 & 0xF0) == 0xE0) len = 3, cp = b0 & 0x0F;
  else if ((b0 & 0xF8) == 0xF0) len = 4, cp = b0 & 0x07;
  else {
    ++i;
    return kReplacement;
  }
  if (i + len > s.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Smallest value that needs a sequence of this length, indexed by len. It rejects overlong
  // forms: C0 80 decodes to 0, below 0x80, and counts as malformed.
  static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += len;
  return cp;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Near the end of the text substr returns fewer bytes than the tag has, so a cut-off tag compares
// unequal. `at` must not exceed s.size(), or substr throws.
bool StartsWith(std::string_view s, size_t at, std::string_view tag) { return s.substr(at, tag.size()) == tag; }

// What one tag at `s[at] == '['` does; `len` is its length in bytes, 0 when it is no tag.
enum class Tag { None, Color, Pop, Bold, EndBold, Under, EndUnder, Sup, EndSup, Url, EndUrl };

// Writes r, g and b of `color` but not its alpha, so the caller must pass a colour that already
// holds the alpha to keep. `payload` is a view into `s` and lives no longer than it.
Tag ReadTag(std::string_view s, size_t at, size_t* len, engine::Color* color, std::string_view* payload) {
  struct Fixed {
    std::string_view text;
    Tag tag;
  };
  static constexpr Fixed kFixed[] = {{"[-]", Tag::Pop},       {"[b]", Tag::Bold},      {"[/b]", Tag::EndBold},
                                     {"[u]", Tag::Under},     {"[/u]", Tag::EndUnder}, {"[sup]", Tag::Sup},
                                     {"[/sup]", Tag::EndSup}, {"[/url]", Tag::EndUrl}};
  for (const auto& f : kFixed) {
    if (StartsWith(s, at, f.text)) {
      *len = f.text.size();
      return f.tag;
    }
  }
  // The length test comes first because it keeps s[at + 7] inside the text.
  if (at + 8 <= s.size() && s[at + 7] == ']') {
    int v[6];
    bool hex = true;
    // Stops at the first character that is no hex digit; the rest of v is then unset, and is not
    // read because hex is false. "[FF8000]" gives r = 255/255, g = 128/255 and b = 0.
    for (int k = 0; k < 6 && hex; ++k) hex = (v[k] = Hex(s[at + 1 + k])) >= 0;
    if (hex) {
      color->r = static_cast<float>(v[0] * 16 + v[1]) / 255.0f;
      color->g = static_cast<float>(v[2] * 16 + v[3]) / 255.0f;
      color->b = static_cast<float>(v[4] * 16 + v[5]) / 255.0f;
      *len = 8;
      return Tag::Color;
    }
  }
  if (StartsWith(s, at, "[url=")) {
    // The first "]" ends the payload, so a payload cannot contain one. "[url=a]" at 0 finds end =
    // 6: one byte of payload and a length of 7. Without a closing bracket the text is no tag.
    const size_t end = s.find(']', at + 5);
    if (end != std::string_view::npos) {
      *payload = s.substr(at + 5, end - at - 5);
      *len = end - at + 1;
      return Tag::Url;
    }
  }
  *len = 0;
  return Tag::None;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) out.push_back(NextCodePoint(utf8, i));
  return out;
}

// Picks the byte count by the size of the value and checks nothing else, so surrogates or values
// above 0x10FFFF must not be passed in; DecodeUtf8 yields neither. U+20AC becomes E2 82 AC.
std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

MarkupText ParseMarkup(std::string_view s, engine::Color base, bool encoding) {
  MarkupText out;
  out.text.reserve(s.size());
  out.style.reserve(s.size());
  // The label's own colour sits at the bottom and is never popped, so back() is valid throughout.
  std::vector<engine::Color> colors{base};
  TextStyle cur;
  cur.color = base;
  int curIndex = -1;  // index of `cur` in out.styles, -1 when it changed since

  // Looks the style up when a character needs it, so tags with no text between them add no entry.
  // Equal styles share one: "a[b]b[/b]c" gives two styles and the indices 0, 1, 0.
  auto styleIndex = [&]() -> uint16_t {
    if (curIndex >= 0) return static_cast<uint16_t>(curIndex);
    auto it = std::find(out.styles.begin(), out.styles.end(), cur);
    if (it == out.styles.end()) {
      out.styles.push_back(cur);
      it = out.styles.end() - 1;
    }
    curIndex = static_cast<int>(it - out.styles.begin());
    return static_cast<uint16_t>(curIndex);
  };

  for (size_t i = 0; i < s.size();) {
    if (encoding && s[i] == '[') {
      size_t len = 0;
      // Starts from the current colour so that a colour tag inherits its alpha.
      engine::Color c = colors.back();
      std::string_view payload;
      const Tag tag = ReadTag(s, i, &len, &c, &payload);
      if (tag != Tag::None) {
        switch (tag) {
          case Tag::Color:
            colors.push_back(c);
            cur.color = c;
            break;
          case Tag::Pop:
            if (colors.size() > 1) colors.pop_back();
            cur.color = colors.back();
            break;
          // Bold, underline and superscript are flags, not a stack: one closing tag ends them
          // however often they were opened.
          case Tag::Bold: cur.bold = true; break;
          case Tag::EndBold: cur.bold = false; break;
          case Tag::Under: cur.underline = true; break;
          case Tag::EndUnder: cur.underline = false; break;
          case Tag::Sup: cur.sup = true; break;
          case Tag::EndSup: cur.sup = false; break;
          case Tag::Url:
            // A repeated payload gets a new entry, which keeps two links to the same target apart
            // by index. Links do not nest either: after "[/url]" the text is outside every link.
            out.links.emplace_back(payload);
            cur.link = static_cast<int>(out.links.size()) - 1;
            break;
          case Tag::EndUrl: cur.link = -1; break;
          case Tag::None: break;
        }
        // Any tag may have changed `cur`, so the cached index no longer counts.
        curIndex = -1;
        i += len;
        continue;
      }
    }
    out.text.push_back(NextCodePoint(s, i));
    out.style.push_back(styleIndex());
  }
  return out;
}

namespace {
// Weighs the stored channel values directly, unlike Luminance, which linearises them first. It
// serves just to tell light ink from dark.
float Luma(const engine::Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Relative luminance as the contrast ratio of text and page is measured.
float Luminance(const engine::Color& c) {
  auto channel = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}
}  // namespace

void KeepColorsLegible(MarkupText& text, engine::Color ink) {
  // Light ink sits on a dark page and keeps every colour.
  constexpr float kDarkInk = 0.5f;
  if (Luma(ink) >= kDarkInk) return;
  // Dark ink sits on a light page: paper, card or a bar, none darker than this luminance. A
  // colour reaches 4.5:1 on it, or is darkened, keeping its hue, until it does.
  constexpr float kLightestDarkPage = 0.78f, kContrast = 4.5f;
  // The contrast formula solved for the text: (0.78 + 0.05) / 4.5 - 0.05 is about 0.134. White
  // text, for instance, ends as a grey of about 0.40 per channel.
  constexpr float kMaxLuminance = (kLightestDarkPage + 0.05f) / kContrast - 0.05f;
  for (TextStyle& style : text.styles) {
    const engine::Color c = style.color;
    if (Luminance(c) <= kMaxLuminance) continue;
    // Bisects the common factor for all three channels. `lo` starts at black and moves only to
    // factors that pass, so the result stays within the limit after the 16 halvings.
    float lo = 0, hi = 1;
    for (int i = 0; i < 16; ++i) {
      const float k = (lo + hi) * 0.5f;
      (Luminance({c.r * k, c.g * k, c.b * k, c.a}) <= kMaxLuminance ? lo : hi) = k;
    }
    style.color = {c.r * lo, c.g * lo, c.b * lo, c.a};
  }
}

void KeepColorsLegibleOn(MarkupText& text, engine::Color ink, engine::Color page) {
  constexpr float kContrast = 4.5f;
  const float pageL = Luminance(page);
  // Ink exactly as bright as the page counts as light, so colours are then lightened.
  const bool darken = Luminance(ink) < pageL;
  auto contrast = [&](const engine::Color& c) {
    const float l = Luminance(c);
    return (std::max(l, pageL) + 0.05f) / (std::min(l, pageL) + 0.05f);
  };
  for (TextStyle& style : text.styles) {
    const engine::Color c = style.color;
    // Starting below the target makes the bisection sound: even if the colour crosses the page's
    // luminance on its way, the contrast first falls and then rises, and reaches the target at one
    // point only.
    if (contrast(c) >= kContrast) continue;
    // k = 0 is the colour, 1 is black (or white): the least k that reaches the contrast.
    auto at = [&](float k) {
      return darken ? engine::Color{c.r * (1 - k), c.g * (1 - k), c.b * (1 - k), c.a}
                    : engine::Color{c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
    };
    float lo = 0, hi = 1;
    for (int i = 0; i < 16; ++i) {
      const float k = (lo + hi) * 0.5f;
      (contrast(at(k)) >= kContrast ? hi : lo) = k;
    }
    // `hi` holds the last k that passed. Where even black or white falls short it stays at 1 and
    // that end is used: black on a page of luminance 0.1 reaches just 0.15 / 0.05 = 3.
    style.color = at(hi);
  }
}

std::string StripMarkup(std::string_view utf8) { return EncodeUtf8(ParseMarkup(utf8, {}).text); }

}  // namespace lectio::ui
