#pragma once
// The look every screen built in code shares: one palette and the sizes of cards, buttons and
// captions. Builders take a style made from it rather than colours and sizes of their own, so a
// change of look is made here once.
#include "platform/engine/math.hpp"

namespace lectio::ui {

struct Palette {
  engine::Color paper{0.965f, 0.945f, 0.906f, 1};   // page background
  engine::Color band{0.925f, 0.894f, 0.839f, 1};    // header and bars
  engine::Color card{1.0f, 0.992f, 0.976f, 1};      // reading surface and cards
  engine::Color ink{0.169f, 0.153f, 0.137f, 1};     // text
  engine::Color muted{0.455f, 0.420f, 0.380f, 1};   // captions
  engine::Color accent{0.545f, 0.333f, 0.212f, 1};  // buttons
  engine::Color onAccent{1, 0.98f, 0.95f, 1};       // text on buttons
  engine::Color scrim{0.1f, 0.08f, 0.06f, 0.55f};   // dims what is behind a card
  engine::Color focus{0.106f, 0.376f, 0.776f, 1};   // the keyboard's focus ring
  engine::Color selection{0.804f, 0.867f, 0.949f, 1};  // behind selected text
};

// A button's look: its colours, its least size and its caption's font size.
struct ButtonStyle {
  engine::Color fill, ink;
  int width = 220, height = 84, fontSize = 36;

  constexpr ButtonStyle Sized(int w, int h, int font) const {
    ButtonStyle s = *this;
    s.width = w, s.height = h, s.fontSize = font;
    return s;
  }
};

// A caption's look: font size and colour, left-aligned or centred, and whether it wraps at its
// width and grows downwards (with its line spacing) or shrinks its font to fit its rectangle.
struct CaptionStyle {
  int fontSize = 34;
  engine::Color color{0, 0, 0, 1};
  bool left = false;
  bool wraps = false;
  int lineSpacing = 0;
  int depth = 2;

  constexpr CaptionStyle Left() const {
    CaptionStyle s = *this;
    s.left = true;
    return s;
  }
  constexpr CaptionStyle Wrapping(int spacing) const {
    CaptionStyle s = *this;
    s.wraps = true, s.lineSpacing = spacing;
    return s;
  }
  constexpr CaptionStyle LineSpacing(int spacing) const {
    CaptionStyle s = *this;
    s.lineSpacing = spacing;
    return s;
  }
  constexpr CaptionStyle Depth(int d) const {
    CaptionStyle s = *this;
    s.depth = d;
    return s;
  }
};

// A filled, rounded rectangle (a card, a band, a tile) drawn at `depth` in its panel.
struct BoxStyle {
  engine::Color fill;
  float radius = 0;
  int depth = 0;
};

// A one-line text input: its least size, font, box colour, text and prompt colours.
struct FieldStyle {
  int width = 200, height = 76, fontSize = 32;
  engine::Color fill, ink, muted;
};

struct Theme {
  Palette colors;
  // Cards over a scrim: corner radius, the margin to the window, the padding inside and the
  // space between their children.
  float cardRadius = 28, cardMargin = 24, cardPadding = 32, cardSpacing = 20;
  // Caption sizes: a card's title and its text.
  int titleFont = 46, textFont = 34;
  // The banner strip across the bottom of the window.
  float bannerHeight = 90;

  constexpr ButtonStyle Button() const { return {colors.accent, colors.onAccent}; }
  // A quieter button: ink on the band colour, on the card colour, on the paper colour.
  constexpr ButtonStyle QuietButton() const { return {colors.band, colors.ink}; }
  constexpr ButtonStyle CardButton() const { return {colors.card, colors.ink}; }
  constexpr ButtonStyle PaperButton() const { return {colors.paper, colors.ink}; }
  constexpr CaptionStyle Ink(int fontSize) const { return {fontSize, colors.ink}; }
  constexpr CaptionStyle Muted(int fontSize) const { return {fontSize, colors.muted}; }
  constexpr BoxStyle Box(engine::Color fill, float radius = 0, int depth = 0) const { return {fill, radius, depth}; }
  constexpr FieldStyle Field() const { return {200, 76, 32, colors.paper, colors.ink, colors.muted}; }
};

inline constexpr Theme kTheme{};

}  // namespace lectio::ui
