/*
 * Keeps the object tree, its transforms and its components, and turns state changes into component
 * hooks and engine revision counts. The unique_ptr of an object sits in its parent's children_ or,
 * for a root, in the engine's roots_; parent_ is only a back pointer. SetActive and SetParent
 * compare activity in the tree before and after the change and pass a flip on to the engine. World
 * values are not cached but worked out by walking up the parents.
 */
#include "platform/engine/game_object.hpp"

#include <algorithm>

#include "platform/engine/engine.hpp"

namespace lectio::engine {

Engine& Component::engine() const { return owner_->engine(); }

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy(); }

// Before Attach sets owner_, for example in a component's constructor, there is no engine to tell,
// so the call does nothing.
void Component::MarkSceneChanged() const {
  if (owner_) owner_->engine().MarkSceneChanged();
}

void Component::MarkStructureChanged() const {
  if (owner_) owner_->engine().MarkStructureChanged();
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  MarkStructureChanged();
  // While the object is inactive or Awake has not run, only the flag changes and no hook runs
  // here.
  if (!owner_ || !owner_->activeInHierarchy() || !awoken_) return;
  if (on && !onEnableCalled_) {
    // Set before the hook, so a SetEnabled(false) made inside OnEnable still gets its matching
    // OnDisable.
    onEnableCalled_ = true;
    OnEnable();
  } else if (!on && onEnableCalled_) {
    onEnableCalled_ = false;
    OnDisable();
  }
}

void Component::Invoke(std::function<void()> fn, float delay) { engine().Invoke(this, std::move(fn), delay); }

GameObject::GameObject(Engine* engine, std::string name) : engine_(engine), name_(std::move(name)) {}

GameObject::~GameObject() = default;

int GameObject::SiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : engine_->roots_;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* g = this; g; g = g->parent_) {
    if (!g->activeSelf_) return false;
  }
  return true;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  // Must be read before the flag changes. Under an inactive parent both readings are false, so
  // nothing is propagated.
  const bool was = activeInHierarchy();
  activeSelf_ = on;
  engine_->MarkStructureChanged();
  if (was != activeInHierarchy()) PropagateActivation(was);
}

void GameObject::PropagateActivation(bool wasActive) { engine_->OnActivationChanged(this, !wasActive); }

Vec3 GameObject::worldScale() const {
  Vec3 s = localScale_;
  for (const GameObject* g = parent_; g; g = g->parent_) s = s.Scale(g->localScale_);
  return s;
}

Vec3 GameObject::worldPosition() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

// Scales first, then offsets, from this object outwards. On one axis, local 2 with scale 3 and
// position 10 gives 16; a parent with scale 2 and position 1 makes that 33.
Vec3 GameObject::TransformPoint(Vec3 local) const {
  Vec3 p = local.Scale(localScale_) + localPosition_;
  for (const GameObject* g = parent_; g; g = g->parent_) p = p.Scale(g->localScale_) + g->localPosition_;
  return p;
}

// Undoes the outermost parent first: 33 becomes (33 - 1) / 2 = 16, then (16 - 10) / 3 = 2. An axis
// with zero scale has no inverse and yields 0.
Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  p = p - localPosition_;
  return {localScale_.x != 0 ? p.x / localScale_.x : 0, localScale_.y != 0 ? p.y / localScale_.y : 0,
          localScale_.z != 0 ? p.z / localScale_.z : 0};
}

void GameObject::SetLocalPosition(Vec3 p) {
  if (p == localPosition_) return;
  localPosition_ = p;
  engine_->MarkSceneChanged();
}

void GameObject::SetLocalScale(Vec3 s) {
  if (s == localScale_) return;
  localScale_ = s;
  engine_->MarkSceneChanged();
}

void GameObject::SetWorldPosition(Vec3 p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

void GameObject::SetParent(GameObject* newParent) {
  if (newParent == parent_) return;
  const bool was = activeInHierarchy();
  auto& from = parent_ ? parent_->children_ : engine_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
  // Ownership must leave the list before the erase, which would otherwise delete this object.
  std::unique_ptr<GameObject> self = std::move(*it);
  from.erase(it);
  parent_ = newParent;
  (newParent ? newParent->children_ : engine_->roots_).push_back(std::move(self));
  engine_->MarkStructureChanged();
  if (was != activeInHierarchy()) PropagateActivation(was);
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (auto& c : children_) {
    if (c->name_ == name) return c.get();
  }
  return nullptr;
}

GameObject* GameObject::FindDescendant(std::string_view name) const {
  for (auto& c : children_) {
    if (c->name_ == name) return c.get();
    // Depth first: a child's whole subtree is searched before its next sibling.
    if (auto* d = c->FindDescendant(name)) return d;
  }
  return nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  engine_->MarkStructureChanged();
  engine_->RegisterComponent(raw);
}

void GameObject::DestroyComponent(Component* c) {
  if (!c || c->destroyed_) return;
  // Set before the hooks run, so GetComponent skips the component and a repeated call from a hook
  // returns at once.
  c->destroyed_ = true;
  engine_->MarkStructureChanged();
  engine_->StopRoutines(c);
  if (c->onEnableCalled_) {
    c->onEnableCalled_ = false;
    c->OnDisable();
  }
  // A component that never awoke gets no OnDestroy.
  if (c->awoken_) c->OnDestroy();
  engine_->MarkComponentDestroyed();
  // Freed with the object or at the next flush; the registry skips destroyed entries.
}

}  // namespace lectio::engine
