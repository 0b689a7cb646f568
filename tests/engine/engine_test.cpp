/*
 * Drives an engine by hand, one Step with a chosen delta per frame, and checks what becomes
 * visible after each step, so no test waits on the real clock. Recorder components append their
 * tag and hook name to one global list, and the tests read hook order from it. Routines are
 * checked through their own logs and a hand-switched operation. Two table tests at the end use no
 * engine: they check locale names and the escaping of untrusted text.
 */
#include "platform/engine/engine.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/engine/log.hpp"

namespace lectio::engine {
namespace {

// Shared by every Recorder in every test, so the fixture empties it before each test body. Tests
// compare the whole list or its ends, and an entry left from an earlier test would break them.
std::vector<std::string> g_calls;

class Recorder : public Component {
 public:
  explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
  void Awake() override { g_calls.push_back(tag_ + ".Awake"); }
  void OnEnable() override { g_calls.push_back(tag_ + ".OnEnable"); }
  void Start() override { g_calls.push_back(tag_ + ".Start"); }
  void Update() override { g_calls.push_back(tag_ + ".Update"); }
  void OnDisable() override { g_calls.push_back(tag_ + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(tag_ + ".OnDestroy"); }

 private:
  std::string tag_;
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  Engine engine;
};

// AddComponent on an active object runs Awake and OnEnable before it returns. Start waits for the
// first Step, where it comes just before Update, and the second Step adds only an Update.
TEST_F(EngineTest, HooksRunInOrderAndStartOnceBeforeFirstUpdate) {
  GameObject* go = engine.CreateObject("a");
  go->AddComponent<Recorder>("a");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  engine.Step(0.016);
  engine.Step(0.016);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));
}

// Components wait for their Start while their object is inactive and then start in creation
// order, whatever order the objects came active in; one destroyed first never starts.
TEST_F(EngineTest, LateStartsKeepCreationOrderAndSkipTheDestroyed) {
  std::vector<GameObject*> objects;
  for (const char* tag : {"a", "b", "c", "d", "e"}) {
    GameObject* go = engine.CreateObject(tag);
    go->AddComponent<Recorder>(tag);
    // All five objects are active when their component is added, so only Start is still owed when
    // a, c, d and e are switched off here; b stays on and starts in the first Step.
    if (std::string(tag) != "b") go->SetActive(false);
    objects.push_back(go);
  }
  // Keeps only the Start entries. ".Start" is six characters long, and the size check comes first
  // because size() - 6 would wrap around on a shorter string and make substr throw.
  auto starts = [] {
    std::vector<std::string> out;
    for (const std::string& c : g_calls)
      if (c.size() > 6 && c.substr(c.size() - 6) == ".Start") out.push_back(c);
    return out;
  };
  engine.Step(0.016);
  EXPECT_EQ(starts(), (std::vector<std::string>{"b.Start"}));
  engine.Destroy(objects[2]);
  // d comes active before a, yet a must start first: the order follows creation, not activation.
  objects[3]->SetActive(true);
  objects[0]->SetActive(true);
  engine.Step(0.016);
  EXPECT_EQ(starts(), (std::vector<std::string>{"b.Start", "a.Start", "d.Start"}));
  // Two steps follow the activation, so a second Start for e, or a repeated one for the others,
  // would show up in the list.
  objects[4]->SetActive(true);
  engine.Step(0.016);
  engine.Step(0.016);
  EXPECT_EQ(starts(), (std::vector<std::string>{"b.Start", "a.Start", "d.Start", "e.Start"}));
}

TEST_F(EngineTest, InactiveObjectsWakeAtFirstActivationAndInheritActivity) {
  GameObject* parent = engine.CreateObject("p");
  parent->SetActive(false);
  // The child is active itself but sits under an inactive parent, so even Awake is held back and
  // the list stays empty through a whole Step.
  GameObject* child = engine.CreateObject("c", parent);
  child->AddComponent<Recorder>("c");
  engine.Step(0.016);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  parent->SetActive(true);
  engine.Step(0.016);
  // No Step follows: switching the parent off reaches the child's OnDisable within the call.
  parent->SetActive(false);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.OnDisable"}));
}

TEST_F(EngineTest, TemplatesWakeOnlyOnceWholeSubtreeExists) {
  // Pushes "built" as its last act. Outside a template AddComponent wakes a component at once, so
  // finding "built" first in the list shows that Instantiate holds every Awake back until the
  // function has returned, when root can already find its label.
  Template tmpl = [](Engine& e, GameObject* parent) {
    GameObject* root = e.CreateObject("row", parent);
    root->AddComponent<Recorder>("root");
    GameObject* label = e.CreateObject("label", root);
    label->AddComponent<Recorder>("label");
    g_calls.push_back("built");
    return root;
  };
  GameObject* copy = engine.Instantiate(tmpl);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(g_calls.front(), "built");
  EXPECT_EQ(copy->FindChild("label")->name(), "label");
}

TEST_F(EngineTest, DestroyTakesEffectAtEndOfFrameAndRefsTurnNull) {
  GameObject* go = engine.CreateObject("gone");
  go->AddComponent<Recorder>("g");
  Ref<GameObject> ref(go);
  // Taken before Destroy, because the revision must rise at the call itself, while the object only
  // goes away when the next Step ends.
  const uint64_t revision = engine.sceneRevision();
  engine.Destroy(go);
  EXPECT_GT(engine.sceneRevision(), revision);  // a window at rest draws the scene without it
  EXPECT_TRUE(ref);                             // still there until the frame ends
  engine.Step(0.016);
  EXPECT_FALSE(ref);
  EXPECT_EQ(g_calls.back(), "g.OnDestroy");
  EXPECT_TRUE(engine.roots().empty());
}

TEST_F(EngineTest, SceneLoadReplacesSceneButKeepsObjectsOnRequest) {
  engine.RegisterScene("one", [](Engine& e) {
    e.CreateObject("scene-one");
    GameObject* keep = e.CreateObject("kept");
    e.DontDestroyOnLoad(keep);
  });
  engine.RegisterScene("two", [](Engine& e) { e.CreateObject("scene-two"); });
  engine.LoadSceneNow("one");
  std::vector<std::string> loaded;
  // Added after scene "one" has loaded, so the list holds "two" alone.
  engine.AddSceneLoadedListener([&](const std::string& n) { loaded.push_back(n); });
  engine.Step(0.016);
  engine.LoadScene("two");  // outside a frame: at once
  EXPECT_EQ(engine.Find("scene-one"), nullptr);
  EXPECT_NE(engine.Find("kept"), nullptr);
  EXPECT_NE(engine.Find("scene-two"), nullptr);
  EXPECT_EQ(engine.currentScene(), "two");
  EXPECT_EQ(loaded, std::vector<std::string>{"two"});
}

TEST_F(EngineTest, UnknownSceneIsLoggedAndIgnored) {
  LogCapture log;
  engine.LoadSceneNow("nowhere");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "nowhere"));
}

// A delay far shorter than a frame still never runs inside the Invoke call; it runs in the next
// Step, and only once.
TEST_F(EngineTest, TinyInvokeDelayRunsAtNextFrame) {
  GameObject* go = engine.CreateObject("i");
  auto* c = go->AddComponent<Recorder>("i");
  int calls = 0;
  c->Invoke([&] { ++calls; }, 0.00000001f);
  EXPECT_EQ(calls, 0);
  engine.Step(0.016);
  EXPECT_EQ(calls, 1);
  engine.Step(0.016);
  EXPECT_EQ(calls, 1);
}

// An operation the test finishes by hand. Routines hold a plain pointer to it and the fixture's
// engine outlives the test body, so each test sees its routine done before the Flag goes out of
// scope.
class Flag : public AsyncOperation {
 public:
  bool done = false;
  bool IsDone() override { return done; }
};

Routine Inner(std::vector<std::string>* log) {
  log->push_back("inner-1");
  co_await NextFrame{};
  log->push_back("inner-2");
}

Routine Outer(std::vector<std::string>* log, Flag* flag) {
  log->push_back("outer-1");
  co_await Inner(log);
  log->push_back("outer-2");
  co_await *flag;
  log->push_back("outer-3");
  co_await WaitForSeconds{1.0};
  log->push_back("outer-4");
}

// StartRoutine runs the body up to its first wait, here inside Inner. The first Step finishes
// Inner and resumes Outer in the same frame. The one-second wait begins in the Step that logs
// "outer-3", so 0.5 leaves it pending and 0.5 + 0.6 = 1.1 ends it.
TEST_F(EngineTest, RoutinesAwaitFramesChildrenOperationsAndTime) {
  GameObject* go = engine.CreateObject("r");
  auto* c = go->AddComponent<Recorder>("r");
  std::vector<std::string> log;
  Flag flag;
  RoutineHandle h = engine.StartRoutine(c, Outer(&log, &flag));
  EXPECT_EQ(log, (std::vector<std::string>{"outer-1", "inner-1"}));
  engine.Step(0.1);
  EXPECT_EQ(log.back(), "outer-2");
  engine.Step(0.1);
  EXPECT_EQ(log.back(), "outer-2");
  flag.done = true;
  engine.Step(0.1);
  EXPECT_EQ(log.back(), "outer-3");
  engine.Step(0.5);
  EXPECT_EQ(log.back(), "outer-3");
  engine.Step(0.6);
  EXPECT_EQ(log.back(), "outer-4");
  EXPECT_TRUE(h.done());
}

Routine WaitTwoSeconds() { co_await WaitForSeconds{2.0}; }
Routine WaitFor(Flag* flag) { co_await *flag; }

// What lets a window sleep between frames, and for how long.
TEST_F(EngineTest, WorkComesDueFromRequestsInputRoutinesAndInvokes) {
  constexpr double kNever = std::numeric_limits<double>::infinity();
  auto* c = engine.CreateObject("w")->AddComponent<Recorder>("w");
  engine.Step(0.1);
  // The Recorder has an Update hook, yet nothing is due: an enabled component alone does not keep
  // the window awake.
  EXPECT_EQ(engine.SecondsUntilWork(), kNever);

  engine.RequestFrame();
  EXPECT_EQ(engine.SecondsUntilWork(), 0);
  engine.Step(0.1);  // a request holds for one frame
  EXPECT_EQ(engine.SecondsUntilWork(), kNever);

  engine.input().QueueKeyDown("Right");
  EXPECT_EQ(engine.SecondsUntilWork(), 0);
  engine.Step(0.1);

  c->Invoke([] {}, 3);
  EXPECT_NEAR(engine.SecondsUntilWork(), 3, 1e-6);
  // The nearest deadline wins: the routine's 2 seconds hide the 3 of the Invoke above.
  RoutineHandle timed = engine.StartRoutine(c, WaitTwoSeconds());
  EXPECT_NEAR(engine.SecondsUntilWork(), 2, 1e-6);
  // Time that passes asleep counts for what is due, and the next frame's delta leaves it out.
  engine.PassTime(1.5);
  EXPECT_NEAR(engine.SecondsUntilWork(), 0.5, 1e-6);
  // The answer is in real seconds: the 0.5 scaled seconds left take 1 second at half speed.
  engine.SetTimeScale(0.5);
  EXPECT_NEAR(engine.SecondsUntilWork(), 1, 1e-6);
  engine.SetTimeScale(1);
  // Ends the routine, which had 0.5 left. The Invoke then has 3 - 1.5 - 0.6 = 0.9 to go, while
  // deltaTime shows 0.6 without the 1.5 passed asleep.
  engine.Step(0.6);
  EXPECT_FLOAT_EQ(engine.time().deltaTime, 0.6f);
  EXPECT_TRUE(timed.done());
  EXPECT_NEAR(engine.SecondsUntilWork(), 0.9, 1e-6);

  Flag flag;
  RoutineHandle waiting = engine.StartRoutine(c, WaitFor(&flag));
  EXPECT_EQ(engine.SecondsUntilWork(), 0);  // an operation is polled every frame
  flag.done = true;
  engine.Step(0.1);
  EXPECT_TRUE(waiting.done());
  EXPECT_NEAR(engine.SecondsUntilWork(), 0.8, 1e-6);
}

// Loading that a window need not pace to the display: the frame after a scene was loaded, an
// operation done and the frame after the one that took it.
TEST_F(EngineTest, LoadingReadyFollowsScenesAndDoneOperations) {
  engine.RegisterScene("next", [](Engine& e) { e.CreateObject("next"); });
  auto* c = engine.CreateObject("w")->AddComponent<Recorder>("w");
  engine.Step(0.1);
  EXPECT_FALSE(engine.HasLoadingReady());
  engine.Invoke(
      c, [this] { engine.LoadScene("next"); }, 0);  // asked for in a frame: loaded at its end
  engine.Step(0.1);
  EXPECT_EQ(engine.currentScene(), "next");
  EXPECT_TRUE(engine.HasLoadingReady());  // loaded: its components start next frame
  engine.Step(0.1);
  EXPECT_FALSE(engine.HasLoadingReady());

  // A scene load drops objects not marked to be kept, so c is pointed at a new component before it
  // is used again.
  c = engine.CreateObject("w2")->AddComponent<Recorder>("w2");
  engine.DontDestroyOnLoad(&c->gameObject());
  Flag flag;
  RoutineHandle waiting = engine.StartRoutine(c, WaitFor(&flag));
  engine.Step(0.1);
  EXPECT_TRUE(engine.AwaitsOperation());
  EXPECT_FALSE(engine.HasLoadingReady());
  flag.done = true;
  // Both answers change without a Step, since they ask the operation itself at the time of the
  // call.
  EXPECT_FALSE(engine.AwaitsOperation());
  EXPECT_TRUE(engine.HasLoadingReady());  // done, to be taken
  engine.Step(0.1);
  EXPECT_TRUE(waiting.done());
  EXPECT_TRUE(engine.HasLoadingReady());  // taken: what it set up shows next frame
  engine.Step(0.1);
  EXPECT_FALSE(engine.HasLoadingReady());
}

TEST_F(EngineTest, RoutinesStopWithTheirOwner) {
  GameObject* go = engine.CreateObject("r");
  auto* c = go->AddComponent<Recorder>("r");
  std::vector<std::string> log;
  Flag flag;
  RoutineHandle h = engine.StartRoutine(c, Outer(&log, &flag));
  // The routine still gets the coming frame, which takes it through "inner-2" and "outer-2". The
  // object goes at that frame's end, so finishing the flag afterwards cannot bring "outer-3", and
  // done() is true for a routine that was stopped as well as for one that ran out.
  engine.Destroy(go);
  engine.Step(0.1);
  flag.done = true;
  engine.Step(0.1);
  EXPECT_TRUE(h.done());
  EXPECT_EQ(log.back(), "outer-2");  // the object lived until the end of its last frame
}

TEST_F(EngineTest, FrameTimeFollowsTimeScale) {
  // Only the scaled delta shrinks: 0.2 x 0.5 = 0.1, with the unscaled one left at 0.2.
  engine.SetTimeScale(0.5f);
  engine.Step(0.2);
  EXPECT_EQ(engine.time().frameCount, 1);
  EXPECT_FLOAT_EQ(engine.time().deltaTime, 0.1f);
  EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime, 0.2f);
}

TEST_F(EngineTest, BackKeyIsSeenOnlyInItsFrame) {
  engine.input().QueueKeyDown("Escape");
  engine.Step(0.016);
  EXPECT_TRUE(engine.input().BackKeyDown());
  engine.Step(0.016);
  EXPECT_FALSE(engine.input().BackKeyDown());
}

TEST_F(EngineTest, WorldTransformComposesParentScaleAndPosition) {
  GameObject* p = engine.CreateObject("p");
  p->SetLocalScale({2, 2, 1});
  p->SetLocalPosition({10, 0, 0});
  GameObject* c = engine.CreateObject("c", p);
  c->SetLocalPosition({5, 3, 0});
  // The parent's scale applies to the child's offset before its position is added: 10 + 2 x 5 = 20
  // and 0 + 2 x 3 = 6. The inverse takes that point back to the child's own origin.
  EXPECT_EQ(c->worldPosition(), (Vec3{20, 6, 0}));
  EXPECT_EQ(c->InverseTransformPoint({20, 6, 0}), (Vec3{0, 0, 0}));
}

TEST(DeviceLanguage, LocaleNamesMapToLanguageCodes) {
  // The encoding suffix does not matter, and both "_" and "-" separate the parts. Chinese depends
  // on region or script: TW, HK and Hant give 41, CN and the bare name 40. "C" counts as English,
  // and an unknown language gives 42.
  const std::pair<const char*, int> cases[] = {
      {"ko_KR.UTF-8", 23}, {"ja_JP.UTF-8", 22}, {"zh_TW.UTF-8", 41}, {"zh_HK", 41}, {"zh-Hant", 41},
      {"zh_CN.UTF-8", 40}, {"zh", 40},          {"en_US.UTF-8", 10}, {"C", 10},     {"de_DE", 15},
      {"fr_FR", 14},       {"ru_RU", 30},       {"pt_BR", 28},       {"es_ES", 34}, {"it_IT", 21},
      {"ar_EG", 1},        {"nl_NL", 9},        {"xx_YY", 42},
  };
  for (auto [locale, code] : cases) EXPECT_EQ(Device::LanguageFromLocale(locale), code) << locale;
}

}  // namespace
// Outside text quoted in a line keeps its letters (any script) and loses its control powers.
TEST(Printable, EscapesControlsAndBytesThatAreNotUtf8) {
  // Each escaped byte becomes \x and two lowercase hex digits, line breaks and tabs included.
  // Valid UTF-8 is not enough to pass, as the C1 case shows. Its literal is split in two because a
  // hex escape would otherwise take in the "2" that follows.
  const std::pair<std::string, std::string> cases[] = {
      {"plain name.lar", "plain name.lar"},
      {"창세기 Ἀρχή ü", "창세기 Ἀρχή ü"},
      {"\x1b]0;t\x07", "\\x1b]0;t\\x07"},
      {"a\b\r\n\t\x7f", "a\\x08\\x0d\\x0a\\x09\\x7f"},
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},                     // C1 CSI as UTF-8
      {"\x9b\xff\xc3", "\\x9b\\xff\\xc3"},  // stray and cut-off bytes
      {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},  // overlong
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(engine::Printable(in), out);
}

}  // namespace lectio::engine
