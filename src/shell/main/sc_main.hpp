#pragma once
// Controller of the main scene: status bar and banner at start; every frame, the back key and
// the screen set that fits the device orientation, carrying the reading position across turns.
#include <memory>

#include "platform/host/ads.hpp"
#include "shell/scene_base.hpp"

namespace lectio {

class MainUI;

class scMain : public SceneBase {
 public:
  std::unique_ptr<host::BannerView> bannerView;
  engine::Ref<engine::GameObject> Root;
  engine::Ref<engine::GameObject> ExitUI;
  engine::Ref<MainUI> MainUI_H;
  engine::Ref<engine::GameObject> MainUI_HOR, MainUI_HOR_select, MainUI_HOR_chapter, MainUI_HOR_verse, MainUI_HOR_menus,
      MainUI_HOR_search, MainUI_HOR_bookmark;
  engine::Ref<MainUI> MainUI_V;
  engine::Ref<engine::GameObject> MainUI_VER, MainUI_VER_select, MainUI_VER_chapter, MainUI_VER_verse, MainUI_VER_menus,
      MainUI_VER_search, MainUI_VER_bookmark;
  engine::Ref<engine::GameObject> TextUI;
  int curScreenOrientation = 0;

  void Start() override;
  void Update() override;
  void RequestBanner();
  void SetCurScreentOrientation();
};

}  // namespace lectio
