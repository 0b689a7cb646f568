#include "platform/ui/ui_build.hpp"

#include "platform/ui/collider.hpp"
#include "platform/ui/input_router.hpp"

namespace lectio::ui::build {

engine::GameObject* Object(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos) {
  engine::GameObject* obj = e.CreateObject(name, parent);
  obj->SetLocalPosition(pos);
  obj->SetLayer(kLayerUI);
  return obj;
}

Panel* AddPanel(engine::GameObject* obj, int depth) {
  auto* panel = obj->AddComponent<Panel>();
  panel->depth = depth;
  return panel;
}

Panel* AddClipPanel(engine::GameObject* obj, int depth, int width, int height) {
  Panel* panel = AddPanel(obj, depth);
  panel->clipping = Clipping::SoftClip;
  panel->SetBaseClipRegion({0, 0, static_cast<float>(width), static_cast<float>(height)});
  return panel;
}

Sprite* Rect(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos, int w, int h,
             engine::Color color, float radius, int depth) {
  auto* sprite = Object(e, name, parent, pos)->AddComponent<Sprite>();
  sprite->SetDimensions(w, h);
  sprite->SetColor(color);
  sprite->cornerRadius = radius;
  sprite->SetDepth(depth);
  return sprite;
}

Label* Text(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos, int w, int h,
            int fontSize, engine::Color color, const std::string& text, Label::Overflow overflow, int depth) {
  auto* label = Object(e, name, parent, pos)->AddComponent<Label>();
  label->SetOverflow(overflow);
  label->SetDimensions(w, h);
  label->SetFontSize(fontSize);
  label->SetColor(color);
  label->SetDepth(depth);
  label->SetText(text);
  return label;
}

void Touchable(Widget* w) {
  w->gameObject().AddComponent<BoxCollider>();
  w->autoResizeBoxCollider = true;
  w->ResizeCollider();
}

ButtonParts MakeButton(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos, int w,
                       int h, const std::string& caption, int fontSize, std::function<void()> onClick,
                       engine::Color fill, engine::Color ink) {
  ButtonParts parts{};
  parts.sprite = Rect(e, name, parent, pos, w, h, fill, static_cast<float>(h) * 0.3f, 1);
  parts.object = &parts.sprite->gameObject();
  Touchable(parts.sprite);
  parts.button = parts.object->AddComponent<Button>();
  if (onClick) parts.button->onClick.push_back(std::move(onClick));
  parts.label = Text(e, "Label", parts.object, {}, w - 8, h - 4, fontSize, ink, caption, Label::Overflow::ShrinkContent, 2);
  parts.label->SetAlignment(Label::Alignment::Center);
  return parts;
}

TextField* MakeTextField(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos, int w,
                         int h, int fontSize, int panelDepth, engine::Color fill, engine::Color ink,
                         engine::Color muted) {
  Sprite* box = Rect(e, name, parent, pos, w, h, fill, static_cast<float>(h) * 0.25f, 0);
  box->borderWidth = 2;
  box->borderColor = muted;
  engine::GameObject* obj = &box->gameObject();
  AddClipPanel(obj, panelDepth, w, h);
  Touchable(box);
  auto* field = obj->AddComponent<TextField>();
  field->textColor = ink;
  field->promptColor = muted;
  field->label = Text(e, "lbText", obj, {}, 10, h, fontSize, ink, {}, Label::Overflow::ResizeFreely, 1);
  field->label->SetPivot(Pivot::Left);
  field->caret = Rect(e, "Caret", obj, {}, 2, static_cast<int>(fontSize * 1.2f), ink, 0, 2);
  field->caret->gameObject().SetActive(false);
  return field;
}

Sprite* Scrim(engine::Engine& e, engine::GameObject* parent, engine::Vec3 centre, int w, int h, engine::Color color) {
  Sprite* scrim = Rect(e, "Scrim", parent, centre, w, h, color, 0, 0);
  Touchable(scrim);
  return scrim;
}

}  // namespace lectio::ui::build
