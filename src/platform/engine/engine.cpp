/*
 * Keeps a tree of objects with their components and drives it one frame at a time through Step.
 * Parents own their children and objects their components; the flat component lists hold plain
 * pointers and must be purged before memory goes. Hooks may create, hide or destroy things while a
 * list is walked, so removal is put off: Destroy marks objects and FlushDestroyed frees them,
 * stopped routines wait for CleanRoutines, and a scene asked for during a frame is loaded at its
 * end. Waits and delayed calls run on the scaled clock.
 */
#include "platform/engine/engine.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "platform/engine/log.hpp"

namespace lectio::engine {
namespace {
// The engine made last; each one remembers its predecessor, so engines nest and must end in
// reverse order.
Engine* g_current = nullptr;
}  // namespace

Engine::Engine() : previous_(g_current) { g_current = this; }

Engine::~Engine() {
  // Routine frames go first, while the objects their locals may refer to still exist.
  for (auto& r : routines_) {
    if (r->handle) r->handle.destroy();
  }
  routines_.clear();
  invokes_.clear();
  while (!roots_.empty()) DestroyNow(roots_.back().get());
  if (g_current == this) g_current = previous_;
}

Engine& Engine::Current() {
  if (!g_current) throw std::logic_error("no engine is running");
  return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

// --- objects ---

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
  auto obj = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
  GameObject* raw = obj.get();
  raw->parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(std::move(obj));
  MarkStructureChanged();
  return raw;
}

GameObject* Engine::Instantiate(const Template& tmpl, GameObject* parent) {
  // Holds back Awake until the template has built its whole group. The batch ends as this method
  // returns, so the caller gets an object whose hooks have run, unless an outer batch is still
  // open.
  BuildBatch batch(*this);
  return tmpl(*this, parent);
}

Engine::BuildBatch::BuildBatch(Engine& e) : e_(e) { ++e_.batchDepth_; }

Engine::BuildBatch::~BuildBatch() {
  // Only the outermost batch wakes: with two nested, the inner one takes the depth from 2 to 1 and
  // leaves the list alone.
  if (--e_.batchDepth_ > 0) return;
  // Awake in creation order once the whole group exists; hooks may create more.
  std::vector<GameObject*> objects;
  // Taken out first, so a batch opened by a hook fills and empties a list of its own.
  objects.swap(e_.pendingAwake_);
  for (GameObject* obj : objects) e_.Awaken(obj);
}

void Engine::RegisterComponent(Component* c) {
  components_.push_back(c);
  unstarted_.push_back(c);
  GameObject* owner = &c->gameObject();
  if (!owner->activeInHierarchy()) return;  // woken at its first activation
  if (batchDepth_ > 0) {
    // An object is listed once however many components it gets, since Awaken goes through them
    // all.
    if (std::find(pendingAwake_.begin(), pendingAwake_.end(), owner) == pendingAwake_.end())
      pendingAwake_.push_back(owner);
    return;
  }
  // Set before the hook, so an activation change made inside Awake does not wake the component a
  // second time.
  c->awoken_ = true;
  startsCheckedAt_ = ~uint64_t{0};  // it may start now
  c->Awake();
  // Awake may have disabled, destroyed or hidden the component, or activation may already have
  // called OnEnable. The flag keeps OnEnable and OnDisable in pairs.
  if (c->enabled_ && !c->destroyed_ && owner->activeInHierarchy() && !c->onEnableCalled_) {
    c->onEnableCalled_ = true;
    c->OnEnable();
  }
}

// Wakes the not-yet-woken components of one object (not its children: they are listed too).
void Engine::Awaken(GameObject* obj) {
  if (obj->destroyed_ || !obj->activeInHierarchy()) return;
  // Walked by index with the size read anew, because Awake may add components to this very object.
  for (size_t i = 0; i < obj->components_.size(); ++i) {
    Component* c = obj->components_[i].get();
    if (c->destroyed_ || c->awoken_) continue;
    c->awoken_ = true;
    startsCheckedAt_ = ~uint64_t{0};  // it may start now
    c->Awake();
    if (c->enabled_ && !c->destroyed_ && obj->activeInHierarchy() && !c->onEnableCalled_) {
      c->onEnableCalled_ = true;
      c->OnEnable();
    }
  }
}

// Carries a change of the effective state down the subtree: showing wakes what was never woken and
// then enables it, hiding disables it and stops its routines for good.
void Engine::OnActivationChanged(GameObject* obj, bool nowActive) {
  for (size_t i = 0; i < obj->components_.size(); ++i) {
    Component* c = obj->components_[i].get();
    if (c->destroyed_) continue;
    if (nowActive) {
      if (!c->awoken_) {
        // While a group is being built, both Awake and OnEnable are left to Awaken at the end of
        // the batch.
        if (batchDepth_ > 0) {
          if (std::find(pendingAwake_.begin(), pendingAwake_.end(), obj) == pendingAwake_.end())
            pendingAwake_.push_back(obj);
          continue;
        }
        c->awoken_ = true;
        startsCheckedAt_ = ~uint64_t{0};  // it may start now
        c->Awake();
      }
      if (c->enabled_ && !c->onEnableCalled_ && !c->destroyed_ && obj->activeInHierarchy()) {
        c->onEnableCalled_ = true;
        c->OnEnable();
      }
    } else {
      if (c->onEnableCalled_) {
        c->onEnableCalled_ = false;
        c->OnDisable();
      }
      StopRoutines(c);
    }
  }
  for (size_t i = 0; i < obj->children_.size(); ++i) {
    GameObject* child = obj->children_[i].get();
    // A child switched off itself was inactive before and stays so, and with it everything below.
    if (child->activeSelf_) OnActivationChanged(child, nowActive);
  }
}

// The whole subtree is marked at once, so Find and the update loops pass over it from now on;
// hooks and memory wait for FlushDestroyed. A second call on a marked object does nothing.
void Engine::Destroy(GameObject* obj) {
  if (!obj || obj->destroyed_) return;
  std::function<void(GameObject*)> mark = [&](GameObject* g) {
    g->destroyed_ = true;
    for (auto& ch : g->children_) mark(ch.get());
  };
  mark(obj);
  pendingDestroy_.push_back(obj);
  MarkStructureChanged();
}

void Engine::DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  while (obj->parent_) obj = obj->parent_;  // the whole root is kept
  // Only roots are listed, since LoadSceneNow compares roots alone.
  if (std::find(kept_.begin(), kept_.end(), obj) == kept_.end()) kept_.push_back(obj);
}

// Searches depth first, a parent before its children and roots in creation order. An inactive
// object hides its whole subtree, even children that are switched on themselves.
GameObject* Engine::Find(std::string_view name) const {
  std::function<GameObject*(GameObject*)> walk = [&](GameObject* g) -> GameObject* {
    if (g->destroyed_ || !g->activeSelf_) return nullptr;
    if (g->name_ == name) return g;
    for (auto& ch : g->children_) {
      if (auto* f = walk(ch.get())) return f;
    }
    return nullptr;
  };
  for (auto& r : roots_) {
    if (auto* f = walk(r.get())) return f;
  }
  return nullptr;
}

void Engine::DestroyNow(GameObject* obj) {
  MarkStructureChanged();
  // Hooks first, children before parents, then the memory.
  std::function<void(GameObject*)> hooks = [&](GameObject* g) {
    g->destroyed_ = true;
    for (size_t i = 0; i < g->children_.size(); ++i) hooks(g->children_[i].get());
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (c->destroyed_) continue;
      // Marked before the hooks, so a nested destruction reached from one of them skips this
      // component.
      c->destroyed_ = true;
      StopRoutines(c);
      if (c->onEnableCalled_) {
        c->onEnableCalled_ = false;
        c->OnDisable();
      }
      // A component that was never woken gets no OnDestroy either.
      if (c->awoken_) c->OnDestroy();
    }
  };
  hooks(obj);
  kept_.erase(std::remove(kept_.begin(), kept_.end(), obj), kept_.end());
  // Every waiting object at or below this one leaves the list, or the end of the batch would wake
  // freed memory.
  std::erase_if(pendingAwake_, [&](GameObject* g) {
    for (GameObject* p = g; p; p = p->parent_) {
      if (p == obj) return true;
    }
    return false;
  });
  auto& list = obj->parent_ ? obj->parent_->children_ : roots_;
  auto it = std::find_if(list.begin(), list.end(), [obj](auto& p) { return p.get() == obj; });
  // Takes ownership out of the tree but keeps the subtree alive, because the erasures below still
  // read the flags of its components.
  std::unique_ptr<GameObject> holder;
  if (it != list.end()) {
    holder = std::move(*it);
    list.erase(it);
  }
  std::erase_if(components_, [](Component* c) { return c->destroyed_; });
  std::erase_if(unstarted_, [](Component* c) { return c->destroyed_; });
  // `holder` frees the subtree here; weak references turn null.
}

void Engine::FlushDestroyed() {
  // Hooks may call Destroy again, so batches are taken until none is left.
  while (!pendingDestroy_.empty()) {
    std::vector<GameObject*> batch;
    batch.swap(pendingDestroy_);
    for (GameObject* obj : batch) {
      // An ancestor may already have taken it with it.
      bool present = false;
      // Compares addresses only and does not read through obj, which may already be freed.
      std::function<bool(GameObject*)> find = [&](GameObject* g) {
        if (g == obj) return true;
        for (auto& ch : g->children_) {
          if (find(ch.get())) return true;
        }
        return false;
      };
      for (auto& r : roots_) {
        if (find(r.get())) {
          present = true;
          break;
        }
      }
      if (present) DestroyNow(obj);
    }
  }
  // Components destroyed on their own (their object lives on) are freed here.
  std::erase_if(components_, [](Component* c) { return c->destroyed_; });
  std::erase_if(unstarted_, [](Component* c) { return c->destroyed_; });
  // Frees the components themselves, so it must follow the purge of both pointer lists. The walk
  // over the whole tree is made only when a component was destroyed on its own.
  std::function<void(GameObject*)> sweep = [&](GameObject* g) {
    std::erase_if(g->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
    for (auto& ch : g->children_) sweep(ch.get());
  };
  if (componentsDestroyed_) {
    for (auto& r : roots_) sweep(r.get());
    componentsDestroyed_ = false;
  }
}

// --- scenes ---

void Engine::RegisterScene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

// Outside a frame the scene loads at once. Within one only the name is kept, so of several
// requests the last wins.
void Engine::LoadScene(std::string name) {
  if (!inFrame_) {
    LoadSceneNow(name);
    return;
  }
  pendingScene_ = std::move(name);
}

void Engine::LoadSceneNow(const std::string& name) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return;
  }
  // An unknown name has returned above with the old scene intact. Backwards, because DestroyNow
  // takes the root out of the list and the positions below it stay right.
  for (size_t i = roots_.size(); i-- > 0;) {
    GameObject* r = roots_[i].get();
    if (std::find(kept_.begin(), kept_.end(), r) == kept_.end()) DestroyNow(r);
  }
  currentScene_ = name;
  {
    // The batch closes before the listeners are called, so they find the scene's active objects
    // awake.
    BuildBatch batch(*this);
    it->second(*this);
  }
  for (size_t i = 0; i < sceneLoaded_.size(); ++i) sceneLoaded_[i](name);
}

void Engine::AddSceneLoadedListener(std::function<void(const std::string&)> fn) {
  sceneLoaded_.push_back(std::move(fn));
}

// --- routines ---

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  // Kept in the promise too, so a child routine awaited later gets the same owner and stops with
  // it.
  h.promise().owner = owner;
  auto r = std::make_unique<RunningRoutine>();
  r->handle = h;
  r->owner = owner;
  r->ownerLiveness = owner ? owner->liveness() : nullptr;
  r->done = h.promise().done;
  RunningRoutine* raw = r.get();
  std::shared_ptr<bool> done = raw->done;  // a routine that ends at once is freed inside Resume
  // Listed before it first runs, as that run may already start or stop routines. The list holds
  // pointers, so raw stays good when it grows.
  routines_.push_back(std::move(r));
  Resume(*raw);
  return RoutineHandle(std::move(done));
}

bool ChildAwaiter::await_suspend(Routine::Handle outer) {
  RoutineHandle child = Engine::Current().StartRoutine(outer.promise().owner, std::move(this->child));
  // Returning false lets the outer routine go on without suspending when the child ended in its
  // first run.
  if (child.done()) return false;
  outer.promise().wait = RoutineWait{RoutineWait::Kind::Child, 0, nullptr, nullptr, child.token()};
  return true;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  // The due time is fixed here: 0.5 seconds asked for at time 10 is due at 10.5 on the scaled
  // clock.
  h.promise().wait =
      RoutineWait{RoutineWait::Kind::Seconds, Engine::Current().time().time + seconds, nullptr, nullptr, nullptr};
}

bool Engine::Resume(RunningRoutine& r) {
  // Clears the old wait first; the next co_await fills in a new one during resume.
  r.handle.promise().wait = {};
  // Above zero, CleanRoutines does nothing, so a routine that stops itself is not destroyed while
  // it runs.
  ++resumeDepth_;
  r.handle.resume();
  --resumeDepth_;
  r.suspendedAtFrame = time_.frameCount;
  // A failure is logged and ends this routine alone. Its done flag is set as well, so a routine
  // waiting for it goes on.
  if (auto err = r.handle.promise().error) {
    r.handle.promise().error = nullptr;
    try {
      std::rethrow_exception(err);
    } catch (const std::exception& e) {
      Log::Error(std::string("Routine failed: ") + e.what());
    } catch (...) {
      Log::Error("Routine failed");
    }
    r.stopped = true;
    *r.done = true;
  }
  if (r.handle.done()) r.stopped = true;
  const bool stopped = r.stopped;
  if (stopped && resumeDepth_ == 0) CleanRoutines();  // may free r
  return !stopped;
}

bool Engine::WaitSatisfied(RunningRoutine& r) {
  auto& w = r.handle.promise().wait;
  switch (w.kind) {
    case RoutineWait::Kind::None:
    // A routine suspended in frame 7 goes on in frame 8 at the earliest, even if the list is
    // walked past it again.
    case RoutineWait::Kind::Frame: return time_.frameCount > r.suspendedAtFrame;
    case RoutineWait::Kind::Seconds: return time_.time >= w.until;
    // The frame is tested first, so IsDone, which may do work, is not called in the frame the wait
    // began. No operation counts as done.
    case RoutineWait::Kind::Operation: return time_.frameCount > r.suspendedAtFrame && (!w.op || w.op->IsDone());
    case RoutineWait::Kind::Child: return !w.childDone || *w.childDone;
  }
  return true;
}

void Engine::AdvanceRoutines() {
  // Held for both passes so no routine is removed from the list while it is being walked.
  ++resumeDepth_;
  // Routines started during the walk are appended and reached in it, but their frame waits hold
  // until the next frame.
  for (size_t i = 0; i < routines_.size(); ++i) {
    RunningRoutine& r = *routines_[i];
    if (r.stopped) continue;
    if (r.ownerLiveness && !r.ownerLiveness->alive) {
      r.stopped = true;
      continue;
    }
    // Pauses the routine while its object is inactive; disabling only the component does not hold
    // it up.
    if (r.owner && !r.owner->isActiveAndEnabled() && !r.owner->gameObject().activeInHierarchy()) continue;
    if (!WaitSatisfied(r)) continue;
    // Noted before Resume, which clears the wait.
    if (r.handle.promise().wait.kind == RoutineWait::Kind::Operation) tookOperation_ = true;
    Resume(r);
  }
  // A routine waiting for a child that ended in this pass goes on in the same frame.
  for (bool progressed = true; progressed;) {
    // Repeats until a round resumes nothing: if A waits for B and B for C, in that order, the end
    // of C frees B in one round and A in the next.
    progressed = false;
    for (size_t i = 0; i < routines_.size(); ++i) {
      RunningRoutine& r = *routines_[i];
      if (r.stopped || r.handle.promise().wait.kind != RoutineWait::Kind::Child) continue;
      if (r.ownerLiveness && !r.ownerLiveness->alive) continue;
      if (!WaitSatisfied(r)) continue;
      Resume(r);
      progressed = true;
    }
  }
  --resumeDepth_;
  CleanRoutines();
}

// The one place where stopped routines are freed during a run. Stopping elsewhere only marks them,
// and calls from within a running routine leave the work to the outermost one.
void Engine::CleanRoutines() {
  if (resumeDepth_ > 0) return;
  for (auto& r : routines_) {
    if (r->stopped && r->handle) {
      *r->done = true;
      r->handle.destroy();
      r->handle = {};
    }
  }
  std::erase_if(routines_, [](const std::unique_ptr<RunningRoutine>& r) { return !r->handle; });
}

void Engine::StopRoutine(const RoutineHandle& handle) {
  for (auto& r : routines_) {
    // Matched by the shared flag, not by address, so the handle of a routine already gone matches
    // nothing.
    if (r->done == handle.token()) {
      r->stopped = true;
      *r->done = true;
    }
  }
  CleanRoutines();
}

void Engine::StopRoutines(Component* owner) {
  bool any = false;
  for (auto& r : routines_) {
    if (r->owner == owner && !r->stopped) {
      r->stopped = true;
      *r->done = true;
      any = true;
    }
  }
  if (any) CleanRoutines();
}

void Engine::Invoke(Component* owner, std::function<void()> fn, float delaySeconds) {
  // The frame limit keeps a call with no delay out of the current frame: made in frame 7, it runs
  // in frame 8 at the earliest.
  invokes_.push_back(
      {time_.time + delaySeconds, time_.frameCount + 1, owner, owner ? owner->liveness() : nullptr, std::move(fn)});
}

void Engine::RunInvokes() {
  std::vector<PendingInvoke> due;
  for (auto it = invokes_.begin(); it != invokes_.end();) {
    if (it->ownerLiveness && !it->ownerLiveness->alive) {
      it = invokes_.erase(it);
    } else if (time_.time >= it->due && time_.frameCount >= it->notBeforeFrame) {
      // Moved out before any is run, since a call may itself use Invoke and change the list. Due
      // calls run in the order they were made, not by due time.
      due.push_back(std::move(*it));
      it = invokes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& inv : due) {
    // Asked again because an earlier call may have ended the owner; liveness comes first, as the
    // owner pointer must not be read after that.
    if (inv.ownerLiveness && !inv.ownerLiveness->alive) continue;
    if (inv.owner && inv.owner->destroyed_) continue;
    inv.fn();
  }
}

// --- frame loop ---

void Engine::AddSystem(System* system) { systems_.push_back(system); }

void Engine::RemoveSystem(System* system) { std::erase(systems_, system); }

void Engine::CallStarts() {
  // Only a change of the scene's shape (an object made or shown, a component added or switched
  // on) makes a component startable; a Start that changes it has the next frame look again.
  if (structure_ == startsCheckedAt_) return;
  startsCheckedAt_ = structure_;
  // The components not started yet, in creation order (a Start may add more): a frame looks at
  // these, not at every component of the scene.
  bool anyStarted = false;
  for (size_t i = 0; i < unstarted_.size(); ++i) {
    Component* c = unstarted_[i];
    // What cannot start yet stays in the list for a later look.
    if (c->started_ || !c->awoken_ || c->gameObject().destroyed_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    anyStarted = true;
    c->Start();
  }
  if (anyStarted) std::erase_if(unstarted_, [](Component* c) { return c->started_; });
}

// Zero means a frame is wanted now, infinity that no timed work is pending.
double Engine::SecondsUntilWork() const {
  if (frameRequested_ || !pendingScene_.empty() || input_.hasQueued()) return 0;
  constexpr double kNever = std::numeric_limits<double>::infinity();
  // Scaled seconds from now to a point of the scaled clock, as real seconds.
  auto realUntil = [this](double due) {
    if (due <= time_.time) return 0.0;
    // Due at 10 with the clock at 4 and a scale of 2 gives 3 real seconds; a stopped clock never
    // gets there.
    return time_.timeScale > 0 ? (due - time_.time) / time_.timeScale : kNever;
  };
  double next = kNever;
  for (const auto& r : routines_) {
    if (r->stopped || !r->handle || (r->ownerLiveness && !r->ownerLiveness->alive)) continue;
    if (r->owner && !r->owner->isActiveAndEnabled() && !r->owner->gameObject().activeInHierarchy()) continue;
    const RoutineWait& w = r->handle.promise().wait;
    switch (w.kind) {
      case RoutineWait::Kind::Seconds: next = std::min(next, realUntil(w.until)); break;
      case RoutineWait::Kind::Child: break;  // the child is listed itself
      // Frame and operation waits have no due time and must be polled every frame.
      default: return 0;
    }
  }
  for (const auto& inv : invokes_) {
    if (inv.ownerLiveness && !inv.ownerLiveness->alive) continue;
    next = std::min(next, realUntil(inv.due));
  }
  return next;
}

// True only if at least one operation is awaited, none of those is finished and no routine waits
// for a mere frame. Delayed calls are not considered.
bool Engine::AwaitsOnlyOperations() const {
  if (frameRequested_ || !pendingScene_.empty() || input_.hasQueued()) return false;
  bool any = false;
  for (const auto& r : routines_) {
    if (r->stopped || !r->handle || (r->ownerLiveness && !r->ownerLiveness->alive)) continue;
    if (r->owner && !r->owner->isActiveAndEnabled() && !r->owner->gameObject().activeInHierarchy()) continue;
    const RoutineWait& w = r->handle.promise().wait;
    switch (w.kind) {
      case RoutineWait::Kind::Child: break;
      case RoutineWait::Kind::Seconds: break;  // timed: not due before the operation matters
      case RoutineWait::Kind::Operation:
        if (!w.op || w.op->IsDone()) return false;
        any = true;
        break;
      default: return false;
    }
  }
  return any;
}

int Engine::OperationsAwaited(bool done) const {
  int count = 0;
  for (const auto& r : routines_) {
    if (r->stopped || !r->handle || (r->ownerLiveness && !r->ownerLiveness->alive)) continue;
    if (r->owner && !r->owner->isActiveAndEnabled() && !r->owner->gameObject().activeInHierarchy()) continue;
    const RoutineWait& w = r->handle.promise().wait;
    // Counts waiting routines, not operations: two routines awaiting the same one count twice.
    if (w.kind == RoutineWait::Kind::Operation && w.op && w.op->IsDone() == done) ++count;
  }
  return count;
}

bool Engine::HasLoadingReady() const {
  // The scene flag is set at the end of a Step and the operation flag during it, so both still
  // tell of the last frame until the next one runs.
  return !pendingScene_.empty() || sceneLoadedInFrame_ || tookOperation_ || OperationsAwaited(true) > 0;
}

bool Engine::AwaitsOperation() const { return OperationsAwaited(false) > 0; }

// Moves the clocks without running a frame: the frame count and deltas stay, and waits that fall
// due are served by the next Step.
void Engine::PassTime(double realSeconds) {
  if (realSeconds <= 0) return;
  time_.unscaledTime += realSeconds;
  time_.time += realSeconds * time_.timeScale;
}

void Engine::Step(double realDeltaSeconds) {
  inFrame_ = true;
  // Cleared at the start, so a request made during this frame still asks for the next.
  frameRequested_ = false;
  tookOperation_ = false;
  time_.frameCount++;
  time_.unscaledDeltaTime = static_cast<float>(realDeltaSeconds);
  // A real step of 0.02 at scale 0.5 gives a delta of 0.01.
  time_.deltaTime = static_cast<float>(realDeltaSeconds) * time_.timeScale;
  time_.unscaledTime += realDeltaSeconds;
  time_.time += realDeltaSeconds * time_.timeScale;
  input_.BeginFrame();

  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PreUpdate();
  CallStarts();
  // The count is taken beforehand, so components added by an Update are left for the next frame;
  // the second bound covers a list that shrank.
  const size_t n = components_.size();
  for (size_t i = 0; i < n && i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->started_ && !c->gameObject().destroyed_ && c->isActiveAndEnabled()) c->Update();
  }
  // Delayed calls and routines run between the two update passes, so LateUpdate sees what they
  // changed.
  RunInvokes();
  AdvanceRoutines();
  const size_t m = components_.size();
  for (size_t i = 0; i < m && i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->started_ && !c->gameObject().destroyed_ && c->isActiveAndEnabled()) c->LateUpdate();
  }
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PostLateUpdate();
  // Freed only after the last walk over components and systems, when no loop of this frame holds a
  // pointer to them.
  FlushDestroyed();
  inFrame_ = false;
  sceneLoadedInFrame_ = false;
  if (!pendingScene_.empty()) {
    std::string name = std::move(pendingScene_);
    // Emptied before loading, or the next frame would load the same scene again.
    pendingScene_.clear();
    LoadSceneNow(name);
    sceneLoadedInFrame_ = true;
  }
}

}  // namespace lectio::engine
