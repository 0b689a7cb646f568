#pragma once
// The look of the reader (paper background, ink text, one accent colour) over the toolkit's
// widget constructors.
#include <functional>
#include <string>

#include "platform/ui/ui_build.hpp"

namespace lectio::kit {

namespace colors {
inline constexpr engine::Color kPaper{0.965f, 0.945f, 0.906f, 1};     // page background
inline constexpr engine::Color kBand{0.925f, 0.894f, 0.839f, 1};      // header and bars
inline constexpr engine::Color kCard{1.0f, 0.992f, 0.976f, 1};        // reading surface
inline constexpr engine::Color kInk{0.169f, 0.153f, 0.137f, 1};       // verse text
inline constexpr engine::Color kMuted{0.455f, 0.420f, 0.380f, 1};     // captions
inline constexpr engine::Color kAccent{0.545f, 0.333f, 0.212f, 1};    // buttons
inline constexpr engine::Color kOnAccent{1, 0.98f, 0.95f, 1};
inline constexpr engine::Color kScrim{0.1f, 0.08f, 0.06f, 0.55f};
}  // namespace colors

using ui::build::AddClipPanel;
using ui::build::AddPanel;
using ui::build::Anchor;
using ui::build::ButtonParts;
using ui::build::CardParts;
using ui::build::CardPlacement;
using ui::build::Column;
using ui::build::Node;
using ui::build::Object;
using ui::build::Rect;
using ui::build::Row;
using ui::build::Spacer;
using ui::build::Stack;
using ui::build::Text;

// A button in the accent colour unless told otherwise.
inline ButtonParts MakeButton(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos, int w,
                              int h, const std::string& caption, int fontSize, std::function<void()> onClick,
                              engine::Color fill = colors::kAccent, engine::Color ink = colors::kOnAccent) {
  return ui::build::MakeButton(e, name, parent, pos, w, h, caption, fontSize, std::move(onClick), fill, ink);
}

// A modal sub-screen card in the reader's colours (see ui::build::ModalCard); built hidden.
inline ui::build::CardParts SubScreen(engine::Engine& e, const char* name, engine::GameObject* parent, int depth,
                                      ui::build::CardPlacement placement = ui::build::CardPlacement::Centre) {
  ui::build::CardStyle style;
  style.scrim = colors::kScrim;
  style.fill = colors::kCard;
  style.placement = placement;
  return ui::build::ModalCard(e, name, parent, depth, style);
}

// A screen's layout (the first LayoutRoot at or below `screen`) ends above the banner while the
// banner shows.
inline void KeepAboveBanner(engine::GameObject* screen, engine::GameObject* banner) {
  if (auto* root = screen ? screen->GetComponentInChildren<ui::LayoutRoot>(true) : nullptr) root->Above(banner);
}

inline ui::Sprite* Scrim(engine::Engine& e, engine::GameObject* parent, engine::Vec3 centre, int w, int h) {
  return ui::build::Scrim(e, parent, centre, w, h, colors::kScrim);
}

}  // namespace lectio::kit
