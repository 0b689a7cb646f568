/*
 * Keeps a path-keyed resource registry and, per scene, the dialogs and popups a host can open.
 * SceneEnter finds the UI camera, registers the dialogs under the camera's scene root, adds an
 * anchor object and only then marks the manager ready. From there Create copies templates under
 * that anchor, filing named copies by identifier and unnamed ones in the popup list. Both
 * collections hold Refs, which turn null when an object is destroyed, so lookups test the Ref
 * before using it.
 */
#include "dialogs/ui_manager.hpp"

#include <algorithm>

#include "diagnostics/orv_debug.hpp"
#include "dialogs/quit_dialog_template.hpp"
#include "platform/ui/anchor.hpp"
#include "platform/ui/input_router.hpp"
#include "platform/ui/ui_camera.hpp"

namespace lectio {
namespace {

// The registry behind UIResources. The first access, whichever call makes it, also registers the
// built-in quit template, so no separate start-up step is needed.
std::map<std::string, std::any, std::less<>>& Resources() {
  static std::map<std::string, std::any, std::less<>> resources;
  static bool builtIns = false;
  if (!builtIns) {
    builtIns = true;  // before registering: registration goes through here again
    RegisterQuitDialogTemplate(UIManager::kDefaultTemplateFolder);
  }
  return resources;
}

// The engine's description of an object, as a popup's name.
std::string Describe(const engine::GameObject& obj) { return obj.name() + " (GameObject)"; }

// Climbs to the topmost ancestor; an object without a parent is its own root, and null gives null.
engine::GameObject* SceneRoot(engine::GameObject* obj) {
  while (obj && obj->parent()) obj = obj->parent();
  return obj;
}

}  // namespace

namespace ui_manager_detail {
void LogTemplateLoadFailure(const std::string& path) { OrvDebug::DebugLog("ERROR: Can't load [" + path + "] prefab."); }
}  // namespace ui_manager_detail

void UIResources::Register(std::string path, std::any resource) { Resources()[std::move(path)] = std::move(resource); }

void UIResources::Unregister(std::string_view path) {
  auto& r = Resources();
  if (auto it = r.find(path); it != r.end()) r.erase(it);
}

// The pointer leads into the map itself. Adding other paths leaves it valid, but unregistering
// this path ends its life and registering the path again changes the value behind it.
const std::any* UIResources::Find(std::string_view path) {
  auto& r = Resources();
  auto it = r.find(path);
  return it == r.end() ? nullptr : &it->second;
}

UIManager* UIManager::Instance() {
  if (UIManager* m = m_instance.get()) return m;
  // The search also runs again after a remembered manager is destroyed, because its Ref then reads
  // as null.
  if (engine::Engine::HasCurrent()) m_instance = engine::Engine::Current().FindObjectOfType<UIManager>();
  if (UIManager* m = m_instance.get()) {
    m->LoadTemplates();
  } else {
    OrvDebug::DebugLog("ERROR: Can't find the UI Manager");
  }
  return m_instance.get();
}

// The loaded templates and their flag survive, so entering another scene with the same manager
// does not load them again.
void UIManager::Clear() {
  m_bReady = false;
  m_uiCamera.reset();
  m_uiAnchor.reset();
  _dialogs.clear();
  _popups.clear();
}

void UIManager::LoadTemplates() {
  if (m_bTemplatesLoaded) return;
  LoadTemplate(templateFolder + "/QuitDialog", m_templateQuitDialog);
  m_bTemplatesLoaded = true;  // also after a failure: not tried again
}

engine::GameObject* UIManager::anchorObject() const { return m_uiAnchor ? &m_uiAnchor->gameObject() : nullptr; }

void UIManager::Register(wUIDialog* dialog) {
  // try_emplace leaves an existing entry alone. With a live dialog A under Quit, registering B
  // under Quit keeps A and warns; registering A twice is silent.
  auto [it, added] = _dialogs.try_emplace(dialog->ID(), dialog);
  if (added || it->second.get() == dialog) return;
  if (!it->second) {  // the earlier one was destroyed: its place is free
    it->second = dialog;
    return;
  }
  OrvDebug::DebugLogWarning("UIManager: a dialog is already registered as " +
                            std::to_string(static_cast<int32_t>(dialog->ID())) + "; the first one stays");
}

void UIManager::SceneEnter() {
  Clear();
  m_uiCamera = ui::UICamera::Main();
  if (!m_uiCamera) {
    // Nothing to hang dialogs on; stay not ready so creation keeps refusing.
    OrvDebug::DebugLog("ERROR: Can't find the UI Camera");
    return;
  }
  engine::GameObject* cameraObject = &m_uiCamera->gameObject();
  engine::GameObject* root = SceneRoot(cameraObject);

  std::vector<wUIDialog*> dialogs;
  root->GetComponentsInChildren(dialogs, true);
  // Registration comes before the elements are initialized, so an element's Initialize can already
  // look up dialogs by identifier. It cannot create any yet, since m_bReady is still false.
  for (wUIDialog* d : dialogs) Register(d);

  engine::GameObject* anchor = engine().CreateObject("uiAnchor", cameraObject);
  anchor->SetLayer(ui::NameToLayer("GUI"));
  anchor->SetLocalScale(engine::Vec3::One());
  anchor->SetLocalPosition({0, 0, -50});
  auto* screenAnchor = anchor->AddComponent<ui::Anchor>();
  screenAnchor->uiCamera = m_uiCamera.get();
  screenAnchor->side = ui::Anchor::Side::Center;
  screenAnchor->Reposition();
  m_uiAnchor = screenAnchor;

  std::vector<wUIElement*> elements;
  root->GetComponentsInChildren(elements, true);
  for (wUIElement* e : elements) e->Initialize();

  m_bReady = true;
}

// A null `name` pointer, not an empty string, is what makes the copy a popup. An exception from
// the template's builder is treated like a missing copy: one debug line and a null result.
wUIDialog* UIManager::Create(const engine::Template& tmpl, const std::string* name) {
  if (!m_bReady || !tmpl || !m_uiAnchor) return nullptr;
  engine::GameObject* copy = nullptr;
  try {
    copy = engine().Instantiate(tmpl);
  } catch (...) {
    copy = nullptr;
  }
  if (!copy) {
    OrvDebug::DebugLog("ERROR: Can't create a UI dialog object.");
    return nullptr;
  }
  copy->SetName(name ? *name : Describe(*copy));
  copy->SetLayer(ui::NameToLayer("GUI"));
  copy->SetParent(&m_uiAnchor->gameObject());
  // Scale and position are local values, so they are set after the parent: the copy ends up
  // unscaled at the anchor's origin.
  copy->SetLocalScale(engine::Vec3::One());
  copy->SetLocalPosition({0, 0, 0});
  auto* dialog = copy->GetComponent<wUIDialog>();
  if (!dialog) {
    engine().Destroy(copy);
    return nullptr;
  }
  dialog->Initialize();
  // When a live dialog already holds the identifier, the new copy is still returned and stays
  // under the anchor, but FindDialog by identifier keeps giving the first one.
  if (name) {
    Register(dialog);
  } else {
    _popups.emplace_back(dialog);
  }
  return dialog;
}

wUIDialog* UIManager::CreateDialog(const engine::Template& tmpl, const std::string& name) {
  return Create(tmpl, &name);
}

wUIDialog* UIManager::CreatePopup(const engine::Template& tmpl) { return Create(tmpl, nullptr); }

wUIDialog* UIManager::FindDialog(eUI id) const {
  auto it = _dialogs.find(id);
  return it == _dialogs.end() ? nullptr : it->second.get();
}

// Matches the instance name set through SetInstanceName. The name given to CreateDialog names the
// object only and is not looked at here.
wUIDialog* UIManager::FindDialog(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (const auto& [id, ref] : _dialogs) {
    if (wUIDialog* d = ref.get(); d && d->CheckInstanceName(name)) return d;
  }
  return nullptr;
}

wUIDialog* UIManager::FindPopup(eUI id) const {
  if (id == eUI::None) return nullptr;
  for (const auto& ref : _popups) {
    if (wUIDialog* d = ref.get(); d && d->ID() == id) return d;
  }
  return nullptr;
}

wUIDialog* UIManager::FindPopup(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (const auto& ref : _popups) {
    if (wUIDialog* d = ref.get(); d && d->CheckInstanceName(name)) return d;
  }
  return nullptr;
}

void UIManager::OpenDialog(eUI id) {
  if (wUIDialog* d = FindDialog(id)) d->Open();
}

void UIManager::CloseDialog(eUI id) {
  if (wUIDialog* d = FindDialog(id)) d->Close();
}

void UIManager::CloseDialog(std::string_view name) {
  if (wUIDialog* d = FindDialog(name)) d->Close();
}

void UIManager::ClosePopup(wUIDialog* popup) {
  if (!popup) return;
  // Destroyed popups read as null: drop those too.
  std::erase_if(_popups, [popup](const engine::Ref<wUIDialog>& r) { return !r || r.get() == popup; });
  // The popup has left the list before its OnClose runs and its object goes at the end of the
  // frame. A quit popup can therefore be closed and a new one opened within the same frame.
  popup->Destroy();
}

void UIManager::ClosePopup(std::string_view name) {
  if (wUIDialog* p = FindPopup(name)) ClosePopup(p);
}

void UIManager::RefreshUI(eUI id) {
  wUIDialog* d = FindDialog(id);
  // FindPopup gives the first popup with the identifier, so if that one is hidden, a visible one
  // later in the list is not refreshed.
  if (!d || !d->IsVisible()) d = FindPopup(id);
  if (!d || !d->IsVisible()) return;
  d->RefreshUI();
}

void UIManager::OpenQuitDialog() {
  // A hidden quit popup counts as well, since FindPopup does not test visibility.
  if (FindPopup(eUI::Quit)) return;
  if (wUIDialog* d = CreatePopup(m_templateQuitDialog)) d->Open();
}

void UIManager::CloseQuitDialog() {
  if (wUIDialog* d = FindPopup(eUI::Quit)) ClosePopup(d);
}

}  // namespace lectio
