/*
 * Shows a short message as ordinary widgets on its own object and reports once how it ended. Show
 * dismisses the toast already showing, creates the object, fills in the text, callback and time,
 * and only then calls Build, which measures that text. From there Update places the toast again
 * and counts its time until Dismiss ends it. The lists of live toasts and of floor objects are
 * shared by all engines, so their readers compare the engine and drop references whose object is
 * gone.
 */
#include "platform/ui/toast.hpp"

#include <algorithm>
#include <vector>

#include "platform/ui/anchor.hpp"
#include "platform/ui/collider.hpp"
#include "platform/ui/input_router.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/sprite.hpp"
#include "platform/ui/ui_camera.hpp"

namespace lectio::ui {

namespace {
// Layout in reference units.
constexpr int kFontSize = 30;
constexpr int kMaxTextWidth = 560;
constexpr int kPadX = 32, kPadY = 20;
constexpr float kAboveBottom = 200;
constexpr float kFloorGap = 16;

std::vector<engine::Ref<engine::GameObject>>& Floors() {
  static std::vector<engine::Ref<engine::GameObject>> floors;
  return floors;
}

std::vector<engine::Ref<Toast>>& Live() {
  static std::vector<engine::Ref<Toast>> list;
  return list;
}
}  // namespace

Toast* Toast::Showing(engine::Engine& engine) {
  auto& live = Live();
  std::erase_if(live, [](const engine::Ref<Toast>& t) { return !t; });
  for (auto& t : live) {
    // A dismissed toast can still be in the list, so finished_ is checked as well as the engine.
    if (&t->engine() == &engine && !t->finished_) return t.get();
  }
  return nullptr;
}

// Repeats are not filtered: an object passed twice is listed twice, which leaves the highest top
// unchanged.
void Toast::KeepAbove(engine::GameObject* obj) {
  auto& floors = Floors();
  std::erase_if(floors, [](const engine::Ref<engine::GameObject>& f) { return !f; });
  if (!obj) floors.clear();
  else floors.emplace_back(obj);
}

namespace {
std::function<std::string(const std::string&)>& Translator() {
  static std::function<std::string(const std::string&)> translate;
  return translate;
}
}  // namespace

void Toast::SetTranslator(std::function<std::string(const std::string&)> translate) {
  Translator() = std::move(translate);
}

Toast* Toast::Show(engine::Engine& engine, std::string text, std::function<void(bool)> done, float seconds) {
  if (const auto& translate = Translator()) text = translate(text);
  // The old toast's callback runs here, before the new object exists, and finds no toast showing.
  if (Toast* old = Showing(engine)) old->Dismiss(false);
  UICamera* cam = UICamera::Main();
  engine::GameObject* parent = (cam && &cam->engine() == &engine) ? &cam->gameObject() : nullptr;
  engine::GameObject* go = engine.CreateObject("Toast", parent);
  go->SetLayer(kLayerUI);
  auto* toast = go->AddComponent<Toast>();
  toast->text_ = std::move(text);
  toast->done_ = std::move(done);
  toast->seconds_ = seconds;
  toast->Build();
  Live().emplace_back(toast);
  return toast;
}

void Toast::Build() {
  engine::GameObject& go = gameObject();
  auto* panel = go.AddComponent<Panel>();
  panel->depth = kPanelDepth;
  auto* anchor = go.AddComponent<Anchor>();
  anchor->side = Anchor::Side::Bottom;
  anchor->offset = {0, kAboveBottom};
  anchor->Reposition();

  engine::GameObject* textObj = engine().CreateObject("Text", &go);
  textObj->SetLayer(kLayerUI);
  auto* label = textObj->AddComponent<Label>();
  label->SetDepth(1);
  label->SetColor({1, 1, 1, 1});
  label->SetFontSize(kFontSize);
  label->SetAlignment(Label::Alignment::Center);
  label->SetOverflow(Label::Overflow::ResizeFreely);
  label->SetText(text_);
  // A text within the limit keeps its natural width; a wider one is fixed at 560 units and grows
  // in height instead. The font size and text must be set before this measurement.
  if (label->printedSize().x > kMaxTextWidth) {
    label->SetOverflow(Label::Overflow::ResizeHeight);
    label->SetWidth(kMaxTextWidth);
  }
  const engine::Vec2 size = label->localSize();

  // The background carries the touch area: a tap anywhere on the toast dismisses it.
  auto* bg = go.AddComponent<Sprite>();
  bg->SetColor({0.1f, 0.1f, 0.1f, 0.85f});
  bg->cornerRadius = 18;
  // A text of 300 x 36 gives 300 + 64 by 36 + 40, a background of 364 x 76.
  bg->SetDimensions(static_cast<int>(size.x) + 2 * kPadX, static_cast<int>(size.y) + 2 * kPadY);
  go.AddComponent<BoxCollider>();
  bg->ResizeCollider();
  Place();
}

// Above the bottom of the screen, or above the highest floor object shown.
void Toast::Place() {
  auto* anchor = gameObject().GetComponent<Anchor>();
  UICamera* cam = UICamera::Main();
  if (!anchor || !cam) return;
  float offset = kAboveBottom;
  // Stays at this value when no floor object has a shown widget, and the fixed offset then holds.
  float top = -1e9f;
  std::vector<Widget*> widgets;
  for (const auto& floor : Floors()) {
    if (!floor || &floor->engine() != &engine() || !floor->activeInHierarchy()) continue;
    floor->GetComponentsInChildren<Widget>(widgets);
    for (Widget* w : widgets)
      for (const engine::Vec3& c : w->worldCorners()) top = std::max(top, c.y);
  }
  if (top > -1e9f) {
    float half = 0;
    if (auto* bg = gameObject().GetComponent<Sprite>()) half = static_cast<float>(bg->height()) * 0.5f;
    const float scale = cam->scale() > 0 ? cam->scale() : 1;
    // Dividing by the scale turns the world distance into the anchor's units. With a floor top 300
    // above the rectangle's y, a scale of 1 and a half height of 38, the offset is 300 + 16 + 38 =
    // 354. A top at 50 gives 104, so 200 stays.
    offset = std::max(offset, (top - cam->WorldScreenRect().y) / scale + kFloorGap + half);
  }
  if (anchor->offset.y != offset) {
    anchor->offset.y = offset;
    anchor->Reposition();
  }
}

void Toast::Update() {
  if (finished_) return;
  engine().RequestFrame();  // counts its seconds frame by frame
  Place();
  elapsed_ += engine().time().unscaledDeltaTime;
  if (elapsed_ >= seconds_) Dismiss(false);
}

void Toast::Dismiss(bool yes) {
  if (finished_) return;
  // Set before the callback runs, so a Dismiss made from inside it returns at once.
  finished_ = true;
  engine().Destroy(&gameObject());
  auto done = std::move(done_);
  done_ = nullptr;
  if (done) done(yes);
}

void Toast::OnDestroy() {
  finished_ = true;
  done_ = nullptr;
}

}  // namespace lectio::ui
