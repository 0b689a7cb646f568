#pragma once
// Small constructors the scene builders use to lay out widgets in code: one call per widget,
// with the look of the reader (paper background, ink text, one accent colour).
#include <functional>
#include <string>

#include "platform/engine/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/sprite.hpp"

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

engine::GameObject* Object(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos = {});
ui::Panel* AddPanel(engine::GameObject* obj, int depth);
ui::Panel* AddClipPanel(engine::GameObject* obj, int depth, int width, int height);
ui::Sprite* Rect(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos, int w, int h,
                 engine::Color color, float radius = 0, int depth = 0);
ui::Label* Text(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos, int w, int h,
                int fontSize, engine::Color color, const std::string& text = {},
                ui::Label::Overflow overflow = ui::Label::Overflow::ShrinkContent, int depth = 2);
// A rounded button with a caption; `onClick` runs on a tap.
struct ButtonParts {
  engine::GameObject* object;
  ui::Sprite* sprite;
  ui::Label* label;
  ui::Button* button;
};
ButtonParts MakeButton(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos, int w,
                       int h, const std::string& caption, int fontSize, std::function<void()> onClick,
                       engine::Color fill = colors::kAccent, engine::Color ink = colors::kOnAccent);
// A full-screen dimmer that swallows touches so nothing below reacts.
ui::Sprite* Scrim(engine::Engine& e, engine::GameObject* parent, engine::Vec3 centre, int w, int h);

}  // namespace lectio::kit
