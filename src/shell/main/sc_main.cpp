#include "shell/main/sc_main.hpp"

#include "platform/engine/engine.hpp"
#include "platform/ui/modal.hpp"
#include "screens/kit/ui_kit.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "store/db_bible_manager.hpp"

namespace lectio {
namespace {

using kit::Show;

bool IsPortrait(int o) { return o == 1 || o == 2; }
bool IsLandscape(int o) { return o == 3 || o == 4; }

bool StoreLoaded() {
  DBBibleManager* manager = DBBibleManager::Instance();
  return manager && manager->isLoad;
}

}  // namespace

void scMain::Start() {
  auto& device = engine().device();
  curScreenOrientation = static_cast<int>(device.orientation);
  device.fullScreen = false;
  device.statusBarState = 1;
  host::MobileAds::Initialize(host::AdSettings::AppId());
  RequestBanner();
}

void scMain::RequestBanner() {
  bannerView = std::make_unique<host::BannerView>(host::AdSettings::BannerUnitId(), host::AdSize::Banner(),
                                                  host::AdPosition::Bottom);
  bannerView->LoadAd(host::AdRequest::Builder().Build());
  bannerView->Show();
}

void scMain::Update() {
  // The back key closes the topmost open card or dialog first (the exit dialog answers NO);
  // with nothing open it drops a selected range of verses, and else asks whether to leave.
  if (engine().input().BackKeyDown() && !ui::Modal::HandleBack(engine())) {
    auto* panel = TextUI ? TextUI->GetComponent<lectio::TextUI>() : nullptr;
    if (!panel || !panel->ClearRange()) Show(ExitUI, true);
  }
  // The desktop's quit key leaves at once, whatever is open: the position and the marks are on
  // disk already (every change forces them), and the shell saves what is left as it ends.
  for (const auto& key : engine().input().keys())
    if (key.ctrl && key.name == "Q") engine().Quit();
  if (!StoreLoaded()) return;

  const int orientation = static_cast<int>(engine().device().orientation);
  if (IsPortrait(orientation)) {
    if (Root) Root->SetLocalPosition({0, -640, 0});
    if (TextUI) TextUI->SetLocalPosition({0, 330, 0});
    Show(MainUI_HOR, false);
    Show(MainUI_VER, true);
    for (auto* sub : {&MainUI_HOR_select, &MainUI_HOR_chapter, &MainUI_HOR_verse, &MainUI_HOR_menus, &MainUI_HOR_search,
                      &MainUI_HOR_bookmark})
      Show(*sub, false);
  } else if (IsLandscape(orientation)) {
    if (Root) Root->SetLocalPosition({0, -360, 0});
    if (TextUI) TextUI->SetLocalPosition({0, 50, 0});
    Show(MainUI_HOR, true);
    Show(MainUI_VER, false);
    for (auto* sub : {&MainUI_VER_select, &MainUI_VER_chapter, &MainUI_VER_verse, &MainUI_VER_menus, &MainUI_VER_search,
                      &MainUI_VER_bookmark})
      Show(*sub, false);
  }
  SetCurScreentOrientation();
}

void scMain::SetCurScreentOrientation() {
  const int orientation = static_cast<int>(engine().device().orientation);
  if (orientation == curScreenOrientation || !StoreLoaded()) return;
  DBBibleManager* manager = DBBibleManager::Instance();
  const bool wasPortrait = IsPortrait(curScreenOrientation);
  MainUI* from = (wasPortrait ? MainUI_V : MainUI_H).get();
  MainUI* to = (wasPortrait ? MainUI_H : MainUI_V).get();
  if (from && to) to->ShowIndex(manager->info.GetIndex_ForJumpToIndex(from->_b, from->_c, from->_v));
  curScreenOrientation = orientation;
  if (TextUI) {
    TextUI->SetActive(false);
    TextUI->SetLocalPosition(wasPortrait ? engine::Vec3{0, 50, 0} : engine::Vec3{0, 330, 0});
  }
}

}  // namespace lectio
