#pragma once
// The engine: owns the scene tree and runs the frame loop. One frame, in order:
//   time advances -> systems' PreUpdate (input dispatch) -> Start of newly active components ->
//   Update -> due Invokes -> routines -> LateUpdate -> systems' PostLateUpdate (layout) ->
//   end of frame: destroyed objects are removed, then a requested scene load replaces the scene.
// Tests drive it with Step(dt) and injected input; the desktop shell drives it from SDL events.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/device.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/input.hpp"
#include "platform/engine/routine.hpp"

namespace lectio::engine {

// Hooks for platform services that run around the components (input router, UI drawing).
class System {
 public:
  virtual ~System() = default;
  virtual void PreUpdate() {}
  virtual void PostLateUpdate() {}
};

struct FrameTime {
  double time = 0;          // scaled seconds since start
  double unscaledTime = 0;  // real seconds since start
  float deltaTime = 0;      // scaled duration of this frame
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  long frameCount = 0;
};

// A routine started by a component; lets the starter stop it or see whether it ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<bool> done) : done_(std::move(done)) {}
  bool done() const { return !done_ || *done_; }
  const std::shared_ptr<bool>& token() const { return done_; }

 private:
  std::shared_ptr<bool> done_;
};

// Builds one object subtree under `parent` (null: scene root) and returns its root.
using Template = std::function<GameObject*(Engine&, GameObject* parent)>;
using SceneBuilder = std::function<void(Engine&)>;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process (the most recently constructed one still alive).
  static Engine& Current();
  static bool HasCurrent();

  // --- objects ---
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Builds a copy from a template; Awake of the new subtree runs after the whole subtree exists.
  GameObject* Instantiate(const Template& tmpl, GameObject* parent = nullptr);
  // Removed (OnDisable, OnDestroy, freed) at the end of the frame.
  void Destroy(GameObject* obj);
  void DontDestroyOnLoad(GameObject* obj);
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  GameObject* Find(std::string_view name) const;  // first active object with that name, tree order

  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& r : roots_) {
      if (r->destroyed() || (!includeInactive && !r->activeSelf())) continue;
      if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }

  // Groups creation so Awake runs only once the whole group exists (scene builders use it).
  class BuildBatch {
   public:
    explicit BuildBatch(Engine& e);
    ~BuildBatch();
    BuildBatch(const BuildBatch&) = delete;
    BuildBatch& operator=(const BuildBatch&) = delete;

   private:
    Engine& e_;
  };

  // --- scenes ---
  void RegisterScene(std::string name, SceneBuilder builder);
  // Replaces the current scene at the end of this frame (objects kept by DontDestroyOnLoad stay).
  void LoadScene(std::string name);
  // Loads at once, outside a frame (start-up).
  void LoadSceneNow(const std::string& name);
  const std::string& currentScene() const { return currentScene_; }
  // Called after each scene load with the scene's name.
  void AddSceneLoadedListener(std::function<void(const std::string&)> fn);

  // --- routines and deferred calls ---
  RoutineHandle StartRoutine(Component* owner, Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopRoutines(Component* owner);
  void Invoke(Component* owner, std::function<void()> fn, float delaySeconds);

  // --- frame loop ---
  void AddSystem(System* system);
  void RemoveSystem(System* system);
  // Runs one frame whose real duration is `realDeltaSeconds`.
  void Step(double realDeltaSeconds);
  const FrameTime& time() const { return time_; }
  void SetTimeScale(float s) { time_.timeScale = s; }

  // --- changes and waking ---
  // Counts changes that may alter what is drawn: objects moved, shown, hidden, made or removed,
  // components switched, widgets changed. A window at rest redraws nothing while it stands still.
  uint64_t sceneRevision() const { return revision_; }
  void MarkSceneChanged() { ++revision_; }
  // Counts changes of the scene's shape: objects made, removed, re-parented, shown or hidden,
  // components added, removed, switched on or off, draw order changed. Whoever walks the tree
  // to find what to draw walks it again only when this moved (each also counts as a change).
  uint64_t structureRevision() const { return structure_; }
  void MarkStructureChanged() {
    ++structure_;
    ++revision_;
  }
  // Something animates (a tween, a glide, a spring, a timed message): the next frame is wanted
  // soon, not only at the next input. Holds until the next frame begins.
  void RequestFrame() { frameRequested_ = true; }
  // Real seconds until the engine has work of its own: 0 when the next frame is wanted at once
  // (a request, queued input, a routine waiting for frames or an operation, a scene to load),
  // else the time until the next invoke or timed routine is due; infinity when nothing is.
  double SecondsUntilWork() const;
  // The next frame is wanted only for routines waiting on background operations (no request,
  // input, frame wait or scene to load), and none of those operations is done yet: a window
  // may sleep until one is instead of drawing frames in which nothing happens.
  bool AwaitsOnlyOperations() const;
  // A scene is to be loaded or was loaded at the end of the last frame (its components start
  // in the next), a routine's background operation is done, or the last frame took one (what
  // that set up shows in the next): the next frame does that work (the start's scenes and
  // texts) and need not wait for the display's pace.
  bool HasLoadingReady() const;
  // The last Step ended by building a scene: none of its objects has started or been laid out.
  bool SceneLoadedInLastStep() const { return sceneLoadedInFrame_; }
  // A routine waits for a background operation that is not done yet.
  bool AwaitsOperation() const;
  // Time that passed without a frame (the window slept); the next frame's delta leaves it out,
  // so nothing that animates jumps, while timed invokes and routines still come due on time.
  void PassTime(double realSeconds);

  Input& input() { return input_; }
  Device& device() { return device_; }
  const Device& device() const { return device_; }

  // Application quit requested (exit dialog, window close); the shell ends its loop.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // --- used by GameObject/Component ---
  void RegisterComponent(Component* c);
  void OnActivationChanged(GameObject* obj, bool nowActive);
  void MarkComponentDestroyed() { componentsDestroyed_ = true; }

 private:
  struct RunningRoutine {
    Routine::Handle handle;
    Component* owner = nullptr;
    std::shared_ptr<Liveness> ownerLiveness;
    std::shared_ptr<bool> done;
    long suspendedAtFrame = 0;
    bool stopped = false;
  };
  struct PendingInvoke {
    double due;
    long notBeforeFrame;
    Component* owner;
    std::shared_ptr<Liveness> ownerLiveness;
    std::function<void()> fn;
  };
  friend struct ChildAwaiter;
  friend class GameObject;

  void Awaken(GameObject* obj);
  void CallStarts();
  void AdvanceRoutines();
  void RunInvokes();
  void FlushDestroyed();
  void DestroyNow(GameObject* obj);
  bool Resume(RunningRoutine& r);
  bool WaitSatisfied(RunningRoutine& r);
  void CleanRoutines();

  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Component*> components_;       // creation order; null where destroyed
  std::vector<Component*> unstarted_;        // the components of components_ not started yet
  uint64_t startsCheckedAt_ = ~uint64_t{0};  // structure_ when they were last looked at
  std::vector<GameObject*> pendingDestroy_;
  std::vector<GameObject*> pendingAwake_;
  int batchDepth_ = 0;
  std::vector<std::unique_ptr<RunningRoutine>> routines_;
  int resumeDepth_ = 0;
  bool componentsDestroyed_ = false;
  std::vector<PendingInvoke> invokes_;
  std::vector<System*> systems_;
  std::map<std::string, SceneBuilder, std::less<>> scenes_;
  std::string currentScene_;
  std::string pendingScene_;
  bool sceneLoadedInFrame_ = false;  // the last Step ended by loading a scene
  bool tookOperation_ = false;       // the last Step resumed a routine from a done operation
  // Routines waiting for a background operation that is (`done`) or is not done.
  int OperationsAwaited(bool done) const;
  std::vector<std::function<void(const std::string&)>> sceneLoaded_;
  std::vector<GameObject*> kept_;  // DontDestroyOnLoad roots
  FrameTime time_;
  Input input_;
  Device device_;
  bool quitRequested_ = false;
  bool inFrame_ = false;
  bool frameRequested_ = false;
  uint64_t revision_ = 0;
  uint64_t structure_ = 0;
  Engine* previous_ = nullptr;
};

}  // namespace lectio::engine
