/*
 * Drives a UIManager through its scene life and checks which dialogs it creates, finds, opens,
 * refreshes and closes. Most tests use probe dialogs that append each hook to one list owned by
 * the fixture, so the order of hooks can be compared as words. Creation works only between
 * SceneEnter and SceneExit, which is why nearly every test enters the scene first. Registered
 * dialogs and popups are looked up separately, even under the same identifier. The quit dialog
 * test sends real taps through the input router and the layout.
 */
#include "dialogs/ui_manager.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnostics/orv_debug.hpp"
#include "dialogs/quit_dialog_template.hpp"
#include "platform/engine/log.hpp"
#include "platform/ui/input_router.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/layout_box.hpp"
#include "platform/ui/tween.hpp"
#include "platform/ui/ui_camera.hpp"

namespace lectio {
namespace {

using engine::GameObject;
using engine::LogCapture;

// Records every hook it runs as one word.
class ProbeDialog : public wUIDialog {
 public:
  // The list is borrowed and shared by all probes of a test, so an entry tells which hook ran but
  // not on which dialog.
  explicit ProbeDialog(eUI id, std::vector<std::string>* calls) : wUIDialog(id), calls_(calls) {}
  void OnInitialize() override { calls_->push_back("Initialize"); }
  void OnShow() override { calls_->push_back("Show"); }
  void OnPostShow() override { calls_->push_back("PostShow"); }
  void OnHide() override { calls_->push_back("Hide"); }
  void OnPostHide() override { calls_->push_back("PostHide"); }
  void OnOpen() override { calls_->push_back("Open"); }
  void OnClose() override { calls_->push_back("Close"); }
  void OnRefreshUI() override { calls_->push_back("Refresh"); }

 private:
  std::vector<std::string>* calls_;
};

class ProbeElement : public wUIElement {
 public:
  int initialized = 0;
  void OnInitialize() override { ++initialized; }
};

class UIManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wasDebugBuild_ = OrvDebug::IsDebugBuild();
    // The tests count error lines with the debug flag on. The flag is static, so TearDown puts the
    // earlier value back for other tests.
    OrvDebug::SetDebugBuildForTesting(true);
    engine.device().screenWidth = 720;
    engine.device().screenHeight = 1280;
    uiRoot = engine.CreateObject("UI Root");
    uiRoot->AddComponent<ui::UICamera>();
    manager = engine.CreateObject("UIManager")->AddComponent<UIManager>();
  }
  void TearDown() override { OrvDebug::SetDebugBuildForTesting(wasDebugBuild_); }

  // A template whose copy carries a ProbeDialog (hidden, like a dialog at rest).
  engine::Template Probe(eUI id, std::string instanceName = {}) {
    // The identifier and name are copied, but the hook list is reached through the fixture, so a
    // template must not outlive its test.
    return [this, id, instanceName](engine::Engine& e, GameObject* parent) {
      GameObject* obj = e.CreateObject("Probe", parent);
      obj->SetActive(false);
      auto* d = obj->AddComponent<ProbeDialog>(id, &calls);
      d->SetInstanceName(instanceName);
      return obj;
    };
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Step(1.0 / 60);
  }
  // A tap at a point of the UI world (the camera's scale is 1, so local units of the anchor).
  void Tap(engine::Vec2 world) {
    // The UI world has its origin in the centre with y up, the window at the top left with y down.
    // Half of 720 x 1280 is 360 and 640, so {130, -110} becomes {490, 750}. The numbers hold only
    // for the size set in SetUp.
    const engine::Vec2 window{world.x + 360, 640 - world.y};
    // Press and release go into separate frames, as they would with a real finger.
    engine.input().QueuePointer({engine::PointerEvent::Type::Down, window, {}, 1});
    Frame();
    engine.input().QueuePointer({engine::PointerEvent::Type::Up, window, {}, 1});
    Frame();
  }

  // Declared before the layout and the router, which are built on it, so it is constructed first
  // and destroyed last.
  engine::Engine engine;
  ui::LayoutPass layout{engine};  // the quit dialog is laid out by containers
  ui::UIInputRouter router{engine};
  GameObject* uiRoot = nullptr;
  UIManager* manager = nullptr;
  std::vector<std::string> calls;
  bool wasDebugBuild_ = false;
};

TEST_F(UIManagerTest, CreationIsRefusedUntilSceneEnterAndAfterSceneExit) {
  LogCapture log;
  EXPECT_FALSE(manager->IsReady());
  EXPECT_EQ(manager->CreateDialog(Probe(eUI::Quit), "d"), nullptr);
  EXPECT_EQ(manager->CreatePopup(Probe(eUI::Quit)), nullptr);
  manager->SceneEnter();
  EXPECT_TRUE(manager->IsReady());
  // An empty template is turned down even while the manager is ready.
  EXPECT_EQ(manager->CreatePopup(engine::Template{}), nullptr);  // no template
  manager->SceneExit();
  EXPECT_FALSE(manager->IsReady());
  EXPECT_EQ(manager->CreatePopup(Probe(eUI::Quit)), nullptr);
  // Refusals are silent: no line is logged and no hook runs, unlike a template that fails while
  // copying.
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(calls.empty());
}

TEST_F(UIManagerTest, SceneEnterRegistersTheSceneDialogsAndInitializesEveryElement) {
  GameObject* hiddenParent = engine.CreateObject("Screens", uiRoot);
  hiddenParent->SetActive(false);
  GameObject* first = engine.CreateObject("First", hiddenParent);
  // Hidden both by itself and by its parent, so the test also shows that SceneEnter reaches
  // inactive objects.
  first->SetActive(false);
  auto* firstDialog = first->AddComponent<ProbeDialog>(eUI::Quit, &calls);
  auto* secondDialog = engine.CreateObject("Second", uiRoot)->AddComponent<ProbeDialog>(eUI::Quit, &calls);
  auto* element = engine.CreateObject("Element", hiddenParent)->AddComponent<ProbeElement>();

  manager->SceneEnter();
  // Same identifier twice: the first in the engine's listing stays registered.
  EXPECT_EQ(manager->FindDialog(eUI::Quit), firstDialog);
  EXPECT_EQ(manager->FindDialog<ProbeDialog>(eUI::Quit), firstDialog);
  // The typed lookup yields null when the registered dialog is of another class.
  EXPECT_EQ(manager->FindDialog<UIQuitDialog>(eUI::Quit), nullptr);
  EXPECT_EQ(manager->FindDialog(eUI::None), nullptr);
  EXPECT_EQ(element->initialized, 1);
  // Both dialogs are initialized, although only one of them could be registered.
  EXPECT_EQ(calls, (std::vector<std::string>{"Initialize", "Initialize"}));
  (void)secondDialog;

  GameObject* anchor = manager->anchorObject();
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(anchor->name(), "uiAnchor");
  EXPECT_EQ(anchor->parent(), uiRoot);
  EXPECT_EQ(anchor->layer(), ui::NameToLayer("GUI"));
  EXPECT_EQ(anchor->localPosition().z, -50);
}

TEST_F(UIManagerTest, CopiesGoUnderTheAnchorInitializedButClosed) {
  manager->SceneEnter();
  wUIDialog* popup = manager->CreatePopup(Probe(eUI::Quit, "one"));
  ASSERT_NE(popup, nullptr);
  GameObject& obj = popup->gameObject();
  // A popup's name is built from that of the template's object, whereas CreateDialog below uses
  // the name it is given.
  EXPECT_EQ(obj.name(), "Probe (GameObject)");
  EXPECT_EQ(obj.parent(), manager->anchorObject());
  EXPECT_EQ(obj.layer(), ui::NameToLayer("GUI"));
  EXPECT_EQ(obj.localPosition().x, 0);
  EXPECT_EQ(obj.localScale().x, 1);
  EXPECT_FALSE(popup->IsVisible());
  // Creating runs Initialize alone; Show and Open wait until someone opens the dialog.
  EXPECT_EQ(calls, (std::vector<std::string>{"Initialize"}));

  wUIDialog* registered = manager->CreateDialog(Probe(eUI::Quit), "Named");
  ASSERT_NE(registered, nullptr);
  EXPECT_EQ(registered->gameObject().name(), "Named");
  EXPECT_EQ(manager->FindDialog(eUI::Quit), registered);
  // Both share one identifier, yet neither hides the other, because each lookup searches its own
  // set.
  EXPECT_EQ(manager->FindPopup(eUI::Quit), popup);
}

TEST_F(UIManagerTest, BrokenTemplatesGiveNothing) {
  manager->SceneEnter();
  LogCapture log;
  // A copy without a dialog is destroyed again, without a log line.
  auto plain = [](engine::Engine& e, GameObject* parent) { return e.CreateObject("Plain", parent); };
  EXPECT_EQ(manager->CreatePopup(plain), nullptr);
  EXPECT_TRUE(log.lines().empty());
  // The rejected copy leaves its parent only once a frame has run.
  Frame();
  EXPECT_EQ(manager->anchorObject()->childCount(), 0u);

  auto failing = [](engine::Engine&, GameObject*) -> GameObject* { return nullptr; };
  // The exception must not escape from CreateDialog; it ends in the same null result and log line
  // as a template that returns null.
  auto throwing = [](engine::Engine&, GameObject*) -> GameObject* { throw std::runtime_error("broken"); };
  EXPECT_EQ(manager->CreatePopup(failing), nullptr);
  EXPECT_EQ(manager->CreateDialog(throwing, "x"), nullptr);
  EXPECT_EQ(log.Count("ERROR: Can't create a UI dialog object."), 2u);
  EXPECT_TRUE(manager->popups().empty());
}

TEST_F(UIManagerTest, LookupsByIdentifierAndName) {
  manager->SceneEnter();
  wUIDialog* unnamed = manager->CreateDialog(Probe(eUI::Quit), "Unnamed");
  wUIDialog* a = manager->CreatePopup(Probe(eUI::Quit));
  wUIDialog* b = manager->CreatePopup(Probe(eUI::Quit, "Beta"));
  ASSERT_TRUE(unnamed && a && b);
  struct Case {
    const char* name;
    wUIDialog* dialog;
    // An empty name matches nothing, even though one dialog and one popup here have an empty
    // instance name.
    wUIDialog* popup;
  } cases[] = {{"", nullptr, nullptr},
               {"Unnamed", nullptr, nullptr},  // the object's name is not an instance name
               {"Beta", nullptr, b},
               {"beta", nullptr, nullptr},
               {"Gamma", nullptr, nullptr}};
  for (const Case& c : cases) {
    // The explicit string_view selects the lookup by name; the other overload takes an identifier.
    EXPECT_EQ(manager->FindDialog(std::string_view(c.name)), c.dialog) << c.name;
    EXPECT_EQ(manager->FindPopup(std::string_view(c.name)), c.popup) << c.name;
  }
  // Names are compared at lookup time, so one set after registration is found too.
  unnamed->SetInstanceName("Main");
  EXPECT_EQ(manager->FindDialog(std::string_view("Main")), unnamed);
  EXPECT_EQ(manager->FindPopup(eUI::Quit), a);  // first in creation order
  EXPECT_EQ(manager->FindPopup(eUI::None), nullptr);

  manager->ClosePopup(std::string_view("Beta"));
  // A closed popup can't be found from this moment on, while its object is checked only after the
  // next frame.
  EXPECT_EQ(manager->FindPopup(std::string_view("Beta")), nullptr);
  EXPECT_EQ(calls.back(), "Close");
  Frame();
  EXPECT_EQ(manager->popups().size(), 1u);
  // What remains is the registered dialog and the first popup.
  EXPECT_EQ(manager->anchorObject()->childCount(), 2u);  // the popup's object is gone
  // A null popup and an unknown name must both be harmless.
  manager->ClosePopup(nullptr);
  manager->CloseDialog(std::string_view("Nobody"));
}

TEST_F(UIManagerTest, CloseAndHideRunDifferentHooks) {
  // A parent of its own lets the test switch off the parent's flag without touching the dialog's.
  GameObject* parent = engine.CreateObject("Parent", uiRoot);
  auto* dialog = engine.CreateObject("Dialog", parent)->AddComponent<ProbeDialog>(eUI::Quit, &calls);
  dialog->SetOpenEffect(false);
  manager->SceneEnter();
  // Drops the Initialize entry from SceneEnter so that the next comparison sees only the hooks of
  // closing.
  calls.clear();

  manager->CloseDialog(eUI::Quit);
  // Close hides the dialog without running Hide or PostHide; those two belong to
  // SetVisible(false).
  EXPECT_EQ(calls, (std::vector<std::string>{"Close"}));
  EXPECT_FALSE(dialog->IsVisible());
  calls.clear();
  manager->OpenDialog(eUI::Quit);
  // Opening first makes the dialog visible, then runs Open, and refreshes last, when the dialog is
  // already showing.
  EXPECT_EQ(calls, (std::vector<std::string>{"Show", "PostShow", "Open", "Refresh"}));
  calls.clear();
  dialog->SetVisible(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"Hide", "PostHide"}));
  dialog->SetVisible(true);
  calls.clear();

  // Its own flag decides, not the parent's.
  parent->SetActive(false);
  EXPECT_TRUE(dialog->IsVisible());
  dialog->Toggle();
  // Toggling a visible dialog takes the path of Close, not that of SetVisible.
  EXPECT_EQ(calls, (std::vector<std::string>{"Close"}));
  EXPECT_FALSE(dialog->gameObject().activeSelf());
}

TEST_F(UIManagerTest, RefreshFallsBackToAVisiblePopupOfTheSameIdentifier) {
  auto* registered = engine.CreateObject("Registered", uiRoot)->AddComponent<ProbeDialog>(eUI::Quit, &calls);
  manager->SceneEnter();
  wUIDialog* popup = manager->CreatePopup(Probe(eUI::Quit));
  ASSERT_NE(popup, nullptr);
  calls.clear();

  manager->RefreshUI(eUI::Quit);  // registered and visible
  // The popup is still hidden, so the single entry comes from the registered dialog.
  EXPECT_EQ(calls.size(), 1u);
  registered->Close();
  calls.clear();
  manager->RefreshUI(eUI::Quit);  // registered hidden, popup hidden: nothing
  EXPECT_TRUE(calls.empty());
  popup->SetOpenEffect(false);
  popup->Open();
  calls.clear();
  manager->RefreshUI(eUI::Quit);
  // Only the popup is visible now, so this refresh must be its own.
  EXPECT_EQ(calls, (std::vector<std::string>{"Refresh"}));
  // Refreshing must not bring the hidden registered dialog back.
  EXPECT_FALSE(registered->IsVisible());
}

TEST_F(UIManagerTest, OpenEffectSwellsOrIsSkipped) {
  manager->SceneEnter();
  wUIDialog* plain = manager->CreatePopup(Probe(eUI::Quit));
  wUIDialog* swelling = manager->CreatePopup(Probe(eUI::Quit));
  plain->SetOpenEffect(false);
  plain->Open();
  swelling->Open();
  // With the effect off no tween is added at all, so the scale never leaves 1.
  EXPECT_EQ(plain->gameObject().GetComponent<ui::TweenScale>(), nullptr);
  EXPECT_EQ(plain->gameObject().localScale().x, 1);
  ASSERT_NE(swelling->gameObject().GetComponent<ui::TweenScale>(), nullptr);
  for (int i = 0; i < 9; ++i) Frame();  // 0.15 s: halfway
  EXPECT_NEAR(swelling->gameObject().localScale().x, 1.05f, 0.01f);
  EXPECT_EQ(plain->gameObject().localScale().x, 1);
  // 9 + 12 = 21 frames make 0.35 s, just past the effect's 0.3 s.
  for (int i = 0; i < 12; ++i) Frame();
  EXPECT_NEAR(swelling->gameObject().localScale().x, 1.0f, 1e-4);
}

TEST_F(UIManagerTest, QuitDialogOpensOnceAndItsButtonsWork) {
  ASSERT_EQ(UIManager::Instance(), manager);  // finding it loads the templates
  manager->SceneEnter();
  manager->OpenQuitDialog();
  // The second call finds the popup already there and adds no other copy.
  manager->OpenQuitDialog();
  ASSERT_EQ(manager->popups().size(), 1u);
  auto* quit = dynamic_cast<UIQuitDialog*>(manager->FindPopup(eUI::Quit));
  ASSERT_NE(quit, nullptr);
  EXPECT_TRUE(quit->IsVisible());
  EXPECT_EQ(quit->gameObject().name(), "QuitDialog (GameObject)");
  EXPECT_EQ(quit->lbTitle->text(), "EXIT?");
  EXPECT_EQ(quit->lbText->text(), "Do you want to Exit?");
  // 30 frames are 0.5 s, longer than the 0.3 s effect. The taps below aim at fixed points, so the
  // dialog should be back at scale 1.
  Frame(30);  // the open effect ends

  Tap({130, -110});  // NO
  EXPECT_EQ(manager->FindPopup(eUI::Quit), nullptr);
  // NO closes the popup at once, but its object leaves the anchor only with the next frame.
  Frame();
  EXPECT_EQ(manager->anchorObject()->childCount(), 0u);
  EXPECT_FALSE(engine.quitRequested());

  manager->OpenQuitDialog();  // again after closing
  ASSERT_NE(manager->FindPopup(eUI::Quit), nullptr);
  Frame(30);
  Tap({-130, -110});  // YES
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(UIManagerTest, MissingOrWrongTemplatesAreLoggedAndCreateNothing) {
  // The name exists but holds a string, so the load fails on the type and logs the same line as a
  // missing entry.
  UIResources::Register("Odd/QuitDialog", std::string("not a template"));
  struct Case {
    const char* folder;
    const char* line;
  } cases[] = {{"Nowhere", "ERROR: Can't load [Nowhere/QuitDialog] prefab."},
               {"Odd", "ERROR: Can't load [Odd/QuitDialog] prefab."}};
  manager->SceneEnter();
  for (const Case& c : cases) {
    // Templates are loaded once per manager, so each folder needs a manager of its own, with the
    // folder set before Initialize.
    auto* m = engine.CreateObject("Other")->AddComponent<UIManager>();
    m->templateFolder = c.folder;
    m->SceneEnter();
    LogCapture log;
    m->Initialize();
    m->Initialize();  // once per manager
    // Two calls give one line: a failed load is not tried again.
    EXPECT_EQ(log.Count(c.line), 1u) << c.folder;
    m->OpenQuitDialog();
    EXPECT_TRUE(m->popups().empty());
  }
  // The registry is static and would carry this entry into later tests.
  UIResources::Unregister("Odd/QuitDialog");
}

// Stands outside the fixture, whose SetUp already creates a manager.
TEST(UIManagerInstanceTest, SearchesUntilAManagerExists) {
  const bool wasDebugBuild = OrvDebug::IsDebugBuild();
  OrvDebug::SetDebugBuildForTesting(true);
  engine::Engine engine;
  LogCapture log;
  EXPECT_EQ(UIManager::Instance(), nullptr);
  EXPECT_EQ(UIManager::Instance(), nullptr);
  // A failed search is not remembered: each of the two calls searches again and logs again.
  EXPECT_EQ(log.Count("ERROR: Can't find the UI Manager"), 2u);
  auto* manager = engine.CreateObject("UIManager")->AddComponent<UIManager>();
  EXPECT_EQ(UIManager::Instance(), manager);
  EXPECT_EQ(UIManager::Instance(), manager);
  // The count stays at 2, since a successful search logs nothing.
  EXPECT_EQ(log.Count("ERROR: Can't find the UI Manager"), 2u);
  // The checks above are EXPECTs, which don't leave the test early, so a failed one still lets the
  // flag be restored.
  OrvDebug::SetDebugBuildForTesting(wasDebugBuild);
}

}  // namespace
}  // namespace lectio
