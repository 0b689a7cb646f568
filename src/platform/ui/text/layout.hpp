#pragma once
// Lays out parsed markup text: breaks lines by UAX #14 (libunibreak), places every glyph, and
// records underlines and the rectangles of links. Coordinates are in the label's units with the
// origin at the top-left of the text block and y growing downwards.
#include <cstdint>
#include <vector>

#include "platform/engine/math.hpp"
#include "platform/ui/markup.hpp"

namespace lectio::ui::text {

enum class Align { Left, Center, Right };

struct LayoutParams {
  int fontSize = 16;
  float maxWidth = 0;  // 0 or less: no wrapping
  float spacingX = 0;  // extra advance after every glyph
  float spacingY = 0;  // extra space between lines
  Align align = Align::Left;
  // The text's language ("ja", "ko", "zh-cn", "zh-tw"): the faces' glyph forms and the line-break
  // tailoring; null: the fonts' default language, no tailoring.
  const char* language = nullptr;
};

struct PlacedGlyph {
  char32_t cp;
  float x;         // pen position
  float baseline;  // from the top of the block
  uint16_t style;  // index into MarkupText::styles
  uint16_t size;   // font size the glyph is drawn at (superscripts are smaller)
  uint8_t face;
};

struct TextLine {
  float top = 0, height = 0, width = 0;
  uint32_t firstGlyph = 0, glyphCount = 0;
  uint32_t firstChar = 0, charCount = 0;  // in MarkupText::text, newline excluded
};

struct TextBox {
  float x = 0, y = 0, w = 0, h = 0;  // y from the top, downwards
  int index = 0;                     // link index (links) or style index (underlines)
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;  // drawable glyphs only (no spaces or breaks)
  std::vector<TextLine> lines;
  std::vector<TextBox> underlines;
  std::vector<TextBox> links;
  float width = 0, height = 0;  // printed size
  float lineHeight = 0;         // one line, without spacing
};

// Line height for a font size, and where the baseline sits below a line's top.
float LineHeightFor(int fontSize);
float BaselineFor(int fontSize);

TextLayout Layout(const MarkupText& text, const LayoutParams& params);

}  // namespace lectio::ui::text
