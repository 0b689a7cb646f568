#pragma once
// The look every screen built in code shares: one palette and the sizes of cards, buttons and
// captions. Builders take a style made from it rather than colours and sizes of their own, so a
// change of look is made here once.
#include <array>
#include <cstdint>

#include "platform/engine/math.hpp"

namespace lectio::ui {

// Colours by role. Widgets are built with the Light palette's colours, which name their roles:
// drawing maps each to the same role of the palette in force (Themed), so a switch of palette
// repaints every screen without building it again. No two roles of the Light palette share a
// colour, and colours of the Dark palette map to themselves.
struct Palette {
  engine::Color paper{0.965f, 0.945f, 0.906f, 1};                      // page background
  engine::Color band{0.925f, 0.894f, 0.839f, 1};                       // header and bars
  engine::Color card{1.0f, 0.992f, 0.976f, 1};                         // reading surface and cards
  engine::Color ink{0.169f, 0.153f, 0.137f, 1};                        // text
  engine::Color muted{0.420f, 0.388f, 0.353f, 1};                      // captions (4.5:1 on the band too)
  engine::Color accent{0.545f, 0.333f, 0.212f, 1};                     // buttons
  engine::Color onAccent{1, 0.98f, 0.95f, 1};                          // text on buttons
  engine::Color scrim{0.1f, 0.08f, 0.06f, 0.55f};                      // dims what is behind a card
  engine::Color focus{0.106f, 0.376f, 0.776f, 1};                      // the keyboard's focus ring
  engine::Color selection{0.804f, 0.867f, 0.949f, 1};                  // behind selected text
  engine::Color chosen{0.878f, 0.792f, 0.698f, 1};                     // a choice in effect, under ink
  engine::Color found{0.988f, 0.839f, 0.541f, 1};                      // a picker's row that a search found
  engine::Color hover{225 / 255.0f, 200 / 255.0f, 150 / 255.0f, 1};    // a button under the pointer
  engine::Color pressed{183 / 255.0f, 163 / 255.0f, 123 / 255.0f, 1};  // a button held down
  engine::Color disabled{0.5f, 0.5f, 0.5f, 1};                         // a button that does nothing now
  // A dark strip (the banner, a sheet's title bar) and its text: ink and paper by day, a
  // strip darker than the page by night.
  engine::Color strip{44 / 255.0f, 40 / 255.0f, 36 / 255.0f, 1};
  engine::Color onStrip{245 / 255.0f, 240 / 255.0f, 230 / 255.0f, 1};
  // Colours the markup of texts and captions names: a highlighted verse (#FF0000), an underlined
  // one (#FFFF00), a verse number (#00FF00), a search hit (#0B5CAD), a place not found
  // (#A31F1F), a caption's key letter (#99FF00) and a setting's key letter (#FF6333).
  engine::Color highlight{1, 0, 0, 1};
  engine::Color underline{1, 1, 0, 1};
  engine::Color verseNumber{0, 1, 0, 1};
  engine::Color searchHit{11 / 255.0f, 92 / 255.0f, 173 / 255.0f, 1};
  engine::Color warning{163 / 255.0f, 31 / 255.0f, 31 / 255.0f, 1};
  engine::Color keyLetter{0.6f, 1, 0, 1};
  engine::Color settingLetter{1, 99 / 255.0f, 51 / 255.0f, 1};
};

// Every role of a palette, in one order.
inline constexpr int kPaletteRoles = 24;
inline constexpr std::array<engine::Color Palette::*, kPaletteRoles> kRoles{
    &Palette::paper,     &Palette::band,     &Palette::card,      &Palette::ink,          &Palette::muted,
    &Palette::accent,    &Palette::onAccent, &Palette::scrim,     &Palette::focus,        &Palette::selection,
    &Palette::chosen,    &Palette::found,    &Palette::hover,     &Palette::pressed,      &Palette::disabled,
    &Palette::strip,     &Palette::onStrip,  &Palette::highlight, &Palette::underline,    &Palette::verseNumber,
    &Palette::searchHit, &Palette::warning,  &Palette::keyLetter, &Palette::settingLetter};

inline constexpr Palette kLightPalette{};

// Night reading: warm grey paper, light ink; the accent is lightened so dark text reads on it.
inline constexpr Palette kDarkPalette{
    {0.106f, 0.098f, 0.090f, 1},  // paper
    {0.176f, 0.161f, 0.145f, 1},  // band
    {0.141f, 0.129f, 0.118f, 1},  // card
    {0.910f, 0.882f, 0.843f, 1},  // ink
    {0.710f, 0.667f, 0.612f, 1},  // muted
    {0.820f, 0.604f, 0.439f, 1},  // accent
    {0.110f, 0.086f, 0.067f, 1},  // onAccent
    {0, 0, 0, 0.6f},              // scrim
    {0.498f, 0.686f, 1.0f, 1},    // focus
    {0.188f, 0.294f, 0.427f, 1},  // selection
    {0.333f, 0.267f, 0.208f, 1},  // chosen
    {0.400f, 0.322f, 0.110f, 1},  // found
    {0.259f, 0.224f, 0.188f, 1},  // hover
    {0.337f, 0.290f, 0.239f, 1},  // pressed
    {0.384f, 0.376f, 0.369f, 1},  // disabled
    {0.071f, 0.067f, 0.063f, 1},  // strip
    {0.910f, 0.882f, 0.843f, 1},  // onStrip
    {1.0f, 0.482f, 0.447f, 1},    // highlight
    {0.949f, 0.851f, 0.306f, 1},  // underline
    {0.494f, 0.878f, 0.494f, 1},  // verseNumber
    {0.541f, 0.757f, 0.969f, 1},  // searchHit
    {1.0f, 0.541f, 0.502f, 1},    // warning
    {0.651f, 0.878f, 0.353f, 1},  // keyLetter
    {1.0f, 0.553f, 0.400f, 1},    // settingLetter
};

enum class PaletteKind { Light, Dark };

// The palette in force, and a count of its changes (what was drawn in another palette is drawn
// again).
PaletteKind ActivePaletteKind();
const Palette& ActivePalette();
uint64_t PaletteRevision();
// Sets the palette; false when it was in force already.
bool SetActivePalette(PaletteKind kind);
// `c` in the palette in force: a Light role's colour becomes that role's, keeping its alpha;
// any other colour is itself.
engine::Color Themed(engine::Color c);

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

// Text sizes by role, in design units. Screens name the role, never the number, so the scale
// changes here for every screen at once.
struct TypeScale {
  int mark = 18;     // a choice's mark under its name
  int tiny = 20;     // a slot's caption, a compact button
  int fine = 22;     // a row's caption, a notice, small print
  int small = 24;    // a status line, an option, a version
  int note = 26;     // a count, a secondary button
  int caption = 28;  // a tool button, a choice's name, a help line, the banner
  int label = 30;    // a heading, a button's caption
  int lead = 32;     // a dialog's text, a field, a page's state
  int body = 34;     // a card's text
  int button = 36;   // a primary control's caption
  int heading = 40;  // a screen's or a sheet's title
  int glyph = 44;    // a symbol standing for its caption (the menu)
  int chapter = 45;  // the chapter's text
  int title = 46;    // a card's title
  int reading = 50;  // the verse
  int numeral = 64;  // a picker's number
  // The space between wrapped lines.
  int noteLines = 4;      // small wrapped print
  int partnerLines = 8;   // the second text under a verse
  int verseLines = 10;    // the verse, a page of results
  int chapterLines = 12;  // the chapter's text
};

// Control heights by role.
struct ControlHeights {
  int compact = 44;  // a button inside a tile
  int slim = 56;     // a sheet's close, an option
  int row = 60;      // a list's button, a small close
  int bar = 64;      // a header's or a footer's button
  int raised = 68;   // a close on a dark title bar
  int step = 72;     // a scroll step
  int touch = 76;    // a step, a portrait header's button, an action, a field
  int dialog = 80;   // a dialog's answer
  int status = 40;   // a one-line status under the text
  int heading = 38;  // a caption heading its choices
  int large = 84;    // a button of no other role
};

// Paddings and gaps by size, in design units.
struct SpaceScale {
  float hair = 2;
  float line = 3;  // a bar's thickness, a row's inner inset
  float tight = 4;
  float close = 8;
  float snug = 10;
  float gap = 12;  // between siblings, the usual inset
  float loose = 16;
  float card = 20;  // between a card's children
  float wide = 24;
  float roomy = 32;  // inside a card
  float apart = 40;  // between a dialog's answers
  float spacious = 48;
};

// Corner radii by role; a button's and a field's follow their height.
struct Radii {
  float bar = 3;  // a scroll bar's track and thumb
  float tile = 14;
  float well = 16;     // an inset list
  float row = 20;      // a picker's row
  float surface = 24;  // the reading surface
  float card = 28;     // a card, a sheet, a slot
  float buttonShare = 0.3f;
  float fieldShare = 0.25f;
};

struct Theme {
  Palette colors;
  TypeScale type;
  ControlHeights height;
  SpaceScale space;
  Radii radius;
  // A button's caption inset from its edges.
  float buttonPadX = 12, buttonPadY = 4;
  // Cards over a scrim: corner radius, the margin to the window, the padding inside and the
  // space between their children.
  float cardRadius = radius.card, cardMargin = space.wide, cardPadding = space.roomy, cardSpacing = space.card;
  // Caption sizes: a card's title and its text.
  int titleFont = type.title, textFont = type.body;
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
  constexpr FieldStyle Field() const { return {200, height.touch, type.lead, colors.paper, colors.ink, colors.muted}; }
};

inline constexpr Theme kTheme{};

}  // namespace lectio::ui
