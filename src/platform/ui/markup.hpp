#pragma once
// Inline markup of labels. Recognised, and removed from the drawn text:
//   "[RRGGBB]"  push a colour (hex digits, either case); the label's alpha is kept
//   "[-]"       pop to the previous colour (the label's own colour stays at the bottom)
//   "[b]" "[/b]", "[u]" "[/u]", "[sup]" "[/sup]"   bold, underline, superscript on / off
//   "[url=payload]" ... "[/url]"                   a link whose payload a tap reports
// Anything else in brackets, and every unmatched "[", is drawn as it stands.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.hpp"

namespace lectio::ui {

struct TextStyle {
  engine::Color color;
  bool bold = false;
  bool underline = false;
  bool sup = false;
  int link = -1;  // index into MarkupText::links, -1 outside links
  bool operator==(const TextStyle&) const = default;
};

struct MarkupText {
  std::u32string text;          // the characters drawn
  std::vector<uint16_t> style;  // per character: index into styles
  std::vector<TextStyle> styles;
  std::vector<std::string> links;  // payloads in order of appearance
};

// Parses `utf8` (invalid bytes become U+FFFD). With `encoding` false nothing is interpreted.
MarkupText ParseMarkup(std::string_view utf8, engine::Color base, bool encoding = true);
// Markup colours are chosen for a dark page; on a label with dark ink (a light page) a colour
// under a contrast of 4.5:1 with the page is darkened, keeping its hue, until it reaches it.
// Light ink keeps every colour as it stands.
void KeepColorsLegible(MarkupText& text, engine::Color ink);
// The same where the page under the text is known (a button's caption on its fill): a colour
// under 4.5:1 with `page` is darkened (dark ink) or lightened (light ink), keeping its hue,
// until it reaches it.
void KeepColorsLegibleOn(MarkupText& text, engine::Color ink, engine::Color page);
// The drawn text without any markup, as UTF-8.
std::string StripMarkup(std::string_view utf8);

// UTF-8 helpers shared by the text code.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace lectio::ui
