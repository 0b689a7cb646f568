/*
 * Keeps one list of open modals and answers from it who gets input. Enabling a Modal appends it
 * and disabling removes it, so a search from the back meets the latest first. Queries pass over
 * entries of other engines and those not shown.
 */
#include "platform/ui/modal.hpp"

#include <algorithm>

namespace lectio::ui {
namespace {

// Open modals of every engine, in the order they opened.
std::vector<Modal*>& Open() {
  static std::vector<Modal*> list;
  return list;
}

bool Inside(const engine::GameObject* obj, const engine::GameObject& ancestor) {
  for (; obj; obj = obj->parent())
    if (obj == &ancestor) return true;
  return false;
}

// Open in `engine` and shown.
bool Showing(const Modal* m, const engine::Engine& engine) {
  return &m->engine() == &engine && m->isActiveAndEnabled() && !m->gameObject().destroyed();
}

}  // namespace

void Modal::Back() {
  if (onBack) onBack();
  else Close();
}

void Modal::OnEnable() {
  // Removing an earlier entry keeps the pointer in the list once and puts a reopened modal on top.
  if (listed_) std::erase(Open(), this);
  Open().push_back(this);
  listed_ = true;
}

void Modal::OnDisable() {
  if (listed_) std::erase(Open(), this);
  listed_ = false;
}

// The list holds raw pointers, so the entry must go before the component does.
void Modal::OnDestroy() { OnDisable(); }

Modal* Modal::Top(const engine::Engine& engine) {
  auto& list = Open();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (Showing(*it, engine)) return *it;
  }
  return nullptr;
}

Modal* Modal::Top() { return engine::Engine::HasCurrent() ? Top(engine::Engine::Current()) : nullptr; }

bool Modal::TakesInput(const engine::GameObject& obj) {
  Modal* top = Top(obj.engine());
  return !top || Inside(&obj, top->gameObject());
}

bool Modal::AcceptsTap(const engine::GameObject& obj) {
  auto& list = Open();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    Modal* m = *it;
    if (!Showing(m, obj.engine())) continue;
    // A dialog under a sheet with blocksTaps off still accepts taps, though TakesInput is false
    // for it.
    if (Inside(&obj, m->gameObject())) return true;
    if (m->blocksTaps) return false;
  }
  return true;
}

bool Modal::HandleBack(engine::Engine& engine) {
  if (!engine.input().BackKeyDown()) return false;
  Modal* top = Top(engine);
  if (!top) return false;
  top->Back();
  return true;
}

}  // namespace lectio::ui
