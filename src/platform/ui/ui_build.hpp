#pragma once
// Constructors for laying out widgets in code, one call per widget, and for layout containers
// (layout_box.hpp) and modal cards (modal.hpp). Colours are the caller's.
#include <functional>
#include <string>

#include "platform/engine/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/layout_box.hpp"
#include "platform/ui/modal.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/sprite.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/theme.hpp"

namespace lectio::ui::build {

// An object on the UI layer.
engine::GameObject* Object(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos = {});
Panel* AddPanel(engine::GameObject* obj, int depth);
Panel* AddClipPanel(engine::GameObject* obj, int depth, int width, int height);
Sprite* Rect(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos, int w, int h,
             engine::Color color, float radius = 0, int depth = 0);
Label* Text(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos, int w, int h,
            int fontSize, engine::Color color, const std::string& text = {},
            Label::Overflow overflow = Label::Overflow::ShrinkContent, int depth = 2);
// The same from a style, for a layout to size: a label of one line's height (a wrapping one grows
// with its text once it has its width), a rectangle.
Label* MakeText(engine::Engine& e, const char* name, engine::GameObject* parent, const CaptionStyle& style,
                const std::string& text = {});
Sprite* MakeBox(engine::Engine& e, const char* name, engine::GameObject* parent, const BoxStyle& style);
// A touch area on the widget's object that follows the widget.
void Touchable(Widget* w);

// --- layout containers (see layout_box.hpp) ---
// A layout node on an existing object (a widget made by the constructors here becomes a leaf).
LayoutNode* Node(Widget* w, LayoutKind kind = LayoutKind::Leaf);
LayoutNode* Node(engine::GameObject* obj, LayoutKind kind = LayoutKind::Leaf);
// A new container object under `parent`.
LayoutNode* Row(engine::Engine& e, const char* name, engine::GameObject* parent, float spacing = 0);
LayoutNode* Column(engine::Engine& e, const char* name, engine::GameObject* parent, float spacing = 0);
LayoutNode* Stack(engine::Engine& e, const char* name, engine::GameObject* parent);
// Children in rows of `columns`, `spacing` apart both ways.
LayoutNode* Grid(engine::Engine& e, const char* name, engine::GameObject* parent, int columns, float spacing = 0);
// Empty space that takes a share of what is left (stretch) or a fixed length.
LayoutNode* Spacer(engine::Engine& e, engine::GameObject* parent, float stretch = 1);
// A vertical scroll view the layout sizes (a Scroll node, see layout_box.hpp): `holderName` is
// placed by the layout, `viewName` below it clips at `depth` and scrolls; its content (the first
// widget made under `view`) starts at the top.
struct ScrollParts {
  LayoutNode* node;
  engine::GameObject* view;
  ScrollView* scroll;
  Panel* clip;
};
ScrollParts MakeScroll(engine::Engine& e, const char* holderName, const char* viewName, engine::GameObject* parent,
                       int depth);
// Makes `node` the root of a layout anchored to the window (all four edges unless changed).
LayoutRoot* Anchor(LayoutNode* node);

// A rounded button with a centred caption; `onClick` runs on a tap. It is a layout stack whose
// minimum is w x h or its caption plus padding, whichever is larger.
struct ButtonParts {
  engine::GameObject* object;
  Sprite* sprite;
  Label* label;
  Button* button;
  LayoutNode* node;  // the button's layout stack (on `object`)
};
ButtonParts MakeButton(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos, int w, int h,
                       const std::string& caption, int fontSize, std::function<void()> onClick, engine::Color fill,
                       engine::Color ink);
// The same from a style (ui::kTheme.Button() and its variants), placed by the layout.
ButtonParts MakeButton(engine::Engine& e, const char* name, engine::GameObject* parent, const std::string& caption,
                       const ButtonStyle& style, std::function<void()> onClick);
// A one-line text input: a rounded box of `fill` with its own clipping panel at `panelDepth`,
// the text in `ink` and the prompt in `muted`. In a layout it is a leaf of at least w x h that
// keeps its height.
TextField* MakeTextField(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos, int w,
                         int h, int fontSize, int panelDepth, engine::Color fill, engine::Color ink,
                         engine::Color muted);
TextField* MakeTextField(engine::Engine& e, const char* name, engine::GameObject* parent, const FieldStyle& style,
                         int panelDepth);
// A dimmer that swallows touches so nothing below reacts.
Sprite* Scrim(engine::Engine& e, engine::GameObject* parent, engine::Vec3 centre, int w, int h, engine::Color color);

// --- modal cards ---
enum class CardPlacement {
  Centre,  // a card in the middle of the window, as large as its content
  Sheet,   // across the bottom of the window (above `above` when given), as tall as its content
  Full,    // the whole window inside the margins
};
struct CardStyle {
  engine::Color scrim{0, 0, 0, 0.5f};
  engine::Color fill{1, 1, 1, 1};
  CardPlacement placement = CardPlacement::Centre;
  float radius = 28;
  float margin = 24;   // between the window's edges and the card
  float padding = 32;  // inside the card
  float spacing = 20;  // between the card's children
  engine::Vec2 minSize{0, 0};
  engine::Vec2 maxSize{-1, -1};
  // The bottom edge stays above this object while it is shown (the banner strip).
  engine::GameObject* above = nullptr;

  // A card in the theme's colours and sizes.
  static CardStyle Of(const Theme& theme, CardPlacement placement = CardPlacement::Centre) {
    CardStyle s;
    s.scrim = theme.colors.scrim;
    s.fill = theme.colors.card;
    s.placement = placement;
    s.radius = theme.cardRadius;
    s.margin = theme.cardMargin;
    s.padding = theme.cardPadding;
    s.spacing = theme.cardSpacing;
    return s;
  }
};
struct CardParts {
  engine::GameObject* screen;  // show it to open the card, hide it to close it
  Modal* modal;                // back key and a tap on the scrim: modal->onBack, else close
  LayoutNode* card;            // a column inside the card: put the card's content here
  Sprite* background;          // the card itself
};
// A modal card over a scrim, drawn by its own panel at `depth`; built hidden.
CardParts ModalCard(engine::Engine& e, const char* name, engine::GameObject* parent, int depth, const CardStyle& style);

}  // namespace lectio::ui::build
