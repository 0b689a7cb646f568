/*
 * Creates the basic widgets from which the scene builders assemble their screens. Rect and Text
 * both go through Object, which places a new object under its parent on the UI layer, and then add
 * and set up one component. MakeButton and Scrim build on Rect and add a collider that follows the
 * sprite's size.
 */
#include "shell/main/ui_kit.hpp"

#include "platform/ui/collider.hpp"
#include "platform/ui/input_router.hpp"

namespace lectio::kit {

engine::GameObject* Object(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos) {
  engine::GameObject* obj = e.CreateObject(name, parent);
  obj->SetLocalPosition(pos);
  obj->SetLayer(ui::kLayerUI);
  return obj;
}

ui::Panel* AddPanel(engine::GameObject* obj, int depth) {
  auto* panel = obj->AddComponent<ui::Panel>();
  panel->depth = depth;
  return panel;
}

// Width and height set the clip region; `depth` orders the panel itself and is separate from the
// depths of the widgets inside it.
ui::Panel* AddClipPanel(engine::GameObject* obj, int depth, int width, int height) {
  ui::Panel* panel = AddPanel(obj, depth);
  panel->clipping = ui::Clipping::SoftClip;
  panel->SetBaseClipRegion({0, 0, static_cast<float>(width), static_cast<float>(height)});
  return panel;
}

ui::Sprite* Rect(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos, int w, int h,
                 engine::Color color, float radius, int depth) {
  auto* sprite = Object(e, name, parent, pos)->AddComponent<ui::Sprite>();
  sprite->SetDimensions(w, h);
  sprite->SetColor(color);
  sprite->cornerRadius = radius;
  sprite->SetDepth(depth);
  return sprite;
}

ui::Label* Text(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos, int w, int h,
                int fontSize, engine::Color color, const std::string& text, ui::Label::Overflow overflow, int depth) {
  auto* label = Object(e, name, parent, pos)->AddComponent<ui::Label>();
  label->SetOverflow(overflow);
  label->SetDimensions(w, h);
  label->SetFontSize(fontSize);
  label->SetColor(color);
  label->SetDepth(depth);
  label->SetText(text);
  return label;
}

// The sprite, collider and button share one object, while the caption is a child object at depth
// 2, above the fill at depth 1. The corner radius follows the height: a button 76 high gets 22.8.
ButtonParts MakeButton(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos, int w,
                       int h, const std::string& caption, int fontSize, std::function<void()> onClick,
                       engine::Color fill, engine::Color ink) {
  ButtonParts parts{};
  parts.sprite = Rect(e, name, parent, pos, w, h, fill, static_cast<float>(h) * 0.3f, 1);
  parts.object = &parts.sprite->gameObject();
  auto* collider = parts.object->AddComponent<ui::BoxCollider>();
  (void)collider;
  parts.sprite->autoResizeBoxCollider = true;
  // Called after the collider has been added and the flag set, so the touch area matches the
  // dimensions Rect has already given the sprite.
  parts.sprite->ResizeCollider();
  parts.button = parts.object->AddComponent<ui::Button>();
  // An empty function is left out, since calling one would throw std::bad_function_call.
  if (onClick) parts.button->onClick.push_back(std::move(onClick));
  parts.label = Text(e, "Label", parts.object, {}, w - 8, h - 4, fontSize, ink, caption,
                     ui::Label::Overflow::ShrinkContent, 2);
  parts.label->SetAlignment(ui::Label::Alignment::Center);
  return parts;
}

// Stays at depth 0, so widgets of the same panel with a higher depth are drawn over it. The caller
// picks a size large enough to cover the screen.
ui::Sprite* Scrim(engine::Engine& e, engine::GameObject* parent, engine::Vec3 centre, int w, int h) {
  ui::Sprite* scrim = Rect(e, "Scrim", parent, centre, w, h, colors::kScrim, 0, 0);
  scrim->gameObject().AddComponent<ui::BoxCollider>();
  scrim->autoResizeBoxCollider = true;
  scrim->ResizeCollider();
  return scrim;
}

}  // namespace lectio::kit
