#pragma once
// Text label: marked-up text (see markup.hpp) laid out inside the widget's rectangle.
//
// Sizes are in the label's local units; the font size is the height of one em. Text is laid out
// lazily: changing text, font size, width or spacing marks it, and the next query (size,
// printedSize, link lookup, drawing, ResizeCollider) lays it out. With ResizeHeight the height
// follows the text, with ResizeFreely both sides do; a touch area on the same object follows
// the new size when autoResizeBoxCollider is set.
#include <string>

#include "platform/ui/markup.hpp"
#include "platform/ui/text/layout.hpp"
#include "platform/ui/widget.hpp"

namespace lectio::ui {

class Label : public Widget {
 public:
  enum class Overflow {
    ShrinkContent,  // fixed size; the font shrinks until the text fits
    ClampContent,   // fixed size; lines below the bottom are not drawn
    ResizeFreely,   // width and height follow the text (no wrapping)
    ResizeHeight,   // wraps at the width; the height follows the text
  };
  enum class Alignment { Automatic, Left, Center, Right };  // Automatic: from the pivot

  Label();

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  // What the text is drawn on, where the label knows it (a button's caption): markup colours
  // keep 4.5:1 against it. Alpha 0 (the default): a page of the ink's opposite.
  void SetBackdrop(engine::Color page);
  engine::Color backdrop() const { return backdrop_; }
  // Text that comes styled already: drawn as it stands (nothing in it is taken for markup, and
  // the label's colour does not restyle it); text() is its plain UTF-8. SetText ends this.
  void SetStyledText(MarkupText styled);
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);
  Overflow overflowMethod() const { return overflow_; }
  void SetOverflow(Overflow o);
  Alignment alignment() const { return alignment_; }
  void SetAlignment(Alignment a);
  // Extra space between lines (spacingY) and after each glyph (spacingX), in local units.
  int spacingY() const { return spacingY_; }
  void SetLineSpacing(int spacingY);
  int spacingX() const { return spacingX_; }
  void SetSpacingX(int spacingX);
  // Markup is interpreted (default) or drawn as it stands.
  bool supportEncoding() const { return encoding_; }
  void SetSupportEncoding(bool on);
  // The text's language ("ja", "ko", "zh-cn", "zh-tw"): which region's glyph forms draw it and
  // how its lines break; empty for the fonts' default language.
  void SetLanguage(std::string lang);
  const std::string& language() const { return language_; }
  // 0: no limit.
  void SetMaxLineCount(int lines);

  // Size of the laid-out text in local units.
  engine::Vec2 printedSize() const;
  // Font size in use after ShrinkContent.
  int finalFontSize() const;
  // Payload of the link under a world point, empty when none.
  std::string GetUrlAtPosition(engine::Vec3 worldPoint) const;
  // Text without markup.
  std::string plainText() const;

  // Lays out now if anything changed (the height follows for ResizeHeight, and so on).
  void ProcessText() const { UpdateLayout(); }
  const text::TextLayout& layout() const;
  const MarkupText& parsed() const;
  // Top-left of the text block in local space.
  engine::Vec2 textOrigin() const;

  void MarkAsChanged() override;
  void UpdateLayout() const override;
  // A hidden label lets its layout go (a whole chapter's glyphs); the next query lays it out.
  void OnDisable() override;
  void Fill(DrawList& out, float alpha) override;

 private:
  void Invalidate();
  text::Align ResolvedAlign() const;

  std::string text_;
  int fontSize_ = 20;
  Overflow overflow_ = Overflow::ShrinkContent;
  Alignment alignment_ = Alignment::Automatic;
  int spacingX_ = 0, spacingY_ = 0;
  bool encoding_ = true;
  bool styled_ = false;
  std::string language_;
  int maxLines_ = 0;

  mutable bool dirty_ = true;
  mutable bool parsedDirty_ = true;
  mutable bool laying_ = false;
  mutable MarkupText parsed_;
  mutable text::TextLayout layout_;
  mutable int finalFontSize_ = 20;
  mutable engine::Color parsedColor_{};
  mutable uint64_t parsedPalette_ = 0;
  engine::Color backdrop_{0, 0, 0, 0};
};

}  // namespace lectio::ui
