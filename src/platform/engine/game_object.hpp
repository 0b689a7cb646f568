#pragma once
// Scene objects: a tree of GameObjects, each with a transform and components. Activation is
// the object's own flag combined with every ancestor's. Component hooks run in this order:
// Awake when the component's object is first active in the tree (at creation, or at its first
// activation), OnEnable/OnDisable on every activation change, Start once before the first Update,
// Update and LateUpdate every frame while active, OnDestroy at the end of the frame it was destroyed.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/math.hpp"

namespace lectio::engine {

class Engine;
class GameObject;

// Liveness token shared with weak references: destroyed objects read as null.
struct Liveness {
  bool alive = true;
};

class Object {
 public:
  Object() : liveness_(std::make_shared<Liveness>()) {}
  virtual ~Object() { liveness_->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  const std::shared_ptr<Liveness>& liveness() const { return liveness_; }
  bool IsAlive() const { return liveness_->alive; }

 private:
  std::shared_ptr<Liveness> liveness_;
};

// A weak reference that turns null once its object is destroyed (cached lookups rely on it).
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(T* p) { reset(p); }  // NOLINT: implicit from a pointer, like a plain pointer would be
  void reset(T* p = nullptr) {
    ptr_ = p;
    token_ = p ? p->liveness() : nullptr;
  }
  T* get() const { return (ptr_ && token_ && token_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  Ref& operator=(T* p) {
    reset(p);
    return *this;
  }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<Liveness> token_;
};

class Component : public Object {
 public:
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Engine& engine() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and its object active in the tree.
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  // Calls `fn` after `delay` seconds of scaled time (at the earliest at the next frame), unless
  // this component is destroyed first.
  void Invoke(std::function<void()> fn, float delay);

 protected:
  // What this component draws or how it sits changed (see Engine::sceneRevision), or where it
  // comes in the drawing order (Engine::structureRevision).
  void MarkSceneChanged() const;
  void MarkStructureChanged() const;

 public:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool onEnableCalled_ = false;  // OnEnable ran and OnDisable has not
  bool destroyed_ = false;
};

class GameObject : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Engine& engine() const { return *engine_; }

  // --- tree ---
  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t i) const { return children_[i].get(); }
  int SiblingIndex() const;
  // Moves this object under `newParent` (null: to the scene root), keeping local values.
  void SetParent(GameObject* newParent);
  GameObject* FindChild(std::string_view name) const;  // direct children only
  GameObject* FindDescendant(std::string_view name) const;

  // --- activation ---
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);

  // --- transform (2D UI with depth; no rotation is needed by anything here) ---
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);
  Vec3 worldPosition() const;
  Vec3 worldScale() const;
  void SetWorldPosition(Vec3 p);
  Vec3 TransformPoint(Vec3 local) const;         // local -> world
  Vec3 InverseTransformPoint(Vec3 world) const;  // world -> local

  // --- components ---
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    }
    return nullptr;
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_) {
      if (!includeInactive && !ch->activeSelf()) continue;
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_) {
      if (auto* t = g->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    }
    for (auto& ch : children_) {
      if (includeInactive || ch->activeSelf()) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Destroys one component at the end of the frame.
  void DestroyComponent(Component* c);

  // Layer of the object for the input router (0 default, 5 UI).
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool destroyed() const { return destroyed_; }

 private:
  friend class Engine;
  GameObject(Engine* engine, std::string name);
  void Attach(std::unique_ptr<Component> c);
  void PropagateActivation(bool wasActive);

  Engine* engine_;
  std::string name_;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_{};
  Vec3 localScale_ = Vec3::One();
  bool activeSelf_ = true;
  bool destroyed_ = false;
  int layer_ = 0;
};

}  // namespace lectio::engine
