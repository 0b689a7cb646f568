#include "shell/scene_base.hpp"

#include <cmath>

#include "diagnostics/orv_debug.hpp"
#include "platform/engine/engine.hpp"
#include "platform/prefs/preference_store.hpp"
#include "platform/ui/ui_camera.hpp"
#include "shell/config.hpp"

namespace lectio {

using engine::ScreenOrientation;

SceneBase::~SceneBase() {
  // The handler stays registered after its scene until the next controller registers itself;
  // here the object itself goes away, so the sender must not keep a dangling pointer.
  auto& sender = orv::Single<MessageSender>::Instance();
  if (sender.handler() == this) sender.ClearHandler();
}

// What the controller's constructor does; run first thing in the creation hook so that the
// derived class's RegisterDelegate is the one called.
void SceneBase::Construct() {
  if (constructed_) return;
  constructed_ = true;
  m_msgMap.clear();
  RegisterDelegate();
  orv::Single<MessageSender>::Instance().SetHandler(this);
}

void SceneBase::Awake() {
  Construct();
  auto& eng = engine();
  eng.device().sleepTimeout = engine::kSleepTimeoutNever;
  eng.AddSceneLoadedListener([ref = engine::Ref<SceneBase>(this)](const std::string&) {
    if (ref) ref->OnSceneLoaded();
  });
  ScreenResize();
  SetScreen();
  Invoke([this] { AwakeScene(); }, 0.00000001f);
}

void SceneBase::ScreenResize() {
  ui::UICamera* camera = ui::UICamera::Main();
  if (!camera) return;
  const float s = orv::Single<Config>::Instance().GetResizeScale();
  camera->gameObject().SetLocalScale({s, s, s});
  // A desktop window keeps room for both screen sets at their minimum size.
  auto& device = engine().device();
  if (device.displayDpi > 0) {
    device.minScreenWidth = static_cast<int>(std::ceil(Config::kMinWindowUnitsW * s));
    device.minScreenHeight = static_cast<int>(std::ceil(Config::kMinWindowUnitsH * s));
  }
}

void SceneBase::SetScreen() {
  auto& device = engine().device();
  const int orientation = prefs::PlayerPrefs::GetIntInRange("ScreenOrientation", 5, 1, 5);
  switch (orientation) {
    case 1:
    case 2:
      device.autorotateToPortrait = device.autorotateToPortraitUpsideDown = true;
      device.autorotateToLandscapeLeft = device.autorotateToLandscapeRight = false;
      break;
    case 3:
    case 4:
      device.autorotateToPortrait = device.autorotateToPortraitUpsideDown = false;
      device.autorotateToLandscapeLeft = device.autorotateToLandscapeRight = true;
      break;
    case 5:
      device.autorotateToPortrait = device.autorotateToPortraitUpsideDown = true;
      device.autorotateToLandscapeLeft = device.autorotateToLandscapeRight = true;
      break;
    default: break;
  }
  device.requestedOrientation = static_cast<ScreenOrientation>(orientation);
}

void SceneBase::OnMessage(eMessage msg, IMessageParameter* param) {
  auto it = m_msgMap.find(msg);
  if (it == m_msgMap.end()) {
    OrvDebug::DebugLog("Exception: The given key '" + std::to_string(static_cast<int>(msg)) +
                       "' was not present in the dictionary.");
    return;
  }
  it->second(msg, param);
}

}  // namespace lectio
