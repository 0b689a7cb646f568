#pragma once
// Constructors for laying out widgets in code, one call per widget. Colours are the caller's.
#include <functional>
#include <string>

#include "platform/engine/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/sprite.hpp"
#include "platform/ui/text_field.hpp"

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
// A touch area on the widget's object that follows the widget.
void Touchable(Widget* w);

// A rounded button with a centred caption; `onClick` runs on a tap.
struct ButtonParts {
  engine::GameObject* object;
  Sprite* sprite;
  Label* label;
  Button* button;
};
ButtonParts MakeButton(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos, int w,
                       int h, const std::string& caption, int fontSize, std::function<void()> onClick,
                       engine::Color fill, engine::Color ink);
// A one-line text input: a rounded box of `fill` with its own clipping panel at `panelDepth`,
// the text in `ink` and the prompt in `muted`.
TextField* MakeTextField(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos, int w,
                         int h, int fontSize, int panelDepth, engine::Color fill, engine::Color ink,
                         engine::Color muted);
// A dimmer that swallows touches so nothing below reacts.
Sprite* Scrim(engine::Engine& e, engine::GameObject* parent, engine::Vec3 centre, int w, int h, engine::Color color);

}  // namespace lectio::ui::build
