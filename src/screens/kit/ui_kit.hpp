#pragma once
// The look of the reader (paper background, ink text, one accent colour) over the toolkit's
// widget constructors.
#include <functional>
#include <string>

#include "platform/ui/theme.hpp"
#include "platform/ui/ui_build.hpp"

namespace lectio::kit {

namespace colors {
// The reader's look is the toolkit's theme (platform/ui/theme.hpp).
inline constexpr engine::Color kPaper = ui::kTheme.colors.paper;
inline constexpr engine::Color kBand = ui::kTheme.colors.band;
inline constexpr engine::Color kCard = ui::kTheme.colors.card;
inline constexpr engine::Color kInk = ui::kTheme.colors.ink;
inline constexpr engine::Color kMuted = ui::kTheme.colors.muted;
inline constexpr engine::Color kAccent = ui::kTheme.colors.accent;
inline constexpr engine::Color kOnAccent = ui::kTheme.colors.onAccent;
inline constexpr engine::Color kScrim = ui::kTheme.colors.scrim;
inline constexpr engine::Color kSelection = ui::kTheme.colors.selection;
inline constexpr engine::Color kStrip = ui::kTheme.colors.strip;
inline constexpr engine::Color kOnStrip = ui::kTheme.colors.onStrip;
}  // namespace colors

using ui::build::AddClipPanel;
using ui::build::AddPanel;
using ui::build::Anchor;
using ui::build::ButtonParts;
using ui::build::CardParts;
using ui::build::CardPlacement;
using ui::build::Column;
using ui::build::Grid;
using ui::build::MakeBox;
using ui::build::MakeText;
using ui::build::MakeTextField;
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

inline ButtonParts MakeButton(engine::Engine& e, const char* name, engine::GameObject* parent,
                              const std::string& caption, const ui::ButtonStyle& style, std::function<void()> onClick) {
  return ui::build::MakeButton(e, name, parent, caption, style, std::move(onClick));
}

// The theme the reader's screens are built from.
inline constexpr const ui::Theme& theme = ui::kTheme;
// Its roles of size: text, control heights, spaces and corner radii.
inline constexpr const ui::TypeScale& type = ui::kTheme.type;
inline constexpr const ui::ControlHeights& height = ui::kTheme.height;
inline constexpr const ui::SpaceScale& space = ui::kTheme.space;
inline constexpr const ui::Radii& radius = ui::kTheme.radius;

// A modal sub-screen card in the reader's colours (see ui::build::ModalCard); built hidden.
inline ui::build::CardParts SubScreen(engine::Engine& e, const char* name, engine::GameObject* parent, int depth,
                                      ui::build::CardPlacement placement = ui::build::CardPlacement::Centre) {
  return ui::build::ModalCard(e, name, parent, depth, ui::build::CardStyle::Of(ui::kTheme, placement));
}

// A screen's layout (the first LayoutRoot at or below `screen`) ends above the banner while the
// banner shows.
inline void KeepAboveBanner(engine::GameObject* screen, engine::GameObject* banner) {
  if (auto* root = screen ? screen->GetComponentInChildren<ui::LayoutRoot>(true) : nullptr) root->Above(banner);
}

// Shows or hides an object, or a screen by its component; nothing when it is gone.
inline void Show(const engine::Ref<engine::GameObject>& obj, bool on) {
  if (obj) obj->SetActive(on);
}
template <typename Screen>
void Show(const engine::Ref<Screen>& screen, bool on) {
  if (screen) screen->gameObject().SetActive(on);
}

// A screen that opens itself (Open()) where it has its component, else is shown.
template <typename Screen>
void Open(const engine::Ref<engine::GameObject>& obj) {
  if (auto* screen = obj ? obj->GetComponent<Screen>() : nullptr) screen->Open();
  else Show(obj, true);
}

inline ui::Sprite* Scrim(engine::Engine& e, engine::GameObject* parent, engine::Vec3 centre, int w, int h) {
  return ui::build::Scrim(e, parent, centre, w, h, colors::kScrim);
}

}  // namespace lectio::kit
