#pragma once
// A UI tree for tests: an engine with a screen of the given size and a UI camera scaled to it.
#include <memory>

#include "platform/engine/engine.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/sprite.hpp"
#include "platform/ui/ui_camera.hpp"

namespace lectio::ui::testing {

struct UIScene {
  explicit UIScene(int screenW = 720, int screenH = 1280, float scale = 1) {
    engine.device().screenWidth = screenW;
    engine.device().screenHeight = screenH;
    root = engine.CreateObject("UI Root");
    root->SetLocalScale({scale, scale, scale});
    camera = root->AddComponent<UICamera>();
  }

  template <typename T>
  T* Add(const char* name, engine::GameObject* parent = nullptr) {
    engine::GameObject* g = engine.CreateObject(name, parent ? parent : root);
    return g->AddComponent<T>();
  }

  engine::Engine engine;
  engine::GameObject* root = nullptr;
  UICamera* camera = nullptr;
};

}  // namespace lectio::ui::testing
