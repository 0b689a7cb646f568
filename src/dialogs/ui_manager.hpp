#pragma once
// The scene-wide dialog manager a host may use: registers the scene's dialogs by identifier,
// makes more dialogs and popups from templates, and opens, closes, finds and refreshes them.
// A host places one on a scene object, calls SceneEnter once the scene is built (after its UI
// camera exists) and SceneExit before it goes. Main thread only.
#include <any>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/e_ui.hpp"
#include "dialogs/w_ui_dialog.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"

namespace lectio {

namespace ui {
class Anchor;
class UICamera;
}  // namespace ui

// Objects the UI loads by path, like the engine's built-in resources: dialog templates
// (engine::Template) and whatever else a host registers. The dialogs of this folder register
// themselves under UIManager's default template folder on first use.
class UIResources {
 public:
  static void Register(std::string path, std::any resource);
  static void Unregister(std::string_view path);
  // Null when nothing is registered at `path`.
  static const std::any* Find(std::string_view path);
};

class UIManager : public engine::Component {
 public:
  using UIManagerStartDelegate = std::function<void()>;
  using MessageBoxOkCallback = std::function<void()>;
  using MessageBoxCancelCallback = std::function<void()>;

  // Where the templates are loaded from; the quit dialog's is this folder + "/QuitDialog".
  static constexpr std::string_view kDefaultTemplateFolder = "UI/Templates";

  UIManager() = default;

  // The manager of the loaded scene, remembered once found (its templates loaded then). While
  // there is none, every call searches again and writes a debug line.
  static UIManager* Instance();

  void Initialize() { LoadTemplates(); }
  bool IsReady() const { return m_bReady; }
  // Forgets the scene: not ready, no camera or anchor, no dialogs or popups. Destroys nothing.
  void Clear();

  // The resource at `path` as a T; on failure `tmpl` is left empty and a debug line names the path.
  template <typename T>
  void LoadTemplate(const std::string& path, T& tmpl);
  // Once per manager, whether or not the loads succeed.
  void LoadTemplates();

  // A copy of `tmpl` under the anchor, named `name`, initialized and registered under its
  // dialog's identifier; not opened. Null before SceneEnter, for an empty template, or when
  // the copy has no wUIDialog (the copy is then destroyed).
  wUIDialog* CreateDialog(const engine::Template& tmpl, const std::string& name);
  // The same, named by the engine's description of the copy and kept in the popup list.
  wUIDialog* CreatePopup(const engine::Template& tmpl);

  wUIDialog* FindDialog(eUI id) const;
  template <typename T>
  T* FindDialog(eUI id) const {
    return dynamic_cast<T*>(FindDialog(id));
  }
  wUIDialog* FindDialog(std::string_view name) const;
  wUIDialog* FindPopup(eUI id) const;
  wUIDialog* FindPopup(std::string_view name) const;

  void OpenDialog(eUI id);
  void CloseDialog(eUI id);
  void CloseDialog(std::string_view name);
  // Takes the popup out of the list and destroys it.
  void ClosePopup(wUIDialog* popup);
  void ClosePopup(std::string_view name);
  // Refreshes the registered dialog when visible, else a visible popup with that identifier.
  void RefreshUI(eUI id);

  void SceneEnter();
  void SceneExit() { Clear(); }

  // One quit popup at most: does nothing while one exists.
  void OpenQuitDialog();
  void CloseQuitDialog();

  bool ShowChatMessage() const { return m_bShowChatMessage; }
  void SetShowChatMessage(bool show) { m_bShowChatMessage = show; }

  // Setting: the folder of UI templates.
  std::string templateFolder{kDefaultTemplateFolder};

  // The anchor object that created dialogs and popups are placed under (null until SceneEnter).
  engine::GameObject* anchorObject() const;
  const std::vector<engine::Ref<wUIDialog>>& popups() const { return _popups; }

 private:
  wUIDialog* Create(const engine::Template& tmpl, const std::string* name);
  void Register(wUIDialog* dialog);

  static inline engine::Ref<UIManager> m_instance;
  engine::Template m_templateQuitDialog;
  std::map<eUI, engine::Ref<wUIDialog>> _dialogs;
  std::vector<engine::Ref<wUIDialog>> _popups;
  engine::Ref<ui::UICamera> m_uiCamera;
  engine::Ref<ui::Anchor> m_uiAnchor;
  [[maybe_unused]] float _pausedTime = 0;  // pause bookkeeping kept for hosts; unused here
  [[maybe_unused]] bool _checkPausedTime = false;
  bool m_bTemplatesLoaded = false;
  bool m_bReady = false;
  bool m_bShowChatMessage = true;
};

namespace ui_manager_detail {
void LogTemplateLoadFailure(const std::string& path);
}

template <typename T>
void UIManager::LoadTemplate(const std::string& path, T& tmpl) {
  const std::any* resource = UIResources::Find(path);
  if (const T* typed = resource ? std::any_cast<T>(resource) : nullptr) {
    tmpl = *typed;
    return;
  }
  tmpl = T{};
  ui_manager_detail::LogTemplateLoadFailure(path);
}

}  // namespace lectio
