#include "shell/main/main_scene.hpp"

#include "diagnostics/debug_setting.hpp"
#include "platform/engine/engine.hpp"
#include "shell/main/sc_main.hpp"
#include "shell/user.hpp"
#include "store/db_bible_manager.hpp"
#include "store/load_assets.hpp"

namespace lectio {

void BuildMainScene(engine::Engine& engine) {
  engine.CreateObject("DebugSetting")->AddComponent<DebugSetting>();
  engine.CreateObject("User")->AddComponent<User>();

  engine::GameObject* root = engine.CreateObject("Root");
  engine::GameObject* loading = engine.CreateObject("LoadingScreen", root);
  engine::GameObject* exitUI = engine.CreateObject("ExitUI", root);
  exitUI->SetActive(false);

  auto* manager = engine.CreateObject("DBBibleManager")->AddComponent<DBBibleManager>();
  manager->LoadingScreen = loading;

  auto* controller = engine.CreateObject("scMain")->AddComponent<scMain>();
  controller->Root = root;
  controller->ExitUI = exitUI;

  engine.CreateObject("LoadAssets")->AddComponent<LoadAssets>();

}

}  // namespace lectio
