#pragma once
// A 720x1280 screen with a UI camera at scale 1 (world = local units) and an input router;
// pointer helpers take world coordinates.
#include <string>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/ui/collider.hpp"
#include "platform/ui/event_receiver.hpp"
#include "platform/ui/input_router.hpp"
#include "platform/ui/ui_camera.hpp"
#include "platform/ui/widget.hpp"

namespace lectio::ui::testing {

using engine::GameObject;
using engine::PointerEvent;
using engine::Vec2;
using engine::Vec3;

constexpr double kFrame = 1.0 / 60.0;

struct UIScene {
  engine::Engine engine;
  UIInputRouter router{engine};
  GameObject* root = nullptr;

  UIScene() {
    engine.device().screenWidth = 720;
    engine.device().screenHeight = 1280;
    root = engine.CreateObject("UI Root");
    root->AddComponent<UICamera>();
  }

  // An object with a widget and a touch area of the widget's size, centred at `pos`.
  GameObject* Box(const std::string& name, GameObject* parent, Vec3 pos, int w, int h, int depth = 0) {
    GameObject* go = engine.CreateObject(name, parent ? parent : root);
    go->SetLocalPosition(pos);
    auto* widget = go->AddComponent<Widget>();
    widget->SetDimensions(w, h);
    widget->SetDepth(depth);
    go->AddComponent<BoxCollider>()->size = {static_cast<float>(w), static_cast<float>(h), 0};
    return go;
  }

  Vec2 Window(Vec2 world) const { return {world.x + 360, 640 - world.y}; }
  void Pointer(PointerEvent::Type t, Vec2 world, int id = 0) {
    engine.input().QueuePointer({t, Window(world), {}, id});
  }
  void Down(Vec2 w, int id = 0) { Pointer(PointerEvent::Type::Down, w, id); }
  void Move(Vec2 w, int id = 0) { Pointer(PointerEvent::Type::Move, w, id); }
  void Up(Vec2 w, int id = 0) { Pointer(PointerEvent::Type::Up, w, id); }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Step(kFrame);
  }
  // Press at `from`, move by `step` per frame for `steps` frames, release in the next frame.
  void DragBy(Vec2 from, Vec2 step, int steps) {
    Down(from);
    Frame();
    Vec2 p = from;
    for (int i = 0; i < steps; ++i) {
      p = p + step;
      Move(p);
      Frame();
    }
    Up(p);
    Frame();
  }
};

// Records every event it receives as "Name" or "Name(arg)".
class EventLog : public engine::Component, public EventReceiver {
 public:
  explicit EventLog(std::vector<std::string>* out) : out_(out) {}
  void OnHover(bool b) override { Add("Hover", b); }
  void OnPress(bool b) override { Add("Press", b); }
  void OnSelect(bool b) override { Add("Select", b); }
  void OnClick() override { Add("Click"); }
  void OnDoubleClick() override { Add("DoubleClick"); }
  void OnDragStart() override { Add("DragStart"); }
  void OnDrag(Vec2) override { Add("Drag"); }
  void OnDragEnd() override { Add("DragEnd"); }

 private:
  void Add(const std::string& what) { out_->push_back(gameObject().name() + "." + what); }
  void Add(const std::string& what, bool b) { Add(what + (b ? "(1)" : "(0)")); }
  std::vector<std::string>* out_;
};

}  // namespace lectio::ui::testing
